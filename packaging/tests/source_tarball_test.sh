#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Makes the source tarball as a packager would, with git archive behind the
# source_tarball target, and checks it: exactly the files of the commit
# checked out, in sorted order, owned by 0/0, of modes 0644, 0755 and
# folders 0755, all of the commit's time. Made again from a copy of the
# checkout in another path, it must be the same to the byte. Skipped where
# the sources are not the top of a git checkout, such as an unpacked
# tarball: there is no commit to make one of.
# usage: source_tarball_test.sh SOURCE_DIR TARBALL (its file name, as the build names it)
set -eu
test_name="source tarball"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../../tests/lib.sh"
source=$1
tarball_name=$2
name=${tarball_name%.tar.gz}
if ! has git; then
    skip tool "git is not installed (apt-get install git)"
fi
top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null || true)
if [ -z "$top" ] || [ "$(cd "$top" && pwd -P)" != "$(cd "$source" && pwd -P)" ]; then
    skip system "the sources are not the top of a git checkout"
fi
make_scratch
work=$scratch

# The packager's way: configure with the tests off and make the target.
make_tarball() {
    if ! { cmake -S "$1" -B "$2" -DBUILD_TESTING=OFF &&
        cmake --build "$2" --target source_tarball; } >"$2.log" 2>&1; then
        fail "the source tarball was not made: $(cat "$2.log")"
    fi
}
make_tarball "$source" "$work/build"
tarball=$work/build/$tarball_name
tar -tzf "$tarball" >"$work/names" || fail "tar cannot read it"
LC_ALL=C sort "$work/names" | cmp -s - "$work/names" || fail "its members are not in sorted order"
sed -n "s|^$name/||p" "$work/names" | grep -v '/$' | grep -v '^$' >"$work/files"
git -C "$source" ls-tree -r --name-only HEAD >"$work/expected"
if ! cmp -s "$work/files" "$work/expected"; then
    echo "source tarball: its files differ from the commit's (< tarball, > commit):" >&2
    diff "$work/files" "$work/expected" >&2
    exit 1
fi

# GNU tar lists the owner's number, the mode and the time in fixed columns.
if tar --version 2>/dev/null | grep -q 'GNU tar'; then
    TZ=UTC0 tar --numeric-owner --full-time -tvzf "$tarball" >"$work/members"
    awk '$1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/ || $2 != "0/0"' "$work/members" >"$work/odd"
    [ -s "$work/odd" ] && fail "members of another mode or owner: $(cat "$work/odd")"
    committed=$(TZ=UTC0 date -d "@$(git -C "$source" log -1 --format=%ct)" '+%Y-%m-%d %H:%M:%S')
    awk -v committed="$committed" '$4 " " $5 != committed' "$work/members" >"$work/odd"
    [ -s "$work/odd" ] && fail "members of another time than the commit's, $committed: $(cat "$work/odd")"
else
    echo "source tarball: no GNU tar here to list owners by number; modes and owners not checked"
fi

# From a copy of the checkout in a longer path, with a build folder and an
# untracked file beside the sources: the same tarball.
clone=$work/a/copy/in/a/longer/path
mkdir -p "$clone"
tar -C "$source" --exclude=./build -cf - . | tar -C "$clone" -xf -
echo "notes that nobody tracks" >"$clone/my-notes.txt"
make_tarball "$clone" "$clone/build"
cmp "$tarball" "$clone/build/$tarball_name" || fail "made from a clone elsewhere, it differs"
