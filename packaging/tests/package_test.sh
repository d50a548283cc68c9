#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Builds garble as a Debian packager would (tests off, a maintainer given)
# with the compiler and flags of the build under test, under umask 002,
# makes the packages as packaging/README.md says, and checks them: the
# names that the build gives them against what its garble is (static or
# not, and for which machine, from its ELF header), the binary tarball's
# top folder and members, and the .deb: its files, its control fields (its
# Depends libc6 of the newest glibc version that garble needs, refused by
# the packaging where a root's symbols file is empty), its
# copyright file, and its binary's hardening and libraries. Skipped where
# dpkg's tools for the .deb are missing. A musl build, and one whose
# target's root holds no libc6 to depend on, makes no .deb, and the
# tarballs alone are checked. The source tarball is made where the
# sources are a git checkout. The packages made here are the fixture of
# the tests that build them again (package_reproducible,
# package_as_user) and of lintian.
# usage: package_test.sh SETTINGS (written by packaging/tests/CMakeLists.txt)
# The settings come from the file that packaging/tests/packages.sh sources.
# shellcheck disable=SC2154
set -eu
test_name="package test"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../../tests/lib.sh"
settings=$1
# shellcheck source=packaging/tests/packages.sh
. "$(dirname "$0")/packages.sh"
skip_without_packages
# Where the build makes no .deb, the tarballs alone are checked.
[ -z "$no_deb_because" ] || echo "package test: the tarballs alone: $no_deb_because"
source=$source_dir
build=$package_build
# The umask that gave group-writable folders before; lintian checks this
# build's .deb.
(umask 002 && make_packages "$build")
# With the tests off, the build makes garble alone.
for tool in make_input straightforward_loop garble_tests; do
    [ -z "$(find "$build" -name "$tool" -type f)" ] || fail "a build without tests made $tool"
done
grep -qi gtest "$build/CMakeCache.txt" && fail "a build without tests looked for GoogleTest"
# The packages made are those that the build names, which the release
# takes: no more, no fewer.
made=$(cd "$build" && find . -maxdepth 1 \( -name 'garble[-_]*.deb' -o -name 'garble[-_]*.tar.gz' \) |
    sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
# shellcheck disable=SC2086 # the names, split
named=$(printf '%s\n' $made_packages | LC_ALL=C sort | tr '\n' ' ')
[ "$made" = "$named" ] || fail "the target packages made $made, where the build names $named"

# The machine that garble is built for, as its ELF header tells: the
# processor, the word size, the byte order and, for 32-bit ARM, the
# floating-point ABI; by Debian's name, for the .deb, and by uname -m's
# there, for the tarball. Another is a failure to mend here, not a pass.
# The table is kept apart from the presets' list of machines on purpose:
# it checks what the build made, not what the build was told.
readelf -h "$build/garble" >"$build/header"
header_field() { sed -n "s/^ *$1: *//p" "$build/header"; }
case "$(header_field Machine)/$(header_field Class)/$(header_field Data)" in
"Advanced Micro Devices X86-64/ELF64/2's complement, little endian") elf_architecture=amd64 elf_machine=x86_64 ;;
"AArch64/ELF64/2's complement, little endian") elf_architecture=arm64 elf_machine=aarch64 ;;
"ARM/ELF32/2's complement, little endian")
    case $(header_field Flags) in
    *hard-float\ ABI*) elf_architecture=armhf elf_machine=armv7l ;;
    *soft-float\ ABI*) elf_architecture=armel elf_machine=armv5tel ;;
    *) fail "no machine of garble's is 32-bit ARM of the flags $(header_field Flags)" ;;
    esac
    ;;
