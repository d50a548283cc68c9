#include "in_process.hpp"
#include "output_properties.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
        std::FILE* stream = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
        ASSERT_NE(stream, nullptr);
        const loop_result result = run_filter_stream(stream);
        const int value_after_run = std::rand();
        EXPECT_EQ(result.status, EXIT_SUCCESS) << entry.path();
        EXPECT_EQ(broken_rule(input, result.output, value_after_run), "") << entry.path();
        ++inputs;
    }
    EXPECT_GE(inputs, 3) << "the seed corpus is missing";
}

} // namespace
