#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# bench/run's measure of peak memory, bench/peak_memory: it runs the
# command on its own standard streams, passes on how the command ended
# (its status, or 128 plus the signal that ended it), and reports a
# positive count of KiB, which must grow with what the command holds: a
# program that holds 64 MiB is seen to show more than that, and garble
# less.
# usage: peak_memory_test.sh PEAK_MEMORY GARBLE
set -eu
test_name="peak memory"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
peak_memory=$1
garble=$2
make_scratch

printf 'Hi, you!\nA second line.\n' >"$scratch/input"
"$peak_memory" "$garble" <"$scratch/input" >"$scratch/output" 2>"$scratch/kib" ||
    fail "garble under it failed"
"$garble" <"$scratch/input" | cmp -s - "$scratch/output" || fail "garble's output did not come through"
garble_kib=$(cat "$scratch/kib")
case $garble_kib in
[1-9] | [1-9][0-9]*) ;;
*) fail "no count of garble's peak memory: \"$garble_kib\"" ;;
esac

status=0
"$peak_memory" sh -c 'exit 3' 2>/dev/null || status=$?
[ "$status" = 3 ] || fail "a command's status 3 came back as $status"
status=0
"$peak_memory" sh -c 'kill -PIPE $$' 2>/dev/null || status=$?
[ "$status" = 141 ] || fail "a command ended by SIGPIPE came back as $status, not 141"

# dd reads into a buffer of the block's size.
held_kib=$("$peak_memory" dd if=/dev/zero of=/dev/null bs=64M count=1 2>&1 >/dev/null | tail -n 1)
[ "$held_kib" -gt 65536 ] || fail "a program that holds 64 MiB was counted $held_kib KiB"
[ "$garble_kib" -lt 65536 ] || fail "garble was counted $garble_kib KiB"
