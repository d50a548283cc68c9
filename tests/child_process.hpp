// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include "skip.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

// How the garble under test is started. By default its standard input,
// output and error are pipes of the test's own.
struct child_setup {
    std::vector<std::string> arguments;   // after the program name
    std::vector<std::string> environment; // NAME=value, over the test's own
    std::vector<std::string> run_under;   // a command to run garble under, found on PATH
    std::string input_path;               // standard input opened from here
    std::string output_path;              // standard output opened here
    bool input_closed = false;
    bool output_closed = false;
    bool errors_to_output = false;   // standard error shares standard output
    bool output_reader_gone = false; // nobody reads the output pipe
    // The output pipe does not block, and is read only once garble has
    // ended: writes fail (EAGAIN) once it is full.
    bool output_full_fails = false;
    bool sigpipe_ignored = false; // otherwise SIGPIPE has its default action
};

struct child_result {
    std::string output;
    std::string errors;
    int exit_status = -1; // -1 unless it exited
    int signal = 0;       // the signal that ended it, or 0
};

// Runs garble with input on its standard input pipe and collects what it
// writes; a run that hangs is killed and reported as a test failure.
child_result run_garble(std::string_view input, const child_setup& setup = {});

// The test's own descriptors that become a child's standard input, output
// and error: a pipe's end, a pseudo-terminal's device, an open file, or -1
// for one left closed. The child gets these three and no other of the
// test's, as long as the test opens its own close-on-exec (make_pipe does).
struct standard_descriptors {
    int input = STDIN_FILENO;
    int output = STDOUT_FILENO;
    int errors = STDERR_FILENO;
};

// Starts a command, its first word found on PATH, on those descriptors,
// with the setup's environment over the test's and its signal dispositions
// (the setup's run_under and arguments are garble's, and not used here).
pid_t spawn(const std::vector<std::string>& command, const standard_descriptors& descriptors,
            const child_setup& setup = {});

// Starts garble on those descriptors, under the setup's run_under.
pid_t spawn_garble(const standard_descriptors& descriptors, const child_setup& setup = {});

struct pipe_ends {
    int read = -1;
    int write = -1;
};

// A pipe whose ends are closed on exec.
pipe_ends make_pipe();

// Waits for the child to end and tells how it ended.
void wait_for(pid_t child, child_result& result);

// Whether a program of this name is on PATH.
bool on_path(std::string_view program);

// Why stdbuf cannot set garble's buffering here, as a skip's reason, or an
// empty string.
std::string stdbuf_missing();

// The command that starts garble with the tests' library preloaded, which
// sets its streams up from inside before main, as settings of
// tests/stream_setup.cpp (NAME=value) say.
std::vector<std::string> with_stream_setup(const std::vector<std::string>& settings);

// Why that library cannot be preloaded into garble, as a skip's reason, or
// an empty string: a garble that the build links statically takes none
// (tests/stream_setup_test.cpp sees that each garble does as this says).
std::string stream_setup_missing();
