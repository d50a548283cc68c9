// SPDX-License-Identifier: BSD-2-Clause
// What garble writes: the letters and the line ends, every byte value,
// the same bytes whatever the arguments and the locale, long lines and big
// inputs. Most run the built binary through its standard streams and check
// its exit status and its silence; the last runs the byte loop in-process
// on a stream of memory.

#include "child_process.hpp"
#include "expected_output.hpp"
#include "in_process.hpp"

#include <gtest/gtest.h>

#include <ctype.h>
#include <locale.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

struct filter_case {
    std::string_view name;
    std::string input;
    std::string expected; // filler_mark where a filler letter goes
};

void expect_clean_run(const child_result& run, std::string_view expected_output)
{
    EXPECT_TRUE(run.output == expected_output) << first_difference(run.output, expected_output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.signal, 0);
}

void expect_cases(const std::vector<filter_case>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_clean_run(run_garble(c.input), with_fillers(c.expected));
    }
}

TEST(Filter, LettersAndLines)
{
    expect_cases({
        {"the worked example", "Hi, you!\nHi", "HU, L##!\nHU"},
        {"three letters", "abc", "HUL"},
        {"case and identity do not matter", "ABC xyz aBc", "HUL ### ###"},
        {"one letter", "a", "H"},
        {"two letters", "ab", "HU"},
        {"a fourth letter draws", "abcd", "HUL#"},
        {"digits between letters", "a1b2c3d4", "H1U2L3#4"},
        {"a space does not restart", "ab cd", "HU L#"},
        {"tab, vertical tab, form feed do not restart", "a\tb\vc\fd", "H\tU\vL\f#"},
        {"line feed restarts", "ab\ncd", "HU\nHU"},
        {"carriage return restarts", "ab\rcd", "HU\rHU"},
        {"CR LF restarts once", "ab\r\ncd", "HU\r\nHU"},
        {"the sequence runs on across lines", "abcde\nfghi", "HUL##\nHUL#"},
        {"bytes above 0x7F are not letters", "\303\251abc", "\303\251HUL"},
        {"empty lines", "\n\na", "\n\nH"},
    });
}

TEST(Filter, BytesAreCopiedAndNothingIsAddedOrDropped)
{
    expect_cases({
        {"empty input", "", ""},
        {"the last line has no line end", "abc\nabc", "HUL\nHUL"},
        {"NUL is an ordinary byte", "ab\0cd\0"s, "HU\0L#\0"s},
        {"0xFF does not end the input", "a\377bcd\377\377", "H\377UL#\377\377"},
    });
}

TEST(Filter, EveryByteValue)
{
    // The input holds filler_mark itself, so the fillers are placed by hand.
    const auto values = unseeded_rand_values(52 - 3);
    auto next_value = values.begin();
    std::string input;
    std::string expected;
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        input += byte;
        // No line end comes after 'A', so A, B, C take the prefix.
        if (!rules::is_letter(value))
            expected += byte;
        else if (value <= 'C')
            expected += "HUL"[value - 'A'];
        else
            expected += rules::filler_for(*next_value++);
    }
    expect_clean_run(run_garble(input), expected);
}

TEST(Filter, WithoutLettersOutputIsInput)
{
    std::string input;
    for (int value = 255; value >= 0; --value)
        if (!rules::is_letter(value))
            input += static_cast<char>(value);
    expect_clean_run(run_garble(input), input);
}

TEST(Filter, ArgumentsAndLocaleChangeNothing)
{
    std::string input = "Caf\xC3\xA9 na\xEFve \xE9t\xE9 \xC9\xC0 \n";
    for (int value = 0; value < 256; ++value)
        input += static_cast<char>(value);
    const std::string expected = garbled(input);

    const std::vector<child_setup> setups = {
        {.arguments = {"-n", "--help", "/etc/passwd", "-"}},
        {.environment = {"LANG=C.UTF-8"}},
        {.environment = {"LC_ALL=C.UTF-8", "LC_CTYPE=C.UTF-8", "LANG=C.UTF-8"}},
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.arguments.empty() ? setup.environment.back() : setup.arguments.front());
        expect_clean_run(run_garble(input, setup), expected);
    }
}

