// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// The rules of garble's output, written once and as plainly as they read,
// apart from src/: what the tests expect of garble, and what the
// benchmark's reference loop and draw counter compute.

#include <cstdlib>

namespace rules {

// A to Z and a to z: the letters of the C locale, which garble never
// leaves.
constexpr bool is_letter(int byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The filler letter that a value of the generator picks.
constexpr char filler_for(int value)
{
    return "HGLUA"[value % 5];
}

// Puts the C library's generator where a run of garble finds it: never
// seeded, which gives the sequence of a seed of 1.
inline void start_generator()
{
    std::srand(1);
}

// What a byte of input is to the rules.
enum class role { copied, prefix_letter, filler };

// Where the current line stands: how many of its letters have been read.
class line_state {
public:
    // The role of the next byte of input; moves past it.
    role take(int byte)
    {
        if (is_letter(byte))
            return letters_++ < 3 ? role::prefix_letter : role::filler;
        if (byte == '\r' || byte == '\n')
            letters_ = 0;
        return role::copied;
    }

    // For a prefix letter just taken, which of "HUL" it becomes.
    char prefix_letter() const { return "HUL"[letters_ - 1]; }

private:
    unsigned long long letters_ = 0;
};

// What garble writes for the next byte of input, drawing the filler's
// value from draw() where one is due.
template <class Draw> int rewritten(line_state& line, int byte, Draw&& draw)
{
    switch (line.take(byte)) {
    case role::prefix_letter:
        return line.prefix_letter();
    case role::filler:
        return filler_for(draw());
    case role::copied:
        break;
    }
    return byte;
}

} // namespace rules
