# SPDX-License-Identifier: BSD-2-Clause
# Makes the root of the target's Debian system that a cross build's tests
# run against (cmake/debian-machine.cmake says what for), and tells qemu to
# take the target's libraries from it. Each package is unpacked, not
# installed: multiarch cannot have coreutils or valgrind of two machines at
# once, nor a foreign libc6 of another version than the host's. Where
# Debian has no packages for the machine at all (riscv64 before Debian 13),
# the root is the cross compiler's own copy of the target's libraries, and
# what needs the others is skipped, saying so.
#
# usage: cmake -DTOOLCHAIN=cmake/TRIPLET.cmake -P cmake/make_target_root.cmake
# Needs the machine added to dpkg (dpkg --add-architecture) and apt's lists
# updated since.
cmake_minimum_required(VERSION 3.25)
include(${TOOLCHAIN})
set(architecture ${GARBLE_DEBIAN_ARCHITECTURE})
set(root ${GARBLE_TARGET_ROOT})

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

execute_process(COMMAND dpkg --print-foreign-architectures OUTPUT_VARIABLE added)
string(REPLACE "\n" ";" added "${added}")
if(NOT architecture IN_LIST added AND NOT architecture STREQUAL "amd64")
    message(FATAL_ERROR "dpkg does not know ${architecture}: "
        "dpkg --add-architecture ${architecture} && apt-get update")
endif()
execute_process(COMMAND apt-cache show libc6:${architecture}
    RESULT_VARIABLE no_packages OUTPUT_QUIET ERROR_QUIET)

# Made beside the old root and put in its place at the end, so that
# programs of the target running meanwhile keep their libraries.
set(made ${root}.new)
file(REMOVE_RECURSE ${made})
get_filename_component(parent ${root} DIRECTORY)
file(MAKE_DIRECTORY ${parent})
if(no_packages)
    message(STATUS "Debian has no packages for ${architecture}: "
        "the root is the cross compiler's, /usr/${GARBLE_GNU_TRIPLET}")
    file(CREATE_LINK /usr/${GARBLE_GNU_TRIPLET} ${made} SYMBOLIC)
else()
    # valgrind needs the C library's symbols, which libc6-dbg has.
    set(packages libc6 libc6-dbg libgcc-s1 libstdc++6 coreutils valgrind)
    set(downloads ${root}.downloads)
    file(REMOVE_RECURSE ${downloads})
    file(MAKE_DIRECTORY ${downloads})
    # apt downloads as its own user, who must be able to write there.
    run(chown _apt ${downloads})
    list(TRANSFORM packages APPEND :${architecture} OUTPUT_VARIABLE names)
    execute_process(COMMAND apt-get download -q ${names}
        WORKING_DIRECTORY ${downloads} RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "apt-get download ${names} failed")
    endif()
    file(GLOB debs ${downloads}/*.deb)
    foreach(deb IN LISTS debs)
        run(dpkg-deb -x ${deb} ${made})
    endforeach()
    # A link to an absolute path means one in the target's system (ppc64el's
    # loader is one), which is here in the root.
    execute_process(COMMAND find ${made} -type l -lname "/*" OUTPUT_VARIABLE links)
    string(REPLACE "\n" ";" links "${links}")
    foreach(link IN LISTS links)
        if(link)
            file(READ_SYMLINK ${link} target)
            file(REMOVE ${link})
            file(CREATE_LINK ${root}${target} ${link} SYMBOLIC)
        endif()
    endforeach()
    # The C library's control files, with its symbols for dpkg-shlibdeps.
    file(GLOB libc6 ${downloads}/libc6_*.deb)
    run(dpkg-deb -e ${libc6} ${made}/DEBIAN)
    file(REMOVE_RECURSE ${downloads})
endif()
file(REMOVE_RECURSE ${root}.old)
if(EXISTS ${root} OR IS_SYMLINK ${root})
    file(RENAME ${root} ${root}.old)
endif()
file(RENAME ${made} ${root})
file(REMOVE_RECURSE ${root}.old)

if(GARBLE_TARGET_QEMU)
    file(MAKE_DIRECTORY /etc/qemu-binfmt)
    file(REMOVE /etc/qemu-binfmt/${GARBLE_TARGET_QEMU})
    file(CREATE_LINK ${root} /etc/qemu-binfmt/${GARBLE_TARGET_QEMU} SYMBOLIC)
endif()
message(STATUS "The root of ${architecture} is ${root}")
