/*
 * Opens the character dialog without showing it, sets its controls directly and checks what
 * values() answers. One test covers the empty form, another the round trip of initial values in
 * both adding and editing mode, and the last feeds the answers to character_source and compares
 * the Inform text. Answers are compared as one string built by a small helper.
 */
#include "creator_ui/inform/dialogs/character_wizard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "creator_ui/inform/inform_characters.h"

namespace quill::creator_ui::dialogs {
namespace {

// Puts the five answers into one string, so a single comparison covers them and a failure prints
// them together. The brackets make outer blanks visible: " Bob " appears as "[ Bob ]".
std::string fields(const CharacterAnswers& a) {
    std::ostringstream out;
    out << '[' << a.name << "][" << a.kind << "][" << a.location << "][" << a.description << "]["
        << a.initial_appearance << ']';
    return out.str();
}

TEST(CharacterWizardForm, AddingOpensEmptyAsAPerson) {
    CharacterWizardDialog dialog(nullptr, {"Kitchen", "Cellar"});
    EXPECT_EQ(dialog.GetTitle(), "Add a character");
    EXPECT_EQ(dialog.GetName(), "Add a character");
    EXPECT_TRUE(dialog.name->IsEditable());
    // The count is checked fatally first, because the loop below asks the control for an entry at
    // each index.
    ASSERT_EQ(dialog.kind->GetCount(), CHARACTER_KINDS.size());
    for (unsigned i = 0; i < CHARACTER_KINDS.size(); ++i)
        EXPECT_EQ(dialog.kind->GetString(i).utf8_string(), CHARACTER_KINDS[i]);
    ASSERT_EQ(dialog.location->GetCount(), 2u);
    EXPECT_EQ(dialog.location->GetString(0), "Kitchen");
    EXPECT_EQ(dialog.location->GetString(1), "Cellar");
    EXPECT_EQ(fields(dialog.values()), fields({"", "person", "", "", ""}));
    EXPECT_GE(dialog.GetSize().GetWidth(), 680);
    EXPECT_GE(dialog.GetSize().GetHeight(), 720);
    EXPECT_EQ(dialog.GetMinSize(), wxSize(680, 720));

    // Each kind answers its label in lower case.
    for (unsigned i = 0; i < CHARACTER_KINDS.size(); ++i) {
        dialog.kind->SetSelection(static_cast<int>(i));
        std::string lower = CHARACTER_KINDS[i];
        // Moves one capital ASCII letter to lower case, so 'W' becomes 'w'. The remaining letters
        // are expected to be lower case in the label already.
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        EXPECT_EQ(dialog.values().kind, lower);
    }
}

TEST(CharacterWizardForm, InitialValuesFillTheFormAndComeBackUnchanged) {
    // Matching a kind ignores case but not blanks: "WOMAN" selects woman, while " woman " matches
    // no label and falls back to person.
    const struct {
        const char* what;
        CharacterAnswers initial;
        bool editing;
        const char* kind;  // answered
    } cases[] = {
        {"a kind in capitals", {"Ann", "WOMAN", "Kitchen", "Tall.", "Ann waits."}, true, "woman"},
        {"a kind with blanks round it", {"Ann", " woman ", "Kitchen"}, true, "person"},
        {"a kind that is none of the six", {"Gog", "giant", "Kitchen"}, true, "person"},
        {"no kind", {"Ann", "", "Kitchen"}, true, "person"},
        {"a room not offered, shown as typed", {"Rex", "animal", "Kennel by the  gate"}, true, "animal"},
        {"line breaks kept", {"Ann", "girl", "Cellar", "Small.\nQuiet.\n", "Ann hides\nhere."}, true, "girl"},
        {"initial values while adding", {" Bob ", "Man", "Cellar", "Big."}, false, "man"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterWizardDialog dialog(nullptr, {"Kitchen", "Cellar"}, c.initial, c.editing);
        EXPECT_EQ(dialog.GetTitle(), c.editing ? "Edit character" : "Add a character");
        EXPECT_EQ(dialog.GetName(), dialog.GetTitle());
        EXPECT_EQ(dialog.name->IsEditable(), !c.editing);
        // A disabled field could not take the keyboard focus, so the name stays enabled and merely
        // refuses changes while editing.
        EXPECT_TRUE(dialog.name->IsEnabled()) << "read-only, never disabled";
        // The kind is the one answer that may differ from what was passed in. Names, rooms and
        // texts must return with their spaces and line breaks intact.
        CharacterAnswers expected = c.initial;
        expected.kind = c.kind;
        EXPECT_EQ(fields(dialog.values()), fields(expected));
    }
}

TEST(CharacterWizardForm, EachAnswerWritesTheGeneratorsText) {
    const struct {
        CharacterAnswers typed;  // the kind as its index among the labels, in text
        std::string expected;
    } cases[] = {
        {{"Ann", "0", "Kitchen"}, "Ann is a person in Kitchen.\n"},
        {{"Cleo", "2", "Hall"}, "Cleo is a woman in Hall.\n"},
        {{"Tom", "3", "Yard"}, "A boy is a kind of man.\nTom is a boy in Yard.\n"},
        {{"Rex", "5", "Yard", "  ", "Rex sleeps."},
         "Rex is an animal in Yard.\nThe initial appearance of Rex is \"Rex sleeps.\".\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.name);
        // A new dialog for each case keeps one character's texts from showing up in the next.
        CharacterWizardDialog dialog(nullptr, {"Kitchen"});
        dialog.name->SetValue(wxString::FromUTF8(c.typed.name));
        dialog.kind->SetSelection(std::stoi(c.typed.kind));
        dialog.location->SetValue(c.typed.location);
        dialog.description->SetValue(c.typed.description);
        dialog.initial_appearance->SetValue(c.typed.initial_appearance);
        // In the last case the description is two blanks and yields no sentence, whereas the
        // initial appearance is written out.
        EXPECT_EQ(character_source(dialog.values()), c.expected);
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
