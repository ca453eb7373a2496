/*
 * Builds a player frame and a creator window for each test, keeps their files under one temporary
 * folder, and destroys both windows afterwards. The free functions return ExpectDialog objects
 * that answer a dialog in code, and open_inform uses one to load a saved project through the
 * window's own command. The remaining fixture methods read the window's labels, focus and explorer
 * tree, so they need SetUp to have finished.
 */
#pragma once
// A creator window over temporary folders for the lifecycle and explorer
// tests, with the ways those tests drive it: the new-project dialog and the
// folder chooser answered through wx/testing.h, message boxes read, the
// explorer's rows listed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include "creator_ui/hub/creator_hub.h"
#include "creator_ui/hub/new_project.h"
#include "creator_ui/inform/main_window.h"
#include "creator_ui/inform/project_storage.h"
#include "dialogs/expect_dialog.h"
#include "gui/wx_text.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::testing_fixture {

namespace fs = std::filesystem;
using testing_support::ExpectDialog;
using testing_support::pump_once;
using testing_support::pump_until;

inline void pump_for(std::chrono::milliseconds span) {
    // The condition is never true, so the loop handles events until the time is up.
    pump_until([] { return false; }, span);
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string.
inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& file, const std::string& bytes) {
    // Missing parent folders are created first, because ofstream creates files but not folders.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// One message box as it was shown.
struct Box {
    std::string title;
    std::string message;
};

// Answers the next message box with `answer` and keeps what it said.
inline ExpectDialog<wxMessageDialog> box_answer(std::vector<Box>& seen, int answer = wxID_OK) {
    // `seen` is held by reference and must outlive the returned object, while `answer` is copied.
    return ExpectDialog<wxMessageDialog>([&seen, answer](wxMessageDialog& box) {
        seen.push_back({box.GetTitle().utf8_string(), box.GetMessage().utf8_string()});
        return answer;
    });
}

// Fills the new-project dialog and ends it with `answer`.
inline ExpectDialog<dialogs::NewProjectDialog> new_project_answer(std::string name, std::string author,
                                                                  fs::path folder, int type, int answer = wxID_OK) {
    // Captures copies, because the callback runs after this function has returned and its
    // parameters are gone.
    return ExpectDialog<dialogs::NewProjectDialog>([=](dialogs::NewProjectDialog& dialog) {
        dialog.name->SetValue(wx_text(name));
        dialog.author->SetValue(wx_text(author));
        dialog.directory->SetValue(wx_path(folder));
        dialog.project_type->SetSelection(type);
        return answer;
    });
}

// Picks `folder` in the folder chooser, or cancels it for an empty one.
inline ExpectDialog<wxDirDialog> chooser_answer(fs::path folder, std::string* message = nullptr,
                                                std::string* name = nullptr) {
    // The two pointers are copied but not their targets, so the strings must still exist when the
    // chooser opens. Either may be null. They are filled before the empty-folder test, so a
    // cancelled chooser reports its texts too.
    return ExpectDialog<wxDirDialog>([=](wxDirDialog& chooser) {
        if (message) *message = chooser.GetMessage().utf8_string();
        if (name) *name = chooser.GetName().utf8_string();
        // The casts make the callback return int instead of the enumeration type of the wxID
        // constants.
        if (folder.empty()) return static_cast<int>(wxID_CANCEL);
        // The qualified name calls the base class version directly and bypasses an override in the
        // platform's own dialog class.
        chooser.wxDirDialogBase::SetPath(wx_path(folder));
        return static_cast<int>(wxID_OK);
    });
}

inline constexpr int INFORM = 0, TADS = 1, GAMEBOOK = 2;

// One explorer row and the labels of the rows beneath it.
struct Row {
    std::string label;
    bool expanded = false;
    std::vector<std::string> children{};
    // Compares label, expanded state and children, with the children in order.
    bool operator==(const Row&) const = default;
    // GoogleTest finds this by argument lookup and uses it in failure messages. A row "Rooms",
    // expanded, with the child "Cellar" prints as {"Rooms", expanded, "Cellar"}.
    friend void PrintTo(const Row& row, std::ostream* out) {
        *out << "{\"" << row.label << "\", " << (row.expanded ? "expanded" : "collapsed");
        for (const std::string& child : row.children) *out << ", \"" << child << "\"";
        *out << "}";
    }
};

class CreatorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = new wxFrame(nullptr, wxID_ANY, "Player");
        player->Show();
        ASSERT_TRUE(pump_until([&] { return player->IsShownOnScreen(); }));
        window = make_creator_window(player, "program", home / "data");
        ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
        fs::create_directories(stories());
    }
    // GoogleTest runs this even when SetUp fails, so `window` can still be null if the player
    // never appeared.
    void TearDown() override {
        // The window's own close would ask about unsaved changes.
        if (window) window->Destroy();
        player->Destroy();
        // Destroy on a top-level window is carried out later by the event loop, so the loop has to
        // run once more.
        pump_once();
    }

    fs::path stories() const { return home / "stories"; }
    std::string title() const { return window->GetTitle().utf8_string(); }
    std::string status() const { return window->creator_status->GetLabel().utf8_string(); }
    std::string project_line() const { return window->project_status->GetLabel().utf8_string(); }

    // An Inform project on disk with this source, loaded through the window's
    // own open command.
    fs::path open_inform(const std::string& name, const std::string& source) {
        // The source is put in and saved before the window opens the folder, so the text arrives
        // by the normal loading path.
        CreatorProject made = create_project(stories(), name, "");
        made.source = source;
        save_project(made);
        wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(made.root));
        // The fatal ASSERT macros need a function returning void, so this one uses EXPECT.
        EXPECT_TRUE(window->project);
        return made.root;
    }

    bool explorer_has_focus() const {
        wxWindow* focus = wxWindow::FindFocus();
        // The tree control may hand the focus to a child window inside it, so a direct child
        // counts as well.
        return focus && (focus == window->structure || focus->GetParent() == window->structure);
    }

    std::vector<Row> rows() const {
        std::vector<Row> found;
        wxDataViewTreeCtrl* tree = window->structure;
        // A default-constructed item stands for the tree's invisible root.
        const wxDataViewItem root;
        for (int i = 0; i < tree->GetChildCount(root); ++i) {
            const wxDataViewItem node = tree->GetNthChild(root, i);
            // Reads two levels only; anything below a child row is not listed.
            Row row{tree->GetItemText(node).utf8_string(), tree->IsExpanded(node)};
            for (int k = 0; k < tree->GetChildCount(node); ++k)
                row.children.push_back(tree->GetItemText(tree->GetNthChild(node, k)).utf8_string());
            found.push_back(row);
        }
        return found;
    }

    // Checks each top row and then its children before the next top row, and the first match wins
    // when labels repeat. With no match the returned item is invalid.
    wxDataViewItem node_labelled(const std::string& label) const {
        wxDataViewTreeCtrl* tree = window->structure;
        const wxDataViewItem root;
        for (int i = 0; i < tree->GetChildCount(root); ++i) {
            const wxDataViewItem node = tree->GetNthChild(root, i);
            if (tree->GetItemText(node).utf8_string() == label) return node;
            for (int k = 0; k < tree->GetChildCount(node); ++k) {
                const wxDataViewItem child = tree->GetNthChild(node, k);
                if (tree->GetItemText(child).utf8_string() == label) return child;
            }
        }
        return {};
    }

    // Destroyed with the fixture, after TearDown has dealt with the windows.
    testing_support::TempDir home;
    // Plain pointers, because wxWidgets deletes the windows itself after Destroy.
    wxFrame* player = nullptr;
    CreatorWindow* window = nullptr;
};

}  // namespace quill::creator_ui::testing_fixture
