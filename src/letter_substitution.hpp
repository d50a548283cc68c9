#pragma once

#include <cstddef>
#include <cstdlib>
#include <string_view>

// Both operations run inside the byte loop, where a call would cost as much
// as their work, so they are defined here to be inlined into it.

inline constexpr std::string_view line_prefix = "HUL";
inline constexpr std::string_view filler_letters = "HGLUA";

// Where the current line stands in its fixed first letters: 0 before the
// first letter of a line, 3 once "HUL" is used up and fillers follow.
struct letter_substitution {
    std::size_t prefix_cursor = 0;
};

// The letter to write in place of the next letter of the current line.
// Draws one value from rand() once the line's prefix is used up, none before.
inline char substitute_letter(letter_substitution& state)
{
    // Most letters of a line come after its third, so the draw is the path
    // laid out straight.
    if (state.prefix_cursor < line_prefix.size()) [[unlikely]]
        return line_prefix[state.prefix_cursor++];
    // The plain remainder, with nothing in between, keeps each filler tied
    // to one value of the C library's sequence. rand() is never negative,
    // so the remainder may be taken in unsigned 32 bits, where it is cheapest.
    const auto value = static_cast<unsigned>(std::rand());
    return filler_letters[value % unsigned{filler_letters.size()}];
}

// Makes the next letter the first letter of a new line.
inline void restart_line(letter_substitution& state)
{
    state.prefix_cursor = 0;
}
