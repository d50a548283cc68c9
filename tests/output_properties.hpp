// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <string>
#include <string_view>

// Checks garble's output for an input against each of its rules, for a run
// that started with the generator unseeded: the same length; every
// non-letter unchanged at its place; the first three letters of each line
// H, U, L; each further letter the filler for the next value of the
// sequence. value_after_run is what rand() gave straight after the run; it
// must be the value that follows the fillers' own, or the run drew one too
// many. Returns what was broken first, or an empty string.
//
// Reseeds the generator to walk the sequence.
std::string broken_rule(std::string_view input, std::string_view output, int value_after_run);

// Runs the byte loop in-process over input, from a memory stream into
// another, and checks the run: it must succeed and keep every rule above.
// Returns what went wrong first, or an empty string.
std::string broken_rule_in_run(std::string_view input);
