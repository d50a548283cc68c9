// SPDX-License-Identifier: BSD-2-Clause
// Failures of the system calls beneath the C library's streams, made by
// strace's fault injection on the built binary: what arrives, what is said
// and how garble ends when the n-th read, write or close fails.

#include "c_library.hpp"
#include "child_process.hpp"
#include "expected_output.hpp"
#include "pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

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
            mode = line.substr(runs + 9, line.find(" mode.") - runs - 9);
            continue;
        }
        const auto open = line.find('(');
        const auto equals = line.rfind(" = ");
        if (open == std::string::npos || equals == std::string::npos)
            continue; // the exit line
        const std::string name = line.substr(0, open);
        calls.push_back({name, std::atoi(line.c_str() + open + 1),
                         std::atol(line.c_str() + equals + 3), name + " in mode " + mode});
    }
    return calls;
}

class scratch_file {
public:
    explicit scratch_file(std::string_view content = {})
    {
        char name[] = "/tmp/garble-test-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0) << "mkstemp: " << std::strerror(errno);
        path_ = name;
        if (fd >= 0) {
            EXPECT_EQ(write(fd, content.data(), content.size()),
                      static_cast<ssize_t>(content.size()));
            close(fd);
        }
    }
    ~scratch_file() { std::remove(path_.c_str()); }
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The C library may write with writev (musl does) where others call write.
const std::vector<std::string> traced_calls = {"-e", "trace=read,readv,write,writev,close"};

// Whether a call is of a kind: read, write or close, in any of its forms.
bool is_kind(const system_call& call, std::string_view kind)
{
    return call.name == kind || call.name == std::string(kind) + "v";
}

std::vector<std::string> strace(std::vector<std::string> options, const std::string& log_path)
{
    // Every message in the log, the change of personality among them,
    // which strace leaves out of a log by default.
    std::vector<std::string> command = {"strace", "-o", log_path, "--quiet=none"};
    command.insert(command.end(), traced_calls.begin(), traced_calls.end());
    command.insert(command.end(), options.begin(), options.end());
    return command;
}

// Why strace cannot run garble here, or an empty string.
std::string strace_missing()
{
    if (!on_path("strace"))
        return skip_because(skip_kind::tool, "strace is not installed (apt-get install strace)");
    const auto run = run_garble("", {.tracer = strace({}, "/dev/null")});
    if (run.exit_status != 0)
        return skip_because(skip_kind::system, "strace cannot trace here: " + run.errors);
    return {};
}

struct fault_case {
    std::string name;
    std::string_view call;       // read, write or close
    int descriptor;              // whose calls count: 0 for standard input, 1 for output
    int nth;                     // the failing one among them
    std::string_view error_name; // what it fails with, as strace names it
    int error;                   // and as errno tells it
    std::string_view stream;     // what the message blames: read or write
    bool errors_to_output = false;
    // The read of input that follows the failing write fails too (EIO),
    // which leaves the write's reason lost.
    bool next_read_fails = false;
    // The flush of what came before the failing read fails too (ENOSPC).
    bool flush_after_fails = false;
};

// Several reads' and writes' worth, with fillers throughout.
std::string some_lines()
{
    std::string text;
    while (text.size() < 20000)
        text += "A line of garbled text, number " + std::to_string(text.size()) + ".\n";
    return text;
}

// The calls of a run without faults, so that those of the dynamic loader
// and of the command that starts garble, made before garble's own, are
// counted too.
std::vector<system_call> clean_run(const std::string& input_path, const std::string& expected,
                                   const std::vector<std::string>& buffering)
{
    const scratch_file log;
    const auto clean =
        run_garble("", {.tracer = strace(buffering, log.path()), .input_path = input_path});
    if (clean.exit_status != 0 || clean.output != expected) {
        ADD_FAILURE() << "the run without faults went wrong: status " << clean.exit_status << ", "
                      << clean.errors << first_difference(clean.output, expected);
        return {};
    }
    return read_trace(log.path());
}

// Runs each case under strace over the input file, with garble started by
// the command in buffering (none, or one that sets its streams' buffering
// and runs it); calls are those of the clean run.
void expect_faults_beside(const std::vector<system_call>& calls,
                          const std::vector<fault_case>& cases, const scratch_file& input,
                          const std::string& expected, const std::vector<std::string>& buffering)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The n-th call of the kind on the descriptor, how many bytes the
        // ones before it moved, and which call of its own name it is among
        // those on every descriptor, as strace counts them.
        std::string name;
        std::string counter;
        int ordinal = 0;
        int on_descriptor = 0;
        std::size_t bytes_before = 0;
        std::map<std::string, int> calls_named;
        std::size_t at = 0;
        for (; at < calls.size(); ++at) {
            const auto& call = calls[at];
            if (!is_kind(call, c.call))
                continue;
            ++calls_named[call.counter];
            if (call.descriptor != c.descriptor)
                continue;
            if (++on_descriptor == c.nth) {
                name = call.name;
                counter = call.counter;
                ordinal = calls_named[call.counter];
                break;
            }
            bytes_before += static_cast<std::size_t>(call.result);
        }
        ASSERT_EQ(on_descriptor, c.nth) << "the clean run made fewer such calls";

