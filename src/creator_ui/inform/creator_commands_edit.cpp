// Editing rooms, direction pairs and characters in place.
#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <utility>

#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/directions.h"
#include "util/errors.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// The name as a pattern, after the article that discovery drops and that
// the author may have written before it ("the description of the Cellar").
std::string after_article(std::string_view name) { return "(?:the\\s+)?" + regex_escape(name); }

// The kinds a character is declared as.
const std::string PERSON_KINDS = "person|man|woman|boy|girl|animal";

bool section_heading(const std::string& trimmed) { return text::lower(trimmed).rfind("section ", 0) == 0; }

bool ends_sentence(const std::string& trimmed) {
    return trimmed.size() >= 2 && trimmed.compare(trimmed.size() - 2, 2, "\".") == 0;
}

// A quotation mark that no backslash escapes: the end of an Inform text.
bool has_bare_quotation_mark(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] == '"') return true;
    }
    return false;
}

// Lines numbered from zero; a run of them that the form showed.
struct LineRange {
    std::size_t first = 0;
    std::size_t last = 0;
};

// One "The {property} of {name} is "..."." sentence beginning at `index`,
// read whole when its quoted text runs on over further lines (the wizards
// keep the author's line breaks): its unquoted text and the lines it spans.
// Nothing when the sentence is not there, or never closes with a quotation
// mark and a full stop before the next section heading.
std::optional<std::pair<std::string, LineRange>> property_sentence(const std::vector<std::string>& lines,
                                                                   std::size_t index, const std::string& property,
                                                                   const std::string& escaped_name) {
    const std::string first = text::strip(lines[index]);
    const Regex opening("^The " + property + " of " + escaped_name + " is \"", Regex::IGNORECASE);
    if (!opening.match(first)) return std::nullopt;
    const Regex whole("^The " + property + " of " + escaped_name + " is \"(.*)\"\\.$",
                      Regex::IGNORECASE | Regex::DOTALL);
    std::string joined = first;
    std::size_t last = index;
    while (!ends_sentence(text::rstrip(joined))) {
        if (++last >= lines.size()) return std::nullopt;
        if (section_heading(text::strip(lines[last]))) return std::nullopt;
        joined += "\n" + std::string(text::rstrip(lines[last]));
    }
    // Held here: the match's groups point into the text it was made on.
    const std::string sentence = text::rstrip(joined);
    const std::optional<Match> m = whole.match(sentence);
    if (!m) return std::nullopt;
    const std::string quoted(m->group(1));
    // Over several lines the quoted text must really be one: a sentence whose
    // text closed on its first line (a comment after it, say) would otherwise
    // run on to some later line's end and take the lines between.
    if (last > index && has_bare_quotation_mark(quoted)) return std::nullopt;
    return std::make_pair(CreatorCommands::_unquote_story_text("\"" + quoted + "\""), LineRange{index, last});
}

// The known directions, longest first, ties in list order.
std::vector<std::string> by_length(std::vector<std::string> directions) {
    std::stable_sort(directions.begin(), directions.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return directions;
}

// What a room's edit form is filled from, and the lines that filled it.
struct RoomReading {
    RoomAnswers values;
    std::optional<LineRange> description;
    std::optional<std::size_t> connection;
};

RoomReading read_room(const std::string& source, const std::string& name, int line_number,
                      const std::vector<std::string>& directions) {
    RoomReading reading;
    reading.values.name = name;
    const std::vector<std::string> lines = text::split_lines(text::sanitize_utf8(source));
    const std::size_t start = static_cast<std::size_t>(std::max(0, line_number - 1));
    const std::string escaped = after_article(name);
    std::vector<std::pair<std::string, Regex>> connections;
    for (const std::string& direction : by_length(directions))
        connections.emplace_back(direction, Regex("^(.+?) is " + regex_escape(direction) + " (?:of|from) " +
                                                      escaped + "\\.$",
                                                  Regex::IGNORECASE));
    for (std::size_t index = start + 1; index <= start + 5 && index < lines.size(); ++index) {
        const std::string line = text::strip(lines[index]);
        if (line.empty() || section_heading(line)) break;
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
            reading.values.description = CreatorCommands::_unquote_story_text(line);
            reading.description = LineRange{index, index};
            continue;
        }
        if (auto sentence = property_sentence(lines, index, "description", escaped)) {
            reading.values.description = std::move(sentence->first);
            reading.description = sentence->second;
            index = sentence->second.last;
            continue;
        }
        for (const auto& [direction, pattern] : connections) {
            if (auto m = pattern.match(line)) {
                reading.values.direction = direction;
                reading.values.other_room = text::strip(m->group(1));
                reading.connection = index;
                break;
            }
        }
    }
    return reading;
}

