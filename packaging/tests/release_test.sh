#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# packaging/release, run whole on a commit of these sources whose list of
# builds is this machine's glibc build alone, as a user who is not root
# (who leaves this Debian as it is): a clean release; then one beside
# every variable that could change a file, an untracked header that would
# change every binary, the user's own git settings and a file edited while
# it runs, which makes the same SHA256SUMS; a second release in the same
# clone while the first runs, refused and naming it, and one told to wait,
# which says so and is refused once its time is up; a failing package whose message is shown
# whole and whose stage goes, on a disk that says it is full; and SIGTERM,
# which ends it with 143 and leaves no folder.
# usage: release_test.sh SOURCE_DIR VERSION
set -euo pipefail
test_name="release"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../../tests/lib.sh"
source_dir=$1 version=$2
has git || skip tool "no git (apt-get install git)"
for tool in dpkg-shlibdeps dpkg-gencontrol dpkg-deb; do
    has "$tool" || skip tool "$tool is not installed (apt-get install dpkg-dev)"
done
if [ "$(id -u)" = 0 ]; then
    has setpriv || skip tool "no setpriv (apt-get install util-linux)"
fi
# Which a release as root holds alone while it runs, and refuses to share.
if [ -e /opt/debian-targets.lock ] && ! flock -n -s /opt/debian-targets.lock true; then
    skip system "a packaging/release as root runs on this system, and holds the roots' lock"
fi
make_scratch
chmod 0755 "$scratch"
clone=$scratch/garble
mkdir -p "$clone" "$scratch/home" "$scratch/tmp"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$clone" -xf -
# The list's builds are the rows' and the presets that say so themselves:
# here, the release build alone.
rm "$clone"/cmake/machine/*.cmake
sed -i '/"name": "\(musl\|freebsd\)"/,/"release": true/ s/"release": true/"release": false/' "$clone/CMakePresets.json"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$scratch"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# git in the clone, as its owner.
git_in_clone() {
    "${as_user[@]}" env HOME="$scratch/home" git -C "$clone" -c user.name=test -c user.email=test@example.invalid "$@"
}
commit() {
    git_in_clone add -A
    git_in_clone commit -q -m "$1"
}
# Each package waits at its start, while $scratch/gate is shut (a file
# there), so that the test acts while a release is surely making its
# files; within a bound that only a test that has gone reaches.
gate=$scratch/gate
wait_at_the_gate="execute_process(COMMAND sh -c \"touch '$scratch/at-the-gate'; i=0; \
while [ -e '$gate' ] && [ \$i -lt 6000 ]; do sleep 0.1; i=\$((i + 1)); done\")"
wait_at_the_gate=$wait_at_the_gate awk '/^include\(.*run_command[.]cmake\)$/ { print; print ENVIRON["wait_at_the_gate"]; next } { print }' \
    "$clone/packaging/package.cmake" >"$scratch/package.cmake"
cat "$scratch/package.cmake" >"$clone/packaging/package.cmake"
grep -q at-the-gate "$clone/packaging/package.cmake" || fail "the gate was not planted"
git_in_clone init -q
commit "the release build alone, with a gate"
# A release in the clone, as that user, its output in the file given,
# with the variables given.
release() {
    local output=$1
    shift
    (cd "$clone" && exec "${as_user[@]}" env -i PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" "$@" \
        bash packaging/release) >"$output" 2>&1
}
sums=$clone/build/garble-$version/SHA256SUMS
# Waits for a condition that the next step needs, while the release of
# the process given runs, within a bound that only a release that hangs
# reaches.
wait_for() {
    local release=$1 tries=0
    shift
    until "$@"; do
        kill -0 "$release" 2>/dev/null || "$@" || fail "the release ended before: $*"
        tries=$((tries + 1))
        [ "$tries" -lt 6000 ] || fail "waited 10 minutes for: $*"
        sleep 0.1
    done
}

# A clean release, and beside it another, which is refused, naming it.
: >"$gate"
rm -f "$scratch/at-the-gate"
release "$scratch/clean.log" &
first=$!
wait_for "$first" test -e "$scratch/at-the-gate"
holder=$(sed -n 's/^process \([0-9]*\) .*/\1/p' "$clone/build/release.lock")
release "$scratch/second.log" &
second=$!
# Refused, it ends; let through, it builds.
second_ended_or_builds() { ! kill -0 "$second" 2>/dev/null || grep -qs "release: building" "$scratch/second.log"; }
wait_for "$first" second_ended_or_builds
if kill -0 "$second" 2>/dev/null || wait "$second"; then
    kill -TERM "$second" 2>/dev/null || true
    fail "a second release in the clone ran beside the first: $(cat "$scratch/second.log")"
fi
grep -q "another packaging/release runs in this clone, process $holder (.*packaging/release" "$scratch/second.log" ||
    fail "the second release is refused without naming the first, process $holder: $(cat "$scratch/second.log")"
! grep -q "stopped:" "$scratch/second.log" ||
    fail "the second release's refusal says that something else failed: $(cat "$scratch/second.log")"
# Told to wait, it waits, saying so, and is refused once its time is up.
release "$scratch/waiting.log" GARBLE_RELEASE_WAIT=1 || true
if ! grep -q "another packaging/release runs in this clone, process $holder .*: waiting for it to end, 1 s at most" \
    "$scratch/waiting.log" || ! grep -q "process $holder .*: wait for it to end$" "$scratch/waiting.log"; then
    fail "a release told to wait 1 s did not wait, saying so, and end: $(cat "$scratch/waiting.log")"
fi
rm "$gate"
wait "$first" || fail "the clean release failed: $(cat "$scratch/clean.log")"
[ "$(wc -l <"$sums")" = 3 ] || fail "the release is not of 3 files: $(cat "$sums")"
cp "$sums" "$scratch/clean.sums"

