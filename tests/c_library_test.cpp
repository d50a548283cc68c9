// SPDX-License-Identifier: BSD-2-Clause
// The probe of the C library's stdio, where what it must find is known.

#include "c_library.hpp"

#include <gtest/gtest.h>

#include <cstdio>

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

} // namespace
