// SPDX-License-Identifier: BSD-2-Clause
// The floor of any conforming build: a bare byte-by-byte copy through the C
// library's unlocked stream calls, with no classification and no checks.
#include <cstdio>

int main()
{
    int byte;
    while ((byte = getc_unlocked(stdin)) != EOF)
        putc_unlocked(byte, stdout);
}
