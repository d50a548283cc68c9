# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=sh
# Sourced by the tests of the .deb. no_deb WHY_NO_DEB TARGET_ROOT says why
# no .deb is made, and succeeds, where the build says so (WHY_NO_DEB: not
# Linux, not glibc) or where the target's root, read here and not taken on
# the build's word, holds no libc6 for the .deb to depend on.
no_deb() {
    if [ -n "$1" ]; then
        echo "$1"
    elif [ -n "$2" ] && [ ! -f "$2/DEBIAN/symbols" ]; then
        echo "no libc6 package in $2 for the .deb to depend on: Debian has no libc6 for this machine (cmake/make_target_root.cmake)"
    else
        return 1
    fi
}
