# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on 64-bit RISC-V against Debian's musl, run under
# qemu. Debian 12 has no musl-dev for riscv64: its musl source package is
# built for it here (cmake/make_musl.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/machine/riscv64.cmake)
set(GARBLE_MUSL_FOLDER_NAME riscv64-linux-musl)
set(GARBLE_ZIG_TARGET riscv64-linux-musl)
set(GARBLE_MUSL_ROOT /opt/debian-musl/${GARBLE_DEBIAN_ARCHITECTURE})
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
