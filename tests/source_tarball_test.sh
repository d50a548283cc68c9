#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Makes the source tarball as a packager would and checks that it holds the
# sources git knows of, tracked or not yet added, and nothing that git
# ignores (the build trees). Skipped outside a git work tree.
# usage: source_tarball_test.sh SOURCE_DIR BUILD_DIR NAME-VERSION
set -eu
if ! git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "source tarball test skipped: $1 is not a git work tree"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$2/CPackSourceConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    echo "source tarball: cpack failed: $(cat "$work/cpack.log")" >&2
    exit 1
}
tar -tzf "$work/$3.tar.gz" | sed -n "s|^$3/||p" | grep -v '/$' | sort >"$work/tarball"
git -C "$1" ls-files --cached --others --exclude-standard | sort >"$work/sources"
if ! cmp -s "$work/tarball" "$work/sources"; then
    echo "source tarball: it differs from the sources (< tarball, > git):" >&2
    diff "$work/tarball" "$work/sources" >&2
    exit 1
fi
