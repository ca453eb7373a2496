#pragma once
// The in-memory TADS 3 project: one TadsProject holding eleven lists of item
// records. Everything in the TADS creator works on it: the dialogs hand back
// field values, the window edits records in place, the storage writes and
// reads them by field name, the generator and the structural check read them.
// The field order is part of that interface.
//
// The records store what they are given: no identifier, code or reference is
// checked or converted here. Records refer to one another only by identifier
// text; whoever renames or removes a record updates the references.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/json_file.h"
#include "util/time.h"

namespace quill::creator_ui::tads {

inline constexpr int TADS_PROJECT_FORMAT_VERSION = 9;

// ---------------------------------------------------------------- code sets
// The codes the dialogs offer and the generator acts on. The records accept
// any text.

inline constexpr std::array<std::string_view, 12> TadsDirection{
    "north", "northeast", "east", "southeast", "south", "southwest",
    "west",  "northwest", "up",   "down",      "in",    "out"};
inline constexpr std::array<std::string_view, 4> TadsObjectKind{"thing", "scenery", "container", "supporter"};
inline constexpr std::array<std::string_view, 2> TadsTopicKind{"ask", "tell"};
inline constexpr std::array<std::string_view, 3> TadsTargetKind{"none", "object", "actor"};
inline constexpr std::array<std::string_view, 4> TadsEffectOperation{"none", "set_true", "set_false", "toggle"};
inline constexpr std::array<std::string_view, 2> TadsEndingType{"win", "loss"};
inline constexpr std::array<std::string_view, 4> TadsTriggerKind{"room", "object", "actor", "variable"};
// In the order in which the interaction dialog offers them: eighteen on one
// object, two on a character, nine with a second participant.
inline constexpr std::array<std::string_view, 29> TadsActionType{
    "take", "drop", "open", "close", "eat", "drink", "wear", "doff", "read",
    "push", "pull", "turn", "switch_on", "switch_off", "listen", "smell", "taste", "feel",
    "kiss", "talk_to",
    "show_to", "ask_for", "put_in", "put_on", "lock_with", "unlock_with", "throw_at", "pour_into", "pour_onto"};

// True when code is one of the set's codes (exact comparison).
template <std::size_t N>
constexpr bool is_code(const std::array<std::string_view, N>& set, std::string_view code) {
    for (std::string_view c : set) {
        if (c == code) return true;
    }
    return false;
}

// ---------------------------------------------------------------- exits

// Text keys to text values, each key at most once, in the order in which the
// keys were first set; setting a key again replaces its value in place.
// Two maps are equal when they hold the same keys with the same values,
// whatever their order.
class TextMap {
public:
    using Entry = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Entry>::const_iterator;

    TextMap() = default;
    // The entries in the order given; a repeated key keeps its first place and its last value.
    TextMap(std::initializer_list<Entry> entries);

    // Sets key to value: a new key goes at the end, a known one keeps its place.
    void set(std::string key, std::string value);
    // The value of key, nothing when there is none.
    const std::string* find(std::string_view key) const;
    std::string* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Removes key; false when there was none.
    bool erase(std::string_view key);
    void clear() { _entries.clear(); }

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    friend bool operator==(const TextMap& a, const TextMap& b);

private:
    std::vector<Entry> _entries;
};

// ---------------------------------------------------------------- records
// Plain mutable records compared by value. A field marked "required" has no
// default: building a record from JSON without it fails, and leaving it out
// of a designated initializer draws the compiler's missing-initializer
// warning, which the other fields' "{}" defaults keep quiet.

struct TadsRoom {
    std::string identifier;  // required
    std::string name;        // required: the room's title
    std::string description = "An undescribed room.";
    TextMap exits{};  // direction code -> identifier of the room it leads to

    bool operator==(const TadsRoom&) const = default;
};

struct TadsObject {
    std::string identifier;  // required
    std::string name;        // required
    std::string description = "You see nothing special about it.";
    std::string location{};  // room identifier; empty for none
    bool portable = true;
    std::string object_kind = "thing";  // a TadsObjectKind code
    bool openable = false;
    bool initially_open = false;

