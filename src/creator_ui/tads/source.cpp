#include "creator_ui/tads/source.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "util/text.h"

namespace quill::creator_ui::tads {

const Regex& source::_IDENTIFIER() {
    static const Regex pattern("[^A-Za-z0-9_]");
    return pattern;
}

namespace {

bool is_ascii_alnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Backslashes doubled first, so that the escape added for the quotation
// mark is never doubled; then "<", which TADS reads as the start of markup
// and "<<" as embedded code even inside a literal, and which no backslash
// escapes. TADS shows "&lt;" as the sign itself.
std::string quote(std::string_view text, std::string_view mark) {
    std::string out = text::replace_all(text, "\\", "\\\\");
    out = text::replace_all(out, mark, "\\" + std::string(mark));
    return text::replace_all(out, "<", "&lt;");
}

}  // namespace

std::string tads_identifier(std::string_view text, std::string_view fallback) {
    // ASCII letters and digits are single bytes that never occur inside a
    // longer UTF-8 sequence, so a byte scan finds the words exactly.
    std::string joined;
    bool first_word = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_ascii_alnum(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_ascii_alnum(text[end])) ++end;
        if (first_word) {
            for (std::size_t k = i; k < end; ++k) joined.push_back(ascii_lower(text[k]));
            first_word = false;
        } else {
            joined.push_back(ascii_upper(text[i]));
            joined.append(text.substr(i + 1, end - i - 1));
        }
        i = end;
    }
    if (joined.empty()) return std::string(fallback);
    joined = source::_IDENTIFIER().replace(joined, "");
    if (joined[0] >= '0' && joined[0] <= '9') return std::string(fallback) + joined;
    return joined;
}

std::string quote_single(std::string_view text) { return quote(text, "'"); }

std::vector<std::string> vocabulary_words(std::string_view name) {
    // A word as the parser reads one: letters and digits, with an
    // apostrophe, a hyphen or an ampersand inside it ("maud's",
    // "half-price", "&"). Every other mark ("/", "?", "—", "¾", a comma)
    // only parts words, since the player cannot type it in a name.
    std::vector<std::string> words;
    const std::u32string chars = text::decode(name);
    const auto word_char = [](char32_t c) { return text::is_alpha(c) || text::is_digit(c); };
    const auto add = [&](std::string word) {
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
    };
    std::size_t i = 0;
    while (i < chars.size()) {
        char32_t c = chars[i];
        if (!word_char(c) && c != U'&') {
            ++i;
            continue;
        }
        std::u32string word;
        for (; i < chars.size(); ++i) {
            c = chars[i];
            if (c == U'\u2019' || c == U'\u2018') c = U'\'';
            if (!word_char(c) && c != U'&' && c != U'-' && c != U'\'') break;
            word.push_back(c);
        }
        while (!word.empty() && (word.back() == U'\'' || word.back() == U'-')) word.pop_back();
        const std::string plain = text::lower(text::encode(word));
        // "Mr. Smith": the parser keeps the stop of a word the story knows
        // with it, so "x mr. smith" works too.
        if (i + 1 < chars.size() && chars[i] == U'.' && text::is_space(chars[i + 1]))
            add(plain + ".");
        add(plain);
        // The parser takes "'s" apart ("maud" and "'s"): the word also
        // without it, so that "x maud" finds "Maud's lamp".
        if (plain.size() > 2 && plain.ends_with("'s")) add(plain.substr(0, plain.size() - 2));
    }
    return words;
}

std::string vocabulary_literal(std::string_view name) {
    const std::vector<std::string> words = vocabulary_words(name);
    if (words.empty()) return quote_single(name);
    return quote_single(text::join(words, " "));
}

std::string quote_double(std::string_view text) { return quote(text, "\""); }

// ---------------------------------------------------------------- selections

std::vector<const TadsVerb*> _targeted_verbs_for(const TadsProject& project, std::string_view kind,
                                                 std::string_view identifier) {
    std::vector<const TadsVerb*> found;
    for (const auto& verb : project.verbs) {
        if (verb.target_kind == kind && verb.target_id == identifier) found.push_back(&verb);
    }
    return found;
}

namespace {

template <std::size_t N>
std::vector<const TadsInteraction*> interactions_in(const TadsProject& project, std::string_view identifier,
                                                    const std::array<ActionRow, N>& table) {
    std::vector<const TadsInteraction*> found;
    for (const auto& item : project.interactions) {
        if (item.object_id == identifier && action_for(table, item.action_type)) found.push_back(&item);
    }
    return found;
}

}  // namespace

std::vector<const TadsInteraction*> _native_interactions_for(const TadsProject& project, std::string_view identifier) {
    return interactions_in(project, identifier, TADS_NATIVE_ACTIONS);
}