        const std::string fault = "inject=" + name + ":error=" + std::string(c.error_name) +
                                  ":when=" + std::to_string(ordinal);
        std::vector<std::string> options = {"-e", fault};
        std::string message = failure_message(c.stream, c.error) + "\n";
        if (c.next_read_fails) {
            // The next read of input, and which call of its name it is.
            std::size_t next = at + 1;
            while (next < calls.size() &&
                   !(is_kind(calls[next], "read") && calls[next].descriptor == 0))
                ++next;
            ASSERT_LT(next, calls.size()) << "no read follows the write in the clean run";
            const std::string& read_name = calls[next].name;
            const auto reads = std::count_if(
                calls.begin(), calls.begin() + static_cast<long>(next) + 1,
                [&](const system_call& call) { return call.counter == calls[next].counter; });
            options.insert(options.end(), {"-e", "inject=" + read_name +
                                                     ":error=EIO:when=" + std::to_string(reads)});
            message = failure_message("write", 0) + "\n" + failure_message("read", EIO) + "\n";
        }
        std::size_t written_before = bytes_before;
        if (c.flush_after_fails) {
            // The next write to output is the flush, the same call of its
            // name in the faulted run as the next write of the clean run.
            written_before = 0;
            std::size_t next = at + 1;
            while (next < calls.size() &&
                   !(is_kind(calls[next], "write") && calls[next].descriptor == 1))
                ++next;
            ASSERT_LT(next, calls.size()) << "no write follows the read in the clean run";
            for (std::size_t before = 0; before < at; ++before)
                if (is_kind(calls[before], "write") && calls[before].descriptor == 1)
                    written_before += static_cast<std::size_t>(calls[before].result);
            const auto writes = std::count_if(
                calls.begin(), calls.begin() + static_cast<long>(at),
                [&](const system_call& call) { return call.counter == calls[next].counter; });
            options.insert(options.end(),
                           {"-e", "inject=" + calls[next].name +
                                      ":error=ENOSPC:when=" + std::to_string(writes + 1)});
            message += failure_message("write", ENOSPC) + "\n";
        }
        options.insert(options.end(), buffering.begin(), buffering.end());
        const scratch_file faulted_log;
        const auto run = run_garble("", {.tracer = strace(options, faulted_log.path()),
                                         .input_path = input.path(),
                                         .errors_to_output = c.errors_to_output});
        const std::string arrived =
            c.call == "close" ? expected : expected.substr(0, written_before);
        EXPECT_EQ(run.exit_status, 1);
        if (c.errors_to_output) {
            // The text first, then what went wrong.
            EXPECT_TRUE(run.output == arrived + message)
                << first_difference(run.output, arrived + message);
        } else {
            EXPECT_EQ(run.errors, message);
            EXPECT_TRUE(run.output == arrived) << first_difference(run.output, arrived);
        }

