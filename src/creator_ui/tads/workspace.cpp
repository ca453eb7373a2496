/*
 * Turns a TADS project into the labelled tree the explorer draws, and carries out the commands
 * that search, cross-reference, add, edit, duplicate and rename its records. A command finds the
 * selected record by asking the view for a path of indexes into _nodes, lets a dialog or prompt
 * collect values, changes the project, and hands over to _save_and_refresh, which stores it,
 * rebuilds tree and source and selects the record again. Records refer to each other by
 * identifier, so edits and renames keep identifiers and new records get one no other record has. A
 * path or node pointer holds only until the next refresh replaces _nodes.
 */
#include "creator_ui/tads/workspace.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>

#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/library_symbols.h"
#include "creator_ui/tads/preflight.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

// Looks the direction up in the table from front to back. A direction the table lacks gives
// nothing, and _set_connection then writes the one exit alone, even when a two-way connection was
// asked for.
std::optional<std::string_view> reverse_direction(std::string_view direction) {
    for (const auto& [code, opposite] : REVERSE_DIRECTIONS)
        if (code == direction) return opposite;
    return std::nullopt;
}

// ---------------------------------------------------------------- explorer

namespace {

// Each record's name by identifier, the first record of an identifier
// winning as the project's own lookups do; built once per tree, since every
// exit, object, character and rule names a record of another list.
using NameIndex = std::unordered_map<std::string_view, const std::string*>;

// The index copies no text: its keys are views of the records' identifiers and its values point at
// their names. It is good only while the list it was built from is neither changed nor moved.
template <class Record>
NameIndex index_names(const std::vector<Record>& records) {
    NameIndex names;
    names.reserve(records.size());
    // try_emplace leaves a key that is already there alone. An assignment through the index
    // operator would let the last of two records with one identifier win instead of the first.
    for (const Record& record : records) names.try_emplace(record.identifier, &record.name);
    return names;
}

// The indexes of the four lists whose names appear in other records' labels. They borrow from the
// project, so the object must not outlive it or live through an edit; explorer_nodes keeps it for
// one call.
struct ProjectNames {
    explicit ProjectNames(const TadsProject& project)
        : rooms(index_names(project.rooms)),
          objects(index_names(project.objects)),
          actors(index_names(project.actors)),
          doors(index_names(project.doors)) {}
    NameIndex rooms, objects, actors, doors;
};

// The name of the record of that identifier, else null.
const std::string* name_in(const NameIndex& names, const std::string& identifier) {
    const auto found = names.find(identifier);
    return found == names.end() ? nullptr : found->second;
}

// The name, else the identifier itself: a reference that finds nothing still
// shows what it names.
std::string name_or_identifier(const NameIndex& names, const std::string& identifier) {
    const std::string* name = name_in(names, identifier);
    return name ? *name : identifier;
}

// The same for a single lookup, where an index would not pay.
template <class Record>
const std::string* name_in(const std::vector<Record>& records, const std::string& identifier) {
    for (const Record& record : records)
        if (record.identifier == identifier) return &record.name;
    return nullptr;
}

template <class Record>
std::string name_or_identifier(const std::vector<Record>& records, const std::string& identifier) {
    const std::string* name = name_in(records, identifier);
    return name ? *name : identifier;
}

// " in " and the room's name, or nothing when no room has the identifier.
std::string located_in(const ProjectNames& names, const std::string& location) {
    // Unlike name_or_identifier, a location that matches no room is left out of the label: an
    // object Lamp reads "Lamp in Hall" when its room is found and plain "Lamp" otherwise.
    const std::string* room = name_in(names.rooms, location);
    return room ? " in " + *room : std::string();
}

// An interaction's participant: an object's name, else a character's, else
// a door's, else the identifier.
std::string participant_name(const ProjectNames& names, const std::string& identifier) {
    // A participant is stored without its kind, so the three lists are tried in turn. If an object
    // and a character shared an identifier, the object's name would be shown.
    if (const std::string* name = name_in(names.objects, identifier)) return *name;
    if (const std::string* name = name_in(names.actors, identifier)) return *name;
    if (const std::string* name = name_in(names.doors, identifier)) return *name;
    return identifier;
}

// The mark follows from comparing identifiers, so when start_room matches no room, no row carries
// it.
std::string room_label(const TadsProject& project, const TadsRoom& room) {
    return room.identifier == project.start_room ? room.name + " [start]" : room.name;
}

// A target is shown only for the kinds object and actor, and only when the record is found. Any
// other kind, or a target that is gone, leaves the bare command, where interaction_label would
// show the identifier.
std::string verb_label(const ProjectNames& names, const TadsVerb& verb) {
    const std::string* target = nullptr;
    if (verb.target_kind == "object") target = name_in(names.objects, verb.target_id);
    if (verb.target_kind == "actor") target = name_in(names.actors, verb.target_id);
    return target ? verb.command + " -> " + *target : verb.command;
}

// The action code is made readable by turning underscores into blanks. With the name Open chest,
// an action code open_with, the object Chest and the target Key, the label is "Open chest [open
// with]: Chest -> Key"; an empty target drops the arrow and what follows.
std::string interaction_label(const ProjectNames& names, const TadsInteraction& interaction) {
    std::string action = interaction.action_type;
    std::replace(action.begin(), action.end(), '_', ' ');
    std::string label = interaction.name + " [" + action + "]: " + participant_name(names, interaction.object_id);
    if (!interaction.target_id.empty()) label += " -> " + participant_name(names, interaction.target_id);
    return label;
}

// The data holds the kind's code, such as actor, and not the word shown to the author. The
// commands choose what to do by this code, so it must match the codes they compare with.
TadsNode node(std::string label, std::string kind, const std::string& identifier) {
    return {.label = std::move(label), .data = TadsItemData(std::move(kind), identifier)};
}

// A heading's data has the kind category, which the item commands do not handle: editing does
// nothing on it, and duplicating, renaming and references answer with a message.
TadsNode category(std::string label, std::string key) {
    return {.label = std::move(label), .data = TadsItemData("category", std::move(key)), .expanded = true};
}

}  // namespace

