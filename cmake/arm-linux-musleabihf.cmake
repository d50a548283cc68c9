# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on 32-bit ARM with hardware floating point against Debian's musl, run under qemu.
set(GARBLE_MUSL_TRIPLET arm-linux-musleabihf)
set(GARBLE_ZIG_TARGET arm-linux-musleabihf)
set(GARBLE_GNU_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GARBLE_DEBIAN_ARCHITECTURE armhf)
set(GARBLE_TARGET_QEMU "arm")
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
