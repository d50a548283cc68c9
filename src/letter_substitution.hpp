#pragma once

#include <cstddef>

// Where the current line stands in its fixed first letters: 0 before the
// first letter of a line, 3 once "HUL" is used up and fillers follow.
struct letter_substitution {
    std::size_t prefix_cursor = 0;
};

// The letter to write in place of the next letter of the current line.
// Draws one value from rand() once the line's prefix is used up, none before.
char substitute_letter(letter_substitution& state);

// Makes the next letter the first letter of a new line.
void restart_line(letter_substitution& state);
