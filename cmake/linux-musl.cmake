# SPDX-License-Identifier: BSD-2-Clause
# Builds for Linux against Debian's musl (musl-dev, or musl-dev:ARCH for
# another machine), linked statically, as on Alpine, with zig's clang
# (cmake/zig.cmake), which builds LLVM's libc++ for the target. On x86-64
# the programs run here like any other, so that is no cross build to
# CMake; another machine's run under qemu-user, as its glibc build's do
# (cmake/debian-machine.cmake), and need no root of their own.
#
# Set by the toolchain file that includes this one (musl-cross.cmake for
# another machine, with the rest of its facts, x86_64-linux-musl.cmake for
# this one):
#   GARBLE_MUSL_TRIPLET      the name of the folders of Debian's musl for
#                            the machine, /usr/include/NAME and /usr/lib/NAME
#   GARBLE_ZIG_TARGET        zig's name of the target, where it is not
#                            GARBLE_MUSL_TRIPLET
#   GARBLE_GNU_TRIPLET       the machine's GNU triplet, whose gcc has the
#                            start and end files and whose kernel headers
#                            libc++ needs
#   GARBLE_ZIG_CPU           zig's name of the machine's baseline processor,
#                            which zig would otherwise take newer (ARMv7-A
#                            for armel, z13 for IBM Z)
#   GARBLE_MUSL_ROOT         where Debian has no musl-dev for the machine,
#                            the root that cmake/make_musl.cmake makes of
#                            Debian's musl source package; else empty, for
#                            the musl-dev package installed
#
# zig carries a musl of its own, but replaces some of its functions with
# its own code, rand() among them; told of another libc through a paths
# file (ZIG_LIBC), it links that one whole. The paths file, the kernel's
# headers that libc++ needs beside musl's (linux/futex.h), and the start
# and end files that Debian's musl-gcc takes from gcc go into one folder
# of the build, which zig's compilers are told of.
#
# The warnings and the hardening of CMakeLists.txt all apply: linked
# statically, garble is a static PIE (but where its machine's row says
# that one cannot be made or does not run) with its relocations read-only
# and bound at start. Two change nothing here: musl has no checked
# variants of its functions for _FORTIFY_SOURCE, and --as-needed has no
# shared library to leave out.
set(GARBLE_TOOLCHAIN_C_LIBRARY musl)

# The version of this machine's musl-dev, which every musl build links:
# Debian's package on each machine that has one, and its source package
# built (cmake/make_musl.cmake) on the others.
function(garble_debian_musl_version out)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE this_machine
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND dpkg-query -W -f=\${Version} musl-dev:${this_machine}
        OUTPUT_VARIABLE version RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR version STREQUAL "")
        message(FATAL_ERROR "The musl builds need this machine's musl-dev, whose version they "
            "all link: apt-get install musl-dev")
    endif()
    set(${out} ${version} PARENT_SCOPE)
endfunction()
# Whether the musl that cmake/make_musl.cmake made in ROOT is of that
# version: OUT is empty where it is, or else what ROOT holds.
function(garble_made_musl_differs root out)
    garble_debian_musl_version(wanted)
    set(made "none")
    if(EXISTS ${root}/DEBIAN/control)
        file(STRINGS ${root}/DEBIAN/control made REGEX "^Version: ")
    endif()
    if(made STREQUAL "Version: ${wanted}")
        set(${out} "" PARENT_SCOPE)
    else()
        set(${out} "${made}" PARENT_SCOPE)
    endif()
endfunction()
if(NOT GARBLE_ZIG_TARGET)
    set(GARBLE_ZIG_TARGET ${GARBLE_MUSL_TRIPLET})
endif()
if(GARBLE_DEBIAN_ARCHITECTURE)
    set(musl_how "apt-get install musl-dev:${GARBLE_DEBIAN_ARCHITECTURE}")
    set(host_gcc_names ${GARBLE_GNU_TRIPLET}-gcc)
    # The kernel's headers of Debian's cross packages (linux-libc-dev-ARCH-cross).
    set(kernel_headers /usr/${GARBLE_GNU_TRIPLET}/include/linux
        /usr/${GARBLE_GNU_TRIPLET}/include/asm-generic /usr/${GARBLE_GNU_TRIPLET}/include/asm)
else()
    set(musl_how "apt-get install musl-dev")
    set(host_gcc_names ${GARBLE_GNU_TRIPLET}-gcc gcc)
    set(kernel_headers /usr/include/linux /usr/include/asm-generic
        /usr/include/${GARBLE_GNU_TRIPLET}/asm)
