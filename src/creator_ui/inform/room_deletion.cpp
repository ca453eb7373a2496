/*
 * Sorts the lines of a story, when a room is deleted, into those that go and those that stay, and
 * words the outcome for the author. remove_room_sentences reads one line at a time: code_of hides
 * quoted texts and comments, whole-word patterns look for the room's name, and two sentence
 * patterns decide whether the line only maps the room. key_of makes the captured names comparable.
 * The resulting RoomSentences feeds both the question and the status text.
 */
#include "creator_ui/inform/room_deletion.h"

#include "creator_ui/inform/counted_words.h"
#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/source_discovery.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

#define WS R"([\s\x{1c}-\x{1f}])"

// A name as these sentences are compared: folded, trimmed, without the full
// stops a sentence ends in or a leading "the".
std::string key_of(std::string_view name) {
    // Folding and trimming come first so that the lower-case "the " is found: " The Old Mill. "
    // becomes "the old mill.", then "the old mill", then "old mill".
    std::string key = text::casefold(text::strip(name));
    while (!key.empty() && key.back() == '.') key.pop_back();
    if (key.starts_with("the ")) key = text::strip(key.substr(4));
    return key;
}

// The line without its quoted texts and comments: what is said, not shown.
std::string code_of(std::string_view line) {
    std::string out;
    bool quoted = false;
    int comment = 0;
    for (const char c : line) {
        if (comment > 0) {
            if (c == '[') ++comment;
            if (c == ']') --comment;
        } else if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
            // The space keeps the words on both sides apart. It also makes the result differ from
            // the line whenever a quotation mark opens, which the code == line test in
            // remove_room_sentences relies on.
            out += ' ';
        } else if (c == '[') {
            comment = 1;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

RoomSentences remove_room_sentences(std::string_view source, std::string_view room) {
    const std::string shown = text::strip(room);
    std::vector<std::string> keys{key_of(shown)};
    const std::string made = inform_names::source_name(shown);
    if (key_of(made) != keys.front()) keys.push_back(key_of(made));
    std::vector<Regex> names;
    for (const std::string* name : {&shown, &made}) names.push_back(source_discovery::_identifier_pattern(*name));

    std::string directions;
    for (const std::string& direction : all_direction_names(source))
        directions += (directions.empty() ? "" : "|") + regex_escape(direction);
    // The directions sit in a group that does not capture, so groups 1 and 2 are the two rooms:
    // "The Cellar is down from the Kitchen." gives Cellar and Kitchen.
    const Regex connection("(?:The" WS "+)?(.+?)" WS "+is" WS "+(?:" + directions + ")" WS "+(?:of|from)" WS
                               "+(?:the" WS "+)?(.+?)" WS "*\\." WS "*$",
                           Regex::IGNORECASE);
    const Regex in_region("(?:The" WS "+)?(.+?)" WS "+is" WS "+in" WS "+(?:the" WS "+)?(.+?)" WS "*\\." WS "*$",
                          Regex::IGNORECASE);
    const auto is_room = [&](std::string_view name) {
        const std::string key = key_of(name);
        for (const std::string& k : keys)
            if (k == key) return true;
        return false;
    };

    RoomSentences out;
    std::vector<std::string> lines = text::split_lines(source, true);
    std::size_t number = 0;
    for (const std::string& raw : lines) {
        const std::string line = text::strip(raw);
        const std::string code = code_of(line);
        bool names_room = false;
        for (const Regex& name : names) names_room = names_room || name.matches(code);
        if (!names_room) {
            out.source += raw;
            ++number;
            continue;
        }
        // Only a sentence of its own line, quoting nothing, is only a map's.
        if (code == line) {
            const std::optional<Match> joined = connection.fullmatch(line);
            const std::optional<Match> placed = in_region.fullmatch(line);
            // Either end of a connection counts, but only the first name of an "is in" sentence:
            // "The Lamp is in the Cellar." has the room second, so it is kept and listed.
            if ((joined && (is_room(joined->group(1)) || is_room(joined->group(2)))) ||
                (placed && is_room(placed->group(1)))) {
                out.removed.push_back(line);
                continue;
            }
        }
        out.source += raw;
        ++number;
        out.kept.emplace_back(number, line);
    }
    return out;
}

#undef WS

std::string room_sentences_question(const RoomSentences& sentences) {
    std::string text;
    if (!sentences.removed.empty()) {
        text += "\n\nIt also removes the sentences that lead to the room or place it:";
        for (const std::string& line : sentences.removed) text += "\n- " + line;
    }
    if (!sentences.kept.empty()) {
        text += "\n\nThese sentences still name the room and stay; until they are changed, Inform makes the room "
                "again, empty:";
        for (const auto& [line, sentence] : sentences.kept) text += "\n- " + sentence;
    }
    return text;
}

std::string room_sentences_status(const RoomSentences& sentences) {
    std::string text;
    if (!sentences.removed.empty())
        text += " Also removed " + counted(sentences.removed.size(), "sentence") + " that led to it or placed it.";
    if (!sentences.kept.empty()) {
        std::vector<std::string> numbers;
        for (const auto& [line, sentence] : sentences.kept) numbers.push_back(std::to_string(line));
        const std::string last = numbers.back();
        numbers.pop_back();
        text += std::string(" Still naming it: ") + (numbers.empty() ? "line " : "lines ") +
                (numbers.empty() ? last : text::join(numbers, ", ") + " and " + last) + ".";
    }
    return text;
}

}  // namespace quill::creator_ui
