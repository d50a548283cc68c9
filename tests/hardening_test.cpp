// SPDX-License-Identifier: BSD-2-Clause
// The hardening that the build gives garble, as the compiler sees it: the
// tests are compiled with the same options.

#include "skip.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Hardening, FortifiesAtTheHighestLevelTheCompilerOffers)
{
#if !defined(__OPTIMIZE__)
    GTEST_SKIP() << skip_because(skip_kind::system,
                                 "an unoptimised build has no checked calls, and asks for none");
#elif !defined(_FORTIFY_SOURCE)
    FAIL() << "an optimised build without _FORTIFY_SOURCE";
#elif defined(__has_builtin) && __has_builtin(__builtin_dynamic_object_size)
    // Level 3 checks sizes known only at run time as well.
    EXPECT_EQ(_FORTIFY_SOURCE, 3);
#else
    EXPECT_EQ(_FORTIFY_SOURCE, 2);
#endif
}

} // namespace
