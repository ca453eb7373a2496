/*
 * Implements the project model: an ordered text map, the project's time stamps and file-name
 * title, lookups by identifier, and the conversion of item records to and from JSON. The
 * conversion rests on one field table per record kind, which hands each field's name, member and
 * required flag to a visitor. Writing and reading walk the same table, and the member's C++ type
 * picks the matching write_value or read_value overload. Reading reports bad input by throwing
 * ValueError, so a caller gets either a complete record or none.
 */
#include "creator_ui/tads/model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui::tads {

// ---------------------------------------------------------------- TextMap

TextMap::TextMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) set(key, value);
}

// Looks the key up first, which keeps keys unique; operator== relies on that. Adding a new key can
// move the entries, so pointers from an earlier find may no longer be valid afterwards.
void TextMap::set(std::string key, std::string value) {
    if (std::string* held = find(key)) {
        *held = std::move(value);
        return;
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

// A linear search in insertion order. The pointer leads into the map's own storage and lasts only
// until an entry is added or removed.
const std::string* TextMap::find(std::string_view key) const {
    for (const auto& entry : _entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

std::string* TextMap::find(std::string_view key) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is sound because this map is not const here.
    return const_cast<std::string*>(std::as_const(*this).find(key));
}

bool TextMap::erase(std::string_view key) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it == _entries.end()) return false;
    // Vector erase closes the gap, so the remaining keys keep their order.
    _entries.erase(it);
    return true;
}

bool operator==(const TextMap& a, const TextMap& b) {
    // With equal sizes and unique keys, finding each entry of a in b is enough; b cannot hold an
    // extra key.
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        const std::string* other = b.find(key);
        if (!other || *other != value) return false;
    }
    return true;
}

// ---------------------------------------------------------------- project

time::Clock::time_point system_now() { return time::Clock::now(); }

// The clock is called twice, so a test clock that advances at each call gives created the earlier
// and modified the later time.
TadsProject::TadsProject(std::filesystem::path root_, std::string title_, const TadsClock& now)
    : root(std::move(root_)), title(std::move(title_)) {
    created = time::utc_iso(now());
    modified = time::utc_iso(now());
}

// Works on decoded characters, not bytes, so an accented letter is judged as one letter. For
// example, " Cave: 2 " becomes "Cave_ 2": the colon is replaced and the outer blanks are cut.
std::string TadsProject::safe_title() const {
    std::u32string kept;
    for (char32_t c : text::decode(title)) {
        const bool keep = text::is_alnum(c) || c == U' ' || c == U'_' || c == U'-';
        kept.push_back(keep ? c : U'_');
    }
    const std::size_t first = kept.find_first_not_of(U' ');
    if (first == std::u32string::npos) return "game";
    const std::size_t last = kept.find_last_not_of(U' ');
    return text::encode(std::u32string_view(kept).substr(first, last - first + 1));
}

void TadsProject::touch(const TadsClock& now) { modified = time::utc_iso(now()); }

namespace {

// Record may be a const type, so one template serves both forms of each lookup. When identifiers
// repeat, the earliest record in the list wins. The pointer leads into the project's vector and
// can dangle once records are added to or removed from that list.
template <class Record, class List>
Record* first_with(List& list, std::string_view identifier) {
    for (auto& record : list) {
        if (record.identifier == identifier) return &record;
    }
    return nullptr;
}

}  // namespace

// Defines the const and the non-const member for one list. The function names must match the
// declarations in the header.
#define QUILL_TADS_LOOKUP(Type, function, list)                                                             \
    Type* TadsProject::function(std::string_view identifier) { return first_with<Type>(list, identifier); } \
    const Type* TadsProject::function(std::string_view identifier) const {                                 \
        return first_with<const Type>(list, identifier);                                                   \
    }
// Each lookup searches its own list only, so a room and a door with the same identifier do not
// hide one another.
QUILL_TADS_LOOKUP(TadsRoom, room_by_id, rooms)
QUILL_TADS_LOOKUP(TadsObject, object_by_id, objects)
QUILL_TADS_LOOKUP(TadsActor, actor_by_id, actors)
QUILL_TADS_LOOKUP(TadsTopic, topic_by_id, topics)
QUILL_TADS_LOOKUP(TadsDoor, door_by_id, doors)
QUILL_TADS_LOOKUP(TadsEvent, event_by_id, events)
QUILL_TADS_LOOKUP(TadsVariable, variable_by_id, variables)
QUILL_TADS_LOOKUP(TadsVerb, verb_by_id, verbs)
QUILL_TADS_LOOKUP(TadsInteraction, interaction_by_id, interactions)
QUILL_TADS_LOOKUP(TadsGiveRule, give_rule_by_id, give_rules)
QUILL_TADS_LOOKUP(TadsEnding, ending_by_id, endings)
#undef QUILL_TADS_LOOKUP