std::vector<const TadsInteraction*> _two_object_interactions_for(const TadsProject& project,
                                                                 std::string_view identifier) {
    return interactions_in(project, identifier, TADS_TWO_OBJECT_ACTIONS);
}

bool _interaction_target_exists(const TadsProject& project, const TadsInteraction& item) {
    const std::string& type = item.action_type;
    const std::string& target = item.target_id;
    if (type == "show_to") return project.actor_by_id(target) != nullptr;
    if (type == "ask_for" || type == "put_in" || type == "put_on" || type == "lock_with" || type == "unlock_with" ||
        type == "pour_into" || type == "pour_onto") {
        return project.object_by_id(target) != nullptr;
    }
    if (type == "throw_at") return project.object_by_id(target) || project.actor_by_id(target);
    return true;
}

std::optional<std::string> _ending_trigger_expression(const TadsProject& project, const TadsEnding& ending) {
    const std::string& kind = ending.trigger_kind;
    const std::string& target = ending.trigger_target;
    if (kind == "room" && project.room_by_id(target)) return "gPlayerChar.location == " + target;
    if (kind == "object" && project.object_by_id(target)) return target + ".isIn(gPlayerChar)";
    if (kind == "actor" && project.actor_by_id(target)) return "gPlayerChar.location == " + target + ".location";
    if (kind == "variable" && project.variable_by_id(target)) {
        return "quillState." + target + " == " + (ending.trigger_value ? "true" : "nil");
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- writers

namespace {

// Appends indent, then `blanks` further blanks, then the text.
class LineWriter {
public:
    LineWriter(std::vector<std::string>& lines, std::string_view indent) : _lines(lines), _indent(indent) {}
    void operator()(int blanks, std::string_view text) {
        _lines.push_back(_indent + std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text));
    }
    const std::string& indent() const { return _indent; }

private:
    std::vector<std::string>& _lines;
    std::string _indent;
};

const char* expected_value(bool value) { return value ? "true" : "nil"; }

// The condition, effect and ending of a verb, interaction or give rule,
// where the record they name exists.
template <class Rule>
bool condition_applies(const TadsProject& project, const Rule& rule) {
    return !rule.condition_variable.empty() && project.variable_by_id(rule.condition_variable);
}

template <class Rule>
std::string condition_test(const Rule& rule) {
    return "if (!(quillState." + rule.condition_variable + " == " + expected_value(rule.condition_value) + "))";
}

template <class Rule>
std::optional<std::string> effect_line(const TadsProject& project, const Rule& rule) {
    if (rule.effect_variable.empty() || !project.variable_by_id(rule.effect_variable)) return std::nullopt;
    const std::string property = "quillState." + rule.effect_variable;
    if (rule.effect_operation == "set_true") return property + " = true;";
    if (rule.effect_operation == "set_false") return property + " = nil;";
    if (rule.effect_operation == "toggle") return property + " = !" + property + ";";
    return std::nullopt;
}

// The refusal when the rule's condition does not hold: its failure text,
// then leave ("return;" or "exit;"). Nothing when the variable is gone.
template <class Rule>
void write_condition_group(LineWriter& write, int blanks, const TadsProject& project, const Rule& rule,
                           std::string_view leave) {
    if (!condition_applies(project, rule)) return;
    write(blanks, condition_test(rule));
    write(blanks, "{");
    write(blanks + 4, "\"" + quote_double(rule.failure_text) + "\";");
    write(blanks + 4, leave);
    write(blanks, "}");
}

// The ending's message, then the call that finishes the game.
void write_ending_lines(LineWriter& write, int blanks, const TadsEnding& ending) {
    write(blanks, "\"" + quote_double(ending.message) + "\\b\";");
    write(blanks, ending.ending_type == "win" ? "finishGameMsg(ftVictory, []);" : "finishGameMsg(ftDeath, []);");
}

// The message and finishing call of the ending, when it exists.
template <class Rule>
void write_ending(LineWriter& write, int blanks, const TadsProject& project, const Rule& rule) {
    if (rule.ending_id.empty()) return;
    if (const TadsEnding* ending = project.ending_by_id(rule.ending_id)) write_ending_lines(write, blanks, *ending);
}

// What a custom verb does, on its target or on its own: refuse when its
// condition fails, else its success text (also an empty one), effect, ending.
void write_verb_body(LineWriter& write, int blanks, const TadsProject& project, const TadsVerb& verb) {
    write_condition_group(write, blanks, project, verb, "return;");
    write(blanks, "\"" + quote_double(verb.success_text) + "\";");
    if (auto effect = effect_line(project, verb)) write(blanks, *effect);
    write_ending(write, blanks, project, verb);
}

// The native actions the library refuses in its own verify() on an ordinary
// thing ("does not appear to be edible"), before any check() or action() of
// ours runs; the handler declares them logical on this object.
bool needs_logical_verify(std::string_view type) {
    return type == "eat" || type == "drink" || type == "wear" || type == "doff" || type == "turn" ||
           type == "switch_on" || type == "switch_off";
}

// The actions the library's Immovable refuses on its own (in verify(),
// check() or action()). On a thing that cannot be taken, an interaction for
// one of them is the author's answer in place of that refusal: its handler
// leaves the library's out, or the player hears "cannot be moved" before the
// interaction's own text.
bool immovable_refuses(std::string_view type) {
    return type == "take" || type == "drop" || type == "push" || type == "pull" || type == "turn" ||
           type == "put_in" || type == "put_on" || type == "throw_at";
}

bool replaces_refusal(const TadsProject& project, const TadsInteraction& item) {
    const TadsObject* object = project.object_by_id(item.object_id);
    return object && (object->object_kind == "scenery" || !object->portable) && immovable_refuses(item.action_type);
}

}  // namespace

void _append_targeted_verb_handler(std::vector<std::string>& lines, const TadsProject& project, const TadsVerb& verb,
                                   std::string_view indent) {
    LineWriter write(lines, indent);
    write(0, "dobjFor(" + verb.identifier + ")");
    write(0, "{");
    write(4, "verify() { logical; }");
    write(4, "action()");
    write(4, "{");
    write_verb_body(write, 8, project, verb);
    write(4, "}");
    write(0, "}");
}

void _append_interaction_effects(std::vector<std::string>& lines, const TadsProject& project,
                                 const TadsInteraction& item, std::string_view indent) {
    LineWriter write(lines, indent);
    if (!item.success_text.empty()) write(0, "\"" + quote_double(item.success_text) + "\";");
    if (auto effect = effect_line(project, item)) write(0, *effect);
    write_ending(write, 0, project, item);
}

void _append_native_interaction(std::vector<std::string>& lines, const TadsProject& project,
                                const TadsInteraction& item, std::string_view indent) {
    const auto action = action_for(TADS_NATIVE_ACTIONS, item.action_type);
    if (!action) return;
    LineWriter write(lines, indent);
    const bool alone = replaces_refusal(project, item);
    write(0, "dobjFor(" + std::string(*action) + ")");
    write(0, "{");
    if (needs_logical_verify(item.action_type)) write(4, "verify() { logical; }");
    if (condition_applies(project, item) || alone) {
        write(4, "check()");
        write(4, "{");
        // The library's own checks first: without them a conditioned take
        // lifts what cannot be taken.
        if (!alone) write(8, "inherited();");
        write_condition_group(write, 8, project, item, "exit;");
        write(4, "}");
    }
    write(4, "action()");
    write(4, "{");
    if (!alone) write(8, "inherited();");
    _append_interaction_effects(lines, project, item, write.indent() + "        ");
    write(4, "}");
    write(0, "}");
}

void _append_two_object_interaction(std::vector<std::string>& lines, const TadsProject& project,
                                    const TadsInteraction& item, std::string_view indent) {
    const auto action = action_for(TADS_TWO_OBJECT_ACTIONS, item.action_type);
    if (!action) return;
    LineWriter write(lines, indent);
    const std::string failure = "\"" + quote_double(item.failure_text) + "\";";
    const bool alone = replaces_refusal(project, item);
    write(0, "dobjFor(" + std::string(*action) + ")");
    write(0, "{");
    if (alone && item.action_type == "throw_at") write(4, "verify() { logical; }");
    write(4, "check()");
    write(4, "{");
    if (!alone) write(8, "inherited();");
    write(8, "if (gIobj != " + item.target_id + ")");
    write(8, "{");
    write(12, failure);
    write(12, "exit;");
    write(8, "}");
    write_condition_group(write, 8, project, item, "exit;");
    write(4, "}");
    write(4, "action()");
    write(4, "{");
    if (!alone) write(8, "inherited();");
    _append_interaction_effects(lines, project, item, write.indent() + "        ");
    write(4, "}");
    write(0, "}");
}

// ---------------------------------------------------------------- the whole text

namespace {

using Lines = std::vector<std::string>;

bool is_lock_action(std::string_view type) { return type == "lock_with" || type == "unlock_with"; }

// The working values of one call. `project` is the caller's project cut down
// to the objects, characters and doors the text defines (every other list
// whole), so that every look-up made while writing (keys, second objects,
// the objects of topics, ending triggers) can only name something the text
// defines; the compiler refuses a name it never sees defined.
struct Text {
    TadsProject project;
    std::set<std::string> room_ids;
    std::string start_id;
    std::set<std::string> keys;  // the objects that unlock something
    Lines lines;
    LineWriter write{lines, ""};
    // Each room's doors in list order, with whether the room is the door's
    // first side: made by write_rooms, so that a room does not scan every door.
    std::unordered_map<std::string, std::vector<std::pair<const TadsDoor*, bool>>> doors_of;

    explicit Text(const TadsProject& whole) : project(whole) {}
};

// How a written door locks: the lock interactions the door object carries,
// and the key that opens it when that key is a written object.
struct DoorLock {
    std::vector<const TadsInteraction*> interactions;
    std::string key;
    std::string classes;
};

DoorLock door_lock(const TadsProject& project, const TadsDoor& door) {
    DoorLock lock;
    for (const auto& item : project.interactions) {
        if (item.object_id == door.identifier && is_lock_action(item.action_type) &&
            project.object_by_id(item.target_id)) {
            lock.interactions.push_back(&item);
        }
    }
    // A key of the door's own, even one that names nothing, stands before any
    // key an interaction brings.
    std::string effective = door.key_object;
    if (effective.empty() && !lock.interactions.empty()) effective = lock.interactions.front()->target_id;
    if (!effective.empty() && project.object_by_id(effective)) lock.key = effective;
    if (!lock.key.empty()) {
        lock.classes = "LockableWithKey, Door";
    } else if (door.locked || !lock.interactions.empty()) {
        lock.classes = "Lockable, Door";
    } else {
        lock.classes = "Door";
    }
    return lock;
}

template <class Record>
void keep_only(std::vector<Record>& records, const std::function<bool(const Record&)>& written) {
    std::erase_if(records, [&](const Record& record) { return !written(record); });
}

void prepare(Text& text) {
    TadsProject& project = text.project;
    for (const auto& room : project.rooms) text.room_ids.insert(room.identifier);
    const auto in_a_room = [&](const std::string& location) { return text.room_ids.count(location) > 0; };
    keep_only<TadsObject>(project.objects, [&](const TadsObject& o) { return in_a_room(o.location); });
    keep_only<TadsActor>(project.actors, [&](const TadsActor& a) { return in_a_room(a.location); });
    keep_only<TadsDoor>(project.doors, [&](const TadsDoor& d) { return in_a_room(d.room_a) && in_a_room(d.room_b); });

    if (project.room_by_id(project.start_room)) {
        text.start_id = project.start_room;
    } else {
        text.start_id = project.rooms.empty() ? "startingRoom" : project.rooms.front().identifier;
    }

    // The library unlocks only with a Key: whatever a written lock names as
    // its key, or as the second object of a lock interaction, is one.
    for (const auto& door : project.doors) {
        const DoorLock lock = door_lock(project, door);
        if (!lock.key.empty()) text.keys.insert(lock.key);
        for (const auto* item : lock.interactions) text.keys.insert(item->target_id);
    }
    for (const auto& object : project.objects) {
        for (const auto* item : _two_object_interactions_for(project, object.identifier)) {
            if (is_lock_action(item->action_type) && _interaction_target_exists(project, *item)) {
                text.keys.insert(item->target_id);
            }
        }
    }
}

void end_definition(LineWriter& write) {
    write(0, ";");
    write(0, "");
}

std::string single(std::string_view value) { return "'" + quote_single(value) + "'"; }
std::string dbl(std::string_view value) { return "\"" + quote_double(value) + "\""; }

// ---------------------------------------------------------------- header, variables, rooms

void write_header(Text& text) {
    const TadsProject& project = text.project;
    LineWriter& write = text.write;
    // Without it the compiler reads the file as plain ASCII and garbles every
    // letter beyond it.
    write(0, "#charset \"utf-8\"");
    write(0, "#include <adv3.h>");
    write(0, "#include <en_us.h>");
    write(0, "");
    write(0, "versionInfo: GameID");
    write(4, "name = " + single(project.title));
    write(4, project.author.empty() ? std::string("byline = ''")
                                    : "byline = 'by " + quote_single(project.author) + "'");
    write(4, "version = '1'");
    end_definition(write);
    write(0, "gameMain: GameMainDef");
    write(4, "initialPlayerChar = me");
    end_definition(write);
}

void write_variables(Text& text) {
    if (text.project.variables.empty()) return;
    LineWriter& write = text.write;
    write(0, "quillState: object");
    for (const auto& variable : text.project.variables) {
        write(4, variable.identifier + " = " + expected_value(variable.initial_value));
    }
    end_definition(write);
}

void write_room(Text& text, const TadsRoom& room) {
    LineWriter& write = text.write;
    write(0, room.identifier + ": Room " + single(room.name));
    write(4, dbl(room.description));
    // The library heads a room with "\^", which capitalises the first letter
    // it meets: after a digit or a mark that is inside the name ("7Th
    // heaven"). Such a name is headed as written.
    const std::u32string heading = text::decode(room.name);
    if (!heading.empty() && !text::is_alpha(heading.front())) {
        write(4, "lookAroundWithinName(actor, illum)");
        write(4, "{");
        write(8, "if (illum > 1)");
        write(12, "say(roomName);");
        write(8, "else");
        write(12, "say(roomDarkName);");
        write(8, "actor.actorRoomNameStatus(self);");
        write(4, "}");
    }

    static const std::vector<std::pair<const TadsDoor*, bool>> NO_DOORS;
    const auto found = text.doors_of.find(room.identifier);
    const auto& doors = found == text.doors_of.end() ? NO_DOORS : found->second;
    // A door takes the place of a plain exit in its direction.
    std::set<std::string> door_directions;
    for (const auto& [door, side_a] : doors) door_directions.insert(side_a ? door->direction_a : door->direction_b);
    // Only the library's own direction properties: another name compiles into
    // an exit nobody can take, or into code of the author's making.
    std::vector<TextMap::Entry> exits;
    for (const auto& [direction, target] : room.exits) {
        if (is_code(TadsDirection, direction) && text.room_ids.count(target) && !door_directions.count(direction)) {
            exits.emplace_back(direction, target);
        }
    }
    std::sort(exits.begin(), exits.end());
    for (const auto& [direction, target] : exits) write(4, direction + " = " + target);

    for (const auto& [door, side_a] : doors) {
        if (side_a) {
            if (is_code(TadsDirection, door->direction_a)) write(4, door->direction_a + " = " + door->identifier);
        } else if (is_code(TadsDirection, door->direction_b)) {
            write(4, door->direction_b + " = " + door->identifier + "OtherSide");
        }
    }
    end_definition(write);
}

void write_rooms(Text& text) {
    LineWriter& write = text.write;
    if (text.project.rooms.empty()) {
        write(0, "startingRoom: Room 'Starting Room'");
        write(4, "\"This is where the story begins.\"");
        end_definition(write);
        return;
    }
    for (const auto& door : text.project.doors) {
        text.doors_of[door.room_a].emplace_back(&door, true);
        if (door.room_b != door.room_a) text.doors_of[door.room_b].emplace_back(&door, false);
    }
    for (const auto& room : text.project.rooms) write_room(text, room);
}

// ---------------------------------------------------------------- doors and objects

// What both sides of a door share: the library keeps the lock of each side
// apart and starts a Lockable locked unless told otherwise.
void write_door_lock(Text& text, const DoorLock& lock, const TadsDoor& door) {
    LineWriter& write = text.write;
    if (lock.classes != "Door") write(4, std::string("initiallyLocked = ") + expected_value(door.locked));
    if (!lock.key.empty()) write(4, "keyList = [" + lock.key + "]");
}

void write_door(Text& text, const TadsDoor& door) {
    const TadsProject& project = text.project;
    LineWriter& write = text.write;
    const DoorLock lock = door_lock(project, door);
    const std::string names = "'" + vocabulary_literal(door.name) + "' " + single(door.name);
    auto lock_blocks = [&] {
        for (const auto* item : lock.interactions) _append_two_object_interaction(text.lines, project, *item);
    };

    write(0, door.identifier + ": " + lock.classes + " " + names);
    write(4, "location = " + door.room_a);
    write_door_lock(text, lock, door);
    if (door.initially_open) write(4, "initiallyOpen = true");
    lock_blocks();
    end_definition(write);

    write(0, door.identifier + "OtherSide: " + lock.classes + " -> " + door.identifier + " " + names);
    write(4, "location = " + door.room_b);
    write_door_lock(text, lock, door);
    lock_blocks();
    end_definition(write);
}

// The class list of an object. The library has no flag that keeps a thing
// where it is or lets a container open: those are classes. Immovable and
// not Fixture, which would also refuse push, pull, throw and put.
std::string object_classes(const Text& text, const TadsObject& object) {
    std::string base;
    if (object.object_kind == "container") {
        base = object.openable ? "OpenableContainer" : "Container";
    } else if (object.object_kind == "supporter") {
        base = "Surface";
    } else {
        base = text.keys.count(object.identifier) ? "Key" : "Thing";
    }
    if (object.object_kind == "scenery" || !object.portable) return "Immovable, " + base;
    return base;
}

void write_object(Text& text, const TadsObject& object) {
    const TadsProject& project = text.project;
    LineWriter& write = text.write;
    write(0, object.identifier + ": " + object_classes(text, object) + " '" + vocabulary_literal(object.name) +
                 "' " + single(object.name));
    write(4, dbl(object.description));
    write(4, "location = " + object.location);
    // An Immovable is left out of room listings; only scenery should be.
    if (!object.portable && object.object_kind != "scenery") write(4, "isListed = true");
    if (object.object_kind == "container") {
        if (object.openable) {
            write(4, std::string("initiallyOpen = ") + expected_value(object.initially_open));
        } else {
            write(4, "isOpen = true");
        }
    }
    for (const auto* verb : _targeted_verbs_for(project, "object", object.identifier)) {
        _append_targeted_verb_handler(text.lines, project, *verb);
    }
    for (const auto* item : _native_interactions_for(project, object.identifier)) {
        _append_native_interaction(text.lines, project, *item);
    }
    for (const auto* item : _two_object_interactions_for(project, object.identifier)) {
        if (_interaction_target_exists(project, *item)) _append_two_object_interaction(text.lines, project, *item);
    }
    end_definition(write);
}

// ---------------------------------------------------------------- characters

// The words of a topic: runs of letters and digits, an apostrophe or hyphen
// kept inside a word ("maud's", "half-price"). What surrounds them, such as
// brackets or a comma, is no part of what the player types.
std::vector<std::string> topic_words(std::string_view keywords) {
    std::vector<std::string> words;
    std::u32string word;
    const auto finish = [&] {
        while (!word.empty() && (word.back() == U'\'' || word.back() == U'-')) word.pop_back();
        if (!word.empty()) words.push_back(text::encode(word));
        word.clear();
    };
    for (char32_t c : text::decode(keywords)) {
        if (text::is_alnum(c)) {
            word.push_back(c);
        } else if ((c == U'\'' || c == U'-') && !word.empty()) {
            word.push_back(c);
        } else {
            finish();
        }
    }
    finish();
    return words;
}

// The match pattern of a topic: any of its words, each a whole word
// anywhere in what the player asks about, in any case. A plain text would
// be matched from its start and as a prefix ("gold" answering "golden").
std::optional<std::string> topic_pattern(std::string_view keywords) {
    std::vector<std::string> words;
    for (const std::string& word : topic_words(keywords)) {
        std::string quoted = quote_single(word);
        if (std::find(words.begin(), words.end(), quoted) == words.end()) words.push_back(std::move(quoted));
    }
    if (words.empty()) return std::nullopt;
    return "<nocase>.*%<(" + text::join(words, "|") + ")%>";
}

// The head and opening of a topic whose response is code.
void open_topic(LineWriter& write, const std::string& identifier, std::string_view kind,
                const std::string& object) {
    write(0, "+ " + identifier + ": " + std::string(kind) + " @" + object);
    write(4, "topicResponse()");
    write(4, "{");
}

void close_topic(LineWriter& write) {
    write(4, "}");
    end_definition(write);
}

void write_character(Text& text, const TadsActor& actor) {
    const TadsProject& project = text.project;
    LineWriter& write = text.write;
    const std::string& id = actor.identifier;

    write(0, id + ": Person '" + vocabulary_literal(actor.name) + "' " + single(actor.name));
    write(4, dbl(actor.description));
    write(4, "location = " + actor.location);
    write(4, "isProperName = true");
    for (const auto* verb : _targeted_verbs_for(project, "actor", id)) {
        _append_targeted_verb_handler(text.lines, project, *verb);
    }
    for (const auto* item : _native_interactions_for(project, id)) {
        _append_native_interaction(text.lines, project, *item);
    }
    end_definition(write);
    write(0, "+ " + id + "Talking: InConversationState");
    end_definition(write);
    write(0, "++ " + id + "Ready: ConversationReadyState");
    write(4, "isInitState = true");
    end_definition(write);
    write(0, "+++ " + id + "Hello: HelloTopic");
    write(4, dbl(actor.greeting));
    end_definition(write);

    for (const auto& topic : project.topics) {
        if (topic.actor_id != id) continue;
        const auto pattern = topic_pattern(topic.keywords);
        if (!pattern) continue;
        const char* kind = topic.topic_kind == "ask" ? "AskTopic" : "TellTopic";
        write(0, "+ " + topic.identifier + ": " + kind + " '" + *pattern + "'");
        write(4, dbl(topic.response));
        end_definition(write);
    }

    if (!actor.response.empty()) {
        write(0, "+ " + id + "DefaultAskTell: DefaultAskTellTopic");
        write(4, dbl(actor.response));
        end_definition(write);
    }

    // Every ask-for before every show-to, whatever their order in the list.
    for (const auto& item : project.interactions) {
        if (item.action_type != "ask_for" || item.object_id != id) continue;
        const TadsObject* object = project.object_by_id(item.target_id);
        if (!object) continue;
        open_topic(write, item.identifier, "AskForTopic", object->identifier);
        write_condition_group(write, 8, project, item, "return;");
        if (!item.success_text.empty()) write(8, dbl(item.success_text) + ";");
        write(8, object->identifier + ".moveInto(gPlayerChar);");
        if (auto effect = effect_line(project, item)) write(8, *effect);
        write_ending(write, 8, project, item);
        close_topic(write);
    }
    for (const auto& item : project.interactions) {
        if (item.action_type != "show_to" || item.target_id != id) continue;
        const TadsObject* object = project.object_by_id(item.object_id);
        if (!object) continue;
        open_topic(write, item.identifier, "ShowTopic", object->identifier);
        write_condition_group(write, 8, project, item, "return;");
        _append_interaction_effects(text.lines, project, item, "        ");
        close_topic(write);
    }
    for (const auto& rule : project.give_rules) {
        if (rule.actor_id != id) continue;
        const TadsObject* object = project.object_by_id(rule.object_id);
        if (!object) continue;
        open_topic(write, rule.identifier, "GiveTopic", object->identifier);
        write_condition_group(write, 8, project, rule, "return;");
        write(8, dbl(rule.success_text) + ";");
        write(8, "gDobj.moveInto(" + id + ");");
        if (auto effect = effect_line(project, rule)) write(8, *effect);
        write_ending(write, 8, project, rule);
        close_topic(write);
    }
}

// ---------------------------------------------------------------- player, events, verbs, endings

void write_player(Text& text) {
    text.write(0, "me: Actor");
    text.write(4, "location = " + text.start_id);
    end_definition(text.write);
}

// Each event is an object whose executeEvent() a Fuse calls; the library
// has no method that starts a fuse from the object itself.
void write_events(Text& text) {
    const TadsProject& project = text.project;
    LineWriter& write = text.write;
    if (project.events.empty()) return;
    write(0, "quillEventStarter: InitObject");
    write(4, "execute()");
    write(4, "{");
    for (const auto& event : project.events) {
        // A fuse of no turns never fires: below 1 counts as 1.
        const int turns = std::max(1, event.turns);
        write(8, "new Fuse(" + event.identifier + ", &executeEvent, " + std::to_string(turns) + ");");
    }
    write(4, "}");
    end_definition(write);
    for (const auto& event : project.events) {
        write(0, event.identifier + ": object");
        write(4, "executeEvent()");
        write(4, "{");
        if (!event.message.empty()) write(8, dbl(event.message) + ";");
        if (auto effect = effect_line(project, event)) write(8, *effect);
        write(4, "}");
        end_definition(write);
    }
}

// The grammar literals of a command, one per word: the parser matches a
// literal against one word, so "sing loudly" in one literal never matches.
std::string grammar_literals(const std::vector<std::string>& words) {
    if (words.empty()) return "''";
    std::vector<std::string> literals;
    for (const auto& word : words) literals.push_back(single(word));
    return text::join(literals, " ");
}

// The -ing form of a verb's first word, as the library's messages use it
// ("sniffing café air"), by the usual spelling rules: a final "ie" becomes
// "y" ("lie", "lying"); a silent final "e" goes ("wave", "waving") but not
// in "ee", "ye" and "oe" ("see", "seeing") or a word of two letters
// ("be"); a final "c" takes "k" ("panic", "panicking"); a final consonant
// after a single vowel is doubled in a word of one syllable ("hug",
// "hugging"; not "w", "x" or "y": "sew", "fix", "play") and in the longer
// verbs stressed at their end ("begin", "beginning"), but not in the others
// ("visit", "visiting").
}  // namespace

std::string participle(const std::string& word) {
    // Verbs of more than one syllable stressed on the last, whose final
    // consonant doubles; the others keep it single.
    static constexpr std::string_view STRESSED_AT_END[] = {
        "abet",   "acquit", "admit",   "allot",   "begin",    "commit", "compel", "confer",  "control",
        "defer",  "deter",  "embed",   "emit",    "equip",    "expel",  "forbid", "forget",  "incur",
        "infer",  "occur",  "omit",    "outwit",  "patrol",   "permit", "prefer", "propel",  "rebel",
        "recur",  "refer",  "regret",  "remit",   "repel",    "submit", "transfer", "transmit", "unclip",
        "unpin",  "unplug", "unwrap",  "unzip",   "upset",
    };
    const std::string folded = text::casefold(word);
    const auto ends = [&](std::string_view tail) { return folded.ends_with(tail); };
    const auto vowel = [&](std::size_t i) {
        const char c = folded[i];
        // The "u" of "qu" is heard as a consonant: "quit", "quitting".
        if (c == 'u' && i > 0 && folded[i - 1] == 'q') return false;
        return std::string_view("aeiou").find(c) != std::string_view::npos;
    };
    const std::size_t n = folded.size();
    if (n != word.size()) return word + "ing";  // beyond ASCII: no rule is guessed
    if (ends("ie") && n > 2) return word.substr(0, n - 2) + "ying";
    if (ends("e")) {
        if (n > 2 && !ends("ee") && !ends("ye") && !ends("oe")) return word.substr(0, n - 1) + "ing";
        return word + "ing";
    }
    if (n >= 3 && ends("c") && vowel(n - 2)) return word + "king";
    // Consonant, single vowel, consonant at the end.
    const bool short_end = n >= 2 && !vowel(n - 1) && vowel(n - 2) && (n == 2 || !vowel(n - 3)) &&
                           std::string_view("wxy").find(folded[n - 1]) == std::string_view::npos;
    if (!short_end) return word + "ing";
    std::size_t syllables = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (vowel(i) && (i == 0 || !vowel(i - 1))) ++syllables;
    const bool stressed = syllables <= 1 || std::find(std::begin(STRESSED_AT_END), std::end(STRESSED_AT_END),
                                                      folded) != std::end(STRESSED_AT_END);
    return stressed ? word + word.back() + "ing" : word + "ing";
}

namespace {

// The verb phrase's two halves: the command as typed, then with its first
// word as the participle.
std::pair<std::string, std::string> verb_phrase(const std::vector<std::string>& words) {
    if (words.empty()) return {"", ""};
    std::vector<std::string> ing = words;
    ing.front() = participle(words.front());
    return {quote_single(text::join(words, " ")), quote_single(text::join(ing, " "))};
}

void write_verb(Text& text, const TadsVerb& verb) {
    const TadsProject& project = text.project;
    LineWriter& write = text.write;
    const std::string command = text::strip(verb.command);
    const std::vector<std::string> words = text::split_whitespace(command);
    if (verb.target_kind == "none") {
        write(0, "DefineIAction(" + verb.identifier + ")");
        write(4, "execAction()");
        write(4, "{");
        write_verb_body(write, 8, project, verb);
        write(4, "}");
        end_definition(write);
        write(0, "VerbRule(" + verb.identifier + ")");
        write(4, grammar_literals(words));
        write(4, ": " + verb.identifier + "Action");
        const auto [plain, ing] = verb_phrase(words);
        write(4, "verbPhrase = '" + plain + "/" + ing + "'");
        end_definition(write);
        return;
    }
    // The behaviour stands in the target; the action only names it. The
    // phrase's verb is the first word, or the library asks "knock on on what".
    write(0, "DefineTAction(" + verb.identifier + ")");
    end_definition(write);
    write(0, "VerbRule(" + verb.identifier + ")");
    write(4, grammar_literals(words) + " singleDobj");
    write(4, ": " + verb.identifier + "Action");
    const std::string first = words.empty() ? std::string() : quote_single(words.front());
    write(4, "verbPhrase = '" + first + "/" + verb_phrase(words).second + " (what)'");
    end_definition(write);
}

void write_endings(Text& text) {
    const TadsProject& project = text.project;
    LineWriter& write = text.write;
    std::vector<std::pair<const TadsEnding*, std::string>> valid;
    for (const auto& ending : project.endings) {
        if (auto expression = _ending_trigger_expression(project, ending)) valid.emplace_back(&ending, *expression);
    }
    if (valid.empty()) return;
    write(0, "quillEndingWatcher: object");
    write(4, "checkEndings()");
    write(4, "{");
    for (const auto& [ending, expression] : valid) {
        write(8, "if (" + expression + ")");
        write(8, "{");
        write_ending_lines(write, 12, *ending);
        write(12, "return;");
        write(8, "}");
    }
    write(4, "}");
    end_definition(write);
    write(0, "quillEndingStarter: InitObject");
    write(4, "execute()");
    write(4, "{");
    write(8, "new Daemon(quillEndingWatcher, &checkEndings, 1);");
    write(4, "}");
    end_definition(write);
}

}  // namespace

std::string generate_source(const TadsProject& project) {
    Text text(project);
    prepare(text);
    write_header(text);
    write_variables(text);
    write_rooms(text);
    for (const auto& door : text.project.doors) write_door(text, door);
    for (const auto& object : text.project.objects) write_object(text, object);
    for (const auto& actor : text.project.actors) write_character(text, actor);
    write_player(text);
    write_events(text);
    for (const auto& verb : text.project.verbs) write_verb(text, verb);
    write_endings(text);
    return text::join(text.lines, "\n");
}

std::string generate_makefile(const TadsProject& project) {
    return "-DLANGUAGE=en_us\n"
           "-DMESSAGESTYLE=neu\n"
           "-Fo \"Build/obj\"\n"
           "-Fy \"Build/sym\"\n"
           "-o \"Build/" + project.safe_title() + ".t3\"\n"
           "-lib system\n"
           "-lib adv3/adv3\n"
           "-source \"story\"\n";
}

}  // namespace quill::creator_ui::tads
