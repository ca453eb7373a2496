// The gamebook window's keys, popups, story health, saving and closing over
// real key presses and the real dialogs and boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include "creator_ui/gamebook/storage.h"
#include "creator_ui/gamebook/window.h"
#include "gui/window_closing.h"
#include "gui/wx_text.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::gamebook {
namespace {

namespace fs = std::filesystem;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::TempDir;
using testing_support::when_ready;

// An upper limit, not a delay: a wait ends as soon as its condition holds, so a generous value
// costs time only when a test fails.
constexpr auto LONG_WAIT = std::chrono::seconds(15);

// Runs the event loop for the full span, because the condition never holds. The tests below use it
// to give an unwanted second reaction time to appear.
void pump_for(std::chrono::milliseconds span) {
    pump_until([] { return false; }, span);
}

// A book in which the health check finds no problem. Cave is reached twice from Harbour, once by a
// plain choice and once by a random one, and these are the numbers the report test expects. The
// root is only stored here; no folder is created.
std::shared_ptr<GamebookProject> sound_book(const fs::path& root) {
    auto project = std::make_shared<GamebookProject>();
    project->root = root.string();
    project->title = "Sound";
    project->start_passage = "h";
    project->passages = {
        {.id = "h",
         .title = "Harbour",
         .text = "Boats.",
         .choices = {{.text = "Enter", .target = "c"}, {.text = "Gamble", .random_outcomes = {{"c", 100}}}}},
        {.id = "c", .title = "Cave", .text = "Dark.", .ending = "end"},
    };
    return project;
}

// Records every modal dialog and box by title and answers it with answer
// (wxID_NONE: it runs for real).
class Dialogs : public wxModalDialogHook {
public:
    // Works from construction to destruction, so the object has to exist before the dialog is
    // triggered, and its scope decides which dialogs get this answer.
    explicit Dialogs(int answer_ = wxID_CANCEL) : answer(answer_) { Register(); }
    ~Dialogs() override { Unregister(); }
    // Any value but wxID_NONE becomes the result of ShowModal at once, without the dialog being
    // shown. A test therefore need not close it.
    int answer;
    std::vector<std::string> titles;
    // Has one entry per title, with 0 for a dialog that is no message box, so the same index in
    // both lists means the same dialog.
    std::vector<long> styles;

protected:
    int Enter(wxDialog* dialog) override {
        titles.push_back(utf8_text(dialog->GetTitle()));
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        styles.push_back(box ? box->GetMessageDialogStyle() : 0);
        return answer;
    }
    // The base class declares this pure virtual, so it needs a body although there is nothing to
    // do.
    void Exit(wxDialog*) override {}
};

// A missing name becomes an empty string, since building a std::string from a null pointer is
// undefined. The accessible object belongs to the widget and is not released here.
std::string atk_name(GtkWidget* widget) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

// The entries of the popup menu on screen, as a screen reader hears them, or
// nothing while none is.
std::optional<std::vector<std::string>> shown_menu() {
    std::optional<std::vector<std::string>> found;
    GList* tops = gtk_window_list_toplevels();
    for (GList* top = tops; top; top = top->next) {
        auto* window = GTK_WIDGET(top->data);
        // GTK puts a popup menu into a top-level window of its own, with the menu as the single
        // child. A closed menu can linger there unmapped, so only mapped windows count.
        if (!gtk_widget_get_mapped(window) || !GTK_IS_BIN(window)) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (!child || !GTK_IS_MENU(child)) continue;
        std::vector<std::string> labels;
        GList* items = gtk_container_get_children(GTK_CONTAINER(child));
        for (GList* item = items; item; item = item->next)
            if (GTK_IS_MENU_ITEM(item->data))
                labels.push_back(GTK_IS_SEPARATOR_MENU_ITEM(item->data) ? "-" : atk_name(GTK_WIDGET(item->data)));
        // Only the list cells are freed; the menu items still belong to the menu. The same goes
        // for the list of top-level windows below.
        g_list_free(items);
        found = labels;
    }
    g_list_free(tops);
    return found;
}

class GamebookReleaseTest : public testing_support::OwnerFrameTest {
protected:
    // The mark is cleared first, so a test that ends with unsaved changes leaves nothing to ask
    // about. The pump then lets the deletion finish before the base fixture goes on.
    void TearDown() override {
        if (window) {
            window->dirty = false;
            window->Destroy();
        }
        pump_once();
        OwnerFrameTest::TearDown();
    }
    GamebookWindow* open(const fs::path& root) {
        window = new GamebookWindow(owner, sound_book(root));
        // Collects the addresses the window wants opened, so that a preview starts no browser and
        // a test can count them.
        window->open_page = [this](const std::string& address) { opened.push_back(address); };
        EXPECT_TRUE(pump_until([&] { return window->IsActive() && wxWindow::FindFocus() == window->passages; },
                               LONG_WAIT));
        // Leaves time for the window's own delayed focus return. If it fired later, it would pull
        // the focus away from the control a test has just chosen.
        pump_for(std::chrono::milliseconds(300));
        return window.get();
    }
    // Focuses control and waits until it has the keyboard.
    void focus(wxWindow* control) {
        control->SetFocus();
        EXPECT_TRUE(pump_until([&] { return window->IsActive() && wxWindow::FindFocus() == control; }, LONG_WAIT));
    }
    wxWeakRef<GamebookWindow> window;
    // Grows for as long as the fixture lives; a test that counts pages per step has to clear it
    // itself.
    std::vector<std::string> opened;
};

TEST_F(GamebookReleaseTest, EachKeyOfTheHookRunsItsCommandOnceAndTheRestReachTheFocusedControl) {
    TempDir temp;
    // A plain file cannot hold a folder, so a save to Blocked/Book is bound to fail and shows its
    // error box. That makes a save visible as a dialog, like the other commands.
    testing_support::write_file(temp / "Blocked", "a file where the project folder must go");
    GamebookWindow* w = open(temp / "Book");
    struct Case {
        const char* what;
        wxWindow* control;
        int key;
        int modifiers;
        bool blocked_save;  // a save then shows its one error box
        // The exact titles in order, so a command that runs twice fails the row just as one that
        // does not run.
        std::vector<std::string> dialogs;
        int pages_opened;
    };
    const std::vector<Case> cases = {
        {"Escape does not close", w->passages, WXK_ESCAPE, wxMOD_NONE, false, {}, 0},
        {"Ctrl+S", w->passages, 'S', wxMOD_CONTROL, true, {"Could not save gamebook"}, 0},
        {"Ctrl+Shift+S", w->text, 'S', wxMOD_CONTROL | wxMOD_SHIFT, true, {"Could not save gamebook"}, 0},
        {"Ctrl+E in the text", w->text, 'E', wxMOD_CONTROL, false, {"Passage details"}, 0},
        {"Ctrl+Shift+P", w->choices, 'P', wxMOD_CONTROL | wxMOD_SHIFT, false, {"Passage details"}, 0},
        {"Ctrl+Shift+C", w->passages, 'C', wxMOD_CONTROL | wxMOD_SHIFT, false, {"Choice details"}, 0},
        {"Ctrl+Shift+V in the text", w->text, 'V', wxMOD_CONTROL | wxMOD_SHIFT, false,
         {"Variable and statistic details"}, 0},
        {"Ctrl+F8", w->passages, WXK_F8, wxMOD_CONTROL, false, {"Gamebook Story Health"}, 0},
        {"F9", w->passages, WXK_F9, wxMOD_NONE, false, {}, 1},
        {"Shift+F9", w->title, WXK_F9, wxMOD_SHIFT, false, {}, 1},
        {"Ctrl+F11", w->passages, WXK_F11, wxMOD_CONTROL, false, {"Release built"}, 0},
    };
    // Gives the clipboard a known text. If Ctrl+Shift+V also reached the text field as a paste,
    // "PASTED" would show up there. The clipboard takes ownership of the data object.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("PASTED"));
        wxTheClipboard->Close();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one window, so the root is set anew each time; otherwise a blocked root
        // would carry over into the next row.
        w->project->root = (c.blocked_save ? temp / "Blocked" / "Book" : temp / "Book").string();
        opened.clear();
        focus(c.control);
        const wxString text = w->text->GetValue();
        // Every dialog is answered with Cancel, so that the details dialogs leave the book as it
        // was for the rows that follow.
        Dialogs dialogs;
        wxUIActionSimulator().Char(c.key, c.modifiers);
        if (!c.dialogs.empty())
            EXPECT_TRUE(pump_until([&] { return !dialogs.titles.empty(); }, LONG_WAIT));
        else
            pump_until([&] { return !opened.empty(); }, std::chrono::seconds(2));
        pump_for(std::chrono::milliseconds(300));  // room for a second run, which must not come
        EXPECT_EQ(dialogs.titles, c.dialogs);
        EXPECT_EQ(static_cast<int>(opened.size()), c.pages_opened);
        EXPECT_EQ(w->text->GetValue(), text) << "nothing typed or pasted";
        // Stops the test if the window is gone, because w is a plain pointer and is used right
        // after.
        ASSERT_TRUE(window) << "the window is still open";
        EXPECT_TRUE(w->IsShown());
    }
}

