// SPDX-License-Identifier: BSD-2-Clause
#include "filter.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main()
{
    int status = filter_stream(stdin, stdout);
    // A failure has been reported. After a write error output may still
    // hold bytes: FreeBSD's libc keeps what a failed write could not send
    // and would try it again at exit, after the message, and the output
    // would show a gap and then text from after the failure. _exit sends
    // nothing more. After a read error, the loop has flushed output already.
    if (status != EXIT_SUCCESS)
        _exit(status);
    // Closing catches what only close can tell, such as a delayed write
    // error. A standard output that was closed from the start (EBADF) is no
    // failure when nothing had to be written to it.
    if (std::fclose(stdout) != 0 && errno != EBADF)
        status = report_stream_error("write", errno);
    return status;
}
