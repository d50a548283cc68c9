#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# A cross build's garble writes the same bytes as the x86-64 garble of the
# same C library, glibc's or musl's, whose rand() is one algorithm on every
# machine: over every byte value, every kind of line end, long lines and a
# megabyte of random bytes, new on every run.
# usage: same_bytes_test.sh NAME=VALUE...
#   reference=PROGRAM      the x86-64 garble to compare with
#   reference_preset=NAME  the workflow that makes it, for the skip's reason
#   garble=PROGRAM         the garble under test
#   c_library=NAME         the C library that both are linked with
#   linked_statically=ON   or OFF: as the build links the garble under test
#   corpus=FOLDER          inputs to take beside the random ones
#   work=FOLDER            the test's own, made anew
set -eu
test_name="same bytes"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
reference='' reference_preset='' garble='' c_library='' linked_statically='' corpus='' work=''
for setting; do
    value=${setting#*=}
    case $setting in
    reference=*) reference=$value ;;
    reference_preset=*) reference_preset=$value ;;
    garble=*) garble=$value ;;
    c_library=*) c_library=$value ;;
    linked_statically=*) linked_statically=$value ;;
    corpus=*) corpus=$value ;;
    work=*) work=$value ;;
    *) fail "no setting is named ${setting%%=*}" ;;
    esac
done
for value in "$reference" "$reference_preset" "$garble" "$c_library" "$linked_statically" "$corpus" "$work"; do
    [ -n "$value" ] || fail "a setting is missing: usage: $0 NAME=VALUE... (above)"
done
if [ ! -x "$reference" ]; then
    skip system "no x86-64 garble at $reference to compare with" \
        "(cmake --workflow --preset $reference_preset makes it)"
fi
# The reference must be what it is taken for, or the test shows nothing:
# an x86-64 garble, linked as the garble under test is, statically with
# musl or with glibc's libc.so.6. The check must refuse the garble under
# test, built for another machine, and so refuses that garble taken for
# the reference.
x86_64_like_garble() {
    readelf -h "$1" | grep -q 'Machine: *Advanced Micro Devices X86-64' || return 1
    case $linked_statically/$c_library in
    OFF/glibc) readelf -d "$1" | grep -q 'NEEDED.*\[libc\.so\.6\]' ;;
    ON/musl) ! readelf -lW "$1" | grep -q 'INTERP' && ! readelf -d "$1" | grep -q 'NEEDED' ;;
    *) fail "no reference is known for a garble linked with $c_library, linked statically $linked_statically" ;;
    esac
}
x86_64_like_garble "$garble" &&
    fail "the garble under test, $garble, is itself an x86-64 garble of $c_library: the reference's check would take it"
x86_64_like_garble "$reference" || fail "$reference is not an x86-64 garble linked with $c_library"
rm -rf "$work"
mkdir -p "$work"
{
    cat "$corpus"/*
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