// What a character's edit form is filled from, and the lines that filled it.
struct CharacterReading {
    CharacterAnswers values;
    std::optional<LineRange> description;
    std::optional<LineRange> initial_appearance;
};

CharacterReading read_character(const std::string& source, const std::string& name, int line_number) {
    CharacterReading reading;
    reading.values.name = name;
    reading.values.kind = "person";
    const std::vector<std::string> lines = text::split_lines(text::sanitize_utf8(source));
    const std::size_t start = static_cast<std::size_t>(std::max(0, line_number - 1));
    const std::string escaped = after_article(name);
    if (start < lines.size()) {
        const Regex declaration("^" + escaped + " is (?:a|an) (" + PERSON_KINDS + ") in (.+?)\\.$",
                                Regex::IGNORECASE);
        // The generator's form for a name Inform would misread.
        const Regex called("^An? (" + PERSON_KINDS + ") called (?:an?\\s+)?" + escaped + " is in (.+?)\\.$",
                           Regex::IGNORECASE);
        const std::string line = text::strip(lines[start]);
        std::optional<Match> m = declaration.match(line);
        if (!m) m = called.match(line);
        if (m) {
            reading.values.kind = text::lower(m->group(1));
            reading.values.location = text::strip(m->group(2));
        }
    }
    for (std::size_t index = start + 1; index <= start + 5 && index < lines.size(); ++index) {
        const std::string line = text::strip(lines[index]);
        if (line.empty() || section_heading(line)) break;
        if (auto sentence = property_sentence(lines, index, "description", escaped)) {
            reading.values.description = std::move(sentence->first);
            reading.description = sentence->second;
            index = sentence->second.last;
        } else if (auto appearance = property_sentence(lines, index, "initial appearance", escaped)) {
            reading.values.initial_appearance = std::move(appearance->first);
            reading.initial_appearance = appearance->second;
            index = appearance->second.last;
        }
    }
    return reading;
}

// Whether the declaration line still begins with the item's name, after the
// article discovery drops, or is the generators' own called form ("There is
// a room called", "A woman called ... is in"); a line past the end counts,
// as the form then adds the item anew.
bool declared_at(const std::string& source, const std::string& name, int line_number, bool room) {
    const std::vector<std::string> lines = text::split_lines(text::sanitize_utf8(source));
    const std::size_t start = static_cast<std::size_t>(std::max(0, line_number - 1));
    if (start >= lines.size()) return true;
    const std::string escaped = regex_escape(name);
    const std::string line = text::strip(lines[start]);
    const std::string called = room ? "^There is a room called (?:(?:the|an?)\\s+)?"
                                    : "^An? (?:" + PERSON_KINDS + ") called (?:(?:the|an?)\\s+)?";
    if (Regex(called + escaped + "(?!\\w)", Regex::IGNORECASE).match(line)) return true;
    return Regex("^(?:(?:the|an?)\\s+)?" + escaped + "(?!\\w)", Regex::IGNORECASE).match(line).has_value();
}

void add_range(std::set<std::size_t>& lines, const std::optional<LineRange>& range) {
    if (!range) return;
    for (std::size_t i = range->first; i <= range->last; ++i) lines.insert(i);
}

}  // namespace

std::string CreatorCommands::_unquote_story_text(const std::string& value) {
    std::string plain = text::strip(value);
    if (plain.size() >= 2 && plain.front() == '"' && plain.back() == '"') plain = plain.substr(1, plain.size() - 2);
    plain = text::replace_all(plain, "\\\"", "\"");
    plain = text::replace_all(plain, "\\\\", "\\");
    // The generators write every apostrophe so; the form shows it plain and
    // the generator writes it so again.
    return text::replace_all(plain, "[']", "'");
}

RoomAnswers CreatorCommands::_room_edit_values(const std::string& name, int line_number) const {
    return read_room(_shell.source_text(), name, line_number, _known_direction_names()).values;
}

CharacterAnswers CreatorCommands::_character_edit_values(const std::string& name, int line_number) const {
    return read_character(_shell.source_text(), name, line_number).values;
}

void CreatorCommands::_replace_entity_lines(int line_number, const std::string& category, const std::string& name,
                                            const std::string& generated) {
    const std::string source = _shell.source_text();
    std::vector<std::string> lines = text::split_lines(source);
    const std::size_t start = static_cast<std::size_t>(std::max(0, line_number - 1));
    const std::vector<std::string> replacement = text::split_lines(text::rstrip(generated));

    std::set<std::size_t> replaced = {start};
    if (category == "Rooms") {
        const RoomReading reading = read_room(source, name, line_number, _known_direction_names());
        add_range(replaced, reading.description);
        if (reading.connection) replaced.insert(*reading.connection);
    } else if (category == "People") {
        const CharacterReading reading = read_character(source, name, line_number);
        add_range(replaced, reading.description);
        add_range(replaced, reading.initial_appearance);
    } else if (category == "Directions") {
        const std::string folded = text::casefold(text::strip(name));
        for (const CustomDirectionPair& pair : extract_custom_directions(source)) {
            if (pair.name != folded) continue;
            for (std::size_t line : custom_direction_pair_lines(source, pair)) replaced.insert(line);
            break;
        }
    }

    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == start) out.insert(out.end(), replacement.begin(), replacement.end());
        if (!replaced.count(i)) out.push_back(std::move(lines[i]));
    }
    if (start >= lines.size()) out.insert(out.end(), replacement.begin(), replacement.end());
    _shell._insert_generated(text::rstrip(text::join(out, "\n")) + "\n");
}

