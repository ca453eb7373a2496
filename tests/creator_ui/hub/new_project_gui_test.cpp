/*
 * Drives NewProjectDialog without running it modally: a test builds the dialog, writes to its
 * controls and reads the result through values(). Browsing is tested by sending the button a
 * made-up click while a hook answers the folder chooser in the user's place. The table tests build
 * a new dialog for every row, so text from one row cannot reach the next.
 */
#include "creator_ui/hub/new_project.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filename.h>

#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::ExpectDialog;

TEST(NewProjectDialogState, StartsEmptyOnTheFirstTypeWithTheDefaultFolder) {
    NewProjectDialog dialog(nullptr, "/home/author/Stories");
    EXPECT_EQ(dialog.GetTitle(), "Create a new interactive fiction project");
    EXPECT_TRUE(dialog.name->IsEmpty());
    EXPECT_TRUE(dialog.author->IsEmpty());
    EXPECT_EQ(dialog.project_type->GetSelection(), 0);
    EXPECT_EQ(dialog.project_type->GetCount(), 3u);
    EXPECT_EQ(dialog.directory->GetValue(), "/home/author/Stories");
    EXPECT_EQ(dialog.values(), (NewProjectValues{"", "", "/home/author/Stories", "parser"}));
    // Fitted, with the minimum width the three story types need beside one another.
    EXPECT_EQ(dialog.GetMinSize().GetWidth(), 560);
    // The fitted height is also the minimum, so the dialog cannot be made too short for its
    // controls.
    EXPECT_EQ(dialog.GetMinSize().GetHeight(), dialog.GetSize().GetHeight());
    EXPECT_GE(dialog.GetSize().GetWidth(), 560);
    EXPECT_GE(dialog.GetSize().GetWidth(), dialog.GetBestSize().GetWidth()) << "nothing cut off";
    EXPECT_LE(dialog.GetSize().GetWidth(), wxDisplay(0u).GetClientArea().GetWidth()) << "fits the screen";
}

TEST(NewProjectDialogAnswers, TextAsTypedAndEachStoryType) {
    // Name and author come back exactly as typed, blanks included, but a folder of nothing but
    // blanks counts as no folder. Types 0, 1 and 2 give parser, tads3 and gamebook. A relative
    // folder such as stories is handed back without being made absolute.
    const struct {
        const char* what;
        const char* name;
        const char* author;
        int type;
        const char* folder;
        NewProjectValues expected;
    } cases[] = {
        {"parser", "Cellar", "Ann", 0, "/srv/if", {"Cellar", "Ann", "/srv/if", "parser"}},
        {"tads3", "Cellar", "", 1, "/srv/if", {"Cellar", "", "/srv/if", "tads3"}},
        {"gamebook", "Cellar", "", 2, "/srv/if", {"Cellar", "", "/srv/if", "gamebook"}},
        {"blanks kept", "  The Cellar ", " Ann  Lee ", 0, "/srv/if",
         {"  The Cellar ", " Ann  Lee ", "/srv/if", "parser"}},
        {"empty name", "", "", 0, "/srv/if", {"", "", "/srv/if", "parser"}},
        {"empty folder", "Cellar", "", 0, "", {"Cellar", "", "", "parser"}},
        {"blank folder", "Cellar", "", 0, "  \t", {"Cellar", "", "", "parser"}},
        {"relative folder", "Cellar", "", 1, "stories", {"Cellar", "", "stories", "tads3"}},
        {"non-ASCII", "K\u00fcche", "Bj\u00f6rk", 2, "/srv/Geschichten \u00fcber",
         {"K\u00fcche", "Bj\u00f6rk", "/srv/Geschichten \u00fcber", "gamebook"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewProjectDialog dialog(nullptr, "/home/author/Stories");
        dialog.name->SetValue(wxString::FromUTF8(c.name));
        dialog.author->SetValue(wxString::FromUTF8(c.author));
        dialog.project_type->SetSelection(c.type);
        // This also overwrites the default folder, so the blank rows show that values() does not
        // fall back to it.
        dialog.directory->SetValue(wxString::FromUTF8(c.folder));
        EXPECT_EQ(dialog.values(), c.expected);
        EXPECT_EQ(dialog.values(), c.expected) << "read again";
    }
}

TEST(NewProjectDialogBrowse, OnlyOkReplacesTheFieldsFolder) {
    const struct {
        const char* what;
        bool typed;  // else the default folder stays
        int answer;
        bool chosen;  // else the field keeps its text
    } cases[] = {
        {"default folder, OK", false, wxID_OK, true},
        {"typed by hand, OK", true, wxID_OK, true},
        {"typed by hand, Cancel", true, wxID_CANCEL, false},
        {"default folder, Cancel", false, wxID_CANCEL, false},
    };
    // Real folders: the chooser starts only in a folder that exists.
    const wxString root = wxFileName::CreateTempFileName("quill-browse");
    // CreateTempFileName leaves an empty file behind, which has to go before a folder can take its
    // name.
    wxRemoveFile(root);
    const wxString default_folder = root + "/Stories", typed = root + "/typed";
    // root comes first because wxMkdir makes one level at a time.
    for (const wxString& folder : {root, default_folder, typed}) ASSERT_TRUE(wxMkdir(folder));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewProjectDialog dialog(nullptr, default_folder.utf8_string());
        if (c.typed) dialog.directory->SetValue(typed);
        // Kept from before the click, as the text a cancelled chooser must leave in the field.
        const wxString starting = dialog.directory->GetValue();
        wxString message;
        // The hook answers in place of the native chooser, and the test fails if none is opened.
        // The browse button is found by its window name among the field's siblings, so changing
        // that name breaks this test. ASSERT_NE stops the block before a click could be sent
        // through a null pointer.
        wxTEST_DIALOG(
            {
                wxCommandEvent click(wxEVT_BUTTON, wxID_ANY);
                wxWindow* browse = nullptr;
                for (wxWindow* child : dialog.directory->GetParent()->GetChildren())
                    if (child->GetName() == "Browse for projects folder") browse = child;
                ASSERT_NE(browse, nullptr);
                click.SetEventObject(browse);
                browse->ProcessWindowEvent(click);
            },
            ExpectDialog<wxDirDialog>([&](wxDirDialog& chooser) {
                // Copied out because the check on it comes after the click has been handled.
                message = chooser.GetMessage();
                // What the chooser answers once a folder has been picked.
                if (c.answer == wxID_OK) chooser.wxDirDialogBase::SetPath("/srv/chosen");
                return c.answer;
            }));
        EXPECT_EQ(message, "Choose the projects folder");
        EXPECT_EQ(dialog.directory->GetValue(), c.chosen ? wxString("/srv/chosen") : starting);
    }
    // root goes last, since wxRmdir removes only an empty folder.
    for (const wxString& folder : {default_folder, typed, root}) wxRmdir(folder);
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
