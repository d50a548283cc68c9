# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on 64-bit RISC-V (Debian's riscv64), run under qemu.
set(GARBLE_TARGET_TRIPLET riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(GARBLE_DEBIAN_ARCHITECTURE riscv64)
set(GARBLE_TARGET_QEMU riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