        // After a failed write, nothing more goes out, and of input at most
        // the one read that the C library's refill makes after the flush
        // that failed. After a failed read, nothing more is read.
        const auto faulted = read_trace(faulted_log.path());
        int writes_after = 0;
        int reads_after = 0;
        int seen = 0;
        for (const auto& call : faulted) {
            if (seen < ordinal) {
                seen += call.counter == counter ? 1 : 0;
                continue;
            }
            writes_after += is_kind(call, "write") && call.descriptor == 1 ? 1 : 0;
            reads_after += is_kind(call, "read") && call.descriptor == 0 ? 1 : 0;
        }
        EXPECT_EQ(seen, ordinal) << "the faulted run made fewer such calls";
        if (c.call == "write") {
            EXPECT_EQ(writes_after, 0) << "garble wrote to its output after the failure";
        }
        EXPECT_LE(reads_after, c.call == "write" ? 1 : 0) << "garble read on after the failure";
    }
}

// Runs each case under strace, with garble started by the command in
// buffering, as expect_faults_beside does.
void expect_faults(const std::vector<fault_case>& cases, const std::string& text,
                   const std::vector<std::string>& buffering = {})
{
    const scratch_file input(text);
    const std::string expected = garbled(text);
    const auto calls = clean_run(input.path(), expected, buffering);
    if (!calls.empty())
        expect_faults_beside(calls, cases, input, expected, buffering);
}

// Fails each write to output in turn, as many as a run without faults makes.
void expect_each_write_to_fail(const std::string& text, const std::vector<std::string>& buffering)
{
    const scratch_file input(text);
    const std::string expected = garbled(text);
    const auto calls = clean_run(input.path(), expected, buffering);
    const auto writes = std::count_if(calls.begin(), calls.end(), [](const system_call& call) {
        return is_kind(call, "write") && call.descriptor == 1;
    });
    ASSERT_GT(writes, 3) << "the buffering did not take";
    std::vector<fault_case> cases;
    for (int nth = 1; nth <= writes; ++nth)
        cases.push_back(
            {"write " + std::to_string(nth) + " fails", "write", 1, nth, "EIO", EIO, "write"});
    expect_faults_beside(calls, cases, input, expected, buffering);
}

TEST(SystemCallFault, EachFailureIsToldAndWhatCameBeforeArrives)
{
    if (const auto why = strace_missing(); !why.empty())
        GTEST_SKIP() << why;
    expect_faults(
        {
            {"a write to output fails with EIO", "write", 1, 2, "EIO", EIO, "write"},
            {"a write to output fails with ENOSPC", "write", 1, 3, "ENOSPC", ENOSPC, "write"},
            {"closing output fails with EIO", "close", 1, 1, "EIO", EIO, "write"},
            {"the first read of input fails", "read", 0, 1, "EIO", EIO, "read"},
            {"a read of input fails with EIO", "read", 0, 2, "EIO", EIO, "read"},
            {"a read fails, with errors and output in one file", "read", 0, 2, "EIO", EIO, "read",
             true},
            // Both are told, each with its own reason, in the order they
            // happened.
            {"a read fails, then the flush of what came before it", "read", 0, 2, "EIO", EIO,
             "read", false, false, true},
            {"a later read fails, then the flush", "read", 0, 6, "EIO", EIO, "read", false, false,
             true},
        },
        some_lines());
}

// How garble's streams are buffered for a table: by a command that starts
// it (stdbuf), or from inside it before main (a preloaded library). With
// input unbuffered or line-buffered and output line-buffered, the C library
// flushes output on its own before it refills input, where no call of
// garble's sees a failure.
struct buffering {
    std::string_view name;
    std::vector<std::string> command; // garble is started by this
};

// Why a buffering cannot be set here, or an empty string.
std::string buffering_missing(const buffering& setup)
{
    if (setup.command.front() == "stdbuf")
        return stdbuf_missing();
    if (setup.command.front() == "env")
        return stream_setup_missing();
    return {};
}

