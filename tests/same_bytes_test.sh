#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# A cross build's garble writes the same bytes as the x86-64 garble of the
# same C library, glibc's or musl's, whose rand() is one algorithm on every
# machine: over every byte value, every kind of line end, long lines and a
# megabyte of random bytes, new on every run.
# usage: same_bytes_test.sh REFERENCE_GARBLE GARBLE CORPUS_DIR WORK_DIR C_LIBRARY REFERENCE_PRESET
# (C_LIBRARY: glibc, or musl for a static garble; REFERENCE_PRESET: the
# workflow that makes the reference)
set -eu
test_name="same bytes"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
reference=$1
garble=$2
work=$4
c_library=$5
if [ ! -x "$reference" ]; then
    skip system "no x86-64 garble at $reference to compare with" \
        "(cmake --workflow --preset $6 makes it)"
fi
# The reference must be what it is taken for, or the test shows nothing;
# the check must refuse the garble under test, built for another machine.
# glibc's garble needs libc.so.6; musl's is static, and needs nothing.
x86_64_with_c_library() {
    readelf -h "$1" | grep -q 'Machine: *Advanced Micro Devices X86-64' || return 1
    case $c_library in
    glibc) readelf -d "$1" | grep -q 'NEEDED.*\[libc\.so\.6\]' ;;
    musl) ! readelf -lW "$1" | grep -q 'INTERP' && ! readelf -d "$1" | grep -q 'NEEDED' ;;
    *) fail "no reference is known for the C library $c_library" ;;
    esac
}
x86_64_with_c_library "$garble" && fail "the check of the reference takes $garble, which is for another machine"
x86_64_with_c_library "$reference" || fail "$reference is not an x86-64 garble linked with $c_library"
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