// Builds the whole tree anew from the project, labels included, and keeps nothing between calls. A
// reference to a missing room, or a give rule's missing item or receiver, shows the identifier, so
// a broken record still has a row that can be selected.
std::vector<TadsNode> explorer_nodes(const TadsProject& project) {
    const ProjectNames names(project);
    std::vector<TadsNode> categories;
    // Room for the ten headings added below. Each is filled through a reference into this vector,
    // which growing would invalidate; raise the number when a heading is added.
    categories.reserve(10);

    // Rooms must stay the first heading: refresh selects the path {0, 0} and counts on it being
    // the first room.
    TadsNode& rooms = categories.emplace_back(category("Rooms", "rooms"));
    for (const TadsRoom& room : project.rooms) {
        // This reference points into rooms.children and holds only until the next room is
        // appended, so the exits are added within the same turn of the loop.
        TadsNode& room_node = rooms.children.emplace_back(node(room_label(project, room), "room", room.identifier));
        // Only the tree sorts exits; the room keeps its own order.
        std::vector<const TextMap::Entry*> exits;
        // Pointers to the stored entries are sorted in place of the entries, which leaves the
        // room's own order alone and copies no text.
        for (const TextMap::Entry& exit : room.exits) exits.push_back(&exit);
        // Sorted by the direction's text, so exits stored as north, then east, are shown as east,
        // then north.
        std::sort(exits.begin(), exits.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        // An exit has no identifier of its own. Its data is the room's identifier together with
        // the direction, and record_name and _edit_connection need both to find it again.
        for (const TextMap::Entry* exit : exits)
            room_node.children.push_back(
                {.label = exit->first + " -> " + name_or_identifier(names.rooms, exit->second),
                 .data = TadsItemData("connection", room.identifier, exit->first)});
    }

    TadsNode& objects = categories.emplace_back(category("Objects", "objects"));
    for (const TadsObject& object : project.objects)
        objects.children.push_back(
            node(object.name + located_in(names, object.location), "object", object.identifier));

    // Each character's topics in the project's order, gathered in one pass.
    std::unordered_map<std::string_view, std::vector<const TadsTopic*>> topics_of;
    // Grouped by the identifier the topic names. A topic whose character does not exist lands in a
    // group that no character row asks for, so it has no row in the tree.
    for (const TadsTopic& topic : project.topics) topics_of[topic.actor_id].push_back(&topic);
    TadsNode& actors = categories.emplace_back(category("Characters", "actors"));
    for (const TadsActor& actor : project.actors) {
        TadsNode& actor_node = actors.children.emplace_back(
            node(actor.name + located_in(names, actor.location), "actor", actor.identifier));
        const auto topics = topics_of.find(actor.identifier);
        if (topics == topics_of.end()) continue;
        for (const TadsTopic* topic : topics->second)
            actor_node.children.push_back(node(topic->topic_kind + ": " + topic->keywords, "topic", topic->identifier));
    }

    // A door is shown with both its rooms, as in "Oak door: Hall <-> Cellar". Each side falls back
    // to the identifier by itself, so one missing room does not hide the other.
    TadsNode& doors = categories.emplace_back(category("Doors", "doors"));
    for (const TadsDoor& door : project.doors)
        doors.children.push_back(node(door.name + ": " + name_or_identifier(names.rooms, door.room_a) + " <-> " +
                                          name_or_identifier(names.rooms, door.room_b),
                                      "door", door.identifier));

    TadsNode& events = categories.emplace_back(category("Timed events", "events"));
    for (const TadsEvent& event : project.events)
        events.children.push_back(
            node(event.name + ": after " + std::to_string(event.turns) + " turn(s)", "event", event.identifier));

    TadsNode& variables = categories.emplace_back(category("Variables", "variables"));
    for (const TadsVariable& variable : project.variables)
        variables.children.push_back(node(variable.name + " = " + (variable.initial_value ? "true" : "false"),
                                          "variable", variable.identifier));

    TadsNode& verbs = categories.emplace_back(category("Custom verbs", "verbs"));
    for (const TadsVerb& verb : project.verbs)
        verbs.children.push_back(node(verb_label(names, verb), "verb", verb.identifier));

    TadsNode& interactions = categories.emplace_back(category("Interactions", "interactions"));
    for (const TadsInteraction& interaction : project.interactions)
        interactions.children.push_back(
            node(interaction_label(names, interaction), "interaction", interaction.identifier));

    // The row is made from the item and its receiver, not from the rule's own name. Search results
    // and status messages use that name, so the two can read differently for one rule.
    TadsNode& give_rules = categories.emplace_back(category("Give interactions", "give_rules"));
    for (const TadsGiveRule& rule : project.give_rules)
        give_rules.children.push_back(node(name_or_identifier(names.objects, rule.object_id) + " -> " +
                                               name_or_identifier(names.actors, rule.actor_id),
                                           "give_rule", rule.identifier));

    TadsNode& endings = categories.emplace_back(category("Win and loss conditions", "endings"));
    for (const TadsEnding& ending : project.endings)
        endings.children.push_back(
            node(ending.name + " (" + ending.ending_type + ")", "ending", ending.identifier));

    return categories;
}

// Maps a kind's code to the word used in messages, for example give_rule to "give interaction". An
// unknown code comes back unchanged, so a sentence still has a word in that place; name_refusal
// reads its first letter to choose the article.
std::string kind_word(std::string_view kind) {
    static constexpr std::pair<std::string_view, std::string_view> WORDS[] = {
        {"room", "room"},           {"connection", "connection"}, {"object", "object"},
        {"actor", "character"},     {"topic", "topic"},           {"door", "door"},
        {"event", "timed event"},   {"variable", "variable"},     {"verb", "custom verb"},
        {"interaction", "interaction"}, {"give_rule", "give interaction"}, {"ending", "ending"},
    };
    for (const auto& [code, word] : WORDS)
        if (code == kind) return std::string(word);
    return std::string(kind);
}

// What a message calls the record, read from the project as it is now. An exit becomes "Hall north
// to Cellar" and a topic, which is known by its keywords, gives those. A record or exit that is
// gone, or a kind without records such as category, gives nothing, and callers must expect that.
std::optional<std::string> record_name(const TadsProject& project, const TadsItemData& data) {
    const std::string& id = data.identifier();
    const std::string& kind = data.kind();
    if (kind == "connection") {
        const TadsRoom* room = project.room_by_id(id);
        // The conditional guards two cases before the look-up: the room may no longer exist, and
        // the data may carry no direction. Either one ends as a missing exit.
        const std::string* destination = room && data.direction() ? room->exits.find(*data.direction()) : nullptr;
        if (!destination) return std::nullopt;
        return room->name + " " + *data.direction() + " to " + name_or_identifier(project.rooms, *destination);
    }
    if (kind == "topic") {
        const TadsTopic* topic = project.topic_by_id(id);
        return topic ? std::optional(topic->keywords) : std::nullopt;
    }
    // A kind equals at most one of these codes, so one list at most is searched and the order of
    // the lines has no effect. A new kind of record with a name needs a line here, or its messages
    // lose the name.
    const std::string* name = nullptr;
    if (kind == "room") name = name_in(project.rooms, id);
    if (kind == "object") name = name_in(project.objects, id);
    if (kind == "actor") name = name_in(project.actors, id);
    if (kind == "door") name = name_in(project.doors, id);
    if (kind == "event") name = name_in(project.events, id);
    if (kind == "variable") name = name_in(project.variables, id);
    if (kind == "verb") name = name_in(project.verbs, id);
    if (kind == "interaction") name = name_in(project.interactions, id);
    if (kind == "give_rule") name = name_in(project.give_rules, id);
    if (kind == "ending") name = name_in(project.endings, id);
    return name ? std::optional(*name) : std::nullopt;
}

// The longer form, for use inside a sentence: "the north exit of 'Hall' to 'Cellar'" for an exit,
// "timed event 'Storm'" for other records. It gives nothing in the same cases as record_name.
std::optional<std::string> record_phrase(const TadsProject& project, const TadsItemData& data) {
    if (data.kind() == "connection") {
        const TadsRoom* room = project.room_by_id(data.identifier());
        const std::string* destination = room && data.direction() ? room->exits.find(*data.direction()) : nullptr;
        if (!destination) return std::nullopt;
        return "the " + *data.direction() + " exit of '" + room->name + "' to '" +
               name_or_identifier(project.rooms, *destination) + "'";
    }
    const std::optional<std::string> name = record_name(project, data);
    if (!name) return std::nullopt;
    return kind_word(data.kind()) + " '" + *name + "'";
}

namespace {

// The name of the first record of the list, other than the one of identifier
// self, whose name folds to folded.
template <class Record>
const std::string* name_holder(const std::vector<Record>& records, const std::string& folded, std::string_view self) {
    // The records' names are stripped and folded here, but folded must arrive that way already or
    // nothing matches. Passing a record's own identifier as self keeps it from clashing with its
    // own name; an empty self, as when adding, skips no record that has an identifier.
    for (const Record& record : records)
        if (record.identifier != self && text::casefold(text::strip(record.name)) == folded) return &record.name;
    return nullptr;
}

// What the player types for a name, to compare two names by: its words,
// case-folded.
std::string typed_words(std::string_view name) { return text::casefold(text::join(vocabulary_words(name), " ")); }

// The first thing, character or door other than the one of identifier self
// that the player would type as typed; its kind code goes to kind.
template <class Record>
const std::string* typed_holder(const std::vector<Record>& records, const std::string& typed, std::string_view self) {
    // Compares by typed words and not by the written name. An empty typed would match every record
    // whose name yields no words, which is why name_refusal does not call this with one.
    for (const Record& record : records)
        if (record.identifier != self && typed_words(record.name) == typed) return &record.name;
    return nullptr;
}

// Words the parser takes for the player, or for someone already
// mentioned, before any name: a character called so could never be named.
constexpr std::string_view PLAYER_WORDS[] = {"me", "myself", "you", "yourself", "yourselves"};
// Kept apart from the player's words because the refusal gives a different reason for each group:
// these stand for someone already mentioned.
constexpr std::string_view PRONOUN_WORDS[] = {"it", "itself", "him", "himself", "her", "herself",
                                              "them", "themself", "themselves"};

// The whole typed phrase is compared, not its single words: "her" is refused for a character,
// while a name that still has several words is not refused for containing it.
bool is_one_of(std::string_view word, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

// Returns the sentence that tells why the name cannot be used, or nothing when it can. Three
// checks run in turn: reserved words for a character, the same name within the kind's own list,
// and, for objects, characters and doors, the same typed words in any of those three lists.
// Editing must pass the record's own identifier as self, or keeping a name would be refused.
std::optional<std::string> name_refusal(const TadsProject& project, std::string_view kind, std::string_view name,
                                        std::string_view self) {
    const std::string folded = text::casefold(text::strip(name));
    // A blank name is not refused here, as there is nothing to compare. A caller that needs a name
    // has to ask for one itself, as rename_selected does before it calls this.
    if (folded.empty()) return std::nullopt;
    const bool typed_kind = kind == "object" || kind == "actor" || kind == "door";
    // Left empty for the other kinds, which keeps them out of the comparison across lists further
    // down.
    const std::string typed = typed_kind ? typed_words(name) : std::string();
    if (kind == "actor" && (is_one_of(typed, PLAYER_WORDS) || is_one_of(typed, PRONOUN_WORDS))) {
        // The same sentence serves both groups of words; this only picks whether the word stands
        // for the player or for someone already mentioned.
        const bool player = is_one_of(typed, PLAYER_WORDS);
        return "A character cannot be called '" + std::string(text::strip(name)) + "': the player's commands take \"" +
               typed + "\" for " + (player ? "the player" : "someone already mentioned") +
               ". Give the character another name.";
    }
    // Within a kind, names are compared whole, apart from case and surrounding blanks, so "Hall"
    // and " hall " clash. A room and a variable may share a name, since only the record's own list
    // is looked at.
    const std::string* other = nullptr;
    if (kind == "room") other = name_holder(project.rooms, folded, self);
    if (kind == "object") other = name_holder(project.objects, folded, self);
    if (kind == "actor") other = name_holder(project.actors, folded, self);
    if (kind == "door") other = name_holder(project.doors, folded, self);
    if (kind == "event") other = name_holder(project.events, folded, self);
    if (kind == "variable") other = name_holder(project.variables, folded, self);
    if (kind == "verb") other = name_holder(project.verbs, folded, self);
    if (kind == "interaction") other = name_holder(project.interactions, folded, self);
    if (kind == "give_rule") other = name_holder(project.give_rules, folded, self);
    if (kind == "ending") other = name_holder(project.endings, folded, self);
    // The player names things, characters and doors by the same words: two
    // of them typed alike could never be told apart.
    std::string_view other_kind = kind;
    if (!other && typed_kind && !typed.empty()) {
        // Each condition assigns and tests at once, so the first list with a match fills both
        // other and other_kind. The kind found may differ from the kind asked about: an object to
        // be called Gate is refused with "There is already a door named 'Gate'" when a door has
        // that name.
        if ((other = typed_holder(project.objects, typed, self))) other_kind = "object";
        else if ((other = typed_holder(project.actors, typed, self))) other_kind = "actor";
        else if ((other = typed_holder(project.doors, typed, self))) other_kind = "door";
    }
    if (!other) return std::nullopt;
    const std::string word = kind_word(other_kind);
    // Chooses the article by the word's first letter, giving "an object" or "an ending" but "a
    // room" or "a custom verb".
    const bool vowel = std::string_view("aeiou").find(word.front()) != std::string_view::npos;
    return std::string("There is already ") + (vowel ? "an " : "a ") + word + " named '" + *other +
           "'. Give this one another name.";
}

// Two topics clash when they belong to the same character, are of the same topic kind and have the
// same keywords in any order. An ask topic and a tell topic with equal words may therefore stand
// side by side, as may equal topics of two characters.
std::optional<std::string> topic_refusal(const TadsProject& project, const TadsTopic& topic, std::string_view self) {
    const auto words_of = [](std::string_view keywords) {
        std::vector<std::string> words = vocabulary_words(text::casefold(keywords));
        // Sorted so that word order does not count: "storm sea" and "sea storm" both become sea,
        // storm and compare equal.
        std::sort(words.begin(), words.end());
        return words;
    };
    const std::vector<std::string> words = words_of(topic.keywords);
    // Keywords that yield no words are let through here; otherwise two such topics would count as
    // equal.
    if (words.empty()) return std::nullopt;
    for (const TadsTopic& other : project.topics) {
        // The identifier, character and kind are compared first, so the keywords are split and
        // sorted only for topics that could really clash.
        if (other.identifier == self || other.actor_id != topic.actor_id || other.topic_kind != topic.topic_kind ||
            words_of(other.keywords) != words)
            continue;
        const TadsActor* actor = project.actor_by_id(topic.actor_id);
        const std::string who = actor ? actor->name : topic.actor_id;
        return who + " already has the topic " + (topic.topic_kind == "tell" ? "tell about '" : "ask about '") +
               other.keywords + "'. Give this one other words, or edit that topic.";
    }
    return std::nullopt;
}

// Works in two passes. The first only chooses the new identifiers, walking the lists in a fixed
// order; the second rewrites records and references together. Changing records during the first
// pass would leave later references naming an identifier that no longer exists. The result lists
// old and new in the order they were chosen.
std::vector<std::pair<std::string, std::string>> renumber_library_identifiers(TadsProject& project) {
    std::vector<std::pair<std::string, std::string>> renamed;
    // A copy that grows with each new identifier below, so that two records renumbered in one call
    // cannot be given the same one.
    std::set<std::string> taken = taken_identifiers(project);
    std::unordered_map<std::string, std::string> new_of;
    const auto renumber = [&](auto& list) {
        for (auto& record : list) {
            // Records that share an identifier are entered once and so follow to the same new one:
            // a reference cannot tell them apart, and the list of changes does not name them
            // twice.
            if (!is_library_symbol(record.identifier) || new_of.contains(record.identifier)) continue;
            // This relies on the old identifier being in taken. _unique_identifier returns a
            // candidate that is free unchanged, and the record would then keep the name it must
            // lose.
            const std::string fresh = TadsWorkspace::_unique_identifier(record.identifier, taken);
            taken.insert(fresh);
            new_of.emplace(record.identifier, fresh);
            renamed.emplace_back(record.identifier, fresh);
        }
    };
    renumber(project.rooms);
    renumber(project.objects);
    renumber(project.actors);
    renumber(project.topics);
    renumber(project.doors);
    renumber(project.events);
    renumber(project.variables);
    renumber(project.verbs);
    renumber(project.interactions);
    renumber(project.give_rules);
    renumber(project.endings);
    // With nothing renamed, the project is left untouched and the second pass is saved.
    if (renamed.empty()) return renamed;

    // Replaces a field only when it equals an old identifier exactly, so empty fields and
    // references to other records stay as they are. One map serves the records of every kind.
    const auto follow = [&](std::string& field) {
        if (auto found = new_of.find(field); found != new_of.end()) field = found->second;
    };
    // Custom verbs, interactions and give rules carry the same three references, so one generic
    // helper covers them. A reference field added to a rule must be followed here too, or it would
    // keep the old identifier.
    const auto follow_rule = [&](auto& rule) {
        follow(rule.condition_variable);
        follow(rule.effect_variable);
        follow(rule.ending_id);
    };
    const auto follow_all = [&](auto& list, auto&& fields) {
        for (auto& record : list) {
            follow(record.identifier);
            fields(record);
        }
    };
    follow(project.start_room);
    follow_all(project.rooms, [&](TadsRoom& room) {
        // The loop below works on copies of the entries, so changing a target there does not reach
        // the stored exits. A new map is filled with the same directions and then put in place of
        // the old one.
        TextMap exits;
        for (auto [direction, target] : room.exits) {
            follow(target);
            exits.set(direction, target);
        }
        room.exits = std::move(exits);
    });
    follow_all(project.objects, [&](TadsObject& object) { follow(object.location); });
    follow_all(project.actors, [&](TadsActor& actor) { follow(actor.location); });
    follow_all(project.topics, [&](TadsTopic& topic) { follow(topic.actor_id); });
    follow_all(project.doors, [&](TadsDoor& door) {
        follow(door.room_a);
        follow(door.room_b);
        follow(door.key_object);
    });
    follow_all(project.events, [&](TadsEvent& event) { follow(event.effect_variable); });
    // Variables refer to no other record; the empty callback means that only their own identifier
    // is replaced.
    follow_all(project.variables, [](TadsVariable&) {});
    follow_all(project.verbs, [&](TadsVerb& verb) {
        follow(verb.target_id);
        follow_rule(verb);
    });
    follow_all(project.interactions, [&](TadsInteraction& item) {
        follow(item.object_id);
        follow(item.target_id);
        follow_rule(item);
    });
    follow_all(project.give_rules, [&](TadsGiveRule& rule) {
        follow(rule.object_id);
        follow(rule.actor_id);
        follow_rule(rule);
    });
    // One field holds the target, be it a room, an object, a character or a variable. As the map
    // covers every kind, trigger_kind need not be looked at.
    follow_all(project.endings, [&](TadsEnding& ending) { follow(ending.trigger_target); });
    return renamed;
}

// Tells the author which identifiers changed, or gives nothing when none did, which the
// workspace's own renumber_library_identifiers takes as the sign that there is nothing to save.
std::optional<std::string> renumbering_notice(const std::vector<std::pair<std::string, std::string>>& renamed) {
    if (renamed.empty()) return std::nullopt;
    std::vector<std::string> changes;
    for (const auto& [old_identifier, new_identifier] : renamed) changes.push_back(old_identifier + " is now " + new_identifier);
    std::string list;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Puts the separator before each entry but the first. Two changes read "a and b"; with
        // three, the second entry gets ", " and the third ", and ", giving "a, b, and c".
        if (i > 0) list += i + 1 == changes.size() ? (changes.size() > 2 ? ", and " : " and ") : ", ";
        list += changes[i];
    }
    // Counts identifiers and not records, and chooses the singular or plural wording for both
    // halves of the sentence.
    const bool one = renamed.size() == 1;
    return std::string(one ? "An item of this project had an identifier" : "Items of this project had identifiers") +
           " that the TADS library uses, which the story could not be built with: " + list +
           ". Everything that named " + (one ? "it" : "them") + " follows; nothing was removed.";
}

std::string project_summary(const TadsProject& project) {
    const auto count = [](const auto& list) { return std::to_string(list.size()); };
    return count(project.rooms) + " room(s), " + count(project.objects) + " object(s), " + count(project.actors) +
           " character(s), " + count(project.doors) + " door(s), " + count(project.events) + " timed event(s), " +
           count(project.verbs) + " custom verb(s), " + count(project.interactions) + " interaction(s), " +
           count(project.give_rules) + " give interaction(s), " + count(project.topics) + " topic(s), " +
           count(project.variables) + " variable(s), " + count(project.endings) +
           " ending(s). Generated TADS source is read only.";
}

// ---------------------------------------------------------------- the workspace

TadsWorkspace::TadsWorkspace(TadsProject project_, Prompter& prompter, TadsDialogs& dialogs, TadsWorkspaceView& view)
    : project(std::move(project_)), _prompter(prompter), _dialogs(dialogs), _view(view) {}

// The default for a view with no wish of its own: the source is generated at once and shown from
// its start. TadsCreatorWindow overrides it so that it can put off filling its source view.
void TadsWorkspaceView::show_source_of(const TadsProject& project) { show_source(generate_source(project), 0); }

// The order matters. _nodes is replaced before the view is told, since a path from the view is
// looked up in it, and a row can be selected only once the rows are shown. The summary comes last,
// so a caller with a status of its own must show it after this returns.
void TadsWorkspace::refresh(const std::optional<TadsItemData>& select_data) {
    _nodes = explorer_nodes(project);
    _view.show_explorer(_nodes);
    _view.show_source_of(project);
    if (select_data) {
        // When the tree has no such node, no row is selected by this call; it does not fall back
        // to the first room.
        _select_data({}, *select_data);
    } else if (!project.rooms.empty()) {
        // The first child of the first heading, which is the first room; the check above makes
        // sure that there is one.
        _view.select_node({0, 0});
    }
    _view.show_summary(project_summary(project));
}

// Follows the path one index for each level: {0, 2, 1} is the second exit of the third room. An
// empty path or an index past the end gives null, so an outdated path cannot read beyond a list,
// though it may reach another node. The pointer is good until _nodes is rebuilt.
const TadsNode* TadsWorkspace::node_at(const TadsNodePath& path) const {
    const std::vector<TadsNode>* level = &_nodes;
    const TadsNode* found = nullptr;
    for (std::size_t index : path) {
        if (index >= level->size()) return nullptr;
        found = &(*level)[index];
        level = &found->children;
    }
    return found;
}

std::optional<TadsNodePath> TadsWorkspace::_find_data_recursive(const TadsNodePath& item,
                                                                const TadsItemData& wanted) const {
    // Depth first: the node at item is tested before its children, and the first match in tree
    // order wins. An empty item stands for the level of the headings, which has no node to test.
    const std::vector<TadsNode>* children = &_nodes;
    if (!item.empty()) {
        const TadsNode* here = node_at(item);
        if (!here) return std::nullopt;
        if (here->data == wanted) return item;
        children = &here->children;
    }
    // One path serves all the children, its last index overwritten in turn: below {0} the loop
    // tries {0, 0}, then {0, 1} and so on. The path that matched is handed back whole.
    TadsNodePath child = item;
    child.push_back(0);
    for (std::size_t i = 0; i < children->size(); ++i) {
        child.back() = i;
        if (auto found = _find_data_recursive(child, wanted)) return found;
    }
    return std::nullopt;
}

// Searches what lies below root, root itself not included; an empty root means the whole tree.
// Without a match the view is not called, so the selection stays as it was.
void TadsWorkspace::_select_data(const TadsNodePath& root, const TadsItemData& wanted) {
    const std::vector<TadsNode>* children = &_nodes;
    if (!root.empty()) {
        const TadsNode* here = node_at(root);
        if (!here) return;
        children = &here->children;
    }
    TadsNodePath child = root;
    child.push_back(0);
    for (std::size_t i = 0; i < children->size(); ++i) {
        child.back() = i;
        if (auto found = _find_data_recursive(child, wanted)) {
            _view.select_node(*found);
            return;
        }
    }
}

// Returns a copy of the node's data. Commands keep it while they change the project and refresh,
// when the node it came from has been replaced.
std::optional<TadsItemData> TadsWorkspace::selected_data() {
    const std::optional<TadsNodePath> path = _view.selected_node();
    if (!path) return std::nullopt;
    const TadsNode* selected = node_at(*path);
    if (!selected) return std::nullopt;
    return selected->data;
}

// ---------------------------------------------------------------- search

namespace {

// One kind of searched record: its label prefix, what the label shows, its
// data's kind word and the texts searched, in order.
template <class Record>
void search_list(const std::vector<Record>& records, const std::string& needle, std::string_view prefix,
                 const std::string& kind, const std::function<const std::string&(const Record&)>& display,
                 const std::function<std::vector<const std::string*>(const Record&)>& texts,
                 std::vector<TadsSearchResult>& results) {
    // Adds at most one result for each record, however many of its texts match, in the project's
    // order. The texts arrive as pointers to the record's own fields, so nothing is copied until
    // they are joined.
    for (const Record& record : records) {
        std::string joined;
        bool first = true;
        for (const std::string* text : texts(record)) {
            // A flag is used because an empty joined text does not mean the first turn: with an
            // empty name and the description "lamp" the result is " lamp", blank included.
            if (!first) joined += ' ';
            joined += *text;
            first = false;
        }
        // Folded as a whole, so that a needle may span the joining blank.
        if (text::casefold(joined).find(needle) != std::string::npos)
            results.push_back({std::string(prefix) + display(record), TadsItemData(kind, record.identifier)});
    }
}

}  // namespace

std::vector<TadsSearchResult> TadsWorkspace::_project_search_results(const std::string& query) const {
    // Folded, then stripped; blanks inside stay, and the needle is one piece.
    const std::string needle = text::strip(text::casefold(query));
    std::vector<TadsSearchResult> results;
    // An empty needle is found in any text, so a blank query would otherwise list the whole
    // project.
    if (needle.empty()) return results;
    // The name serves as the label for most kinds. Topics show their keywords and verbs their
    // command instead, through lambdas of their own.
    const auto name = [](const auto& record) -> const std::string& { return record.name; };

    search_list<TadsRoom>(project.rooms, needle, "Room: ", "room", name,
                          [](const TadsRoom& r) { return std::vector{&r.name, &r.description}; }, results);
    search_list<TadsObject>(project.objects, needle, "Object: ", "object", name,
                            [](const TadsObject& o) { return std::vector{&o.name, &o.description}; }, results);
    search_list<TadsActor>(
        project.actors, needle, "Character: ", "actor", name,
        [](const TadsActor& a) { return std::vector{&a.name, &a.description, &a.greeting, &a.response}; }, results);
    search_list<TadsTopic>(
        project.topics, needle, "Topic: ", "topic", [](const TadsTopic& t) -> const std::string& { return t.keywords; },
        [](const TadsTopic& t) { return std::vector{&t.keywords, &t.response}; }, results);
    // The identifier is searched along with the name, so a variable can also be found by the one
    // it has in the generated project.
    search_list<TadsVariable>(project.variables, needle, "Variable: ", "variable", name,
                              [](const TadsVariable& v) { return std::vector{&v.name, &v.identifier}; }, results);
    // The label shows the command, while the name and both texts are searched as well, so a result
    // may not contain the words that were typed.
    search_list<TadsVerb>(
        project.verbs, needle, "Verb: ", "verb", [](const TadsVerb& v) -> const std::string& { return v.command; },
        [](const TadsVerb& v) { return std::vector{&v.name, &v.command, &v.success_text, &v.failure_text}; },
        results);
    search_list<TadsEnding>(project.endings, needle, "Ending: ", "ending", name,
                            [](const TadsEnding& e) { return std::vector{&e.name, &e.message}; }, results);
    search_list<TadsDoor>(project.doors, needle, "Door: ", "door", name,
                          [](const TadsDoor& d) { return std::vector{&d.name}; }, results);
    search_list<TadsEvent>(project.events, needle, "Timed event: ", "event", name,
                           [](const TadsEvent& e) { return std::vector{&e.name, &e.message}; }, results);
    search_list<TadsInteraction>(
        project.interactions, needle, "Interaction: ", "interaction", name,
        [](const TadsInteraction& i) { return std::vector{&i.name, &i.success_text, &i.failure_text}; }, results);
    search_list<TadsGiveRule>(
        project.give_rules, needle, "Give interaction: ", "give_rule", name,
        [](const TadsGiveRule& g) { return std::vector{&g.name, &g.success_text, &g.failure_text}; }, results);
    return results;
}

void TadsWorkspace::search_project() {
    const std::optional<std::string> typed = _prompter.text_entry(
        "Search names, descriptions, dialogue, verbs and messages", "Search TADS project", "");
    // Nothing means the prompt was cancelled, which ends quietly. An empty answer goes on and is
    // told that no matches were found.
    if (!typed) return;
    const std::vector<TadsSearchResult> results = _project_search_results(*typed);
    if (results.empty()) {
        _prompter.message("No matches found.", "Search TADS project", MessageKind::INFORMATION);
        return;
    }
    const std::optional<TadsItemData> chosen = _dialogs.choose_search_result(results);
    if (!chosen) return;
    // The results carry the same data as the tree's nodes, which is how a chosen result leads to
    // its row. The focus then moves to the explorer so that the keyboard is on that row.
    _select_data({}, *chosen);
    _view.focus_explorer();
}

// ---------------------------------------------------------------- references

namespace {

// Every record that deleting the selected one would remove or change has a
// line, so that an author who checks before deleting is warned of it.

void room_references(const TadsProject& project, const std::string& id, std::vector<std::string>& lines) {
    // A room's exit that leads back to the room itself is listed too. For doors a single line is
    // enough, even when both sides are this room.
    for (const TadsRoom& room : project.rooms)
        for (const auto& [direction, destination] : room.exits)  // in stored order
            if (destination == id) lines.push_back("Room " + room.name + ": " + direction + " exit");
    for (const TadsObject& object : project.objects)
        if (object.location == id) lines.push_back("Object " + object.name + ": location");
    for (const TadsActor& actor : project.actors)
        if (actor.location == id) lines.push_back("Character " + actor.name + ": location");
    for (const TadsDoor& door : project.doors)
        if (door.room_a == id || door.room_b == id) lines.push_back("Door " + door.name);
    // The target alone does not tell what it names, so the trigger's kind is compared as well.
    for (const TadsEnding& ending : project.endings)
        if (ending.trigger_kind == "room" && ending.trigger_target == id) lines.push_back("Ending " + ending.name);
    if (project.start_room == id) lines.emplace_back("Project starting room");
}

void object_references(const TadsProject& project, const std::string& id, std::vector<std::string>& lines) {
    // An interaction's two participants carry no kind and are matched by identifier alone. One
    // that uses the object in both places gives two lines, since deleting would touch both.
    for (const TadsInteraction& interaction : project.interactions) {
        if (interaction.object_id == id) lines.push_back("Interaction " + interaction.name + ": primary item");
        if (interaction.target_id == id) lines.push_back("Interaction " + interaction.name + ": secondary target");
    }
    // A verb's target has a kind beside it, and both must agree before it counts as a use of this
    // object.
    for (const TadsVerb& verb : project.verbs)
        if (verb.target_kind == "object" && verb.target_id == id) lines.push_back("Verb " + verb.name + ": target");
    for (const TadsDoor& door : project.doors)
        if (door.key_object == id) lines.push_back("Door " + door.name + ": key");
    for (const TadsEnding& ending : project.endings)
        if (ending.trigger_kind == "object" && ending.trigger_target == id) lines.push_back("Ending " + ending.name);
    for (const TadsGiveRule& rule : project.give_rules)
        if (rule.object_id == id) lines.push_back("Give interaction " + rule.name + ": item given");
}

void actor_references(const TadsProject& project, const std::string& id, std::vector<std::string>& lines) {
    for (const TadsInteraction& interaction : project.interactions) {
        if (interaction.object_id == id) lines.push_back("Interaction " + interaction.name + ": primary character");
        if (interaction.target_id == id)
            lines.push_back("Interaction " + interaction.name + ": secondary character");
    }
    for (const TadsTopic& topic : project.topics)
        if (topic.actor_id == id) lines.push_back("Conversation topic " + topic.keywords);
    for (const TadsVerb& verb : project.verbs)
        if (verb.target_kind == "actor" && verb.target_id == id) lines.push_back("Verb " + verb.name + ": target");
    for (const TadsGiveRule& rule : project.give_rules)
        if (rule.actor_id == id) lines.push_back("Give interaction " + rule.name + ": receiving character");
    for (const TadsEnding& ending : project.endings)
        if (ending.trigger_kind == "actor" && ending.trigger_target == id) lines.push_back("Ending " + ending.name);
}

// The condition and effect lines of one kind of rule record.
template <class Rule>
void variable_uses(const std::vector<Rule>& rules, std::string_view word, const std::string& id,
                   std::vector<std::string>& lines) {
    // A rule that tests a variable and also sets it gives two lines, the condition first.
    for (const Rule& rule : rules) {
        if (rule.condition_variable == id) lines.push_back(std::string(word) + " " + rule.name + ": condition");
        if (rule.effect_variable == id) lines.push_back(std::string(word) + " " + rule.name + ": effect");
    }
}

void variable_references(const TadsProject& project, const std::string& id, std::vector<std::string>& lines) {
    variable_uses(project.verbs, "Verb", id, lines);
    variable_uses(project.interactions, "Interaction", id, lines);
    variable_uses(project.give_rules, "Give interaction", id, lines);
    // A timed event has an effect but no condition, so it is handled apart from the rules above.
    for (const TadsEvent& event : project.events)
        if (event.effect_variable == id) lines.push_back("Timed event " + event.name + ": effect");
    for (const TadsEnding& ending : project.endings)
        if (ending.trigger_kind == "variable" && ending.trigger_target == id)
            lines.push_back("Ending " + ending.name);
}

void ending_references(const TadsProject& project, const std::string& id, std::vector<std::string>& lines) {
    for (const TadsVerb& verb : project.verbs)
        if (verb.ending_id == id) lines.push_back("Verb " + verb.name + ": immediate ending");
    for (const TadsInteraction& interaction : project.interactions)
        if (interaction.ending_id == id) lines.push_back("Interaction " + interaction.name + ": immediate ending");
    for (const TadsGiveRule& rule : project.give_rules)
        if (rule.ending_id == id) lines.push_back("Give interaction " + rule.name + ": immediate ending");
}

// These are the kinds _references_to has a function for. The two must change together: a kind
// missing here is turned away by show_references, and one missing there would be told that nothing
// refers to it.
bool cross_referenced(std::string_view kind) {
    return kind == "room" || kind == "object" || kind == "actor" || kind == "variable" || kind == "ending";
}

}  // namespace

// A kind with no collector, such as door, gives an empty list. That means only that nothing was
// looked up, so show_references checks the kind before it calls this.
std::vector<std::string> TadsWorkspace::_references_to(const TadsItemData& data) const {
    std::vector<std::string> lines;
    const std::string& kind = data.kind();
    const std::string& id = data.identifier();
    if (kind == "room") room_references(project, id, lines);
    if (kind == "object") object_references(project, id, lines);
    if (kind == "actor") actor_references(project, id, lines);
    if (kind == "variable") variable_references(project, id, lines);
    if (kind == "ending") ending_references(project, id, lines);
    return lines;
}

bool TadsWorkspace::renumber_library_identifiers() {
    // The qualifier is needed: inside the class the plain name would find this member function and
    // not the free one that does the work.
    const std::optional<std::string> notice = renumbering_notice(tads::renumber_library_identifiers(project));
    if (!notice) return false;
    const std::optional<TadsItemData> selected = selected_data();
    // The notice is held back when the save fails at once, because the author has then already
    // been told of the failure with the lead given here. The function returns true either way, as
    // the project has changed.
    if (_save_and_refresh(selected, {}, "The new identifiers were given"))
        _prompter.message(*notice, "TADS project opened", MessageKind::INFORMATION);
    return true;
}

void TadsWorkspace::show_references() {
    const std::optional<TadsItemData> data = selected_data();
    if (!data || !cross_referenced(data->kind())) {
        _prompter.message("Select a room, object, character, variable or ending.", "References",
                          MessageKind::INFORMATION);
        return;
    }
    const std::vector<std::string> references = _references_to(*data);
    std::string message;
    // Each use becomes a line of its own starting with a dash, with line breaks only between the
    // lines.
    for (const std::string& reference : references) {
        if (!message.empty()) message += '\n';
        message += "- " + reference;
    }
    if (references.empty()) message = "Nothing currently refers to this item.";
    _prompter.message(message, "References to selected item", MessageKind::INFORMATION);
}

// ---------------------------------------------------------------- adding and editing

namespace {

// A text with its first letter in upper case, to begin a sentence.
std::string sentence(std::string text) {
    // The cast to unsigned char is required: toupper is undefined for the negative values a plain
    // char can have. Only the first byte changes, and an empty text is returned as it is.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// A text closed by a full stop, unless it already ends a sentence itself
// (a topic's keywords may be typed as "Rough seas.").
std::string closed(std::string text) {
    // Held as strings and not as characters because the ellipsis takes several bytes in UTF-8.
    // "Added room: Hall" gets a full stop, while "Added topic: Rough seas." stays as it is.
    static const std::vector<std::string> ends{".", "!", "?", "…"};
    for (const std::string& end : ends)
        if (text.ends_with(end)) return text;
    return text + ".";
}

}  // namespace

std::string TadsWorkspace::_new_identifier(const std::string& candidate) const {
    // Against every kind, the generated names and the keywords: an
    // identifier unique in its own list only gives a project that the
    // check before a build refuses, and no command can change it later.
    return _unique_identifier(candidate, taken_identifiers(project));
}

// Until this is called _saver is null and each save runs in the caller, with failures known on
// return. Afterwards edits are handed to the saver and failures arrive later, through the given
// GUI thread.
void TadsWorkspace::save_in_background(std::shared_ptr<GuiThread> gui) {
    _saver = std::make_unique<TadsProjectSaver>(std::move(gui));
}

// Only stores the project: it catches nothing and refreshes nothing, so the caller has to handle a
// failed save and show the result.
void TadsWorkspace::save_now() {
    if (_saver) {
        _saver->save_now(project);
    } else {
        save_tads_project(project);
    }
}

// Without a saver there is nothing to wait for, as each save has finished by the time its call
// returns.
void TadsWorkspace::wait_for_saves() {
    if (_saver) _saver->wait();
}

// Used by both ways of saving. With the lead "Room 'Hall' was added" the box starts "Room 'Hall'
// was added but not saved:", and the status "Added room: Hall." becomes "Added room: Hall. Not
// saved."; an empty status leaves the status line alone.
void TadsWorkspace::_tell_failed_save(const std::string& failure, const std::string& status, const std::string& lead) {
    // The change is made and kept; only the file lags behind it.
    const std::string what = lead.empty() ? "The change was made" : lead;
    _prompter.message(what + " but not saved: " + failure + " Press Ctrl+S to save it again.",
                      "Could not save TADS project", MessageKind::FAILURE);
    if (!status.empty()) _view.show_status(status + " Not saved.");
}

// The last step of the commands that change the project. With a saver it returns true as soon as
// the save is handed over, so true does not prove that the file is written; without one, false
// means that the write failed. The change stays in the project in both cases.
bool TadsWorkspace::_save_and_refresh(const std::optional<TadsItemData>& data, const std::string& status,
                                      const std::string& lead) {
    // The callback runs after this function has returned, so status and lead are captured by copy.
    // It also keeps this, so the workspace must still exist when a failure is reported;
    // wait_for_saves lets an owner wait for the saves first.
    if (_saver) {
        // Told when the thread finds it, after the status below.
        _saver->save(project, [this, status, lead](const std::string& failure) {
            _tell_failed_save(failure, status, lead);
        });
        refresh(data);
        if (!status.empty()) _view.show_status(status);
        return true;
    }
    // The failure is kept and told after the refresh. Told inside the catch, the box would stand
    // over the old tree, and the refresh would then replace the "Not saved." status with the
    // summary.
    std::optional<std::string> failure;
    try {
        save_tads_project(project);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The explorer shows the change either way: it is what the next save writes.
    refresh(data);
    if (failure) {
        _tell_failed_save(*failure, status, lead);
        return false;
    }
    if (!status.empty()) _view.show_status(status);
    return true;
}

// Runs one add or edit and reports it. The change returns the data of the record it touched,
// nothing when the dialog was cancelled or the record is gone, and throws EntryError to refuse; it
// must do so before altering the project, since nothing is undone or saved here. The result tells
// whether the project changed, not whether it was stored. Other exceptions pass through to the
// caller.
bool TadsWorkspace::_item_command(const std::function<std::optional<TadsItemData>()>& change, bool adding) {
    std::optional<TadsItemData> changed;
    try {
        changed = change();
    } catch (const EntryError& error) {
        _prompter.message(error.what(), "Check your entries", MessageKind::FAILURE);
        return false;
    }
    if (!changed) return false;
    // Read after the change, so an edit that renames a record is reported under its new name. The
    // name may be missing, and the sentences below are built to read well without it.
    const std::optional<std::string> name = record_name(project, *changed);
    const std::string word = kind_word(changed->kind());
    if (!adding) {
        // The lead is only used if saving fails. For a room called Hall it is "Room 'Hall' was
        // updated", while the status line says "Updated room: Hall."
        const std::string lead = sentence(word + (name ? " '" + *name + "'" : "") + " was updated");
        _save_and_refresh(*changed, closed("Updated " + word + (name ? ": " + *name : "")), lead);
        return true;
    }
    const std::string lead = sentence(word + (name ? " '" + *name + "'" : "") + " was added");
    _save_and_refresh(*changed, closed("Added " + word + (name ? ": " + *name : "")), lead);
    return true;
}

void TadsWorkspace::add_room() {
    const bool added = _item_command(
        [&]() -> std::optional<TadsItemData> {
            const std::optional<TadsRoom> values = _named("room", "", [&] { return _dialogs.room("", ""); });
            if (!values) return std::nullopt;
            // The identifier from the dialog is only a proposal; _new_identifier numbers it on
            // when it is taken.
            TadsRoom room{.identifier = _new_identifier(values->identifier), .name = values->name,
                          .description = values->description};
            // Made before the room is moved into the list, as its identifier can no longer be
            // relied on afterwards.
            TadsItemData added("room", room.identifier);
            project.rooms.push_back(std::move(room));
            return added;
        },
        true);
    if (added) _view.focus_explorer();
}

void TadsWorkspace::_edit_room(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsRoom* room = project.room_by_id(identifier);
        if (!room) return std::nullopt;
        const std::optional<TadsRoom> values =
            _named("room", identifier, [&] { return _dialogs.room(room->name, room->description); });
        if (!values) return std::nullopt;
        // Only the name and description are taken over, the two values the dialog was given. The
        // room keeps its identifier and exits, which replacing the whole record would lose.
        TadsRoom* edited = project.room_by_id(identifier);
        edited->name = values->name;
        edited->description = values->description;
        return TadsItemData("room", identifier);
    });
}

void TadsWorkspace::add_connection() {
    if (project.rooms.size() < 2) {
        _prompter.message("Create at least two rooms first.", "Connection", MessageKind::INFORMATION);
        return;
    }
    const std::optional<TadsItemData> selected = selected_data();
    // Only a selected room is offered as the start; with any other selection the dialog opens with
    // no starting room given.
    const std::string from_id = selected && selected->kind() == "room" ? selected->identifier() : "";
    _item_command([&]() -> std::optional<TadsItemData> {
        const std::optional<TadsConnectionValues> values =
            _dialogs.connection(project.rooms, from_id, "north", "", true);
        if (!values) return std::nullopt;
        _set_connection(values->from_room, values->direction, values->to_room, values->two_way);
        // The new row to select is the exit of the room the connection starts from, even when a
        // way back was made as well.
        return TadsItemData("connection", values->from_room, values->direction);
    }, true);
}

void TadsWorkspace::_set_connection(const std::string& src, const std::string& direction, const std::string& dst,
                                    bool two_way) {
    // Both rooms are found before either is changed, so a refusal leaves no connection half made.
    TadsRoom* source_room = project.room_by_id(src);
    TadsRoom* target_room = project.room_by_id(dst);
    if (!source_room || !target_room) throw EntryError("One of those rooms no longer exists.");
    source_room->exits.set(direction, dst);
    // The way back is written only when it is asked for and the direction has an opposite. If
    // north is paired with south, a two-way exit north from Hall to Cellar also gives Cellar an
    // exit south to Hall.
    const std::optional<std::string_view> back = reverse_direction(direction);
    if (two_way && back) target_room->exits.set(std::string(*back), src);
}

void TadsWorkspace::_edit_connection(const std::string& src, const std::string& direction) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsRoom* source_room = project.room_by_id(src);
        if (!source_room) return std::nullopt;
        const std::string* destination = source_room->exits.find(direction);
        if (!destination) return std::nullopt;
        const std::string dst = *destination;
        // Opened on the exit as it is, so that OK without a change writes
        // back what was there: two-way only when the destination leads back.
        bool two_way = false;
        const std::optional<std::string_view> back = reverse_direction(direction);
        // The way back counts only if it leads to this very room. If Hall leads north to Cellar
        // but the opposite exit of Cellar leads to Attic, the box starts unticked, and pressing OK
        // does not overwrite the exit to Attic.
        if (const TadsRoom* target = project.room_by_id(dst); back && target) {
            const std::string* way_back = target->exits.find(*back);
            two_way = way_back && *way_back == src;
        }
        const std::optional<TadsConnectionValues> values =
            _dialogs.connection(project.rooms, src, direction, dst, two_way);
        if (!values) return std::nullopt;
        // Both rooms are looked up before the old exit goes, so that a
        // refusal leaves the exit where it was.
        if (!project.room_by_id(values->from_room) || !project.room_by_id(values->to_room)) {
            throw EntryError("One of those rooms no longer exists.");
        }
        // The old exit goes before the new one is set. When the direction stays the same, as in
        // turning north from Cellar to Attic, erasing afterwards would remove the exit just
        // written.
        project.room_by_id(src)->exits.erase(direction);
        _set_connection(values->from_room, values->direction, values->to_room, values->two_way);
        return TadsItemData("connection", values->from_room, values->direction);
    });
}

