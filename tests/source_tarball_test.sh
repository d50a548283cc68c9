#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Makes the source tarball as a packager would and checks it: exactly the
# files that git tracks where the sources are the top of a git checkout,
# exactly the ones its own packaging/source_files names elsewhere; members
# in sorted order, owned by 0/0, of modes 0644, 0755 and folders 0755, all
# of one time. Then unpacks it under a folder named build, configures it
# with a build folder inside and an untracked file beside, and makes the
# tarball again from there, with no git: it must be the same to the byte.
# Last, made a git checkout with a file the list lacks, it must refuse.
# usage: source_tarball_test.sh SOURCE_DIR BUILD_DIR NAME-VERSION
set -eu
source=$1
name=$3
fail() {
    echo "source tarball: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=1766207682
export SOURCE_DATE_EPOCH
tarball=$work/$name.tar.gz

cpack --config "$2/CPackSourceConfig.cmake" -B "$work/made" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
mv "$work/made/$name.tar.gz" "$tarball"
tar -tzf "$tarball" >"$work/names" || fail "tar cannot read it"
LC_ALL=C sort "$work/names" | cmp -s - "$work/names" || fail "its members are not in sorted order"
sed -n "s|^$name/||p" "$work/names" | grep -v '/$' | grep -v '^$' >"$work/files"

top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$source" && pwd -P)" ]; then
    git -C "$source" ls-files >"$work/expected"
    what="git ls-files"
else
    tar -xzf "$tarball" -C "$work" "$name/packaging/source_files" ||
        fail "it carries no packaging/source_files"
    cp "$work/$name/packaging/source_files" "$work/expected"
    what="its packaging/source_files"
fi
if ! cmp -s "$work/files" "$work/expected"; then
    echo "source tarball: its files differ from $what (< tarball, > expected):" >&2
    diff "$work/files" "$work/expected" >&2
    exit 1
fi

# GNU tar lists the owner's number, the mode and the time in fixed columns.
if tar --version 2>/dev/null | grep -q 'GNU tar'; then
    tar --numeric-owner -tvzf "$tarball" >"$work/members"
    awk '$1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/ || $2 != "0/0"' "$work/members" >"$work/odd"
    [ -s "$work/odd" ] && fail "members of another mode or owner: $(cat "$work/odd")"
    [ "$(awk '{ print $4, $5 }' "$work/members" | sort -u | wc -l)" -eq 1 ] ||
        fail "its members do not all carry one time"
else
    echo "source tarball: no GNU tar here to list owners by number; modes and owners not checked"
fi

# From the unpacked tarball, where no git knows the files.
mkdir -p "$work/build"
tar -xzf "$tarball" -C "$work/build"
unpacked=$work/build/$name
echo "notes that nobody tracks" >"$unpacked/my-notes.txt"
cmake -S "$unpacked" -B "$unpacked/obj-x86_64-linux-gnu" -DBUILD_TESTING=OFF \
    >"$work/configure.log" 2>&1 || fail "the unpacked sources do not configure: $(cat "$work/configure.log")"
cpack --config "$unpacked/obj-x86_64-linux-gnu/CPackSourceConfig.cmake" -B "$work/again" \
    >"$work/cpack.log" 2>&1 || fail "cpack failed in the unpacked sources: $(cat "$work/cpack.log")"
cmp "$tarball" "$work/again/$name.tar.gz" ||
    fail "made from the unpacked sources, the tarball is not the same"

# Made a git checkout, with a file tracked that the list lacks, the same
# sources must not make a tarball: it would lack that file.
if command -v git >/dev/null 2>&1; then
    rm "$unpacked/my-notes.txt"
    git -C "$unpacked" init -q
    echo "a file that nobody listed" >"$unpacked/unlisted.txt"
    (cd "$unpacked" && xargs git add -- <packaging/source_files && git add unlisted.txt)
    if cpack --config "$unpacked/obj-x86_64-linux-gnu/CPackSourceConfig.cmake" -B "$work/unlisted" \
        >"$work/cpack.log" 2>&1; then
        fail "cpack made a tarball although git tracks a file that packaging/source_files lacks"
    fi
    grep -q 'tracked, not listed: unlisted.txt' "$work/cpack.log" ||
        fail "cpack did not say which file the list lacks: $(cat "$work/cpack.log")"
else
    echo "source tarball: no git here, so the check of the list against git is not tried"
fi
