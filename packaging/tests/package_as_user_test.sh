#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Builds the .deb (where one is made) and the binary tarball again as a
# user who is not root (uid and gid 65534), under umask 027, from a copy of
# the sources that user owns, with the same compiler and flags as the
# package test: that user then owns every file, and the packages must
# still be the same to the byte, their members owned by root.
# usage: package_as_user_test.sh SETTINGS (written by packaging/tests/CMakeLists.txt)
# The settings come from the file that packaging/tests/packages.sh sources.
# shellcheck disable=SC2154
set -eu
test_name="package as another user"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/lib.sh
. "$here/../../tests/lib.sh"
settings=$1
# shellcheck source=packaging/tests/packages.sh
. "$here/packages.sh"
# Where the target has no libc6, there is no .deb, and the tarballs alone
# are compared.
skip_without_packages
[ "$(id -u)" = 0 ] || skip system "only root can become another user here"
has setpriv || skip tool "no setpriv (apt-get install util-linux)"
# As the build names them, and the package test made them.
packages="$deb $binary_tarball"
for package in $packages; do
    [ -f "$package_build/$package" ] || fail "the package test made no $package"
done

# A folder of that user's own, with the sources, the test's libraries and
# the settings, in which a toolchain file of the sources is taken from that
# user's copy.
make_scratch
chmod 0755 "$scratch"
mkdir -p "$scratch/source" "$scratch/.cache"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$scratch/source" -xf -
case $toolchain_file in
"$source_dir"/*) toolchain_file=$scratch/source/${toolchain_file#"$source_dir"/} ;;
esac
{
    cat "$1"
    echo "source_dir='$scratch/source'"
    echo "toolchain_file='$toolchain_file'"
} >"$scratch/settings.sh"
# Its caches are its own, but for a copy of zig's, where zig, which
# compiles the musl builds, finds the C++ library that this build's zig
# built for the target: that user builds garble, not LLVM's libc++ again.
# The copy's tmp folder is left out, which a zig beside this test may
# empty while it is copied.
built_cxx_libraries() {
    find "$scratch/.cache/zig/o" -name 'libc++.a' 2>/dev/null | LC_ALL=C sort
}
if [ "$c_library" = musl ]; then
    [ -d "$zig_cache/o" ] || fail "no zig cache in $zig_cache, where this build's zig built libc++"
    mkdir -p "$scratch/.cache/zig"
    tar -C "$zig_cache" --exclude=./tmp -cf - . | tar -C "$scratch/.cache/zig" -xf -
fi
cxx_libraries=$(built_cxx_libraries)
[ "$c_library" != musl ] || [ -n "$cxx_libraries" ] ||
    fail "$zig_cache holds no libc++, which this build's zig built there"
chown -R 65534:65534 "$scratch"
as_user() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$scratch" XDG_CACHE_HOME="$scratch/.cache" ZIG_GLOBAL_CACHE_DIR="$scratch/.cache/zig" "$@"
}
# shellcheck disable=SC2016
(umask 027 && as_user \
    sh -c 'test_name="package as another user" settings=$2 && . "$1/tests/lib.sh" &&
        . "$1/packaging/tests/packages.sh" && make_packages "$3"' \
    sh "$scratch/source" "$scratch/settings.sh" "$scratch/build") || exit 1
[ "$(stat -c %a "$scratch/build/CMakeCache.txt")" = 640 ] || fail "the build did not run under umask 027"
[ "$(built_cxx_libraries)" = "$cxx_libraries" ] ||
    fail "zig built libc++ again for that user: $(built_cxx_libraries)"
for package in $packages; do
    cmp "$package_build/$package" "$scratch/build/$package" ||
        fail "$package differs when a user other than root builds it"
done
