/*
 * Checks how interpreter output is cut into passages, one decoded character at a time. Characters
 * go to feed in order, and it returns the passages that the character completed, often none; flush
 * then hands over what is still held back. What a character yields depends on those before it, so
 * each stream gets a parser of its own. The table tests run whole inputs through a helper that
 * does both steps, while the later ones drive a parser by hand to see when a passage comes out,
 * how endless text is cut and what a flush leaves behind.
 */
#include "adapters/output_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/text.h"

namespace quill {
namespace {

using Passages = std::vector<std::string>;

// Everything feed returns over the whole input, then what flush returns.
Passages parse(const std::string& input, LineEnds line_ends = LineEnds::WRAPPED) {
    TerminalOutputParser parser(line_ends);
    Passages out;
    // The parser takes code points, not bytes, so the UTF-8 input is decoded first. An "é" then
    // arrives as one character instead of two separate bytes.
    for (char32_t c : text::decode(input)) {
        for (std::string& p : parser.feed(c)) out.push_back(std::move(p));
    }
    // This has to follow the last character. In "Hello.\n\nWorld" the blank line brings "Hello."
    // out of feed, but nothing ends "World", so it comes only from here.
    for (std::string& p : parser.flush()) out.push_back(std::move(p));
    return out;
}

// One row of a table. The passages must match in number, order and exact text, so an empty list
// also rules out an empty passage.
struct Case {
    const char* what;
    std::string input;
    Passages passages;
};

// A full stop cuts when white space or a prompt comes after it, the word is no known abbreviation
// and the text so far has at least twelve characters, stop included. "Yes." has 4 and "Yes. No."
// has 8, so both wait; "Yes. No. Maybe so." has 18 and is cut. Strong endings such as "?", "!" and
// "..." cut at any length.
TEST(TerminalOutputParser, CutsAtSentencesBlankLinesAndPrompts) {
    // Some rows sit on either side of a limit, so that moving it fails one of them: "Abcdefghij."
    // has 11 characters and stays with "next", "Abcdefghijk." has 12 and is cut. A leading blank
    // lifts the first to 12, although it is trimmed from the passage.
    const std::vector<Case> cases = {
        {"short sentences are joined", "Yes. No. Maybe so. I think it will rain today.\n>",
         {"Yes. No. Maybe so.", "I think it will rain today.", ">"}},
        {"a single line break is a space", "Old Cellar\nYou are in a damp cellar.",
         {"Old Cellar You are in a damp cellar."}},
        {"a blank line cuts a short sentence", "Hello.\n\nWorld", {"Hello.", "World"}},
        {"abbreviations do not end sentences", "Mr. Smith went to St. Louis. He was happy about it.",
         {"Mr. Smith went to St. Louis.", "He was happy about it."}},
        {"abbreviations in any letter case", "I asked the DR. WHO was there? Nobody.",
         {"I asked the DR. WHO was there?", "Nobody."}},
        {"an abbreviation only at a word start", "It was the gist. Then left.",
         {"It was the gist.", "Then left."}},
        {"the longest abbreviation", "Ask the old Prof. Brown about it.", {"Ask the old Prof. Brown about it."}},
        {"a long word that ends like an abbreviation", "Ask the old Preprof. Brown about it.",
         {"Ask the old Preprof.", "Brown about it."}},
        {"a stop after an accented letter", "We walked to the café. Then home.",
         {"We walked to the café.", "Then home."}},
        {"an abbreviation after an accented letter", "Walk the long éSt. Then home.",
         {"Walk the long éSt.", "Then home."}},
        {"a decimal point", "The price was exactly 3.5 dollars. Fine.",
         {"The price was exactly 3.5 dollars.", "Fine."}},
        {"a closing bracket stays with its sentence", "He left (for good.) Then silence.",
         {"He left (for good.)", "Then silence."}},
        {"closing quotes stay with their sentence", "\"I am leaving now.\u201D Then \u2018ok.\u2019 Bye",
         {"\"I am leaving now.\u201D", "Then \u2018ok.\u2019 Bye"}},
        {"strong endings", "Wait... what? Really?! Yes!?", {"Wait...", "what?", "Really?!", "Yes!?"}},
        {"eleven characters do not cut", "Abcdefghij. next", {"Abcdefghij. next"}},
        {"twelve characters cut", "Abcdefghijk. next", {"Abcdefghijk.", "next"}},
        {"the length counts leading blanks", " Abcdefghij. next", {"Abcdefghij.", "next"}},
        {"CR LF is one line break", "line one\r\nline two\r\n\r\nline three",
         {"line one line two", "line three"}},
        {"a lone CR is a line break", "line one\rline two\r\rline three", {"line one line two", "line three"}},
        {"LF CR is two line breaks", "line one\n\rline two", {"line one", "line two"}},
        {"a line of blanks is not a blank line", "line one\n   \nline two", {"line one line two"}},
        {"a prompt after a blank", "a > b", {"a", ">", "b"}},
        {"no prompt right after text", "Score: 0>", {"Score: 0>"}},
        {"a lone prompt", ">", {">"}},
        {"a question runs into its prompt", "Please answer yes or no.> ", {"Please answer yes or no.", ">"}},
        {"so does a short one", "Really?>", {"Really?", ">"}},
        {"a prompt after a single line break", "text\n> ", {"text", ">"}},
        {"a prompt after a line break and a blank", "text\n > ", {"text", ">"}},
        {"white space is collapsed and trimmed", "  a\tb \u00a0 c  \n\n", {"a b c"}},
        {"nothing but white space gives nothing", " \t \n\n  \n", {}},
        {"a line break ends a pending sentence", "It is raining here.\nSo", {"It is raining here.", "So"}},
        {"non-ASCII text comes out whole", "Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e.\n\u00bfS\u00ed?",
         {"Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e.", "\u00bfS\u00ed?"}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.input), c.passages) << c.what;
}

// Lines that an engine front writes, one per paragraph: every line end is
// heard, where wrapped text would run them together.
TEST(TerminalOutputParser, AnInterpreterThatNeverWrapsEndsAPassageAtEveryLine) {
    struct LineCase {
        const char* what;
        std::string input;
        Passages passages;
        bool joined_when_wrapped;  // what a wrapping interpreter's reading makes of the same lines
    };
    const std::vector<LineCase> cases = {
        {"a heading and its room", "Hall\nA plain hall.\n", {"Hall", "A plain hall."}, true},
        {"a list", "You're carrying:\n  a dried piece of fruit\n  an old glove (being worn)\n\n>",
         {"You're carrying:", "a dried piece of fruit", "an old glove (being worn)", ">"}, true},
        {"a headline and its release line", "THE CHECKS\nAn interactive test\nRelease 1 / Serial number 250101\n",
         {"THE CHECKS", "An interactive test", "Release 1 / Serial number 250101"}, true},
        {"CR LF is still one line end", "one\r\ntwo\r\n", {"one", "two"}, true},
        {"sentences within a line are still cut", "It is raining here. The wind rises.\nSo",
         {"It is raining here.", "The wind rises.", "So"}, false},
        {"a prompt after its line", "text\n> ", {"text", ">"}, false},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(parse(c.input, LineEnds::PARAGRAPHS), c.passages) << c.what;
        // Reads the same input again with the default, WRAPPED. True means the two readings must
        // differ: "one\r\ntwo\r\n" gives two passages as paragraphs but "one two" when wrapped.
        // False marks rows whose cuts come from a sentence end or a prompt, which work in both
        // settings.
        EXPECT_EQ(parse(c.input) != c.passages, c.joined_when_wrapped) << c.what;
    }
}

TEST(TerminalOutputParser, HandsOverEachPassageWithTheCharacterThatCompletesIt) {
    // The reader delivers passages as they arrive: nothing waits for the end
    // of the output or of a line.
    TerminalOutputParser parser;
    const std::u32string input = U"You see a lamp here. A door";
    std::vector<std::pair<std::size_t, std::string>> seen;
    // Keeps the index of the character whose feed call returned each passage, which the parse
    // helper would hide.
    for (std::size_t i = 0; i < input.size(); ++i) {
        for (std::string& p : parser.feed(input[i])) seen.emplace_back(i, std::move(p));
    }
    ASSERT_EQ(seen.size(), 1u);
    // The stop is at index 19 and the blank after it at 20. The cut has to wait for that blank,
    // because a digit, a closing quote or another stop could still follow.
    EXPECT_EQ(seen[0].first, input.find(U' ', input.find(U'.')));
    EXPECT_EQ(seen[0].second, "You see a lamp here.");

    // A ">" right after text is text; after a blank it is the prompt.
    EXPECT_EQ(parser.feed(U'>'), Passages());
    EXPECT_EQ(parser.feed(U' '), Passages());
    // One character can complete two passages: the prompt ends the waiting text and is itself a
    // passage. The first ">" had no blank before it and stays part of "A door>".
    EXPECT_EQ(parser.feed(U'>'), Passages({"A door>", ">"}));
    EXPECT_EQ(parser.flush(), Passages());
}

TEST(TerminalOutputParser, TextWithoutBoundariesIsCutAtALineBreakOnceItIsLong) {
    // Wrapped lines that never end a sentence, as a game stuck in a loop prints them.
    const std::string line = "and on and on and on without a stop";
    TerminalOutputParser parser;
    Passages passages;
    std::size_t words = 0;
    for (int n = 0; n < 3000; ++n) {
        // The line is plain ASCII, so each char is a whole code point and the cast is enough
        // without decoding.
        for (char c : line + "\n") {
            for (std::string& p : parser.feed(static_cast<char32_t>(c))) passages.push_back(std::move(p));
        }
        // The line has nine words; this must change along with its text, or the count at the end
        // no longer fits.
        words += 9;
    }
    // Checked before flush, so that the remainder, which may be short, is not held to the lower
    // bound below. Without a minimum count, an empty list would pass the loop unnoticed.
    ASSERT_GE(passages.size(), 5u);
    for (const std::string& p : passages) {
        EXPECT_GE(p.size(), TerminalOutputParser::LONGEST_PASSAGE - 1);
        // The cut waits for a line break, so a passage may run past the limit by up to one line,
        // here 35 characters.
        EXPECT_LE(p.size(), TerminalOutputParser::LONGEST_PASSAGE + line.size());
    }
    for (std::string& p : parser.flush()) passages.push_back(std::move(p));
    std::size_t seen = 0;
    for (const std::string& p : passages) seen += text::split_whitespace(p).size();
    EXPECT_EQ(seen, words);  // nothing lost at the cuts
}

TEST(TerminalOutputParser, FlushEndsAPendingSentence) {
    TerminalOutputParser parser;
    // At 22 characters the sentence is long enough to cut, yet its stop stays pending, as nothing
    // has followed it.
    for (char32_t c : std::u32string_view(U"It is a long sentence.")) EXPECT_EQ(parser.feed(c), Passages());
    EXPECT_EQ(parser.flush(), Passages({"It is a long sentence."}));
    // The blank that would have cut the sentence now only starts a new passage.
    EXPECT_EQ(parser.feed(U' '), Passages());
    EXPECT_EQ(parser.feed(U'o'), Passages());
    // The parser can be used again after a flush: the pending cut is gone, the blank is trimmed,
    // and a second flush has nothing left to give.
    EXPECT_EQ(parser.flush(), Passages({"o"}));
    EXPECT_EQ(parser.flush(), Passages());
}

}  // namespace
}  // namespace quill
