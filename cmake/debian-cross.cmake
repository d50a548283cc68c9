# SPDX-License-Identifier: BSD-2-Clause
# Cross-compiles for Linux on another machine with Debian's cross compiler
# (g++-TRIPLET, which brings the target's C and C++ libraries to link
# against), and runs what it builds on this machine
# (cmake/debian-machine.cmake).
#
# Set by the toolchain file that includes this one:
#   GARBLE_TARGET_TRIPLET        the GNU triplet, as the compiler's name has it
#   and what cmake/debian-machine.cmake needs.
set(CMAKE_CXX_COMPILER ${GARBLE_TARGET_TRIPLET}-g++)
include(${CMAKE_CURRENT_LIST_DIR}/debian-machine.cmake)
