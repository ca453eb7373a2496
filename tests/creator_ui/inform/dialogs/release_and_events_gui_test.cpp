// The Release Centre and the story events browser, shown modally and worked
// with real key presses: where the focus starts, how each ending is reached,
// packaging with the real release packaging into real folders (the folder
// chooser and the boxes answered through wx/testing.h), and the openers'
// loops that open a fresh dialog after Refresh or after an action.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "creator_ui/inform/dialogs/event_browser_dialog.h"
#include "creator_ui/inform/dialogs/release_center_dialog.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/inform/report_rows.h"
#include "dialogs/expect_dialog.h"
#include "gui/wx_text.h"
#include "support/focus.h"
#include "support/temp_dir.h"
#include "support/zip_tools.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

namespace fs = std::filesystem;
using testing_support::ExpectDialog;
using testing_support::read_file;
using testing_support::settled;
using testing_support::TempDir;
using testing_support::when_ready;
using testing_support::write_file;

// The key goes to whatever has the keyboard focus, not to a named control, so callers first wait
// until the right control holds it.
void press(int key) { wxUIActionSimulator().Char(key); }

// The dialog is modal and the focus has settled on the control.
bool focus_settled_on(wxDialog* dialog, wxWindow* control) {
    // IsModal is true only while ShowModal runs, so an action that waits for this cannot find the
    // condition met before the modal loop has started.
    return dialog->IsModal() && testing_support::focus_settled_on(dialog, control);
}

// Runs act once the focus has settled on the control.
void once_focused(wxDialog* dialog, wxWindow* control, std::function<void()> act) {
    // Callers queue this before ShowModal, which blocks, and the action then runs from inside the
    // modal loop. The two pointers are copied into the condition, so the dialog and the control
    // must still exist while it is polled.
    when_ready([=] { return focus_settled_on(dialog, control); }, std::move(act));
}

// Runs act after the event loop has had a moment with nothing to wait for.
void after_a_moment(std::function<void()> act) {
    // The deadline is fixed at the call. Tests use this wait to show that a key had no effect: 900
    // ms later the dialog must still be as it was.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
    when_ready([=] { return std::chrono::steady_clock::now() > until; }, std::move(act));
}

// Focuses the button and presses it with the space bar.
// Presses Space on the button once it has held the focus for a moment: a
// key sent the instant the focus comes back from a box that closed may be
// lost on a busy machine. A dialog the key did not end is ended with a
// failure a while later instead of waiting for ever.
void press_button(wxDialog* dialog, wxWindow* button) {
    // The focus is asked for at once, but the key is sent from a later callback, so this function
    // returns before the button has been pressed.
    button->SetFocus();
    when_ready(settled([=] { return focus_settled_on(dialog, button); }), [dialog] {
        press(WXK_SPACE);
        // The dialog is often a local of the test and may be destroyed before the next poll. The
        // weak reference turns null then, where a plain pointer would dangle.
        wxWeakRef<wxDialog> pressed(dialog);
        when_ready([pressed] { return !pressed || !pressed->IsModal(); },
                   [pressed] {
                       // The state is looked at again here to tell the two outcomes of the wait
                       // apart: a dialog that is gone or no longer modal needs nothing, and one
                       // still modal after ten seconds is reported and ended.
                       if (!pressed || !pressed->IsModal()) return;
                       ADD_FAILURE() << "Space on the button did not end " << pressed->GetTitle().utf8_string();
                       pressed->EndModal(wxID_ABORT);
                   },
                   std::chrono::seconds(10));
    });
}

