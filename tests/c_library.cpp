// SPDX-License-Identifier: BSD-2-Clause
#include "c_library.hpp"

#include "child_process.hpp"

#include <gtest/gtest.h>

#include <spawn.h>

#include <cstring>

extern char** environ;

namespace {

// Runs the probe that the build runs too, with the test's environment (an
// emulator may need it), and reads its answer from its exit status.
bool probe_flushes_output_before_reading()
{
    char program[] = FLUSH_PROBE_PATH;
    char* arguments[] = {program, nullptr};
    pid_t child = -1;
    const int error = posix_spawn(&child, program, nullptr, nullptr, arguments, environ);
    if (error != 0) {
        ADD_FAILURE() << "posix_spawn " << program << ": " << std::strerror(error);
        return false;
    }
    child_result ended;
    wait_for(child, ended);
    EXPECT_TRUE(ended.exit_status == 0 || ended.exit_status == 1)
        << "the probe could not find out: status " << ended.exit_status << ", signal "
        << ended.signal;
    return ended.exit_status == 0;
}

} // namespace

bool flushes_output_before_reading()
{
    const bool probed = probe_flushes_output_before_reading();
#if defined(__GLIBC__) || defined(__FreeBSD__)
    EXPECT_TRUE(probed) << "the probe says this C library never flushes output before a read, "
                           "yet glibc and FreeBSD's libc send out a line-buffered standard output "
                           "before they refill an unbuffered input";
    return true;
#else
    return probed;
#endif
}
