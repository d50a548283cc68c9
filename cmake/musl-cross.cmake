# SPDX-License-Identifier: BSD-2-Clause
# A static build against Debian's musl for another machine,
# -DGARBLE_MACHINE=DEBIAN_NAME (cmake/debian-machine.cmake), as
# cmake/linux-musl.cmake makes it; its programs run here as its glibc
# build's do. Where Debian has no musl-dev for the machine, its musl is
# built from Debian's sources into a root of its own (make_musl.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/debian-machine.cmake)
if(musl-dev IN_LIST GARBLE_DEBIAN_LACKS)
    set(GARBLE_MUSL_ROOT /opt/debian-musl/${GARBLE_DEBIAN_ARCHITECTURE})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
