/*
 * Checks generate_story, which turns a StoryWizardOptions into the source of a whole Inform story.
 * Some stories are compared in full with golden files; other tests look for single lines or
 * blocks, read the map back out of the generated text, or compare two stories that differ in one
 * option. Options that cannot work must be refused with a fixed message. The tests share no state,
 * but the golden files and the generator's wording have to change together.
 */
#include "creator_ui/inform/story_templates.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/refusal.h"
#include "support/temp_dir.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

std::string golden(const std::string& name) {
    // The directory is wrapped in std::string so that + joins text instead of working on character
    // pointers.
    return testing_support::read_file(std::string(QUILL_FIXTURES_DIR) + "/starter_stories/" + name);
}

// The lines of a story that hold the text.
bool has_line(const std::string& story, const std::string& line) {
    // Compares whole lines, so indentation counts and a longer line that merely contains the text
    // is no match: "Foyer is a room." is not found in "The Foyer is a room.".
    for (const std::string& l : text::split_lines(story))
        if (l == line) return true;
    return false;
}

TEST(GenerateStory, WritesWholeStoriesAsTheGoldenFilesHoldThem) {
    struct Case {
        const char* file;
        StoryWizardOptions options;
    };
    // The first case runs on defaults, with HELP and ABOUT both on, and the last three switch off
    // one, the other and both, so each combination has its own file. The full case lists its items
    // in a different order from the one they are written in.
    const std::vector<Case> cases = {
        {"title_only.ni", {.title = " Lantern Night "}},
        // Every starter item, the door and a goal; quotation marks in the
        // title, by-line and winning message, a backslash left as it is.
        {"small_house_complete.ni",
         {.title = "The \"Quiet\" House",
          .author = " J. R. Smith ",
          .genre = "Mystery",
          .template_name = "Small house",
          .starter_items = {"Wearable coat", "Locked door and key", "Notebook", "Lamp"},
          .goal = "Find something",
          .goal_target = "the notebook",
          .winning_message = "You found the \"notebook\" \\o/",
          .include_score = true}},
        {"help_only.ni", {.title = "Lantern Night", .include_about = false}},
        {"about_only.ni", {.title = "Lantern Night", .include_help = false}},
        {"no_help_no_about.ni", {.title = "Lantern Night", .include_help = false, .include_about = false}},
    };
    for (const Case& c : cases) EXPECT_EQ(generate_story(c.options), golden(c.file)) << c.file;
}

TEST(GenerateStory, PlacesTheLockedDoorInEveryTemplateAsTheGoldenFilesHoldIt) {
    // ASSERT ends the test here on a wrong count. An empty list would otherwise pass without
    // checking anything, and a template that is added needs a golden file of its own.
    ASSERT_EQ(TEMPLATE_ROOMS.size(), 11u);
    for (const StoryTemplate& t : TEMPLATE_ROOMS) {
        // The file name is derived from the template's name: "Two connected rooms" gives
        // door_two_connected_rooms.ni. Renaming a template therefore means renaming its golden
        // file.
        std::string file = "door_" + text::lower(t.name) + ".ni";
        for (char& c : file)
            if (c == ' ' || c == '-') c = '_';
        const StoryWizardOptions options{
            .title = "Door Test", .template_name = t.name, .starter_items = {"Locked door and key"}};
        EXPECT_EQ(generate_story(options), golden(file)) << file;
    }
}