// ---------------------------------------------------------------- stored form

namespace {

// Names for the visitor's third argument, so that the tables below read without bare true and
// false.
constexpr bool REQUIRED = true;
constexpr bool OPTIONAL = false;

// Each kind's fields in field order: the visitor is called with the field's
// name, the member and whether the field is required.
template <class Record>
struct Fields;

// Self is deduced as const when writing and as non-const when reading, so one table serves both
// directions. A member added to the struct needs a line here too: without it the value is not
// written, and a JSON object that names it is refused as having an unknown field.
template <>
struct Fields<TadsRoom> {
    static constexpr std::string_view kind = "TadsRoom";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        // The strings are the stored keys, and their order is the order of the written JSON.
        // Changing a string makes objects stored under the old key unreadable.
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("description", r.description, OPTIONAL);
        // The only TextMap field of all the kinds; it is stored as a nested JSON object.
        v("exits", r.exits, OPTIONAL);
    }
};

template <>
struct Fields<TadsObject> {
    static constexpr std::string_view kind = "TadsObject";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("description", r.description, OPTIONAL);
        v("location", r.location, OPTIONAL);
        // Leaving this out of the JSON gives true, the struct's default, not false.
        v("portable", r.portable, OPTIONAL);
        v("object_kind", r.object_kind, OPTIONAL);
        v("openable", r.openable, OPTIONAL);
        // Stored independently of openable; no table compares one field with another.
        v("initially_open", r.initially_open, OPTIONAL);
    }
};

template <>
struct Fields<TadsActor> {
    static constexpr std::string_view kind = "TadsActor";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("description", r.description, OPTIONAL);
        v("location", r.location, OPTIONAL);
        v("greeting", r.greeting, OPTIONAL);
        v("response", r.response, OPTIONAL);
    }
};

// Has no "name" field, so a stored topic carrying one is refused.
template <>
struct Fields<TadsTopic> {
    static constexpr std::string_view kind = "TadsTopic";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("actor_id", r.actor_id, REQUIRED);
        v("keywords", r.keywords, REQUIRED);
        v("response", r.response, REQUIRED);
        v("topic_kind", r.topic_kind, OPTIONAL);
    }
};

// Both sides of the door are required, each with its room and direction; only the lock, key and
// open state may be missing.
template <>
struct Fields<TadsDoor> {
    static constexpr std::string_view kind = "TadsDoor";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("room_a", r.room_a, REQUIRED);
        v("direction_a", r.direction_a, REQUIRED);
        v("room_b", r.room_b, REQUIRED);
        v("direction_b", r.direction_b, REQUIRED);
        v("locked", r.locked, OPTIONAL);
        v("key_object", r.key_object, OPTIONAL);
        v("initially_open", r.initially_open, OPTIONAL);
    }
};

template <>
struct Fields<TadsEvent> {
    static constexpr std::string_view kind = "TadsEvent";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        // The only field read through the int overload, which checks the range of int but accepts
        // zero and negative numbers.
        v("turns", r.turns, OPTIONAL);
        v("message", r.message, OPTIONAL);
        v("effect_variable", r.effect_variable, OPTIONAL);
        v("effect_operation", r.effect_operation, OPTIONAL);
        v("once_only", r.once_only, OPTIONAL);
    }
};

template <>
struct Fields<TadsVariable> {
    static constexpr std::string_view kind = "TadsVariable";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("initial_value", r.initial_value, OPTIONAL);
    }
};

// An object holding just identifier, name and command is a complete verb; for example,
// success_text then reads "Done." from the struct's default.
template <>
struct Fields<TadsVerb> {
    static constexpr std::string_view kind = "TadsVerb";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("command", r.command, REQUIRED);
        v("target_kind", r.target_kind, OPTIONAL);
        v("target_id", r.target_id, OPTIONAL);
        v("success_text", r.success_text, OPTIONAL);
        v("failure_text", r.failure_text, OPTIONAL);
        v("condition_variable", r.condition_variable, OPTIONAL);
        v("condition_value", r.condition_value, OPTIONAL);
        v("effect_variable", r.effect_variable, OPTIONAL);
        v("effect_operation", r.effect_operation, OPTIONAL);
        v("ending_id", r.ending_id, OPTIONAL);
    }
};

