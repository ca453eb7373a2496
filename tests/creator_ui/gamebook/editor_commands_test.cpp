// The gamebook editor's commands over a small book, with scripted dialogs and
// boxes: what each changes, refuses, asks and reports, and that a cancel, a
// refusal or an error leaves the editor as it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/editor_core.h"
#include "creator_ui/gamebook/storage.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
namespace {

using Focus = CommandOutcome::Focus;
using Show = CommandOutcome::Show;

// A dialog's scripted answer: a function making its values (which may throw
// as a real dialog's value() does), or none for Cancel. With through_check
// the editor's own check runs first, as a real OK does; a refused check
// keeps the dialog open, and the script then cancels it.
template <class T>
struct Answer {
    std::function<T()> value{};
    bool through_check = false;
};

// The value is captured by copy, so the answer can be taken more than once. Script::answer calls
// the function twice when through_check is set, once to feed the check and once for the result,
// and both calls must yield the same values.
template <class T>
Answer<T> ok(T value, bool through_check = false) {
    return {[value] { return value; }, through_check};
}

// Stands in for the dialogs and boxes behind EditorPrompts: it answers from the scripted fields
// and records what it was shown. A default Script cancels each dialog, answers No to each box and
// Cancel to the closing question, so a test sets just the answers it needs. The records are never
// cleared, so a Script reused for several commands adds them up.
struct Script : EditorPrompts {
    Answer<PassageValues> passage{};
    Answer<GamebookChoice> choice{};
    Answer<GamebookVariable> variable{};
    bool settings_ok = false;
    std::vector<bool> answers{};  // for the boxes, in turn; a box beyond them answers No

    // Counts dialogs opened, the settings dialog and cancelled ones included; message boxes are
    // counted apart, by the size of boxes. Zero dialogs together with no boxes shows that a
    // command stopped before asking anything.
    int dialogs = 0;
    // The argument of the latest passage_details call, copied before the command can go on to
    // change the passage. Rows read it to see which passage the dialog was opened with;
    // shown_choice does the same for choice_details.
    std::optional<GamebookPassage> shown_passage{};
    std::optional<GamebookChoice> shown_choice{};
    std::vector<std::string> refused{};  // what a check refused while its dialog was open
    std::vector<EditorBox> boxes{};

    // Shared by the four value dialogs. It runs in the order of a real one: opened, perhaps
    // cancelled, perhaps checked, then the values handed over. Returning nothing stands both for a
    // plain Cancel and for a refused check that was then cancelled, and a test tells the two apart
    // by looking at refused.
    template <class T, class Check>
    std::optional<T> answer(const Answer<T>& script, const Check& check) {
        ++dialogs;
        if (!script.value) return std::nullopt;
        // The check is tested as well as the flag because calling an empty std::function throws
        // std::bad_function_call. The choice dialogs pass an empty one, so through_check has no
        // effect on them.
        if (script.through_check && check) {
            try {
                // Only a ValueError counts as a refusal here; another kind of error from the check
                // passes on to the command. Since the values are made inside the try, a ValueError
                // from making them is recorded in refused as well when through_check is set.
                check(script.value());
            } catch (const ValueError& error) {
                refused.push_back(error.what());
                return std::nullopt;
            }
        }
        // This call stands outside the try on purpose: what it throws goes straight to the
        // command, which has to report it. Without through_check the values also arrive unchecked,
        // and that is how the rows reach the command's own refusal of a taken title or name,
        // behind the one in the dialog.
        return script.value();
    }
    std::optional<PassageValues> passage_details(const std::optional<GamebookPassage>& shown,
                                                 const std::function<void(const PassageValues&)>& check) override {
        shown_passage = shown;
        return answer(passage, check);
    }
    std::optional<GamebookChoice> choice_details(const std::optional<GamebookChoice>& shown) override {
        shown_choice = shown;
        // A choice dialog is given no check by its interface, so an empty function is passed to
        // say so.
        return answer(choice, std::function<void(const GamebookChoice&)>());
    }
    // Answers from the same choice field as choice_details, so one script cannot give the two
    // dialogs different answers.
    std::optional<GamebookChoice> random_choice() override {
        return answer(choice, std::function<void(const GamebookChoice&)>());
    }
    std::optional<GamebookVariable> variable_details(
        const std::function<void(const GamebookVariable&)>& check) override {
        return answer(variable, check);
    }
    bool story_settings() override {
        ++dialogs;
        return settings_ok;
    }
    // The box is recorded first, so its turn is its place in boxes. Boxes from ask_or_cancel are
    // stored there too and use up a turn: after a closing question at turn 0, a following error
    // box has turn 1 and reads answers[1], or gets No if there is none.
    bool box(const EditorBox& shown) override {
        boxes.push_back(shown);
        const std::size_t turn = boxes.size() - 1;
        return turn < answers.size() && answers[turn];
    }
    std::optional<bool> close_answer{};  // Cancel unless set
    // Three results are possible: true for Yes, false for No and an empty optional for Cancel. It
    // does not read answers, so a test of closing sets close_answer for this question and answers
    // for the two-button one.
    std::optional<bool> ask_or_cancel(const EditorBox& shown) override {
        boxes.push_back(shown);
        return close_answer;
    }
    // What was shown before the command went on, with the number of boxes shown by then.
    std::vector<std::pair<CommandOutcome, std::size_t>> so_far{};
    // The box count is stored with the outcome to prove the order. A count of 0 beside a later
    // error box means the outcome was shown before that box, which the two separate lists could
    // not tell.
    void show_so_far(const CommandOutcome& outcome) override { so_far.emplace_back(outcome, boxes.size()); }
};

// Harbour, the beginning, leads into the Cave; Cave copy and Cave copy 2 lead
// nowhere; the End is an ending.
std::shared_ptr<GamebookProject> harbour_book() {
    // A new project is made on each call because commands change it in place through the shared
    // pointer; one shared book would carry changes from row to row.
    auto project = std::make_shared<GamebookProject>();
    project->title = "Harbour book";
    project->start_passage = "h";
    // Tests reach passages by position as well as by id, so the order is part of the fixture: 0 is
    // Harbour, 1 Cave, 2 Cave copy, 3 Cave copy 2 and 4 End. A passage inserted before the end
    // would shift those indexes and change which passage is first after a delete.
    project->passages = {
        {.id = "h", .title = "Harbour", .text = "Boats.", .choices = {{.text = "Enter the cave", .target = "c"}}},
        {.id = "c", .title = "Cave", .text = "Dark."},
        {.id = "c1", .title = "Cave copy", .text = "Darker."},
        {.id = "c2", .title = "Cave copy 2", .text = "Darkest."},
        {.id = "e", .title = "End", .text = "Over.", .ending = "end"},
    };
    // The second name is there for comparing without regard to case: STRASSE must count as the
    // same name, which takes folding ß to ss and not just lowering each letter.
    project->variables = {{.name = "gold"}, {.name = "Straße", .kind = "text", .initial = ""}};
    return project;
}

// The fixed text differs from each text in the book, so finding it in a passage proves that the
// dialog's values were stored.
PassageValues titled(const std::string& title) { return {.title = title, .text = "Typed in the dialog."}; }

// The fields left out keep their defaults, and boxes are compared whole, so an error box that
// turned up as a yes or no question would fail the comparison.
EditorBox error_box(const std::string& text, const std::string& caption) {
    return {.text = text, .caption = caption, .icon = BoxIcon::FAILURE};
}

std::vector<std::string> titles(const GamebookProject& project) {
    std::vector<std::string> out;
    for (const GamebookPassage& p : project.passages) out.push_back(p.title);
    return out;
}

// Stands for the id of the passage last in the list afterwards.
const std::string LAST = "<last>";

// One row of a command table: the book is set up, the command run from the
// passage current_id names, and everything a row checks compared.
struct Row {
    const char* what;
    std::string current;
    // May be null for a row that needs neither a changed book nor a scripted answer. It is given
    // the project and not the editor, so it alters the book without going through a command.
    std::function<void(GamebookProject&, Script&)> setup;
    std::function<CommandOutcome(GamebookEditor&, Script&)> run;
    // Expected afterwards.
    std::string current_after;
    std::string start_after;
    bool dirty_after;
    // An empty optional means the command must report no status at all, which is what rows for
    // refusals, cancels and declined questions expect.
    std::optional<std::string> status;
    std::vector<EditorBox> boxes;
    std::function<void(const GamebookProject&, const Script&, const CommandOutcome&)> more = {};
};

// Each row gets its own book, editor and script, so rows can be added, removed or reordered
// without affecting one another. The checks are mostly EXPECT, so one failing row does not hide
// the rest, and the trace names the row that failed.
void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GamebookEditor editor(harbour_book());
        editor.current_id = row.current;
        Script script;
        if (row.setup) row.setup(*editor.project, script);
        const CommandOutcome outcome = row.run(editor, script);
        // The id of an added or duplicated passage is not known when the table is written, so LAST
        // is turned into an id only after the command has run. With no passages left it stays the
        // literal marker, which avoids calling back() on an empty vector.
        const auto resolved = [&editor](const std::string& id) {
            return id == LAST && !editor.project->passages.empty() ? editor.project->passages.back().id : id;
        };
        EXPECT_EQ(editor.current_id, resolved(row.current_after));
        EXPECT_EQ(editor.project->start_passage, resolved(row.start_after));
        EXPECT_EQ(editor.dirty, row.dirty_after);
        EXPECT_EQ(outcome.status, row.status);
        // Compares each box in full and in order, so an empty list in a row also asserts that
        // nothing was asked or told.
        EXPECT_EQ(script.boxes, row.boxes);
        // A change shows itself; anything else changes nothing on screen.
        if (!row.dirty_after) {
            EXPECT_EQ(outcome.show, Show::NOTHING);
        }
        if (row.more) row.more(*editor.project, script, outcome);
    }
}

