#pragma once
// How author-typed names and texts enter the generated TADS 3 source, and the
// Adv3 handler blocks and ending conditions written for custom verbs,
// interactions and endings. Identifiers are written bare, texts escaped and
// quoted; every function here is pure and never fails.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "creator_ui/tads/model.h"
#include "util/regex.h"

namespace quill::creator_ui::tads {

// ---------------------------------------------------------------- tables

using ActionRow = std::pair<std::string_view, std::string_view>;

// Interaction code -> the Adv3 action its handler is written for.
inline constexpr std::array<ActionRow, 20> TADS_NATIVE_ACTIONS{{
    {"take", "Take"},        {"drop", "Drop"},          {"open", "Open"},     {"close", "Close"},
    {"eat", "Eat"},          {"drink", "Drink"},        {"wear", "Wear"},     {"doff", "Doff"},
    {"read", "Read"},        {"push", "Push"},          {"pull", "Pull"},     {"turn", "Turn"},
    {"switch_on", "TurnOn"}, {"switch_off", "TurnOff"}, {"listen", "ListenTo"}, {"smell", "Smell"},
    {"taste", "Taste"},      {"feel", "Feel"},          {"kiss", "Kiss"},     {"talk_to", "TalkTo"},
}};

// The interactions whose handler compares the indirect object with the target.
inline constexpr std::array<ActionRow, 7> TADS_TWO_OBJECT_ACTIONS{{
    {"put_in", "PutIn"},
    {"put_on", "PutOn"},
    {"lock_with", "LockWith"},
    {"unlock_with", "UnlockWith"},
    {"throw_at", "ThrowAt"},
    {"pour_into", "PourInto"},
    {"pour_onto", "PourOnto"},
}};

// The Adv3 action of a code in one of the two tables, nothing for another code.
template <std::size_t N>
constexpr std::optional<std::string_view> action_for(const std::array<ActionRow, N>& table, std::string_view code) {
    for (const auto& [key, action] : table) {
        if (key == code) return action;
    }
    return std::nullopt;
}

namespace source {
// Every character that may not stand in a TADS identifier: "[^A-Za-z0-9_]".
const Regex& _IDENTIFIER();
}  // namespace source

// ---------------------------------------------------------------- names and texts

// A lower camel case identifier made of the ASCII letter and digit runs of
// text; fallback when there are none, and in front when the result would
// begin with a digit. Neither unique nor checked against reserved words.
std::string tads_identifier(std::string_view text, std::string_view fallback = "thing");

// The -ing form of a verb ("hug", "hugging"; "wave", "waving"; "see",
// "seeing"; "lie", "lying"; "visit", "visiting") by the usual English
// spelling rules; a word beyond ASCII takes "ing" as it is.
std::string participle(const std::string& word);

// text for a single-quoted literal: backslashes doubled, then apostrophes
// escaped, then "<" written "&lt;" so that "<<" cannot start embedded code
// and "<" no markup.
std::string quote_single(std::string_view text);
// The same for a double-quoted literal, escaping double quotation marks.
std::string quote_double(std::string_view text);

// The words a player types for a name, lower case, each once, in order:
// runs of letters and digits with an apostrophe, hyphen or ampersand inside
// a word kept ("who's", "half-price", "&"); every other mark only parts
// words ("AC/DC" is "ac" and "dc"). A word ending in "'s" is followed by
// its root, and a word written with a stop before more words ("Mr. Smith")
// is there with the stop too. Empty when the name has no letter or digit.
std::vector<std::string> vocabulary_words(std::string_view name);
// The words of vocabulary_words joined by blanks for an object's vocabulary
// literal (the last the noun, the others adjectives), escaped as
// quote_single does; the name itself, escaped, when it has no words.
std::string vocabulary_literal(std::string_view name);

// ---------------------------------------------------------------- selections
// New lists of the records themselves, in project order; exact comparison.

// The custom verbs whose target_kind is kind and whose target_id is identifier.
std::vector<const TadsVerb*> _targeted_verbs_for(const TadsProject& project, std::string_view kind,
                                                 std::string_view identifier);
// The interactions on identifier whose action is in TADS_NATIVE_ACTIONS.
std::vector<const TadsInteraction*> _native_interactions_for(const TadsProject& project, std::string_view identifier);
// The interactions on identifier whose action is in TADS_TWO_OBJECT_ACTIONS.
std::vector<const TadsInteraction*> _two_object_interactions_for(const TadsProject& project,
                                                                 std::string_view identifier);
// Whether the record that the interaction's target_id names exists, for the
// actions that have a second participant; true for every other action.
bool _interaction_target_exists(const TadsProject& project, const TadsInteraction& item);
// The TADS condition under which the ending happens; nothing when its
// trigger kind is unknown or its target names no record of that kind.
std::optional<std::string> _ending_trigger_expression(const TadsProject& project, const TadsEnding& ending);

// ---------------------------------------------------------------- writers
// Each appends whole lines (no line breaks) to lines. A condition, effect or
// ending is written only when the variable or ending it names exists.

// dobjFor({identifier}) for the custom verb, on its target.
void _append_targeted_verb_handler(std::vector<std::string>& lines, const TadsProject& project, const TadsVerb& verb,
                                   std::string_view indent = "    ");
// dobjFor({action}) for a native interaction, on its primary item. Writes
// nothing for an action code outside TADS_NATIVE_ACTIONS.
void _append_native_interaction(std::vector<std::string>& lines, const TadsProject& project,
                                const TadsInteraction& item, std::string_view indent = "    ");
// dobjFor({action}) for a two-object interaction, testing the indirect
// object. Writes nothing for an action code outside TADS_TWO_OBJECT_ACTIONS.
void _append_two_object_interaction(std::vector<std::string>& lines, const TadsProject& project,
                                    const TadsInteraction& item, std::string_view indent = "    ");
// The success text, effect and ending of an interaction, each line at indent.
void _append_interaction_effects(std::vector<std::string>& lines, const TadsProject& project,
                                 const TadsInteraction& item, std::string_view indent);

// ---------------------------------------------------------------- the whole text

// The complete TADS 3 source of the project, for Adv3 and its English module,
// ending in one line feed. Reads the project only; the same project always
// gives the same text. Objects, characters and doors outside the project's
// rooms are left out, and so is every line that would name one of them;
// exits and doors are written for the library's twelve directions only.
std::string generate_source(const TadsProject& project);

// The compiler project file "makefile.t3m": eight lines, each ended by a line
// feed, naming the folders and files of the project folder relative to it.
// Only the output name depends on the project: its safe_title, which holds
// no quotation mark that could end the quoted name early.
std::string generate_makefile(const TadsProject& project);

}  // namespace quill::creator_ui::tads
