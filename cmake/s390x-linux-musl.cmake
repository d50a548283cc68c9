# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on IBM Z against Debian's musl, run under qemu.
set(GARBLE_MUSL_TRIPLET s390x-linux-musl)
set(GARBLE_ZIG_TARGET s390x-linux-musl)
set(GARBLE_GNU_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GARBLE_DEBIAN_ARCHITECTURE s390x)
set(GARBLE_TARGET_QEMU "s390x")
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
