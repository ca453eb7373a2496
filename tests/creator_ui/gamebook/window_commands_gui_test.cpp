// The gamebook window's commands over the real dialogs and boxes: what they
// open and over which window, where the focus goes afterwards, that typing
// survives them, that a real Enter on a delete question answers No, and the
// two managers beside the editor.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include "creator_ui/gamebook/choice_dialog.h"
#include "creator_ui/gamebook/inventory_dialogs.h"
#include "creator_ui/gamebook/passage_dialog.h"
#include "creator_ui/gamebook/random_choice_dialog.h"
#include "creator_ui/gamebook/story_settings_dialog.h"
#include "creator_ui/gamebook/variable_dialog.h"
#include "creator_ui/gamebook/variable_manager.h"
#include "creator_ui/gamebook/window.h"
#include "dialogs/expect_dialog.h"
#include "gui/wx_text.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::when_ready;

// An upper limit for steps that wait on the window manager or on simulated keys. A wait ends as
// soon as its condition holds, so a generous limit costs time only on failure.
constexpr auto LONG_WAIT = std::chrono::seconds(15);

// The condition never holds, so the loop handles events for the whole span. Used where something
// must be given time to happen, or to be seen not to happen.
void pump_for(std::chrono::milliseconds span) {
    pump_until([] { return false; }, span);
}

// Both choices leave the Harbour, one for the Cave and one for the End, so those two passages have
// an incoming link and the Harbour has none. The deletion tests depend on that: the Cave is
// refused as in use, while the Harbour brings up the question. Each call makes a new book, so
// changes never carry over from one window to the next.
std::shared_ptr<GamebookProject> harbour_book() {
    auto project = std::make_shared<GamebookProject>();
    project->title = "Harbour book";
    project->start_passage = "h";
    project->passages = {
        {.id = "h",
         .title = "Harbour",
         .text = "Boats.",
         .choices = {{.text = "Enter the cave", .target = "c"}, {.text = "Swim", .target = "e"}}},
        {.id = "c", .title = "Cave", .text = "Dark."},
        {.id = "e", .title = "End", .text = "Over.", .ending = "end"},
    };
    return project;
}

// Copied as a dialog opens, because the dialog may be gone by the time a test checks it. The
// parent is kept only to be compared.
struct Shown {
    std::string title;
    wxWindow* parent = nullptr;
    long style = 0;  // a message box's
};

// Records every modal dialog and box and answers it through answer, which
// may fill its controls first; wxID_NONE lets it run for real.
class Dialogs : public wxModalDialogHook {
public:
    // The hook is active exactly as long as this object lives. Tests put it in a block of its own
    // when the next command needs other answers.
    explicit Dialogs(std::function<int(wxDialog&)> answer_) : answer(std::move(answer_)) { Register(); }
    ~Dialogs() override { Unregister(); }
    std::function<int(wxDialog&)> answer;
    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        // Recorded before answer runs, so the answer can already count this dialog in shown. A box
        // opened from within another dialog comes after it: the dialog is shown[0], its box
        // shown[1].
        shown.push_back({utf8_text(dialog->GetTitle()), dialog->GetParent(), box ? box->GetMessageDialogStyle() : 0});
        // Any value but wxID_NONE becomes the result of ShowModal without the dialog being shown.
        // The dialog's own OK handler does not run then, which lets a test hand a command values
        // that the handler might have stopped.
        return answer(*dialog);
    }
    void Exit(wxDialog*) override {}
};

// Asks GTK which message box has the keyboard, since a box that is merely visible would not
// receive a simulated key. Returns null when none is active.
GtkWidget* active_message_box() {
    GtkWidget* found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* top = tops; top; top = top->next)
        if (GTK_IS_MESSAGE_DIALOG(top->data) && gtk_window_is_active(GTK_WINDOW(top->data)))
            found = GTK_WIDGET(top->data);
    // Frees the list alone; the windows in it still belong to GTK.
    g_list_free(tops);
    return found;
}

