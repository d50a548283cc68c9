#include "filter.hpp"

#include "letter_substitution.hpp"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// What each byte value is, looked up by the byte. Two tables rather than one
// table of classes: each test is then a single compare with memory, which
// the loop pays for every byte.
struct byte_classes {
    std::array<bool, 256> letter;
    std::array<bool, 256> line_end;
};

// Asks the C library once per run rather than once per byte. garble never
// selects a locale, so the letters are A to Z and a to z.
byte_classes sort_bytes()
{
    byte_classes classes{};
    for (int byte = 0; byte < 256; ++byte) {
        classes.letter[byte] = std::isalpha(byte) != 0;
        classes.line_end[byte] = byte == '\r' || byte == '\n';
    }
    return classes;
}

} // namespace

int report_stream_error(const char* what, int error_number)
{
    std::fprintf(stderr, "garble: %s error: %s\n", what, std::strerror(error_number));
    return EXIT_FAILURE;
}

int filter_stream(std::FILE* input, std::FILE* output)
{
    const byte_classes classes = sort_bytes();
    letter_substitution line;
    int byte;
    // One thread owns both streams, so the unlocked calls are safe; they
    // read and write the same buffers as getc and putc.
    while ((byte = getc_unlocked(input)) != EOF) {
        if (classes.letter[byte])
            byte = substitute_letter(line);
        else if (classes.line_end[byte])
            restart_line(line);
        if (putc_unlocked(byte, output) == EOF)
            return report_stream_error("write", errno);
    }
    const bool read_failed = std::ferror(input) != 0;
    const int read_error = errno;
    // What was rewritten before a read error still goes out, ahead of the
    // message about it.
    if (std::fflush(output) == EOF)
        return report_stream_error("write", errno);
    if (read_failed)
        return report_stream_error("read", read_error);
    return EXIT_SUCCESS;
}
