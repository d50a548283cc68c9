# SPDX-License-Identifier: BSD-2-Clause
# Every build of CMakePresets.json can be run whole: each configure preset
# that is not hidden has a build, a test and a workflow preset of its name,
# the workflow's steps are those three; each build of another machine in
# the list (cmake/machines.cmake) names a machine that has a row
# (cmake/machine/NAME.cmake), is named for it as Debian names it (a musl
# build's preset adds -musl to that name), and has a toolchain file that
# links the C library that its preset's parent stands for (debian-cross
# glibc, musl-cross musl); and each row has its two presets. The check must
# first be seen to refuse presets with a machine's workflow left out, a
# preset that names another machine, one that names a machine with no row,
# a row without its presets, and a toolchain file that links another C
# library.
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
    file(GLOB rows RELATIVE ${SOURCE_DIR}/cmake/machine ${SOURCE_DIR}/cmake/machine/*.cmake)
    list(TRANSFORM rows REPLACE "[.]cmake$" "")
    set(presets_of_rows "")
    foreach(name IN LISTS garble_builds)
        set(kind ${garble_build_${name}_kind})
        if(kind STREQUAL release)
            continue()
        endif()
        set(machine "${garble_build_${name}_machine}")
        if(NOT machine IN_LIST rows)
            list(APPEND problems "${name} names the machine \"${machine}\", which has no row in cmake/machine/")
            continue()
        endif()
        set(named ${machine})
        if(kind STREQUAL musl)
            string(APPEND named -musl)
        endif()
        if(NOT named STREQUAL name)
            list(APPEND problems "${name} names the machine ${machine}")
        endif()
        list(APPEND presets_of_rows ${machine}:${kind})
        garble_read_toolchain(${SOURCE_DIR}/${garble_build_${name}_toolchain} ${machine})
        if(NOT garble_c_library STREQUAL kind)
            list(APPEND problems "${name} is a ${kind} build, but its toolchain file links ${garble_c_library}")
        endif()
    endforeach()
    foreach(row IN LISTS rows)
        foreach(kind glibc musl)
            if(NOT ${row}:${kind} IN_LIST presets_of_rows)
                list(APPEND problems "the row ${row} has no ${kind} preset")
            endif()
        endforeach()
    endforeach()
    set(${out} "${problems}" PARENT_SCOPE)
endfunction()

# Fails unless the check finds PROBLEM in the presets JSON, WHAT done to them.
function(must_refuse json problem what)
    presets_problems("${json}" problems)
    string(FIND "${problems}" "${problem}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check took presets with ${what}: ${problems}")
    endif()
endfunction()

# The index of the configure preset NAME in JSON.
function(index_of json name out)
    string(JSON count LENGTH "${json}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON this GET "${json}" configurePresets ${index} name)
        if(this STREQUAL name)
            set(${out} ${index} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "no configure preset ${name}")
endfunction()

file(READ ${SOURCE_DIR}/CMakePresets.json presets)
# Seen to fail first, each on the presets with one fault.
string(JSON workflows LENGTH "${presets}" workflowPresets)
foreach(index RANGE ${workflows})
    string(JSON name ERROR_VARIABLE past_end GET "${presets}" workflowPresets ${index} name)
    if(name STREQUAL "arm64")
        string(JSON no_arm64_workflow REMOVE "${presets}" workflowPresets ${index})
        break()
    endif()
endforeach()
must_refuse("${no_arm64_workflow}" "arm64 has no entry in workflowPresets" "arm64's workflow left out")
index_of("${presets}" armhf armhf)
string(JSON armhf_as_i386 SET "${presets}" configurePresets ${armhf} cacheVariables GARBLE_MACHINE
    [["i386"]])
must_refuse("${armhf_as_i386}" "armhf names the machine i386" "armhf's preset naming i386")
# A name that no machine of Debian's can take.
string(JSON rowless SET "${presets}" configurePresets ${armhf} cacheVariables GARBLE_MACHINE
    [["no-such-machine"]])
must_refuse("${rowless}" [[armhf names the machine "no-such-machine", which has no row]]
    "a preset of a machine with no row")
# arm64's two presets gone: its row stands alone.
index_of("${presets}" arm64-musl arm64_musl)
string(JSON no_arm64 REMOVE "${presets}" configurePresets ${arm64_musl})
index_of("${no_arm64}" arm64 arm64)
string(JSON no_arm64 REMOVE "${no_arm64}" configurePresets ${arm64})
must_refuse("${no_arm64}" "the row arm64 has no glibc preset" "a row without its presets")
must_refuse("${no_arm64}" "the row arm64 has no musl preset" "a row without its presets")
string(REPLACE "cmake/musl-cross.cmake" "cmake/debian-cross.cmake" musl_as_glibc "${presets}")
must_refuse("${musl_as_glibc}" "arm64-musl is a musl build, but its toolchain file links glibc"
    "the musl builds given the glibc toolchain file")

presets_problems("${presets}" problems)
if(problems)
    list(JOIN problems "\n" problems)
    message(FATAL_ERROR "CMakePresets.json:\n${problems}")
endif()
