# SPDX-License-Identifier: BSD-2-Clause
# The builds of the release, one list: for each row, cmake/machine/NAME.cmake
# (another machine, named as Debian names it), a glibc build NAME by
# Debian's cross compilers and a static musl build NAME-musl with Debian's
# musl and zig, whose presets cmake/machine_presets.cmake makes; and the
# presets of this machine and of FreeBSD in CMakePresets.json that say so
# themselves ("vendor": { "garble": { "release": true } }).
# packaging/prepare, packaging/release and .ci/run read it through this
# script (packaging/machines.sh), and tests/presets_test.cmake checks it.
#
#   cmake -P cmake/machines.cmake    prints one build a line, each fact a
#       word NAME=VALUE, in this order (VALUE empty where it does not apply):
#     preset      the build's configure preset
#     c_library   glibc, musl or freebsd, as its toolchain file links (glibc
#                 where it names none: this Debian's own)
#     machine     the machine as Debian names it, empty for this one (and
#                 FreeBSD's)
#     toolchain   its toolchain file, relative to the source root
#     triplet     its GNU triplet, whose cross compiler the build needs
#     runs        qemu, native where this processor runs the build's
#                 programs itself, or none where nothing here runs them
#     root        where cmake/make_target_root.cmake puts the root of the
#                 machine's Debian packages
#     musl_root   for a musl build where Debian has no musl-dev for the
#                 machine, where cmake/make_musl.cmake puts the musl it builds
#     lacks       what Debian lacks for the machine, comma-separated
#     cannot_run  what of its root cannot run here, comma-separated
#     reference   the preset of the x86-64 garble that a cross build's must
#                 write the same bytes as
#   It ends with a line "end", which a reader takes for the list read whole.
#
# Included, it defines
#   garble_row_kinds           the kinds of build of each row, in the
#                              list's order, each C_LIBRARY:PARENT:SUFFIX:
#                              PARENT the hidden preset that names its
#                              toolchain file (cmake/presets/base.json),
#                              SUFFIX what its preset adds to the row's name
#   garble_reference_preset(C_LIBRARY OUT)
#                              the preset of the reference garble of a cross
#                              build of that C library
#   garble_read_machines()     sets garble_builds to the builds' presets, in
#                              the list's order, and for each NAME
#                              garble_build_<NAME>_toolchain (relative to
#                              the source root, or empty), _kind (glibc or
#                              musl for another machine's, release for one
#                              that says so itself), _machine (or empty)
#                              and, for a row's, _parent (its hidden preset)
#   garble_read_toolchain(FILE MACHINE)
#                              reads what a toolchain file sets for a
#                              machine (empty for none) into
#                              garble_c_library, garble_triplet,
#                              garble_debian_architecture, garble_qemu,
#                              garble_target_root, garble_musl_root,
#                              garble_debian_lacks, garble_qemu_cannot_run,
#                              garble_system_name and garble_system_processor
#                              (empty where it leaves them to CMake: this
#                              system's)
cmake_minimum_required(VERSION 3.25)
get_filename_component(garble_source_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

set(garble_row_kinds glibc:debian-cross: musl:musl-cross:-musl)

function(garble_reference_preset c_library out)
    if(c_library STREQUAL musl)
        set(${out} musl PARENT_SCOPE)
    else()
        set(${out} release PARENT_SCOPE)
    endif()
endfunction()

# The toolchain file that a preset of JSON names, relative to the source
# root, or empty.
function(garble_preset_toolchain json name out)
    set(toolchain "")
    string(JSON count LENGTH "${json}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON preset GET "${json}" configurePresets ${index})
        string(JSON this GET "${preset}" name)
        if(this STREQUAL name)
            string(JSON toolchain ERROR_VARIABLE none GET "${preset}" toolchainFile)
            if(none)
                set(toolchain "")
            endif()
        endif()
    endforeach()
    string(REPLACE "\${sourceDir}/" "" toolchain "${toolchain}")
    set(${out} "${toolchain}" PARENT_SCOPE)
endfunction()

function(garble_read_machines)
    set(builds "")
    file(READ ${garble_source_root}/CMakePresets.json presets_json)
    string(JSON count LENGTH "${presets_json}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON preset GET "${presets_json}" configurePresets ${index})
        string(JSON released ERROR_VARIABLE not_released GET "${preset}" vendor garble release)
        if(not_released OR NOT released)
            continue()
        endif()
        string(JSON name GET "${preset}" name)
        garble_preset_toolchain("${presets_json}" ${name} toolchain)
        list(APPEND builds ${name})
        set(garble_build_${name}_toolchain "${toolchain}" PARENT_SCOPE)
        set(garble_build_${name}_kind release PARENT_SCOPE)
        set(garble_build_${name}_machine "" PARENT_SCOPE)
    endforeach()
    file(READ ${garble_source_root}/cmake/presets/base.json base_json)
    file(GLOB rows RELATIVE ${garble_source_root}/cmake/machine ${garble_source_root}/cmake/machine/*.cmake)
    list(TRANSFORM rows REPLACE "[.]cmake$" "")
    list(SORT rows)
    foreach(row_kind IN LISTS garble_row_kinds)
        string(REPLACE ":" ";" row_kind "${row_kind}")
        list(GET row_kind 0 kind)
        list(GET row_kind 1 parent)
        list(GET row_kind 2 suffix)
        garble_preset_toolchain("${base_json}" ${parent} toolchain)
        foreach(row IN LISTS rows)
            list(APPEND builds ${row}${suffix})
            set(garble_build_${row}${suffix}_toolchain "${toolchain}" PARENT_SCOPE)
            set(garble_build_${row}${suffix}_kind ${kind} PARENT_SCOPE)
            set(garble_build_${row}${suffix}_machine ${row} PARENT_SCOPE)
            set(garble_build_${row}${suffix}_parent ${parent} PARENT_SCOPE)
        endforeach()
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
    set(garble_system_name "${CMAKE_SYSTEM_NAME}" PARENT_SCOPE)
    set(garble_system_processor "${CMAKE_SYSTEM_PROCESSOR}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    garble_read_machines()
    foreach(preset IN LISTS garble_builds)
        set(kind ${garble_build_${preset}_kind})
        set(machine ${garble_build_${preset}_machine})
        set(toolchain ${garble_build_${preset}_toolchain})
        set(c_library glibc)
        foreach(fact triplet root musl_root lacks cannot_run reference garble_qemu)
            set(${fact} "")
        endforeach()
        set(runs native)
        if(toolchain)
            if(NOT EXISTS ${garble_source_root}/${toolchain})
                message(FATAL_ERROR "The preset ${preset} names no toolchain file that is here (\"${toolchain}\").")
            endif()
            garble_read_toolchain(${garble_source_root}/${toolchain} "${machine}")
            set(c_library ${garble_c_library})
            if(NOT kind STREQUAL release AND NOT c_library STREQUAL kind)
                message(FATAL_ERROR "The preset ${preset} is a ${kind} build, "
                    "but its toolchain file ${toolchain} links ${c_library}.")
            endif()
            if(garble_qemu)
                set(runs qemu)
            elseif(c_library STREQUAL freebsd)
                set(runs none)
            endif()
            set(triplet ${garble_triplet})
            if(machine)
                set(root ${garble_target_root})
                set(musl_root ${garble_musl_root})
                list(JOIN garble_debian_lacks , lacks)
                list(JOIN garble_qemu_cannot_run , cannot_run)
                garble_reference_preset(${c_library} reference)
            endif()
        endif()
        set(line "")
        foreach(fact preset c_library machine toolchain triplet runs root musl_root lacks cannot_run reference)
            string(APPEND line " ${fact}=${${fact}}")
        endforeach()
        string(STRIP "${line}" line)
        # message() goes to standard error; the list goes to standard output.
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo end)
endif()
