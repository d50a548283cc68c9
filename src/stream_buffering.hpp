// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// The questions that the byte loop asks of a C library's streams, which
// ISO C and POSIX give no way to ask: each C library is asked in its own
// way, and where none is known, the answer is the one that costs time,
// never bytes.

#if !defined(__FreeBSD__) && __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#else
#include <unistd.h>
#endif

#include <cstdio>

// Whether output is line-buffered, asked of the stream after a write to
// it: the C library settles the buffering at the first write. musl takes
// standard output for line-buffered until its first write has asked the
// terminal, so there the first line goes out at its end, CR or LF alike.
inline bool line_buffered(std::FILE* output)
{
#if defined(__FreeBSD__)
    // FreeBSD's FILE is open, and its flags are part of the ABI: getc and
    // putc are macros over them.
    return (output->_flags & __SLBF) != 0;
#elif __has_include(<stdio_ext.h>)
    return __flbf(output) != 0;
#else
    // Nothing tells: a terminal is line-buffered by default.
    return isatty(fileno(output)) != 0;
#endif
}

// Whether the C library may flush output on its own before it refills this
// input, asked of the stream itself once its buffering is settled: the C
// library decides it when it first fills the buffer (a terminal becomes
// line-buffered then), whoever else has set it before. glibc and FreeBSD's
// libc flush every line-buffered output before they refill an input that
// is line-buffered or unbuffered; musl never does.
inline bool input_may_flush_output(std::FILE* input)
{
#if defined(GARBLE_FLUSHES_BEFORE_READING) && GARBLE_FLUSHES_BEFORE_READING == 0
    // The build found that this C library never does (musl, whose read
    // streams all look line-buffered to __flbf).
    (void)input;
    return false;
#elif defined(__FreeBSD__)
    return (input->_flags & (__SLBF | __SNBF)) != 0;
#elif __has_include(<stdio_ext.h>)
    // glibc, and musl where the build could not run its probe. An
    // unbuffered stream has a buffer of one byte (glibc) or none (musl); a
    // fully buffered one as small is taken for it, which costs time, never
    // bytes.
    return __flbf(input) != 0 || __fbufsize(input) <= 1;
#else
    // Nothing tells: every input is treated as one that may flush.
    (void)input;
    return true;
#endif
}
