#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# packaging/release, run whole on a commit of these sources whose list of
# builds is this machine's glibc build alone, as a user who is not root
# (who leaves this Debian as it is): a clean release; then one beside
# every variable that could change a file, tools first on PATH, a BASH_ENV
# that defines a function, a TMPDIR where nothing can be written, an
# untracked header that would change every binary, the user's own git
# settings and attributes and the tree's, and a file of the tree edited
# while it runs, which makes the same SHA256SUMS. A second release in the
# same clone while the first runs is refused, naming it; one told to wait
# says so, waits, and is refused once its time is up; SIGINT and SIGHUP
# end a waiting release, and SIGTERM a building one, each with its own
# status; a wait out of range, a tree edited behind a skip-worktree or
# assume-unchanged mark, and a clone of the release's own edited between
# its builds are refused, naming why; after SIGKILL, the next release
# removes what was left, saying so; a failing package's message is shown
# whole, on a full disk with that disk's free space, and its stage goes.
# As root, a release is refused while another holds the roots' lock (named
# apart from a process of another mount namespace that holds a file of the
# same path), and runs the commit's packaging/prepare, which reads the
# commit's rows and gets the settings that reach the package servers
# alone; and, in a mount namespace whose /etc has git settings and
# attributes, a release as that user makes the same SHA256SUMS.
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
roots_lock=/opt/debian-targets.lock
if [ -e "$roots_lock" ] && ! flock -n -s "$roots_lock" true; then
    skip system "a packaging/release as root runs on this system, and holds the roots' lock"
