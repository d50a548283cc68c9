# SPDX-License-Identifier: BSD-2-Clause
# 32-bit ARM with hardware floating point, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE armhf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GARBLE_GNU_TRIPLET arm-linux-gnueabihf)
set(GARBLE_MUSL_TRIPLET arm-linux-musleabihf)
set(GARBLE_TARGET_QEMU "arm")
set(GARBLE_DEBIAN_LACKS "")
