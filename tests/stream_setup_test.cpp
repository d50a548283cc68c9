// SPDX-License-Identifier: BSD-2-Clause
// The tests' preloaded library (tests/stream_setup.cpp), on which the
// tests of garble's buffering rely: a garble linked statically takes it
// not, any other takes it and does as its settings say.

#include "child_process.hpp"
#include "pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(StreamSetup, IsTakenExactlyWhereGarbleIsLinkedDynamically)
{
    const auto run =
        run_garble("", {.run_under = with_stream_setup({"STREAM_SETUP_SAY_LOADED=1"})});
    const bool loaded = run.errors == "stream setup loaded\n";
    if (GARBLE_LINKED_STATICALLY) {
        EXPECT_FALSE(loaded)
            << "the build links garble statically, yet it took a preloaded library";
        EXPECT_FALSE(stream_setup_missing().empty());
        return;
    }
    EXPECT_TRUE(loaded) << "garble did not take the preloaded library: " << run.errors;
    EXPECT_EQ(stream_setup_missing(), "");
#if defined(GARBLE_C_LIBRARY_GLIBC)
    // The stand-in for a C library that sends at exit what a failed write
    // kept must itself work, here in a program of the tests' own, built for
    // garble's machine, that fails as most do (and is given garble's path
    // as its argument).
    const auto failed =
        run_garble("", {.run_under = with_stream_setup(
                            {"STREAM_SETUP_SEND_AT_FAILED_EXIT=<sent>", FAILING_PATH})});
    EXPECT_EQ(failed.output, "<sent>") << "the preloaded library sent nothing at a failed exit";
#endif
    // isatty says no when told to, of a descriptor that is a terminal, and
    // yes when not told.
    const pseudo_terminal opened = open_terminal();
    const auto asks_isatty = [&](const std::string& setting) {
        const pid_t child = spawn(with_stream_setup({setting, IS_TERMINAL_PATH}),
                                  {opened.device, opened.device, opened.device});
        child_result ended;
        wait_for(child, ended);
        return ended.exit_status;
    };
    EXPECT_EQ(asks_isatty("STREAM_SETUP_NO_TERMINAL=0"), 0)
        << "under the preloaded library, isatty does not take a terminal for one";
    EXPECT_EQ(asks_isatty("STREAM_SETUP_NO_TERMINAL=1"), 1)
        << "the preloaded library's isatty did not say no when told to";
    close(opened.device);
    close(opened.user_side);
}

} // namespace
