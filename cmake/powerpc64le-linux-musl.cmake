# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on little-endian 64-bit POWER, run under qemu against Debian's musl.
include(${CMAKE_CURRENT_LIST_DIR}/machine/ppc64el.cmake)
set(GARBLE_MUSL_FOLDER_NAME powerpc64le-linux-musl)
set(GARBLE_ZIG_TARGET powerpc64le-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
