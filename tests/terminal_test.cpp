// SPDX-License-Identifier: BSD-2-Clause
// garble in a terminal: each line's output shows as soon as the line is
// typed, and output that the terminal refuses is reported, even where the C
// library's own flush before reading the next line is what failed.

#include "c_library.hpp"
#include "child_process.hpp"
#include "expected_output.hpp"
#include "pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Terminal, EachLineShowsBeforeTheNextIsTyped)
{
    const pseudo_terminal opened = open_terminal();
    const int user_side = opened.user_side;
    const int device = opened.device;

    const pid_t child = spawn_garble({device, device, device});
    close(device);

    const std::string expected = garbled("Hello, world\nagain\n");
    const auto second_line = expected.find('\n') + 1;
    type(user_side, "Hello, world\n");
    EXPECT_EQ(read_line(user_side), expected.substr(0, second_line));
    type(user_side, "again\n");
    EXPECT_EQ(read_line(user_side), expected.substr(second_line));
    type(user_side, std::string(1, static_cast<char>(opened.modes.c_cc[VEOF])));

    child_result result;
    wait_for(child, result);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_line(user_side), "") << "garble wrote more than its lines";
    close(user_side);
}

// In raw mode, as a full-screen program or a serial console leaves it,
// Enter sends a carriage return and nothing waits for a line feed: each
// line, ended either way, comes back as soon as its end is read.
TEST(Terminal, InRawModeEachLineShowsAtItsCarriageReturn)
{
    pseudo_terminal opened = open_terminal();
    termios raw = opened.modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | IGNCR | INLCR | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(opened.device, TCSANOW, &raw), 0);

    const pid_t child = spawn_garble({opened.device, opened.device, opened.device});
    const std::vector<std::string> lines = {"Hello, world\r", "again\r", "a line feed\n", "\r",
                                            "and on\r"};
    std::string typed;
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        const std::string before = garbled(typed);
        typed += line;
        type(opened.user_side, line);
        EXPECT_EQ(read_line(opened.user_side, line.back()), garbled(typed).substr(before.size()));
    }
    // Back in canonical mode, the end of input can be typed, once the
    // read that began in raw mode has had a line: it still waits for a
    // byte, and an end of input gives it none.
    ASSERT_EQ(tcsetattr(opened.device, TCSANOW, &opened.modes), 0);
    close(opened.device);
    const std::string before = garbled(typed);
    typed += "the end\n";
    type(opened.user_side,
         "the end\n" + std::string(1, static_cast<char>(opened.modes.c_cc[VEOF])));
    EXPECT_EQ(read_line(opened.user_side), garbled(typed).substr(before.size()));
    child_result result;
    wait_for(child, result);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_line(opened.user_side), "") << "garble wrote more than its lines";
    close(opened.user_side);
}

