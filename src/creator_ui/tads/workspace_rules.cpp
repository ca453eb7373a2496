// The workspace's timed event, variable and rule commands, deletion and the
// entries of the explorer's context menu.
#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "creator_ui/tads/workspace.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

// ---------------------------------------------------------------- events and variables

void TadsWorkspace::add_event() {
    // The body changes project only once values is filled, so a nullopt return means it has added
    // nothing. The other add commands follow this pattern with their own list and dialog.
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsEvent> values =
            _named("event", "", [&] { return _dialogs.event(project.variables, std::nullopt); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        // The item is built before the push_back because moving *values leaves its identifier
        // string in an unspecified state; reading it afterwards could name the wrong record.
        TadsItemData added("event", values->identifier);
        project.events.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_event(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        // An identifier that no longer names an event ends the command here, before a dialog is
        // asked for.
        const TadsEvent* event = project.event_by_id(identifier);
        if (!event) return std::nullopt;
        std::optional<TadsEvent> values =
            _named("event", identifier, [&] { return _dialogs.event(project.variables, *event); });
        if (!values) return std::nullopt;
        // The identifier the dialog returned is overwritten with the old one, because other
        // records point at a record by identifier. The event is then looked up a second time,
        // since the pointer above is const and cannot be assigned through.
        values->identifier = identifier;
        *project.event_by_id(identifier) = std::move(*values);
        return TadsItemData("event", identifier);
    });
}

void TadsWorkspace::add_variable() {
    _item_command([&]() -> std::optional<TadsItemData> {
        // A new variable starts the dialog with no name and an initial value of false.
        std::optional<TadsVariable> values = _named("variable", "", [&] { return _dialogs.variable("", false); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("variable", values->identifier);
        project.variables.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_variable(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsVariable* variable = project.variable_by_id(identifier);
        if (!variable) return std::nullopt;
        // Only the name and the initial value are handed to the dialog, yet the whole record is
        // replaced below. A field added to TadsVariable has to travel through the dialog too, or
        // an edit would reset it.
        std::optional<TadsVariable> values = _named(
            "variable", identifier, [&] { return _dialogs.variable(variable->name, variable->initial_value); });
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.variable_by_id(identifier) = std::move(*values);
        return TadsItemData("variable", identifier);
    });
}

// ---------------------------------------------------------------- rules and endings

void TadsWorkspace::add_verb() {
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsVerb> values = _named("verb", "", [&] { return _dialogs.verb(project, std::nullopt); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("verb", values->identifier);
        project.verbs.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_verb(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        // The dialog gets the whole project as well as the verb, unlike the one for events, which
        // gets only the variables.
        const TadsVerb* verb = project.verb_by_id(identifier);
        if (!verb) return std::nullopt;
        std::optional<TadsVerb> values = _named("verb", identifier, [&] { return _dialogs.verb(project, *verb); });
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.verb_by_id(identifier) = std::move(*values);
        return TadsItemData("verb", identifier);
    });
}

void TadsWorkspace::add_interaction() {
    // One object or one character is enough: a project with no objects and one character goes on
    // to the dialog. Only when both lists are empty does the command stop with a message.
    if (project.objects.empty() && project.actors.empty()) {
        _prompter.message("Create an object or character first.", "Interaction", MessageKind::INFORMATION);
        return;
    }
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsInteraction> values =
            _named("interaction", "", [&] { return _dialogs.interaction(project, std::nullopt); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("interaction", values->identifier);
        project.interactions.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_interaction(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsInteraction* interaction = project.interaction_by_id(identifier);
        if (!interaction) return std::nullopt;
        std::optional<TadsInteraction> values =
            _named("interaction", identifier, [&] { return _dialogs.interaction(project, *interaction); });
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.interaction_by_id(identifier) = std::move(*values);
        return TadsItemData("interaction", identifier);
    });
}

void TadsWorkspace::add_give_rule() {
    // A give rule names both an object and a character, so each list is tested by itself. With
    // both empty only the object message appears, and the character message follows on a later
    // try.
    if (project.objects.empty()) {
        _prompter.message("Create an object first.", "Give interaction", MessageKind::INFORMATION);
        return;
    }
    if (project.actors.empty()) {
        _prompter.message("Create a character first.", "Give interaction", MessageKind::INFORMATION);
        return;
    }
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsGiveRule> values =
            _named("give_rule", "", [&] { return _dialogs.give_rule(project, std::nullopt); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("give_rule", values->identifier);
        project.give_rules.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_give_rule(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        // A rule that is gone gives nullopt, so the dereference in the dialog call below never
        // meets a null pointer.
        const TadsGiveRule* rule = project.give_rule_by_id(identifier);
        if (!rule) return std::nullopt;
        std::optional<TadsGiveRule> values =
            _named("give_rule", identifier, [&] { return _dialogs.give_rule(project, *rule); });
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.give_rule_by_id(identifier) = std::move(*values);
        return TadsItemData("give_rule", identifier);
    });
}

// No list has to be filled first, so unlike the interaction commands this one goes straight to the
// dialog.
void TadsWorkspace::add_ending() {
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsEnding> values = _named("ending", "", [&] { return _dialogs.ending(project, std::nullopt); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("ending", values->identifier);
        project.endings.push_back(std::move(*values));
        return added;
    }, true);
}

// ---------------------------------------------------------------- deletion

namespace {

// Removes every record that matches, the others keeping their order.
template <class Record, class Match>
void remove_matching(std::vector<Record>& records, Match&& match) {
    std::erase_if(records, std::forward<Match>(match));
}

// Takes out every record with this identifier, not just the first, and leaves the list as it was
// when there is none. The id must not refer into the list itself, since erasing moves the records
// it would be compared with.
template <class Record>
void remove_identifier(std::vector<Record>& records, const std::string& id) {
    remove_matching(records, [&](const Record& record) { return record.identifier == id; });
}

// A deleted variable no longer conditions or changes a rule; the rule stays,
// its condition value as it was.
template <class Rule>
void forget_variable(std::vector<Rule>& rules, const std::string& id) {
    for (Rule& rule : rules) {
        // The two tests are independent: a rule that both reads and sets the variable loses its
        // condition and its effect in one pass. The effect's operation is reset together with its
        // variable, so that no operation is left without something to act on.
        if (rule.condition_variable == id) rule.condition_variable.clear();
        if (rule.effect_variable == id) {
            rule.effect_variable.clear();
            rule.effect_operation = "none";
        }
    }
}

// Clears the link and keeps the rule, so a verb that led to the ending still does the rest of what
// it did.
template <class Rule>
void forget_ending(std::vector<Rule>& rules, const std::string& id) {
    for (Rule& rule : rules)
        if (rule.ending_id == id) rule.ending_id.clear();
}

// An interaction goes if the id stands on either side of it. Objects, characters and doors share
// this helper, and it compares the id alone, without asking which kind of record it belongs to.
void remove_interactions_naming(TadsProject& p, const std::string& id) {
    remove_matching(p.interactions, [&](const TadsInteraction& i) { return i.object_id == id || i.target_id == id; });
}

// Kind and target must both match, so an ending triggered by a room is left alone when an object
// with the same id is deleted.
void remove_endings_triggered_by(TadsProject& p, std::string_view trigger_kind, const std::string& id) {
    remove_matching(p.endings,
                    [&](const TadsEnding& e) { return e.trigger_kind == trigger_kind && e.trigger_target == id; });
}

// Declared ahead because delete_room calls both before their definitions. The default for direct
// belongs here only; C++ does not allow the definition to repeat it.
void delete_object(TadsProject& p, const std::string& id, bool direct = true);
void delete_actor(TadsProject& p, const std::string& id);

void delete_room(TadsProject& p, const std::string& id) {
    // The room leaves the list first, so the exit loop and the choice of a new starting room below
    // see only the rooms that remain.
    remove_identifier(p.rooms, id);
    // The objects and characters in it go as if deleted one by one, with
    // everything that stands on them: topics, interactions, give
    // interactions, targeted verbs, the endings they trigger.
    std::vector<std::string> inside;
    // The identifiers are copied out before anything is deleted. delete_object erases from
    // p.objects, which would invalidate both this loop and any reference to an object's own
    // identifier.
    for (const TadsObject& object : p.objects)
        if (object.location == id) inside.push_back(object.identifier);
    for (const std::string& object : inside) delete_object(p, object, false);
    // The list is emptied before it is used again, or the object identifiers would be passed to
    // delete_actor too.
    inside.clear();
    for (const TadsActor& actor : p.actors)
        if (actor.location == id) inside.push_back(actor.identifier);
    for (const std::string& actor : inside) delete_actor(p, actor);
    remove_endings_triggered_by(p, "room", id);
    // A door needs both its rooms, so losing either side removes it.
    remove_matching(p.doors, [&](const TadsDoor& d) { return d.room_a == id || d.room_b == id; });
    for (TadsRoom& room : p.rooms) {
        // The exits to keep are gathered in a fresh map, because erasing from the map while
        // looping over it could break the loop. With north to r2 and east to r3, deleting r2
        // leaves only east to r3.
        TextMap kept;
        for (const auto& [direction, destination] : room.exits)
            if (destination != id) kept.set(direction, destination);
        room.exits = std::move(kept);
    }
    // The deletion is refused when no room would remain.
    if (p.start_room == id) p.start_room = p.rooms.front().identifier;
}

void delete_object(TadsProject& p, const std::string& id, bool direct) {
    remove_identifier(p.objects, id);
    remove_interactions_naming(p, id);
    remove_matching(p.give_rules, [&](const TadsGiveRule& g) { return g.object_id == id; });
    // The target kind is tested along with the id, so a verb aimed at a character stays even if
    // the ids are equal.
    remove_matching(p.verbs, [&](const TadsVerb& v) { return v.target_kind == "object" && v.target_id == id; });
    remove_endings_triggered_by(p, "object", id);
    // Only a direct deletion: a door whose key went with its room stays
    // locked, for the health report to name.
    if (!direct) return;
    // Key and lock change together: a door that used this object as its key is unlocked, so that
    // it does not stay locked with no key named. Doors with another key are not touched.
    for (TadsDoor& door : p.doors) {
        if (door.key_object == id) {
            door.key_object.clear();
            door.locked = false;
        }
    }
}

// Topics belong to one character through actor_id and go with it. Doors need no step here, since
// only objects serve as keys.
void delete_actor(TadsProject& p, const std::string& id) {
    remove_identifier(p.actors, id);
    remove_matching(p.topics, [&](const TadsTopic& t) { return t.actor_id == id; });
    remove_interactions_naming(p, id);
    remove_matching(p.give_rules, [&](const TadsGiveRule& g) { return g.actor_id == id; });
    remove_matching(p.verbs, [&](const TadsVerb& v) { return v.target_kind == "actor" && v.target_id == id; });
    remove_endings_triggered_by(p, "actor", id);
}

// Records that merely use the variable stay and lose the link, while an ending triggered by it is
// removed, as its trigger would be gone. Timed events are handled apart from the rules because
// only their effect fields are reset here, not a condition.
void delete_variable(TadsProject& p, const std::string& id) {
    remove_identifier(p.variables, id);
    remove_endings_triggered_by(p, "variable", id);
    for (TadsEvent& event : p.events) {
        if (event.effect_variable == id) {
            event.effect_variable.clear();
            event.effect_operation = "none";
        }
    }
    forget_variable(p.verbs, id);
    forget_variable(p.interactions, id);
    forget_variable(p.give_rules, id);
}

void delete_ending(TadsProject& p, const std::string& id) {
    remove_identifier(p.endings, id);
    forget_ending(p.verbs, id);
    forget_ending(p.interactions, id);
    forget_ending(p.give_rules, id);
}

}  // namespace

// ---- What a deletion takes, found by making it on a copy: the question
// then names exactly what the deletion does, whatever rule removes or
// clears a record.

namespace {

using Lines = std::vector<std::string>;

// The quote mark is part of what deletion_of searches for when it drops room lines, so a change of
// quoting here has to be made there as well.
std::string quoted(const std::string& name) { return "'" + name + "'"; }

// Matches each record of before to the first record of after with its
// identifier that no earlier one took (a deletion keeps the order), and
// tells of each record that went and each that changed.
template <class Record, class Changes>
void compare_list(const std::vector<Record>& before, const std::vector<Record>& after, const std::string& word,
                  const std::function<std::string(const Record&)>& name, Changes&& changes, Lines& removed,
                  Lines& changed) {
    // Marks the records of after that are already paired, so that duplicates are counted properly:
    // with x twice in before and once in after, the first x takes the match and the second is
    // reported as removed.
    std::vector<bool> taken(after.size(), false);
    for (const Record& record : before) {
        std::size_t found = after.size();
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (!taken[i] && after[i].identifier == record.identifier) {
                found = i;
                break;
            }
        }
        // The size of after serves as the "not found" value, which also covers an empty after:
        // every record of before is then reported as removed.
        if (found == after.size()) {
            removed.push_back(word + " " + quoted(name(record)));
            continue;
        }
        taken[found] = true;
        // Equality covers the whole record, so a change that the callback has no words for is
        // still reported, by name alone. With words the line reads like: custom verb 'Sing': loses
        // its condition.
        if (!(after[found] == record)) {
            const std::string what = changes(record, after[found]);
            changed.push_back(word + " " + quoted(name(record)) + (what.empty() ? "" : ": " + what));
        }
    }
}

// What a rule lost: its condition, its effect, its ending.
template <class Rule>
std::string rule_changes(const Rule& before, const Rule& after) {
    // Only the links are compared, not the effect's operation, which forget_variable resets
    // together with the effect variable. A rule that lost condition and effect gives "loses its
    // condition and its effect"; one with no lost link gives an empty string.
    Lines lost;
    if (before.condition_variable != after.condition_variable) lost.emplace_back("its condition");
    if (before.effect_variable != after.effect_variable) lost.emplace_back("its effect");
    if (before.ending_id != after.ending_id) lost.emplace_back("its ending");
    return lost.empty() ? std::string() : "loses " + text::join(lost, " and ");
}

// Serves the records that have a name field; topics have their keywords passed instead.
template <class Record>
std::string own_name(const Record& record) {
    return record.name;
}

}  // namespace

// Both results are built as finished lines of text, in the order of the calls below, and the
// question and the status message print them as they stand. Neither project is changed.
TadsDeletion deletion_of(const TadsProject& before, const TadsProject& after) {
    TadsDeletion found;
    Lines& removed = found.removed;
    Lines& changed = found.changed;
    // Names are looked up in before, because a deleted room can no longer be found in after. An id
    // that matches no room is shown as it is.
    const auto room_name = [&](const std::string& id) {
        const TadsRoom* room = before.room_by_id(id);
        return room ? room->name : id;
    };
    // The record type is written out in each call because the compiler cannot deduce it from a
    // lambda or a function template passed as a std::function.
    compare_list<TadsRoom>(before.rooms, after.rooms, "room", own_name<TadsRoom>,
                           [](const TadsRoom&, const TadsRoom&) { return std::string(); }, removed, changed);
    // A room that lost only exits is told by its exits, not as changed.
    std::erase_if(changed, [](const std::string& line) { return line.starts_with("room '"); });
    // Only surviving rooms are searched for lost exits; those of a deleted room go with it and get
    // no line of their own. If Cellar is deleted and Hall led north to it, the line is: the north
    // exit of 'Hall' to 'Cellar'.
    for (const TadsRoom& room : before.rooms) {
        const TadsRoom* kept = after.room_by_id(room.identifier);
        if (!kept) continue;
        for (const auto& [direction, destination] : room.exits) {
            // An exit counts as lost if its direction is gone or now leads elsewhere.
            const std::string* still = kept->exits.find(direction);
            if (!still || *still != destination)
                removed.push_back("the " + direction + " exit of " + quoted(room.name) + " to " +
                                  quoted(room_name(destination)));
        }
    }
    // The callback returns nothing because deletions either remove an object or leave it exactly
    // as it was. The same holds for characters, topics, variables and endings below.
    compare_list<TadsObject>(before.objects, after.objects, "object", own_name<TadsObject>,
                             [](const TadsObject&, const TadsObject&) { return std::string(); }, removed, changed);
    compare_list<TadsActor>(before.actors, after.actors, "character", own_name<TadsActor>,
                            [](const TadsActor&, const TadsActor&) { return std::string(); }, removed, changed);
    compare_list<TadsTopic>(
        before.topics, after.topics, "topic", [](const TadsTopic& t) { return t.keywords; },
        [](const TadsTopic&, const TadsTopic&) { return std::string(); }, removed, changed);
    // A surviving door changes only by losing its key. The wording mentions the lock only if the
    // door was locked before, so a door that had a key but stood unlocked just "loses its key".
    compare_list<TadsDoor>(
        before.doors, after.doors, "door", own_name<TadsDoor>,
        [](const TadsDoor& was, const TadsDoor& is) {
            return was.locked && !is.locked ? std::string("loses its key and is no longer locked")
                                            : std::string("loses its key");
        },
        removed, changed);
    compare_list<TadsEvent>(
        before.events, after.events, "timed event", own_name<TadsEvent>,
        [](const TadsEvent&, const TadsEvent&) { return std::string("loses its effect"); }, removed, changed);
    compare_list<TadsVariable>(before.variables, after.variables, "variable", own_name<TadsVariable>,
                               [](const TadsVariable&, const TadsVariable&) { return std::string(); }, removed,
                               changed);
    compare_list<TadsVerb>(before.verbs, after.verbs, "custom verb", own_name<TadsVerb>, rule_changes<TadsVerb>,
                           removed, changed);
    compare_list<TadsInteraction>(before.interactions, after.interactions, "interaction", own_name<TadsInteraction>,
                                  rule_changes<TadsInteraction>, removed, changed);
    compare_list<TadsGiveRule>(before.give_rules, after.give_rules, "give interaction", own_name<TadsGiveRule>,
                               rule_changes<TadsGiveRule>, removed, changed);
    compare_list<TadsEnding>(before.endings, after.endings, "ending", own_name<TadsEnding>,
                             [](const TadsEnding&, const TadsEnding&) { return std::string(); }, removed, changed);
    // Reported as a change, since the new starting room existed before and only its role is new.
    if (before.start_room != after.start_room)
        changed.push_back("the starting room becomes " + quoted(room_name(after.start_room)));
    return found;
}

namespace {

// Makes the deletion of the record data names; false for what cannot be
// deleted (a category, a record that is gone).
bool delete_record(TadsProject& p, const TadsItemData& data) {
    // Both references point into data, not into p, so they stay valid while records are erased.
    // Each branch checks before it changes anything, so a false result leaves p untouched.
    const std::string& kind = data.kind();
    const std::string& id = data.identifier();
    if (kind == "room") {
        if (!p.room_by_id(id)) return false;
        delete_room(p, id);
    } else if (kind == "connection") {
        // For a connection the identifier is that of the room the exit leaves from, and the
        // direction picks the exit. Only this one exit goes; a way back from the other room is a
        // separate exit and stays.
        TadsRoom* room = p.room_by_id(id);
        if (!room || !data.direction() || !room->exits.find(*data.direction())) return false;
        room->exits.erase(*data.direction());
    } else if (kind == "object") {
        if (!p.object_by_id(id)) return false;
        delete_object(p, id);
    } else if (kind == "actor") {
        if (!p.actor_by_id(id)) return false;
        delete_actor(p, id);
    } else if (kind == "door") {
        // A door can be one side of an interaction, so those interactions go with it.
        if (!p.door_by_id(id)) return false;
        remove_identifier(p.doors, id);
        remove_interactions_naming(p, id);
    } else if (kind == "variable") {
        if (!p.variable_by_id(id)) return false;
        delete_variable(p, id);
    } else if (kind == "ending") {
        if (!p.ending_by_id(id)) return false;
        delete_ending(p, id);
    } else if (kind == "topic") {
        if (!p.topic_by_id(id)) return false;
        remove_identifier(p.topics, id);
    } else if (kind == "event") {
        if (!p.event_by_id(id)) return false;
        remove_identifier(p.events, id);
    } else if (kind == "verb") {
        if (!p.verb_by_id(id)) return false;
        remove_identifier(p.verbs, id);
    } else if (kind == "interaction") {
        if (!p.interaction_by_id(id)) return false;
        remove_identifier(p.interactions, id);
    } else if (kind == "give_rule") {
        if (!p.give_rule_by_id(id)) return false;
        remove_identifier(p.give_rules, id);
    } else {
        // Any other kind ends up here, so a new kind of record cannot be deleted until it has a
        // branch above.
        return false;
    }
    return true;
}

// Searches the tree depth first, comparing whole items rather than positions, since a row's
// position can shift once records are gone.
bool holds_data(const std::vector<TadsNode>& nodes, const TadsItemData& data) {
    for (const TadsNode& node : nodes)
        if (node.data == data || holds_data(node.children, data)) return true;
    return false;
}

}  // namespace

std::string deletion_question(const std::string& subject, const TadsDeletion& deletion) {
    std::string text = "Delete " + subject + "?";
    // An empty list adds no heading, so a deletion without consequences asks only "Delete ...?"
    // followed by the closing warning.
    const auto list = [&](const char* heading, const Lines& lines) {
        if (lines.empty()) return;
        text += std::string("\n\n") + heading;
        for (const std::string& line : lines) text += "\n- " + line;
    };
    list("This also removes:", deletion.removed);
    list("This also changes:", deletion.changed);
    text += "\n\nA deletion cannot be undone.";
    return text;
}

// The same facts as the question in one running line, with each part left out when its list is
// empty.
std::string deletion_status(const std::string& subject, const TadsDeletion& deletion) {
    std::string text = "Deleted " + subject + ".";
    if (!deletion.removed.empty()) text += " Also removed: " + text::join(deletion.removed, ", ") + ".";
    if (!deletion.changed.empty()) text += " Changed: " + text::join(deletion.changed, "; ") + ".";
    return text;
}

// The deletion is first made on a copy, then described and asked about, and only a yes puts the
// copy in place of the project. The new selection is chosen from the old tree just before that.
void TadsWorkspace::delete_selected() {
    const std::optional<TadsItemData> data = selected_data();
    if (!data) return;
    const std::optional<std::string> subject = record_phrase(project, *data);
    if (!subject) return;
    if (data->kind() == "room") {
        const std::string id = data->identifier();
        // Looks for a room with a different identifier instead of counting rooms, because
        // delete_room removes every room with this one. This check is what lets delete_room take
        // the first remaining room without testing for an empty list.
        const bool another = std::any_of(project.rooms.begin(), project.rooms.end(),
                                         [&](const TadsRoom& r) { return r.identifier != id; });
        if (!another) {
            _prompter.message("A TADS project must keep at least one room.", "Cannot delete room",
                              MessageKind::INFORMATION);
            return;
        }
    }
    // The real project stays as it is until the answer is yes, so a refusal has nothing to undo.
    TadsProject after = project;
    if (!delete_record(after, *data)) return;
    // The selected record is among the removed lines at this point and is taken out by comparing
    // text. The wording of record_phrase therefore has to equal the lines built by compare_list
    // and the exit loop.
    TadsDeletion deletion = deletion_of(project, after);
    // The record itself is the question's subject, not one of its consequences.
    std::erase(deletion.removed, *subject);
    const std::string caption = "Delete " + kind_word(data->kind());
    // No is the default: a stray Enter must not take a room and all in it.
    if (!_prompter.ask(deletion_question(*subject, deletion), caption, MessageKind::QUESTION, true)) return;

    // The selection goes to a neighbour that survives: the next row, else
    // the one before, else the row above.
    std::vector<TadsItemData> neighbours;
    // The last number of the path is the row among its siblings and the rest leads to the parent.
    // This must run while _nodes still shows the tree from before the deletion.
    if (const std::optional<TadsNodePath> path = _view.selected_node(); path && !path->empty()) {
        TadsNodePath parent(path->begin(), path->end() - 1);
        const TadsNode* above = node_at(parent);
        const std::vector<TadsNode>& siblings = above ? above->children : _nodes;
        const std::size_t at = path->back();
        // With rows A, B, C, D and B selected, the order is C, D, then A, and after these the
        // parent and the rows above it.
        for (std::size_t i = at + 1; i < siblings.size(); ++i) neighbours.push_back(siblings[i].data);
        // The test comes before the decrement, so the unsigned index stops at 0 without wrapping
        // round. The minimum keeps it inside the list if the row number is too large.
        for (std::size_t i = std::min(at, siblings.size()); i-- > 0;) neighbours.push_back(siblings[i].data);
        for (; !parent.empty(); parent.pop_back())
            if (const TadsNode* ancestor = node_at(parent)) neighbours.push_back(ancestor->data);
    }
    project = std::move(after);
    // Candidates are checked against a tree built from the new project, because a deleted room can
    // take neighbouring records with it. If none survives, next stays empty.
    const std::vector<TadsNode> remaining = explorer_nodes(project);
    std::optional<TadsItemData> next;
    for (const TadsItemData& candidate : neighbours) {
        if (holds_data(remaining, candidate)) {
            next = candidate;
            break;
        }
    }
    std::string lead = *subject + " was deleted";
    // Makes "object 'Lamp' was deleted" start with a capital. The cast to unsigned char is needed
    // because toupper is undefined for negative values, which a plain char can hold. The string is
    // never empty, as it ends in fixed text.
    lead[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(lead[0])));
    _save_and_refresh(next, deletion_status(*subject, deletion), lead);
    _view.focus_explorer();
}

// ---------------------------------------------------------------- the context menu

std::vector<TadsMenuEntry> context_menu_entries(const TadsProject& project,
                                                const std::optional<TadsItemData>& selected) {
    // Entries that cannot work yet are left out, not shown disabled. Doors and connections need
    // two rooms to join, objects and characters one room to stand in.
    const bool rooms = !project.rooms.empty();
    const bool two_rooms = project.rooms.size() >= 2;
    const bool actors = !project.actors.empty();
    const bool objects = !project.objects.empty();
    std::vector<TadsMenuEntry> entries;
    // The order of the calls is the order of the menu.
    const auto add = [&](bool present, const char* label, const char* command) {
        if (present) entries.push_back({label, command});
    };
    add(true, "Add room...", "add_room");
    add(rooms, "Add object...", "add_object");
    add(rooms, "Add character...", "add_actor");
    add(actors, "Add conversation topic...", "add_topic");
    add(two_rooms, "Add door...", "add_door");
    add(true, "Add timed event...", "add_event");
    add(true, "Add boolean variable...", "add_variable");
    add(true, "Add custom verb...", "add_verb");
    // Always offered: its command says what is missing itself.
    add(true, "Add first-class interaction...", "add_interaction");
    add(objects && actors, "Add give interaction...", "add_give_rule");
    add(true, "Add win/loss condition...", "add_ending");
    add(two_rooms, "Add connection...", "add_connection");

    // The same twelve kinds that delete_record accepts. With no selection, or with a row of
    // another kind such as a category, the menu ends after the add commands.
    static constexpr std::array<std::string_view, 12> ITEM_KINDS{
        "room", "connection", "object", "actor", "topic", "door",
        "event", "variable", "verb", "interaction", "give_rule", "ending"};
    if (!selected || std::find(ITEM_KINDS.begin(), ITEM_KINDS.end(), selected->kind()) == ITEM_KINDS.end())
        return entries;
    const std::string& kind = selected->kind();
    const auto is = [&](std::initializer_list<std::string_view> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    // An empty entry divides the add commands from those that act on the selected item.
    entries.push_back({});
    add(true, "Edit", "edit_selected");
    // Kinds missing from this list can still be edited and deleted, but get no entry to duplicate
    // them.
    add(is({"room", "object", "actor", "variable", "verb"}), "Duplicate", "duplicate_selected");
    add(kind == "room", "Set as starting room", "set_start_room");
    add(is({"room", "object", "actor", "variable", "ending"}), "Show references", "show_references");
    add(true, "Delete", "delete_selected");
    return entries;
}

}  // namespace quill::creator_ui::tads