# What could change a file: variables, an untracked header on the include
# path that defines rand() away, the user's git settings and the clone's,
# and a tracked file edited while the release runs.
cat >"$clone/src/cstdlib" <<'EOF'
#include_next <cstdlib>
#define rand() 0
EOF
printf '[core]\n\tautocrlf = true\n[tar]\n\tumask = 0\n' >"$scratch/home/.gitconfig"
git_in_clone config tar.umask 0
[ "$(id -u)" != 0 ] || chown -R 65534:65534 "$scratch"
# shellcheck disable=SC2054 # a linker's option, one word
hostile=(DEB_HOST_ARCH=arm64 DEB_BUILD_OPTIONS=nostrip 'TAR_OPTIONS=--exclude=*/bin/garble' GZIP=-1
    CC=false CXX=false CXXFLAGS=-DNDEBUG=0 LDFLAGS=-Wl,--build-id CMAKE_BUILD_TYPE=Debug
    SOURCE_DATE_EPOCH=1 ZIG_GLOBAL_CACHE_DIR=/nonexistent GIT_CONFIG_PARAMETERS="'core.autocrlf'='true'"
    GIT_DIR=/nonexistent GIT_WORK_TREE=/nonexistent
    LC_ALL=C.UTF-8 TZ=Asia/Tokyo)
: >"$gate"
rm -f "$scratch/at-the-gate"
release "$scratch/hostile.log" "${hostile[@]}" &
hostile_release=$!
# And a tracked file edited while the release makes its packages.
wait_for "$hostile_release" test -e "$scratch/at-the-gate"
sed -i 's/"HUL"/"HUX"/' "$clone/src/letter_substitution.hpp"
grep -q '"HUX"' "$clone/src/letter_substitution.hpp" || fail "the edit was not made"
rm "$gate"
wait "$hostile_release" || fail "the release beside those failed: $(cat "$scratch/hostile.log")"
for setting in "${hostile[@]}"; do
    grep -q "leaves out of its environment what could change its files: .*\<${setting%%=*}\>" "$scratch/hostile.log" ||
        fail "the release does not say that it leaves out ${setting%%=*}: $(cat "$scratch/hostile.log")"
done
cmp -s "$sums" "$scratch/clean.sums" ||
    fail "the release beside those differs from the clean one: $(diff "$scratch/clean.sums" "$sums")"
rm "$clone/src/cstdlib" "$scratch/home/.gitconfig"
git_in_clone checkout -q src/letter_substitution.hpp

# A package that cannot be made: its whole message is shown, with the
# disk's being full where df says so, and its stage goes.
# A message of 32 lines, each to be shown.
plant='message(FATAL_ERROR "a package that cannot be made,'
for line in $(seq 30); do plant="$plant\\nline $line"; done
plant="$plant\\nwhose message ends here\")"
plant=$plant awk '/^if\(KIND STREQUAL "tarball"\)$/ { print ENVIRON["plant"] } { print }' \
    "$clone/packaging/package.cmake" >"$scratch/package.cmake"
cat "$scratch/package.cmake" >"$clone/packaging/package.cmake"
grep -q 'whose message ends here' "$clone/packaging/package.cmake" || fail "the failing package was not planted"
commit "a package that cannot be made"
mkdir -p "$scratch/full"
printf '#!/bin/sh\necho "Filesystem 1024-blocks Used Available Capacity Mounted on"\necho "/dev/full 1000 1000 0 100%% /"\n' \
    >"$scratch/full/df"
chmod 0755 "$scratch/full/df"
[ "$(id -u)" != 0 ] || chown -R 65534:65534 "$scratch"
release "$scratch/failing.log" PATH="$scratch/full:$PATH" &&
    fail "a release whose package cannot be made exited 0: $(cat "$scratch/failing.log")"
for said in 'the packages of release cannot be made' 'No space left on device' 'a package that cannot be made' \
    'line 15' 'whose message ends here'; do
    grep -q "$said" "$scratch/failing.log" || fail "the failed release does not say \"$said\": $(cat "$scratch/failing.log")"
done
! grep -q 'CMakeError' "$scratch/failing.log" ||
    fail "the failed release shows CMake's log of its checks, whose failures are expected: $(cat "$scratch/failing.log")"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "the failed release left in TMPDIR: $(ls -A "$scratch/tmp")"
[ ! -e "$clone/build/garble-$version.partial" ] || fail "the failed release left its .partial folder"
git_in_clone reset -q --hard HEAD~1

# SIGTERM to the release's group, while it makes its packages.
: >"$gate"
rm -f "$scratch/at-the-gate"
(cd "$clone" && exec setsid "${as_user[@]}" env -i PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" \
    bash packaging/release) >"$scratch/terminated.log" 2>&1 &
terminated=$!
wait_for "$terminated" test -e "$scratch/at-the-gate"
kill -TERM -- "-$terminated"
status=0
wait "$terminated" || status=$?
[ "$status" = 143 ] || fail "SIGTERM ended the release with status $status, not 143: $(cat "$scratch/terminated.log")"
grep -q 'stopped by SIGTERM; no release made' "$scratch/terminated.log" ||
    fail "the release stopped by SIGTERM does not say so: $(cat "$scratch/terminated.log")"
if [ -e "$clone/build/garble-$version" ] || [ -e "$clone/build/garble-$version.partial" ]; then
    fail "the release stopped by SIGTERM left a release folder"
fi
echo "release: the same SHA256SUMS beside every variable, file and setting that could change them; a second release, a failing package and SIGTERM each refused or stopped as they should"
