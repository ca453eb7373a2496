/*
 * Exercises the creator window on a live wxWidgets and GTK event loop: its home and project modes,
 * closing, focus, the source view and what assistive technology hears. A fixture owns a temporary
 * folder and a plain frame standing for the player; its open() obtains the window through
 * open_creator, and load_project switches it to project mode by setting its state directly. Focus
 * moves, showing and destruction finish in later turns of the loop, so the tests act, pump the
 * loop, and then check. Weak references tell whether a window has really gone.
 */
#include "creator_ui/inform/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "creator_ui/hub/creator_entry.h"
#include "dialogs/modal_script.h"
#include "gui/focus_utils.h"
#include "gui/window_closing.h"
#include "main/creator_handoff.h"
#include "main/session_fakes.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill::creator_ui {
namespace {

using testing_support::MessageBoxCatcher;
using testing_support::pump_once;
using testing_support::pump_until;
namespace fs = std::filesystem;

// Destroy() on a top-level window only queues the deletion, so a closed window can remain in
// wxTopLevelWindows until the loop is idle. Leaving out those scheduled for destruction makes the
// result mean windows still open.
std::vector<CreatorWindow*> creator_windows() {
    std::vector<CreatorWindow*> found;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* creator = dynamic_cast<CreatorWindow*>(w); creator && !wxTheApp->IsScheduledForDestruction(creator))
            found.push_back(creator);
    return found;
}

// Runs the event loop for a while, whatever happens.
void pump_for(std::chrono::milliseconds span) {
    // The condition can't come true, so pump_until ends only when the span runs out. That suits
    // checks that something does not happen, where there is no event to wait for.
    pump_until([] { return false; }, span);
}

