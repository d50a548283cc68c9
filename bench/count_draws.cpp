// SPDX-License-Identifier: BSD-2-Clause
// Counts the fillers that an input needs, one draw each: the letters beyond
// the third of their line.
#include <cstdio>

int main()
{
    unsigned long long draws = 0;
    unsigned line_letters = 0;
    int byte;
    while ((byte = getc_unlocked(stdin)) != EOF) {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            if (++line_letters > 3)
                ++draws;
        } else if (byte == '\r' || byte == '\n') {
            line_letters = 0;
        }
    }
    std::printf("%llu\n", draws);
}
