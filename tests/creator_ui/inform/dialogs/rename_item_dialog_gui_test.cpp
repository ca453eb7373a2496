/*
 * Checks the rename dialog with a table of cases and never shows it. Each row builds a new dialog
 * from a list of names and a selected name, checks how it opens, types into the two fields and
 * compares values() with the expected pair. The answer is trimmed at both ends, while the field
 * itself keeps what was typed.
 */
#include "creator_ui/inform/dialogs/rename_item_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/dialog.h>
#include <vector>

namespace quill::creator_ui::dialogs {
namespace {

TEST(RenameItemDialogState, StartsFromSelectedAndAnswersTrimmedNames) {
    const struct {
        const char* what;
        std::vector<std::string> names;
        const char* selected;
        const char* typed_old;  // nullptr: left as opened
        const char* typed_new;
        const char* initial;
        RenameItemValues expected;
    } cases[] = {
        {"nothing selected", {"Cellar", "Kitchen"}, "", nullptr, "Pantry", "", {"", "Pantry"}},
        {"a selected name", {"Cellar", "Kitchen"}, "Kitchen", nullptr, "Pantry", "Kitchen", {"Kitchen", "Pantry"}},
        {"blanks trimmed, inner blanks kept", {"brass lamp"}, "", "  brass  lamp ", "\tcopper  lamp  ", "",
         {"brass  lamp", "copper  lamp"}},
        {"a name not in the list", {"Cellar"}, "Cellar", "attic door", "door", "Cellar", {"attic door", "door"}},
        {"an empty list still takes a name", {}, "", "Kitchen", "Pantry", "", {"Kitchen", "Pantry"}},
        {"both fields empty", {"Cellar"}, "", nullptr, "", "", {"", ""}},
        {"equal names", {"Cellar"}, "Cellar", nullptr, "Cellar", "Cellar", {"Cellar", "Cellar"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenameItemDialog dialog(nullptr, c.names, c.selected);
        EXPECT_EQ(dialog.GetTitle(), "Rename project item");
        EXPECT_EQ(dialog.old_name->GetValue().utf8_string(), c.initial);
        EXPECT_TRUE(dialog.new_name->IsEmpty());
        // The loop below reads the entries by position, so a wrong count has to end the test here.
        ASSERT_EQ(dialog.old_name->GetCount(), c.names.size());
        for (unsigned i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(dialog.old_name->GetString(i).utf8_string(), c.names[i]);
        if (c.typed_old) dialog.old_name->SetValue(wxString::FromUTF8(c.typed_old));
        dialog.new_name->SetValue(wxString::FromUTF8(c.typed_new));
        EXPECT_EQ(dialog.values(), c.expected);
        // For "  brass  lamp " the answer is "brass  lamp", yet the field must still hold the
        // blanks at both ends.
        EXPECT_EQ(dialog.old_name->GetValue().utf8_string(), c.typed_old ? c.typed_old : c.initial)
            << "reading trims nothing in the field";
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
