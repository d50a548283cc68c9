// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// What the C library that garble and these tests are linked with does,
// found out by doing it.

// Whether, before it refills an input that is not fully buffered, the C
// library sends out what a line-buffered standard output holds, as glibc
// and FreeBSD's libc do and musl does not. Only where it does can a write
// fail that no call of garble's makes.
bool flushes_output_before_reading();
