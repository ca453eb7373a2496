/*
 * Checks searching a story's source and renaming within it, first on plain text and then on
 * elements whose typed names Inform would misread. The tests compare whole result lists, rewritten
 * sources or exact refusal messages, so a change in order, spacing or wording makes them fail. The
 * MadeNames tests start from one story, built by made_story() from the section and source
 * generators, and ask inform_names::source_name for the identifiers instead of spelling them out.
 * Story text goes in as a string and comes back as a new one, so no test depends on another having
 * run.
 */
#include "creator_ui/inform/source_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/inform_source.h"
#include "creator_ui/inform/logic_blocks.h"
#include "support/refusal.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;
using Results = std::vector<SearchResult>;

TEST(ProjectSearch, FindsItemsAndLinesInLineOrder) {
    const std::string source =
        "The Kitchen is a room.\n"                 // 1: a Rooms item sorts before its line
        "Test kitchen with \"look\".\n"            // 2: a Testing item sorts after its line
        "The pot is a container in the KITCHEN.\n"  // 3: a line alone
        "The lid is a thing.\n";                   // 4: no hit
    // A Source hit carries the query as its name, trimmed but in the letter case it was typed: "
    // kITCHEN " gives "kITCHEN". An item hit keeps the item's own name, so the room shows
    // "Kitchen" and the test command "kitchen".
    EXPECT_EQ(search_project(source, "  kITCHEN "),
              (Results{{"Rooms", "Kitchen", 1, ""},
                       {"Source", "kITCHEN", 1, "The Kitchen is a room."},
                       {"Source", "kITCHEN", 2, "Test kitchen with \"look\"."},
                       {"Testing", "kitchen", 2, "look"},
                       {"Source", "kITCHEN", 3, "The pot is a container in the KITCHEN."}}));
}

TEST(ProjectSearch, ItemsMatchAcrossTheirJoinedFieldsAndByTheirDetail) {
    // The three spaces in the first query shrink to one before matching, so it meets "Rooms" and
    // "Kitchen" joined by a single space.
    const std::string source = "The Kitchen is a room.\nThe box is a container.\n";
    // Category and name joined; the line itself does not hold "rooms".
    EXPECT_EQ(search_project(source, "rooms   kitchen"), (Results{{"Rooms", "Kitchen", 1, ""}}));
    // The detail alone; the item's snippet is its whole detail.
    EXPECT_EQ(search_project(source, "CONTAINER"),
              (Results{{"Objects", "box", 2, "container"}, {"Source", "CONTAINER", 2, "The box is a container."}}));
}

TEST(ProjectSearch, TheQueryIsNormalisedButTheLinesAreNot) {
    const std::string source = "The old  oak stands here.\nThe old oak is a thing.\n";
    EXPECT_EQ(search_project(source, "old\t oak"),
              (Results{{"Objects", "old oak", 2, "thing"}, {"Source", "old oak", 2, "The old oak is a thing."}}));
    // A query without hits gives an empty list, while a query that is blank after trimming is
    // refused.
    EXPECT_TRUE(search_project(source, "nothing like it").empty());
    EXPECT_EQ(refusal([&] { search_project(source, " \t\n "); }), "Enter something to search for.");
    EXPECT_EQ(refusal([&] { search_project(source, ""); }), "Enter something to search for.");
}

