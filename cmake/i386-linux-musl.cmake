# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on 32-bit x86, run natively against Debian's musl.
include(${CMAKE_CURRENT_LIST_DIR}/machine/i386.cmake)
set(GARBLE_MUSL_FOLDER_NAME i386-linux-musl)
set(GARBLE_ZIG_TARGET x86-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
