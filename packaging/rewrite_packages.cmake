# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack once it has made the packages: writes each .tar.gz and .deb
# again from its own files, so that the bytes depend on nothing but those
# files. CPack packs members in the order the file system lists them, takes
# the modes of the folders it made under the builder's umask, and sizes a
# .deb by its folders' blocks. Here every folder gets 0755, every file 0755
# or 0644 as its owner may run it or not, every time stamp the one of
# source_date.cmake, every member owner and group 0 and its place in sorted
# order; a .deb's Installed-Size is counted as dpkg-gencontrol counts it.

# The time stamp for touch -t, in UTC.
string(TIMESTAMP touch_stamp "%Y%m%d%H%M.%S" UTC) # from SOURCE_DATE_EPOCH

# Gives every folder and file under tree its mode and time stamp; lists its
# entries, the folders among them, in sorted order into entries.
function(normalise tree entries)
    file(GLOB_RECURSE all LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
    list(SORT all)
    execute_process(COMMAND find . -type f -perm -u+x WORKING_DIRECTORY ${tree}
        OUTPUT_VARIABLE runnable)
    string(REGEX REPLACE "(^|\n)\\./" "\\1" runnable "${runnable}")
    string(REPLACE "\n" ";" runnable "${runnable}")
    foreach(entry IN LISTS all)
        if(IS_DIRECTORY ${tree}/${entry} OR entry IN_LIST runnable)
            file(CHMOD ${tree}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        else()
            file(CHMOD ${tree}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        endif()
    endforeach()
    file(CHMOD ${tree} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 touch -t ${touch_stamp} . ${all}
        WORKING_DIRECTORY ${tree} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "touch could not set the time stamps under ${tree}.")
    endif()
    set(${entries} ${all} PARENT_SCOPE)
endfunction()

# GNU tar and the BSDs' tar name the owner's number differently.
execute_process(COMMAND tar --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
if(tar_version MATCHES "GNU tar")
    set(tar_owner --owner=0 --group=0 --numeric-owner)
else()
    set(tar_owner --uid 0 --gid 0 --numeric-owner)
endif()

function(rewrite_tarball package)
    set(tree ${package}.files)
    file(REMOVE_RECURSE ${tree})
    file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${tree})
    normalise(${tree} entries)
    list(JOIN entries "\n" listing)
    file(WRITE ${tree}.list "${listing}\n")
    execute_process(
        COMMAND tar -c -f - --format=ustar ${tar_owner} --no-recursion -T ${tree}.list
        COMMAND gzip -9n
        WORKING_DIRECTORY ${tree} OUTPUT_FILE ${package}.new RESULTS_VARIABLE failed)
    if(NOT failed STREQUAL "0;0")
        message(FATAL_ERROR "tar or gzip failed on ${package}.")
    endif()
    file(RENAME ${package}.new ${package})
    file(REMOVE_RECURSE ${tree} ${tree}.list)
endfunction()

function(rewrite_deb package)
    find_program(dpkg_deb dpkg-deb REQUIRED)
    set(tree ${package}.files)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${dpkg_deb} --raw-extract ${package} ${tree} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-deb could not take ${package} apart.")
    endif()
    normalise(${tree} entries)
    # As dpkg-gencontrol counts the package's tree before it writes the
    # control file: a file its size in KiB rounded up, anything else 1.
    set(kib 1) # the top folder
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${tree}/${entry})
            math(EXPR kib "${kib} + 1")
        elseif(NOT entry STREQUAL "DEBIAN/control")
            file(SIZE ${tree}/${entry} bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n"
        control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 touch -t ${touch_stamp} DEBIAN/control
        WORKING_DIRECTORY ${tree})
    execute_process(
        COMMAND ${dpkg_deb} --root-owner-group -Zgzip -z9 --build ${tree} ${package}.new
        OUTPUT_QUIET RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-deb could not build ${package} again.")
    endif()
    file(RENAME ${package}.new ${package})
    file(REMOVE_RECURSE ${tree})
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.tar\\.gz$")
        rewrite_tarball(${package})
    elseif(package MATCHES "\\.deb$")
        rewrite_deb(${package})
    endif()
endforeach()
