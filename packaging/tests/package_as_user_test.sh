#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Builds the .deb (where one is made) and the binary tarball again as a
# user who is not root (uid and gid 65534), from a copy of the sources that
# user owns, with the same compiler and flags as the package test: that
# user then owns every file, and the packages must still be the same to
# the byte, their members owned by root.
# usage: package_as_user_test.sh SOURCE_DIR PACKAGE_BUILD_DIR VERSION GENERATOR CXX CXXFLAGS LDFLAGS TOOLCHAIN WHY_NO_DEB TARGET_ROOT
# (TOOLCHAIN: the toolchain file of a cross build, or empty; WHY_NO_DEB
# empty where the build makes the .deb; TARGET_ROOT: a cross build's root of
# the target's packages, or empty)
set -eu
source=$1
build=$2
version=$3
fail() {
    echo "package as another user: $*" >&2
    exit 1
}
# shellcheck source=packaging/tests/no_deb.sh disable=SC1091
. "$(dirname "$0")/no_deb.sh"
# Where the target has no libc6, there is no .deb, and the tarballs alone
# are compared.
skip_without_packages "package as another user" "$9" "${10}"
if [ "$(id -u)" != 0 ]; then
    echo "package as another user skipped: only root can become another user here"
    exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "package as another user skipped: no setpriv (apt-get install util-linux)"
    exit 77
fi
# As the package test made and named them.
made() { (cd "$build" && find . -maxdepth 1 -name "$1" | sed 's|^\./||'); }
deb_name=$(made "garble_${version}_*.deb")
tarball=$(made "garble-${version}-*.tar.gz")
packages=${tarball:-garble-${version}-SYSTEM-MACHINE.tar.gz}
[ -n "$no_deb" ] || packages="${deb_name:-garble_${version}_ARCH.deb} $packages"
for package in $packages; do
    [ -f "$build/$package" ] || fail "the package test made no $package"
done

# A folder of that user's own, with the sources and the script that builds.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/source"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/source" -xf -
cp "$(dirname "$0")/package_test.sh" "$work/package_test.sh"
# A toolchain file of the sources is taken from that user's copy.
toolchain=$8
case $toolchain in
"$source"/*) toolchain=$work/source/${toolchain#"$source"/} ;;
esac
chown -R 65534:65534 "$work"
(umask 022 && setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work" \
    sh "$work/package_test.sh" --make-packages "$work/source" "$work/build" "$4" "$5" "$6" "$7" "$toolchain") ||
    exit 1
for package in $packages; do
    cmp "$build/$package" "$work/build/$package" ||
        fail "$package differs when a user other than root builds it"
done
