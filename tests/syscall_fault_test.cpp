// SPDX-License-Identifier: BSD-2-Clause
// Failures of the system calls beneath the C library's streams, made by
// strace's fault injection on the built binary: what arrives, what is said
// and how garble ends when the n-th read, write or close fails.

#include "c_library.hpp"
#include "child_process.hpp"
#include "expected_output.hpp"
#include "pseudo_terminal.hpp"
#include "strace_log.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

// An error as strace names it and as errno tells it, written once.
struct error_code {
    std::string_view name;
    int number;
};
#define ERROR_CODE(error) (error_code{#error, error})

struct fault_case {
    std::string name;
    std::string_view call; // read (of input), write or close (of output)
    int nth;               // the failing one among those calls
    error_code error = ERROR_CODE(EIO);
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
        run_garble("", {.run_under = strace(buffering, log.path()), .input_path = input_path});
    if (clean.exit_status != 0 || clean.output != expected) {
        ADD_FAILURE() << "the run without faults went wrong: status " << clean.exit_status << ", "
                      << clean.errors << first_difference(clean.output, expected);
        return {};
    }
    return read_trace(log.path());
}

// What a case makes strace do, as found in the calls of the clean run, and
// what must come of it.
struct fault_plan {
    std::vector<std::string> options; // for strace
    std::string message;              // on standard error
    std::size_t bytes_arrived = 0;    // of the expected output
    std::size_t failing_call = 0;     // its index among the calls
};

fault_plan plan_fault(const std::vector<system_call>& calls, const fault_case& c)
{
    const int descriptor = c.call == "read" ? 0 : 1;
    fault_plan plan;
    plan.failing_call = next_call(calls, 0, c.call, descriptor);
    for (int nth = 1; nth < c.nth && plan.failing_call < calls.size(); ++nth)
        plan.failing_call = next_call(calls, plan.failing_call + 1, c.call, descriptor);
    if (plan.failing_call == calls.size()) {
        ADD_FAILURE() << "the clean run made fewer such calls";
        return plan;
    }
    const std::size_t at = plan.failing_call;
    plan.options = inject(calls, at, c.error.name);
    plan.message = failure_message(c.call == "read" ? "read" : "write", c.error.number) + "\n";
    plan.bytes_arrived =
        c.call == "close" ? std::string::npos : bytes_before(calls, at, c.call, descriptor);
    if (c.next_read_fails) {
        const std::size_t read = next_call(calls, at + 1, "read", 0);
        if (read == calls.size()) {
            ADD_FAILURE() << "no read follows the write in the clean run";
            return plan;
        }
        const auto fails = inject(calls, read, "EIO");
        plan.options.insert(plan.options.end(), fails.begin(), fails.end());
        plan.message = failure_message("write", 0) + "\n" + failure_message("read", EIO) + "\n";
    }
    if (c.flush_after_fails) {
        // The next write to output is the flush, in the faulted run the
        // first call of its name after the failed read.
        const std::size_t write = next_call(calls, at + 1, "write", 1);
        if (write == calls.size()) {
            ADD_FAILURE() << "no write follows the read in the clean run";
            return plan;
        }
        const auto fails = inject_after(calls, at, calls[write], "ENOSPC");
        plan.options.insert(plan.options.end(), fails.begin(), fails.end());
        plan.message += failure_message("write", ENOSPC) + "\n";
        plan.bytes_arrived = bytes_before(calls, at, "write", 1);
    }
    return plan;
}

// After a failed write, nothing more goes out, and of input at most the
// one read that the C library's refill makes after the flush that failed.
// After a failed read, nothing more is read.
void expect_nothing_after(const std::vector<system_call>& faulted, const system_call& failing,
                          int ordinal, std::string_view call)
{
    int writes_after = 0;
    int reads_after = 0;
    int seen = 0;
    for (const auto& traced : faulted) {
        if (seen < ordinal) {
            seen += traced.counter == failing.counter ? 1 : 0;
            continue;
        }
        writes_after += is_kind(traced, "write") && traced.descriptor == 1 ? 1 : 0;
        reads_after += is_kind(traced, "read") && traced.descriptor == 0 ? 1 : 0;
    }
    EXPECT_EQ(seen, ordinal) << "the faulted run made fewer such calls";
    if (call == "write") {
        EXPECT_EQ(writes_after, 0) << "garble wrote to its output after the failure";
    }
    EXPECT_LE(reads_after, call == "write" ? 1 : 0) << "garble read on after the failure";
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
        fault_plan plan = plan_fault(calls, c);
        if (plan.options.empty())
            continue;
        plan.options.insert(plan.options.end(), buffering.begin(), buffering.end());
        const scratch_file faulted_log;
        const auto run = run_garble("", {.run_under = strace(plan.options, faulted_log.path()),
                                         .input_path = input.path(),
                                         .errors_to_output = c.errors_to_output});
        const std::string arrived = expected.substr(0, plan.bytes_arrived);
        EXPECT_EQ(run.exit_status, 1);
        if (c.errors_to_output) {
            // The text first, then what went wrong.
            EXPECT_TRUE(run.output == arrived + plan.message)
                << first_difference(run.output, arrived + plan.message);
        } else {
            EXPECT_EQ(run.errors, plan.message);
            EXPECT_TRUE(run.output == arrived) << first_difference(run.output, arrived);
        }
        expect_nothing_after(read_trace(faulted_log.path()), calls[plan.failing_call],
                             ordinal_of(calls, plan.failing_call), c.call);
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
            {.name = "write " + std::to_string(nth) + " fails", .call = "write", .nth = nth});
    expect_faults_beside(calls, cases, input, expected, buffering);
}

