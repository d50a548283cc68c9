// SPDX-License-Identifier: BSD-2-Clause
// libFuzzer target: the byte loop over arbitrary bytes, in-process, with
// every rule of its output checked.
#include "output_properties.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = broken_rule_in_run({reinterpret_cast<const char*>(data), size});
    if (!broken.empty()) {
        std::fprintf(stderr, "garble broke a rule: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
