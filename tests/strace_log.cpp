// SPDX-License-Identifier: BSD-2-Clause
#include "strace_log.hpp"

#include "child_process.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>

// Turns each logged call into a system_call, in the log's order; a file that cannot be opened
// gives an empty list.
std::vector<system_call> read_trace(const std::string& path)
{
    std::vector<system_call> calls;
    std::ifstream log(path);
    // strace logs a change of personality (told to, as strace() does) as
    // "[ Process PID=N runs in 32 bit mode. ]"; it starts in its own.
    std::string mode;
    for (std::string line; std::getline(log, line);) {
        if (const auto runs = line.find(" runs in ");
            line.starts_with("[ Process PID=") && runs != std::string::npos) {
            // The 9 is the length of " runs in ", so the example above leaves "32 bit". The mode
            // holds for every call up to the next such line.
            mode = line.substr(runs + 9, line.find(" mode.") - runs - 9);
            continue;
        }
        // The first parenthesis and the last " = " are sought because the data shown among the
        // arguments may hold either: write(1, "a = b", 5) = 5 gives write, descriptor 1, result 5.
        const auto open = line.find('(');
        const auto equals = line.rfind(" = ");
        if (open == std::string::npos || equals == std::string::npos)
            continue; // the exit line
        const std::string name = line.substr(0, open);
        // atoi stops at the comma after the descriptor, and atol before an error's name, so "= -1
        // EIO" gives -1.
        calls.push_back({name, std::atoi(line.c_str() + open + 1),
                         std::atol(line.c_str() + equals + 3), name + " in mode " + mode});
    }
    return calls;
}

std::vector<std::string> strace(std::vector<std::string> options, const std::string& log_path)
{
    // Every message in the log, the change of personality among them,
    // which strace leaves out of a log by default.
    std::vector<std::string> command = {
        "strace", "-o", log_path, "--quiet=none", "-e", "trace=read,readv,write,writev,close"};
    // The options go last because they may end in a command of their own, such as stdbuf with its
    // flags, which then starts garble.
    command.insert(command.end(), options.begin(), options.end());
    return command;
}

std::string strace_missing()
{
    if (!on_path("strace"))
        return skip_because(skip_kind::tool, "strace is not installed (apt-get install strace)");
    // Being installed is not enough: a trial run on empty input shows whether tracing is
    // permitted.
    const auto run = run_garble("", {.run_under = strace({}, "/dev/null")});
    if (run.exit_status != 0)
        return skip_because(skip_kind::system, "strace cannot trace here: " + run.errors);
    return {};
}

bool is_kind(const system_call& call, std::string_view kind)
{
    return call.name == kind || call.name == std::string(kind) + "v";
}

std::size_t next_call(const std::vector<system_call>& calls, std::size_t from,
                      std::string_view kind, int descriptor)
{
    // Starting at calls.size() is allowed and returns it, so callers may pass the index after the
    // last call.
    while (from < calls.size() &&
           !(is_kind(calls[from], kind) && calls[from].descriptor == descriptor))
        ++from;
    return from;
}

int ordinal_of(const std::vector<system_call>& calls, std::size_t at)
{
    // The 1 added to at includes the call itself: in read, write, read of one mode, index 2 gives
    // 2. The index must be below calls.size().
    return static_cast<int>(
        std::count_if(calls.begin(), calls.begin() + static_cast<long>(at) + 1,
                      [&](const system_call& call) { return call.counter == calls[at].counter; }));
}

std::size_t bytes_before(const std::vector<system_call>& calls, std::size_t at,
                         std::string_view kind, int descriptor)
{
    std::size_t bytes = 0;
    // The call at index at is left out, so the sum is what had moved when that call began. The
    // calls counted should have succeeded, as a result of -1 would lower the sum.
    for (std::size_t before = 0; before < at; ++before)
        if (is_kind(calls[before], kind) && calls[before].descriptor == descriptor)
            bytes += static_cast<std::size_t>(calls[before].result);
    return bytes;
}

std::vector<std::string> inject(const std::vector<system_call>& calls, std::size_t at,
                                std::string_view error_name)
{
    // The logged name is used, not the kind, since strace counts writev apart from write. A second
    // write failing with EIO gives "inject=write:error=EIO:when=2".
    return {"-e", "inject=" + calls[at].name + ":error=" + std::string(error_name) +
                      ":when=" + std::to_string(ordinal_of(calls, at))};
}

std::vector<std::string> inject_after(const std::vector<system_call>& calls, std::size_t at,
                                      const system_call& like, std::string_view error_name)
{
    // Counts up to and including at, in the counter of like rather than that of the call at index
    // at. If at is a read with three writes before it and like is a write, the fault falls on
    // when=4.
    const auto before =
        std::count_if(calls.begin(), calls.begin() + static_cast<long>(at) + 1,
                      [&](const system_call& call) { return call.counter == like.counter; });
    return {"-e", "inject=" + like.name + ":error=" + std::string(error_name) +
                      ":when=" + std::to_string(before + 1)};
}
