// SPDX-License-Identifier: BSD-2-Clause
// Decides on a value that nothing wrote: an error that memcheck must report,
// so that the memcheck test is seen to fail where it should. memcheck sees
// it in a static program too, where it cannot follow the C library's heap.
int main(int argc, char**)
{
    volatile int never_written[4];
    return never_written[argc % 4] == 42 ? 2 : 0;
}
