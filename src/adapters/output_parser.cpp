#include "adapters/output_parser.h"

#include <algorithm>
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

std::vector<std::string> one_passage(std::string passage) {
    std::vector<std::string> out;
    if (!passage.empty()) out.push_back(std::move(passage));
    return out;
}

// Length of the buffer without its trailing white space.
std::size_t content_end(const std::u32string& buffer) {
    std::size_t end = buffer.size();
    while (end > 0 && text::is_space(buffer[end - 1])) --end;
    return end;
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
    _buffer.push_back(character);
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
    if (_sentence_pending && text::is_space(character)) return one_passage(_take_buffer());
    if (_sentence_pending && !is_closer(character)) _sentence_pending = false;
    return {};
}

std::vector<std::string> TerminalOutputParser::flush() { return one_passage(_take_buffer()); }

std::vector<std::string> TerminalOutputParser::_handle_line_break() {
    ++_line_breaks;
    if (_sentence_pending || _line_breaks >= 2) return one_passage(_take_buffer());
    if (!_buffer.empty() && !text::is_space(_buffer.back())) _buffer.push_back(U' ');
    return {};
}

bool TerminalOutputParser::_looks_like_prompt() const {
    std::size_t end = content_end(_buffer);
    if (end == 0 || _buffer[end - 1] != U'>') return false;
    return end == 1 || _buffer[end - 2] == U' ';
}

bool TerminalOutputParser::_is_sentence_ending() const {
    std::size_t end = content_end(_buffer);
    if (end == 0) return false;
    char32_t last = _buffer[end - 1];
    if (last == U'!' || last == U'?') return true;
    if (end >= 3 && last == U'.' && _buffer[end - 2] == U'.' && _buffer[end - 3] == U'.') return true;
    // The length counts the whole buffer, leading white space included.
    if (end < MINIMUM_SENTENCE_LENGTH) return false;
    std::size_t tail_start = end - std::min(end, ABBREVIATION_TAIL);
    std::string tail = text::encode(std::u32string_view(_buffer).substr(tail_start, end - tail_start));
    return !abbreviation().matches(tail);
}

std::string TerminalOutputParser::_take_buffer() {
    std::string out;
    out.reserve(_buffer.size());
    bool blank_due = false;
    for (char32_t c : _buffer) {
        if (text::is_space(c)) {
            blank_due = !out.empty();
            continue;
        }
        if (blank_due) {
            out.push_back(' ');
            blank_due = false;
        }
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else out += text::encode(c);
    }
    _buffer.clear();
    _sentence_pending = false;
    _line_breaks = 0;
    return out;
}

}  // namespace quill
