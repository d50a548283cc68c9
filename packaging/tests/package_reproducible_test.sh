#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Builds the packages again, as the package test does but in a longer path
# (on tmpfs where there is one), under umask 077 where that was under 002,
# in another time zone and locale, with TAR_OPTIONS, GZIP and DEB_HOST_ARCH
# set as they would change the packages: every package must come out the same
# to the byte as the package test's. Without SOURCE_DATE_EPOCH, the binary
# tarball's members carry the time of the newest changelog entry. Last,
# configuring must refuse a changelog that does not begin with this
# version.
# usage: package_reproducible_test.sh SETTINGS (written by packaging/tests/CMakeLists.txt)
# The settings come from the file that packaging/tests/packages.sh sources.
# shellcheck disable=SC2154
set -eu
test_name="package reproducible"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../../tests/lib.sh"
settings=$1
# shellcheck source=packaging/tests/packages.sh
. "$(dirname "$0")/packages.sh"
skip_without_packages
source=$source_dir
build=$package_build
tarball=$binary_tarball
# Every package that the build names, as the package test made them: the
# source tarball too, where the sources are a git checkout.
packages=$made_packages
[ -n "$packages" ] || fail "the build names no packages"
case " $packages " in
*" $binary_tarball "*) ;;
*) fail "the build's packages, $packages, leave out its binary tarball $binary_tarball" ;;
esac
for package in $packages; do
    [ -f "$build/$package" ] || fail "the package test made no $package"
done
make_scratch

# The same packages from another build: another path, longer, on tmpfs
# where there is one, another umask, time zone, locale and environment. The build as
# another user (package_as_user) is under umask 027; the packager's under
# 022 is reprotest's, in .ci/run.
second=$scratch
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(df -P /dev/shm | awk 'NR == 2 { print $1 }')" = tmpfs ]; then
    second=$(mktemp -d /dev/shm/garble-package-XXXXXX)
    trap 'rm -rf "$scratch" "$second"' EXIT
else
    echo "package reproducible: no tmpfs at /dev/shm, so the second build is on the same kind of file system"
fi
second=$second/a/second/build/in/a/longer/path
# tar, gzip and dpkg's tools read these, which the packaging sets aside:
# the .deb is for its garble's machine, whatever DEB_HOST_ARCH says.
(umask 077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 TAR_OPTIONS='--exclude=*/bin/garble' GZIP=-1 \
    DEB_HOST_ARCH=$([ "$debian_architecture" = s390x ] && echo arm64 || echo s390x) &&
    export TZ LC_ALL LANG TAR_OPTIONS GZIP DEB_HOST_ARCH && make_packages "$second")
# The build's own files show the umask it had.
[ "$(stat -c %a "$second/CMakeCache.txt")" = 600 ] || fail "the second build did not run under umask 077"
for package in $packages; do
    cmp "$build/$package" "$second/$package" ||
        fail "$package differs between two builds of the same sources"
done
echo "package reproducible: the same to the byte: $packages"

# Without SOURCE_DATE_EPOCH, the members carry the newest changelog
# entry's time: made so in the second build, whose tarball of the fixed
# time is set aside.
mv "$second/$tarball" "$scratch/$tarball"
(unset SOURCE_DATE_EPOCH && cmake --build "$second" --target binary_tarball >"$scratch/epoch.log" 2>&1) ||
    fail "the tarball was not made without SOURCE_DATE_EPOCH: $(cat "$scratch/epoch.log")"
# Of another time, it is another tarball: the comparisons above can fail.
cmp -s "$second/$tarball" "$scratch/$tarball" && fail "cmp found no difference in a tarball of another time"
released=$(sed -n 's/^ -- .*>  //p' "$source/packaging/changelog" | head -n 1)
stamp=$(TZ=UTC0 date -d "$released" '+%Y-%m-%d %H:%M:%S')
TZ=UTC0 tar -tvz --full-time -f "$second/$tarball" | none_of_another_time "$stamp"

# Configuring refuses a changelog whose newest entry is not this version's,
# even where an older entry is.
refused=$scratch/refused
mkdir -p "$refused/source"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$refused/source" -xf -
changelog=$refused/source/packaging/changelog
{
    printf 'garble (%s.1) unstable; urgency=medium\n\n  * Not this version.\n\n' "$version"
    printf ' -- %s  Thu, 01 Jan 1970 00:00:00 +0000\n\n' "$maintainer"
    cat "$changelog"
} >"$changelog.new"
mv "$changelog.new" "$changelog"
if cmake -S "$refused/source" -B "$refused/build" -DBUILD_TESTING=OFF >"$refused.log" 2>&1; then
    fail "configure took a changelog whose newest entry is ${version}.1, not ${version}"
fi
grep -q "changelog begins" "$refused.log" ||
    fail "configure failed, but not on the changelog: $(cat "$refused.log")"
exit 0
