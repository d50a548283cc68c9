# SPDX-License-Identifier: BSD-2-Clause
# Cross build for Linux on 32-bit x86 (Debian's i386), run natively on x86-64 with glibc, by Debian's cross g++.
include(${CMAKE_CURRENT_LIST_DIR}/machine/i386.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
