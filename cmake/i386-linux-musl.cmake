# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on 32-bit x86 against Debian's musl, run natively.
set(GARBLE_MUSL_TRIPLET i386-linux-musl)
set(GARBLE_ZIG_TARGET x86-linux-musl)
set(GARBLE_GNU_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GARBLE_DEBIAN_ARCHITECTURE i386)
set(GARBLE_TARGET_QEMU "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
