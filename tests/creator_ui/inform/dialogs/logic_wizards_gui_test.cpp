// The quest, puzzle, variable and single-form logic wizards constructed
// without being shown: their fields in tab order, what values() answers for
// what is typed and picked, the puzzle wizard's ending message and the
// variable wizard's starting values, and the answers run through the real
// generators, with a distinct text in every field so that each is seen to
// reach its own part of the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>

#include "creator_ui/inform/dialogs/logic_wizard.h"
#include "creator_ui/inform/dialogs/puzzle_wizard.h"
#include "creator_ui/inform/dialogs/quest_wizard.h"
#include "creator_ui/inform/dialogs/variable_wizard.h"
#include "creator_ui/inform/dialogs/wizard_form.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/puzzles.h"
#include "creator_ui/inform/story_logic.h"
#include "support/refusal.h"

namespace quill::creator_ui::dialogs {
namespace {

using Names = std::vector<std::string>;
using testing_support::default_button_id;
using testing_support::form_outline;
using testing_support::form_panel;
using testing_support::refusal;
using testing_support::strings_of;

// Picks entry index as the keyboard would: the selection, then the event.
void choose(wxChoice* choice, int index) {
    // SetSelection() sends no event of its own, so by itself it would leave the wizard's handlers
    // unrun: no ending message enabled, no starting value put in.
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    // Filled in as a real choice event would be, for handlers that look at the sender or the
    // index.
    event.SetEventObject(choice);
    event.SetInt(index);
    // Handled before the call returns, so callers can check the effects on the next line without
    // an event loop.
    choice->GetEventHandler()->ProcessEvent(event);
}

// Takes a wxTextEntry, which text fields and combo boxes both are. A null text leaves the field as
// it is, whereas "" empties it; the case tables use null for a field nobody touched.
void type(wxTextEntry* field, const char* text) {
    // ChangeValue() sends no text event, unlike SetValue(). The variable test counts such events
    // and expects none, so it relies on this.
    if (text) field->ChangeValue(wxString::FromUTF8(text));
}

// The form's outline with the long texts' wrapping undone.
Names outline_of(wxDialog& dialog) {
    Names outline = form_outline(form_panel(dialog));
    // Where a label is wrapped depends on the width it was given. With each line break turned back
    // into a space, the expected outlines can hold the text as one line.
    for (std::string& line : outline) std::replace(line.begin(), line.end(), '\n', ' ');
    return outline;
}

// Whether two fields sharing the spare height got the same share, give or
// take the pixel that division leaves over.
bool same_share(wxWindow* a, wxWindow* b) { return std::abs(a->GetSize().GetHeight() - b->GetSize().GetHeight()) <= 1; }

// The dialog's title, name, panel name, default button and size: the given
// one, grown only where the fields would not fit in it.
void expect_frame(wxDialog& dialog, const char* title, const char* panel, const wxSize& size) {
    EXPECT_EQ(dialog.GetTitle(), title);
    EXPECT_EQ(dialog.GetName(), title);
    // Stops this helper before the panel is used below. The calling test still goes on to its next
    // statement.
    ASSERT_NE(form_panel(dialog), nullptr);
    EXPECT_EQ(form_panel(dialog)->GetName(), panel);
    EXPECT_EQ(default_button_id(dialog), wxID_OK);
    // The width must be exact, but the height may be more than asked for, because the fields may
    // need more room with some fonts and themes.
    EXPECT_EQ(dialog.GetSize().GetWidth(), size.GetWidth());
    EXPECT_GE(dialog.GetSize().GetHeight(), size.GetHeight());
    // If the contents need less than the height they have, there was no reason to grow, and the
    // size must be exactly the given one. A dialog grown just to fit has no height left over and
    // skips this check.
    if (dialog.GetSizer()->CalcMin().GetHeight() < dialog.GetClientSize().GetHeight()) {
        EXPECT_EQ(dialog.GetSize(), size) << "the fields fit: kept at its given size, not fitted";
    }
}

// ---------------------------------------------------------------- quest

Names fields(const ManagedQuest& q) {
    // Flattened to texts so that two quests compare as one list and a failure prints every value.
    // A field added to ManagedQuest must be added here too, or a difference in it goes unseen.
    return {q.name, q.description, q.starts_when, q.completes_when, q.reward_message, q.reward_object,
            std::to_string(q.version)};
}

// Each case checks the fresh form first, then types and reads it back. Nothing is trimmed or
// tidied at this stage: blanks, double spaces and line breaks come out of values() as they went
// in.
TEST(QuestWizardForm, OpensEmptyAndAnswersExactlyWhatIsTyped) {
    const Names OUTLINE = {
        "label: Quest name",
        "text: Quest name",
        "label: Quest description",
        "multi-line text: Quest description",
        "label: Inform condition that starts the quest",
        "text: Inform condition that starts the quest",
        "label: Inform condition that completes the quest",
        "text: Inform condition that completes the quest",
        "label: Completion message",
        "multi-line text: Completion message",
        "label: Quest reward object = Optional reward object",
        "combo: Quest reward object",
        "button: Cancel",
        "button: OK",
    };
    // A null text means the field is not touched. The first case touches none, so its answer is a
    // default ManagedQuest, even though the reward list has objects to offer.
    const struct {
        const char* what;
        Names objects;
        const char *name, *description, *starts, *completes, *message, *reward;
        ManagedQuest answer;
    } cases[] = {
        {"left as opened", {"brass key", "lamp"}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
        {"blanks and line breaks as typed",
         {"brass key"},
         "  Find  the key ",
         "Lost long ago.\n\nUnder the mat. ",
         " the player is in the Hall ",
         "the player carries the brass key",
         "\nWell done!\n",
         "brass key",
         {"  Find  the key ", "Lost long ago.\n\nUnder the mat. ", " the player is in the Hall ",
          "the player carries the brass key", "\nWell done!\n", "brass key"}},
        {"a reward typed that is not offered, and no objects to offer",
         {},
         "Cake",
         nullptr,
         nullptr,
         "the cake is baked",
         nullptr,
         " gold  medal ",
         {"Cake", "", "", "the cake is baked", "", " gold  medal "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuestWizardDialog dialog(nullptr, c.objects);
        expect_frame(dialog, "Add quest", "Quest details", wxSize(680, 620));
        EXPECT_EQ(outline_of(dialog), OUTLINE);
        // The offered names are only suggestions: the last case offers none and still types a
        // reward, which must be answered as typed.
        EXPECT_EQ(strings_of(*dialog.reward), c.objects);
        EXPECT_GE(dialog.description->GetSize().GetHeight(), 90);
        EXPECT_TRUE(same_share(dialog.description, dialog.message))
            << "the two multi-line fields share the spare height";
        // Compared with a default ManagedQuest, so the version the form answers must be the
        // default one as well.
        EXPECT_EQ(fields(dialog.values()), fields(ManagedQuest{})) << "as opened";

        type(dialog.name, c.name);
        type(dialog.description, c.description);
        type(dialog.starts, c.starts);
        type(dialog.completes, c.completes);
        type(dialog.message, c.message);
        type(dialog.reward, c.reward);
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        // values() only reads the form, so a second call must give the same answer as the first.
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

// Takes the form's answer through writing and reading back: append_quest_block() puts it in a
// source text and extract_quest_blocks() must find the same quest there. The rule text made from
// it is checked separately.
TEST(QuestWizardForm, TheAnswerMakesItsQuestAndABlankNameIsRefused) {
    QuestWizardDialog dialog(nullptr, {"brass key"});
    // The odd spaces show two treatments of one name: the quest read back keeps " Find  the key "
    // as typed, while the rules use "Find the key" with the spaces tidied.
    type(dialog.name, " Find  the key ");
    // Square brackets would end or nest the Inform comment that the description is written into,
    // so they come out as round ones: "Look (under) the mat".
    type(dialog.description, "Look [under] the mat");
    type(dialog.starts, "the player is in the Hall");
    // The lamp in the condition differs from the brass key given as reward, so a mix-up of the two
    // fields would show in the text.
    type(dialog.completes, "the player carries the lamp");
    type(dialog.message, "You \"found\" it.");
    dialog.reward->SetSelection(0);
    const std::string source = append_quest_block("", dialog.values());
    const std::vector<QuestBlockLocation> quests = extract_quest_blocks(source);
    // Has to stop the test here, since quests[0] is read next.
    ASSERT_EQ(quests.size(), 1u) << source;
    EXPECT_EQ(fields(quests[0].quest), fields(dialog.values())) << "every answer kept with the quest";
    // The status variable runs 0, 1, 2: the first rule moves it to 1 when the starting condition
    // holds, and the second needs 1, so the reward and message come once, at the step to 2.
    // Quotation marks in the message become substitutions, as a bare one would end the Inform
    // text.
    const std::string body = "Find the key status is a number that varies. Find the key status is 0.\n"
                             "[Quest description: Look (under) the mat]\n"
                             "Every turn when Find the key status is 0 and the player is in the Hall:\n"
                             "    now Find the key status is 1.\n"
                             "Every turn when Find the key status is 1 and the player carries the lamp:\n"
                             "    say \"You [quotation mark]found[quotation mark] it.\";\n"
                             "    now the player carries the brass key;\n"
                             "    now Find the key status is 2.\n";
    // Searched for and not compared whole, because the block also carries what
    // extract_quest_blocks() needs to read the quest back.
    EXPECT_NE(source.find(body), std::string::npos) << source;

    // Spaces and tabs alone count as no name. The form itself answers such a name as typed; the
    // refusal comes from the generator.
    for (const char* blank : {"", "  \t"}) {
        type(dialog.name, blank);
        EXPECT_EQ(refusal([&] { append_quest_block("", dialog.values()); }), "Enter a quest name.");
    }
}

// ---------------------------------------------------------------- puzzle

Names fields(const PuzzleWizardValues& v) {
    // The same order as the parameters of puzzle() below. A field left out here would not be
    // compared by the tests.
    return {v.kind, v.subject, v.target, v.location, v.reward, v.message, v.outcome, v.ending_message};
}

// Lets a case give its whole expected answer in one row. All eight are texts, so the compiler will
// not notice two that are swapped.
PuzzleWizardValues puzzle(const char* kind, const char* subject, const char* target, const char* location,
                          const char* reward, const char* message, const char* outcome, const char* ending) {
    return {kind, subject, target, location, reward, message, outcome, ending};
}

// Pairs each label with the control after it, in the order the form holds them. Where a control's
// own name differs from its label, as "Puzzle outcome" does, the two lines differ as well. Adding
// or moving a field changes this list.
const Names PUZZLE_OUTLINE = {
    "label: Puzzle type",
    "choice: Puzzle type",
    "label: Main door, container, object, or device",
    "combo: Main door, container, object, or device",
    "label: Key, recipient, or character",
    "combo: Key, recipient, or character",
    "label: Location, topic, or container",
    "combo: Location, topic, or container",
    "label: Optional reward object",
    "combo: Optional reward object",
    "label: Message shown when solved",
    "multi-line text: Message shown when solved",
    "label: What happens when the puzzle is solved?",
    "choice: Puzzle outcome",
    "label: Optional win or loss ending message",
    "multi-line text: Optional win or loss ending message",
    "label: Puzzle wizard explanation = The wizard creates a straightforward starting rule. Advanced conditions "
    "can be edited in the generated Inform source.",
    "button: Cancel",
    "button: OK",
};

// Covers what the lists offer and what values() answers, as two separate things: a name need not
// be on a list to be accepted, and being on one does not fill it in.
TEST(PuzzleWizardForm, OffersTheListsAndAnswersExactlyWhatIsTypedAndPicked) {
    // For kind and outcome, -1 leaves the choice as opened, and a null text does the same for a
    // field. The first case therefore expects the defaults "Locked door" and "continue" with every
    // text empty.
    const struct {
        const char* what;
        Names subjects, targets, people;
        Names subject_list, target_list, location_list;
        int kind;
        const char *subject, *target, *location, *reward, *message;
        int outcome;
        const char* ending;
        PuzzleWizardValues answer;
    } cases[] = {
        {"left as opened",
         {"brass key", "oak door"},
         {"brass key", "oak door", "Hall"},
         {"Mara"},
         {"brass key", "oak door"},
         {"brass key", "oak door", "Hall", "Mara"},
         {"brass key", "oak door", "Hall"},
         -1, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr,
         puzzle("Locked door", "", "", "", "", "", "continue", "")},
        {"three empty lists, names typed with their spaces",
         {}, {}, {}, {}, {}, {},
         6, " Mara's  map ", "Mara", " the old map", "map ", "Take it.\nGo.\n", 2, "\nLost.\n",
         puzzle("Conversation reward", " Mara's  map ", "Mara", " the old map", "map ", "Take it.\nGo.\n", "lose",
                "\nLost.\n")},
        {"a win, with a subject typed that is not offered",
         {"lamp"}, {"lamp", "Hall"}, {},
         {"lamp"}, {"lamp", "Hall"}, {"lamp", "Hall"},
         5, "gem", nullptr, "velvet box", nullptr, "A gem!", 1, "Rich at last.",
         puzzle("Reveal object", "gem", "", "velvet box", "", "A gem!", "win", "Rich at last.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleWizardDialog dialog(nullptr, c.subjects, c.targets, c.people);
        expect_frame(dialog, "Add a puzzle", "Puzzle details", wxSize(680, 650));
        EXPECT_EQ(outline_of(dialog), PUZZLE_OUTLINE);
        // The order matters as well as the labels, because the cases pick a kind by its index: 5
        // must be "Reveal object" and 6 "Conversation reward".
        EXPECT_EQ(strings_of(*dialog.kind), Names(PuzzleWizardDialog::TYPES.begin(), PuzzleWizardDialog::TYPES.end()));
        EXPECT_EQ(strings_of(*dialog.outcome), (Names{"Continue playing", "Win the story", "Lose the story"}));
        EXPECT_EQ(strings_of(*dialog.subject), c.subject_list);
        EXPECT_EQ(strings_of(*dialog.target), c.target_list);
        EXPECT_EQ(strings_of(*dialog.location), c.location_list);
        // Rewards are offered from the same names as the subject, without the rooms and people of
        // the other two lists.
        EXPECT_EQ(strings_of(*dialog.reward), c.subject_list);
        EXPECT_GE(dialog.message->GetSize().GetHeight(), 100);
        EXPECT_GE(dialog.ending_message->GetSize().GetHeight(), 100);
        EXPECT_TRUE(same_share(dialog.message, dialog.ending_message))
            << "the two multi-line fields share the spare height";
        // Checked before anything is typed: the combo boxes must open empty even when they have
        // names to offer.
        EXPECT_EQ(fields(dialog.values()), fields(puzzle("Locked door", "", "", "", "", "", "continue", "")));

        // Goes through choose() so that the wizard's own handlers run as they would for a user.
        if (c.kind >= 0) choose(dialog.kind, c.kind);
        type(dialog.subject, c.subject);
        type(dialog.target, c.target);
        type(dialog.location, c.location);
        type(dialog.reward, c.reward);
        type(dialog.message, c.message);
        // The outcome comes before the ending message, the order a user has to take, since the
        // message field is disabled until a win or a loss is chosen.
        if (c.outcome >= 0) choose(dialog.outcome, c.outcome);
        type(dialog.ending_message, c.ending);
        // The labels are not what is answered for the outcome: index 1, "Win the story", gives
        // "win", and index 2, "Lose the story", gives "lose".
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

// Walks one dialog through several outcomes, so that each step starts from the state the one
// before it left.
TEST(PuzzleWizardForm, AsksForTheEndingMessageOnlyForAWinOrALossAndKeepsItsText) {
    PuzzleWizardDialog dialog(nullptr, {}, {}, {});
    int passed_on = 0;  // the choice events that reached the dialog
    // A command event climbs from the control to its parents unless a handler keeps it. The dialog
    // therefore sees it only if the wizard's handler skips it.
    dialog.Bind(wxEVT_CHOICE, [&](wxCommandEvent&) { ++passed_on; });
    EXPECT_FALSE(dialog.ending_message->IsEnabled()) << "at first";
    // Both endings are followed by "continue", so the field has to go from disabled to enabled and
    // back twice.
    const struct {
        int outcome;
        bool enabled;
        const char* value;
    } steps[] = {{1, true, "win"}, {0, false, "continue"}, {2, true, "lose"}, {0, false, "continue"}};
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.outcome);
        choose(dialog.outcome, s.outcome);
        // Typed on the win and loss steps alone. On the two "continue" steps the text can only be
        // there because disabling the field did not clear it.
        if (s.enabled) type(dialog.ending_message, "The end.\n");
        EXPECT_EQ(dialog.ending_message->IsEnabled(), s.enabled);
        // The outcome and the ending message are answered independently: after going back to 0 the
        // answer is "continue" with "The end.\n" still in it. Whoever uses the values has to go by
        // the outcome.
        EXPECT_EQ(dialog.values().outcome, s.value);
        EXPECT_EQ(dialog.values().ending_message, "The end.\n") << "kept, and read also while disabled";
        // One event for each step, no more and no fewer, so this count must rise together with the
        // steps.
        EXPECT_EQ(passed_on, ++step) << "the handler passes the event on";
    }
    // Nothing else is ever disabled.
    for (wxWindow* field : std::vector<wxWindow*>{dialog.kind, dialog.subject, dialog.target, dialog.location,
                                                  dialog.reward, dialog.message, dialog.outcome})
        EXPECT_TRUE(field->IsEnabled()) << field->GetName();
}

// Runs the form's answer through puzzle_source() and compares the complete text. A value from an
// unused field, such as "unused prize", would make the comparison fail wherever it turned up.
TEST(PuzzleWizardForm, EveryKindMakesItsPuzzleFromItsOwnFields) {
    // The numbers are indexes into the wizard's two choices. Kinds 0 to 6 each appear at least
    // once, some again with another outcome or with an empty message.
    struct Case {
        int kind;
        const char *subject, *target, *location, *reward, *message;
        int outcome;
        const char* ending;
        std::string text;
    };
    // Fields the kind does not use hold texts of their own, which must not show.
    const std::vector<Case> cases = {
        {0, "oak door", " brass key ", "unused place", "unused prize", "The lock gives.", 0, "unused ending",
         "The oak door is lockable and locked.\n"
         "The brass key unlocks the oak door.\n"
         "After unlocking oak door with brass key:\n"
         "    say \"The lock gives.\".\n"},
        {0, "oak door", "brass key", "unused place", "unused prize", "", 1, "",
         "The oak door is lockable and locked.\n"
         "The brass key unlocks the oak door.\n"
         "After unlocking oak door with brass key:\n"
         "    say \"Something important has changed.\";\n"
         "    end the story finally saying \"You win!\".\n"},
        {1, "iron chest", "small key", "unused place", "unused prize", "Click.", 2, "  The chest was \"trapped\". ",
         "The iron chest is openable, lockable, and locked.\n"
         "The small key unlocks the iron chest.\n"
         "After unlocking iron chest with small key:\n"
         "    say \"Click.\";\n"
         "    end the story saying \"The chest was [quotation mark]trapped[quotation mark].\".\n"},
        {2, "silver coin", "unused person", "unused place", "unused prize", "Found it.", 0, "unused ending",
         "After taking silver coin:\n"
         "    say \"Found it.\".\n"},
        {3, "letter", "the postmaster", "unused place", "unused prize", "Thanks!", 0, "unused ending",
         "Instead of giving letter to the postmaster:\n"
         "    remove letter from play;\n"
         "    say \"Thanks!\".\n"},
        {4, "old radio", "unused person", "unused place", "unused prize", "Static.", 2, "",
         "After switching on old radio:\n"
         "    say \"Static.\";\n"
         "    end the story saying \"You lose.\".\n"},
        {5, "gem", "unused person", " velvet box ", "unused prize", "A gem!", 1, "Rich at last.",
         "After opening velvet box for the first time:\n"
         "    now gem is in velvet box;\n"
         "    say \"A gem!\";\n"
         "    end the story finally saying \"Rich at last.\".\n"},
        {6, "map puzzle", "Ann", "the old map", " the map ", "Take it.", 2, "",
         "Instead of asking Ann about a topic when the topic understood includes \"the/-- old map\":\n"
         "    say \"Take it.\";\n"
         "    now the player carries the map;\n"
         "    end the story saying \"You lose.\".\n"},
        // A quotation mark becomes a substitution; a backslash stays one.
        {2, "note", "unused person", "unused place", "unused prize", " He said \"go\" \\o/ ", 0, "",
         "After taking note:\n"
         "    say \"He said [quotation mark]go[quotation mark] \\o/\".\n"},
    };
    // The second case shows the defaults: kind 0 with an empty message says "Something important
    // has changed.", and outcome 1 with an empty ending gives "You win!". A win ends the story
    // "finally", a loss does not. For kind 6 the topic "the old map" becomes "the/-- old map", so
    // that the article is optional, and " the map " is written with a single "the".
    for (const Case& c : cases) {
        PuzzleWizardDialog dialog(nullptr, {"oak door"}, {"brass key"}, {"Ann"});
        choose(dialog.kind, c.kind);
        type(dialog.subject, c.subject);
        type(dialog.target, c.target);
        type(dialog.location, c.location);
        type(dialog.reward, c.reward);
        type(dialog.message, c.message);
        choose(dialog.outcome, c.outcome);
        // Typed for outcome 0 too, where the field is disabled. The text is then in the answer,
        // and the generator must leave it out.
        type(dialog.ending_message, c.ending);
        // Only puzzle_source() trims: " brass key " is in the form's answer with its spaces and in
        // the rule without them.
        EXPECT_EQ(puzzle_source(dialog.values()), c.text) << PuzzleWizardDialog::TYPES[c.kind] << " " << c.subject;
    }
    // Offering "oak door" does not select it, so the untouched form has no subject and the
    // generator refuses it.
    PuzzleWizardDialog untouched(nullptr, {"oak door"}, {}, {});
    EXPECT_EQ(refusal([&] { puzzle_source(untouched.values()); }), "Enter a puzzle subject.");
}

// ---------------------------------------------------------------- variable

Names fields(const VariableWizardValues& v) { return {v.name, v.kind, v.initial_value}; }

// The form opens with a kind and a value already set, "Number" and "0", unlike the quest form,
// which opens empty.
TEST(VariableWizardForm, OpensOnANumberAndAnswersExactlyWhatIsTyped) {
    const Names OUTLINE = {
        "label: Variable name",
        "text: Variable name",
        "label: Variable type",
        "choice: Variable type",
        "label: Starting value",
        "text: Starting value",
        "label: Variable examples = Examples: Player health, Number, 100. Has sword, Yes or no, No. Current weapon, "
        "Object, nothing. Visited rooms, List of rooms.",
        "button: Cancel",
        "button: OK",
    };
    // The last case shows the starting value at work: picking kind 7 replaces the opening "0" with
    // the empty value of "List of rooms", and with nothing typed after it that is the answer. In
    // the third, "Yes " is typed over the "No" that kind 1 put in.
    const struct {
        const char* what;
        const char* name;
        int kind;
        const char* initial;
        VariableWizardValues answer;
    } cases[] = {
        {"left as opened", nullptr, -1, nullptr, {"", "Number", "0"}},
        {"spaces kept", "  Player  health ", -1, " 100 ", {"  Player  health ", "Number", " 100 "}},
        {"a value typed after the kind", "Has sword", 1, "Yes ", {"Has sword", "Yes or no", "Yes "}},
        {"a kind left at its own value", "Visited rooms", 7, nullptr, {"Visited rooms", "List of rooms", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VariableWizardDialog dialog(nullptr);
        expect_frame(dialog, "Add a story variable", "Story variable details", wxSize(620, 430));
        EXPECT_EQ(outline_of(dialog), OUTLINE);
        // Compared with the shared list itself, in order, because both the starting values and the
        // cases here go by position in it.
        EXPECT_EQ(strings_of(*dialog.kind), VARIABLE_TYPES);
        EXPECT_EQ(fields(dialog.values()), (Names{"", "Number", "0"}));
        type(dialog.name, c.name);
        // The kind must come before the value: choosing one overwrites whatever is in the starting
        // value field, so the typed text would be lost the other way round.
        if (c.kind >= 0) choose(dialog.kind, c.kind);
        type(dialog.initial, c.initial);
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

// Uses one dialog for all the kinds, so that each value has to replace an older text, and then
// declares the variable from the answer to see that the value put in is one the generator accepts.
TEST(VariableWizardForm, EachKindPutsItsStartingValueInQuietlyAndItDeclares) {
    // A row's place is its index in the wizard's choice. The value is translated where Inform
    // needs it, "No" to false, and "nothing" or an empty value leaves out the second sentence.
    // Text is the exception: its empty value is still declared, as \"\".
    const struct {
        const char* kind;
        const char* value;
        std::string declaration;
    } kinds[] = {
        {"Number", "0", "V is a number that varies. V is 0.\n"},
        {"Yes or no", "No", "V is a truth state that varies. V is false.\n"},
        {"Text", "", "V is some text that varies. V is \"\".\n"},
        {"Room", "Starting Room", "V is a room that varies. V is Starting Room.\n"},
        {"Object", "nothing", "V is a thing that varies.\n"},
        {"Character", "nothing", "V is a person that varies.\n"},
        {"Scene", "", "V is a scene that varies.\n"},
        {"List of rooms", "", "V is a list of rooms that varies.\n"},
        {"List of objects", "", "V is a list of things that varies.\n"},
        {"List of text", "", "V is a list of text that varies.\n"},
    };
    // The loop picks kinds by index, so a type without a row here has to stop the test.
    ASSERT_EQ(std::size(kinds), VARIABLE_TYPES.size());
    VariableWizardDialog dialog(nullptr);
    int text_events = 0;
    // Counts what the wizard itself causes. The test's own typing goes through type(), which sends
    // no event, so a count above 0 means that the handler set the field noisily.
    dialog.initial->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++text_events; });
    int passed_on = 0;
    dialog.Bind(wxEVT_CHOICE, [&](wxCommandEvent&) { ++passed_on; });
    type(dialog.name, "V");
    // Backwards, so that every kind follows another one.
    for (int i = static_cast<int>(std::size(kinds)) - 1; i >= 0; --i) {
        // The dialog opens on "Number", index 0. Counting down from 9 makes that kind the last one
        // chosen, a real change and not a second pick of what was already there.
        SCOPED_TRACE(kinds[i].kind);
        // Some neighbours share a value: "Object" and "Character" both have "nothing", and the
        // lists are all empty. With another text in between, a handler that did nothing would be
        // noticed.
        type(dialog.initial, "typed by the author");
        choose(dialog.kind, i);
        EXPECT_EQ(dialog.values().kind, kinds[i].kind);
        EXPECT_EQ(dialog.values().initial_value, kinds[i].value) << "the typed value replaced";
        // The declaration uses the name typed before the loop, so this also shows that changing
        // the kind leaves the name alone.
        EXPECT_EQ(variable_source(dialog.values()), kinds[i].declaration);
    }
    EXPECT_EQ(text_events, 0) << "the value is put in without a text-change event";
    // One event for each of the choices made in the loop. The check stands before the next
    // choose(), which would add one more.
    EXPECT_EQ(passed_on, static_cast<int>(std::size(kinds))) << "the handler passes the event on";

    // Numbers as typed are written as Inform reads them.
    choose(dialog.kind, 0);
    // The form keeps "+3" and "007" as typed; variable_source() writes them as 3 and 7. Each is
    // typed over the last, with the kind still "Number".
    for (const auto& [typed, line] : {std::pair{"+3", "V is a number that varies. V is 3.\n"},
                                      std::pair{"007", "V is a number that varies. V is 7.\n"}}) {
        type(dialog.initial, typed);
        EXPECT_EQ(variable_source(dialog.values()), line);
    }
    for (const char* blank : {"", "   "}) {
        // The starting value is still a good number here, so the refusal can only be about the
        // name.
        type(dialog.name, blank);
        EXPECT_EQ(refusal([&] { variable_source(dialog.values()); }), "Enter a variable name.");
    }
}

// ---------------------------------------------------------------- single-form rule

Names fields(const story_logic::LogicRule& r) {
    // The order is that of the LogicRule rows in the cases, with custom_event last, though on the
    // form it comes third. An expected answer written in the form's order would put its texts in
    // the wrong places.
    return {r.event_type,         r.subject,    r.message,          r.variable,  r.change_type,     r.change_value,
            r.condition_variable, r.comparison, r.comparison_value, r.follow_up, r.follow_up_value, r.custom_event};
}

// No buttons at the end, unlike the other outlines: this form's fields are on a scrolling page,
// and Cancel and OK are outside it.
const Names LOGIC_OUTLINE = {
    "label: When this happens",
    "choice: When this happens",
    "label: Room, object, or character involved",
    "combo: Room, object, or character involved",
    "label: Custom Inform event heading",
    "text: Custom Inform event heading",
    "label: Message shown to the player",
    "multi-line text: Message shown to the player",
    "label: Variable to change",
    "combo: Variable to change",
    "label: Variable change",
    "choice: Variable change",
    "label: Change value",
    "text: Change value",
    "label: Condition explanation = Optional condition. When a follow-up action is selected, this condition is "
    "checked after the variable change. This supports patterns such as: decrease Player health by 5; if Player "
    "health is less than 1, end the story.",
    "label: Condition variable",
    "combo: Condition variable",
    "label: Condition",
    "choice: Condition",
    "label: Condition value",
    "text: Condition value",
    "label: If the condition is met",
    "choice: If the condition is met",
    "label: Follow-up message or destination room",
    "combo: Follow-up message or destination room",
};

// What a test does to the form: the four choices by index first, then the texts, null for one left
// alone. custom_event stands second among the texts here but last in a LogicRule, so the two kinds
// of row cannot be copied into each other.
struct LogicEntries {
    int event, change, comparison, follow_up;  // -1: left alone
    const char *subject, *custom_event, *message, *variable, *change_value, *condition_variable, *comparison_value,
        *follow_up_value;
};

// Choices go first, through their events, and the texts after them, so a typed text has the last
// word whatever a choice's handler does to the fields.
void fill(LogicWizardDialog& dialog, const LogicEntries& e) {
    if (e.event >= 0) choose(dialog.event_type, e.event);
    if (e.change >= 0) choose(dialog.change_type, e.change);
    if (e.comparison >= 0) choose(dialog.comparison, e.comparison);
    if (e.follow_up >= 0) choose(dialog.follow_up, e.follow_up);
    type(dialog.subject, e.subject);
    type(dialog.custom_event, e.custom_event);
    type(dialog.message, e.message);
    type(dialog.variable, e.variable);
    type(dialog.change_value, e.change_value);
    type(dialog.condition_variable, e.condition_variable);
    type(dialog.comparison_value, e.comparison_value);
    type(dialog.follow_up_value, e.follow_up_value);
}

// Checks the scrolling frame, the source of each list, the opening values and then the answer. As
// with the other wizards, values() must give back what was typed without trimming it.
TEST(LogicWizardForm, OffersTheListsAndAnswersExactlyWhatIsTypedAndPicked) {
    // What the form answers when nobody has touched it: the four choices stand on their first
    // entries, and the eight texts are empty. It serves as the opening state of every case and as
    // the answer of the first.
    const story_logic::LogicRule UNTOUCHED = {"Player enters a room", "", "", "", "No variable change", "", "",
                                              "No condition", "", "Do nothing else", "", ""};
    // In the second case the indexes 5, 4, 8, 4 pick "Custom Inform event", "Toggle", "is false"
    // and "End the story finally". The heading " Instead of jumping " is typed second but expected
    // at the end of the answer, where LogicRule has it.
    const struct {
        const char* what;
        Names variables, rooms, objects, people, subjects;
        LogicEntries entries;
        story_logic::LogicRule answer;
    } cases[] = {
        {"left as opened; repeats kept in the subject list",
         {"Player health", "Has sword"}, {"Hall", "Cellar"}, {"lamp", "Hall"}, {"Mara", "lamp"},
         {"Hall", "Cellar", "lamp", "Hall", "Mara", "lamp"},
         {-1, -1, -1, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         UNTOUCHED},
        {"empty lists; everything typed keeps its spaces and line breaks",
         {}, {}, {}, {}, {},
         {5, 4, 8, 4, " troll ", " Instead of jumping ", "Line one.\n\n Line two. ", " Anger ", " 2 ", " Mood ",
          " 0 ", " You \"won\" "},
         {"Custom Inform event", " troll ", "Line one.\n\n Line two. ", " Anger ", "Toggle", " 2 ", " Mood ",
          "is false", " 0 ", "End the story finally", " You \"won\" ", " Instead of jumping "}},
        {"names typed that are not offered",
         {"Health"}, {"Hall"}, {}, {}, {"Hall"},
         {3, 3, 3, 3, "troll", nullptr, nullptr, "Anger", "2", "Stamina", "1", "Dungeon"},
         {"Player attacks something", "troll", "", "Anger", "Decrease", "2", "Stamina", "is less than", "1",
          "End the story", "Dungeon", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogicWizardDialog dialog(nullptr, c.variables, c.rooms, c.objects, c.people);
        expect_frame(dialog, "Add story logic", "Story logic details", wxSize(760, 780));
        EXPECT_EQ(outline_of(dialog), LOGIC_OUTLINE);
        // The panel holding the fields is the scrolling page itself, so the outline above
        // describes the page and not the whole dialog.
        EXPECT_EQ(form_panel(dialog), dialog.page);
        // The buttons stay in sight below the scrolling page.
        EXPECT_EQ(form_outline(&dialog), (Names{"other: Story logic details", "button: Cancel", "button: OK"}));
        // Start at -1, a value that neither expected result has, so that the checks depend on the
        // call having filled them in.
        int x = -1, y = -1;
        dialog.page->GetScrollPixelsPerUnit(&x, &y);
        // A scroll unit of 0 turns scrolling off in that direction, so the fields have to fit the
        // width of the page.
        EXPECT_EQ(x, 0) << "never sideways";
        EXPECT_EQ(y, 12);
        EXPECT_GE(dialog.message->GetSize().GetHeight(), 90);
        EXPECT_EQ(strings_of(*dialog.event_type), story_logic::EVENT_TYPES);
        EXPECT_EQ(strings_of(*dialog.change_type), story_logic::CHANGE_TYPES);
        EXPECT_EQ(strings_of(*dialog.comparison), story_logic::COMPARISON_TYPES);
        EXPECT_EQ(strings_of(*dialog.follow_up), story_logic::FOLLOW_UP_TYPES);
        // Rooms, then objects, then people, joined without removing repeats: with "Hall" a room
        // and an object and "lamp" an object and a person, both are offered twice.
        EXPECT_EQ(strings_of(*dialog.subject), c.subjects);
        EXPECT_EQ(strings_of(*dialog.variable), c.variables);
        // The variable to change and the variable to test are offered from the same list.
        EXPECT_EQ(strings_of(*dialog.condition_variable), c.variables);
        // This field takes either a message or a destination, so there is nothing but rooms worth
        // offering; a message is typed freely, as the cases do.
        EXPECT_EQ(strings_of(*dialog.follow_up_value), c.rooms) << "rooms only";
        EXPECT_EQ(fields(dialog.values()), fields(UNTOUCHED));
        fill(dialog, c.entries);
        EXPECT_EQ(fields(dialog.values()), fields(c.answer));
        EXPECT_EQ(fields(dialog.values()), fields(c.answer)) << "read again";
    }
}

// Follows the form's answer through to the rule text, compared whole, so that a text in the wrong
// place or an unused one that shows would fail.
TEST(LogicWizardForm, TheAnswerMakesItsRule) {
    // The first case has a message and a change, so its condition becomes an if-block after them
    // and sees Health already lowered by 5. The third and fifth have neither, and their condition
    // goes into the heading after "when". "is true" needs no value to compare with. Texts such as
    // "unused heading" belong to events that do not use them and must not appear.
    const struct {
        LogicEntries entries;
        std::string text;
    } cases[] = {
        // Each text reaches its own place; the nested block is indented by tabs.
        {{2, 3, 3, 3, "coin", "unused heading", "Ouch \"hot\".", "Health", "5", nullptr, "1", "The coin burns."},
         "After taking the coin:\n"
         "\tsay \"Ouch [quotation mark]hot[quotation mark].\";\n"
         "\tdecrease Health by 5;\n"
         "\tif Health is less than 1:\n"
         "\t\tend the story saying \"The coin burns.\".\n"},
        // An attack is an Instead rule.
        {{3, 2, -1, -1, "troll", nullptr, nullptr, "Anger", "2", nullptr, nullptr, nullptr},
         "Instead of attacking the troll:\n"
         "\tincrease Anger by 2.\n"},
        {{4, -1, 6, 4, "unused subject", nullptr, nullptr, nullptr, nullptr, "Score", "3", "You won"},
         "Every turn when Score is at least 3:\n"
         "\tend the story finally saying \"You won\".\n"},
        {{5, -1, -1, -1, "unused subject", " Instead of jumping ", "No.", nullptr, nullptr, nullptr, nullptr, nullptr},
         "Instead of jumping:\n"
         "\tsay \"No.\".\n"},
        {{0, -1, 7, 2, "Vault", nullptr, nullptr, nullptr, nullptr, "Alarm", nullptr, "Cell"},
         "After going to Vault when Alarm is true:\n"
         "\tmove the player to Cell;\n"
         "\tcontinue the action.\n"},
    };
    for (const auto& c : cases) {
        LogicWizardDialog dialog(nullptr, {"Health", "Score"}, {"Vault", "Cell"}, {"coin"}, {"troll"});
        // The dialog is new for each case, so what an entry leaves alone has its opening value and
        // not one from the case before.
        fill(dialog, c.entries);
        EXPECT_EQ(story_logic::logic_rule_source(dialog.values()), c.text);
    }
    // The event chosen at first is "Player enters a room" and its room is empty, so the refusal
    // asks for a room and not for a subject in general.
    LogicWizardDialog untouched(nullptr, {}, {}, {}, {});
    EXPECT_EQ(refusal([&] { story_logic::logic_rule_source(untouched.values()); }), "Enter a room.")
        << "the untouched form asks for the room entered";
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