TEST_F(GamebookReleaseTest, TheClipboardKeysReachTheTextField) {
    TempDir temp;
    GamebookWindow* w = open(temp / "Book");
    focus(w->text);
    // Catches a clipboard key taken for a command, for example Ctrl+C opening the choice dialog.
    // The list must still be empty at the end.
    Dialogs dialogs;
    wxUIActionSimulator keys;
    keys.Char('A', wxMOD_CONTROL);
    keys.Char('X', wxMOD_CONTROL);
    // Waits for the cut to arrive, so that the pastes start from an empty field: two of them then
    // give "Boats.Boats.".
    EXPECT_TRUE(pump_until([&] { return w->text->GetValue().empty(); }, LONG_WAIT)) << "Ctrl+A, Ctrl+X";
    keys.Char('V', wxMOD_CONTROL);
    keys.Char('V', wxMOD_CONTROL);
    EXPECT_TRUE(pump_until([&] { return w->text->GetValue() == "Boats.Boats."; }, LONG_WAIT))
        << utf8_text(w->text->GetValue());
    keys.Char('A', wxMOD_CONTROL);
    keys.Char('C', wxMOD_CONTROL);
    // Drops the selection made by Ctrl+A. Without it the paste would replace the text by itself;
    // with it, the copied "Boats.Boats." is appended and "Boats." stands there four times.
    keys.Char(WXK_END);
    keys.Char('V', wxMOD_CONTROL);
    EXPECT_TRUE(pump_until([&] { return w->text->GetValue() == "Boats.Boats.Boats.Boats."; }, LONG_WAIT))
        << utf8_text(w->text->GetValue());
    EXPECT_TRUE(dialogs.titles.empty());
}

