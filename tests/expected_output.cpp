// SPDX-License-Identifier: BSD-2-Clause
#include "expected_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Computes the output and messages that tests expect, to compare with what garble really produces.
// The three functions that draw letters or numbers share the process-wide state of std::rand, so
// each calls rules::start_generator() before its first draw, and a std::rand call in between would
// shift the rest.
std::vector<int> unseeded_rand_values(std::size_t count)
{
    rules::start_generator();
    std::vector<int> values(count);
    std::generate(values.begin(), values.end(), [] { return std::rand(); });
    return values;
}

std::string with_fillers(std::string_view pattern)
{
    rules::start_generator();
    std::string result(pattern);
    // Only a mark uses up a draw: in "HUL##" the two marks take the first and second values.
    for (char& c : result)
        if (c == filler_mark)
            c = rules::filler_for(std::rand());
    return result;
}

std::string garbled(std::string_view input)
{
    rules::start_generator();
    rules::line_state line;
    std::string result;
    result.reserve(input.size());
    // The unsigned cast keeps bytes above 0x7F from turning negative where char is signed.
    for (const char c : input)
        result += static_cast<char>(
            rules::rewritten(line, static_cast<unsigned char>(c), [] { return std::rand(); }));
    return result;
}

std::string failure_message(std::string_view stream, int error)
{
    const std::string told = "garble: " + std::string(stream) + " error";
    return error == 0 ? told : told + ": " + std::strerror(error);
}

std::string first_difference(std::string_view actual, std::string_view expected)
{
    // Given both ends, mismatch stops at the shorter text, so a mere prefix differs at its own
    // length.
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end())
        return "none";
    const auto at = static_cast<std::size_t>(a - actual.begin());
    // Avoids unsigned wrap-around: at 10 starts from 0, at 20 from 4. Never past either end, so
    // substr cannot throw.
    const auto from = at < 16 ? 0 : at - 16;
    return "at byte " + std::to_string(at) + " of " + std::to_string(actual.size()) +
           " (expected " + std::to_string(expected.size()) +
           " bytes): " + testing::PrintToString(std::string(actual.substr(from, 32))) + " where " +
           testing::PrintToString(std::string(expected.substr(from, 32))) + " was expected";
}
