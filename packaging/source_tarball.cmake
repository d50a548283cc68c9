# SPDX-License-Identifier: BSD-2-Clause
# Gathers the files of the source tarball into a folder of their own, for
# CPack to pack: exactly those that packaging/source_files names, which in a
# git checkout must be the files that git tracks. Nothing else of the tree
# goes in, wherever it lies and whatever it is called: no build folder, no
# untracked file, no .git.
#
# Needs garble_source_dir, garble_binary_dir, garble_in_git and garble_git; sets
# CPACK_INSTALLED_DIRECTORIES.

set(list_file ${garble_source_dir}/packaging/source_files)
if(NOT EXISTS ${list_file})
    message(FATAL_ERROR "No list of the source tarball's files: ${list_file} is missing.")
endif()
file(STRINGS ${list_file} listed)
if(NOT listed)
    message(FATAL_ERROR "The source tarball would be empty: ${list_file} names no file.")
endif()

if(garble_in_git)
    execute_process(COMMAND ${garble_git} -C ${garble_source_dir} ls-files
        OUTPUT_VARIABLE tracked RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "git ls-files failed in ${garble_source_dir}.")
    endif()
    string(REGEX REPLACE "\n$" "" tracked "${tracked}")
    string(REPLACE "\n" ";" tracked "${tracked}")
    if(NOT tracked STREQUAL listed)
        set(added ${tracked})
        list(REMOVE_ITEM added ${listed})
        set(dropped ${listed})
        list(REMOVE_ITEM dropped ${tracked})
        message(FATAL_ERROR "packaging/source_files is not the list of the files that git "
            "tracks (tracked, not listed: ${added}; listed, not tracked: ${dropped}). "
            "Make it anew with: git ls-files >packaging/source_files")
    endif()
endif()

set(stage ${garble_binary_dir}/source_tarball_files)
file(REMOVE_RECURSE ${stage})
foreach(path IN LISTS listed)
    if(NOT EXISTS ${garble_source_dir}/${path} OR IS_DIRECTORY ${garble_source_dir}/${path})
        message(FATAL_ERROR "packaging/source_files names ${path}, which is not a file here.")
    endif()
    get_filename_component(folder ${stage}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${garble_source_dir}/${path} ${stage}/${path})
endforeach()
set(CPACK_INSTALLED_DIRECTORIES "${stage};/")
# The patterns would be matched against whole paths, the stage's own
# included, and every file in it belongs in the tarball.
unset(CPACK_IGNORE_FILES)
