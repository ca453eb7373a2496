/*
 * Converts a gamebook project to JSON and back, and creates, saves, opens and recognises project
 * folders. Reading passes from bytes through the encoding and JSON checks to from_dict, where a
 * Reader for each object fills in defaults and carries the place in the story along for messages.
 * Writing mirrors it with one function per record, so a member added to a record needs the same
 * key on both sides. Saving writes the story first and a short marker file second; opening uses
 * the story alone. Odd text members are noted in the project and loading goes on, while a wrong
 * list, object or whole number stops it with a ValueError.
 */
#include "creator_ui/gamebook/storage.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "creator_ui/common/json_records.h"
#include "creator_ui/common/project_folders.h"
#include "platform/paths.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

constexpr const char* STORY_FILE = "story.json";
constexpr const char* MARKER_FILE = "quill-project.json";
// Passed to write_json by the save and used again by remove_saved_files, so the cleanup looks for
// the same names.
constexpr const char* PART_SUFFIX = ".part";
constexpr const char* PROJECT_TYPE = "gamebook";
// The marker's own layout version, apart from the story's.
constexpr int MARKER_FORMAT_VERSION = 1;

// ---------------------------------------------------------------- paths

// The folder a path stands for: the parent of a file, else the path itself.
fs::path project_folder(const fs::path& path) {
    // A path that does not exist is not a file either and comes back unchanged, so the caller's
    // own check reports it.
    if (!is_file(path)) return path;
    fs::path parent = path.parent_path();
    // A bare "story.json" has an empty parent; the current folder is named instead.
    return parent.empty() ? fs::path(".") : parent;
}

bool is_empty_folder(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An unreadable folder must not pass for an empty one, or a new project could be written among
    // files nobody could see.
    if (ec) throw IoError("The folder " + folder.string() + " could not be read: " + ec.message() + ".");
    return it == fs::directory_iterator();
}

// What a save writes into a folder, its ".part" siblings included.
void remove_saved_files(const fs::path& folder) {
    for (const char* name : {STORY_FILE, MARKER_FILE}) {
        // Errors are dropped because this runs while a failed creation is being handled, and the
        // first error is the one to report.
        std::error_code ignored;
        fs::remove(folder / name, ignored);
        fs::remove(folder / (std::string(name) + PART_SUFFIX), ignored);
    }
}

// ---------------------------------------------------------------- the reading rules

// A value as a format error shows it: a text in quotes, anything else as its
// one-line JSON, both cut short when long.
std::string shown(const json& value) {
    constexpr std::size_t LONGEST = 60;
    std::string s = value.is_string() ? value.get_ref<const std::string&>() : dump_json(value, -1);
    // Cut before the quotes are added, so a shortened text still ends in a closing quote. A text
    // of length 61 shows its first 60 and the ellipsis.
    if (text::length(s) > LONGEST) s = text::take(s, LONGEST) + "…";
    return value.is_string() ? "'" + s + "'" : s;
}

std::string within(const std::string& place, const std::string& part) {
    // "passage 3" and "choice 2" give "passage 3, choice 2". At the top level the place is empty
    // and no comma is put in front.
    return place.empty() ? part : place + ", " + part;
}

[[noreturn]] void format_error(const std::string& place, const std::string& message) {
    // Gives, for example, "story.json: passage 2: the entry 5 is not an object." An empty place
    // leaves its part out.
    throw ValueError(std::string(STORY_FILE) + ": " + (place.empty() ? "" : place + ": ") + message);
}

