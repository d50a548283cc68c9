# SPDX-License-Identifier: BSD-2-Clause
# The time that every file of every package carries, so that two builds of
# the same sources make the same bytes: SOURCE_DATE_EPOCH where the builder
# gives it; otherwise the time of the last commit, where the sources are the
# top of a git checkout; otherwise the time of packaging/source_files, which
# the source tarball carries at its own time. Leaves it in the environment,
# where CPack and dpkg-deb read it, and in garble_source_date; whether the
# sources are the top of a git checkout, in garble_in_git.
#
# Needs garble_source_dir.

# Whether garble_source_dir is itself the top of a git checkout, not a
# folder inside some other repository.
function(garble_is_git_checkout result)
    set(${result} NO PARENT_SCOPE)
    find_program(garble_git git)
    if(NOT garble_git)
        return()
    endif()
    execute_process(COMMAND ${garble_git} -C ${garble_source_dir} rev-parse --show-toplevel
        OUTPUT_VARIABLE top RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        return()
    endif()
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${garble_source_dir}" source)
    if(top STREQUAL source)
        set(${result} YES PARENT_SCOPE)
    endif()
endfunction()

garble_is_git_checkout(garble_in_git)
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(garble_source_date "$ENV{SOURCE_DATE_EPOCH}")
else()
    if(garble_in_git)
        execute_process(COMMAND ${garble_git} -C ${garble_source_dir} log -1 --format=%ct
            OUTPUT_VARIABLE garble_source_date OUTPUT_STRIP_TRAILING_WHITESPACE)
    else()
        file(TIMESTAMP ${garble_source_dir}/packaging/source_files garble_source_date "%s" UTC)
    endif()
endif()
if(NOT garble_source_date MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the packages' files: set SOURCE_DATE_EPOCH to seconds "
        "since 1970 (it is \"${garble_source_date}\").")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${garble_source_date})