// Equals Harbour's stored title and text. Commands store what was typed before they act, so
// handing in the same words leaves the passage alone, and a change found afterwards comes from the
// command itself.
const TypedPassage UNTOUCHED_HARBOUR{.title = "Harbour", .text = "Boats."};

TEST(GamebookEditorCommands, PassageCommandsChangeRefuseAndReport) {
    const auto add = [](GamebookEditor& e, Script& s) { return e.add_passage(s, UNTOUCHED_HARBOUR); };
    // The typed values are read from the current passage when the row runs, so they match it
    // whichever passage the row starts from, even after setup has renamed it. A row using this
    // needs a current id that exists, because the result of current() is dereferenced.
    const auto edit = [](GamebookEditor& e, Script& s) {
        return e.edit_passage(s, {.title = e.current()->title, .text = e.current()->text});
    };
    const auto remove = [](GamebookEditor& e, Script& s) { return e.delete_passage(s); };
    const auto duplicate = [](GamebookEditor& e, Script& s) {
        return e.duplicate_passage(s, {.title = e.current()->title, .text = e.current()->text});
    };
    const auto links = [](GamebookEditor& e, Script& s) { return e.show_incoming_links(s); };
    const auto answer_yes = [](GamebookProject&, Script& s) { s.answers = {true}; };
    // The titles of the untouched book in order. Comparing the whole list catches a passage added,
    // removed, renamed or moved by a command that should have been refused. Rows hold it by
    // reference, so it must outlive run_rows, as it does here.
    const std::vector<std::string> five = {"Harbour", "Cave", "Cave copy", "Cave copy 2", "End"};
    const std::vector<Row> rows = {
        {"adding a taken title, blanks and case aside, is refused", "h",
         [](GamebookProject&, Script& s) { s.passage = ok(titled(" cave ")); }, add, "h", "h", false, std::nullopt,
         {error_box("A passage named cave already exists.", "Could not add passage")},
         [&five](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             // The typed title is trimmed and then compared without case: \" cave \" becomes
             // \"cave\", which matches the stored \"Cave\". The message shows the trimmed title as
             // typed and not the stored spelling.
             EXPECT_EQ(titles(p), five);
             EXPECT_EQ(o.focus, Focus::PASSAGES);
         }},
        {"a real OK on a taken title is refused while the dialog is open", "h",
         [](GamebookProject&, Script& s) { s.passage = ok(titled("CAVE"), true); }, add, "h", "h", false,
         std::nullopt, {},
         [&five](const GamebookProject& p, const Script& s, const CommandOutcome&) {
             // The refusal was made by the check inside the dialog, so it is found in refused and
             // no box follows it. The row before gets its box because there the same kind of title
             // reaches the command unchecked.
             EXPECT_EQ(s.refused, std::vector<std::string>{"A passage named CAVE already exists."});
             EXPECT_EQ(titles(p), five);
         }},
        {"the dialog's own refusal shows under the command's caption", "h",
         [](GamebookProject&, Script& s) {
             // No check is involved: the error leaves the dialog while it hands over its values.
             // The command has to catch it and show its text under its own caption instead of
             // letting it escape to the caller.
             s.passage.value = []() -> PassageValues { throw ValueError("Enter a passage title."); };
         },
         add, "h", "h", false, std::nullopt, {error_box("Enter a passage title.", "Could not add passage")}},
        {"a cancelled add changes nothing", "h", nullptr, add, "h", "h", false, std::nullopt, {}},
        {"an added passage is last and current, the beginning kept", "h",
         [](GamebookProject&, Script& s) {
             // An ending is set besides title and text to show that the dialog's other values
             // reach the new passage too.
             PassageValues values = titled("Shore");
             values.ending = "win";
             s.passage = ok(values);
         },
         add, LAST, "h", true, "Added passage: Shore.", {},
         [](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             ASSERT_EQ(p.passages.size(), 6u);
             EXPECT_EQ(p.passages.back().ending, "win");
             EXPECT_EQ(o.show, Show::ALL);
         }},
        {"a passage added to a book without a beginning becomes it", "h",
         [](GamebookProject& p, Script& s) {
             // The beginning is cleared before the add, so the new passage has to fill the gap. In
             // the row before, the book has a beginning, and adding leaves it at h.
             p.start_passage.clear();
             s.passage = ok(titled("Shore"));
         },
         add, LAST, LAST, true, "Added passage: Shore.", {},
         [](const GamebookProject& p, const Script&, const CommandOutcome&) {
             EXPECT_EQ(p.start_passage, p.passages.back().id);
         }},
        {"editing the first of two passages sharing a title keeps it", "c",
         [](GamebookProject& p, Script& s) {
             // Cave copy is renamed so that c and c1 share a title. Saving c under that title is
             // allowed because c is the first passage to bear it; the next row shows the same
             // title refused for c1. Which of the two may keep the title therefore depends on
             // their order in the book.
             p.passages[2].title = "Cave";
             s.passage = ok(titled("Cave"));
         },
         edit, "c", "h", true, "Updated passage: Cave.", {},
         [](const GamebookProject& p, const Script& s, const CommandOutcome&) {
             EXPECT_EQ(p.passages[1].text, "Typed in the dialog.");
             ASSERT_TRUE(s.shown_passage);
             EXPECT_EQ(s.shown_passage->id, "c");
         }},
        {"editing the second of two passages sharing a title is refused", "c1",
         [](GamebookProject& p, Script& s) {
             // The same pair as in the row before, edited from the second passage. Its own title
             // already belongs to an earlier passage, so even leaving it unchanged is refused, and
             // the dialog's text must not be stored either.
             p.passages[2].title = "Cave";
             s.passage = ok(titled("Cave"));
         },
         edit, "c1", "h", false, std::nullopt,
         {error_box("A passage named Cave already exists.", "Could not edit passage")},
         [](const GamebookProject& p, const Script&, const CommandOutcome&) {
             EXPECT_EQ(p.passages[2].text, "Darker.");
         }},
        {"making the beginning the beginning again still counts", "h", nullptr,
         [](GamebookEditor& e, Script&) { return e.make_start(UNTOUCHED_HARBOUR); }, "h", "h", true,
         "Harbour is now the beginning passage.", {}},
        {"another passage made the beginning", "e", nullptr,
         [](GamebookEditor& e, Script&) { return e.make_start({.title = "End", .text = "Over."}); }, "e", "e", true,
         "End is now the beginning passage.", {}},
        {"the only passage cannot be deleted", "h",
         [](GamebookProject& p, Script&) { p.passages.resize(1); }, remove, "h", "h", false, std::nullopt,
         {{.text = "A gamebook must contain at least one passage.", .caption = "Cannot delete passage"}}},
        {"a passage reached by one of its own choices is in use", "c1",
         [](GamebookProject& p, Script&) { p.passages[2].choices = {{.text = "Again", .target = "c1"}}; }, remove,
         "c1", "h", false, std::nullopt,
         {{.text = "Cave copy is still the destination of 1 choice(s). Change or delete those choices first.",
           .caption = "Passage is in use"}}},
        {"two random outcomes of one choice count as one choice", "e",
         [](GamebookProject& p, Script&) {
             // Both outcomes lead to End, yet the message speaks of 1 choice, because choices are
             // counted and not their outcomes. The 50 and 50 add up to 100, and the author has one
             // choice to change before End can go.
             p.passages[1].choices = {{.text = "Gamble", .random_outcomes = {{"e", 50}, {"e", 50}}}};
         },
         remove, "e", "h", false, std::nullopt,
         {{.text = "End is still the destination of 1 choice(s). Change or delete those choices first.",
           .caption = "Passage is in use"}}},
        {"a passage that is only an automatic destination goes after the question", "c2",
         [](GamebookProject& p, Script& s) {
             // Cave copy leads to Cave copy 2 automatically and not by a choice. The check for a
             // passage in use counts choices, so it finds none here and the command goes on to the
             // question, which the scripted Yes answers.
             p.passages[2].passage_type = "automatic";
             p.passages[2].automatic_target = "c2";
             s.answers = {true};
         },
         remove, "h", "h", true, "Deleted passage: Cave copy 2.",
         {{.text = "Delete passage 'Cave copy 2'?",
           .caption = "Delete passage",
           .icon = BoxIcon::WARNING,
           .yes_no = true,
           .no_default = true}},
         [](const GamebookProject& p, const Script&, const CommandOutcome&) {
             EXPECT_EQ(titles(p), (std::vector<std::string>{"Harbour", "Cave", "Cave copy", "End"}));
             // After the delete, index 2 is still Cave copy, since the passage removed stood
             // behind it. Its automatic target keeps the deleted id: deleting a passage leaves the
             // links in other passages as they were.
             EXPECT_EQ(p.passages[2].automatic_target, "c2");
         }},
        {"a declined delete changes nothing", "c2", nullptr, remove, "c2", "h", false, std::nullopt,
         {{.text = "Delete passage 'Cave copy 2'?",
           .caption = "Delete passage",
           .icon = BoxIcon::WARNING,
           .yes_no = true,
           .no_default = true}},
         [&five](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             // The row scripts no answer, so the question gets No. The list must be whole, and
             // focus returns to the passages although nothing was changed.
             EXPECT_EQ(titles(p), five);
             EXPECT_EQ(o.focus, Focus::PASSAGES);
         }},
        {"deleting the beginning makes the new first passage current and the beginning", "h", answer_yes, remove,
         "c", "c", true, "Deleted passage: Harbour.",
         {{.text = "Delete passage 'Harbour'?",
           .caption = "Delete passage",
           .icon = BoxIcon::WARNING,
           .yes_no = true,
           .no_default = true}}},
        {"duplicating Cave beside two copies", "c", nullptr, duplicate, LAST, "h", true,
         "Duplicated passage as Cave copy 3.", {},
         [](const GamebookProject& p, const Script&, const CommandOutcome&) {
             // \"Cave copy\" and \"Cave copy 2\" are taken, so the next free title is \"Cave copy
             // 3\". The suffix goes onto the full title of the passage being copied: in the next
             // row \"Cave copy\" becomes \"Cave copy copy\" and does not continue the numbering of
             // Cave.
             EXPECT_EQ(p.passages.back().title, "Cave copy 3");
         }},
        {"duplicating Cave copy", "c1", nullptr, duplicate, LAST, "h", true, "Duplicated passage as Cave copy copy.",
         {}},
        {"incoming links, one line each", "c",
         [](GamebookProject& p, Script&) {
             // The three kinds of link to Cave are set up out of order, but the report follows the
             // book: Harbour at 0, Cave copy 2 at 3, End at 4. Gamble also leads to h, and that
             // outcome gives no line because the report is about c.
             p.passages[4].choices = {{.text = "Gamble", .random_outcomes = {{"c", 50}, {"h", 50}}}};
             p.passages[3].passage_type = "automatic";
             p.passages[3].automatic_target = "c";
         },
         links, "c", "h", false, std::nullopt,
         {{.text = "Harbour: Enter the cave\nCave copy 2: automatic passage\nEnd: Gamble (random choice)",
           .caption = "Passages linking to Cave",
           .name = "Incoming passage links"}}},
        {"a passage nothing links to", "e", nullptr, links, "e", "h", false, std::nullopt,
         {{.text = "No passages currently link here.",
           .caption = "Passages linking to End",
           .name = "Incoming passage links"}}},
    };
    run_rows(rows);
}

