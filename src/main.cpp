// SPDX-License-Identifier: BSD-2-Clause
#include "filter.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main()
{
    int status = filter_stream(stdin, stdout);
    // Closing catches what only close can tell, such as a delayed write
    // error. A standard output that was closed from the start (EBADF) is no
    // failure when nothing had to be written to it.
    if (status == EXIT_SUCCESS && std::fclose(stdout) != 0 && errno != EBADF)
        status = report_stream_error("write", errno);
    return status;
}
