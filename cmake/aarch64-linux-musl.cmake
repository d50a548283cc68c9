# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on 64-bit ARM against Debian's musl, run under qemu.
set(GARBLE_MUSL_TRIPLET aarch64-linux-musl)
set(GARBLE_ZIG_TARGET aarch64-linux-musl)
set(GARBLE_GNU_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GARBLE_DEBIAN_ARCHITECTURE arm64)
set(GARBLE_TARGET_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
