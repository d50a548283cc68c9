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
#   read_machines               reads the list of the other machines
#                               (cmake/machines.cmake) whole, or stops
#                               saying why, and sets
#     glibc_machines                 the glibc presets, each named for its
#                                    machine as Debian names it
#     musl_machines                  the static musl presets of the other
#                                    machines
#     machine_architecture[PRESET]   the machine as Debian names it
#     machine_toolchain[PRESET]      the preset's toolchain file
#     machine_triplet[PRESET]        its GNU triplet
#     machine_runs[PRESET]           qemu, or native
#     machine_root[PRESET]           the root of its Debian packages
#     machine_musl_root[PRESET]      the musl that cmake/make_musl.cmake
#                                    builds for it, or - for Debian's
#                                    musl-dev
#   debian_has MACHINE          whether Debian has the packages of a
#                               machine: its root then holds libc6's
#                               control files, for a .deb to depend on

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

# shellcheck disable=SC2034 # the arrays are for the scripts that source this file
read_machines() {
    local list preset architecture c_library toolchain triplet runs root musl_root
    list=$(mktemp)
    if ! cmake -P cmake/machines.cmake >"$list" 2>"$list.log" || [ "$(tail -n 1 "$list")" != end ]; then
        echo "$0: the list of machines (cmake -P cmake/machines.cmake) cannot be read whole:" >&2
        cat "$list.log" >&2
        rm -f "$list" "$list.log"
        exit 1
    fi
    glibc_machines=()
    musl_machines=()
    declare -gA machine_architecture=() machine_toolchain=() machine_triplet=() machine_runs=() \
        machine_root=() machine_musl_root=()
    while read -r preset architecture c_library toolchain triplet runs root musl_root; do
        [ "$preset" != end ] || break
        case $c_library in
        glibc) glibc_machines+=("$preset") ;;
        musl) musl_machines+=("$preset") ;;
        *)
            echo "$0: $preset: no C library \"$c_library\" is known here" >&2
            exit 1
            ;;
        esac
        machine_architecture[$preset]=$architecture
        machine_toolchain[$preset]=$toolchain
        machine_triplet[$preset]=$triplet
        machine_runs[$preset]=$runs
        machine_root[$preset]=$root
        machine_musl_root[$preset]=$musl_root
    done <"$list"
    rm -f "$list" "$list.log"
    if ((${#glibc_machines[@]} == 0)); then
        echo "$0: cmake/machines.cmake lists no glibc machine" >&2
        exit 1
    fi
}

debian_has() { [ -f "${machine_root[$1]}/DEBIAN/symbols" ]; }
