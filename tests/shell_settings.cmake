# SPDX-License-Identifier: BSD-2-Clause
# garble_write_shell_settings(FILE NAME VALUE [NAME VALUE...]) writes FILE
# for sh to source: each NAME set to its VALUE as it stands, spaces,
# quotes and dollars included.
function(garble_write_shell_settings file)
    set(lines "# Written by garble's build: the build under test.\n")
    # By position, as a list would lose empty values and split at semicolons.
    math(EXPR last "${ARGC} - 2")
    foreach(index RANGE 1 ${last} 2)
        math(EXPR value_index "${index} + 1")
        set(name "${ARGV${index}}")
        set(value "${ARGV${value_index}}")
        string(REPLACE "'" "'\\''" value "${value}")
        string(APPEND lines "${name}='${value}'\n")
    endforeach()
    file(WRITE ${file} "${lines}")
endfunction()
