/*
 * Treats byte strings as UTF-8 text: trims and splits it, finds its lines, folds case, counts and
 * cuts by code point, and decodes, checks or repairs it. Decoding rests on next_step, which reads
 * one character or one invalid piece; for_each_char repeats it over a string, and most functions
 * are callbacks passed to that walk. Line breaks and separators are searched for as plain bytes
 * instead. Malformed bytes raise no error: they count as one U+FFFD per invalid piece. State
 * outlives a call only in LineIndex, which keeps a table of line starts, and in Utf8Decoder, which
 * carries an unfinished character from one feed to the next until flush.
 */
#include "util/text.h"

#include <algorithm>
#include <cstring>

#include <utf8proc.h>

#include "util/errors.h"

namespace quill::text {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// One step of UTF-8 decoding. An invalid sequence yields U+FFFD over its
// maximal subpart: the longest prefix that could still have begun a valid
// sequence, or one byte. Short means the input ended inside such a prefix.
struct Step {
    enum Status { OK, BAD, SHORT };
    char32_t cp;
    std::size_t len;
    Status status;
};

// The caller must ensure p < end, since p[0] is read unchecked. The lead byte settles how many
// continuation bytes follow, the top bits of the code point and the range allowed for the second
// byte; each further byte then adds six bits. For E2 82 AC, cp starts as 2, becomes 0x82 and ends
// as 0x20AC, with length 3.
inline Step next_step(const unsigned char* p, const unsigned char* end) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) return {b0, 1, Step::OK};
    std::size_t need;
    char32_t cp;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // Covers stray continuation bytes (80..BF) and C0 and C1, which could only begin a two-byte
    // form of an ASCII character.
    if (b0 < 0xC2) {
        return {REPLACEMENT, 1, Step::BAD};
    } else if (b0 < 0xE0) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 < 0xF0) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        // Narrowing the second byte's range makes a surrogate fail at once, so ED A0 80 gives
        // three BAD steps of one byte each instead of one step of three bytes.
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 < 0xF5) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return {REPLACEMENT, 1, Step::BAD};
    }
    const std::size_t avail = static_cast<std::size_t>(end - p);
    for (std::size_t i = 1; i <= need; ++i) {
        // This test must come before p[i] is read. At this point the i bytes seen so far are a
        // valid prefix that reaches the end of the input: E2 82 at the end gives SHORT with length
        // 2.
        if (i >= avail) return {REPLACEMENT, i, Step::SHORT};
        const unsigned char b = p[i];
        // The offending byte is left out of the length, so the next step decodes it afresh: E2 82
        // 41 gives BAD with length 2, then the letter A.
        if (b < lo || b > hi) return {REPLACEMENT, i, Step::BAD};
        // The special bounds apply to the second byte only; later continuation bytes take the full
        // 80..BF range.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, need + 1, Step::OK};
}

inline const unsigned char* bytes_of(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Length in bytes of the character starting at i (a maximal invalid subpart counts as one).
inline std::size_t char_len(std::string_view s, std::size_t i) {
    // i must be less than s.size(), because p[i] is read without a check.
    const unsigned char* p = bytes_of(s);
    if (p[i] < 0x80) return 1;
    return next_step(p + i, p + s.size()).len;
}

// Calls f(code_point, byte_offset, byte_length) for each character of s
// until f returns false.
template <typename F>
inline void for_each_char(std::string_view s, F&& f) {
    const unsigned char* p = bytes_of(s);
    const unsigned char* end = p + s.size();
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        if (p[i] < 0x80) {
            if (!f(static_cast<char32_t>(p[i]), i, std::size_t{1})) return;
            ++i;
            continue;
        }
        // A sequence cut off by the end of s is treated like any other invalid one here. The
        // length is at least 1, so the walk advances even through garbage.
        const Step st = next_step(p + i, end);
        if (!f(st.cp, i, st.len)) return;
        i += st.len;
    }
}

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return;
    }
    // Surrogates and values past U+10FFFF have no UTF-8 form; replacing them keeps what is
    // appended valid. The branches below then choose the shortest encoding: U+00E9 becomes C3 A9.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = REPLACEMENT;
    char buf[4];
    std::size_t n;
    if (c < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (c >> 6));
        buf[1] = static_cast<char>(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        buf[0] = static_cast<char>(0xE0 | (c >> 12));
        buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (c & 0x3F));
        n = 3;
    } else {
        buf[0] = static_cast<char>(0xF0 | (c >> 18));
        buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[3] = static_cast<char>(0x80 | (c & 0x3F));
        n = 4;
    }
    out.append(buf, n);
}