void CreatorCommands::edit_selected_structure_item() {
    const std::optional<ExplorerItemData> record = _shell.selected_record();
    if (!record || !_shell.has_project()) return;
    const std::string& category = record->category;
    const std::string& name = record->name;
    const int line = record->line;

    if (category == "Rooms") {
        if (!declared_at(_shell.source_text(), name, line, true)) return view_selected_source();
        const RoomAnswers initial = _room_edit_values(name, line);
        std::string generated;
        const auto make = [&generated](const RoomAnswers& given) { generated = room_source(given); };
        try {
            const std::optional<RoomAnswers> answers =
                _dialogs.edit_room(initial, _known_room_names(), _known_direction_names(), {"Could not edit room", make});
            if (!answers) {
                _shell._restore_explorer_focus();
                return;
            }
            make(*answers);
        } catch (const std::exception& error) {
            _show_error(error.what(), "Could not edit room");
            _shell._restore_explorer_focus();
            return;
        }
        _shell._restore_explorer_focus();
        _replace_entity_lines(line, "Rooms", name, generated);
        _shell.select_explorer_place({"Rooms", name});
        _shell.set_status("Updated room: " + name + ".");
        _shell._restore_explorer_focus();
        return;
    }
    if (category == "People") {
        if (!declared_at(_shell.source_text(), name, line, false)) return view_selected_source();
        const CharacterAnswers initial = _character_edit_values(name, line);
        std::string generated;
        const auto make = [&generated](const CharacterAnswers& given) { generated = character_source(given); };
        try {
            const std::optional<CharacterAnswers> answers =
                _dialogs.edit_character(_structure_names("Rooms"), initial, {"Could not edit character", make});
            if (!answers) {
                _shell._restore_explorer_focus();
                return;
            }
            make(*answers);
        } catch (const std::exception& error) {
            _show_error(error.what(), "Could not edit character");
            _shell._restore_explorer_focus();
            return;
        }
        _shell._restore_explorer_focus();
        _replace_entity_lines(line, "People", name, generated);
        _shell.select_explorer_place({"People", name});
        _shell.set_status("Updated character: " + name + ".");
        _shell._restore_explorer_focus();
        return;
    }
    if (category == "Directions" && _edit_direction_pair(name)) return;
    view_selected_source();
}

bool CreatorCommands::_edit_direction_pair(const std::string& name) {
    const std::string source = _shell.source_text();
    const std::string folded = text::casefold(text::strip(name));
    std::optional<CustomDirectionPair> pair;
    for (const CustomDirectionPair& candidate : extract_custom_directions(source)) {
        if (candidate.name == folded || candidate.opposite == folded) {
            pair = candidate;
            break;
        }
    }
    if (!pair) return false;

    std::optional<DirectionAnswers> answers;
    std::string generated;
    const auto make = [this, &generated, &pair](const DirectionAnswers& given) {
        generated = direction_source(given);
        // The pair may take new names, but not those of another pair the
        // story declares: the text would then state that direction twice.
        std::set<std::string> others;
        for (const std::string& known : _known_direction_names())
            if (known != pair->name && known != pair->opposite) others.insert(text::casefold(known));
        for (const std::string* entry : {&given.name, &given.opposite}) {
            const std::string candidate = text::casefold(text::strip(*entry));
            if (others.count(candidate)) throw ValueError("A direction named '" + candidate + "' already exists.");
        }
    };
    try {
        answers = _dialogs.edit_direction({pair->name, pair->opposite, pair->aliases, pair->opposite_aliases},
                                          {"Could not edit directions", make});
        if (!answers) {
            _shell._restore_explorer_focus();
            return true;
        }
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not edit directions");
        _shell._restore_explorer_focus();
        return true;
    }
    _shell._restore_explorer_focus();
    _replace_entity_lines(pair->line, "Directions", pair->name, generated);
    _shell.select_explorer_place({"Directions", text::strip(answers->name)});
    _shell.set_status("Updated direction pair: " + text::strip(answers->name) + " and " +
                      text::strip(answers->opposite) + ".");
    _shell._restore_explorer_focus();
    return true;
}

}  // namespace quill::creator_ui