endif()
# Read by cmake/machines.cmake for the machine's facts alone.
if(CMAKE_SCRIPT_MODE_FILE)
    return()
endif()
if(GARBLE_MUSL_ROOT)
    set(musl_how "cmake -DGARBLE_MACHINE=${GARBLE_MACHINE} -P ${CMAKE_CURRENT_LIST_DIR}/make_musl.cmake")
endif()
set(musl_headers ${GARBLE_MUSL_ROOT}/usr/include/${GARBLE_MUSL_TRIPLET})
set(musl_libraries ${GARBLE_MUSL_ROOT}/usr/lib/${GARBLE_MUSL_TRIPLET})
if(NOT EXISTS ${musl_headers}/stdlib.h OR NOT EXISTS ${musl_libraries}/libc.a)
    message(FATAL_ERROR "The musl build needs Debian's musl in ${musl_libraries}: ${musl_how}")
endif()
# One musl for every machine: a musl built from Debian's sources is of the
# version of this machine's musl-dev.
if(GARBLE_MUSL_ROOT AND NOT GARBLE_MUSL_PATHS)
    garble_made_musl_differs(${GARBLE_MUSL_ROOT} made)
    if(made)
        garble_debian_musl_version(wanted)
        message(FATAL_ERROR "The musl in ${GARBLE_MUSL_ROOT} is not Debian's musl ${wanted}, "
            "which the other machines' musl builds link (\"${made}\"): ${musl_how}")
    endif()
endif()

# Made once, by the build's own configure; its checks (try_compile) are
# handed the same folder, so that zig builds libc++ once for them all.
# zig's cache names the headers that libc++ was built with by the paths it
# found them at, this folder's, and opens them again on every later use:
# another user's build of the same target (the package test's) takes the
# libc++ that root's zig built only where it can read them, and root's
# builds may be in a home closed to other users. So root makes the folder
# where every user can read it (GARBLE_MUSL_PATHS_FOLDER), named by what it
# holds, and each build takes it from there; any other user makes it in
# the build's folder.
if(NOT GARBLE_MUSL_PATHS)
    find_program(host_gcc NAMES ${host_gcc_names} REQUIRED)
    set(crt_files "")
    foreach(name crtbegin.o crtend.o crtbeginS.o crtendS.o)
        execute_process(COMMAND ${host_gcc} -print-file-name=${name}
            OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND crt_files ${file})
    endforeach()
    foreach(file IN LISTS crt_files kernel_headers)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "The musl build needs ${file}: ${musl_how} "
                "and the kernel's headers (linux-libc-dev, or g++-${GARBLE_GNU_TRIPLET} for another machine)")
        endif()
    endforeach()
    execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(GARBLE_MUSL_PATHS_FOLDER /var/cache/garble/musl-paths CACHE PATH
        "Where root's musl builds keep the folders of their musl's paths, which every user reads")
    if(user STREQUAL 0)
        get_filename_component(parent ${GARBLE_MUSL_PATHS_FOLDER} DIRECTORY)
        set(readable_by_all ${parent} ${GARBLE_MUSL_PATHS_FOLDER})
        string(SHA256 held "${musl_headers};${musl_libraries};${kernel_headers};${crt_files}")
        string(SUBSTRING ${held} 0 16 held)
        set(GARBLE_MUSL_PATHS ${GARBLE_MUSL_PATHS_FOLDER}/${GARBLE_ZIG_TARGET}-${held})
    else()
        set(GARBLE_MUSL_PATHS ${CMAKE_BINARY_DIR}/debian-musl)
    endif()
    if(NOT EXISTS ${GARBLE_MUSL_PATHS}/libc.txt)
        # Made beside its place and moved there whole, as another build
        # may be making the same folder.
        string(RANDOM LENGTH 8 made)
        set(made ${GARBLE_MUSL_PATHS}.${made})
        file(MAKE_DIRECTORY ${made}/include ${made}/crt)
        foreach(folder IN LISTS kernel_headers)
            get_filename_component(name ${folder} NAME)
            file(CREATE_LINK ${folder} ${made}/include/${name} SYMBOLIC)
        endforeach()
        # gcc's, as Debian's musl-gcc links them.
        foreach(file IN LISTS crt_files)
            get_filename_component(name ${file} NAME)
            file(CREATE_LINK ${file} ${made}/crt/${name} SYMBOLIC)
        endforeach()
        file(WRITE ${made}/libc.txt
            "include_dir=${musl_headers}\n"
            "sys_include_dir=${GARBLE_MUSL_PATHS}/include\n"
            "crt_dir=${musl_libraries}\n"
            "cc_dir=${GARBLE_MUSL_PATHS}/crt\n"
            "msvc_lib_dir=\nkernel32_lib_dir=\ndarwin_sdk_dir=\n")
        # Readable by every user, whatever the umask.
        if(readable_by_all)
            file(CHMOD ${readable_by_all} ${made} ${made}/include ${made}/crt
                PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                WORLD_READ WORLD_EXECUTE)
            file(CHMOD ${made}/libc.txt PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        endif()
        file(RENAME ${made} ${GARBLE_MUSL_PATHS} RESULT moved)
        if(moved)
            file(REMOVE_RECURSE ${made})
            if(NOT EXISTS ${GARBLE_MUSL_PATHS}/libc.txt)
                message(FATAL_ERROR "Could not make ${GARBLE_MUSL_PATHS}: ${moved}")
            endif()
        endif()
    endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GARBLE_MUSL_PATHS)

