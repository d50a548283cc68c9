// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include "filter.hpp"
#include "rules_model.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

struct loop_result {
    int status;
    std::string output; // what had reached the output when the loop returned
};

// Runs the byte loop from input into a memory stream, with the generator
// where a fresh run starts it, and closes input afterwards.
inline loop_result run_filter_stream(std::FILE* input)
{
    char* written = nullptr;
    std::size_t written_size = 0;
    std::FILE* output = open_memstream(&written, &written_size);
    rules::start_generator();
    const int status = filter_stream(input, output);
    loop_result result{status, std::string(written, written_size)};
    std::fclose(input);
    std::fclose(output);
    std::free(written);
    return result;
}
