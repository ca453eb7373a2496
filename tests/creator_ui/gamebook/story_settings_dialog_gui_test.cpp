/*
 * Drives a real StorySettingsDialog over a project record and checks its fixed size, the order of
 * its children, the names heard through ATK, and what ends up in the record. The tests build a
 * GamebookProject, open the dialog on it and set or read the controls directly. Values move in
 * separate steps: construction fills the controls from the record, browsing changes the stylesheet
 * field, and apply writes the controls back. Steps that depend on focus or activation pump the
 * event loop until the condition holds, because the toolkit delivers both later.
 */
#include "creator_ui/gamebook/story_settings_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "dialogs/expect_dialog.h"
#include "support/atk_names.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::gamebook {
namespace {
using testing_support::atk_name;

using testing_support::ExpectDialog;
using testing_support::pump_until;
using testing_support::when_ready;

// Walks the widget tree depth first, a parent before its children, and appends the name of each
// widget that can take the focus. gtk_container_forall also visits internal children, which
// gtk_container_foreach leaves out, so the focusable parts inside a composite control are found
// too. The lambda captures nothing, as a C callback requires, and gets the vector back through the
// data pointer.
void focusable_names(GtkWidget* widget, std::vector<std::string>& out) {
    if (gtk_widget_get_can_focus(widget)) out.push_back(atk_name(widget));
    if (!GTK_IS_CONTAINER(widget)) return;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { focusable_names(child, *static_cast<std::vector<std::string>*>(data)); },
        &out);
}

// Gives the words used in the table of expected rows. A control of an unlisted class yields
// "other", which matches no row and so fails the comparison.
const char* kind_of(wxWindow* w) {
    if (dynamic_cast<wxStaticText*>(w)) return "label";
    if (dynamic_cast<wxTextCtrl*>(w)) return "text";
    if (dynamic_cast<wxCheckBox*>(w)) return "check box";
    if (dynamic_cast<wxButton*>(w)) return "button";
    return "other";
}

// Looks only among the children of the dialog's first child, so it relies on one panel holding all
// the controls. Returns null when no child has that name.
wxButton* browse_button(wxDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren().front()->GetChildren())
        if (child->GetName() == "Browse for stylesheet") return dynamic_cast<wxButton*>(child);
    return nullptr;
}

// The order is that of the check boxes in the table below, from Allow Save to the accessibility
// controls.
std::vector<wxCheckBox*> boxes_of(StorySettingsDialog& d) {
    return {d.allow_save, d.allow_load, d.allow_restart, d.allow_undo, d.show_inventory, d.show_stats,
            d.accessibility};
}

using GamebookStorySettings = testing_support::OwnerFrameTest;

