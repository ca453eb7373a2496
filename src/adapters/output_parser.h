#pragma once
// Turns the console output of the interpreters (Frotz, the TADS runners) into
// passages for speech and review. Sentence ends, blank lines and command
// prompts are always boundaries. What a single line break is depends on the
// interpreter: one that wraps its text to a terminal's width breaks lines as
// presentation, so there a single line break counts as a space; the engine
// fronts of the program folder write one line per paragraph and never wrap,
// so every line end of theirs is real (a room heading, a line of a list) and
// ends its passage.
//
// Characters are fed one at a time as they arrive, and a passage comes out as
// soon as the character that completes it does: nothing waits for the end of
// a line. Every feed costs constant time, whatever the length of the passage
// being gathered. One parser serves one game run on one thread.
#include <cstddef>
#include <string>
#include <vector>

namespace quill {

// What a single line break of the interpreter's output means.
enum class LineEnds {
    // Text wrapped to a terminal's width: a line break is a space.
    WRAPPED,
    // One line per paragraph: every line break ends a passage.
    PARAGRAPHS,
};

class TerminalOutputParser {
public:
    explicit TerminalOutputParser(LineEnds line_ends = LineEnds::WRAPPED) : _line_ends(line_ends) {}

    // A passage that has grown this long (in characters) without a boundary
    // ends at its next line break: a game that prints without end and
    // without a full stop is still heard, and held in bounded memory.
    static constexpr std::size_t LONGEST_PASSAGE = 16384;

    // The passages completed by this character, in order: none, one passage,
    // the prompt passage ">", or one passage followed by ">".
    std::vector<std::string> feed(char32_t character) {
        // Most characters are printable ASCII that decides nothing: they are
        // only gathered, without a call.
        if (character >= 0x20 && character < 0x7F && !_sentence_pending && character != U'>' &&
            character != U'.' && character != U'!' && character != U'?') {
            _previous_was_cr = false;
            _line_breaks = 0;
            _buffer.push_back(static_cast<char>(character));
            ++_length;
            _last = character;
            return {};
        }
        return _feed_deciding(character);
    }

    // The passage still being gathered, when anything is left of it after
    // clean-up; the parser then starts a new one.
    std::vector<std::string> flush();

private:
    std::vector<std::string> _feed_deciding(char32_t character);
    std::vector<std::string> _handle_line_break();
    bool _looks_like_prompt() const;
    bool _is_sentence_ending() const;
    // The gathered text with its white space runs collapsed to one blank and
    // trimmed (possibly empty); the parser starts a new passage.
    std::string _take_buffer();

    LineEnds _line_ends;
    // The passage so far as UTF-8; line breaks are never stored (a single one
    // became a blank). Its length in characters and its last character are
    // kept alongside, so that no test has to walk it.
    std::string _buffer;
    std::size_t _length = 0;
    char32_t _last = 0;
    // The buffer ends a sentence: the next white space or line break cuts.
    bool _sentence_pending = false;
    // Line breaks since the last character that was not one.
    int _line_breaks = 0;
    bool _previous_was_cr = false;
};

}  // namespace quill
