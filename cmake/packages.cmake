# SPDX-License-Identifier: BSD-2-Clause
# The packages that this build makes, decided here once, before any folder
# is added, so that packaging/, which makes them, and tests/, which installs
# them, read the same answers whatever their order:
#
#   GARBLE_BINARY_TARBALL   the binary tarball's file name
#   GARBLE_SOURCE_TARBALL   the source tarball's file name
#   GARBLE_GIT_CHECKOUT     ON where the sources are a git checkout, whose
#                           commit the source tarball is (GIT: git)
#   GARBLE_DEB              the .deb's file name, or empty where there is
#                           none, and then GARBLE_NO_DEB_KIND (a kind of
#                           skip, tests/lib.sh) and GARBLE_NO_DEB_BECAUSE why
#   GARBLE_PACKAGES         the files that the target packages makes, in the
#                           build's folder: the release takes these, and no
#                           other
include_guard(GLOBAL)

# The names are kept in the cache, where the release and .ci/run read them
# too. The binary tarball is named for its system and machine as uname -s
# and uname -m name them there (FreeBSD-amd64, Linux-x86_64,
# Linux-aarch64), and for the C library where it is not the system's own
# (-musl, a static musl build for Linux); its one folder is named as it
# is. The .deb is named as dpkg names it.
if(CMAKE_SYSTEM_NAME STREQUAL "FreeBSD")
    string(REPLACE x86_64 amd64 binary_platform FreeBSD-${CMAKE_SYSTEM_PROCESSOR})
else()
    set(binary_platform ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND GARBLE_C_LIBRARY STREQUAL musl)
    string(APPEND binary_platform -musl)
endif()
set(GARBLE_BINARY_TARBALL ${PROJECT_NAME}-${PROJECT_VERSION}-${binary_platform}.tar.gz CACHE INTERNAL
    "The binary tarball's file name")
set(GARBLE_SOURCE_TARBALL ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz CACHE INTERNAL
    "The source tarball's file name")
set(deb_name ${PROJECT_NAME}_${PROJECT_VERSION}_${GARBLE_DEBIAN_ARCHITECTURE}.deb)
# Whether there is a .deb, decided here alone: the .deb packages the glibc
# build for Debian, on Linux, and a cross build's depends on the target's
# libc6, where Debian has it for that machine (its row says); its root
# must then hold libc6's control files, or the .deb would be left out
# unsaid.
set(GARBLE_NO_DEB_KIND "")
set(GARBLE_NO_DEB_BECAUSE "")
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(GARBLE_NO_DEB_KIND system)
    set(GARBLE_NO_DEB_BECAUSE "this garble is for ${CMAKE_SYSTEM_NAME}, and the .deb for Linux")
elseif(NOT GARBLE_C_LIBRARY STREQUAL glibc)
    set(GARBLE_NO_DEB_KIND c-library)
    set(GARBLE_NO_DEB_BECAUSE
        "this garble is linked with ${GARBLE_C_LIBRARY}, and the .deb packages the glibc build")
elseif(libc6 IN_LIST GARBLE_DEBIAN_LACKS)
    set(GARBLE_NO_DEB_KIND debian)
    set(GARBLE_NO_DEB_BECAUSE "Debian has no libc6 for ${GARBLE_DEBIAN_ARCHITECTURE} for the .deb "
        "to depend on (cmake/machine/${GARBLE_DEBIAN_ARCHITECTURE}.cmake)")
elseif(CMAKE_CROSSCOMPILING AND NOT EXISTS ${GARBLE_TARGET_ROOT}/DEBIAN/symbols)
    message(FATAL_ERROR "The root of ${GARBLE_DEBIAN_ARCHITECTURE}'s packages, ${GARBLE_TARGET_ROOT}, "
        "has no control files of libc6 (DEBIAN/symbols), which its .deb depends on: make it anew "
        "(packaging/prepare, as root)")
endif()
string(CONCAT GARBLE_NO_DEB_BECAUSE ${GARBLE_NO_DEB_BECAUSE})
if(GARBLE_NO_DEB_BECAUSE)
    set(deb_name "")
endif()
set(GARBLE_DEB "${deb_name}" CACHE INTERNAL "The .deb's file name, or empty where this build makes none")

# The tracked files of the commit checked out make the source tarball.
find_program(GIT git)
if(GIT)
    execute_process(COMMAND ${GIT} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
        OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(GARBLE_GIT_CHECKOUT OFF)
if(git_top)
    file(REAL_PATH "${git_top}" git_top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
    if(git_top STREQUAL source_top)
        set(GARBLE_GIT_CHECKOUT ON)
    endif()
endif()

set(package_files ${GARBLE_BINARY_TARBALL} ${GARBLE_DEB})
if(GARBLE_GIT_CHECKOUT)
    list(APPEND package_files ${GARBLE_SOURCE_TARBALL})
endif()
set(GARBLE_PACKAGES "${package_files}" CACHE INTERNAL "The files that the target packages makes")