TEST_F(GamebookStorySettings, IsTitledSizedUnfittedAndNamesEveryControlOverAtk) {
    // Rows stand in the order of the panel's children and are matched by position, so a control
    // added or moved in the dialog needs the same change here. Each field has the same name as the
    // label just before it.
    const struct {
        const char* kind;
        const char* name;
    } rows[] = {{"label", "Header shown on every passage"},
                {"text", "Header shown on every passage"},
                {"label", "Footer shown on every passage"},
                {"text", "Footer shown on every passage"},
                {"label", "External stylesheet"},
                {"text", "External stylesheet"},
                {"button", "Browse for stylesheet"},
                {"check box", "Allow Save"},
                {"check box", "Allow Load"},
                {"check box", "Allow Restart"},
                {"check box", "Allow Undo"},
                {"check box", "Show inventory panel"},
                {"check box", "Show visible statistics panel"},
                {"check box", "Show reader accessibility controls"},
                // The button row puts Cancel first, as GTK places it.
                {"button", "Cancel"},
                {"button", "OK"}};
    GamebookProject plain{.root = "/tmp/book"};
    GamebookProject crowded{.root = "/tmp/book"};
    // Fifty line breaks and 500 letters in one field, and a 304-character path in another: a
    // dialog sized to its contents would come out differently from the plain one, while a fixed
    // size stays the same.
    crowded.reader_settings.header = std::string(50, '\n') + std::string(500, 'h');
    crowded.reader_settings.external_stylesheet = std::string(300, 's') + ".css";
    for (GamebookProject* project : {&plain, &crowded}) {
        SCOPED_TRACE(project == &plain ? "defaults" : "long contents");
        StorySettingsDialog dialog(owner, *project);
        EXPECT_EQ(dialog.GetTitle().utf8_string(), "Gamebook story and reader settings");
        EXPECT_EQ(dialog.GetName().utf8_string(), "Gamebook story and reader settings");
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog.GetHandle())), "Gamebook story and reader settings");
        EXPECT_EQ(dialog.GetSize(), wxSize(720, 720));
        // Fitting a sizer to a window also sets the window's minimum size, so an untouched minimum
        // shows that no fit took place.
        EXPECT_EQ(dialog.GetMinSize(), wxDefaultSize) << "not fitted";
        ASSERT_EQ(dialog.GetChildren().size(), 1u);
        auto* panel = dynamic_cast<wxPanel*>(dialog.GetChildren().front());
        ASSERT_NE(panel, nullptr);
        const wxWindowList& children = panel->GetChildren();
        // Has to hold before the loop, which indexes rows by the child's position and would
        // otherwise read past the table's end.
        ASSERT_EQ(children.size(), std::size(rows));
        std::size_t i = 0;
        for (wxWindow* child : children) {
            const auto& row = rows[i++];
            SCOPED_TRACE(row.name);
            EXPECT_STREQ(kind_of(child), row.kind);
            EXPECT_EQ(child->GetName().utf8_string(), row.name);
            if (std::string(row.kind) == "label") {
                // A label is heard as the text it shows.
            EXPECT_EQ(atk_name(static_cast<GtkWidget*>(child->GetHandle())), child->GetLabel().utf8_string());
                continue;
            }
            std::vector<std::string> names;
            // The handle is the control's outermost widget, which may be a mere container around
            // the one that takes the focus. The walk therefore collects names from the whole
            // subtree, and each must be the control's own.
            focusable_names(static_cast<GtkWidget*>(child->GetHandle()), names);
            // With no focusable widget the loop below would pass without comparing anything.
            ASSERT_FALSE(names.empty());
            for (const std::string& name : names) EXPECT_EQ(name, row.name);
        }
        // The prompt's text differs from its name.
        auto* prompt = dynamic_cast<wxStaticText*>(*std::next(children.begin(), 4));
        // Counting from zero, child 4 is the third label, after two pairs of label and field.
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->GetLabel(),
                  "External stylesheet, optional. Enter a URL or a CSS file path relative to the project.");
        EXPECT_EQ(browse_button(dialog)->GetLabel(), "Browse");
        EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
        dialog.Show();
        ASSERT_TRUE(pump_until([&] { return dialog.IsShownOnScreen(); }));
        // Asked again because GTK settles a window's real size only when it is shown.
        EXPECT_EQ(dialog.GetSize(), wxSize(720, 720)) << "shown";
    }
}

TEST_F(GamebookStorySettings, OpensOnTheHeaderAndAnOkAtOnceChangesNothing) {
    GamebookProject project{.root = "/tmp/book", .title = "Sample"};
    // A full copy taken before the dialog exists, so a change made by the constructor would show
    // up as well as one made by apply.
    const GamebookProject before = project;
    StorySettingsDialog dialog(owner, project);
    EXPECT_EQ(dialog.header->GetValue(), "");
    EXPECT_EQ(dialog.footer->GetValue(), "");
    EXPECT_EQ(dialog.css->GetValue(), "");
    for (wxCheckBox* box : boxes_of(dialog)) EXPECT_TRUE(box->GetValue()) << box->GetName();
    bool focused = false;
    // Has to be set up before ShowModal, which blocks: both the condition and the action run from
    // inside its event loop.
    when_ready([&] { return dialog.IsActive() && wxWindow::FindFocus() == dialog.header; },
               [&] {
                   // The result is only stored here and checked after the loop has ended, so the
                   // action goes on to press OK and close the dialog even when the focus is wrong.
                   focused = wxWindow::FindFocus() == dialog.header;
                   // Sends the button's event straight to its handlers, so no pointer or keyboard
                   // input is needed.
                   wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                   click.SetEventObject(dialog.FindWindow(wxID_OK));
                   dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
               });
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(focused);
    dialog.apply();
    EXPECT_EQ(project, before);
}

