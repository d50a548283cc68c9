# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=sh
# Sourced by the package tests, after tests/lib.sh, with $settings the file
# that packaging/tests/CMakeLists.txt writes (source_dir, package_build,
# version, binary_tarball, deb, source_tarball: the packages' names as the
# build makes them, deb empty where it makes none, and then no_deb_kind and
# no_deb_because why; made_packages, those that it makes, space-separated; generator, cxx_compiler, cxx_flags, linker_flags,
# toolchain_file, machine, debian_architecture, c_library,
# linked_statically, position_independent, fortified_calls, no_packages_kind,
# no_packages_because, target_root, zig_cache: the folder of zig's cache, as
# zig names it, for a build with zig):
#
#   make_packages FOLDER   the packager's build of $source_dir in FOLDER
#                          (tests off, a maintainer of its own), with the
#                          build's compiler, flags and toolchain file, and
#                          its packages
#   skip_without_packages  skips where the build makes no packages for
#                          these tests; where it makes a .deb, dpkg's tools
#                          must be here
#   skip_without_deb       skips where no .deb is made, for any reason
#   none_of_another_time STAMP
#                          fails where a listing of tar -tv --full-time on
#                          standard input has a member of another time

# shellcheck disable=SC2154 source=/dev/null
. "$settings"
maintainer='garble tests <tests@example.invalid>'
# A fixed time later than any build: the staged files are older than it,
# so only the packaging's own setting of their time makes two builds alike.
SOURCE_DATE_EPOCH=4102444800
export SOURCE_DATE_EPOCH

# shellcheck disable=SC2154
# A toolchain file names its compiler itself, which for zig is made in the
# build's own folder.
make_packages() {
    packages_folder=$1
    rm -rf "$packages_folder"
    mkdir -p "$packages_folder"
    if [ -n "$toolchain_file" ]; then
        set -- -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" ${machine:+"-DGARBLE_MACHINE=$machine"}
    else
        set -- -DCMAKE_CXX_COMPILER="$cxx_compiler"
    fi
    cmake -S "$source_dir" -B "$packages_folder" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" -DGARBLE_MAINTAINER="$maintainer" \
        -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" \
        >"$packages_folder.log" 2>&1 || fail "configure failed: $(cat "$packages_folder.log")"
    cmake --build "$packages_folder" >"$packages_folder.log" 2>&1 || fail "build failed: $(cat "$packages_folder.log")"
    cmake --build "$packages_folder" --target packages >"$packages_folder.log" 2>&1 ||
        fail "making the packages failed: $(cat "$packages_folder.log")"
}

# Whether there is a .deb, the build says; a glibc build's word is
# checked against the target's root, which holds libc6's control files
# exactly where the .deb has a libc6 to depend on, or for this machine's
# own build against dpkg's.
# shellcheck disable=SC2154
skip_without_packages() {
    [ -z "$no_packages_because" ] || skip "$no_packages_kind" "$no_packages_because"
    if [ -n "$deb" ] && [ -n "$no_deb_because" ]; then
        fail "the build names a .deb, $deb, and says it makes none: $no_deb_because"
    elif [ -z "$deb" ] && [ -z "$no_deb_because" ]; then
        fail "the build names no .deb, and says not why"
    fi
    if [ "$c_library" = glibc ] && [ -n "$target_root" ]; then
        if [ -f "$target_root/DEBIAN/symbols" ] && [ -z "$deb" ]; then
            fail "the build makes no .deb ($no_deb_because), but $target_root holds libc6 for one to depend on"
        elif [ ! -f "$target_root/DEBIAN/symbols" ] && [ -n "$deb" ]; then
            fail "the build makes $deb, but $target_root holds no libc6 for it to depend on"
        fi
    elif [ "$c_library" = glibc ] && [ -z "$deb" ] && [ "$no_deb_kind" = debian ] &&
        [ "$(dpkg-query -W -f='${Status}' "libc6:$debian_architecture" 2>/dev/null)" = "install ok installed" ]; then
        # This machine's own build, on a Debian with libc6.
        fail "the build makes no .deb ($no_deb_because), but this Debian has libc6:$debian_architecture"
    fi
    [ -z "$no_deb_because" ] || return 0
    for tool in dpkg-shlibdeps dpkg-gencontrol dpkg-deb; do
        has "$tool" || skip tool "$tool is not installed (apt-get install dpkg-dev)"
    done
}

skip_without_deb() {
    skip_without_packages
    [ -z "$no_deb_because" ] || skip "$no_deb_kind" "$no_deb_because"
}

none_of_another_time() {
    odd=$(awk -v stamp="$1" '$4 " " $5 != stamp')
    [ -z "$odd" ] || fail "members of another time than $1: $odd"
}
