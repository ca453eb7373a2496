// The TADS rule dialogs over a small project: the rule outcome block they
// share, each dialog's presets, its refreshed choices and what values()
// reads back or refuses, and OK refusing bad entries without closing.
#include "creator_ui/tads/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <wx/stattext.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"
#include "support/refusal.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::refusal;

// Adds nothing to its base; the owner that the tests pass as parent to their dialogs comes from
// OwnerFrameTest.
class TadsRuleDialogs : public testing_support::OwnerFrameTest {};

// Converts to UTF-8 whatever the locale, so a field can be compared with narrow literals holding
// letters such as É.
std::string text_of(wxTextCtrl* field) { return field->GetValue().utf8_string(); }
// The window's name, which wxWidgets keeps apart from the visible label. The tests check both,
// because a control can be named differently from the label beside it.
std::string name_of(wxWindow* window) { return window->GetName().utf8_string(); }
// Replaces the whole content of the field, so rows of a table can reuse one dialog without
// clearing it in between.
void type(wxTextCtrl* field, const char* text) { field->SetValue(wxString::FromUTF8(text)); }

// Takes the read-only item interface, which wxChoice implements. The order is kept because the
// tests go on to select entries by position.
std::vector<std::string> entries_of(wxItemContainerImmutable* control) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < control->GetCount(); ++i) entries.push_back(control->GetString(i).utf8_string());
    return entries;
}

// The user picking entry position of a choice, with the event that brings.
void choose(wxChoice* choice, int position) {
    // SetSelection sends no event in wxWidgets, so the event is built by hand below; without it a
    // dialog's handler would not refill the lists that depend on this choice. The selection is set
    // first so that a handler asking the control sees the new position.
    choice->SetSelection(position);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(position);
    choice->ProcessWindowEvent(event);
}

// The texts of the dialog's labels in their order, with whether each is
// named by its own text.
std::vector<std::string> label_texts(wxDialog& dialog, bool named_only = false) {
    std::vector<std::string> texts;
    // Looks exactly two levels down, at the children of the dialog's own children. Visibility
    // isn't considered, so a hidden label is listed too, and a label nested any deeper would be
    // missed.
    for (wxWindow* panel : dialog.GetChildren())
        for (wxWindow* child : panel->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child)) {
                const std::string text = label->GetLabel().utf8_string();
                // With named_only the result is a subset of the full list in the same order, so
                // comparing the two lists, or just their sizes, tells whether the labels all carry
                // their text as name.
                if (!named_only || name_of(label) == text) texts.push_back(text);
            }
    return texts;
}

void click(wxDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    // A fatal assertion leaves only this helper, not the calling test, which carries on after a
    // missing button.
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    // Handled synchronously, so whatever the button's handler did can be checked as soon as click
    // returns.
    button->ProcessWindowEvent(event);
}

// The tests rely on positions in these lists: lamp 0, chest 1, mural 2, shelf 3; Mara 0, Tom 1.
// There is exactly one container and one supporter, so an action needing either kind offers a
// single target.
TadsProject cave() {
    TadsProject project("/projects/cave", "Cave");
    project.rooms = {{"hall", "Hall"}, {"yard", "Yard"}};
    project.objects = {{.identifier = "lamp", .name = "Brass lamp"},
                       {.identifier = "chest", .name = "Chest", .object_kind = "container"},
                       {.identifier = "mural", .name = "Mural", .object_kind = "scenery"},
                       {.identifier = "shelf", .name = "Shelf", .object_kind = "supporter"}};
    project.actors = {{.identifier = "mara", .name = "Mara"}, {.identifier = "tom", .name = "Tom"}};
    project.doors = {{"gate", "Gate", "hall", "north", "yard", "south"}};
    project.variables = {{"lampLit", "Lamp lit"}, {"chestOpen", "Chest open"}};
    // Both endings are named "Escape" on purpose: they can be told apart only by identifier and
    // type, which shows whether a dialog reads its choice back by position or by name.
    project.endings = {{"escapeWin", "Escape", "win", "Out."}, {"escapeLoss", "Escape", "loss", "Caught."}};
    return project;
}

// ---------------------------------------------------------------- the outcome block

// One of the three dialogs with the block, made over a project for a
// record carrying outcome (none: a new record) and read back after its own
// fields are filled in.
struct BlockDialog {
    // Owns the dialog. The pointers in controls and the one captured by read lead into it, so
    // neither may be used once this is gone.
    std::unique_ptr<wxDialog> dialog;
    RuleOutcomeControls controls;
    // Calls the dialog's values() and keeps just the outcome part, so one loop can compare three
    // different record types. It throws whatever values() throws.
    std::function<TadsRuleOutcome()> read;
};

// What differs between the dialogs sharing the block; the rest of the block is expected to be the
// same and is checked by one loop.
struct BlockKind {
    const char* what;
    // The text of the label over the effect variable, the one label of the block whose wording
    // depends on the dialog.
    std::string_view effect_label;
    // Whether the ending entries add the type, as in "Escape (win)", or show the bare name.
    bool ending_types;
    // Whether the dialog's labels have their own text as window name. Where false, at least one
    // label must differ.
    bool named_labels;
    // An empty outcome opens the dialog for a new record; otherwise the outcome is put on a stored
    // record first.
    std::function<BlockDialog(wxWindow*, const TadsProject&, const std::optional<TadsRuleOutcome>&)> make;
};

const BlockKind BLOCK_KINDS[] = {
    {"verb", "Effect on boolean variable", true, false,
     [](wxWindow* owner, const TadsProject& project, const std::optional<TadsRuleOutcome>& outcome) {
         // Stays empty for a new record. Otherwise emplace returns a reference to the record
         // inside the optional, so set_outcome fills the very object handed to the dialog.
         std::optional<TadsVerb> verb;
         if (outcome) set_outcome(verb.emplace(TadsVerb{.identifier = "jump", .name = "Jump", .command = "jump"}),
                                  *outcome);
         auto* d = new TadsVerbDialog(owner, project, verb);
         // A new record opens with an empty name and command, which values() refuses, so both are
         // filled in before the outcome can be read back.
         type(d->name, "Jump");
         type(d->command, "jump");
         return BlockDialog{std::unique_ptr<wxDialog>(d),
                            {d->condition_variable, d->condition_value, d->effect_variable, d->effect_operation,
                             d->ending},
                            [d] { return outcome_of(d->values()); }};
     }},
    {"give item", "Boolean variable effect", true, false,
     [](wxWindow* owner, const TadsProject& project, const std::optional<TadsRuleOutcome>& outcome) {
         std::optional<TadsGiveRule> rule;
         if (outcome) set_outcome(rule.emplace(TadsGiveRule{"giveLamp", "Give lamp", "lamp", "mara"}), *outcome);
         auto* d = new TadsGiveRuleDialog(owner, project, rule);
         // The name is the only field to fill in: item and character open on the first entries,
         // and the project made by cave() has both.
         type(d->name, "Give lamp");
         return BlockDialog{std::unique_ptr<wxDialog>(d),
                            {d->condition_variable, d->condition_value, d->effect_variable, d->effect_operation,
                             d->ending},
                            [d] { return outcome_of(d->values()); }};
     }},
    {"interaction", "Boolean variable effect", false, true,
     [](wxWindow* owner, const TadsProject& project, const std::optional<TadsRuleOutcome>& outcome) {
         std::optional<TadsInteraction> interaction;
         if (outcome)
             set_outcome(interaction.emplace(TadsInteraction{"takeLamp", "Take lamp", "take", "lamp"}), *outcome);
         auto* d = new TadsInteractionDialog(owner, project, interaction);
         type(d->name, "Take lamp");
         // This dialog has its own member names for the block, so the order here matters:
         // condition, its box, effect, operation, ending, as in the two rows above.
         return BlockDialog{std::unique_ptr<wxDialog>(d), {d->cond, d->cond_value, d->effect, d->operation, d->ending},
                            [d] { return outcome_of(d->values()); }};
     }},
};