class GamebookCommandsTest : public testing_support::OwnerFrameTest {
protected:
    void TearDown() override {
        // Null when the test has already destroyed the window, since the weak reference clears
        // itself. Destroying a top-level window only queues its deletion, so one pump lets that
        // finish before the base class tears down the owner.
        if (window) window->Destroy();
        pump_once();
        OwnerFrameTest::TearDown();
    }
    // The window open, active, its own first focus return over.
    GamebookWindow* open() {
        // The owner frame owns the window and the fixture only watches it. Just the latest window
        // is tracked, so a test that opens several destroys each before the next.
        window = new GamebookWindow(owner, harbour_book());
        EXPECT_TRUE(pump_until([&] { return window->IsActive() && wxWindow::FindFocus() == window->passages; },
                               LONG_WAIT));
        // Without this pause the delayed focus return from opening could arrive in the middle of a
        // test and be taken for the command's own.
        pump_for(std::chrono::milliseconds(200));
        return window.get();
    }
    wxWeakRef<GamebookWindow> window;
};

TEST_F(GamebookCommandsTest, EachCommandOpensItsDialogOverTheWindowKeepsTheTypingAndReturnsTheFocus) {
    struct Case {
        const char* what;
        std::function<void(GamebookWindow&)> run;
        std::string dialog;
        // Whether the focus belongs on the choice list afterwards, rather than on the passage
        // list.
        bool to_choices;
    };
    const std::vector<Case> cases = {
        {"add passage", [](GamebookWindow& w) { w.add_passage(); }, "Passage details", false},
        {"edit passage", [](GamebookWindow& w) { w.edit_passage(); }, "Passage details", false},
        {"add choice", [](GamebookWindow& w) { w.add_choice(); }, "Choice details", true},
        {"add random choice", [](GamebookWindow& w) { w.add_random_choice(); }, "Add random choice", true},
        {"edit choice", [](GamebookWindow& w) { w.edit_choice(); }, "Choice details", true},
        {"delete choice", [](GamebookWindow& w) { w.delete_choice(); }, "Delete choice", true},
        {"add variable", [](GamebookWindow& w) { w.add_variable(); }, "Variable and statistic details", false},
        {"story settings", [](GamebookWindow& w) { w.story_settings(); }, "Gamebook story and reader settings",
         false},
        {"delete passage", [](GamebookWindow& w) { w.delete_passage(); }, "Passage is in use", false},
        {"incoming links", [](GamebookWindow& w) { w.show_incoming_links(); }, "Passages linking to Harbour",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamebookWindow* w = open();
        // These two need a passage that something leads to. The Cave is reached by the Harbour's
        // first choice, so its deletion is refused and its list of incoming links is not empty.
        if (c.what == std::string("delete passage") || c.what == std::string("incoming links")) {
            w->current_id = "c";
            w->_refresh();
        }
        // Read after the refresh above and before the command, so that only the command could
        // change them.
        const std::string status = utf8_text(w->status->GetLabel());
        const wxString caption = w->GetTitle();
        // ChangeValue sends no text event, so the new text sits in the fields alone until the
        // command itself decides whether to take it.
        w->title->ChangeValue("Typed title");
        w->text->ChangeValue("Typed text.");
        // Everything is cancelled, so whatever differs afterwards comes from the command and not
        // from its dialog.
        Dialogs dialogs([](wxDialog&) { return wxID_CANCEL; });
        c.run(*w);
        wxWindow* list = c.to_choices ? static_cast<wxWindow*>(w->choices) : static_cast<wxWindow*>(w->passages);
        EXPECT_EQ(wxWindow::FindFocus(), list) << "at once, not only after the delay";
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const std::string expected =
            c.what == std::string("incoming links") ? "Passages linking to Cave" : c.dialog;
        EXPECT_EQ(dialogs.shown[0].title, expected);
        EXPECT_EQ(dialogs.shown[0].parent, w);
        EXPECT_FALSE(w->dirty);
        EXPECT_EQ(utf8_text(w->status->GetLabel()), status);
        EXPECT_EQ(w->GetTitle(), caption);
        EXPECT_EQ(utf8_text(w->title->GetValue()), "Typed title");
        EXPECT_EQ(utf8_text(w->text->GetValue()), "Typed text.");
        // The whole book's commands and those that read only leave the typing in the fields.
        const bool commits = c.dialog == "Passage details" || c.to_choices;
        EXPECT_EQ(w->current()->title, commits ? "Typed title" : w->current_id == "c" ? "Cave" : "Harbour");
        // And again after the delay, should the toolkit have moved it meanwhile.
        (list == w->passages ? static_cast<wxWindow*>(w->choices) : w->passages)->SetFocus();
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == list; }, std::chrono::milliseconds(1000)));
        w->Destroy();
        pump_once();
    }
}

