# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on 32-bit ARM with hardware floating point (Debian's armhf), run under qemu with glibc, by Debian's cross g++.
include(${CMAKE_CURRENT_LIST_DIR}/machine/armhf.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
