// The TADS window's health box, generated-text viewers and its
// close after a failed save, under the window manager on projects in a
// temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/window.h"
#include "dialogs/expect_dialog.h"
#include "dialogs/text_dialogs.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::tads {
namespace {

namespace fs = std::filesystem;
using testing_support::pump_until;
using testing_support::read_file;

// Each test gets a fresh two-room project, opened in a real window that has to become active
// before the test body runs. Message boxes are answered by expectations made with box(), which
// copy what they saw into a vector for checking afterwards.
class TadsWindowBuild : public ::testing::Test {
protected:
    void SetUp() override {
        parent = new wxFrame(nullptr, wxID_ANY, "Creator");
        TadsProject project = create_tads_project(temp.path(), "Harbour");
        // No room is called "nowhere", so the pier's west exit dangles. This is the one finding
        // the health test expects; the north exit below leads to a real room.
        project.rooms.push_back({.identifier = "pier", .name = "Pier", .exits = {{"west", "nowhere"}}});
        project.rooms.front().exits = {{"north", "pier"}};
        window = new TadsCreatorWindow(parent, std::move(project), temp.path(), temp.path());
        ASSERT_TRUE(pump_until([&] { return window->IsActive(); }));
    }
    void TearDown() override {
        // The weak reference turns null when the window is destroyed, so a test that closed its
        // window leaves nothing to destroy here.
        if (window) window->Destroy();
        parent->Destroy();
        // Destroying a frame is deferred to the event loop. The condition never holds, so this
        // simply runs the loop for 50 ms.
        pump_until([] { return false; }, std::chrono::milliseconds(50));
    }

    struct Box {
        std::string caption;
        std::string message;
        long style = 0;
    };
    // Answers one message box with answer, recording it.
    static testing_support::ExpectDialog<wxMessageDialog> box(std::vector<Box>& boxes, int answer = wxID_OK) {
        // The vector is captured by reference and must outlive the expectation; the answer is
        // copied.
        return testing_support::ExpectDialog<wxMessageDialog>([&boxes, answer](wxMessageDialog& d) {
            boxes.push_back({d.GetCaption().utf8_string(), d.GetMessage().utf8_string(), d.GetMessageDialogStyle()});
            return answer;
        });
    }

    testing_support::TempDir temp;
    wxFrame* parent = nullptr;
    wxWeakRef<TadsCreatorWindow> window;
};

TEST_F(TadsWindowBuild, TheHealthBoxWarnsOfEachFindingAndSaysWhenThereIsNone) {
    // The pier and the exits were added after create_tads_project returned, so a save made by the
    // health check would change this text.
    const std::string stored = read_file(window->project.metadata_path());
    std::vector<Box> boxes;
    wxTEST_DIALOG(window->check_health(), box(boxes));
    // Replacing the whole exit map drops the dangling west exit, and south leads back to the first
    // room, so the second check has nothing to report.
    window->project.rooms[1].exits = {{"south", window->project.rooms[0].identifier}};
    wxTEST_DIALOG(window->check_health(), box(boxes));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "TADS project health");
    EXPECT_EQ(boxes[0].message, "- Pier: west points to a missing room.");
    EXPECT_TRUE(boxes[0].style & wxICON_WARNING);
    EXPECT_EQ(boxes[1].message, "No obvious project problems found.");
    EXPECT_TRUE(boxes[1].style & wxICON_INFORMATION);
    // The report writes nothing.
    EXPECT_EQ(read_file(window->project.metadata_path()), stored);
}

