/*
 * Turns wizard answers into Inform source at the end of the editor's text, and deletes, finds and
 * jumps to what the text already declares. Each add command reads its name lists from the current
 * text, hands the wizard a check that generates the source and throws to refuse, then runs that
 * check again on the answers it gets back. The generated text leaves the check through a local
 * string captured by reference, and _write_section passes it to the shell. No project model is
 * kept here: discovery runs over the source text whenever names, kinds or lines are needed.
 */
#include "creator_ui/inform/creator_commands.h"

#include <algorithm>
#include <exception>
#include <set>

#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/inform_source.h"
#include "creator_ui/inform/room_deletion.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_health.h"
#include "creator_ui/inform/world_exits.h"
#include "util/errors.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// The adjacent literals join into one string, so each piece but the last carries its own closing
// space. The keys are spelled out by hand, so a changed shortcut has to be changed here as well.
constexpr const char* HELP_TEXT =
    "Create a project, edit its Inform source, and use the world-building wizards to add common source safely. "
    "Ctrl+S saves. Ctrl+Shift+R adds a room. Ctrl+Shift+O adds an object, including containers, wearables, food, "
    "devices, keys, and backdrops. Ctrl+Shift+C connects rooms. Ctrl+Shift+D adds a door. Ctrl+Shift+G adds a "
    "region. Ctrl+Shift+P adds a character. Ctrl+Shift+T adds a conversation topic. Ctrl+Shift+U adds a puzzle. "
    "Ctrl+Shift+V adds a variable, Ctrl+Shift+L adds a managed story event, Ctrl+E opens the Story Events browser, "
    "and Ctrl+Shift+Q adds a quest. Ctrl+Shift+W runs the Story Wizard. Ctrl+F10 opens the Development Studio for "
    "build history, snapshots, and saved test scripts. Ctrl+F11 opens the Release Centre. Ctrl+M explores the "
    "source-derived world map, Ctrl+Shift+F searches the whole project, and Ctrl+Shift+N renames a project item "
    "conservatively. F8 builds, Ctrl+F8 checks Story Health, and F9 builds and plays when an Inform toolchain "
    "manifest is installed. Authoring modes change which tools are emphasised, but ordinary Inform source always "
    "remains available. Activate an item in the project explorer to jump to its source.";

// A category's one item, as a question names it: "Rooms" as "room",
// "People" as "person"; trailing s gone, lower case.
std::string category_kind(std::string category) {
    if (category == "People") return "person";
    while (!category.empty() && category.back() == 's') category.pop_back();
    return text::lower(category);
}

}  // namespace

void CreatorCommands::show_help() { _prompter.message(HELP_TEXT, "Creator help", MessageKind::INFORMATION); }