// Integer: whole numbers kept, reals cut toward zero, flags as 1 and 0,
// texts holding a whole number parsed; anything else fails.
std::int64_t integer_of(const json& value, const std::string& place, const char* key) {
    // 2^63: the first real past the signed 64-bit range.
    constexpr double LIMIT = 9223372036854775808.0;
    // Never returns, as format_error throws. The declared return type lets the cases below write
    // it as a return statement.
    auto out_of_range = [&]() -> std::int64_t {
        format_error(place, std::string("the ") + key + " " + shown(value) + " is too far from zero to be held as a whole number.");
    };
    switch (value.type()) {
        case json::value_t::number_integer: return value.get<std::int64_t>();
        case json::value_t::number_unsigned: {
            const std::uint64_t u = value.get<std::uint64_t>();
            // The JSON parser holds whole numbers without a minus sign as unsigned, so ordinary
            // values such as 50 come through here.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return out_of_range();
            return static_cast<std::int64_t>(u);
        }
        case json::value_t::number_float: {
            // Checked before converting: a real past the range has no whole value.
            const double cut = std::trunc(value.get<double>());
            // The lower limit is included because -2^63 fits in the type, and the upper one is not
            // because 2^63 does not. Written as a negated test so that a NaN, which fails both
            // comparisons, is refused too. Within the range, 2.9 gives 2 and -2.9 gives -2.
            if (!(cut >= -LIMIT && cut < LIMIT)) return out_of_range();
            return static_cast<std::int64_t>(cut);
        }
        case json::value_t::boolean: return value.get<bool>() ? 1 : 0;
        case json::value_t::string: {
            bool too_large = false;
            // The flag separates a whole number that is too large from text that is no number, so
            // each gets its own message.
            if (auto n = whole_number(value.get_ref<const std::string&>(), &too_large)) return *n;
            if (too_large) return out_of_range();
            break;
        }
        default: break;
    }
    format_error(place, std::string("the ") + key + " " + shown(value) + " is not a whole number.");
}

// As stored: the value itself. A whole number past the signed range is held
// as a real, as the reader gives one past the unsigned range.
GamebookValue stored_value(const json& value) {
    // An ordinary 5 arrives unsigned and is held as a signed 5, while 9223372036854775808 becomes
    // a real. Texts, flags, reals, null and negative numbers pass through as they are.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<double>(u);
        return static_cast<std::int64_t>(u);
    }
    return value;
}

// Reads the members of one object of the story data. A text member of
// another kind is read as its text form and, with notes given, told there.
class Reader {
public:
    // Holds a reference to the object, not a copy, so the JSON document must outlive the Reader.
    // Readers made for nested entries get the same notes pointer, which gathers the notes of the
    // whole story in one list.
    Reader(const json& object, std::string place, std::vector<std::string>* notes = nullptr)
        : _object(object), _place(std::move(place)), _notes(notes) {}

    const std::string& place() const { return _place; }

