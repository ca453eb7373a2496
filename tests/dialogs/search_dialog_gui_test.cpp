/*
 * Checks SearchDialog, which collects a query and four tick boxes into a SearchOptions, and
 * WxPrompter, which shows it. The state is read through get_options, which trims the query and
 * needs no shown dialog. One test types simulated keys into the modal loop; the prompter test lets
 * wxTEST_DIALOG replace the loop with a callback that fills the controls and gives the answer.
 */
#include "dialogs/search_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "dialogs/expect_dialog.h"
#include "main/gui_services.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"

namespace quill {
namespace {

using testing_support::ExpectDialog;
using testing_support::pump_once;
using testing_support::pump_until;

class SearchDialogs : public testing_support::OwnerFrameTest {};

TEST_F(SearchDialogs, OffersTheQueryAndFourNamedChoicesInTabOrder) {
    SearchDialog dialog(owner);
    EXPECT_EQ(dialog.GetTitle(), "Search transcript");
    EXPECT_EQ(dialog.GetName(), "Search transcript");
    EXPECT_EQ(dialog.GetSize(), wxSize(620, 420));
    wxWindow* panel = dialog.query->GetParent();
    EXPECT_EQ(panel->GetName(), "Search transcript contents");

    std::vector<std::string> order;
    // The first two names are equal because the label and the query field share one; creation
    // order puts the label first.
    for (wxWindow* child : panel->GetChildren()) order.push_back(child->GetName().utf8_string());
    EXPECT_EQ(order, (std::vector<std::string>{"Words or phrase to find", "Words or phrase to find",
                                               "Match all words in any order", "Match capital letters exactly",
                                               "Search commands", "Search game output"}));
    auto* label = dynamic_cast<wxStaticText*>(panel->GetChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "Words or phrase to find");
    EXPECT_FALSE(dialog.query->IsMultiLine());
    EXPECT_EQ(dialog.query->GetValue(), "");
    struct Box {
        wxCheckBox* box;
        const char* label;
        bool ticked;
    };
    for (const Box& b : {Box{dialog.match_all, "Match all words in any order", false},
                         Box{dialog.case_sensitive, "Match capital letters exactly", false},
                         Box{dialog.commands, "Search commands", true},
                         Box{dialog.output, "Search game output", true}}) {
        EXPECT_EQ(b.box->GetLabel(), b.label);
        EXPECT_EQ(b.box->GetValue(), b.ticked) << b.label;
    }
    EXPECT_EQ(dialog.get_options(), (SearchOptions{.query = "",
                                                   .match_all_words = false,
                                                   .case_sensitive = false,
                                                   .include_commands = true,
                                                   .include_output = true}));

    // ChangeValue sets the text without sending a text event. The blanks and the tab at the ends
    // go, while the two spaces after "open" stay.
    dialog.query->ChangeValue("  open  the door \t");
    dialog.match_all->SetValue(true);
    dialog.commands->SetValue(false);
    dialog.output->SetValue(false);
    EXPECT_EQ(dialog.get_options(), (SearchOptions{.query = "open  the door",
                                                   .match_all_words = true,
                                                   .case_sensitive = false,
                                                   .include_commands = false,
                                                   .include_output = false}))
        << "trimmed at its ends only; both kinds of text may be left out";
    dialog.query->ChangeValue("   ");
    EXPECT_EQ(dialog.get_options().query, "");
}

TEST_F(SearchDialogs, OpensInTheQueryWhereEnterAcceptsEvenNothing) {
    wxUIActionSimulator keys;
    // The empty case shows that Enter accepts a blank query with wxID_OK, so a caller has to deal
    // with an empty one itself.
    for (const char* typed : {"lamp", ""}) {
        SCOPED_TRACE(typed);
        SearchDialog dialog(owner);
        bool focused = false;
        // Simulated keys go to whatever window is active, so typing waits until the query field
        // has the focus.
        testing_support::when_ready(
            [&] { return dialog.IsShownOnScreen() && dialog.IsActive() && wxWindow::FindFocus() == dialog.query; },
            [&] {
                focused = wxWindow::FindFocus() == dialog.query;
                // An empty string starts with its terminating zero, so only Enter is sent for it.
                if (*typed) keys.Text(typed);
                keys.Char(WXK_RETURN);
            });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(focused);
        EXPECT_EQ(dialog.get_options().query, typed);
    }
}

TEST_F(SearchDialogs, ThePlayersPrompterReadsTheDialogOnlyAfterOk) {
    WxPrompter prompter(owner);
    // Builds a callback that fills the dialog and then gives the chosen answer. It keeps the query
    // as a bare pointer, which works for the string literals passed below.
    auto ask = [](const char* query, int answer) {
        return [query, answer](SearchDialog& dialog) {
            dialog.query->ChangeValue(query);
            dialog.case_sensitive->SetValue(true);
            return answer;
        };
    };
    std::optional<SearchOptions> options;
    wxTEST_DIALOG(options = prompter.search_options(), ExpectDialog<SearchDialog>(ask(" Lamp ", wxID_OK)));
    ASSERT_TRUE(options);
    EXPECT_EQ(options->query, "Lamp");
    EXPECT_TRUE(options->case_sensitive);
    // options still holds "Lamp" from the first call, so the nullopt below shows that a cancel
    // drops what was entered.
    wxTEST_DIALOG(options = prompter.search_options(), ExpectDialog<SearchDialog>(ask("lamp", wxID_CANCEL)));
    EXPECT_EQ(options, std::nullopt);
}

}  // namespace
}  // namespace quill