class Creator : public ::testing::Test {
protected:
    // The wait is an ASSERT because a fatal failure in SetUp keeps the test body from running
    // without a visible player.
    void SetUp() override {
        player = new wxFrame(nullptr, wxID_ANY, "Player");
        player->Show();
        ASSERT_TRUE(pump_until([&] { return player->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // creator_windows() returns its own vector, so destroying windows does not disturb the
        // loop. The creators go before their player, and the final pump lets queued deletions run
        // before the temporary folder is removed along with the fixture.
        for (CreatorWindow* w : creator_windows()) w->Destroy();
        // Null when the test has already closed the player itself.
        if (player) player->Destroy();
        pump_once();
    }

    // Gives back the window that is already open if there is one, as the closing test relies on;
    // otherwise a new one. The wait uses EXPECT since gtest's ASSERT macros can't be used in a
    // function that returns a value.
    CreatorWindow* open() {
        CreatorWindow* window = open_creator(player, "program", home / "data");
        EXPECT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
        return window;
    }

    // Puts the window in the project mode, the explorer holding a category
    // node and two item nodes unless empty.
    void load_project(CreatorWindow* window, bool empty = false) {
        // The project is set without going through the window's New or Open commands, so no dialog
        // is involved. The tree is filled before the controls switch, so that rows exist by the
        // time it can take the focus; pass empty to test the opposite.
        window->project.emplace(home / "data" / "projects" / "Cellar", "Cellar");
        if (!empty) fill_explorer(window);
        window->_set_project_controls(true);
    }
    void fill_explorer(CreatorWindow* window) {
        // The tree control takes ownership of the data objects handed to it with each node, so
        // nothing here deletes them. The -1 arguments mean no icon.
        auto* rooms = new ExplorerNodeData();
        rooms->category = "Rooms";
        rooms->container = true;
        category = window->structure->AppendContainer(wxDataViewItem(), "Rooms, 1", -1, -1, rooms);
        auto* kitchen = new ExplorerNodeData();
        kitchen->category = "Rooms";
        kitchen->name = "Kitchen";
        kitchen->line = 3;
        item = window->structure->AppendItem(category, "Kitchen", -1, kitchen);
        auto* nameless = new ExplorerNodeData();
        nameless->category = "";
        nameless->name = "Lamp";
        uncategorised = window->structure->AppendItem(category, "Lamp", -1, nameless);
    }

    testing_support::TempDir home;
    wxFrame* player = nullptr;
    // Set by fill_explorer; until it runs they are invalid items and must not be selected.
    wxDataViewItem category, item, uncategorised;
};

TEST_F(Creator, OpensInTheHomeMode) {
    CreatorWindow* window = open();
    EXPECT_EQ(window->GetTitle().utf8_string(), "Create interactive fiction");
    EXPECT_EQ(window->GetName().utf8_string(), "Create interactive fiction");
    EXPECT_EQ(window->GetSize(), wxSize(900, 800));
    EXPECT_FALSE(window->project);
    EXPECT_FALSE(window->dirty);
    EXPECT_FALSE(window->_structure_timer.IsRunning());
    EXPECT_TRUE(fs::is_directory(home / "data" / "projects"));

    // Enabled and shown are separate columns because they differ: without a project the explorer
    // is visible but disabled, while the editor is both disabled and hidden.
    struct Row {
        wxWindow* control;
        const char* name;
        bool enabled;
        bool shown;
    };
    for (const Row& row : std::vector<Row>{
             {window->panel, "Interactive fiction creator", true, true},
             {window->project_status, "Current project", true, true},
             {window->new_button, "New parser or gamebook project", true, true},
             {window->open_button, "Open project", true, true},
             {window->save_button, "Save project", false, true},
             {window->structure, "Project explorer", false, true},
             {window->editor, "Inform source editor", false, false},
             {window->creator_status, "Creator status", true, true},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->GetName().utf8_string(), row.name);
        EXPECT_EQ(row.control->IsEnabled(), row.enabled);
        EXPECT_EQ(row.control->IsShownOnScreen(), row.shown);
    }
    EXPECT_EQ(window->new_button->GetLabel().utf8_string(), "New parser or gamebook project");
    EXPECT_EQ(window->project_status->GetLabel().utf8_string(), "No project is open.");
    EXPECT_EQ(window->creator_status->GetLabel().utf8_string(),
              "Create a new parser or gamebook project, or open an existing project.");
    EXPECT_FALSE(window->source_visible);
    EXPECT_FALSE(window->body_sizer->IsShown(window->editor_box));
    EXPECT_FALSE(window->source_menu_item->IsChecked());
    EXPECT_EQ(window->structure->GetParent(), window->structure_box->GetStaticBox());
    EXPECT_EQ(window->editor->GetParent(), window->editor_box->GetStaticBox());
    // The focus arrives through the event loop after the window appears, so it is waited for
    // instead of read once.
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->new_button; }));
}

TEST_F(Creator, AProjectsFileInTheWayIsToldInThePlayersBoxAndLeavesNoWindow) {
    // A regular file takes the name the window needs for its projects folder, so the folder can't
    // be created. The temporary stream closes at the end of its statement, which puts the file on
    // disk before the hand-off.
    fs::create_directories(home / "data");
    std::ofstream(home / "data" / "projects") << "not a folder";
    testing_support::ScriptedPrompter prompter;
    // The component's entry point ignores both callbacks and just opens the creator, so the
    // failure inside open_creator travels back through hand_off_to_creator, which has to report it
    // via the prompter.
    hand_off_to_creator([&] { return CreatorComponent{CREATOR_API_VERSION, [&](PlayGameCallback, RunTestCallback) {
                                                          open_creator(player, "program", home / "data");
                                                      }}; },
                        prompter, {}, {});
    pump_once();
    // A failure part of the way through opening must not leave a half-built window behind.
    EXPECT_TRUE(creator_windows().empty());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].caption, "Creator error");
    EXPECT_NE(prompter.messages[0].text.find("projects folder"), std::string::npos) << prompter.messages[0].text;
    EXPECT_TRUE(player->IsShown());

    // Once the way is clear, the next call builds the window.
    fs::remove(home / "data" / "projects");
    EXPECT_NE(open(), nullptr);
}

