/*
 * Adds rooms, directions, objects, connections, doors and regions to the open story by turning a
 * wizard's answers into Inform source. The six commands take the same path: gather the names the
 * wizard offers, show the dialog, pass the answers to a generator, and hand the result to
 * _write_section. The dialog and the generator run inside a try block, and the text is written
 * after it, so a cancel or a refusal leaves the story as it was. No list of names is kept between
 * commands; the editor's text is the one source of them.
 */
#include "creator_ui/creator_commands.h"

#include <algorithm>
#include <exception>
#include <set>

#include "creator_ui/inform_source.h"
#include "creator_ui/source_discovery.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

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
        // Trimming comes before the comparison, so "Hall " and "Hall" become one entry, while
        // "hall" stays apart from "Hall". The linear search keeps discovery order, which a set
        // would lose.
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

// Unlike _known_room_names, neither trims nor removes repeats, and lets an exception from
// discovery through to the caller.
std::vector<std::string> CreatorCommands::_structure_names(const std::string& category) const {
    std::vector<std::string> names;
    for (const ProjectStructureItem& item : extract_project_structure(_shell.source_text()))
        if (item.category == category) names.push_back(item.name);
    return names;
}

void CreatorCommands::_show_error(const std::string& text, const std::string& caption) {
    _prompter.message(text, caption, MessageKind::FAILURE);
}

// The shared last step of the add commands, reached once the generator has succeeded. The section
// is appended to the text as it stands now, not to the text the wizard's lists were made from.
void CreatorCommands::_write_section(const std::string& heading, const std::string& generated,
                                     const std::string& status, bool restore_focus) {
    // Read again: the text may only be trusted as it is after the wizard.
    _shell._insert_generated(append_section(_shell.source_text(), heading, generated));
    // After the write-back, whose explorer rebuild sets a status of its own.
    _shell.set_status(status);
    if (restore_focus) _shell._restore_explorer_focus();
}

void CreatorCommands::add_room() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _known_room_names();
    const std::vector<std::string> directions = _known_direction_names();
    // Declared outside the try block because the name is needed again for the heading and the
    // status after it.
    std::optional<RoomAnswers> answers;
    std::string generated;
    try {
        answers = _dialogs.room(rooms, directions);
        // Cancel leaves from inside the try block without a message; just an exception brings up
        // the error box.
        if (!answers) return;
        generated = room_source(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add room");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added room: " + name + ".", false);
}

void CreatorCommands::add_direction() {
    if (!_shell.has_project()) return;
    std::optional<DirectionAnswers> answers;
    std::string generated;
    try {
        answers = _dialogs.direction();
        if (!answers) return;
        generated = direction_source(*answers);
        // The generator has refused the standard twelve; this meets the
        // custom pairs the story already declares.
        std::set<std::string> known;
        // Read after the wizard and folded, so that the comparison ignores case: with "hubward"
        // declared in the story, an answer of " Hubward " is refused.
        for (const std::string& name : _known_direction_names()) known.insert(text::casefold(name));
        // Both halves of the pair are checked, since either may clash with a declared name. The
        // throw ends in the error box below, before anything is written, and the message shows the
        // name in its folded form.
        for (const std::string* entry : {&answers->name, &answers->opposite}) {
            const std::string candidate = text::casefold(text::strip(*entry));
            if (known.count(candidate)) throw ValueError("A direction named '" + candidate + "' already exists.");
        }
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add directions");
        return;
    }
    const std::string name = text::strip(answers->name);
    const std::string opposite = text::strip(answers->opposite);
    _write_section("Directions - " + name + " and " + opposite, generated,
                   "Added direction pair: " + name + " and " + opposite + ".", true);
}

void CreatorCommands::add_object() {
    if (!_shell.has_project()) return;
    // Rooms come first, then objects, so that a new object can be placed in either. The names are
    // moved out of a temporary list made for this loop.
    std::vector<std::string> locations = _structure_names("Rooms");
    for (std::string& name : _structure_names("Objects")) locations.push_back(std::move(name));
    // The second list offers doors and then objects as the things a lock can concern.
    std::vector<std::string> lock_targets = _structure_names("Doors");
    for (std::string& name : _structure_names("Objects")) lock_targets.push_back(std::move(name));
    std::optional<ObjectAnswers> answers;
    std::string generated;
    try {
        answers = _dialogs.object(locations, lock_targets);
        if (!answers) return;
        generated = object_source(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add object");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added object: " + name + ".", true);
}

void CreatorCommands::connect_rooms() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _structure_names("Rooms");
    const std::vector<std::string> directions = _known_direction_names();
    std::optional<ConnectionAnswers> answers;
    std::string generated;
    try {
        answers = _dialogs.connection(rooms, directions);
        if (!answers) return;
        generated = connection_source(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not connect rooms");
        return;
    }
    const std::string first = text::strip(answers->first_room);
    const std::string direction = text::strip(answers->direction);
    const std::string second = text::strip(answers->second_room);
    // The heading names the first room alone, the status the whole connection: Hall, north and
    // Garden give the heading "Connection from Hall" and the status "Connected Hall to Garden via
    // north."
    _write_section("Connection from " + first, generated,
                   "Connected " + first + " to " + second + " via " + direction + ".", true);
}

void CreatorCommands::add_door() {
    if (!_shell.has_project()) return;
    const std::vector<std::string> rooms = _structure_names("Rooms");
    const std::vector<std::string> objects = _structure_names("Objects");
    const std::vector<std::string> directions = _known_direction_names();
    std::optional<DoorAnswers> answers;
    std::string generated;
    try {
        answers = _dialogs.door(rooms, objects, directions);
        if (!answers) return;
        // Read after the wizard: a custom pair needs its own opposite, which
        // the generator cannot know.
        const DirectionOpposites opposites = _known_direction_opposites();
        // The answer is trimmed and folded to match the map's keys, so " North " is looked up as
        // "north".
        const auto found = opposites.find(text::casefold(text::strip(answers->direction)));
        // Set before door_source runs, replacing whatever the dialog left in the field. A
        // direction missing from the map gets an empty opposite, and no error is raised here.
        answers->opposite_direction = found == opposites.end() ? std::string() : found->second;
        generated = door_source(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add door");
        return;
    }
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added door: " + name + ".", true);
}

void CreatorCommands::add_region() {
    if (!_shell.has_project()) return;
    // The wizard gets the room names exactly as discovery gives them; the trimmed list of
    // _known_room_names serves add_room.
    const std::vector<std::string> rooms = _structure_names("Rooms");
    std::optional<RegionAnswers> answers;
    std::string generated;
    try {
        answers = _dialogs.region(rooms);
        if (!answers) return;
        generated = region_source(*answers);
    } catch (const std::exception& error) {
        _show_error(error.what(), "Could not add region");
        return;
    }
    // The generator receives the answers as typed; trimming here affects the heading and the
    // status.
    const std::string name = text::strip(answers->name);
    _write_section(name, generated, "Added region: " + name + ".", true);
}

}  // namespace quill::creator_ui
