#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
# CI's policy (.ci/policy.sh), fed known runs: it refuses a skip that the
# test may not have on that build (same_bytes's on mips64el-musl among
# them, and same_bytes's anywhere), a skip whose kind nothing says, a
# skipped package test, a musl run without its rand() test passed (by its
# name whole), a glibc build without its .deb of its machine where Debian
# has libc6, a run of the queue that started no job, went on after a
# failure or started a job before what the list says it needs, a release whose files
# are not those of its builds, and two releases that differ; and takes the good
# runs beside each. A shell test's skip (tests/lib.sh) exits with 77, which
# CTest and the policy take for a skip, and a skip of an unknown kind is a
# failure.
# usage: ci_policy_test.sh SOURCE_DIR
set -eu
test_name="CI policy"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=.ci/policy.sh
. "$1/.ci/policy.sh"
has dpkg-deb || skip tool "no dpkg-deb (apt-get install dpkg)"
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

# Each kind, as the build's C library, its row and the suite allow it,
# for the test that may have it there alone.
allowed() { allowed_skips "$@" | paste -sd ' ' -; }
run_with_skip '[debian]'
mapfile -t armel < <(allowed_skips glibc valgrind '' checkout yes)
refuse_skips p "$scratch/log" "$scratch/last" "${armel[@]}" || fail "armel's memcheck skip, [debian], was refused"
mapfile -t musl < <(allowed_skips musl '' '' checkout yes)
refused refuse_skips p "$scratch/log" "$scratch/last" "${musl[@]}" || fail "a [debian] skip was taken where only [c-library] may"
refused refuse_skips p "$scratch/log" "$scratch/last" || fail "a [debian] skip was taken where none may"
# Everything that the suites need is installed in CI: a missing tool is
# never a skip there.
run_with_skip '[tool]'
refused refuse_skips p "$scratch/log" "$scratch/last" '* tool-less' "${armel[@]}" || fail "a [tool] skip was taken"
run_with_skip ''
refused refuse_skips p "$scratch/log" "$scratch/last" "${armel[@]}" || fail "a skip of no kind was taken"
# mips64el-musl's valgrind cannot run under qemu: memcheck may skip as
# [system] there, and same_bytes may not, whose reference its workflow
# makes before this one starts.
mapfile -t mips64el_musl < <(allowed_skips musl '' valgrind checkout yes)
run_with_skip '[system]'
refuse_skips p "$scratch/log" "$scratch/last" "${mips64el_musl[@]}" || fail "mips64el-musl's memcheck skip, [system], was refused"
sed 's/memcheck/same_bytes/' "$scratch/log" >"$scratch/same-bytes-log"
sed 's/memcheck/same_bytes/' "$scratch/last" >"$scratch/same-bytes-last"
refused refuse_skips p "$scratch/same-bytes-log" "$scratch/same-bytes-last" "${mips64el_musl[@]}" ||
    fail "a same_bytes skip was taken on mips64el-musl"
# Nor anywhere else, of any kind.
sed 's/\[system\]/[c-library]/' "$scratch/same-bytes-last" >"$scratch/same-bytes-c-library"
refused refuse_skips p "$scratch/same-bytes-log" "$scratch/same-bytes-c-library" "${musl[@]}" ||
    fail "a same_bytes skip as [c-library] was taken on a musl build"
# riscv64, whose Debian lacks libc6 and coreutils: lintian has no .deb,
# and the tests of stdbuf no stdbuf; armel's lacks neither.
riscv64=$(allowed glibc 'libc6 coreutils valgrind' '' checkout yes)
for test in memcheck lintian SystemCallFault.AFlushBeforeAnUnbufferedReadFails; do
    [[ " $riscv64 " == *" $test debian "* ]] || fail "riscv64's $test may not skip: $riscv64"
done
[[ " ${armel[*]} " != *" lintian "* && " ${armel[*]} " != *" SystemCallFault."* ]] ||
    fail "armel's lintian or stdbuf tests may skip: ${armel[*]}"
