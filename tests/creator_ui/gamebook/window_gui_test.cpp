// The gamebook editor window over real controls: what it shows on opening,
// how typing marks it, how selecting another passage keeps what was typed,
// and the delayed focus return outlived by its target.
#include "creator_ui/gamebook/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "gui/wx_text.h"
#include "support/atk_names.h"
#include "support/event_loop.h"
#include "support/message_boxes.h"
#include "support/owner_frame.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::pump_once;
using testing_support::pump_until;

// The condition is never true, so the event loop runs for the whole span. Use it where a delayed
// action has to get its chance to fire and there is nothing to wait for.
void pump_for(std::chrono::milliseconds span) {
    pump_until([] { return false; }, span);
}

// The start id goes in unchecked, so a caller can ask for one that names no passage. With
// with_passages false the book has just its title and start.
std::shared_ptr<GamebookProject> maze(const std::string& start, bool with_passages = true) {
    auto project = std::make_shared<GamebookProject>(GamebookProject{.title = "Maze", .start_passage = start});
    if (!with_passages) return project;
    // The two passages differ on purpose. Attic has no choices and no ending; Bay has an ending,
    // one choice with a target and one that returns to the previous passage, so both row wordings
    // and both choice wordings appear.
    project->passages = {
        {.id = "attic", .title = "Attic", .text = "Dust."},
        {.id = "bay",
         .title = "Bay",
         .text = "Gulls.\n",
         .choices = {{.text = "Climb", .target = "attic"}, {.text = "Back", .return_previous = true}},
         .ending = "win"},
    };
    return project;
}

// Copies the rows in display order, so that a test compares the whole list at once and an extra,
// lacking or misplaced row fails it.
std::vector<std::string> rows_of(wxListBox* list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(utf8_text(list->GetString(i)));
    return rows;
}

class GamebookWindowTest : public testing_support::OwnerFrameTest {
protected:
    // Destroy on a top-level window only schedules the deletion. The pump lets it happen before
    // the base fixture takes its turn.
    void TearDown() override {
        if (window) window->Destroy();
        pump_once();
        OwnerFrameTest::TearDown();
    }
    // Remembers just the newest window. A test that opens a second one has to destroy the first
    // itself, since TearDown would no longer reach it.
    GamebookWindow* open(std::shared_ptr<GamebookProject> project) {
        window = new GamebookWindow(owner, std::move(project));
        return window.get();
    }
    // Turns null by itself when the window is deleted, so it tells a destroyed window from one
    // that is still there, and TearDown can run after either.
    wxWeakRef<GamebookWindow> window;
};

