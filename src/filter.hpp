// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdio>

// Copies input to output up to the end of input, rewriting every letter and
// restarting the line prefix at each carriage return and line feed; flushes
// output at the end. Returns the exit status: 0, or 1 once a read or write
// error has been reported on standard error. After a write error, output
// may still hold bytes that must not be sent.
int filter_stream(std::FILE* input, std::FILE* output);

// Says "garble: <what> error: <reason>" on standard error, or "garble:
// <what> error" alone for an error number of 0, where the C library has
// lost the reason; returns 1.
int report_stream_error(const char* what, int error_number);