TEST_F(Creator, ClosingAsksOnlyWhenThereAreUnsavedChanges) {
    struct Case {
        const char* what;
        bool dirty;
        int answer;
        bool stays_open;
    };
    for (const Case& c : std::vector<Case>{{"unchanged", false, wxID_YES, false},
                                           {"changed, cancelled", true, wxID_CANCEL, true},
                                           {"changed, not saved", true, wxID_NO, false}}) {
        SCOPED_TRACE(c.what);
        // Close() may lead to the window's deletion, after which a raw pointer would dangle; the
        // weak reference turns null instead.
        wxWeakRef<CreatorWindow> window = open();
        window->dirty = c.dirty;
        // Supplies the answer to any message box and records it. In the unchanged case the answer
        // goes unused, as no box may appear.
        MessageBoxCatcher boxes(c.answer);
        EXPECT_EQ(window->Close(), c.stays_open ? false : true);
        pump_once();
        EXPECT_EQ(static_cast<bool>(window), c.stays_open);
        if (c.dirty) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].title, "Unsaved project");
            EXPECT_EQ(boxes.shown[0].message, "The current project has unsaved changes. Save them before continuing?");
            // wxNO_DEFAULT is in the mask but not in the expected value, so the check also demands
            // that No is not the default button.
            EXPECT_EQ(boxes.shown[0].style & (wxYES_NO | wxCANCEL | wxICON_QUESTION | wxNO_DEFAULT),
                      wxYES_NO | wxCANCEL | wxICON_QUESTION);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        if (window) {
            EXPECT_TRUE(window->dirty);
            // A second request while the window is open must return that same window, not another
            // one beside it.
            EXPECT_EQ(open(), window.get());
            window->Destroy();
            pump_once();
        } else {
            // Checked before open() runs again, so it reflects only what closing did: neither an
            // unchanged project nor the answer No may write a file.
            EXPECT_TRUE(fs::is_empty(home / "data" / "projects")) << "nothing written";
            EXPECT_NE(open(), nullptr) << "a fresh window";
            EXPECT_FALSE(creator_windows().front()->dirty);
            creator_windows().front()->Destroy();
            pump_once();
        }
    }
}

// Escape on the home screen goes back to the player, as closing does; with
// a project open it closes nothing.
TEST_F(Creator, EscapeLeavesTheHomeScreenOnly) {
    for (const bool with_project : {false, true}) {
        SCOPED_TRACE(with_project ? "a project open" : "the home screen");
        wxWeakRef<CreatorWindow> window = open();
        if (with_project) load_project(window);
        window->Raise();
        gui::focus_now(with_project ? static_cast<wxWindow*>(window->structure) : window->new_button);
        // The simulated key goes to whichever window has the keyboard, so the creator must be
        // active and hold the focus before Escape is sent.
        ASSERT_TRUE(pump_until([&] {
            return window->IsActive() && wxGetTopLevelParent(wxWindow::FindFocus()) == window.get();
        }));
        wxUIActionSimulator().Char(WXK_ESCAPE);
        // A fixed wait, because with a project open the expected outcome is that nothing happens.
        pump_for(std::chrono::milliseconds(300));
        // Open means both still alive and not queued for deletion. That must equal with_project:
        // true with a project, false on the home screen.
        EXPECT_EQ(static_cast<bool>(window) && !wxTheApp->IsScheduledForDestruction(window.get()), with_project);
        if (window) window->Destroy();
        pump_once();
    }
}

// A frame of its own under the creator that refuses to close, as a window
// with unsaved work whose user said Cancel.
struct VetoingFrame : wxFrame {
    explicit VetoingFrame(wxWindow* parent) : wxFrame(parent, wxID_ANY, "Unsaved gamebook") {
        // Binding this handler replaces the frame's default close handling, so it must call
        // Destroy() itself when it gives way. A close that can't be vetoed goes through even while
        // refuse is set.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            ++asked;
            if (refuse && event.CanVeto())
                event.Veto();
            else
                Destroy();
        });
    }
    bool refuse = true;
    int asked = 0;
};