TEST_F(GamebookReleaseTest, ShiftF10AndTheMenuKeyOpenOnePopupOfTheFocusedListAndNoneInAField) {
    TempDir temp;
    GamebookWindow* w = open(temp / "Book");
    const std::vector<std::string> passage_popup = {"Add passage...", "Edit passage...", "Duplicate passage",
                                                    "Show passages linking here...", "Delete passage...",
                                                    "Make this the beginning"};
    struct Case {
        const char* what;
        wxWindow* control;
        int key, modifiers;
        int choice_row;  // selected before; -1 for none
        // No value means that none of the window's own popups may come.
        std::optional<std::vector<std::string>> entries;
    };
    const std::vector<Case> cases = {
        {"Shift+F10 in the passages", w->passages, WXK_F10, wxMOD_SHIFT, 0, passage_popup},
        {"the Menu key in the passages", w->passages, WXK_MENU, wxMOD_NONE, 0, passage_popup},
        {"Shift+F10 on a plain choice", w->choices, WXK_F10, wxMOD_SHIFT, 0,
         std::vector<std::string>{"Edit choice...", "Delete choice...", "-", "Add choice...", "Add random choice..."}},
        {"the Menu key on a random choice", w->choices, WXK_MENU, wxMOD_NONE, 1,
         std::vector<std::string>{"Edit random choice...", "Delete choice...", "-", "Add choice...",
                                  "Add random choice..."}},
        {"Shift+F10 with no choice selected", w->choices, WXK_F10, wxMOD_SHIFT, -1,
         std::vector<std::string>{"Add choice...", "Add random choice..."}},
        {"Shift+F10 in the title field", w->title, WXK_F10, wxMOD_SHIFT, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entries of the choice popup depend on the selected row, so each case sets it before
        // the key is pressed.
        if (c.choice_row < 0) w->choices->SetSelection(wxNOT_FOUND);
        else w->choices->SetSelection(c.choice_row);
        focus(c.control);
        std::optional<std::vector<std::string>> seen;
        int menus = 0;
        // The watch is set before the key is sent, because a popup menu keeps control until it
        // closes and the test could not look at it afterwards. Escape from inside the watch is
        // what lets it go on.
        when_ready([] { return shown_menu().has_value(); },
                   [&] {
                       seen = shown_menu();
                       // The action may also run when the time is up without a menu, so it looks
                       // again before counting.
                       if (!seen) return;
                       ++menus;
                       wxUIActionSimulator().Char(WXK_ESCAPE);
                       // A second popup would come up after the first is gone.
                       when_ready(
                           [] { return shown_menu().has_value(); },
                           [&] {
                               if (!shown_menu()) return;
                               ++menus;
                               wxUIActionSimulator().Char(WXK_ESCAPE);
                           },
                           std::chrono::seconds(2));
                   },
                   c.entries ? LONG_WAIT : std::chrono::seconds(2));
        wxUIActionSimulator().Char(c.key, c.modifiers);
        if (c.entries) {
            // Allows more than the watch itself, which may take up to LONG_WAIT before it has seen
            // the menu.
            EXPECT_TRUE(pump_until([&] { return seen.has_value(); }, LONG_WAIT + LONG_WAIT));
            EXPECT_EQ(seen, c.entries);
        }
        // Outlasts the two-second watch for a second popup. The count is then final, and that
        // watch no longer refers to locals of this round.
        pump_for(std::chrono::milliseconds(2500));
        if (c.entries) {
            EXPECT_EQ(menus, 1) << "one popup, not two";
        } else if (seen) {
            // The field's own editing menu may come; none of the window's.
            for (const char* ours : {"Add passage...", "Add choice..."})
                EXPECT_EQ(std::find(seen->begin(), seen->end(), ours), seen->end());
        }
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == c.control; }, LONG_WAIT))
            << "the focus back where it was";
        EXPECT_FALSE(w->dirty);
    }

    // After a choice popup, the Edit menu's stock entries are the passage's again.
    w->choices->SetSelection(0);
    // Closes the popup that the direct call below opens; that call would otherwise wait for a
    // user.
    when_ready([] { return shown_menu().has_value(); }, [] { wxUIActionSimulator().Char(WXK_ESCAPE); }, LONG_WAIT);
    w->_choice_context();
    Dialogs dialogs;
    // Sends the stock Edit command straight to the window. Edit serves passages and choices alike,
    // so the title of the dialog tells which of them the window took it for.
    wxCommandEvent edit(wxEVT_MENU, wxID_EDIT);
    w->ProcessWindowEvent(edit);
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Passage details"});
}

