# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on little-endian 64-bit POWER (Debian's ppc64el), run under qemu with glibc, by Debian's cross g++.
include(${CMAKE_CURRENT_LIST_DIR}/machine/ppc64el.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
