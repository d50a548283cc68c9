# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on 32-bit x86 (Debian's i386), run natively on x86-64.
set(GARBLE_TARGET_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GARBLE_DEBIAN_ARCHITECTURE i386)
set(GARBLE_TARGET_QEMU "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
