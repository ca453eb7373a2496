// The starter-story form: what it answers untouched and after a few changes,
// the starting worlds it offers, and, shown modally with real key presses,
// the focus on the title and Enter and Escape ending it.
#include "creator_ui/inform/dialogs/story_wizard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "creator_ui/inform/dialogs/wizard_form.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/focus.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

using testing_support::form_outline;
using testing_support::strings_of;

// Keeps the dialog a test makes and destroys it afterwards, also when an ASSERT has left the test
// early.
class StoryWizard : public ::testing::Test {
protected:
    void TearDown() override {
        if (dialog) dialog->Destroy();
        // Destroy() on a dialog only queues its deletion, so the event loop gets a turn to carry
        // it out before the next test.
        testing_support::pump_once();
    }
    // Overwrites the pointer without destroying an earlier dialog. A test that calls this again
    // must first destroy the one it has, as the modal test at the end does.
    StoryWizardDialog& make(const std::string& title = "The Cellar", const std::string& author = "Ann Webb") {
        dialog = new StoryWizardDialog(nullptr, title, author);
        return *dialog;
    }
    // Null when there is nothing for TearDown to destroy: before make(), or after a test has
    // destroyed the dialog itself.
    StoryWizardDialog* dialog = nullptr;
};

TEST_F(StoryWizard, OkAtOnceAnswersTheDefaults) {
    // The dialog is never shown, so these are the values its constructor put in the controls.
    const StoryWizardOptions answer = make().values();
    // The switches are turned into "on" and "off" so that one table of strings covers them too,
    // and each failure names its field.
    struct Field {
        const char* name;
        std::string got;
        std::string expected;
    };
    const std::vector<Field> fields = {
        {"title", answer.title, "The Cellar"},
        {"author", answer.author, "Ann Webb"},
        {"genre", answer.genre, "Adventure"},
        {"template", answer.template_name, "One room"},
        {"goal", answer.goal, "None"},
        {"goal target", answer.goal_target, ""},
        {"winning message", answer.winning_message, "You have completed your goal!"},
        {"scoring", answer.include_score ? "on" : "off", "off"},
        {"help", answer.include_help ? "on" : "off", "on"},
        {"about", answer.include_about ? "on" : "off", "on"},
    };
    for (const Field& field : fields) EXPECT_EQ(field.got, field.expected) << field.name;
    EXPECT_TRUE(answer.starter_items.empty());
    EXPECT_TRUE(answer.room_names.empty());
}

TEST_F(StoryWizard, AnswersWhatWasChangedAsItStands) {
    StoryWizardDialog& form = make();
    // Ticked out of order, answered in list order.
    form.items->Check(2);
    form.items->Check(0);
    // The blanks at both ends are expected back, so a caller that wants a trimmed title has to
    // trim it.
    form.title->SetValue("  The Cellar  ");
    form.author->SetValue("");
    // The text must match an entry of the list. The result is not checked here; a choice that did
    // not move shows up in the comparisons below.
    form.genre->SetStringSelection("Science Fiction");
    form.template_name->SetStringSelection("Escape room");
    form.score->SetValue(true);
    form.help->SetValue(false);
    form.goal->SetStringSelection("Escape");
    form.winning->SetValue("");
    const StoryWizardOptions answer = form.values();
    // Entries 2 and 0 were ticked in that order, and the answer lists entry 0, Lamp, before entry
    // 2, Notebook.
    EXPECT_EQ(answer.starter_items, (std::vector<std::string>{"Lamp", "Notebook"}));
    EXPECT_EQ(answer.title, "  The Cellar  ");
    EXPECT_EQ(answer.author, "");
    EXPECT_EQ(answer.genre, "Science Fiction");
    EXPECT_EQ(answer.template_name, "Escape room");
    EXPECT_TRUE(answer.include_score);
    EXPECT_FALSE(answer.include_help);
    EXPECT_TRUE(answer.include_about);
    EXPECT_EQ(answer.goal, "Escape");
    // Choosing the goal "Escape" fills in no target: the untouched field is answered as empty.
    EXPECT_EQ(answer.goal_target, "");
    // An emptied message stays empty and does not fall back to the default "You have completed
    // your goal!".
    EXPECT_EQ(answer.winning_message, "");
    // Reading changes nothing.
    EXPECT_EQ(form.values().starter_items, answer.starter_items);
}

TEST_F(StoryWizard, OffersTheTemplatesAndTheFixedLists) {
    StoryWizardDialog& form = make();
    std::vector<std::string> names;
    // The choice is compared with the names in TEMPLATE_ROOMS, so reordering that table reorders
    // the choice. The count and the first and last names are written out to pin the table itself.
    for (const StoryTemplate& each : TEMPLATE_ROOMS) names.push_back(each.name);
    // Must come before front() and back(), which are undefined on an empty vector.
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(strings_of(*form.template_name), names);
    EXPECT_EQ(names.front(), "One room");
    EXPECT_EQ(names.back(), "Blank world");
    EXPECT_EQ(form.template_name->GetSelection(), 0);
    EXPECT_EQ(strings_of(*form.genre), (std::vector<std::string>{"Adventure", "Mystery", "Horror", "Fantasy",
                                                                 "Science Fiction", "Comedy", "Educational", "Other"}));
    EXPECT_EQ(strings_of(*form.items),
              (std::vector<std::string>{"Lamp", "Wearable coat", "Notebook", "Locked door and key"}));
    EXPECT_EQ(strings_of(*form.goal),
              (std::vector<std::string>{"None", "Escape", "Find something", "Talk to someone"}));
}

