# SPDX-License-Identifier: BSD-2-Clause
# Static build for Linux on x86-64 against Debian's musl, run here: this
# machine, so no facts of another one.
set(GARBLE_GNU_TRIPLET x86_64-linux-gnu)
set(GARBLE_MUSL_TRIPLET x86_64-linux-musl)
# x86-64 as its first processors were, as Debian 12 builds for it.
set(GARBLE_ZIG_CPU x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
