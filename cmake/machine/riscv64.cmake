# SPDX-License-Identifier: BSD-2-Clause
# 64-bit RISC-V, as cmake/debian-machine.cmake reads it.
set(GARBLE_DEBIAN_ARCHITECTURE riscv64)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(GARBLE_GNU_TRIPLET riscv64-linux-gnu)
set(GARBLE_TARGET_QEMU "riscv64")