inline bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

inline char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Uses full case folding, so one character may append several: ß becomes ss. Callers therefore
// can't assume that folded text keeps its length or its offsets.
void append_folded(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(ascii_lower(static_cast<char>(c)));
        return;
    }
    // The longest full folding is three code points; the buffer leaves room.
    utf8proc_int32_t buf[8];
    const utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), buf, 8,
                                                       UTF8PROC_CASEFOLD, nullptr);
    // A negative n is an error code, and an n above 8 means the buffer was too small to hold the
    // result. In both cases buf can't be used, so the character goes out unfolded.
    if (n < 0 || n > 8) {
        append_utf8(out, c);
        return;
    }
    for (utf8proc_ssize_t k = 0; k < n; ++k) append_utf8(out, static_cast<char32_t>(buf[k]));
}

// Length of the line break that starts at byte i of s, or 0 if none does.
// Byte-level matching is exact because no break's bytes can occur inside
// another character, valid or not.
inline std::size_t break_at(std::string_view s, std::size_t i) {
    // i must be less than s.size(). A result of 0 tells the caller to move on by one byte.
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
        case '\r':
            // The pair \r\n is one break of two bytes; counting it as two would add an empty line
            // between them.
            return (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
        case '\n':
        case 0x0B:
        case 0x0C:
        case 0x1C:
        case 0x1D:
        case 0x1E:
            return 1;
        case 0xC2:
            // C2 85 is U+0085, the next-line control.
            return (i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) ? 2 : 0;
        case 0xE2:
            if (i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
                const auto c2 = static_cast<unsigned char>(s[i + 2]);
                // E2 80 A8 and E2 80 A9 are U+2028 and U+2029, the line and paragraph separators.
                if (c2 == 0xA8 || c2 == 0xA9) return 3;
            }
            return 0;
        default:
            return 0;
    }
}

// Byte offset just past the leading white space of s.
std::size_t space_prefix_end(std::string_view s) {
    // Stays at the full size when the walk meets nothing but white space, so stripping such text
    // leaves an empty string.
    std::size_t end = s.size();
    for_each_char(s, [&](char32_t c, std::size_t at, std::size_t) {
        if (is_space(c)) return true;
        end = at;
        return false;
    });
    return end;
}

// Length of the white-space character that ends s, or 0. Scanning from the
// end keeps stripping proportional to the white space, not to the text. A
// lead byte always starts a character, so a space's exact bytes at the end
// are that character whatever stands before them.
std::size_t trailing_space_length(std::string_view s) {
    const std::size_t n = s.size();
    if (n == 0) return 0;
    const auto byte = [&](std::size_t from_end) { return static_cast<unsigned char>(s[n - from_end]); };
    const unsigned char last = byte(1);
    if (last < 0x80) return is_space(last) ? 1 : 0;
    if (n >= 2 && byte(2) == 0xC2 && (last == 0x85 || last == 0xA0)) return 2;
    if (n >= 3) {
        // Rebuilds a code point from the last three bytes: E3 80 80 gives 0x3000, the ideographic
        // space. White space beyond ASCII takes two or three bytes in UTF-8, so no four-byte case
        // is needed.
        const char32_t c = (char32_t(byte(3) & 0x0F) << 12) | (char32_t(byte(2) & 0x3F) << 6) | (last & 0x3F);
        if ((byte(3) & 0xF0) == 0xE0 && (byte(2) & 0xC0) == 0x80 && (last & 0xC0) == 0x80 && is_space(c)) return 3;
    }
    return 0;
}

