#!/usr/bin/env bash
# Installs the build into a staging directory and into a prefix, runs the
# installed garble, renders the installed manual page, and makes the
# packages.
# usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}

# A staged install puts everything under DESTDIR.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr/local >/dev/null
for file in bin/garble share/man/man1/garble.1; do
    [ -f "$work/stage/usr/local/$file" ] || fail "staged install lacks $file"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$work/prefix/bin/garble
sample='Hi, you!
A second line, with more letters.
'
[ "$(printf %s "$sample" | "$installed")" = "$(printf %s "$sample" | "$build/garble")" ] ||
    fail "the installed garble writes other bytes than the built one"

page=$work/prefix/share/man/man1/garble.1
groff -man -ww -z "$page" 2>"$work/groff.warnings" || fail "groff failed on the page"
[ ! -s "$work/groff.warnings" ] || fail "groff warned: $(cat "$work/groff.warnings")"
MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.warnings" ||
    fail "man -l failed: $(cat "$work/page.warnings")"
[ ! -s "$work/page.warnings" ] || fail "man -l warned: $(cat "$work/page.warnings")"
for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
    grep -q "^$section\$" "$work/page.txt" || fail "the page has no $section section"
done
for text in 'garble: write error:' 'garble: read error:' 'tr(1)' 'rand(3)' "garble $version"; do
    grep -qF "$text" "$work/page.txt" || fail "the page does not mention $text"
done
# The page's worked example is what this garble writes.
example=$(grep -A1 -F "printf 'Hi, you!\n' | garble" "$work/page.txt" | sed -n '2s/^ *//p')
[ "$example" = "$(printf 'Hi, you!\n' | "$installed")" ] ||
    fail "the page's example shows '$example'"

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
tarball=$(find "$work/packages" -maxdepth 1 -name "garble-$version-*.tar.gz")
[ -n "$tarball" ] || fail "no .tar.gz was made"
# Listings go to files first: grep -q stops reading at its first match,
# which would fail the whole pipeline.
tar -tzf "$tarball" >"$work/tarball.list"
for file in bin/garble share/man/man1/garble.1; do
    grep -q "/$file\$" "$work/tarball.list" || fail "the .tar.gz lacks $file"
done
deb=$(find "$work/packages" -maxdepth 1 -name "garble_${version}_*.deb")
[ -n "$deb" ] || fail "no .deb was made"
dpkg-deb -c "$deb" >"$work/deb.list"
for file in ./usr/bin/garble ./usr/share/man/man1/garble.1; do
    grep -q " $file\$" "$work/deb.list" || fail "the .deb lacks $file"
done
[ "$(dpkg-deb -f "$deb" Package)" = garble ] || fail "the .deb is not named garble"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb has another version"
[[ "$(dpkg-deb -f "$deb" Depends)" == *libc6* ]] || fail "the .deb does not depend on libc6"
[[ "$(dpkg-deb -f "$deb" Description)" == *"never seeds"* ]] || fail "the .deb has no description"
