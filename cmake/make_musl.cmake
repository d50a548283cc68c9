# SPDX-License-Identifier: BSD-2-Clause
# Makes the musl of a machine for which Debian has no musl-dev package
# (riscv64, on Debian 12): Debian's own musl source package, of the
# version of this machine's musl-dev, which every other machine's musl
# build links, fetched with apt's own tools (which check the signature of
# the sources' index and every file's checksum against it), built for the
# machine with Debian's cross compiler as Debian builds its packages, and
# its musl-dev unpacked into the root that the toolchain file names,
# GARBLE_MUSL_ROOT, with its control file in DEBIAN/. Debian's builds are
# reproducible, so the same version makes the same musl. A root that
# already holds that version is kept.
#
# usage: cmake -DGARBLE_MACHINE=DEBIAN_NAME -P cmake/make_musl.cmake
# Needs dpkg-dev, debhelper and the machine's cross gcc (gcc-TRIPLET), and
# this machine's musl-dev; run as root, as apt downloads as its own user.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/musl-cross.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)
set(architecture ${GARBLE_DEBIAN_ARCHITECTURE})
set(root ${GARBLE_MUSL_ROOT})
if(NOT root)
    message(FATAL_ERROR "Debian has musl-dev:${architecture}, which the musl build of ${architecture} links "
        "(cmake/machine/${architecture}.cmake)")
endif()

garble_debian_musl_version(version)
garble_made_musl_differs(${root} made)
if(NOT made)
    message(STATUS "The musl of ${architecture}, ${version}, is in ${root} already")
    return()
endif()

# apt's sources of this machine's packages, as sources of their source
# packages, with lists of their own: the machine's own apt is left as it is.
set(work ${root}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/sources.list.d ${work}/lists/partial ${work}/download)
file(GLOB deb822_sources /etc/apt/sources.list.d/*.sources)
foreach(file IN LISTS deb822_sources)
    file(READ ${file} text)
    string(REGEX REPLACE "(^|\n)Types:[^\n]*" "\\1Types: deb-src" text "${text}")
    get_filename_component(name ${file} NAME)
    file(WRITE ${work}/sources.list.d/${name} "${text}")
endforeach()
set(one_line_sources "")
foreach(file /etc/apt/sources.list)
    if(EXISTS ${file})
        file(STRINGS ${file} lines REGEX "^deb ")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^deb " "deb-src " line "${line}")
            string(APPEND one_line_sources "${line}\n")
        endforeach()
    endif()
endforeach()
file(WRITE ${work}/sources.list "${one_line_sources}")
set(apt -o Dir::Etc::SourceList=${work}/sources.list -o Dir::Etc::SourceParts=${work}/sources.list.d
    -o Dir::State::Lists=${work}/lists)
run(apt-get -q ${apt} update)
# apt downloads as its own user, who must be able to write there.
run(chown _apt ${work}/download)
execute_process(COMMAND apt-get -q ${apt} source --download-only musl=${version}
    WORKING_DIRECTORY ${work}/download RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "apt-get source could not fetch Debian's musl ${version}")
endif()
string(REGEX REPLACE "^[0-9]+:" "" file_version ${version})
run(dpkg-source -x ${work}/download/musl_${file_version}.dsc ${work}/musl)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_OPTIONS=nocheck
        dpkg-buildpackage -a ${architecture} -B -d -uc -us
    WORKING_DIRECTORY ${work}/musl RESULT_VARIABLE failed OUTPUT_FILE ${work}/build.log
    ERROR_FILE ${work}/build.log)
if(failed)
    file(READ ${work}/build.log said)
    message(FATAL_ERROR "dpkg-buildpackage could not build musl ${version} for ${architecture}:\n${said}")
endif()

# Made beside the old root and put in its place at the end.
set(made ${root}.new)
file(REMOVE_RECURSE ${made})
set(deb ${work}/musl-dev_${file_version}_${architecture}.deb)
run(dpkg-deb -x ${deb} ${made})
run(dpkg-deb -e ${deb} ${made}/DEBIAN)
file(REMOVE_RECURSE ${root})
file(RENAME ${made} ${root})
file(REMOVE_RECURSE ${work})
message(STATUS "The musl of ${architecture}, ${version}, built from Debian's sources, is in ${root}")
