# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on IBM Z, big-endian (Debian's s390x), run under qemu with glibc, by Debian's cross g++.
include(${CMAKE_CURRENT_LIST_DIR}/machine/s390x.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
