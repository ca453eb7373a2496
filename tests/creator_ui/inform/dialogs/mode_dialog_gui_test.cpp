/*
 * Builds the authoring mode dialog without showing it and compares its radio box, description
 * label and value() with the MODES table. One test varies the text given to the constructor; the
 * other moves the selection through the table by hand and checks the sizes.
 */
#include "creator_ui/inform/dialogs/mode_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/dialog.h>

namespace quill::creator_ui::dialogs {
namespace {

TEST(AuthoringModeDialogState, PreselectsByCaseFoldingAndDescribesTheMode) {
    const struct {
        const char* current;
        // Matching ignores case but doesn't trim: "INTERMEDIATE" finds row 1, while " Advanced "
        // with its blanks falls back to row 0, as do empty and unknown text.
        int index;
    } cases[] = {{"intermediate", 1}, {"INTERMEDIATE", 1}, {"Advanced", 2}, {"Beginner", 0},
                 {"", 0},             {" Advanced ", 0},   {"Expert", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.current + "\"");
        AuthoringModeDialog dialog(nullptr, c.current);
        EXPECT_EQ(dialog.mode->GetSelection(), c.index);
        EXPECT_EQ(dialog.description->GetLabel().utf8_string(), AuthoringModeDialog::MODES[c.index].second);
        EXPECT_EQ(dialog.value(), AuthoringModeDialog::MODES[c.index].first) << "spelt as the table does";
    }
}

TEST(AuthoringModeDialogState, TheTableTheButtonsAndTheFittedWidth) {
    AuthoringModeDialog dialog(nullptr, "intermediate");
    EXPECT_EQ(dialog.GetTitle(), "Choose authoring mode");
    ASSERT_EQ(dialog.mode->GetCount(), AuthoringModeDialog::MODES.size());
    for (unsigned i = 0; i < dialog.mode->GetCount(); ++i)
        EXPECT_EQ(dialog.mode->GetString(i).utf8_string(), AuthoringModeDialog::MODES[i].first);
    EXPECT_EQ(dialog.value(), "Intermediate");
    EXPECT_EQ(dialog.GetMinSize().GetWidth(), 600);
    EXPECT_EQ(dialog.GetMinSize().GetHeight(), dialog.GetSize().GetHeight());

    // A new selection shows its description at once, without a new layout;
    // the longest description must still fit the width the dialog has.
    for (std::size_t i = 0; i < AuthoringModeDialog::MODES.size(); ++i) {
        // SetSelection sends no event in wxWidgets, so _changed() is called by hand to bring the
        // description up to date.
        dialog.mode->SetSelection(static_cast<int>(i));
        dialog._changed();
        EXPECT_EQ(dialog.description->GetLabel().utf8_string(), AuthoringModeDialog::MODES[i].second);
        EXPECT_EQ(dialog.value(), AuthoringModeDialog::MODES[i].first);
        // With 16 pixels set aside, a description may be at most 584 wide.
        EXPECT_LE(dialog.description->GetBestSize().GetWidth() + 16, 600) << AuthoringModeDialog::MODES[i].first;
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
