// SPDX-License-Identifier: BSD-2-Clause
// Loses the only pointer to a block it allocated: a leak that memcheck
// must report, so that the memcheck test is seen to fail where it should.
#include <cstdlib>

void* volatile block;

int main()
{
    block = std::malloc(64);
    block = nullptr;
    return 0;
}