TEST_F(TadsWindowBuild, TheMakefileViewerShowsTheSavedTextUnwrappedAndFocused) {
    std::string title, text, focused_on;
    long style = 0;
    wxSize size;
    // Registered before the viewer opens, because view_generated_makefile does not return until
    // the dialog ends. Waiting for the focus, not just for the dialog, lets the focus be checked
    // as well.
    testing_support::when_ready(
        [] {
            auto* focus = wxWindow::FindFocus();
            return focus && dynamic_cast<TextViewerDialog*>(wxGetTopLevelParent(focus));
        },
        [&] {
            auto* focus = wxWindow::FindFocus();
            auto* dialog = focus ? dynamic_cast<TextViewerDialog*>(wxGetTopLevelParent(focus)) : nullptr;
            if (!dialog) return;
            title = dialog->GetTitle().utf8_string();
            text = dialog->viewer->GetValue().utf8_string();
            style = dialog->viewer->GetWindowStyleFlag();
            size = dialog->GetSize();
            // Any other control is recorded by name, so a failure tells where the focus went.
            focused_on = focus == dialog->viewer ? "viewer" : focus->GetName().utf8_string();
            // Ends the modal loop, which lets the call under test return.
            dialog->EndModal(wxID_OK);
        });
    // Changed in memory only: the text can hold this title only if the viewer saves first.
    window->project.title = "Harbour Lights";
    window->view_generated_makefile();
    EXPECT_EQ(title, "Generated TADS makefile");
    EXPECT_EQ(focused_on, "viewer");
    // Freshly saved: the new title is in it.
    EXPECT_EQ(text, read_file(window->project.makefile_path()));
    EXPECT_NE(text.find("Harbour Lights"), std::string::npos);
    EXPECT_TRUE(style & wxTE_DONTWRAP);
    // As asked for, give or take what the window manager takes for its frame.
    EXPECT_EQ(size.GetWidth(), 820);
    // Heights from 612 to 628 pass.
    EXPECT_NEAR(size.GetHeight(), 620, 8);
}

TEST_F(TadsWindowBuild, AFailedSaveOpensNoViewer) {
    // What is shown is always freshly saved: a save that fails shows its
    // own box and no viewer.
    fs::remove(window->project.source_path());
    // A directory standing where the source file belongs makes writing it fail without changing
    // permissions.
    fs::create_directory(window->project.source_path());
    std::vector<Box> boxes;
    // Only a message box is expected, so a viewer opening after it would itself fail the test.
    wxTEST_DIALOG(window->view_generated_source(), box(boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Could not save TADS project");
}

TEST_F(TadsWindowBuild, AFileThatCannotBeReadIsToldUnderTheViewersTitle) {
    std::vector<Box> boxes;
    const fs::path missing = temp / "missing.t";
    // Called directly with a path that was never created, so no save comes first and only the
    // reading fails.
    wxTEST_DIALOG(window->_show_generated_text("Generated TADS source", missing), box(boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Generated TADS source");
    EXPECT_NE(boxes[0].message.find(missing.string()), std::string::npos) << boxes[0].message;
    EXPECT_TRUE(boxes[0].style & wxICON_ERROR);
}

TEST_F(TadsWindowBuild, ClosingAfterAFailedSaveAsksAndNoKeepsTheWindow) {
    fs::remove(window->project.source_path());
    fs::create_directory(window->project.source_path());
    std::vector<Box> boxes;
    // The boxes are answered in this order: OK to the failed save, then No to the question.
    wxTEST_DIALOG(window->Close(), box(boxes), box(boxes, wxID_NO));
    // A window that had accepted the close would be destroyed in this time; checked at once, it
    // could still look open.
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsShown());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Could not save TADS project");
    EXPECT_EQ(boxes[1].caption, "Close TADS creator");
    EXPECT_EQ(boxes[1].message, "Close without saving? The changes since the last successful save will be lost.");
    EXPECT_TRUE(boxes[1].style & wxNO_DEFAULT);
    EXPECT_TRUE(boxes[1].style & wxYES_NO);

    // The directory is still in the way, so the save fails again and the same two boxes come; Yes
    // now lets the window go.
    wxTEST_DIALOG(window->Close(), box(boxes), box(boxes, wxID_YES));
    EXPECT_TRUE(pump_until([&] { return !window; }));

    // A close that cannot be refused goes after the save's box alone.
    window = new TadsCreatorWindow(parent, open_tads_project(temp.path() / "Harbour.tads3"), temp.path(), temp.path());
    // The directory from the first half may still be there. Removing works on a file and on an
    // empty directory alike, so the next line starts from a free name.
    fs::remove(window->project.source_path());
    fs::create_directory(window->project.source_path());
    boxes.clear();
    // Close(true) cannot be vetoed. With one expectation given, a question after the failed save
    // would fail the test.
    wxTEST_DIALOG(window->Close(true), box(boxes));
    EXPECT_TRUE(pump_until([&] { return !window; }));
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace quill::creator_ui::tads
