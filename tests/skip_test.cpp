// SPDX-License-Identifier: BSD-2-Clause
// The kinds of skip that the C++ tests name are those that tests/lib.sh
// defines, which .ci/run's policy reads.

#include "skip.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

TEST(SkipKinds, AreTheShellTestsKinds)
{
    std::ifstream library(TESTS_SOURCE_DIR "/lib.sh");
    ASSERT_TRUE(library) << "cannot read " TESTS_SOURCE_DIR "/lib.sh";
    // The one case of skip() that takes the kinds: "    tool | debian | ...) ;;".
    std::string line, kinds;
    while (std::getline(library, line))
        if (line.ends_with(") ;;") && line.find(" | ") != std::string::npos) {
            kinds = line.substr(line.find_first_not_of(' '));
            break;
        }
    std::string expected;
    for (const auto word : skip_kind_words)
        expected += (expected.empty() ? "" : " | ") + std::string(word);
    EXPECT_EQ(kinds, expected + ") ;;");
}
