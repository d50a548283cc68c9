#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# For a cross build for FreeBSD, whose programs cannot run here: checks from
# this side that garble and the test program are FreeBSD programs for
# x86-64, that garble needs FreeBSD's C library and nothing beyond the base
# system, that nothing of glibc's is asked for, and that the binary tarball
# for FreeBSD holds the program, its page and its licence.
# usage: freebsd_binaries_test.sh READELF ELFEDIT OBJCOPY BUILD_DIR GARBLE TEST_PROGRAM BINARY_TARBALL
# (the tarball's file name, as the build names it)
set -eu
test_name="freebsd binaries"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
readelf=$1
elfedit=$2
objcopy=$3
build=$4
garble=$5
test_program=$6
tarball_name=$7
make_scratch
work=$scratch

# Libraries of FreeBSD's base system that a C++ program may need.
base_libraries='libc.so.7 libthr.so.3 libm.so.5 libcxxrt.so.1 libc++.so.1 libgcc_s.so.1'
# Says why the program is not a FreeBSD program for x86-64 that needs no
# more than the base system, and fails; succeeds if it is one.
freebsd_program() {
    name=$(basename "$1")
    "$readelf" -h "$1" >"$work/header"
    grep -Eq 'OS/ABI: +UNIX - FreeBSD' "$work/header" || { echo "$name is not branded for FreeBSD"; return 1; }
    grep -Eq 'Machine: +Advanced Micro Devices X86-64' "$work/header" || { echo "$name is not for x86-64"; return 1; }
    # The ABI tag: owner FreeBSD, type 1, the version of FreeBSD it is for.
    "$readelf" -n "$1" >"$work/notes"
    grep -Eq '^ +FreeBSD +0x00000004.*(NT_VERSION|NT_FREEBSD_ABI_TAG)' "$work/notes" ||
        { echo "$name has no FreeBSD ABI note"; return 1; }
    "$readelf" -lW "$1" | grep -q '/libexec/ld-elf.so.1' ||
        { echo "$name does not ask for FreeBSD's dynamic linker"; return 1; }
    "$readelf" -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$work/needed"
    grep -qx libc.so.7 "$work/needed" || { echo "$name does not need libc.so.7"; return 1; }
    while read -r library; do
        case " $base_libraries " in
        *" $library "*) ;;
        *) echo "$name needs $library, which FreeBSD's base system lacks"; return 1 ;;
        esac
    done <"$work/needed"
    "$readelf" -W --dyn-syms -V "$1" >"$work/symbols"
    if grep -q 'GLIBC_' "$work/symbols"; then
        echo "$name asks for glibc's symbol versions"
        return 1
    fi
}
# The checks must refuse a program of this system, the same branded for
# FreeBSD as elfedit brands garble, and garble without its ABI note.
host_program=$(command -v "$readelf")
freebsd_program "$host_program" >/dev/null && fail "the checks take $host_program for a FreeBSD program"
cp "$host_program" "$work/branded"
"$elfedit" --output-osabi FreeBSD "$work/branded"
freebsd_program "$work/branded" >/dev/null &&
    fail "the checks take $host_program, branded for FreeBSD, for a FreeBSD program"
"$objcopy" --remove-section=.note.tag "$garble" "$work/no-note"
freebsd_program "$work/no-note" >/dev/null && fail "the checks take garble without its ABI note"
for program in "$garble" "$test_program"; do
    why=$(freebsd_program "$program") || fail "$why"
done
"$readelf" -d "$garble" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$work/needed"
[ "$(cat "$work/needed")" = libc.so.7 ] || fail "garble needs more than libc.so.7: $(cat "$work/needed")"

# The package for FreeBSD's users.
cmake --build "$build" --target binary_tarball >"$work/tarball.log" 2>&1 ||
    fail "the binary tarball was not made: $(cat "$work/tarball.log")"
tarball=$build/$tarball_name
[ -f "$tarball" ] || fail "no $tarball_name was made"
# Its one folder is named as it is.
top=${tarball_name%.tar.gz}
tar -tzf "$tarball" >"$work/listing"
for file in bin/garble share/man/man1/garble.1.gz share/doc/garble/copyright; do
    grep -qx "$top/$file" "$work/listing" || fail "the FreeBSD .tar.gz lacks $top/$file"
done
tar -xzf "$tarball" -C "$work" "$top/bin/garble"
"$readelf" -h "$work/$top/bin/garble" | grep -Eq 'OS/ABI: +UNIX - FreeBSD' ||
    fail "the packaged garble is not the FreeBSD one"
