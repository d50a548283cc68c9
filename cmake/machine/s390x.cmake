# SPDX-License-Identifier: BSD-2-Clause
# IBM Z, big-endian, as cmake/debian-machine.cmake lists the facts.
set(GARBLE_DEBIAN_ARCHITECTURE s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GARBLE_GNU_TRIPLET s390x-linux-gnu)
set(GARBLE_MUSL_TRIPLET s390x-linux-musl)
set(GARBLE_TARGET_QEMU "s390x")
set(GARBLE_DEBIAN_LACKS "")
