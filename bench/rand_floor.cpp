// SPDX-License-Identifier: BSD-2-Clause
// The cost of COUNT draws from the C library's rand(), which an input that
// needs COUNT fillers cannot avoid.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: rand_floor COUNT\n", stderr);
        return 2;
    }
    const unsigned long long count = std::strtoull(argv[1], nullptr, 10);
    unsigned sum = 0;
    for (unsigned long long i = 0; i < count; ++i)
        sum += static_cast<unsigned>(std::rand());
    // Using the values keeps the loop honest.
    return sum == 1 ? 1 : 0;
}
