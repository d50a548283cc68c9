// SPDX-License-Identifier: BSD-2-Clause
#include "filter.hpp"

#include "letter_substitution.hpp"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// What each byte value is, looked up by the byte. The first question is
// whether a byte is ordinary, copied and nothing else: for the bytes that
// most inputs are full of, the loop then pays one load and one branch.
struct byte_classes {
    std::array<bool, 256> ordinary;
    std::array<bool, 256> letter;
};

// Asks the C library once per run rather than once per byte. garble never
// selects a locale, so the letters are A to Z and a to z.
byte_classes sort_bytes()
{
    byte_classes classes{};
    for (int byte = 0; byte < 256; ++byte) {
        classes.letter[byte] = std::isalpha(byte) != 0;
        classes.ordinary[byte] = !classes.letter[byte] && byte != '\r' && byte != '\n';
    }
    return classes;
}

// A write to output can fail where no putc of ours sees it: before the C
// library refills an input that is not fully buffered, it flushes a
// line-buffered output on its own, and a failure there only sets the
// output's error indicator. Where the input may do that, the indicator is
// looked at after every read, before anything more is written, so nothing
// goes out after the failure and the refill's read is the last one. Where
// it may not, the loop stays as lean as it can: the indicator is looked at
// only at line ends, in case the input's buffering was changed in a way
// that no one can tell at start.
//
// errno still holds the failed write's reason when the indicator is found
// set: the refill's read is the one call in between, a read that succeeds
// leaves errno alone, and every call of ours since has succeeded, or it
// would have been reported at once. Only where that read fails as well does
// errno tell the read's reason instead.
template <bool after_every_read> int rewrite(std::FILE* input, std::FILE* output)
{
    const byte_classes classes = sort_bytes();
    letter_substitution line;
    int byte;
    // One thread owns both streams, so the unlocked calls are safe; they
    // read and write the same buffers as getc and putc.
    while ((byte = getc_unlocked(input)) != EOF) {
        if constexpr (after_every_read) {
            if (std::ferror(output) != 0)
                return report_stream_error("write", errno);
        }
        if (!classes.ordinary[byte]) {
            if (classes.letter[byte]) {
                byte = substitute_letter(line);
            } else {
                restart_line(line);
                if (!after_every_read && std::ferror(output) != 0)
                    return report_stream_error("write", errno);
            }
        }
        if (putc_unlocked(byte, output) == EOF)
            return report_stream_error("write", errno);
    }
    const bool read_failed = std::ferror(input) != 0;
    const int read_error = errno;
    // What was rewritten before a read error still goes out, ahead of the
    // message about it.
    if (std::ferror(output) != 0 || std::fflush(output) == EOF)
        return report_stream_error("write", errno);
    if (read_failed)
        return report_stream_error("read", read_error);
    return EXIT_SUCCESS;
}

// Whether the C library may flush output on its own before it refills this
// input. No portable call tells a stream's buffering. Left at its default,
// an input is fully buffered unless it is a terminal; stdbuf, which changes
// it from outside, leaves its setting for the input in _STDBUF_I.
bool input_may_flush_output(std::FILE* input)
{
    return isatty(fileno(input)) != 0 || std::getenv("_STDBUF_I") != nullptr;
}

} // namespace

int report_stream_error(const char* what, int error_number)
{
    std::fprintf(stderr, "garble: %s error: %s\n", what, std::strerror(error_number));
    return EXIT_FAILURE;
}

int filter_stream(std::FILE* input, std::FILE* output)
{
    return input_may_flush_output(input) ? rewrite<true>(input, output)
                                         : rewrite<false>(input, output);
}