// Runs each case against each of the three dialogs: check the entries and opening positions, apply
// the change, then read the outcome back.
TEST_F(TadsRuleDialogs, OutcomeBlockOpensOnItsRecordAndReadsBackByPosition) {
    const TadsProject project = cave();
    struct Change {
        // The marker is -2 because wxNOT_FOUND is -1 and 0 is the "none" entry, so neither could
        // mean "no change".
        int condition = -2, effect = -2, operation = -2, ending = -2;  // -2: left as opened
        std::optional<bool> ticked{};
    };
    // Position 0 is the "none" entry, so a record at index i of the project stands at i + 1. For
    // the second row, chestOpen is variable 1 and opens at 2, lampLit opens at 1, "toggle" is
    // operation 3 and escapeWin opens at 1.
    const struct {
        const char* what;
        std::optional<TadsRuleOutcome> stored;
        // In order: condition variable, condition box, effect variable, effect operation, ending.
        TadsOutcomePositions opened;
        Change change;
        TadsRuleOutcome saved;
    } cases[] = {
        {"a new record", std::nullopt, {0, true, 0, 0, 0}, {}, {}},
        {"every reference found", TadsRuleOutcome{"chestOpen", false, "lampLit", "toggle", "escapeWin"},
         {2, false, 1, 3, 1}, {}, {"chestOpen", false, "lampLit", "toggle", "escapeWin"}},
        {"deleted variable, effect and ending cleared", TadsRuleOutcome{"gone", true, "gone", "set_true", "gone"},
         {0, true, 0, 1, 0}, {}, {"", true, "", "set_true", ""}},
        {"an unknown operation opens as none, to be chosen", TadsRuleOutcome{"", true, "lampLit", "explode", ""},
         {0, true, 1, 0, 0}, {.operation = 3}, {"", true, "lampLit", "toggle", ""}},
        {"the second of two endings of one name", std::nullopt, {0, true, 0, 0, 0}, {.ending = 2},
         {"", true, "", "none", "escapeLoss"}},
        {"the box and the operation kept with no variable chosen", std::nullopt, {0, true, 0, 0, 0},
         {.operation = 2, .ticked = false}, {"", false, "", "set_false", ""}},
        {"back to none", TadsRuleOutcome{"lampLit", true, "chestOpen", "set_true", "escapeLoss"},
         {1, true, 2, 1, 2}, {.condition = 0, .effect = 0, .ending = 0}, {"", true, "", "set_true", ""}},
    };
    for (const BlockKind& kind : BLOCK_KINDS) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.what) + ": " + c.what);
            // A new dialog for each case, so a choice made in one can't leak into the next.
            BlockDialog made = kind.make(owner, project, c.stored);
            const RuleOutcomeControls& b = made.controls;
            EXPECT_EQ(entries_of(b.condition_variable),
                      (std::vector<std::string>{"No condition", "Lamp lit", "Chest open"}));
            EXPECT_EQ(entries_of(b.effect_variable),
                      (std::vector<std::string>{"No variable effect", "Lamp lit", "Chest open"}));
            EXPECT_EQ(entries_of(b.effect_operation),
                      (std::vector<std::string>{"Do nothing", "Set true", "Set false", "Toggle"}));
            // Without types the two endings read alike, yet the case choosing position 2 must
            // still save escapeLoss.
            const std::vector<std::string> endings =
                kind.ending_types ? std::vector<std::string>{"No ending", "Escape (win)", "Escape (loss)"}
                                  : std::vector<std::string>{"No ending", "Escape", "Escape"};
            EXPECT_EQ(entries_of(b.ending), endings);
            EXPECT_EQ((TadsOutcomePositions{b.condition_variable->GetSelection(), b.condition_value->GetValue(),
                                            b.effect_variable->GetSelection(), b.effect_operation->GetSelection(),
                                            b.ending->GetSelection()}),
                      c.opened);
            // The changes go through choose, so handlers of the dialog run as they would for a
            // user. An untouched control keeps what it opened with, which is then part of the
            // expected result.
            if (c.change.condition != -2) choose(b.condition_variable, c.change.condition);
            if (c.change.effect != -2) choose(b.effect_variable, c.change.effect);
            if (c.change.operation != -2) choose(b.effect_operation, c.change.operation);
            if (c.change.ending != -2) choose(b.ending, c.change.ending);
            // Setting the box sends no event; the dialog is expected to look at the box when
            // values() is called.
            if (c.change.ticked) b.condition_value->SetValue(*c.change.ticked);
            EXPECT_EQ(made.read(), c.saved);
            // Reading must not alter the dialog, since the same dialog can be read more than once,
            // as after a refused OK.
            EXPECT_EQ(made.read(), c.saved) << "reading again gives the same";
        }

        SCOPED_TRACE(kind.what);
        {
            // A variable chosen for an effect that does nothing is told.
            BlockDialog made = kind.make(owner, project, TadsRuleOutcome{"", true, "lampLit", "set_true", ""});
            // Position 0 is "Do nothing". With lampLit still chosen the pair contradicts itself,
            // so reading is refused instead of silently dropping the variable.
            choose(made.controls.effect_operation, 0);
            EXPECT_THROW(made.read(), EntryError);
        }
        // A project without variables or endings: only the "none" entries.
        TadsProject bare = cave();
        bare.variables.clear();
        bare.endings.clear();
        // The three references in this stored outcome no longer exist in the project, so all three
        // choices have to fall back to "none".
        BlockDialog made = kind.make(owner, bare, TadsRuleOutcome{"lampLit", false, "lampLit", "toggle", "escapeWin"});
        const RuleOutcomeControls& b = made.controls;
        EXPECT_EQ(entries_of(b.condition_variable), std::vector<std::string>{"No condition"});
        EXPECT_EQ(entries_of(b.effect_variable), std::vector<std::string>{"No variable effect"});
        EXPECT_EQ(entries_of(b.ending), std::vector<std::string>{"No ending"});
        // Only the references are lost. The cleared box and the "toggle" operation are kept,
        // although there is no variable left for them to act on.
        EXPECT_EQ(made.read(), (TadsRuleOutcome{"", false, "", "toggle", ""}));
        // The controls stay enabled even where "none" is all they offer.
        for (wxWindow* control : std::vector<wxWindow*>{b.condition_variable, b.condition_value, b.effect_variable,
                                                        b.effect_operation, b.ending})
            EXPECT_TRUE(control->IsEnabled()) << name_of(control);
        // These names are the same in all three dialogs, even where the visible label reads
        // differently, as with the effect variable.
        EXPECT_EQ(name_of(b.condition_variable), "Required boolean variable");
        EXPECT_EQ(name_of(b.condition_value), "Required variable must be true");
        EXPECT_EQ(b.condition_value->GetLabel(), "Required variable must be true");
        EXPECT_EQ(name_of(b.effect_variable), "Effect variable");
        EXPECT_EQ(name_of(b.effect_operation), "Variable effect operation");
        EXPECT_EQ(name_of(b.ending), "Optional immediate ending");
        const std::vector<std::string> labels = label_texts(*made.dialog);
        // Guards the iterator arithmetic below, which would be undefined with fewer than three
        // labels.
        ASSERT_GE(labels.size(), 3u);
        // The block comes last in each dialog. It has five controls but three labels: the box
        // carries its own text, and the operation has a name without a label.
        EXPECT_EQ(std::vector<std::string>(labels.end() - 3, labels.end()),
                  (std::vector<std::string>{"Required boolean variable, optional", std::string(kind.effect_label),
                                            "Optional immediate ending"}));
        const std::vector<std::string> named = label_texts(*made.dialog, true);
        // The named labels are a subset of all labels, so equal sizes mean that each one is named
        // by its text.
        EXPECT_EQ(named.size() == labels.size(), kind.named_labels) << "labels named by their text";
    }
}

