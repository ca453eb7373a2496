#pragma once
// The in-memory form of one choice-based gamebook: plain records with public,
// mutable fields and defaults, built by name (designated initializers) and
// edited in place by the gamebook windows. Nothing is checked on assignment:
// code values are free text and references between records are plain ids and
// names, which only the operations below ever resolve. The health checks
// report what does not fit.
//
// Fields are declared in the order the story file writes them; that order is
// part of the format. Every field has an initializer, so that a record built
// from a few fields by name takes the defaults for the rest.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/time.h"

namespace quill::creator_ui::gamebook {

// The story file's format version that new projects are written with.
inline constexpr std::int64_t GAMEBOOK_FORMAT_VERSION = 2;

// A loose value: null (no value), a flag, a 64-bit whole number, a real or a
// text, each kept apart through a save and an open (2 stays 2, 2.0 stays
// 2.0). An array or an object found in a story file is kept as it is and
// written back unchanged.
using GamebookValue = nlohmann::ordered_json;

// 32 lower-case hexadecimal digits of a fresh version-4 UUID: the form of
// every passage and choice id the program makes. Throws IoError when the
// system's random source fails.
std::string new_gamebook_id();

struct GamebookVariable {
    std::string name{};
    std::string kind = "number";  // "number", "boolean", "text"
    GamebookValue initial = 0;
    bool visible = false;
    GamebookValue minimum = nullptr;  // null: unbounded
    GamebookValue maximum = nullptr;

    friend bool operator==(const GamebookVariable&, const GamebookVariable&) = default;
};

struct GamebookItem {
    std::string name{};
    std::string description{};
    bool start_with = false;

    friend bool operator==(const GamebookItem&, const GamebookItem&) = default;
};

struct GamebookEffect {
    std::string operation{};  // "set", "increase", "decrease", "toggle", "give_item", "remove_item"
    std::string variable{};
    GamebookValue value = 0;
    std::string kind = "variable";  // "variable", "give_item", "remove_item"
    std::string item{};

    friend bool operator==(const GamebookEffect&, const GamebookEffect&) = default;
};

struct GamebookCondition {
    std::string variable{};
    // Stored under the key "operator", a word C++ keeps for itself.
    std::string operator_ = "equals";  // "equals", "not equals", "less than", "less than or equal",
                                       // "greater than", "greater than or equal", "contains"
    GamebookValue value = 0;
    std::string kind = "variable";  // "variable", "has_item", "visited", "not_visited", "dice"
    std::string item{};
    std::string passage{};  // a passage id
    std::string dice{};     // e.g. "2d6+1"
    GamebookValue target = 0;

    friend bool operator==(const GamebookCondition&, const GamebookCondition&) = default;
};

struct RandomOutcome {
    std::string target{};  // a passage id
    std::int64_t weight = 1;  // percent

    friend bool operator==(const RandomOutcome&, const RandomOutcome&) = default;
};

struct GamebookChoice {
    std::string text{};
    std::string target{};  // a passage id; ignored while random or returning
    std::vector<GamebookCondition> conditions{};
    std::vector<GamebookEffect> effects{};
    std::vector<RandomOutcome> random_outcomes{};
    bool once_only = false;
    std::string replacement_text{};
    std::string replacement_target{};  // empty: the choice's own target
    bool return_previous = false;
    std::string id = new_gamebook_id();  // drawn afresh for every record built

    // The distinct, non-empty passage ids the choice can lead to: the plain
    // target (only for a choice neither random nor returning), then the
    // outcomes' targets, then the replacement target.
    std::vector<std::string> destination_ids() const;
    // Returning to the previous passage counts as a destination.
    bool has_destination() const;

    friend bool operator==(const GamebookChoice&, const GamebookChoice&) = default;
};

struct GamebookPassage {
    std::string id{};
    std::string title{};
    std::string text{};
    std::vector<GamebookChoice> choices{};
    std::string ending{};  // "", "end", "win", "lose"
    std::string passage_type = "normal";  // "normal", "checkpoint", "automatic"
    std::vector<GamebookCondition> conditions{};
    std::vector<GamebookEffect> effects{};
    std::string automatic_target{};  // a passage id

