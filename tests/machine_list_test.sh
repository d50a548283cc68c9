#!/bin/bash
# SPDX-License-Identifier: BSD-2-Clause
# The list of the release's builds (cmake/machines.cmake) as the scripts
# read it (packaging/machines.sh): each fact by its name; a name that no
# reader knows, a line without a fact or with one twice, a line after the
# end, and a row that cannot be read, refused. The list and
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
refused read_machine_list <<<"$line lacks=" || fail "a line with its lacks twice was taken"
grep -q 'says lacks twice' "$scratch/said" || fail "the fact given twice was not named: $(cat "$scratch/said")"
refused read_machine_list < <(printf '%s\n' "$line" end "$line" end) || fail "a list that goes on after its end was taken"
grep -q 'goes on after its end' "$scratch/said" || fail "the second end was not named: $(cat "$scratch/said")"

# arm64's musl, as its row names it, not here.
mkdir "$scratch/source"
cp -R CMakePresets.json cmake "$scratch/source"
sed -i 's/^set(GARBLE_MUSL_TRIPLET .*/set(GARBLE_MUSL_TRIPLET no-such-musl)/' "$scratch/source/cmake/machine/arm64.cmake"
(cd "$scratch/source" && cmake -P cmake/machines.cmake) >"$scratch/no-musl-list" 2>&1 ||
    fail "the list was refused where arm64's musl is missing: $(cat "$scratch/no-musl-list")"
cmp -s "$scratch/list" "$scratch/no-musl-list" ||
    fail "the list differs where arm64's musl is missing: $(diff "$scratch/list" "$scratch/no-musl-list")"
# A row that is a symbolic link to itself is named as a row that cannot be
# read.
ln -s no-such-machine.cmake "$scratch/source/cmake/machine/no-such-machine.cmake"
(cd "$scratch/source" && cmake -P cmake/machines.cmake) >"$scratch/said" 2>&1 && fail "a row that cannot be read was taken"
grep -q 'cmake/machine/no-such-machine.cmake cannot be read' "$scratch/said" ||
    fail "the row that cannot be read was not named: $(cat "$scratch/said")"
rm "$scratch/source/cmake/machine/no-such-machine.cmake"
mkdir "$scratch/work"
cmake -DSOURCE_DIR="$scratch/source" -DWORK="$scratch/work" -P tests/presets_test.cmake >"$scratch/said" 2>&1 ||
    fail "the presets test failed where arm64's musl is missing: $(cat "$scratch/said")"
