# SPDX-License-Identifier: BSD-2-Clause
# 64-bit ARM, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE arm64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GARBLE_GNU_TRIPLET aarch64-linux-gnu)
set(GARBLE_MUSL_TRIPLET aarch64-linux-musl)
set(GARBLE_TARGET_QEMU "aarch64")
set(GARBLE_DEBIAN_LACKS "")
# Debian 12 builds for ARMv8-A; the Cortex-A53 is the first of it.
set(GARBLE_ZIG_CPU generic)
set(GARBLE_QEMU_CPU cortex-a53)
