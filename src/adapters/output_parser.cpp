#include "adapters/output_parser.h"

#include <string_view>
#include <utility>

#include "adapters/base.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill {
namespace {

// A full stop ends a sentence only once the passage is this long, so that
// short sentences such as "Yes." are joined with what follows.
constexpr std::size_t MINIMUM_SENTENCE_LENGTH = 12;
// The abbreviation test looks only at the end of the buffer: the longest
// abbreviation with its stop ("Prof.") and the character before it, which
// the word boundary needs, with room to spare.
constexpr std::size_t ABBREVIATION_TAIL = 8;

const Regex& abbreviation() {
    static const Regex pattern(R"((?:\bMr|\bMrs|\bMs|\bDr|\bProf|\bSt|\bMt|\bvs|\betc|\be\.g|\bi\.e)\.$)",
                               Regex::IGNORECASE);
    return pattern;
}

// Every abbreviation ends in one of these letters (in either case, and the
// long s that matches "s" without regard to case); a stop after any other
// character needs no look at the pattern.
bool may_end_abbreviation(char32_t c) {
    switch (c) {
        case U'r': case U'R': case U's': case U'S': case U'\u017F': case U'f': case U'F': case U't':
        case U'T': case U'c': case U'C': case U'g': case U'G': case U'e': case U'E':
            return true;
        default:
            return false;
    }
}

bool is_white(char32_t c) {
    if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    return text::is_space(c);
}

bool is_line_break(char32_t c) { return c == U'\r' || c == U'\n'; }

bool is_sentence_mark(char32_t c) { return c == U'.' || c == U'!' || c == U'?'; }

// Closing quotes and brackets keep a sentence end pending, so that they stay
// in the passage they close.
bool is_closer(char32_t c) {
    switch (c) {
        case U'"': case U'\'': case U'\u201D': case U'\u2019': case U')': case U']': case U'}':
            return true;
        default:
            return false;
    }
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
    else out += text::encode(c);
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character that starts at `at` in well-formed UTF-8, and its size.
char32_t decode_at(const std::string& s, std::size_t at, std::size_t& size) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
    unsigned char lead = b(0);
    if (lead < 0x80) {
        size = 1;
        return lead;
    }
    if (lead < 0xE0) {
        size = 2;
        return ((lead & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    }
    if (lead < 0xF0) {
        size = 3;
        return ((lead & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    }
    size = 4;
    return ((lead & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
}

// Byte offset at which the character before byte offset `end` starts.
std::size_t previous_start(const std::string& s, std::size_t end) {
    std::size_t at = end - 1;
    while (at > 0 && is_continuation(s[at])) --at;
    return at;
}

std::vector<std::string> one_passage(std::string passage) {
    std::vector<std::string> out;
    if (!passage.empty()) out.push_back(std::move(passage));
    return out;
}

}  // namespace

std::vector<std::string> TerminalOutputParser::feed(char32_t character) {
    // A carriage return and line feed pair is one line break.
    if (character == U'\n' && _previous_was_cr) {
        _previous_was_cr = false;
        return {};
    }
    _previous_was_cr = character == U'\r';
    if (is_line_break(character)) return _handle_line_break();

    _line_breaks = 0;
    append_utf8(_buffer, character);
    ++_length;
    _last = character;
    if (character == U'>' && _looks_like_prompt()) {
        _buffer.pop_back();
        std::vector<std::string> out = one_passage(_take_buffer());
        out.emplace_back(PROMPT_PASSAGE);
        return out;
    }
    if (is_sentence_mark(character)) {
        _sentence_pending = _is_sentence_ending();
        return {};
    }
    if (_sentence_pending && is_white(character)) return one_passage(_take_buffer());
    if (_sentence_pending && !is_closer(character)) _sentence_pending = false;
    return {};
}

std::vector<std::string> TerminalOutputParser::flush() { return one_passage(_take_buffer()); }

std::vector<std::string> TerminalOutputParser::_handle_line_break() {
    ++_line_breaks;
    if (_sentence_pending || _line_breaks >= 2) return one_passage(_take_buffer());
    if (!_buffer.empty() && !is_white(_last)) {
        _buffer.push_back(' ');
        ++_length;
        _last = U' ';
    }
    return {};
}

// Both tests run right after their mark was appended, so the buffer has no
// trailing white space to look past.

bool TerminalOutputParser::_looks_like_prompt() const {
    if (_last != U'>') return false;
    // A blank is one byte, and no byte of a longer character looks like one.
    return _buffer.size() == 1 || _buffer[_buffer.size() - 2] == ' ';
}

bool TerminalOutputParser::_is_sentence_ending() const {
    if (_last == U'!' || _last == U'?') return true;
    const std::size_t size = _buffer.size();
    if (size >= 3 && _buffer.compare(size - 3, 3, "...") == 0) return true;
    // The length counts the whole buffer, leading white space included.
    if (_length < MINIMUM_SENTENCE_LENGTH) return false;
    std::size_t before_stop = previous_start(_buffer, size - 1);
    std::size_t ignored;
    if (!may_end_abbreviation(decode_at(_buffer, before_stop, ignored))) return true;
    std::size_t tail = size;
    for (std::size_t i = 0; i < ABBREVIATION_TAIL && tail > 0; ++i) tail = previous_start(_buffer, tail);
    return !abbreviation().matches(std::string_view(_buffer).substr(tail));
}

std::string TerminalOutputParser::_take_buffer() {
    std::string out;
    out.reserve(_buffer.size());
    bool blank_due = false;
    for (std::size_t at = 0; at < _buffer.size();) {
        std::size_t size;
        char32_t c = decode_at(_buffer, at, size);
        if (is_white(c)) {
            blank_due = !out.empty();
        } else {
            if (blank_due) {
                out.push_back(' ');
                blank_due = false;
            }
            out.append(_buffer, at, size);
        }
        at += size;
    }
    _buffer.clear();
    _length = 0;
    _last = 0;
    _sentence_pending = false;
    _line_breaks = 0;
    return out;
}

}  // namespace quill
