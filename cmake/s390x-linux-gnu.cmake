# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on IBM Z, big-endian (Debian's s390x), run under qemu.
set(GARBLE_TARGET_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GARBLE_DEBIAN_ARCHITECTURE s390x)
set(GARBLE_TARGET_QEMU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
