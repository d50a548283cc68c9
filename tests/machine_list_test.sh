#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
# The list of the release's builds (cmake/machines.cmake) as the scripts
# read it (packaging/machines.sh): each fact by its name, a name that no
# reader knows refused, and a line without a fact refused. The list and
# the presets test take a machine whose musl is not installed here, whose
# row they read for its facts alone: only its build needs its musl.
# usage: machine_list_test.sh SOURCE_DIR
set -eu
test_name="machine list"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
source_dir=$1
cd "$source_dir"
# shellcheck source=packaging/machines.sh
. packaging/machines.sh
make_scratch

cmake -P cmake/machines.cmake >"$scratch/list" || fail "the list cannot be made"
(read_machine_list <"$scratch/list") || fail "the list was refused"
read_machine_list <"$scratch/list"
if [ "${build_c_library[arm64-musl]}" != musl ] || [ "${build_reference[arm64-musl]}" != musl ] ||
    [ "${machine_lacks[armel]}" != valgrind ] || [ "${machine_cannot_run[mipsel]}" != valgrind ]; then
    fail "the list was misread: $(declare -p build_c_library build_reference machine_lacks machine_cannot_run)"
fi
line=$(grep '^preset=armel ' "$scratch/list")
refused() { ! ("$@") 2>"$scratch/said"; }
refused read_machine_list <<<"$line kernel=6.1" || fail "a fact that no reader knows was taken"
grep -q '"kernel=6.1", which is no fact known here' "$scratch/said" || fail "it was not named: $(cat "$scratch/said")"
refused read_machine_list <<<"${line/ lacks=valgrind/}" || fail "a line without its lacks was taken"
grep -q 'says no lacks' "$scratch/said" || fail "the fact missing was not named: $(cat "$scratch/said")"

# arm64's musl, as its row names it, not here.
mkdir "$scratch/source"
cp -R CMakePresets.json cmake "$scratch/source"
sed -i 's/^set(GARBLE_MUSL_TRIPLET .*/set(GARBLE_MUSL_TRIPLET no-such-musl)/' "$scratch/source/cmake/machine/arm64.cmake"
(cd "$scratch/source" && cmake -P cmake/machines.cmake) >"$scratch/no-musl-list" 2>&1 ||
    fail "the list was refused where arm64's musl is missing: $(cat "$scratch/no-musl-list")"
cmp -s "$scratch/list" "$scratch/no-musl-list" ||
    fail "the list differs where arm64's musl is missing: $(diff "$scratch/list" "$scratch/no-musl-list")"
mkdir "$scratch/work"
cmake -DSOURCE_DIR="$scratch/source" -DWORK="$scratch/work" -P tests/presets_test.cmake >"$scratch/said" 2>&1 ||
    fail "the presets test failed where arm64's musl is missing: $(cat "$scratch/said")"
