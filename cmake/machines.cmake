# SPDX-License-Identifier: BSD-2-Clause
# The other machines that garble is built for: the configure presets of
# CMakePresets.json that inherit debian-cross (with glibc, by Debian's
# cross compilers) or musl-cross (static, with Debian's musl and zig),
# each with its toolchain file. The presets are the one list; .ci/run reads
# it through this script, and the presets test (tests/presets_test.cmake)
# checks that each machine has all it needs.
#
#   cmake -P cmake/machines.cmake    prints one preset a line:
#       PRESET ARCHITECTURE C_LIBRARY TOOLCHAIN_FILE TRIPLET RUNS ROOT MUSL_ROOT
#     ARCHITECTURE is the machine as Debian names it; C_LIBRARY glibc or
#     musl, as the toolchain file links; TRIPLET the machine's GNU
#     triplet, whose cross compiler the build needs; RUNS qemu, or native
#     where this processor runs the target's programs itself; ROOT where
#     cmake/make_target_root.cmake puts the root of the machine's Debian
#     packages (its glibc build makes it; its musl build reads it);
#     MUSL_ROOT, for a musl build where Debian has no musl-dev for the
#     machine, where cmake/make_musl.cmake puts the musl it builds, or "-".
#     It ends with a line "end", which a reader takes for the list read
#     whole.
#
# Included, garble_read_machines(PRESETS_JSON) sets garble_machines to the
# presets' names and, for each, garble_machine_<NAME>_toolchain to the
# path of its toolchain file relative to the source root (empty where it
# names none) and garble_machine_<NAME>_kind to the C library that its
# preset's parent stands for, glibc or musl.
cmake_minimum_required(VERSION 3.25)

function(garble_read_machines presets_json)
    set(machines "")
    string(JSON count LENGTH "${presets_json}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON preset GET "${presets_json}" configurePresets ${index})
        string(JSON inherits ERROR_VARIABLE no_parent GET "${preset}" inherits)
        if(no_parent)
            continue()
        elseif(inherits STREQUAL "debian-cross")
            set(c_library glibc)
        elseif(inherits STREQUAL "musl-cross")
            set(c_library musl)
        else()
            continue()
        endif()
        string(JSON name GET "${preset}" name)
        string(JSON toolchain ERROR_VARIABLE toolchain_missing GET "${preset}" toolchainFile)
        if(toolchain_missing)
            set(toolchain "")
        endif()
        string(REPLACE "\${sourceDir}/" "" toolchain "${toolchain}")
        list(APPEND machines ${name})
        set(garble_machine_${name}_toolchain "${toolchain}" PARENT_SCOPE)
        set(garble_machine_${name}_kind ${c_library} PARENT_SCOPE)
    endforeach()
    set(garble_machines ${machines} PARENT_SCOPE)
endfunction()

# What a machine's toolchain file sets, read in a scope of its own; a
# toolchain file read so (in script mode) sets its facts and makes
# nothing.
function(garble_read_toolchain file)
    include(${file})
    set(garble_c_library "${GARBLE_TOOLCHAIN_C_LIBRARY}" PARENT_SCOPE)
    set(garble_triplet "${GARBLE_GNU_TRIPLET}" PARENT_SCOPE)
    set(garble_debian_architecture "${GARBLE_DEBIAN_ARCHITECTURE}" PARENT_SCOPE)
    set(garble_qemu "${GARBLE_TARGET_QEMU}" PARENT_SCOPE)
    set(garble_target_root "${GARBLE_TARGET_ROOT}" PARENT_SCOPE)
    set(garble_musl_root "${GARBLE_MUSL_ROOT}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    get_filename_component(source_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
    file(READ ${source_root}/CMakePresets.json presets_json)
    garble_read_machines("${presets_json}")
    foreach(name IN LISTS garble_machines)
        set(toolchain ${source_root}/${garble_machine_${name}_toolchain})
        if(NOT garble_machine_${name}_toolchain OR NOT EXISTS ${toolchain})
            message(FATAL_ERROR "The preset ${name} names no toolchain file that is here "
                "(\"${garble_machine_${name}_toolchain}\").")
        endif()
        garble_read_toolchain(${toolchain})
        if(NOT garble_c_library STREQUAL garble_machine_${name}_kind)
            message(FATAL_ERROR "The preset ${name} is a ${garble_machine_${name}_kind} build, "
                "but its toolchain file ${toolchain} links ${garble_c_library}.")
        endif()
        if(garble_qemu)
            set(runs qemu)
        else()
            set(runs native)
        endif()
        # message() goes to standard error; the list goes to standard output.
        set(line "${name} ${garble_debian_architecture} ${garble_c_library}")
        string(APPEND line " ${garble_machine_${name}_toolchain} ${garble_triplet} ${runs}")
        if(NOT garble_musl_root)
            set(garble_musl_root -)
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line} ${garble_target_root} ${garble_musl_root}")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo end)
endif()
