/*
 * Runs the creator's add, delete and jump commands against an in-memory window and scripted
 * dialogs, then compares the whole source text, the status history and the messages shown. A test
 * puts source into the shell, scripts an answer, calls one command and reads the same shell,
 * prompter and dialogs back. The six add commands share one table runner, which takes the command
 * as a member pointer, while deletion and the line jumps have tables of their own. State lives in
 * a harness built anew for each table row, so no row depends on the one before it.
 */
#include "creator_ui/inform/creator_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "creator_ui/inform/source_discovery.h"
#include "main/session_fakes.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace {

using testing_support::ScriptedPrompter;

// The window as the commands see it, with the write-back's own explorer
// status, so that a command's status can be seen to come after it.
struct MemoryShell : CreatorShell {
    bool project = true;
    std::string text;
    bool dirty = false;
    // Kept as a history and not just the last value, because the tests check order: the explorer's
    // status from the write-back has to come before the command's own.
    std::vector<std::string> statuses;
    int focus_returns = 0;

    bool has_project() const override { return project; }
    std::string source_text() const override { return text; }
    // Stands for the window's write-back. The text has to be stored before the status is worked
    // out, since the explorer nodes are built from the text just stored.
    void _insert_generated(const std::string& full_source) override {
        text = full_source;
        dirty = true;
        statuses.push_back(*explorer_nodes(extract_project_structure(text), true).status);
    }
    void set_status(const std::string& status) override { statuses.push_back(status); }
    void _restore_explorer_focus() override { ++focus_returns; }
    std::optional<ExplorerItemData> selected;
    std::optional<std::size_t> caret;
    int editor_focused = 0;
    int source_shown = 0;
    std::optional<ExplorerItemData> selected_record() const override { return selected; }
    void set_caret(std::size_t offset) override { caret = offset; }
    void focus_editor() override { ++editor_focused; }
    void show_source() override { ++source_shown; }
};

// Each wizard's answer, or nothing for Cancel; `fail` stands for a dialog
// that could not be shown. The lists each wizard was given are kept, and
// what its OK test said of the scripted answer, as a real wizard would have
// shown it before closing: the caption and the refusal (empty when accepted).
struct ScriptedDialogs : CreatorDialogs {
    std::optional<RoomAnswers> room_answer;
    std::optional<DirectionAnswers> direction_answer;
    std::optional<ObjectAnswers> object_answer;
    std::optional<ConnectionAnswers> connection_answer;
    std::optional<DoorAnswers> door_answer;
    std::optional<RegionAnswers> region_answer;
    bool fail = false;
    int shown = 0;
    // Holds the lists of the latest wizard only, in the order in which the override below passes
    // them; another wizard replaces them.
    std::vector<std::vector<std::string>> lists;

    std::string check_caption;
    // Has three states: no value when no test was run (Cancel, a failed dialog, or no wizard at
    // all), an empty string when the test accepted the answer, and otherwise the refusal's text.
    std::optional<std::string> refused_on_ok;

    // Common body of the six wizards. A test that throws means refusal, and its text is only
    // recorded: the answer is returned all the same, although a real wizard would stay open. So
    // one scripted answer exercises both the wizard's OK test and the command's own check, and the
    // two can be compared.
    template <typename T>
    std::optional<T> answer(const std::optional<T>& scripted, std::vector<std::vector<std::string>> given,
                            const AnswerCheck<T>& check) {
        // The count and the lists are kept before the throw, so a dialog that fails still counts
        // as shown. The caption is taken after it and stays empty in that case.
        ++shown;
        lists = std::move(given);
        if (fail) throw std::runtime_error("The wizard could not be shown.");
        check_caption = check.caption;
        // On Cancel there is no answer to test, so the check is skipped and the recorded refusal
        // stays without a value.
        if (scripted && check.test) {
            try {
                check.test(*scripted);
                refused_on_ok = "";
            } catch (const std::exception& refusal) {
                refused_on_ok = refusal.what();
            }
        }
        return scripted;
    }
    std::optional<RoomAnswers> room(const std::vector<std::string>& rooms, const std::vector<std::string>& directions,
                                    const AnswerCheck<RoomAnswers>& check) override {
        return answer(room_answer, {rooms, directions}, check);
    }
    std::optional<DirectionAnswers> direction(const AnswerCheck<DirectionAnswers>& check) override {
        // This wizard is given no lists, so an empty set is recorded, and any lists from an
        // earlier wizard are cleared.
        return answer(direction_answer, {}, check);
    }
    std::optional<ObjectAnswers> object(const std::vector<std::string>& locations,
                                        const std::vector<std::string>& lock_targets,
                                        const AnswerCheck<ObjectAnswers>& check) override {
        // The order here fixes the indexes the object test reads: locations at 0, lock targets at
        // 1.
        return answer(object_answer, {locations, lock_targets}, check);
    }
    std::optional<ConnectionAnswers> connection(const std::vector<std::string>& rooms,
                                                const std::vector<std::string>& directions,
                                                const AnswerCheck<ConnectionAnswers>& check) override {
        return answer(connection_answer, {rooms, directions}, check);
    }
    std::optional<DoorAnswers> door(const std::vector<std::string>& rooms, const std::vector<std::string>& objects,
                                    const std::vector<std::string>& directions,
                                    const AnswerCheck<DoorAnswers>& check) override {
        return answer(door_answer, {rooms, objects, directions}, check);
    }
    std::optional<RegionAnswers> region(const std::vector<std::string>& rooms,
                                        const AnswerCheck<RegionAnswers>& check) override {
        return answer(region_answer, {rooms}, check);
    }
};