// Byte offset just past the last character of s that is not white space.
std::size_t content_end(std::string_view s) {
    // The loop ends when the measured length is 0, which is also the answer for an empty string,
    // so text made of spaces alone shrinks to offset 0.
    std::size_t end = s.size();
    while (std::size_t len = trailing_space_length(s.substr(0, end))) end -= len;
    return end;
}

}  // namespace

// ---------------------------------------------------------------- white space

bool is_space(char32_t c) {
    // U+001F counts as white space here although break_at does not treat it as a line break. The
    // zero-width space U+200B lies just past the final range and is not included.
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
        case 0x1C: case 0x1D: case 0x1E: case 0x1F:
        case 0x20: case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string strip(std::string_view s) {
    const std::size_t begin = space_prefix_end(s);
    s.remove_prefix(begin);
    return std::string(s.substr(0, content_end(s)));
}

std::string lstrip(std::string_view s) {
    return std::string(s.substr(space_prefix_end(s)));
}

std::string rstrip(std::string_view s) {
    return std::string(s.substr(0, content_end(s)));
}

std::vector<std::string> split_whitespace(std::string_view s) {
    std::vector<std::string> out;
    // npos means that no item is open. An item is stored only when white space or the end closes
    // it, so runs of spaces and spaces at either end yield no empty items.
    std::size_t item_start = npos;
    for_each_char(s, [&](char32_t c, std::size_t at, std::size_t) {
        if (is_space(c)) {
            if (item_start != npos) {
                out.emplace_back(s.substr(item_start, at - item_start));
                item_start = npos;
            }
        } else if (item_start == npos) {
            item_start = at;
        }
        return true;
    });
    if (item_start != npos) out.emplace_back(s.substr(item_start));
    return out;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
    // An empty separator would be found at every start without moving it forward, and the loop
    // below would not end.
    if (sep.empty()) throw ValueError("The separator to split text at must not be empty.");
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) break;
        out.emplace_back(s.substr(start, at - start));
        start = at + sep.size();
    }
    // The rest is added even when empty, so n separators give n + 1 pieces: "a,,b" cut at ","
    // gives "a", "" and "b", and an empty s gives one empty piece.
    out.emplace_back(s.substr(start));
    return out;
}

// ---------------------------------------------------------------- lines

std::vector<std::string> split_lines(std::string_view s, bool keepends) {
    std::vector<std::string> out;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t b = break_at(s, i);
        if (b == 0) {
            ++i;
            continue;
        }
        out.emplace_back(s.substr(start, (keepends ? i + b : i) - start));
        i += b;
        start = i;
    }
    // Text that ends in a break gets no empty last line: "a\n" gives one line and "" gives none.
    // line_starts differs here, reporting two starts for "a\n" and one for "".
    if (start < s.size()) out.emplace_back(s.substr(start));
    return out;
}

std::vector<std::size_t> line_starts(std::string_view s) {
    // The first line starts at 0 even in empty text, so the table is never empty; LineIndex relies
    // on that.
    std::vector<std::size_t> out{0};
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t b = break_at(s, i);
        if (b == 0) {
            ++i;
        } else {
            i += b;
            out.push_back(i);
        }
    }
    return out;
}

std::size_t line_number_at(std::string_view s, std::size_t byte_offset) {
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < s.size() && i < byte_offset) {
        const std::size_t b = break_at(s, i);
        if (b == 0) {
            ++i;
            continue;
        }
        i += b;
        if (i <= byte_offset) ++line;
    }
    return line;
}

LineIndex::LineIndex(std::string_view s) : _starts(line_starts(s)) {}