TEST(GamebookEditorCommands, WhatWasTypedReachesThePassageBeforeEachCommand) {
    // The title has blanks on both sides and a changed spelling, so one check covers both the
    // storing and the trimming. The text has none to trim.
    const TypedPassage typed{.title = "  Harbor ", .text = "Typed in the editor."};
    const std::vector<std::pair<const char*, std::function<CommandOutcome(GamebookEditor&, Script&)>>> commands = {
        {"add passage", [&](GamebookEditor& e, Script& s) { return e.add_passage(s, typed); }},
        {"edit passage", [&](GamebookEditor& e, Script& s) { return e.edit_passage(s, typed); }},
        {"make start", [&](GamebookEditor& e, Script&) { return e.make_start(typed); }},
        {"add choice", [&](GamebookEditor& e, Script& s) { return e.add_choice(s, typed); }},
        {"add random choice", [&](GamebookEditor& e, Script& s) { return e.add_random_choice(s, typed); }},
        {"edit choice", [&](GamebookEditor& e, Script& s) { return e.edit_choice(s, typed, 0); }},
        {"delete choice", [&](GamebookEditor& e, Script& s) { return e.delete_choice(s, typed, 0); }},
        {"manager closed", [&](GamebookEditor& e, Script&) { return e.manager_closed(typed); }},
    };
    for (const auto& [what, run] : commands) {
        SCOPED_TRACE(what);
        GamebookEditor editor(harbour_book());
        Script script;  // every dialog cancelled, every question answered No
        // The outcome is ignored because only the stored typing matters here. With this script the
        // commands that ask are cancelled or declined, which shows that typing is stored before
        // the question and is kept when the user backs out.
        run(editor, script);
        EXPECT_EQ(editor.project->passages[0].title, "Harbor");
        EXPECT_EQ(editor.project->passages[0].text, "Typed in the editor.");
    }
    // Deleting does not keep the typing of the passage that goes, nor of one that stays.
    GamebookEditor editor(harbour_book());
    // The question is answered No, so the passage stays and can be looked at afterwards.
    // delete_passage is given no typed values at all, so the stored text has to be the original
    // one.
    editor.current_id = "c2";
    Script script;
    editor.delete_passage(script);
    EXPECT_EQ(editor.project->passages[3].text, "Darkest.");
}

