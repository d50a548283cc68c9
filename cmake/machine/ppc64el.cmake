# SPDX-License-Identifier: BSD-2-Clause
# Little-endian 64-bit POWER, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE ppc64el)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(GARBLE_GNU_TRIPLET powerpc64le-linux-gnu)
set(GARBLE_MUSL_TRIPLET powerpc64le-linux-musl)
set(GARBLE_TARGET_QEMU "ppc64le")
set(GARBLE_DEBIAN_LACKS "")
# Debian 12 builds for POWER8.
set(GARBLE_ZIG_CPU pwr8)
set(GARBLE_QEMU_CPU power8)