std::size_t LineIndex::line_number_at(std::size_t byte_offset) const {
    // _starts begins with 0, so at least one start is <= any offset.
    return static_cast<std::size_t>(std::upper_bound(_starts.begin(), _starts.end(), byte_offset) -
                                    _starts.begin());
}

std::size_t LineIndex::line_start(std::size_t line_number) const {
    // Lines count from 1, so 0 must be refused before the subtraction below, which would wrap
    // around.
    if (line_number == 0 || line_number > _starts.size()) {
        throw ValueError("There is no line " + std::to_string(line_number) + "; the text has " +
                         std::to_string(_starts.size()) +
                         (_starts.size() == 1 ? " line." : " lines."));
    }
    return _starts[line_number - 1];
}

// ---------------------------------------------------------------- case

std::string casefold(std::string_view s) {
    std::string out;
    // Only a first estimate, since folding can lengthen the text. Nothing is normalized: an é
    // written as one code point and an e with a combining accent stay different after folding.
    out.reserve(s.size());
    for_each_char(s, [&](char32_t c, std::size_t, std::size_t) {
        append_folded(out, c);
        return true;
    });
    return out;
}

// Maps each code point to exactly one other, unlike casefold. The number of characters stays the
// same, but the number of bytes may change.
std::string lower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for_each_char(s, [&](char32_t c, std::size_t, std::size_t) {
        if (c < 0x80) {
            out.push_back(ascii_lower(static_cast<char>(c)));
        } else {
            append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
        }
        return true;
    });
    return out;
}