void TadsWorkspace::add_object() {
    if (project.rooms.empty()) {
        _prompter.message("Create a room first.", "Object", MessageKind::INFORMATION);
        return;
    }
    const std::optional<TadsItemData> selected = selected_data();
    TadsObject presets{.identifier = "", .name = "", .description = ""};
    // A new object is offered the selected room. With an exit, an object or a heading selected, it
    // is offered the start room instead.
    presets.location = selected && selected->kind() == "room" ? selected->identifier() : project.start_room;
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsObject> values = _named("object", "", [&] { return _dialogs.object(project.rooms, presets); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("object", values->identifier);
        project.objects.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_object(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsObject* object = project.object_by_id(identifier);
        if (!object) return std::nullopt;
        std::optional<TadsObject> values =
            _named("object", identifier, [&] { return _dialogs.object(project.rooms, *object); });
        if (!values) return std::nullopt;
        // The dialog's record replaces the stored one whole, so the old identifier is put back
        // first. Verbs, interactions, doors, endings and give rules refer to the object by it and
        // would otherwise lose it.
        values->identifier = identifier;
        *project.object_by_id(identifier) = std::move(*values);
        return TadsItemData("object", identifier);
    });
}

void TadsWorkspace::add_actor() {
    if (project.rooms.empty()) {
        _prompter.message("Create a room first.", "Character", MessageKind::INFORMATION);
        return;
    }
    // A new character is offered the start room whatever is selected, unlike a new object.
    const TadsActor presets{.identifier = "", .name = "", .description = "", .location = project.start_room,
                            .greeting = "", .response = ""};
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsActor> values = _named("actor", "", [&] { return _dialogs.actor(project.rooms, presets); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("actor", values->identifier);
        project.actors.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_actor(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsActor* actor = project.actor_by_id(identifier);
        if (!actor) return std::nullopt;
        std::optional<TadsActor> values =
            _named("actor", identifier, [&] { return _dialogs.actor(project.rooms, *actor); });
        if (!values) return std::nullopt;
        // Topics, verbs, interactions, give rules and endings name the character by this
        // identifier, so a changed name must not bring a new one with it.
        values->identifier = identifier;
        *project.actor_by_id(identifier) = std::move(*values);
        return TadsItemData("actor", identifier);
    });
}

void TadsWorkspace::add_topic() {
    if (project.actors.empty()) {
        _prompter.message("Create a character first.", "Conversation topic", MessageKind::INFORMATION);
        return;
    }
    const std::optional<TadsItemData> selected = selected_data();
    // The topic is offered to the selected character, otherwise to the first one. Taking the first
    // is possible because an empty list was turned away above.
    const TadsTopic presets{.identifier = "",
                            .actor_id = selected && selected->kind() == "actor" ? selected->identifier()
                                                                                : project.actors.front().identifier,
                            .keywords = "",
                            .response = ""};
    _item_command([&]() -> std::optional<TadsItemData> {
        std::optional<TadsTopic> values = _checked_topic("", [&] { return _dialogs.topic(project.actors, presets); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("topic", values->identifier);
        project.topics.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_topic(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsTopic* topic = project.topic_by_id(identifier);
        if (!topic) return std::nullopt;
        // A topic is known by its keywords, so it goes through the topic check and not the name
        // check. Its own identifier is passed so that unchanged keywords do not clash with
        // themselves.
        std::optional<TadsTopic> values =
            _checked_topic(identifier, [&] { return _dialogs.topic(project.actors, *topic); });
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.topic_by_id(identifier) = std::move(*values);
        return TadsItemData("topic", identifier);
    });
}

std::optional<TadsTopic> TadsWorkspace::_checked_topic(const std::string& self,
                                                       const std::function<std::optional<TadsTopic>()>& open) {
    // Removes the check however this function is left, also when the dialog or the check throws.
    // Left in place, it would go on comparing later topics with this one's identifier.
    struct Cleared {
        TadsDialogs& dialogs;
        ~Cleared() { dialogs.topic_check = nullptr; }
    } cleared{_dialogs};
    // Lets the dialog test an entry while it is still open. It throws EntryError, the same signal
    // _item_command turns into a message, and reads the project at the moment it is called.
    _dialogs.topic_check = [this, self](const TadsTopic& topic) {
        if (std::optional<std::string> refusal = topic_refusal(project, topic, self)) throw EntryError(*refusal);
    };
    std::optional<TadsTopic> values = open();
    // Tested once more on the result, so that a dialog that never calls the check cannot bring in
    // a clashing topic. The dialog must leave topic_check in place, as calling an empty function
    // would throw.
    if (values) _dialogs.topic_check(*values);
    return values;
}

void TadsWorkspace::add_door() {
    if (project.rooms.size() < 2) {
        _prompter.message("Create at least two rooms first.", "Door", MessageKind::INFORMATION);
        return;
    }
    _item_command([&]() -> std::optional<TadsItemData> {
        // No door is passed, which marks it as a new one; the objects go along with the rooms
        // because a door can name one as its key.
        std::optional<TadsDoor> values =
            _named("door", "", [&] { return _dialogs.door(project.rooms, project.objects, std::nullopt); });
        if (!values) return std::nullopt;
        values->identifier = _new_identifier(values->identifier);
        TadsItemData added("door", values->identifier);
        project.doors.push_back(std::move(*values));
        return added;
    }, true);
}

void TadsWorkspace::_edit_door(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsDoor* door = project.door_by_id(identifier);
        if (!door) return std::nullopt;
        std::optional<TadsDoor> values =
            _named("door", identifier, [&] { return _dialogs.door(project.rooms, project.objects, *door); });
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.door_by_id(identifier) = std::move(*values);
        return TadsItemData("door", identifier);
    });
}

void TadsWorkspace::_edit_ending(const std::string& identifier) {
    _item_command([&]() -> std::optional<TadsItemData> {
        const TadsEnding* ending = project.ending_by_id(identifier);
        if (!ending) return std::nullopt;
        // The whole project is passed because an ending's trigger can name a room, an object, a
        // character or a variable.
        std::optional<TadsEnding> values =
            _named("ending", identifier, [&] { return _dialogs.ending(project, *ending); });
        if (!values) return std::nullopt;
        values->identifier = identifier;
        *project.ending_by_id(identifier) = std::move(*values);
        return TadsItemData("ending", identifier);
    });
}

namespace {

// Calls act with the project's list of kind, when kind is one of the lists
// that can be duplicated (and renamed; endings can only be renamed).
template <class Act>
bool with_list_of(TadsProject& project, const std::string& kind, bool with_endings, Act&& act) {
    // act must be generic, as it is compiled for each list's record type. The result says only
    // that the kind has a list here, not that the wanted record was found; callers learn that from
    // what act leaves behind.
    if (kind == "room") {
        act(project.rooms);
    } else if (kind == "object") {
        act(project.objects);
    } else if (kind == "actor") {
        act(project.actors);
    } else if (kind == "variable") {
        act(project.variables);
    } else if (kind == "verb") {
        act(project.verbs);
    } else if (kind == "ending" && with_endings) {
        act(project.endings);
    } else {
        return false;
    }
    return true;
}

template <class Record>
Record* record_in(std::vector<Record>& list, const std::string& identifier) {
    // Returns the first match or null. The pointer goes stale when the list grows, so
    // duplicate_selected copies the record before it appends.
    for (Record& record : list)
        if (record.identifier == identifier) return &record;
    return nullptr;
}

}  // namespace

void TadsWorkspace::set_start_room() {
    const std::optional<TadsItemData> data = selected_data();
    if (!data || data->kind() != "room") {
        _prompter.message("Select a room first.", "Start room", MessageKind::INFORMATION);
        return;
    }
    project.start_room = data->identifier();
    // No status is passed along, so this line sets one after the refresh, and only when the save
    // was not refused at once; otherwise the failure has already been told.
    if (_save_and_refresh(TadsItemData("room", data->identifier()))) _view.show_status("Starting room updated.");
}

void TadsWorkspace::duplicate_selected() {
    const std::optional<TadsItemData> data = selected_data();
    if (!data) return;
    std::optional<TadsItemData> copied;
    const bool duplicable = with_list_of(project, data->kind(), false, [&](auto& list) {
        // Returning from the callback leaves only the callback. copied then stays empty, and the
        // command ends below without a message, since the kind itself could have been duplicated.
        const auto* original = record_in(list, data->identifier());
        if (!original) return;
        // Copies the record with the references it holds, such as a room's exits. Records that
        // refer to the original still do so, and a character's topics, being records of their own,
        // are not copied.
        auto copy = *original;
        // An object lamp becomes lampCopy. If that is taken, _unique_identifier numbers it on as
        // lampCopy2.
        copy.identifier = _new_identifier(original->identifier + "Copy");
        // A copy of a copy, or a second copy, takes the next free number.
        copy.name = original->name + " Copy";
        // Asks the same rules as a typed name, so a clash with another kind counts too. From Lamp
        // it tries "Lamp Copy", then "Lamp Copy 2", then "Lamp Copy 3".
        for (int number = 2; name_refusal(project, data->kind(), copy.name); ++number)
            copy.name = original->name + " Copy " + std::to_string(number);
        copied = TadsItemData(data->kind(), copy.identifier);
        list.push_back(std::move(copy));
    });
    if (!duplicable) {
        _prompter.message("That item cannot be duplicated yet.", "Duplicate", MessageKind::INFORMATION);
        return;
    }
    if (!copied) return;
    const std::string word = kind_word(copied->kind());
    // Looked up again by identifier, since appending the copy may have moved the list's records.
    const std::string original = record_name(project, *data).value_or(data->identifier());
    const std::string copy = record_name(project, *copied).value_or(copied->identifier());
    const std::string lead = sentence(word + " '" + copy + "' was added");
    _save_and_refresh(*copied, "Duplicated " + word + " " + original + " as " + copy + ".", lead);
    // On the new row, which the screen reader then reads.
    _view.focus_explorer();
}

void TadsWorkspace::rename_selected() {
    const std::optional<TadsItemData> data = selected_data();
    std::string current;
    bool found = false;
    // A first pass that only reads the current name. Renameable tells whether the kind allows it,
    // found whether the record is still there; an absent selection skips the pass and counts as
    // not renameable.
    const bool renameable = data && with_list_of(project, data->kind(), true, [&](auto& list) {
        if (const auto* record = record_in(list, data->identifier())) {
            current = record->name;
            found = true;
        }
    });
    if (!renameable) {
        _prompter.message("Select a renameable item first.", "Rename", MessageKind::INFORMATION);
        return;
    }
    if (!found) return;
    // A refused name is told and asked for again with what was typed, the
    // entry's focus on it: nothing typed is lost.
    std::string proposed = current;
    std::string name;
    // Asks until a name is accepted or the prompt is cancelled; the project is not touched before
    // the loop is left with an accepted name.
    while (true) {
        const std::optional<std::string> typed = _prompter.text_entry("New name for " + current, "Rename", proposed);
        if (!typed) return;
        name = text::strip(*typed);
        std::optional<std::string> refusal;
        if (name.empty()) refusal = "Enter a name.";
        // The record's own identifier is passed, so it does not clash with itself: the same name
        // again, or Hall for hall, is accepted.
        if (!refusal) refusal = name_refusal(project, data->kind(), name, data->identifier());
        if (!refusal) break;
        _prompter.message(*refusal, "Could not rename", MessageKind::FAILURE);
        // The text goes back as it was typed, surrounding blanks included, while the checks used
        // the stripped form.
        proposed = *typed;
    }
    // A second pass over the same list writes the name. The identifier stays, so references from
    // other records still hold, and the row can be found again by the same data.
    with_list_of(project, data->kind(), true, [&](auto& list) { record_in(list, data->identifier())->name = name; });
    const std::string word = kind_word(data->kind());
    const std::string lead = sentence(word + " '" + current + "' was renamed " + name);
    // A name changed in the project but not stored is shown all the same.
    _save_and_refresh(data, "Renamed " + current + " to " + name + ".", lead);
}

// Sends the selection to the editor for its kind. A heading matches none of the branches and
// nothing happens; an exit also needs a direction, as the room's identifier alone does not say
// which exit is meant.
void TadsWorkspace::edit_selected() {
    const std::optional<TadsItemData> data = selected_data();
    if (!data) return;
    const std::string& kind = data->kind();
    if (kind == "room") {
        _edit_room(data->identifier());
    } else if (kind == "object") {
        _edit_object(data->identifier());
    } else if (kind == "connection" && data->direction()) {
        _edit_connection(data->identifier(), *data->direction());
    } else if (kind == "actor") {
        _edit_actor(data->identifier());
    } else if (kind == "topic") {
        _edit_topic(data->identifier());
    } else if (kind == "door") {
        _edit_door(data->identifier());
    } else if (kind == "ending") {
        _edit_ending(data->identifier());
    } else if (kind == "event") {
        _edit_event(data->identifier());
    } else if (kind == "variable") {
        _edit_variable(data->identifier());
    } else if (kind == "verb") {
        _edit_verb(data->identifier());
    } else if (kind == "interaction") {
        _edit_interaction(data->identifier());
    } else if (kind == "give_rule") {
        _edit_give_rule(data->identifier());
    }
}

// ---------------------------------------------------------------- identifiers

std::string TadsWorkspace::_unique_identifier(const std::string& candidate, const std::set<std::string>& existing) {
    // A number straight after a final digit would read as another one
    // ("room1" numbered on as "room12"): there it stands after "_".
    const bool ends_in_digit = !candidate.empty() && candidate.back() >= '0' && candidate.back() <= '9';
    // With lamp taken, the next candidate is lamp2; with room1 taken it is room1_2, which cannot
    // be mistaken for a twelfth room.
    const std::string stem = ends_in_digit ? candidate + "_" : candidate;
    std::string value = candidate;
    // A free candidate is returned unchanged. Numbering starts at 2 because the candidate itself
    // counts as the first, and the loop ends because the set is finite.
    for (unsigned long number = 2; existing.contains(value); ++number) value = stem + std::to_string(number);
    return value;
}

}  // namespace quill::creator_ui::tads
