// SPDX-License-Identifier: BSD-2-Clause
// Fails as most programs do: returns from main, so the C library runs its
// exit handlers.
int main()
{
    return 1;
}