// Inform refuses a map on which one room has two different things the same
// way, or whose way back is claimed by two rooms: check every template, with
// and without the door, and check that every room can be reached.
TEST(GenerateStory, NoTemplateMapGivesARoomTwoExitsTheSameWay) {
    // A plain sentence states one way but fixes two exits, and this table supplies the way back.
    const std::map<std::string, std::string> opposite = {
        {"north", "south"}, {"south", "north"}, {"east", "west"}, {"west", "east"}};
    const Regex plain(R"(^(.+) is (north|south|east|west) of (.+)\.$)");
    // A door's sentence names the ways on both sides itself, so no opposite is looked up for it.
    const Regex door(R"(^It is (north|south|east|west) of (.+) and (north|south|east|west) of (.+)\.$)");
    for (const StoryTemplate& t : TEMPLATE_ROOMS) {
        for (const bool with_door : {false, true}) {
            StoryWizardOptions options{.title = "Map", .template_name = t.name};
            if (with_door) options.starter_items = {"Locked door and key"};
            std::map<std::pair<std::string, std::string>, std::string> exits;  // (room, way) -> where it leads
            // Holds the rooms that some connection names, each once however many exits it has.
            std::set<std::string> joined;
            const auto add = [&](std::string_view from_v, std::string_view way_v, std::string_view to_v) {
                // The map outlives the lines it is filled from, so it needs strings of its own and
                // not views into a line.
                const std::string from(from_v), way(way_v), to(to_v);
                // emplace leaves an existing entry as it is and sets fresh to false, so a second
                // exit the same way is reported instead of silently replacing the first.
                const auto [it, fresh] = exits.emplace(std::make_pair(from, way), to);
                EXPECT_TRUE(fresh) << t.name << ": " << from << " has two exits " << way;
                joined.insert(from);
                joined.insert(to);
            };
            for (const std::string& line : text::split_lines(generate_story(options))) {
                // The door pattern must be tried first, because the plain one matches its sentence
                // too: "It is north of Foyer and south of Kitchen." would be read as a room "It"
                // north of a room "Foyer and south of Kitchen".
                if (const std::optional<Match> d = door.match(line)) {
                    // For that sentence the groups are north, Foyer, south and Kitchen: Foyer gets
                    // an exit north to Kitchen, and Kitchen one south to Foyer.
                    add(d->group(2), d->group(1), d->group(4));
                    add(d->group(4), d->group(3), d->group(2));
                } else if (const std::optional<Match> m = plain.match(line)) {
                    // "Bedroom is east of Foyer." gives Foyer an exit east to Bedroom, then
                    // Bedroom an exit west to Foyer. The lookup of the opposite cannot fail, as
                    // the pattern admits only the four ways in the table.
                    add(m->group(3), m->group(2), m->group(1));
                    add(m->group(1), opposite.at(std::string(m->group(2))), m->group(3));
                }
            }
            // A single room has no connections, so joined would hold 0 names against 1 room. In
            // larger maps too low a count means a room that no connection names.
            if (t.rooms.size() >= 2) {
                EXPECT_EQ(joined.size(), t.rooms.size()) << t.name << (with_door ? " with door" : "");
            }
        }
    }
}

// The first two cases break both rules and expect the title's message, which fixes the order of
// the checks. Tabs and line breaks count as blank in a title, while a template name must match
// exactly, including its spaces and letter case.
TEST(GenerateStory, RefusesABlankTitleFirstThenAnUnknownTemplate) {
    struct Case {
        StoryWizardOptions options;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{.title = "", .template_name = "Nowhere"}, "Enter a story title."},
        {{.title = " \t\n ", .template_name = "Nowhere"}, "Enter a story title."},
        {{.title = "Tale", .template_name = " One room"}, "Choose a valid story template."},
        {{.title = "Tale", .template_name = "one room"}, "Choose a valid story template."},
        // A template given empty is no template, not the default one.
        {{.title = "Tale", .template_name = ""}, "Choose a valid story template."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { generate_story(c.options); }), c.message) << c.options.template_name;
}

