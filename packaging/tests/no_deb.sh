# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=sh
# Sourced by the tests of the .deb. skip_without_deb TEST WHY_NO_DEB
# TARGET_ROOT skips the calling test, saying why, where no .deb is made:
# where the build says so (WHY_NO_DEB: not Linux, not glibc), or where the
# target's root, read here and not taken on the build's word, holds no
# libc6 for the .deb to depend on.
skip_without_deb() {
    if [ -n "$2" ]; then
        echo "$1 skipped: $2"
        exit 77
    fi
    if [ -n "$3" ] && [ ! -f "$3/DEBIAN/symbols" ]; then
        echo "$1 skipped: no libc6 package in $3 for the .deb to depend on: Debian has no libc6 for this machine (cmake/make_target_root.cmake)"
        exit 77
    fi
}
