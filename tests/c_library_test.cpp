// SPDX-License-Identifier: BSD-2-Clause
// The probe of the C library's stdio, where what it must find is known: a
// probe that wrongly says no would only make the tables that need the flush
// skip, and nothing else would fail.

#include "c_library.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(CLibrary, FlushesOutputBeforeReadingWhereItIsKnownTo)
{
#if defined(__GLIBC__) || defined(__FreeBSD__)
    EXPECT_TRUE(flushes_output_before_reading())
        << "glibc and FreeBSD's libc send out a line-buffered standard output before they "
           "refill an unbuffered input";
#else
    GTEST_SKIP() << "only the probe tells what this C library does";
#endif
}

} // namespace