    // A member holding null is found: the result points at the null value. A null pointer means
    // that the key is absent.
    const json* find(const char* key) const {
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    std::string text(const char* key, const std::string& absent = "") const {
        const json* v = find(key);
        // Null is passed over without a note. A numeric title in the first passage would note
        // "story.json: passage 1: the title 5 is not text." and reading goes on.
        if (_notes && v && !v->is_string() && !v->is_null())
            _notes->push_back(std::string(STORY_FILE) + ": " + (_place.empty() ? "" : _place + ": ") + "the " + key +
                              " " + shown(*v) + " is not text.");
        return member_text(_object, key, absent);
    }
    bool flag(const char* key, bool absent) const {
        const json* v = find(key);
        return v ? is_given(*v) : absent;
    }
    std::int64_t integer(const char* key, std::int64_t absent) const {
        const json* v = find(key);
        // The default stands in for a missing key alone. A member that is present but null goes to
        // integer_of and fails there.
        return v ? integer_of(*v, _place, key) : absent;
    }
    GamebookValue stored(const char* key, GamebookValue absent) const {
        const json* v = find(key);
        // A stored null is kept as null and does not turn into the default.
        return v ? stored_value(*v) : absent;
    }

    // List: an array of objects, each read by read_one; an empty text or
    // an empty object is an empty list too.
    template <class Record, class ReadOne>
    std::vector<Record> list(const char* key, const char* element, ReadOne read_one) const {
        std::vector<Record> records;
        const json* v = find(key);
        if (!v) return records;
        if (v->is_array()) {
            records.reserve(v->size());
            for (std::size_t i = 0; i < v->size(); ++i) {
                // Places count from 1, so index 0 of the passages is reported as "passage 1".
                const std::string place = within(_place, std::string(element) + " " + std::to_string(i + 1));
                const json& entry = (*v)[i];
                if (!entry.is_object()) format_error(place, "the entry " + shown(entry) + " is not an object.");
                records.push_back(read_one(Reader(entry, place, _notes)));
            }
            return records;
        }
        // Null is not among the accepted empty forms, so a list member holding null is an error
        // while a missing one is an empty list.
        if ((v->is_string() && v->get_ref<const std::string&>().empty()) || (v->is_object() && v->empty()))
            return records;
        format_error(_place, std::string("the ") + key + " value " + shown(*v) + " is not a list.");
    }

private:
    const json& _object;
    std::string _place;
    std::vector<std::string>* _notes;
};

GamebookCondition read_condition(const Reader& r) {
    // With {"variable": "gold", "value": 3} the defaults make this a "variable" condition with the
    // operator "equals". Names of operators and kinds are taken as they stand, without a check
    // here.
    GamebookCondition c;
    c.variable = r.text("variable");
    c.operator_ = r.text("operator", "equals");
    c.value = r.stored("value", 0);
    c.kind = r.text("kind", "variable");
    c.item = r.text("item");
    c.passage = r.text("passage");
    c.dice = r.text("dice");
    c.target = r.stored("target", 0);
    return c;
}

GamebookEffect read_effect(const Reader& r) {
    // A stored effect that names just a variable and a value is read as the operation "set" on
    // that variable.
    GamebookEffect e;
    e.operation = r.text("operation", "set");
    e.variable = r.text("variable");
    e.value = r.stored("value", 0);
    e.kind = r.text("kind", "variable");
    e.item = r.text("item");
    return e;
}

RandomOutcome read_outcome(const Reader& r) {
    RandomOutcome o;
    o.target = r.text("target");
    // A missing weight counts as 1. The range is not checked here, so a weight such as 0 or 250
    // can be loaded, and the destination editor has to cope with it.
    o.weight = r.integer("weight", 1);
    return o;
}

GamebookChoice read_choice(const Reader& r) {
    GamebookChoice c;
    c.text = r.text("text");
    c.target = r.text("target");
    // Each nested list extends the place, so a fault can be reported as "passage 1, choice 2,
    // condition 1".
    c.conditions = r.list<GamebookCondition>("conditions", "condition", read_condition);
    c.effects = r.list<GamebookEffect>("effects", "effect", read_effect);
    c.random_outcomes = r.list<RandomOutcome>("random_outcomes", "random outcome", read_outcome);
    c.once_only = r.flag("once_only", false);
    c.replacement_text = r.text("replacement_text");
    c.replacement_target = r.text("replacement_target");
    c.return_previous = r.flag("return_previous", false);
    if (r.find("id")) c.id = r.text("id");  // else the fresh one it was built with
    return c;
}

GamebookPassage read_passage(const Reader& r) {
    GamebookPassage p;
    // Read ahead of the passage's own conditions and effects. As the first fault ends the reading,
    // one inside a choice is reported before one in those lists.
    p.choices = r.list<GamebookChoice>("choices", "choice", read_choice);
    // Presence decides, not content: an id stored as an empty text stays empty, and only a missing
    // key gets a new id.
    p.id = r.find("id") ? r.text("id") : new_gamebook_id();
    p.title = r.text("title", "Untitled passage");
    p.text = r.text("text");
    p.ending = r.text("ending");
    p.passage_type = r.text("passage_type", "normal");
    p.conditions = r.list<GamebookCondition>("conditions", "condition", read_condition);
    p.effects = r.list<GamebookEffect>("effects", "effect", read_effect);
    p.automatic_target = r.text("automatic_target");
    return p;
}

GamebookVariable read_variable(const Reader& r) {
    GamebookVariable v;
    v.name = r.text("name");
    v.kind = r.text("kind", "number");
    v.initial = r.stored("initial", 0);
    v.visible = r.flag("visible", false);
    // A missing bound is held as null, which keeps it distinct from a bound of 0.
    v.minimum = r.stored("minimum", nullptr);
    v.maximum = r.stored("maximum", nullptr);
    return v;
}

GamebookItem read_item(const Reader& r) {
    GamebookItem item;
    item.name = r.text("name");
    item.description = r.text("description");
    item.start_with = r.flag("start_with", false);
    return item;
}

// ---------------------------------------------------------------- writing

json condition_dict(const GamebookCondition& c) {
    // The keys must match those in read_condition, since reading meets an unknown or misspelt key
    // as a missing one and silently uses the default. The ordered JSON type keeps members in the
    // order they are assigned.
    json o = json::object();
    o["variable"] = c.variable;
    o["operator"] = c.operator_;
    o["value"] = c.value;
    o["kind"] = c.kind;
    o["item"] = c.item;
    o["passage"] = c.passage;
    o["dice"] = c.dice;
    o["target"] = c.target;
    return o;
}

json effect_dict(const GamebookEffect& e) {
    json o = json::object();
    o["operation"] = e.operation;
    o["variable"] = e.variable;
    o["value"] = e.value;
    o["kind"] = e.kind;
    o["item"] = e.item;
    return o;
}

json outcome_dict(const RandomOutcome& r) {
    json o = json::object();
    o["target"] = r.target;
    o["weight"] = r.weight;
    return o;
}

template <class Record, class ToDict>
json array_of(const std::vector<Record>& records, ToDict to_dict_one) {
    // Created as an array so that an empty list becomes [] and not null, which the list reader
    // would refuse.
    json a = json::array();
    for (const Record& r : records) a.push_back(to_dict_one(r));
    return a;
}

json choice_dict(const GamebookChoice& c) {
    json o = json::object();
    o["text"] = c.text;
    o["target"] = c.target;
    o["conditions"] = array_of(c.conditions, condition_dict);
    o["effects"] = array_of(c.effects, effect_dict);
    o["random_outcomes"] = array_of(c.random_outcomes, outcome_dict);
    o["once_only"] = c.once_only;
    o["replacement_text"] = c.replacement_text;
    o["replacement_target"] = c.replacement_target;
    o["return_previous"] = c.return_previous;
    // Stored so that the choice keeps its identity when loaded; without it, reading would leave
    // the fresh id of a newly built choice.
    o["id"] = c.id;
    return o;
}

json passage_dict(const GamebookPassage& p) {
    json o = json::object();
    o["id"] = p.id;
    o["title"] = p.title;
    o["text"] = p.text;
    o["choices"] = array_of(p.choices, choice_dict);
    o["ending"] = p.ending;
    o["passage_type"] = p.passage_type;
    o["conditions"] = array_of(p.conditions, condition_dict);
    o["effects"] = array_of(p.effects, effect_dict);
    o["automatic_target"] = p.automatic_target;
    return o;
}

json variable_dict(const GamebookVariable& v) {
    json o = json::object();
    o["name"] = v.name;
    o["kind"] = v.kind;
    o["initial"] = v.initial;
    o["visible"] = v.visible;
    // A null bound is written as null and read back as null, so an unset limit survives saving and
    // opening.
    o["minimum"] = v.minimum;
    o["maximum"] = v.maximum;
    return o;
}

json item_dict(const GamebookItem& item) {
    json o = json::object();
    o["name"] = item.name;
    o["description"] = item.description;
    o["start_with"] = item.start_with;
    return o;
}

json settings_dict(const ReaderSettings& s) {
    // Flags are written even when false. Reading takes a missing allow, show or accessibility flag
    // as true, so leaving out a false one would switch it back on.
    json o = json::object();
    o["header"] = s.header;
    o["footer"] = s.footer;
    o["external_stylesheet"] = s.external_stylesheet;
    o["allow_save"] = s.allow_save;
    o["allow_load"] = s.allow_load;
    o["allow_restart"] = s.allow_restart;
    o["allow_undo"] = s.allow_undo;
    o["show_inventory"] = s.show_inventory;
    o["show_stats"] = s.show_stats;
    o["accessibility_controls"] = s.accessibility_controls;
    return o;
}

// ---------------------------------------------------------------- reading the file

std::string unreadable_reason(const fs::path& file) {
    // Called after a read has failed, to find the reason. The folder test comes first because on
    // some systems a folder can be opened for reading without an error.
    if (is_folder(file)) return "it is a folder, not a file";
    // Cleared so that a code left by an earlier call is not taken for the reason of this open.
    errno = 0;
    // If the file opens now, permission and existence are not the trouble, and the message speaks
    // of the reading itself.
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        std::fclose(f);
        return "the system could not read it to its end";
    }
    // An open that fails without setting a code is reported as a general input/output error.
    return std::generic_category().message(errno ? errno : EIO);
}

