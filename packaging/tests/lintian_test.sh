#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Runs Debian's lintian, every tag shown down to the pedantic, experimental
# and informational ones, on the .debs that the package test made, under
# each umask; it must have nothing to say. First it must be seen to fail on
# packages made from that .deb to carry a tag of each of those levels.
# usage: lintian_test.sh PACKAGE_BUILD_DIR FORTIFIED WHY_NO_DEB TARGET_ROOT
# (WHY_NO_DEB empty where the build makes the .deb; TARGET_ROOT: a cross
# build's root of the target's packages, or empty)
set -eu
build=$1
fail() {
    echo "lintian test: $*" >&2
    exit 1
}
# shellcheck source=packaging/tests/no_deb.sh disable=SC1091
. "$(dirname "$0")/no_deb.sh"
skip_without_deb "lintian test" "$3" "$4"
if ! command -v lintian >/dev/null 2>&1; then
    echo "lintian test skipped: lintian is not installed (apt-get install lintian)"
    exit 77
fi
deb=$(find "$build" -maxdepth 1 -name 'garble_*.deb' 2>/dev/null)
[ -n "$deb" ] || fail "the package test made no .deb"
# FORTIFIED says whether the compiler can show fortified calls at all.
unfortifiable=
[ "$2" = yes ] || unfortifiable=hardening-no-fortify-functions

# Succeeds where lintian has nothing to say of the .deb; otherwise says
# what it said. lintian's remark on running as root goes to standard error;
# tags go to standard output. It exits with 2 when it cannot check the
# package at all.
silent_on() {
    status=0
    tags=$(lintian -E -I --pedantic ${unfortifiable:+--suppress-tags "$unfortifiable"} "$1") ||
        status=$?
    if [ -n "$tags" ] || [ "$status" -ne 0 ]; then
        printf 'lintian (status %s):\n%s\n' "$status" "$tags"
        return 1
    fi
}

# The .deb, changed by a shell command run in its unpacked tree, for each
# level: error, warning, info, pedantic and experimental.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sums='find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums'
for level in E W I P X; do
    case $level in
    E) change="rm usr/share/doc/garble/copyright && $sums" ;;                 # no-copyright-file
    W) change='chmod 0700 usr/share' ;;                                     # non-standard-dir-perm
    I) change='sed -i "s/^Description: .*/&./" DEBIAN/control' ;;          # synopsis-is-a-sentence
    P) change="mkdir usr/sbin && mv usr/bin/garble usr/sbin && $sums" ;;    # manual-page-for-system-command
    X) change="mkdir usr/sbin && printf '#!/bin/sh\nexec /usr/bin/garble-x\n' >usr/sbin/garble-x &&
        chmod 0755 usr/sbin/garble-x && $sums" ;;                           # bin-sbin-mismatch
    esac
    tree=$work/$level
    dpkg-deb -R "$deb" "$tree"
    (cd "$tree" && eval "$change") || fail "could not make the .deb with a tag of level $level"
    dpkg-deb --root-owner-group -b "$tree" "$tree.deb" >/dev/null
    if said=$(silent_on "$tree.deb"); then
        fail "lintian said nothing of a .deb made to carry a tag of level $level"
    fi
    printf '%s\n' "$said" | grep -q "^$level: " ||
        fail "no tag of level $level shown for the .deb made to carry one: $said"
done

# Nor may lintian be taken at its silence where it cannot check the file.
printf 'not a package' >"$work/unreadable.deb"
silent_on "$work/unreadable.deb" >/dev/null &&
    fail "lintian's failure to read a file that is no .deb was taken for silence"

for package in "$deb" "$build"/umask-*/garble_*.deb; do
    [ -f "$package" ] || fail "no $package: the package test makes it under each umask"
    said=$(silent_on "$package") || fail "$package: $said"
done
