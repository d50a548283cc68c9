// SPDX-License-Identifier: BSD-2-Clause
#include "output_properties.hpp"

#include "expected_output.hpp"
#include "in_process.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string at(std::size_t position, std::string_view what)
{
    return "byte " + std::to_string(position) + ": " + std::string(what);
}

} // namespace

// Replays the run against rules::line_state and the generator, byte by byte. The caller must have
// taken value_after_run beforehand, since the reseeding here loses the run's own place in the
// sequence.
std::string broken_rule(std::string_view input, std::string_view output, int value_after_run)
{
    // The loop below indexes output by positions of input, so the lengths must agree first.
    if (output.size() != input.size())
        return std::to_string(output.size()) + " bytes written for " +
               std::to_string(input.size()) + " read";
    rules::start_generator();
    rules::line_state line;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char written = output[i];
        switch (line.take(static_cast<unsigned char>(input[i]))) {
        case rules::role::copied:
            if (written != input[i])
                return at(i, "a non-letter was changed");
            break;
        case rules::role::prefix_letter:
            // take() has already counted this letter, so prefix_letter() speaks of it: "ab\nc"
            // expects H, U, the line feed, then H again.
            if (written != line.prefix_letter())
                return at(i, "a letter of the line's first three is not H, U, L in turn");
            break;
        case rules::role::filler:
            // The only draw in the loop, so the model takes one value for each filler: for
            // "abcde", d is checked against the first value and e against the second.
            if (written != rules::filler_for(std::rand()))
                return at(i, "a filler is not the one the sequence's next value picks");
            break;
        }
    }
    if (value_after_run != std::rand())
        return "the run drew more values from the generator than its fillers need";
    return {};
}

std::string broken_rule_in_run(std::string_view input)
{
    // A stream opened for reading only never writes to its buffer. Some C
    // libraries (FreeBSD's) open no memory stream of size 0, so the empty
    // input comes from /dev/null.
    std::FILE* stream = input.empty()
                            ? std::fopen("/dev/null", "r")
                            : fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    if (stream == nullptr)
        return std::string("opening the input: ") + std::strerror(errno);
    const loop_result result = run_filter_stream(stream);
    // Drawn before broken_rule() reseeds; any other draw in between would look like one of the
    // run's.
    const int value_after_run = std::rand();
    if (result.status != EXIT_SUCCESS)
        return "the loop failed on memory streams";
    return broken_rule(input, result.output, value_after_run);
}