"Intel 80386/ELF32/2's complement, little endian") elf_architecture=i386 elf_machine=i686 ;;
"PowerPC64/ELF64/2's complement, little endian") elf_architecture=ppc64el elf_machine=ppc64le ;;
"IBM S/390/ELF64/2's complement, big endian") elf_architecture=s390x elf_machine=s390x ;;
"RISC-V/ELF64/2's complement, little endian") elf_architecture=riscv64 elf_machine=riscv64 ;;
"MIPS R3000/ELF32/2's complement, little endian") elf_architecture=mipsel elf_machine=mipsel ;;
"MIPS R3000/ELF64/2's complement, little endian") elf_architecture=mips64el elf_machine=mips64el ;;
*) fail "no Debian name is known here for a binary for $(header_field Machine) ($(header_field Class), $(header_field Data))" ;;
esac

# Static as the build says, or needing glibc's libc.so.6.
readelf -lW "$build/garble" >"$build/program-headers"
readelf -d "$build/garble" >"$build/dynamic-section"
if grep -q INTERP "$build/program-headers" || grep -q NEEDED "$build/dynamic-section"; then
    [ "$linked_statically" = OFF ] || fail "the build says garble is linked statically, but it needs a loader or libraries"
    grep -q 'NEEDED.*\[libc\.so\.6\]' "$build/dynamic-section" ||
        fail "garble needs libraries, but not glibc's libc.so.6"
    libc_suffix=
else
    [ "$linked_statically" = ON ] || fail "the build says garble is not linked statically, but it needs no library"
    # A static PIE, but where the machine's row says that one cannot be
    # made or does not run there: then a program at a fixed address.
    case $position_independent/$(header_field Type) in
    ON/DYN* | OFF/EXEC*) ;;
    *) fail "garble is of ELF type \"$(header_field Type)\", where the machine's row says position-independent: $position_independent" ;;
    esac
    libc_suffix=-musl
fi
# One binary tarball, of the name that the build gives it, which is the
# system's, the machine's, and musl's where garble is static, as a Linux
# garble is only when linked with musl.
expected_tarball=garble-${version}-Linux-${elf_machine}${libc_suffix}.tar.gz
[ "$binary_tarball" = "$expected_tarball" ] ||
    fail "the build names its binary tarball $binary_tarball, where its garble makes it $expected_tarball"
tarball=$binary_tarball
made=$(find "$build" -maxdepth 1 -name "garble-*.tar.gz" ! -name "$source_tarball")
[ "$made" = "$build/$tarball" ] || fail "the binary tarball made is \"$made\", not $tarball"

if [ -n "$no_deb_because" ]; then
    [ -z "$(find "$build" -maxdepth 1 -name '*.deb')" ] || fail "a .deb was made, where $no_deb_because"