// A locale of one byte per character, where 0xC0 to 0xFF are letters, made
// in a scratch folder: garble must not take it up from the environment.
class SingleByteLocale : public testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("localedef"))
            GTEST_SKIP() << skip_because(skip_kind::tool, "no localedef here to make an ISO-8859-1 "
                                                          "locale (apt-get install libc-bin)");
        // What localedef makes the locale from: Debian's locales package
        // has the sources, which its C library's package lacks.
        if (access(locale_source, R_OK) != 0)
            GTEST_SKIP() << skip_because(skip_kind::tool,
                                         "no " + std::string(locale_source) +
                                             " for localedef to make the locale from "
                                             "(apt-get install locales)");
        char folder[] = "/tmp/garble-locale-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr) << std::strerror(errno);
        folder_ = folder;
        // localedef writes the files in its own machine's byte order, which
        // the C library reads only in its own: a big-endian garble run from
        // here needs them turned.
        const std::string byte_order =
            std::endian::native == std::endian::big ? "--big-endian " : "";
        const std::string command = "localedef " + byte_order + "-i en_US -f ISO-8859-1 " +
                                    folder_ + "/" + name + " >/dev/null 2>&1";
        // With its sources here, localedef must make it.
        ASSERT_EQ(std::system(command.c_str()), 0)
            << "localedef could not make the locale: " << command;
        // Only a locale that this C library reads, and in which bytes above
        // 0x7F are letters, can show anything. Asked in a child, which keeps
        // the C library's own copy of LOCPATH out of this process.
        const pid_t child = fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            setenv("LOCPATH", folder_.c_str(), 1);
            const locale_t made = newlocale(LC_CTYPE_MASK, name, nullptr);
            _exit(made != nullptr && isalpha_l(0xC0, made) != 0 ? 0 : 1);
        }
        child_result asked;
        wait_for(child, asked);
#if defined(GARBLE_C_LIBRARY_GLIBC)
        // glibc takes one: a locale it refuses was made wrong for it.
        ASSERT_EQ(asked.exit_status, 0) << "glibc refused the locale that " << command << " made";
#else
        if (asked.exit_status != 0)
            GTEST_SKIP() << skip_because(skip_kind::c_library,
                                         "this C library takes no ISO-8859-1 locale from LOCPATH");
#endif
    }
    void TearDown() override
    {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    static constexpr const char* name = "garble-latin1";
    static constexpr const char* locale_source = "/usr/share/i18n/locales/en_US";
    std::string folder_;
};

TEST_F(SingleByteLocale, ChangesNoByte)
{
    std::string input = "Caf\xE9 na\xEFve \xC0\xC9\xFF\n";
    for (int value = 0; value < 256; ++value)
        input += static_cast<char>(value);
    const std::string expected = garbled(input);
    const std::string locpath = "LOCPATH=" + folder_;
    for (const std::string variable : {"LC_ALL=", "LC_CTYPE=", "LANG="}) {
        SCOPED_TRACE(variable);
        expect_clean_run(run_garble(input, {.environment = {locpath, variable + name}}), expected);
    }
}

TEST(Filter, LongLineWithoutLineEnd)
{
    const std::string input(16 << 20, 'x');
    const auto run = run_garble(input);
    EXPECT_EQ(run.output.size(), input.size());
    expect_clean_run(run, garbled(input));
}

TEST(Filter, BigInputThroughPipes)
{
    // Mixed text and binary, with all three kinds of line end.
    const std::string block = "The quick brown fox\r\njumps over\rthe lazy dog.\n"
                              "0123456789 \t\0\x80\xFF\xC3\xA9 abcdefghijklmnopqrstuvwxyz\n"s;
    std::string input;
    while (input.size() < (64u << 20))
        input += block;
    const auto run = run_garble(input);
    EXPECT_EQ(run.output.size(), input.size());
    expect_clean_run(run, garbled(input));
}

TEST(Filter, LoopRunsOnAnyPairOfStreams)
{
    std::string input = "Hi, you!\r\nagain";
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    ASSERT_NE(in, nullptr);
    const auto run = run_filter_stream(in);
    EXPECT_EQ(run.status, 0);
    // The loop flushed its output before it returned.
    EXPECT_EQ(run.output, with_fillers("HU, L##!\r\nHUL##"));
}

} // namespace
