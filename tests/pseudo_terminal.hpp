// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

// How long a read of the keyboard side waits for more: long enough for a
// loaded machine, as output held back until exit never comes.
inline constexpr int line_timeout_ms = 20000;

// A pseudo-terminal: the keyboard and screen side, and the device that
// garble is given. The device neither echoes what is typed nor processes
// output, so the keyboard side reads exactly the bytes garble writes;
// Control-S and Control-Q stop and restart output.
struct pseudo_terminal {
    int terminal = -1;
    int device = -1;
    std::string device_path;
    termios modes{};
};

pseudo_terminal open_terminal();

// Reads from the keyboard side up to and including the byte end, or what
// came before the time allowed ran out.
std::string read_line(int terminal, char end = '\n');
// The same, up to count bytes.
std::string read_bytes(int terminal, std::size_t count);

void type(int terminal, std::string_view keys);
