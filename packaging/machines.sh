# SPDX-License-Identifier: BSD-2-Clause
# shellcheck shell=bash
# Sourced by the bash scripts that make this Debian ready to build for every
# machine and build for each (packaging/prepare, packaging/release,
# .ci/run), from the source root:
#
#   install_missing PACKAGE...  installs, as root, those of the Debian
#                               packages that are missing; a name without
#                               a machine is this machine's package, or
#                               one for all
#   read_machines               reads the list of the release's builds
#                               (cmake/machines.cmake) whole, or stops
#                               saying why, and sets
#     builds                         every build's preset, in the list's order
#     other_machines                 the machines other than this one, as
#                                    Debian names them, each once
#     build_c_library[PRESET]        glibc, musl or freebsd
#     build_machine[PRESET]          its machine as Debian names it, or
#                                    empty for this one and FreeBSD
#     build_toolchain[PRESET]        its toolchain file, or empty
#     build_reference[PRESET]        the preset of the x86-64 garble that
#                                    its garble is compared with, or empty
#     machine_triplet[MACHINE]       the machine's GNU triplet
#     machine_runs[MACHINE]          qemu, or native
#     machine_root[MACHINE]          the root of its Debian packages
#     machine_musl_root[MACHINE]     the musl that cmake/make_musl.cmake
#                                    builds for it, or empty for Debian's
#                                    musl-dev
#     machine_lacks[MACHINE]         what Debian lacks for it, by
#                                    package, space-separated, or empty
#     machine_cannot_run[MACHINE]    the programs of its root that cannot
#                                    run here, space-separated, or empty
#   read_machine_list           the same, of a list on standard input
#   build_configure_line PRESET  the arguments that configure PRESET's
#                               build without its preset: its toolchain
#                               file and machine, or none
#   cached FOLDER NAME          the value of the setting NAME in the cache
#                               of the build in FOLDER

installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }

# apt's lists are fetched first, as they may be empty, or not know a
# machine added since they were.
lists_for=$(dpkg --print-foreign-architectures)
install_missing() {
    local missing=() package
    for package in "$@"; do
        installed "$package" || installed "$package:$(dpkg --print-architecture)" ||
            missing+=("$package")
    done
    if ((${#missing[@]} > 0)) || [ "$lists_for" != "$(dpkg --print-foreign-architectures)" ]; then
        apt-get update
        lists_for=$(dpkg --print-foreign-architectures)
    fi
    if ((${#missing[@]} > 0)); then
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# The list, whole, or a stop saying why; then its lines, each fact by its
# name (cmake/machines.cmake): a name that is not known here, a line
# without one of them or with one twice, and a line after the end, are
# refused.
read_machines() {
    local list
    list=$(mktemp)
    if ! cmake -P cmake/machines.cmake >"$list" 2>"$list.log" || [ "$(tail -n 1 "$list")" != end ]; then
        echo "$0: the list of builds (cmake -P cmake/machines.cmake) cannot be read whole:" >&2
        cat "$list.log" >&2
        rm -f "$list" "$list.log"
        exit 1
    fi
    read_machine_list <"$list"
    rm -f "$list" "$list.log"
}

machine_facts=(preset c_library machine toolchain triplet runs root musl_root lacks cannot_run reference)
# shellcheck disable=SC2034 # the arrays are for the scripts that source this file
read_machine_list() {
    local line words word name fact ended=
    local -A facts
    builds=()
    other_machines=()
    declare -gA build_c_library=() build_machine=() build_toolchain=() build_reference=() \
        machine_triplet=() machine_runs=() machine_root=() machine_musl_root=() machine_lacks=() \
        machine_cannot_run=()
    while read -r line; do
        if [ -n "$ended" ]; then
            echo "$0: the list of builds goes on after its end: $line" >&2
            exit 1
        fi
        if [ "$line" = end ]; then
            ended=1
            continue
        fi
        facts=()
        read -ra words <<<"$line"
        for word in "${words[@]}"; do
            name=${word%%=*}
            if [[ $word != *=* || " ${machine_facts[*]} " != *" $name "* ]]; then
                echo "$0: the list of builds says \"$word\", which is no fact known here (${machine_facts[*]}): $line" >&2
                exit 1
            fi
            if [ -n "${facts[$name]+set}" ]; then
                echo "$0: the list of builds says $name twice: $line" >&2
                exit 1
            fi
            facts[$name]=${word#*=}
        done
        for fact in "${machine_facts[@]}"; do
            [ -n "${facts[$fact]+set}" ] ||
                { echo "$0: the list of builds says no $fact: $line" >&2; exit 1; }
        done
        case ${facts[c_library]} in
        glibc | musl | freebsd) ;;
        *)
            echo "$0: ${facts[preset]}: no C library \"${facts[c_library]}\" is known here" >&2
            exit 1
            ;;
        esac
        builds+=("${facts[preset]}")
        build_c_library[${facts[preset]}]=${facts[c_library]}
        build_machine[${facts[preset]}]=${facts[machine]}
        build_toolchain[${facts[preset]}]=${facts[toolchain]}
        build_reference[${facts[preset]}]=${facts[reference]}
        [ -n "${facts[machine]}" ] || continue
        [ -n "${machine_root[${facts[machine]}]:-}" ] || other_machines+=("${facts[machine]}")
        machine_triplet[${facts[machine]}]=${facts[triplet]}
        machine_runs[${facts[machine]}]=${facts[runs]}
        machine_root[${facts[machine]}]=${facts[root]}
        machine_musl_root[${facts[machine]}]=${facts[musl_root]}
        machine_lacks[${facts[machine]}]=${facts[lacks]//,/ }
        machine_cannot_run[${facts[machine]}]=${facts[cannot_run]//,/ }
    done
    if ((${#builds[@]} == 0)); then
        echo "$0: cmake/machines.cmake lists no build" >&2
        exit 1
    fi
}

build_configure_line() {
    [ -z "${build_toolchain[$1]}" ] || echo "-DCMAKE_TOOLCHAIN_FILE=${build_toolchain[$1]}"
    [ -z "${build_machine[$1]}" ] || echo "-DGARBLE_MACHINE=${build_machine[$1]}"
}

cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