# Where the processor has no atomic instructions (its row says), zig's
# compiler_rt and libc++ call the __sync functions, which on Linux come
# from libgcc, through the kernel's helpers: Debian's gcc links them so
# into the machine's glibc programs. Its object of them alone is linked,
# so that compiler_rt's other functions stay zig's. An unoptimised
# compiler_rt also calls __sync functions that libgcc lacks, so CMake's
# checks build as the optimised build does.
if(GARBLE_KERNEL_ATOMICS)
    if(NOT GARBLE_KERNEL_ATOMICS_OBJECT)
        find_program(host_gcc NAMES ${host_gcc_names} REQUIRED)
        find_program(host_ar NAMES ${GARBLE_GNU_TRIPLET}-ar REQUIRED)
        execute_process(COMMAND ${host_gcc} -print-libgcc-file-name
            OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(GARBLE_KERNEL_ATOMICS_OBJECT ${CMAKE_BINARY_DIR}/kernel-atomics/linux-atomic.o)
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/kernel-atomics)
        execute_process(COMMAND ${host_ar} x ${libgcc} linux-atomic.o
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/kernel-atomics RESULT_VARIABLE failed)
        if(failed OR NOT EXISTS ${GARBLE_KERNEL_ATOMICS_OBJECT})
            message(FATAL_ERROR "The musl build needs the __sync functions of ${libgcc} "
                "(linux-atomic.o): apt-get install g++-${GARBLE_GNU_TRIPLET}")
        endif()
    endif()
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GARBLE_KERNEL_ATOMICS_OBJECT)
    set(CMAKE_TRY_COMPILE_CONFIGURATION Release)
endif()

set(GARBLE_ZIG_LIBC ${GARBLE_MUSL_PATHS}/libc.txt)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
set(CMAKE_C_COMPILER_TARGET ${GARBLE_ZIG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${GARBLE_ZIG_TARGET})
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# After the objects, and not among the linker's flags, which the package
# tests hand to a build of another user's.
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "${GARBLE_KERNEL_ATOMICS_OBJECT}")
# Where a machine's row says that a static PIE cannot be made or does not
# run, garble is linked at a fixed address (CMakeLists.txt leaves this
# setting be).
if(DEFINED GARBLE_MUSL_STATIC_PIE AND NOT GARBLE_MUSL_STATIC_PIE)
    set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
endif()
# The machine's own strip and objcopy, of the cross gcc's binutils, which
# the install runs over garble: CMake would take this machine's, which
# cannot read another machine's program, and install --strip says nothing
# of it.
find_program(CMAKE_STRIP NAMES ${GARBLE_GNU_TRIPLET}-strip REQUIRED)
find_program(CMAKE_OBJCOPY NAMES ${GARBLE_GNU_TRIPLET}-objcopy REQUIRED)
# zig checks unoptimised C for undefined behaviour by default, with a
# runtime that calls statx, which musl has only since 1.2.5; the
# optimised builds have no such checks anyway.
# The machine's baseline processor, for garble and for the libc++ that zig
# builds for it alike.
set(CMAKE_C_FLAGS_INIT "-mcpu=${GARBLE_ZIG_CPU} -fno-sanitize=undefined")
set(CMAKE_CXX_FLAGS_INIT "-mcpu=${GARBLE_ZIG_CPU} -fno-sanitize=undefined")