TEST(GamebookEditorCommands, WithoutACurrentPassageNothingHappensAtAll) {
    const std::vector<std::pair<const char*, std::function<CommandOutcome(GamebookEditor&, Script&)>>> commands = {
        {"edit passage", [](GamebookEditor& e, Script& s) { return e.edit_passage(s, {}); }},
        {"make start", [](GamebookEditor& e, Script&) { return e.make_start({}); }},
        {"delete passage", [](GamebookEditor& e, Script& s) { return e.delete_passage(s); }},
        {"duplicate passage", [](GamebookEditor& e, Script& s) { return e.duplicate_passage(s, {}); }},
        {"incoming links", [](GamebookEditor& e, Script& s) { return e.show_incoming_links(s); }},
        {"add choice", [](GamebookEditor& e, Script& s) { return e.add_choice(s, {}); }},
        {"add random choice", [](GamebookEditor& e, Script& s) { return e.add_random_choice(s, {}); }},
        {"edit choice", [](GamebookEditor& e, Script& s) { return e.edit_choice(s, {}, 0); }},
        {"delete choice", [](GamebookEditor& e, Script& s) { return e.delete_choice(s, {}, 0); }},
    };
    for (const auto& [what, run] : commands) {
        SCOPED_TRACE(what);
        GamebookEditor editor(harbour_book());
        // No passage in the book has this id, so the editor has no current passage although the
        // book itself is full.
        editor.current_id = "gone";
        Script script;
        // A usable choice and a Yes are scripted so that a command which went past the missing
        // passage would really change the book. With a script that cancels, such a mistake could
        // go unseen.
        script.choice = ok(GamebookChoice{.text = "Go", .target = "c"});
        script.answers = {true};
        // A copy of the project and not of the pointer; the pointer would show the command's
        // changes on both sides of the comparison.
        const GamebookProject before = *editor.project;
        // A default outcome carries no status and changes nothing on screen, unlike a cancelled
        // dialog or a declined question, which still says where the focus goes.
        EXPECT_EQ(run(editor, script), CommandOutcome{});
        EXPECT_EQ(*editor.project, before);
        EXPECT_FALSE(editor.dirty);
        EXPECT_EQ(script.dialogs, 0);
        EXPECT_TRUE(script.boxes.empty());
    }
}