// Also a one-to-one mapping, so ß remains as it is: "straße" becomes "STRAßE", not "STRASSE".
std::string upper(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for_each_char(s, [&](char32_t c, std::size_t, std::size_t) {
        if (c < 0x80) {
            out.push_back(ascii_upper(static_cast<char>(c)));
        } else if (c == 0xDF) {
            // utf8proc maps ß to ẞ, which Unicode's simple mapping does not.
            append_utf8(out, c);
        } else {
            append_utf8(out, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
        }
        return true;
    });
    return out;
}

bool equals_casefold(std::string_view a, std::string_view b) {
    // Comparing sizes first is valid only when both sides are ASCII, where folding keeps the
    // length. The Kelvin sign, three bytes long, folds to the one-byte k, so mixed text must take
    // the slower path.
    if (is_ascii(a) && is_ascii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
    }
    return casefold(a) == casefold(b);
}

bool starts_with_casefold(std::string_view s, std::string_view prefix) {
    const std::string folded_prefix = casefold(prefix);
    // Fold only as much of s as the comparison needs.
    std::string folded;
    // An empty prefix matches even an empty s, for which the callback never runs. If s runs out
    // before the prefix is covered, this stays false.
    bool result = folded_prefix.empty();
    for_each_char(s, [&](char32_t c, std::size_t, std::size_t) {
        const std::size_t before = folded.size();
        append_folded(folded, c);
        // Compares just the newly folded part, cut to the prefix's length. A match may therefore
        // end inside one character's folding: "ß" starts with "s".
        const std::size_t upto = std::min(folded.size(), folded_prefix.size());
        if (folded.compare(before, upto - before, folded_prefix, before, upto - before) != 0) {
            return false;
        }
        if (folded.size() >= folded_prefix.size()) {
            result = true;
            return false;
        }
        return true;
    });
    return result;
}

bool contains_casefold(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    return casefold(haystack).find(casefold(needle)) != std::string::npos;
}

// ---------------------------------------------------------------- code points

std::size_t length(std::string_view s) {
    // Each invalid piece counts as one, so the result equals the size of what decode returns.
    std::size_t count = 0;
    for_each_char(s, [&](char32_t, std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

// An index past the last character gives s.size(), which callers can pass to substr without a
// range error. The walk starts at the front each time, so the cost grows with index.
std::size_t byte_offset(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < index && i < s.size(); ++k) i += char_len(s, i);
    return i;
}

std::size_t cp_index(std::string_view s, std::size_t offset) {
    std::size_t count = 0;
    for_each_char(s, [&](char32_t, std::size_t at, std::size_t len) {
        // Counts only characters that end at or before offset, so an offset inside a character
        // gives that character's own index. In "éa", offset 1 gives 0 and offset 2 gives 1.
        if (at + len > offset) return false;
        ++count;
        return true;
    });
    return count;
}

std::string substr(std::string_view s, std::size_t start, std::size_t count) {
    const std::size_t begin = byte_offset(s, start);
    std::size_t end = begin;
    // Stepping on from begin, and not adding start and count, means that a huge count can't
    // overflow; it just stops at the end of s.
    for (std::size_t k = 0; k < count && end < s.size(); ++k) end += char_len(s, end);
    return std::string(s.substr(begin, end - begin));
}

std::string take(std::string_view s, std::size_t n) {
    return substr(s, 0, n);
}

// ---------------------------------------------------------------- UTF-8

std::u32string decode(std::string_view s) {
    std::u32string out;
    // Enough in every case, as each code point uses up at least one byte.
    out.reserve(s.size());
    for_each_char(s, [&](char32_t c, std::size_t, std::size_t) {
        out.push_back(c);
        return true;
    });
    return out;
}

std::string encode(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

std::string encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    const unsigned char* p = bytes_of(bytes);
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Step st = next_step(p, end);
        // The status is tested, not the code point, because a properly encoded U+FFFD is valid
        // text. A sequence cut short at the end is invalid too.
        if (st.status != Step::OK) return false;
        p += st.len;
    }
    return true;
}

std::string sanitize_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for_each_char(bytes, [&](char32_t c, std::size_t at, std::size_t len) {
        // Also true for a U+FFFD that was properly encoded in the input, but its bytes are these
        // same three, so the output is right either way.
        if (c == REPLACEMENT) {
            out.append("\xEF\xBF\xBD");
        } else {
            out.append(bytes.data() + at, len);
        }
        return true;
    });
    return out;
}

namespace {

// bytes with each maximal invalid subpart replaced by what `invalid` appends
// for it (valid UTF-8 comes back unchanged).
template <typename Invalid>
std::string rewrite_invalid_utf8(std::string_view bytes, Invalid invalid) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    const unsigned char* begin = bytes_of(bytes);
    const unsigned char* p = begin;
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            out.push_back(static_cast<char>(*p++));
            continue;
        }
        const Step st = next_step(p, end);
        if (st.status == Step::OK) {
            out.append(bytes.data() + (p - begin), st.len);
        } else {
            // The callback gets the whole invalid piece at once and decides whether to write
            // something per piece or per byte.
            invalid(out, p, st.len);
        }
        p += st.len;
    }
    return out;
}

}  // namespace

std::string map_invalid_utf8_bytes(std::string_view bytes, std::string (*byte_text)(unsigned char)) {
    return rewrite_invalid_utf8(bytes, [&](std::string& out, const unsigned char* part, std::size_t length) {
        // Calls byte_text once for each byte, so the invalid piece E2 82 gives two texts, where
        // sanitize_utf8 would write a single replacement.
        for (std::size_t i = 0; i < length; ++i) out += byte_text(part[i]);
    });
}

std::string sanitize_utf8(std::string_view bytes, std::string_view replacement) {
    return rewrite_invalid_utf8(bytes,
                                [&](std::string& out, const unsigned char*, std::size_t) { out.append(replacement); });
}

std::u32string Utf8Decoder::feed(std::string_view bytes) {
    std::u32string out;
    // The extra place is for a carried-over prefix that the new bytes break: with E2 82 pending,
    // feeding "A" yields two code points, U+FFFD and A.
    out.reserve(bytes.size() + 1);
    feed(bytes, out);
    return out;
}