// One command object wired to its three fakes. The commands member has to stay last: members are
// built in declaration order, and it is constructed from the other three. Tests change the fakes
// after construction and the commands see the change.
struct Harness {
    MemoryShell shell;
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    CreatorCommands commands{shell, prompter, dialogs};
};

// Ends in two blank lines on purpose. The three closing newlines are what the room rows cut off
// with substr, to show that an insertion drops old trailing blank lines before adding its own.
const std::string OLD = "\"Test\" by Me.\n\nKitchen is a room.\nHall is a room.\n\n\n";
// Declares both directions and names each as the other's opposite, so a lookup works from either
// side. It ends in a single newline, so an appended section needs only one more to leave a blank
// line.
const std::string PAIR_DECLARED =
    "Circle is a room.\nHenge is a room.\n\n"
    "The widdershins is a direction.\nThe opposite of widdershins is deasil.\n"
    "The deasil is a direction.\nThe opposite of deasil is widdershins.\n";

// One row of an Add command's table: the source before, how the wizard is
// scripted, and either the whole new text with its status or the error.
struct Row {
    const char* what;
    std::string source;
    // Left empty for Cancel: the dialogs then keep no answer and hand back nothing.
    std::function<void(ScriptedDialogs&)> script;
    bool project = true;
    // A row with neither new text nor error expects that nothing happens at all, as for Cancel or
    // a missing project. Because empty means unchanged, a row cannot expect a command to leave an
    // empty text.
    std::string new_text{};  // empty: the text must stay as it was
    std::string status{};
    std::string error{};  // the message shown, under the command's caption
};

// Runs one add command over its table. A row ends in one of three ways: nothing happens, a single
// failure message is shown and the shell is untouched, or the new text is written and two statuses
// follow. A failed ASSERT leaves this function at once, so later rows are then not run; the trace
// names the row that stopped it.
void run_rows(const std::vector<Row>& rows, void (CreatorCommands::*command)(), const std::string& caption,
              bool focus_returns) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        h.shell.project = row.project;
        h.shell.text = row.source;
        // Seeds the history, so that an unchanged shell shows exactly this one entry and a
        // successful command brings the count to three.
        h.shell.statuses = {"Before."};
        if (row.script) row.script(h.dialogs);
        (h.commands.*command)();

        // Without a project the command has to stop before it opens the wizard, and silently. The
        // row still scripts an answer, so a wizard opened by mistake would go on to change the
        // text.
        if (!row.project) {
            EXPECT_EQ(h.dialogs.shown, 0);
            EXPECT_TRUE(h.prompter.messages.empty());
        }
        if (!row.error.empty()) {
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, row.error);
            EXPECT_EQ(h.prompter.messages[0].caption, caption);
            EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
        } else {
            EXPECT_TRUE(h.prompter.messages.empty());
        }
        // The wizard's OK refuses what the command refuses, under the same
        // caption, while the wizard is still open; and accepts what it accepts.
        if (h.dialogs.refused_on_ok) {
            EXPECT_EQ(h.dialogs.check_caption, caption);
            EXPECT_EQ(*h.dialogs.refused_on_ok, row.new_text.empty() ? row.error : "");
        }
        // Nothing was written, so the text, the dirty flag, the statuses and the focus must be as
        // they were. This holds for refusals as well as for Cancel.
        if (row.new_text.empty()) {
            EXPECT_EQ(h.shell.text, row.source);
            EXPECT_FALSE(h.shell.dirty);
            EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
            EXPECT_EQ(h.shell.focus_returns, 0);
            continue;
        }
        EXPECT_EQ(h.shell.text, row.new_text);
        EXPECT_TRUE(h.shell.dirty);
        // The seed, the explorer's status from the write-back, then the command's own. A command
        // that set its status before inserting would leave the last two the wrong way round.
        ASSERT_EQ(h.shell.statuses.size(), 3u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of that status depends on the row's source and is not compared.
        EXPECT_EQ(h.shell.statuses[1].rfind("Project explorer refreshed. ", 0), 0u) << h.shell.statuses[1];
        EXPECT_EQ(h.shell.statuses[2], row.status);
        EXPECT_EQ(h.shell.focus_returns, focus_returns ? 1 : 0);
    }
}

