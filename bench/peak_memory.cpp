// SPDX-License-Identifier: BSD-2-Clause
// Runs a command with this process's standard streams and prints its peak
// resident memory in KiB, as the kernel counted it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: peak_memory COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child == -1) {
        std::perror("peak_memory: fork");
        return EXIT_FAILURE;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("peak_memory: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == -1) {
        std::perror("peak_memory: wait");
        return EXIT_FAILURE;
    }
    std::fprintf(stderr, "%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