// ---------------------------------------------------------------- ending

TEST_F(TadsRuleDialogs, EndingOffersEachTriggersTargetsAndChecksInOrder) {
    // One dialog is used for the presets, then the refusals, then the triggers. Later steps build
    // on what earlier ones left in the fields, so their order matters.
    TadsProject project = cave();
    TadsEndingDialog dialog(owner, project);
    EXPECT_EQ(dialog.GetTitle(), "Win or loss condition");
    EXPECT_EQ(name_of(&dialog), "TADS ending condition");
    EXPECT_EQ(label_texts(dialog),
              (std::vector<std::string>{"Ending name", "Ending type", "Trigger", "Target", "Ending message"}));
    for (auto [control, name] : std::vector<std::pair<wxWindow*, const char*>>{
             {dialog.name, "Ending name"}, {dialog.ending_type, "Ending type"}, {dialog.trigger, "Trigger"},
             {dialog.target, "Target"}, {dialog.variable_value, "Variable must be true"},
             {dialog.message, "Ending message"}})
        EXPECT_EQ(name_of(control), name);
    EXPECT_TRUE(dialog.message->IsMultiLine());
    EXPECT_EQ(entries_of(dialog.ending_type), (std::vector<std::string>{"Win", "Loss"}));
    EXPECT_EQ(entries_of(dialog.trigger), labels_of(TADS_TRIGGER_KINDS));
    EXPECT_EQ(dialog.trigger->GetSelection(), 0);
    EXPECT_EQ(entries_of(dialog.target), (std::vector<std::string>{"Hall", "Yard"}));
    EXPECT_EQ(dialog.target->GetSelection(), 0);
    // The box belongs to the variable trigger and is hidden for the room trigger a new ending
    // opens on, yet it is already ticked, and its value is saved either way.
    EXPECT_FALSE(dialog.variable_value->IsShown());
    EXPECT_TRUE(dialog.variable_value->GetValue());
    // Kept for the trigger loop, where showing or hiding the box must not resize the dialog.
    const wxSize opened = dialog.GetSize();

    // The refusals, each only once those before it are met.
    const struct {
        const char* name;
        const char* message;
        const char* refusal;
    } refusals[] = {
        {"", "", "Enter an ending name."},
        {"  ", "The end.", "Enter an ending name."},
        {"Escape", " \n \n ", "Enter an ending message."},
    };
    // Both fields are set for each row. The first row has both empty and must name the ending
    // name, which proves the order; the third has a message of blanks and line breaks only, which
    // counts as empty.
    for (const auto& r : refusals) {
        type(dialog.name, r.name);
        type(dialog.message, r.message);
        EXPECT_EQ(refusal([&] { dialog.values(); }), r.refusal) << r.name << "|" << r.message;
    }

    // The blanks around the name are dropped before it is stored, and the identifier is made from
    // its words: "Free at last" gives freeAtLast.
    type(dialog.name, "  Free at last  ");
    // Only the ends of the message are trimmed; the line break between its two sentences has to
    // survive.
    type(dialog.message, "\n  You walk out.\nThe sun is up.  \n");
    // The rows share one dialog and depend on their order. The box is still ticked in the first
    // two, the variable row clears it, and the last row expects false without touching it.
    const struct {
        int trigger;
        std::vector<std::string> targets;
        // The target to select after the trigger has refilled the list; a negative value keeps the
        // first one.
        int pick;
        std::optional<bool> ticked;  // set after choosing the trigger
        bool shown;
        std::variant<TadsEnding, const char*> expected;
    } triggers[] = {
        {1, {"Brass lamp", "Chest", "Mural", "Shelf"}, 2, std::nullopt, false,
         TadsEnding{"freeAtLast", "Free at last", "win", "You walk out.\nThe sun is up.", "object", "mural", true}},
        {2, {"Mara", "Tom"}, 1, std::nullopt, false,
         TadsEnding{"freeAtLast", "Free at last", "win", "You walk out.\nThe sun is up.", "actor", "tom", true}},
        {3, {"Lamp lit", "Chest open"}, 1, false, true,
         TadsEnding{"freeAtLast", "Free at last", "win", "You walk out.\nThe sun is up.", "variable", "chestOpen",
                    false}},
        // The cleared box is still what is returned for a room trigger.
        {0, {"Hall", "Yard"}, -1, std::nullopt, false,
         TadsEnding{"freeAtLast", "Free at last", "win", "You walk out.\nThe sun is up.", "room", "hall", false}},
    };
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.trigger);
        choose(dialog.trigger, t.trigger);
        EXPECT_EQ(entries_of(dialog.target), t.targets);
        // The row before may have left another position selected, such as 2 for the mural, so 0
        // here comes from the refresh and not from an untouched control.
        EXPECT_EQ(dialog.target->GetSelection(), 0) << "the first target, whatever was chosen before";
        EXPECT_EQ(dialog.variable_value->IsShown(), t.shown);
        EXPECT_EQ(dialog.GetSize(), opened) << "the dialog keeps its size";
        // No event is sent for this pick, so values() has to take the target from the control
        // itself.
        if (t.pick >= 0) dialog.target->SetSelection(t.pick);
        if (t.ticked) dialog.variable_value->SetValue(*t.ticked);
        EXPECT_EQ(dialog.values(), std::get<TadsEnding>(t.expected));
    }
    choose(dialog.ending_type, 1);
    EXPECT_EQ(dialog.values().ending_type, "loss");
    // A list with entries but no selection has a refusal of its own, different from that for an
    // empty list further down.
    dialog.target->SetSelection(wxNOT_FOUND);
    EXPECT_EQ(refusal([&] { dialog.values(); }), "Choose a trigger target.");

    // Each trigger in a project without its records.
    TadsProject empty("/projects/empty", "Empty");
    // The dialog keeps working with the caller's project: the variable added to it below, after
    // construction, is offered at the next trigger change. The project must therefore outlive the
    // dialog.
    TadsEndingDialog bare(owner, empty);
    // No identifier can be made from these characters, so the record read at the end gets the
    // fallback "ending", while the name is kept as typed.
    type(bare.name, "!!!");
    type(bare.message, "Gone.");
    // Covers the four trigger positions: room, object, actor and variable.
    for (int trigger = 0; trigger < 4; ++trigger) {
        choose(bare.trigger, trigger);
        EXPECT_TRUE(entries_of(bare.target).empty());
        EXPECT_EQ(bare.target->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(refusal([&] { bare.values(); }), "There is nothing available for that trigger type.") << trigger;
    }
    empty.variables = {{"lampLit", "Lamp lit"}};
    // Position 3 was already chosen by the loop. The event is what refills the list, so choosing
    // it again picks up the new variable.
    choose(bare.trigger, 3);
    EXPECT_EQ(bare.values(), (TadsEnding{"ending", "!!!", "win", "Gone.", "variable", "lampLit", true}));
}

