# SPDX-License-Identifier: BSD-2-Clause
# Makes one package of garble from a staged install, with the tools made for
# it: KIND=deb with dpkg-shlibdeps, dpkg-gencontrol and dpkg-deb; KIND=tarball
# with GNU tar and gzip. The same files make the same bytes: members sorted,
# owned by root, of modes 0755 and 0644, all of one time.
#
# Needs KIND, SOURCE_DIR, BUILD_DIR, MAINTAINER, and the package's file
# name, which cmake/packages.cmake makes: BINARY_TARBALL (whose one
# folder is named as it is) or DEB. For the .deb, its DEBIAN_ARCHITECTURE,
# and for a cross build's the TARGET_ROOT that holds the target's C library
# and its control files (cmake/make_target_root.cmake). A native build has
# no TARGET_ROOT.

include(${SOURCE_DIR}/cmake/run_command.cmake)

# tar and gzip take options from these, which would change the tarballs'
# members or bytes; the packages' own are given on their command lines.
unset(ENV{TAR_OPTIONS})
unset(ENV{GZIP})

function(find_tool variable name how)
    find_program(${variable} ${name})
    if(NOT ${variable})
        message(FATAL_ERROR "The ${KIND} needs ${name}, which is missing (${how}).")
    endif()
endfunction()

# The time of every file: SOURCE_DATE_EPOCH where the builder gives it, or
# else the newest changelog entry's, as Debian's tools take it.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    file(STRINGS ${SOURCE_DIR}/packaging/changelog signatures REGEX "^ -- ")
    list(GET signatures 0 newest)
    string(REGEX REPLACE "^ -- .*>  " "" released "${newest}")
    execute_process(COMMAND date -u -d "${released}" +%s
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the packages' files: set SOURCE_DATE_EPOCH to seconds "
        "since 1970 (it is \"${epoch}\").")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})

# Staged outside the build's folder, which may be on a file system that
# tells a folder's times late (FUSE, as reprotest's disorderfs): tar would
# see the folder that the install has just changed change as it reads it.
# The package is made by this script run again, given the stage (STAGE),
# so that the stage goes however that run ends.
if(NOT STAGE)
    execute_process(COMMAND mktemp -d -t garble-${KIND}-stage-XXXXXX
        OUTPUT_VARIABLE stage OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT IS_DIRECTORY "${stage}")
        message(FATAL_ERROR "mktemp could not make a folder to stage the ${KIND} in.")
    endif()
    set(settings "")
    foreach(name KIND SOURCE_DIR BUILD_DIR MAINTAINER BINARY_TARBALL DEB DEBIAN_ARCHITECTURE TARGET_ROOT)
        list(APPEND settings "-D${name}=${${name}}")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} ${settings} -DSTAGE=${stage} -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE failed)
    file(REMOVE_RECURSE ${stage})
    if(failed)
        message(FATAL_ERROR "The ${KIND} could not be made (above).")
    endif()
    return()
endif()
set(stage ${STAGE})

