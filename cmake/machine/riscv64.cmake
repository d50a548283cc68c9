# SPDX-License-Identifier: BSD-2-Clause
# 64-bit RISC-V, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE riscv64)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(GARBLE_GNU_TRIPLET riscv64-linux-gnu)
set(GARBLE_MUSL_TRIPLET riscv64-linux-musl)
set(GARBLE_TARGET_QEMU "riscv64")
set(GARBLE_DEBIAN_LACKS libc6 libc6-dbg libgcc-s1 libstdc++6 coreutils valgrind musl-dev)
# Debian 12 builds for RV64GC; the SiFive U54 is that and no more.
set(GARBLE_ZIG_CPU baseline_rv64)
set(GARBLE_QEMU_CPU sifive-u54)
