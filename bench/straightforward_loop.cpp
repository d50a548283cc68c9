// What garble's loop would be if written the obvious way: the locked stream
// calls and a call of isalpha for every byte. The wall-time goals are set
// against it; its output is garble's.
#include "letter_substitution.hpp"

#include <cctype>
#include <cstdio>

int main()
{
    letter_substitution line;
    int byte;
    while ((byte = std::getc(stdin)) != EOF) {
        if (std::isalpha(byte))
            byte = substitute_letter(line);
        else if (byte == '\r' || byte == '\n')
            restart_line(line);
        std::putc(byte, stdout);
    }
}