if(KIND STREQUAL "tarball")
    find_program(tar NAMES gtar tar)
    execute_process(COMMAND ${tar} --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
    if(NOT tar_version MATCHES "GNU tar")
        message(FATAL_ERROR "The tarball needs GNU tar (pkg install gtar on FreeBSD).")
    endif()
    string(REGEX REPLACE "[.]tar[.]gz$" "" top ${BINARY_TARBALL})
    run(${CMAKE_COMMAND} -E env DESTDIR=${stage}
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /${top} --strip)
    run(${tar} -C ${stage} --sort=name --owner=0 --group=0 --numeric-owner --mtime=@${epoch}
        --mode=u=rwX,go=rX --format=ustar -cf ${BUILD_DIR}/${top}.tar ${top})
    run(gzip -9nf ${BUILD_DIR}/${top}.tar)
elseif(KIND STREQUAL "deb")
    if(MAINTAINER STREQUAL "")
        message(FATAL_ERROR "The .deb needs its maintainer: "
            "configure with -DGARBLE_MAINTAINER=\"Name <address>\".")
    endif()
    find_tool(dpkg_shlibdeps dpkg-shlibdeps "apt-get install dpkg-dev")
    find_tool(dpkg_gencontrol dpkg-gencontrol "apt-get install dpkg-dev")
    find_tool(dpkg_deb dpkg-deb "apt-get install dpkg")
    set(root ${stage}/root)
    foreach(component Unspecified debian)
        run(${CMAKE_COMMAND} -E env DESTDIR=${root}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --strip --component ${component})
    endforeach()

    # The debian/ folder that dpkg's tools read: the control file and the
    # changelog, whose newest entry gives the version.
    file(MAKE_DIRECTORY ${stage}/debian ${root}/DEBIAN)
    file(COPY_FILE ${BUILD_DIR}/debian_control ${stage}/debian/control)
    file(COPY_FILE ${SOURCE_DIR}/packaging/changelog ${stage}/debian/changelog)
    # dpkg's tools are told the machine, and for another machine
    # dpkg-shlibdeps finds the C library and its symbols in the target's
    # root, as it would in a package built beside this one. The machine is
    # garble's, whatever DEB_HOST_ARCH the packager has set.
    set(for_target ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${DEBIAN_ARCHITECTURE})
    set(target_libraries "")
    if(TARGET_ROOT)
        if(NOT EXISTS ${TARGET_ROOT}/DEBIAN/symbols)
            message(FATAL_ERROR "The .deb for ${DEBIAN_ARCHITECTURE} needs its C library's "
                "package unpacked in ${TARGET_ROOT} (cmake/make_target_root.cmake), "
                "where it has no DEBIAN/symbols.")
        endif()
        set(target_libraries -S${TARGET_ROOT})
    endif()
    execute_process(COMMAND ${for_target} ${dpkg_shlibdeps} -Tdebian/substvars ${target_libraries}
            root/usr/bin/garble
        WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-shlibdeps could not find the .deb's Depends.")
    endif()
    # Depends names the libc6 of the newest glibc version that garble
    # needs: from a root whose symbols file is empty or wrong,
    # dpkg-shlibdeps takes another, and says nothing.
    find_tool(readelf readelf "apt-get install binutils")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${readelf} --version-info --wide root/usr/bin/garble
        WORKING_DIRECTORY ${stage} OUTPUT_VARIABLE version_info RESULT_VARIABLE failed)
    string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" needed "${version_info}")
    set(newest_needed "")
    foreach(name IN LISTS needed)
        string(REPLACE "Name: GLIBC_" "" version ${name})
        if(version VERSION_GREATER newest_needed)
            set(newest_needed ${version})
        endif()
    endforeach()
    file(STRINGS ${stage}/debian/substvars depends REGEX "^shlibs:Depends=")
    string(REPLACE "shlibs:Depends=" "" depends "${depends}")
    if(failed OR NOT newest_needed OR NOT depends STREQUAL "libc6 (>= ${newest_needed})")
        # The symbols file is dpkg's record of the installed libc6, which
        # its reinstall writes again; a target's root, prepare makes anew.
        set(wrong "this system's /var/lib/dpkg/info/libc6:${DEBIAN_ARCHITECTURE}.symbols is wrong: "
            "reinstall it, as root: apt-get install --reinstall libc6:${DEBIAN_ARCHITECTURE}")
        if(TARGET_ROOT)
            set(wrong "${TARGET_ROOT}/DEBIAN/symbols is wrong: make it anew (packaging/prepare, as root)")
        endif()
        message(FATAL_ERROR "dpkg-shlibdeps gives the .deb \"Depends: ${depends}\", but garble needs "
            "glibc ${newest_needed} (its newest GLIBC_ version) and no other library: ${wrong}.")
    endif()
    # Installed-Size as dpkg-gencontrol counts the tree; md5sums after, as
    # debhelper makes it.
    execute_process(COMMAND ${for_target} ${dpkg_gencontrol} -Proot -Tdebian/substvars -fdebian/files
        WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-gencontrol could not write the .deb's control file.")
    endif()
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/usr/*)
    list(SORT files)
    set(sums "")
    foreach(file IN LISTS files)
        file(MD5 ${root}/${file} sum)
        string(APPEND sums "${sum}  ${file}\n")
    endforeach()
    file(WRITE ${root}/DEBIAN/md5sums "${sums}")

    # dpkg-deb owns every member to root and sorts them; the modes are the
    # tree's, and of time stamps it only clamps the newer ones. The install
    # made the folders under the packager's umask.
    file(GLOB_RECURSE folders LIST_DIRECTORIES true ${root}/*)
    set(only_folders ${root})
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder})
            list(APPEND only_folders ${folder})
        endif()
    endforeach()
    file(CHMOD ${only_folders} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    file(CHMOD ${root}/DEBIAN/control ${root}/DEBIAN/md5sums PERMISSIONS OWNER_READ OWNER_WRITE
        GROUP_READ WORLD_READ)
    execute_process(COMMAND find . -exec touch -h -d @${epoch} {} +
        WORKING_DIRECTORY ${root} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "touch could not give the .deb's files their time.")
    endif()
    run(${dpkg_deb} --root-owner-group -Zgzip -z9 --build ${root} ${BUILD_DIR}/${DEB})
else()
    message(FATAL_ERROR "No package of kind \"${KIND}\".")
endif()