// The title is written twice under different rules. The title line turns double quotation marks
// into single ones and square brackets into round ones; the ABOUT text spells them out as
// substitutions. Backslashes pass through both unchanged, and a blank author leaves out the "by"
// part.
TEST(GenerateStory, TitleAndAuthorAreWrittenSoTheStoryStillBuilds) {
    struct Case {
        std::string title;
        std::string author;
        std::string title_line;
        std::string about_line;
    };
    const std::vector<Case> cases = {
        {"Plain", "  ", "\"Plain\"", "    say \"Plain was created with Quillmere.\"."},
        {"Say \"Hi\"", "Ann \"Nan\" Lee", "\"Say 'Hi'\" by \"Ann 'Nan' Lee\"",
         "    say \"Say [quotation mark]Hi[quotation mark] was created with Quillmere.\"."},
        // No substitution may stand in the title line; in the ABOUT text the
        // title's own brackets are printed, not read as substitutions.
        {"The [Lost] Key", "A [B]", "\"The (Lost) Key\" by \"A (B)\"",
         "    say \"The [bracket]Lost[close bracket] Key was created with Quillmere.\"."},
        {"C:\\Games\\Tale", "", "\"C:\\Games\\Tale\"", "    say \"C:\\Games\\Tale was created with Quillmere.\"."},
        // The ABOUT text writes each apostrophe as Inform's substitution for
        // it; the title line allows no substitutions and keeps them as typed.
        {"The Twins' 'Tale'", "O'Brien", "\"The Twins' 'Tale'\" by \"O'Brien\"",
         "    say \"The Twins['] [']Tale['] was created with Quillmere.\"."},
    };
    for (const Case& c : cases) {
        const std::string story = generate_story({.title = c.title, .author = c.author});
        // The title must be the very first line; at(0) throws, and so fails the test, if the story
        // has no lines.
        EXPECT_EQ(text::split_lines(story).at(0), c.title_line);
        EXPECT_TRUE(has_line(story, c.about_line)) << story;
    }
}

TEST(GenerateStory, RenamedRoomsAreUsedEverywhereTheRoomIsNamed) {
    // The three entries behave differently: " Foyer " is trimmed and used, the blank one keeps the
    // name Kitchen, and Attic is no room of this template, so Loft must not appear. The items and
    // the goal bring room names into further sentences, which have to follow the renaming too.
    const StoryWizardOptions options{.title = "Tale",
                                     .template_name = "Small house",
                                     .room_names = {{"Hall", " Foyer "}, {"Kitchen", "  "}, {"Attic", "Loft"}},
                                     .starter_items = {"Lamp", "Locked door and key"},
                                     .goal = "Escape",
                                     .goal_target = "Kitchen"};
    const std::string story = generate_story(options);
    for (const char* line :
         {"Foyer is a room.", "The description of Foyer is \"The centre of a small, welcoming house.\".",
          "Kitchen is a room.", "Bedroom is east of Foyer.", "Study is west of Foyer.",
          "The brass lamp is a device in Foyer.", "It is north of Foyer and south of Kitchen.",
          "The starter key is a thing in Foyer.", "After going to Kitchen:"})
        EXPECT_TRUE(has_line(story, line)) << line;
    // Searches the whole story without regard to letter case, so an old name left in a sentence
    // not listed above is found as well.
    EXPECT_FALSE(text::contains_casefold(story, "Hall")) << story;
    EXPECT_FALSE(text::contains_casefold(story, "Loft")) << story;
}