TEST_F(Creator, ClosingAsksItsChildFramesFirstAndStaysWhenOneStays) {
    wxWeakRef<CreatorWindow> window = open();
    auto* child = new VetoingFrame(window.get());
    wxWeakRef<VetoingFrame> held(child);
    child->Show();
    EXPECT_FALSE(window->Close());
    pump_once();
    EXPECT_TRUE(window);
    ASSERT_TRUE(held);
    // One refusal is enough to keep the creator open, and the child must be asked just once for
    // each attempt.
    EXPECT_EQ(held->asked, 1);

    held->refuse = false;
    // With the child now giving way, the same call closes both windows.
    EXPECT_TRUE(window->Close());
    pump_once();
    EXPECT_FALSE(window);
    EXPECT_FALSE(held);
}

TEST_F(Creator, ThePlayersCloseGoesThroughTheCreatorsQuestion) {
    // The player's close, as its window runs it: child frames first.
    int player_closes = 0;
    player->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        if (!gui::close_child_frames(player)) {
            event.Veto();
            return;
        }
        ++player_closes;
        player->Destroy();
    });
    wxWeakRef<CreatorWindow> window = open();
    window->dirty = true;
    {
        // Each catcher lives only for its own block, so the first close is answered with Cancel
        // and the second with No, and each counts its own boxes.
        MessageBoxCatcher boxes(wxID_CANCEL);
        EXPECT_FALSE(player->Close());
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    pump_once();
    EXPECT_TRUE(window);
    EXPECT_EQ(player_closes, 0);
    {
        MessageBoxCatcher boxes(wxID_NO);
        EXPECT_TRUE(player->Close());
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    pump_once();
    EXPECT_FALSE(window);
    EXPECT_EQ(player_closes, 1);
    // The player has been destroyed by its own handler; clearing the pointer keeps TearDown from
    // destroying it again.
    player = nullptr;
}

TEST_F(Creator, FocusReturnsToTheExplorerLaterAndSaysWhatIsSelected) {
    CreatorWindow* window = open();
    const std::string home_status = window->creator_status->GetLabel().utf8_string();
    window->_restore_explorer_focus();
    pump_for(std::chrono::milliseconds(250));
    EXPECT_EQ(wxWindow::FindFocus(), window->new_button) << "nothing without a project";

    // The toolkit selects a row of a tree that takes the focus: empty, none is.
    load_project(window, true);
    EXPECT_TRUE(window->editor->IsEnabled());
    EXPECT_TRUE(window->structure->IsEnabled());
    EXPECT_FALSE(window->new_button->IsShown());
    EXPECT_FALSE(window->open_button->IsShown());
    EXPECT_FALSE(window->save_button->IsShown());
    // The focus may be reported on the tree control or on its inner window, so either counts as
    // being in the explorer.
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->structure->GetMainWindow() ||
                                        wxWindow::FindFocus() == window->structure; }));
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(window->creator_status->GetLabel().utf8_string(), home_status) << "no node selected";
    fill_explorer(window);

    // The focus comes back a moment later; the status keeps the result of
    // the command it came back from, since the screen reader reads the row.
    const auto in_explorer = [&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == window->structure->GetMainWindow() || focus == window->structure;
    };
    for (const wxDataViewItem& node : {category, item, uncategorised}) {
        window->structure->Select(node);
        window->creator_status->SetLabel("Added room: Kitchen.");
        // Project mode hides this button. It is shown again for the moment to give the focus
        // somewhere to be outside the tree.
        window->new_button->Show();
        window->new_button->SetFocus();
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->new_button; }));
        // The clock starts before the request, so the measured time can't be shorter than the real
        // delay. If one pump took 120 ms, the focus could rightly be back already, and the check
        // below is skipped.
        const auto asked = std::chrono::steady_clock::now();
        window->_restore_explorer_focus();
        pump_once();
        // A loaded machine may spend the whole delay in one turn of the loop.
        if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(100))
            EXPECT_FALSE(in_explorer()) << "not at once";
        ASSERT_TRUE(pump_until(in_explorer));
        EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(100));
        // Keeps the loop running after the focus is back, so a status text overwritten a little
        // late would still be caught.
        pump_for(std::chrono::milliseconds(150));
        EXPECT_EQ(window->creator_status->GetLabel().utf8_string(), "Added room: Kitchen.");
        window->new_button->Hide();
    }
}

