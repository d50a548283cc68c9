# SPDX-License-Identifier: BSD-2-Clause
# 64-bit ARM, as cmake/debian-machine.cmake reads it.
set(GARBLE_DEBIAN_ARCHITECTURE arm64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GARBLE_GNU_TRIPLET aarch64-linux-gnu)
set(GARBLE_TARGET_QEMU "aarch64")
