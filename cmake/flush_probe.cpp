// SPDX-License-Identifier: BSD-2-Clause
// Whether the C library sends out a line-buffered standard output on its
// own before it refills an unbuffered standard input, as glibc and
// FreeBSD's libc do and musl does not: exits 0 where it does, 1 where it
// does not, 2 where this cannot be found out. The build runs it, where it
// can run what it builds, and so do the tests.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main()
{
    // Both streams on pipes of its own, set up before either is used.
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0 || write(input[1], "a", 1) != 1 ||
        dup2(input[0], STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0 ||
        fcntl(output[0], F_SETFL, O_NONBLOCK) != 0)
        _exit(2);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::putchar('x');
    if (std::getchar() != 'a')
        _exit(2);
    // Ends without flushing: the byte is in the pipe only where the C
    // library sent it before the read.
    char sent = 0;
    _exit(read(output[0], &sent, 1) == 1 && sent == 'x' ? 0 : 1);
}
