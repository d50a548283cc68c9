#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Installs the build into a staging directory and into a prefix, runs the
# installed garble, makes the binary tarball, and lints and renders the
# installed manual page with the tools this system has; skipped after the
# rest where there are none of them.
# usage: install_test.sh BUILD_DIR VERSION BINARY_TARBALL C_LIBRARY
# (the tarball's file name as the build names it; the C library that
# garble is linked with)
set -eu
test_name="install test"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
build=$1
version=$2
binary_tarball=$3
c_library=$4
make_scratch
work=$scratch

installed_files='bin/garble share/man/man1/garble.1.gz share/doc/garble/copyright'

# A staged install puts everything under DESTDIR.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr/local >/dev/null
for file in $installed_files; do
    [ -f "$work/stage/usr/local/$file" ] || fail "staged install lacks $file"
done
[ ! -e "$work/stage/usr/local/share/doc/garble/changelog.gz" ] ||
    fail "the Debian changelog, which only the .deb carries, was installed"

# What an install put in place, its manifest removes, as the README tells.
cmake --install "$build" --prefix "$work/removable" >/dev/null
xargs rm -f <"$build/install_manifest.txt"
find "$work/removable" -type f >"$work/left"
[ -s "$work/left" ] && fail "files left after removing the manifest's: $(cat "$work/left")"

# The folders it makes are 0755, not group-writable under umask 002.
(umask 002 && cmake --install "$build" --prefix "$work/prefix" >/dev/null)
find "$work/prefix" -type d ! -perm 0755 >"$work/odd-folders"
[ -s "$work/odd-folders" ] && fail "installed folders of another mode than 0755: $(cat "$work/odd-folders")"
installed=$work/prefix/bin/garble
sample='Hi, you!
A second line, with more letters.
'
[ "$(printf %s "$sample" | "$installed")" = "$(printf %s "$sample" | "$build/garble")" ] ||
    fail "the installed garble writes other bytes than the built one"
grep -q 'License: BSD-2-Clause' "$work/prefix/share/doc/garble/copyright" ||
    fail "the copyright file names no licence"

cmake --build "$build" --target binary_tarball >"$work/tarball.log" 2>&1 ||
    fail "the binary tarball was not made: $(cat "$work/tarball.log")"
tarball=$build/$binary_tarball
[ -f "$tarball" ] || fail "no $binary_tarball was made"
tar -tzf "$tarball" >"$work/tarball.list"
for file in $installed_files; do
    grep -q "/$file\$" "$work/tarball.list" || fail "the .tar.gz lacks $file"
done

# The page is linted by whichever of groff and mandoc (FreeBSD's) is here,
# each first seen to complain of a page with a macro that does not exist.
gzip -dc "$work/prefix/share/man/man1/garble.1.gz" >"$work/garble.1"
printf '.TH BAD 1\n.SH NAME\nbad \\- a page\n.NOSUCHMACRO text\n' >"$work/bad.1"
linted=no
if has groff; then
    groff_lint() { groff -man -ww -z "$1" 2>"$work/groff.warnings" && [ ! -s "$work/groff.warnings" ]; }
    groff_lint "$work/bad.1" && fail "groff had nothing to say of a page with an unknown macro"
    groff_lint "$work/garble.1" || fail "groff: $(cat "$work/groff.warnings")"
    linted=yes
fi
if has mandoc; then
    mandoc_lint() { mandoc -Tlint "$1" >"$work/mandoc.warnings" 2>&1; }
    mandoc_lint "$work/bad.1" && fail "mandoc -Tlint had nothing to say of a page with an unknown macro"
    mandoc_lint "$work/garble.1" || fail "mandoc -Tlint: $(cat "$work/mandoc.warnings")"
    linted=yes
fi
if [ "$linted" = no ]; then
    skip tool "the page not linted or rendered: neither groff nor mandoc is here (apt-get install groff-base or mandoc)"
fi

# Rendered by man as its users read it: a path with a slash is a file.
has man || skip tool "the page not rendered: no man is here (apt-get install man-db)"
MANWIDTH=80 man "$work/prefix/share/man/man1/garble.1.gz" >"$work/page.bold" 2>"$work/man.errors" ||
    fail "man failed: $(cat "$work/man.errors")"
# Some men mark bold and underlined text by overstriking, even into a file.
backspace=$(printf '\b')
sed "s/.$backspace//g" "$work/page.bold" >"$work/page.txt"
for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES 'SEE ALSO' 'REPORTING BUGS'; do
    grep -q "^$section\$" "$work/page.txt" || fail "the page has no $section section"
done
for text in 'garble: write error:' 'garble: read error:' 'tr(1)' 'rand(3)' "garble $version" \
    FreeBSD 'garble <notes.txt' 'uname -srm' 'od -c'; do
    grep -qF "$text" "$work/page.txt" || fail "the page does not mention $text"
done

# The page's examples: the one without fillers is the same on every C
# library; the one with fillers shows glibc's.
# The COUNT lines after the one that holds EXAMPLE, unindented.
example_output() {
    example=$1 count=$2 awk 'after && shown < +ENVIRON["count"] { sub(/^ +/, ""); print; ++shown }
        index($0, ENVIRON["example"]) { after = 1 }' "$work/page.txt"
}
[ "$(example_output "printf 'Hi!\nYou?\n' | garble" 2)" = "$(printf 'Hi!\nYou?\n' | "$installed")" ] ||
    fail "the page's example without fillers shows other lines than garble writes"
# The page's example with fillers is glibc's: checked where this garble is
# linked with glibc, whatever the host's C library.
if [ "$c_library" = glibc ]; then
    [ "$(example_output "printf 'Hi, you!\n' | garble" 1)" = "$(printf 'Hi, you!\n' | "$installed")" ] ||
        fail "the page's glibc example shows other fillers than this garble writes"
fi

