#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# A cross build's root of the target's system (cmake/make_target_root.cmake)
# holds what its tests run with: every absolute link in it resolves inside
# it, as qemu reads the target's absolute paths there; the loader that
# garble names is there with the C and C++ libraries, and the stdbuf
# library, valgrind and libc6's control files exactly where the machine's
# row does not say that Debian lacks their packages. qemu is told to take
# its libraries from it. The checks must first be seen to fail on a small
# root with an absolute link that leaves it, one that leads nowhere, and
# none of those files.
# usage: target_root_test.sh ROOT DEBIAN_ARCHITECTURE QEMU_MACHINE GARBLE LACKS
# (QEMU_MACHINE empty where the target's programs run natively; LACKS the
# packages that the row says Debian lacks, space-separated)
set -eu
test_name="target root"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
root=$1
architecture=$2
qemu=$3
garble=$4
lacks=" $5 "
[ -d "$root" ] || fail "no root at $root (cmake -DGARBLE_MACHINE=$architecture -P cmake/make_target_root.cmake)"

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
    # What Debian has for the machine, the root holds, and nothing else;
    # the cross compiler's own libraries stand in where it has no libc6.
    for package_file in coreutils:usr/libexec/coreutils/libstdbuf.so valgrind:usr/bin/valgrind \
        libc6:DEBIAN/symbols libc6:DEBIAN/control; do
        package=${package_file%%:*}
        file=${package_file#*:}
        case $lacks in
        *" $package "*) [ ! -e "$inside/$file" ] || echo "$file, though the row says Debian lacks $package" ;;
        *) [ -e "$inside/$file" ] || echo "no $file, though Debian has $package for $architecture" ;;
        esac
    done
}
loader=$(readelf -lW "$garble" | sed -n 's|.*Requesting program interpreter: \(.*\)\]$|\1|p')
[ -n "$loader" ] || fail "$garble names no loader"

make_scratch
work=$scratch
mkdir -p "$work/bad/lib" "$work/bad/etc"
: >"$work/bad/etc/inside"
ln -s /etc/passwd "$work/bad/lib/outside"
ln -s "$work/bad/nowhere" "$work/bad/lib/dangling"
ln -s ../etc/inside "$work/bad/lib/relative"
ln -s "$work/bad/etc/inside" "$work/bad/lib/inside"
# The known root is checked as a machine's whose row says Debian lacks
# valgrind alone, and holds it.
machine_lacks=$lacks
lacks=" valgrind "
mkdir -p "$work/bad/usr/bin"
: >"$work/bad/usr/bin/valgrind"
problems_of "$work/bad" >"$work/bad.list"
lacks=$machine_lacks
for problem in 'lib/outside -> /etc/passwd: outside' 'lib/dangling -> .*: nothing there' \
    "no loader $loader" 'no libc.so.6' 'no libstdc++.so.6' 'no libgcc_s.so.1' \
    "no DEBIAN/symbols, though Debian has libc6" "usr/bin/valgrind, though the row says Debian lacks valgrind"; do
    grep -q "$problem" "$work/bad.list" ||
        fail "the checks missed \"$problem\" in a known root: $(cat "$work/bad.list")"
done
grep -q -e 'lib/relative ' -e 'lib/inside ' "$work/bad.list" &&
    fail "the checks took a good link for a bad one: $(cat "$work/bad.list")"

problems_of "$root" >"$work/problems.list"
[ -s "$work/problems.list" ] && fail "$root: $(cat "$work/problems.list")"
case $lacks in
*" libc6 "*) echo "target root: Debian has no libc6 for $architecture: its root is the cross compiler's libraries" ;;
esac

# qemu takes the target's libraries from its folder in /etc/qemu-binfmt,
# the root or, where machines share a qemu, links into each of their roots:
# garble's loader there must be this root's (and, as seen here, not
# another's).
if [ -n "$qemu" ]; then
    loader_from() { [ "$(readlink -f "/etc/qemu-binfmt/$qemu$loader")" = "$(readlink -f "$1$loader")" ]; }
    loader_from "$work/bad" && fail "the check of qemu's folder takes $work/bad for $root"
    loader_from "$root" ||
        fail "qemu takes the loader of $qemu from $(readlink -f "/etc/qemu-binfmt/$qemu$loader"), not from $root"
fi
