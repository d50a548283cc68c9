// SPDX-License-Identifier: BSD-2-Clause
// Writes one byte to a line-buffered standard output, reads one byte from
// an unbuffered standard input and ends without flushing: the byte comes
// out only where the C library sent it out on its own before the read.
#include <unistd.h>

#include <cstdio>

int main()
{
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::putchar('x');
    std::getchar();
    _exit(0);
}
