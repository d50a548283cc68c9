#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Runs garble under valgrind's memcheck over a mixed input: text with every
# kind of line end and every byte value.
# usage: memcheck_test.sh GARBLE CORPUS_DIR
set -eu
if ! command -v valgrind >/dev/null 2>&1; then
    echo "memcheck skipped: valgrind is not installed (apt-get install valgrind)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$2"/* "$2"/* >"$work/input"
valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --quiet "$1" <"$work/input" >"$work/output"
if [ "$(wc -c <"$work/output")" != "$(wc -c <"$work/input")" ]; then
    echo "memcheck: the output is not as long as the input" >&2
    exit 1
fi
