// SPDX-License-Identifier: BSD-2-Clause
#include "pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Reads from the keyboard side until the bytes read are done, or what came
// before the time allowed ran out.
template <typename Done> std::string read_until(int user_side, Done done)
{
    std::string text;
    // The condition is tested before any wait, so asking for 0 bytes returns at once.
    while (!done(text)) {
        pollfd watched{user_side, POLLIN, 0};
        // The timeout starts afresh for each byte: it limits a silence, not the whole read. An
        // error from poll ends the read as a timeout does.
        if (poll(&watched, 1, line_timeout_ms) <= 0)
            break;
        char c;
        // One byte at a time, so that whatever follows the wanted text stays in the terminal for
        // the next call.
        if (read(user_side, &c, 1) != 1)
            break;
        text += c;
    }
    return text;
}

} // namespace

std::string read_line(int user_side, char end)
{
    // back() is undefined on an empty string, hence the test for empty before it.
    return read_until(
        user_side, [end](const std::string& line) { return !line.empty() && line.back() == end; });
}

std::string read_bytes(int user_side, std::size_t count)
{
    return read_until(user_side, [count](const std::string& text) { return text.size() >= count; });
}

void type(int user_side, std::string_view keys)
{
    ASSERT_EQ(write(user_side, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// The caller closes both descriptors. The checks are EXPECTs, as an ASSERT needs a function
// returning void, so the steps after a failed one still run.
pseudo_terminal open_terminal()
{
    pseudo_terminal opened;
    opened.user_side = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(opened.user_side, 0) << "posix_openpt: " << std::strerror(errno);
    // Every descriptor of the test's own is closed on exec: garble gets
    // only the ones it is given.
    fcntl(opened.user_side, F_SETFD, FD_CLOEXEC);
    // The device can be opened only after both grantpt and unlockpt.
    EXPECT_EQ(grantpt(opened.user_side), 0) << std::strerror(errno);
    EXPECT_EQ(unlockpt(opened.user_side), 0) << std::strerror(errno);
    const char* device_name = ptsname(opened.user_side);
    EXPECT_NE(device_name, nullptr) << "ptsname: " << std::strerror(errno);
    if (device_name != nullptr)
        opened.device_path = device_name;
    opened.device = open(opened.device_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(opened.device, 0) << opened.device_path << ": " << std::strerror(errno);
    EXPECT_EQ(tcgetattr(opened.device, &opened.modes), 0);
    opened.modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // With output processing on, a line feed could reach the user's side as CR LF and upset byte
    // counts.
    opened.modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    opened.modes.c_iflag |= IXON;
    // The modes belong to the terminal, not to this descriptor, so a program that opens
    // device_path while device is held open finds them set.
    EXPECT_EQ(tcsetattr(opened.device, TCSANOW, &opened.modes), 0);
    return opened;
}