TEST(SystemCallFault, EachFailureIsToldAndWhatCameBeforeArrives)
{
    if (const auto why = strace_missing(); !why.empty())
        GTEST_SKIP() << why;
    expect_faults(
        {
            {.name = "a write to output fails with EIO", .call = "write", .nth = 2},
            {.name = "a write to output fails with ENOSPC",
             .call = "write",
             .nth = 3,
             .error = ERROR_CODE(ENOSPC)},
            {.name = "closing output fails with EIO", .call = "close", .nth = 1},
            {.name = "the first read of input fails", .call = "read", .nth = 1},
            {.name = "a read of input fails with EIO", .call = "read", .nth = 2},
            {.name = "a read fails, with errors and output in one file",
             .call = "read",
             .nth = 2,
             .errors_to_output = true},
            // Both are told, each with its own reason, in the order they
            // happened.
            {.name = "a read fails, then the flush of what came before it",
             .call = "read",
             .nth = 2,
             .flush_after_fails = true},
            {.name = "a later read fails, then the flush",
             .call = "read",
             .nth = 6,
             .flush_after_fails = true},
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
            {.name = "the flush before the second read fails", .call = "write", .nth = 2},
            {.name = "the flush before a line feed is read fails", .call = "write", .nth = 8},
            {.name = "the line feed's own flush fails", .call = "write", .nth = 9},
            {.name = "the flush of a carriage return fails", .call = "write", .nth = 18},
            // The refill's read fails after its flush has: the write's
            // reason is gone, and no other stands in for it.
            {.name = "a flush fails, then the read after it",
             .call = "write",
             .nth = 3,
             .error = ERROR_CODE(ENOSPC),
             .next_read_fails = true},
            {.name = "the flush before the last line feed is read fails, then that read",
             .call = "write",
             .nth = 21,
             .error = ERROR_CODE(ENOSPC),
             .errors_to_output = true,
             .next_read_fails = true},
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
    const auto run = run_garble("", {.run_under = {"strace", "-o", "/dev/null", "-e",
                                                   "inject=write,writev:error=EIO:when=1"},
                                     .input_path = input.path(),
                                     .output_path = opened.device_path});
    EXPECT_EQ(run.errors, failure_message("write", EIO) + "\n");
    EXPECT_EQ(run.exit_status, 1);
    close(opened.device);
    EXPECT_EQ(read_bytes(opened.user_side, 1), "") << "garble wrote after the failed flush";
    close(opened.user_side);
}

TEST(SystemCallFault, AFailedFlushAtACarriageReturnIntoALineBufferedPipeEndsTheRun)
{
    if (const auto why = strace_missing(); !why.empty())
        GTEST_SKIP() << why;
    const auto setup = preloaded("input fully buffered, output line-buffered", "full", "line");
    if (const auto why = buffering_missing(setup); !why.empty())
        GTEST_SKIP() << why;
    expect_faults({{.name = "the carriage return's flush fails", .call = "write", .nth = 1}},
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
    const auto run = run_garble("", {.run_under = strace(buffering, log.path()),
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
        EXPECT_EQ(read_bytes(opened.user_side, expected.size()), garbled(by_line_feeds));
        EXPECT_EQ(writes_to_output(by_carriage_returns, opened.device_path), line_by_line);
        EXPECT_EQ(read_bytes(opened.user_side, expected.size()), expected);
        // The C library settles a terminal's buffering at the first write,
        // which here is the carriage return's own.
        const std::string carriage_return_first = "\r" + by_carriage_returns;
        std::vector<long> its_lines = {1};
        its_lines.insert(its_lines.end(), line_by_line.begin(), line_by_line.end());
        EXPECT_EQ(writes_to_output(carriage_return_first, opened.device_path), its_lines);
        close(opened.device);
        EXPECT_EQ(read_bytes(opened.user_side, expected.size() + 1),
                  garbled(carriage_return_first));
        close(opened.user_side);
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
