# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on little-endian 64-bit POWER (Debian's ppc64el), run under qemu.
set(GARBLE_TARGET_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(GARBLE_DEBIAN_ARCHITECTURE ppc64el)
set(GARBLE_TARGET_QEMU ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
