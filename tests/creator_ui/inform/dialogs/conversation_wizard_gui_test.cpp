/*
 * Fills the conversation wizard's controls directly, without showing the dialog, and checks what
 * comes out at two stages. The first test reads values() back and finds the typed text unchanged,
 * with its outer spaces and line breaks. The second passes values() on to conversation_source()
 * and compares the Inform rules it writes, so the tidying seen there is the generator's work and
 * not the form's.
 */
#include "creator_ui/inform/dialogs/conversation_wizard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "creator_ui/inform/inform_characters.h"

namespace quill::creator_ui::dialogs {
namespace {

// Puts the six answers into one string, so that a single comparison covers them all and a failure
// prints them side by side. The brackets make leading and trailing spaces visible.
std::string fields(const ConversationAnswers& a) {
    std::ostringstream out;
    out << '[' << a.person << "][" << a.topic << "][" << a.response << "][" << a.mode << "][" << a.condition << "]["
        << a.reward << ']';
    return out.str();
}

TEST(ConversationWizardForm, OffersThePeopleInOrderAndAsksByDefault) {
    ConversationWizardDialog dialog(nullptr, {"Zoe", "Ann", "Bob"});
    EXPECT_EQ(dialog.GetTitle(), "Add a conversation topic");
    EXPECT_EQ(dialog.GetName(), "Add a conversation topic");
    const char* people[] = {"Zoe", "Ann", "Bob"};
    ASSERT_EQ(dialog.person->GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(dialog.person->GetString(i), people[i]);
    ASSERT_EQ(dialog.mode->GetCount(), 3u);
    EXPECT_EQ(dialog.mode->GetString(2), "Both ask and tell");
    EXPECT_EQ(fields(dialog.values()), fields({"", "", "", "ask", "", ""}));
    EXPECT_EQ(dialog.GetMinSize(), wxSize(680, 620));
    EXPECT_GE(dialog.GetSize().GetHeight(), 620);

    dialog.person->SetValue(" Nobody here ");  // typed, not among the offered
    dialog.topic->SetValue(" the  weather ");
    dialog.response->SetValue("Rain.\nAgain.");
    dialog.condition->SetValue("the lamp is lit");
    dialog.reward->SetValue("map");
    // Listed in the order of the choice's rows, so the loop index serves both as the selection and
    // as the key to the expected word.
    const char* modes[] = {"ask", "tell", "both"};
    for (int i = 0; i < 3; ++i) {
        dialog.mode->SetSelection(i);
        EXPECT_EQ(fields(dialog.values()),
                  fields({" Nobody here ", " the  weather ", "Rain.\nAgain.", modes[i], "the lamp is lit", "map"}));
    }
}

TEST(ConversationWizardForm, EachModeWritesTheGeneratorsText) {
    // A double space in the topic becomes "/-- ", so "the  weather" gives "the/-- weather". The
    // say line ends with a full stop when it stands alone, but with a semicolon when a reward line
    // follows. Mode 2 writes two whole rules with a blank line between them, and each repeats the
    // reward.
    const struct {
        int mode;
        ConversationAnswers typed;
        std::string expected;
    } cases[] = {
        {0,
         {.person = "Ann", .topic = "the  weather", .response = "  Rain again. "},
         "Instead of asking Ann about a topic when the topic understood includes \"the/-- weather\":\n"
         "    say \"Rain again.\".\n"},
        {1,
         {.person = "Ann", .topic = "Caf\xC3\xA9", .response = "She nods."},
         "Instead of telling Ann about a topic when the topic understood includes \"Caf\xC3\xA9\":\n"
         "    say \"She nods.\".\n"},
        {2,
         {.person = "Bob", .topic = "map", .response = "Here.", .reward = "map"},
         "Instead of asking Bob about a topic when the topic understood includes \"map\":\n"
         "    say \"Here.\";\n    now the player carries the map.\n\n"
         "Instead of telling Bob about a topic when the topic understood includes \"map\":\n"
         "    say \"Here.\";\n    now the player carries the map.\n"},
        {0,
         {.person = "Bob",
          .topic = "map",
          .response = "Take it.",
          .condition = "  the lamp is lit ",
          .reward = " old map "},
         "Instead of asking Bob about a topic when the topic understood includes \"map\" and the lamp is lit:\n"
         "    say \"Take it.\";\n"
         "    now the player carries the old map.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ConversationWizardDialog dialog(nullptr, {"Ann", "Bob"});
        // The conversion is spelled out because the accented topic is held as UTF-8 bytes, which
        // an implicit conversion would read in the current locale's encoding.
        dialog.person->SetValue(wxString::FromUTF8(c.typed.person));
        dialog.topic->SetValue(wxString::FromUTF8(c.typed.topic));
        dialog.response->SetValue(wxString::FromUTF8(c.typed.response));
        dialog.condition->SetValue(wxString::FromUTF8(c.typed.condition));
        dialog.reward->SetValue(wxString::FromUTF8(c.typed.reward));
        dialog.mode->SetSelection(c.mode);
        EXPECT_EQ(conversation_source(dialog.values()), c.expected);
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