// A real dialog closed by a real key: as the window is active again, the
// focus is already where the command ends (the edited passage's row, the new
// passage's row, or for a new choice not added the choice list), and
// no control has it on the way there.
TEST_F(GamebookCommandsTest, AfterARealDialogTheFocusGoesStraightToWhereItEnds) {
    struct Case {
        const char* what;
        // The start and end controls are functions because each round opens a new window, so no
        // pointer exists yet when the table is built.
        std::function<wxWindow*(GamebookWindow&)> from;
        std::function<void(GamebookWindow&)> run;
        std::string typed;  // into the dialog's first field before the key
        int key;
        std::function<wxWindow*(GamebookWindow&)> to;
        // Left empty where the row does not matter, and then not checked.
        std::string row;  // the passage list's selection as it takes the focus
    };
    const auto passages = [](GamebookWindow& w) -> wxWindow* { return w.passages; };
    const auto choices = [](GamebookWindow& w) -> wxWindow* { return w.choices; };
    const auto text = [](GamebookWindow& w) -> wxWindow* { return w.text; };
    const std::vector<Case> cases = {
        {"Escape from an edited passage, opened from its text", text, [](GamebookWindow& w) { w.edit_passage(); },
         "", WXK_ESCAPE, passages, "Harbour, beginning"},
        {"a passage added from the choice list", choices, [](GamebookWindow& w) { w.add_passage(); }, "Shore",
         WXK_RETURN, passages, "Shore"},
        {"Escape from a new choice, opened from the passage list", passages,
         [](GamebookWindow& w) { w.add_choice(); }, "", WXK_ESCAPE, choices, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamebookWindow* w = open();
        wxWindow* from = c.from(*w);
        from->SetFocus();
        ASSERT_TRUE(pump_until([&] { return w->IsActive() && wxWindow::FindFocus() == from; }, LONG_WAIT));
        // Lets focus changes still under way from the setup die down before the command runs.
        pump_for(std::chrono::milliseconds(200));
        struct Focused {
            wxWindow* control;
            std::string row;
        };
        // The handlers below refer to these locals, so the round destroys its window and pumps
        // once before they go out of scope.
        std::vector<Focused> focused;
        bool recording = false;
        for (wxWindow* control : std::initializer_list<wxWindow*>{w->passages, w->title, w->text, w->choices})
            control->Bind(wxEVT_SET_FOCUS, [&, control](wxFocusEvent& event) {
                // The row is read at the moment the focus arrives. Read later, a selection
                // corrected after the fact would look right, though a screen reader would have
                // read out the wrong row.
                if (recording) focused.push_back({control, utf8_text(w->passages->GetStringSelection())});
                // Without Skip the event would stop here and the control would miss its own focus
                // handling.
                event.Skip();
            });
        bool pressed = false;
        Dialogs dialogs([&](wxDialog& d) {
            // Set up while the dialog is opening and run from the dialog's own event loop, which
            // starts once wxID_NONE is returned.
            when_ready(testing_support::settled([&d] { return d.IsActive(); }),
                       [&] {
                           if (!c.typed.empty()) wxUIActionSimulator().Text(c.typed.c_str());
                           // Gives the typed letters time to reach the field before the closing
                           // key follows them.
                           pump_for(std::chrono::milliseconds(100));
                           // Switched on only now, so focus changes caused by opening the dialog
                           // are not counted, while those after the key are.
                           recording = true;
                           wxUIActionSimulator().Char(c.key);
                           pressed = true;
                       },
                       LONG_WAIT);
            return wxID_NONE;
        });
        c.run(*w);
        ASSERT_TRUE(pressed);
        // The command has returned, but the window manager may still be on its way to reactivating
        // the window.
        ASSERT_TRUE(pump_until([&] { return w->IsActive() && !focused.empty(); }, LONG_WAIT));
        pump_for(std::chrono::milliseconds(500));  // past the delayed return
        // Exactly one arrival between the key and the end of the delay: a stop on another control
        // would add an entry, and so would a delayed return that moved the focus once more.
        ASSERT_EQ(focused.size(), 1u) << "the focus stopped on the way";
        EXPECT_EQ(focused[0].control, c.to(*w));
        if (!c.row.empty()) EXPECT_EQ(focused[0].row, c.row);
        recording = false;
        w->dirty = false;
        w->Destroy();
        pump_once();
    }
}

TEST_F(GamebookCommandsTest, ConfirmedDialogsChangeTheBookAndTheStatusLine) {
    // One window serves the whole test, and each step builds on the book left by the one before.
    GamebookWindow* w = open();
    {
        Dialogs dialogs([](wxDialog& d) {
            static_cast<PassageDialog&>(d).title_field->SetValue("Shore");
            return wxID_OK;
        });
        w->add_passage();
    }
    EXPECT_EQ(w->project->passages.back().title, "Shore");
    EXPECT_EQ(w->current_id, w->project->passages.back().id);
    // The new passage is appended after Harbour, Cave and End, which puts it at index 3.
    EXPECT_EQ(w->passages->GetSelection(), 3);
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "Added passage: Shore.");
    EXPECT_TRUE(w->dirty);
    EXPECT_EQ(utf8_text(w->GetTitle()), "Harbour book - Choice story creator *") << "a command's change marks the title";

    // A dialog answered OK whose values still fail: the command's own box.
    {
        Dialogs dialogs([](wxDialog& d) {
            // "cave" differs from the existing "Cave" only in case, which still counts as taken.
            // The hook is then called a second time for the error box, where the cast gives null
            // and OK simply dismisses it.
            if (auto* passage = dynamic_cast<PassageDialog*>(&d)) passage->title_field->SetValue("cave");
            return wxID_OK;
        });
        w->add_passage();
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].title, "Could not add passage");
        EXPECT_EQ(dialogs.shown[1].parent, w);
        EXPECT_EQ(dialogs.shown[1].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
    }
    // Three passages from the start plus Shore. The failed attempt adds nothing and leaves the
    // earlier success on the status line.
    EXPECT_EQ(w->project->passages.size(), 4u);
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "Added passage: Shore.");

    // Adding Shore made it the current passage, and it has no choices, so the editor goes back to
    // the Harbour and selects "Swim", its second choice.
    w->current_id = "h";
    w->_refresh();
    w->choices->SetSelection(1);
    {
        Dialogs dialogs([](wxDialog& d) {
            static_cast<ChoiceDialog&>(d).text->SetValue("Swim far");
            return wxID_OK;
        });
        w->edit_choice();
    }
    EXPECT_EQ(w->project->passages[0].choices[1].text, "Swim far");
    EXPECT_EQ(w->choices->GetSelection(), 1);
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "Updated choice: Swim far.");

    // A title cleared in the field is not taken, and the author is told.
    const std::string kept = w->current()->title;
    // Spaces alone count as no title. The handler is called directly, so the check does not depend
    // on real focus changes.
    w->title->SetValue("  ");
    w->_title_left();
    EXPECT_EQ(utf8_text(w->title->GetValue()), kept);
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "A passage needs a title; it keeps the title " + kept + ".");
    EXPECT_EQ(w->current()->title, kept);

    // An added choice is named with its passage, and the focus lands on its row.
    {
        Dialogs dialogs([](wxDialog& d) {
            static_cast<ChoiceDialog&>(d).text->SetValue("Take the lantern and enter");
            return wxID_OK;
        });
        w->add_choice();
    }
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "Added choice: Take the lantern and enter, in Harbour.");
    // The Harbour had two choices, so the new one is row 2.
    EXPECT_EQ(w->choices->GetSelection(), 2);
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->choices; }, LONG_WAIT));
    GtkTreePath* cursor = nullptr;
    // GTK keeps the cursor row apart from the selection, so a right selection does not prove a
    // right cursor. The control's handle is the scrolled window and its child is the tree view.
    // The returned path belongs to the caller, hence the free below.
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(w->choices->GetHandle()))), &cursor, nullptr);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(gtk_tree_path_get_indices(cursor)[0], 2) << "the row a screen reader reads is the new one";
    gtk_tree_path_free(cursor);
}

