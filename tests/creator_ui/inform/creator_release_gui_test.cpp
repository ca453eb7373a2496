// The authoring modes, the guidance, the Release Centre and the studio in
// the real window, with the real dialogs, answered by real key presses where
// a user would press them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include "creator_ui/inform/development_studio.h"
#include "creator_ui/inform/dialogs/door_wizard.h"
#include "creator_ui/inform/dialogs/development_studio_dialog.h"
#include "creator_ui/inform/dialogs/mode_dialog.h"
#include "creator_ui/inform/dialogs/release_center_dialog.h"
#include "creator_window_fixture.h"
#include "support/atk_names.h"
#include "util/json_file.h"

namespace quill::creator_ui {
namespace {

using namespace testing_fixture;
using testing_support::settled;
using testing_support::when_ready;

// A title line and one room. Tests that need more append sentences to it.
const std::string LOST_KEY = "\"Lost Key\"\n\nThe Hall is a room.\n";

class CreatorReleaseCommands : public CreatorWindowTest {
protected:
    // An Inform project on disk with this source and mode, opened by the window.
    fs::path open_with_mode(const std::string& source, const std::string& mode) {
        // The project is saved first and then opened through the window's own dialog, so source
        // and mode come from the files. The root is returned for tests that read or remove them.
        CreatorProject made = create_project(stories(), "Lost Key", "");
        made.source = source;
        made.authoring_mode = mode;
        save_project(made);
        wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(made.root));
        EXPECT_TRUE(window->project);
        return made.root;
    }

    // The window active and the focus in the explorer, so that keys reach it.
    void make_active() {
        window->Raise();
        ASSERT_TRUE(pump_until([&] { return window->IsActive(); })) << "keys reach the active window only";
        for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
        // Time for the releases and the change of focus to be handled before a test sends its
        // first key.
        pump_for(std::chrono::milliseconds(300));
    }

    // The names a screen reader hears for the editor's focusable widgets.
    std::vector<std::string> editor_names() const {
        std::vector<std::string> names;
        // Accessible names belong to the GTK widgets, so the search starts from the native handle.
        // Tests compare the whole list, so a second focusable widget in the editor would fail as
        // well.
        testing_support::focusable_names(static_cast<GtkWidget*>(window->editor->GetHandle()), names);
        return names;
    }

    template <typename T>
    static T* focused_in() {
        // Gives the T that holds the focus, or null when nothing has the focus or it lies in
        // another kind of window. One call thus tells a step both that its dialog is up and that
        // keys will reach it.
        wxWindow* focus = wxWindow::FindFocus();
        return focus ? dynamic_cast<T*>(wxGetTopLevelParent(focus)) : nullptr;
    }

    // Runs each step's action once its condition holds, one after the other,
    // from timers, so that they run inside the modal loops they drive.
    struct Step {
        // Names the awaited state, not the action, for the message when it never comes.
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void run_steps(std::vector<Step> steps, std::size_t index = 0) {
        if (index >= steps.size()) return;
        // A copy, because steps is moved into the lambda below and a reference into it would not
        // survive that.
        const Step step = steps[index];
        // The lambda owns the list, as this call returns before the timer fires; mutable lets it
        // move the list on to the next step.
        when_ready(step.ready, [this, steps = std::move(steps), index, step]() mutable {
            // Asked again, as the callback also comes when the waiting has ended without the
            // condition being met.
            if (!step.ready()) {
                ADD_FAILURE() << "never ready: " << step.what;
                // The dialogs this drove must not wait for keys that never come.
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* modal = dynamic_cast<wxDialog*>(top); modal && modal->IsModal())
                        modal->EndModal(wxID_CANCEL);
                // Ends the chain, so reached keeps the number of steps that were begun.
                return;
            }
            // Counted before the action: the step at index 2 sets 3, so a test with three steps
            // expects 3 at the end.
            reached = index + 1;
            step.act();
            // The next wait begins only after this action, which keeps the steps in order.
            run_steps(std::move(steps), index + 1);
        });
    }

    wxUIActionSimulator keys;
    std::size_t reached = 0;
};

TEST_F(CreatorReleaseCommands, TheEditorIsHeardUnderTheNameOfTheStoredMode) {
    // ADVANCED shows that case is ignored, and Wizard-free that an unknown mode is named like
    // Intermediate.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Beginner", "Inform source editor, optional advanced editing"},
        {"ADVANCED", "Inform source editor, advanced mode"},
        {"Intermediate", "Inform source editor"},
        {"Wizard-free", "Inform source editor"},
    };
    for (const auto& [mode, name] : rows) {
        SCOPED_TRACE(mode);
        const fs::path root = open_with_mode(LOST_KEY, mode);
        EXPECT_EQ(editor_names(), std::vector<std::string>{name});
        // Opening another project asks nothing: this one is unchanged.
        EXPECT_FALSE(window->dirty);
        // Each round creates a project with the same name in the same place, so this folder is
        // removed before the next.
        fs::remove_all(root);
    }
}

