# SPDX-License-Identifier: BSD-2-Clause
# Cross-compiles for Linux on another machine, -DGARBLE_MACHINE=DEBIAN_NAME
# (cmake/debian-machine.cmake), with Debian's cross compiler (g++-TRIPLET,
# which brings the target's C and C++ libraries to link against), and runs
# what it builds on this machine.
include(${CMAKE_CURRENT_LIST_DIR}/debian-machine.cmake)
set(GARBLE_TOOLCHAIN_C_LIBRARY glibc)
set(CMAKE_CXX_COMPILER ${GARBLE_GNU_TRIPLET}-g++)