// Until the window is active the focus waits on its button: a list focused
// as the window shows is read before the window's title and role.
TEST_F(GamebookReleaseTest, TheHealthReportFocusesItsListOnlyOnceActive) {
    // The dialog is never shown here, so it cannot be active. What is checked is the widget GTK
    // has set to receive the keyboard: the OK button, not the list.
    HealthDialog dialog(nullptr, GamebookProject{});
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(dialog.GetHandle())),
              static_cast<GtkWidget*>(dialog.FindWindow(wxID_OK)->GetHandle()));
}

// The list is heard from its first row: what blocks the release comes first.
TEST_F(GamebookReleaseTest, TheHealthReportListsItsErrorsBeforeItsWarnings) {
    GamebookProject book = *sound_book("/nowhere");
    // Removing the only ending causes two warnings, one for the book and one for Cave, which now
    // has neither choices nor an ending.
    book.passages[1].ending.clear();              // the checks find warnings first...
    book.passages[0].choices[0].target = "gone";  // ...and this error after them
    HealthDialog dialog(nullptr, book);
    std::vector<std::string> rows;
    // Looks at the first three rows only; what the report lists after the problems does not matter
    // here.
    for (unsigned i = 0; i < dialog.results->GetCount() && i < 3; ++i)
        rows.push_back(utf8_text(dialog.results->GetString(i)));
    EXPECT_EQ(rows, (std::vector<std::string>{"Error: Choice 'Enter' in Harbour points to a missing passage.",
                                              "Warning: The gamebook has no ending passage.",
                                              "Warning: Cave has no choices or ending."}));
}