TEST_F(Creator, APendingFocusReturnOutlivesItsWindowHarmlessly) {
    wxWeakRef<CreatorWindow> window = open();
    load_project(window.get());
    // Leaves a delayed focus return waiting while the window closes. The pump that follows gives
    // it time to come due after the window has gone, when it must not touch the deleted object.
    window->_restore_explorer_focus();
    EXPECT_TRUE(window->Close());
    pump_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(window);
}

TEST_F(Creator, TheSourceViewShowsAndHides) {
    CreatorWindow* window = open();
    // Laid out before it is shown, the window is on screen at once and
    // becomes the active one, focus on its first button, a moment later.
    ASSERT_TRUE(pump_until([&] { return window->IsActive() && wxWindow::FindFocus() == window->new_button; }));
    // Before a project: the empty, disabled editor shows; the focus stays.
    window->toggle_source_view();
    EXPECT_TRUE(window->source_visible);
    EXPECT_TRUE(window->body_sizer->IsShown(window->editor_box));
    EXPECT_TRUE(window->source_menu_item->IsChecked());
    pump_once();
    EXPECT_EQ(wxWindow::FindFocus(), window->new_button);
    // With an explicit flag the call sets the state; without one, as above, it flips it.
    window->toggle_source_view(nullptr, false);

    load_project(window);
    ASSERT_TRUE(pump_until([&] { return window->structure->IsShownOnScreen(); }));
    const std::string status = window->creator_status->GetLabel().utf8_string();
    // The second pass asks for the view when it is already shown. It must stay shown, not flip
    // off, and the focus must still be in the editor.
    for (int twice = 0; twice < 2; ++twice) {
        window->toggle_source_view(nullptr, true);
        EXPECT_TRUE(window->source_visible);
        EXPECT_TRUE(window->source_menu_item->IsChecked());
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->editor; }));
    }
    window->toggle_source_view();
    EXPECT_FALSE(window->source_visible);
    EXPECT_FALSE(window->body_sizer->IsShown(window->editor_box));
    EXPECT_FALSE(window->source_menu_item->IsChecked());
    // Hiding the editor takes the focus away from it, so it has to land in the explorer, either on
    // the control or on a direct child of it.
    EXPECT_TRUE(pump_until([&] { wxWindow* f = wxWindow::FindFocus();
                                 return f && (f == window->structure || f->GetParent() == window->structure); }));
    EXPECT_EQ(window->creator_status->GetLabel().utf8_string(), status);
}

}  // namespace
}  // namespace quill::creator_ui

namespace quill::creator_ui {
namespace {

// What a screen reader is told of a status line: its role and each change of text.
struct TextChanges {
    // Has the C signature GObject calls for this signal: the object, position and length of the
    // insertion, then the pointer given on connecting, here the counter itself.
    static void on_insert(AtkObject*, gint, gint, gpointer data) { ++static_cast<TextChanges*>(data)->inserts; }
    int inserts = 0;
};

TEST_F(Creator, EachStatusTextIsToldToTheScreenReader) {
    CreatorWindow* window = open();
    // The accessible object belongs to the widget, so it is borrowed and not released here.
    AtkObject* status = gtk_widget_get_accessible(static_cast<GtkWidget*>(window->creator_status->GetHandle()));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(atk_object_get_role(status), ATK_ROLE_STATUSBAR);
    EXPECT_STREQ(atk_object_get_name(status), "Creator status");
    TextChanges heard;
    const gulong handler = g_signal_connect(status, "text-changed::insert", G_CALLBACK(TextChanges::on_insert), &heard);
    // The last text repeats the one before it. Two commands can end with the same result, and the
    // second must be announced too, though the label looks unchanged.
    for (const char* text : {"Added room: Kitchen.", "Added room: Cellar.", "Added room: Cellar."}) {
        const int before = heard.inserts;
        window->creator_status->SetLabel(text);
        pump_once();
        // Asks for at least one insertion, not exactly one, as a single change may be reported in
        // several steps.
        EXPECT_GT(heard.inserts, before) << text;
    }
    // The counter is a local variable while the window lives on until TearDown, so the handler
    // must be removed before the counter goes out of scope.
    g_signal_handler_disconnect(status, handler);
}

}  // namespace
}  // namespace quill::creator_ui