TEST_F(GamebookCommandsTest, ARealOkOnATakenTitleKeepsThePassageDialogOpenWithWhatWasTyped) {
    GamebookWindow* w = open();
    bool kept_open = false;
    std::string typed_after;
    Dialogs dialogs([&](wxDialog& d) {
        // Three answers: the error box is dismissed, the passage dialog runs for real, and
        // anything else is cancelled so that it cannot block the test.
        if (dynamic_cast<wxMessageDialog*>(&d)) return wxID_OK;
        auto* passage = dynamic_cast<PassageDialog*>(&d);
        if (!passage) return wxID_CANCEL;
        // Matches "Cave" once outer spaces and case are ignored, and differs from it enough to
        // show whether the dialog rewrites the field.
        passage->title_field->SetValue("  CAVE ");
        when_ready([&dialogs] { return dialogs.shown.size() == 1; },
                   [&, passage] {
                       wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                       ok.SetEventObject(passage->FindWindow(wxID_OK));
                       // The handlers run before this call returns, and the error box is opened
                       // and answered within it. The next line therefore already sees whether OK
                       // closed the dialog.
                       passage->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
                       kept_open = passage->IsModal();
                       typed_after = utf8_text(passage->title_field->GetValue());
                       // Ends the dialog, which a refused OK leaves running; otherwise add_passage
                       // would never return.
                       passage->EndModal(wxID_CANCEL);
                   },
                   LONG_WAIT);
        return wxID_NONE;
    });
    w->add_passage();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].title, "Could not add passage");
    EXPECT_NE(dialogs.shown[1].parent, w) << "over the dialog";
    EXPECT_TRUE(kept_open);
    EXPECT_EQ(typed_after, "  CAVE ");
    EXPECT_EQ(w->project->passages.size(), 3u);
    EXPECT_FALSE(w->dirty);
}

