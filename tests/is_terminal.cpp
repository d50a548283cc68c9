// SPDX-License-Identifier: BSD-2-Clause
// Answers in its exit status whether isatty takes standard input for a
// terminal: 0 if so, 1 if not.
#include <unistd.h>

int main()
{
    return isatty(STDIN_FILENO) == 1 ? 0 : 1;
}
