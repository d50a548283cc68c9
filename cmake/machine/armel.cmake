# SPDX-License-Identifier: BSD-2-Clause
# 32-bit ARM without hardware floating point (ARMv5TE and later), as
# cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE armel)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(GARBLE_GNU_TRIPLET arm-linux-gnueabi)
set(GARBLE_MUSL_TRIPLET arm-linux-musleabi)
set(GARBLE_TARGET_QEMU "arm")
set(GARBLE_DEBIAN_LACKS valgrind)
