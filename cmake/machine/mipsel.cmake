# SPDX-License-Identifier: BSD-2-Clause
# 32-bit MIPS, little-endian, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE mipsel)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(GARBLE_GNU_TRIPLET mipsel-linux-gnu)
set(GARBLE_MUSL_TRIPLET mipsel-linux-musl)
set(GARBLE_ZIG_TARGET mipsel-linux-musleabihf)
set(GARBLE_TARGET_QEMU "mipsel")
set(GARBLE_DEBIAN_LACKS "")
# valgrind for MIPS tells the processor by /proc/cpuinfo, which qemu-user
# leaves this machine's.
set(GARBLE_QEMU_CANNOT_RUN valgrind)
# zig's linker cannot make a static PIE of Debian's musl for it (musl's
# objects hold R_MIPS_32 relocations against local symbols), as CMake's
# check of PIE finds: its static musl build is linked at a fixed address.
set(GARBLE_MUSL_STATIC_PIE OFF)
# Debian 12 builds for MIPS32 release 2; the 24Kf is the first of it.
set(GARBLE_ZIG_CPU mips32r2)
set(GARBLE_QEMU_CPU 24Kf)
