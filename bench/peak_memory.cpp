// SPDX-License-Identifier: BSD-2-Clause
// Runs a command with this process's standard streams and prints its peak
// resident memory in KiB.
//
// The kernel's rusage count of it is no use for a small program: it keeps
// its counts per CPU and sums them only roughly there, so that a static
// garble of some fifty pages shows 0, and it starts from the pages of this
// process that the child had before its exec. On Linux the command is
// therefore stopped on its way out, when all it used is still mapped, and
// its own high-water mark is read from /proc, with the pages it holds
// then, which the page tables count exactly (garble frees nothing).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/ptrace.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#ifdef __linux__
// The number of kB on the line of /proc/PID/FILE that begins with field,
// or 0.
long kib_in_proc(pid_t process, const char* file, const char* field)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/%s", static_cast<long>(process), file);
    std::FILE* proc = std::fopen(path, "r");
    if (proc == nullptr) {
        return 0;
    }
    long kib = 0;
    char line[256];
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, proc) != nullptr) {
        if (std::strncmp(line, field, length) == 0) {
            kib = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(proc);
    return kib;
}
#endif

} // namespace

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
#ifdef __linux__
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == -1) {
            std::perror("peak_memory: ptrace");
            _exit(127);
        }
#endif
        execvp(argv[1], argv + 1);
        std::perror("peak_memory: exec");
        _exit(127);
    }
    long peak_kib = 0;
    int status = 0;
    rusage usage{};
#ifdef __linux__
    // Its first stop is at its exec; from there it stops on its way out
    // too, and any signal that stops it is given to it.
    bool traced = false;
#endif
    for (;;) {
        if (wait4(child, &status, 0, &usage) == -1) {
            std::perror("peak_memory: wait");
            return EXIT_FAILURE;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            break;
        }
#ifdef __linux__
        long signal = 0;
        if (!traced) {
            traced = ptrace(PTRACE_SETOPTIONS, child, nullptr,
                            reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)) == 0;
        } else if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
            peak_kib = std::max(kib_in_proc(child, "status", "VmHWM:"),
                                kib_in_proc(child, "smaps_rollup", "Rss:"));
        } else {
            signal = WSTOPSIG(status);
        }
        ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(signal));
#endif
    }
#ifndef __linux__
    peak_kib = usage.ru_maxrss;
#endif
    std::fprintf(stderr, "%ld\n", peak_kib);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
