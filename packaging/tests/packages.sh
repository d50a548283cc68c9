# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=sh
# Sourced by the package tests, after tests/lib.sh, with $settings the file
# that packaging/tests/CMakeLists.txt writes (source_dir, package_build,
# version, binary_tarball, deb, source_tarball: the packages' names as the
# build makes them, deb empty where it makes none; generator, cxx_compiler,
# cxx_flags, linker_flags, toolchain_file, debian_architecture, c_library,
# linked_statically, fortified_calls, no_packages_kind,
# no_packages_because, target_root):
#
#   make_packages FOLDER   the packager's build of $source_dir in FOLDER
#                          (tests off, a maintainer of its own), with the
#                          build's compiler, flags and toolchain file, and
#                          its packages
#   skip_without_packages  skips where the build makes no packages for
#                          these tests; sets no_deb_because to why the build
#                          makes no .deb (garble is not linked with glibc,
#                          or the target's root has no libc6) and
#                          no_deb_kind to the kind of that reason, or both
#                          to nothing where it makes one, for which dpkg's
#                          tools must then be here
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
    rm -rf "$1"
    mkdir -p "$1"
    if [ -n "$toolchain_file" ]; then
        set -- "$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file"
    else
        set -- "$1" -DCMAKE_CXX_COMPILER="$cxx_compiler"
    fi
    cmake -S "$source_dir" -B "$1" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$2" -DGARBLE_MAINTAINER="$maintainer" \
        -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" \
        >"$1.log" 2>&1 || fail "configure failed: $(cat "$1.log")"
    cmake --build "$1" >"$1.log" 2>&1 || fail "build failed: $(cat "$1.log")"
    cmake --build "$1" --target packages >"$1.log" 2>&1 ||
        fail "making the packages failed: $(cat "$1.log")"
}

# The target's root is read here, not taken on the build's word, and the
# build must agree.
# shellcheck disable=SC2154
skip_without_packages() {
    [ -z "$no_packages_because" ] || skip "$no_packages_kind" "$no_packages_because"
    no_deb_because=
    no_deb_kind=
    if [ "$c_library" != glibc ]; then
        no_deb_because="this garble is linked with $c_library, and the .deb packages the glibc build"
        no_deb_kind=c-library
    elif [ -n "$target_root" ] && [ ! -f "$target_root/DEBIAN/symbols" ]; then
        no_deb_because="no libc6 package in $target_root for the .deb to depend on: Debian has no libc6 for this machine (cmake/make_target_root.cmake)"
        no_deb_kind=debian
    fi
    if [ -n "$no_deb_because" ]; then
        [ -z "$deb" ] || fail "the build names a .deb, $deb, where $no_deb_because"
        return
    fi
    [ -n "$deb" ] || fail "the build names no .deb, where it should make one"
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
