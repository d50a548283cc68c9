# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on 64-bit ARM (Debian's arm64), run under qemu.
set(GARBLE_TARGET_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GARBLE_DEBIAN_ARCHITECTURE arm64)
set(GARBLE_TARGET_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
