#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
# reprotest's unmount of its disorderfs, as CI makes it (.ci/bin/fusermount
# first on the PATH that .ci/policy.sh gives reprotest), with a process
# that holds a file under the mount once the build has ended: held for
# some seconds, the run waits, as long as CI lets it, compares, and
# passes; held for good, the run fails, naming the holder by its id and
# command. After either, no disorderfs is mounted, and none runs once the
# holder is gone. The wrapper alone, given a mount of reprotest's whose
# path is relative and has glob characters, names its holder, with no
# folder to write in; given a disorderfs of another's, it leaves it to the
# real fusermount, which refuses to unmount it while it is held.
# usage: unmount_test.sh SOURCE_DIR
set -eu
test_name="unmount"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
source_dir=$1
# shellcheck source=.ci/policy.sh
. "$source_dir/.ci/policy.sh"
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
# first, then the one under disorderfs; the wrapper waits $2 seconds at
# most, or as long as it does in CI where none is given.
run() {
    : >"$scratch/holders"
    local path
    path=$(reprotest_path "$source_dir")
    (cd "$scratch/tree" && export TMPDIR=$scratch PATH=$path &&
        if [ -n "$2" ]; then export GARBLE_UNMOUNT_WAIT=$2; else unset GARBLE_UNMOUNT_WAIT; fi &&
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

run 5 "" || fail "a file held for 5 s after the build stopped the run: $(cat "$scratch/said")"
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

# The wrapper alone. A holder of a file under the mount given, once it
# holds it.
hold() {
    # shellcheck disable=SC2016 # the holder's own argument
    setsid sh -c 'exec 3<"$1"; exec sleep 600' sh "$1" </dev/null >/dev/null 2>&1 &
    holder=$!
    local tries=0
    until [ "$(readlink "/proc/$holder/fd/3" 2>/dev/null)" = "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] || fail "the holder of $1 did not open it in a minute"
        sleep 0.1
    done
}
# A mount of reprotest's, beside the folder that it shows.
mount="$scratch/a [*] mount"
mkdir "$mount-before-disorderfs" "$mount"
echo made >"$mount-before-disorderfs/out"
disorderfs -q "$mount-before-disorderfs" "$mount"
hold "$mount/out"
status=0
(cd "$scratch" && TMPDIR=/nonexistent GARBLE_UNMOUNT_WAIT=1 "$source_dir/.ci/bin/fusermount" -u "a [*] mount") \
    >"$scratch/said" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the held mount, given by a relative path, was taken with status $status: $(cat "$scratch/said")"
grep -Eq "fusermount: +$holder \(fd/3\): sleep 600" "$scratch/said" ||
    fail "the holder, process $holder, of a mount whose path has glob characters was not named: $(cat "$scratch/said")"
kill "$holder"
none_left "given by a relative path"
# A disorderfs of another's, held: not unmounted, not even lazily.
mkdir "$scratch/other-plain" "$scratch/other"
echo made >"$scratch/other-plain/out"
disorderfs -q "$scratch/other-plain" "$scratch/other"
hold "$scratch/other/out"
GARBLE_UNMOUNT_WAIT=1 "$source_dir/.ci/bin/fusermount" -u "$scratch/other" >"$scratch/said" 2>&1 &&
    fail "a held disorderfs of another's was unmounted"
grep -q 'Device or resource busy' "$scratch/said" || fail "the real fusermount did not refuse it: $(cat "$scratch/said")"
mountpoint -q "$scratch/other" || fail "a held disorderfs of another's was detached: $(cat "$scratch/said")"
kill "$holder"
while ! fusermount -u "$scratch/other" 2>/dev/null; do sleep 0.1; done
none_left "of another's"
