# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on IBM Z, run under qemu against Debian's musl.
include(${CMAKE_CURRENT_LIST_DIR}/machine/s390x.cmake)
set(GARBLE_MUSL_FOLDER_NAME s390x-linux-musl)
set(GARBLE_ZIG_TARGET s390x-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
