// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include "skip.hpp"

#include <string>

// What the build found of the C library that garble and these tests are
// linked with (cmake/target_facts.cmake); tests/c_library_test.cpp checks
// it against the probe and against what is known of each C library.

// Whether, before it refills an input that is not fully buffered, the C
// library sends out what a line-buffered standard output holds, as glibc
// and FreeBSD's libc do and musl does not. Only where it does can a write
// fail that no call of garble's makes.
inline constexpr bool flushes_output_before_reading = GARBLE_FLUSHES_BEFORE_READING != 0;

// The reason of the tests that need such a write, where there is none.
inline const std::string no_flush_before_reading = skip_because(
    skip_kind::c_library, "this C library sends out line-buffered output only when a line ends "
                          "or the buffer fills, never before a read, so no write fails behind "
                          "garble's back");
