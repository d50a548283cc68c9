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
# Set by the machine's file, cmake/machine/DEBIAN_NAME.cmake, which each of
# its toolchain files (glibc's and musl's) includes first:
#   GARBLE_DEBIAN_ARCHITECTURE   the machine as dpkg names it
#   CMAKE_SYSTEM_PROCESSOR       as uname -m names it there
#   GARBLE_GNU_TRIPLET           its GNU triplet, as Debian's cross compilers are named
#   GARBLE_TARGET_QEMU           qemu-user's name of it, or empty where x86-64 runs it natively
set(CMAKE_SYSTEM_NAME Linux)
set(GARBLE_TARGET_ROOT /opt/debian-targets/${GARBLE_DEBIAN_ARCHITECTURE})
if(GARBLE_TARGET_QEMU)
    # What CMake runs itself (the build's probe, the listing of the tests),
    # it runs through qemu; what those start, binfmt_misc does.
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${GARBLE_TARGET_QEMU}-static -L ${GARBLE_TARGET_ROOT})
else()
    # This processor runs the target's programs itself.
    set(CMAKE_CROSSCOMPILING_EMULATOR env)
endif()