TEST_F(GamebookCommandsTest, ARealEnterOnADeleteQuestionAnswersNo) {
    for (bool choice : {false, true}) {
        SCOPED_TRACE(choice ? "a choice" : "a passage");
        GamebookWindow* w = open();
        // Nothing leads to the Harbour: deleting it is asked.
        const GamebookProject before = *w->project;
        GtkWidget* answered = nullptr;
        // Even the box runs for real, so its own default button decides what Enter means.
        Dialogs dialogs([](wxDialog&) { return wxID_NONE; });
        // Has to be waiting before the command starts, because the command blocks until the box is
        // answered.
        when_ready([] { return active_message_box() != nullptr; },
                   [&answered] {
                       answered = active_message_box();
                       if (answered) {
                           wxUIActionSimulator().Char(WXK_RETURN);
                           return;
                       }
                       // Reached when no box is active: any visible one is answered No, so the
                       // command returns and the test fails on the check of answered instead of
                       // hanging.
                       GList* tops = gtk_window_list_toplevels();
                       for (GList* top = tops; top; top = top->next)
                           if (GTK_IS_MESSAGE_DIALOG(top->data) && gtk_widget_get_visible(GTK_WIDGET(top->data)))
                               gtk_dialog_response(GTK_DIALOG(top->data), GTK_RESPONSE_NO);
                       g_list_free(tops);
                   },
                   LONG_WAIT);
        if (choice) w->delete_choice();
        else w->delete_passage();
        EXPECT_NE(answered, nullptr) << "no box had the keyboard";
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, choice ? "Delete choice" : "Delete passage");
        EXPECT_EQ(dialogs.shown[0].parent, w);
        // Compares the whole book, so a deletion would show wherever it happened.
        EXPECT_EQ(*w->project, before) << "Enter answers No";
        EXPECT_FALSE(w->dirty);
        w->Destroy();
        pump_once();
    }
}

