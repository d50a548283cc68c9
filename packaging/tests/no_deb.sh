# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=sh
# Sourced by the package tests.
#
# no_libc6_in TARGET_ROOT says why no .deb is made for a cross build whose
# target's root, read here and not taken on the build's word, holds no
# libc6 for the .deb to depend on; it says nothing where there is one, or
# no root (a native build).
no_libc6_in() {
    if [ -n "$1" ] && [ ! -f "$1/DEBIAN/symbols" ]; then
        echo "no libc6 package in $1 for the .deb to depend on: Debian has no libc6 for this machine (cmake/make_target_root.cmake)"
    fi
}
# skip_without_dpkg_dev TEST skips the calling test where dpkg's tools that
# make the .deb are missing.
skip_without_dpkg_dev() {
    for tool in dpkg-shlibdeps dpkg-gencontrol dpkg-deb; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$1 skipped: $tool is not installed (apt-get install dpkg-dev)"
            exit 77
        fi
    done
}
# skip_without_packages TEST WHY_NO_PACKAGES TARGET_ROOT skips the calling
# test, saying why, where the build says it makes no packages for these
# tests (not Linux, not glibc). Otherwise it sets no_deb to why there is no
# .deb (the target's root has no libc6), or to nothing where there is one,
# which dpkg's tools are then needed for.
skip_without_packages() {
    if [ -n "$2" ]; then
        echo "$1 skipped: $2"
        exit 77
    fi
    no_deb=$(no_libc6_in "$3")
    [ -n "$no_deb" ] || skip_without_dpkg_dev "$1"
}
# skip_without_deb TEST WHY_NO_PACKAGES TARGET_ROOT skips the calling test,
# saying why, where no .deb is made, for any of those reasons.
skip_without_deb() {
    skip_without_packages "$@"
    if [ -n "$no_deb" ]; then
        echo "$1 skipped: $no_deb"
        exit 77
    fi
}
