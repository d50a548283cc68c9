// SPDX-License-Identifier: BSD-2-Clause
// Preloaded into garble (LD_PRELOAD), sets up its standard streams before
// main as start-up code or a library of the program's own could, out of
// sight of garble and of any variable it might look for:
//   STREAM_SETUP_STDIN, STREAM_SETUP_STDOUT   "none", "line" or "full",
//       with ":SIZE" for a buffer of this library's own of that size
//   STREAM_SETUP_NO_TERMINAL=1                isatty says no, whatever the
//       descriptor is, while the C library still sees a terminal
//   STREAM_SETUP_SEND_AT_FAILED_EXIT=TEXT     an exit with a status other
//       than 0 writes TEXT to standard output, as FreeBSD's libc sends at
//       exit what a failed write could not (glibc drops it); glibc only
//   STREAM_SETUP_SAY_LOADED=1                 says on standard error that
//       the library was loaded
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char input_buffer[64];
char output_buffer[64];

void set_buffering(std::FILE* stream, const char* variable, char* own_buffer)
{
    const char* setting = std::getenv(variable);
    if (setting == nullptr)
        return;
    const int mode = std::strncmp(setting, "none", 4) == 0   ? _IONBF
                     : std::strncmp(setting, "line", 4) == 0 ? _IOLBF
                                                             : _IOFBF;
    const char* size = std::strchr(setting, ':');
    if (size == nullptr) {
        std::setvbuf(stream, nullptr, mode, 0);
        return;
    }
    const std::size_t length = std::strtoul(size + 1, nullptr, 10);
    std::setvbuf(stream, own_buffer, mode, length < 64 ? length : 64);
}

#if defined(GARBLE_C_LIBRARY_GLIBC)
// Standard output as it was at start, which a program may close before it
// exits.
int output_at_start = -1;

void send_at_failed_exit(int status, void* text)
{
    if (status != 0)
        (void)!write(output_at_start, text, std::strlen(static_cast<const char*>(text)));
}
#endif

[[gnu::constructor]] void set_up_streams()
{
    if (const char* say = std::getenv("STREAM_SETUP_SAY_LOADED"); say != nullptr && *say == '1')
        std::fputs("stream setup loaded\n", stderr);
    set_buffering(stdin, "STREAM_SETUP_STDIN", input_buffer);
    set_buffering(stdout, "STREAM_SETUP_STDOUT", output_buffer);
#if defined(GARBLE_C_LIBRARY_GLIBC)
    if (char* text = std::getenv("STREAM_SETUP_SEND_AT_FAILED_EXIT")) {
        output_at_start = dup(STDOUT_FILENO);
        on_exit(send_at_failed_exit, text);
    }
#endif
}

} // namespace

extern "C" int isatty(int fd)
{
    const char* no_terminal = std::getenv("STREAM_SETUP_NO_TERMINAL");
    if (no_terminal != nullptr && std::strcmp(no_terminal, "1") == 0) {
        errno = ENOTTY;
        return 0;
    }
    // The C library's own answer, from the terminal's modes.
    termios modes;
    return tcgetattr(fd, &modes) == 0 ? 1 : 0;
}
