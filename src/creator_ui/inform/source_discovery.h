#pragma once
// What the creator rediscovers from a story's Inform 7 source text, which is
// the only store of story content: the navigable items of the project
// explorer, the room connections of the world map, project-wide search and
// the renaming of a name throughout the text.
//
// Everything here is a pure function of its arguments; nothing is cached, so
// a result always reflects the text passed. The text is split into lines at
// every Unicode line break (as text::split_lines splits) and lines are
// numbered from 1; every item, connection and search hit carries a line of
// that one numbering, so the editor can jump to any of them alike. Sentence
// patterns match the stripped line from its first character, in any letter
// case. Discovery never fails for any text: what it does not recognise is
// passed over without a message. Search and renaming refuse bad requests
// with a ValueError whose message is a sentence for the user.
//
// The helpers in namespace source_discovery belong to this module alone: the
// generators have clean-up functions of similar names that refuse and quote
// differently, and the world map's name clean-up is kept apart from the
// explorer's even where the two agree today.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/regex.h"

namespace quill::creator_ui {

// ---------------------------------------------------------------- project structure

// One navigable item of the story.
struct ProjectStructureItem {
    std::string category;  // one of the sixteen explorer categories, such as "Rooms" or "Source headings"
    std::string name;      // never empty; one leading article removed, white space runs made one space
    std::size_t line = 0;  // the line of the sentence, heading, declaration or block that gave it
    std::string detail{};  // per category: a kind, an opposite direction, a test's commands, ...

    bool operator==(const ProjectStructureItem&) const = default;
};

// The explorer's category nodes in the order the item list sorts them;
// "Directions" and "Verbs" come after all of these, mixed by line.
inline constexpr std::string_view STRUCTURE_CATEGORIES[] = {
    "Rooms",   "Doors",  "Objects",   "People", "Conversations", "Puzzles", "Regions",         "Scenes",
    "Variables", "Events", "Quests", "Logic",  "Testing",       "Source headings", "Directions", "Verbs"};

// Every item the text declares, an element declared under a made source
// name given by the name it shows, sorted by category order, then line, then
// name without regard to case. No two items share category, name and detail
// compared without regard to case: the first such declaration wins, with its
// line. Each line gives at most one item of its own; the declared variables
// and the managed event and quest blocks are added after the lines.
std::vector<ProjectStructureItem> extract_project_structure(std::string_view source);

// Each line that begins with Volume, Book, Part, Chapter or Section and white
// space, as its line and its heading ("Chapter - 2 - The Cave"), in text
// order; nothing skipped, nothing merged.
std::vector<std::pair<std::size_t, std::string>> extract_headings(std::string_view source);

// ---------------------------------------------------------------- world connections

// One room connection found in the text, its rooms in the sentence's order.
struct WorldConnection {
    std::string first_room;   // where one leaves: the room after "of"
    std::string direction;    // one of DIRECTIONS, the way taken from first_room
    std::string second_room;  // where one arrives: the sentence's subject, or the door's other side
    std::size_t line = 0;
    std::string door{};  // empty for a direct connection

    // "Hall, north through oak door, to Garden" or "Kitchen, north, to Hall".
    std::string description() const;

    bool operator==(const WorldConnection&) const = default;
};

// Rooms and doors declared under made source names are given by the names
// they show. The plain connection sentences ("The Kitchen is north of the Hall.", "The
// Attic is up from the Hall.") and the door placements that follow a door's
// declaration ("It is north of the Hall and south of the Garden."), each read
// as "from the Hall, north leads to the Kitchen", for the twelve standard directions only,
// in text order. The same connection (rooms and door compared without regard
// to case) is listed once, with its first line.
std::vector<WorldConnection> extract_world_connections(std::string_view source);

struct WorldSummary {
    std::vector<std::string> rooms;              // the Rooms items' names, in item order
    std::vector<WorldConnection> connections;    // as extract_world_connections gives them
    std::vector<std::string> isolated;           // the rooms that no connection names, in room order
};

// What the world map shows. A door never makes a room connected; a
// connection may name a room that is not among the rooms.
WorldSummary world_summary(std::string_view source);

// ---------------------------------------------------------------- search and renaming

// One hit of a project search.
struct SearchResult {
    std::string category;  // the item's category, or "Source" for a line of the text
    std::string name;      // the item's name, or the query as normalised, in the user's letter case
    std::size_t line = 0;
    std::string snippet;   // the item's detail whole, or the stripped line cut to 180 characters

    bool operator==(const SearchResult&) const = default;
};

// The items whose category, name and detail joined by spaces hold the query,
// and the lines that hold it, ordered by line, then category and name without
// regard to case (an item before the line it stands on when they tie). The
// query is stripped and its white space runs made one space; the lines are
// only stripped. Throws ValueError "Enter something to search for." when the
// query holds nothing but white space.
std::vector<SearchResult> search_project(std::string_view source, std::string_view query);

struct RenameResult {
    std::string source;
    std::size_t replacements = 0;
};

// The text with every whole-word use of old_name (in any letter case, any run
// of white space between its words on one line) replaced by new_name, except
// inside double-quoted text and bracketed comments, which may run over many
// lines. The new name goes in literally, as normalised. Line ends and every
// other byte stay as they were. Refuses, before touching anything, an empty
// old or new name, a new name that differs only in letter case, and a new
// name holding a double quotation mark or a square bracket.
RenameResult rename_identifier(std::string_view source, std::string_view old_name, std::string_view new_name);

// The rename as the rename command makes it: the new name must pass every
// rule a wizard's Add applies (the cleaning, the names Inform keeps, one
// element per name). An element declared under a made source name (see
// inform_names) is found by the name it shows; its source name is renamed
// to the new name's, and its printed name and the words the player types
// follow, and so does the rule that lets the player type it as shown; one
// renamed to a plain name loses them all, as Inform then shows it and
// understands each of its words by itself. A plain element renamed to a name
// that is not plain gets the sentences of a made one after its declaration.
RenameResult rename_element(std::string_view source, std::string_view old_name, std::string_view new_name);

// Refuses, for an element about to be added or renamed, a name already
// another element's (rooms, doors, objects, people, regions, scenes,
// variables and quests), compared in any letter case without a leading
// article, and a plain name that begins with the words of another plain
// name or is the beginning of one, which Inform would take for that other
// element; but a thing's name may begin with a room's or a region's, and a
// room's or region's with a thing's, when the longer comes after the shorter
// (label says what is added: "room name", "object name", ...). The sentence names the other element. except is the element's
// own name when it is being renamed.
void refuse_name_in_use(std::string_view source, std::string_view name, std::string_view label,
                        std::string_view except = {});

// The made source names of the text (folded) and the names they show, read
// from their printed-name sentences.
std::vector<std::pair<std::string, std::string>> made_names(std::string_view source);

// Inform words the author typed ("the player carries the oil can") with
// every element of the story that is declared under a made source name, and
// named by the name it shows, written by its source name instead: whole
// names in any letter case, outside quoted text, the longest first.
std::string with_source_names(std::string_view typed, std::string_view story);

namespace source_discovery {

// The explorer's name clean-up: stripped, one leading "the", "a" or "an"
// followed by white space removed, runs of white space made one space.
std::string _normalise_discovered_name(std::string_view value);

// The world map's name clean-up; the same steps.
std::string _clean_name(std::string_view value);

// The case-insensitive pattern of a whole name: its words in order, any run
// of white space between them, with no word character or apostrophe on
// either side.
Regex _identifier_pattern(std::string_view name);

}  // namespace source_discovery
}  // namespace quill::creator_ui