// A preloaded library of the tests' own sets the buffering, with nothing
// in the environment that garble could look for. An exit after a failure
// then sends a mark, as FreeBSD's libc sends at exit what a failed write
// kept: garble must end without it.
buffering preloaded(std::string_view name, std::string_view input, std::string_view output)
{
    return {name, with_stream_setup({"STREAM_SETUP_STDIN=" + std::string(input),
                                     "STREAM_SETUP_STDOUT=" + std::string(output),
                                     "STREAM_SETUP_SEND_AT_FAILED_EXIT=<sent at exit>"})};
}

const std::string short_lines = "Hi, you!\nabcdefgh\rxyz\n";

// Unbuffered input, line-buffered output, set by stdbuf from outside.
const buffering stdbuf_unbuffered_input{"stdbuf -i0 -oL", {"stdbuf", "-i0", "-oL"}};

// Skips the calling test where strace or the C library's flush is missing.
#define SKIP_UNLESS_THE_C_LIBRARY_FLUSHES_BEFORE_READING()                                         \
    do {                                                                                           \
        if (const auto why = strace_missing(); !why.empty())                                       \
            GTEST_SKIP() << why;                                                                   \
        if (!flushes_output_before_reading)                                                        \
            GTEST_SKIP() << no_flush_before_reading;                                               \
    } while (false)

TEST(SystemCallFault, AFlushBeforeAnUnbufferedReadFails)
{
    SKIP_UNLESS_THE_C_LIBRARY_FLUSHES_BEFORE_READING();
    if (const auto why = buffering_missing(stdbuf_unbuffered_input); !why.empty())
        GTEST_SKIP() << why;
    expect_faults(
        {
            // Each byte leaves on its own: written 1, 2, ... in input order.
            {"the flush before the second read fails", "write", 1, 2, "EIO", EIO, "write"},
            {"the flush before a line feed is read fails", "write", 1, 8, "EIO", EIO, "write"},
            {"the line feed's own flush fails", "write", 1, 9, "EIO", EIO, "write"},
            {"the flush of a carriage return fails", "write", 1, 18, "EIO", EIO, "write"},
            // The refill's read fails after its flush has: the write's
            // reason is gone, and no other stands in for it.
            {"a flush fails, then the read after it", "write", 1, 3, "ENOSPC", ENOSPC, "write",
             false, true},
            {"the flush before the last line feed is read fails, then that read", "write", 1, 21,
             "ENOSPC", ENOSPC, "write", true, true},
        },
        short_lines, stdbuf_unbuffered_input.command);
}

// Every write fails in turn, for each way the buffering can be set and
// each buffering of input that makes the C library flush.
TEST(SystemCallFault, EachWriteFailsInTurnHoweverTheBufferingWasSet)
{
    SKIP_UNLESS_THE_C_LIBRARY_FLUSHES_BEFORE_READING();
    const std::vector<buffering> setups = {
        stdbuf_unbuffered_input,
        preloaded("input unbuffered, output line-buffered", "none", "line"),
        preloaded("input line-buffered in 4 bytes, output line-buffered", "line:4", "line"),
        preloaded("both line-buffered in 4 bytes", "line:4", "line:4"),
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.name);
        if (const auto why = buffering_missing(setup); !why.empty())
            GTEST_SKIP() << why;
        expect_each_write_to_fail(short_lines, setup.command);
    }
}

// A line-buffered output's flush at a carriage return, made by garble
// itself, fails: nothing more goes out, though input is fully buffered and
// the line that follows is longer than any buffer.
const std::string long_line_after_a_carriage_return = "ab\r" + std::string(3000, 'c') + "\n";

TEST(SystemCallFault, AFailedFlushAtACarriageReturnIntoATerminalEndsTheRun)
{
    if (const auto why = strace_missing(); !why.empty())
        GTEST_SKIP() << why;
    // The first write of either kind is the carriage return's flush.
    const pseudo_terminal opened = open_terminal();
    const scratch_file input(long_line_after_a_carriage_return);
    const auto run = run_garble(
        "", {.tracer = {"strace", "-o", "/dev/null", "-e", "inject=write,writev:error=EIO:when=1"},
             .input_path = input.path(),
             .output_path = opened.device_path});
    EXPECT_EQ(run.errors, failure_message("write", EIO) + "\n");
    EXPECT_EQ(run.exit_status, 1);
    close(opened.device);
    EXPECT_EQ(read_bytes(opened.terminal, 1), "") << "garble wrote after the failed flush";
    close(opened.terminal);
}