// Everything that comes through the pipe until its writers are gone;
// false if they are still there after the time allowed.
bool read_to_end(int pipe_end, std::string& text)
{
    char buffer[4096];
    for (;;) {
        pollfd watched{pipe_end, POLLIN, 0};
        if (poll(&watched, 1, line_timeout_ms) <= 0)
            return false;
        const ssize_t count = read(pipe_end, buffer, sizeof buffer);
        if (count <= 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// What garble said on the pipe of its standard error until it ended, and
// how it ended; one that does not end is killed, and that is a failure.
child_result end_of_run(pid_t child, int error_pipe, std::string_view if_it_hangs)
{
    child_result result;
    if (!read_to_end(error_pipe, result.errors)) {
        ADD_FAILURE() << if_it_hangs;
        kill(child, SIGKILL);
    }
    close(error_pipe);
    wait_for(child, result);
    return result;
}

void expect_write_error(const child_result& run, int error)
{
    EXPECT_EQ(run.errors, failure_message("write", error) + "\n");
    EXPECT_EQ(run.exit_status, 1);
}

// The terminal opened on its own for garble's output, and not blocking: a
// write while output is stopped then fails at once, as Linux's
// pseudo-terminals make it, and the C library drops what it could not
// write. -1 where this system's terminals hold such a write instead.
int open_refusing_output(const pseudo_terminal& opened)
{
    const int output =
        open(opened.device_path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(output, 0) << opened.device_path << ": " << std::strerror(errno);
    if (output < 0)
        return -1;
    tcflow(opened.device, TCOOFF);
    const bool refused = write(output, "x", 1) < 0 && errno == EAGAIN;
    tcflow(opened.device, TCOON);
    tcflush(opened.device, TCOFLUSH);
    if (!refused)
        close(output);
    return refused ? output : -1;
}

const std::string stopped_output_held = skip_because(
    skip_kind::system,
    "this system's terminals hold output while it is stopped, so no write to one fails");

// How many write calls the process has made, refused ones included, from
// Linux's /proc/PID/io; -1 where that cannot be read.
long writes_made(pid_t child)
{
    std::ifstream io("/proc/" + std::to_string(child) + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.starts_with("syscw: "))
            return std::stol(line.substr(7));
    return -1;
}

// Waits until garble has made its count-th write: one that the C library
// makes before it reads on, so garble has taken in all that was typed
// before, and a write made while output is stopped has been refused.
// Where the writes cannot be counted, ends garble and gives the reason to
// skip; otherwise gives nothing.
std::string wait_for_write(pid_t child, long count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long made = writes_made(child);
    for (; made >= 0 && made < count && std::chrono::steady_clock::now() < deadline;
         made = writes_made(child))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (made < 0) {
        kill(child, SIGKILL);
        return skip_because(skip_kind::system, "no /proc/PID/io here to count garble's writes");
    }
    if (made < count)
        ADD_FAILURE() << "garble made " << made << " writes, not " << count;
    return "";
}

// What has reached the screen once garble has ended: every byte up to a
// mark written after the start key, which comes after anything garble
// wrote. The mark's write waits until the terminal has taken the key.
std::string screen(const pseudo_terminal& opened, std::string_view start)
{
    const std::string_view mark = "<end of screen>";
    type(opened.user_side, start);
    EXPECT_EQ(write(opened.device, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    std::string shown;
    while (!shown.ends_with(mark)) {
        pollfd watched{opened.user_side, POLLIN, 0};
        char c;
        if (poll(&watched, 1, line_timeout_ms) <= 0 || read(opened.user_side, &c, 1) != 1) {
            ADD_FAILURE() << "the screen's mark did not come";
            return shown;
        }
        shown += c;
    }
    return shown.substr(0, shown.size() - mark.size());
}

struct stopped_output_case {
    std::string_view name;
    // Typed in turn; before the part at index i, the test waits until garble
    // has made i writes.
    std::vector<std::string> parts;
    std::string shown; // what reaches the screen, filler_mark for a filler
};

TEST(Terminal, OutputRefusedByAStoppedTerminalIsReported)
{
    if (!flushes_output_before_reading)
        GTEST_SKIP() << no_flush_before_reading;
    pseudo_terminal opened = open_terminal();
    const std::string stop(1, static_cast<char>(opened.modes.c_cc[VSTOP]));
    const std::string start(1, static_cast<char>(opened.modes.c_cc[VSTART]));
    const std::string end_of_file(1, static_cast<char>(opened.modes.c_cc[VEOF]));
    // Longer than the terminal's input buffer and than either stream's.
    const std::string pasted_line = std::string(10000, 'x') + "\n";
    const std::vector<stopped_output_case> cases = {
        {"a partial line, then end of input", {stop + "abc" + end_of_file + end_of_file}, ""},
        {"output resumed after the failure",
         {stop + "abc" + end_of_file, start + "defg\n" + end_of_file},
         ""},
        // Once output runs again, the part after the failure would go out
        // in the flush before the line's last part is read.
        {"a line typed in parts, refused after the first",
         {"abc" + end_of_file, stop + "de" + end_of_file,
          start + "fg" + end_of_file + "h\n" + end_of_file},
         "HUL"},
        {"a line typed in parts, refused after the second, ended by a carriage return",
         {"ab" + end_of_file, "cd" + end_of_file, stop + "e" + end_of_file,
          start + "f" + end_of_file + "\r" + end_of_file},
         "HUL#"},
        {"a pasted line longer than the input buffer", {stop + pasted_line + end_of_file}, ""},
    };

    // garble finds its input's buffering by asking the stream, not by
    // asking isatty, which a library of the program's own may answer
    // otherwise than the C library does.
    std::vector<child_setup> setups = {{}};
    // A garble linked statically takes no preload: the first alone.
    if (stream_setup_missing().empty())
        setups.push_back({.run_under = with_stream_setup({"STREAM_SETUP_NO_TERMINAL=1"})});

    for (const auto& setup : setups)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(setup.run_under.empty() ? "isatty as the C library has it"
                                                 : "isatty says no");
            const int output = open_refusing_output(opened);
            if (output < 0)
                GTEST_SKIP() << stopped_output_held;
            const pipe_ends errors = make_pipe();
            const pid_t child = spawn_garble({opened.device, output, errors.write}, setup);
            close(output);
            close(errors.write);

            for (std::size_t part = 0; part < c.parts.size(); ++part) {
                if (part > 0)
                    if (const auto why = wait_for_write(child, static_cast<long>(part));
                        !why.empty())
                        GTEST_SKIP() << why;
                type(opened.user_side, c.parts[part]);
            }
            expect_write_error(end_of_run(child, errors.read, "garble did not end"), EAGAIN);
            EXPECT_EQ(screen(opened, start), with_fillers(c.shown))
                << "what was written after the failure must not reach the screen";
            // Nothing left over for the next case.
            tcflush(opened.device, TCIOFLUSH);
        }
    close(opened.device);
    close(opened.user_side);
}

// Input from a pipe that stdbuf made unbuffered, and nothing said of
// output, which is a terminal and so line-buffered: the C library flushes
// output before every read, and once a flush is refused nothing may reach
// the screen, even when output runs again and more input comes.
TEST(Terminal, OutputRefusedBehindAnUnbufferedPipeIsReported)
{
    if (const auto why = stdbuf_missing(); !why.empty())
        GTEST_SKIP() << why;
    if (!flushes_output_before_reading)
        GTEST_SKIP() << no_flush_before_reading;
    const pseudo_terminal opened = open_terminal();
    const int output = open_refusing_output(opened);
    if (output < 0)
        GTEST_SKIP() << stopped_output_held;
    const pipe_ends input = make_pipe();
    const pipe_ends errors = make_pipe();
    tcflow(opened.device, TCOOFF);
    const pid_t child =
        spawn_garble({input.read, output, errors.write}, {.run_under = {"stdbuf", "-i0"}});
    close(input.read);
    close(output);
    close(errors.write);

    // The flush of "H" before the second read is refused.
    ASSERT_EQ(write(input.write, "abc", 3), 3);
    if (const auto why = wait_for_write(child, 1); !why.empty())
        GTEST_SKIP() << why;
    tcflow(opened.device, TCOON);
    // A garble that read on after the refused flush would take these.
    (void)!write(input.write, "de\n", 3);
    close(input.write);
    expect_write_error(end_of_run(child, errors.read, "garble did not end"), EAGAIN);
    EXPECT_EQ(screen(opened, ""), "") << "what was written after the failure reached the screen";
    close(opened.device);
    close(opened.user_side);
}

// Typed at a terminal, written to a pipe that stdbuf made line-buffered:
// the C library flushes output before each read of the terminal, and with
// the pipe's reader gone that flush fails. garble must stop as soon as it
// has read on, not wait for a line end that may never be typed.
TEST(Terminal, AFailedFlushIntoALineBufferedPipeStopsTheRunAtOnce)
{
    if (const auto why = stdbuf_missing(); !why.empty())
        GTEST_SKIP() << why;
    if (!flushes_output_before_reading)
        GTEST_SKIP() << no_flush_before_reading;
    const pseudo_terminal opened = open_terminal();
    const std::string end_of_file(1, static_cast<char>(opened.modes.c_cc[VEOF]));
    const pipe_ends output = make_pipe();
    const pipe_ends errors = make_pipe();
    const pid_t child = spawn_garble({opened.device, output.write, errors.write},
                                     {.run_under = {"stdbuf", "-oL"}, .sigpipe_ignored = true});
    close(output.read);
    close(output.write);
    close(errors.write);

    type(opened.user_side, "abc" + end_of_file);
    if (const auto why = wait_for_write(child, 1); !why.empty())
        GTEST_SKIP() << why;
    type(opened.user_side, "de" + end_of_file);
    expect_write_error(
        end_of_run(child, errors.read, "garble waited for more input after the failed flush"),
        EPIPE);
    close(opened.device);
    close(opened.user_side);
}

} // namespace