TEST(GamebookEditorCommands, ChoiceCommandsChangeRefuseAndSelect) {
    // Replaces Harbour's single choice with three that have fixed ids, so that deleting at either
    // end and keeping an id can be checked. It also scripts the Yes that the delete question
    // needs.
    const auto three = [](GamebookProject& p, Script& s) {
        p.passages[0].choices = {{.text = "One", .target = "c", .id = "1"},
                                 {.text = "Two", .target = "c", .id = "2"},
                                 {.text = "Three", .target = "e", .id = "3"}};
        s.answers = {true};
    };
    // Makes a command for the given row. The row is captured by value because the function
    // returned is kept in the table and runs long after this call has ended.
    const auto remove = [](int row) {
        return [row](GamebookEditor& e, Script& s) { return e.delete_choice(s, UNTOUCHED_HARBOUR, row); };
    };
    const auto texts = [](const GamebookProject& p) {
        std::vector<std::string> out;
        for (const GamebookChoice& c : p.passages[0].choices) out.push_back(c.text);
        return out;
    };
    const auto question = [](const std::string& text) {
        return EditorBox{.text = "Delete choice '" + text + "'?",
                         .caption = "Delete choice",
                         .icon = BoxIcon::WARNING,
                         .yes_no = true,
                         .no_default = true};
    };
    const std::vector<Row> rows = {
        {"a new choice is the last row and selected", "h",
         [](GamebookProject&, Script& s) { s.choice = ok(GamebookChoice{.text = "Sail", .target = "e"}); },
         [](GamebookEditor& e, Script& s) { return e.add_choice(s, UNTOUCHED_HARBOUR); }, "h", "h", true,
         "Added choice: Sail, in Harbour.", {},
         [](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             // Harbour starts with one choice, so the added one is the second and choice_row is 1,
             // counting from 0. The size is asserted first because index 1 would be out of range
             // if nothing had been added.
             ASSERT_EQ(p.passages[0].choices.size(), 2u);
             EXPECT_EQ(p.passages[0].choices[1].text, "Sail");
             EXPECT_EQ(o.show, Show::CURRENT);
             EXPECT_EQ(o.choice_row, 1);
             EXPECT_EQ(o.focus, Focus::CHOICES);
         }},
        {"weights totalling 90 are refused", "h",
         [](GamebookProject&, Script& s) {
             // The choice is built when the dialog answers and not during setup, so an error
             // raised while building it would reach the command as from a real dialog. The weights
             // 50 and 40 give the 90 in the message.
             s.choice.value = [] { return random_choice("Gamble", {{"c", 50}, {"e", 40}}); };
         },
         [](GamebookEditor& e, Script& s) { return e.add_random_choice(s, UNTOUCHED_HARBOUR); }, "h", "h", false,
         std::nullopt,
         {error_box("Random destination percentages must total 100. They currently total 90.",
                    "Could not add random choice")},
         [](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             EXPECT_EQ(p.passages[0].choices.size(), 1u);
             EXPECT_EQ(o.focus, Focus::CHOICES);
         }},
        {"a random choice added", "h",
         [](GamebookProject&, Script& s) {
             // The weights 60 and 40 total 100, so the same command accepts this choice. They need
             // not be equal.
             s.choice.value = [] { return random_choice("Gamble", {{"c", 60}, {"e", 40}}); };
         },
         [](GamebookEditor& e, Script& s) { return e.add_random_choice(s, UNTOUCHED_HARBOUR); }, "h", "h", true,
         "Added random choice: Gamble, in Harbour.", {}},
        {"a cancelled choice dialog changes nothing and goes back to the choice list", "h", nullptr,
         [](GamebookEditor& e, Script& s) { return e.add_choice(s, UNTOUCHED_HARBOUR); }, "h", "h", false,
         std::nullopt, {},
         [](const GamebookProject&, const Script&, const CommandOutcome& o) { EXPECT_EQ(o.focus, Focus::CHOICES); }},
        {"a cancelled random choice dialog too", "h", nullptr,
         [](GamebookEditor& e, Script& s) { return e.add_random_choice(s, UNTOUCHED_HARBOUR); }, "h", "h", false,
         std::nullopt, {},
         [](const GamebookProject&, const Script&, const CommandOutcome& o) { EXPECT_EQ(o.focus, Focus::CHOICES); }},
        {"an edited choice keeps its id and row", "h",
         [three](GamebookProject& p, Script& s) {
             // This must come first: it replaces the choices, and the command then works on row 1
             // of the new three.
             three(p, s);
             s.choice = ok(GamebookChoice{.text = "Second", .target = "e", .once_only = true});
         },
         [](GamebookEditor& e, Script& s) { return e.edit_choice(s, UNTOUCHED_HARBOUR, 1); }, "h", "h", true,
         "Updated choice: Second.", {},
         [](const GamebookProject& p, const Script& s, const CommandOutcome& o) {
             const GamebookChoice& edited = p.passages[0].choices[1];
             // The dialog's choice was written without an id, so \"2\" can only come from the
             // choice it replaces. The other values are taken from the dialog.
             EXPECT_EQ(edited.id, "2");
             EXPECT_EQ(edited.text, "Second");
             EXPECT_TRUE(edited.once_only);
             ASSERT_TRUE(s.shown_choice);
             // The dialog must have been opened with the choice as it was, \"Two\", before
             // \"Second\" replaced it.
             EXPECT_EQ(s.shown_choice->text, "Two");
             EXPECT_EQ(o.choice_row, 1);
         }},
        {"deleting the first of three selects the new first", "h", three, remove(0), "h", "h", true,
         "Deleted choice: One.", {question("One")},
         [&](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             // Row 0 goes and row 0 stays selected, which is now \"Two\": the choice that moved up
             // takes the place of the deleted one.
             EXPECT_EQ(texts(p), (std::vector<std::string>{"Two", "Three"}));
             EXPECT_EQ(o.choice_row, 0);
         }},
        {"deleting the last of three selects the new last", "h", three, remove(2), "h", "h", true,
         "Deleted choice: Three.", {question("Three")},
         [&](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             // Row 2 goes and two choices are left, so row 2 no longer exists and the selection
             // falls back to the last one, row 1.
             EXPECT_EQ(texts(p), (std::vector<std::string>{"One", "Two"}));
             EXPECT_EQ(o.choice_row, 1);
         }},
        {"deleting the only choice leaves nothing selected", "h", [](GamebookProject&, Script& s) { s.answers = {true}; },
         remove(0), "h", "h", true, "Deleted choice: Enter the cave.", {question("Enter the cave")},
         [&](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             // With no choice left there is no row to select, so choice_row must be empty; 0 would
             // name a row that is not there.
             EXPECT_TRUE(texts(p).empty());
             EXPECT_EQ(o.choice_row, std::nullopt);
         }},
        {"quotes and apostrophes stay as they are", "h",
         [](GamebookProject& p, Script& s) {
             // The question puts the text between single quotes, so a text holding both kinds of
             // quote shows that nothing is escaped, doubled or cut, in the box or in the status.
             p.passages[0].choices[0].text = "Say \"hi\" to the captain's 'mate'";
             s.answers = {true};
         },
         remove(0), "h", "h", true, "Deleted choice: Say \"hi\" to the captain's 'mate'.",
         {question("Say \"hi\" to the captain's 'mate'")}},
        {"a declined delete changes nothing", "h", nullptr, remove(0), "h", "h", false, std::nullopt,
         {question("Enter the cave")},
         [&](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             EXPECT_EQ(texts(p).size(), 1u);
             EXPECT_EQ(o.focus, Focus::CHOICES);
         }},
    };
    run_rows(rows);
}

TEST(GamebookEditorCommands, EditAndDeleteWithoutAChoiceRowDoNothing) {
    // Harbour has one choice, so 0 is the only valid row. The three values are no selection, a row
    // below the range and the first row past its end.
    for (const std::optional<int> row : {std::optional<int>(), std::optional<int>(-1), std::optional<int>(1)}) {
        // The number -99 is just a label for the case without a row, chosen apart from the real
        // rows -1 and 1.
        SCOPED_TRACE(row.value_or(-99));
        GamebookEditor editor(harbour_book());
        Script script;
        // As with a missing passage, the script is ready to go through with the command, so a row
        // let through by mistake would change the book or open a dialog. Both commands run before
        // the comparison.
        script.choice = ok(GamebookChoice{.text = "Go", .target = "c"});
        script.answers = {true};
        const GamebookProject before = *editor.project;
        EXPECT_EQ(editor.edit_choice(script, UNTOUCHED_HARBOUR, row), CommandOutcome{});
        EXPECT_EQ(editor.delete_choice(script, UNTOUCHED_HARBOUR, row), CommandOutcome{});
        EXPECT_EQ(*editor.project, before);
        EXPECT_EQ(script.dialogs, 0);
        EXPECT_TRUE(script.boxes.empty());
    }
}

TEST(GamebookEditorCommands, VariablesSettingsAndManagers) {
    const auto add = [](GamebookEditor& e, Script& s) { return e.add_variable(s); };
    // Scripts a variable dialog with the given name. Despite what it is called, it also serves the
    // row that adds Luck, a name not in the book; the book decides whether the name is refused.
    const auto taken = [](const std::string& name, bool through_check) {
        return [name, through_check](GamebookProject&, Script& s) {
            s.variable = ok(GamebookVariable{.name = name}, through_check);
        };
    };
    // Unlike the message for a passage title, this one does not repeat the name, so one box fits
    // both spellings below.
    const EditorBox taken_box = error_box("A variable with that name already exists.", "Could not add variable");
    const auto two_variables = [](const GamebookProject& p, const Script&, const CommandOutcome&) {
        EXPECT_EQ(p.variables.size(), 2u);
    };
    const std::vector<Row> rows = {
        {"Gold against gold", "h", taken("Gold", false), add, "h", "h", false, std::nullopt, {taken_box},
         two_variables},
        {"STRASSE against Straße", "h", taken("STRASSE", false), add, "h", "h", false, std::nullopt, {taken_box},
         two_variables},
        {"a real OK on a taken name is refused while the dialog is open", "h", taken("GOLD", true), add, "h", "h",
         false, std::nullopt, {},
         [](const GamebookProject& p, const Script& s, const CommandOutcome&) {
             // The dialog's own check refuses the name, so the command gets nothing back and the
             // row expects no box.
             EXPECT_EQ(s.refused, std::vector<std::string>{"A variable with that name already exists."});
             EXPECT_EQ(p.variables.size(), 2u);
         }},
        {"a new variable goes last", "h", taken("Luck", false), add, "h", "h", true, "Added variable: Luck.", {},
         [](const GamebookProject& p, const Script&, const CommandOutcome& o) {
             ASSERT_EQ(p.variables.size(), 3u);
             EXPECT_EQ(p.variables.back().name, "Luck");
             EXPECT_EQ(o.focus, Focus::PASSAGES);
         }},
        {"settings confirmed unchanged still count", "h", [](GamebookProject&, Script& s) { s.settings_ok = true; },
         [](GamebookEditor& e, Script& s) { return e.story_settings(s); }, "h", "h", true,
         "Updated story and reader settings.", {}},
        {"cancelled settings change nothing", "h", nullptr,
         [](GamebookEditor& e, Script& s) { return e.story_settings(s); }, "h", "h", false, std::nullopt, {},
         [](const GamebookProject&, const Script&, const CommandOutcome& o) {
             EXPECT_EQ(o.focus, Focus::PASSAGES);
         }},
        {"a manager closed counts as a change and shows the passage anew", "h", nullptr,
         [](GamebookEditor& e, Script&) { return e.manager_closed(UNTOUCHED_HARBOUR); }, "h", "h", true,
         std::nullopt, {},
         [](const GamebookProject&, const Script&, const CommandOutcome& o) {
             // The outcome has no status although the editor is dirty. The managers work outside
             // this command, so it cannot tell whether anything changed and has the current
             // passage shown again.
             EXPECT_EQ(o.show, Show::CURRENT);
             EXPECT_EQ(o.focus, Focus::PASSAGES);
         }},
    };
    run_rows(rows);
}

