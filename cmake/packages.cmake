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

# The names of the packages of a build for SYSTEM (CMAKE_SYSTEM_NAME) on
# PROCESSOR (CMAKE_SYSTEM_PROCESSOR), linked with C_LIBRARY, for the machine
# that Debian names ARCHITECTURE and lacks LACKS for (its row): sets
# garble_binary_tarball, and garble_deb, or garble_no_deb_kind (a kind of
# skip, tests/lib.sh) and garble_no_deb_because why there is none. The
# README's table is checked against these (tests/readme_table_test.cmake).
#
# The binary tarball is named for its system and machine as uname -s and
# uname -m name them there (FreeBSD-amd64, Linux-x86_64, Linux-aarch64),
# and for the C library where it is not the system's own (-musl, a static
# musl build for Linux); its one folder is named as it is. The .deb is
# named as dpkg names it; it packages the glibc build for Debian, on
# Linux, and a cross build's depends on the target's libc6, where Debian
# has it for that machine (its row says).
function(garble_package_names system processor c_library architecture lacks)
    if(system STREQUAL "FreeBSD")
        string(REPLACE x86_64 amd64 platform FreeBSD-${processor})
    else()
        set(platform ${system}-${processor})
    endif()
    if(system STREQUAL "Linux" AND c_library STREQUAL musl)
        string(APPEND platform -musl)
    endif()
    set(garble_binary_tarball ${PROJECT_NAME}-${PROJECT_VERSION}-${platform}.tar.gz PARENT_SCOPE)
    set(kind "")
    set(because "")
    if(NOT system STREQUAL "Linux")
        set(kind system)
        set(because "this garble is for ${system}, and the .deb for Linux")
    elseif(NOT c_library STREQUAL glibc)
        set(kind c-library)
        set(because "this garble is linked with ${c_library}, and the .deb packages the glibc build")
    elseif(libc6 IN_LIST lacks)
        set(kind debian)
        set(because "Debian has no libc6 for ${architecture} for the .deb to depend on "
            "(cmake/machine/${architecture}.cmake)")
    endif()
    string(CONCAT because ${because})
    set(garble_no_deb_kind "${kind}" PARENT_SCOPE)
    set(garble_no_deb_because "${because}" PARENT_SCOPE)
    if(because)
        set(garble_deb "" PARENT_SCOPE)
    else()
        set(garble_deb ${PROJECT_NAME}_${PROJECT_VERSION}_${architecture}.deb PARENT_SCOPE)
    endif()
endfunction()
if(CMAKE_SCRIPT_MODE_FILE)
    return()
endif()

# The names are kept in the cache, where the release and .ci/run read them
# too.
garble_package_names("${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}" "${GARBLE_C_LIBRARY}"
    "${GARBLE_DEBIAN_ARCHITECTURE}" "${GARBLE_DEBIAN_LACKS}")
set(GARBLE_BINARY_TARBALL ${garble_binary_tarball} CACHE INTERNAL "The binary tarball's file name")
set(GARBLE_SOURCE_TARBALL ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz CACHE INTERNAL
    "The source tarball's file name")
set(GARBLE_NO_DEB_KIND "${garble_no_deb_kind}")
set(GARBLE_NO_DEB_BECAUSE "${garble_no_deb_because}")
# A cross build's root must then hold libc6's control files, or the .deb
# would be left out unsaid.
if(garble_deb AND CMAKE_CROSSCOMPILING AND NOT EXISTS ${GARBLE_TARGET_ROOT}/DEBIAN/symbols)
    message(FATAL_ERROR "The root of ${GARBLE_DEBIAN_ARCHITECTURE}'s packages, ${GARBLE_TARGET_ROOT}, "
        "has no control files of libc6 (DEBIAN/symbols), which its .deb depends on: make it anew "
        "(packaging/prepare, as root)")
endif()
set(GARBLE_DEB "${garble_deb}" CACHE INTERNAL "The .deb's file name, or empty where this build makes none")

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