// A click on the button, through the handlers bound to it.
void click(wxWindow* button) {
    // Unlike press_button this is synchronous: the handler, with any modal dialogs it shows, has
    // finished when the call returns. That is what lets wxTEST_DIALOG be wrapped around it.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Every modal dialog that is shown while it lives, by title, answered with
// Cancel: a dialog that should not have appeared is seen and cannot block.
class ShownDialogs : public wxModalDialogHook {
  public:
    // The hook is in force from construction to destruction, so the object's lifetime decides
    // which dialogs are caught. One that is already modal when it is created is not affected.
    ShownDialogs() { Register(); }
    ~ShownDialogs() override { Unregister(); }
    std::vector<std::string> titles;

  protected:
    int Enter(wxDialog* dialog) override {
        titles.push_back(dialog->GetTitle().utf8_string());
        // Any value but wxID_NONE makes ShowModal return that value at once, without putting the
        // dialog on the screen.
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Reads the texts as the list gives them out, one for each column, so a whole row can be compared
// with a single vector. The row must exist; tests check the item count first or know the row from
// the fixed order of the checks.
std::vector<std::string> row_cells(gui::ReportList* list, int row) {
    std::vector<std::string> cells;
    for (unsigned c = 0; c < list->GetColumnCount(); ++c)
        cells.push_back(list->GetTextValue(static_cast<unsigned>(row), c).utf8_string());
    return cells;
}

// ---------------------------------------------------------------- release centre

// Passes every check: one room, a test command, an ending, HELP and ABOUT.
const char* const READY_SOURCE =
    "\"The Lost Key\" by Tester\n\n"
    "The Hall is a room.\n"
    "Test me with \"look\".\n"
    "Every turn when the turn count is 5: end the story finally.\n"
    "Understand \"help\" as helping. Helping is an action applying to nothing.\n"
    "Instead of abouting: say \"By Tester.\"\n";

// A saved project with a recorded successful build whose game file exists,
// an empty output folder, and the packaging callback the creator window
// hands in: save, then package with the project's store.
struct ReleaseWorld {
    // The order of these members matters. The project is created inside dir, and store and output
    // take their paths from the two before them. Destruction runs backwards, so the temporary
    // folder outlives everything that points into it.
    TempDir dir;
    CreatorProject project = create_project(dir.path(), "Lost Key", "Tester");
    DevelopmentStore store{project.root};
    fs::path output = dir / "releases";
    int packagings = 0;

    // The game file is written before the build that names it is recorded. The output folder
    // starts empty, which lets tests show with fs::is_empty that a cancelled or refused release
    // left nothing behind.
    ReleaseWorld() {
        project.title = "The Lost Key";
        project.source = READY_SOURCE;
        project.release_description = "A short tale.";
        save_project(project);
        const fs::path game = project.root / "Build" / "output.ulx";
        write_file(game, "a built game");
        store.record_build(true, 0, "Compiled.", "", "Build completed.", game, 0, std::nullopt);
        fs::create_directories(output);
    }

    BuildReleaseCallback build_release() {
        // The callback holds a pointer to this world, so the world must outlive the dialog that is
        // given it; the tests declare the world first.
        return [this](const fs::path& folder) {
            // Counted before saving and packaging, so a refused attempt counts too: the blank
            // title test expects 1 although no release is made.
            ++packagings;
            save_project(project);
            return package_release(project, store, folder);
        };
    }

    // Computed anew from the project as it is now. A dialog given the result keeps that snapshot,
    // and a later call may judge differently.
    std::vector<ReleaseCheck> checks() const { return release_checks(project, store); }
    // Reads the project back from disk, so it differs from the project member until something has
    // saved the changes.
    CreatorProject saved() const { return open_project(project.root); }
};

// The folder chooser answered with `folder`, or cancelled for an empty one.
ExpectDialog<wxDirDialog> choose_folder(fs::path folder, std::string* message = nullptr) {
    // The pointer is copied into the handler, so the string it points to must live until the
    // chooser has been answered. A null pointer means the caller does not care about the message.
    return ExpectDialog<wxDirDialog>([=](wxDirDialog& chooser) {
        if (message) *message = chooser.GetMessage().utf8_string();
        if (folder.empty()) return static_cast<int>(wxID_CANCEL);
        // The qualified call runs the base class's SetPath and passes by any override in the
        // platform's own dialog.
        chooser.wxDirDialogBase::SetPath(wx_path(folder));
        return static_cast<int>(wxID_OK);
    });
}

// What a message box showed, copied out while the box existed. If no box came up the strings stay
// empty and the style 0, so checks on the title fail.
struct Box {
    std::string title, message;
    long style = 0;
};

ExpectDialog<wxMessageDialog> box_answer(Box& seen) {
    // The box is captured by reference and filled in when the message box is answered, so it must
    // outlive the wxTEST_DIALOG that uses this.
    return ExpectDialog<wxMessageDialog>([&seen](wxMessageDialog& box) {
        seen = {box.GetTitle().utf8_string(), box.GetMessage().utf8_string(), box.GetMessageDialogStyle()};
        return static_cast<int>(wxID_OK);
    });
}

TEST(ReleaseCenterDialog, ShowsTheDetailsAndOneChecklistRowPerCheck) {
    CreatorProject project("/tmp/Lost Key.inform", "The Lost Key");
    project.author = "Tester";
    project.release_version = "2.1";
    project.release_description = "First line.\nSecond line.";
    // Made by hand, one for each state, so the test depends on how the dialog shows a check and
    // not on how checks are computed. The stored "pass" is expected as "Pass", and so on for the
    // other two.
    const std::vector<ReleaseCheck> checks = {
        {"title", "pass", "Story title", "The Lost Key"},
        {"tests", "warning", "Automated testing", "No saved test has a transcript."},
        {"build", "blocker", "Successful build", "Build the story first."},
    };
    // The packaging callback is left empty, which is fine as long as the package button is not
    // pressed in this test.
    ReleaseCenterDialog dialog(nullptr, project, checks, {});
    EXPECT_EQ(dialog.GetTitle(), "Release Centre");
    EXPECT_EQ(dialog.GetSize(), wxSize(760, 650));
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog.title_control->GetValue(), "The Lost Key");
    EXPECT_EQ(dialog.author_control->GetValue(), "Tester");
    EXPECT_EQ(dialog.release_version_control->GetValue(), "2.1");
    EXPECT_EQ(dialog.description->GetValue(), "First line.\nSecond line.");
    EXPECT_EQ(dialog.title_control->GetHelpText(), "Title used in the release package metadata.");
    EXPECT_EQ(dialog.description->GetHelpText(), "Description or release notes stored with the release metadata.");

    ASSERT_EQ(dialog.readiness->GetColumnCount(), 3u);
    const std::vector<std::string> headings = {"State", "Check", "Details"};
    for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(dialog.readiness->GetColumn(c)->GetTitle().utf8_string(), headings[c]);
    ASSERT_EQ(dialog.readiness->GetItemCount(), 3);
    EXPECT_EQ(row_cells(dialog.readiness, 0), (std::vector<std::string>{"Pass", "Story title", "The Lost Key"}));
    EXPECT_EQ(row_cells(dialog.readiness, 1),
              (std::vector<std::string>{"Warning", "Automated testing", "No saved test has a transcript."}));
    EXPECT_EQ(row_cells(dialog.readiness, 2),
              (std::vector<std::string>{"Blocker", "Successful build", "Build the story first."}));
    EXPECT_EQ(dialog.readiness->selected_row(), wxNOT_FOUND);

    // Nothing is applied until asked; then the fields go in trimmed.
    dialog.title_control->ChangeValue("  The Found Key  ");
    dialog.author_control->ChangeValue(" \t ");
    // Trimming takes off outer white space alone: the author's space, tab and space become an
    // empty string, while the blank line between "One." and "Two." stays.
    dialog.description->ChangeValue("\nOne.\n\nTwo.\n\n");
    EXPECT_EQ(project.title, "The Lost Key");
    dialog.apply_metadata();
    EXPECT_EQ(project.title, "The Found Key");
    EXPECT_EQ(project.author, "");
    // The version field was not edited, so applying writes the same value back.
    EXPECT_EQ(project.release_version, "2.1");
    EXPECT_EQ(project.release_description, "One.\n\nTwo.");

    // The columns take their widths once on screen; the last one fills the rest.
    std::vector<int> widths;
    // The widths are read from inside the modal loop, where the list is on screen, and kept in a
    // vector because the checks run after the dialog has closed.
    once_focused(&dialog, dialog.title_control, [&] {
        for (unsigned c = 0; c < 3; ++c) widths.push_back(dialog.readiness->GetColumn(c)->GetWidth());
        press(WXK_ESCAPE);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[1], 180);
    // The first two columns take 280 of the dialog's 760 pixels, which leaves at most 480. Asking
    // for 400 allows for borders and a scroll bar.
    EXPECT_GE(widths[2], 400);
}

TEST(ReleaseCenterDialog, WithoutChecksTheListIsEmptyAndTheDialogStillWorks) {
    CreatorProject project("/tmp/Lost Key.inform", "The Lost Key");
    ReleaseCenterDialog dialog(nullptr, project, {}, {});
    EXPECT_EQ(dialog.readiness->GetItemCount(), 0);
    bool focused = false;
    once_focused(&dialog, dialog.title_control, [&] {
        focused = true;
        dialog.title_control->ChangeValue("Another");
        press(WXK_ESCAPE);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // Shows that the callback really ran, and so that the Title field got the focus even with
    // nothing in the list.
    EXPECT_TRUE(focused);
    // The dialog object outlives its modal loop, so its controls can still be read and applied
    // after ShowModal has returned.
    dialog.apply_metadata();
    EXPECT_EQ(project.title, "Another");
}

TEST(ReleaseCenterDialog, CloseEscapeAndTheCloseBoxCancelRefreshAppliesAndEnterDoesNothing) {
    CreatorProject project("/tmp/Lost Key.inform", "The Lost Key");
    const std::vector<ReleaseCheck> checks = {{"title", "pass", "Story title", "The Lost Key"}};
    int packagings = 0;
    // Stands in for packaging and just counts. None of the endings may call it, nor may Enter, so
    // the count must still be 0 at the end of the test.
    const BuildReleaseCallback counting = [&](const fs::path&) -> ReleasePackageResult {
        ++packagings;
        return {};
    };
    const struct {
        const char* how;
        int result;
    } cases[] = {{"refresh", wxID_APPLY}, {"close", wxID_CANCEL}, {"escape", wxID_CANCEL}, {"close box", wxID_CANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ReleaseCenterDialog dialog(nullptr, project, checks, counting);
        // Copied into a std::string so that the comparisons below are between texts; with const
        // char* they would compare addresses.
        const std::string how = c.how;
        once_focused(&dialog, dialog.title_control, [&dialog, how] {
            if (how == "refresh") press_button(&dialog, dialog.refresh_button);
            if (how == "close") press_button(&dialog, dialog.FindWindow(wxID_CANCEL));
            if (how == "escape") press(WXK_ESCAPE);
            // Asks GTK to close the window as the title bar's close button does, which goes
            // through the dialog's close handling and not through a key or a button.
            if (how == "close box") gtk_window_close(GTK_WINDOW(dialog.GetHandle()));
        });
        EXPECT_EQ(dialog.ShowModal(), c.result);
    }
    // Enter in the Title field neither packages nor closes: there is no default button.
    ReleaseCenterDialog dialog(nullptr, project, checks, counting);
    EXPECT_EQ(dialog.GetDefaultItem(), nullptr);
    bool still_open = false;
    std::unique_ptr<ShownDialogs> shown;
    once_focused(&dialog, dialog.title_control, [&] {
        // Created only now that the dialog is up. The hook sees each ShowModal, so one registered
        // earlier would answer this very dialog with Cancel before it appeared.
        shown = std::make_unique<ShownDialogs>();
        press(WXK_RETURN);
        after_a_moment([&] {
            // Noted before Escape is sent, since the dialog is expected to end after that. The
            // focus is checked too, so an Enter that moved on to another control would be seen.
            still_open = dialog.IsModal() && holds_focus(dialog.title_control);
            press(WXK_ESCAPE);
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(still_open);
    // The hook exists only if the callback ran, so this guards the dereference on the next line.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titles, std::vector<std::string>{});
    EXPECT_EQ(packagings, 0);
    EXPECT_EQ(dialog.title_control->GetValue(), "The Lost Key");
}

// Runs act inside the dialog's modal loop once the Title field has the
// focus, then notes whether the dialog is still open and ends it with Close.
int package_while_shown(ReleaseCenterDialog& dialog, bool& open_after, std::function<void()> act) {
    // The act is copied, while open_after is held by reference; that is sound because ShowModal
    // below blocks until the dialog has ended, and the caller's variable lives longer still.
    once_focused(&dialog, dialog.title_control, [&dialog, &open_after, act] {
        act();
        // Read straight after the act and before Close is pressed. The act must therefore be
        // synchronous, as click is, or this would be judged too early.
        open_after = dialog.IsModal() && dialog.IsShown();
        press_button(&dialog, dialog.FindWindow(wxID_CANCEL));
    });
    return dialog.ShowModal();
}

TEST(ReleaseCenterDialog, BuildsTheReleaseIntoTheChosenFolderAndStaysOpen) {
    ReleaseWorld world;
    ReleaseCenterDialog dialog(nullptr, world.project, world.checks(), world.build_release());
    dialog.description->ChangeValue("  Notes for this release.  ");
    std::string message;
    Box box;
    bool open_after = false;
    const int result = package_while_shown(dialog, open_after, [&] {
        // The expected dialogs are answered in the order given: the folder chooser first and then
        // the box with the outcome. One that is missing or of another kind fails the test.
        wxTEST_DIALOG(click(dialog.package_button), choose_folder(world.output, &message), box_answer(box));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(open_after);
    EXPECT_EQ(message, "Choose release output folder");
    // The message is expected to hold resolved paths, and the temporary folder may be reached
    // through a symbolic link, so the path is made canonical before comparing. The title "The Lost
    // Key" and version 1.0 give the name The-Lost-Key-1.0; ReleaseWorld sets no version itself.
    const fs::path folder = fs::canonical(world.output) / "The-Lost-Key-1.0";
    const fs::path archive = fs::canonical(world.output) / "The-Lost-Key-1.0.zip";
    EXPECT_EQ(box.title, "Release created");
    EXPECT_EQ(box.message, "Release created successfully.\n\nFolder: " + folder.string() + "\nZIP: " + archive.string());
    // The style is a set of flags, so the icon's bit is tested and not the whole value.
    EXPECT_TRUE(box.style & wxICON_INFORMATION);
    EXPECT_EQ(world.packagings, 1);
    EXPECT_TRUE(fs::is_regular_file(folder / "release.json"));
    const std::vector<std::string> members = testing_support::unzip_listing(archive);
    EXPECT_NE(std::find(members.begin(), members.end(), "The-Lost-Key-1.0/release.json"), members.end())
        << testing::PrintToString(members);
    EXPECT_NE(std::find(members.begin(), members.end(), "The-Lost-Key-1.0/output.ulx"), members.end());
    EXPECT_EQ(read_file(folder / "output.ulx"), "a built game");
    // Applied before packaging and saved by the callback.
    EXPECT_EQ(world.project.release_description, "Notes for this release.");
    // The project in memory and the one on disk are checked apart: the first shows that the field
    // was applied, the second that the callback saved it.
    EXPECT_EQ(world.saved().release_description, "Notes for this release.");
}

TEST(ReleaseCenterDialog, PackagingJudgesTheFieldsAsTheyAreNotTheChecklistShown) {
    ReleaseWorld world;
    ReleaseCenterDialog dialog(nullptr, world.project, world.checks(), world.build_release());
    ASSERT_EQ(row_cells(dialog.readiness, 0)[0], "Pass");
    ASSERT_EQ(row_cells(dialog.readiness, 0)[1], "Story title");
    // Blank once trimmed, while the checklist on screen still says Pass for the title. The two
    // disagree on purpose, so the outcome shows which one packaging goes by.
    dialog.title_control->ChangeValue("   ");
    Box box;
    bool open_after = false;
    package_while_shown(dialog, open_after, [&] {
        wxTEST_DIALOG(click(dialog.package_button), choose_folder(world.output), box_answer(box));
    });
    EXPECT_TRUE(open_after);
    EXPECT_EQ(box.title, "Could not build release");
    EXPECT_TRUE(box.style & wxICON_ERROR);
    // With 0 as the start position rfind can match at the very beginning only, so this asks
    // whether the message starts with these words.
    EXPECT_EQ(box.message.rfind("Release blockers remain: ", 0), 0u) << box.message;
    EXPECT_NE(box.message.find("Story title"), std::string::npos) << box.message;
    // The checklist is the one computed when the dialog opened.
    EXPECT_EQ(row_cells(dialog.readiness, 0)[0], "Pass");
    EXPECT_TRUE(fs::is_empty(world.output));
    EXPECT_EQ(dialog.title_control->GetValue(), "   ");
    // The callback was reached once, so the refusal came from there and not from the dialog
    // judging its own checklist.
    EXPECT_EQ(world.packagings, 1);
}

TEST(ReleaseCenterDialog, AnUnrelatedFolderOfTheReleasesNameIsRefusedAndLeftAlone) {
    ReleaseWorld world;
    // This path lies in a folder with exactly the name the release would take, and holds a file
    // that no release wrote.
    const fs::path theirs = world.output / "The-Lost-Key-1.0" / "notes.txt";
    write_file(theirs, "someone else's notes");
    ReleaseCenterDialog dialog(nullptr, world.project, world.checks(), world.build_release());
    Box box;
    bool open_after = false;
    package_while_shown(dialog, open_after, [&] {
        wxTEST_DIALOG(click(dialog.package_button), choose_folder(world.output), box_answer(box));
    });
    EXPECT_TRUE(open_after);
    EXPECT_EQ(box.title, "Could not build release");
    EXPECT_NE(box.message.find("is not an earlier release"), std::string::npos) << box.message;
    EXPECT_EQ(read_file(theirs), "someone else's notes");
    // Counts the entries in the folder. Just the one file may be there, so nothing was added
    // before the refusal.
    EXPECT_EQ(std::distance(fs::directory_iterator(theirs.parent_path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(world.output / "The-Lost-Key-1.0.zip"));
}

TEST(ReleaseCenterDialog, ACancelledChooserIsSilentAndTheEditsAreAlreadyInTheRecord) {
    ReleaseWorld world;
    ReleaseCenterDialog dialog(nullptr, world.project, world.checks(), world.build_release());
    dialog.author_control->ChangeValue("  Ann Smith ");
    bool open_after = false;
    // Any box would be an unexpected dialog here.
    package_while_shown(dialog, open_after, [&] { wxTEST_DIALOG(click(dialog.package_button), choose_folder({})); });
    EXPECT_TRUE(open_after);
    EXPECT_EQ(world.packagings, 0);
    EXPECT_EQ(world.project.author, "Ann Smith");
    // The edit is in the project in memory but not on disk, because saving is left to the callback
    // and a cancelled chooser does not get that far.
    EXPECT_EQ(world.saved().author, "Tester");
    EXPECT_TRUE(fs::is_empty(world.output));
}

// The creator window's Release Centre command: after every ending the
// details are applied and saved; Refresh opens a fresh dialog over checks
// computed anew. `during` runs in each dialog once its Title field has the
// focus, with the dialog's number from 0.
std::vector<int> run_release_center(ReleaseWorld& world,
                                    std::function<void(ReleaseCenterDialog&, int shown)> during) {
    std::vector<int> endings;
    // The bound keeps a dialog that keeps ending with Refresh from looping for ever; the caller
    // sees it as more endings than expected.
    for (int shown = 0; shown < 5; ++shown) {
        auto dialog = std::make_unique<ReleaseCenterDialog>(nullptr, world.project, world.checks(),
                                                            world.build_release());
        ReleaseCenterDialog* d = dialog.get();
        // The raw pointer stays valid for the callback because the dialog is destroyed only after
        // ShowModal has returned. Both it and the number are copied, as is the function to run.
        once_focused(d, d->title_control, [d, shown, during] { during(*d, shown); });
        const int ending = dialog->ShowModal();
        endings.push_back(ending);
        // This must come before the reset, as it reads the dialog's controls. The next round then
        // builds its dialog and its checks from the applied values.
        dialog->apply_metadata();
        save_project(world.project);
        dialog.reset();
        if (ending != wxID_APPLY) break;
    }
    return endings;
}

TEST(ReleaseCenterDialog, RefreshReopensWithTheTrimmedSavedValuesAndFocusInTheTitle) {
    ReleaseWorld world;
    // Emptied and saved so that the author check starts out as something other than Pass, and
    // Refresh has a visible change to show.
    world.project.author = "";
    save_project(world.project);
    std::vector<std::string> seen_titles, seen_authors;
    std::vector<std::vector<std::string>> author_rows;
    const std::vector<int> endings = run_release_center(world, [&](ReleaseCenterDialog& dialog, int shown) {
        seen_titles.push_back(dialog.title_control->GetValue().utf8_string());
        seen_authors.push_back(dialog.author_control->GetValue().utf8_string());
        // Row 1 is the author check, which the heading checks below confirm; row 0 is the title.
        author_rows.push_back(row_cells(dialog.readiness, 1));
        if (shown == 0) {
            // Selecting everything first makes the typed text replace the old title instead of
            // adding to it.
            dialog.title_control->SelectAll();
            wxUIActionSimulator().Text("  The Found Key ");
            // Simulated typing reaches the field through the event loop, so the test waits until
            // the whole text has arrived. Pressing Refresh sooner could apply half a title.
            when_ready([&dialog] { return dialog.title_control->GetValue() == "  The Found Key "; },
                       [&dialog] {
                           dialog.author_control->ChangeValue(" Ann ");
                           press_button(&dialog, dialog.refresh_button);
                       });
        } else {
            press(WXK_ESCAPE);
        }
    });
    EXPECT_EQ(endings, (std::vector<int>{wxID_APPLY, wxID_CANCEL}));
    // The first dialog is left with "  The Found Key " in its field, and the second opens with the
    // outer spaces gone, so the value went through the project and was not carried over from the
    // old control.
    EXPECT_EQ(seen_titles, (std::vector<std::string>{"The Lost Key", "The Found Key"}));
    EXPECT_EQ(seen_authors, (std::vector<std::string>{"", "Ann"}));
    ASSERT_EQ(author_rows.size(), 2u);
    EXPECT_EQ(author_rows[0][1], "Author");
    EXPECT_NE(author_rows[0][0], "Pass");
    EXPECT_EQ(author_rows[1], (std::vector<std::string>{"Pass", "Author", "Ann"}));
    EXPECT_EQ(world.saved().title, "The Found Key");
    EXPECT_EQ(world.saved().author, "Ann");
}

// ---------------------------------------------------------------- story events browser

ManagedLogicRule event(std::string name, std::string event_type, std::string subject = "") {
    ManagedLogicRule rule;
    rule.name = std::move(name);
    rule.event_type = std::move(event_type);
    rule.subject = std::move(subject);
    rule.actions = {{"Say message", "", "Something happens."}};
    return rule;
}

// Three managed events: on line 1, on line 42 and after it, with a
// hand-written rule between them that is not listed.
std::string three_events() {
    std::string source = logic_rule_source(event("Door creaks", "Player opens something", "oak door"));
    source += "\nThe Hall is a room.\nEvery turn: say \"Tick.\".\n";
    for (int line = 1; std::count(source.begin(), source.end(), '\n') < 40; ++line)
        source += "The Room " + std::to_string(line) + " is a room.\n";
    source = append_logic_block(source, event("Low health warning", "Every turn"));
    return append_logic_block(source, event("Kitchen welcome", "Player enters a room", "Kitchen"));
}

std::vector<std::string> list_rows(wxListBox* list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i).utf8_string());
    return rows;
}

// Binds the action buttons as the creator window does.
void bind_actions(EventBrowserDialog& dialog, EventBrowserAction& action) {
    const std::pair<wxButton*, const char*> buttons[] = {
        {dialog.new_button, "new"}, {dialog.edit_button, "edit"}, {dialog.delete_button, "delete"}};
    for (const auto& [button, value] : buttons)
        button->Bind(wxEVT_BUTTON, [&dialog, &action, value = std::string(value)](wxCommandEvent&) {
            // Set before the modal loop is ended, so the opener finds the right action as soon as
            // ShowModal returns wxID_OK.
            action = value;
            dialog.EndModal(wxID_OK);
        });
}

TEST(EventBrowserDialog, ListsTheEventsWithTheFirstSelectedAndFocusedAndRowsActivateNothing) {
    const std::vector<LogicBlockLocation> blocks = extract_logic_blocks(three_events());
    // Three blocks and not four, as the hand-written "Every turn" rule is left out. The checks
    // stop the test here because the rows below are indexed.
    ASSERT_EQ(blocks.size(), 3u);
    ASSERT_EQ(blocks[1].line, 42u);
    EventBrowserDialog dialog(nullptr, blocks);
    EventBrowserAction action = "close";
    bind_actions(dialog, action);
    EXPECT_EQ(dialog.GetTitle(), "Story events");
    EXPECT_EQ(dialog.GetSize(), wxSize(720, 560));
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog.GetDefaultItem(), nullptr);
    EXPECT_EQ(list_rows(dialog.list),
              (std::vector<std::string>{"Door creaks, Player opens something, line 1",
                                        "Low health warning, Every turn, line 42",
                                        "Kitchen welcome, Player enters a room, line " +
                                            std::to_string(blocks[2].line)}));
    EXPECT_EQ(dialog.selected_index(), 0);
    // Until the window is active the focus waits on a button: a list focused
    // as the window shows is read before the window's title and role.
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(dialog.GetHandle())),
              static_cast<GtkWidget*>(dialog.FindWindow(wxID_CANCEL)->GetHandle()));
    bool focused = false, open_after_enter = false, open_after_double_click = false;
    once_focused(&dialog, dialog.list, [&] {
        focused = true;
        press(WXK_RETURN);
        // Enter could end the dialog only after the key has been handled, so its state is read a
        // moment later. The double click is judged in the same way, after a wait of its own.
        after_a_moment([&] {
            open_after_enter = dialog.IsModal();
            const wxRect row = dialog.list->GetScreenRect();
            wxUIActionSimulator mouse;
            // A point a little way in from the list's top left corner, where the first row is.
            // That row is already selected, so the double click should leave the selection at 0.
            mouse.MouseMove(row.x + 40, row.y + 10);
            mouse.MouseDblClick();
            after_a_moment([&] {
                open_after_double_click = dialog.IsModal();
                press(WXK_ESCAPE);
            });
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(open_after_enter);
    EXPECT_TRUE(open_after_double_click);
    EXPECT_EQ(dialog.selected_index(), 0);
    // The action buttons are bound here, so an Enter or a double click that was passed on to one
    // of them would have changed this value.
    EXPECT_EQ(action, "close");
}

TEST(EventBrowserDialog, WithoutEventsNothingIsSelectedAndTheCloseBoxCancels) {
    // This source has a rule but none made as a managed event, so the list of blocks is empty.
    EventBrowserDialog dialog(nullptr, extract_logic_blocks("The Hall is a room.\nEvery turn: say \"Tick.\".\n"));
    EventBrowserAction action = "close";
    bind_actions(dialog, action);
    EXPECT_EQ(dialog.list->GetCount(), 0u);
    EXPECT_EQ(dialog.selected_index(), wxNOT_FOUND);
    bool focused = false;
    // The focus is expected on the list even when it has no rows.
    once_focused(&dialog, dialog.list, [&] {
        focused = true;
        gtk_window_close(GTK_WINDOW(dialog.GetHandle()));
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(focused);
    EXPECT_EQ(dialog.selected_index(), wxNOT_FOUND);
    EXPECT_EQ(action, "close");
}

TEST(EventBrowserDialog, UnboundActionButtonsDoNothingAndCloseCancels) {
    EventBrowserDialog dialog(nullptr, extract_logic_blocks(three_events()));
    std::vector<bool> open_after;
    once_focused(&dialog, dialog.list, [&] {
        // Each press_button also starts a ten-second watch that fails if the dialog is still open.
        // The three waits of 0.9 seconds add up to 2.7, so Close is pressed well before the first
        // watch runs out.
        press_button(&dialog, dialog.new_button);
        after_a_moment([&] {
            open_after.push_back(dialog.IsModal());
            press_button(&dialog, dialog.edit_button);
            after_a_moment([&] {
                open_after.push_back(dialog.IsModal());
                press_button(&dialog, dialog.delete_button);
                after_a_moment([&] {
                    open_after.push_back(dialog.IsModal());
                    press_button(&dialog, dialog.FindWindow(wxID_CANCEL));
                });
            });
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // One entry for each of the three buttons. A dialog that ended early would give a false here,
    // or fewer entries.
    EXPECT_EQ(open_after, (std::vector<bool>{true, true, true}));
}

TEST(EventBrowserDialog, BoundButtonsEndWithOkAndTheActionAndEscapeKeepsClose) {
    const std::vector<LogicBlockLocation> blocks = extract_logic_blocks(three_events());
    const struct {
        const char* press;
        int result;
        const char* action;
        int selected;
    } cases[] = {
        {"new", wxID_OK, "new", 0},         {"edit", wxID_OK, "edit", 1}, {"delete", wxID_OK, "delete", 2},
        {"close", wxID_CANCEL, "close", 0}, {"escape", wxID_CANCEL, "close", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        EventBrowserDialog dialog(nullptr, blocks);
        EventBrowserAction action = "close";
        bind_actions(dialog, action);
        // The callback gets its own copies of the case's name and row, so it does not depend on
        // the loop variable.
        const std::string which = c.press;
        const int selected = c.selected;
        once_focused(&dialog, dialog.list, [&dialog, which, selected] {
            // The arrows move the selection to the row the action is for.
            for (int i = 0; i < selected; ++i) press(WXK_DOWN);
            // The arrow keys are handled later by the event loop. Acting before the selection has
            // reached the row would press the button for the wrong event.
            when_ready([&dialog, selected] { return dialog.list->GetSelection() == selected; },
                       [&dialog, which] {
                           if (which == "new") press_button(&dialog, dialog.new_button);
                           if (which == "edit") press_button(&dialog, dialog.edit_button);
                           if (which == "delete") press_button(&dialog, dialog.delete_button);
                           if (which == "close") press_button(&dialog, dialog.FindWindow(wxID_CANCEL));
                           if (which == "escape") press(WXK_ESCAPE);
                       });
        });
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(action, c.action);
        // The selection can still be read after the dialog has ended, and it is kept on Cancel
        // too: the escape case moves to row 1 and expects 1.
        EXPECT_EQ(dialog.selected_index(), c.selected);
    }
}

TEST(EventBrowserDialog, TheOpenerDeletesTheSelectedEventAndOpensAFreshBrowser) {
    // The creator window's loop, with Delete confirmed: read the blocks,
    // show, act on the selected index, and open a fresh browser until closed.
    std::string source = three_events();
    std::vector<std::vector<std::string>> rows_shown;
    std::vector<int> selected_shown;
    // Two rounds are expected: the first deletes row 1 and the second is closed with Escape. The
    // limit of five stops the loop should the browser keep ending with wxID_OK.
    for (int shown = 0; shown < 5; ++shown) {
        auto dialog = std::make_unique<EventBrowserDialog>(nullptr, extract_logic_blocks(source));
        EventBrowserAction action = "close";
        bind_actions(*dialog, action);
        rows_shown.push_back(list_rows(dialog->list));
        EventBrowserDialog* d = dialog.get();
        once_focused(d, d->list, [d, shown] {
            if (shown > 0) {
                press(WXK_ESCAPE);
            } else {
                press(WXK_DOWN);
                when_ready([d] { return d->list->GetSelection() == 1; }, [d] { press_button(d, d->delete_button); });
            }
        });
        const int ending = dialog->ShowModal();
        selected_shown.push_back(dialog->selected_index());
        if (ending != wxID_OK) break;
        const int index = dialog->selected_index();
        // The blocks are copied, and the index read, before the dialog that owns them is
        // destroyed.
        const std::vector<LogicBlockLocation> blocks = dialog->blocks;
        dialog.reset();
        ASSERT_EQ(action, "delete");
        ASSERT_GE(index, 0);
        // The block describes a place in the source this browser was opened on, so it is used
        // before that source changes. The next round extracts the blocks again, as those below the
        // deleted one have moved.
        source = delete_logic_block(source, blocks[static_cast<std::size_t>(index)]);
    }
    ASSERT_EQ(rows_shown.size(), 2u);
    EXPECT_EQ(rows_shown[0].size(), 3u);
    EXPECT_EQ(rows_shown[1].size(), 2u);
    EXPECT_EQ(rows_shown[1][0], "Door creaks, Player opens something, line 1");
    // Only the start is compared, since the line number of this event changes once the block above
    // it is removed.
    EXPECT_EQ(rows_shown[1][1].rfind("Kitchen welcome, Player enters a room, line ", 0), 0u);
    // The first browser ended with row 1 selected. The fresh one starts at row 0 again and does
    // not take over the old selection.
    EXPECT_EQ(selected_shown, (std::vector<int>{1, 0}));
    EXPECT_EQ(source.find("Low health warning"), std::string::npos);
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
