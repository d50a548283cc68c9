#include "letter_substitution.hpp"

#include "expected_output.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Letters for as many input letters as count, from the state as it is.
std::string substitute(letter_substitution& state, int count)
{
    std::string letters;
    for (int i = 0; i < count; ++i)
        letters += substitute_letter(state);
    return letters;
}

// Every test starts the generator where garble's run starts it.
class LetterSubstitution : public ::testing::Test {
protected:
    void SetUp() override { std::srand(1); }
    letter_substitution state;
};

TEST_F(LetterSubstitution, LinePrefixIsHulAndDrawsNothing)
{
    const auto sequence = unseeded_rand_values(1);
    std::srand(1);
    EXPECT_EQ(substitute(state, 3), "HUL");
    EXPECT_EQ(state.prefix_cursor, 3u);
    EXPECT_EQ(std::rand(), sequence[0]) << "the prefix drew from the generator";
}

TEST_F(LetterSubstitution, EachFillerTakesExactlyTheNextValue)
{
    const auto sequence = unseeded_rand_values(41);
    std::srand(1);
    substitute(state, 3);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(substitute_letter(state), filler_for(sequence[i])) << "filler " << i;
    EXPECT_EQ(state.prefix_cursor, 3u);
    EXPECT_EQ(std::rand(), sequence[40]) << "a filler drew more than once";
}

TEST_F(LetterSubstitution, RestartBringsBackThePrefixAndTheSequenceRunsOn)
{
    const auto sequence = unseeded_rand_values(3);
    std::srand(1);
    std::string letters = substitute(state, 4);
    restart_line(state);
    letters += substitute(state, 1);
    restart_line(state); // mid-prefix
    restart_line(state); // twice, as for CR LF: the same as once
    letters += substitute(state, 5);
    const std::string expected = std::string("HUL") + filler_for(sequence[0]) + "H" + "HUL" +
                                 filler_for(sequence[1]) + filler_for(sequence[2]);
    EXPECT_EQ(letters, expected);
}

} // namespace
