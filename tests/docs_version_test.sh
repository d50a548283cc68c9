#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# The versions in the documents are the project's: every package that
# README.md, CONTRIBUTING.md and packaging/README.md name (garble-X.Y.Z...,
# garble_X.Y.Z_...) and the manual page's footer are of garble's version;
# every zig they name (zig X.Y.Z, zig-X.Y.Z, ziglang==X.Y.Z) is the one
# that cmake/zig.cmake pins; and every musl they name (musl X.Y.Z) is this
# Debian's musl-dev, which every musl build links. The check must first be
# seen to find each kind of name changed in a copy of README.md: a
# tarball's, a .deb's, zig's in each of its three spellings, and musl's.
# usage: docs_version_test.sh SOURCE_DIR VERSION
set -eu
test_name="docs version"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
source=$1
version=$2
zig_version=$(cmake -P "$source/cmake/zig.cmake")
musl_version=
if has dpkg-query; then
    musl_version=$(dpkg-query -W -f='${Version}' "musl-dev:$(dpkg --print-architecture)" 2>/dev/null |
        sed 's/-[^-]*$//' || true)
fi
make_scratch

# Prints each line of the files given that names a version of garble, zig
# or musl other than the project's; fails where there is none.
other_versions() {
    {
        grep -HnoE 'garble[-_][0-9]+\.[0-9]+\.[0-9]+[-_]?' "$@" | grep -vE "[-_]${version}[-_]?\$" || true
        grep -HnoE '(zig |zig-|ziglang==)[0-9]+\.[0-9]+\.[0-9]+' "$@" | grep -vE "[- =]$zig_version\$" || true
        grep -HnoE 'musl [0-9]+\.[0-9]+\.[0-9]+' "$@" | grep -vE " ${musl_version:-none}\$" || true
    } | grep .
}

docs="$source/README.md $source/CONTRIBUTING.md $source/packaging/README.md"
# Each kind of name, written with another version into a copy of README.md.
for wrong in garble-0.0.9.tar.gz garble_0.0.9_amd64.deb 'zig 0.0.1' zig-0.0.1 ziglang==0.0.1 'musl 0.0.1'; do
    { cat "$source/README.md"; echo "Take $wrong."; } >"$scratch/README.md"
    other_versions "$scratch/README.md" >/dev/null ||
        fail "the check found no other version in a README that names $wrong"
done

# shellcheck disable=SC2086 # the documents' paths, split
if other_versions $docs >"$scratch/other"; then
    fail "the documents name other versions than garble $version, zig $zig_version and musl ${musl_version:-(no musl-dev here)}: $(cat "$scratch/other")"
fi
footer=$(sed -n 's/^\.TH GARBLE 1 [^ ]* "garble \([^"]*\)".*/\1/p' "$source/man/garble.1")
[ "$footer" = "$version" ] || fail "the manual page's footer says garble \"$footer\", not $version"
