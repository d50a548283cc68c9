// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <string>
#include <string_view>

// Why a test cannot run here, of one of the kinds that .ci/run's policy
// tells apart by the word in brackets (tests/lib.sh says the same for the
// shell tests).
enum class skip_kind {
    tool,      // a tool is missing here; the reason names its Debian package
    debian,    // Debian has not what the test needs for this machine
    c_library, // this C library does not do what the test needs
    system,    // not this system or set-up
};

// "skipped [KIND]: REASON", for GTEST_SKIP() or a reason kept for later.
inline std::string skip_because(skip_kind kind, std::string_view reason)
{
    constexpr std::string_view words[] = {"tool", "debian", "c-library", "system"};
    return "skipped [" + std::string(words[static_cast<int>(kind)]) + "]: " + std::string(reason);
}