std::string not_json_reason(const std::string& bytes) {
    // Parses the same bytes again for the exception, which carries the position of the fault; the
    // first parse told only that it failed.
    try {
        const json ignored = json::parse(bytes);
    } catch (const json::parse_error& e) {
        // The library counts bytes from 1, so byte 1 is offset 0. A count of 0 is kept at 0, as
        // subtracting would wrap round to a huge offset.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        return "it is not valid JSON (the fault is on line " + std::to_string(text::line_number_at(bytes, at)) + ")";
    } catch (const json::exception&) {
    }
    return "it is not valid JSON";
}

json read_story_file(const fs::path& file) {
    const std::string prefix = "The story file " + file.string() + " could not be read: ";
    auto bytes = read_file_bytes(file);
    if (!bytes) throw IoError(prefix + unreadable_reason(file) + ".");
    // Checked first: the JSON library would pass over it without a word.
    if (bytes->rfind("\xEF\xBB\xBF", 0) == 0) throw ValueError(prefix + "it begins with a byte-order mark.");
    // Comes before parsing so that a wrong encoding is named as such and not reported as a JSON
    // fault on some line.
    if (!text::is_valid_utf8(*bytes)) throw ValueError(prefix + "it is not UTF-8 text.");
    auto document = parse_json(*bytes);
    if (!document) throw ValueError(prefix + not_json_reason(*bytes) + ".");
    // Moved out because returning the dereferenced optional would copy the whole story.
    return std::move(*document);
}

}  // namespace

