// libFuzzer target: the byte loop over arbitrary bytes, in-process, with
// every rule of its output checked.
#include "in_process.hpp"
#include "output_properties.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* input = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (input == nullptr) {
        std::perror("fmemopen");
        std::abort();
    }
    const loop_result result = run_filter_stream(input);
    const int value_after_run = std::rand();

    const std::string_view read(reinterpret_cast<const char*>(data), size);
    const std::string broken = result.status != EXIT_SUCCESS
                                   ? "the loop failed on memory streams"
                                   : broken_rule(read, result.output, value_after_run);
    if (!broken.empty()) {
        std::fprintf(stderr, "garble broke a rule: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
