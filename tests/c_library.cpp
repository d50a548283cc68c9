// SPDX-License-Identifier: BSD-2-Clause
#include "c_library.hpp"

#include "child_process.hpp"

#include <gtest/gtest.h>

namespace {

// Runs the probe that the build runs too, with the test's environment (an
// emulator may need it), and reads its answer from its exit status.
bool probe_flushes_output_before_reading()
{
    const pid_t child = spawn({FLUSH_PROBE_PATH}, {});
    child_result ended;
    if (child > 0)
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
