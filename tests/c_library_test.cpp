// SPDX-License-Identifier: BSD-2-Clause
// What the build found of the C library, checked against the probe, run
// again here with the tests' environment (an emulator may need it), and
// against what is known of each C library.

#include "c_library.hpp"
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A wrong answer must not turn the tests that need the flush into skips.
TEST(CLibrary, FlushesOutputBeforeReadingAsTheProbeFindsAndAsItIsKnownTo)
{
    const pid_t child = spawn({FLUSH_PROBE_PATH}, {});
    child_result probed;
    ASSERT_GT(child, 0);
    wait_for(child, probed);
    ASSERT_TRUE(probed.exit_status == 0 || probed.exit_status == 1)
        << "the probe could not find out: status " << probed.exit_status << ", signal "
        << probed.signal;
    EXPECT_EQ(probed.exit_status == 0, flushes_output_before_reading)
        << "the build's answer is not the probe's";
#if defined(GARBLE_C_LIBRARY_GLIBC) || defined(GARBLE_C_LIBRARY_FREEBSD)
    EXPECT_TRUE(flushes_output_before_reading)
        << "glibc and FreeBSD's libc send out a line-buffered standard output before they "
           "refill an unbuffered input";
#elif defined(GARBLE_C_LIBRARY_MUSL)
    EXPECT_FALSE(flushes_output_before_reading)
        << "musl sends out nothing on its own before it reads";
#else
#error "the tests know glibc, musl and FreeBSD's libc"
#endif
}

#ifdef GARBLE_C_LIBRARY_MUSL
// musl's rand(), as its sources have it: a 64-bit linear congruential
// generator whose top 31 bits are each value; srand(seed) starts it at
// seed - 1.
std::array<int, 8> musl_values_after_srand(std::uint64_t seed)
{
    std::array<int, 8> values{};
    std::uint64_t state = seed - 1;
    for (int& value : values) {
        state = 6364136223846793005U * state + 1;
        value = static_cast<int>(state >> 33);
    }
    return values;
}

// A musl build must link musl whole: a toolchain's own musl may carry
// another rand() (zig's does), and then the fillers are not an Alpine
// user's.
TEST(CLibrary, TheMuslBuildDrawsMuslsOwnSequence)
{
    std::srand(1);
    std::array<int, 8> drawn{};
    for (int& value : drawn) {
        value = std::rand();
    }
    EXPECT_EQ(drawn, musl_values_after_srand(1));
    // Back to the unseeded start, for a test after this one in the same
    // process.
    std::srand(1);
}
#endif

} // namespace
