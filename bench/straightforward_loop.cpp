// SPDX-License-Identifier: BSD-2-Clause
// What garble's loop would be if written the obvious way: the locked stream
// calls, a call of isalpha for every byte and the filler's index by %. The
// wall-time goals are set against it; its output is garble's.
#include <cctype>
#include <cstdio>
#include <cstdlib>

int main()
{
    int line_letters = 0;
    int byte;
    while ((byte = std::getc(stdin)) != EOF) {
        if (std::isalpha(byte))
            byte = line_letters < 3 ? "HUL"[line_letters++]
                                    : "HGLUA"[static_cast<unsigned>(std::rand()) % 5u];
        else if (byte == '\r' || byte == '\n')
            line_letters = 0;
        std::putc(byte, stdout);
    }
}
