# SPDX-License-Identifier: BSD-2-Clause
# 32-bit ARM with hardware floating point, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE armhf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GARBLE_GNU_TRIPLET arm-linux-gnueabihf)
set(GARBLE_MUSL_TRIPLET arm-linux-musleabihf)
set(GARBLE_TARGET_QEMU "arm")
set(GARBLE_DEBIAN_LACKS "")
# Debian 12 builds for ARMv7-A with VFPv3-D16 and no NEON; the Cortex-A8
# is the oldest ARMv7-A that qemu offers (it has NEON, which the build
# takes no more of than Debian does).
set(GARBLE_ZIG_CPU generic+v7a+vfp3d16-neon-d32)
set(GARBLE_QEMU_CPU cortex-a8)
