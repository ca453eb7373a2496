// Author-typed names turned into TADS identifiers, and texts escaped for
// TADS string literals.
#include <gtest/gtest.h>

#include "creator_ui/tads/source.h"

namespace quill::creator_ui::tads {
namespace {

// Anything but ASCII letters and digits separates words. The first word is lowered whole, later
// ones only get a capital first letter, so "the Big RED box" keeps "RED". The fallback is used
// alone when no word is left and goes in front when the result would begin with a digit: "2nd
// floor" with "room" gives "room2ndFloor".
TEST(TadsIdentifiers, FromTypedNames) {
    struct Case {
        const char* text;
        const char* fallback;  // null: the default
        const char* identifier;
    } cases[] = {
        {"Starting Room", "room", "startingRoom"},
        {"Old brass lamp", nullptr, "oldBrassLamp"},
        {"the Big RED box", nullptr, "theBigREDBox"},
        {"UFO sighting", nullptr, "ufoSighting"},
        {"Sam's key", nullptr, "samSKey"},
        {"north-east tower", nullptr, "northEastTower"},
        {"my_room", "room", "myRoom"},
        {"Room 101", nullptr, "room101"},
        {"2nd floor", "room", "room2ndFloor"},
        {"42", nullptr, "thing42"},
        {"1 2 3", "flag", "flag123"},
        {"", "door", "door"},
        {"   ", "door", "door"},
        {"!!!", "door", "door"},
        {"Crème brûlée", nullptr, "crMeBrLE"},
        {"Город", "room", "room"},
        {"Me", "actor", "me"},
        {"Nil", nullptr, "nil"},  // the keyword: the window makes proposals unique against the taken names
        {"\tx\ny\r\n", nullptr, "xY"},
        {"bad\xFF\xFE" "byte", nullptr, "badByte"},
    };
    for (const auto& c : cases) {
        // A null fallback has to go through the one-argument call, which is what tests the
        // default: "42" becomes "thing42".
        const std::string got = c.fallback ? tads_identifier(c.text, c.fallback) : tads_identifier(c.text);
        EXPECT_EQ(got, c.identifier) << c.text;
    }
}

// Each function escapes backslashes and its own quotation mark and leaves the other mark alone.
// For \' the single form doubles the backslash and escapes the quote, giving \\\', while the
// double form gives \\'. Line breaks, tabs and non-ASCII letters pass unchanged.
TEST(TadsStringLiterals, EscapesForBothQuotationMarks) {
    struct Case {
        const char* text;
        const char* single;
        const char* dbl;
    } cases[] = {
        {"Bob's hat", R"(Bob\'s hat)", "Bob's hat"},
        {R"(say "hi")", R"(say "hi")", R"(say \"hi\")"},
        {R"(a\b)", R"(a\\b)", R"(a\\b)"},
        {R"(\')", R"(\\\')", R"(\\')"},
        {R"(it's "x")", R"(it\'s "x")", R"(it's \"x\")"},
        {"", "", ""},
        {"two\nlines\tand ü", "two\nlines\tand ü", "two\nlines\tand ü"},
        // "<" would start markup, "<<" embedded code, and no backslash stops either.
        {"x<y done, 5 < 6 ok, a <b> c.", "x&lt;y done, 5 &lt; 6 ok, a &lt;b> c.",
         "x&lt;y done, 5 &lt; 6 ok, a &lt;b> c."},
        {"<<quillState.cookHappy = true>>", "&lt;&lt;quillState.cookHappy = true>>",
         "&lt;&lt;quillState.cookHappy = true>>"},
        {R"(\<)", R"(\\&lt;)", R"(\\&lt;)"},
        {R"(<'">)", R"(&lt;\'">)", R"(&lt;'\">)"},
    };
    for (const auto& c : cases) {
        // The results carry no surrounding quotation marks, so empty text stays empty.
        EXPECT_EQ(quote_single(c.text), c.single) << c.text;
        EXPECT_EQ(quote_double(c.text), c.dbl) << c.text;
    }
}

}  // namespace
}  // namespace quill::creator_ui::tads
