// The workspace's timed event, variable and rule commands, deletion and the
// entries of the explorer's context menu.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "creator_ui/tads/workspace.h"

namespace quill::creator_ui::tads {

// ---------------------------------------------------------------- events and variables

void TadsWorkspace::add_event() {
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsEvent> values = _dialogs.event(project.variables, std::nullopt);
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("event", values->identifier);
        project.events.push_back(std::move(*values));
        return added;
    });
}

void TadsWorkspace::_edit_event(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsEvent* event = project.event_by_id(identifier);
        if (!event) return std::nullopt;
        std::optional<TadsEvent> values = _dialogs.event(project.variables, *event);
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.event_by_id(identifier) = std::move(*values);
        return TadsItemData("event", identifier);
    });
}

void TadsWorkspace::add_variable() {
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsVariable> values = _dialogs.variable("", false);
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("variable", values->identifier);
        project.variables.push_back(std::move(*values));
        return added;
    });
}

void TadsWorkspace::_edit_variable(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsVariable* variable = project.variable_by_id(identifier);
        if (!variable) return std::nullopt;
        std::optional<TadsVariable> values = _dialogs.variable(variable->name, variable->initial_value);
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.variable_by_id(identifier) = std::move(*values);
        return TadsItemData("variable", identifier);
    });
}

// ---------------------------------------------------------------- rules and endings

void TadsWorkspace::add_verb() {
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsVerb> values = _dialogs.verb(project, std::nullopt);
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("verb", values->identifier);
        project.verbs.push_back(std::move(*values));
        return added;
    });
}

void TadsWorkspace::_edit_verb(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsVerb* verb = project.verb_by_id(identifier);
        if (!verb) return std::nullopt;
        std::optional<TadsVerb> values = _dialogs.verb(project, *verb);
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.verb_by_id(identifier) = std::move(*values);
        return TadsItemData("verb", identifier);
    });
}

void TadsWorkspace::add_interaction() {
    if (project.objects.empty() && project.actors.empty()) {
        _prompter.message("Create an object or character first.", "Interaction", MessageKind::INFORMATION);
        return;
    }
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsInteraction> values = _dialogs.interaction(project, std::nullopt);
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("interaction", values->identifier);
        project.interactions.push_back(std::move(*values));
        return added;
    });
}

void TadsWorkspace::_edit_interaction(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsInteraction* interaction = project.interaction_by_id(identifier);
        if (!interaction) return std::nullopt;
        std::optional<TadsInteraction> values = _dialogs.interaction(project, *interaction);
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.interaction_by_id(identifier) = std::move(*values);
        return TadsItemData("interaction", identifier);
    });
}

void TadsWorkspace::add_give_rule() {
    if (project.objects.empty()) {
        _prompter.message("Create an object first.", "Give interaction", MessageKind::INFORMATION);
        return;
    }
    if (project.actors.empty()) {
        _prompter.message("Create a character first.", "Give interaction", MessageKind::INFORMATION);
        return;
    }
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsGiveRule> values = _dialogs.give_rule(project, std::nullopt);
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("give_rule", values->identifier);
        project.give_rules.push_back(std::move(*values));
        return added;
    });
}

void TadsWorkspace::_edit_give_rule(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsGiveRule* rule = project.give_rule_by_id(identifier);
        if (!rule) return std::nullopt;
        std::optional<TadsGiveRule> values = _dialogs.give_rule(project, *rule);
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.give_rule_by_id(identifier) = std::move(*values);
        return TadsItemData("give_rule", identifier);
    });
}

void TadsWorkspace::add_ending() {
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsEnding> values = _dialogs.ending(project, std::nullopt);
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("ending", values->identifier);
        project.endings.push_back(std::move(*values));
        return added;
    });
}

// ---------------------------------------------------------------- deletion

