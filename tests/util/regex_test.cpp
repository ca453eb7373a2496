/*
 * Exercises the regex wrapper with whole patterns and subjects, from compile errors and flags to
 * groups, replacement, splitting, long input and threads. Offsets into a subject are byte offsets
 * in UTF-8, whereas positions in compile errors count characters. No match is an empty result; a
 * bad pattern, subject, position or group is a ValueError. Several tests are tables of rows run by
 * one loop, which streams the pattern so that a failing row can be found.
 */
#include "util/regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "util/errors.h"

namespace quill {
namespace {

using Strings = std::vector<std::string>;

// Byte spans and texts of every match, for comparing with known results.
struct Span {
    std::size_t start, end;
    std::string text;
    bool operator==(const Span&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print spans when
// a comparison fails; without it the struct would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const Span& s) {
    return os << "[" << s.start << "," << s.end << ") \"" << s.text << "\"";
}

// Flattens the matches into plain values that own their text, so a whole result can be compared
// with one expected list.
std::vector<Span> spans(const Regex& re, std::string_view subject) {
    std::vector<Span> out;
    for (const Match& m : re.find_all(subject)) out.push_back({m.start(), m.end(), std::string(m.group())});
    return out;
}

TEST(Regex, CompileErrorsNameThePosition) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a(b", "at position 3."},
        {"é(", "at position 2."},  // counted in characters, not bytes
        {"x{2,1}", "at position 5."},
        {"[z-a]", "at position 3."},
        {"(?P<n>x)(?P<n>y)", "at position 14."},
        {"a\\Cb", "at position 3."},  // \C could split a character
    };
    for (const auto& [pattern, where] : cases) {
        try {
            Regex re(pattern);
            // Reached only when the constructor did not throw; ADD_FAILURE records the failure and
            // lets the remaining rows run.
            ADD_FAILURE() << pattern << " compiled";
        } catch (const ValueError& e) {
            const std::string message = e.what();
            // The message must quote the pattern as well as the place, since the place means
            // little without it.
            EXPECT_NE(message.find("\"" + pattern + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(where), std::string::npos) << message;
        }
    }
    // A pattern that is not valid UTF-8 is refused when it is compiled, before there is a subject.
    EXPECT_THROW(Regex("ab\xff"), ValueError);
}

TEST(Regex, UsualSyntaxMeansWhatItSays) {
    struct Case {
        std::string pattern, subject, whole, group1;
    };
    // In the negative lookbehind row, \b keeps a match from starting inside a number: with "$42",
    // the "2" is not preceded by "$" and would match without it.
    const std::vector<Case> cases = {
        {"<(.+?)>", "<a><b>", "<a>", "a"},                             // lazy
        {"(?P<word>\\w+)@", "mail fred@example", "fred@", "fred"},     // named
        {"(?P<q>['\"]).*?(?P=q)", "say \"hi\" and 'bye'", "\"hi\"", "\""},  // named back reference
        {"(?<=£)(\\d+)", "cost £42 or $7", "42", "42"},                // lookbehind
        {"(?<!\\$)\\b(\\d+)", "$7 or 42", "42", "42"},                 // negative lookbehind
        {"(\\w)\\1", "a book", "oo", "o"},                             // back reference
        {"(\\w+)(?= room)", "the dark room", "dark", "dark"},          // lookahead
    };
    for (const auto& c : cases) {
        const auto m = Regex(c.pattern).search(c.subject);
        ASSERT_TRUE(m) << c.pattern;
        EXPECT_EQ(m->group(), c.whole) << c.pattern;
        EXPECT_EQ(m->group(1), c.group1) << c.pattern;
    }
    EXPECT_EQ(Regex("(?P<word>\\w+)@").search("fred@x")->group("word"), "fred");
}

TEST(Regex, UnicodeAwareClassesAndCase) {
    EXPECT_TRUE(Regex("école", Regex::IGNORECASE).fullmatch("ÉCOLE"));
    EXPECT_FALSE(Regex("école").fullmatch("ÉCOLE"));
    // É takes two bytes, so the first word spans 0 to 6 and the second starts at 7, after the
    // space.
    EXPECT_EQ(spans(Regex("école", Regex::IGNORECASE), "ÉCOLE École"),
              (std::vector<Span>{{0, 6, "ÉCOLE"}, {7, 13, "École"}}));
    EXPECT_EQ(spans(Regex("\\w+"), "Größe über_1 ٣٤"),
              (std::vector<Span>{{0, 7, "Größe"}, {8, 15, "über_1"}, {16, 20, "٣٤"}}));
    // The word "été" fills bytes 0 to 5 and "à" bytes 6 to 8, which gives the four boundaries.
    EXPECT_EQ(spans(Regex("\\b"), "été à"),
              (std::vector<Span>{{0, 0, ""}, {5, 5, ""}, {6, 6, ""}, {8, 8, ""}}));
    EXPECT_TRUE(Regex("^\\d+$").matches("٣٤"));
    EXPECT_TRUE(Regex("^\\s$").matches("\u2028"));
    // If Ü were not a word character, a boundary would lie after it and the match would start at
    // byte 2.
    EXPECT_EQ(Regex("\\bber").search("Über ber")->start(), 6u);  // Ü is a word character
}

TEST(Regex, Flags) {
    struct Case {
        std::string pattern;
        Regex::Flags flags;
        std::string subject;
        Strings found;
    };
    // Without MULTILINE, "$" still matches before a final newline, which is why "two" is found in
    // "one\ntwo\n". VERBOSE drops the spaces and the comment from the pattern and leaves "abc", so
    // the spaced "a b c" in the subject does not match.
    const std::vector<Case> cases = {
        {"^\\w+", Regex::NONE, "one\ntwo", {"one"}},
        {"^\\w+", Regex::MULTILINE, "one\ntwo", {"one", "two"}},
        {"\\w+$", Regex::NONE, "one\ntwo\n", {"two"}},
        {"a.b", Regex::NONE, "a\nb", {}},
        {"a.b", Regex::DOTALL, "a\nb", {"a\nb"}},
        {"a.b", Regex::NONE, "a\rb", {"a\rb"}},  // only \n ends a line for . and $
        {"a b  # letters\n c", Regex::VERBOSE, "abc a b c", {"abc"}},
        {"[ ]x", Regex::VERBOSE, " x", {" x"}},  // space in a class still counts
        {"^straße$", Regex::IGNORECASE | Regex::MULTILINE, "x\nSTRAßE\n", {"STRAßE"}},
    };
    for (const auto& c : cases) {
        Strings found;
        for (const auto& m : Regex(c.pattern, c.flags).find_all(c.subject)) found.emplace_back(m.group());
        EXPECT_EQ(found, c.found) << c.pattern;
    }
}

TEST(Regex, MatchSearchAndFullmatch) {
    const Regex bs("b+");
    EXPECT_FALSE(bs.match("abbb"));
    // match() is anchored at the given position, not at the start of the subject, so it succeeds
    // at 1 where it failed at 0.
    EXPECT_EQ(bs.match("abbb", 1)->group(), "bbb");
    EXPECT_EQ(bs.search("abbb")->start(), 1u);
    EXPECT_EQ(bs.search("abbb bb", 4)->start(), 5u);
    EXPECT_FALSE(bs.fullmatch("abbb"));
    EXPECT_TRUE(bs.fullmatch("bbb"));
    // A position past the end gives no match and does not throw, unlike a position inside a
    // character.
    EXPECT_FALSE(bs.match("b", 2));
    EXPECT_FALSE(bs.search("b", 2));
    // matches() looks for the pattern anywhere in the subject; it does not ask for the whole to
    // match.
    EXPECT_TRUE(bs.matches("abc"));
    EXPECT_FALSE(bs.matches("ac"));

    EXPECT_EQ(Regex("a|ab").fullmatch("ab")->group(), "ab");  // backtracks to cover the whole
    EXPECT_FALSE(Regex("^b").match("ab", 1));                 // ^ is the start of the subject
    EXPECT_TRUE(Regex("(?<=a)b").match("ab", 1));             // lookbehind sees before pos
    EXPECT_TRUE(Regex("").fullmatch(""));
    EXPECT_THROW(bs.search("é", 1), ValueError);  // inside a character
}

TEST(Regex, GroupsTellUnmatchedFromEmpty) {
    // The second alternative matches, so group 1 took no part, while group 3 took part and matched
    // nothing at byte 2.
    const auto m = Regex("(a)|(?P<b>b)()").search("xb");
    ASSERT_TRUE(m);
    // The size counts the whole match as group 0, so three groups give 4.
    EXPECT_EQ(m->size(), 4u);
    EXPECT_FALSE(m->has(1));
    // group() gives an empty text for a group that took no part, just as for an empty one; has()
    // and the npos offsets tell the two apart.
    EXPECT_EQ(m->group(1), "");
    EXPECT_EQ(m->start(1), Match::npos);
    EXPECT_EQ(m->end(1), Match::npos);
    EXPECT_TRUE(m->has(2));
    EXPECT_TRUE(m->has("b"));
    EXPECT_EQ(m->group("b"), "b");
    EXPECT_EQ(m->start(2), 1u);
    EXPECT_EQ(m->end(2), 2u);
    EXPECT_TRUE(m->has(3));
    EXPECT_EQ(m->group(3), "");
    EXPECT_EQ(m->start(3), 2u);

    // has() answers false for a group the pattern does not have, while the accessors below throw
    // for it.
    EXPECT_FALSE(m->has(4));
    EXPECT_FALSE(m->has(-1));
    EXPECT_FALSE(m->has("nope"));
    EXPECT_THROW(m->group(4), ValueError);
    EXPECT_THROW(m->group(-1), ValueError);
    EXPECT_THROW(m->group("nope"), ValueError);
    EXPECT_THROW(m->start(4), ValueError);
}

TEST(Regex, MatchesAndCopiesOutliveTheirRegex) {
    // Both are declared outside the block so that they are used after the regex they came from is
    // destroyed.
    std::optional<Match> m;
    std::optional<Regex> copy;
    {
        const Regex re("(?P<name>\\w+)!");
        copy = re;
        m = re.search("hello!");
    }
    EXPECT_EQ(m->group("name"), "hello");
    EXPECT_EQ(copy->search("bye!")->group("name"), "bye");
    // This is the first match() on the copy, so its anchored form is compiled when the original no
    // longer exists.
    EXPECT_EQ(copy->match("x!")->group(), "x!");
}

TEST(Regex, EmptyMatchesFollowPythonFinditer) {
    struct Case {
        std::string pattern, subject;
        std::vector<Span> expected;
    };
    // An empty match may directly follow a non-empty one: "a*" takes "aaa" from 1 to 4 in "baaa",
    // then matches empty at 4.
    const std::vector<Case> cases = {
        {"a*", "baaa", {{0, 0, ""}, {1, 4, "aaa"}, {4, 4, ""}}},
        {"", "é€", {{0, 0, ""}, {2, 2, ""}, {5, 5, ""}}},  // never inside a character
        {"x*", "abxd", {{0, 0, ""}, {1, 1, ""}, {2, 3, "x"}, {3, 3, ""}, {4, 4, ""}}},
        {"(?<=a)", "aa", {{1, 1, ""}, {2, 2, ""}}},
        {"", "", {{0, 0, ""}}},
        {"z", "abc", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(spans(Regex(c.pattern), c.subject), c.expected) << c.pattern;
}

TEST(Regex, ReplaceInsertsLiterallyAndFollowsPythonSub) {
    struct Case {
        std::string pattern, subject, replacement;
        std::size_t count;
        std::string expected;
    };
    // A count of 0 means no limit. In "abxd", "x*" matches empty before "a" and "b", then "x",
    // then empty before "d" and at the end; the "x" and the empty match after it give the two
    // dashes in a row.
    const std::vector<Case> cases = {
        {"(\\w+)", "ab cd", "$1", 0, "$1 $1"},
        {"(\\w+)", "ab cd", "\\1", 0, "\\1 \\1"},
        {"(\\w+)", "ab cd", "${1}&\\g<1>", 1, "${1}&\\g<1> cd"},
        {"a", "aaaa", "-", 2, "--aa"},
        {"x*", "abxd", "-", 0, "-a-b--d-"},
        {"", "é€", "-", 0, "-é-€-"},
        {"\\b", "été à", "|", 0, "|été| |à|"},
        {"z", "abc", "-", 0, "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Regex(c.pattern).replace(c.subject, c.replacement, c.count), c.expected) << c.pattern;
    }

    const Regex word("(?P<w>\\w)(\\w*)");
    const auto capitalise = [](const Match& m) { return std::string(m.group("w")) + "." + std::string(m.group(2)); };
    EXPECT_EQ(word.replace("ab cd é", capitalise), "a.b c.d é.");
    EXPECT_EQ(word.replace("ab cd é", capitalise, 1), "a.b cd é");
    // The callback sees offsets in the subject, not in the text built so far: the second call gets
    // 1 although "<0>a" is already four characters long.
    EXPECT_EQ(Regex("x*").replace("ab", [](const Match& m) { return "<" + std::to_string(m.start()) + ">"; }),
              "<0>a<1>b<2>");
}

TEST(Regex, SplitFollowsPythonReSplit) {
    struct Case {
        std::string pattern, subject;
        std::size_t maxsplit;
        Strings expected;
    };
    // Captured groups are put between the pieces, and a group that took no part adds an empty
    // string, as "(x)|(y)" shows. A maxsplit of 0 means no limit; with 1, the rest stays whole as
    // the last piece.
    const std::vector<Case> cases = {
        {"x*", "axbc", 0, {"", "a", "", "b", "c", ""}},
        {"(x)|(y)", "axbyc", 0, {"a", "x", "", "b", "", "y", "c"}},
        {"\\b", "ab cd", 0, {"", "ab", " ", "cd", ""}},
        {"(?=b)", "abab", 1, {"a", "bab"}},
        {"(,)", "a,b,c", 1, {"a", ",", "b,c"}},
        {",", "", 0, {""}},
        {"x*", "", 0, {"", ""}},
        {"\\s+", " a\u2028b ", 0, {"", "a", "b", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Regex(c.pattern).split(c.subject, c.maxsplit), c.expected) << c.pattern;
}

TEST(Regex, InvalidUtf8SubjectsAreRefusedWithTheirPlace) {
    const Regex re("c");
    // The literal is in two parts because "c" and "d" are hex digits and would be read as part of
    // the \xff escape. The bad byte is at offset 2, counted from zero.
    const std::string bad = "ab\xff" "cd";
    // Taking the call as a parameter lets one check cover each way of applying a regex to a
    // subject.
    const auto expect_refused = [&](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "accepted invalid UTF-8";
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find("byte 2"), std::string::npos) << e.what();
        }
    };
    expect_refused([&] { re.search(bad); });
    expect_refused([&] { re.match(bad); });
    expect_refused([&] { re.fullmatch(bad); });
    expect_refused([&] { re.matches(bad); });
    expect_refused([&] { re.find_all(bad); });
    expect_refused([&] { re.replace(bad, "x"); });
    expect_refused([&] { re.split(bad); });
}

TEST(Regex, LongSubjectsNeedNoDeepStack) {
    // This is 1,048,576 bytes, or 524,288 pairs, enough to exhaust the stack of a matcher that
    // recursed once per repetition.
    const std::size_t size = 1 << 20;
    std::string ab;
    ab.reserve(size);
    while (ab.size() < size) ab += "ab";

    EXPECT_TRUE(Regex("(?:a|b)*").fullmatch(ab));
    const auto captured = Regex("(a|b)*").fullmatch(ab);
    ASSERT_TRUE(captured);
    // A repeated group keeps its last turn, and the subject ends in "b".
    EXPECT_EQ(captured->group(1), "b");
    EXPECT_TRUE(Regex("(?:ab)+?$").match(ab));
    EXPECT_EQ(Regex("<(.*?)>", Regex::DOTALL).search("<" + ab + ">")->group(1).size(), size);
    EXPECT_EQ(Regex("b").find_all(ab).size(), size / 2);
    EXPECT_EQ(Regex("a").replace(ab, "").size(), size / 2);
    // The subject starts with the separator, so there is an empty first piece, then one "b" for
    // each of the 524,288 separators.
    EXPECT_EQ(Regex("a").split(ab).size(), size / 2 + 1);
}

TEST(Regex, RunawayPatternFailsInsteadOfHanging) {
    // The "!" makes "$" fail after the run of "a", and a run of 40 can be divided among the nested
    // repeats in 2^39 ways. The search must give up with an error instead of trying them.
    const std::string subject = std::string(40, 'a') + "!";
    EXPECT_THROW(Regex("(a+)+$").search(subject), ValueError);
}

TEST(Regex, OneRegexServesSeveralThreads) {
    const Regex re("(?P<w>\\p{L}+)\\s*");
    std::string subject;
    // Three words repeated 2000 times give the 6000 matches expected below.
    for (int k = 0; k < 2000; ++k) subject += "mot école Straße ";
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while threads run;
        // the rest is shared by reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                if (re.find_all(subject).size() != 6000) ++wrong;
                // match() compiles its anchored form on first use, racing here.
                const auto m = re.match(subject, t == 0 ? 0 : 4);
                // Offset 4 is just after "mot ", so the other threads expect "école" where thread
                // 0 expects "mot".
                if (!m || m->group("w") != (t == 0 ? "mot" : "école")) ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace quill