TEST_F(GamebookReleaseTest, TheHealthReportIsNamedFocusedOnItsListAndEscapeClosesIt) {
    TempDir temp;
    GamebookWindow* w = open(temp / "Book");
    bool checked = false;
    // Set up before health() is called, since a modal dialog does not return until it is closed.
    // The checks run inside its event loop.
    when_ready(
        [] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* d = dynamic_cast<HealthDialog*>(top); d && d->IsModal() && d->IsActive() &&
                                                                 wxWindow::FindFocus() == d->results)
                    return true;
            return false;
        },
        [&] {
            HealthDialog* d = nullptr;
            // The condition only reports that the dialog is there, so it has to be found again. If
            // the time ran out, there may be none, and the action returns with checked still
            // false.
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* found = dynamic_cast<HealthDialog*>(top)) d = found;
            if (!d) return;
            checked = true;
            EXPECT_EQ(utf8_text(d->GetTitle()), "Gamebook Story Health");
            EXPECT_EQ(utf8_text(d->GetName()), "Gamebook Story Health");
            EXPECT_EQ(utf8_text(d->results->GetName()), "Gamebook Story Health results");
            EXPECT_EQ(d->GetParent(), w);
            std::vector<std::string> rows;
            for (unsigned i = 0; i < d->results->GetCount(); ++i) rows.push_back(utf8_text(d->results->GetString(i)));
            // Cave has 2 incoming links, from Enter and from the random Gamble; the same two are
            // Harbour's outgoing ones, 1 of them random.
            EXPECT_EQ(rows, (std::vector<std::string>{
                                "Pass: No problems found.",
                                "Pathways: Harbour: 0 incoming, 2 outgoing, including 1 random destination",
                                "Pathways: Cave: 2 incoming, 0 outgoing"}));
            wxUIActionSimulator().Char(WXK_ESCAPE);
            // The first key of a process may be lost: one more, then the
            // dialog must be gone, or the test ends it.
            wxWeakRef<wxDialog> open(d);
            when_ready([open] { return !open || !open->IsModal(); },
                       [open] {
                           if (!open || !open->IsModal()) return;
                           wxUIActionSimulator().Char(WXK_ESCAPE);
                           when_ready([open] { return !open || !open->IsModal(); },
                                      [open] {
                                          if (!open || !open->IsModal()) return;
                                          ADD_FAILURE() << "Escape did not close the report";
                                          // Ends the dialog by force after recording the failure;
                                          // otherwise health() would not return and the whole run
                                          // would hang.
                                          open->EndModal(wxID_OK);
                                      },
                                      LONG_WAIT);
                       },
                       std::chrono::seconds(3));
        },
        LONG_WAIT);
    w->health();
    // Without this, a report that never came up would skip the checks above and still pass.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == w->passages; }, LONG_WAIT));
}

TEST_F(GamebookReleaseTest, SavingClearsTheMarkAndClosingAsksAboutWhatAManagerStillHolds) {
    TempDir temp;
    GamebookWindow* w = open(temp / "Book");
    // AppendText sends a text event as typing does, so the window marks itself without simulated
    // keys.
    w->text->AppendText(" More.");  // typed: marked
    EXPECT_EQ(utf8_text(w->GetTitle()), "Sound - Choice story creator *");
    EXPECT_TRUE(w->save());
    EXPECT_FALSE(w->dirty);
    EXPECT_EQ(utf8_text(w->GetTitle()), "Sound - Choice story creator");
    EXPECT_EQ(utf8_text(w->status->GetLabel()), "Gamebook saved.");
    // Read back from disk: the save has to bring the text still in the field into the passage
    // before it writes.
    EXPECT_EQ(open_gamebook(temp / "Book").passages[0].text, "Boats. More.");

    // A variable added in a manager still open after the save.
    w->manage_variables();
    w->manage_items();
    ASSERT_TRUE(w->_variables_window);
    // Goes into the project behind the window's back, so dirty stays false. Closing still has to
    // find out that the book differs from what was saved.
    w->project->variables.push_back({.name = "Luck"});
    {
        Dialogs dialogs(wxID_CANCEL);
        // Close returns false when the window refuses, which is what Cancel must lead to.
        EXPECT_FALSE(w->Close());
        EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Unsaved gamebook"});
        // The mask includes wxNO_DEFAULT to prove its absence: Yes, No and Cancel are offered and
        // No is not the preselected button.
        EXPECT_EQ(dialogs.styles[0] & (wxYES_NO | wxCANCEL | wxNO_DEFAULT), wxYES_NO | wxCANCEL);
    }
    EXPECT_TRUE(window) << "Cancel keeps the editor";
    // The managers are closed before the question is asked, so they stay closed even when the
    // answer keeps the editor open.
    EXPECT_FALSE(w->_variables_window) << "the managers closed";
    EXPECT_FALSE(w->_items_window);
    EXPECT_TRUE(open_gamebook(temp / "Book").variables.empty());
    {
        Dialogs dialogs(wxID_YES);
        EXPECT_TRUE(w->Close());
        // Asked again, because Cancel neither saved the variable nor dropped it.
        EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Unsaved gamebook"});
    }
    // The close only schedules the deletion, so the weak reference empties a little later.
    EXPECT_TRUE(pump_until([&] { return !window; }));
    const GamebookProject stored = open_gamebook(temp / "Book");
    ASSERT_EQ(stored.variables.size(), 1u);
    EXPECT_EQ(stored.variables[0].name, "Luck");
}