TEST(ProjectSearch, LongLinesAreShortenedToOneHundredAndEightyCharacters) {
    // Characters outside ASCII, so that counting bytes would cut elsewhere.
    auto repeat = [](const std::string& piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    // One character in two bytes, so 180 characters of it take about twice as many bytes.
    const std::string e = "\xC3\xA9";  // é
    // 1 + 179 = 180 characters, the longest line that is shown whole.
    const std::string exact = "x" + repeat(e, 179);
    // 181 characters, one over the limit, so this line must be cut.
    const std::string longer = "x" + repeat(e, 180);
    const std::string spaced = "x" + repeat(e, 170) + "      " + repeat(e, 10);  // character 177 is a space
    // The padding brings the first line to 184 characters. It still comes back uncut, which holds
    // only if the ends are trimmed before the length is measured.
    const std::string source = "  " + exact + "  \n" + longer + "\n" + spaced + "\n";
    const Results results = search_project(source, "X");
    // An assertion rather than an expectation, because the lines below index into the results.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].snippet, exact);
    // 177 characters of the line (1 + 176) and three dots make up the 180.
    EXPECT_EQ(results[1].snippet, "x" + repeat(e, 176) + "...");
    // The first 177 characters are x, 170 letters and six spaces. The spaces at the cut are
    // dropped before the dots go on, so this snippet is shorter than 180.
    EXPECT_EQ(results[2].snippet, "x" + repeat(e, 170) + "...");
    EXPECT_EQ(results[2].line, 3u);
}

TEST(RenameIdentifier, ReplacesWholeNamesOutsideQuotedTextAndComments) {
    // The text in what appears only when a case fails, to tell the cases apart.
    struct Case {
        const char* what;
        std::string source;
        std::string old_name;
        std::string result;
        std::size_t count;
    };
    // A name counts only as a whole word, and apostrophes, underscores and digits belong to the
    // word: "Kitchen's" and "Kitchen_2" stay. Brackets nest, so a comment ends at the bracket that
    // matches its first one. Inside a comment a quotation mark means nothing, and inside a
    // quotation a bracket means nothing; otherwise "[a \"Kitchen] Kitchen" would swallow the last
    // name. Spaces and tabs between the words of a name are interchangeable, but a line end
    // between them prevents a match.
    const std::vector<Case> cases = {
        {"a name in a sentence", "The Kitchen is north of the Hall.", "Kitchen",
         "The Galley is north of the Hall.", 1},
        {"not inside the quoted description",
         "The description of the Kitchen is \"The kitchen smells of bread.\"", "kitchen",
         "The description of the Galley is \"The kitchen smells of bread.\"", 1},
        {"any letter case; never part of a longer word",
         "KITCHEN, kitchen, Kitchen's, Kitchenette, SideKitchen, Kitchen_2, 'Kitchen, Kitchen2",
         "Kitchen", "Galley, Galley, Kitchen's, Kitchenette, SideKitchen, Kitchen_2, 'Kitchen, Kitchen2", 2},
        {"comments, nested comments and quotation marks inside comments",
         "[Kitchen notes] [see [the Kitchen] later] [a \"Kitchen] Kitchen", "Kitchen",
         "[Kitchen notes] [see [the Kitchen] later] [a \"Kitchen] Galley", 1},
        {"a text substitution inside a quotation opens no comment; a stray ] is code",
         "say \"[Kitchen]\"; Kitchen] and Kitchen", "Kitchen", "say \"[Kitchen]\"; Galley] and Galley", 2},
        {"the words of a name with any white space between them on one line",
         "The Old   Oak and the old\toak.\nThe old\noak.", "old  oak",
         "The Galley and the Galley.\nThe old\noak.", 2},
        {"line ends kept as they were", "Kitchen\r\nKitchen\rKitchen\nKitchen\xE2\x80\xA8Kitchen", "Kitchen",
         "Galley\r\nGalley\rGalley\nGalley\xE2\x80\xA8Galley", 5},
        {"no use outside quotations and comments", "\"Kitchen\" [Kitchen]", "Kitchen", "\"Kitchen\" [Kitchen]", 0},
    };
    for (const Case& c : cases) {
        const RenameResult renamed = rename_identifier(c.source, c.old_name, "Galley");
        EXPECT_EQ(renamed.source, c.result) << c.what;
        EXPECT_EQ(renamed.replacements, c.count) << c.what;
    }
}

TEST(RenameIdentifier, QuotationsAndCommentsThatRunOverLinesStayWhole) {
    // The quotation opens on the first line and closes on the second, and the comment opens on the
    // third and closes at the last bracket of the fourth. A scan that began afresh on each line
    // would rename the names in between. Only the first and last "Hall" lie outside both, hence
    // two replacements.
    const std::string source =
        "The Hall is a room. \"A long hall. Through the arch\n"
        "you can see the Hall garden; the Hall itself is cold.\"\n"
        "[The Hall was once a chapel;\n"
        " the Hall [and its [crypt]] lie under the Hall garden.]\n"
        "The lamp is in the Hall.\n";
    const RenameResult renamed = rename_identifier(source, "hall", "Nave");
    EXPECT_EQ(renamed.source,
              "The Nave is a room. \"A long hall. Through the arch\n"
              "you can see the Hall garden; the Hall itself is cold.\"\n"
              "[The Hall was once a chapel;\n"
              " the Hall [and its [crypt]] lie under the Hall garden.]\n"
              "The lamp is in the Nave.\n");
    EXPECT_EQ(renamed.replacements, 2u);
}

TEST(RenameIdentifier, TheNewNameGoesInLiterally) {
    // "$1", "\0" and "$&" are group references in common replacement syntaxes. If the new name
    // were handed to a regex replacement unescaped, they would expand instead of appearing as
    // typed.
    const RenameResult renamed = rename_identifier("The Kitchen is here. Kitchen.", "Kitchen", "C:\\pots $1 \\0 $&");
    EXPECT_EQ(renamed.source, "The C:\\pots $1 \\0 $& is here. C:\\pots $1 \\0 $&.");
    EXPECT_EQ(renamed.replacements, 2u);
    // Typed over two lines, the new name is two words with one space between.
    EXPECT_EQ(rename_identifier("The Kitchen.", "Kitchen", " Old\n  Galley ").source, "The Old Galley.");
    // Names with characters a pattern would read as operators.
    EXPECT_EQ(rename_identifier("Take the (odd) key+ now; the odd key stays.", "(odd) key+", "key").source,
              "Take the key now; the odd key stays.");
}

TEST(RenameIdentifier, RefusesBadNamesBeforeTouchingAnything) {
    const std::string source = "The Kitchen is a room.";
    struct Case {
        std::string old_name;
        std::string new_name;
        std::string message;
    };
    // The old name is checked first, so two empty names report the missing old one. The comparison
    // of old and new ignores outer spaces and letter case, which is why " KITCHEN " counts as the
    // same name. A lone closing bracket is refused as well as a full comment.
    const std::vector<Case> cases = {
        {" \t ", "Galley", "Choose or enter the name to rename."},
        {"", "", "Choose or enter the name to rename."},
        {"Kitchen", "  ", "Enter the new name."},
        {"Kitchen", "kitchen", "The new name is the same as the old name."},
        {"Kitchen", " KITCHEN ", "The new name is the same as the old name."},
        {"Kitchen", "Gal\"ley", "The new name cannot contain quotation marks, comments, or line breaks."},
        {"Kitchen", "Galley [old]", "The new name cannot contain quotation marks, comments, or line breaks."},
        {"Kitchen", "Galley]", "The new name cannot contain quotation marks, comments, or line breaks."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { rename_identifier(source, c.old_name, c.new_name); }), c.message) << c.new_name;
}

TEST(RenameIdentifier, BrokenBytesComeBackUnchanged) {
    // The lone \xE9 and \xFF bytes are not valid UTF-8. They must pass through untouched, and one
    // directly after "Kitchen" does not count as a letter that would make the word longer.
    const std::string source = "The Caf\xE9 is by the Kitchen.\xFF Kitchen\xE9";
    const RenameResult renamed = rename_identifier(source, "Kitchen", "Galley");
    EXPECT_EQ(renamed.source, "The Caf\xE9 is by the Galley.\xFF Galley\xE9");
    EXPECT_EQ(renamed.replacements, 2u);
}

// A story of elements the generators declare under made source names, and
// plain ones beside them, as the wizards write them.
std::string made_story() {
    std::string story = "\"Names\" by \"Me\"\n";
    // Each call returns the story so far with one more section, so the result must be assigned
    // back. Hall and lamp are plain names; the other elements need a made source name.
    story = append_section(story, "Hall", room_source({"Hall"}));
    story = append_section(story, "In the garden", room_source({"In the garden", "Green.", "north", "Hall"}));
    story = append_section(story, "Help!", object_source({.name = "Help!", .location = "In the garden"}));
    story = append_section(story, "lamp", object_source({.name = "lamp", .location = "Hall"}));
    // The section is headed "Door" while the door itself is named "Oak, old", so heading and
    // element can be told apart.
    story = append_section(story, "Door", door_source({.name = "Oak, old", .first_room = "Hall", .direction = "east",
                                                        .second_room = "In the garden"}));
    return story;
}

// Discovery, the map and search show the name as typed, never the source name.
TEST(MadeNames, DiscoveryTheMapAndSearchShowTheTypedName) {
    const std::string story = made_story();
    std::vector<std::string> shown;
    // Headings and test commands are left out, since this check is about the elements alone.
    for (const ProjectStructureItem& item : extract_project_structure(story))
        if (item.category != "Source headings" && item.category != "Testing") shown.push_back(item.category + ": " + item.name);
    // The list is grouped by category, not by place in the source: the door was appended last but
    // comes before both objects.
    EXPECT_EQ(shown, (std::vector<std::string>{"Rooms: Hall", "Rooms: In the garden", "Doors: Oak, old",
                                               "Objects: Help!", "Objects: lamp"}));
    const WorldSummary map = world_summary(story);
    ASSERT_EQ(map.connections.size(), 2u);
    EXPECT_EQ(map.connections[0].description(), "In the garden, north, to Hall");
    EXPECT_EQ(map.connections[1].description(), "Hall, east through Oak, old, to In the garden");
    bool item = false;
    // Other hits for the same query may be listed too, so the loop asks only that the object is
    // among them.
    for (const SearchResult& found : search_project(story, "help!"))
        item |= found.category == "Objects" && found.name == "Help!";
    EXPECT_TRUE(item);
}

// Inform's words typed by the author name elements as they are shown; the
// source holds them by their source names.
TEST(MadeNames, TypedConditionsNameElementsByTheirSourceNames) {
    const std::string story = made_story();
    const std::string help = inform_names::source_name("Help!");
    const std::string garden = inform_names::source_name("In the garden");
    // The typed name is found in any letter case, and the article before it stays.
    EXPECT_EQ(with_source_names("the player carries the HELP! and the player is in In the garden", story),
              "the player carries the " + help + " and the player is in " + garden);
    // Quoted text, plain names and a story without made names stay as typed.
    EXPECT_EQ(with_source_names("the player carries the lamp and the score is 2 and \"Help!\" is said", story),
              "the player carries the lamp and the score is 2 and \"Help!\" is said");
    // With an empty story there are no elements to look up, so nothing is replaced.
    EXPECT_EQ(with_source_names("the player carries Help!", ""), "the player carries Help!");

    const std::string quest = quest_source({.name = "Rescue", .starts_when = "the player is in In the garden",
                                            .completes_when = "the player carries the Help!"},
                                           story);
    // The start condition is tested while the quest's value is 0 and the completion condition
    // while it is 1. Both must hold the source name, or Inform would meet the name in the form it
    // misreads.
    EXPECT_NE(quest.find("is 0 and the player is in " + garden + ":"), std::string::npos) << quest;
    EXPECT_NE(quest.find("is 1 and the player carries the " + help + ":"), std::string::npos) << quest;
    // The stored definition keeps what the author typed.
    const std::string with_quest = append_quest_block(story, {.name = "Rescue",
                                                              .completes_when = "the player carries the Help!"});
    EXPECT_EQ(extract_quest_blocks(with_quest).front().quest.completes_when, "the player carries the Help!");

    const std::string event = logic_rule_source({.name = "Shout",
                                                 .event_type = "Custom Inform event",
                                                 .custom_event = "Instead of pushing the Help!",
                                                 .actions = {{"Custom Inform statement", "", "now the Help! is fixed in place"}}},
                                                story);
    // The replacement reaches both the typed event and the typed statement under it, and the
    // statement gains its closing full stop.
    EXPECT_NE(event.find("Instead of pushing the " + help + ":\n    now the " + help + " is fixed in place."),
              std::string::npos)
        << event;
}

// Rename takes the name as shown, applies the rules of Add, and rewrites the
// source name, the printed name and the player's words.
TEST(MadeNames, RenameMovesAnElementBetweenItsFormsAndAppliesTheRulesOfAdd) {
    const std::string story = made_story();
    // The story string itself stays as it was, so each rename below starts again from the same
    // elements.
    const RenameResult made = rename_element(story, "Help!", "Lamp and key");
    const std::string id = inform_names::source_name("Lamp and key");
    EXPECT_EQ(made.source.find(inform_names::source_name("Help!")), std::string::npos) << made.source;
    EXPECT_NE(made.source.find("The " + id + " is a thing in " + inform_names::source_name("In the garden") + "."),
              std::string::npos)
        << made.source;
    EXPECT_NE(made.source.find("The printed name of the " + id + " is \"Lamp and key\"."), std::string::npos);
    // The player can use the whole name or any one of its words, all in lower case.
    EXPECT_NE(made.source.find("Understand \"lamp and key\" or \"lamp\" or \"and\" or \"key\" as the " + id + "."),
              std::string::npos);
    // The old name's rule for typing "help!" went with it; the new name needs none.
    EXPECT_EQ(made.source.find("\"help!\""), std::string::npos) << made.source;

    // Renamed back to a plain name, it is declared as one, and nothing private is left.
    const RenameResult back = rename_element(story, "Help!", "Brass bell");
    // The heading keeps the old title, as only the element is renamed. The blank line and the next
    // section directly after the declaration prove that no printed name, privately-named line or
    // Understand line is left.
    EXPECT_NE(back.source.find("Section - Help!\n\nThe Brass bell is a thing in " +
                               inform_names::source_name("In the garden") + ".\n\nSection"),
              std::string::npos)
        << back.source;
    // Made to made: the rule follows the name.
    const RenameResult marked = rename_element(story, "Help!", "Who's there?");
    // In Inform text ['] stands for a plain apostrophe, as a bare single quote can print as a
    // double one.
    EXPECT_NE(marked.source.find("replace the text \"who[']s there?\" in T with \"who[']s there\";"), std::string::npos)
        << marked.source;
    EXPECT_EQ(marked.source.find("\"help!\""), std::string::npos) << marked.source;

    // A plain element renamed to a name Inform would misread gets the made form.
    const RenameResult plain = rename_element(story, "lamp", "Brass lamp!");
    const std::string lamp = inform_names::source_name("Brass lamp!");
    // The words for the player leave out the "!": "Brass lamp!" gives "brass lamp", "brass" and
    // "lamp". Because the element is privately-named, Inform adds no words from the source name,
    // so these lines are the only way to refer to it.
    EXPECT_NE(plain.source.find("The " + lamp + " is a thing in Hall.\nThe printed name of the " + lamp +
                                " is \"Brass lamp!\".\nThe " + lamp + " is privately-named.\nUnderstand \"brass lamp\" or "
                                "\"brass\" or \"lamp\" as the " + lamp + ".\n"),
              std::string::npos)
        << plain.source;
    bool listed = false;
    for (const ProjectStructureItem& item : extract_project_structure(plain.source)) listed |= item.name == "Brass lamp!";
    EXPECT_TRUE(listed);

    struct Case {
        std::string old_name, new_name, message;
    };
    // Each entry breaks a different rule: a name in use, a name that begins with another's words,
    // a value of Inform's own, a word the parser reserves, and a full stop.
    const std::vector<Case> refused = {
        {"lamp", "hall", "The new name cannot be hall: the story already has the room Hall, and one name can belong to "
                         "one element only."},
        {"lamp", "Hall light", "The new name cannot be Hall light: Inform would take it for the room Hall, as one "
                               "name begins with the words of the other."},
        {"lamp", "Score", "The new name cannot be Score: Inform already has its own value of that name."},
        {"lamp", "It", "The new name cannot be It: the player's commands take that word for what was last "
                       "mentioned, or for the player, so the player could never name it."},
        {"lamp", "St. Ives", "The new name cannot contain a full stop: Inform would take it as the end of the "
                             "sentence."},
    };
    for (const Case& c : refused)
        EXPECT_EQ(refusal([&] { rename_element(story, c.old_name, c.new_name); }), c.message) << c.new_name;
    // The same "!" that a thing may have is refused for a variable. The declaration is added here
    // because the shared story has none.
    EXPECT_EQ(refusal([&] { rename_element(story + "Lives is a number that varies.\n", "Lives", "Lives left!"); }),
              "The variable name cannot hold \"!\": Inform would misread it in the story's sentences, and a variable "
              "has no other name to go by.");
}

}  // namespace
}  // namespace quill::creator_ui
