// SPDX-License-Identifier: BSD-2-Clause
// The probe of the C library's stdio, where what it must find is known.

#include "c_library.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

TEST(CLibrary, FlushesOutputBeforeReadingWhereItIsKnownTo)
{
#if defined(__GLIBC__) || defined(__FreeBSD__)
    // Fails inside where the probe disagrees.
    EXPECT_TRUE(flushes_output_before_reading());
#else
    GTEST_SKIP() << "only the probe tells what this C library does";
#endif
}

#ifdef GARBLE_LINKED_WITH_DEBIAN_MUSL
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

// The musl build must link musl whole: a toolchain's own musl may carry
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
