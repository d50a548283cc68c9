// SPDX-License-Identifier: BSD-2-Clause
// What garble's loop would be if written the obvious way: the locked stream
// calls, the rules as the tests' model states them, and the filler's index
// by %. bench/run times garble against it; its output is garble's.
#include "rules_model.hpp"

#include <cstdio>
#include <cstdlib>

int main()
{
    rules::line_state line;
    int byte;
    while ((byte = std::getc(stdin)) != EOF)
        std::putc(rules::rewritten(line, byte, [] { return std::rand(); }), stdout);
}
