#pragma once
// The program's one set of rules for text. Text is UTF-8 in std::string; every
// length, offset and "first N characters" here counts code points, and every
// line number in the program comes from split_lines and its companions.
//
// Bytes that are not valid UTF-8 never make these functions fail: each maximal
// invalid subpart counts as one character, U+FFFD, wherever characters are
// counted or converted; functions that return text copy such bytes unchanged
// unless their purpose is conversion (decode, sanitize_utf8, case mapping).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill::text {

// "As many as there are" for counts, and "no such position" for offsets.
inline constexpr std::size_t npos = std::string_view::npos;

// ---------------------------------------------------------------- white space

// True for Unicode White_Space and for U+001C..U+001F (what Python's str.isspace accepts).
bool is_space(char32_t c);
// s without leading and trailing white space.
std::string strip(std::string_view s);
// s without leading white space.
std::string lstrip(std::string_view s);
// s without trailing white space.
std::string rstrip(std::string_view s);
// The runs of non-space text in s (Python's str.split() with no argument): no empty items.
std::vector<std::string> split_whitespace(std::string_view s);
// s cut at every occurrence of the literal sep, empty items kept ("" gives {""}); throws ValueError if sep is empty.
std::vector<std::string> split(std::string_view s, std::string_view sep);

// ---------------------------------------------------------------- lines
// A line ends at \n, \r, \r\n, \v, \f, U+001C, U+001D, U+001E, U+0085, U+2028 or U+2029.

// The lines of s as Python's str.splitlines gives them: no item after a final break, none for "".
std::vector<std::string> split_lines(std::string_view s, bool keepends = false);
// Byte offset at which each line starts: always 0 first, then one after every break (also a final one, where a caret can stand).
std::vector<std::size_t> line_starts(std::string_view s);
// 1-based number of the line holding byte_offset (offsets past the end count as the end); scans s, so use a LineIndex in loops.
std::size_t line_number_at(std::string_view s, std::size_t byte_offset);

// The line starts of one text, computed once; each lookup is a binary search.
// It holds no reference to the text.
class LineIndex {
public:
    // Scans s once for its line breaks.
    explicit LineIndex(std::string_view s);
    // Number of lines, counting the empty one after a final break ("a\n" has 2; "" has 1).
    std::size_t line_count() const { return _starts.size(); }
    // 1-based number of the line holding byte_offset (offsets past the end count as the end).
    std::size_t line_number_at(std::size_t byte_offset) const;
    // Byte offset at which the 1-based line starts; throws ValueError when there is no such line.
    std::size_t line_start(std::size_t line_number) const;

private:
    std::vector<std::size_t> _starts;
};

// ---------------------------------------------------------------- case

// Full Unicode case folding ("Straße" and "STRASSE" both give "strasse"), for comparing text without regard to case.
std::string casefold(std::string_view s);
// Unicode simple lower-case mapping, one code point to one code point.
std::string lower(std::string_view s);
// Unicode simple upper-case mapping, one code point to one code point.
std::string upper(std::string_view s);
// True when a and b casefold to the same text.
bool equals_casefold(std::string_view a, std::string_view b);
// True when the casefolded s begins with the casefolded prefix.
bool starts_with_casefold(std::string_view s, std::string_view prefix);
// True when the casefolded needle occurs in the casefolded haystack (an empty needle always does).
bool contains_casefold(std::string_view haystack, std::string_view needle);

// ---------------------------------------------------------------- code points

// Number of code points in s.
std::size_t length(std::string_view s);
// The count code points of s from code point start on (fewer at the end; "" when start is past it).
std::string substr(std::string_view s, std::size_t start, std::size_t count = npos);
// The first n code points of s.
std::string take(std::string_view s, std::size_t n);
// Byte offset at which code point index begins (s.size() when index is at or past the end).
std::size_t byte_offset(std::string_view s, std::size_t index);
// Number of code points wholly before byte offset (an offset inside a character gives that character's index).
std::size_t cp_index(std::string_view s, std::size_t offset);

// ---------------------------------------------------------------- UTF-8

// The code points of s; each maximal invalid subpart becomes one U+FFFD, as Python's "replace" does.
std::u32string decode(std::string_view s);
// UTF-8 for c; surrogates and values past U+10FFFF give U+FFFD.
std::string encode(char32_t c);
// UTF-8 for every code point of s, as encode(char32_t) converts each.
std::string encode(std::u32string_view s);
// bytes with each maximal invalid subpart replaced by U+FFFD (valid UTF-8 comes back unchanged).
std::string sanitize_utf8(std::string_view bytes);
// bytes with each maximal invalid subpart replaced by `replacement`, for
// writing to a peer that takes nothing but UTF-8 (a genuine U+FFFD stays).
std::string sanitize_utf8(std::string_view bytes, std::string_view replacement);
// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);
// bytes with every single byte that is not part of well-formed UTF-8
// replaced by `byte_text(byte)` (valid UTF-8 comes back unchanged), for
// writing bytes that must survive as they are, such as a file's name.
std::string map_invalid_utf8_bytes(std::string_view bytes, std::string (*byte_text)(unsigned char));

// Decodes a byte stream that arrives in pieces: a character split across two
// pieces comes out once, whole. Invalid bytes become U+FFFD as decode does.
// Keeps at most three bytes between calls and allocates only for its output.
class Utf8Decoder {
public:
    // The characters that bytes complete; an incomplete sequence at the end waits for the next call.
    std::u32string feed(std::string_view bytes);
    // As feed, but appends to out, so a caller can reuse one buffer.
    void feed(std::string_view bytes, std::u32string& out);
    // Ends the stream: a waiting incomplete sequence comes out as one U+FFFD (else nothing), and the decoder starts afresh.
    std::u32string flush();

private:
    unsigned char _pending[4] = {};
    std::size_t _pending_size = 0;
};

// ---------------------------------------------------------------- character classes
// As Python's str methods judge a single character.

// A letter (categories Lu, Ll, Lt, Lm, Lo).
bool is_alpha(char32_t c);
// A decimal digit of any script (category Nd).
bool is_digit(char32_t c);
// The value 0 to 9 of a decimal digit of any script, -1 for any other character.
int digit_value(char32_t c);
// A letter or a number of any kind (Nd, Nl, No), as Python's str.isalnum.
bool is_alnum(char32_t c);
// Neither a control, format, surrogate, private-use, unassigned nor separator character, except that U+0020 is printable.
bool is_printable(char32_t c);

// ---------------------------------------------------------------- helpers

// The items with sep between them.
std::string join(const std::vector<std::string>& items, std::string_view sep);
// s with every occurrence of the literal from replaced by to, left to right; an empty from changes nothing.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);

}  // namespace quill::text