// Opens the dialog on stored endings, checks what each control shows and then saves without a
// change, so any difference between stored and saved is the dialog's doing.
TEST_F(TadsRuleDialogs, EndingEditsAStoredCondition) {
    const TadsProject project = cave();
    // The identifier is made anew from the name: "met" with the name "Met Tom" is saved as metTom.
    // Sword is gone, so the first object, lamp, takes its place. The unknown codes "draw" and
    // "weather" fall back to position 0, win and room, and yard is then still found among the
    // rooms at 1.
    const struct {
        const char* what;
        TadsEnding stored;
        int type, trigger, target;
        bool shown;
        TadsEnding saved;
    } cases[] = {
        {"a loss by a variable being false", {"caught", "Caught", "loss", "They find you.", "variable", "chestOpen", false},
         1, 3, 1, true, {"caught", "Caught", "loss", "They find you.", "variable", "chestOpen", false}},
        {"a win by a character", {"met", "Met Tom", "win", "Hello, Tom.\nThe end.", "actor", "tom", true}, 0, 2, 1,
         false, {"metTom", "Met Tom", "win", "Hello, Tom.\nThe end.", "actor", "tom", true}},
        {"a target that is gone", {"lost", "Lost", "loss", "Lost.", "object", "sword", true}, 1, 1, 0, false,
         {"lost", "Lost", "loss", "Lost.", "object", "lamp", true}},
        {"unknown codes", {"odd", "Odd", "draw", "Hm.", "weather", "yard", true}, 0, 0, 1, false,
         {"odd", "Odd", "win", "Hm.", "room", "yard", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TadsEndingDialog dialog(owner, project, c.stored);
        EXPECT_EQ(dialog.GetTitle(), "Win or loss condition");
        EXPECT_EQ(name_of(&dialog), "TADS ending condition");
        EXPECT_EQ(text_of(dialog.name), c.stored.name);
        EXPECT_EQ(text_of(dialog.message), c.stored.message);
        EXPECT_EQ(dialog.ending_type->GetSelection(), c.type);
        EXPECT_EQ(dialog.trigger->GetSelection(), c.trigger);
        EXPECT_EQ(dialog.target->GetSelection(), c.target);
        EXPECT_EQ(dialog.variable_value->IsShown(), c.shown);
        // The box takes the stored value even while it is hidden.
        EXPECT_EQ(dialog.variable_value->GetValue(), c.stored.trigger_value);
        EXPECT_EQ(dialog.values(), c.saved);
    }
}

// ---------------------------------------------------------------- custom verb

TEST_F(TadsRuleDialogs, VerbTrimsItsCommandAndOffersTargetsByKind) {
    // Goes through a new verb from presets to refusals to each target kind on one dialog, so each
    // step starts from what the previous one left.
    const TadsProject project = cave();
    TadsVerbDialog dialog(owner, project);
    EXPECT_EQ(dialog.GetTitle(), "Custom verb");
    EXPECT_EQ(name_of(&dialog), "TADS custom verb");
    EXPECT_EQ(label_texts(dialog),
              (std::vector<std::string>{"Verb name", "Command word or phrase", "Target", "Specific target",
                                        "Success text", "Failure text", "Required boolean variable, optional",
                                        "Effect on boolean variable", "Optional immediate ending"}));
    for (auto [control, name] : std::vector<std::pair<wxWindow*, const char*>>{
             {dialog.name, "Verb name"}, {dialog.command, "Command word or phrase"}, {dialog.target_kind, "Target"},
             {dialog.target, "Specific target"}, {dialog.success, "Success text"}, {dialog.failure, "Failure text"}})
        EXPECT_EQ(name_of(control), name);
    EXPECT_TRUE(text_of(dialog.name).empty());
    EXPECT_TRUE(text_of(dialog.command).empty());
    EXPECT_EQ(text_of(dialog.success), "Done.");
    EXPECT_EQ(text_of(dialog.failure), "You can't do that.");
    EXPECT_EQ(entries_of(dialog.target_kind), labels_of(TADS_TARGET_KINDS));
    EXPECT_EQ(dialog.target_kind->GetSelection(), 0);
    EXPECT_TRUE(entries_of(dialog.target).empty());
    // A new verb has the target kind "none", for which the target list is empty and disabled.
    EXPECT_FALSE(dialog.target->IsEnabled());
    // Both fields are empty here, so the message shows that the name is checked before the
    // command.
    EXPECT_EQ(refusal([&] { dialog.values(); }), "Enter a verb name.") << "name and command both empty";

    type(dialog.name, "Jump");
    // The command is trimmed and put in lower case, beyond ASCII too, while blanks inside it stay:
    // "  JUMP  Over  " becomes "jump  over" with both inner spaces. The straight quotes ' and \"
    // are refused; the curved ones pass.
    const struct {
        const char* command;
        const char* expected;  // the stored command, or the refusal
        bool refused;
    } commands[] = {
        {"   ", "Enter the command the player types.", true},
        {"  JUMP  Over  ", "jump  over", false},
        {"ÉCOUTER Ça", "écouter ça", false},
        {"don't", "The command cannot contain quote characters.", true},
        {"say \"hi\"", "The command cannot contain quote characters.", true},
        {"don\u2019t", "don\u2019t", false},
        {"\u201chello\u201d", "\u201chello\u201d", false},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        type(dialog.command, c.command);
        if (c.refused)
            EXPECT_EQ(refusal([&] { dialog.values(); }), c.expected);
        else
            EXPECT_EQ(dialog.values().command, c.expected);
        // The cleaned command goes into the record only. The field isn't rewritten, also when the
        // entry was refused.
        EXPECT_EQ(text_of(dialog.command), c.command) << "the field keeps what was typed";
    }

    type(dialog.name, "  Ring bell  ");
    type(dialog.command, "ring");
    // A blank success text and an empty failure text are both saved as the presets, so neither can
    // end up empty in the record.
    type(dialog.success, "   ");
    type(dialog.failure, "");
    EXPECT_EQ(dialog.values(), (TadsVerb{"ringBell", "Ring bell", "ring", "none", "", "Done.", "You can't do that."}));
    choose(dialog.target_kind, 1);
    EXPECT_EQ(entries_of(dialog.target), (std::vector<std::string>{"Brass lamp", "Chest", "Mural", "Shelf"}));
    EXPECT_TRUE(dialog.target->IsEnabled());
    EXPECT_EQ(dialog.target->GetSelection(), 0);
    // Moves off the first entry so that the change of kind below can show the selection being
    // reset.
    dialog.target->SetSelection(3);
    EXPECT_EQ(dialog.values().target_id, "shelf");
    choose(dialog.target_kind, 2);
    EXPECT_EQ(entries_of(dialog.target), (std::vector<std::string>{"Mara", "Tom"}));
    EXPECT_EQ(dialog.target->GetSelection(), 0) << "the first again";
    type(dialog.success, " It rings. ");
    EXPECT_EQ(dialog.values(),
              (TadsVerb{"ringBell", "Ring bell", "ring", "actor", "mara", "It rings.", "You can't do that."}));
    // Clears the selection in a list that has entries, which gives a different refusal from a kind
    // with no targets at all.
    dialog.target->SetSelection(wxNOT_FOUND);
    EXPECT_EQ(refusal([&] { dialog.values(); }), "Choose the target.");
    // Back to "none", where a missing selection is no longer an error and the saved target is
    // empty.
    choose(dialog.target_kind, 0);
    EXPECT_TRUE(entries_of(dialog.target).empty());
    EXPECT_FALSE(dialog.target->IsEnabled());
    EXPECT_EQ(dialog.values().target_id, "");

    // A character target where there are no characters.
    TadsProject lonely = cave();
    lonely.actors.clear();
    TadsVerbDialog alone(owner, lonely);
    type(alone.name, "Wave");
    type(alone.command, "wave");
    // The kind can be chosen even though it has no targets. The list is then disabled and values()
    // refuses, until the kind is changed back.
    choose(alone.target_kind, 2);
    EXPECT_FALSE(alone.target->IsEnabled());
    EXPECT_EQ(refusal([&] { alone.values(); }), "There are no suitable targets for this verb.");
    choose(alone.target_kind, 0);
    EXPECT_EQ(alone.values().target_kind, "none");
}

// Saves stored verbs unchanged, to show which values are kept, replaced or defaulted. The project
// isn't const because its objects are removed at the end.
TEST_F(TadsRuleDialogs, VerbEditsAStoredVerb) {
    TadsProject project = cave();
    // Polish keeps its chest at position 1, and its empty failure text is saved as the preset. The
    // missing sword gives way to the first object, lamp. The unknown kind "weather" opens as
    // "none", so the stored lamp is dropped and no target is selected.
    const struct {
        const char* what;
        TadsVerb stored;
        int kind, target;
        std::variant<TadsVerb, const char*> saved;
    } cases[] = {
        {"its own target", {"polish", "Polish", "polish", "object", "chest", "Shiny.", "", "lampLit", false},
         1, 1, TadsVerb{"polish", "Polish", "polish", "object", "chest", "Shiny.", "You can't do that.", "lampLit",
                        false}},
        {"a deleted target replaced by the first", {"polish", "Polish", "polish", "object", "sword"}, 1, 0,
         TadsVerb{"polish", "Polish", "polish", "object", "lamp"}},
        {"a character", {"hug", "Hug", "hug", "actor", "tom"}, 2, 1, TadsVerb{"hug", "Hug", "hug", "actor", "tom"}},
        {"an unknown kind", {"hum", "Hum", "hum", "weather", "lamp"}, 0, wxNOT_FOUND,
         TadsVerb{"hum", "Hum", "hum", "none", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TadsVerbDialog dialog(owner, project, c.stored);
        EXPECT_EQ(text_of(dialog.name), c.stored.name);
        EXPECT_EQ(text_of(dialog.command), c.stored.command);
        EXPECT_EQ(text_of(dialog.success), c.stored.success_text);
        // The field shows the stored text even when it is empty; the preset is put in only by
        // values().
        EXPECT_EQ(text_of(dialog.failure), c.stored.failure_text);
        EXPECT_EQ(dialog.target_kind->GetSelection(), c.kind);
        EXPECT_EQ(dialog.target->GetSelection(), c.target);
        EXPECT_EQ(dialog.values(), std::get<TadsVerb>(c.saved));
    }
    // With no objects left the stored kind is still shown at position 1 and doesn't fall back to
    // "none", so saving is refused until the user changes it.
    project.objects.clear();
    TadsVerbDialog dialog(owner, project, TadsVerb{"polish", "Polish", "polish", "object", "lamp"});
    EXPECT_EQ(dialog.target_kind->GetSelection(), 1);
    EXPECT_EQ(dialog.target->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(refusal([&] { dialog.values(); }), "There are no suitable targets for this verb.");
}

// ---------------------------------------------------------------- give item

TEST_F(TadsRuleDialogs, GiveItemChecksItsListsBeforeItsName) {
    // Covers presets, name handling, empty lists and editing. The lists are checked first because
    // no name could make a rule valid without an object and a character.
    const TadsProject project = cave();
    TadsGiveRuleDialog dialog(owner, project);
    EXPECT_EQ(dialog.GetTitle(), "Give item to character");
    EXPECT_EQ(name_of(&dialog), "TADS give item interaction");
    EXPECT_EQ(label_texts(dialog),
              (std::vector<std::string>{"Interaction name", "Item to give", "Character receiving it", "Success text",
                                        "Failure text", "Required boolean variable, optional",
                                        "Boolean variable effect", "Optional immediate ending"}));
    for (auto [control, name] : std::vector<std::pair<wxWindow*, const char*>>{
             {dialog.name, "Interaction name"}, {dialog.item, "Item to give"},
             {dialog.actor, "Character receiving it"}, {dialog.success, "Success text"},
             {dialog.failure, "Failure text"}})
        EXPECT_EQ(name_of(control), name);
    // Objects of each kind can be given, the scenery and the supporter included.
    EXPECT_EQ(entries_of(dialog.item), (std::vector<std::string>{"Brass lamp", "Chest", "Mural", "Shelf"}));
    EXPECT_EQ(entries_of(dialog.actor), (std::vector<std::string>{"Mara", "Tom"}));
    EXPECT_EQ(dialog.item->GetSelection(), 0);
    EXPECT_EQ(dialog.actor->GetSelection(), 0);
    EXPECT_EQ(text_of(dialog.success), "They accept it.");
    EXPECT_EQ(text_of(dialog.failure), "They don't want that.");

    // "Give lamp" becomes giveLamp. "?!" has nothing usable for an identifier and becomes
    // giveRule, while "3 coins" starts with a digit and is prefixed to giveRule3Coins. A blank
    // success text falls back to its preset.
    const struct {
        const char* name;
        const char* success;
        int item, actor;
        std::variant<TadsGiveRule, const char*> expected;
    } cases[] = {
        {"   ", "They accept it.", 0, 0, "Enter an interaction name."},
        {"  Give lamp  ", "They accept it.", 0, 0,
         TadsGiveRule{"giveLamp", "Give lamp", "lamp", "mara", "They accept it.", "They don't want that."}},
        {"?!", "  ", 3, 1, TadsGiveRule{"giveRule", "?!", "shelf", "tom", "They accept it.", "They don't want that."}},
        {"3 coins", "Thanks.", 1, 1, TadsGiveRule{"giveRule3Coins", "3 coins", "chest", "tom", "Thanks.",
                                                   "They don't want that."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type(dialog.name, c.name);
        type(dialog.success, c.success);
        // Item and character are set for each row, since all rows share one dialog and would
        // otherwise inherit the previous choice.
        dialog.item->SetSelection(c.item);
        dialog.actor->SetSelection(c.actor);
        // The expected value is either the record or the text of the refusal; the type held
        // decides which check runs.
        if (const auto* rule = std::get_if<TadsGiveRule>(&c.expected))
            EXPECT_EQ(dialog.values(), *rule);
        else
            EXPECT_EQ(refusal([&] { dialog.values(); }), std::get<const char*>(c.expected));
    }

    // The lists are checked first, whether or not a name was typed.
    const struct {
        bool objects, actors;
        const char* name;
        const char* refusal;
    } missing[] = {
        {false, false, "Give lamp", "Create an object before adding a give interaction."},
        {false, true, "", "Create an object before adding a give interaction."},
        {true, false, "Give lamp", "Create a character before adding a give interaction."},
        {true, false, "", "Create a character before adding a give interaction."},
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(std::string(m.refusal) + " / " + m.name);
        TadsProject partial = cave();
        if (!m.objects) partial.objects.clear();
        if (!m.actors) partial.actors.clear();
        TadsGiveRuleDialog lacking(owner, partial);
        EXPECT_EQ(lacking.item->GetSelection(), m.objects ? 0 : wxNOT_FOUND);
        EXPECT_EQ(lacking.actor->GetSelection(), m.actors ? 0 : wxNOT_FOUND);
        type(lacking.name, m.name);
        EXPECT_EQ(refusal([&] { lacking.values(); }), m.refusal);
    }

    // Editing: the stored texts as stored, deleted records replaced by the first.
    const struct {
        const char* what;
        TadsGiveRule stored;
        int item, actor;
        TadsGiveRule saved;
    } edits[] = {
        {"its own records", {"giveChest", "Give chest", "chest", "tom", "", "No."}, 1, 1,
         {"giveChest", "Give chest", "chest", "tom", "They accept it.", "No."}},
        {"deleted object and character", {"giveSword", "Give sword", "sword", "ann", "Ta.", "No."}, 0, 0,
         {"giveSword", "Give sword", "lamp", "mara", "Ta.", "No."}},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        TadsGiveRuleDialog editing(owner, project, e.stored);
        EXPECT_EQ(text_of(editing.name), e.stored.name);
        EXPECT_EQ(text_of(editing.success), e.stored.success_text);
        EXPECT_EQ(editing.item->GetSelection(), e.item);
        EXPECT_EQ(editing.actor->GetSelection(), e.actor);
        EXPECT_EQ(editing.values(), e.saved);
    }
    // Two objects share an identifier, so the stored "coin" matches both entries and the lookup
    // has to settle on one.
    TadsProject twins = cave();
    twins.objects = {{.identifier = "coin", .name = "Gold coin"}, {.identifier = "coin", .name = "Silver coin"}};
    TadsGiveRuleDialog first_of_two(owner, twins, TadsGiveRule{"giveCoin", "Give coin", "coin", "mara"});
    EXPECT_EQ(first_of_two.item->GetSelection(), 0) << "of two objects of one identifier, the first";
}

// ---------------------------------------------------------------- interaction

TEST_F(TadsRuleDialogs, InteractionOpensOnTakeAndReturnsTheOpenBoxExample) {
    // A new interaction opens on "take", which needs one participant, so the secondary row is
    // hidden and the outcome block is left at its presets.
    const TadsProject project = cave();
    TadsInteractionDialog dialog(owner, project);
    EXPECT_EQ(dialog.GetTitle(), "Interaction");
    EXPECT_EQ(name_of(&dialog), "TADS interaction");
    EXPECT_EQ(entries_of(dialog.action), labels_of(TADS_INTERACTION_TYPES));
    EXPECT_EQ(dialog.action->GetSelection(), 0);
    EXPECT_EQ(dialog._action_type(), "take");
    EXPECT_EQ(dialog.primary_label->GetLabel(), "Object");
    EXPECT_EQ(entries_of(dialog.primary), (std::vector<std::string>{"Brass lamp", "Chest", "Mural", "Shelf"}));
    EXPECT_EQ(dialog.primary->GetSelection(), 0);
    EXPECT_FALSE(dialog.target->IsShown());
    EXPECT_FALSE(dialog.target_label->IsShown());
    // The success text is optional in this dialog and has no preset, unlike the verb and give item
    // dialogs.
    EXPECT_TRUE(text_of(dialog.success).empty());
    EXPECT_EQ(text_of(dialog.failure), "You can't do that yet.");
    // Every label is named by its own text, the participant labels by what they show.
    EXPECT_EQ(label_texts(dialog, true), label_texts(dialog));
    // "Secondary target" is in the list although its label is hidden, because label_texts doesn't
    // look at visibility.
    EXPECT_EQ(label_texts(dialog),
              (std::vector<std::string>{"Interaction name", "Action", "Object", "Secondary target",
                                        "Success text, optional",
                                        "Failure text, used when the condition or selected pairing is not valid",
                                        "Required boolean variable, optional", "Boolean variable effect",
                                        "Optional immediate ending"}));
    // The controls' names are fixed: the primary choice is named "Primary item" while its label
    // reads "Object".
    for (auto [control, name] : std::vector<std::pair<wxWindow*, const char*>>{
             {dialog.name, "Interaction name"}, {dialog.action, "Action"}, {dialog.primary, "Primary item"},
             {dialog.target, "Secondary target"}, {dialog.success, "Success text"}, {dialog.failure, "Failure text"}})
        EXPECT_EQ(name_of(control), name);
    EXPECT_EQ(refusal([&] { dialog.values(); }), "Enter an interaction name.");
    type(dialog.name, "Open box");
    EXPECT_EQ(dialog.values(), (TadsInteraction{"openBox", "Open box", "take", "lamp", "", "",
                                                "You can't do that yet.", "", true, "", "none", ""}));
    // The two blank texts are treated differently: success is trimmed to empty and kept so,
    // failure goes back to its preset.
    type(dialog.success, "   ");
    type(dialog.failure, "   ");
    EXPECT_EQ(dialog.values().success_text, "");
    EXPECT_EQ(dialog.values().failure_text, "You can't do that yet.");
    // The box is saved as it stands, also with no condition variable chosen.
    dialog.cond_value->SetValue(false);
    EXPECT_EQ(dialog.values().condition_variable, "");
    EXPECT_FALSE(dialog.values().condition_value);
}

// For a range of actions, checks the labels, lists and refusals that follow from the action and
// the project, then how the dialog's size and selections react when one dialog changes its action.
TEST_F(TadsRuleDialogs, InteractionParticipantsFollowTheAction) {
    const TadsProject project = cave();
    // Each of these projects lacks one thing an action needs. The table below holds pointers to
    // them, so they have to live as long as it does.
    TadsProject no_doors = cave();
    no_doors.doors.clear();
    TadsProject no_containers = cave();
    no_containers.objects = {{.identifier = "lamp", .name = "Brass lamp"}};
    TadsProject one_container = cave();
    one_container.objects = {{.identifier = "chest", .name = "Chest", .object_kind = "container"}};
    TadsProject no_characters = cave();
    no_characters.actors.clear();

    // For throw_at the targets are the objects followed by the characters, so with four objects
    // Mara is 4 and Tom 5. In the project with a lone chest, put_in offers it on both sides, and
    // the two first choices are the same object, which is refused.
    const struct {
        const char* what;
        const TadsProject* project;
        const char* action;
        // For actions with one participant the target label falls back to "Secondary target" and
        // is expected to be hidden.
        std::string primary_label, target_label;
        bool target_shown;
        std::vector<std::string> primaries, targets;
        // As in the outcome block test, -2 can't be confused with wxNOT_FOUND, which is -1.
        int pick_primary = -2, pick_target = -2;  // -2: the first, as refreshed
        std::variant<std::pair<std::string, std::string>, const char*> expected;  // (object, target) or refusal
    } cases[] = {
        {"lock without doors", &no_doors, "lock_with", "Door to lock", "Key", true, {},
         {"Brass lamp", "Chest", "Mural", "Shelf"}, -2, -2, "Create a door for this interaction."},
        {"unlock a door with a key", &project, "unlock_with", "Door to unlock", "Key", true, {"Gate"},
         {"Brass lamp", "Chest", "Mural", "Shelf"}, -2, 1, std::pair<std::string, std::string>{"gate", "chest"}},
        {"put in without containers", &no_containers, "put_in", "Item to put", "Container", true, {"Brass lamp"}, {},
         -2, -2, "Create a container object."},
        {"one container as item and container", &one_container, "put_in", "Item to put", "Container", true,
         {"Chest"}, {"Chest"}, -2, -2, "The primary item and secondary target must be different."},
        {"put on a supporter", &project, "put_on", "Item to put", "Supporter", true,
         {"Brass lamp", "Chest", "Mural", "Shelf"}, {"Shelf"}, -2, -2,
         std::pair<std::string, std::string>{"lamp", "shelf"}},
        {"throw at a character", &project, "throw_at", "Item to throw", "Target", true,
         {"Brass lamp", "Chest", "Mural", "Shelf"}, {"Brass lamp", "Chest", "Mural", "Shelf", "Mara", "Tom"}, 1, 5,
         std::pair<std::string, std::string>{"chest", "tom"}},
        {"kiss a character", &project, "kiss", "Character", "Secondary target", false, {"Mara", "Tom"}, {}, 1, -2,
         std::pair<std::string, std::string>{"tom", ""}},
        {"talk without characters", &no_characters, "talk_to", "Character", "Secondary target", false, {}, {}, -2, -2,
         "Create a character for this interaction."},
        {"ask a character for an item", &project, "ask_for", "Character to ask", "Item to ask for", true,
         {"Mara", "Tom"}, {"Brass lamp", "Chest", "Mural", "Shelf"}, -2, 2,
         std::pair<std::string, std::string>{"mara", "mural"}},
        {"show without characters", &no_characters, "show_to", "Item to show", "Character to show it to", true,
         {"Brass lamp", "Chest", "Mural", "Shelf"}, {}, -2, -2, "Create and choose a character."},
        {"pour onto an object", &project, "pour_onto", "Item to pour", "Target object", true,
         {"Brass lamp", "Chest", "Mural", "Shelf"}, {"Brass lamp", "Chest", "Mural", "Shelf"}, -2, 3,
         std::pair<std::string, std::string>{"lamp", "shelf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TadsInteractionDialog dialog(owner, *c.project);
        type(dialog.name, "Rule");
        // Looks the position up from the code, so these cases don't depend on the order of the
        // action table.
        choose(dialog.action, code_position(TADS_INTERACTION_TYPES, c.action));
        EXPECT_EQ(dialog._action_type(), c.action);
        EXPECT_EQ(dialog.primary_label->GetLabel().utf8_string(), c.primary_label);
        EXPECT_EQ(dialog.target_label->GetLabel().utf8_string(), c.target_label);
        // The name has to change together with the label's text, or it would still describe the
        // previous action.
        EXPECT_EQ(name_of(dialog.primary_label), c.primary_label) << "the label is heard as it reads";
        EXPECT_EQ(name_of(dialog.primary), "Primary item");
        EXPECT_EQ(name_of(dialog.target), "Secondary target");
        EXPECT_EQ(dialog.target->IsShown(), c.target_shown);
        EXPECT_EQ(dialog.target_label->IsShown(), c.target_shown);
        EXPECT_EQ(entries_of(dialog.primary), c.primaries);
        EXPECT_EQ(entries_of(dialog.target), c.targets);
        // After a refresh the first candidate is selected, and nothing when there are none.
        EXPECT_EQ(dialog.primary->GetSelection(), c.primaries.empty() ? wxNOT_FOUND : 0);
        EXPECT_EQ(dialog.target->GetSelection(), c.targets.empty() ? wxNOT_FOUND : 0);
        if (c.pick_primary != -2) dialog.primary->SetSelection(c.pick_primary);
        if (c.pick_target != -2) dialog.target->SetSelection(c.pick_target);
        if (const auto* pair = std::get_if<std::pair<std::string, std::string>>(&c.expected)) {
            const TadsInteraction made = dialog.values();
            EXPECT_EQ(made.action_type, c.action);
            EXPECT_EQ(made.object_id, pair->first);
            EXPECT_EQ(made.target_id, pair->second);
        } else {
            EXPECT_EQ(refusal([&] { dialog.values(); }), std::get<const char*>(c.expected));
        }
    }

    // The secondary row going and coming back resizes the dialog.
    TadsInteractionDialog dialog(owner, project);
    type(dialog.name, "Store lamp");
    // Measured on the preset action "take", so with the secondary row hidden.
    const int single = dialog.GetSize().GetHeight();
    choose(dialog.action, code_position(TADS_INTERACTION_TYPES, "put_in"));
    const int paired = dialog.GetSize().GetHeight();
    EXPECT_GT(paired, single);
    // The chest is the only container, and the first primary item is the lamp, so the two differ
    // and the entry is accepted.
    EXPECT_EQ(dialog.values().target_id, "chest");
    choose(dialog.action, code_position(TADS_INTERACTION_TYPES, "read"));
    EXPECT_LT(dialog.GetSize().GetHeight(), paired) << "the dialog shrinks with the row hidden";
    // The target chosen for put_in must not be saved with an action that has none.
    EXPECT_EQ(dialog.values().target_id, "");
    // A new action starts on the first candidates, not on those chosen before.
    dialog.primary->SetSelection(2);
    // Goes to another action and back, so that the selection of 2 could only survive if a refresh
    // kept it.
    choose(dialog.action, code_position(TADS_INTERACTION_TYPES, "push"));
    choose(dialog.action, code_position(TADS_INTERACTION_TYPES, "read"));
    EXPECT_EQ(dialog.primary->GetSelection(), 0);
    // No selection gives the same refusal as an empty list here, although the project has objects.
    dialog.primary->SetSelection(wxNOT_FOUND);
    EXPECT_EQ(refusal([&] { dialog.values(); }), "Create an object for this interaction.");
}

// Opens stored interactions and saves them unchanged; the differences show what the dialog
// replaces.
TEST_F(TadsRuleDialogs, InteractionEditsAStoredInteraction) {
    const TadsProject project = cave();
    // The actions are literal positions: 22 is put_in, 18 kiss and 26 throw_at, so adding or
    // moving an entry before them means updating these numbers. The shelf isn't a container, so
    // the chest takes its place. The unknown "juggle" opens as "take", which keeps the shelf but
    // drops the target tom.
    const struct {
        const char* what;
        TadsInteraction stored;
        int action, primary, target;
        bool target_shown;
        TadsInteraction saved;
    } cases[] = {
        {"both participants kept", {"storeLamp", "Store lamp", "put_in", "lamp", "chest", "In it goes.", "", "lampLit"},
         22, 0, 0, true,
         {"storeLamp", "Store lamp", "put_in", "lamp", "chest", "In it goes.", "You can't do that yet.", "lampLit"}},
        {"a container that became a supporter", {"stack", "Stack", "put_in", "mural", "shelf"}, 22, 2, 0, true,
         {"stack", "Stack", "put_in", "mural", "chest", "", "You can't do that yet."}},
        {"a deleted participant", {"hug", "Hug", "kiss", "ann", "", "", "Not now."}, 18, 0, wxNOT_FOUND, false,
         {"hug", "Hug", "kiss", "mara", "", "", "Not now."}},
        {"an unknown action", {"juggle", "Juggle", "juggle", "shelf", "tom", "", "No."}, 0, 3, wxNOT_FOUND, false,
         {"juggle", "Juggle", "take", "shelf", "", "", "No."}},
        {"a thrown item at a character", {"aim", "Aim", "throw_at", "chest", "tom", "", "No."}, 26, 1, 5, true,
         {"aim", "Aim", "throw_at", "chest", "tom", "", "No."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TadsInteractionDialog dialog(owner, project, c.stored);
        EXPECT_EQ(text_of(dialog.name), c.stored.name);
        EXPECT_EQ(text_of(dialog.failure), c.stored.failure_text) << "the stored text, also when empty";
        EXPECT_EQ(dialog.action->GetSelection(), c.action);
        EXPECT_EQ(dialog.primary->GetSelection(), c.primary);
        // The position counts within the filtered list for the action: chest is 1 among all
        // objects but 0 among the containers.
        EXPECT_EQ(dialog.target->GetSelection(), c.target);
        EXPECT_EQ(dialog.target->IsShown(), c.target_shown);
        EXPECT_EQ(dialog.values(), c.saved);
    }
}

// ---------------------------------------------------------------- OK

TEST_F(TadsRuleDialogs, OkRefusesBadEntriesOverTheOpenDialog) {
    // Runs each dialog modally with real OK clicks: the first on the untouched dialog must be
    // refused, the second after a correction must close it.
    const TadsProject project = cave();
    const struct {
        const char* what;
        // Returns a new dialog that the caller must destroy.
        std::function<wxDialog*(wxWindow*)> make;
        // Fills in just enough to make the entries valid. The static_cast relies on each row
        // pairing it with its own make.
        std::function<void(wxDialog&)> correct;
        const char* refusal;
    } cases[] = {
        {"ending", [&](wxWindow* p) { return new TadsEndingDialog(p, project); },
         [](wxDialog& d) {
             auto& e = static_cast<TadsEndingDialog&>(d);
             type(e.name, "Out");
             type(e.message, "Out.");
         },
         "Enter an ending name."},
        {"verb", [&](wxWindow* p) { return new TadsVerbDialog(p, project); },
         [](wxDialog& d) {
             auto& v = static_cast<TadsVerbDialog&>(d);
             type(v.name, "Twirl");
             type(v.command, "twirl");
         },
         "Enter a verb name."},
        {"give item", [&](wxWindow* p) { return new TadsGiveRuleDialog(p, project); },
         [](wxDialog& d) { type(static_cast<TadsGiveRuleDialog&>(d).name, "Give lamp"); },
         "Enter an interaction name."},
        {"interaction", [&](wxWindow* p) { return new TadsInteractionDialog(p, project); },
         [](wxDialog& d) { type(static_cast<TadsInteractionDialog&>(d).name, "Take lamp"); },
         "Enter an interaction name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroy is the wxWidgets way to delete a top-level window: it puts the deletion off
        // until pending events are handled, which a plain delete would not.
        std::unique_ptr<wxDialog, void (*)(wxDialog*)> dialog(c.make(owner), [](wxDialog* d) { d->Destroy(); });
        testing_support::MessageBoxCatcher boxes;
        bool open_after_refusal = false;
        // Has to be set up before ShowModal, which doesn't return until the dialog ends; the
        // clicks run from inside its event loop.
        testing_support::when_ready([&] { return dialog->IsModal(); }, [&] {
            click(*dialog, wxID_OK);
            // Recorded here because once ShowModal has returned the dialog is no longer modal in
            // either case.
            open_after_refusal = dialog->IsModal();
            c.correct(*dialog);
            click(*dialog, wxID_OK);
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        EXPECT_TRUE(open_after_refusal);
        // Exactly one box: the first OK was refused and the second passed without a message. The
        // assertion also guards the indexing below.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Check your entries");
        EXPECT_EQ(boxes.shown[0].message, c.refusal);
        EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(wxID_OK)) << "Enter presses OK, which checks first";
    }
}

// A command that is one of the game's own is asked about at OK, before the
// verb replaces it: No keeps the dialog open on the command, Yes takes it;
// an edit that keeps the command it had is not asked again.
TEST_F(TadsRuleDialogs, VerbAsksBeforeReplacingOneOfTheGamesCommands) {
    const TadsProject project = cave();
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        std::unique_ptr<wxDialog, void (*)(wxDialog*)> dialog(new TadsVerbDialog(owner, project),
                                                              [](wxDialog* d) { d->Destroy(); });
        auto& verb = static_cast<TadsVerbDialog&>(*dialog);
        // The catcher replies to the question with this answer, so the two passes differ only in
        // what the user says.
        testing_support::MessageBoxCatcher boxes(answer);
        bool open_after = false;
        testing_support::when_ready([&] { return dialog->IsModal(); }, [&] {
            type(verb.name, "Look around");
            // The blanks and the capital show that the command is cleaned before it is compared;
            // the message below quotes it as \"look\".
            type(verb.command, " Look ");
            click(*dialog, wxID_OK);
            open_after = dialog->IsModal();
            // After No the dialog is still open and nothing else would end it, so ShowModal would
            // never return without this.
            if (open_after) dialog->EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(dialog->ShowModal(), answer == wxID_YES ? wxID_OK : wxID_CANCEL);
        EXPECT_EQ(open_after, answer == wxID_NO);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Replace a game command");
        EXPECT_EQ(boxes.shown[0].message,
                  "\"look\" is already one of the game's own commands; this verb replaces it, and the player can no "
                  "longer use the game's own. Replace it?");
        // wxNO_DEFAULT makes No the default button, so pressing Enter doesn't replace the game's
        // command by accident.
        EXPECT_TRUE(boxes.shown[0].style & wxNO_DEFAULT);
    }
    TadsVerb stored{.identifier = "lookAround", .name = "Look around", .command = "look"};
    std::unique_ptr<wxDialog, void (*)(wxDialog*)> editing(new TadsVerbDialog(owner, project, stored),
                                                           [](wxDialog* d) { d->Destroy(); });
    // Answers No on purpose: if the question were asked, the dialog would stay open instead of
    // ending with OK.
    testing_support::MessageBoxCatcher boxes(wxID_NO);
    testing_support::when_ready([&] { return editing->IsModal(); }, [&] { click(*editing, wxID_OK); });
    EXPECT_EQ(editing->ShowModal(), wxID_OK);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace quill::creator_ui::tads
