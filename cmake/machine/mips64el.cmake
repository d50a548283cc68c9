# SPDX-License-Identifier: BSD-2-Clause
# 64-bit MIPS, little-endian, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE mips64el)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(GARBLE_GNU_TRIPLET mips64el-linux-gnuabi64)
set(GARBLE_MUSL_TRIPLET mips64el-linux-musl)
set(GARBLE_ZIG_TARGET mips64el-linux-muslabi64)
set(GARBLE_TARGET_QEMU "mips64el")
set(GARBLE_DEBIAN_LACKS "")
# valgrind for MIPS tells the processor by /proc/cpuinfo, which qemu-user
# leaves this machine's.
set(GARBLE_QEMU_CANNOT_RUN valgrind)
# A static PIE of Debian's musl 1.2.3 for it, as zig's linker lays it out,
# crashes at exit (under qemu-user): its static musl build is linked at a
# fixed address.
set(GARBLE_MUSL_STATIC_PIE OFF)
# Debian 12 builds for MIPS64 release 2; the 5KEf is the first of it.
set(GARBLE_ZIG_CPU mips64r2)
set(GARBLE_QEMU_CPU 5KEf)