std::vector<std::string> CreatorCommands::_known_room_names() const {
    if (!_shell.has_project()) return {};
    std::vector<ProjectStructureItem> items;
    try {
        items = extract_project_structure(_shell.source_text());
    } catch (const std::exception&) {
        // A wizard can still be filled in by hand without the list.
        return {};
    }
    std::vector<std::string> names;
    for (const ProjectStructureItem& item : items) {
        if (item.category != "Rooms") continue;
        std::string name = text::strip(item.name);
        // The search through the names already taken keeps discovery order. It compares exactly,
        // so "Hall" and "hall" would both stay in the list.
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> CreatorCommands::_known_direction_names() const {
    return all_direction_names(_shell.has_project() ? _shell.source_text() : std::string());
}

DirectionOpposites CreatorCommands::_known_direction_opposites() const {
    return direction_opposites(_shell.has_project() ? _shell.source_text() : std::string());
}

// Callers test for a project first. Unlike _known_room_names, this lets a failure of discovery
// through to the caller instead of answering with an empty list.
std::vector<std::string> CreatorCommands::_structure_names(const std::string& category) const {
    std::vector<std::string> names;
    for (const ProjectStructureItem& item : extract_project_structure(_shell.source_text()))
        if (item.category == category) names.push_back(item.name);
    return names;
}

std::string CreatorCommands::_declared_kind(const std::string& name) const {
    // White space is collapsed, the article dropped and the case folded before comparing, so "The
    // Oak table" is looked up as "oak table".
    const std::string wanted = text::casefold(inform_names::without_article(text::join(text::split_whitespace(name), " ")));
    for (const ProjectStructureItem& item : extract_project_structure(_shell.source_text())) {
        // A match in another category, such as a room, does not end the search: an object or
        // person of the same name further on is still found.
        if (text::casefold(item.name) != wanted) continue;
        if (item.category == "People") return item.detail.empty() ? "person" : item.detail;
        if (item.category == "Objects") return item.detail;
    }
    return {};
}

void CreatorCommands::_show_error(const std::string& text, const std::string& caption) {
    _prompter.message(text, caption, MessageKind::FAILURE);
}

void CreatorCommands::_write_section(const std::string& heading, const std::string& generated,
                                     const std::string& status, bool restore_focus, const ExplorerPlace& made) {
    // Read again: the text may only be trusted as it is after the wizard.
    _shell._insert_generated(append_section(_shell.source_text(), heading, generated));
    // The row exists only once the write-back has rebuilt the explorer, and it has to be selected
    // before the focus returns and the screen reader reads it.
    _shell.select_explorer_place(made);
    // After the write-back, whose explorer rebuild sets a status of its own.
    _shell.set_status(status);
    if (restore_focus) _shell._restore_explorer_focus();
}

void CreatorCommands::add_room() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _known_room_names();
    const std::vector<std::string> directions = _known_direction_names();
    std::optional<RoomAnswers> answers;
    std::string generated;
    // Runs when OK is pressed in the wizard and again below. Each run overwrites generated, so the
    // text written belongs to the last answers tested. Generation comes first because the
    // substitution and exit checks read its result.
    const auto make = [this, &generated](const RoomAnswers& given) {
        generated = room_source(given);
        refuse_name_in_use(_shell.source_text(), given.name, "room name");
        refuse_unknown_substitutions(generated, _shell.source_text());
        refuse_exit_problems(_shell.source_text(), generated);
    };
    try {
        answers = _dialogs.room(rooms, directions, {"Could not add room", make});
        if (!answers) return;
        // A wizard may hand back answers without having run the test, and generated would then
        // still be empty. A refusal here reaches the catch below before anything is written.
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add room");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added room: " + name + ".", true, {"Rooms", name});
}

void CreatorCommands::add_direction() {
    if (!_shell.has_project()) return;
    std::optional<DirectionAnswers> answers;
    std::string generated;
    const auto make = [this, &generated](const DirectionAnswers& given) {
        generated = direction_source(given);
        // The generator has refused the standard twelve; this meets the
        // custom pairs the story already declares.
        std::set<std::string> known;
        // Read again at each test and folded, so that the comparison below ignores letter case.
        for (const std::string& name : _known_direction_names()) known.insert(text::casefold(name));
        // Both halves of the pair are tested. If the story already has "turnwise", then " Turnwise
        // " is trimmed and folded to the same text and refused, whichever field holds it.
        for (const std::string* entry : {&given.name, &given.opposite}) {
            const std::string candidate = text::casefold(text::strip(*entry));
            if (known.count(candidate)) throw ValueError("A direction named '" + candidate + "' already exists.");
        }
    };
    try {
        answers = _dialogs.direction({"Could not add directions", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add directions");
        return;
    }
    const std::string name = text::strip(answers->name);
    const std::string opposite = text::strip(answers->opposite);
    // One section declares both directions, but the explorer row selected afterwards is looked up
    // by the first name only.
    _write_section("Directions - " + name + " and " + opposite, generated,
                   "Added direction pair: " + name + " and " + opposite + ".", true,
                   {"Directions", name});
}

void CreatorCommands::add_object() {
    if (!_shell.has_project()) return;
    // Rooms come first and then objects, since a new object can be placed in a room or with
    // another object. The lock targets below put doors before objects in the same way.
    std::vector<std::string> locations = _structure_names("Rooms");
    for (std::string& name : _structure_names("Objects")) locations.push_back(std::move(name));
    std::vector<std::string> lock_targets = _structure_names("Doors");
    for (std::string& name : _structure_names("Objects")) lock_targets.push_back(std::move(name));
    std::optional<ObjectAnswers> answers;
    std::string generated;
    const auto make = [this, &generated](const ObjectAnswers& given) {
        ObjectAnswers placed = given;
        // The wizard gives only the location's name, so its kind is looked up in the story at each
        // test. It is empty for a room. The copy is needed because the answers arrive const.
        placed.location_kind = _declared_kind(given.location);
        generated = object_source(placed);
        refuse_name_in_use(_shell.source_text(), given.name, "object name");
        refuse_unknown_substitutions(generated, _shell.source_text());
    };
    try {
        answers = _dialogs.object(locations, lock_targets, {"Could not add object", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add object");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added object: " + name + ".", true, {"Objects", name});
}

void CreatorCommands::connect_rooms() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _structure_names("Rooms");
    const std::vector<std::string> directions = _known_direction_names();
    std::optional<ConnectionAnswers> answers;
    std::string generated;
    const auto make = [this, &generated](const ConnectionAnswers& given) {
        generated = connection_source(given);
        // The answers hold two rooms and a direction but no new name, so the name check of the
        // other commands has no place here. The exits are tested against the whole story.
        refuse_exit_problems(_shell.source_text(), generated);
    };
    try {
        answers = _dialogs.connection(rooms, directions, {"Could not connect rooms", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not connect rooms");
        return;
    }
    const std::string first = text::strip(answers->first_room);
    const std::string direction = text::strip(answers->direction);
    const std::string second = text::strip(answers->second_room);
    // The heading names the connection, while the row selected is that of the first room, under
    // "Rooms".
    _write_section("Connection from " + first, generated,
                   "Connected " + first + " to " + second + " via " + direction + ".", true, {"Rooms", first});
}

void CreatorCommands::add_door() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _structure_names("Rooms");
    const std::vector<std::string> objects = _structure_names("Objects");
    const std::vector<std::string> directions = _known_direction_names();
    std::optional<DoorAnswers> answers;
    std::string generated;
    const auto make = [this, &generated](const DoorAnswers& given) {
        // A custom pair needs its own opposite, which the generator cannot know.
        DoorAnswers door = given;
        const DirectionOpposites opposites = _known_direction_opposites();
        // The map is searched by the trimmed, folded direction. With a pair hubward and rimward, "
        // Hubward " finds "rimward"; a direction the map lacks leaves the field empty.
        const auto found = opposites.find(text::casefold(text::strip(door.direction)));
        door.opposite_direction = found == opposites.end() ? std::string() : found->second;
        generated = door_source(door);
        refuse_name_in_use(_shell.source_text(), given.name, "door name");
        refuse_unknown_substitutions(generated, _shell.source_text());
        refuse_exit_problems(_shell.source_text(), generated);
    };
    try {
        answers = _dialogs.door(rooms, objects, directions, {"Could not add door", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add door");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added door: " + name + ".", true, {"Doors", name});
}

void CreatorCommands::add_region() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _structure_names("Rooms");
    std::optional<RegionAnswers> answers;
    std::string generated;
    // Tests the name and the text substitutions only; unlike rooms and doors, a region is not put
    // through the exit check.
    const auto make = [this, &generated](const RegionAnswers& given) {
        generated = region_source(given);
        refuse_name_in_use(_shell.source_text(), given.name, "region name");
        refuse_unknown_substitutions(generated, _shell.source_text());
    };
    try {
        answers = _dialogs.region(rooms, {"Could not add region", make});
        if (!answers) return;
        make(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add region");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added region: " + name + ".", true, {"Regions", name});
}

std::string CreatorCommands::_selected_structure_name() const {
    const std::optional<ExplorerItemData> record = _shell.selected_record();
    if (!record || record->container) return {};
    return record->name;
}

// Works out the complete new text before asking, so the question can say what goes and a No leaves
// the editor untouched. Category nodes are turned away at once.
void CreatorCommands::delete_selected_structure_item() {
    const std::optional<ExplorerItemData> record = _shell.selected_record();
    if (!record || record->container) return;
    const std::string name = record->name.empty() ? "this item" : record->name;
    const std::string category = record->category.empty() ? "item" : record->category;
    const int line = record->line;
    // Where the item stands in its category: the next item takes its row.
    std::size_t place = 0;
    for (const ProjectStructureItem& item : extract_project_structure(_shell.source_text())) {
        if (item.category != record->category) continue;
        // Line and name must both agree. For the third room, place stops at 2, and once it is
        // deleted the former fourth room stands at 2. If nothing agrees, place ends as the number
        // of items in the category.
        if (static_cast<int>(item.line) == line && item.name == record->name) break;
        ++place;
    }
    // Worked out before the question, which names what else goes and what
    // stays; a deletion that cannot be made is told after it, as before.
    std::string new_source;
    std::string section;
    std::optional<std::string> failure;
    try {
        RemovedSection removed = delete_generated_section(_shell.source_text(), line);
        new_source = std::move(removed.source);
        section = std::move(removed.section_name);
    } catch (const std::exception& first) {
        // The refusal is kept rather than thrown, because a room still has a second way: removing
        // a plain declaration that stands outside a generated section.
        failure = first.what();
        if (category == "Rooms") {
            try {
                new_source = _delete_top_level_room(name, line);
                section = "top-level source";
                // Clearing the failure makes the deletion count as possible. If the second way
                // throws instead, the first message is the one the user sees.
                failure.reset();
            } catch (const std::exception&) {
                // The section's own message says what to do instead.
            }
        }
    }
    // The other sentences that name a room would make Inform create it again.
    std::optional<RoomSentences> references;
    if (!failure && category == "Rooms" && !record->name.empty()) {
        // Searches new_source, where the room's own section is already gone, so only sentences
        // elsewhere are found. An unnamed record is skipped because there is no name to search
        // for.
        references = remove_room_sentences(new_source, record->name);
        new_source = references->source;
    }
    std::string question = "Delete " + category_kind(category) + " '" + name + "'?\n\n";
    // The detailed wording is used only when other sentences naming the room were removed or
    // deliberately kept; otherwise the general warning stands.
    if (references && (!references->removed.empty() || !references->kept.empty()))
        question += "This removes its creator-generated source section." + room_sentences_question(*references);
    else
        question +=
            "This removes its creator-generated source section. References from other rooms, puzzles, rules, or "
            "conversations are not guessed at; Story Health or the compiler will point those out afterward.";
    if (!_prompter.ask(question, "Delete project item", MessageKind::WARNING, true)) return;
    if (failure) {
        _show_error(*failure, "Could not delete item");
        return;
    }
    _shell._insert_generated(new_source);
    // The empty name makes this a selection by row number: the deleted item's name can no longer
    // be found, but its place can.
    _shell.select_explorer_place({record->category, "", place});
    _shell.set_status("Deleted " + name + " (" + section + ")." +
                      (references ? room_sentences_status(*references) : std::string()));
    _shell._restore_explorer_focus();
}

std::string CreatorCommands::_delete_top_level_room(const std::string& name, int line_number) const {
    const ValueError unsafe("The selected room declaration could not be identified safely.");
    std::vector<std::string> lines = text::split_lines(_shell.source_text());
    // Must come before the clamping below, which on an empty text would give index 0 into a list
    // without lines.
    if (lines.empty()) throw unsafe;
    const int count = static_cast<int>(lines.size());
    // Clamps the 1-based line into the text: with 10 lines, 0 and 1 both give index 0 and 14 gives
    // 9. A clamped line is removed only if it passes the declaration test.
    const int index = std::max(0, std::min(count - 1, line_number - 1));
    // Escaped so that characters such as the dot in "St. Mary" match themselves and do not act as
    // pattern signs.
    const std::string escaped = regex_escape(name);
    // Accepts "The Hall is a room" and "Hall is room", with further text allowed after it, which
    // then goes with the line. The word boundary keeps out "roomy", and "Hall is a dark room" is
    // refused.
    const Regex declaration("^(?:The\\s+)?" + escaped + "\\s+is\\s+(?:an?\\s+)?room\\b", Regex::IGNORECASE);
    if (!declaration.match(text::strip(lines[index]))) throw unsafe;
    // This pattern and the next must fill the whole trimmed line, so a line that also holds
    // another sentence after the description is kept.
    const Regex description("^The description of " + escaped + " is \".*\"\\.$", Regex::IGNORECASE);
    const Regex relation("^" + escaped + " is .+? (?:of|from) .+?\\.$", Regex::IGNORECASE);

    // Lines are marked first and left out later, so the indexes stay valid while the neighbours
    // are examined.
    std::vector<bool> removed(lines.size(), false);
    removed[index] = true;
    for (int next = index + 1; next <= index + 3 && next < count; ++next) {
        const std::string line = text::strip(lines[next]);
        if (line.empty()) continue;
        if (description.fullmatch(line) || relation.fullmatch(line)) {
            removed[next] = true;
            continue;
        }
        break;
    }
    std::string joined;
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (removed[i]) continue;
        // A flag is used rather than a test for empty text, because a kept blank line at the top
        // leaves joined empty and still needs its line break.
        if (!first) joined += '\n';
        joined += lines[i];
        first = false;
    }
    joined = text::rstrip(joined) + "\n";
    // Closes the gap a removal can leave: three or more blank lines in a row, which are four or
    // more line breaks, become two. This applies to the whole text, not just around the room.
    return Regex("\n{4,}").replace(joined, "\n\n\n");
}

void CreatorCommands::view_selected_source() {
    const std::optional<ExplorerItemData> record = _shell.selected_record();
    if (!record) return;
    // Shown before the jump, so that the caret moves in a visible editor. A record whose line is 0
    // or less still shows the source but moves nothing.
    _shell.show_source();
    _jump_to_line(record->line);
}

void CreatorCommands::refresh_structure() {
    _shell.refresh_structure();
    if (!_shell.has_project()) return;
    // The shell's rebuild says nothing, so the nodes are worked out once more here just for the
    // status text that goes with them.
    if (std::optional<std::string> said = explorer_nodes(extract_project_structure(_shell.source_text()), true).status)
        _shell.set_status(*said);
}

// The callback holds this object, so it must not be called after the commands are gone.
LineJumpCallback CreatorCommands::_line_jump() {
    // Called from inside a result dialog's handler, during the command that opened it.
    return [this](int line) {
        try {
            _jump_to_line(line);
        } catch (const std::exception& error) {
            _show_error(error.what(), "Could not move to the line");
        }
    };
}

void CreatorCommands::_jump_to_line(int line) {
    if (line <= 0) return;
    const std::optional<std::size_t> start =
        line_start_position(_shell.source_text(), static_cast<std::size_t>(line - 1));
    if (!start) return;
    _shell.set_caret(*start);
    _shell.focus_editor();
    // Set only after the caret has really moved; a line the text does not have returns earlier and
    // leaves the flag alone.
    _jumped = true;
    _shell.set_status("Moved to line " + std::to_string(line) + ".");
}

}  // namespace quill::creator_ui
