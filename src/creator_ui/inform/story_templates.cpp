#include "creator_ui/inform/story_templates.h"

#include <algorithm>
#include <cstddef>

#include "creator_ui/inform/inform_characters.h"
#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/inform_rooms.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

const std::vector<StoryTemplate> TEMPLATE_ROOMS = {
    {"One room", {{"Starting Room", "This is where the story begins."}}},
    {"Two connected rooms",
     {{"Starting Room", "This is where the story begins."}, {"Second Room", "Another part of the story awaits here."}}},
    {"Small house",
     {{"Hall", "The centre of a small, welcoming house."},
      {"Kitchen", "A practical kitchen waiting for story details."},
      {"Bedroom", "A quiet bedroom."},
      {"Bathroom", "A small bathroom."},
      {"Study", "A room for books, plans, and secrets."}}},
    {"Village",
     {{"Village Square", "The heart of the village."},
      {"Inn", "A friendly inn full of potential conversation."},
      {"Market", "Stalls and villagers fill the market."},
      {"Village Road", "The road leads beyond the village."}}},
    // Inform reads "locked" as an adjective and "outside" as a direction, so
    // rooms named "Locked Room" and "Outside" would not build.
    {"Escape room",
     {{"Puzzle Room", "A room designed around one clear escape puzzle."},
      {"Outdoors", "Freedom lies beyond the locked room."}}},
    {"Treasure hunt",
     {{"Camp", "The expedition begins here."},
      {"Old Path", "A path leads towards forgotten ground."},
      {"Ruins", "Ancient stones hide a clue."},
      {"Hidden Vault", "The treasure is meant to be discovered here."}}},
    {"Mystery manor",
     {{"Entrance Hall", "A grand hall full of unanswered questions."},
      {"Library", "Books and papers may conceal a clue."},
      {"Dining Room", "A formal room where everyone has a story."},
      {"Garden", "The grounds are quieter than the house."}}},
    {"Tutorial game",
     {{"Tutorial Room", "A friendly place to learn parser commands."},
      {"Practice Room", "A second room for trying movement and objects."}}},
    {"Dungeon",
     {{"Dungeon Entrance", "Cold air rises from the darkness ahead."},
      {"Guard Room", "An abandoned guard room."},
      {"Cell", "A cramped stone cell."},
      {"Treasure Chamber", "A chamber built to protect something valuable."}}},
    {"Sci-Fi station",
     {{"Docking Bay", "The station hums around the arriving ship."},
      {"Central Hub", "Corridors branch through the station."},
      {"Laboratory", "Equipment waits in orderly rows."},
      {"Observation Deck", "Stars fill the viewing window."}}},
    {"Blank world", {}},
};

namespace story_templates {

std::string _room_name(const StoryWizardOptions& options, std::string_view template_room) {
    const auto found = options.room_names.find(std::string(template_room));
    std::string name = found == options.room_names.end() ? std::string() : text::strip(found->second);
    return name.empty() ? std::string(template_room) : name;
}

}  // namespace story_templates

