# SPDX-License-Identifier: BSD-2-Clause
# Every build of the presets can be run whole, and the machines' presets
# are those that their rows make: each configure preset that is not hidden
# has a build, a test and a workflow preset of its name, whose steps are
# those three; CMakePresets.json names no machine itself; the machines'
# presets (cmake/presets/machines.json) are what cmake/machine_presets.cmake
# makes of the rows now; and each kind of a row's build has a toolchain file
# that links its C library (debian-cross glibc, musl-cross musl). The check
# must first be seen to refuse a workflow left out, one whose steps name
# another preset, a machine's preset
# written by hand, a machine's preset that names a toolchain file of its
# own, a row without its presets, and a toolchain file that links another
# C library.
#
# usage: cmake -DSOURCE_DIR=... -DWORK=FOLDER -P tests/presets_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/machines.cmake)

# The names of the presets of a kind (configurePresets, ...), hidden ones
# left out.
function(names_of json kind out)
    set(names "")
    string(JSON count ERROR_VARIABLE none LENGTH "${json}" ${kind})
    if(none OR count EQUAL 0)
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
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

# Sets OUT to what is wrong with the presets of a file, JSON, or to
# nothing; where MACHINES is ON, the file is that of the machines.
function(presets_problems json machines out)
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
    string(JSON count LENGTH "${json}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON preset GET "${json}" configurePresets ${index})
        string(JSON name GET "${preset}" name)
        string(JSON machine ERROR_VARIABLE none GET "${preset}" cacheVariables GARBLE_MACHINE)
        if(NOT machines AND NOT none)
            list(APPEND problems "${name} names the machine ${machine}, whose presets its row makes "
                "(cmake -P cmake/machine_presets.cmake)")
        endif()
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
    set(${out} "${problems}" PARENT_SCOPE)
endfunction()

# What is wrong with the machines' presets, TEXT, beside what the rows make.
set(made ${WORK}/machines.json)
file(REMOVE ${made})
execute_process(COMMAND ${CMAKE_COMMAND} -DPRESETS_FILE=${made} -P ${SOURCE_DIR}/cmake/machine_presets.cmake
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmake/machine_presets.cmake could not make the machines' presets")
endif()
file(READ ${made} made_text)
function(made_problems text out)
    set(${out} "" PARENT_SCOPE)
    if(NOT text STREQUAL made_text)
        set(${out} "cmake/presets/machines.json is not what the rows make: cmake -P cmake/machine_presets.cmake"
            PARENT_SCOPE)
    endif()
endfunction()

# What is wrong with the kinds of a row's build, with the parents of
# BASE_JSON: each one's toolchain file must link its C library.
function(toolchain_problems base_json out)
    set(problems "")
    file(GLOB rows RELATIVE ${SOURCE_DIR}/cmake/machine ${SOURCE_DIR}/cmake/machine/*.cmake)
    list(GET rows 0 row)
    string(REPLACE ".cmake" "" row ${row})
    foreach(row_kind IN LISTS garble_row_kinds)
        string(REPLACE ":" ";" row_kind "${row_kind}")
        list(GET row_kind 0 kind)
        list(GET row_kind 1 parent)
        garble_preset_toolchain("${base_json}" ${parent} toolchain)
        garble_read_toolchain(${SOURCE_DIR}/${toolchain} ${row})
        if(NOT garble_c_library STREQUAL kind)
            list(APPEND problems "${parent} is of ${kind} builds, but its toolchain file links ${garble_c_library}")
        endif()
    endforeach()
    set(${out} "${problems}" PARENT_SCOPE)
endfunction()

# Fails unless the check of CHECK (presets, made, toolchain) finds PROBLEM
# in TEXT, WHAT done to it.
function(must_refuse check text problem what)
    if(check STREQUAL "presets")
        presets_problems("${text}" OFF problems)
    else()
        cmake_language(CALL ${check}_problems "${text}" problems)
    endif()
    string(FIND "${problems}" "${problem}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check took presets with ${what}: ${problems}")
    endif()
endfunction()

file(READ ${SOURCE_DIR}/CMakePresets.json presets)
file(READ ${SOURCE_DIR}/cmake/presets/machines.json machine_presets)
file(READ ${SOURCE_DIR}/cmake/presets/base.json base_presets)
# Seen to fail first, each on the presets with one fault.
string(JSON no_musl_workflow REMOVE "${presets}" workflowPresets 5)
string(JSON name GET "${presets}" workflowPresets 5 name)
must_refuse(presets "${no_musl_workflow}" "${name} has no entry in workflowPresets" "${name}'s workflow left out")
string(JSON name GET "${presets}" workflowPresets 0 name)
string(JSON other_build SET "${presets}" workflowPresets 0 steps 1 name [["no-such-preset"]])
must_refuse(presets "${other_build}" "the workflow ${name} runs" "${name}'s workflow building another preset")
string(JSON by_hand GET "${machine_presets}" configurePresets 0)
string(JSON name GET "${by_hand}" name)
string(JSON by_hand SET "${presets}" configurePresets 999 "${by_hand}")
foreach(kind buildPresets testPresets workflowPresets)
    string(JSON entry GET "${machine_presets}" ${kind} 0)
    string(JSON by_hand SET "${by_hand}" ${kind} 99 "${entry}")
endforeach()
must_refuse(presets "${by_hand}" "${name} names the machine" "a machine's preset written by hand")
string(REPLACE [["name": "arm64-musl", "inherits": "musl-cross", ]]
    [["name": "arm64-musl", "inherits": "musl-cross", "toolchainFile": "${sourceDir}/cmake/debian-cross.cmake", ]]
    own_toolchain "${machine_presets}")
if(own_toolchain STREQUAL machine_presets)
    message(FATAL_ERROR "no arm64-musl preset to give a toolchain file of its own")
endif()
must_refuse(made "${own_toolchain}" "not what the rows make" "arm64-musl naming a toolchain file of its own")
string(REGEX REPLACE "\n[^\n]*\"arm64\"[^\n]*" "" no_arm64 "${machine_presets}")
must_refuse(made "${no_arm64}" "not what the rows make" "arm64's row without its presets")
string(REPLACE "cmake/musl-cross.cmake" "cmake/debian-cross.cmake" musl_as_glibc "${base_presets}")
must_refuse(toolchain "${musl_as_glibc}" "musl-cross is of musl builds, but its toolchain file links glibc"
    "the musl builds given the glibc toolchain file")

presets_problems("${presets}" OFF problems)
presets_problems("${machine_presets}" ON machine_problems)
made_problems("${machine_presets}" made)
toolchain_problems("${base_presets}" toolchain)
list(APPEND problems ${machine_problems} ${made} ${toolchain})
if(problems)
    list(JOIN problems "\n" problems)
    message(FATAL_ERROR "The presets:\n${problems}")
endif()