TEST_F(StoryWizard, PagesInTheirOrderWithTheirControlsNamed) {
    StoryWizardDialog& form = make();
    EXPECT_EQ(form.GetTitle(), "Story wizard");
    EXPECT_EQ(form.GetSize(), wxSize(760, 760));
    // The loop below asks for pages 0 to 3, so all four must exist.
    ASSERT_EQ(form.book->GetPageCount(), 4u);
    const std::vector<std::pair<std::string, wxWindow*>> pages = {
        {"Story", form.details}, {"World", form.world}, {"Features", form.extras}, {"Goal", form.goal_page}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(form.book->GetPageText(i), pages[i].first);
        // Compares the window itself, which ties each tab's text to the member that holds its
        // page.
        EXPECT_EQ(form.book->GetPage(i), pages[i].second);
    }
    EXPECT_EQ(form.book->GetSelection(), 0);
    EXPECT_EQ(form_outline(form.details),
              (std::vector<std::string>{"label: Story title", "text: Story title", "label: Author", "text: Author",
                                        "label: Genre", "choice: Genre"}));
    EXPECT_EQ(form_outline(form.world),
              (std::vector<std::string>{"label: Starting world", "choice: Starting world",
                                        "label: Starting world explanation = Room names can be changed later in "
                                        "the source or project explorer."}));
    EXPECT_EQ(form_outline(form.extras),
              (std::vector<std::string>{"check list: Starter items", "other: Use scoring",
                                        "other: Include a basic help command", "other: Include an about command"}));
    // The outline above spells "help" in small letters, while the label has it in capitals, so the
    // label is checked separately.
    EXPECT_EQ(form.help->GetLabel(), "Include a basic HELP command");
    EXPECT_EQ(form_outline(form.goal_page),
              (std::vector<std::string>{"label: Player goal", "choice: Player goal",
                                        "label: Goal room, object, or character",
                                        "text: Goal room, object, or character", "label: Winning message",
                                        "text: Winning message"}));
    // The check list takes the free height: the Features page has no spacer.
    const auto spacers = [](wxWindow* page) {
        // IsSpacer() gives a bool, which adds 0 or 1 for each item directly in the page's sizer.
        // Items of nested sizers are not counted.
        int count = 0;
        for (wxSizerItem* item : page->GetSizer()->GetChildren()) count += item->IsSpacer();
        return count;
    };
    EXPECT_EQ(spacers(form.extras), 0);
    for (wxWindow* page : {form.details, form.world, form.goal_page}) EXPECT_EQ(spacers(page), 1);
}

TEST_F(StoryWizard, ShownItFocusesTheTitleAndEnterIsOkEscapeCancel) {
    // Each round needs its own dialog, because the key press ends it.
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "Escape");
        StoryWizardDialog& form = make("Lighthouse", "");
        bool focused = false;
        std::string held;
        // Set up before ShowModal(), which does not return until the dialog ends; the callbacks
        // run inside its modal loop. That is also why they may capture this round's locals by
        // reference.
        testing_support::when_ready(
            [&] { return form.IsModal() && form.IsActive() && holds_focus(form.title); },
            [&] {
                // Read again here because the action also runs when the wait has timed out, and
                // then the focus may be elsewhere.
                focused = holds_focus(form.title);
                held = form.title->GetValue().utf8_string();
                // Waits another 300 ms with the dialog already active, so that the key is not sent
                // while the window manager is still busy with the activation.
                const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                testing_support::when_ready([later] { return std::chrono::steady_clock::now() > later; }, [&] {
                    // Enter in the last text field of the last page ends it too.
                    if (enter) {
                        // The Goal page has to be selected first, since a control on a hidden page
                        // cannot take the focus.
                        form.book->SetSelection(3);
                        form.goal_target->SetFocus();
                    }
                    wxWindow* field = enter ? static_cast<wxWindow*>(form.goal_target) : form.title;
                    // field and enter are captured by value: they must still be valid when the key
                    // is sent, after the enclosing callback has returned.
                    testing_support::when_ready([field] { return holds_focus(field); }, [enter] {
                        wxUIActionSimulator().Char(enter ? WXK_RETURN : WXK_ESCAPE);
                    });
                });
            });
        EXPECT_EQ(form.ShowModal(), enter ? wxID_OK : wxID_CANCEL);
        EXPECT_TRUE(focused);
        EXPECT_EQ(held, "Lighthouse");
        // Clearing the pointer keeps TearDown from destroying the same dialog twice, and the pump
        // lets this one go before the next round opens its own.
        form.Destroy();
        dialog = nullptr;
        testing_support::pump_once();
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
