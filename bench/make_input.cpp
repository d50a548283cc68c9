// SPDX-License-Identifier: BSD-2-Clause
// Writes a deterministic benchmark input of a given kind and size to
// standard output: the same bytes on every machine, from a generator of its
// own, so that garble's rand() sequence is left alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// splitmix64: small, fast and fixed, unlike the C library's generator.
struct byte_source {
    // Nothing else seeds this, so each run starts from the same state and yields the same
    // sequence.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    // The state moves by one fixed step per call, wrapping modulo 2^64, and the mixing works on a
    // copy. The n-th value thus depends on n alone, and an added or dropped draw shifts everything
    // after it.
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    // Takes one draw and gives 0 to bound - 1; bound must not be 0.
    std::size_t below(std::size_t bound) { return next() % bound; }
};

// A word is picked by its index modulo the length of this list, so adding, removing or moving an
// entry changes the text generated.
constexpr std::string_view words[] = {
    "the",       "of",     "and",     "to",   "in",     "a",      "is",    "that",     "for",
    "it",        "as",     "was",     "with", "be",     "by",     "on",    "not",      "he",
    "I",         "this",   "are",     "or",   "his",    "from",   "at",    "which",    "but",
    "have",      "an",     "had",     "they", "you",    "were",   "their", "one",      "all",
    "we",        "can",    "her",     "has",  "there",  "been",   "if",    "more",     "when",
    "will",      "would",  "who",     "so",   "no",     "Garble", "reads", "standard", "input",
    "writes",    "output", "letters", "line", "filter", "Unix",   "text",  "pipe",     "terminal",
    "bytes",     "2026",   "42",      "3.14", "(see",   "below)", "e.g.",  "it's",     "\"quoted\"",
    "well-known"};
constexpr std::string_view punctuation[] = {",", ".", ";", ":", "!", "?"};
// Mostly LF, as in Unix text, with DOS and old Mac lines mixed in.
constexpr std::string_view line_ends[] = {"\n", "\n", "\n", "\n", "\n", "\n", "\r\n", "\r\n", "\r"};

class bounded_output {
public:
    explicit bounded_output(std::uint64_t size) : left_(size) {}
    bool full() const { return left_ == 0; }
    void put(std::string_view bytes)
    {
        // The last piece is cut to fit, so the total comes to exactly the size asked for: with 3
        // bytes left, "which" goes out as "whi".
        const auto count = bytes.size() < left_ ? bytes.size() : left_;
        if (std::fwrite(bytes.data(), 1, count, stdout) != count) {
            std::perror("make_input");
            std::exit(EXIT_FAILURE);
        }
        left_ -= count;
    }

private:
    std::uint64_t left_;
};

// Lines of words, punctuation and spaces; with_line_ends false makes it one
// long line.
void write_text(bounded_output& out, byte_source& source, bool with_line_ends)
{
    while (!out.full()) {
        // 4 to 15 words, as below(12) gives 0 to 11.
        const std::size_t line_words = 4 + source.below(12);
        for (std::size_t i = 0; i < line_words && !out.full(); ++i) {
            if (i > 0)
                out.put(" ");
            out.put(words[source.below(std::size(words))]);
            // About one word in eight gets a mark. The second draw is made only then.
            if (source.below(8) == 0)
                out.put(punctuation[source.below(std::size(punctuation))]);
        }
        // Of nine equally likely entries, 0 to 5 are LF, 6 and 7 CR LF, and 8 a lone CR. Only this
        // branch draws, so the two kinds of text share their first line's words and then part.
        out.put(with_line_ends ? line_ends[source.below(std::size(line_ends))] : " ");
    }
}

// Plain ASCII ranges, so no locale can change which bytes are dropped.
bool is_letter(unsigned byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

void write_bytes(bounded_output& out, byte_source& source, bool letters_allowed)
{
    char block[4096];
    std::size_t filled = 0;
    while (!out.full()) {
        // One draw per candidate byte, of which the low eight bits count. A letter is skipped and
        // drawn again, which leaves 204 equally likely values.
        const auto byte = static_cast<unsigned>(source.next() & 0xff);
        if (!letters_allowed && is_letter(byte))
            continue;
        block[filled++] = static_cast<char>(byte);
        // The size is enforced by put, not here: for 5000 bytes the first block goes out whole and
        // the second is cut to 904.
        if (filled == sizeof block) {
            out.put({block, filled});
            filled = 0;
        }
    }
    if (filled > 0)
        out.put({block, filled});
}

[[noreturn]] void usage()
{
    std::fputs("usage: make_input english|long-line|letter-free|random BYTES\n", stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        usage();
    const std::string_view kind = argv[1];
    char* end = nullptr;
    const std::uint64_t size = std::strtoull(argv[2], &end, 10);
    // Rejects anything after the digits, such as the k of "12k".
    if (*end != '\0')
        usage();
    // Static because stdout still uses the buffer after main returns, when exit closes the stream.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    bounded_output out(size);
    byte_source source;
    if (kind == "english")
        write_text(out, source, true);
    else if (kind == "long-line")
        write_text(out, source, false);
    else if (kind == "letter-free")
        write_bytes(out, source, false);
    else if (kind == "random")
        write_bytes(out, source, true);
    else
        usage();
    // A write error may first show here, when the last buffered bytes go out; left to exit, it
    // would go unreported.
    if (std::fflush(stdout) == EOF) {
        std::perror("make_input");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