// Leaves out project_type, which save_gamebook adds, and stored_kind_problems, which describes one
// reading and is no part of the story.
json to_dict(const GamebookProject& project) {
    json o = json::object();
    o["root"] = project.root;
    o["title"] = project.title;
    o["author"] = project.author;
    o["version"] = project.version;
    o["description"] = project.description;
    o["start_passage"] = project.start_passage;
    o["passages"] = array_of(project.passages, passage_dict);
    o["variables"] = array_of(project.variables, variable_dict);
    o["items"] = array_of(project.items, item_dict);
    o["reader_settings"] = settings_dict(project.reader_settings);
    o["format_version"] = project.format_version;
    o["created"] = project.created;
    o["modified"] = project.modified;
    return o;
}

GamebookProject from_dict(const json& data) {
    if (!data.is_object()) format_error("", "the story data is not a JSON object.");
    GamebookProject project;
    // The notes go straight into the project being built. Nested Readers share this list, so a
    // passage's or choice's odd text members are noted here as well.
    const Reader top(data, "", &project.stored_kind_problems);

    project.passages = top.list<GamebookPassage>("passages", "passage", read_passage);

    // Static because settings may point at it and the Reader made below keeps a reference. Reading
    // from this empty object gives each setting its default.
    static const json NO_SETTINGS = json::object();
    const json* settings = top.find("reader_settings");
    if (!settings || !is_given(*settings)) settings = &NO_SETTINGS;
    if (!settings->is_object())
        format_error("", "the reader_settings value " + shown(*settings) + " is not an object.");

    project.root = top.text("root");
    project.title = top.text("title", "Untitled gamebook");
    project.author = top.text("author");
    project.version = top.text("version", "1.0");
    project.description = top.text("description");
    project.start_passage = top.text("start_passage");
    project.variables = top.list<GamebookVariable>("variables", "variable", read_variable);
    project.items = top.list<GamebookItem>("items", "item", read_item);

    const Reader s(*settings, "reader settings", &project.stored_kind_problems);
    ReaderSettings& rs = project.reader_settings;
    rs.header = s.text("header");
    rs.footer = s.text("footer");
    rs.external_stylesheet = s.text("external_stylesheet");
    // A story that says nothing about a reader feature has it switched on.
    rs.allow_save = s.flag("allow_save", true);
    rs.allow_load = s.flag("allow_load", true);
    rs.allow_restart = s.flag("allow_restart", true);
    rs.allow_undo = s.flag("allow_undo", true);
    rs.show_inventory = s.flag("show_inventory", true);
    rs.show_stats = s.flag("show_stats", true);
    rs.accessibility_controls = s.flag("accessibility_controls", true);

    // A story without a version counts as 1. The number is kept as read and not compared with a
    // supported version here.
    project.format_version = top.integer("format_version", 1);
    project.created = top.text("created");
    project.modified = top.text("modified");
    return project;
}

