# SPDX-License-Identifier: BSD-2-Clause
# For the scripts run with cmake -P: runs a command, and ends the script
# with the command and its status where it fails.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}: ${failed}")
    endif()
endfunction()
