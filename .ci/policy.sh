# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=bash
# What .ci/run decides, apart from how it runs things, so that
# tests/ci_policy_test.sh can feed it known runs. Each check says why it
# refuses, on standard error, and returns 1.
#
#   allowed_skips C_LIBRARY LACKS CANNOT_RUN SUITE FUSE
#                                the skips that a build's suite may have in
#                                CI, one "TEST KIND" a line (TEST may be *):
#                                everything the suites need is installed,
#                                so a skip is allowed only where the build,
#                                its machine's row, the suite or the machine
#                                says that it must skip. SUITE is checkout,
#                                or unpacked for the suite of the unpacked
#                                source tarball; FUSE yes where disorderfs
#                                can mount here
#   skipped_tests LOG            the tests that CTest's output LOG says
#                                were skipped, one a line
#   refuse_skips PRESET LOG LAST_TEST_LOG ALLOWED...
#                                refuses every skip of the workflow whose
#                                output is LOG but those ALLOWED ("TEST
#                                KIND" each): each skipped test's kind is
#                                what it said in that run, which CTest keeps
#                                in LAST_TEST_LOG
#   refuse_package_skips PRESET LOG
#                                refuses a run whose package tests skipped:
#                                every Linux build makes its tarballs
#   require_musl_rand PRESET LOG refuses a run in which the test of musl's
#                                own rand() did not run and pass
#   require_deb PRESET C_LIBRARY LACKS DEB FOLDER ARCHITECTURE
#                                refuses a Linux glibc build of a machine
#                                that Debian has libc6 for (LACKS names no
#                                libc6) that names no .deb (DEB), or whose
#                                package test made none in FOLDER that is
#                                a .deb of that machine (ARCHITECTURE, as
#                                dpkg names it)
#   job_needs PRESET             the jobs that must have ended, and passed,
#                                before a job that takes what PRESET's
#                                workflow makes starts, a line each: a
#                                cross build's suite compares its garble
#                                with its reference's
#   needs_of JOB                 the jobs that JOB needs, a line each, from
#                                the list (build_reference, of
#                                packaging/machines.sh): a build's, its
#                                reference's; the unpacked suite, the
#                                README's build's (readme_build), whose
#                                source tarball it unpacks
#   jobs_ran EVENTS JOB...       refuses a run of the jobs, EVENTS, in which
#                                a JOB did not start once and end with
#                                status 0 (a failure fails the run, however
#                                the queue went on), or one started before
#                                a job that it needs (needs_of) had passed;
#                                EVENTS has a line each, its fields parted
#                                by tabs, "start" and the job, or "end",
#                                the job and its status
#   reprotest_packages_of PACKAGES
#                                the files of a build's packages, its
#                                GARBLE_PACKAGES (a CMake list), that
#                                reprotest compares, on one line as it takes
#                                them: all of them, for every build,
#                                FreeBSD's and those without a .deb too
#   release_files_agree FILES SUMS
#                                refuses a release whose files (SUMS) are
#                                not FILES, those that its builds make
#                                (cmake/release_files.cmake), which the
#                                README's table is checked against
#                                (tests/readme_table_test.cmake)
#   releases_agree SUMS SUMS     refuses two releases whose SHA256SUMS differ
#   reprotest_path SOURCE_DIR    the PATH that reprotest runs with, on
#                                which .ci/bin's fusermount comes first

allowed_skips() {
    # A musl build's suite says what musl's stdio does not do, and what a
    # static garble cannot take (tests/lib.sh); same_bytes, which compares
    # with a garble of its C library, skips nowhere (refuse_skips).
    [ "$1" != musl ] || echo "* c-library"
    local test
    [[ " $2 " != *" valgrind "* ]] || echo "memcheck debian"
    # Without libc6, there is no .deb to lint.
    [[ " $2 " != *" libc6 "* ]] || echo "lintian debian"
    # Without coreutils, no stdbuf to set garble's buffering from outside.
    if [[ " $2 " == *" coreutils "* ]]; then
        for test in SystemCallFault.AFlushBeforeAnUnbufferedReadFails \
            SystemCallFault.EachWriteFailsInTurnHoweverTheBufferingWasSet \
            Terminal.OutputRefusedBehindAnUnbufferedPipeIsReported \
            Terminal.AFailedFlushIntoALineBufferedPipeStopsTheRunAtOnce; do
            echo "$test debian"
        done
    fi
    [[ " $3 " != *" valgrind "* ]] || echo "memcheck system"
    # An unpacked tarball has no commit to make a source tarball of.
    [ "$4" != unpacked ] || echo "source_tarball system"
    # Where FUSE cannot mount, reprotest's file ordering is left out too.
    [ "$5" = yes ] || echo "unmount system"
}

