// SPDX-License-Identifier: BSD-2-Clause
#include "c_library.hpp"

#include "child_process.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Runs the probe: its byte arrives only where the C library sent it out
// before the read.
bool probe_flushes_output_before_reading()
{
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return false;
    }
    // The input is there before the probe reads, so nothing waits.
    EXPECT_EQ(write(input[1], "a", 1), 1);
    close(input[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char program[] = FLUSH_PROBE_PATH;
    char* arguments[] = {program, nullptr};
    pid_t child = -1;
    const int error = posix_spawn(&child, program, &actions, nullptr, arguments, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << "posix_spawn " << program << ": " << std::strerror(error);
    close(input[0]);
    close(output[1]);
    char byte = 0;
    const bool flushed = error == 0 && read(output[0], &byte, 1) == 1 && byte == 'x';
    close(output[0]);
    if (error == 0) {
        child_result ended;
        wait_for(child, ended);
    }
    return flushed;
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
