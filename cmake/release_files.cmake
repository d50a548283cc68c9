# SPDX-License-Identifier: BSD-2-Clause
# The files of the release, as the list of its builds (cmake/machines.cmake)
# and their rows name them (cmake/packages.cmake): each build's binary
# tarball and .deb, and the source tarball. The release is made on
# x86-64 Debian, whose own builds are named for this machine.
#
#   cmake -DVERSION=X.Y.Z -P cmake/release_files.cmake
#                                   prints them, one a line, sorted
#
# Included, garble_release_files(VERSION OUT) sets OUT to them.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/machines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

function(garble_release_files version out)
    set(PROJECT_NAME garble)
    set(PROJECT_VERSION ${version})
    cmake_host_system_information(RESULT processor QUERY OS_PLATFORM)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    garble_read_machines()
    set(files ${PROJECT_NAME}-${version}.tar.gz)
    foreach(name IN LISTS garble_builds)
        set(toolchain ${garble_build_${name}_toolchain})
        foreach(fact c_library system_name system_processor debian_architecture debian_lacks)
            set(garble_${fact} "")
        endforeach()
        if(toolchain)
            garble_read_toolchain(${garble_source_root}/${toolchain} "${garble_build_${name}_machine}")
        endif()
        # What a toolchain file leaves to CMake: this Debian's.
        if(NOT garble_c_library)
            set(garble_c_library glibc)
        endif()
        if(NOT garble_system_name)
            set(garble_system_name Linux)
        endif()
        if(NOT garble_system_processor)
            set(garble_system_processor ${processor})
        endif()
        if(NOT garble_debian_architecture)
            set(garble_debian_architecture ${architecture})
        endif()
        garble_package_names(${garble_system_name} ${garble_system_processor} ${garble_c_library}
            "${garble_debian_architecture}" "${garble_debian_lacks}")
        list(APPEND files ${garble_binary_tarball} ${garble_deb})
    endforeach()
    list(SORT files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    garble_release_files(${VERSION} files)
    foreach(file IN LISTS files)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${file})
    endforeach()
endif()