TEST_F(GamebookStorySettings, ApplyCopiesTheControlsIntoTheRecordInPlace) {
    GamebookProject project{.root = "/tmp/book", .title = "Sample"};
    project.passages = {{.id = "p-hall", .title = "Hall"}};
    // Two switches start off and the rest keep their defaults, so the checks below can tell values
    // loaded from the record from check boxes that merely start ticked.
    project.reader_settings = {.header = "old", .footer = "old", .external_stylesheet = "old.css",
                               .allow_undo = false, .show_stats = false};
    const ReaderSettings* record = &project.reader_settings;
    StorySettingsDialog dialog(owner, project);
    EXPECT_EQ(dialog.header->GetValue(), "old");
    EXPECT_EQ(dialog.css->GetValue(), "old.css");
    EXPECT_FALSE(dialog.allow_undo->GetValue());
    EXPECT_FALSE(dialog.show_stats->GetValue());
    EXPECT_TRUE(dialog.allow_save->GetValue());

    // Only the stylesheet is trimmed: "  styles/book.css \t" is stored as "styles/book.css" and
    // three spaces as an empty string. The header and footer keep their outer spaces and line
    // breaks.
    const struct {
        const char* typed;
        const char* stored;
    } stylesheets[] = {{"  styles/book.css \t", "styles/book.css"}, {"   ", ""}, {" https://example.org/a.css", "https://example.org/a.css"}};
    // One dialog serves all the rounds, so apply must also work when called repeatedly on the same
    // record.
    for (const auto& s : stylesheets) {
        SCOPED_TRACE(s.typed);
        dialog.header->SetValue("  Chapter one\n  of two ");
        dialog.footer->SetValue("\n  The end.\n");
        dialog.css->SetValue(s.typed);
        dialog.allow_save->SetValue(false);
        dialog.allow_undo->SetValue(true);
        dialog.accessibility->SetValue(false);
        // Starting from a copy of the project makes the comparison cover the title and passages,
        // which apply must leave alone. show_stats stays false because no round touches its check
        // box.
        GamebookProject expected = project;
        expected.reader_settings = {.header = "  Chapter one\n  of two ",
                                    .footer = "\n  The end.\n",
                                    .external_stylesheet = s.stored,
                                    .allow_save = false,
                                    .allow_undo = true,
                                    .show_stats = false,
                                    .accessibility_controls = false};
        dialog.apply();
        EXPECT_EQ(project, expected);
        EXPECT_EQ(&project.reader_settings, record);
    }
}

TEST_F(GamebookStorySettings, BrowseEntersTheChosenFileRelativeToTheProjectFolder) {
    testing_support::TempDir home;
    const std::filesystem::path root = home / "Book";
    for (const char* file : {"Book/styles/book.css", "Book/book.css", "Book2/book.css"})
        testing_support::write_file(home / file, "body {}\n");
    GamebookProject project{.root = root.string()};
    // Differs from the "kept.css" typed below, so the last check can tell the record from the
    // field.
    project.reader_settings.external_stylesheet = "stored.css";
    // A file under the project folder is entered relative to it, one elsewhere by its full path.
    // "Book2" begins with the letters of "Book", so comparing the paths as plain text would
    // wrongly take the sibling's file for one inside the project.
    const struct {
        const char* what;
        std::string chosen;  // empty: the chooser is cancelled
        std::string entered;
    } cases[] = {
        {"a file in a subfolder", (root / "styles/book.css").string(), "styles/book.css"},
        {"a file in the folder", (root / "book.css").string(), "book.css"},
        {"a file in a sibling folder named alike", (home / "Book2/book.css").string(),
         (home / "Book2/book.css").string()},
        {"a cancelled chooser", "", "kept.css"},
    };
    StorySettingsDialog dialog(owner, project);
    dialog.Show();
    ASSERT_TRUE(pump_until([&] { return dialog.IsActive(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.css->SetValue("kept.css");
        // The previous round ended with the focus on the stylesheet field. Moving it away each
        // time makes its return there visible.
        dialog.header->SetFocus();
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == dialog.header; }));
        // Filled while the chooser exists and checked after _browse has returned, hence copies of
        // its texts.
        struct {
            std::string message, wildcard, accessible, directory, file;
            long style = 0;
            wxWindow* parent = nullptr;
        } seen;
        wxTEST_DIALOG(dialog._browse(), ExpectDialog<wxFileDialog>([&](wxFileDialog& chooser) {
                          seen = {chooser.GetMessage().utf8_string(), chooser.GetWildcard().utf8_string(),
                                  chooser.GetName().utf8_string(), chooser.GetDirectory().utf8_string(),
                                  chooser.GetFilename().utf8_string(), chooser.GetWindowStyle(),
                                  chooser.GetParent()};
                          if (c.chosen.empty()) return wxID_CANCEL;
                          chooser.SetPath(wxString::FromUTF8(c.chosen));
                          return wxID_OK;
                      }));
        EXPECT_EQ(dialog.css->GetValue().utf8_string(), c.entered);
        EXPECT_EQ(seen.message, "Choose CSS file");
        EXPECT_EQ(seen.accessible, "Choose CSS file");
        // The bracketed pairs match either case, so "BOOK.CSS" is offered as well as "book.css".
        EXPECT_EQ(seen.wildcard, "CSS files (*.css)|*.[cC][sS][sS]|All files|*");
        EXPECT_EQ(seen.directory, "") << "no starting folder";
        EXPECT_EQ(seen.file, "");
        // Masking leaves other style bits free; only these two are required.
        EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_FILE_MUST_EXIST), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        EXPECT_EQ(seen.parent, &dialog);

        EXPECT_EQ(wxWindow::FindFocus(), dialog.header) << "the focus returns only after a delay";
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == dialog.css; }));
    }
    EXPECT_EQ(project.reader_settings.external_stylesheet, "stored.css") << "only apply writes the record";
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