TEST(SystemCallFault, AFailedFlushAtACarriageReturnIntoALineBufferedPipeEndsTheRun)
{
    if (const auto why = strace_missing(); !why.empty())
        GTEST_SKIP() << why;
    const auto setup = preloaded("input fully buffered, output line-buffered", "full", "line");
    if (const auto why = buffering_missing(setup); !why.empty())
        GTEST_SKIP() << why;
    expect_faults({{"the carriage return's flush fails", "write", 1, 1, "EIO", EIO, "write"}},
                  long_line_after_a_carriage_return, setup.command);
}

// What each write to output moved when garble ran over the input file
// under strace, with its output opened at output_path (a pipe where it is
// empty), started by the command in buffering.
std::vector<long> writes_to_output(const std::string& text, const std::string& output_path,
                                   const std::vector<std::string>& buffering = {})
{
    const scratch_file input(text);
    const scratch_file log;
    const auto run = run_garble("", {.tracer = strace(buffering, log.path()),
                                     .input_path = input.path(),
                                     .output_path = output_path});
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    std::vector<long> sizes;
    for (const auto& call : read_trace(log.path()))
        if (is_kind(call, "write") && call.descriptor == 1)
            sizes.push_back(call.result);
    return sizes;
}

// Lines ended by carriage returns, the same ended by line feeds, and the
// writes of either where each line is sent as soon as it ends.
const std::string by_carriage_returns = "ab\rcd\r\ref\rgh";
const std::string by_line_feeds = "ab\ncd\n\nef\ngh";
const std::vector<long> line_by_line = {3, 3, 1, 3, 2};

// A line ended by a carriage return is sent when a line ended by a line
// feed would be, and no earlier: as soon as it ends where output is
// line-buffered, and not before the end of input where it is fully
// buffered. Input comes from a file, before whose reads no C library
// flushes output.
TEST(SystemCallFault, ALineEndedByACarriageReturnIsSentAsOneEndedByALineFeed)
{
    if (const auto why = strace_missing(); !why.empty())
        GTEST_SKIP() << why;
    const std::string expected = garbled(by_carriage_returns);

    {
        SCOPED_TRACE("output a file");
        const scratch_file output;
        EXPECT_EQ(writes_to_output(by_carriage_returns, output.path()),
                  writes_to_output(by_line_feeds, output.path()));
    }
    {
        SCOPED_TRACE("output a terminal");
        const pseudo_terminal opened = open_terminal();
        EXPECT_EQ(writes_to_output(by_line_feeds, opened.device_path), line_by_line);
        EXPECT_EQ(read_bytes(opened.terminal, expected.size()), garbled(by_line_feeds));
        EXPECT_EQ(writes_to_output(by_carriage_returns, opened.device_path), line_by_line);
        close(opened.device);
        EXPECT_EQ(read_bytes(opened.terminal, expected.size()), expected);
        close(opened.terminal);
    }
}

// The same into a pipe that the program's own start-up code made
// line-buffered.
TEST(SystemCallFault, ALineEndedByACarriageReturnIsSentAtOnceIntoALineBufferedPipe)
{
    if (const auto why = strace_missing(); !why.empty())
        GTEST_SKIP() << why;
    if (const auto why = stream_setup_missing(); !why.empty())
        GTEST_SKIP() << why;
    const auto line_buffered = with_stream_setup({"STREAM_SETUP_STDOUT=line"});
    EXPECT_EQ(writes_to_output(by_line_feeds, "", line_buffered), line_by_line);
    EXPECT_EQ(writes_to_output(by_carriage_returns, "", line_buffered), line_by_line);
}

} // namespace
