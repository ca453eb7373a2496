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

// The abbreviations with their stop, in lower case. Any text the pattern
// matches ends in one of them once folded as `fold_for_abbreviation` folds,
// since the only letter beyond ASCII that matches one of their letters
// without regard to case is the long s.
constexpr std::string_view ABBREVIATION_ENDINGS[] = {"mr.",  "mrs.", "ms.",  "dr.", "prof.", "st.",
                                                     "mt.",  "vs.",  "etc.", "e.g.", "i.e."};
constexpr std::size_t LONGEST_ABBREVIATION = 5;

char fold_for_abbreviation(char32_t c) {
    if (c >= U'A' && c <= U'Z') return static_cast<char>(c - U'A' + U'a');
    if (c < 0x80) return static_cast<char>(c);
    if (c == U'\u017F') return 's';
    return '\0';
}

bool is_white(char32_t c) {
    if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    return text::is_space(c);
}

// A word character to the pattern's word boundary, among ASCII characters.
bool is_ascii_word(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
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

std::vector<std::string> TerminalOutputParser::_feed_deciding(char32_t character) {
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
    if (_line_ends == LineEnds::PARAGRAPHS || _sentence_pending || _line_breaks >= 2 || _length >= LONGEST_PASSAGE)
        return one_passage(_take_buffer());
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
    // A game's question runs straight into its prompt ("Please answer yes
    // or no.>"): right after a sentence's end the mark is a prompt too.
    return _last == U'>' && ends_in_prompt(_buffer);
}

bool TerminalOutputParser::_is_sentence_ending() const {
    if (_last == U'!' || _last == U'?') return true;
    const std::size_t size = _buffer.size();
    if (size >= 3 && _buffer.compare(size - 3, 3, "...") == 0) return true;
    // The length counts the whole buffer, leading white space included.
    if (_length < MINIMUM_SENTENCE_LENGTH) return false;
    // Only a text that ends like an abbreviation needs the pattern, which
    // also looks at the word boundary before it.
    char folded[LONGEST_ABBREVIATION];
    std::size_t folded_size = 0;
    for (std::size_t end = size; end > 0 && folded_size < LONGEST_ABBREVIATION;) {
        std::size_t start = previous_start(_buffer, end), ignored;
        folded[LONGEST_ABBREVIATION - 1 - folded_size++] = fold_for_abbreviation(decode_at(_buffer, start, ignored));
        end = start;
    }
    std::string_view ending(folded + LONGEST_ABBREVIATION - folded_size, folded_size);
    // No abbreviation ends another, so at most one of them fits.
    std::size_t abbreviated = 0;
    for (std::string_view candidate : ABBREVIATION_ENDINGS)
        if (ending.ends_with(candidate)) abbreviated = candidate.size();
    if (abbreviated == 0) return true;
    // Where the abbreviation and the character before it are all ASCII, the
    // pattern's word boundary comes down to that character: a letter, digit
    // or underscore makes it part of a longer word, which ends the sentence.
    // Only the rare text with other characters there asks the pattern.
    if (size > abbreviated) {
        bool ascii = true;
        for (std::size_t at = size - abbreviated - 1; at < size; ++at)
            ascii = ascii && static_cast<unsigned char>(_buffer[at]) < 0x80;
        if (ascii) return is_ascii_word(_buffer[size - abbreviated - 1]);
    }
    std::size_t tail = size;
    for (std::size_t i = 0; i < ABBREVIATION_TAIL && tail > 0; ++i) tail = previous_start(_buffer, tail);
    return !abbreviation().matches(std::string_view(_buffer).substr(tail));
}

std::string TerminalOutputParser::_take_buffer() {
    // Runs of text are copied whole; each run of white space between them
    // becomes one blank, and none is kept at either end.
    std::string out;
    out.reserve(_buffer.size());
    constexpr std::size_t NO_RUN = std::string::npos;
    std::size_t run = NO_RUN;
    auto end_run = [&](std::size_t end) {
        if (run == NO_RUN) return;
        if (!out.empty()) out.push_back(' ');
        out.append(_buffer, run, end - run);
        run = NO_RUN;
    };
    const std::size_t total = _buffer.size();
    for (std::size_t at = 0; at < total;) {
        auto byte = static_cast<unsigned char>(_buffer[at]);
        if (byte > 0x20 && byte < 0x7F) {
            if (run == NO_RUN) run = at;
            ++at;
            continue;
        }
        std::size_t size = 1;
        bool white = byte < 0x80 ? is_white(byte) : is_white(decode_at(_buffer, at, size));
        if (white) end_run(at);
        else if (run == NO_RUN) run = at;
        at += size;
    }
    end_run(_buffer.size());
    _buffer.clear();
    _length = 0;
    _last = 0;
    _sentence_pending = false;
    _line_breaks = 0;
    return out;
}

}  // namespace quill
