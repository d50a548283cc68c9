// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

// How long a read of the user's side waits for more: long enough for a
// loaded machine, as output held back until exit never comes.
inline constexpr int line_timeout_ms = 20000;

// A pseudo-terminal: the keyboard and screen side, and the device that
// garble is given. The device neither echoes what is typed nor processes
// output, so the keyboard side reads exactly the bytes garble writes;
// Control-S and Control-Q stop and restart output.
struct pseudo_terminal {
    int user_side = -1;
    int device = -1;
    std::string device_path;
    termios modes{};
};

pseudo_terminal open_terminal();

// Reads from the user's side up to and including the byte end, or what
// came before the time allowed ran out.
std::string read_line(int user_side, char end = '\n');
// The same, up to count bytes.
std::string read_bytes(int user_side, std::size_t count);

void type(int user_side, std::string_view keys);