skipped_tests() { sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (Skipped)$/\1/p' "$1"; }

refuse_skips() {
    local preset=$1 log=$2 last_test_log=$3 test said kind allowed ok
    shift 3
    while read -r test; do
        said=$(awk -v test="$test" '$0 ~ "^[0-9]+/[0-9]+ Test: " && $NF == test { on = 1; next }
            on && $0 ~ "^\"" && $0 ~ " end time: " { exit } on' "$last_test_log")
        kind=$(grep -o 'skipped \[[a-z-]*\]' <<<"$said" | sed 's/.*\[\(.*\)\]/\1/' | sort -u || true)
        ok=
        if [ "$test" != same_bytes ] && [ -n "$kind" ] && [ "$(wc -l <<<"$kind")" -eq 1 ]; then
            for allowed; do
                # shellcheck disable=SC2053 # the allowed test's name may be a pattern
                if [[ $test == ${allowed% *} && $kind == "${allowed##* }" ]]; then ok=1; fi
            done
        fi
        if [ -z "$ok" ]; then
            echo "CI: $preset: $test skipped, of kind \"${kind//$'\n'/, }\", where it may not (allowed: ${*:-none}):" >&2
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
    grep -Eq '^ *[0-9]+/[0-9]+ Test +#[0-9]+: CLibrary\.TheMuslBuildDrawsMuslsOwnSequence \.+ +Passed' "$2" || {
        echo "CI: $1: the test of musl's own rand() did not run and pass" >&2
        return 1
    }
}

require_deb() {
    local preset=$1 c_library=$2 lacks=$3 deb=$4 folder=$5 architecture=$6 made
    [ "$c_library" = glibc ] && [[ " $lacks " != *" libc6 "* ]] || return 0
    if [ -z "$deb" ]; then
        echo "CI: $preset: the build names no .deb, though Debian has libc6 for its machine" >&2
        return 1
    elif [ ! -e "$folder/$deb" ]; then
        echo "CI: $preset: the build names a .deb, $deb, which the package test did not make" >&2
        return 1
    elif ! made=$(dpkg-deb -f "$folder/$deb" Architecture 2>&1) || [ "$made" != "$architecture" ]; then
        echo "CI: $preset: $deb, which the package test made, is no .deb of $architecture: $made" >&2
        return 1
    fi
}

job_needs() {
    [ -z "$1" ] || echo "build_workflow $1"
}

# shellcheck disable=SC2154 # the list's (packaging/machines.sh), and .ci/run's
needs_of() {
    case $1 in
    "build_workflow "*) job_needs "${build_reference[${1#build_workflow }]}" ;;
    unpacked_suite) job_needs "$readme_build" ;;
    esac
}

jobs_ran() {
    local events=$1 job need
    shift
    awk -F '\t' 'FILENAME == ARGV[1] { queued[$0] = 1; next }
        FILENAME == ARGV[2] { needs[$1] = needs[$1] "\t" $2; next }
        $1 == "start" {
            started[$2]++
            count = split(substr(needs[$2], 2), need, "\t")
            for (i = 1; i <= count; i++)
                if (!(need[i] in passed)) {
                    print "CI: " $2 " started before " need[i] ", which it needs, had passed"; bad = 1; exit
                }
        }
        $1 == "end" && $3 == 0 { passed[$2] = 1 }
        END {
            if (bad) exit 1
            for (job in queued) {
                if (started[job] != 1) { print "CI: " job " was queued, and started " started[job] + 0 " times"; exit 1 }
                if (!(job in passed)) { print "CI: " job " did not end and pass"; exit 1 }
            }
        }' <(printf '%s\n' "$@") <(for job; do
        needs_of "$job" | while read -r need; do printf '%s\t%s\n' "$job" "$need"; done
    done) "$events" >&2
}

reprotest_packages_of() {
    local file files=()
    for file in ${1//;/ }; do files+=("build/package/$file"); done
    echo "${files[*]}"
}

release_files_agree() {
    if ! diff "$1" <(awk '{ print $2 }' "$2" | LC_ALL=C sort) >&2; then
        echo "CI: the release's files (>) are not those that its builds make (<)" >&2
        return 1
    fi
}

releases_agree() {
    if ! cmp -s "$1" "$2"; then
        echo "CI: two runs of packaging/release made other files:" >&2
        diff "$1" "$2" >&2 || true
        return 1
    fi
}

reprotest_path() { echo "$1/.ci/bin:$PATH"; }