else
    # The one .deb, of the name that the build gives it, which is dpkg's
    # for the machine of the build under test.
    made=$(find "$build" -maxdepth 1 -name "*.deb")
    [ "$made" = "$build/$deb" ] || fail "the .deb made is \"$made\", not $deb"
    deb_name=$deb
    deb=$build/$deb_name
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Architecture)" = "$debian_architecture" ] ||
        fail "the .deb is for $(field Architecture), where the build under test is for $debian_architecture"
    [ "$deb_name" = "$(field Package)_$(field Version)_$(field Architecture).deb" ] ||
        fail "the .deb is named $deb_name, not as dpkg names it from its fields"
    dpkg-deb -c "$deb" >"$build/deb.list"
    for file in ./usr/bin/garble ./usr/share/man/man1/garble.1.gz ./usr/share/doc/garble/copyright \
        ./usr/share/doc/garble/changelog.gz; do
        grep -q " $file\$" "$build/deb.list" || fail "the .deb lacks $file"
    done
    [ "$(field Package)" = garble ] || fail "the .deb is not named garble"
    [ "$(field Version)" = "$version" ] || fail "the .deb has version $(field Version)"
    [ "$(field Maintainer)" = "$maintainer" ] || fail "the .deb's maintainer is $(field Maintainer)"
    field Description | grep -q 'never seeds' || fail "the .deb has no description"

    # The packaged binary: hardened, stripped, and needing the C library alone.
    dpkg-deb -x "$deb" "$build/unpacked"
    # The copyright file is machine-readable, which lintian does not check in a
    # binary package: every line of a paragraph is a field or a continuation
    # of one, which begins with a space. The check must refuse a licence whose
    # text is not indented.
    not_deb822() {
        awk '/^$/ || /^[ \t]/ || /^[A-Za-z][A-Za-z0-9-]*:/ { next } { print; found = 1 } END { exit !found }' "$1"
    }
    printf 'Files: *\nLicense: BSD-2-Clause\nRedistribution and use\n' >"$build/unindented"
    not_deb822 "$build/unindented" >/dev/null || fail "the copyright check took a licence that is not indented"
    copyright=$build/unpacked/usr/share/doc/garble/copyright
    not_deb822 "$copyright" &&
        fail "the copyright file has lines that are neither a field nor a continuation (above)"
    # Its License field holds LICENSE's terms, each line indented and each
    # blank line a lone dot: a line that is empty or blank ends the field.
    sed -n '/^License:/,$ { /^License:/d; p; }' "$copyright" >"$build/licence-field"
    grep -vnE '^ .*[^[:space:]]' "$build/licence-field" >"$build/blank-licence" &&
        fail "the License field has lines that are not indented text or a dot: $(cat "$build/blank-licence")"
    sed 's/^ //; s/^\.$//' "$build/licence-field" >"$build/licence"
    sed '1,/^Copyright (c)/d' "$source/LICENSE" | sed '1{/^$/d;}' | cmp -s - "$build/licence" ||
        fail "the copyright file's License field is not LICENSE's terms: $(cat "$build/licence")"
    # Each release's entry keeps the signature of whoever made it.
    gzip -dc "$build/unpacked/usr/share/doc/garble/changelog.gz" >"$build/changelog"
    grep -qF "$maintainer" "$build/changelog" && fail "the changelog is signed by the packager"
    [ "$(grep -c '^ -- .* <.*>  ' "$build/changelog")" = "$(grep -c '^garble (' "$build/changelog")" ] ||
        fail "the changelog has an entry without a signature"
    binary=$build/unpacked/usr/bin/garble
    [ "$(field Architecture)" = "$elf_architecture" ] ||
        fail "the .deb is labelled $(field Architecture), but its garble is for $elf_architecture"
    # It depends on libc6 alone, of the newest glibc version that garble
    # needs.
    newest_glibc=$(LC_ALL=C readelf --version-info --wide "$binary" | sed -n 's/.*Name: GLIBC_\([0-9.]*\).*/\1/p' |
        sort -t . -k 1,1n -k 2,2n -k 3,3n | tail -n 1)
    [ -n "$newest_glibc" ] || fail "garble needs no version of glibc's symbols"
    [ "$(field Depends)" = "libc6 (>= $newest_glibc)" ] ||
        fail "the .deb depends on \"$(field Depends)\", where garble needs libc6 (>= $newest_glibc) alone"
    # And the documents say so, as their words run across lines: a version
    # of their own must be seen.
    says_the_glibc() {
        tr -s '\n ' '  ' <"$1" | grep -qF "$2"
    }
    sed 's/glibc tarball glibc/glibc tarball glibc 2.33 or later, not glibc/' "$source/README.md" >"$build/old-glibc.md"
    says_the_glibc "$build/old-glibc.md" "glibc tarball glibc $newest_glibc or later" &&
        fail "a README that says glibc 2.33 was taken for one that says glibc $newest_glibc"
    says_the_glibc "$source/README.md" "glibc tarball glibc $newest_glibc or later" ||
        fail "README.md does not say that the glibc tarball needs glibc $newest_glibc or later, as garble does"
    says_the_glibc "$source/packaging/README.md" "depends on \`libc6 (>= $newest_glibc)\` alone" ||
        fail "packaging/README.md does not say that the .deb depends on libc6 (>= $newest_glibc), as it does"
    # A root whose symbols file is empty makes dpkg-shlibdeps take the
    # shlibs file's version, which the packaging must refuse, naming it.
    if [ -n "$target_root" ]; then
        rm -rf "$build/empty-symbols"
        mkdir -p "$build/empty-symbols/DEBIAN"
        for entry in "$target_root"/*; do
            [ "${entry##*/}" = DEBIAN ] || ln -s "$entry" "$build/empty-symbols/${entry##*/}"
        done
        cp "$target_root/DEBIAN/control" "$target_root/DEBIAN/shlibs" "$build/empty-symbols/DEBIAN/"
        : >"$build/empty-symbols/DEBIAN/symbols"
        if cmake -DKIND=deb -DSOURCE_DIR="$source" -DBUILD_DIR="$build" -DMAINTAINER="$maintainer" \
            -DDEB=empty-symbols.deb -DDEBIAN_ARCHITECTURE="$debian_architecture" \
            -DTARGET_ROOT="$build/empty-symbols" -P "$source/packaging/package.cmake" >"$build/empty-symbols.log" 2>&1; then
            fail "a .deb was made from a root whose symbols file is empty: $(dpkg-deb -f "$build/empty-symbols.deb" Depends)"
        fi
        grep -q "$build/empty-symbols/DEBIAN/symbols" "$build/empty-symbols.log" ||
            fail "a root whose symbols file is empty was refused, but not by name: $(cat "$build/empty-symbols.log")"
    fi
    readelf -d "$binary" >"$build/dynamic"
    readelf -lW "$binary" >"$build/segments"
    readelf -SW "$binary" >"$build/sections"
    readelf --dyn-syms -W "$binary" >"$build/symbols"
    # The C library, and on some machines the dynamic loader that the binary
    # names as its interpreter, which is part of it (arm64 takes the stack
    # protector's guard from there).
    loader=$(sed -n 's|.*Requesting program interpreter: .*/\([^/]*\)\]$|\1|p' "$build/segments")
    grep NEEDED "$build/dynamic" | sed 's/.*\[\(.*\)\]/\1/' >"$build/needed"
    grep -qx libc.so.6 "$build/needed" || fail "the binary does not need libc.so.6: $(cat "$build/needed")"
    grep -vx -e libc.so.6 -e "${loader:-libc.so.6}" "$build/needed" >"$build/needed-else" &&
        fail "the binary needs more than the C library: $(cat "$build/needed-else")"
    grep -q 'FLAGS_1.*PIE' "$build/dynamic" || fail "the binary is not position-independent"
    grep -Eq 'BIND_NOW|FLAGS_1.*NOW' "$build/dynamic" || fail "the binary does not bind at once"
    grep -q GNU_RELRO "$build/segments" || fail "the binary has no read-only relocations"
    grep -q __stack_chk_fail "$build/symbols" || fail "the binary has no stack protector"
    # Whether the compiler can show fortified calls at all.
    if [ "$fortified_calls" = yes ]; then
        grep -Eq '__[a-z]+_chk@' "$build/symbols" || fail "the binary calls no fortified functions"
    fi
    grep -Eq '\.symtab|\.comment' "$build/sections" && fail "the binary is not stripped of .symtab and .comment"
    # Every hardening flag that the compiler takes is passed for garble's own
    # sources: stack clash protection, and control-flow protection where the
    # target has it (x86).
    for flag in -fstack-clash-protection -fcf-protection; do
        echo 'int main() {}' >"$build/flag.cpp"
        "$cxx_compiler" "$flag" -c "$build/flag.cpp" -o "$build/flag.o" 2>/dev/null || continue
        for source_file in src/main.cpp src/filter.cpp; do
            grep -F "$source_file" "$build/compile_commands.json" | grep -q -- "$flag" ||
                fail "$source_file is compiled without $flag, which the compiler takes"
        done
    done
    # Debian's own check, where devscripts is here, first seen to refuse a
    # program built without protection. Control-flow protection is not
    # asked for: the toolchain's own start-up objects lack it.
    if has hardening-check; then
        hardened() {
            if [ "$fortified_calls" = yes ]; then
                hardening-check --nocfprotection "$1" >"$build.log"
            else
                hardening-check --nocfprotection --nofortify "$1" >"$build.log"
            fi
        }
        echo 'int main() {}' >"$build/unhardened.cpp"
        "$cxx_compiler" -O2 -no-pie -fno-stack-protector -U_FORTIFY_SOURCE -Wl,-z,norelro -Wl,-z,lazy \
            "$build/unhardened.cpp" -o "$build/unhardened" || fail "could not build a program without protection"
        hardened "$build/unhardened" && fail "hardening-check passed a program built without protection"
        hardened "$binary" || fail "hardening-check: $(cat "$build.log")"
    else
        echo "package test: hardening-check not run: it is not installed (apt-get install devscripts)"
    fi

    # Installed-Size as dpkg-gencontrol counts it: over the package's tree
    # before the control file and the md5sums are written, from a minimal
    # debian/ of its own.
    gencontrol=$build/gencontrol
    mkdir -p "$gencontrol/debian"
    dpkg-deb --raw-extract "$deb" "$gencontrol/tree"
    rm "$gencontrol/tree/DEBIAN/control" "$gencontrol/tree/DEBIAN/md5sums"
    printf 'Source: garble\nMaintainer: %s\n\nPackage: garble\nArchitecture: any\nDescription: garble\n garble\n' \
        "$maintainer" >"$gencontrol/debian/control"
    printf 'garble (%s) unstable; urgency=medium\n\n  * A release.\n\n -- %s  Thu, 01 Jan 1970 00:00:00 +0000\n' \
        "$version" "$maintainer" >"$gencontrol/debian/changelog"
    counted=$(cd "$gencontrol" && dpkg-gencontrol -Ptree -O -fdebian/files 2>"$build.log" |
        sed -n 's/^Installed-Size: //p')
    [ -n "$counted" ] || fail "dpkg-gencontrol did not count the tree: $(cat "$build.log")"
    [ "$(field Installed-Size)" = "$counted" ] ||
        fail "the .deb's Installed-Size is $(field Installed-Size), where dpkg-gencontrol counts $counted"
fi

# Owner and group 0, folders 0755, files 0755 or 0644, whatever the umask;
# members in sorted order, all of SOURCE_DATE_EPOCH's time.
tar --numeric-owner -tvzf "$build/$tarball" >"$build/tarball.list"
lists=$build/tarball.list
if [ -z "$no_deb_because" ]; then
    dpkg-deb --fsys-tarfile "$deb" | tar --numeric-owner -tv >"$build/deb-members.list"
    lists="$lists $build/deb-members.list"
fi
for list in $lists; do
    grep -Ev '^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--) 0/0 ' "$list" &&
        fail "$list: entries of another mode or owner (above)"
done
tar -tzf "$build/$tarball" >"$build/tarball.names"
# Its garble is stripped, as the .deb's is, whatever the machine: a strip
# that cannot read it leaves it as it is, and the install says nothing.
mkdir "$build/tarball"
tar -xzf "$build/$tarball" -C "$build/tarball"
readelf -SW "$build/tarball/${tarball%.tar.gz}/bin/garble" >"$build/tarball.sections"
grep -Eq '\.symtab|\.comment|\.debug' "$build/tarball.sections" &&
    fail "the tarball's garble is not stripped of .symtab, .comment and .debug_*"
LC_ALL=C sort -c "$build/tarball.names" || fail "the .tar.gz's members are not in sorted order"
# One folder holds the rest, named as the tarball is, which
# tar --strip-components 1 relies on.
grep -v "^${tarball%.tar.gz}/" "$build/tarball.names" >"$build/tarball.outside" &&
    fail "members outside the folder ${tarball%.tar.gz}/: $(cat "$build/tarball.outside")"
stamp=$(TZ=UTC0 date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
TZ=UTC0 tar -tvz --full-time -f "$build/$tarball" | none_of_another_time "$stamp"
if [ -z "$no_deb_because" ]; then
    dpkg-deb --fsys-tarfile "$deb" | TZ=UTC0 tar -tv --full-time | none_of_another_time "$stamp"
fi
