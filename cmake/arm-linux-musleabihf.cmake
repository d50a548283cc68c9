# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on 32-bit ARM with hardware floating point, run under qemu against Debian's musl.
include(${CMAKE_CURRENT_LIST_DIR}/machine/armhf.cmake)
set(GARBLE_MUSL_FOLDER_NAME arm-linux-musleabihf)
set(GARBLE_ZIG_TARGET arm-linux-musleabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
