# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on 64-bit RISC-V (Debian's riscv64), run under qemu with glibc, by Debian's cross g++.
include(${CMAKE_CURRENT_LIST_DIR}/machine/riscv64.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
