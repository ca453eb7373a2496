/*
 * Runs ZipContentsDialog, which lists the files of an archive and asks which of them to keep. The
 * first and last tests inspect a dialog that is never shown: its controls, their order and names,
 * and the listed text. The two between run the modal loop and act through when_ready, which is
 * queued before ShowModal because that call blocks until the dialog ends. The outcome comes back
 * in two parts, ShowModal's return value and retention_mode.
 */
#include "dialogs/package_dialog.h"

#include <functional>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"

namespace quill {
namespace {

using testing_support::when_ready;

// One member has a size in the millions, one is below a thousand bytes, and one has size 0 and a
// very long path, so the listing must show "size unknown" and keep the long line unwrapped.
const std::vector<PackageMember> MEMBERS = {
    {"pls/dinner time.z5", "zcode", "game", 1234567},
    {"pls/cover.png", "", "resource", 999},
    {"pls/a very long folder name that will not fit the width of the list at all/readme.txt", "", "file", 0},
};

std::string atk_name(GtkWidget* widget) {
    // ATK may return null for a widget without a name, and a std::string must not be built from
    // null.
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name ? name : "";
}

// The text view that takes the focus inside the multi-line control.
GtkWidget* text_view_of(wxWindow* window) {
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    // The handle of a multi-line wxTextCtrl is the scrolled window around the view, and its single
    // child is the widget whose accessible name counts on focus. Any other widget is returned as
    // it is.
    if (GTK_IS_SCROLLED_WINDOW(widget)) return gtk_bin_get_child(GTK_BIN(widget));
    return widget;
}

struct Control {
    std::string kind, label, name;
};

TEST(ZipContentsDialog, ShowsTheMembersAndNamesEveryControlInTabOrder) {
    ZipContentsDialog dialog(nullptr, "pls/dinner time.z5", MEMBERS);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "ZIP package contents");
    EXPECT_EQ(dialog.GetName().utf8_string(), "ZIP package contents");
    EXPECT_EQ(dialog.GetSize(), wxSize(760, 620));
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));

    ASSERT_EQ(dialog.GetChildren().size(), 1u);
    auto* panel = dynamic_cast<wxPanel*>(dialog.GetChildren().front());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName().utf8_string(), "ZIP package contents");

    std::vector<Control> controls;
    // wxWidgets keeps children in creation order, which is also the default tab order.
    for (wxWindow* child : panel->GetChildren()) {
        std::string kind = dynamic_cast<wxStaticText*>(child) ? "text"
                           : dynamic_cast<wxTextCtrl*>(child) ? "list"
                                                              : "button";
        std::string label = kind == "list" ? "" : child->GetLabel().utf8_string();
        controls.push_back({kind, label, child->GetName().utf8_string()});
    }
    // Each pair is the kind and the window name. The name is separate from the visible label: the
    // button named "Keep only selected playable game" is labelled "Keep only the selected game".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"text", "ZIP package explanation"},
        {"text", "Files in this package"},
        {"list", "Files in ZIP package"},
        {"text", "ZIP resource warning"},
        {"text", "ZIP package action"},
        {"button", "Keep all files and open selected game"},
        {"button", "Keep selected game and likely game resources"},
        {"button", "Keep only selected playable game"},
        {"button", "Cancel ZIP package"},
    };
    // Fatal, since the indexes below run up to 8.
    ASSERT_EQ(controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(controls[i].kind, expected[i].first) << i;
        EXPECT_EQ(controls[i].name, expected[i].second) << i;
    }
    EXPECT_NE(controls[0].label.find("Quillmere will open pls/dinner time.z5. Choose"), std::string::npos);
    EXPECT_EQ(controls[5].label, "Keep all files and open the selected game");
    EXPECT_EQ(controls[6].label, "Keep the game and likely game resources");
    EXPECT_EQ(controls[7].label, "Keep only the selected game");
    EXPECT_EQ(controls[8].label, "Cancel");

    EXPECT_EQ(dialog.contents->GetValue().utf8_string(),
              "pls/dinner time.z5 \u2014 Z-machine game \u2014 1,234,567 bytes\n"
              "pls/cover.png \u2014 image \u2014 999 bytes\n"
              "pls/a very long folder name that will not fit the width of the list at all/readme.txt \u2014 text document "
              "\u2014 size unknown");
    EXPECT_FALSE(dialog.contents->IsEditable());
    EXPECT_TRUE(dialog.contents->HasFlag(wxTE_DONTWRAP));
    // The window name alone does not prove what a screen reader gets, so the ATK object is asked
    // directly.
    EXPECT_EQ(atk_name(text_view_of(dialog.contents)), "Files in ZIP package");
    EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog.keep_game_button->GetHandle())),
              "Keep only selected playable game");
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.keep_all_button);
    EXPECT_EQ(dialog.retention_mode(), "all");
}

