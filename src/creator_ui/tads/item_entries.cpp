/*
 * Turns typed texts and choice positions into records for objects, characters, topics, doors and
 * timed events. The functions share one pattern: trim the texts, refuse unusable input with
 * EntryError, resolve positions to identifiers, then fill the record. They keep no state and
 * change none of the lists they are given, so a refusal leaves nothing half done. The order of the
 * checks matters, since the first one that fails decides which message the user sees.
 */
#include "creator_ui/tads/item_entries.h"

#include <algorithm>

#include "creator_ui/tads/source.h"
#include "util/text.h"

namespace quill::creator_ui::tads {
namespace {

// The trimmed text, or the record's default when nothing is left.
std::string or_default(std::string_view text, const std::string& fallback) {
    std::string trimmed = text::strip(text);
    // Text made of blanks alone counts as empty. Callers pass the field of a freshly made record
    // as the fallback, so the default wording stays in the model.
    return trimmed.empty() ? fallback : trimmed;
}

// A thing's name as typed, trimmed, without a leading "the", "a" or "an":
// the library puts its own article before the name ("You see an old lamp
// here."), so a typed one would be said twice.
std::string thing_name(std::string_view typed) {
    // Splitting and joining again also reduces inner runs of blanks to single spaces: "  The   old
    // lamp " becomes "old lamp".
    std::vector<std::string> words = text::split_whitespace(typed);
    // A lone word is kept even when it is an article, so a thing called "A" does not end up
    // nameless. Just one article is dropped: "the a lamp" becomes "a lamp".
    if (words.size() > 1) {
        const std::string first = text::casefold(words.front());
        if (first == "the" || first == "a" || first == "an") words.erase(words.begin());
    }
    return text::join(words, " ");
}

// The room at a selected position. The choice always holds a selection once
// there are rooms; should one be lost, the user is asked rather than a room
// guessed.
const TadsRoom& room_at(const std::vector<TadsRoom>& rooms, int position, const char* refusal) {
    const TadsRoom* room = record_at(rooms, position);
    if (!room) throw EntryError(refusal);
    return *room;
}

}  // namespace

TadsObject object_values(const std::vector<TadsRoom>& rooms, std::string_view name, std::string_view description,
                         int location_position, bool portable, int kind_position, bool openable,
                         bool initially_open) {
    const std::string trimmed = thing_name(name);
    if (trimmed.empty()) throw EntryError("Enter an object name.");
    if (rooms.empty()) throw EntryError("Create a room before adding an object.");
    const TadsRoom& room = room_at(rooms, location_position, "Choose the object's starting room.");
    TadsObject object;
    object.identifier = tads_identifier(trimmed, "thing");
    object.name = trimmed;
    // The argument reads the default description before the assignment replaces it, so this
    // depends on the object being newly made.
    object.description = or_default(description, object.description);
    object.location = room.identifier;
    object.portable = portable;
    // A position outside the table falls back to the first kind, unlike the room, whose loss is
    // refused above.
    object.object_kind = std::string(code_at(OBJECT_KINDS, kind_position).value_or(OBJECT_KINDS[0].first));
    object.openable = openable;
    object.initially_open = initially_open;
    return object;
}

TadsActor actor_values(const std::vector<TadsRoom>& rooms, std::string_view name, std::string_view description,
                       int location_position, std::string_view greeting, std::string_view response) {
    // Trimmed but not passed through thing_name, so a character typed as "The Baker" keeps the
    // article in both name and identifier.
    const std::string trimmed = text::strip(name);
    if (trimmed.empty()) throw EntryError("Enter a character name.");
    if (rooms.empty()) throw EntryError("Create a room first.");
    const TadsRoom& room = room_at(rooms, location_position, "Choose the character's starting room.");
    TadsActor actor;
    actor.identifier = tads_identifier(trimmed, "actor");
    actor.name = trimmed;
    actor.description = or_default(description, actor.description);
    actor.location = room.identifier;
    actor.greeting = or_default(greeting, actor.greeting);
    actor.response = or_default(response, actor.response);
    return actor;
}

TadsTopic topic_values(const std::vector<TadsActor>& actors, int actor_position, int kind_position,
                       std::string_view keywords, std::string_view response) {
    if (actors.empty()) throw EntryError("Create a character first.");
    const std::string words = text::strip(keywords);
    const std::string answer = text::strip(response);
    if (words.empty()) throw EntryError("Enter one or more topic words.");
    if (answer.empty()) throw EntryError("Enter a response.");
    const TadsActor* actor = record_at(actors, actor_position);
    if (!actor) throw EntryError("Choose the character who answers.");
    // Position 0 is the first kind; every other value, including -1 for no selection, reads as the
    // second.
    const std::string kind(kind_position == 0 ? TOPIC_KINDS[0].first : TOPIC_KINDS[1].first);
    // The words were found non-empty after trimming, so there is a first one to take. For the
    // actor "Old Tom", the ask kind and the words "lamp oil", the identifier is proposed from "Old
    // Tom ask lamp".
    const std::string first_word = text::split_whitespace(words).front();
    return TadsTopic{.identifier = tads_identifier(actor->name + " " + kind + " " + first_word, "topic"),
                     .actor_id = actor->identifier,
                     .keywords = words,
                     .response = answer,
                     .topic_kind = kind};
}

TadsDoor door_values(const std::vector<TadsRoom>& rooms, const std::vector<TadsObject>& objects,
                     std::string_view name, int room_a_position, int direction_a_position, int room_b_position,
                     int direction_b_position, bool locked, int key_position, bool initially_open) {
    // Checked before the name, because no entry in the dialog could make a valid door with fewer
    // than two rooms.
    if (rooms.size() < 2) throw EntryError("Create at least two rooms first.");
    const std::string trimmed = thing_name(name);
    if (trimmed.empty()) throw EntryError("Enter a door name.");
    const TadsRoom& room_a = room_at(rooms, room_a_position, "Choose the two rooms the door joins.");
    const TadsRoom& room_b = room_at(rooms, room_b_position, "Choose the two rooms the door joins.");
    // Compares identifiers, so two list positions that carry the same identifier are refused as
    // well.
    if (room_a.identifier == room_b.identifier) throw EntryError("Choose two different rooms.");
    const auto direction_a = code_at(DIRECTIONS, direction_a_position);
    const auto direction_b = code_at(DIRECTIONS, direction_b_position);
    // A missing direction is refused instead of replaced by a default, since a guessed one would
    // place the door on the wrong side of a room.
    if (!direction_a || !direction_b) throw EntryError("Choose the door's direction from each room.");
    // The key is recorded whether or not the door is locked. Its choice has an entry for no key
    // ahead of the objects, so its positions run one ahead of the list.
    return TadsDoor{.identifier = tads_identifier(trimmed, "door"),
                    .name = trimmed,
                    .room_a = room_a.identifier,
                    .direction_a = std::string(*direction_a),
                    .room_b = room_b.identifier,
                    .direction_b = std::string(*direction_b),
                    .locked = locked,
                    .key_object = identifier_after_none(objects, key_position),
                    .initially_open = initially_open};
}

TadsEvent event_values(const std::vector<TadsVariable>& variables, std::string_view name, int turns,
                       std::string_view message, int variable_position, int operation_position) {
    const std::string trimmed = text::strip(name);
    if (trimmed.empty()) throw EntryError("Enter an event name.");
    // The turns are stored as passed, without applying the limits here, and an empty message is
    // accepted.
    TadsEvent event{
        .identifier = tads_identifier(trimmed, "event"),
        .name = trimmed,
        .turns = turns,
        .message = text::strip(message),
        .effect_variable = identifier_after_none(variables, variable_position),
        .effect_operation = std::string(code_at(EFFECT_OPERATIONS, operation_position).value_or("none")),
        .once_only = true,
    };
    // Runs on the finished codes. An operation position outside the table has already become
    // "none", so together with a chosen variable it is refused just like an explicit choice to do
    // nothing.
    check_variable_effect(variables, event.effect_variable, event.effect_operation, EVENT_OPERATION_FIELD);
    return event;
}

// Raises low values only: 0 or -3 opens as 1, and 5 stays 5. The upper limit is not applied here.
int event_turns_preset(int turns) { return std::max(turns, EVENT_TURNS_MINIMUM); }

}  // namespace quill::creator_ui::tads
