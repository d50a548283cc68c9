# SPDX-License-Identifier: BSD-2-Clause
# Makes cmake/presets/machines.json, which CMakePresets.json includes: the
# presets of each row's builds (cmake/machines.cmake), made from the rows
# alone. Each build has a configure preset that inherits its kind's parent
# (cmake/presets/base.json) and names its machine, and a build, a test and
# a workflow preset of its name, so that cmake --workflow --preset NAME
# runs it whole. tests/presets_test.cmake checks that the file is what
# this makes.
#
#   cmake -P cmake/machine_presets.cmake      writes it, after a row is
#                                             added or taken out
#   cmake -DPRESETS_FILE=FILE -P cmake/machine_presets.cmake
#                                             writes FILE instead
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/machines.cmake)
if(NOT PRESETS_FILE)
    set(PRESETS_FILE ${CMAKE_CURRENT_LIST_DIR}/presets/machines.json)
endif()

garble_read_machines()
set(configure "")
set(build "")
set(test "")
set(workflow "")
foreach(name IN LISTS garble_builds)
    set(kind ${garble_build_${name}_kind})
    if(kind STREQUAL release)
        continue()
    endif()
    set(parent ${garble_build_${name}_parent})
    set(machine ${garble_build_${name}_machine})
    if(kind STREQUAL musl)
        set(title "Static build for Linux on ${machine}, against musl, with the tests")
    else()
        set(title "Cross build for Linux on ${machine}, with the tests")
    endif()
    string(APPEND configure ",\n        {\"name\": \"${name}\", \"inherits\": \"${parent}\", "
        "\"displayName\": \"${title}\", \"cacheVariables\": {\"GARBLE_MACHINE\": \"${machine}\"}}")
    string(APPEND build ",\n        {\"name\": \"${name}\", \"configurePreset\": \"${name}\"}")
    string(APPEND test ",\n        {\"name\": \"${name}\", \"inherits\": \"base\", \"configurePreset\": \"${name}\"}")
    string(APPEND workflow ",\n        {\"name\": \"${name}\", \"displayName\": \"${title}\", \"steps\": ["
        "{\"type\": \"configure\", \"name\": \"${name}\"}, {\"type\": \"build\", \"name\": \"${name}\"}, "
        "{\"type\": \"test\", \"name\": \"${name}\"}]}")
endforeach()
foreach(kind configure build test workflow)
    string(REGEX REPLACE "^,\n" "" ${kind} "${${kind}}")
endforeach()
file(WRITE ${PRESETS_FILE} "{
    \"version\": 6,
    \"include\": [\"base.json\"],
    \"vendor\": {\"garble\": {\"made by\": \"cmake -P cmake/machine_presets.cmake, from cmake/machine/\"}},
    \"configurePresets\": [
${configure}
    ],
    \"buildPresets\": [
${build}
    ],
    \"testPresets\": [
${test}
    ],
    \"workflowPresets\": [
${workflow}
    ]
}
")