namespace {

// Removes every record that matches, the others keeping their order.
template <class Record, class Match>
void remove_matching(std::vector<Record>& records, Match&& match) {
    std::erase_if(records, std::forward<Match>(match));
}

template <class Record>
void remove_identifier(std::vector<Record>& records, const std::string& id) {
    remove_matching(records, [&](const Record& record) { return record.identifier == id; });
}

// A deleted variable no longer conditions or changes a rule; the rule stays,
// its condition value as it was.
template <class Rule>
void forget_variable(std::vector<Rule>& rules, const std::string& id) {
    for (Rule& rule : rules) {
        if (rule.condition_variable == id) rule.condition_variable.clear();
        if (rule.effect_variable == id) {
            rule.effect_variable.clear();
            rule.effect_operation = "none";
        }
    }
}

template <class Rule>
void forget_ending(std::vector<Rule>& rules, const std::string& id) {
    for (Rule& rule : rules)
        if (rule.ending_id == id) rule.ending_id.clear();
}

void remove_interactions_naming(TadsProject& p, const std::string& id) {
    remove_matching(p.interactions, [&](const TadsInteraction& i) { return i.object_id == id || i.target_id == id; });
}

void remove_endings_triggered_by(TadsProject& p, std::string_view trigger_kind, const std::string& id) {
    remove_matching(p.endings,
                    [&](const TadsEnding& e) { return e.trigger_kind == trigger_kind && e.trigger_target == id; });
}

void delete_room(TadsProject& p, const std::string& id) {
    remove_identifier(p.rooms, id);
    remove_matching(p.objects, [&](const TadsObject& o) { return o.location == id; });
    remove_matching(p.actors, [&](const TadsActor& a) { return a.location == id; });
    remove_endings_triggered_by(p, "room", id);
    remove_matching(p.doors, [&](const TadsDoor& d) { return d.room_a == id || d.room_b == id; });
    for (TadsRoom& room : p.rooms) {
        TextMap kept;
        for (const auto& [direction, destination] : room.exits)
            if (destination != id) kept.set(direction, destination);
        room.exits = std::move(kept);
    }
    // The deletion is refused when no room would remain.
    if (p.start_room == id) p.start_room = p.rooms.front().identifier;
}

void delete_object(TadsProject& p, const std::string& id) {
    remove_identifier(p.objects, id);
    remove_interactions_naming(p, id);
    remove_matching(p.give_rules, [&](const TadsGiveRule& g) { return g.object_id == id; });
    remove_matching(p.verbs, [&](const TadsVerb& v) { return v.target_kind == "object" && v.target_id == id; });
    remove_endings_triggered_by(p, "object", id);
    // Only a direct deletion: a door whose key went with its room stays
    // locked, for the health report to name.
    for (TadsDoor& door : p.doors) {
        if (door.key_object == id) {
            door.key_object.clear();
            door.locked = false;
        }
    }
}

void delete_actor(TadsProject& p, const std::string& id) {
    remove_identifier(p.actors, id);
    remove_matching(p.topics, [&](const TadsTopic& t) { return t.actor_id == id; });
    remove_interactions_naming(p, id);
    remove_matching(p.give_rules, [&](const TadsGiveRule& g) { return g.actor_id == id; });
    remove_matching(p.verbs, [&](const TadsVerb& v) { return v.target_kind == "actor" && v.target_id == id; });
    remove_endings_triggered_by(p, "actor", id);
}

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

void TadsWorkspace::delete_selected() {
    const std::optional<TadsItemData> data = selected_data();
    if (!data) return;
    const std::string& kind = data->kind();
    // A copy: the selection key is compared, not the record it found.
    const std::string id = data->identifier();
    if (kind == "room") {
        const TadsRoom* room = project.room_by_id(id);
        if (!room) return;
        const bool another = std::any_of(project.rooms.begin(), project.rooms.end(),
                                         [&](const TadsRoom& r) { return r.identifier != id; });
        if (!another) {
            _prompter.message("A TADS project must keep at least one room.", "Cannot delete room",
                              MessageKind::INFORMATION);
            return;
        }
        if (!_prompter.ask("Delete room '" + room->name + "'? Objects in it will also be removed.", "Delete room",
                           MessageKind::QUESTION, false))
            return;
        delete_room(project, id);
    } else if (kind == "connection") {
        if (TadsRoom* room = project.room_by_id(id); room && data->direction()) room->exits.erase(*data->direction());
    } else if (kind == "object") {
        const TadsObject* object = project.object_by_id(id);
        if (!object) return;
        if (!_prompter.ask("Delete object '" + object->name + "'?", "Delete object", MessageKind::QUESTION, false))
            return;
        delete_object(project, id);
    } else if (kind == "actor") {
        delete_actor(project, id);
    } else if (kind == "door") {
        remove_identifier(project.doors, id);
        remove_interactions_naming(project, id);
    } else if (kind == "variable") {
        delete_variable(project, id);
    } else if (kind == "ending") {
        delete_ending(project, id);
    } else if (kind == "topic") {
        remove_identifier(project.topics, id);
    } else if (kind == "event") {
        remove_identifier(project.events, id);
    } else if (kind == "verb") {
        remove_identifier(project.verbs, id);
    } else if (kind == "interaction") {
        remove_identifier(project.interactions, id);
    } else if (kind == "give_rule") {
        remove_identifier(project.give_rules, id);
    } else {
        return;
    }
    _save_and_refresh(std::nullopt);
    _view.focus_explorer();
}

// ---------------------------------------------------------------- the context menu

std::vector<TadsMenuEntry> context_menu_entries(const TadsProject& project,
                                                const std::optional<TadsItemData>& selected) {
    const bool rooms = !project.rooms.empty();
    const bool two_rooms = project.rooms.size() >= 2;
    const bool actors = !project.actors.empty();
    const bool objects = !project.objects.empty();
    std::vector<TadsMenuEntry> entries;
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

    static constexpr std::array<std::string_view, 12> ITEM_KINDS{
        "room", "connection", "object", "actor", "topic", "door",
        "event", "variable", "verb", "interaction", "give_rule", "ending"};
    if (!selected || std::find(ITEM_KINDS.begin(), ITEM_KINDS.end(), selected->kind()) == ITEM_KINDS.end())
        return entries;
    const std::string& kind = selected->kind();
    const auto is = [&](std::initializer_list<std::string_view> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    entries.push_back({});
    add(true, "Edit", "edit_selected");
    add(is({"room", "object", "actor", "variable", "verb"}), "Duplicate", "duplicate_selected");
    add(kind == "room", "Set as starting room", "set_start_room");
    add(is({"room", "object", "actor", "variable", "ending"}), "Show references", "show_references");
    add(true, "Delete", "delete_selected");
    return entries;
}

}  // namespace quill::creator_ui::tads
