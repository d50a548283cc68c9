#include "filter.hpp"

#include "letter_substitution.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool is_line_end(int byte)
{
    return byte == '\r' || byte == '\n';
}

} // namespace

int report_stream_error(const char* what, int error_number)
{
    std::fprintf(stderr, "garble: %s error: %s\n", what, std::strerror(error_number));
    return EXIT_FAILURE;
}

int filter_stream(std::FILE* input, std::FILE* output)
{
    // One thread owns both streams, so the unlocked calls are safe; they
    // read and write the same buffers as getc and putc.
    letter_substitution line;
    int byte;
    while ((byte = getc_unlocked(input)) != EOF) {
        // garble never selects a locale, so only A to Z and a to z count.
        if (std::isalpha(byte))
            byte = substitute_letter(line);
        else if (is_line_end(byte))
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