// Appends to out without clearing it. Between calls _pending holds at most three bytes, a valid
// but incomplete prefix, and _pending_size is 0 when nothing is held back.
void Utf8Decoder::feed(std::string_view bytes, std::u32string& out) {
    const unsigned char* p = bytes_of(bytes);
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // Complete the sequence an earlier piece left unfinished. It is a valid
    // prefix, so one more byte either finishes it, extends it, or breaks it;
    // a breaking byte is decoded afresh below.
    while (_pending_size > 0 && i < n) {
        _pending[_pending_size++] = p[i++];
        const Step st = next_step(_pending, _pending + _pending_size);
        if (st.status == Step::SHORT) continue;
        out.push_back(st.cp);
        // Hands back what the step did not use, at most the byte just read. With E2 82 pending, AC
        // completes the character and nothing goes back; 41 breaks it, the length is 2 of 3, and i
        // moves back by one.
        i -= _pending_size - st.len;
        _pending_size = 0;
    }
    while (i < n) {
        if (p[i] < 0x80) {
            out.push_back(p[i]);
            ++i;
            continue;
        }
        const Step st = next_step(p + i, p + n);
        if (st.status == Step::SHORT) {
            // SHORT means that the prefix runs to the end of this piece, so nothing remains to
            // decode after it is saved.
            std::memcpy(_pending, p + i, st.len);
            _pending_size = st.len;
            return;
        }
        out.push_back(st.cp);
        i += st.len;
    }
}

// Call this once the input has ended. A held-back prefix becomes a single U+FFFD, just as decode
// would give for it, and the decoder is then ready for new input.
std::u32string Utf8Decoder::flush() {
    std::u32string out;
    if (_pending_size > 0) out.push_back(REPLACEMENT);
    _pending_size = 0;
    return out;
}

// ---------------------------------------------------------------- character classes

namespace {
inline utf8proc_category_t category(char32_t c) {
    return utf8proc_category(static_cast<utf8proc_int32_t>(c));
}
}  // namespace

bool is_alpha(char32_t c) {
    // Letters only: combining marks, such as U+0301, and letter-like numbers, such as Roman
    // numeral signs, are not counted.
    switch (category(c)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

bool is_digit(char32_t c) {
    // Decimal digits only, so a superscript two is no digit here, although is_alnum accepts it.
    return category(c) == UTF8PROC_CATEGORY_ND;
}

int digit_value(char32_t c) {
    if (!is_digit(c)) return -1;
    // Unicode keeps each script's digits in runs of ten from zero, so the
    // distance from the start of the run tells the value.
    int steps = 0;
    // The test for c > 0 keeps c - 1 from wrapping around. For '7' the walk takes seven steps and
    // stops at '0', since the character before that is no digit.
    while (c > 0 && is_digit(c - 1)) {
        --c;
        ++steps;
    }
    // Some runs lie directly next to each other, as the mathematical digits from U+1D7CE do, so
    // the walk can cross several. U+1D7D8, a zero, is ten steps from the start, and 10 % 10 gives
    // 0.
    return steps % 10;
}

bool is_alnum(char32_t c) {
    switch (category(c)) {
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return is_alpha(c);
    }
}

bool is_printable(char32_t c) {
    // Must come first: the plain space is in category ZS, which is refused below along with the
    // no-break space and other separators.
    if (c == 0x20) return true;
    switch (category(c)) {
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return false;
        default:
            return true;
    }
}

// ---------------------------------------------------------------- helpers

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    std::size_t total = 0;
    // Counts one separator more than is written, which costs a little room but avoids a special
    // case for an empty list.
    for (const auto& item : items) total += item.size() + sep.size();
    out.reserve(total);
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) out.append(sep);
        out.append(items[k]);
    }
    return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    // An empty from would match at every position without moving start, so the text is returned
    // unchanged.
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(s.substr(start, at - start));
        out.append(to);
        // The search resumes in s after the replaced part, so inserted text is never searched
        // again: replacing "a" with "aa" in "aa" gives "aaaa".
        start = at + from.size();
    }
    out.append(s.substr(start));
    return out;
}

}  // namespace quill::text
