# SPDX-License-Identifier: BSD-2-Clause
# Another machine that Debian builds for, whose programs run on this one:
# natively where the processor can (i386 on x86-64), elsewhere under
# qemu-user, which binfmt_misc starts for every program of the target, so
# that the tests can start garble as they would anywhere. qemu takes the
# target's libraries from /etc/qemu-binfmt/QEMU_MACHINE, where
# make_target_root.cmake puts the root it makes: the target's own Debian
# packages, unpacked. The tests take stdbuf's library and valgrind from
# that root, and the .deb its Depends.
#
# The machine is named by the build, -DGARBLE_MACHINE=DEBIAN_NAME, and its
# facts are its row, cmake/machine/DEBIAN_NAME.cmake, the one place that
# says them; every toolchain file of another machine (debian-cross.cmake,
# musl-cross.cmake) and every script that serves one includes this file.
# The row sets:
#   GARBLE_DEBIAN_ARCHITECTURE   the machine as dpkg names it
#   CMAKE_SYSTEM_PROCESSOR       as uname -m names it there, which its
#                                binary tarballs are named for
#   GARBLE_GNU_TRIPLET           its GNU triplet, as Debian's cross
#                                compilers are named
#   GARBLE_MUSL_TRIPLET          the folders of Debian's musl for it,
#                                /usr/include/NAME and /usr/lib/NAME
#   GARBLE_ZIG_TARGET            zig's name of it with musl, set only where
#                                it is not GARBLE_MUSL_TRIPLET
#   GARBLE_TARGET_QEMU           qemu-user's name of it, or empty where
#                                x86-64 runs it natively
#   GARBLE_DEBIAN_LACKS          the packages of its root that Debian 12
#                                has not for it, of GARBLE_ROOT_PACKAGES
#                                (below): what needs them is skipped,
#                                saying so; without libc6 there is no .deb,
#                                and without musl-dev its musl is built
#                                from Debian's sources (make_musl.cmake).
#                                make_target_root.cmake checks it against
#                                apt's word.
#   GARBLE_QEMU_CANNOT_RUN       the programs of the root that cannot run
#                                here under qemu-user, set only where
#                                there are any: what needs them is skipped,
#                                saying so
#   GARBLE_MUSL_STATIC_PIE       OFF where a static PIE of Debian's musl
#                                cannot be made or does not run for it,
#                                set only there
#   GARBLE_KERNEL_ATOMICS        ON where the processor has no atomic
#                                instructions, which its static build
#                                then takes from libgcc, set only there
#   GARBLE_ZIG_CPU               zig's name of the machine's baseline
#                                processor, which Debian 12's cross
#                                compiler for it compiles for by default:
#                                its static build is compiled for it
#   GARBLE_QEMU_CPU              the oldest processor of that baseline that
#                                qemu-user offers, which every program of
#                                the suites is run as (QEMU_CPU); or, where
#                                there is none,
#   GARBLE_QEMU_CPU_NONE         why not
set(garble_row_file ${CMAKE_CURRENT_LIST_DIR}/machine/${GARBLE_MACHINE}.cmake)
if(GARBLE_MACHINE AND IS_SYMLINK ${garble_row_file} AND NOT EXISTS ${garble_row_file})
    file(READ_SYMLINK ${garble_row_file} target)
    message(FATAL_ERROR "cmake/machine/${GARBLE_MACHINE}.cmake cannot be read: it is a symbolic link "
        "to \"${target}\", which leads to no file.")
endif()
if(NOT GARBLE_MACHINE OR NOT EXISTS ${garble_row_file})
    file(GLOB rows RELATIVE ${CMAKE_CURRENT_LIST_DIR}/machine ${CMAKE_CURRENT_LIST_DIR}/machine/*.cmake)
    list(TRANSFORM rows REPLACE "[.]cmake$" "")
    message(FATAL_ERROR "A build for another machine names it: -DGARBLE_MACHINE=NAME, "
        "NAME one of ${rows} (cmake/machine/NAME.cmake), not \"${GARBLE_MACHINE}\".")
endif()
include(${garble_row_file})
if(NOT GARBLE_DEBIAN_ARCHITECTURE STREQUAL GARBLE_MACHINE)
    message(FATAL_ERROR "cmake/machine/${GARBLE_MACHINE}.cmake names the machine "
        "\"${GARBLE_DEBIAN_ARCHITECTURE}\": a row is named as Debian names its machine.")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GARBLE_MACHINE)
if(NOT GARBLE_ZIG_CPU OR (NOT GARBLE_QEMU_CPU AND NOT GARBLE_QEMU_CPU_NONE))
    message(FATAL_ERROR "cmake/machine/${GARBLE_MACHINE}.cmake names no baseline processor "
        "for zig (GARBLE_ZIG_CPU) or for qemu (GARBLE_QEMU_CPU, or why none: GARBLE_QEMU_CPU_NONE).")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(GARBLE_TARGET_ROOT /opt/debian-targets/${GARBLE_DEBIAN_ARCHITECTURE})
# The packages of the machine that its root takes where Debian has them
# (make_target_root.cmake): its C and C++ libraries, with libc6's
# debugging symbols for valgrind; stdbuf's library; valgrind; and musl-dev,
# which its musl build links where it is.
set(GARBLE_ROOT_PACKAGES libc6 libc6-dbg libgcc-s1 libstdc++6 coreutils valgrind musl-dev)
if(GARBLE_TARGET_QEMU)
    # What CMake runs itself (the build's probe, the listing of the tests),
    # it runs through qemu; what those start, binfmt_misc does.
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${GARBLE_TARGET_QEMU}-static -L ${GARBLE_TARGET_ROOT})
else()
    # This processor runs the target's programs itself.
    set(CMAKE_CROSSCOMPILING_EMULATOR env)
endif()