[ "$(allowed glibc '' '' unpacked yes)" = "source_tarball system" ] ||
    fail "the unpacked suite may skip: $(allowed glibc '' '' unpacked yes)"
[ "$(allowed glibc '' '' checkout yes)" = "" ] || fail "a glibc build of no lack may skip: $(allowed glibc '' '' checkout yes)"
[ "$(allowed glibc '' '' checkout no)" = "unmount system" ] ||
    fail "a glibc build where FUSE cannot mount may skip: $(allowed glibc '' '' checkout no)"

require_musl_rand p "$scratch/log" || fail "a run with musl's rand() test passed was refused"
grep -v TheMuslBuild "$scratch/log" >"$scratch/no-rand"
refused require_musl_rand p "$scratch/no-rand" || fail "a run without musl's rand() test was taken"
# Its name, whole, as CTest's line of that test gives it, not in another's.
for line in '2/2 Test #2: NotCLibrary.TheMuslBuildDrawsMuslsOwnSequence .....   Passed    0.10 sec' \
    '2/2 Test #2: CLibrary.TheMuslBuildDrawsMuslsOwnSequenceBadly .....   Passed    0.10 sec' \
    'said: 2/2 Test #2: CLibrary.TheMuslBuildDrawsMuslsOwnSequence .....   Passed    0.10 sec'; do
    { cat "$scratch/no-rand"; echo "$line"; } >"$scratch/other-rand"
    refused require_musl_rand p "$scratch/other-rand" || fail "a run without musl's rand() test was taken: $line"
done
sed 's/ - memcheck (Skipped)/ - package_as_user (Skipped)/' "$scratch/log" >"$scratch/package-skipped"
refuse_package_skips p "$scratch/log" || fail "a run whose package tests ran was refused"
refused refuse_package_skips p "$scratch/package-skipped" || fail "a run whose package test skipped was taken"

# A .deb where Debian has libc6 for the machine, made by the package test,
# and of that machine.
mkdir -p "$scratch/made" "$scratch/deb/DEBIAN"
printf '%s\n' 'Package: garble' 'Version: 1' 'Architecture: arm64' 'Maintainer: test <test@example.invalid>' \
    'Description: a test' >"$scratch/deb/DEBIAN/control"
dpkg-deb --root-owner-group --build "$scratch/deb" "$scratch/made/garble_1_arm64.deb" >/dev/null
require_deb p glibc '' garble_1_arm64.deb "$scratch/made" arm64 || fail "a .deb made was refused"
refused require_deb p glibc '' garble_1_arm64.deb "$scratch/made" armhf || fail "a .deb of another machine was taken"
require_deb p glibc '' garble_1_armhf.deb "$scratch/made" armhf 2>"$scratch/said" && fail "a .deb that was not made was taken"
grep -q 'which the package test did not make' "$scratch/said" || fail "a .deb not made was not named so: $(cat "$scratch/said")"
: >"$scratch/made/garble_1_armhf.deb"
refused require_deb p glibc '' garble_1_armhf.deb "$scratch/made" armhf || fail "an empty .deb was taken"
ln -s /etc/passwd "$scratch/made/garble_1_i386.deb"
refused require_deb p glibc '' garble_1_i386.deb "$scratch/made" i386 || fail "a .deb that is a link to another file was taken"
refused require_deb p glibc valgrind '' "$scratch/made" arm64 || fail "a glibc build whose Debian has libc6 made no .deb, and was taken"
require_deb p glibc 'libc6 valgrind' '' "$scratch/made" riscv64 || fail "riscv64's build, without libc6, was refused"
require_deb p musl '' '' "$scratch/made" arm64 || fail "a musl build was refused for having no .deb"