TEST(CreatorCommands, AddRoom) {
    // Wraps an answer in a script. The answer is captured by value, so it outlives the temporary
    // it was made from and can be replayed when the row runs.
    const auto answer = [](RoomAnswers a) { return [a](ScriptedDialogs& d) { d.room_answer = a; }; };
    // Name clashes depend on direction when the other element is a thing. A new room Lamp is
    // refused beside the lamp post, whose name it begins, but Lamp room is accepted beside the
    // lamp. Between rooms, Lamp is refused beside Lamp post. Outer blanks are trimmed everywhere;
    // the inner ones of "Great   Hall" survive in the heading and the status, while the sentence
    // gets "Great Hall". An empty source still receives the two leading newlines.
    run_rows(
        {
            {"no project", OLD, answer({.name = "Hall"}), false},
            {"cancel", OLD, nullptr},
            {"the wizard fails to show", OLD, [](ScriptedDialogs& d) { d.fail = true; }, true, "", "",
             "The wizard could not be shown."},
            {"an empty name", OLD, answer({.name = "   "}), true, "", "", "Enter a room name."},
            {"blanks around the name, old blank lines dropped", OLD, answer({.name = "  Study  "}), true,
             OLD.substr(0, OLD.size() - 3) + "\n\nSection - Study\n\nStudy is a room.\n", "Added room: Study."},
            // One name, one element: in any letter case, with any article.
            {"a name the story already has", OLD, answer({.name = "the hall"}), true, "", "",
             "The room name cannot be the hall: the story already has the room Hall, and one name can belong to one "
             "element only."},
            {"a name that begins another", "Lamp post is a room.\n", answer({.name = "Lamp"}), true, "", "",
             "The room name cannot be Lamp: Inform would take it for the room Lamp post, as one name begins with "
             "the words of the other."},
            {"a longer room after a thing it begins with", "The lamp is a thing.\n", answer({.name = "Lamp room"}),
             true, "The lamp is a thing.\n\nSection - Lamp room\n\nLamp room is a room.\n", "Added room: Lamp room."},
            {"a shorter room after a thing", "The lamp post is a thing.\n", answer({.name = "Lamp"}), true, "", "",
             "The room name cannot be Lamp: Inform would take it for the object lamp post, as one name begins with "
             "the words of the other."},
            {"inner blanks kept in the heading only", OLD, answer({.name = "Great   Hall"}), true,
             OLD.substr(0, OLD.size() - 3) + "\n\nSection - Great   Hall\n\nGreat Hall is a room.\n",
             "Added room: Great   Hall."},
            {"an empty old source", "", answer({.name = "Hall"}), true, "\n\nSection - Hall\n\nHall is a room.\n",
             "Added room: Hall."},
        },
        // The new room's row is heard, as every other element's: the focus returns to the explorer.
        &CreatorCommands::add_room, "Could not add room", true);
}

// No answer is scripted, so the wizard is cancelled, but the lists it was given are kept and can
// be read.
TEST(CreatorCommands, AddRoomOffersTrimmedRoomsAndAllDirections) {
    Harness h;
    h.shell.text = OLD + PAIR_DECLARED;
    h.commands.add_room();
    ASSERT_EQ(h.dialogs.lists.size(), 2u);
    EXPECT_EQ(h.dialogs.lists[0], (std::vector<std::string>{"Kitchen", "Hall", "Circle", "Henge"}));
    EXPECT_EQ(h.dialogs.lists[1], h.commands._known_direction_names());
    // Twelve standard directions plus the declared widdershins and deasil. Without the count, the
    // comparison above would also pass if both sides lost the custom pair.
    EXPECT_EQ(h.dialogs.lists[1].size(), 14u);
}