// Nearly the verb's fields, but a missing success_text or failure_text stays empty here instead of
// getting a ready-made sentence.
template <>
struct Fields<TadsInteraction> {
    static constexpr std::string_view kind = "TadsInteraction";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("action_type", r.action_type, REQUIRED);
        v("object_id", r.object_id, REQUIRED);
        v("target_id", r.target_id, OPTIONAL);
        v("success_text", r.success_text, OPTIONAL);
        v("failure_text", r.failure_text, OPTIONAL);
        v("condition_variable", r.condition_variable, OPTIONAL);
        v("condition_value", r.condition_value, OPTIONAL);
        v("effect_variable", r.effect_variable, OPTIONAL);
        v("effect_operation", r.effect_operation, OPTIONAL);
        v("ending_id", r.ending_id, OPTIONAL);
    }
};

// Both the object and the character are required, while the condition, effect and ending may be
// left out.
template <>
struct Fields<TadsGiveRule> {
    static constexpr std::string_view kind = "TadsGiveRule";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("object_id", r.object_id, REQUIRED);
        v("actor_id", r.actor_id, REQUIRED);
        v("success_text", r.success_text, OPTIONAL);
        v("failure_text", r.failure_text, OPTIONAL);
        v("condition_variable", r.condition_variable, OPTIONAL);
        v("condition_value", r.condition_value, OPTIONAL);
        v("effect_variable", r.effect_variable, OPTIONAL);
        v("effect_operation", r.effect_operation, OPTIONAL);
        v("ending_id", r.ending_id, OPTIONAL);
    }
};

// The message is required here, unlike an event's. The trigger fields are optional, so an ending
// without them loads with kind "room" and an empty target.
template <>
struct Fields<TadsEnding> {
    static constexpr std::string_view kind = "TadsEnding";
    template <class Self, class Visit>
    static void each(Self& r, Visit&& v) {
        v("identifier", r.identifier, REQUIRED);
        v("name", r.name, REQUIRED);
        v("ending_type", r.ending_type, REQUIRED);
        v("message", r.message, REQUIRED);
        v("trigger_kind", r.trigger_kind, OPTIONAL);
        v("trigger_target", r.trigger_target, OPTIONAL);
        v("trigger_value", r.trigger_value, OPTIONAL);
    }
};

// What a JSON value is, as a message names it.
std::string json_kind(const ordered_json& value) {
    switch (value.type()) {
        case ordered_json::value_t::null: return "null";
        case ordered_json::value_t::boolean: return "true or false";
        case ordered_json::value_t::string: return "a text";
        case ordered_json::value_t::array: return "a list";
        case ordered_json::value_t::object: return "an object";
        case ordered_json::value_t::binary: return "binary data";
        // Signed, unsigned and floating-point numbers are separate types in the JSON library; a
        // message needs only one word for them.
        default: return "a number";
    }
}

std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Being noreturn, it lets the readers below use it as a guard and go straight on to the
// conversion. A sample message: The TadsRoom field "name" must be a text, but it holds a number.
[[noreturn]] void wrong_type(std::string_view kind, std::string_view field, std::string_view expected,
                             const ordered_json& value) {
    throw ValueError("The " + std::string(kind) + " field " + in_quotes(field) + " must be " + std::string(expected) +
                     ", but it holds " + json_kind(value) + ".");
}

// One overload per member type; a field of a new type needs its own overload here and in
// write_value. Each checks the JSON type before assigning, so nothing is converted silently.
void read_value(std::string_view kind, std::string_view field, const ordered_json& value, std::string& out) {
    if (!value.is_string()) wrong_type(kind, field, "a text", value);
    out = value.get<std::string>();
}

// Only JSON true and false are accepted; 0, 1 and "true" are refused.
void read_value(std::string_view kind, std::string_view field, const ordered_json& value, bool& out) {
    if (!value.is_boolean()) wrong_type(kind, field, "true or false", value);
    out = value.get<bool>();
}

void read_value(std::string_view kind, std::string_view field, const ordered_json& value, int& out) {
    if (!value.is_number()) wrong_type(kind, field, "a whole number", value);
    bool fits = false;
    // Tested first because the library also counts unsigned numbers as integers. Read as signed
    // 64-bit, a value above that range would wrap to a negative number and could pass the range
    // check.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        fits = n <= static_cast<std::uint64_t>(INT_MAX);
        if (fits) out = static_cast<int>(n);
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        fits = n >= INT_MIN && n <= INT_MAX;
        if (fits) out = static_cast<int>(n);
    } else {
        // Cut before the range check, so 2.9 gives 2, -2.9 gives -2 and 2147483647.9 still fits.
        // The check must precede the cast, since casting a double outside the range of int is
        // undefined. NaN fails both comparisons and is refused.
        const double n = std::trunc(value.get<double>());
        fits = n >= static_cast<double>(INT_MIN) && n <= static_cast<double>(INT_MAX);
        if (fits) out = static_cast<int>(n);
    }
    if (!fits) {
        throw ValueError("The " + std::string(kind) + " field " + in_quotes(field) +
                         " holds a number too far from zero for a whole number.");
    }
}

