/*
 * Drives CreatorCommands without a window: in-memory fakes stand in for the shell, the message
 * prompts and the forms, and the checks compare whole source texts, statuses, message texts and
 * focus counts. Most command tests follow one path: put text and a selected item into the shell,
 * script what the user answers, run one command, then read back what the fakes recorded. Edits of
 * rooms, characters and directions share a row table and one runner, while the map, search, rename
 * and context menu have their own tests. The stored event and quest blocks are tested both through
 * a rename and by calling their rewrite functions directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/structure_menu.h"
#include "creator_ui/inform/no_place_dialogs.h"
#include "main/session_fakes.h"
#include "util/errors.h"

namespace quill::creator_ui {
namespace {

using testing_support::ScriptedPrompter;

// The window as the commands see it; the write-back sets the explorer's own
// status, so that a command's status can be seen to come after it.
struct MemoryShell : CreatorShell {
    // A test sets this to false to stand for a closed project; the other fields can then still
    // hold a selection.
    bool project = true;
    std::string text;
    bool dirty = false;
    // Kept in arrival order and never cleared, so a harness that runs several commands accumulates
    // their statuses.
    std::vector<std::string> statuses;
    // Counts requests rather than remembering a flag, because the tests tell one return of the
    // focus from two, and none at all from one.
    int focus_returns = 0;
    std::optional<ExplorerItemData> selected;
    // Offset into the source text, not a line number. It stays unset until a command moves the
    // caret, which lets a test tell "moved to 0" from "not moved".
    std::optional<std::size_t> caret;
    int source_shown = 0;
    // The item menu's answers, one per popup; the entries of each popup.
    std::vector<std::optional<StructureMenuCommand>> menu_choices;
    std::vector<std::vector<StructureMenuEntry>> menus;

    bool has_project() const override { return project; }
    std::string source_text() const override { return text; }
    // Takes the whole new source, not a fragment. The status is pushed here, before control
    // returns to the command, so a command that reported first would leave the two statuses in the
    // wrong order.
    void _insert_generated(const std::string& full_source) override {
        text = full_source;
        dirty = true;
        statuses.push_back("Explorer rebuilt.");
    }
    void set_status(const std::string& status) override { statuses.push_back(status); }
    void _restore_explorer_focus() override { ++focus_returns; }
    std::optional<ExplorerItemData> selected_record() const override { return selected; }
    void set_caret(std::size_t offset) override { caret = offset; }
    // Records nothing. That the focus stayed in the editor is therefore seen from focus_returns
    // not growing, not from a call counted here.
    void focus_editor() override {}
    void show_source() override { ++source_shown; }
    // Records the entries before looking for an answer, so a dismissed menu is counted too.
    // Answers are used up from the front; an empty queue and a queued nullopt both mean the user
    // closed the menu without choosing.
    std::optional<StructureMenuCommand> popup_structure_menu(const std::vector<StructureMenuEntry>& entries) override {
        menus.push_back(entries);
        if (menu_choices.empty()) return std::nullopt;
        const std::optional<StructureMenuCommand> choice = menu_choices.front();
        menu_choices.erase(menu_choices.begin());
        return choice;
    }
};

// Each form answers through a script given the values it opened with;
// no script is Cancel. What the forms and dialogs were given is kept.
struct ScriptedDialogs : NoPlaceDialogs {
    // These functions may be left empty. The form methods test them before calling, so a test that
    // sets no script needs no stub for Cancel.
    std::function<std::optional<RoomAnswers>(RoomAnswers)> room_script;
    std::function<std::optional<DirectionAnswers>(DirectionAnswers)> direction_script;
    std::function<std::optional<CharacterAnswers>(CharacterAnswers)> character_script;
    std::function<void(const LineJumpCallback&)> dialog_script;  // the world map's or search's user
    std::optional<RenameItemValues> rename_answer;
    // One counter for every form and dialog, so a check for 0 proves that none of them opened,
    // whichever kind it would have been.
    int shown = 0;
    // Unset until the form opens. This keeps a form that opened with empty fields distinct from
    // one that never opened.
    std::optional<RoomAnswers> room_initial;
    std::optional<DirectionAnswers> direction_initial;
    std::optional<CharacterAnswers> character_initial;
    std::vector<std::string> names;
    std::string selected;
    std::optional<WorldSummary> summary;
    std::string searched;


    // The answer check passed by the command is ignored here and in the other forms. An invalid
    // answer is therefore returned as if accepted, and the refusal the tests see has to come from
    // the command after the form has closed.
    std::optional<RoomAnswers> edit_room(const RoomAnswers& initial, const std::vector<std::string>&,
                                         const std::vector<std::string>&, const AnswerCheck<RoomAnswers>&) override {
        ++shown;
        room_initial = initial;
        return room_script ? room_script(initial) : std::nullopt;
    }
    std::optional<DirectionAnswers> edit_direction(const DirectionAnswers& initial,
                                                   const AnswerCheck<DirectionAnswers>&) override {
        ++shown;
        direction_initial = initial;
        return direction_script ? direction_script(initial) : std::nullopt;
    }
    std::optional<CharacterAnswers> edit_character(const std::vector<std::string>&,
                                                   const CharacterAnswers& initial,
                                                   const AnswerCheck<CharacterAnswers>&) override {
        ++shown;
        character_initial = initial;
        return character_script ? character_script(initial) : std::nullopt;
    }
    // The script runs inside the call, as a modal dialog's user would act, so any jump happens
    // before this returns to the command. A script that throws passes its exception straight
    // through to the command.
    void world_map(const WorldSummary& given, const LineJumpCallback& jump) override {
        ++shown;
        summary = given;
        if (dialog_script) dialog_script(jump);
    }
    void search(const std::string& source, const LineJumpCallback& jump) override {
        ++shown;
        searched = source;
        if (dialog_script) dialog_script(jump);
    }
    // Unlike the other forms this one returns a fixed answer, whatever was preselected. That lets
    // a test rename a name other than the selected one.
    std::optional<RenameItemValues> rename(const std::vector<std::string>& offered,
                                           const std::string& preselected,
                                           const AnswerCheck<RenameItemValues>&) override {
        ++shown;
        names = offered;
        selected = preselected;
        return rename_answer;
    }
};

// Members are built in the order they are declared, so commands has to stay last: its constructor
// is handed the other three. Tests change the fakes after construction, and the commands see those
// changes.
struct Harness {
    MemoryShell shell;
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    CreatorCommands commands{shell, prompter, dialogs};
};

// The line is counted from 1 and has to fit the source text of the test, because a room edit
// checks it: a room is not edited if its line declares something else. Container keeps its
// default, and tests for category nodes set it afterwards.
ExplorerItemData item(const std::string& category, const std::string& name, int line) {
    ExplorerItemData record;
    record.category = category;
    record.name = name;
    record.line = line;
    return record;
}

// T cannot be deduced, as there is no argument, so callers name it. The result confirms a form
// exactly as it opened, which turns an edit into a round trip: whatever changes in the text was
// changed by reading and writing, not by the user.
template <typename T>
std::function<std::optional<T>(T)> unchanged() {
    return [](T values) { return std::optional<T>(std::move(values)); };
}

// Outer blanks and the enclosing quotation marks go, and escapes are undone once: two backslashes
// become one and four become two. The [quotation mark] substitution stays as written, while [']
// becomes an apostrophe. Text without a closing mark comes back with its opening mark, and a lone
// mark is not taken for both ends of a quotation.
TEST(EditCommands, UnquoteStoryText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  \"A dusty kitchen.\"  ", "A dusty kitchen."},
        {"\"Say \\\"hi\\\".\"", "Say \"hi\"."},
        {"\"One \\\\ two \\\\\\\\ three\"", "One \\ two \\\\ three"},
        {"\"[quotation mark]Hi[quotation mark]\"", "[quotation mark]Hi[quotation mark]"},
        {"\"Ann[']s room\"", "Ann's room"},
        {"\"no closing quotation mark", "\"no closing quotation mark"},
        {"\"", "\""},
    };
    for (const auto& [value, plain] : cases) EXPECT_EQ(CreatorCommands::_unquote_story_text(value), plain) << value;
}

// One edit: the selected item, what the form opened with and how it was
// answered, then the whole text afterwards or the error shown.
struct EditRow {
    const char* what;
    std::string source;
    ExplorerItemData selected;
    // Left empty, no form script is set and the form counts as cancelled.
    std::function<void(ScriptedDialogs&)> script;
    // Left empty, the first values go unchecked.
    std::function<void(const ScriptedDialogs&)> opened;  // checks the form's first values
    std::string new_text{};                             // empty: unchanged
    std::string status{};
    // Belongs with an empty new_text, since a refused edit leaves the source as it was.
    std::string error{};
    std::string caption{};
    bool source_view = false;  // the item was shown in the source instead
};

// Each row gets a new harness, so the counts start from zero and no row depends on another. The
// outcome is chosen from the row's fields: source_view, then error, then new_text.
void run_edit_rows(const std::vector<EditRow>& rows) {
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        h.shell.text = row.source;
        h.shell.selected = row.selected;
        if (row.script) row.script(h.dialogs);
        h.commands.edit_selected_structure_item();
        // Called after the command, when the form has already closed; it reads the copy of the
        // first values that the fake kept.
        if (row.opened) row.opened(h.dialogs);
        if (row.source_view) {
            EXPECT_EQ(h.dialogs.shown, 0);
            EXPECT_EQ(h.shell.source_shown, 1);
            EXPECT_TRUE(h.shell.caret.has_value());
        } else {
            EXPECT_EQ(h.dialogs.shown, 1);
        }
        if (!row.error.empty()) {
            // Guards messages[0] below. A failing ASSERT returns from this function, so the rows
            // after the failing one are not run at all.
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, row.error);
            EXPECT_EQ(h.prompter.messages[0].caption, row.caption);
            EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
        } else {
            EXPECT_TRUE(h.prompter.messages.empty());
        }
        // An edit that writes back identical text must still give that text as new_text. Left
        // empty, the row would claim that nothing was written and fail on the dirty flag.
        if (row.new_text.empty()) {
            EXPECT_EQ(h.shell.text, row.source);
            EXPECT_FALSE(h.shell.dirty);
            if (!row.source_view) {
                // A form that was cancelled or refused gives the focus back once. An item shown in
                // the source is left out, as the caret has gone to the editor.
                EXPECT_EQ(h.shell.focus_returns, 1);
            }
            continue;
        }
        EXPECT_EQ(h.shell.text, row.new_text);
        EXPECT_EQ(h.shell.statuses, (std::vector<std::string>{"Explorer rebuilt.", row.status}));
        // A written edit asks for the explorer focus twice, against once for a cancelled or
        // refused one. A change in the number of requests fails every row that writes.
        EXPECT_EQ(h.shell.focus_returns, 2);
    }
}

// The expected values are captured by copy, since the check runs long after the row was built. The
// ASSERT returns from this lambda alone, so the runner still carries on with the row.
auto room_opened(RoomAnswers expected) {
    return [expected](const ScriptedDialogs& d) {
        ASSERT_TRUE(d.room_initial.has_value());
        EXPECT_EQ(d.room_initial->name, expected.name);
        EXPECT_EQ(d.room_initial->description, expected.description);
        EXPECT_EQ(d.room_initial->direction, expected.direction);
        EXPECT_EQ(d.room_initial->other_room, expected.other_room);
    };
}

// Two steps: the outer function installs the script on a row's dialogs, and the inner one runs
// when the form opens. The change is applied to the values the form opened with, so the fields a
// row doesn't touch keep what was read from the source.
auto room_answer(std::function<void(RoomAnswers&)> change) {
    return [change](ScriptedDialogs& d) {
        d.room_script = [change](RoomAnswers values) {
            change(values);
            return std::optional<RoomAnswers>(values);
        };
    };
}

auto room_unchanged = [](ScriptedDialogs& d) { d.room_script = unchanged<RoomAnswers>(); };

// The form opens with what can be read just below the declaration. On confirmation the lines shown
// in the form are replaced by generated ones directly under the declaration, and what was not
// shown has to survive after them. The expected texts spell out that order in full, so a lost,
// doubled or moved line fails.
TEST(EditCommands, EditRoom) {
    const std::string kitchen_hall =
        "\"Tale\" by Ann.\n\nKitchen is a room.\nThe description of Kitchen is \"A dusty kitchen.\".\n"
        "Hall is north of Kitchen.\n\nHall is a room.\n";
    // Tests how far the reading goes and which connection wins. Below the declaration, Hall, Yard,
    // Cave and Loft fall within the first five lines and Shed is the sixth. The form shows Loft,
    // the last one read; if the sixth line were read it would show Shed. On writing, Loft moves up
    // and the other four keep their order.
    const std::string six =
        "Kitchen is a room.\nThe description of Kitchen is \"A.\".\nHall is north of Kitchen.\n"
        "Yard is south of Kitchen.\nCave is down from Kitchen.\nLoft is up from Kitchen.\nShed is west of Kitchen.\n";
    const std::vector<EditRow> rows = {
        {"the Kitchen and Hall example written back unchanged", kitchen_hall, item("Rooms", "Kitchen", 3),
         room_unchanged, room_opened({"Kitchen", "A dusty kitchen.", "north", "Hall"}), kitchen_hall,
         "Updated room: Kitchen."},
        {"a connection in other letter cases", "Kitchen is a room.\nhall IS NORTH OF kitchen.\n",
         item("Rooms", "Kitchen", 1), room_unchanged, room_opened({"Kitchen", "", "north", "hall"}),
         "Kitchen is a room.\nhall is north of Kitchen.\n", "Updated room: Kitchen."},
        {"up from", "Kitchen is a room.\nCellar is up from Kitchen.\n", item("Rooms", "Kitchen", 1), room_unchanged,
         room_opened({"Kitchen", "", "up", "Cellar"}), "Kitchen is a room.\nCellar is up from Kitchen.\n",
         "Updated room: Kitchen."},
        {"another room's connection is neither shown nor replaced", "Kitchen is a room.\nKitchen is north of Hall.\n",
         item("Rooms", "Kitchen", 1), room_answer([](RoomAnswers& v) { v.description = "Warm."; }),
         room_opened({"Kitchen", "", "", ""}),
         "Kitchen is a room.\nThe description of Kitchen is \"Warm.\".\nKitchen is north of Hall.\n",
         "Updated room: Kitchen."},
        {"backslash forms and a quotation mark substitution",
         "Kitchen is a room.\nThe description of Kitchen is \"A \\\"big\\\" \\\\ room [quotation mark]ok[quotation "
         "mark]\".\n",
         item("Rooms", "Kitchen", 1), room_unchanged,
         room_opened({"Kitchen", "A \"big\" \\ room [quotation mark]ok[quotation mark]", "", ""}),
         "Kitchen is a room.\nThe description of Kitchen is \"A [quotation mark]big[quotation mark] \\ room "
         "[quotation mark]ok[quotation mark]\".\n",
         "Updated room: Kitchen."},
        {"an apostrophe is shown plain and written once", "Kitchen is a room.\nThe description of Kitchen is \"Ann[']s.\".\n",
         item("Rooms", "Kitchen", 1), room_unchanged, room_opened({"Kitchen", "Ann's.", "", ""}),
         "Kitchen is a room.\nThe description of Kitchen is \"Ann[']s.\".\n", "Updated room: Kitchen."},
        {"a quoted paragraph is the description", "Kitchen is a room.\n\"A plain room.\"\n",
         item("Rooms", "Kitchen", 1), room_unchanged, room_opened({"Kitchen", "A plain room.", "", ""}),
         "Kitchen is a room.\nThe description of Kitchen is \"A plain room.\".\n", "Updated room: Kitchen."},
        {"the first line of a quoted text that runs on is not read, and stays",
         "Kitchen is a room.\n\"A room\nthat runs on.\"\n", item("Rooms", "Kitchen", 1),
         room_answer([](RoomAnswers& v) { v.description = "New."; }), room_opened({"Kitchen", "", "", ""}),
         "Kitchen is a room.\nThe description of Kitchen is \"New.\".\n\"A room\nthat runs on.\"\n",
         "Updated room: Kitchen."},
        {"a description sentence over several lines is read and replaced whole",
         "Kitchen is a room.\nThe description of Kitchen is \"A long\n\nroom.\".\nHall is a room.\n",
         item("Rooms", "Kitchen", 1), room_answer([](RoomAnswers& v) { v.description = "Short."; }),
         room_opened({"Kitchen", "A long\n\nroom.", "", ""}),
         "Kitchen is a room.\nThe description of Kitchen is \"Short.\".\nHall is a room.\n", "Updated room: Kitchen."},
        {"a description closed on its own line does not run on to a later line's end",
         "Kitchen is a room.\nThe description of Kitchen is \"Dusty.\" [old]\nHall is north of Kitchen.\n"
         "The description of Hall is \"Big.\".\n",
         item("Rooms", "Kitchen", 1), room_unchanged, room_opened({"Kitchen", "", "north", "Hall"}),
         "Kitchen is a room.\nHall is north of Kitchen.\nThe description of Kitchen is \"Dusty.\" [old]\n"
         "The description of Hall is \"Big.\".\n",
         "Updated room: Kitchen."},
        {"of two descriptions the later is shown; the other stays",
         "Kitchen is a room.\nThe description of Kitchen is \"One.\".\nThe description of Kitchen is \"Two.\".\n",
         item("Rooms", "Kitchen", 1), room_answer([](RoomAnswers& v) { v.description = "Three."; }),
         room_opened({"Kitchen", "Two.", "", ""}),
         "Kitchen is a room.\nThe description of Kitchen is \"Three.\".\nThe description of Kitchen is \"One.\".\n",
         "Updated room: Kitchen."},
        {"a section heading right after the declaration ends the reading",
         "Kitchen is a room.\nSECTION - Rooms\nHall is north of Kitchen.\n", item("Rooms", "Kitchen", 1),
         room_unchanged, room_opened({"Kitchen", "", "", ""}),
         "Kitchen is a room.\nSECTION - Rooms\nHall is north of Kitchen.\n", "Updated room: Kitchen."},
        {"a line beginning Sections does not", "Kitchen is a room.\nSections differ\nHall is north of Kitchen.\n",
         item("Rooms", "Kitchen", 1), room_unchanged, room_opened({"Kitchen", "", "north", "Hall"}),
         "Kitchen is a room.\nHall is north of Kitchen.\nSections differ\n", "Updated room: Kitchen."},
        {"a name with pattern characters matches literally",
         "Room (west) is a room.\nHall is north of Room (west).\nCellar is up from Room west.\n",
         item("Rooms", "Room (west)", 1), room_unchanged, room_opened({"Room (west)", "", "north", "Hall"}),
         // Inform cannot read the brackets of the name as typed: the room
         // stands under its made source name, which shows it as typed.
         inform_names::source_name("Room (west)") + " is a room.\nThe printed name of " +
             inform_names::source_name("Room (west)") + " is \"Room (west)\".\nHall is north of " +
             inform_names::source_name("Room (west)") + ".\nCellar is up from Room west.\n",
         "Updated room: Room (west)."},
        {"the sixth line and the connections not shown all stay", six, item("Rooms", "Kitchen", 1), room_unchanged,
         room_opened({"Kitchen", "A.", "up", "Loft"}),
         "Kitchen is a room.\nThe description of Kitchen is \"A.\".\nLoft is up from Kitchen.\nHall is north of "
         "Kitchen.\nYard is south of Kitchen.\nCave is down from Kitchen.\nShed is west of Kitchen.\n",
         "Updated room: Kitchen."},
        {"trailing blank lines go", "Kitchen is a room.\n\n\n\n", item("Rooms", "Kitchen", 1), room_unchanged,
         room_opened({"Kitchen", "", "", ""}), "Kitchen is a room.\n", "Updated room: Kitchen."},
        {"a line past the end adds the room at the end", "Kitchen is a room.\n", item("Rooms", "Kitchen", 9),
         room_answer([](RoomAnswers& v) { v.description = "New."; }), room_opened({"Kitchen", "", "", ""}),
         "Kitchen is a room.\nKitchen is a room.\nThe description of Kitchen is \"New.\".\n", "Updated room: Kitchen."},
        {"a stale line is shown in the source, not edited", "Hall is a room.\nKitchen is a room.\n",
         item("Rooms", "Kitchen", 1), room_unchanged, {}, "", "", "", "", true},
        {"the article discovery drops, in the declaration and the lines below",
         "The Cellar is a room.\nThe description of the Cellar is \"Damp.\".\nThe Hall is north of the Cellar.\n",
         item("Rooms", "Cellar", 1), room_unchanged, room_opened({"Cellar", "Damp.", "north", "The Hall"}),
         "Cellar is a room.\nThe description of Cellar is \"Damp.\".\nThe Hall is north of Cellar.\n",
         "Updated room: Cellar."},
        {"the generator's own declaration of a room named with a describing word",
         "There is a room called Dark Room.\nThe description of Dark Room is \"Dim.\".\n",
         item("Rooms", "Dark Room", 1), room_unchanged, room_opened({"Dark Room", "Dim.", "", ""}),
         "There is a room called Dark Room.\nThe description of Dark Room is \"Dim.\".\n",
         "Updated room: Dark Room."},
        {"a refusal of the generator", "Kitchen is a room.\n", item("Rooms", "Kitchen", 1),
         room_answer([](RoomAnswers& v) { v.direction = "north"; }), {}, "", "", "Enter a connected room name.",
         "Could not edit room"},
        {"cancel", "Kitchen is a room.\n", item("Rooms", "Kitchen", 1), {}, {}},
    };
    run_edit_rows(rows);
}

// The counterpart of room_opened, covering five fields. The location is compared as it stands in
// the source, article included, as in "the Kitchen".
auto character_opened(CharacterAnswers expected) {
    return [expected](const ScriptedDialogs& d) {
        ASSERT_TRUE(d.character_initial.has_value());
        EXPECT_EQ(d.character_initial->name, expected.name);
        EXPECT_EQ(d.character_initial->kind, expected.kind);
        EXPECT_EQ(d.character_initial->location, expected.location);
        EXPECT_EQ(d.character_initial->description, expected.description);
        EXPECT_EQ(d.character_initial->initial_appearance, expected.initial_appearance);
    };
}

auto character_unchanged = [](ScriptedDialogs& d) { d.character_script = unchanged<CharacterAnswers>(); };

// A character's declaration holds the kind and the location as well as the name, so one sentence
// fills three fields of the form, and the whole sentence is written anew.
TEST(EditCommands, EditCharacter) {
    // The description runs over two lines, and the line about the pipe stands between it and the
    // appearance. Both sentences are gathered under the declaration, so the pipe line ends up
    // last; it would be lost if the range between them were replaced as one piece.
    const std::string bob =
        "Bob is a man in the Kitchen.\nThe description of Bob is \"Tall\nand thin.\".\nBob carries a pipe.\n"
        "The initial appearance of Bob is \"Bob waits.\".\n";
    // "Bob is a man." names no location and is not read as a character's declaration: the form
    // opens with kind "person", not "man", and the empty location is then refused. The Baker's row
    // shows the sentence being rebuilt from the name without its article, in the declaration and
    // the description alike.
    const std::vector<EditRow> rows = {
        {"kind, location, a description over two lines and an appearance; an unshown line stays", bob,
         item("People", "Bob", 1), character_unchanged,
         character_opened({"Bob", "man", "the Kitchen", "Tall\nand thin.", "Bob waits."}),
         "Bob is a man in the Kitchen.\nThe description of Bob is \"Tall\nand thin.\".\nThe initial appearance of Bob "
         "is \"Bob waits.\".\nBob carries a pipe.\n",
         "Updated character: Bob."},
        {"an animal", "Amy is an animal in Barn.\n", item("People", "Amy", 1), character_unchanged,
         character_opened({"Amy", "animal", "Barn", "", ""}), "Amy is an animal in Barn.\n",
         "Updated character: Amy."},
        {"the generator's called form of a name with its own article",
         "A woman called The Baker is in Bakery.\nThe description of The Baker is \"Floury.\".\n",
         item("People", "Baker", 1), character_unchanged,
         character_opened({"Baker", "woman", "Bakery", "Floury.", ""}),
         "Baker is a woman in Bakery.\nThe description of Baker is \"Floury.\".\n", "Updated character: Baker."},
        {"no location is refused", "Bob is a man.\n", item("People", "Bob", 1), character_unchanged,
         character_opened({"Bob", "person", "", "", ""}), "", "", "Enter a starting room.",
         "Could not edit character"},
    };
    run_edit_rows(rows);
}

// Two directions are edited as one item, so either name has to find both, and the form opens with
// the pair in the order of declaration, whichever of them was selected.
TEST(EditCommands, EditDirectionPair) {
    const std::string pair =
        "Circle is a room.\nThe widdershins is a direction.\nThe opposite of widdershins is deasil.\n"
        "Henge is a room.\nThe deasil is a direction.\nThe opposite of deasil is widdershins.\n"
        "Understand \"ws\" as widdershins.\n";
    const auto opened = [](DirectionAnswers expected) {
        return [expected](const ScriptedDialogs& d) {
            ASSERT_TRUE(d.direction_initial.has_value());
            EXPECT_EQ(d.direction_initial->name, expected.name);
            EXPECT_EQ(d.direction_initial->opposite, expected.opposite);
            EXPECT_EQ(d.direction_initial->aliases, expected.aliases);
            EXPECT_EQ(d.direction_initial->opposite_aliases, expected.opposite_aliases);
        };
    };
    // Replaces the opened values entirely, unlike room_answer, so a row has to give all four
    // fields, the ones it keeps included.
    const auto answer = [](DirectionAnswers values) {
        return [values](ScriptedDialogs& d) {
            d.direction_script = [values](DirectionAnswers) { return std::optional<DirectionAnswers>(values); };
        };
    };
    // The answer " Sunwise " separates two treatments of a name: the source gets "sunwise",
    // trimmed and in small letters, while the status keeps the typed capital and drops just the
    // blanks. Keeping "deasil" is allowed because it belongs to the edited pair; "hubward" belongs
    // to another pair and is refused. Spinward has no opposite sentence, so there is no pair to
    // fill the form with.
    const std::vector<EditRow> rows = {
        {"found by its opposite; every line of the pair goes to the first declaration", pair,
         item("Directions", "deasil", 5), answer({" Sunwise ", "deasil", "sw", "ds"}),
         opened({"widdershins", "deasil", "ws", ""}),
         "Circle is a room.\nThe sunwise is a direction.\nThe opposite of sunwise is deasil.\nThe deasil is a "
         "direction.\nThe opposite of deasil is sunwise.\nUnderstand \"sw\" as sunwise.\nUnderstand \"ds\" as "
         "deasil.\nHenge is a room.\n",
         "Updated direction pair: Sunwise and deasil."},
        {"another pair's name is refused",
         pair + "The hubward is a direction.\nThe opposite of hubward is rimward.\nThe rimward is a direction.\n"
                "The opposite of rimward is hubward.\n",
         item("Directions", "widdershins", 2), answer({"hubward", "deasil", "", ""}), {}, "", "",
         "A direction named 'hubward' already exists.", "Could not edit directions"},
        {"a direction without its pair is shown in the source", "The spinward is a direction.\n",
         item("Directions", "spinward", 1), {}, {}, "", "", "", "", true},
    };
    run_edit_rows(rows);
}

// An item without a form falls back to its place in the source. Without a project, the same
// command and the map, search and rename do nothing visible, not even a status or a request for
// the focus.
TEST(EditCommands, OtherItemsAndNoProjectOpenNoForm) {
    Harness h;
    h.shell.text = "The lamp is a thing.\n";
    h.shell.selected = item("Objects", "lamp", 1);
    h.commands.edit_selected_structure_item();
    EXPECT_EQ(h.shell.source_shown, 1);
    EXPECT_EQ(h.dialogs.shown, 0);

    // One harness serves all four commands, so the zero totals below cover them together. A
    // selection is set so that the missing project is what stops the edit, not an empty selection.
    Harness closed;
    closed.shell.project = false;
    closed.shell.selected = item("Rooms", "Kitchen", 1);
    closed.commands.edit_selected_structure_item();
    closed.commands.show_world_map();
    closed.commands.search_everywhere();
    closed.commands.rename_project_item();
    EXPECT_EQ(closed.dialogs.shown, 0);
    EXPECT_EQ(closed.shell.source_shown, 0);
    EXPECT_TRUE(closed.shell.statuses.empty());
    EXPECT_EQ(closed.shell.focus_returns, 0);
}

TEST(WorldMapAndSearch, ReportAndReturnTheFocus) {
    Harness empty;
    empty.shell.text = "\"Tale\" by Ann.\n";
    empty.commands.show_world_map();
    ASSERT_TRUE(empty.dialogs.summary.has_value());
    // A count of 0 takes the plural, and the map is still shown for a story without rooms. The
    // singular "1 connection" is checked below.
    EXPECT_EQ(empty.shell.statuses, std::vector<std::string>{"World map reviewed: 0 rooms and 0 connections."});
    EXPECT_EQ(empty.shell.focus_returns, 1);

    // An activated connection moves the caret and the focus to the editor,
    // where it stays; the report follows.
    Harness h;
    // The first line ends with a carriage return and a line feed, the second with a line feed
    // alone. The jump has to count both characters of the first ending.
    h.shell.text = "Kitchen is a room.\r\nHall is a room.\nHall is north of Kitchen.\n";
    h.dialogs.dialog_script = [](const LineJumpCallback& jump) { jump(3); };
    h.commands.show_world_map();
    EXPECT_EQ(h.dialogs.summary->connections.size(), 1u);
    EXPECT_EQ(h.shell.caret, std::optional<std::size_t>(36));
    EXPECT_EQ(h.shell.statuses,
              (std::vector<std::string>{"Moved to line 3.", "World map reviewed: 2 rooms and 1 connection."}));
    EXPECT_EQ(h.shell.focus_returns, 0);

    // The search is handed the source text itself, where the map gets a summary. It also adds no
    // closing report, so the jump's status is the only one expected.
    Harness search;
    search.shell.text = "Kitchen is a room.\n";
    search.dialogs.dialog_script = [](const LineJumpCallback& jump) { jump(1); };
    search.commands.search_everywhere();
    EXPECT_EQ(search.dialogs.searched, "Kitchen is a room.\n");
    EXPECT_EQ(search.shell.caret, std::optional<std::size_t>(0));
    EXPECT_EQ(search.shell.statuses, std::vector<std::string>{"Moved to line 1."});
    EXPECT_EQ(search.shell.focus_returns, 0);
    // A search closed without a jump gives the focus back to the explorer.
    search.dialogs.dialog_script = [](const LineJumpCallback&) {};
    search.commands.search_everywhere();
    // Still the same harness, so the earlier jump must not be remembered: whether to give the
    // focus back is decided anew for each search.
    EXPECT_EQ(search.shell.focus_returns, 1);

    // A dialog that fails still gives the focus back before the error goes on.
    Harness failing;
    failing.dialogs.dialog_script = [](const LineJumpCallback&) { throw std::runtime_error("No dialog."); };
    EXPECT_THROW(failing.commands.search_everywhere(), std::runtime_error);
    EXPECT_EQ(failing.shell.focus_returns, 1);
}

// Runs the same rename twice, once confirmed and once declined, to show that nothing is written
// before the answer.
TEST(Rename, AsksThenRenamesTheSourceReferences) {
    // Hall is declared twice and attic begins with a small letter. The offered names show each
    // name once and are ordered without regard to letter case; an order by character code would
    // put attic after Kitchen.
    const std::string rooms = "Hall is a room.\nattic is a room.\nHall is a room.\n";
    // Kitchen occurs five times, but three count: the declaration, the connection and "the
    // kitchen", which matches in spite of its small letter. The one in quotation marks and the one
    // in brackets are left alone.
    const std::string source = rooms +
                               "Kitchen is a room.\nHall is north of Kitchen.\nThe lamp is in the kitchen.\n"
                               "The description of Hall is \"Not the Kitchen.\".\n[Kitchen note]\n";
    // The new name is written as it was typed, so "the kitchen" becomes "the Scullery" and the
    // small letter isn't carried over.
    const std::string renamed = rooms +
                                "Scullery is a room.\nHall is north of Scullery.\nThe lamp is in the Scullery.\n"
                                "The description of Hall is \"Not the Kitchen.\".\n[Kitchen note]\n";
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        Harness h;
        h.shell.text = source;
        h.shell.selected = item("Rooms", "Kitchen", 1);
        h.dialogs.rename_answer = RenameItemValues{"Kitchen", "Scullery"};
        h.prompter.answers = {yes};
        h.commands.rename_project_item();
        EXPECT_EQ(h.dialogs.selected, "Kitchen");
        // The lamp, which only its placement makes, is a thing of the story too.
        EXPECT_EQ(h.dialogs.names, (std::vector<std::string>{"attic", "Hall", "Kitchen", "lamp"}));
        // Stops the test if no question was asked, since asked[0] is read next.
        ASSERT_EQ(h.prompter.asked.size(), 1u);
        EXPECT_EQ(h.prompter.asked[0].text,
                  "Rename 3 source-code references from Kitchen to Scullery?\n\nQuoted story text and bracketed "
                  "comments will not be changed.");
        EXPECT_EQ(h.prompter.asked[0].caption, "Confirm rename");
        EXPECT_EQ(h.prompter.asked[0].icon, MessageKind::QUESTION);
        EXPECT_FALSE(h.prompter.asked[0].no_is_default);
        if (yes) {
            EXPECT_EQ(h.shell.text, renamed);
            EXPECT_EQ(h.shell.statuses, (std::vector<std::string>{"Explorer rebuilt.",
                                                                  "Renamed 3 source references from Kitchen to "
                                                                  "Scullery."}));
            EXPECT_EQ(h.shell.focus_returns, 1);
        } else {
            EXPECT_EQ(h.shell.text, source);
            EXPECT_FALSE(h.shell.dirty);
            // A declined rename asks for no focus, where a confirmed one asks once.
            EXPECT_EQ(h.shell.focus_returns, 0);
        }
    }
}

// Every case ends before the confirmation question. Bad names are reported as failures, a name
// without references as plain information, and Cancel says nothing.
TEST(Rename, NothingRenamedRefusalsAndCancel) {
    struct Case {
        const char* what;
        std::optional<RenameItemValues> answer;
        std::string message;
        std::string caption;
        // The default suits the refusals, so just the case that reports information names its
        // kind.
        MessageKind kind = MessageKind::FAILURE;
    };
    const std::string failed = "Could not rename project item";
    const std::vector<Case> cases = {
        {"only in quoted text and comments", RenameItemValues{"Attic", "Loft"},
         "No source-code references were found. Quoted story text and comments are deliberately ignored.",
         "Nothing renamed", MessageKind::INFORMATION},
        {"no old name", RenameItemValues{"", "Loft"}, "Choose or enter the name to rename.", failed},
        {"no new name", RenameItemValues{"Kitchen", ""}, "Enter the new name.", failed},
        {"the same name in other letters", RenameItemValues{"Kitchen", "KITCHEN"},
         "The new name is the same as the old name.", failed},
        {"a quotation mark", RenameItemValues{"Kitchen", "Sc\"ullery"},
         "The new name cannot contain quotation marks, comments, or line breaks.", failed},
        {"cancel", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // Attic appears in a quotation and in a bracketed comment but nowhere in the code, so its
        // count of references is zero although the word occurs twice.
        h.shell.text = "Kitchen is a room.\nThe description of Kitchen is \"An Attic above.\".\n[Attic]\n";
        // A category node stands for no single item. Nothing is preselected even though the node
        // has a category and a line, and the rename dialog still opens.
        ExplorerItemData category = item("Rooms", "", 1);
        category.container = true;
        h.shell.selected = category;
        h.dialogs.rename_answer = c.answer;
        h.commands.rename_project_item();
        EXPECT_EQ(h.dialogs.selected, "");
        if (c.message.empty()) {
            EXPECT_TRUE(h.prompter.messages.empty());
        } else {
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, c.message);
            EXPECT_EQ(h.prompter.messages[0].caption, c.caption);
            EXPECT_EQ(h.prompter.messages[0].kind, c.kind);
        }
        // The confirmation must not be reached, or the user would be asked to approve a rename
        // that is then refused.
        EXPECT_TRUE(h.prompter.asked.empty());
        EXPECT_FALSE(h.shell.dirty);
        EXPECT_EQ(h.shell.focus_returns, 0);
    }
}

// An event or quest is stored as a definition beside the code generated from it. If a rename
// changed the code alone, the next edit of the block would write the old name back from the
// definition.
TEST(Rename, StoredEventAndQuestDefinitionsFollowTheRename) {
    // The name is placed in several roles: in the event's own name, as its subject, within "Lamp
    // power" in a condition and an action, and in the text of a message. Just the last is story
    // text and has to stay.
    ManagedLogicRule rule{.name = "Lamp warning",
                          .event_type = "Player takes something",
                          .subject = "Lamp",
                          .conditions = {{"Lamp power", "is less than", "5"}},
                          .actions = {{"Say message", "", "The Lamp flickers."}, {"Set variable", "Lamp power", "0"}}};
    // The conditions are phrases of code, so the name changes inside them. The reward message is
    // shown to the player and keeps "Lamp".
    ManagedQuest quest{.name = "Light",
                       .starts_when = "the player carries the Lamp",
                       .completes_when = "the Lamp is in the Hall",
                       .reward_message = "The Lamp is yours.",
                       .reward_object = "Lamp"};
    // Both blocks share one source, event first and quest after it. Lantern is three letters
    // longer than Lamp, so each replacement shifts what follows, the quest block's offsets
    // included.
    const std::string source = append_quest_block(
        append_logic_block("The Lamp is a thing.\nLamp power is a number that varies.\n", rule), quest);

    Harness h;
    h.shell.text = source;
    h.dialogs.rename_answer = RenameItemValues{"Lamp", "Lantern"};
    h.prompter.answers = {true};
    h.commands.rename_project_item();
    // If the rename wrote nothing, the checks below would just repeat that failure in many forms.
    ASSERT_TRUE(h.shell.dirty);

    // The blocks are read again from the new text, because locations taken before the rename would
    // no longer fit it.
    const std::vector<LogicBlockLocation> events = extract_logic_blocks(h.shell.text);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rule.name, "Lantern warning");
    EXPECT_EQ(events[0].rule.subject, "Lantern");
    EXPECT_EQ(events[0].rule.conditions[0].left, "Lantern power");
    EXPECT_EQ(events[0].rule.actions[0].value, "The Lamp flickers.");
    EXPECT_EQ(events[0].rule.actions[1].target, "Lantern power");
    // The browser's edit confirmed unchanged writes the block from its
    // definition: the same text, the new name kept.
    EXPECT_EQ(replace_logic_block(h.shell.text, events[0], events[0].rule), h.shell.text);

    const std::vector<QuestBlockLocation> quests = extract_quest_blocks(h.shell.text);
    ASSERT_EQ(quests.size(), 1u);
    EXPECT_EQ(quests[0].quest.starts_when, "the player carries the Lantern");
    EXPECT_EQ(quests[0].quest.completes_when, "the Lantern is in the Hall");
    EXPECT_EQ(quests[0].quest.reward_object, "Lantern");
    EXPECT_EQ(quests[0].quest.reward_message, "The Lamp is yours.");
    // The located range has to equal the block generated from its definition, which proves that
    // definition and code were renamed alike and that the range takes in nothing beyond the block.
    EXPECT_EQ(h.shell.text.substr(quests[0].start, quests[0].end - quests[0].start), quest_source(quests[0].quest));
}

// The payload is the stored definition within a block. Rewriting it changes what is read back
// without generating the rule lines again, so here the definition says "Dong." while the code
// still says "Ding.".
TEST(RewritePayload, ChangesOnlyThePayloadLineOfAFreshLocation) {
    const ManagedLogicRule rule{
        .name = "Bell", .event_type = "Every turn", .actions = {{"Say message", "", "Ding."}}};
    // Text before and after the block lets the checks below show that neither side is touched.
    const std::string source = append_logic_block("Intro.\n", rule) + "\nAfter.\n";
    const LogicBlockLocation found = extract_logic_blocks(source).at(0);
    ManagedLogicRule changed = rule;
    changed.actions[0].value = "Dong.";
    const std::string rewritten = rewrite_logic_payload(source, found, changed);
    // Read anew because the block's end may have moved with the payload's length. The text after
    // the block is compared from each version's own end.
    const LogicBlockLocation again = extract_logic_blocks(rewritten).at(0);
    EXPECT_EQ(again.rule, changed);
    // The rule lines still say what they said.
    EXPECT_NE(rewritten.find("say \"Ding.\""), std::string::npos);
    EXPECT_EQ(rewritten.substr(0, found.start), source.substr(0, found.start));
    EXPECT_EQ(rewritten.substr(again.end), source.substr(found.end));

    LogicBlockLocation stale = found;
    // Off by a single character, the location no longer matches the block in the source. Writing
    // there would damage the text, so the call has to throw.
    ++stale.start;
    EXPECT_THROW(rewrite_logic_payload(source, stale, changed), ValueError);
    // The offsets are right but belong to an event block. A quest payload must not be written into
    // it, so a valid range alone is not enough.
    QuestBlockLocation no_quest{{}, found.start, found.end, found.line};
    EXPECT_THROW(rewrite_quest_payload(source, no_quest, {}), ValueError);
}

// Entries are compared as whole lists, so their order counts as well as their presence. View
// source stands last wherever there is a menu, and Edit details comes first for the three
// categories that have a form.
TEST(StructureMenu, EntriesByRecord) {
    using C = StructureMenuCommand;
    const StructureMenuEntry edit{"Edit details...", C::EDIT_DETAILS}, rename{"Rename...", C::RENAME},
        remove{"Delete...", C::DELETE}, view{"View source", C::VIEW_SOURCE};
    ExplorerItemData category = item("Rooms", "", 1);
    category.container = true;
    // Although it is no single item, the root still gets a menu, unlike a category node, whose
    // list is empty.
    const ExplorerItemData root;  // the hidden root's record: category "Project"
    // The "rooms" row shows that categories are matched with their letter case: it gets neither
    // Edit details nor Delete, the same as a category without special treatment.
    const std::vector<std::pair<ExplorerItemData, std::vector<StructureMenuEntry>>> cases = {
        {root, {rename, view}},
        {item("Scenes", "Finale", 3), {rename, view}},
        {item("Source headings", "Chapter 1", 3), {rename, view}},
        {item("Objects", "lamp", 3), {rename, remove, view}},
        {item("Quests", "Light", 3), {rename, remove, view}},
        {item("Rooms", "Kitchen", 3), {edit, rename, remove, view}},
        {item("People", "Bob", 3), {edit, rename, remove, view}},
        {item("Directions", "deasil", 3), {edit, rename, remove, view}},
        {item("rooms", "Kitchen", 3), {rename, view}},
        {category, {}},
    };
    for (const auto& [record, entries] : cases)
        EXPECT_EQ(structure_menu_entries(record), entries) << record.category;
}

// Each call opens one popup and runs at most the one command chosen in it.
TEST(StructureMenu, EachChoiceRunsItsCommandOnce) {
    Harness h;
    // The heading above also contains the name Kitchen, so viewing the source has to go by the
    // item's line and not by the first match of its name.
    h.shell.text = "Section - Kitchen\n\nKitchen is a room.\n";
    h.shell.selected = item("Rooms", "Kitchen", 3);
    h.shell.menu_choices = {std::nullopt, std::nullopt, StructureMenuCommand::DELETE};
    for (int i = 0; i < 3; ++i) h.commands._show_structure_context_menu();
    // Of the three popups two were dismissed and the third chose Delete, so one question shows
    // both that Delete ran once and that a dismissal runs nothing.
    EXPECT_EQ(h.prompter.asked.size(), 1u);
    EXPECT_EQ(h.shell.menus.size(), 3u);
    // One return for each popup, dismissed or not. Delete adds none of its own on top of the
    // menu's.
    EXPECT_EQ(h.shell.focus_returns, 3);

    h.shell.menu_choices = {StructureMenuCommand::VIEW_SOURCE};
    h.commands._show_structure_context_menu();
    EXPECT_EQ(h.shell.source_shown, 1);
    EXPECT_EQ(h.shell.caret, std::optional<std::size_t>(19));
    // The focus stays in the editor that View source moved it to.
    EXPECT_EQ(h.shell.focus_returns, 3);

    // A category node, or nothing selected, opens no menu and asks for no focus.
    ExplorerItemData category = item("Rooms", "", 1);
    category.container = true;
    Harness none;
    none.shell.selected = category;
    none.commands._show_structure_context_menu();
    // The container flag stopped the first call; this covers the other case, where there is no
    // record to build a menu from.
    none.shell.selected.reset();
    none.commands._show_structure_context_menu();
    EXPECT_TRUE(none.shell.menus.empty());
    EXPECT_EQ(none.shell.focus_returns, 0);
}

}  // namespace
}  // namespace quill::creator_ui