TEST_F(CreatorReleaseCommands, ChoosingAModeRenamesTheEditorAndMarksTheProjectChanged) {
    open_with_mode(LOST_KEY, "Beginner");
    std::string preselected;
    wxTEST_DIALOG(window->_run_command(CreatorCommand::CHOOSE_MODE), ExpectDialog<dialogs::AuthoringModeDialog>([&](dialogs::AuthoringModeDialog& d) {
                      // Read before the selection changes, to see that the dialog opens on the
                      // stored mode.
                      preselected = d.value();
                      // Index 2 is Advanced, as the checks below show.
                      d.mode->SetSelection(2);
                      return static_cast<int>(wxID_OK);
                  }));
    EXPECT_EQ(preselected, "Beginner");
    EXPECT_EQ(window->project->authoring_mode, "Advanced");
    EXPECT_EQ(editor_names(), std::vector<std::string>{"Inform source editor, advanced mode"});
    EXPECT_TRUE(window->dirty);
    EXPECT_EQ(title(), "Lost Key * - Interactive fiction creator");
    EXPECT_EQ(status(), "Authoring mode changed to Advanced.");

    // Cancel changes nothing.
    window->save();
    // The save before this cleared the changed mark; otherwise the dirty check below could not
    // tell whether Cancel had left the project alone.
    wxTEST_DIALOG(window->_run_command(CreatorCommand::CHOOSE_MODE), ExpectDialog<dialogs::AuthoringModeDialog>([](dialogs::AuthoringModeDialog& d) {
                      d.mode->SetSelection(0);
                      return static_cast<int>(wxID_CANCEL);
                  }));
    EXPECT_EQ(window->project->authoring_mode, "Advanced");
    EXPECT_FALSE(window->dirty);
    EXPECT_EQ(editor_names(), std::vector<std::string>{"Inform source editor, advanced mode"});
}

TEST_F(CreatorReleaseCommands, YesToTheGuidanceRunsTheCommandAsItsMenuItemDoes) {
    // Two rooms, one object and no door, which is the state the guidance answers by offering a
    // door.
    open_with_mode(LOST_KEY + "The Cellar is a room.\nThe lamp is a thing in the Hall.\n", "Beginner");
    std::vector<CreatorCommand> ran;
    window->_command_probe = [&](CreatorCommand command) { ran.push_back(command); };
    long style = 0;
    std::vector<Box> seen;
    bool wizard = false;
    // The dialogs are expected in this order: Yes to the question has to open the door wizard
    // within the same call.
    wxTEST_DIALOG(window->_run_command(CreatorCommand::TEACH_ME), ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      seen.push_back({box.GetTitle().utf8_string(), box.GetMessage().utf8_string()});
                      style = box.GetMessageDialogStyle();
                      return static_cast<int>(wxID_YES);
                  }),
                  ExpectDialog<dialogs::DoorWizardDialog>([&](dialogs::DoorWizardDialog&) {
                      wizard = true;
                      return static_cast<int>(wxID_CANCEL);
                  }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "What to try next");
    EXPECT_EQ(seen[0].message, "You have rooms and objects, but no doors. Add a door?");
    EXPECT_TRUE(style & wxICON_INFORMATION);
    // Without wxNO_DEFAULT the Yes button is the default, so Enter accepts the suggestion.
    EXPECT_FALSE(style & wxNO_DEFAULT);
    // The probe sees ADD_DOOR because the guidance goes through the command path and does not open
    // the wizard directly.
    EXPECT_EQ(ran, (std::vector<CreatorCommand>{CreatorCommand::TEACH_ME, CreatorCommand::ADD_DOOR}));
    EXPECT_TRUE(wizard);

    // No starts nothing.
    ran.clear();
    // Only one answer is supplied, so a wizard opened after No would be an unexpected dialog.
    wxTEST_DIALOG(window->_run_command(CreatorCommand::TEACH_ME), box_answer(seen, wxID_NO));
    EXPECT_EQ(ran, std::vector<CreatorCommand>{CreatorCommand::TEACH_ME});
    EXPECT_FALSE(window->dirty);
}

