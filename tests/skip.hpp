// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <string>
#include <string_view>

// Why a test cannot run here, of one of the kinds that .ci/run's policy
// tells apart by the word in brackets. tests/lib.sh says what each kind
// means; tests/skip_test.cpp checks that these are its kinds.
enum class skip_kind {
    tool,
    debian,
    c_library,
    system,
};

// The kinds' words, in the order of skip_kind.
inline constexpr std::string_view skip_kind_words[] = {"tool", "debian", "c-library", "system"};

// "skipped [KIND]: REASON", for GTEST_SKIP() or a reason kept for later.
inline std::string skip_because(skip_kind kind, std::string_view reason)
{
    return "skipped [" + std::string(skip_kind_words[static_cast<int>(kind)]) +
           "]: " + std::string(reason);
}
