# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on little-endian 64-bit POWER against Debian's musl, run under qemu.
set(GARBLE_MUSL_TRIPLET powerpc64le-linux-musl)
set(GARBLE_ZIG_TARGET powerpc64le-linux-musl)
set(GARBLE_GNU_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(GARBLE_DEBIAN_ARCHITECTURE ppc64el)
set(GARBLE_TARGET_QEMU "ppc64le")
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