TEST(GenerateStory, NamesGoThroughTheWizardsChecksAndForms) {
    // Some names need another sentence form. "Table setting" is declared with "The" in front but
    // named without it afterwards; "The Baker" and the person "Locked Room" are introduced with
    // "called". An ordinary name such as Foyer is simply declared as "Foyer is a room.".
    const std::string story =
        generate_story({.title = "Tale",
                        .template_name = "Two connected rooms",
                        .room_names = {{"Starting Room", "Table setting"}, {"Second Room", "The Baker"}},
                        .goal = "Talk to someone",
                        .goal_target = "Locked Room"});
    for (const char* line : {"The Table setting is a room.", "There is a room called The Baker.",
                             "The Baker is north of Table setting.",
                             "A person called Locked Room is in Table setting."})
        EXPECT_TRUE(has_line(story, line)) << line << "\n" << story;

    struct Case {
        StoryWizardOptions options;
        std::string message;
    };
    // Such names are refused, not rewritten as a title is. The message cites the template's name
    // for the room, so "It" typed for Inn is reported as the name for Inn and the author can tell
    // which entry to correct.
    const std::vector<Case> cases = {
        {{.title = "T", .room_names = {{"Starting Room", "Intro: gate"}}},
         "The name for Starting Room cannot contain a colon: Inform would take it as the start of a rule, and a "
         "section heading may not hold one."},
        {{.title = "T", .room_names = {{"Starting Room", "Score"}}},
         "The name for Starting Room cannot be Score: Inform already has its own value of that name."},
        {{.title = "T", .template_name = "Village", .room_names = {{"Inn", "It"}}},
         "The name for Inn cannot be It: the player's commands take that word for what was last mentioned, or for "
         "the player, so the player could never name it."},
        {{.title = "T", .goal = "Escape", .goal_target = "Time of day"},
         "The goal room, object or character cannot be Time of day: Inform already has its own value of that name."},
        {{.title = "T", .goal = "Find something", .goal_target = "The \"Blue\" box"},
         "The goal room, object or character cannot contain quotation marks or line breaks."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testing_support::refusal([&] { generate_story(c.options); }), c.message) << c.message;
}

// The order is fixed by the story, not by the choice: the lamp comes before the notebook though it
// was given after it. The second "Lamp" adds nothing, "lamp" is passed over because letter case
// counts, and so is the unknown "Sword".
TEST(GenerateStory, StarterItemsComeInTheirOwnOrderOnceEach) {
    const std::string story =
        generate_story({.title = "Tale",
                        .template_name = "Blank world",
                        .starter_items = {"Notebook", "Lamp", "Lamp", "lamp", "Locked door and key", "Sword"}});
    // One unbroken stretch from the room to HELP, so anything extra in between, such as a second
    // lamp or part of the door, makes the search fail.
    const std::string items =
        "Starting Room is a room.\n"
        "The description of Starting Room is \"This is where the story begins.\".\n\n"
        "The brass lamp is a device in Starting Room.\n"
        "The brass lamp is switched off.\n\n"
        "The notebook is a thing in Starting Room.\n\n"
        "Understand \"help\"";
    EXPECT_NE(story.find(items), std::string::npos) << story;
    // One room leaves no place for the door's other side either.
    EXPECT_EQ(generate_story({.title = "Tale", .starter_items = {"Locked door and key"}}),
              generate_story({.title = "Tale"}));
}

TEST(GenerateStory, GoalRules) {
    struct Case {
        StoryWizardOptions options;
        std::string goal_block;  // the lines before HELP; empty for none
    };
    // The goal is matched without regard to letter case or outer spaces, and the target may carry
    // an article: "The Notebook" finds the notebook. An empty winning message gives the default
    // text. A blank target, "None" or an unknown goal writes no block and is not refused.
    const std::vector<Case> cases = {
        {{.title = "T", .template_name = "Escape room", .goal = "  ESCAPE ", .goal_target = " Outdoors "},
         "After going to Outdoors:\n    end the story finally saying \"You have completed your goal!\".\n"},
        {{.title = "T",
          .starter_items = {"Notebook"},
          .goal = "find something",
          .goal_target = "The Notebook",
          .winning_message = ""},
         "After taking the notebook:\n    end the story finally saying \"You have completed your goal!\".\n"},
        // No template has anyone in it, so the person is placed first.
        {{.title = "T",
          .template_name = "Village",
          .goal = "Talk to someone",
          .goal_target = "the innkeeper",
          .winning_message = " She says \"Welcome\". "},
         "the innkeeper is a person in Village Square.\nAfter asking the innkeeper about \"goal\":\n"
         "    end the story finally saying \"She says [quotation mark]Welcome[quotation mark].\".\n"},
        {{.title = "T", .goal = "Escape", .goal_target = "Starting Room", .winning_message = "You're free, 'tis done."},
         "After going to Starting Room:\n    end the story finally saying \"You[']re free, [']tis done.\".\n"},
        // Spaces are not an empty message: the default is not used.
        {{.title = "T", .goal = "Escape", .goal_target = "Starting Room", .winning_message = "   "},
         "After going to Starting Room:\n    end the story finally saying \"\".\n"},
        {{.title = "T", .goal = "Escape", .goal_target = "  "}, ""},
        {{.title = "T", .goal = "Talk to someone", .goal_target = ""}, ""},
        {{.title = "T", .goal = "None", .goal_target = "Starting Room"}, ""},
        {{.title = "T", .goal = "Win", .goal_target = "Starting Room"}, ""},
    };
    for (const Case& c : cases) {
        // The goal block stands just before HELP; all else is as without a goal.
        StoryWizardOptions without = c.options;
        // Only the goal changes, so template, items and other options are the same in both stories
        // and the goal block is the one difference allowed.
        without.goal = "None";
        std::string expected = generate_story(without);
        // The added line break makes the blank line between the block and HELP. A case with a
        // block must keep HELP on: without it find returns npos and insert throws
        // std::out_of_range.
        if (!c.goal_block.empty()) expected.insert(expected.find("Understand \"help\""), c.goal_block + "\n");
        EXPECT_EQ(generate_story(c.options), expected);
    }
}

// The goal names the story's own rooms and things: a goal Inform could not
// find is refused with what the story has.
TEST(GenerateStory, GoalTargetsAreTheStorysOwn) {
    struct Case {
        StoryWizardOptions options;
        std::string message;
    };
    // An escape needs one of the rooms, a search needs a starter item, and a person to talk to
    // needs a name that no room has. Names are compared without letter case: "hall" finds the room
    // renamed Hall, and "starting room" clashes with Starting Room even though no goal is set.
    const std::vector<Case> cases = {
        {{.title = "T", .template_name = "Two connected rooms", .goal = "Escape", .goal_target = "Lighthouse"},
         "The goal room must be one of the story's rooms: Starting Room, Second Room."},
        {{.title = "T", .goal = "Find something", .goal_target = "the key"},
         "The story has nothing to find: choose a starter item, such as the lamp or the notebook."},
        {{.title = "T", .starter_items = {"Notebook"}, .goal = "Find something", .goal_target = "lamp"},
         "The object to find must be one of the story's things: notebook."},
        {{.title = "T", .template_name = "Two connected rooms", .goal = "Talk to someone", .goal_target = "second room"},
         "The character to talk to cannot be second room: a room of the story has that name."},
        {{.title = "T", .template_name = "Two connected rooms", .room_names = {{"Second Room", "Hall"}},
          .goal = "Escape", .goal_target = "hall"},
         "(accepted)"},
        {{.title = "T", .template_name = "Two connected rooms", .room_names = {{"Second Room", "starting room"}}},
         "The name for Second Room cannot be starting room: another room of the story has that name."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testing_support::refusal([&] { generate_story(c.options); }), c.message) << c.options.goal_target;
}

TEST(GenerateStory, ScoringGenreAndAuthorDefaults) {
    // Author and genre hold only spaces and count as not given: the title line has no by-line and
    // the genre falls back to Adventure.
    const std::string story = generate_story({.title = "T", .author = " ", .genre = "  ", .include_score = true});
    const std::vector<std::string> lines = text::split_lines(story);
    EXPECT_EQ(lines.at(0), "\"T\"");
    EXPECT_EQ(lines.at(2), "[Genre: Adventure]");
    // The line breaks around the text pin the scoring lines as a paragraph of their own, directly
    // before HELP.
    EXPECT_NE(story.find("\n\nUse scoring.\nThe maximum score is 1.\n\nUnderstand \"help\""), std::string::npos)
        << story;
}

TEST(StoryTemplateHelpers, RoomName) {
    // Hall has a name to be trimmed, Study a blank one and Kitchen no entry at all; the last two
    // must both fall back on the template's name, so a missing entry is no error.
    const StoryWizardOptions options{.title = "T", .room_names = {{"Hall", "  Foyer "}, {"Study", ""}}};
    EXPECT_EQ(story_templates::_room_name(options, "Hall"), "Foyer");
    EXPECT_EQ(story_templates::_room_name(options, "Study"), "Study");
    EXPECT_EQ(story_templates::_room_name(options, "Kitchen"), "Kitchen");
}

}  // namespace
}  // namespace quill::creator_ui
