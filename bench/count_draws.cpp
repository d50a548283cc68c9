// SPDX-License-Identifier: BSD-2-Clause
// Counts the fillers that an input needs, one draw each, by the tests'
// model of the rules.
#include "rules_model.hpp"

#include <cstdio>

int main()
{
    unsigned long long draws = 0;
    rules::line_state line;
    int byte;
    while ((byte = getc_unlocked(stdin)) != EOF)
        draws += line.take(byte) == rules::role::filler ? 1 : 0;
    std::printf("%llu\n", draws);
}
