#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# A cross build's garble writes the same bytes as the x86-64 garble of the
# release build, both linked with glibc, whose rand() is one algorithm on
# every machine: over every byte value, every kind of line end, long lines
# and a megabyte of random bytes, new on every run.
# usage: same_bytes_test.sh REFERENCE_GARBLE GARBLE CORPUS_DIR WORK_DIR
set -eu
test_name="same bytes"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
reference=$1
garble=$2
work=$4
if [ ! -x "$reference" ]; then
    skip tool "no x86-64 garble at $reference to compare with" \
        "(cmake --workflow --preset release makes it)"
fi
# The reference must be what it is taken for, or the test shows nothing;
# the check must refuse the garble under test, built for another machine.
x86_64_with_glibc() {
    readelf -h "$1" | grep -q 'Machine: *Advanced Micro Devices X86-64' &&
        readelf -d "$1" | grep -q 'NEEDED.*\[libc\.so\.6\]'
}
x86_64_with_glibc "$garble" && fail "the check of the reference takes $garble, which is for another machine"
x86_64_with_glibc "$reference" || fail "$reference is not an x86-64 program linked with glibc"
rm -rf "$work"
mkdir -p "$work"
{
    cat "$3"/*
    head -c 1048576 /dev/urandom
    awk 'BEGIN { for (i = 0; i < 20000; i++) printf "Letters of a long line, %d\r", i; print "" }'
} >"$work/input"
"$reference" <"$work/input" >"$work/expected" || fail "the reference garble failed"
# Whether PROGRAM writes what the reference writes over the input.
writes_the_same() {
    "$1" <"$work/input" >"$work/output" || fail "$1 failed"
    cmp "$work/expected" "$work/output"
}
# The comparison must be seen to fail, on a program that writes what the
# reference does but for its thousandth byte, one more than the reference's.
one_off=$work/one_byte_off
cat >"$one_off" <<END
#!/bin/sh
"$reference" | { dd bs=1 count=999 2>/dev/null; dd bs=1 count=1 2>/dev/null | tr '\\000-\\377' '\\001-\\377\\000'; cat; }
END
chmod +x "$one_off"
writes_the_same "$one_off" >/dev/null &&
    fail "the comparison found no difference in the output of $one_off, which changes a byte"
writes_the_same "$garble" ||
    fail "garble's output differs from the x86-64 garble's; input and both outputs are in $work"
rm -rf "$work"
