# SPDX-License-Identifier: BSD-2-Clause
# The builds of the release, one list: the configure presets of
# CMakePresets.json that inherit debian-cross (another machine, with glibc,
# by Debian's cross compilers) or musl-cross (another machine, static, with
# Debian's musl and zig), each naming its machine (GARBLE_MACHINE), whose
# facts are its row, cmake/machine/NAME.cmake; and the presets of this
# machine and of FreeBSD that say so themselves ("vendor": { "garble":
# { "release": true } }). packaging/prepare, packaging/release and .ci/run
# read it through this script (packaging/machines.sh), and the presets test
# (tests/presets_test.cmake) checks that each row has its two presets and
# each machine's preset its row.
#
#   cmake -P cmake/machines.cmake    prints one build a line:
#       PRESET C_LIBRARY MACHINE TOOLCHAIN_FILE TRIPLET RUNS ROOT MUSL_ROOT LACKS CANNOT_RUN
#     C_LIBRARY is glibc, musl or freebsd, as the toolchain file links
#     (glibc where the preset names none: this Debian's own); MACHINE the
#     machine as Debian names it, or "-" for this one (and FreeBSD's);
#     TRIPLET its GNU triplet, whose cross compiler the build needs; RUNS
#     qemu, native where this processor runs the build's programs itself,
#     or none where nothing here runs them (FreeBSD's); ROOT where
#     cmake/make_target_root.cmake puts the root of the machine's Debian
#     packages; MUSL_ROOT, for a musl build where Debian has no musl-dev
#     for the machine, where cmake/make_musl.cmake puts the musl it
#     builds; LACKS what Debian lacks for the machine, and CANNOT_RUN
#     what of its root cannot run here, each comma-separated.
#     Each field that does not apply is "-". It ends with a line "end",
#     which a reader takes for the list read whole.
#
# Included, garble_read_machines(PRESETS_JSON) sets garble_builds to the
# presets' names, in their order, and for each NAME
#   garble_build_<NAME>_toolchain  its toolchain file, relative to the
#                                  source root, or empty
#   garble_build_<NAME>_kind       glibc or musl for another machine's
#                                  build (its preset's parent says which),
#                                  or release for one that says so itself
#   garble_build_<NAME>_machine    the machine it names, or empty
# and garble_read_toolchain(FILE MACHINE) reads what a toolchain file
# sets for a machine (empty for none) into garble_c_library,
# garble_triplet, garble_debian_architecture, garble_qemu,
# garble_target_root, garble_musl_root, garble_debian_lacks and
# garble_qemu_cannot_run.
cmake_minimum_required(VERSION 3.25)

