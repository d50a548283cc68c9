# SPDX-License-Identifier: BSD-2-Clause
# README.md's table of the packages names every file of the release but the
# source tarball, and no other: the files that the rows and the list of
# builds make (cmake/release_files.cmake). Seen first to refuse the table
# with a row taken out, and the release with a machine's row added.
#
# usage: cmake -DSOURCE_DIR=... -DVERSION=X.Y.Z -P tests/readme_table_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/release_files.cmake)

cmake_host_system_information(RESULT processor QUERY OS_PLATFORM)
if(NOT processor STREQUAL x86_64)
    message("readme table skipped [system]: the README's table is of the release made on x86-64, "
        "and this is ${processor}")
    return()
endif()

# The files that a README's TEXT names in its table, with the source
# tarball, sorted.
function(table_files text out)
    string(REGEX MATCHALL "\n\\|[^\n]*" rows "${text}")
    string(REGEX MATCHALL "garble[-_]${VERSION}[-_.A-Za-z0-9]*[.](deb|tar[.]gz)" files "${rows}")
    list(APPEND files garble-${VERSION}.tar.gz)
    list(REMOVE_DUPLICATES files)
    list(SORT files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# What is wrong with the table of TEXT, beside the release's FILES.
function(table_problems text files out)
    table_files("${text}" named)
    set(problems "")
    foreach(file IN LISTS files)
        if(NOT file IN_LIST named)
            list(APPEND problems "the release makes ${file}, which README.md's table does not name")
        endif()
    endforeach()
    foreach(file IN LISTS named)
        if(NOT file IN_LIST files)
            list(APPEND problems "README.md's table names ${file}, which the release does not make")
        endif()
    endforeach()
    set(${out} "${problems}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/README.md readme)
garble_release_files(${VERSION} files)
string(REGEX REPLACE "\n\\| `aarch64`[^\n]*" "" no_arm64_row "${readme}")
table_problems("${no_arm64_row}" "${files}" problems)
if(NOT problems MATCHES "makes garble-${VERSION}-Linux-aarch64.tar.gz, which README.md's table does not name")
    message(FATAL_ERROR "the table was taken without its arm64 row: ${problems}")
endif()
table_problems("${readme}" "${files};garble-${VERSION}-Linux-loongarch64.tar.gz" problems)
if(NOT problems MATCHES "loongarch64")
    message(FATAL_ERROR "the table was taken for a release with a machine more: ${problems}")
endif()

table_problems("${readme}" "${files}" problems)
if(problems)
    list(JOIN problems "\n" problems)
    message(FATAL_ERROR "${problems}")
endif()
