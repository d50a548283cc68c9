// SPDX-License-Identifier: BSD-2-Clause
// Failures of the standard streams, never taken for a success: a full
// device, a closed output or input, a directory as input, a reader gone,
// a full non-blocking pipe, a read that fails midway and a flush that the
// C library makes on its own. Each failed stream is told in one line of
// its own on standard error, in the order of the failures (a read error
// whose last flush fails too makes two), and ends the run with status 1;
// a reader gone ends it through SIGPIPE, as it ends any filter, unless
// SIGPIPE is ignored. Most run the binary; the read that fails midway and
// the flush behind the loop's back run the byte loop in-process, on
// streams made to fail so.

#include "c_library.hpp"
#include "child_process.hpp"
#include "expected_output.hpp"
#include "in_process.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string some_text = "Hello, world!\n";

void expect_failure(const child_result& run, const std::string& message)
{
    EXPECT_EQ(run.errors, message + "\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.signal, 0);
}

// Linux's device that refuses every write, which other systems may lack.
class WriteToFullDevice : public testing::Test {
protected:
    void SetUp() override
    {
        if (access("/dev/full", W_OK) != 0)
            GTEST_SKIP() << skip_because(skip_kind::system, "this system has no /dev/full");
    }
};

TEST_F(WriteToFullDevice, Fails)
{
    expect_failure(run_garble(some_text, {.output_path = "/dev/full"}),
                   failure_message("write", ENOSPC));
}

TEST_F(WriteToFullDevice, EndlessInputStopsAtTheFirstFailedWrite)
{
    // Would run forever if the failed write went unnoticed.
    expect_failure(run_garble("", {.input_path = "/dev/zero", .output_path = "/dev/full"}),
                   failure_message("write", ENOSPC));
}

TEST(WriteError, ClosedOutput)
{
    expect_failure(run_garble(some_text, {.output_closed = true}), failure_message("write", EBADF));
}

TEST(WriteError, ClosedOutputWithNothingToWriteIsNoFailure)
{
    const auto run = run_garble("", {.output_closed = true});
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exit_status, 0);
}

// More than any stream buffer, so that writes reach the pipe during the run.
const std::string long_text(1 << 20, 'a');

TEST(WriteError, ReaderGoneEndsTheRunThroughSigpipe)
{
    const auto run = run_garble(long_text, {.output_reader_gone = true});
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.errors, "");
}

TEST(WriteError, ReaderGoneWithSigpipeIgnored)
{
    expect_failure(run_garble(long_text, {.output_reader_gone = true, .sigpipe_ignored = true}),
                   failure_message("write", EPIPE));
}

// A write into a full pipe that does not block fails at once (EAGAIN),
// here in the middle of a line longer than any buffer: it is told, and
// what the pipe took before is exactly the start of the output.
TEST(WriteError, NonBlockingOutputThatIsFull)
{
    const std::string line(long_text.size(), 'a');
    const auto run = run_garble(line, {.output_full_fails = true});
    expect_failure(run, failure_message("write", EAGAIN));
    EXPECT_GT(run.output.size(), 0U);
    EXPECT_LT(run.output.size(), line.size());
    const std::string expected = garbled(line);
    EXPECT_TRUE(expected.starts_with(run.output))
        << first_difference(run.output, expected.substr(0, run.output.size()));
}

TEST(ReadError, DirectoryAsInput)
{
    expect_failure(run_garble("", {.input_path = "/"}), failure_message("read", EISDIR));
}

TEST(ReadError, ClosedInput)
{
    expect_failure(run_garble("", {.input_closed = true}), failure_message("read", EBADF));
}

// Gives its text on the first read and fails on the next, as a disk or a
// network file system may do in the middle of a file.
ssize_t read_then_fail(void* text, char* buffer, std::size_t size)
{
    auto& pending = *static_cast<std::string*>(text);
    if (pending.empty()) {
        errno = EIO;
        return -1;
    }
    const std::size_t count = std::min(size, pending.size());
    pending.copy(buffer, count);
    pending.erase(0, count);
    return static_cast<ssize_t>(count);
}

ssize_t refuse_write(void*, const char*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

// What came before the failure goes out ahead of the message; where that
// flush fails too, both are told, each with its own reason, in the order
// they happened.
TEST(ReadError, WhatCameBeforeTheFailureIsWrittenOrItsFailureTold)
{
    struct read_error_case {
        std::string_view name;
        bool output_refuses;
        std::string messages;
        std::string output;
    };
    const std::vector<read_error_case> cases = {
        {"output takes it", false, failure_message("read", EIO) + "\n", with_fillers("HUL##\nHU")},
        {"output refuses it", true,
         failure_message("read", EIO) + "\n" + failure_message("write", ENOSPC) + "\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pending = "Hello\nab";
        std::FILE* in = fopencookie(&pending, "r", {.read = read_then_fail});
        ASSERT_NE(in, nullptr);
        testing::internal::CaptureStderr();
        loop_result run{};
        if (c.output_refuses) {
            std::FILE* out = fopencookie(nullptr, "w", {.write = refuse_write});
            ASSERT_NE(out, nullptr);
            run.status = filter_stream(in, out);
            std::fclose(in);
            std::fclose(out);
        } else {
            run = run_filter_stream(in);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.output);
    }
}

// An input that, before it hands over its next part, flushes an output
// that refuses every write, as the C library does on its own before it
// refills an input that is not fully buffered.
struct flushing_input {
    std::vector<std::string> parts;
    std::FILE* output = nullptr;
    int reads = 0;
};

ssize_t flush_then_read(void* cookie, char* buffer, std::size_t size)
{
    auto& input = *static_cast<flushing_input*>(cookie);
    if (input.reads++ > 0)
        std::fflush(input.output);
    if (input.reads > static_cast<int>(input.parts.size()))
        return 0;
    std::string& part = input.parts[static_cast<std::size_t>(input.reads - 1)];
    const std::size_t count = std::min(size, part.size());
    part.copy(buffer, count);
    return static_cast<ssize_t>(count);
}

struct flush_behind_case {
    std::string_view name;
    std::vector<std::string> parts; // one a read; an unbuffered read takes one byte
    bool unbuffered;
    int reads; // the reads the loop makes, the one that finds the end included
};

// Behind a fully buffered input, a failure is found at the next line end,
// or at the end of input; behind an unbuffered one, at the next read, where
// the C library may flush before a read at all.
TEST(WriteError, AFlushThatFailsBehindTheLoopIsFoundAndNothingFollowsIt)
{
    const std::vector<flush_behind_case> cases = {
        {"a line feed after the failure", {"ab\ncd", "ef\ngh", "ij"}, false, 2},
        {"a carriage return after the failure", {"ab\rcd", "ef\rgh", "ij"}, false, 2},
        {"input that ends with no line end after the failure", {"abc", "de"}, false, 3},
        {"an unbuffered input", {"a", "b", "c"}, true, flushes_output_before_reading ? 2 : 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flushing_input input{c.parts};
        input.output = fopencookie(nullptr, "w", {.write = refuse_write});
        std::FILE* in = fopencookie(&input, "r", {.read = flush_then_read});
        ASSERT_NE(input.output, nullptr);
        ASSERT_NE(in, nullptr);
        if (c.unbuffered)
            std::setvbuf(in, nullptr, _IONBF, 0);
        testing::internal::CaptureStderr();
        const int status = filter_stream(in, input.output);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), failure_message("write", ENOSPC) + "\n");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(input.reads, c.reads) << "the loop read on after the flush had failed";
        std::fclose(in);
        std::fclose(input.output);
    }
}

} // namespace
