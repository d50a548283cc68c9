#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Runs Debian's lintian, every tag shown down to the pedantic, experimental
# and informational ones, on the .deb that the package test made; it must
# have nothing to say.
# usage: lintian_test.sh PACKAGE_BUILD_DIR FORTIFIED WHY_NO_DEB
# (WHY_NO_DEB empty where the .deb is made)
set -eu
if [ -n "$3" ]; then
    echo "lintian test skipped: $3"
    exit 77
fi
if ! command -v lintian >/dev/null 2>&1; then
    echo "lintian test skipped: lintian is not installed (apt-get install lintian)"
    exit 77
fi
deb=$(find "$1" -maxdepth 1 -name 'garble_*.deb' 2>/dev/null)
if [ -z "$deb" ]; then
    echo "lintian test skipped: the package test made no .deb"
    exit 77
fi
# FORTIFIED says whether the compiler can show fortified calls at all.
unfortifiable=
[ "$2" = yes ] || unfortifiable=hardening-no-fortify-functions
# lintian's remark on running as root goes to standard error; tags go to
# standard output.
# lintian exits with 2 when it cannot check the package at all: say that,
# rather than end in silence under set -e.
status=0
tags=$(lintian -E -I --pedantic ${unfortifiable:+--suppress-tags "$unfortifiable"} "$deb") ||
    status=$?
if [ -n "$tags" ] || [ "$status" -ne 0 ]; then
    echo "lintian (status $status): $tags" >&2
    exit 1
fi
