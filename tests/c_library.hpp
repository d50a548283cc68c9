// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// What the C library that garble and these tests are linked with does,
// found out by doing it.

// Whether, before it refills an input that is not fully buffered, the C
// library sends out what a line-buffered standard output holds, as glibc
// and FreeBSD's libc do and musl does not. Only where it does can a write
// fail that no call of garble's makes. Where the build knows the C library
// (glibc, FreeBSD's libc), the answer is what is known of it, and a probe
// that disagrees fails the calling test: a wrong probe must not turn the
// tests that need the flush into skips.
bool flushes_output_before_reading();
