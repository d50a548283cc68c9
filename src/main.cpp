// SPDX-License-Identifier: BSD-2-Clause
#include "filter.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main()
{
    int status = filter_stream(stdin, stdout);
    // The message is out, and what output still holds was written after a
    // failed write, or after a read error's flush had nothing left to send.
    // Some C libraries keep what a failed write could not send and try it
    // again at exit; sent after the message, the output would show a gap and
    // then text that came after the failure. _exit ends without flushing.
    if (status != EXIT_SUCCESS)
        _exit(status);
    // Closing catches what only close can tell, such as a delayed write
    // error. A standard output that was closed from the start (EBADF) is no
    // failure when nothing had to be written to it.
    if (std::fclose(stdout) != 0 && errno != EBADF)
        status = report_stream_error("write", errno);
    return status;
}