    bool operator==(const TadsObject&) const = default;
};

// A character.
struct TadsActor {
    std::string identifier;  // required
    std::string name;        // required
    std::string description = "They look fairly ordinary.";
    std::string location{};  // room identifier; empty for none
    std::string greeting = "Hello.";
    std::string response = "They have nothing else to say.";  // to anything no topic covers

    bool operator==(const TadsActor&) const = default;
};

// A conversation topic of one character; the only kind without a name.
struct TadsTopic {
    std::string identifier;  // required
    std::string actor_id;    // required
    std::string keywords;    // required: words separated by blanks
    std::string response;    // required
    std::string topic_kind = "ask";  // a TadsTopicKind code

    bool operator==(const TadsTopic&) const = default;
};

struct TadsDoor {
    std::string identifier;   // required
    std::string name;         // required
    std::string room_a;       // required
    std::string direction_a;  // required: TadsDirection code, seen from room_a
    std::string room_b;       // required
    std::string direction_b;  // required: TadsDirection code, seen from room_b
    bool locked = false;
    std::string key_object{};  // object identifier; empty for none
    bool initially_open = false;

    bool operator==(const TadsDoor&) const = default;
};

// A timed event.
struct TadsEvent {
    std::string identifier;  // required
    std::string name;        // required
    int turns = 1;
    std::string message{};
    std::string effect_variable{};
    std::string effect_operation = "none";  // a TadsEffectOperation code
    bool once_only = true;                  // kept with the event; the generator does not read it

    bool operator==(const TadsEvent&) const = default;
};

// A boolean story variable.
struct TadsVariable {
    std::string identifier;  // required
    std::string name;        // required
    bool initial_value = false;

    bool operator==(const TadsVariable&) const = default;
};

// A custom verb.
struct TadsVerb {
    std::string identifier;  // required
    std::string name;        // required
    std::string command;     // required: what the player types
    std::string target_kind = "none";  // a TadsTargetKind code
    std::string target_id{};             // object or character identifier; empty for kind "none"
    std::string success_text = "Done.";
    std::string failure_text = "You can't do that.";
    std::string condition_variable{};
    bool condition_value = true;
    std::string effect_variable{};
    std::string effect_operation = "none";
    std::string ending_id{};

    bool operator==(const TadsVerb&) const = default;
};

// A response to one of the TadsActionType actions.
struct TadsInteraction {
    std::string identifier;   // required
    std::string name;         // required
    std::string action_type;  // required: a TadsActionType code
    std::string object_id;    // required: the object, character or door that receives the handler
    std::string target_id{};    // the second participant, for the actions that have one
    std::string success_text{};
    std::string failure_text{};
    std::string condition_variable{};
    bool condition_value = true;
    std::string effect_variable{};
    std::string effect_operation = "none";
    std::string ending_id{};

    bool operator==(const TadsInteraction&) const = default;
};

// Giving an object to a character.
struct TadsGiveRule {
    std::string identifier;  // required
    std::string name;        // required
    std::string object_id;   // required
    std::string actor_id;    // required
    std::string success_text = "They accept it.";
    std::string failure_text = "They don't want that.";
    std::string condition_variable{};
    bool condition_value = true;
    std::string effect_variable{};
    std::string effect_operation = "none";
    std::string ending_id{};

    bool operator==(const TadsGiveRule&) const = default;
};

// A win or loss condition.
struct TadsEnding {
    std::string identifier;    // required
    std::string name;          // required
    std::string ending_type;   // required: a TadsEndingType code
    std::string message;       // required
    std::string trigger_kind = "room";  // a TadsTriggerKind code
    std::string trigger_target{};
    bool trigger_value = true;  // read for trigger kind "variable" only

    bool operator==(const TadsEnding&) const = default;
};

// ---------------------------------------------------------------- project

// The clock of the time stamps, replaceable for tests.
using TadsClock = std::function<time::Clock::time_point()>;
time::Clock::time_point system_now();

struct TadsProject {
    // created and modified are the clock's time, read in that order.
    TadsProject(std::filesystem::path root, std::string title, const TadsClock& now = system_now);

