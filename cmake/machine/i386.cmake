# SPDX-License-Identifier: BSD-2-Clause
# 32-bit x86, which x86-64 runs natively (no qemu), as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GARBLE_GNU_TRIPLET i686-linux-gnu)
set(GARBLE_MUSL_TRIPLET i386-linux-musl)
set(GARBLE_ZIG_TARGET x86-linux-musl)
set(GARBLE_TARGET_QEMU "")
set(GARBLE_DEBIAN_LACKS "")
# Debian 12 builds for the i686 (the Pentium Pro), without SSE.
set(GARBLE_ZIG_CPU i686)
set(GARBLE_QEMU_CPU_NONE "this machine runs i386 programs itself, not under qemu")
