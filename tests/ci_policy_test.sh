#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
# CI's policy (.ci/policy.sh), fed known runs: it refuses a skip of a kind
# that the build may not have, a skip whose kind nothing says, a skipped
# package test, a musl run without its rand() test passed, and two
# releases that differ; and takes the good runs beside each. The kinds it
# allows follow a build's C library and its machine's row. A shell test's
# skip (tests/lib.sh) exits with 77, which CTest and the policy take for
# a skip, and a skip of an unknown kind is a failure.
# usage: ci_policy_test.sh SOURCE_DIR
set -eu
test_name="CI policy"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=.ci/policy.sh
. "$1/.ci/policy.sh"
make_scratch

status=0
(skip tool "a reason") >/dev/null || status=$?
[ "$status" = 77 ] || fail "skip exited with $status, not 77"
status=0
(skip nonsense "a reason") >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || fail "a skip of no known kind exited with $status, not 1"

# A workflow's output and CTest's log of it, with one test skipped as
# KIND says, and one passed.
run_with_skip() {
    cat >"$scratch/log" <<LOG
1/2 Test #1: memcheck .....***Skipped   0.01 sec
2/2 Test #2: CLibrary.TheMuslBuildDrawsMuslsOwnSequence .....   Passed    0.10 sec
3/3 Test #3: package_as_user .....   Passed    5.00 sec
The following tests did not run:
	  1 - memcheck (Skipped)
LOG
    cat >"$scratch/last" <<LOG
1/2 Testing: memcheck
1/2 Test: memcheck
Output:
memcheck skipped $1: no valgrind
"memcheck" end time: Jan 01 00:00 UTC
2/2 Test: CLibrary.TheMuslBuildDrawsMuslsOwnSequence
LOG
}
refused() { ! "$@" 2>/dev/null; }

run_with_skip '[debian]'
refuse_skips p "$scratch/log" "$scratch/last" debian || fail "a [debian] skip was refused where it may skip"
refused refuse_skips p "$scratch/log" "$scratch/last" c-library || fail "a [debian] skip was taken where only [c-library] may"
refused refuse_skips p "$scratch/log" "$scratch/last" || fail "a [debian] skip was taken where none may"
# Everything that the suites need is installed in CI: a missing tool is
# never a skip there.
run_with_skip '[tool]'
refused refuse_skips p "$scratch/log" "$scratch/last" c-library debian system || fail "a [tool] skip was taken"
run_with_skip ''
refused refuse_skips p "$scratch/log" "$scratch/last" debian || fail "a skip of no kind was taken"

require_musl_rand p "$scratch/log" || fail "a run with musl's rand() test passed was refused"
grep -v TheMuslBuild "$scratch/log" >"$scratch/no-rand"
refused require_musl_rand p "$scratch/no-rand" || fail "a run without musl's rand() test was taken"
sed 's/ - memcheck (Skipped)/ - package_as_user (Skipped)/' "$scratch/log" >"$scratch/package-skipped"
refuse_package_skips p "$scratch/log" || fail "a run whose package tests ran was refused"
refused refuse_package_skips p "$scratch/package-skipped" || fail "a run whose package test skipped was taken"

printf '%s  garble-1.tar.gz\n' 1111 >"$scratch/sums"
printf '%s  garble-1.tar.gz\n' 2222 >"$scratch/other-sums"
releases_agree "$scratch/sums" "$scratch/sums" || fail "two releases alike were refused"
refused releases_agree "$scratch/sums" "$scratch/other-sums" || fail "two releases that differ were taken"

kinds() { allowed_skip_kinds "$@" | tr '\n' ' '; }
[ "$(kinds glibc '' '')" = "" ] || fail "a glibc build of no lack may skip: $(kinds glibc '' '')"
[ "$(kinds musl '' '')" = "c-library " ] || fail "a musl build may skip: $(kinds musl '' '')"
[ "$(kinds glibc valgrind '')" = "debian " ] || fail "a glibc build of a machine without valgrind may skip: $(kinds glibc valgrind '')"
[ "$(kinds musl '' valgrind)" = "c-library system " ] ||
    fail "a musl build whose valgrind cannot run may skip: $(kinds musl '' valgrind)"
