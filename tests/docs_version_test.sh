#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# The version in the documents is the project's: every package that
# README.md, CONTRIBUTING.md and packaging/README.md name (garble-X.Y.Z...,
# garble_X.Y.Z_...) and the manual page's footer. The check must first be
# seen to find a copy of README.md with one name of another version.
# usage: docs_version_test.sh SOURCE_DIR VERSION
set -eu
test_name="docs version"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
source=$1
version=$2
make_scratch

# Prints each line of the files given that names a version of garble other
# than $version; fails where there is none.
other_versions() {
    grep -HnoE 'garble[-_][0-9]+\.[0-9]+\.[0-9]+' "$@" | grep -vE "[-_]$version\$"
}

sed '0,/garble-[0-9]*\.[0-9]*\.[0-9]*/s//garble-0.0.9/' "$source/README.md" >"$scratch/README.md"
other_versions "$scratch/README.md" >/dev/null ||
    fail "the check found no other version in a README that names garble-0.0.9"

if other_versions "$source/README.md" "$source/CONTRIBUTING.md" "$source/packaging/README.md" \
    >"$scratch/other"; then
    fail "the documents name another version than $version: $(cat "$scratch/other")"
fi
footer=$(sed -n 's/^\.TH GARBLE 1 [^ ]* "garble \([^"]*\)".*/\1/p' "$source/man/garble.1")
[ "$footer" = "$version" ] || fail "the manual page's footer says garble \"$footer\", not $version"
