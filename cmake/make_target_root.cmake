# SPDX-License-Identifier: BSD-2-Clause
# Makes the root of the target's Debian system that a cross build's tests
# run against (cmake/debian-machine.cmake says what for), and tells qemu to
# take the target's libraries from it. Each package is unpacked, not
# installed: multiarch cannot have coreutils or valgrind of two machines at
# once, nor a foreign libc6 of another version than the host's. What
# Debian lacks for the machine, its row says (GARBLE_DEBIAN_LACKS), and apt
# must agree: the root is made without it, and what needs it is skipped,
# saying so. Where Debian has no libc6 for the machine (riscv64 before
# Debian 13), the root is the cross compiler's own copy of the target's
# libraries.
#
# usage: cmake -DGARBLE_MACHINE=DEBIAN_NAME -P cmake/make_target_root.cmake
# Needs the machine added to dpkg (dpkg --add-architecture) and apt's lists
# updated since.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/debian-machine.cmake)
set(architecture ${GARBLE_DEBIAN_ARCHITECTURE})
set(root ${GARBLE_TARGET_ROOT})

include(${CMAKE_CURRENT_LIST_DIR}/run_command.cmake)

execute_process(COMMAND dpkg --print-foreign-architectures OUTPUT_VARIABLE added)
string(REPLACE "\n" ";" added "${added}")
if(NOT architecture IN_LIST added AND NOT architecture STREQUAL "amd64")
    message(FATAL_ERROR "dpkg does not know ${architecture}: "
        "dpkg --add-architecture ${architecture} && apt-get update")
endif()
# apt has a package for the machine where it has a version to fetch: a
# name that other packages name alone is no package (apt-cache show takes
# it, with no version).
set(wanted "")
foreach(package IN LISTS GARBLE_ROOT_PACKAGES)
    execute_process(COMMAND apt-cache madison ${package}:${architecture}
        OUTPUT_VARIABLE versions ERROR_QUIET)
    if(versions STREQUAL "" AND NOT package IN_LIST GARBLE_DEBIAN_LACKS)
        message(FATAL_ERROR "apt has no ${package}:${architecture}, which the row of ${architecture} "
            "(cmake/machine/${architecture}.cmake) says Debian has: its GARBLE_DEBIAN_LACKS "
            "is wrong, or apt's lists are old (apt-get update)")
    elseif(NOT versions STREQUAL "" AND package IN_LIST GARBLE_DEBIAN_LACKS)
        message(FATAL_ERROR "apt has ${package}:${architecture}, which the row of ${architecture} "
            "(cmake/machine/${architecture}.cmake) says Debian lacks: take it out of its "
            "GARBLE_DEBIAN_LACKS")
    endif()
    # musl-dev is for the machine's musl build, which links it where it is.
    if(NOT versions STREQUAL "" AND NOT package STREQUAL musl-dev)
        list(APPEND wanted ${package})
    endif()
endforeach()

# Made beside the old root and put in its place at the end, so that
# programs of the target running meanwhile keep their libraries.
set(made ${root}.new)
file(REMOVE_RECURSE ${made})
get_filename_component(parent ${root} DIRECTORY)
file(MAKE_DIRECTORY ${parent})
if(libc6 IN_LIST GARBLE_DEBIAN_LACKS)
    message(STATUS "Debian has no libc6 for ${architecture}: "
        "the root is the cross compiler's, /usr/${GARBLE_GNU_TRIPLET}")
    file(CREATE_LINK /usr/${GARBLE_GNU_TRIPLET} ${made} SYMBOLIC)
else()
    # valgrind needs the C library's symbols, which libc6-dbg has.
    set(downloads ${root}.downloads)
    file(REMOVE_RECURSE ${downloads})
    file(MAKE_DIRECTORY ${downloads})
    # apt downloads as its own user, who must be able to write there.
    run(chown _apt ${downloads})
    list(TRANSFORM wanted APPEND :${architecture} OUTPUT_VARIABLE names)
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
# qemu-user takes the libraries of every program of its machine from one
# folder, /etc/qemu-binfmt/QEMU_MACHINE. Where machines share a qemu (the
# two 32-bit ARM machines, both qemu-arm), that folder holds the roots of
# them all, as links: their loaders and library folders are named apart.
# It is made by one maker at a time, who copies the other machines' roots:
# each root is replaced under the same lock, so that no maker copies a
# root that another is replacing.
if(GARBLE_TARGET_QEMU)
    set(folder /etc/qemu-binfmt/${GARBLE_TARGET_QEMU})
    file(MAKE_DIRECTORY /etc/qemu-binfmt)
    file(LOCK ${folder}.lock)
endif()
file(REMOVE_RECURSE ${root}.old)
if(EXISTS ${root} OR IS_SYMLINK ${root})
    file(RENAME ${root} ${root}.old)
endif()
file(RENAME ${made} ${root})
file(REMOVE_RECURSE ${root}.old)

function(qemu_sharers qemu out)
    set(sharers "")
    file(GLOB rows ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/machine/*.cmake)
    foreach(row IN LISTS rows)
        set(GARBLE_TARGET_QEMU "")
        include(${row})
        if(GARBLE_TARGET_QEMU STREQUAL qemu)
            list(APPEND sharers ${GARBLE_DEBIAN_ARCHITECTURE})
        endif()
    endforeach()
    set(${out} ${sharers} PARENT_SCOPE)
endfunction()
if(GARBLE_TARGET_QEMU)
    find_program(qemu qemu-${GARBLE_TARGET_QEMU}-static)
    if(NOT qemu)
        message(FATAL_ERROR "No qemu-${GARBLE_TARGET_QEMU}-static here, which the row of ${architecture} "
            "names (cmake/machine/${architecture}.cmake): apt-get install qemu-user-static, or mend the row")
    endif()
    qemu_sharers(${GARBLE_TARGET_QEMU} sharers)
    list(LENGTH sharers count)
    file(REMOVE_RECURSE ${folder}.new)
    if(count EQUAL 1)
        file(CREATE_LINK ${root} ${folder}.new SYMBOLIC)
    else()
        file(MAKE_DIRECTORY ${folder}.new)
        foreach(sharer IN LISTS sharers)
            get_filename_component(sharer_root ${root}/../${sharer} ABSOLUTE)
            if(EXISTS ${sharer_root})
                run(cp -rsn ${sharer_root}/. ${folder}.new/)
            endif()
        endforeach()
    endif()
    file(REMOVE_RECURSE ${folder})
    file(RENAME ${folder}.new ${folder})
    file(LOCK ${folder}.lock RELEASE)
endif()
message(STATUS "The root of ${architecture} is ${root}")
