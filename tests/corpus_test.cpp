// SPDX-License-Identifier: BSD-2-Clause
// Every input of the fuzzer's corpus, its seeds and what it found, run
// through the byte loop in every build, not only the fuzzing one: each
// keeps every rule that the fuzz target checks (tests/output_properties.hpp).

#include "output_properties.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The fuzzer's seeds and every input it ever found at fault, so that each
// build checks them, not only the fuzzing one.
TEST(FuzzCorpus, EveryInputKeepsEveryRule)
{
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS_DIR)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string input(std::istreambuf_iterator<char>(file), {});
        EXPECT_EQ(broken_rule_in_run(input), "") << entry.path();
        ++inputs;
    }
    EXPECT_GE(inputs, 3) << "the seed corpus is missing";
}

} // namespace
