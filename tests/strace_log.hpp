// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// garble run under strace, and strace's log of the reads, writes and
// closes it made, read back.

// One system call of a traced run, as strace logs it:
// name(descriptor, ...) = result. strace counts the calls of each name for
// its faults apart in each personality of the processor, and an i386
// garble started by an x86-64 command runs in another than its starter:
// the counter is the name with the mode of the process that made the call.
struct system_call {
    std::string name;
    int descriptor = -1;
    long result = -1;
    std::string counter;
};

std::vector<system_call> read_trace(const std::string& path);

// The command that runs what follows it under strace, logging to
// log_path, with the options given (faults to inject, say).
std::vector<std::string> strace(std::vector<std::string> options, const std::string& log_path);

// Why strace cannot run garble here, as a skip's reason, or an empty
// string.
std::string strace_missing();

// Whether a call is of a kind: read, write or close, in any of its forms
// (the C library may call writev where others call write).
bool is_kind(const system_call& call, std::string_view kind);

// Where the next call of a kind on a descriptor is, from index from on;
// calls.size() where there is none.
std::size_t next_call(const std::vector<system_call>& calls, std::size_t from,
                      std::string_view kind, int descriptor);

// Which call of its counter the call at index at is, counting from 1, as
// strace's when= counts them.
int ordinal_of(const std::vector<system_call>& calls, std::size_t at);

// How many bytes the calls of a kind on a descriptor moved before index at.
std::size_t bytes_before(const std::vector<system_call>& calls, std::size_t at,
                         std::string_view kind, int descriptor);

// strace's option that fails the call at index at with the error named.
std::vector<std::string> inject(const std::vector<system_call>& calls, std::size_t at,
                                std::string_view error_name);

// strace's option that fails, with the error named, the first call after
// index at that strace counts as it counts like: a call that a faulted run
// makes where the clean run made another.
std::vector<std::string> inject_after(const std::vector<system_call>& calls, std::size_t at,
                                      const system_call& like, std::string_view error_name);
