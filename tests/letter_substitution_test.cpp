// SPDX-License-Identifier: BSD-2-Clause
// What a letter becomes (src/letter_substitution.hpp), apart from any
// stream: the line's prefix H, U, L, which draws no number; each filler the
// letter of the next rand() value's remainder by 5; a new line bringing the
// prefix back while the sequence runs on; and the remainder right over the
// whole range of rand().

#include "letter_substitution.hpp"

#include "expected_output.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Letters for as many input letters as count, from the state as it is.
std::string substitute(letter_substitution& state, int count)
{
    std::string letters;
    for (int i = 0; i < count; ++i)
        letters += substitute_letter(state);
    return letters;
}

class LetterSubstitution : public ::testing::Test {
protected:
    // The first count values of a run's sequence, with the generator left
    // where a run of garble starts it.
    static std::vector<int> sequence(std::size_t count)
    {
        auto values = unseeded_rand_values(count);
        rules::start_generator();
        return values;
    }

    letter_substitution state;
};

TEST_F(LetterSubstitution, LinePrefixIsHulAndDrawsNothing)
{
    const auto values = sequence(1);
    EXPECT_EQ(substitute(state, 3), "HUL");
    EXPECT_EQ(state.prefix_cursor, 3u);
    EXPECT_EQ(std::rand(), values[0]) << "the prefix drew from the generator";
}

TEST_F(LetterSubstitution, EachFillerTakesExactlyTheNextValue)
{
    const auto values = sequence(41);
    substitute(state, 3);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(substitute_letter(state), rules::filler_for(values[i])) << "filler " << i;
    EXPECT_EQ(state.prefix_cursor, 3u);
    EXPECT_EQ(std::rand(), values[40]) << "a filler drew more than once";
}

TEST_F(LetterSubstitution, RestartBringsBackThePrefixAndTheSequenceRunsOn)
{
    rules::start_generator();
    std::string letters = substitute(state, 4);
    restart_line(state);
    letters += substitute(state, 1);
    restart_line(state); // mid-prefix
    restart_line(state); // twice, as for CR LF: the same as once
    letters += substitute(state, 5);
    // Four letters, one, then five.
    EXPECT_EQ(letters, with_fillers("HUL#HHUL##"));
}

TEST(FillerLetter, IsTheLetterAtTheRemainderOfFiveAcrossTheRange)
{
    // A prime stride meets every remainder in every part of the range, and
    // the range's last values end it.
    for (long long value = 0; value <= INT_MAX; value += 9973)
        ASSERT_EQ(filler_letter(static_cast<int>(value)),
                  rules::filler_for(static_cast<int>(value)))
            << value;
    for (int value = INT_MAX - 20; value < INT_MAX; ++value)
        ASSERT_EQ(filler_letter(value), rules::filler_for(value)) << value;
    EXPECT_EQ(filler_letter(INT_MAX), rules::filler_for(INT_MAX));
}

} // namespace
