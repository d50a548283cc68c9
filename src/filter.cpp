// SPDX-License-Identifier: BSD-2-Clause
#include "filter.hpp"

#include "letter_substitution.hpp"
#include "stream_buffering.hpp"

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
byte_classes classify_bytes()
{
    byte_classes classes{};
    for (int byte = 0; byte < 256; ++byte) {
        classes.letter[byte] = std::isalpha(byte) != 0;
        classes.ordinary[byte] = !classes.letter[byte] && byte != '\r' && byte != '\n';
    }
    return classes;
}

// What is left once input has ended: every byte written must have gone
// out, and then a read error is told.
int finish(std::FILE* input, std::FILE* output)
{
    const bool read_failed = std::ferror(input) != 0;
    const int read_error = errno;
    if (std::ferror(output) != 0) {
        // A flush behind the loop failed. Where the read after it failed as
        // well, errno holds the read's reason and the write's is lost: both
        // are told, and no reason is given for the write.
        if (read_failed) {
            report_stream_error("write", 0);
            return report_stream_error("read", read_error);
        }
        return report_stream_error("write", errno);
    }
    // What was rewritten before a read error still goes out, ahead of the
    // message about it. Where that flush fails too, both are told, in the
    // order they happened.
    if (std::fflush(output) == EOF) {
        const int write_error = errno;
        if (read_failed)
            report_stream_error("read", read_error);
        return report_stream_error("write", write_error);
    }
    if (read_failed)
        return report_stream_error("read", read_error);
    return EXIT_SUCCESS;
}

// A line-buffered output sends each line at its line feed. A terminal in
// raw mode ends a typed line with a carriage return alone, and that line
// is sent at once too; no C library sends it on its own (musl does not
// even before it reads on).
bool put_carriage_return(std::FILE* output)
{
    return putc_unlocked('\r', output) != EOF &&
           (!line_buffered(output) || std::fflush(output) != EOF);
}

// A write to output can fail where no putc of ours sees it: before the C
// library refills an input that is line-buffered or unbuffered, glibc and
// FreeBSD's libc flush a line-buffered output on their own, and a failure
// there only sets the output's error indicator. Where the input is buffered
// so, the indicator is looked at after every read, before anything more is
// written, so nothing goes out after the failure and the refill's read is
// the last one. A fully buffered input never makes the C library flush, and
// there the loop stays as lean as it can: the indicator is looked at only
// at line ends, a cheap safety net for a stream we cannot see into.
//
// errno still holds the failed write's reason when the indicator is found
// set in the loop: the refill's read is the one call in between, a read
// that succeeds leaves errno alone, and every call of ours since has
// succeeded, or it would have been reported at once.
template <bool after_every_read> int rewrite(std::FILE* input, std::FILE* output)
{
    const byte_classes classes = classify_bytes();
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
            } else [[unlikely]] {
                // A line end, rare beside letters: laid out of line, the
                // filler's path runs straight on into its write.
                restart_line(line);
                if (!after_every_read && std::ferror(output) != 0)
                    return report_stream_error("write", errno);
                if (byte == '\r') {
                    if (!put_carriage_return(output))
                        return report_stream_error("write", errno);
                    continue;
                }
            }
        }
        if (putc_unlocked(byte, output) == EOF)
            return report_stream_error("write", errno);
    }
    return finish(input, output);
}

} // namespace

int report_stream_error(const char* what, int error_number)
{
    if (error_number == 0)
        std::fprintf(stderr, "garble: %s error\n", what);
    else
        std::fprintf(stderr, "garble: %s error: %s\n", what, std::strerror(error_number));
    return EXIT_FAILURE;
}

int filter_stream(std::FILE* input, std::FILE* output)
{
    // The first byte settles the input's buffering; it goes back for the
    // loop to read. An input that is empty or fails at once has nothing to
    // rewrite, and is not read again.
    const int first = std::getc(input);
    if (first == EOF)
        return finish(input, output);
    std::ungetc(first, input);
    return input_may_flush_output(input) ? rewrite<true>(input, output)
                                         : rewrite<false>(input, output);
}
