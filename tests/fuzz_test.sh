#!/bin/sh
# SPDX-License-Identifier: BSD-2-Clause
# Fuzzes the byte loop for a bounded time from the checked-in corpus. New
# inputs go to a scratch directory; a failing one is left in the build
# directory, to be copied into the corpus as a regression case.
# usage: fuzz_test.sh FUZZER CORPUS_DIR SECONDS ARTIFACT_DIR
set -eu
test_name="fuzz"
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/lib.sh"
make_scratch
work=$scratch
mkdir -p "$4"
"$1" -max_total_time="$3" -print_final_stats=1 -artifact_prefix="$4/" "$work" "$2"