function(garble_read_machines presets_json)
    set(builds "")
    string(JSON count LENGTH "${presets_json}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON preset GET "${presets_json}" configurePresets ${index})
        string(JSON name GET "${preset}" name)
        string(JSON inherits ERROR_VARIABLE no_parent GET "${preset}" inherits)
        string(JSON released ERROR_VARIABLE not_released GET "${preset}" vendor garble release)
        string(JSON machine ERROR_VARIABLE no_machine GET "${preset}" cacheVariables GARBLE_MACHINE)
        if(no_machine)
            set(machine "")
        endif()
        if(NOT no_parent AND inherits MATCHES "^(debian-cross|musl-cross)$")
            if(inherits STREQUAL "debian-cross")
                set(kind glibc)
            else()
                set(kind musl)
            endif()
            # The parent names the toolchain file of every machine of its kind.
            set(toolchain "")
            foreach(other RANGE ${last})
                string(JSON other_name GET "${presets_json}" configurePresets ${other} name)
                if(other_name STREQUAL inherits)
                    string(JSON toolchain ERROR_VARIABLE toolchain_missing
                        GET "${presets_json}" configurePresets ${other} toolchainFile)
                    if(toolchain_missing)
                        set(toolchain "")
                    endif()
                endif()
            endforeach()
        elseif(NOT not_released AND released)
            set(kind release)
            string(JSON toolchain ERROR_VARIABLE toolchain_missing GET "${preset}" toolchainFile)
            if(toolchain_missing)
                set(toolchain "")
            endif()
        else()
            continue()
        endif()
        string(REPLACE "\${sourceDir}/" "" toolchain "${toolchain}")
        list(APPEND builds ${name})
        set(garble_build_${name}_toolchain "${toolchain}" PARENT_SCOPE)
        set(garble_build_${name}_kind ${kind} PARENT_SCOPE)
        set(garble_build_${name}_machine "${machine}" PARENT_SCOPE)
    endforeach()
    set(garble_builds ${builds} PARENT_SCOPE)
endfunction()

# What a toolchain file sets, read in a scope of its own; a toolchain file
# read so (in script mode) sets its facts and makes nothing.
function(garble_read_toolchain file machine)
    set(GARBLE_MACHINE ${machine})
    include(${file})
    set(garble_c_library "${GARBLE_TOOLCHAIN_C_LIBRARY}" PARENT_SCOPE)
    set(garble_triplet "${GARBLE_GNU_TRIPLET}" PARENT_SCOPE)
    set(garble_debian_architecture "${GARBLE_DEBIAN_ARCHITECTURE}" PARENT_SCOPE)
    set(garble_qemu "${GARBLE_TARGET_QEMU}" PARENT_SCOPE)
    set(garble_target_root "${GARBLE_TARGET_ROOT}" PARENT_SCOPE)
    set(garble_musl_root "${GARBLE_MUSL_ROOT}" PARENT_SCOPE)
    set(garble_debian_lacks "${GARBLE_DEBIAN_LACKS}" PARENT_SCOPE)
    set(garble_qemu_cannot_run "${GARBLE_QEMU_CANNOT_RUN}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    get_filename_component(source_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
    file(READ ${source_root}/CMakePresets.json presets_json)
    garble_read_machines("${presets_json}")
    foreach(name IN LISTS garble_builds)
        set(kind ${garble_build_${name}_kind})
        set(machine ${garble_build_${name}_machine})
        set(toolchain ${garble_build_${name}_toolchain})
        if(NOT kind STREQUAL release AND NOT machine)
            message(FATAL_ERROR "The preset ${name} names no machine (GARBLE_MACHINE).")
        endif()
        if(kind STREQUAL release AND NOT toolchain)
            # This Debian's own compiler and C library.
            set(line "${name} glibc - - - native - - - -")
        else()
            if(NOT EXISTS ${source_root}/${toolchain})
                message(FATAL_ERROR "The preset ${name} names no toolchain file that is here (\"${toolchain}\").")
            endif()
            garble_read_toolchain(${source_root}/${toolchain} "${machine}")
            if(NOT kind STREQUAL release AND NOT garble_c_library STREQUAL kind)
                message(FATAL_ERROR "The preset ${name} is a ${kind} build, "
                    "but its toolchain file ${toolchain} links ${garble_c_library}.")
            endif()
            if(garble_qemu)
                set(runs qemu)
            elseif(garble_c_library STREQUAL freebsd)
                set(runs none)
            else()
                set(runs native)
            endif()
            list(JOIN garble_debian_lacks , lacks)
            list(JOIN garble_qemu_cannot_run , cannot_run)
            foreach(field garble_triplet garble_musl_root lacks cannot_run)
                if("${${field}}" STREQUAL "")
                    set(${field} -)
                endif()
            endforeach()
            set(fields ${garble_debian_architecture} ${toolchain} ${garble_triplet} ${runs})
            if(NOT garble_debian_architecture)
                set(fields - ${toolchain} ${garble_triplet} ${runs} - - - -)
            else()
                list(APPEND fields ${garble_target_root} ${garble_musl_root} ${lacks} ${cannot_run})
            endif()
            list(JOIN fields " " fields)
            set(line "${name} ${garble_c_library} ${fields}")
        endif()
        # message() goes to standard error; the list goes to standard output.
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo end)
endif()
