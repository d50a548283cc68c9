// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include "rules_model.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Stands for the next filler letter in an expected output.
inline constexpr char filler_mark = '#';

// The first values of the C library's generator as garble meets it: never
// seeded, which gives the same sequence as a seed of 1.
std::vector<int> unseeded_rand_values(std::size_t count);

// The pattern with each filler_mark replaced, in order, by the filler that
// the next value of the unseeded sequence picks.
std::string with_fillers(std::string_view pattern);

// What garble writes for an input, worked out from the rules alone.
std::string garbled(std::string_view input);

// What garble says on standard error when a stream fails: "garble: <stream>
// error: <reason>", the reason in the C library's own words, without the
// line end; for an error of 0, one whose reason the C library lost,
// "garble: <stream> error" alone.
std::string failure_message(std::string_view stream, int error);

// Where two outputs first differ and what stands there, for a failure
// that stays readable however long the outputs are.
std::string first_difference(std::string_view actual, std::string_view expected);
