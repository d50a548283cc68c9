# SPDX-License-Identifier: BSD-2-Clause
# Every build of CMakePresets.json can be run whole: each configure preset
# that is not hidden has a build, a test and a workflow preset of its name,
# the workflow's steps are those three, and each machine of the list
# (cmake/machines.cmake) has a toolchain file that names it as Debian does
# (a musl build's preset adds -musl to that name) and links the C library
# that its preset's parent stands for (debian-cross glibc, musl-cross musl).
# The check must first be seen to refuse presets with a machine's workflow
# left out, a toolchain file that names another machine, and one that
# links another C library.
#
# usage: cmake -DSOURCE_DIR=... -P tests/presets_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/machines.cmake)

# The names of the presets of a kind (configurePresets, ...), hidden ones
# left out.
function(names_of json kind out)
    set(names "")
    string(JSON count LENGTH "${json}" ${kind})
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON preset GET "${json}" ${kind} ${index})
        string(JSON hidden ERROR_VARIABLE not_hidden GET "${preset}" hidden)
        if(NOT not_hidden AND hidden)
            continue()
        endif()
        string(JSON name GET "${preset}" name)
        list(APPEND names ${name})
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Sets OUT to what is wrong with the presets in JSON, or to nothing.
function(presets_problems json out)
    set(problems "")
    names_of("${json}" configurePresets configures)
    foreach(kind buildPresets testPresets workflowPresets)
        names_of("${json}" ${kind} ${kind})
    endforeach()
    foreach(name IN LISTS configures)
        foreach(kind buildPresets testPresets workflowPresets)
            if(NOT name IN_LIST ${kind})
                list(APPEND problems "${name} has no entry in ${kind}")
            endif()
        endforeach()
    endforeach()
    string(JSON count LENGTH "${json}" workflowPresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON workflow GET "${json}" workflowPresets ${index})
        string(JSON name GET "${workflow}" name)
        set(steps "")
        foreach(step RANGE 2)
            string(JSON type ERROR_VARIABLE missing GET "${workflow}" steps ${step} type)
            string(JSON step_name ERROR_VARIABLE missing GET "${workflow}" steps ${step} name)
            list(APPEND steps "${type}:${step_name}")
        endforeach()
        if(NOT steps STREQUAL "configure:${name};build:${name};test:${name}")
            list(APPEND problems "the workflow ${name} runs ${steps}")
        endif()
    endforeach()
    garble_read_machines("${json}")
    if(NOT garble_machines)
        list(APPEND problems "no machine inherits debian-cross")
    endif()
    foreach(name IN LISTS garble_machines)
        set(toolchain ${SOURCE_DIR}/${garble_machine_${name}_toolchain})
        if(NOT EXISTS ${toolchain})
            list(APPEND problems "${name}'s toolchain file ${toolchain} is missing")
            continue()
        endif()
        garble_read_toolchain(${toolchain})
        if(NOT garble_c_library STREQUAL garble_machine_${name}_kind)
            list(APPEND problems
                "${name} is a ${garble_machine_${name}_kind} build, but its toolchain file links ${garble_c_library}")
        endif()
        set(named ${garble_debian_architecture})
        if(garble_machine_${name}_kind STREQUAL musl)
            string(APPEND named -musl)
        endif()
        if(NOT named STREQUAL name)
            list(APPEND problems
                "${name}'s toolchain file names the machine ${garble_debian_architecture}")
        endif()
    endforeach()
    set(${out} "${problems}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/CMakePresets.json presets)
# Seen to fail first: arm64's workflow left out, armhf given i386's
# toolchain file, and arm64-musl given arm64's glibc one.
string(JSON workflows LENGTH "${presets}" workflowPresets)
foreach(index RANGE ${workflows})
    string(JSON name ERROR_VARIABLE past_end GET "${presets}" workflowPresets ${index} name)
    if(name STREQUAL "arm64")
        string(JSON no_arm64_workflow REMOVE "${presets}" workflowPresets ${index})
        break()
    endif()
endforeach()
presets_problems("${no_arm64_workflow}" problems)
if(NOT problems MATCHES "arm64 has no entry in workflowPresets")
    message(FATAL_ERROR "the check took presets without arm64's workflow: ${problems}")
endif()
string(REPLACE "cmake/arm-linux-gnueabihf.cmake" "cmake/i686-linux-gnu.cmake" armhf_as_i386
    "${presets}")
presets_problems("${armhf_as_i386}" problems)
if(NOT problems MATCHES "armhf's toolchain file names the machine i386")
    message(FATAL_ERROR "the check took armhf's preset with i386's toolchain file: ${problems}")
endif()

string(REPLACE "cmake/aarch64-linux-musl.cmake" "cmake/aarch64-linux-gnu.cmake" arm64_musl_as_glibc
    "${presets}")
presets_problems("${arm64_musl_as_glibc}" problems)
if(NOT problems MATCHES "arm64-musl is a musl build, but its toolchain file links glibc")
    message(FATAL_ERROR "the check took arm64-musl's preset with a glibc toolchain file: ${problems}")
endif()

presets_problems("${presets}" problems)
if(problems)
    list(JOIN problems "\n" problems)
    message(FATAL_ERROR "CMakePresets.json:\n${problems}")
endif()