    std::filesystem::path root;
    std::string title;
    std::string author;
    std::vector<TadsRoom> rooms;
    std::vector<TadsObject> objects;
    std::vector<TadsActor> actors;
    std::vector<TadsTopic> topics;
    std::vector<TadsDoor> doors;
    std::vector<TadsEvent> events;
    std::vector<TadsVariable> variables;
    std::vector<TadsVerb> verbs;
    std::vector<TadsInteraction> interactions;
    std::vector<TadsGiveRule> give_rules;
    std::vector<TadsEnding> endings;
    std::string start_room = "startingRoom";
    int format_version = TADS_PROJECT_FORMAT_VERSION;
    std::string created;
    std::string modified;

    // Computed from root and title at every call; none touches the disk.
    std::filesystem::path metadata_path() const { return root / "quill-tads-project.json"; }
    std::filesystem::path source_path() const { return root / "story.t"; }
    std::filesystem::path build_directory() const { return root / "Build"; }
    std::filesystem::path makefile_path() const { return root / "makefile.t3m"; }
    std::filesystem::path object_directory() const { return build_directory() / "obj"; }
    std::filesystem::path symbol_directory() const { return build_directory() / "sym"; }
    std::filesystem::path release_directory() const { return root / "Release"; }
    std::filesystem::path output_path() const { return build_directory() / (safe_title() + ".t3"); }
    // The title with every character that is no letter, number, blank, "_"
    // or "-" made "_", blanks trimmed from both ends; "game" when nothing is left.
    std::string safe_title() const;

    // Sets modified to the clock's time; nothing else changes.
    void touch(const TadsClock& now = system_now);

    // The first record of the list whose identifier is exactly the one
    // given, as it is held in the list, or null.
    TadsRoom* room_by_id(std::string_view identifier);
    const TadsRoom* room_by_id(std::string_view identifier) const;
    TadsObject* object_by_id(std::string_view identifier);
    const TadsObject* object_by_id(std::string_view identifier) const;
    TadsActor* actor_by_id(std::string_view identifier);
    const TadsActor* actor_by_id(std::string_view identifier) const;
    TadsTopic* topic_by_id(std::string_view identifier);
    const TadsTopic* topic_by_id(std::string_view identifier) const;
    TadsDoor* door_by_id(std::string_view identifier);
    const TadsDoor* door_by_id(std::string_view identifier) const;
    TadsEvent* event_by_id(std::string_view identifier);
    const TadsEvent* event_by_id(std::string_view identifier) const;
    TadsVariable* variable_by_id(std::string_view identifier);
    const TadsVariable* variable_by_id(std::string_view identifier) const;
    TadsVerb* verb_by_id(std::string_view identifier);
    const TadsVerb* verb_by_id(std::string_view identifier) const;
    TadsInteraction* interaction_by_id(std::string_view identifier);
    const TadsInteraction* interaction_by_id(std::string_view identifier) const;
    TadsGiveRule* give_rule_by_id(std::string_view identifier);
    const TadsGiveRule* give_rule_by_id(std::string_view identifier) const;
    TadsEnding* ending_by_id(std::string_view identifier);
    const TadsEnding* ending_by_id(std::string_view identifier) const;

    bool operator==(const TadsProject&) const = default;
};

// ---------------------------------------------------------------- stored form
// One record as a JSON object keyed by its field names in field order, and
// back. Defined for the eleven item kinds.

// The record kind's name as the messages give it ("TadsRoom", ...).
template <class Record>
std::string_view record_kind_name();

template <class Record>
ordered_json record_to_json(const Record& record);

// Builds the record from the object's members; a field it does not name takes
// its default. Refuses with a ValueError naming the kind and the field: a
// member that is no field of the kind, a required field that is missing, or
// a value of another JSON type than the field's. A whole-number field takes
// any JSON number, cut toward zero, that fits an int.
template <class Record>
Record record_from_json(const ordered_json& object);

}  // namespace quill::creator_ui::tads
