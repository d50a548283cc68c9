# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=sh
# Sourced by every shell test once it has set test_name:
#
#   fail MESSAGE       says "TEST: MESSAGE" on standard error; exits 1
#   skip KIND REASON   says "TEST skipped [KIND]: REASON"; exits 77, which
#                      CTest takes for a skip. KIND is one of the kinds
#                      below, which .ci/run's policy reads; the tests in
#                      C++ name the same through tests/skip.hpp.
#   make_scratch       makes the folder $scratch, removed on exit
#   has PROGRAM        whether PROGRAM is on PATH

# shellcheck disable=SC2154
fail() {
    echo "$test_name: $*" >&2
    exit 1
}

# The kinds of skip, and what each means: the test cannot run because
#   tool       a tool is missing here; the reason names its Debian package
#   debian     Debian has not what the test needs for this machine
#   c-library  this C library does not do what the test needs, or garble
#              is linked with it statically and so takes no preloaded
#              library
#   system     this system or set-up lacks it (not root, no /proc, no
#              reference garble to compare with)
skip() {
    case $1 in
    tool | debian | c-library | system) ;;
    *) fail "no kind of skip is named \"$1\"" ;;
    esac
    kind=$1
    shift
    # shellcheck disable=SC2154
    echo "$test_name skipped [$kind]: $*"
    exit 77
}

make_scratch() {
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/garble-test-XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
}

has() { command -v "$1" >/dev/null 2>&1; }
