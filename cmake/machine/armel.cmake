# SPDX-License-Identifier: BSD-2-Clause
# 32-bit ARM without hardware floating point (ARMv5TE and later), as
# cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE armel)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(GARBLE_GNU_TRIPLET arm-linux-gnueabi)
set(GARBLE_MUSL_TRIPLET arm-linux-musleabi)
set(GARBLE_TARGET_QEMU "arm")
set(GARBLE_DEBIAN_LACKS valgrind)
# Debian 12 builds for ARMv5TE, without floating-point hardware: the
# ARM926EJ-S.
set(GARBLE_ZIG_CPU arm926ej_s)
set(GARBLE_QEMU_CPU arm926)
# ARMv5 has no atomic instructions: Linux's kernel helpers stand in.
set(GARBLE_KERNEL_ATOMICS ON)