# The run of the queue: each job once, after what it needs (from the
# list, whatever the run recorded), to its end, and passed.
# shellcheck disable=SC2034 # read by the policy's needs_of
declare -A build_reference=([musl]='' [freebsd]='' [release]='' [arm64-musl]=musl [arm64]=release)
# shellcheck disable=SC2034 # read by the policy's needs_of
readme_build=release
tab=$(printf '\t')
events() { printf '%s\n' "$@" | tr '|' "$tab" >"$scratch/events"; }
events "start|build_workflow musl" "start|build_workflow freebsd" "end|build_workflow musl|0" \
    "start|build_workflow arm64-musl" "end|build_workflow freebsd|0" "end|build_workflow arm64-musl|0"
queued=("build_workflow musl" "build_workflow freebsd" "build_workflow arm64-musl")
jobs_ran "$scratch/events" "${queued[@]}" || fail "a good run of the queue was refused"
: >"$scratch/events"
refused jobs_ran "$scratch/events" "${queued[@]}" || fail "a queue that started no job was taken"
events "start|build_workflow musl" "end|build_workflow musl|2" "start|build_workflow freebsd" "end|build_workflow freebsd|0"
refused jobs_ran "$scratch/events" "build_workflow musl" "build_workflow freebsd" || fail "a queue that went on after a failure was taken"
events "start|build_workflow musl"
refused jobs_ran "$scratch/events" "build_workflow musl" || fail "a job that started and never ended was taken"
events "start|build_workflow musl" "start|build_workflow arm64-musl" "end|build_workflow musl|0" \
    "end|build_workflow arm64-musl|0"
refused jobs_ran "$scratch/events" "build_workflow musl" "build_workflow arm64-musl" ||
    fail "a job started before the one it needs had passed was taken"
# A run that recorded no needs for a job is judged by the list's.
events "start|build_workflow arm64|" "end|build_workflow arm64|0" "start|build_workflow release|" "end|build_workflow release|0"
refused jobs_ran "$scratch/events" "build_workflow release" "build_workflow arm64" ||
    fail "arm64, started before release, which it needs, had passed, was taken"
events "start|build_workflow release" "start|unpacked_suite" "end|build_workflow release|0" "end|unpacked_suite|0"
refused jobs_ran "$scratch/events" "build_workflow release" unpacked_suite ||
    fail "the unpacked suite, started before the README's build had passed, was taken"
events "start|build_workflow musl" "end|build_workflow musl|0" "start|build_workflow musl" "end|build_workflow musl|0"
refused jobs_ran "$scratch/events" "build_workflow musl" || fail "a job that ran twice was taken"
if [ "$(job_needs musl)" != "build_workflow musl" ] || [ -n "$(job_needs "")" ]; then
    fail "a cross build needs: $(job_needs musl); a native one: $(job_needs '')"
fi

[ "$(reprotest_packages_of 'garble-1-Linux-riscv64.tar.gz;garble-1.tar.gz')" = \
    "build/package/garble-1-Linux-riscv64.tar.gz build/package/garble-1.tar.gz" ] ||
    fail "reprotest does not compare every package of a build without a .deb"

# The release's files, those that its builds make.
printf '%s\n' garble-1-Linux-x86_64.tar.gz garble-1.tar.gz garble_1_amd64.deb >"$scratch/files"
printf '1  %s\n' garble-1-Linux-x86_64.tar.gz garble-1.tar.gz garble_1_amd64.deb >"$scratch/sums"
release_files_agree "$scratch/files" "$scratch/sums" || fail "a release of its builds' files was refused"
sed '$d' "$scratch/sums" >"$scratch/fewer-sums"
refused release_files_agree "$scratch/files" "$scratch/fewer-sums" || fail "a release short of a file was taken"
printf '1  %s\n' garble-1-Linux-i686.tar.gz >>"$scratch/sums"
refused release_files_agree "$scratch/files" "$scratch/sums" || fail "a release of a file more was taken"

printf '%s  garble-1.tar.gz\n' 1111 >"$scratch/sums"
printf '%s  garble-1.tar.gz\n' 2222 >"$scratch/other-sums"
releases_agree "$scratch/sums" "$scratch/sums" || fail "two releases alike were refused"
refused releases_agree "$scratch/sums" "$scratch/other-sums" || fail "two releases that differ were taken"
