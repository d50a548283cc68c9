#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Runs Debian's lintian, every tag shown down to the pedantic, experimental
# and informational ones, on the .deb that the package test made (those it
# made under other umasks and users are the same to the byte); it must
# have nothing to say. It must also be seen to fail on one package made
# from that .deb to carry a tag of each of those levels, and on a file
# that is no package at all. The three runs go side by side: lintian takes
# seconds to start.
# usage: lintian_test.sh SETTINGS (written by packaging/tests/CMakeLists.txt)
# The settings come from the file that packaging/tests/packages.sh sources.
# shellcheck disable=SC2154
set -eu
test_name="lintian test"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../../tests/lib.sh"
settings=$1
# shellcheck source=packaging/tests/packages.sh
. "$(dirname "$0")/packages.sh"
skip_without_deb
has lintian || skip tool "lintian is not installed (apt-get install lintian)"
deb=$package_build/$deb
[ -f "$deb" ] || fail "the package test made no $deb"
unfortifiable=
[ "$fortified_calls" = yes ] || unfortifiable=hardening-no-fortify-functions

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

# Checks the .deb given with lintian in the background: the job's status
# ($checker) says whether lintian was silent on it, and the file given
# what it said. The flawed packages go through the same job as the real
# one, so that the job is seen to fail.
check_in_background() {
    (said=$(silent_on "$1") || { printf '%s\n' "$said" >"$2"; exit 1; }) &
    checker=$!
}

make_scratch
# The .deb itself, checked while the others are made.
check_in_background "$deb" "$scratch/deb.said"
deb_checked=$checker

# The .deb, changed in its unpacked tree to carry a tag of each level:
# error, warning, info, pedantic and experimental.
tree=$scratch/flawed
dpkg-deb -R "$deb" "$tree"
(
    cd "$tree"
    rm usr/share/doc/garble/copyright                          # E: no-copyright-file
    chmod 0700 usr/share                                       # W: non-standard-dir-perm
    sed -i "s/^Description: .*/&./" DEBIAN/control             # I: synopsis-is-a-sentence
    mkdir usr/sbin && mv usr/bin/garble usr/sbin               # P: manual-page-for-system-command
    printf '#!/bin/sh\nexec /usr/bin/garble-x\n' >usr/sbin/garble-x # X: bin-sbin-mismatch
    chmod 0755 usr/sbin/garble-x
    find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums
) || fail "could not make the .deb with a tag of each level"
dpkg-deb --root-owner-group -b "$tree" "$tree.deb" >/dev/null
check_in_background "$tree.deb" "$scratch/flawed.said"
flawed_checked=$checker
# Nor may lintian be taken at its silence where it cannot check the file.
printf 'not a package' >"$scratch/unreadable.deb"
check_in_background "$scratch/unreadable.deb" "$scratch/unreadable.said"
unreadable_checked=$checker

wait "$flawed_checked" && fail "lintian said nothing of a .deb made to carry a tag of each level"
said=$(cat "$scratch/flawed.said")
for level in E W I P X; do
    printf '%s\n' "$said" | grep -q "^$level: " ||
        fail "no tag of level $level shown for the .deb made to carry one: $said"
done
wait "$unreadable_checked" && fail "lintian's failure to read a file that is no .deb was taken for silence"
wait "$deb_checked" || fail "$deb: $(cat "$scratch/deb.said")"