TEST(CreatorCommands, AddDirection) {
    // The answer is filled by position: the direction's name, then its opposite.
    const auto answer = [](DirectionAnswers a) { return [a](ScriptedDialogs& d) { d.direction_answer = a; }; };
    // The order of the refusals matters. With North and Deasil both names are unusable, one being
    // standard and the other declared, and the message about standard directions has to win.
    // Clashes are found in any letter case and quote the lower-case name. For a new pair the
    // heading and the status keep the case as typed, trimmed, while the sentences are written in
    // lower case.
    run_rows(
        {
            {"no project", "", answer({"widdershins", "deasil"}), false},
            {"cancel", PAIR_DECLARED, nullptr},
            {"a standard direction meets the generator first", PAIR_DECLARED, answer({"North", "Deasil"}), true,
             "", "",
             "Choose two new direction names. Inform's built-in directions already have established opposites."},
            {"a declared name in another letter case", PAIR_DECLARED, answer({"Widdershins", "Sunwise"}), true, "",
             "", "A direction named 'widdershins' already exists."},
            {"a declared opposite when the name is new", PAIR_DECLARED, answer({" Sunwise ", "DEASIL"}), true, "",
             "", "A direction named 'deasil' already exists."},
            {"a direction its own opposite", "", answer({"sunwise", "SUNWISE"}), true, "", "",
             "A direction cannot be its own opposite."},
            {"a new pair", "Hall is a room.\n", answer({" Widdershins ", "Deasil"}), true,
             "Hall is a room.\n\nSection - Directions - Widdershins and Deasil\n\n"
             "The widdershins is a direction.\nThe opposite of widdershins is deasil.\n"
             "The deasil is a direction.\nThe opposite of deasil is widdershins.\n",
             "Added direction pair: Widdershins and Deasil."},
        },
        &CreatorCommands::add_direction, "Could not add directions", true);
}

TEST(CreatorCommands, AddObject) {
    const auto answer = [](ObjectAnswers a) { return [a](ScriptedDialogs& d) { d.object_answer = a; }; };
    // The wording follows what the source says the location is: "in" for the room Hall, "on" for a
    // supporter, "carried by" for a woman. The location is found whatever its case or article, so
    // "the Oak Table" matches "The oak table", yet the sentence keeps it as it was typed.
    run_rows(
        {
            {"no project", OLD, answer({.name = "lamp", .location = "Hall"}), false},
            {"cancel", OLD, nullptr},
            {"a thing in a room", "Hall is a room.\n", answer({.name = " brass lamp ", .location = "Hall"}), true,
             "Hall is a room.\n\nSection - brass lamp\n\nThe brass lamp is a thing in Hall.\n",
             "Added object: brass lamp."},
            // The story says what the location is: on a supporter, carried by a person.
            {"a thing on a supporter the story has", "Hall is a room.\nThe oak table is a supporter in Hall.\n",
             answer({.name = "fresh wick", .location = "the Oak Table"}), true,
             "Hall is a room.\nThe oak table is a supporter in Hall.\n\nSection - fresh wick\n\n"
             "The fresh wick is a thing on the Oak Table.\n",
             "Added object: fresh wick."},
            {"a thing for a character", "Hall is a room.\nMara is a woman in Hall.\n",
             answer({.name = "coin", .location = "Mara"}), true,
             "Hall is a room.\nMara is a woman in Hall.\n\nSection - coin\n\nThe coin is a thing carried by Mara.\n",
             "Added object: coin."},
        },
        &CreatorCommands::add_object, "Could not add object", true);

    // The runner's harnesses are gone by now, so the lists are checked with a fresh one and a
    // cancelled wizard.
    Harness h;
    h.shell.text = "Hall is a room.\nThe box is a container in Hall.\nThe oak door is a door.\n";
    h.commands.add_object();
    ASSERT_EQ(h.dialogs.lists.size(), 2u);
    // A door is no place to put a thing, so it is missing here, while the container is offered
    // after the room.
    EXPECT_EQ(h.dialogs.lists[0], (std::vector<std::string>{"Hall", "box"}));
    // Doors come before containers, although the source declares the box first; names are listed
    // without their article.
    EXPECT_EQ(h.dialogs.lists[1], (std::vector<std::string>{"oak door", "box"}));
}

