# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=bash
# What .ci/run decides after a workflow, and of the two releases, apart
# from how it runs them, so that tests/ci_policy_test.sh can feed it known
# runs. Each says why it refuses, on standard error, and returns 1.
#
#   allowed_skip_kinds C_LIBRARY LACKS CANNOT_RUN
#                                the kinds of skip that a build may have,
#                                one a line: a musl build what musl's
#                                stdio does not do and what a static garble
#                                cannot take (c-library); a build of a
#                                machine whose row says Debian lacks a
#                                package (LACKS not empty), what needs it
#                                (debian); of one whose root has a program
#                                that cannot run here (CANNOT_RUN not
#                                empty), what needs that (system)
#   skipped_tests LOG            the tests that CTest's output LOG says
#                                were skipped, one a line
#   refuse_skips PRESET LOG LAST_TEST_LOG KIND...
#                                refuses every skip of the workflow whose
#                                output is LOG, but of the KINDs given
#                                (tests/lib.sh): each skipped test's kind
#                                is what it said in that run, which CTest
#                                keeps in LAST_TEST_LOG
#   refuse_package_skips PRESET LOG
#                                refuses a run whose package tests skipped:
#                                every Linux build makes its tarballs
#   require_musl_rand PRESET LOG refuses a run in which the test of musl's
#                                own rand() did not run and pass
#   releases_agree SUMS SUMS     refuses two releases whose SHA256SUMS differ

allowed_skip_kinds() {
    [ "$1" != musl ] || echo c-library
    [ -z "$2" ] || echo debian
    [ -z "$3" ] || echo system
}

skipped_tests() { sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (Skipped)$/\1/p' "$1"; }

refuse_skips() {
    local preset=$1 log=$2 last_test_log=$3 test said kind
    shift 3
    while read -r test; do
        said=$(awk -v test="$test" '$0 ~ "^[0-9]+/[0-9]+ Test: " && $NF == test { on = 1; next }
            on && $0 ~ "^\"" && $0 ~ " end time: " { exit } on' "$last_test_log")
        kind=$(grep -o 'skipped \[[a-z-]*\]' <<<"$said" | sed 's/.*\[\(.*\)\]/\1/' | sort -u || true)
        if [ -z "$kind" ] || [ "$(wc -l <<<"$kind")" -ne 1 ] || [[ " $* " != *" $kind "* ]]; then
            echo "CI: $preset: $test skipped, of kind \"${kind//$'\n'/, }\", where only ${*:-none} may:" >&2
            grep 'skipped' <<<"$said" >&2 || true
            return 1
        fi
    done < <(skipped_tests "$log")
}

refuse_package_skips() {
    if skipped_tests "$2" | grep -qx -e package -e package_reproducible -e package_as_user; then
        echo "CI: $1: the package tests skipped, though every Linux build makes its tarballs" >&2
        return 1
    fi
}

require_musl_rand() {
    grep -Eq 'CLibrary\.TheMuslBuildDrawsMuslsOwnSequence \.+ +Passed' "$2" || {
        echo "CI: $1: the test of musl's own rand() did not run and pass" >&2
        return 1
    }
}

releases_agree() {
    if ! cmp -s "$1" "$2"; then
        echo "CI: two runs of packaging/release made other files:" >&2
        diff "$1" "$2" >&2 || true
        return 1
    fi
}
