# SPDX-License-Identifier: BSD-2-Clause
# The zig that the FreeBSD and musl builds take (cmake/zig.cmake): the
# pinned version, found as zig-VERSION before zig, and no other. Seen with
# stand-ins that say their version (and their cache): a zig of another version alone on PATH
# is refused; beside zig-VERSION, in the same folder or an earlier one,
# zig-VERSION is taken; alone, the pinned zig is taken as zig too.
#
# usage: cmake -DSOURCE_DIR=... -DSCRATCH=FOLDER -P tests/zig_choice_test.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -P ${SOURCE_DIR}/cmake/zig.cmake
    OUTPUT_VARIABLE pinned OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/project)
file(WRITE ${SCRATCH}/project/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(chosen LANGUAGES NONE)\n")
file(WRITE ${SCRATCH}/toolchain.cmake "include(${SOURCE_DIR}/cmake/zig.cmake)\n")

# Configures with only the stand-ins given (FOLDER/NAME=VERSION) on PATH,
# their folders in the order given, before the system's tools; sets
# status, said, and chosen to the zig that the compilers run.
function(configure_with)
    file(REMOVE_RECURSE ${SCRATCH}/path ${SCRATCH}/build)
    set(path "")
    foreach(stand_in IN LISTS ARGN)
        string(REGEX MATCH "^([^/]*)/([^=]*)=(.*)$" matched ${stand_in})
        set(folder ${SCRATCH}/path/${CMAKE_MATCH_1})
        file(MAKE_DIRECTORY ${folder})
        file(WRITE ${folder}/${CMAKE_MATCH_2} "#!/bin/sh\nif [ \"$1\" = env ]; then "
            "echo '.global_cache_dir = \"${SCRATCH}/cache\",'; else echo ${CMAKE_MATCH_3}; fi\n")
        file(CHMOD ${folder}/${CMAKE_MATCH_2} PERMISSIONS OWNER_READ OWNER_EXECUTE OWNER_WRITE)
        if(NOT "${folder}:" IN_LIST path)
            list(APPEND path "${folder}:")
        endif()
    endforeach()
    list(JOIN path "" path)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${path}/usr/bin:/bin
            ${CMAKE_COMMAND} -S ${SCRATCH}/project -B ${SCRATCH}/build
            -DCMAKE_TOOLCHAIN_FILE=${SCRATCH}/toolchain.cmake
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    set(chosen "")
    if(EXISTS ${SCRATCH}/build/zig-compilers/cc)
        file(STRINGS ${SCRATCH}/build/zig-compilers/cc run REGEX "^exec ")
        string(REGEX REPLACE "^exec '([^']*)'.*" "\\1" chosen "${run}")
    endif()
    string(REGEX REPLACE "[ \n]+" " " said "${said}")
    set(status ${status} PARENT_SCOPE)
    set(said "${said}" PARENT_SCOPE)
    set(chosen "${chosen}" PARENT_SCOPE)
endfunction()

configure_with(bin/zig=0.0.1)
if(status EQUAL 0 OR NOT said MATCHES "is zig \"0.0.1\", and this build takes zig ${pinned} alone")
    message(FATAL_ERROR "a zig of another version alone was not refused: ${said}")
endif()
configure_with(bin/zig=0.0.1 bin/zig-${pinned}=${pinned})
if(NOT status EQUAL 0 OR NOT chosen STREQUAL "${SCRATCH}/path/bin/zig-${pinned}")
    message(FATAL_ERROR "beside another zig, zig-${pinned} was not taken (\"${chosen}\"): ${said}")
endif()
# Nor does a plain zig of another version in an earlier folder win.
configure_with(early/zig=0.0.1 late/zig-${pinned}=${pinned})
if(NOT status EQUAL 0 OR NOT chosen STREQUAL "${SCRATCH}/path/late/zig-${pinned}")
    message(FATAL_ERROR "zig-${pinned} in a later folder than another zig was not taken (\"${chosen}\"): ${said}")
endif()
configure_with(bin/zig=${pinned})
if(NOT status EQUAL 0 OR NOT chosen STREQUAL "${SCRATCH}/path/bin/zig")
    message(FATAL_ERROR "the pinned zig, named zig, was not taken (\"${chosen}\"): ${said}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
