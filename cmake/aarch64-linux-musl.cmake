# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on 64-bit ARM, run under qemu against Debian's musl.
include(${CMAKE_CURRENT_LIST_DIR}/machine/arm64.cmake)
set(GARBLE_MUSL_FOLDER_NAME aarch64-linux-musl)
set(GARBLE_ZIG_TARGET aarch64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