void read_value(std::string_view kind, std::string_view field, const ordered_json& value, TextMap& out) {
    if (!value.is_object()) wrong_type(kind, field, "an object of texts", value);
    // Collected in a local map, so a bad entry halfway through leaves out unchanged.
    TextMap read;
    for (const auto& [key, entry] : value.items()) {
        if (!entry.is_string()) {
            throw ValueError("The " + std::string(kind) + " field " + in_quotes(field) + " must hold only texts, but " +
                             in_quotes(key) + " holds " + json_kind(entry) + ".");
        }
        read.set(key, entry.get<std::string>());
    }
    // Replaces the whole map; entries already in out are not merged.
    out = std::move(read);
}

ordered_json write_value(const std::string& value) { return value; }
ordered_json write_value(bool value) { return value; }
ordered_json write_value(int value) { return value; }
ordered_json write_value(const TextMap& value) {
    // Starts as an object, so an empty map is written as {} and not as null, which read_value
    // would refuse.
    ordered_json object = ordered_json::object();
    for (const auto& [key, entry] : value) object[key] = entry;
    return object;
}

}  // namespace

template <class Record>
std::string_view record_kind_name() {
    return Fields<Record>::kind;
}

// Writes all fields in the table, including those that still hold their defaults, so the stored
// values do not depend on later changes to the defaults.
template <class Record>
ordered_json record_to_json(const Record& record) {
    ordered_json object = ordered_json::object();
    Fields<Record>::each(record, [&](std::string_view name, const auto& member, bool) {
        // The member's type selects the write_value overload; the required flag plays no part in
        // writing.
        object[std::string(name)] = write_value(member);
    });
    return object;
}

// Makes two passes: first over the JSON keys to refuse unknown ones, then over the field table to
// fill the record. An object with both a misspelled and a missing field is therefore reported for
// the misspelled one.
template <class Record>
Record record_from_json(const ordered_json& object) {
    const std::string_view kind = Fields<Record>::kind;
    if (!object.is_object()) {
        throw ValueError("A " + std::string(kind) + " must be stored as a JSON object, not as " + json_kind(object) +
                         ".");
    }
    // Starts with the struct's defaults, which is what an absent optional field keeps.
    Record record;
    for (const auto& item : object.items()) {
        // A named copy: clang cannot capture a structured binding in a lambda.
        const std::string& key = item.key();
        bool known = false;
        // The visitor cannot stop the walk early, so a match is kept in known while the remaining
        // fields go by.
        Fields<Record>::each(record, [&](std::string_view name, auto&, bool) { known = known || name == key; });
        if (!known) throw ValueError("A " + std::string(kind) + " has no field " + in_quotes(key) + ".");
    }
    Fields<Record>::each(record, [&](std::string_view name, auto& member, bool required) {
        // Looked up by name, so the order of the keys in the JSON does not matter.
        const auto found = object.find(std::string(name));
        if (found == object.end()) {
            // Required means present, not filled: an empty text passes. A null counts as present
            // and then fails in read_value as the wrong type, for optional fields too.
            if (required) throw ValueError("A " + std::string(kind) + " needs the field " + in_quotes(name) + ".");
            return;
        }
        read_value(kind, name, *found, member);
    });
    return record;
}

// The header only declares these templates, so other source files can link only to the
// instantiations made here. A new record kind needs a Fields table above and a line below.
#define QUILL_TADS_STORED_FORM(Type)                                      \
    template std::string_view record_kind_name<Type>();                   \
    template ordered_json record_to_json<Type>(const Type&);              \
    template Type record_from_json<Type>(const ordered_json&);
QUILL_TADS_STORED_FORM(TadsRoom)
QUILL_TADS_STORED_FORM(TadsObject)
QUILL_TADS_STORED_FORM(TadsActor)
QUILL_TADS_STORED_FORM(TadsTopic)
QUILL_TADS_STORED_FORM(TadsDoor)
QUILL_TADS_STORED_FORM(TadsEvent)
QUILL_TADS_STORED_FORM(TadsVariable)
QUILL_TADS_STORED_FORM(TadsVerb)
QUILL_TADS_STORED_FORM(TadsInteraction)
QUILL_TADS_STORED_FORM(TadsGiveRule)
QUILL_TADS_STORED_FORM(TadsEnding)
#undef QUILL_TADS_STORED_FORM

}  // namespace quill::creator_ui::tads