TEST(GamebookEditorCommands, AFailingCommandLeavesDirtyAndTheStatusAsTheyWere) {
    // Already dirty from typing: a refusal neither clears it nor sets a status.
    GamebookEditor editor(harbour_book());
    // Set before the command, since on a clean editor a refusal that wrongly cleared the flag
    // would look no different from one that left it alone.
    editor.dirty = true;
    Script script;
    // An IoError and not a ValueError, to show that the command reports other failures of the
    // dialog in the same way, with the error's text under its own caption.
    script.passage.value = []() -> PassageValues { throw IoError("disk gone"); };
    const CommandOutcome outcome = editor.add_passage(script, UNTOUCHED_HARBOUR);
    EXPECT_TRUE(editor.dirty);
    EXPECT_EQ(outcome.status, std::nullopt);
    EXPECT_EQ(script.boxes, std::vector<EditorBox>{error_box("disk gone", "Could not add passage")});
}

// ---------------------------------------------------------------- saving, health, release, closing

namespace fs = std::filesystem;
using testing_support::TempDir;

// Harbour leads into the Cave, an ending: nothing to report.
std::shared_ptr<GamebookProject> sound_book(const fs::path& root) {
    auto project = std::make_shared<GamebookProject>();
    // The folder need not exist. The health cases pass a path that is never used for files, and
    // the saving tests rely on the save to create the folder.
    project->root = root.string();
    project->title = "Sound";
    project->start_passage = "h";
    project->passages = {
        {.id = "h", .title = "Harbour", .text = "Boats.", .choices = {{.text = "Enter", .target = "c"}}},
        {.id = "c", .title = "Cave", .text = "Dark.", .ending = "end"},
    };
    return project;
}

TEST(GamebookEditorHealth, TheRowsPutFindingsFirstElseAPassThenThePathways) {
    struct Case {
        const char* what;
        std::function<void(GamebookProject&)> change;
        std::vector<std::string> rows;
    };
    // Findings replace the Pass row, and the pathways follow either. Choices to missing passages
    // still count as outgoing: Enter, Jump and Dive make 3 for Harbour. In the random case Enter
    // has a target besides its outcomes c and h, yet Harbour shows 2 outgoing and Cave 1 incoming,
    // so the outcomes count instead of the target. Without passages there is one error and no
    // pathway at all.
    const std::vector<Case> cases = {
        {"no findings", nullptr,
         {"Pass: No problems found.", "Pathways: Harbour: 0 incoming, 1 outgoing",
          "Pathways: Cave: 1 incoming, 0 outgoing"}},
        {"errors first, then warnings, each in the checks' order",
         [](GamebookProject& p) {
             // Taking away the only ending causes two warnings, one for the book and one for Cave,
             // which then has neither a choice nor an ending. The errors added next must come
             // before both, although this change is made first.
             p.passages[1].ending.clear();
             p.passages[0].choices.push_back({.text = "Jump", .target = "gone"});
             p.passages[0].choices.push_back({.text = "Dive", .target = "deep"});
         },
         {"Error: Choice 'Jump' in Harbour points to a missing passage.",
          "Error: Choice 'Dive' in Harbour points to a missing passage.",
          "Warning: The gamebook has no ending passage.", "Warning: Cave has no choices or ending.",
          "Pathways: Harbour: 0 incoming, 3 outgoing", "Pathways: Cave: 1 incoming, 0 outgoing"}},
        {"random destinations counted",
         [](GamebookProject& p) { p.passages[0].choices[0].random_outcomes = {{"c", 50}, {"h", 50}}; },
         {"Pass: No problems found.", "Pathways: Harbour: 1 incoming, 2 outgoing, including 2 random destinations",
          "Pathways: Cave: 1 incoming, 0 outgoing"}},
        {"no passages", [](GamebookProject& p) { p.passages.clear(); },
         {"Error: The gamebook contains no passages."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamebookProject project = *sound_book("/nowhere");
        if (c.change) c.change(project);
        EXPECT_EQ(health_rows(project), c.rows);
    }
}

TEST(GamebookEditorRelease, SavingWritesBothFilesEvenUnchangedAndAFailureChangesNothingElse) {
    TempDir temp;
    GamebookEditor editor(sound_book(temp / "Book"));
    Script script;
    // The typed values equal the stored ones and no command came before, so there is nothing new
    // to save. Both files must be written all the same.
    const CommandOutcome saved = editor.save(script, {.title = "Harbour", .text = "Boats."});
    EXPECT_EQ(saved, (CommandOutcome{.status = "Gamebook saved.", .saved = true}));
    EXPECT_TRUE(fs::is_regular_file(temp / "Book" / "story.json"));
    EXPECT_TRUE(fs::is_regular_file(temp / "Book" / "quill-project.json"));
    EXPECT_FALSE(editor.dirty);

    // A file stands where the project folder must go.
    testing_support::write_file(temp / "Blocked", "not a folder");
    // The parent of the project folder is a plain file, so the folder cannot be created and the
    // save fails in the file system.
    GamebookEditor blocked(sound_book(temp / "Blocked" / "Book"));
    blocked.dirty = true;
    const CommandOutcome failed = blocked.save(script, {.title = "Harbour", .text = "Boats."});
    EXPECT_EQ(failed, CommandOutcome{});
    EXPECT_TRUE(blocked.dirty);
    // The script is the one used for the first save, so a total of one box also proves that the
    // successful save showed none.
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].caption, "Could not save gamebook");
    EXPECT_EQ(script.boxes[0].icon, BoxIcon::FAILURE);
    // The reason depends on the system's error message, so the test asks just that one is given.
    EXPECT_FALSE(script.boxes[0].text.empty());
}

