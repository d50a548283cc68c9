// garble in a terminal: each line's output shows as soon as the line is typed.

#include "child_process.hpp"
#include "expected_output.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Long enough for a loaded machine; output held back until exit never comes.
constexpr int line_timeout_ms = 20000;

// Reads from the terminal's master side up to and including a line feed.
std::string read_line(int terminal)
{
    std::string line;
    while (line.empty() || line.back() != '\n') {
        pollfd watched{terminal, POLLIN, 0};
        if (poll(&watched, 1, line_timeout_ms) <= 0)
            break;
        char c;
        if (read(terminal, &c, 1) != 1)
            break;
        line += c;
    }
    return line;
}

void type(int terminal, std::string_view keys)
{
    ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

TEST(Terminal, EachLineShowsBeforeTheNextIsTyped)
{
    int terminal = -1;
    int device = -1;
    ASSERT_EQ(openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
    // No echo of what is typed and no output processing: the master side
    // then reads exactly the bytes garble writes.
    termios modes;
    ASSERT_EQ(tcgetattr(device, &modes), 0);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ASSERT_EQ(tcsetattr(device, TCSANOW, &modes), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_adddup2(&actions, device, fd);
    const pid_t child = spawn_garble(actions, {});
    posix_spawn_file_actions_destroy(&actions);
    close(device);

    const std::string expected = garbled("Hello, world\nagain\n");
    const auto second_line = expected.find('\n') + 1;
    type(terminal, "Hello, world\n");
    EXPECT_EQ(read_line(terminal), expected.substr(0, second_line));
    type(terminal, "again\n");
    EXPECT_EQ(read_line(terminal), expected.substr(second_line));
    type(terminal, std::string(1, static_cast<char>(modes.c_cc[VEOF])));

    child_result result;
    wait_for(child, result);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_line(terminal), "") << "garble wrote more than its lines";
    close(terminal);
}

} // namespace