// Each row opens its own window on a differently stored start. An empty or stale start falls back
// to row 0 on screen, while the project keeps the value it was given.
TEST_F(GamebookWindowTest, OpensOnTheStartOrTheFirstPassageUnmarkedWithThePassageListFocused) {
    struct Case {
        const char* what;
        std::string start;
        bool with_passages;
        int row;  // selected; wxNOT_FOUND for none
        std::string current, title, text, status;
        std::vector<std::string> rows, choices;
    };
    const std::vector<std::string> unmarked = {"Attic", "Bay, winning ending"};
    const std::vector<std::string> both_choices = {"Climb; goes to Attic", "Back; goes to previous passage"};
    const std::vector<Case> cases = {
        {"start names the second", "bay", true, 1, "bay", "Bay", "Gulls.\n", "Selected passage: Bay. 2 choices.",
         {"Attic", "Bay, beginning, winning ending"}, both_choices},
        {"start empty", "", true, 0, "attic", "Attic", "Dust.", "Selected passage: Attic. 0 choices.", unmarked, {}},
        {"start names no passage", "gone", true, 0, "attic", "Attic", "Dust.", "Selected passage: Attic. 0 choices.",
         unmarked, {}},
        {"no passages", "", false, wxNOT_FOUND, "", "", "", "Ready. Select a passage to edit it.", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamebookWindow* w = open(maze(c.start, c.with_passages));
        // Wherever the focus goes first, the passage list takes it once the window is active.
        w->title->SetFocus();
        // One entry per focus event, not a flag: comparing with {true} fails both when the list is
        // focused twice and when it is focused too early.
        std::vector<bool> active_as_focused;
        // Skip passes the event on, so recording it does not take the focus handling away from the
        // control.
        w->passages->Bind(wxEVT_SET_FOCUS, [&](wxFocusEvent& event) {
            active_as_focused.push_back(w->IsActive());
            event.Skip();
        });
        EXPECT_TRUE(w->IsShown());
        EXPECT_EQ(utf8_text(w->GetTitle()), "Maze - Choice story creator");
        EXPECT_EQ(utf8_text(w->GetName()), "Maze - Choice story creator");
        EXPECT_EQ(w->GetSize(), wxSize(900, 800));
        EXPECT_FALSE(w->dirty);
        EXPECT_EQ(w->current_id, c.current);
        EXPECT_EQ(w->project->start_passage, c.start) << "the stored start is not repaired";
        EXPECT_EQ(rows_of(w->passages), c.rows) << "no passage is the beginning for an empty or stale start";
        EXPECT_EQ(w->passages->GetSelection(), c.row);
        EXPECT_EQ(utf8_text(w->title->GetValue()), c.title);
        EXPECT_EQ(utf8_text(w->text->GetValue()), c.text);
        EXPECT_EQ(rows_of(w->choices), c.choices);
        // A passage with choices opens with its first one selected; an empty list has no
        // selection.
        EXPECT_EQ(w->choices->GetSelection(), c.choices.empty() ? wxNOT_FOUND : 0);
        EXPECT_EQ(utf8_text(w->status->GetLabel()), c.status);

        // Reloading raises no change event: nothing is marked.
        int changes = 0;
        for (wxTextCtrl* field : {w->title, w->text})
            field->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
                ++changes;
                event.Skip();
            });
        // Both reload steps are called directly. Filling a field with SetValue would send
        // wxEVT_TEXT and be counted here, whereas ChangeValue sends none.
        w->_refresh();
        w->_load_current();
        EXPECT_EQ(changes, 0);
        EXPECT_FALSE(w->dirty);
        EXPECT_EQ(utf8_text(w->GetTitle()), "Maze - Choice story creator");

        // The focus arrives through the event loop and not during construction, hence the wait
        // before the recorded entries are compared.
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->passages; }));
        // Focused before, the list would be read before the window, whose title is then never said.
        EXPECT_EQ(active_as_focused, std::vector<bool>{true}) << "once, and only once the window is active";
        // The handlers bound above hold references to this round's locals, so the window has to be
        // gone before the next round begins.
        w->Destroy();
        pump_once();
    }
}

TEST_F(GamebookWindowTest, OpeningABookWithValuesOfTheWrongKindSaysWhichOverTheWindow) {
    // Set up before the window is opened, so that the warning is caught whenever it comes.
    testing_support::BoxCatcher boxes;
    std::shared_ptr<GamebookProject> project = maze("bay");
    // The problem is put into the project by hand, so no story file is needed. Its line must come
    // back word for word in the box.
    project->stored_kind_problems = {"story.json: the title 12345 is not text."};
    GamebookWindow* w = open(project);
    ASSERT_TRUE(pump_until([&] { return !boxes.shown.empty(); }));
    EXPECT_EQ(boxes.shown[0].title, "Values of the wrong kind");
    EXPECT_EQ(boxes.shown[0].message, "The story file holds values of the wrong kind:\n"
                                      "story.json: the title 12345 is not text.\n\n"
                                      "They are shown as text. Saving would write them as text; you will be asked "
                                      "first.");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_WARNING);
    EXPECT_EQ(boxes.shown[0].parent, w);
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->passages; }));
    // Counted only after the focus has settled on the list, which gives a repeated box time to
    // show up.
    EXPECT_EQ(boxes.shown.size(), 1u) << "told once";
    // Showing a value as text is not yet a change to the book.
    EXPECT_FALSE(w->dirty);
}