TEST(GamebookEditorRelease, ValuesOfTheWrongKindAreToldAndAskedAboutBeforeASaveWritesThemAsText) {
    TempDir temp;
    const fs::path story = temp / "Odd" / "story.json";
    // Two values have the wrong JSON kind: the book's title is a number and the passage's title a
    // list. Loading must keep them readable as text and remember what they were.
    testing_support::write_file(story, R"({"title": 12345, "start_passage": "a", "passages": [
        {"id": "a", "title": ["Gate"], "text": "x", "ending": "end"}]})");
    GamebookEditor editor(std::make_shared<GamebookProject>(open_gamebook(temp / "Odd")));
    // The line about the passage comes before the one about the book's title, and each value is
    // shown as it stands in JSON. Notice and question share these lines, so they are written once.
    const std::string lines = "story.json: passage 1: the title [\"Gate\"] is not text.\n"
                              "story.json: the title 12345 is not text.\n";
    EXPECT_EQ(stored_kind_notice(*editor.project),
              (EditorBox{.text = "The story file holds values of the wrong kind:\n" + lines +
                                 "\nThey are shown as text. Saving would write them as text; you will be asked first.",
                         .caption = "Values of the wrong kind",
                         .icon = BoxIcon::WARNING}));
    const EditorBox question{.text = "Saving writes these values of the wrong kind as text:\n" + lines +
                                     "\nSave them as text?",
                             .caption = "Save values as text",
                             .icon = BoxIcon::QUESTION,
                             .yes_no = true,
                             .no_default = true};
    // The title typed is the one the loaded passage shows, so this test changes nothing by typing
    // and the kinds of the values are all that the save has to ask about.
    const TypedPassage typed{.title = editor.current()->title, .text = "x"};
    const std::string before = testing_support::read_file(story);
    editor.dirty = true;

    Script no;
    EXPECT_EQ(editor.save(no, typed), CommandOutcome{});
    EXPECT_EQ(no.boxes, std::vector<EditorBox>{question});
    EXPECT_EQ(testing_support::read_file(story), before) << "nothing rewritten";
    EXPECT_TRUE(editor.dirty);
    // Starts as true so that the check below proves build itself sets it to false; a build that
    // left it alone would fail the test.
    bool built = true;
    EXPECT_EQ(editor.build(no, typed, built), std::nullopt) << "a build saves first, and asks the same";
    EXPECT_FALSE(built);
    EXPECT_EQ(testing_support::read_file(story), before);

    Script yes;
    yes.answers = {true};
    EXPECT_TRUE(editor.save(yes, typed).saved);
    EXPECT_EQ(yes.boxes, std::vector<EditorBox>{question});
    const GamebookProject reread = open_gamebook(temp / "Odd");
    EXPECT_EQ(reread.title, "12345");
    EXPECT_EQ(reread.passages[0].title, "[\"Gate\"]");
    EXPECT_TRUE(reread.stored_kind_problems.empty()) << "written as text";
    // The editor's own project must forget the problems too, not just the file. Otherwise the
    // notice would come back and the next save would ask again.
    EXPECT_EQ(stored_kind_notice(*editor.project), std::nullopt);

    Script again;
    EXPECT_TRUE(editor.save(again, typed).saved);
    EXPECT_TRUE(again.boxes.empty()) << "asked once only";
}

TEST(GamebookEditorRelease, ANumberFieldHoldingNoNumberIsNamedOnOpeningAndRefusedByTheRelease) {
    TempDir temp;
    // Both fields hold text where a number belongs, one as the starting value of a variable and
    // one in a passage's effect, so the notice has to look in both places. The JSON is otherwise a
    // complete book with an ending.
    testing_support::write_file(temp / "Odd" / "story.json", R"({"title": "Odd", "start_passage": "a",
        "variables": [{"name": "courage", "kind": "number", "initial": "abc", "maximum": 5, "visible": true}],
        "passages": [{"id": "a", "title": "Gate", "text": "x", "ending": "end",
                      "effects": [{"variable": "courage", "operation": "increase", "value": "two"}]}]})");
    GamebookEditor editor(std::make_shared<GamebookProject>(open_gamebook(temp / "Odd")));
    const std::optional<EditorBox> notice = stored_kind_notice(*editor.project);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text,
              "These fields must hold a number:\n"
              "Number variable courage has the starting value \"abc\", which is not a number.\n"
              "Passage Gate: the effect on courage has the value \"two\", which is not a number.\n"
              "\nThe release is refused until each holds a number; Story Health lists them.");

    Script script;
    const CommandOutcome released = editor.release(script, {.title = "Gate", .text = "x"});
    EXPECT_FALSE(fs::exists(temp / "Odd" / "Release" / "Odd-1.0"));
    // One box in all, and it belongs to the build. The save before it therefore did not ask about
    // these two fields, unlike the titles of the wrong kind in the test above.
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].caption, "Could not build HTML gamebook");
    // Only a part of the message is looked for, as the refusal has words of its own around it. The
    // full text is printed if the part is missing.
    EXPECT_NE(script.boxes[0].text.find("Number variable courage has the starting value \"abc\""), std::string::npos)
        << script.boxes[0].text;
    EXPECT_EQ(released, CommandOutcome{});
    ASSERT_EQ(script.so_far.size(), 1u);
    EXPECT_TRUE(script.so_far[0].first.saved) << "the save before it still went through, and is told first";
    EXPECT_EQ(script.so_far[0].second, 0u);
}

TEST(GamebookEditorRelease, PreviewOpensThePagesExactAddressAndReleaseSaysWhereItWent) {
    TempDir temp;
    // The folder name holds a space and a letter outside ASCII, the two kinds of character that
    // have to be escaped in a file address.
    const fs::path root = temp / "My Café book";
    GamebookEditor editor(sound_book(root));
    editor.dirty = true;
    Script script;
    std::vector<std::string> opened;
    const fs::path page = root / "Release" / "Sound-1.0" / "index.html";
    // Goes into the expected address as it is, so the comparison relies on the temporary folder's
    // path having no character that needs escaping.
    const std::string folder = temp.path().string();
    // Said opened only when the browser was started; the page is written either way.
    const struct {
        const char* what;
        bool browser;
        std::string status;
    } cases[] = {
        {"a browser started", true, "Preview opened in browser: index.html."},
        {"no browser", false, "Could not open a web browser. The preview page is " + page.string() + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        // The previous preview saved and so cleared the flag. It is set again so that each case
        // shows the save taking place.
        editor.dirty = true;
        const CommandOutcome preview = editor.preview(
            script, {.title = "Harbour", .text = "Boats."}, [&opened, &c](const std::string& address) {
                opened.push_back(address);
                // Stands for a system that cannot start a browser. The preview has to catch this
                // and give the page's path in its status, with no error box, because the page
                // itself was written.
                if (!c.browser) throw Error("No program is available to open " + address + ".");
            });
        EXPECT_EQ(preview, (CommandOutcome{.status = c.status, .focus = Focus::PASSAGES, .saved = true}));
        EXPECT_TRUE(script.boxes.empty());
        EXPECT_FALSE(editor.dirty);
        EXPECT_TRUE(fs::is_regular_file(page));
        ASSERT_EQ(opened.size(), 1u);
        // The space becomes %20, and é, the two bytes C3 A9 in UTF-8, becomes %C3%A9. The slashes
        // stay as they are, since they separate the folders. The address is passed on in the same
        // form whether or not the browser starts.
        EXPECT_EQ(opened[0], "file://" + folder + "/My%20Caf%C3%A9%20book/Release/Sound-1.0/index.html");
    }

    EXPECT_TRUE(script.so_far.empty()) << "a preview's own status replaces the save's";
    // Runs on the same editor after two previews, so the release folder already exists and
    // building into it again must succeed.
    const CommandOutcome release = editor.release(script, {.title = "Harbour", .text = "Boats."});
    // The save's word before the alert, and nothing after it.
    EXPECT_EQ(release, CommandOutcome{.focus = Focus::PASSAGES});
    EXPECT_EQ(script.so_far, (std::vector<std::pair<CommandOutcome, std::size_t>>{
                                 {CommandOutcome{.status = "Gamebook saved.", .saved = true}, 0}}));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0], (EditorBox{.text = "HTML gamebook built at:\n" + (root / "Release" / "Sound-1.0").string() +
                                                  "\n\nA ZIP file was created beside that folder.",
                                          .caption = "Release built"}));
}