GamebookProject create_gamebook_project(const fs::path& parent, std::string_view name, std::string_view author) {
    // The stripped name serves as both folder name and title. "." and ".." are refused because,
    // joined to the parent, they would name the parent itself or the folder above it.
    const std::string trimmed = text::strip(name);
    // A NUL byte would cut the folder's name short in every system call.
    if (trimmed.empty() || trimmed == "." || trimmed == ".." || trimmed.find('\0') != std::string::npos ||
        INVALID_FILENAME.matches(text::sanitize_utf8(trimmed)))
        throw ValueError("Enter a valid project name.");

    const fs::path folder = platform::resolve_user_folder(parent) / trimmed;
    // Noted before the folder is created, since afterwards nothing tells a new folder from one
    // that was already there. An existing empty folder is accepted and used.
    const bool existed = path_exists(folder);
    if (existed && is_folder(folder) && !is_empty_folder(folder))
        throw AlreadyExistsError("A non-empty folder already exists at " + folder.string());
    platform::create_folder(folder);

    // A half-made project would make every later try with this name meet a
    // non-empty folder: what the save wrote goes, and the folder if made here.
    try {
        // The root is set before the save, which takes its target folder from it and refuses an
        // empty one.
        GamebookProject project{.root = folder.string(), .title = trimmed, .author = text::strip(author)};
        project.new_passage("Beginning", "Your story begins here.");
        save_gamebook(project);
        return project;
    } catch (...) {
        // The folder was new or empty a moment ago, so files with these names come from the failed
        // save and not from an older project.
        remove_saved_files(folder);
        if (!existed) {
            std::error_code ignored;
            // This call removes a folder only when it is empty, so anything else that has appeared
            // in it is kept.
            fs::remove(folder, ignored);
        }
        throw;
    }
}

fs::path gamebook_path(const GamebookProject& project) { return fs::path(project.root) / STORY_FILE; }

void save_gamebook(GamebookProject& project) {
    // Joined to an empty root, the file names would be relative and the story would land in the
    // current folder.
    if (project.root.empty()) throw IoError("The gamebook could not be saved: it has no project folder.");
    const fs::path root(project.root);
    platform::create_folder(root);
    // Called before either file is built, so the story and the marker carry the same modified
    // value.
    project.touch();

    json story = to_dict(project);
    // Added here and looked for by is_gamebook_project. from_dict never asks for it, so it does
    // not reach the project record.
    story["project_type"] = PROJECT_TYPE;
    // The story goes first: if this throws, the marker is left as it was and does not describe a
    // story that was not written.
    write_json(gamebook_path(project), story, true, PART_SUFFIX);

    // A short summary of the project. Its format_version is the marker's own number and does not
    // follow project.format_version.
    json marker = json::object();
    marker["format_version"] = MARKER_FORMAT_VERSION;
    marker["project_type"] = PROJECT_TYPE;
    marker["title"] = project.title;
    marker["author"] = project.author;
    marker["modified"] = project.modified;
    write_json(root / MARKER_FILE, marker, true, PART_SUFFIX);
}

GamebookProject open_gamebook(const fs::path& path) {
    // The user may point at the folder or at a file in it, such as story.json or the marker; both
    // lead to the same folder.
    const fs::path folder = project_folder(platform::resolve_user_folder(path));
    const fs::path story = folder / STORY_FILE;
    // Tested apart from the reading so that a folder without a story gives NotFoundError, while a
    // story that cannot be read gives IoError.
    if (!path_exists(story)) throw NotFoundError("No story.json was found in " + folder.string());
    GamebookProject project = from_dict(read_story_file(story));
    // Replaces the root stored in the story. A project folder that was moved or copied is then
    // saved where it was opened, not at its former place.
    project.root = folder.string();
    return project;
}

// Answers false for a story that is absent, unreadable or not valid JSON, but throws for valid
// JSON of the wrong shape, such as [1, 2]. Callers testing many folders must be ready for that.
bool is_gamebook_project(const fs::path& path) {
    const fs::path story = project_folder(path) / STORY_FILE;
    if (!path_exists(story)) return false;
    auto bytes = read_file_bytes(story);
    if (!bytes) return false;
    auto document = parse_json(*bytes);  // refuses a byte-order mark and bytes that are not UTF-8
    if (!document) return false;
    if (!document->is_object())
        throw ValueError("The story file " + story.string() + " does not hold a JSON object.");
    auto type = document->find("project_type");
    // The kind is tested before the text is taken, since asking for a string reference to another
    // kind throws. A missing or non-text project_type therefore gives false.
    return type != document->end() && type->is_string() && type->get_ref<const std::string&>() == PROJECT_TYPE;
}

}  // namespace quill::creator_ui::gamebook