TEST_F(GamebookWindowTest, TypingMarksOnceAndTheDownArrowCommitsToThePassageThatWasShown) {
    // A stale start shows the first passage, whose typed text is kept.
    GamebookWindow* w = open(maze("gone"));
    // Simulated keys go to whatever has the keyboard, so the window must be active as well as the
    // list focused.
    ASSERT_TRUE(pump_until([&] { return w->IsActive() && wxWindow::FindFocus() == w->passages; }));
    pump_for(std::chrono::milliseconds(200));  // past the window's own focus return
    wxUIActionSimulator keys;

    w->title->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->title; }));
    // Puts the caret behind the existing text and drops any selection, so that the key appends:
    // "Attic" becomes "Attics".
    w->title->SetInsertionPointEnd();
    keys.Char('s');
    ASSERT_TRUE(pump_until([&] { return w->dirty; }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(utf8_text(w->GetTitle()), "Maze - Choice story creator *");
    // A screen reader hears the window by its accessible name: the mark must be in it too.
    EXPECT_EQ(testing_support::atk_name(GTK_WIDGET(w->GetHandle())), "Maze - Choice story creator *");
    // A second key while the book is already marked must not add a second star. The space also
    // leaves "Attics " in the field, to show below that the title is trimmed.
    keys.Char(' ');
    ASSERT_TRUE(pump_until([&] { return w->title->GetValue() == "Attics "; }, std::chrono::milliseconds(2000)))
        << utf8_text(w->title->GetValue());
    EXPECT_EQ(utf8_text(w->GetTitle()), "Maze - Choice story creator *") << "marked once";

    w->text->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->text; }));
    // The row reads "Attics" while the field held "Attics ": the trailing space is dropped from
    // the title.
    EXPECT_EQ(rows_of(w->passages)[0], "Attics") << "the row follows the title once the field is left";
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "Selected passage: Attics. 0 choices.") << "and so does the status";
    w->text->SetInsertionPointEnd();
    // The body text keeps its outer spaces, unlike the title: "Dust." and " Webs " give "Dust.
    // Webs ", and that is also what gets stored.
    keys.Text(" Webs ");
    ASSERT_TRUE(pump_until([&] { return w->text->GetValue() == "Dust. Webs "; }, std::chrono::milliseconds(2000)))
        << utf8_text(w->text->GetValue());
    // At this point the row already says "Attics" but the project still says "Attic". A maintainer
    // must not take the list for the stored state.
    EXPECT_EQ(w->project->passages[0].title, "Attic") << "nothing reaches the passage before a commit";

    w->passages->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->passages; }));
    // Moves the selection from Attic to Bay. The typed values have to be stored under the old id
    // before current_id changes and the fields are refilled, or they would end up in Bay or be
    // lost.
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(pump_until([&] { return w->current_id == "bay"; }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(w->project->passages[0].title, "Attics");
    EXPECT_EQ(w->project->passages[0].text, "Dust. Webs ");
    EXPECT_EQ(w->project->passages[1].title, "Bay");
    EXPECT_EQ(w->passages->GetSelection(), 1);
    EXPECT_EQ(utf8_text(w->title->GetValue()), "Bay");
    EXPECT_EQ(utf8_text(w->text->GetValue()), "Gulls.\n");
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "Selected passage: Bay. 2 choices.");
    // Rebuilding the rows shows that "Attics" now comes from the stored passage, and that the
    // selection stays on Bay.
    w->_refresh();
    EXPECT_EQ(rows_of(w->passages)[0], "Attics");
    EXPECT_EQ(w->passages->GetSelection(), 1);
    EXPECT_TRUE(w->dirty);
}

TEST_F(GamebookWindowTest, APendingFocusReturnWhoseWindowOrControlIsGoneDoesNothing) {
    // The window closed before its own focus return fires.
    GamebookWindow* w = open(maze("bay"));
    w->Destroy();
    pump_for(std::chrono::milliseconds(250));
    // The weak reference is empty, so the window was really deleted while its focus return was
    // pending, not just hidden.
    EXPECT_FALSE(window);

    // A control destroyed while a return to it waits, the window left open.
    w = open(maze("bay"));
    // Waits for the window's own focus return first, so that the two returns queued next decide
    // the outcome.
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->passages; }));
    w->_return_focus(w->choices);
    w->_return_focus(w->title);
    w->choices->Destroy();
    // Destroying the control does not clear this plain pointer; left as it was, it would dangle
    // while the window lives on.
    w->choices = nullptr;
    pump_for(std::chrono::milliseconds(250));
    EXPECT_EQ(wxWindow::FindFocus(), w->title) << "each return runs on its own; the last one left decides";
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
