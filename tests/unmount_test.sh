#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
# reprotest's unmount of its disorderfs, as CI makes it (.ci/bin/fusermount),
# with a process that holds a file under the mount once the build has
# ended: held for a few seconds, the run waits, compares, and passes; held
# for good, the run fails, naming the holder by its id and command. After
# either, no disorderfs is mounted, and none runs once the holder is gone.
# usage: unmount_test.sh SOURCE_DIR
set -eu
test_name="unmount"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
source_dir=$1
for tool in reprotest disorderfs fusermount; do
    has "$tool" || skip tool "no $tool (apt-get install reprotest disorderfs fuse3)"
done
make_scratch
mkdir "$scratch/plain" "$scratch/shuffled"
if ! disorderfs -q "$scratch/plain" "$scratch/shuffled" 2>"$scratch/fuse.log"; then
    skip system "disorderfs cannot mount here: $(cat "$scratch/fuse.log")"
fi
fusermount -u "$scratch/shuffled"

mkdir "$scratch/tree"
# A build that leaves behind a process holding its output open for $1
# seconds, its id added to a file of the test's: the control build's
# first, then the one under disorderfs.
run() {
    : >"$scratch/holders"
    (cd "$scratch/tree" && TMPDIR=$scratch GARBLE_UNMOUNT_WAIT=$2 \
        PATH="$source_dir/.ci/bin:$PATH" \
        reprotest --variations=-all,+fileordering \
        "echo made >out
         setsid sh -c 'exec 3<out; exec sleep $1' </dev/null >/dev/null 2>&1 &
         echo \$! >>$scratch/holders" out) >"$scratch/said" 2>&1
}
# No disorderfs left mounted under the scratch folder, nor running once
# its holder is gone, which the kernel tells it at once.
none_left() {
    ! grep -qF " $scratch/" /proc/mounts || fail "$1: a mount is left: $(grep -F " $scratch/" /proc/mounts)"
    while pgrep -f "disorderfs.*$scratch" >/dev/null; do sleep 0.1; done
}

run 3 60 || fail "a file held for 3 s after the build stopped the run: $(cat "$scratch/said")"
grep -q 'unmounted once free' "$scratch/said" ||
    fail "the mount was not seen busy, so the holder held nothing: $(cat "$scratch/said")"
grep -q 'Reproduction successful' "$scratch/said" || fail "nothing was compared: $(cat "$scratch/said")"
none_left "held for a while"

run 600 2 && fail "a file held for good was taken: $(cat "$scratch/said")"
holder=$(tail -n 1 "$scratch/holders")
grep -Eq "still busy after 2 s, held by:" "$scratch/said" || fail "the run did not say why it failed: $(cat "$scratch/said")"
grep -Eq "fusermount: +$holder \(.*\): sleep 600" "$scratch/said" ||
    fail "the holder, process $holder, was not named: $(cat "$scratch/said")"
xargs kill <"$scratch/holders"
none_left "held for good"