TEST(GamebookEditorRelease, ABlockingHealthErrorSavesButBuildsNothing) {
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "release");
        TempDir temp;
        GamebookEditor editor(sound_book(temp / "Book"));
        // Changed straight in the project, so Enter leads to an id that no passage has. Saving
        // allows such a book; building does not.
        editor.project->passages[0].choices[0].target = "gone";
        editor.dirty = true;
        Script script;
        int opened = 0;
        const TypedPassage typed{.title = "Harbour", .text = "Boats."};
        // The opener counts its calls. It must not be called when the build is refused, since
        // there would be no new page to show.
        const CommandOutcome outcome = preview ? editor.preview(script, typed, [&](const std::string&) { ++opened; })
                                               : editor.release(script, typed);
        EXPECT_EQ(outcome, CommandOutcome{}) << "nothing more after the refusal";
        EXPECT_EQ(script.so_far, (std::vector<std::pair<CommandOutcome, std::size_t>>{
                                     {CommandOutcome{.status = "Gamebook saved.", .saved = true}, 0}}))
            << "the save is told before the refusal";
        EXPECT_EQ(script.boxes,
                  std::vector<EditorBox>{error_box(
                      "The gamebook has blocking Story Health errors. Fix them before release.\n"
                      "First error: Choice 'Enter' in Harbour points to a missing passage.",
                      "Could not build HTML gamebook")});
        EXPECT_EQ(opened, 0);
        // The flag is cleared because the save went through before the build was refused. The
        // refusal does not make the saved work count as unsaved again.
        EXPECT_FALSE(editor.dirty);
        EXPECT_TRUE(fs::is_regular_file(temp / "Book" / "story.json"));
        EXPECT_FALSE(fs::exists(temp / "Book" / "Release" / "Sound-1.0"));
    }
}

TEST(GamebookEditorRelease, ClosingAsksOnlyAboutUnsavedChanges) {
    const EditorBox question{.text = "Save changes before closing?", .caption = "Unsaved gamebook",
                             .icon = BoxIcon::QUESTION};
    // The same question for a close that cannot be stopped. Cancel would have no meaning there, so
    // it is asked as a plain yes or no box.
    EditorBox yes_no = question;
    yes_no.yes_no = true;
    // Left without a text, since the reason comes from the system. The loop below takes an empty
    // text to mean that the wording is not compared.
    const EditorBox save_failed = {.caption = "Could not save gamebook", .icon = BoxIcon::FAILURE};
    struct Case {
        const char* what;
        bool dirty, can_veto, blocked;
        std::optional<bool> answer;  // to the three-button question
        bool yes;                    // to the two-button one
        bool closes, written, dirty_after;
        std::vector<EditorBox> boxes;
    };
    // A failed save keeps the window open when the close can be stopped. When it cannot, the
    // answer is to close even after the error, and the editor stays dirty. After No the flag stays
    // set as well, because nothing was saved.
    const std::vector<Case> cases = {
        {"clean: no question", false, true, false, std::nullopt, false, true, false, false, {}},
        {"dirty, No: closes unsaved", true, true, false, false, false, true, false, true, {question}},
        {"dirty, Yes: saved and closed", true, true, false, true, false, true, true, false, {question}},
        {"dirty, Yes, the save fails: stays", true, true, true, true, false, false, false, true,
         {question, save_failed}},
        {"dirty, Cancel or Escape: stays", true, true, false, std::nullopt, false, false, false, true, {question}},
        {"cannot be vetoed, Yes: saved", true, false, false, std::nullopt, true, true, true, false, {yes_no}},
        {"cannot be vetoed, No: goes unsaved", true, false, false, std::nullopt, false, true, false, true, {yes_no}},
        {"cannot be vetoed, the save fails: goes all the same", true, false, true, std::nullopt, true, true, false,
         true, {yes_no, save_failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        // A plain file takes the place of the project folder, so the save that follows a Yes
        // fails.
        if (c.blocked) testing_support::write_file(temp / "Book", "a file");
        GamebookEditor editor(sound_book(temp / "Book"));
        editor.dirty = c.dirty;
        Script script;
        script.close_answer = c.answer;
        // Both answers are set in each case, and the question actually asked decides which is
        // used. The error box after the closing question comes at turn 1, beyond this list, so it
        // gets No.
        script.answers = {c.yes};
        EXPECT_EQ(editor.may_close(script, {.title = "Harbour", .text = "Boats."}, c.can_veto), c.closes);
        // In the blocked cases Book is a file, so the path below it does not exist and
        // is_regular_file gives false without throwing.
        EXPECT_EQ(fs::is_regular_file(temp / "Book" / "story.json"), c.written);
        EXPECT_EQ(editor.dirty, c.dirty_after);
        // Asserted, not just expected, because the loop indexes both lists by the expected size.
        ASSERT_EQ(script.boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(script.boxes[i].caption, c.boxes[i].caption);
            EXPECT_EQ(script.boxes[i].icon, c.boxes[i].icon);
            EXPECT_EQ(script.boxes[i].yes_no, c.boxes[i].yes_no);
            if (!c.boxes[i].text.empty()) {
                EXPECT_EQ(script.boxes[i].text, c.boxes[i].text);
            }
        }
    }
}

TEST(GamebookEditorKeys, TheChoicePopupOffersEditingOnlyForAChoiceOfThePassage) {
    GamebookEditor editor(harbour_book());
    // Becomes row 1 behind Harbour's plain choice, so both labels can be checked and row 2 is the
    // first one past the end.
    editor.project->passages[0].choices.push_back(random_choice("Gamble", {{"c", 50}, {"e", 50}}));
    EXPECT_EQ(editor.choice_edit_label(0), "Edit choice...");
    EXPECT_EQ(editor.choice_edit_label(1), "Edit random choice...");
    EXPECT_EQ(editor.choice_edit_label(2), std::nullopt);
    EXPECT_EQ(editor.choice_edit_label(std::nullopt), std::nullopt);
    // Row 0 had a label a moment ago. Without a current passage there is no list for the row to
    // belong to, so the label must be gone.
    editor.current_id = "gone";
    EXPECT_EQ(editor.choice_edit_label(0), std::nullopt);
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