TEST(ZipContentsDialog, OpensWithTheFocusOnKeepAllAndShiftTabReachesTheList) {
    bool focus_on_keep_all = false, list_reached = false;
    ZipContentsDialog dialog(nullptr, "game.z5", MEMBERS);
    wxUIActionSimulator keys;
    // Keys reach the active window only.
    when_ready([&] { return dialog.IsActive() && wxWindow::FindFocus() == dialog.keep_all_button; },
               [&] {
                   focus_on_keep_all = wxWindow::FindFocus() == dialog.keep_all_button;
                   // The two texts between the list and the first button take no focus, so one
                   // step back from keep_all_button lands on the list.
                   keys.Char(WXK_TAB, wxMOD_SHIFT);
                   when_ready([&] { return wxWindow::FindFocus() == dialog.contents; },
                              [&] {
                                  list_reached = wxWindow::FindFocus() == dialog.contents;
                                  dialog.Close();
                              });
               });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(focus_on_keep_all);
    EXPECT_TRUE(list_reached);
}

TEST(ZipContentsDialog, EachWayOfEndingGivesItsResult) {
    // Sends the button event straight to the handler, so no pointer, focus or active window is
    // needed.
    auto click = [](wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    };
    // The three ways of cancelling leave retention at "all", the same as the first button, so a
    // caller has to look at ShowModal's result before retention_mode.
    struct Case {
        const char* label;
        std::function<void(ZipContentsDialog&)> act;
        int result;
        const char* retention;
    } cases[] = {
        {"keep all", [&](ZipContentsDialog& d) { click(d.keep_all_button); }, wxID_OK, "all"},
        {"keep resources", [&](ZipContentsDialog& d) { click(d.keep_resources_button); }, wxID_OK, "resources"},
        {"keep game", [&](ZipContentsDialog& d) { click(d.keep_game_button); }, wxID_OK, "game"},
        {"cancel",
         [&](ZipContentsDialog& d) { click(dynamic_cast<wxButton*>(d.FindWindow(wxID_CANCEL))); },
         wxID_CANCEL,
         "all"},
        {"escape",
         [](ZipContentsDialog& d) {
             // Escape is sent as a char hook event to the button and travels up to the dialog,
             // which has to end as cancelled.
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(d.keep_all_button);
             d.keep_all_button->GetEventHandler()->ProcessEvent(key);
         },
         wxID_CANCEL,
         "all"},
        {"close box", [](ZipContentsDialog& d) { d.Close(); }, wxID_CANCEL, "all"},
    };
    for (const Case& c : cases) {
        // A package without resources still offers every choice.
        ZipContentsDialog dialog(nullptr, "game.z5", {{"game.z5", "zcode", "game", 10}, {"notes.txt", "", "file", 5}});
        // Being shown is enough here, as the acts use no simulated keys. c and dialog are captured
        // by reference and outlive the loop.
        when_ready([&] { return dialog.IsShown(); }, [&] { c.act(dialog); });
        EXPECT_EQ(dialog.ShowModal(), c.result) << c.label;
        EXPECT_EQ(dialog.retention_mode(), c.retention) << c.label;
    }
}

TEST(ZipContentsDialog, AnEmptyPackageSaysSoAndStillOffersTheChoices) {
    ZipContentsDialog dialog(nullptr, "game.z5", {});
    EXPECT_EQ(dialog.contents->GetValue().utf8_string(), "The archive contains no additional files.");
    for (wxButton* button : {dialog.keep_all_button, dialog.keep_resources_button, dialog.keep_game_button})
        EXPECT_TRUE(button->IsEnabled());
}

}  // namespace
}  // namespace quill
