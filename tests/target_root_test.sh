#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# A cross build's root of the target's system (cmake/make_target_root.cmake)
# holds what its tests run with: every absolute link in it resolves inside
# it, as qemu reads the target's absolute paths there; the loader that
# garble names is there with the C and C++ libraries, and where Debian has
# packages for the machine, the stdbuf library, valgrind and libc6's
# control files too. qemu is told to take its libraries from it. The check
# of the links must first be seen to fail on a root with an absolute link
# that leaves it and one that leads nowhere.
# usage: target_root_test.sh ROOT DEBIAN_ARCHITECTURE QEMU_MACHINE GARBLE
# (QEMU_MACHINE empty where the target's programs run natively)
set -eu
root=$1
architecture=$2
qemu=$3
garble=$4
fail() {
    echo "target root: $*" >&2
    exit 1
}
[ -d "$root" ] || fail "no root at $root (cmake -DTOOLCHAIN=… -P cmake/make_target_root.cmake)"

# Lists each link under the folder that names an absolute path that does
# not resolve to something inside the folder.
links_leaving() {
    inside=$(readlink -f "$1")
    find "$inside/" -type l | while read -r link; do
        readlink "$link" | grep -q '^/' || continue
        resolved=$(readlink -f "$link" || true)
        case $resolved in
        "$inside"/*) [ -e "$resolved" ] || echo "$link -> $(readlink "$link") (nothing there)" ;;
        *) echo "$link -> $(readlink "$link") (outside)" ;;
        esac
    done
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bad/lib" "$work/bad/etc"
: >"$work/bad/etc/inside"
ln -s /etc/passwd "$work/bad/lib/outside"
ln -s "$work/bad/nowhere" "$work/bad/lib/dangling"
ln -s ../etc/inside "$work/bad/lib/relative"
ln -s "$work/bad/etc/inside" "$work/bad/lib/inside"
links_leaving "$work/bad" >"$work/bad.list"
if [ "$(grep -c -e 'lib/outside ' -e 'lib/dangling ' "$work/bad.list")" != 2 ] ||
    grep -q -e 'lib/relative ' -e 'lib/inside ' "$work/bad.list"; then
    fail "the check of links is wrong on a known root: $(cat "$work/bad.list")"
fi

links_leaving "$root" >"$work/leaving.list"
[ -s "$work/leaving.list" ] && fail "links in $root that do not resolve inside it: $(cat "$work/leaving.list")"

# What garble runs with: its loader, and the libraries of the C and C++
# runtime (the tests are C++ programs too).
loader=$(readelf -lW "$garble" | sed -n 's|.*Requesting program interpreter: \(.*\)\]$|\1|p')
[ -n "$loader" ] || fail "$garble names no loader"
[ -e "$root$loader" ] || fail "no loader $loader in $root"
for library in libc.so.6 libstdc++.so.6 libgcc_s.so.1; do
    [ -n "$(find -L "$root/" -name "$library" 2>/dev/null | head -n 1)" ] ||
        fail "no $library in $root"
done
if [ -n "$qemu" ]; then
    [ "$(readlink -f "/etc/qemu-binfmt/$qemu")" = "$(readlink -f "$root")" ] ||
        fail "qemu takes the libraries of $qemu from $(readlink -f "/etc/qemu-binfmt/$qemu"), not from $root"
fi

# The root is the cross compiler's own libraries only where Debian has no
# libc6 for the machine; elsewhere it holds the target's packages.
if apt-cache show "libc6:$architecture" >/dev/null 2>&1; then
    for file in usr/libexec/coreutils/libstdbuf.so usr/bin/valgrind DEBIAN/symbols DEBIAN/control; do
        [ -e "$root/$file" ] || fail "no $file in $root, though Debian has packages for $architecture"
    done
elif [ -e "$root/DEBIAN/symbols" ]; then
    fail "$root has libc6's control files, though apt knows no libc6 for $architecture"
else
    echo "target root: Debian has no packages for $architecture: its root is the cross compiler's libraries"
fi