namespace {

using inform_names::quoted_text;

// "{room} is {direction} of {of}.", by the rooms' places in the template.
struct MapSentence {
    std::size_t room;
    std::string_view direction;
    std::size_t of;
    bool replaced_by_door;  // the starter door joins these two rooms instead
};

struct TemplateMap {
    std::string_view template_name;
    std::size_t rooms;
    std::vector<MapSentence> sentences;
};

// A room may have only one thing to its north: where the starter door stands
// north of the first room, the plain sentence joining the first two rooms is
// left out.
const std::vector<TemplateMap>& template_maps() {
    static const std::vector<TemplateMap> maps = {
        {"Two connected rooms", 2, {{1, "north", 0, true}}},
        {"Tutorial game", 2, {{1, "north", 0, true}}},
        {"Escape room", 2, {{1, "north", 0, true}}},
        {"Small house",
         5,
         {{1, "north", 0, true}, {2, "east", 0, false}, {3, "south", 0, false}, {4, "west", 0, false}}},
        {"Village", 4, {{1, "west", 0, false}, {2, "east", 0, false}, {3, "south", 0, false}}},
        {"Dungeon", 4, {{1, "north", 0, true}, {2, "west", 1, false}, {3, "north", 1, false}}},
        {"Treasure hunt", 4, {{1, "north", 0, true}, {2, "east", 1, false}, {3, "north", 2, false}}},
        {"Mystery manor", 4, {{1, "west", 0, false}, {2, "east", 0, false}, {3, "south", 0, false}}},
        {"Sci-Fi station", 4, {{1, "north", 0, true}, {2, "east", 1, false}, {3, "north", 1, false}}},
    };
    return maps;
}

// Text for the title line, where Inform allows no substitutions: a double
// quotation mark would end the title and a bracket would open a
// substitution, so they become an apostrophe and round brackets. Inform
// takes typographic double quotation marks for the plain one, and the
// Z-machine has no typographic marks in its title: they become apostrophes
// too (the title as the story says it keeps them).
std::string title_line_text(std::string_view value) {
    std::string out = text::strip(value);
    for (const char* mark : {"\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9C", "\xE2\x80\x9D"})
        for (std::size_t at; (at = out.find(mark)) != std::string::npos;) out.replace(at, 3, "'");
    for (char& c : out) {
        if (c == '"')
            c = '\'';
        else if (c == '[')
            c = '(';
        else if (c == ']')
            c = ')';
    }
    return out;
}

// The title inside a say phrase, printed exactly as the author typed it: the
// title is plain text, so its brackets are not substitutions.
std::string title_in_quoted_text(std::string_view title) {
    std::string out;
    const std::string stripped = text::strip(title);
    for (std::size_t i = 0; i < stripped.size(); ++i) {
        const char c = stripped[i];
        if (const std::string_view mark = std::string_view(stripped).substr(i, 3);
            mark == "\xE2\x80\x98" || mark == "\xE2\x80\x99" || mark == "\xE2\x80\x9C" || mark == "\xE2\x80\x9D") {
            out += inform_names::quoted_text(mark);
            i += 2;
        } else if (c == '"')
            out += "[quotation mark]";
        else if (c == '[')
            out += "[bracket]";
        else if (c == ']')
            out += "[close bracket]";
        else if (c == '\'')
            out += "[']";
        else
            out += c;
    }
    return out;
}

bool has_item(const StoryWizardOptions& options, std::string_view label) {
    return std::find(options.starter_items.begin(), options.starter_items.end(), label) != options.starter_items.end();
}

// The rule that ends the story when the goal is reached, with its empty line;
// nothing for an unknown goal or a blank target. The point that scoring
// offers is awarded there, so that the goal reaches the maximum score.
// The name as a player would compare it: letter case and one leading article aside.
std::string compared_name(const std::string& name) { return text::casefold(inform_names::without_article(name)); }

// The things the starter items put in the story, as their sentences name them.
std::vector<std::string> starter_things(const StoryWizardOptions& options) {
    std::vector<std::string> things;
    if (has_item(options, "Lamp")) things.emplace_back("brass lamp");
    if (has_item(options, "Wearable coat")) things.emplace_back("travelling coat");
    if (has_item(options, "Notebook")) things.emplace_back("notebook");
    if (has_item(options, "Locked door and key")) things.emplace_back("starter key");
    return things;
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& other) { return compared_name(other) == compared_name(name); });
}

std::vector<std::string> goal_lines(const StoryWizardOptions& options, const std::string& start,
                                    const std::vector<std::string>& rooms) {
    const std::string goal = text::casefold(text::strip(options.goal));
    if (text::strip(options.goal_target).empty()) return {};
    if (goal != "escape" && goal != "find something" && goal != "talk to someone") return {};
    const std::string label = "goal room, object or character";
    const std::string target = inform_names::clean_name(options.goal_target, label);
    inform_names::refuse_reserved(target, label);
    inform_names::refuse_pronoun(target, label);
    const std::vector<std::string> things = starter_things(options);
    // The goal names one of the story's own rooms or things, or a new person
    // whose name is no other element's.
    std::string called;
    if (goal == "escape") {
        if (!listed(rooms, target))
            throw ValueError("The goal room must be one of the story's rooms: " + text::join(rooms, ", ") + ".");
        called = inform_names::source_name(target);
    } else if (goal == "find something") {
        if (things.empty())
            throw ValueError("The story has nothing to find: choose a starter item, such as the lamp or the notebook.");
        if (!listed(things, target))
            throw ValueError("The object to find must be one of the story's things: " + text::join(things, ", ") + ".");
        called = "the " + *std::find_if(things.begin(), things.end(), [&](const std::string& thing) {
            return compared_name(thing) == compared_name(target);
        });
    } else {
        if (listed(rooms, target))
            throw ValueError("The character to talk to cannot be " + target + ": a room of the story has that name.");
        if (listed(things, target))
            throw ValueError("The character to talk to cannot be " + target + ": a thing of the story has that name.");
        called = inform_names::source_name(target);
    }
    const std::string message =
        quoted_text(options.winning_message.empty() ? std::string_view("You have completed your goal!")
                                                    : std::string_view(options.winning_message));
    std::vector<std::string> lines;
    if (goal == "escape") {
        lines.push_back("After going to " + called + ":");
    } else if (goal == "find something") {
        lines.push_back("After taking " + called + ":");
    } else {
        // The rule needs someone to ask, and no template has anyone in it.
        lines.push_back(text::rstrip(character_source({.name = target, .kind = "person", .location = start})));
        lines.push_back("After asking " + called + " about \"goal\":");
    }
    if (options.include_score) lines.push_back("    increase the score by 1;");
    lines.push_back("    end the story finally saying \"" + message + "\".");
    lines.push_back("");
    return lines;
}

}  // namespace

