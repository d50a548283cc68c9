#include "letter_substitution.hpp"

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view line_prefix = "HUL";
constexpr std::string_view filler_letters = "HGLUA";

} // namespace

char substitute_letter(letter_substitution& state)
{
    if (state.prefix_cursor < line_prefix.size())
        return line_prefix[state.prefix_cursor++];
    // The plain remainder, with nothing in between, keeps each filler tied
    // to one value of the C library's sequence.
    const auto value = static_cast<std::size_t>(std::rand());
    return filler_letters[value % filler_letters.size()];
}

void restart_line(letter_substitution& state)
{
    state.prefix_cursor = 0;
}