TEST(CreatorCommands, ConnectRooms) {
    // The fields go by position: the room one leaves, the direction, the room one reaches.
    const auto answer = [](ConnectionAnswers a) { return [a](ScriptedDialogs& d) { d.connection_answer = a; }; };
    // The sentence names the destination first: leaving Kitchen by north for Hall gives "Hall is
    // north of Kitchen." The heading carries only the room of departure. A room cannot be joined
    // to itself, and kitchen and Kitchen count as one. In the last row the north exit of Kitchen
    // is taken by the third line of the source, and the message gives that line number.
    run_rows(
        {
            {"no project", OLD, answer({"Kitchen", "north", "Hall"}), false},
            {"cancel", OLD, nullptr},
            {"a room to itself in another letter case", OLD, answer({"kitchen", "north", "Kitchen"}), true, "", "",
             "Choose two different rooms to connect."},
            {"two rooms", "Kitchen is a room.\nHall is a room.\n", answer({" Kitchen ", "north", "Hall"}), true,
             "Kitchen is a room.\nHall is a room.\n\nSection - Connection from Kitchen\n\n"
             "Hall is north of Kitchen.\n",
             "Connected Kitchen to Hall via north."},
            // The wizard's check: Inform would keep one of the two exits.
            {"an exit already taken", "Kitchen is a room.\nHall is a room.\nHall is north of Kitchen.\nYard is a room.\n",
             answer({"Kitchen", "north", "Yard"}), true, "", "",
             "From Kitchen, north already leads to Hall (line 3): it cannot lead to Yard as well, and Inform would not "
             "build the story. Choose another direction, or change that sentence first."},
        },
        &CreatorCommands::connect_rooms, "Could not connect rooms", true);
}

TEST(CreatorCommands, AddDoor) {
    const auto answer = [](DoorAnswers a) { return [a](ScriptedDialogs& d) { d.door_answer = a; }; };
    // The opposite is not asked for but looked up in the source: " Widdershins " is trimmed and
    // lower-cased, its declared opposite is deasil, and the sentence therefore reads "widdershins
    // from Circle and deasil from Henge". Sunwise is declared nowhere in this source and is
    // refused. The closing sentence about the closed door comes from the answer's defaults, as the
    // row sets no such field.
    run_rows(
        {
            {"no project", PAIR_DECLARED, answer({.name = "gate", .first_room = "Circle"}), false},
            {"cancel", PAIR_DECLARED, nullptr},
            {"an undeclared direction", PAIR_DECLARED,
             answer({.name = "gate", .first_room = "Circle", .direction = "sunwise", .second_room = "Henge"}), true,
             "", "", "Choose a valid direction."},
            {"a declared custom direction takes its pair's opposite", PAIR_DECLARED,
             answer({.name = "stone door", .first_room = "Circle", .direction = " Widdershins ",
                     .second_room = "Henge"}),
             true,
             PAIR_DECLARED +
                 "\nSection - stone door\n\nThe stone door is a door.\n"
                 "It is widdershins from Circle and deasil from Henge.\nThe stone door is closed.\n",
             "Added door: stone door."},
        },
        &CreatorCommands::add_door, "Could not add door", true);
}

TEST(CreatorCommands, AddRegion) {
    const auto answer = [](RegionAnswers a) { return [a](ScriptedDialogs& d) { d.region_answer = a; }; };
    // The rooms are written one sentence each, in the order in which the wizard returned them,
    // after the sentence that declares the region.
    run_rows(
        {
            {"no project", OLD, answer({"Downstairs", {"Kitchen"}}), false},
            {"cancel", OLD, nullptr},
            {"a region of two rooms", "Kitchen is a room.\nHall is a room.\n",
             answer({" Downstairs ", {"Kitchen", "Hall"}}), true,
             "Kitchen is a room.\nHall is a room.\n\nSection - Downstairs\n\n"
             "The Downstairs is a region.\nKitchen is in the Downstairs.\nHall is in the Downstairs.\n",
             "Added region: Downstairs."},
        },
        &CreatorCommands::add_region, "Could not add region", true);
}