    // The title, or "Untitled passage" for one of white space alone (a
    // hand-edited file may hold it), so that no list row, finding or page
    // heading is left nameless.
    std::string shown_title() const;

    friend bool operator==(const GamebookPassage&, const GamebookPassage&) = default;
};

struct ReaderSettings {
    std::string header{};
    std::string footer{};
    std::string external_stylesheet{};  // a web address or a CSS path (relative to the root or absolute)
    bool allow_save = true;
    bool allow_load = true;
    bool allow_restart = true;
    bool allow_undo = true;
    bool show_inventory = true;
    bool show_stats = true;
    bool accessibility_controls = true;

    friend bool operator==(const ReaderSettings&, const ReaderSettings&) = default;
};

// A choice or automatic passage leading into a passage.
struct IncomingLink {
    std::string source_title{};
    std::string label{};

    friend bool operator==(const IncomingLink&, const IncomingLink&) = default;
};

// Where a passage's automatic link or one of its choices leads.
struct OutgoingLink {
    std::string target{};  // a passage id; empty for a return to the previous passage
    std::string label{};

    friend bool operator==(const OutgoingLink&, const OutgoingLink&) = default;
};

struct GamebookProject {
    std::string root{};  // the project folder
    std::string title{};
    std::string author{};
    std::string version = "1.0";
    std::string description{};
    std::string start_passage{};  // a passage id; empty until the first passage is added
    std::vector<GamebookPassage> passages{};
    std::vector<GamebookVariable> variables{};
    std::vector<GamebookItem> items{};
    ReaderSettings reader_settings{};
    std::int64_t format_version = GAMEBOOK_FORMAT_VERSION;
    // The clock is read twice, created first.
    std::string created = quill::time::utc_now_iso();
    std::string modified = quill::time::utc_now_iso();
    // What the story file held in another kind than its field's (a title
    // that is a number), each a sentence for the health check and the
    // editor. Not saved: a save writes those values as the text they were
    // read as, and the editor, having asked first, then empties this.
    std::vector<std::string> stored_kind_problems{};

    // Sets modified to the current time.
    void touch();

    // The passages returned here are the stored ones, to be edited in place;
    // adding a passage may move them, so a caller keeps ids, not pointers,
    // across additions. Every look-up scans the list: the first match wins.

    // The first passage with exactly this id, or null.
    GamebookPassage* passage(std::string_view passage_id);
    const GamebookPassage* passage(std::string_view passage_id) const;

    // The first passage whose stored title, case-folded, equals the argument
    // trimmed and case-folded; a stored title with white space around it is
    // never found.
    GamebookPassage* passage_by_title(std::string_view title);
    const GamebookPassage* passage_by_title(std::string_view title) const;

    // Appends a passage with a fresh id, the trimmed title and the text as
    // given; it becomes the start passage when there is none. Throws
    // ValueError "Enter a passage title." or "A passage named TITLE already
    // exists." and then changes nothing.
    GamebookPassage& new_passage(std::string_view title, std::string_view text = "");

    // Appends a copy titled "TITLE copy" (then "TITLE copy 2", 3, ...) with a
    // fresh id and fresh choice ids, sharing nothing with its source; the
    // start passage stays. Throws ValueError "Passage not found.".
    GamebookPassage& duplicate_passage(std::string_view passage_id);

    // The choices (each once, " (random choice)" added for a random one) and
    // automatic passages ("automatic passage") leading to the passage, in
    // list order.
    std::vector<IncomingLink> incoming_links(std::string_view passage_id) const;

    // The automatic target first ("automatic passage"), then each choice's
    // destinations (" (random)" added for a random one; a return with no
    // other destination as empty text and " (return to previous)"); empty
    // when no passage has the id.
    std::vector<OutgoingLink> outgoing_links(std::string_view passage_id) const;
    static std::vector<OutgoingLink> outgoing_links(const GamebookPassage& passage);

    friend bool operator==(const GamebookProject&, const GamebookProject&) = default;
};

}  // namespace quill::creator_ui::gamebook
