# SPDX-License-Identifier: BSD-2-Clause
# The other machines that garble is built for, each a cross build with
# Debian's compilers: the configure presets of CMakePresets.json that
# inherit debian-cross, each with its toolchain file. The presets are the
# one list; .ci/run reads it through this script, and the presets test
# (tests/presets_test.cmake) checks that each machine has all it needs.
#
#   cmake -P cmake/machines.cmake    prints one machine a line:
#       PRESET TOOLCHAIN_FILE TRIPLET RUNS ROOT
#     RUNS is qemu, or native where this processor runs the target's
#     programs itself; ROOT is where cmake/make_target_root.cmake puts the
#     root of the machine's Debian packages.
#
# Included, garble_read_machines(PRESETS_JSON) sets garble_machines to the
# presets' names and, for each, garble_machine_<NAME>_toolchain to the
# path of its toolchain file relative to the source root.
cmake_minimum_required(VERSION 3.25)

function(garble_read_machines presets_json)
    set(machines "")
    string(JSON count LENGTH "${presets_json}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON preset GET "${presets_json}" configurePresets ${index})
        string(JSON inherits ERROR_VARIABLE no_parent GET "${preset}" inherits)
        if(no_parent OR NOT inherits STREQUAL "debian-cross")
            continue()
        endif()
        string(JSON name GET "${preset}" name)
        string(JSON toolchain ERROR_VARIABLE no_toolchain GET "${preset}" toolchainFile)
        string(REPLACE "\${sourceDir}/" "" toolchain "${toolchain}")
        list(APPEND machines ${name})
        set(garble_machine_${name}_toolchain "${toolchain}" PARENT_SCOPE)
    endforeach()
    set(garble_machines ${machines} PARENT_SCOPE)
endfunction()

# What a machine's toolchain file sets, read in a scope of its own.
function(garble_read_toolchain file)
    include(${file})
    set(garble_triplet "${GARBLE_TARGET_TRIPLET}" PARENT_SCOPE)
    set(garble_debian_architecture "${GARBLE_DEBIAN_ARCHITECTURE}" PARENT_SCOPE)
    set(garble_qemu "${GARBLE_TARGET_QEMU}" PARENT_SCOPE)
    set(garble_target_root "${GARBLE_TARGET_ROOT}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    get_filename_component(source_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
    file(READ ${source_root}/CMakePresets.json presets_json)
    garble_read_machines("${presets_json}")
    foreach(name IN LISTS garble_machines)
        garble_read_toolchain(${source_root}/${garble_machine_${name}_toolchain})
        if(garble_qemu)
            set(runs qemu)
        else()
            set(runs native)
        endif()
        # message() goes to standard error; the list goes to standard output.
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo
            "${name} ${garble_machine_${name}_toolchain} ${garble_triplet} ${runs} ${garble_target_root}")
    endforeach()
endif()