TEST(CreatorCommands, NameLists) {
    const std::vector<std::string> standard = {"north", "northeast", "northwest", "south", "southeast", "southwest",
                                               "east",  "west",      "up",        "down",  "inside",    "outside"};
    struct Case {
        const char* what;
        bool project;
        std::string source;
        std::vector<std::string> rooms;
        std::vector<std::string> directions;
        // Kept apart from the known rooms because the two differ without a project: the known
        // names are then empty, while the structure names still come from the text.
        std::vector<std::string> structure_rooms;
    };
    std::vector<std::string> with_pair = standard;
    // Custom directions are expected after the standard twelve and in lower case, though the
    // source of that row writes them with capitals.
    with_pair.insert(with_pair.end(), {"widdershins", "deasil"});
    // Repeats are merged without regard to case or article: Kitchen, The kitchen and Kitchen give
    // one entry, spelled as it was first found. The standard directions are there even with no
    // project or an empty source.
    const std::vector<Case> cases = {
        {"no project", false, "Kitchen is a room.\n", {}, standard, {"Kitchen"}},
        {"discovery order", true, "Kitchen is a room.\nHall is a room.\nAttic is a room.\n",
         {"Kitchen", "Hall", "Attic"}, standard, {"Kitchen", "Hall", "Attic"}},
        {"repeated names once", true, "Kitchen is a room.\nThe kitchen is a room.\nKitchen is a room.\n",
         {"Kitchen"}, standard, {"Kitchen"}},
        {"custom pairs case-folded after the standard twelve", true,
         "Circle is a room.\nThe Widdershins is a direction.\nThe opposite of Widdershins is Deasil.\n"
         "The Deasil is a direction.\nThe opposite of Deasil is Widdershins.\n",
         {"Circle"}, with_pair, {"Circle"}},
        {"nothing discovered", true, "", {}, standard, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.shell.project = c.project;
        h.shell.text = c.source;
        EXPECT_EQ(h.commands._known_room_names(), c.rooms);
        EXPECT_EQ(h.commands._known_direction_names(), c.directions);
        EXPECT_EQ(h.commands._structure_names("Rooms"), c.structure_rooms);
        const DirectionOpposites opposites = h.commands._known_direction_opposites();
        // The map needs one entry per listed direction, keyed by that direction. A custom pair
        // therefore adds two entries, one for either side, and the total becomes 14.
        EXPECT_EQ(opposites.size(), c.directions.size());
        EXPECT_EQ(opposites.at("north"), "south");
        // Only a list longer than the standard twelve has the custom pair; at() would throw for
        // the other rows.
        if (c.directions.size() > 12) {
            EXPECT_EQ(opposites.at("widdershins"), "deasil");
        }
    }
}

// Builds an explorer record for a named element. The line counts from 1, and the container flag
// keeps its default; tests that need a category node set it themselves.
ExplorerItemData item(std::string category, std::string name, int line) {
    ExplorerItemData record;
    record.category = std::move(category);
    record.name = std::move(name);
    record.line = line;
    return record;
}

// Starts with the closing quote and the question mark, so a row joins it straight to an opening
// such as "Delete room 'Kitchen".
const std::string EXPLANATION =
    "'?\n\nThis removes its creator-generated source section. References from other rooms, puzzles, rules, or "
    "conversations are not guessed at; Story Health or the compiler will point those out afterward.";
// Expected from the delete command whenever the item has no generated section and no simple room
// declaration to fall back on. For the same old-room source the top-level helper, called directly,
// throws a different text; the user sees this one.
const std::string NOT_GENERATED =
    "This item is not inside a creator-generated Section, so Quillmere will not delete it automatically. "
    "Use View source for this item.";
// Has no newline at its end, and puts a description and a relation within three lines of the
// declaration, so that the fallback takes both.
const std::string FIVE_LINES =
    "Kitchen is a room.\n\nThe description of Kitchen is \"A warm room.\".\nKitchen is north of Hall.\n"
    "Hall is a room.";
const std::string TWO_SECTIONS =
    "Hall is a room.\n\nSection - Kitchen\n\nKitchen is a room.\n\nSection - lamp\n\nThe lamp is a thing in "
    "Kitchen.\n";

const std::string MAPPED_ATTIC =
    "Hall is a room.\n\nSection - Attic\n\nAttic is a room.\nThe description of Attic is \"Dusty.\".\n\n"
    "Section - Connection from Hall\n\nAttic is up from Hall.\n\n"
    "Section - Cellar\n\nCellar is a room.\nThe Attic is down from Cellar.\nCellar is in the House.\n"
    "The description of Cellar is \"The attic is above. [Attic is up from Hall.]\".\n\n"
    "Section - House\n\nThe House is a region.\nAttic is in the House.\n"
    "Every turn when the player is in the Attic:\n\tsay \"Creak.\"\n";

// Drives the whole delete command: selection, question, answer, removal and status. The question
// already lists what else will go and what will still name the room, so those have to be found
// before the user answers.
TEST(CreatorCommands, DeleteSelectedStructureItem) {
    struct Case {
        const char* what;
        std::string source;
        std::optional<ExplorerItemData> selected;
        bool yes;
        // The question is also asked in rows that end in an error, so the refusal comes only after
        // the user has said Yes.
        std::string question{};  // empty: none asked
        std::string new_text{};  // empty: unchanged
        std::string status{};
        std::string error{};
    };
    // A category node is marked by the container flag; it has no element of its own to delete, so
    // no question is expected.
    ExplorerItemData category = item("Rooms", "", 1);
    category.container = true;
    const std::vector<Case> cases = {
        {"nothing selected", FIVE_LINES, std::nullopt, true},
        {"a category node", FIVE_LINES, category, true},
        {"No keeps everything", FIVE_LINES, item("Rooms", "Kitchen", 1), false, "Delete room 'Kitchen" + EXPLANATION},
        {"a top-level room with its description and relation", FIVE_LINES, item("Rooms", "Kitchen", 1), true,
         "Delete room 'Kitchen" + EXPLANATION, "\nHall is a room.\n", "Deleted Kitchen (top-level source)."},
        {"an old room is no simple declaration", "The Kitchen is an old room.\n", item("Rooms", "Kitchen", 1), true,
         "Delete room 'Kitchen" + EXPLANATION, "", "", NOT_GENERATED},
        {"a person outside a section has no fallback", "Ann is a woman.\n", item("People", "Ann", 1), true,
         "Delete person 'Ann" + EXPLANATION, "", "", NOT_GENERATED},
        // The lamp's sentence would make Inform create the room again: it is named.
        {"an item in a generated section takes exactly its section", TWO_SECTIONS, item("Rooms", "Kitchen", 5), true,
         "Delete room 'Kitchen'?\n\nThis removes its creator-generated source section.\n\nThese sentences still "
         "name the room and stay; until they are changed, Inform makes the room again, empty:\n"
         "- The lamp is a thing in Kitchen.",
         "Hall is a room.\n\nSection - lamp\n\nThe lamp is a thing in Kitchen.\n",
         "Deleted Kitchen (Kitchen). Still naming it: line 5."},
        // Its connections, either way, and its place in a region go with it;
        // a rule about it, and what a text or a comment says, stay.
        {"a room's map sentences elsewhere go with it", MAPPED_ATTIC, item("Rooms", "Attic", 5), true,
         "Delete room 'Attic'?\n\nThis removes its creator-generated source section.\n\nIt also removes the "
         "sentences that lead to the room or place it:\n- Attic is up from Hall.\n- The Attic is down from Cellar.\n"
         "- Attic is in the House.\n\nThese sentences still name the room and stay; until they are changed, Inform "
         "makes the room again, empty:\n- Every turn when the player is in the Attic:",
         "Hall is a room.\n\nSection - Connection from Hall\n\n\nSection - Cellar\n\nCellar is a room.\n"
         "Cellar is in the House.\nThe description of Cellar is \"The attic is above. [Attic is up from Hall.]\".\n\n"
         "Section - House\n\nThe House is a region.\nEvery turn when the player is in the Attic:\n\tsay \"Creak.\"\n",
         "Deleted Attic (Attic). Also removed 3 sentences that led to it or placed it. Still naming it: line 15."},
        {"a name that would be pattern syntax is literal", "K.tchen is a room.\nKitchen is a room.\n",
         item("Rooms", "K.tchen", 2), true, "Delete room 'K.tchen" + EXPLANATION, "", "", NOT_GENERATED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.shell.text = c.source;
        h.shell.selected = c.selected;
        h.shell.statuses = {"Before."};
        // One scripted reply, for the one question the command may ask; rows that expect no
        // question leave it unused.
        h.prompter.answers = {c.yes};
        h.commands.delete_selected_structure_item();
        if (c.question.empty()) {
            EXPECT_TRUE(h.prompter.asked.empty());
        } else {
            ASSERT_EQ(h.prompter.asked.size(), 1u);
            EXPECT_EQ(h.prompter.asked[0].text, c.question);
            EXPECT_EQ(h.prompter.asked[0].caption, "Delete project item");
            EXPECT_EQ(h.prompter.asked[0].icon, MessageKind::WARNING);
            // A deletion must not happen by a hasty Enter, so No is required as the default
            // button.
            EXPECT_TRUE(h.prompter.asked[0].no_is_default);
        }
        if (c.error.empty()) {
            EXPECT_TRUE(h.prompter.messages.empty());
        } else {
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, c.error);
            EXPECT_EQ(h.prompter.messages[0].caption, "Could not delete item");
            EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
        }
        // Covers No, a refusal and a selection that cannot be deleted: the text and the status
        // history must be exactly as before, and the focus is not moved.
        if (c.new_text.empty()) {
            EXPECT_EQ(h.shell.text, c.source);
            EXPECT_FALSE(h.shell.dirty);
            EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
            EXPECT_EQ(h.shell.focus_returns, 0);
        } else {
            EXPECT_EQ(h.shell.text, c.new_text);
            ASSERT_FALSE(h.shell.statuses.empty());
            // Only the last status is compared, since the write-back has put the explorer's own
            // status before it.
            EXPECT_EQ(h.shell.statuses.back(), c.status);
            EXPECT_EQ(h.shell.focus_returns, 1);
        }
    }
}

// Calls the fallback for rooms outside a generated section directly. It returns the shortened
// text, and it throws when the given line holds no simple declaration of the room.
TEST(CreatorCommands, DeleteTopLevelRoomScansOnlyTheThreeLinesBelow) {
    struct Case {
        const char* what;
        std::string source;
        int line;
        std::string expected;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"any letter case, line past the end takes the last", "Hall is a room.\nkitchen IS A ROOM.", 9,
         "Hall is a room.\n"},
        {"The and an", "The Kitchen is an room.\nHall is a room.\n", 1, "Hall is a room.\n"},
        {"a relation four lines below stays", "Kitchen is a room.\n\n\n\nKitchen is north of Hall.\n", 1,
         "\n\n\nKitchen is north of Hall.\n"},
        {"another line stops the scan", "Kitchen is a room.\nIt is dark.\nKitchen is north of Hall.\n", 1,
         "It is dark.\nKitchen is north of Hall.\n"},
        {"blank runs left at most two lines", "A.\n\n\nKitchen is a room.\n\n\nB.\n", 4, "A.\n\n\nB.\n"},
        {"an old room", "The Kitchen is an old room.\n", 1, ""},
        {"no lines", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.shell.text = c.source;
        // A try block is used because the message is compared too. ADD_FAILURE is reached only if
        // the call returned normally, and an exception of another type would escape and fail the
        // test.
        if (c.expected.empty()) {
            try {
                h.commands._delete_top_level_room("Kitchen", c.line);
                ADD_FAILURE() << "not refused";
            } catch (const ValueError& error) {
                EXPECT_STREQ(error.what(), "The selected room declaration could not be identified safely.");
            }
        } else {
            EXPECT_EQ(h.commands._delete_top_level_room("Kitchen", c.line), c.expected);
        }
    }
}

TEST(CreatorCommands, JumpToLineCountsLinesAsDiscoveryDoes) {
    // CR LF is one break, U+2028 another; offsets count code points.
    const std::string text = "one\r\ntwo\xE2\x80\xA8three\n";
    // An empty caret means that the jump is refused.
    struct Case {
        int line;
        std::optional<std::size_t> caret;
    };
    for (const Case& c : std::vector<Case>{{0, {}}, {-3, {}}, {1, 0}, {2, 5}, {3, 9}, {4, 15}, {5, {}}}) {
        SCOPED_TRACE(c.line);
        Harness h;
        h.shell.text = text;
        h.commands._jump_to_line(c.line);
        EXPECT_EQ(h.shell.caret, c.caret);
        if (c.caret) {
            EXPECT_EQ(h.shell.editor_focused, 1);
            EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Moved to line " + std::to_string(c.line) + "."});
        } else {
            EXPECT_EQ(h.shell.editor_focused, 0);
            EXPECT_TRUE(h.shell.statuses.empty());
        }
    }
}

// Follows one selection through three states: none, a named item and a category node.
TEST(CreatorCommands, ViewSourceAndTheSelectedName) {
    Harness h;
    h.shell.text = "Hall is a room.\nKitchen is a room.\n";
    h.commands.view_selected_source();
    EXPECT_EQ(h.shell.source_shown, 0) << "nothing selected";
    EXPECT_EQ(h.commands._selected_structure_name(), "");

    h.shell.selected = item("Rooms", "Kitchen", 2);
    EXPECT_EQ(h.commands._selected_structure_name(), "Kitchen");
    h.commands.view_selected_source();
    EXPECT_EQ(h.shell.source_shown, 1);
    // The first line is 15 characters and a newline, so the second starts at 16. The source is
    // shown, and the same status appears as for a plain jump.
    EXPECT_EQ(h.shell.caret, std::optional<std::size_t>(16));
    EXPECT_EQ(h.shell.statuses.back(), "Moved to line 2.");

    // Turning the record into a container takes away its name but not the record: the name lookup
    // gives an empty string, while the data lookup still returns something. Callers cannot take an
    // empty name to mean that nothing is selected.
    h.shell.selected->container = true;
    EXPECT_EQ(h.commands._selected_structure_name(), "");
    EXPECT_TRUE(h.commands._selected_structure_data());
}

}  // namespace
}  // namespace quill::creator_ui
