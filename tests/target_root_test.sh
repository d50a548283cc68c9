#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# A cross build's root of the target's system (cmake/make_target_root.cmake)
# holds what its tests run with: every absolute link in it resolves inside
# it, as qemu reads the target's absolute paths there; the loader that
# garble names is there with the C and C++ libraries, and where Debian has
# packages for the machine, the stdbuf library, valgrind and libc6's
# control files too. qemu is told to take its libraries from it. The checks
# must first be seen to fail on a small root with an absolute link that
# leaves it, one that leads nowhere, and none of those files.
# usage: target_root_test.sh ROOT DEBIAN_ARCHITECTURE QEMU_MACHINE GARBLE
# (QEMU_MACHINE empty where the target's programs run natively)
set -eu
test_name="target root"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
root=$1
architecture=$2
qemu=$3
garble=$4
[ -d "$root" ] || fail "no root at $root (cmake -DTOOLCHAIN=… -P cmake/make_target_root.cmake)"

# Says what is wrong with the folder as the root of garble's machine: each
# absolute link that does not resolve to something inside it, and each
# file of garble's runtime that it lacks.
problems_of() {
    inside=$(readlink -f "$1")
    find "$inside/" -type l | while read -r link; do
        readlink "$link" | grep -q '^/' || continue
        resolved=$(readlink -f "$link" || true)
        case $resolved in
        "$inside"/*) [ -e "$resolved" ] || echo "$link -> $(readlink "$link"): nothing there" ;;
        *) echo "$link -> $(readlink "$link"): outside" ;;
        esac
    done
    # garble's loader, and the libraries of the C and C++ runtime (the
    # tests are C++ programs too).
    [ -e "$inside$loader" ] || echo "no loader $loader"
    for library in libc.so.6 libstdc++.so.6 libgcc_s.so.1; do
        [ -n "$(find -L "$inside/" -name "$library" 2>/dev/null | head -n 1)" ] ||
            echo "no $library"
    done
    # Where Debian has packages for the machine, the root holds them; the
    # cross compiler's own libraries stand in only where it has none.
    if [ "$debian_has_packages" = yes ]; then
        for file in usr/libexec/coreutils/libstdbuf.so usr/bin/valgrind DEBIAN/symbols DEBIAN/control; do
            [ -e "$inside/$file" ] || echo "no $file, though Debian has packages for $architecture"
        done
    elif [ -e "$inside/DEBIAN/symbols" ]; then
        echo "libc6's control files, though apt knows no libc6 for $architecture"
    fi
}
loader=$(readelf -lW "$garble" | sed -n 's|.*Requesting program interpreter: \(.*\)\]$|\1|p')
[ -n "$loader" ] || fail "$garble names no loader"
debian_has_packages=no
if apt-cache show "libc6:$architecture" >/dev/null 2>&1; then
    debian_has_packages=yes
fi

make_scratch
work=$scratch
mkdir -p "$work/bad/lib" "$work/bad/etc"
: >"$work/bad/etc/inside"
ln -s /etc/passwd "$work/bad/lib/outside"
ln -s "$work/bad/nowhere" "$work/bad/lib/dangling"
ln -s ../etc/inside "$work/bad/lib/relative"
ln -s "$work/bad/etc/inside" "$work/bad/lib/inside"
problems_of "$work/bad" >"$work/bad.list"
for problem in 'lib/outside -> /etc/passwd: outside' 'lib/dangling -> .*: nothing there' \
    "no loader $loader" 'no libc.so.6' 'no libstdc++.so.6' 'no libgcc_s.so.1'; do
    grep -q "$problem" "$work/bad.list" ||
        fail "the checks missed \"$problem\" in a known root: $(cat "$work/bad.list")"
done
grep -q -e 'lib/relative ' -e 'lib/inside ' "$work/bad.list" &&
    fail "the checks took a good link for a bad one: $(cat "$work/bad.list")"

problems_of "$root" >"$work/problems.list"
[ -s "$work/problems.list" ] && fail "$root: $(cat "$work/problems.list")"
if [ "$debian_has_packages" = no ]; then
    echo "target root: Debian has no packages for $architecture: its root is the cross compiler's libraries"
fi

# qemu takes the target's libraries from its link in /etc/qemu-binfmt,
# which must lead to this root (and, as seen here, not to another).
if [ -n "$qemu" ]; then
    same_folder() { [ "$(readlink -f "$1")" = "$(readlink -f "$2")" ]; }
    same_folder "/etc/qemu-binfmt/$qemu" "$work/bad" &&
        fail "the check of qemu's link takes $work/bad for $root"
    same_folder "/etc/qemu-binfmt/$qemu" "$root" ||
        fail "qemu takes the libraries of $qemu from $(readlink -f "/etc/qemu-binfmt/$qemu"), not from $root"
fi
