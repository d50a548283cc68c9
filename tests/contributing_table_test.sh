#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# CONTRIBUTING.md's "Where to change what" holds: every file and folder
# that it names is there, and every setting (GARBLE_...) or function
# (garble_...) that a row names is set or defined in one of the files of
# that row. Seen first to refuse the table with the packages' settings
# given to packaging/CMakeLists.txt, and with a file that is not there.
# usage: contributing_table_test.sh SOURCE_DIR
set -eu
test_name="contributing table"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
cd "$1"
make_scratch

# What is wrong with the table of the document given, a line each.
problems() {
    sed -n '/^## Where to change what$/,/^## /p' "$1" | grep '^| ' | tail -n +2 |
        while IFS= read -r row; do
            where=${row#|*|}
            # shellcheck disable=SC2016 # backticks, not a command
            names=$(printf '%s\n' "$where" | grep -o '`[^`]*`' | tr -d '`')
            files=''
            for name in $names; do
                case $name in
                */* | *.*)
                    if [ -e "$name" ]; then files="$files $name"; else echo "no $name, which the table names"; fi
                    ;;
                esac
            done
            for name in $names; do
                case $name in
                GARBLE_*) pattern="set(${name}[ )]" ;;
                garble_*) pattern="function(${name}[ )]" ;;
                *) continue ;;
                esac
                found=''
                for file in $files; do
                    [ ! -f "$file" ] || ! grep -q "$pattern" "$file" || found=1
                done
                [ -n "$found" ] || echo "$name is set in none of${files:- no file}, where the table says"
            done
        done
}

# shellcheck disable=SC2016 # backticks, not a command
sed 's#^\(| the packages. names.*\)`cmake/packages.cmake`#\1`packaging/CMakeLists.txt`#' CONTRIBUTING.md >"$scratch/moved"
! cmp -s CONTRIBUTING.md "$scratch/moved" || fail "the packages' row was not moved"
problems "$scratch/moved" | grep -q 'GARBLE_DEB is set in none of' ||
    fail "a table that gives GARBLE_DEB to packaging/CMakeLists.txt was taken: $(problems "$scratch/moved")"
# shellcheck disable=SC2016 # backticks, not a command
sed 's|`src/letter_substitution.hpp`|`src/letters.hpp`|' CONTRIBUTING.md >"$scratch/missing"
problems "$scratch/missing" | grep -q 'no src/letters.hpp' ||
    fail "a table that names a file that is not there was taken: $(problems "$scratch/missing")"

said=$(problems CONTRIBUTING.md)
[ -z "$said" ] || fail "$said"