TEST_F(CreatorReleaseCommands, AVersionTypedInTheReleaseCentreIsInTheProjectFileAfterEscape) {
    const fs::path root = open_with_mode(LOST_KEY, "Beginner");
    make_active();
    using Dialog = dialogs::ReleaseCenterDialog;
    // Set up before the dialog exists: Ctrl+F11 below leads into a modal loop, and the timers of
    // these steps fire inside it. Each condition waits for the focus or text the step before
    // should have brought about, so no key is sent early.
    run_steps({
        {"the Release Centre has the focus in its title",
         settled([] {
             Dialog* dialog = focused_in<Dialog>();
             return dialog && wxWindow::FindFocus() == dialog->title_control;
         }),
         [this] {
             // Two Tabs lead from the title to the version field; the next condition checks that
             // they arrived there.
             keys.Char(WXK_TAB);
             keys.Char(WXK_TAB);
         }},
        {"the version field has the focus",
         [] {
             Dialog* dialog = focused_in<Dialog>();
             return dialog && wxWindow::FindFocus() == dialog->release_version_control;
         },
         [this] {
             // Selects the old version, so that the typed text replaces it and is not added to it.
             keys.Char('A', wxMOD_CONTROL);
             keys.Text("2.5");
         }},
        {"the version is typed",
         [] {
             Dialog* dialog = focused_in<Dialog>();
             return dialog && dialog->release_version_control->GetValue() == "2.5";
         },
         [this] { keys.Char(WXK_ESCAPE); }},
    });
    keys.Char(WXK_F11, wxMOD_CONTROL);
    const fs::path metadata = root / "quill-project.json";
    // The file is read anew on each try. A missing entry reads as an empty string, which is not
    // 2.5, so the wait goes on.
    EXPECT_TRUE(pump_until([&] { return read_project_file(metadata).value("release_version", "") == "2.5"; }))
        << read_bytes(metadata);
    EXPECT_EQ(reached, 3u);
    EXPECT_EQ(window->project->release_version, "2.5");
    // The version is already on disk, so the project must not be left marked as changed.
    EXPECT_FALSE(window->dirty);
    EXPECT_TRUE(pump_until([&] { return window->IsActive(); })) << "player " << player->IsActive();
}

TEST_F(CreatorReleaseCommands, ASnapshotRestoredFromTheStudioByKeysIsInTheEditor) {
    const std::string first = "\"Lost Key\"\n\nThe Vault is a room.\n";
    const fs::path root = open_with_mode(first, "Beginner");
    {
        // The snapshot is taken while the file on disk still holds the Vault source.
        DevelopmentStore store(root);
        store.create_snapshot(window->project->source_path(), "Before build");
    }
    window->editor->SetValue(wx_text(LOST_KEY + "The Attic is a room.\n"));
    ASSERT_TRUE(window->save());
    // Now three texts differ: Vault in the snapshot, Hall and Attic in the saved file, and the
    // same with an unsaved line in the editor. Neither reloading the file nor keeping the editor's
    // text could pass for a restore.
    window->editor->AppendText("Typed and never saved.\n");
    ASSERT_TRUE(window->dirty);
    make_active();
    // This is the focus that the last check expects to find again.
    ASSERT_TRUE(pump_until([&] { return explorer_has_focus(); }));

    using Studio = dialogs::DevelopmentStudioDialog;
    // Looked up at each use, as the studio does not exist yet when the steps are built.
    const auto studio = [] { return focused_in<Studio>(); };
    // Two Rights lead to the page at index 2, Tab to the list, Home to its first entry, Tab to
    // Restore, then Space, and Enter on the question. For the question the focus must be outside
    // the studio while the creator window is inactive, which rules out a studio that has simply
    // closed.
    run_steps({
        // Without a recorded build the studio puts the focus on its page tabs.
        {"the page tabs have the focus",
         [&] { return studio() && wxWindow::FindFocus() == studio()->tabs; },
         [this] {
             keys.Char(WXK_RIGHT);
             keys.Char(WXK_RIGHT);
         }},
        {"the Snapshots page is shown", [&] { return studio() && studio()->tabs->GetSelection() == 2; },
         [this] { keys.Char(WXK_TAB); }},
        {"the snapshot list has the focus",
         [&] { return studio() && wxWindow::FindFocus() == studio()->snapshots; },
         [this] { keys.Char(WXK_HOME); }},
        {"the snapshot is selected", [&] { return studio() && studio()->snapshots->GetSelection() == 0; },
         [this] { keys.Char(WXK_TAB); }},
        {"Restore has the focus",
         [&] { return studio() && wxWindow::FindFocus() == studio()->restore_button; },
         [this] { keys.Char(' '); }},
        {"the question is up", [&] { return studio() == nullptr && !window->IsActive(); },
         [this] { keys.Char(WXK_RETURN); }},
    });
    keys.Char(WXK_F10, wxMOD_CONTROL);
    EXPECT_TRUE(pump_until([&] { return window->editor->GetValue().utf8_string() == first; }, std::chrono::seconds(10)))
        << window->editor->GetValue().utf8_string();
    EXPECT_EQ(reached, 6u);
    EXPECT_FALSE(window->dirty);
    EXPECT_EQ(title(), "Lost Key - Interactive fiction creator");
    // The restore reaches the file as well as the editor, which fits the cleared changed mark
    // above.
    EXPECT_EQ(read_bytes(window->project->source_path()), first);
    // rfind from position 0 can match only at the start, so the rest of the message is left open.
    EXPECT_EQ(status().rfind("Restored snapshot: ", 0), 0u) << status();
    EXPECT_EQ(node_labelled("Vault").IsOk(), true);
    // The restore raised no text event: no explorer refresh is pending.
    EXPECT_FALSE(window->_structure_timer.IsRunning());
    // Back in the window, where it was before the studio opened, and not in
    // whatever window the window manager would have activated.
    EXPECT_TRUE(pump_until([&] { return window->IsActive() && explorer_has_focus(); }))
        << "the player is active: " << player->IsActive();
}

}  // namespace
}  // namespace quill::creator_ui
