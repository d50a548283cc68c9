#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Runs garble under valgrind's memcheck over a mixed input: text with every
# kind of line end and every byte value. First memcheck must be seen to
# fail on FAULTY, a program that decides on a value nothing wrote.
# usage: memcheck_test.sh GARBLE CORPUS_DIR FAULTY VALGRIND [VALGRIND_OPTION...]
# (VALGRIND: the command, or the path of the target's own in a cross build;
# GARBLE_VALGRIND_CANNOT_RUN, where set, says why it cannot run here, and
# it must then be seen not to)
set -eu
test_name="memcheck"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
garble=$1
corpus=$2
faulty=$3
valgrind=$4
shift 4
if ! command -v "$valgrind" >/dev/null 2>&1; then
    case $valgrind in
    */*) skip debian "no valgrind at $valgrind: Debian has no valgrind for this machine" ;;
    *) skip tool "valgrind is not installed (apt-get install valgrind)" ;;
    esac
fi
make_scratch
work=$scratch
if [ -n "${GARBLE_VALGRIND_CANNOT_RUN:-}" ]; then
    if "$valgrind" --tool=none "$garble" </dev/null >"$work/probe.log" 2>&1; then
        fail "valgrind runs here, where the build says it cannot: $GARBLE_VALGRIND_CANNOT_RUN"
    fi
    skip system "$GARBLE_VALGRIND_CANNOT_RUN: $(head -n 1 "$work/probe.log")"
fi
cat "$corpus"/* "$corpus"/* >"$work/input"
memcheck() {
    "$valgrind" --tool=memcheck --error-exitcode=1 --leak-check=full \
        --errors-for-leak-kinds=definite --quiet "$@"
}
if memcheck "$@" "$faulty" </dev/null >"$work/faulty.log" 2>&1; then
    echo "memcheck: found nothing wrong with $faulty, which uses memory that nothing wrote" >&2
    exit 1
fi
memcheck "$@" "$garble" <"$work/input" >"$work/output"
if [ "$(wc -c <"$work/output")" != "$(wc -c <"$work/input")" ]; then
    echo "memcheck: the output is not as long as the input" >&2
    exit 1
fi