std::string generate_story(const StoryWizardOptions& options) {
    const std::string title = text::strip(options.title);
    if (title.empty()) throw ValueError("Enter a story title.");
    const auto chosen = std::find_if(TEMPLATE_ROOMS.begin(), TEMPLATE_ROOMS.end(),
                                     [&](const StoryTemplate& t) { return t.name == options.template_name; });
    if (chosen == TEMPLATE_ROOMS.end()) throw ValueError("Choose a valid story template.");

    std::vector<std::string> lines;
    const std::string author = text::strip(options.author);
    const std::string genre = text::strip(options.genre);
    lines.push_back("\"" + title_line_text(title) + "\"" +
                    (author.empty() ? "" : " by \"" + title_line_text(author) + "\""));
    lines.push_back("");
    lines.push_back("[Genre: " + (genre.empty() ? std::string("Adventure") : genre) + "]");
    lines.push_back("");

    const bool door = has_item(options, "Locked door and key");

    // Each room through the room generator's own checks and forms, refused
    // with the template room it stands for.
    std::vector<std::string> rooms;  // as the sentences call them
    std::vector<std::string> typed_rooms;
    for (const TemplateRoom& room : chosen->rooms) {
        const std::string label = "name for " + room.name;
        const std::string name = inform_names::clean_name(story_templates::_room_name(options, room.name), label);
        inform_names::refuse_reserved(name, label);
        inform_names::refuse_pronoun(name, label);
        for (const std::string& other : typed_rooms)
            if (text::casefold(other) == text::casefold(name))
                throw ValueError("The " + label + " cannot be " + name + ": another room of the story has that name.");
        typed_rooms.push_back(name);
        rooms.push_back(inform_names::source_name(name));
        lines.push_back(inform_names::room_declaration(name));
        lines.push_back("The description of " + rooms.back() + " is \"" + quoted_text(room.description) + "\".");
        lines.push_back("");
    }

    for (const TemplateMap& map : template_maps()) {
        if (map.template_name != chosen->name || map.rooms != rooms.size()) continue;
        bool written = false;
        for (const MapSentence& s : map.sentences) {
            if (s.replaced_by_door && door) continue;
            lines.push_back(direction_relation_source(rooms[s.of], s.direction, rooms[s.room]));
            written = true;
        }
        if (written) lines.push_back("");
    }

    const std::string start = rooms.empty() ? std::string("Starting Room") : rooms.front();
    if (rooms.empty()) {
        lines.push_back("Starting Room is a room.");
        lines.push_back("The description of Starting Room is \"This is where the story begins.\".");
        lines.push_back("");
    }

    if (has_item(options, "Lamp")) {
        lines.push_back("The brass lamp is a device in " + start + ".");
        lines.push_back("The brass lamp is switched off.");
        lines.push_back("");
    }
    if (has_item(options, "Wearable coat")) {
        lines.push_back("The travelling coat is a wearable thing in " + start + ".");
        lines.push_back("");
    }
    if (has_item(options, "Notebook")) {
        lines.push_back("The notebook is a thing in " + start + ".");
        lines.push_back("");
    }
    if (door && rooms.size() >= 2) {
        lines.push_back("The starter door is a door.");
        lines.push_back("It is north of " + rooms[0] + " and south of " + rooms[1] + ".");
        lines.push_back("The starter door is lockable and locked.");
        lines.push_back("The starter key is a thing in " + rooms[0] + ".");
        lines.push_back("The starter key unlocks the starter door.");
        lines.push_back("");
    }

    if (options.include_score) {
        lines.push_back("Use scoring.");
        lines.push_back("The maximum score is 1.");
        lines.push_back("");
    }

    for (std::string& line : goal_lines(options, start, typed_rooms)) lines.push_back(std::move(line));

    if (options.include_help) {
        lines.push_back("Understand \"help\" as requesting help.");
        lines.push_back("Requesting help is an action out of world.");
        lines.push_back("Carry out requesting help:");
        lines.push_back(
            "    say \"Try LOOK, EXAMINE, INVENTORY, TAKE, DROP, OPEN, CLOSE, and the compass directions.\".");
        lines.push_back("");
    }
    if (options.include_about) {
        lines.push_back("Understand \"about\" as requesting story information.");
        lines.push_back("Requesting story information is an action out of world.");
        lines.push_back("Carry out requesting story information:");
        lines.push_back("    say \"" + title_in_quoted_text(title) + " was created with Quillmere.\".");
        lines.push_back("");
    }

    lines.push_back("Test me with \"look / inventory\".");
    lines.push_back("");
    return text::join(lines, "\n");
}

}  // namespace quill::creator_ui
