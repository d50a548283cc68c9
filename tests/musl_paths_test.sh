#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
# Two musl builds of root's that make the folder of their musl's paths at
# once (cmake/linux-musl.cmake) both take it whole: the first is held by
# strace for a while once it has begun making it, while the folder must be
# nowhere, or whole; the second starts then, and makes it meanwhile. Each is configured with the x86-64 musl
# toolchain, its folders in one of the test's own.
# usage: musl_paths_test.sh SOURCE_DIR
set -eu
test_name="musl paths"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
source_dir=$1
[ "$(id -u)" = 0 ] || skip system "only root's builds share the folder"
has strace || skip tool "no strace (apt-get install strace)"
[ -e /usr/lib/x86_64-linux-musl/libc.a ] || skip tool "no musl here (apt-get install musl-dev)"
has "zig-$(cmake -P "$source_dir/cmake/zig.cmake")" || has zig || skip tool "no zig (packaging/install-zig)"
make_scratch
mkdir "$scratch/project"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(paths LANGUAGES NONE)\n' >"$scratch/project/CMakeLists.txt"
# Configures the build NAME, run by the command given before cmake, if any.
configure() {
    local name=$1
    shift
    "$@" cmake -S "$scratch/project" -B "$scratch/$name" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/x86_64-linux-musl.cmake" \
        -DGARBLE_MUSL_PATHS_FOLDER="$scratch/shared" >"$scratch/$name.log" 2>&1
}
# The first stops at its first link, made while it makes the folder (strace
# says so in its log), and goes on once the second has ended. SIGSTOP, as
# the stop signals that a terminal sends are dropped in a process group
# that no shell of its session watches, as under setsid.
configure first strace -f -qq -o "$scratch/strace.log" -e trace=symlink,symlinkat \
    -e inject=symlink,symlinkat:signal=SIGSTOP:when=1 &
first=$!
# Not left stopped, however the test ends.
trap 'pkill -KILL -f -- "-B $scratch/first" || true; wait; rm -rf "$scratch"' EXIT
until grep -qs -- '--- stopped by SIGSTOP ---' "$scratch/strace.log"; do
    kill -0 "$first" 2>/dev/null || fail "the first build ended before it made the folder: $(cat "$scratch/first.log")"
    sleep 0.05
done
# The folder is made beside its place, and is there only whole.
for folder in "$scratch"/shared/*; do
    [[ $folder == *.* ]] || [ -f "$folder/libc.txt" ] || fail "$folder was there before it was whole"
done
configure second || fail "the second build failed: $(cat "$scratch/second.log")"
pkill -CONT -f "^cmake -S $scratch/project -B $scratch/first"
wait "$first" || fail "the first build failed: $(cat "$scratch/first.log")"
made=$(find "$scratch/shared" -mindepth 1 -maxdepth 1)
if [ "$(wc -l <<<"$made")" != 1 ] || [ ! -f "$made/libc.txt" ]; then
    fail "not one folder, whole: $made"
fi
