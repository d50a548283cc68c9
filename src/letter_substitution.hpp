// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Both operations run inside the byte loop, where a call would cost as much
// as their work, so they are defined here to be inlined into it.

inline constexpr std::string_view line_prefix = "HUL";
inline constexpr std::string_view filler_letters = "HGLUA";

// filler_letters[value % 5] for a value of rand(), without the division
// behind %, which costs the loop five instructions where this takes two and
// a load. Times the inverse of 5 modulo 2^32, 5q + r becomes q + r * inverse,
// so the values of each remainder fill a stretch of the 32-bit range of
// their own (none wraps, as rand() never exceeds INT_MAX), and the top four
// bits tell the stretches apart. Building the table checks both for every
// remainder.
namespace filler_table {

inline constexpr std::uint32_t inverse_of_5 = 0xCCCCCCCD;
static_assert(inverse_of_5 * 5u == 1u);
inline constexpr int shift = 32 - 4;

struct table {
    std::array<char, 16> filler_by_top_bits{};
    bool stretches_apart = true;
};

constexpr table make()
{
    table made;
    for (std::uint32_t remainder = 0; remainder < filler_letters.size(); ++remainder) {
        const std::uint32_t first = remainder * inverse_of_5;
        const std::uint32_t last = first + (std::uint32_t{INT_MAX} - remainder) / 5;
        made.stretches_apart = made.stretches_apart && last >= first;
        for (std::uint32_t top = first >> shift; top <= last >> shift; ++top) {
            made.stretches_apart = made.stretches_apart && made.filler_by_top_bits[top] == '\0';
            made.filler_by_top_bits[top] = filler_letters[remainder];
        }
    }
    return made;
}

inline constexpr table fillers = make();
static_assert(fillers.stretches_apart);

} // namespace filler_table

constexpr char filler_letter(int value)
{
    using namespace filler_table;
    return fillers.filler_by_top_bits[(static_cast<std::uint32_t>(value) * inverse_of_5) >> shift];
}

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
    // Each filler is tied to one value of the C library's sequence, with
    // nothing in between.
    return filler_letter(std::rand());
}

// Makes the next letter the first letter of a new line.
inline void restart_line(letter_substitution& state)
{
    state.prefix_cursor = 0;
}