TEST_F(GamebookReleaseTest, EveryUnsavedChangeMarksTheTitle) {
    TempDir temp;
    GamebookWindow* w = open(temp / "Book");
    // Each change starts from a freshly saved, unmarked book, so the mark found afterwards must
    // come from that change and not from the one before.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the beginning moved",
         [&] {
             // Setting the id and reloading stands in for selecting the passage in the list. The
             // book starts at "h", so making "c" the beginning is a real change.
             w->current_id = "c";
             w->_load_current();
             w->make_start();
         }},
        {"a choice edited through its dialog",
         [&] {
             w->current_id = "h";
             w->_load_current();
             // Answers OK without showing the dialog, so nothing is typed into it. Accepting it is
             // enough to mark the book.
             Dialogs dialogs(wxID_OK);
             w->edit_choice();
             EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Choice details"});
         }},
        {"a manager closed",
         [&] {
             w->manage_variables();
             ASSERT_TRUE(w->_variables_window);
             // No variable was added. Closing the manager marks the book all the same.
             w->_variables_window->Close(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(w->save());
        EXPECT_EQ(utf8_text(w->GetTitle()), "Sound - Choice story creator");
        c.change();
        EXPECT_TRUE(w->dirty);
        EXPECT_EQ(utf8_text(w->GetTitle()), "Sound - Choice story creator *");
        // The accessible name is compared as well, since it is set apart from the visible title
        // and could lag behind it.
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(w->GetHandle())), "Sound - Choice story creator *");
    }
}

TEST_F(GamebookReleaseTest, AForcedCloseAsksYesOrNoAndGoesWhateverTheSave) {
    TempDir temp;
    testing_support::write_file(temp / "Blocked", "a file");
    // The project folder would have to lie inside a plain file, so the save attempted on closing
    // fails.
    GamebookWindow* w = open(temp / "Blocked" / "Book");
    w->dirty = true;
    Dialogs dialogs(wxID_YES);
    // A forced close cannot be refused, so the window must go even though the answer was Yes and
    // the save fails.
    w->Close(true);
    // The order shows the path taken: first the question, then the error of the save that Yes
    // started.
    EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Unsaved gamebook", "Could not save gamebook"}));
    EXPECT_EQ(dialogs.styles[0] & (wxYES_NO | wxCANCEL), wxYES_NO) << "no Cancel on a close that cannot be refused";
    EXPECT_TRUE(pump_until([&] { return !window; }));
}

TEST_F(GamebookReleaseTest, TheCreatorsCloseAsksADirtyGamebookWindowFirst) {
    TempDir temp;
    GamebookWindow* w = open(temp / "Book");
    w->dirty = true;
    {
        Dialogs dialogs(wxID_CANCEL);
        // False means that a child frame refused to close, so the owner must not close either.
        // Here the refusal comes from the Cancel in the gamebook's own question.
        EXPECT_FALSE(gui::close_child_frames(owner));
        EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Unsaved gamebook"});
    }
    EXPECT_TRUE(window);
    // The first hook has gone with its block, so this one alone answers the second attempt, with
    // No.
    Dialogs dialogs(wxID_NO);
    EXPECT_TRUE(gui::close_child_frames(owner));
    EXPECT_TRUE(pump_until([&] { return !window; }));
    // The book was never saved in this test, so a story file in the folder could only come from
    // the close.
    EXPECT_FALSE(fs::exists(temp / "Book" / "story.json")) << "No writes nothing";
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