fi
make_scratch
chmod 0755 "$scratch"
clone=$scratch/garble
mkdir -p "$clone" "$scratch/home/.config/git" "$scratch/tmp"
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
# A packaging/prepare that says what it was given and what it reads, and
# stops the release that runs it (as root) there.
cat >"$clone/packaging/prepare" <<EOF
#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
cd "\$(dirname "\$0")/.."
{ echo "folder=\$PWD"; env | sed 's/^/variable /'; cmake -P cmake/machines.cmake; } >'$scratch/prepared'
echo "the test's prepare stops here"
exit 1
EOF
git_in_clone init -q
commit "the release build alone, with a gate and a prepare that records"
# A release in the clone, as that user, with the variables given, in
# place of the shell that runs this.
release_in_clone() {
    cd "$clone" && exec "${as_user[@]}" env -i PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" "$@" \
        packaging/release
}
# A release, its output in the file given; or started in the
# background, as the process $!, whose status is the release's own.
release() {
    local output=$1
    shift
    (release_in_clone "$@") >"$output" 2>&1
}
start_release() {
    local output=$1
    shift
    (release_in_clone "$@" >"$output" 2>&1) &
}
sums=$clone/build/garble-$version/SHA256SUMS
# Waits for a condition that the next step needs, while the release of
# the process given runs, within a bound that only a release that hangs
# reaches; where it ends before, its output ($watched) is shown.
watched=
wait_for() {
    local release=$1 tries=0
    shift
    until "$@"; do
        kill -0 "$release" 2>/dev/null || "$@" || fail "the release ended before: $*: $(cat "$watched" 2>/dev/null)"
        tries=$((tries + 1))
        [ "$tries" -lt 6000 ] || fail "waited 10 minutes for: $*"
        sleep 0.1
    done
}
# A release started behind a shut gate, its process in $started, once it
# is at the gate; in a process group of its own, which a signal to it
# reaches whole, and where SIGINT is not ignored.
start_at_the_gate() {
    local output=$1
    shift
    : >"$gate"
    rm -f "$scratch/at-the-gate"
    watched=$output
    set -m
    start_release "$output" "$@"
    started=$!
    set +m
    wait_for "$started" test -e "$scratch/at-the-gate"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A clean release, and beside it another, which is refused, naming it.
start_at_the_gate "$scratch/clean.log"
first=$started
holder=$(sed -n 's/^process \([0-9]*\) .*/\1/p' "$clone/build/release.lock")
start_release "$scratch/second.log"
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
# Told to wait, it waits, saying so, and is refused once its time is up.
waited_from=$(now_ms)
release "$scratch/waiting.log" GARBLE_RELEASE_WAIT=1 || true
waited=$(($(now_ms) - waited_from))
if ! grep -q "another packaging/release runs in this clone, process $holder .*: waiting for it to end, 1 s at most" \
    "$scratch/waiting.log" || ! grep -q "process $holder .*: wait for it to end$" "$scratch/waiting.log"; then
    fail "a release told to wait 1 s did not wait, saying so, and end: $(cat "$scratch/waiting.log")"
fi
[ "$waited" -ge 1000 ] || fail "a release told to wait 1 s ended after $waited ms"
# A refusal says nothing else: no command of the release's failed.
for log in second waiting; do
    ! grep -q -e 'stopped:' -e 'packaging/release: line [0-9]*:' "$scratch/$log.log" ||
        fail "a refusal says that something else failed: $(cat "$scratch/$log.log")"
done
# A wait beyond what it takes is refused as such.
release "$scratch/too-long.log" GARBLE_RELEASE_WAIT=99999999999999999999 &&
    fail "a wait of 99999999999999999999 s was taken: $(cat "$scratch/too-long.log")"
grep -q 'GARBLE_RELEASE_WAIT is "99999999999999999999", not a number of seconds from 0 to 86400' "$scratch/too-long.log" ||
    fail "a wait out of range was not refused as such: $(cat "$scratch/too-long.log")"
# SIGINT and SIGHUP, to a release that waits, end it with their status.
for signal in INT:130 HUP:129; do
    log=$scratch/signalled-${signal%:*}.log
    set -m
    start_release "$log" GARBLE_RELEASE_WAIT=600
    signalled=$!
    watched=$log
    set +m
    wait_for "$signalled" grep -qs 'waiting for it to end, 600 s at most' "$log"
    kill "-${signal%:*}" -- "-$signalled"
    status=0
    wait "$signalled" || status=$?
    [ "$status" = "${signal#*:}" ] ||
        fail "SIG${signal%:*} ended a waiting release with status $status, not ${signal#*:}: $(cat "$log")"
    grep -q "stopped by SIG${signal%:*}; no release made" "$log" ||
        fail "the release stopped by SIG${signal%:*} does not say so: $(cat "$log")"
done
rm "$gate"
wait "$first" || fail "the clean release failed: $(cat "$scratch/clean.log")"
[ "$(wc -l <"$sums")" = 3 ] || fail "the release is not of 3 files: $(cat "$sums")"
cp "$sums" "$scratch/clean.sums"

# What could change a file: variables; tools first on PATH that change
# the tarballs; a function of BASH_ENV's that gives the .deb another
# maintainer; a TMPDIR where nothing can be written; an untracked header
# on the include path that defines rand() away; the user's git settings
# and attributes and the tree's; and a tracked file edited while the
# release runs.
cat >"$clone/src/cstdlib" <<'EOF'
#include_next <cstdlib>
#define rand() 0
EOF
printf '[core]\n\tautocrlf = true\n[tar]\n\tumask = 0\n' >"$scratch/home/.gitconfig"
echo '* text eol=crlf' >"$scratch/home/.config/git/attributes"
git_in_clone config tar.umask 0
echo '* eol=crlf' >"$clone/.git/info/attributes"
mkdir "$scratch/tools" "$scratch/unwritable"
printf '#!/bin/sh\nexec %s "$@" --owner=1000\n' "$(command -v tar)" >"$scratch/tools/tar"
printf '#!/bin/sh\nexec %s "$@" -1\n' "$(command -v gzip)" >"$scratch/tools/gzip"
chmod 0755 "$scratch/tools/tar" "$scratch/tools/gzip"
# shellcheck disable=SC2016 # the function's own words
echo 'cmake() { command cmake "$@" -DGARBLE_MAINTAINER="Somebody Else <else@example.invalid>"; }' >"$scratch/bash_env"
chmod 0555 "$scratch/unwritable"
[ "$(id -u)" != 0 ] || chown -R 65534:65534 "$scratch"
# shellcheck disable=SC2054 # a linker's option, one word
hostile=(DEB_HOST_ARCH=arm64 DEB_BUILD_OPTIONS=nostrip DEB_CFLAGS_APPEND=-O1 'TAR_OPTIONS=--exclude=*/bin/garble' GZIP=-1
    CC=false CXX=false CXXFLAGS=-DNDEBUG=0 LDFLAGS=-Wl,--build-id CMAKE_BUILD_TYPE=Debug
    SOURCE_DATE_EPOCH=1 ZIG_GLOBAL_CACHE_DIR=/nonexistent GIT_CONFIG_PARAMETERS="'core.autocrlf'='true'"
    GIT_DIR=/nonexistent GIT_WORK_TREE=/nonexistent
    LC_ALL=C.UTF-8 TZ=Asia/Tokyo BASH_ENV="$scratch/bash_env")
start_at_the_gate "$scratch/hostile.log" "${hostile[@]}" PATH="$scratch/tools:$PATH" TMPDIR="$scratch/unwritable"
hostile_release=$started
# And a tracked file of the tree edited while the release makes its packages.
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
for tool in tar gzip dpkg-deb cmake; do
    grep -q "tools: /usr/s\?bin/$tool: " "$scratch/hostile.log" ||
        fail "the release does not name the system's $tool and its version: $(cat "$scratch/hostile.log")"
done
rm "$clone/src/cstdlib" "$scratch/home/.gitconfig" "$scratch/home/.config/git/attributes" "$clone/.git/info/attributes"
git_in_clone checkout -q src/letter_substitution.hpp

# A tracked file edited behind a mark that hides it from git status is
# refused, naming the file and the mark.
for mark in skip-worktree assume-unchanged; do
    git_in_clone update-index "--$mark" README.md
    echo "an edit behind $mark" >>"$clone/README.md"
    release "$scratch/marked.log" && fail "a tree edited behind $mark was taken: $(cat "$scratch/marked.log")"
    grep -q "README.md: other bytes (marked $mark, which git status does not show)" "$scratch/marked.log" ||
        fail "the file edited behind $mark was not named with its mark: $(cat "$scratch/marked.log")"
    git_in_clone update-index "--no-$mark" README.md
    git_in_clone checkout -q README.md
done

# A tracked file whose executable bit is not the commit's is refused,
# naming it.
for change in "-x +x packaging/prepare not executable" "+x -x README.md executable"; do
    read -r mode committed file said <<<"$change"
    chmod "$mode" "$clone/$file"
    release "$scratch/mode.log" && fail "$file, chmod $mode, was taken: $(cat "$scratch/mode.log")"
    grep -q "$file: $said" "$scratch/mode.log" || fail "$file, chmod $mode, was not named: $(cat "$scratch/mode.log")"
    chmod "$committed" "$clone/$file"
done

# The release's own clone, edited between its builds, stops it, naming
# the file changed and the file added.
start_at_the_gate "$scratch/clone-edited.log"
sources=$clone/build/release-builds/sources
sed -i 's/"HUL"/"HUX"/' "$sources/src/letter_substitution.hpp"
echo '#define rand() 0' >"$sources/src/cstdlib"
rm "$gate"
status=0
wait "$started" || status=$?
[ "$status" = 1 ] || fail "a release whose clone was edited ended with status $status: $(cat "$scratch/clone-edited.log")"
if ! grep -q "src/letter_substitution.hpp: other bytes" "$scratch/clone-edited.log" ||
    ! grep -q "src/cstdlib: added" "$scratch/clone-edited.log"; then
    fail "the release whose clone was edited does not name the files: $(cat "$scratch/clone-edited.log")"
fi
[ ! -e "$clone/build/garble-$version" ] || fail "the release whose clone was edited made a release"

# SIGTERM to the release's group, while it makes its packages.
start_at_the_gate "$scratch/terminated.log"
kill -TERM -- "-$started"
status=0
wait "$started" || status=$?
[ "$status" = 143 ] || fail "SIGTERM ended the release with status $status, not 143: $(cat "$scratch/terminated.log")"
grep -q 'stopped by SIGTERM; no release made' "$scratch/terminated.log" ||
    fail "the release stopped by SIGTERM does not say so: $(cat "$scratch/terminated.log")"
if [ -e "$clone/build/garble-$version" ] || [ -e "$clone/build/garble-$version.partial" ]; then
    fail "the release stopped by SIGTERM left a release folder: $(ls "$clone/build")"
fi

# SIGKILL leaves what it left; the next release removes it, saying so.
# ninja runs each command in a process group of its own, which outlives
# it, holding the clone's lock, until the gate lets it end.
start_at_the_gate "$scratch/killed.log"
kill -KILL -- "-$started"
wait "$started" || true
rm "$gate"
tries=0
until flock -n "$clone/build/release.lock" true; do
    tries=$((tries + 1))
    [ "$tries" -lt 6000 ] || fail "the commands of the killed release held its lock for 10 minutes"
    sleep 0.1
done
[ -e "$clone/build/garble-$version.partial" ] || fail "the killed release left no .partial folder, which the next should see"

# A package that cannot be made: its whole message is shown, with the
# disk's being full where the build says so, and its stage goes.
# A message of 32 lines, each to be shown.
plant='message(FATAL_ERROR "a package that cannot be made, No space left on device,'
for line in $(seq 30); do plant="$plant\\nline $line"; done
plant="$plant\\nwhose message ends here\")"
plant=$plant awk '/^if\(KIND STREQUAL "tarball"\)$/ { print ENVIRON["plant"] } { print }' \
    "$clone/packaging/package.cmake" >"$scratch/package.cmake"
cat "$scratch/package.cmake" >"$clone/packaging/package.cmake"
grep -q 'whose message ends here' "$clone/packaging/package.cmake" || fail "the failing package was not planted"
commit "a package that cannot be made"
[ "$(id -u)" != 0 ] || chown -R 65534:65534 "$scratch"
release "$scratch/failing.log" && fail "a release whose package cannot be made exited 0: $(cat "$scratch/failing.log")"
for said in "removes what a release that did not end left: build/garble-$version.partial build/release-builds/own" \
    'the packages of release cannot be made' 'a package that cannot be made' 'line 15' 'whose message ends here' \
    "No space left on device, on the disk of $clone/build/release-builds ([0-9]* KiB free)"; do
    grep -q "$said" "$scratch/failing.log" || fail "the failed release does not say \"$said\": $(cat "$scratch/failing.log")"
done
! grep -q 'CMakeError' "$scratch/failing.log" ||
    fail "the failed release shows CMake's log of its checks, whose failures are expected: $(cat "$scratch/failing.log")"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "a release wrote in the caller's TMPDIR: $(ls -A "$scratch/tmp")"
[ ! -e "$clone/build/release-builds/own" ] || fail "the failed release left its stages and HOME"
[ ! -e "$clone/build/garble-$version.partial" ] || fail "the failed release left its .partial folder"
git_in_clone reset -q --hard HEAD~1

# As root: a release beside another that holds the roots' lock is
# refused, naming it and no process of another mount namespace that holds
# a file of the same path; let through, it runs the commit's prepare, in
# its clone, with the settings that reach the package servers and none
# that could change a file, and it reads the commit's rows, not an
# untracked one.
if [ "$(id -u)" = 0 ]; then
    tree=$scratch/root-tree
    cp -a "$clone" "$tree"
    chown -R 0:0 "$tree"
    touch "$tree/cmake/machine/no-such-machine.cmake"
    root_release() {
        (cd "$tree" && exec env -i PATH="$PATH" HOME="$scratch/root-home" \
            DEB_CFLAGS_APPEND=-O1 http_proxy=http://127.0.0.1:9 packaging/release) >"$1" 2>&1
    }
    sh -c "exec 9>>'$roots_lock' && flock -s 9 && touch '$scratch/roots-held' && exec sleep 600" &
    roots_holder=$!
    unshare --mount --propagation private sh -c "mount -t tmpfs none /opt && exec 9>>'$roots_lock' &&
        touch '$scratch/decoy-holds' && exec sleep 600" &
    decoy=$!
    wait_for "$roots_holder" test -e "$scratch/roots-held"
    wait_for "$decoy" test -e "$scratch/decoy-holds"
    root_release "$scratch/root-refused.log" && fail "a root release beside a holder of the roots' lock was taken"
    kill "$roots_holder" "$decoy"
    wait "$roots_holder" "$decoy" || true
    grep -q "another packaging/release holds the roots of the machines' packages ($roots_lock), process $roots_holder (" \
        "$scratch/root-refused.log" || fail "the holder of the roots' lock was not named: $(cat "$scratch/root-refused.log")"
    ! grep -q "process $decoy " "$scratch/root-refused.log" ||
        fail "a process of another mount namespace was named as the holder: $(cat "$scratch/root-refused.log")"
    [ ! -e "$scratch/prepared" ] || fail "a refused root release ran prepare"
    root_release "$scratch/root.log" && fail "the root release went on past the test's prepare"
    grep -q "the test's prepare stops here" "$scratch/root.log" || fail "the root release did not run the commit's prepare: $(cat "$scratch/root.log")"
    grep -qx "folder=$tree/build/release-builds/sources" "$scratch/prepared" ||
        fail "prepare ran from another folder than the release's clone: $(cat "$scratch/prepared")"
    grep -qx 'variable http_proxy=http://127.0.0.1:9' "$scratch/prepared" ||
        fail "prepare was not given the setting of the package servers: $(cat "$scratch/prepared")"
    ! grep -q 'variable DEB_CFLAGS_APPEND=' "$scratch/prepared" ||
        fail "prepare was given what could change a file: $(cat "$scratch/prepared")"
    grep -q '^preset=release ' "$scratch/prepared" || fail "prepare read no list: $(cat "$scratch/prepared")"
    ! grep -q no-such-machine "$scratch/prepared" || fail "prepare read the tree's untracked row: $(cat "$scratch/prepared")"
    # The system's git settings and attributes, in a mount namespace whose
    # /etc has them: git is seen to take them there, and the release not.
    cp -a /etc "$scratch/etc"
    echo '* text eol=crlf' >"$scratch/etc/gitattributes"
    printf '[core]\n\tautocrlf = true\n' >"$scratch/etc/gitconfig"
    in_etc_with_attributes() {
        # shellcheck disable=SC2016 # the arguments of the namespace's shell
        unshare --mount --propagation private sh -c 'mount --bind "$0" /etc && exec "$@"' "$scratch/etc" "$@"
    }
    taken=$(in_etc_with_attributes "${as_user[@]}" env HOME="$scratch/home" git -C "$clone" check-attr eol -- README.md)
    [ "$taken" = "README.md: eol: crlf" ] || fail "git does not take the planted /etc/gitattributes: $taken"
    taken=$(in_etc_with_attributes git config --system core.autocrlf)
    [ "$taken" = true ] || fail "git does not take the planted /etc/gitconfig: $taken"
    rm -rf "$clone/build/garble-$version"
    # shellcheck disable=SC2016 # the arguments of the release's shell
    in_etc_with_attributes "${as_user[@]}" env -i PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" \
        sh -c 'cd "$0" && exec packaging/release' "$clone" >"$scratch/system-attributes.log" 2>&1 ||
        fail "the release beside /etc/gitattributes and /etc/gitconfig failed: $(cat "$scratch/system-attributes.log")"
    cmp -s "$sums" "$scratch/clean.sums" ||
        fail "the release beside /etc/gitattributes and /etc/gitconfig differs from the clean one: $(diff "$scratch/clean.sums" "$sums")"
fi
echo "release: the same SHA256SUMS beside every variable, tool, file and setting that could change them; a second release, a wait, the signals, marked and edited files, a killed release and a failing package each refused, stopped or cleared as they should"