TEST_F(GamebookCommandsTest, TheManagersOpenOnceEachAndTheirCloseReloadsTheEditor) {
    GamebookWindow* w = open();
    w->manage_variables();
    // Weak, so that the test can see the frame go and never holds a dead pointer.
    wxWeakRef<wxFrame> variables = w->_variables_window;
    ASSERT_TRUE(variables);
    EXPECT_NE(dynamic_cast<VariablesDialog*>(variables.get()), nullptr);
    EXPECT_EQ(variables->GetParent(), w);
    w->manage_variables();
    EXPECT_EQ(w->_variables_window.get(), variables.get()) << "raised, not opened again";
    w->manage_items();
    wxWeakRef<wxFrame> items = w->_items_window;
    ASSERT_TRUE(items);
    EXPECT_NE(dynamic_cast<ItemsDialog*>(items.get()), nullptr);
    EXPECT_TRUE(variables) << "both open together";
    EXPECT_FALSE(w->dirty);

    // Closed by its close event, however it comes: the typing is committed and shown.
    w->title->ChangeValue("Harbor");
    // Put straight into the record without telling the editor, which still lists two choices. A
    // count of three later can only come from a reload.
    w->project->passages[0].choices.push_back({.text = "Fly", .target = "e"});
    // Close runs the close handler before it returns, so the commit, the cleared reference and the
    // reload can be checked at once. The frame itself is deleted later, which is why its own weak
    // reference has to be waited for.
    variables->Close();
    EXPECT_TRUE(w->dirty);
    EXPECT_FALSE(w->_variables_window);
    EXPECT_EQ(w->project->passages[0].title, "Harbor");
    EXPECT_EQ(utf8_text(w->title->GetValue()), "Harbor");
    EXPECT_EQ(w->choices->GetCount(), 3u) << "the editor reloaded";
    EXPECT_TRUE(pump_until([&] { return !variables; }));
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->passages; }, LONG_WAIT));

    // Destroyed without a close event: read as none, and a new one opens.
    w->dirty = false;
    items->Destroy();
    pump_once();
    EXPECT_FALSE(w->_items_window);
    EXPECT_FALSE(w->dirty);
    // The window manager hands the keyboard back to the editor in its own
    // time: a manager opened before that would lose it again.
    EXPECT_TRUE(pump_until([&] { return w->IsActive(); }, LONG_WAIT));
    pump_for(std::chrono::milliseconds(300));
    w->manage_items();
    EXPECT_TRUE(w->_items_window);
    // Escape in the manager closes it through the same handler.
    wxFrame* again = w->_items_window.get();
    again->Raise();
    ASSERT_TRUE(pump_until(
        [&] {
            // The condition also acts: on each try it sets the focus on the list again until it
            // stays there, and only while the manager is active.
            if (!again->IsActive()) return false;
            if (wxWindow::FindFocus() != static_cast<ItemsDialog*>(again)->list)
                static_cast<ItemsDialog*>(again)->list->SetFocus();
            return wxWindow::FindFocus() == static_cast<ItemsDialog*>(again)->list;
        },
        LONG_WAIT));
    // Time for the window manager to finish moving the keyboard before the key is sent.
    pump_for(std::chrono::milliseconds(300));
    wxUIActionSimulator().Char(WXK_ESCAPE);
    // The first key of a process sometimes never reaches this X server's
    // windows: one more press, then the manager must go.
    if (!pump_until([&] { return !w->_items_window; }, std::chrono::seconds(3)))
        wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(pump_until([&] { return !w->_items_window; }, LONG_WAIT))
        << "focus on " << (wxWindow::FindFocus() ? utf8_text(wxWindow::FindFocus()->GetName()) : "nothing");
    // The flag was clear before this manager opened, and opening one does not set it, so it comes
    // from the close that Escape caused.
    EXPECT_TRUE(w->dirty);
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
