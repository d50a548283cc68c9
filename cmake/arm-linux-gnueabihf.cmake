# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on 32-bit ARM with hardware floating point (Debian's armhf), run under qemu.
set(GARBLE_TARGET_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GARBLE_DEBIAN_ARCHITECTURE armhf)
set(GARBLE_TARGET_QEMU arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
