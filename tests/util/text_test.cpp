/*
 * Fixes how the text helpers treat UTF-8 strings: white space, line breaks, case, code points,
 * decoding and character classes. Several expectations follow Python's str methods, so the tables
 * dwell on characters where a plain ASCII reading would go wrong. Some functions serve as the
 * measure for others: is_space for rstrip, split_lines for LineIndex, and decode for the stream
 * decoder. A fault in one of those can therefore show up in several tests, and its own table is
 * the place to look first.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "util/errors.h"

namespace quill::text {
namespace {

using Strings = std::vector<std::string>;

TEST(TextSpace, IsSpaceIsExactlyUnicodeWhiteSpacePlusInformationSeparators) {
    // Every character Python's str.isspace accepts, and no other.
    const std::set<char32_t> expected = {
        0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x85, 0xA0, 0x1680,
        0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
        0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // The loop covers the whole code range, surrogates included. ASSERT stops at the first
    // difference, which avoids a flood of messages when a range is wrong.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        ASSERT_EQ(is_space(c), expected.count(c) == 1) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(TextSpace, StripFamily) {
    struct Case {
        std::string in, both, left, right;
    };
    // Some literals are in two parts because "a", "b" and "c" are hex digits that would extend the
    // escape before them. Space inside the text must survive.
    const std::vector<Case> cases = {
        {"  plain  ", "plain", "plain  ", "  plain"},
        {"\x1c\x1d\x1e\x1f" "abc\u3000", "abc", "abc\u3000", "\x1c\x1d\x1e\x1f" "abc"},
        {"\u00a0\u2028 inner  space \u2029\u0085", "inner  space", "inner  space \u2029\u0085",
         "\u00a0\u2028 inner  space"},
        {"", "", "", ""},
        {" \t\r\n", "", "", ""},
        {"\u200bword\u200b", "\u200bword\u200b", "\u200bword\u200b", "\u200bword\u200b"},  // not space
        {" \xff ", "\xff", "\xff ", " \xff"},  // invalid bytes are kept as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strip(c.in), c.both) << c.in;
        EXPECT_EQ(lstrip(c.in), c.left) << c.in;
        EXPECT_EQ(rstrip(c.in), c.right) << c.in;
    }
}

TEST(TextSpace, RightStripRemovesEverySpaceCharacterAndNothingElse) {
    // rstrip works from the end of the text: each white-space character must
    // be recognised there from its bytes alone, and characters whose bytes
    // merely end alike must stay.
    for (char32_t c = 0; c <= 0x3000; ++c) {
        // Surrogates are skipped because encode turns them into U+FFFD, so they would not test the
        // character named in the message.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string ch = encode(c);
        const std::string expected = is_space(c) ? "x" : "x" + ch;
        ASSERT_EQ(rstrip("x" + ch), expected) << "U+" << std::hex << static_cast<unsigned>(c);
        // The added space and U+2003 must go first, and stripping must then go on or stop at the
        // character itself, so the expected text is the same as above.
        ASSERT_EQ(rstrip("x" + ch + " \u2003"), expected) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // Broken sequences are not white space, even where their bytes end like one.
    EXPECT_EQ(rstrip("x\x80\x85"), "x\x80\x85");
    // U+2000 is E2 80 80 and ends in the same two bytes, but without the E2 they are stray bytes:
    // the space goes and they stay.
    EXPECT_EQ(rstrip("x\x80\x80 "), "x\x80\x80");
    // The reverse case: the first two bytes of U+2000 without its last one.
    EXPECT_EQ(rstrip("x\xE2\x80"), "x\xE2\x80");
}

TEST(TextSpace, SplitWhitespace) {
    // A run of white space counts as one separator and the ends give no empty pieces, so a text of
    // white space alone gives an empty list.
    const std::vector<std::pair<std::string, Strings>> cases = {
        {"a\u2028b\x1d" "c  d", {"a", "b", "c", "d"}},
        {"  leading and trailing\t\n", {"leading", "and", "trailing"}},
        {"Café\u3000über", {"Café", "über"}},
        {"", {}},
        {" \x1c\x1f ", {}},
        {"one", {"one"}},
    };
    for (const auto& [in, expected] : cases) EXPECT_EQ(split_whitespace(in), expected) << in;
}

TEST(TextSpace, SplitAtLiteralSeparator) {
    struct Case {
        std::string in, sep;
        Strings expected;
    };
    // Unlike split_whitespace, this keeps empty pieces: two separators in a row give "" between
    // them, one at the end gives a last "", and an empty text gives one empty piece.
    const std::vector<Case> cases = {
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},
        {"a::b::", "::", {"a", "b", ""}},
        {"no separator", ";", {"no separator"}},
        {"x—y—z", "—", {"x", "y", "z"}},
        {"a.*b", ".*", {"a", "b"}},  // literal, not a pattern
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.in, c.sep), c.expected) << c.in;
    // An empty separator has no meaningful place to cut, so it is refused.
    EXPECT_THROW(split("abc", ""), ValueError);
}

TEST(TextLines, SplitLinesMatchesPythonSplitlines) {
    struct Case {
        std::string in;
        Strings without_ends, with_ends;
    };
    // U+001F is white space for is_space but no line break, so "k\x1fl" stays in one piece. A
    // break at the end opens no further line, and "\r\n" is one break while "\r\r\n" is two.
    const std::vector<Case> cases = {
        {"a\r\nb\rc\vd\fe\x1c" "f\x1dg\x1eh\u0085i\u2028j\u2029k\x1fl\n",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k\x1fl"},
         {"a\r\n", "b\r", "c\v", "d\f", "e\x1c", "f\x1d", "g\x1e", "h\u0085", "i\u2028", "j\u2029",
          "k\x1fl\n"}},
        {"", {}, {}},
        {"a\n", {"a"}, {"a\n"}},
        {"\n", {""}, {"\n"}},
        {"no break", {"no break"}, {"no break"}},
        {"\r\r\n", {"", ""}, {"\r", "\r\n"}},
        {"a\r\n\r\nb", {"a", "", "b"}, {"a\r\n", "\r\n", "b"}},
        {"\n\rx", {"", "", "x"}, {"\n", "\r", "x"}},
        // U+0085 and U+2028 are breaks only as whole characters.
        {"\xe2\x80x\xc2y", {"\xe2\x80x\xc2y"}, {"\xe2\x80x\xc2y"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split_lines(c.in), c.without_ends) << c.in;
        EXPECT_EQ(split_lines(c.in, true), c.with_ends) << c.in;
    }
}

TEST(TextLines, LineStartsAndNumbers) {
    // The last break ends at the end of the text and still starts a line there, at 11. This makes
    // five lines where split_lines would give four.
    const std::string s = "a\r\nb\u2028c\u0085\n";
    // Breaks: \r\n at 1, U+2028 at 4, U+0085 at 8, \n at 10.
    EXPECT_EQ(line_starts(s), (std::vector<std::size_t>{0, 3, 7, 10, 11}));
    // An empty text has one line, although split_lines gives none for it.
    EXPECT_EQ(line_starts(""), (std::vector<std::size_t>{0}));

    const LineIndex index(s);
    EXPECT_EQ(index.line_count(), 5u);
    const std::vector<std::pair<std::size_t, std::size_t>> at = {
        {0, 1}, {1, 1}, {2, 1},  // inside \r\n still on line 1
        {3, 2}, {6, 2}, {7, 3}, {10, 4}, {11, 5}, {500, 5}};
    for (const auto& [offset, line] : at) {
        EXPECT_EQ(index.line_number_at(offset), line) << offset;
        EXPECT_EQ(line_number_at(s, offset), line) << offset;
    }
    EXPECT_EQ(index.line_start(1), 0u);
    EXPECT_EQ(index.line_start(4), 10u);
    EXPECT_EQ(index.line_start(5), 11u);
    // line_start does not clamp as line_number_at does: with five lines, both 0 and 6 are refused.
    EXPECT_THROW(index.line_start(0), ValueError);
    EXPECT_THROW(index.line_start(6), ValueError);
    EXPECT_EQ(LineIndex("").line_count(), 1u);
    EXPECT_EQ(LineIndex("").line_number_at(0), 1u);
}

TEST(TextLines, LineNumbersAgreeWithSplitLines) {
    const std::string s = "first\r\nsecond\u2028third\x1e\rfifth\u2029\x0bseventh";
    const Strings lines = split_lines(s, true);
    const LineIndex index(s);
    std::size_t offset = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(index.line_start(k + 1), offset);
        EXPECT_EQ(index.line_number_at(offset), k + 1);
        // The last byte of a line, here part of its break if it has one, must still be on that
        // line. Subtracting 1 cannot underflow, since a line kept with its end is not empty.
        EXPECT_EQ(index.line_number_at(offset + lines[k].size() - 1), k + 1);
        offset += lines[k].size();
    }
    EXPECT_EQ(index.line_count(), lines.size());
}

TEST(TextCase, CaseFoldingComparesWithoutRegardToCase) {
    EXPECT_EQ(casefold("Straße"), "strasse");
    EXPECT_EQ(casefold("İ"), "i\u0307");
    EXPECT_EQ(casefold("ﬁ"), "fi");
    EXPECT_EQ(casefold("\u212a"), "k");  // Kelvin sign
    // Folding replaces an invalid byte with U+FFFD, whereas strip keeps such bytes.
    EXPECT_EQ(casefold("\xff" "A"), "\ufffd" "a");

    struct Case {
        std::string a, b;
        bool equal;
    };
    // Both forms of small sigma fold to the same letter, so a word ending in "ς" equals its
    // capitals. Accents still count: "école" differs from "ecole".
    const std::vector<Case> cases = {
        {"Straße", "STRASSE", true},
        {"ÉCOLE", "école", true},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
        {"Hello", "hELLO", true},
        {"", "", true},
        {"Straße", "STRASE", false},
        {"école", "ecole", false},
        {"abc", "abcd", false},
    };
    for (const auto& c : cases) EXPECT_EQ(equals_casefold(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(TextCase, SimpleLowerAndUpper) {
    // These mappings go character by character. "ß" stays because its full upper case is two
    // letters, which makes upper unfit for comparing without case; equals_casefold is for that.
    const std::vector<std::pair<std::string, std::string>> to_upper = {
        {"straße", "STRAßE"}, {"école", "ÉCOLE"}, {"ǆ", "Ǆ"}, {"mixed 123!", "MIXED 123!"}};
    for (const auto& [in, out] : to_upper) EXPECT_EQ(upper(in), out) << in;
    // The last Σ becomes "σ" and not the final form "ς", because its place in the word is not
    // considered.
    const std::vector<std::pair<std::string, std::string>> to_lower = {
        {"ÀÉÎ", "àéî"}, {"ǅ", "ǆ"}, {"ΣΊΣΥΦΟΣ", "σίσυφοσ"}, {"ABC def", "abc def"}};
    for (const auto& [in, out] : to_lower) EXPECT_EQ(lower(in), out) << in;
}

TEST(TextCase, PrefixAndContainment) {
    struct Case {
        std::string s, part;
        bool starts, contains;
    };
    // The comparison is between folded texts, so a part may end inside what was one character:
    // "straß" folds to "strass", which begins "strasse ist lang". An empty part is found in any
    // text.
    const std::vector<Case> cases = {
        {"STRASSE ist lang", "straß", true, true},
        {"Die Straße", "STRASSE", false, true},
        {"Café au lait", "CAFÉ", true, true},
        {"Ca", "café", false, false},
        {"anything", "", true, true},
        {"", "x", false, false},
        {"abc", "bc", false, true},
        {"abc", "abcd", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(starts_with_casefold(c.s, c.part), c.starts) << c.s << " / " << c.part;
        EXPECT_EQ(contains_casefold(c.s, c.part), c.contains) << c.s << " / " << c.part;
    }
}

TEST(TextCodePoints, LengthCountsCodePoints) {
    // Invalid bytes count as the replacements decode would give: FF and FE are two, while E2 82,
    // the start of one character, is one.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"Café", 4},
        {"Cafe\u0301", 5},  // combining accent is its own code point
        {"😀", 1},
        {"a😀b", 3},
        {"👩‍💻", 3},  // woman, zero width joiner, laptop
        {"", 0},
        {"\xff\xfe", 2},
        {"\xe2\x82", 1},  // one maximal invalid subpart
    };
    for (const auto& [s, n] : cases) {
        EXPECT_EQ(length(s), n) << s;
        // length and decode must agree on broken input too, or indexes taken from one would not
        // fit the other.
        EXPECT_EQ(decode(s).size(), n) << s;
    }
}

TEST(TextCodePoints, SubstringsAndOffsets) {
    const std::string s = "aé😀b";  // bytes: a 0, é 1-2, 😀 3-6, b 7
    EXPECT_EQ(substr(s, 1, 2), "é😀");
    // Without a count, the rest of the text is returned.
    EXPECT_EQ(substr(s, 2), "😀b");
    // A count that runs past the end is cut short, and a start at or past the end gives an empty
    // string; neither throws.
    EXPECT_EQ(substr(s, 3, 100), "b");
    EXPECT_EQ(substr(s, 4), "");
    EXPECT_EQ(substr(s, 10, 1), "");
    EXPECT_EQ(substr(s, 0, 0), "");
    EXPECT_EQ(take("Café!", 4), "Café");
    EXPECT_EQ(take("Café", 10), "Café");
    EXPECT_EQ(take("😀😀", 1), "😀");

    // The last entry is the end of the text: index 4 is past the four characters and corresponds
    // to byte 8, the size.
    const std::vector<std::size_t> starts = {0, 1, 3, 7, 8};
    for (std::size_t k = 0; k < starts.size(); ++k) {
        EXPECT_EQ(byte_offset(s, k), starts[k]) << k;
        // At the start of a character the two conversions undo each other.
        EXPECT_EQ(cp_index(s, starts[k]), k) << k;
    }
    // An index or offset past the end gives the end: 8 as a byte offset here, and 4 as an index
    // below.
    EXPECT_EQ(byte_offset(s, 99), s.size());
    // An offset inside a character gives the index of that character, so converting it back leads
    // to the character's first byte, not to the same offset.
    EXPECT_EQ(cp_index(s, 2), 1u);  // inside é
    EXPECT_EQ(cp_index(s, 5), 2u);  // inside 😀
    EXPECT_EQ(cp_index(s, 99), 4u);
}

TEST(TextUtf8, InvalidSequencesBecomeOneReplacementPerMaximalSubpart) {
    struct Case {
        std::string bytes;
        std::u32string chars;
    };
    // Expected values as Python's bytes.decode("utf-8", "replace") gives them.
    const std::vector<Case> cases = {
        {"\xed\xa0\x80" "a\xe2\x82\xf0\x9f\x98\x80\xff\xc0\xaf\xe0\x80",
         {0xFFFD, 0xFFFD, 0xFFFD, 'a', 0xFFFD, 0x1F600, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xf4\x90\x80\x80\xf0\x9f\x98\xe2\x82\xac\xc3",
         {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x20AC, 0xFFFD}},
        {"Café 😀", {'C', 'a', 'f', 0xE9, ' ', 0x1F600}},
        {"", {}},
    };
    // In the second row, F4 may be followed by 80 to 8F but not by 90, so its four bytes are
    // replaced one by one. F0 9F 98 is a good start cut off by E2 and becomes one replacement,
    // which makes five before the euro sign.
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.chars) << c.bytes;
        EXPECT_EQ(sanitize_utf8(c.bytes), encode(c.chars)) << c.bytes;
        // Bytes are valid exactly when decoding and encoding gives them back, because a
        // replacement has other bytes than the broken sequence it stands for.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == encode(c.chars)) << c.bytes;
    }
}

TEST(TextUtf8, ValidityAndEncoding) {
    const std::vector<std::pair<std::string, bool>> validity = {
        {"plain", true},          {"Straße 😀 \u2028", true}, {"\xc0\x80", false},  // overlong NUL
        {"\xed\xbf\xbf", false},  // surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xf0\x9f\x98", false},      // truncated
        {"\x80", false},
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
    };
    for (const auto& [bytes, valid] : validity) EXPECT_EQ(is_valid_utf8(bytes), valid) << bytes;

    EXPECT_EQ(encode(U'A'), "A");
    EXPECT_EQ(encode(U'\u00e9'), "é");
    EXPECT_EQ(encode(U'\u20ac'), "€");
    EXPECT_EQ(encode(U'\U0001F600'), "😀");
    // encode does not fail on values that are no characters: a surrogate and a number past
    // U+10FFFF both give U+FFFD, so its output is valid UTF-8.
    EXPECT_EQ(encode(char32_t{0xD800}), "\ufffd");
    EXPECT_EQ(encode(char32_t{0x110000}), "\ufffd");
    EXPECT_EQ(encode(std::u32string(U"Café 😀")), "Café 😀");
    EXPECT_EQ(sanitize_utf8("already fine"), "already fine");

    // With a replacement of our own, each maximal invalid subpart is replaced
    // once and a genuine U+FFFD is kept.
    EXPECT_EQ(sanitize_utf8("a\xe2\x82" "b\xff\xc0\xaf" "c\ufffd\xf0\x9f\x98", "?"), "a?b???c\ufffd?");
    EXPECT_EQ(sanitize_utf8("caf\u00e9", "?"), "caf\u00e9");
}

TEST(TextUtf8, StreamDecoderJoinsCharactersSplitAcrossPieces) {
    // Valid and invalid input, decoded in two pieces at every split point and
    // byte by byte, must give what decoding it whole gives.
    const std::vector<std::string> samples = {
        "aé€😀b",
        "\xed\xa0\x80" "a\xe2\x82\xf0\x9f\x98\x80\xff\xc0\xaf\xe0\x80",
        "\xf0\x9f\x98\xe2\x82\xac\xc3",
        "x\xe2\x82",
    };
    for (const auto& s : samples) {
        const std::u32string whole = decode(s);
        // The cut runs from 0 to the full size, so an empty first piece and an empty second piece
        // are covered as well.
        for (std::size_t cut = 0; cut <= s.size(); ++cut) {
            // A new decoder for each cut keeps bytes held back in one round out of the next.
            Utf8Decoder d;
            std::u32string got = d.feed(std::string_view(s).substr(0, cut));
            got += d.feed(std::string_view(s).substr(cut));
            // Some samples end inside a character. Those bytes are still held back here, and
            // without flush their replacement would be missing from the result.
            got += d.flush();
            EXPECT_EQ(got, whole) << s << " cut at " << cut;
        }
        Utf8Decoder d;
        std::u32string got;
        // This form of feed appends to the given string instead of returning a new one.
        for (char byte : s) d.feed(std::string_view(&byte, 1), got);
        got += d.flush();
        EXPECT_EQ(got, whole) << s << " byte by byte";
    }
}

TEST(TextUtf8, StreamDecoderHoldsBackOnlyIncompleteSequences) {
    Utf8Decoder d;
    // F0 announces four bytes, so nothing can be given out until the fourth arrives two calls
    // later.
    EXPECT_EQ(d.feed("\xf0\x9f"), U"");
    EXPECT_EQ(d.feed("\x98"), U"");
    EXPECT_EQ(d.feed("\x80!"), U"\U0001F600!");
    // The character was completed, so nothing is left to flush.
    EXPECT_EQ(d.flush(), U"");

    EXPECT_EQ(d.feed("ok\xe2\x82"), U"ok");
    // The two held bytes give one replacement, as they would when decoded whole, and the decoder
    // can then be used again.
    EXPECT_EQ(d.flush(), U"\ufffd");
    EXPECT_EQ(d.feed("\xac"), U"\ufffd");  // the flushed prefix is gone: a lone continuation byte
    // C3 needs one more byte. "A" cannot be that byte, so the next call gives a replacement for C3
    // and then the "A" itself.
    EXPECT_EQ(d.feed("\xc3"), U"");
    EXPECT_EQ(d.feed("A"), U"\ufffdA");  // the broken sequence does not swallow the A
}

TEST(TextClasses, MatchPythonStrMethods) {
    struct Case {
        char32_t c;
        bool alpha, digit, alnum, printable;
    };
    // Digits here are decimal digits. Superscript two and the roman numeral are neither alpha nor
    // digit, yet they are alnum, so is_alnum cannot be written as is_alpha or is_digit. The plain
    // space is printable, but the no-break space is not.
    const std::vector<Case> cases = {
        {'a', true, false, true, true},        {0xC9, true, false, true, true},    // É
        {0xDF, true, false, true, true},       {0x4E2D, true, false, true, true},  // ß, 中
        {0x2B0, true, false, true, true},      // modifier letter
        {'5', false, true, true, true},        {0x663, false, true, true, true},   // Arabic-Indic 3
        {0xB2, false, false, true, true},      // superscript two
        {0x216B, false, false, true, true},    // roman numeral twelve
        {' ', false, false, false, true},      {'\t', false, false, false, false},
        {0xA0, false, false, false, false},    {0x200B, false, false, false, false},
        {0xAD, false, false, false, false},    {0x2028, false, false, false, false},
        {0xE000, false, false, false, false},  {0x378, false, false, false, false},  // unassigned
        {'_', false, false, false, true},      {'!', false, false, false, true},
        {0x1F600, false, false, false, true},
    };
    for (const auto& c : cases) {
        // C++20 deletes the stream operator for char32_t on narrow streams, so the value is cast,
        // and std::hex then shows it as a code point.
        const auto cp = static_cast<unsigned>(c.c);
        EXPECT_EQ(is_alpha(c.c), c.alpha) << std::hex << cp;
        EXPECT_EQ(is_digit(c.c), c.digit) << std::hex << cp;
        EXPECT_EQ(is_alnum(c.c), c.alnum) << std::hex << cp;
        EXPECT_EQ(is_printable(c.c), c.printable) << std::hex << cp;
    }
}

TEST(TextClasses, DigitValuesOfEveryScript) {
    // "/" and ":" are the ASCII neighbours of "0" and "9" and catch a range that is off by one.
    // U+1D7D8 and U+1D7E1 are the first and last digit of one block of ten.
    const std::vector<std::pair<char32_t, int>> cases = {
        {'0', 0},     {'9', 9},     {0x663, 3},   // Arabic-Indic three
        {0x96F, 9},   {0xFF10, 0},  // Devanagari nine, fullwidth zero
        {0x1D7D8, 0}, {0x1D7E1, 9}, // the mathematical digits run on in blocks of ten
        {0xB2, -1},   {0x216B, -1}, {'a', -1}, {'/', -1}, {':', -1},  // numbers but no decimal digits
    };
    for (const auto& [c, value] : cases) EXPECT_EQ(digit_value(c), value) << std::hex << static_cast<unsigned>(c);
}

TEST(TextHelpers, JoinAndReplaceAll) {
    EXPECT_EQ(join({}, ", "), "");
    EXPECT_EQ(join({"a"}, ", "), "a");
    // An empty last element still gets its separator, so the result ends in ", ".
    EXPECT_EQ(join({"a", "b", ""}, ", "), "a, b, ");

    struct Case {
        std::string s, from, to, expected;
    };
    // Replacement goes from left to right without overlap: in "aaa" the first two letters become
    // "b" and the last stays. An empty text to look for changes nothing, whereas split refuses an
    // empty separator. "$" and "\" have no special meaning.
    const std::vector<Case> cases = {
        {"aaa", "aa", "b", "ba"},
        {"a.b.c", ".", "", "abc"},
        {"$1 and \\1", "1", "$2", "$$2 and \\$2"},
        {"unchanged", "", "x", "unchanged"},
        {"café café", "é", "e", "cafe cafe"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(replace_all(c.s, c.from, c.to), c.expected) << c.s;
}

}  // namespace
}  // namespace quill::text
