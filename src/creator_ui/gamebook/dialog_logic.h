#pragma once
// The rules every gamebook dialog shares, kept apart from the toolkit so that
// they are tested headlessly: typed text turned into a flag, a number or text
// and the one text form of such a value that every prefilled field, list row
// and manager line shows; the condition and effect editors' forms (what each
// control shows, by position) and the records built from them; the row texts
// of the condition and effect lists of the passage and choice dialogs; the
// passage dialog's form and the record read from it; the stylesheet path
// that the settings dialog's Browse enters; the variable and item dialogs'
// forms and records, the managers' rows, renames, use and duplicate tests.
// Nothing here but the renames changes a record or the project it is given.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

// The comparison words, in the order the comparison lists offer them; a
// condition stores the chosen word as listed.
inline constexpr std::array<std::string_view, 7> OPERATORS = {
    "equals",       "not equals",           "less than", "less than or equal",
    "greater than", "greater than or equal", "contains"};

// The condition editor's kind labels and the kind each position stores.
inline constexpr std::array<std::string_view, 5> CONDITION_TYPES = {
    "Variable comparison", "Require item", "Passage has been visited", "Passage has not been visited", "Dice roll"};
inline constexpr std::array<std::string_view, 5> CONDITION_KINDS = {"variable", "has_item", "visited", "not_visited",
                                                                    "dice"};

// The effect editor's kind labels (the item kinds store their kind as the
// operation too) and the operations of a variable change, stored case-folded.
inline constexpr std::array<std::string_view, 3> EFFECT_TYPES = {"Change variable", "Give inventory item",
                                                                 "Remove inventory item"};
inline constexpr std::array<std::string_view, 3> EFFECT_KINDS = {"variable", "give_item", "remove_item"};
inline constexpr std::array<std::string_view, 4> EFFECT_OPS = {"Set", "Increase", "Decrease", "Toggle"};

// Typed text as a value: surrounding white space removed; "yes" and "true",
// "no" and "false" in any case a flag; with a point somewhere a real
// ([sign] digits "." digits [exponent], either run of digits may be empty
// but not both), else a whole number ([sign] digits); ASCII digits only,
// single underscores between digits allowed, leading zeros too. A whole
// number beyond 64 bits becomes a real. Anything else, and a real beyond
// the range of a double (or so small that it would read as zero), is the
// trimmed text itself. Never fails.
GamebookValue typed_value(std::string_view typed);

// A value as the dialogs show it: a flag "True" or "False", a whole number in
// decimal, a real in its shortest form that reads back to the same number,
// always with a point (2.0, 0.1, 1.0e-05, 1.5e+300), so that typed_value
// gives the same value back; text unchanged, null as empty text, an array or
// an object as its one-line JSON.
std::string value_text(const GamebookValue& value);

// The text with the first letter of each run of letters upper-case and every
// other letter lower-case ("give_item" reads "Give_Item").
std::string title_case(std::string_view text);

// ---------------------------------------------------------------- condition editor

// What the condition editor's controls hold. A list's entry is its position
// in the project's list (variables, items, passages) or in the table above;
// -1 is no selection.
struct ConditionForm {
    int kind = 0;
    int variable = -1;
    int operator_ = 0;
    std::string value{};
    int item = -1;
    int passage = -1;
    std::string dice = "1d6";
    std::string dice_target = "4";

    friend bool operator==(const ConditionForm&, const ConditionForm&) = default;
};

// The form for a new condition (none given: each of the project's lists on
// its first entry) or for the given one. A stored name or passage id that the
// project does not hold, like an unknown operator, leaves that list as it was
// for a new condition; an unknown kind shows the first label. Names match
// exactly, letter case included.
ConditionForm condition_form(const GamebookProject& project, const GamebookCondition* condition = nullptr);

// A new condition of the chosen kind, built from that kind's fields only;
// every other field keeps its default. A visited-state passage is found by
// its title (duplicate titles resolve to the first), else it is the passage at
// the chosen position. Throws ValueError "Create or choose a variable.",
// "Create or choose an inventory item.", "Choose a passage." or "Enter a dice
// expression such as 1d6.", each only for its own kind.
GamebookCondition condition_result(const GamebookProject& project, const ConditionForm& form);

// ---------------------------------------------------------------- effect editor

struct EffectForm {
    int kind = 0;
    int variable = -1;
    int operation = 0;
    std::string value{};
    int item = -1;

    friend bool operator==(const EffectForm&, const EffectForm&) = default;
};

// As condition_form; the stored operation selects its title-cased label.
EffectForm effect_form(const GamebookProject& project, const GamebookEffect* effect = nullptr);

// A new effect of the chosen kind, the names taken from the lists the editor
// offered. Throws ValueError "Create or choose an inventory item." (both item
// kinds) or "Create or choose a variable.".
GamebookEffect effect_result(const EffectForm& form, const std::vector<std::string>& variables,
                             const std::vector<std::string>& items);

// ---------------------------------------------------------------- list rows

// Which dialog shows a condition or effect list: the wording differs.
enum class LogicHost { passage, choice };

// One row of a condition list; a visited-state passage is named by its stored
// title, or "missing passage" when the project has no passage with that id.
std::string condition_row(const GamebookProject& project, const GamebookCondition& condition, LogicHost host);

// One row of an effect list; an item kind reads as a gift or a removal
// whatever its operation holds.
std::string effect_row(const GamebookEffect& effect, LogicHost host);

// ---------------------------------------------------------------- passage dialog

// The passage dialog's type and ending labels and the value each position
// stores.
inline constexpr std::array<std::string_view, 3> PASSAGE_TYPES = {"Normal", "Checkpoint", "Automatic"};
inline constexpr std::array<std::string_view, 3> PASSAGE_TYPE_VALUES = {"normal", "checkpoint", "automatic"};
inline constexpr std::array<std::string_view, 4> ENDINGS = {"Not an ending", "Story ends", "Player wins",
                                                            "Player loses"};
inline constexpr std::array<std::string_view, 4> ENDING_VALUES = {"", "end", "win", "lose"};

// What the passage dialog hands back; each field sets the passage field of
// its name.
struct PassageValues {
    std::string title{};
    std::string text{};
    std::string ending{};
    std::string passage_type = "normal";
    std::vector<GamebookCondition> conditions{};
    std::vector<GamebookEffect> effects{};
    std::string automatic_target{};  // a passage id; empty unless automatic

    friend bool operator==(const PassageValues&, const PassageValues&) = default;
};

// What the passage dialog's controls hold; a list's entry is its position in
// the table above or, for the destination, in the project's passages (-1:
// none selected).
struct PassageForm {
    std::string title{};
    std::string text{};
    int passage_type = 0;
    int ending = 0;
    int destination = -1;
    // A stored automatic destination no passage has, kept until one is picked.
    std::string missing_target{};

    friend bool operator==(const PassageForm&, const PassageForm&) = default;
};

// The form for a new passage (none given) or for the given one. A type or
// ending the tables lack shows the first entry. The destination is the first
// passage, or, for a stored automatic target that the project holds, the
// first passage whose title equals that passage's title but for letter case,
// as a choice list selects by title; a stored target it lacks selects none
// and is kept as missing_target.
PassageForm passage_form(const GamebookProject& project, const GamebookPassage* passage = nullptr);

// The record read from the form, with new copies of the dialog's lists. The
// title is trimmed, the text kept exactly; the destination counts only for an
// automatic passage and is found by its title (duplicate titles resolve to
// the first), else it is the passage at the chosen position; none chosen
// keeps the missing destination the form holds. Throws
// ValueError "Enter a passage title.", then "Choose a destination for the
// automatic passage.".
PassageValues passage_values(const GamebookProject& project, const PassageForm& form,
                             const std::vector<GamebookCondition>& conditions,
                             const std::vector<GamebookEffect>& effects);

// ---------------------------------------------------------------- stylesheet

// The chosen file as the stylesheet field enters it: below the project
// folder its components under the folder joined by "/", else the path as
// chosen. Paths are compared component by component as written, letter case
// included; empty and "." components are skipped, nothing is resolved and the
// file system is not asked. The folder itself, and any path when the folder
// is empty, count as outside.
std::string stylesheet_path(std::string_view project_root, std::string_view chosen);

// ---------------------------------------------------------------- random destinations
// The rule, row lines and summary of random destinations, and the choice
// dialogs' forms and records.

// The percentage total of random destinations, a negative weight counting 0,
// written in decimal; kept exact however large the weights a file holds.
std::string random_total(const std::vector<RandomOutcome>& outcomes);

// The one rule for random destinations: throws ValueError "Add at least one
// random destination." or "Random destination percentages must total 100.
// They currently total N.".
void check_random_outcomes(const std::vector<RandomOutcome>& outcomes);

// A destination as the rows and summaries name it: the passage's title as
// stored, "Untitled passage" for one without, "Missing passage" for an id no
// passage has.
std::string title_or_missing(const GamebookProject& project, const std::string& passage_id);

// A row of the random destination list, "Cave — 40 percent" (an em dash):
// the passage by title_or_missing, the weight as stored.
std::string random_outcome_row(const GamebookProject& project, const RandomOutcome& outcome);

// The random choice dialog's summary: "No random destinations added yet." or
// "Random destinations: Cave 60%; River 40%".
std::string random_summary(const GamebookProject& project, const std::vector<RandomOutcome>& outcomes);

// The passage a passage list's entry stands for: the first passage with the
// entry's title, else (a stored title with blanks around it is never found
// by title) the passage at that position; null for no entry.
const GamebookPassage* chosen_passage(const GamebookProject& project, int position);

// The position a choice list of passage titles selects for the passage of
// that id: the first whose title equals its title but for letter case, as a
// choice list selects by title; -1 when the project has no such passage.
int title_position(const GamebookProject& project, std::string_view passage_id);

// ---------------------------------------------------------------- choice dialogs

// The choice dialog's destination modes, by position.
inline constexpr std::array<std::string_view, 3> CHOICE_MODES = {"Single destination", "Return to previous passage",
                                                                 "Random destinations"};

// What the choice dialog's controls hold: the destination is a position in
// the project's passages (-1: none), the replacement a position in "No
// replacement destination" followed by them (0: none). missing_target is a
// stored destination no passage has: it is shown as missing and kept until
// the author picks a passage.
struct ChoiceForm {
    std::string text{};
    int mode = 0;
    int target = -1;
    bool once = false;
    std::string replacement_text{};
    int replacement = 0;
    std::string missing_target{};

    friend bool operator==(const ChoiceForm&, const ChoiceForm&) = default;
};

// The form for a new choice (none given: the first passage) or for the given
// one: a return opens as a return even when it carries random destinations,
// else a choice with any opens as random. A stored destination the project
// lacks selects no passage and is kept as missing_target; a replacement it
// lacks leaves no replacement.
ChoiceForm choice_form(const GamebookProject& project, const GamebookChoice* choice = nullptr);

// A new choice with a fresh id from the form and the dialog's lists; only the
// chosen mode's destination is kept. The texts are trimmed; the single
// destination is the passage at its position (none chosen: the missing
// destination the form keeps, so that it stays missing rather than pointing
// anywhere unasked), the replacement the one its
// entry stands for (chosen_passage). Throws ValueError "Enter choice text.",
// then "Choose a single destination passage." or the random destinations'
// rule, each only for its own mode.
GamebookChoice choice_result(const GamebookProject& project, const ChoiceForm& form,
                             const std::vector<GamebookCondition>& conditions,
                             const std::vector<GamebookEffect>& effects,
                             const std::vector<RandomOutcome>& random_outcomes);

// The random choice dialog's record: the trimmed text and the destinations,
// every other field its default. Throws ValueError "Enter choice text.", then
// the random destinations' rule.
GamebookChoice random_choice(std::string_view text, const std::vector<RandomOutcome>& outcomes);
// ---------------------------------------------------------------- variables and items

// The variable dialog's kind labels and the kind each position stores.
inline constexpr std::array<std::string_view, 3> VARIABLE_TYPES = {"Number", "Yes or no", "Text"};
inline constexpr std::array<std::string_view, 3> VARIABLE_KINDS = {"number", "boolean", "text"};
// A yes-or-no starting value is true when it is one of these, trimmed and
// case-folded; anything else is false.
inline constexpr std::array<std::string_view, 4> TRUE_WORDS = {"yes", "true", "1", "on"};

// What the variable dialog's controls hold; kind is a position in the
// tables above.
struct VariableForm {
    std::string name{};
    int kind = 0;
    std::string initial = "0";
    bool visible = false;
    std::string minimum{};
    std::string maximum{};

    friend bool operator==(const VariableForm&, const VariableForm&) = default;
};

// The form for a new variable (none given) or for the given one: a kind the
// table lacks shows "Number"; a yes-or-no starting value shows "yes" when
// it holds anything (a true flag, a number other than zero, some text) and
// "no" otherwise; every other value, and each limit, in its one text form,
// a missing limit as empty text.
VariableForm variable_form(const GamebookVariable* variable = nullptr);

// A number typed into the field named field ("minimum value"), read as
// typed_value reads numbers: null when blank, a real with a point, else a
// whole number. Throws ValueError "Enter a number for the FIELD, such as 10
// or 2.5." for anything else.
GamebookValue optional_number(std::string_view raw, std::string_view field);

// The variable read from the form, checked in this order: the trimmed name
// ("Enter a variable name."), the starting value of a number ("Enter a
// number for the starting value, such as 10 or 2.5."), the minimum, then the
// maximum, of a number alone (other kinds have neither and their fields are
// not read), then "Minimum cannot be greater than maximum.", then a
// starting number outside the limits ("The starting value cannot be less
// than the minimum (5)." or "... greater than the maximum (10)."). A
// yes-or-no starting value is never refused; a text one is trimmed. Throws
// ValueError.
GamebookVariable variable_result(const VariableForm& form);

// The item read from the item dialog: the trimmed name, the description as
// typed. Throws ValueError "Enter an item name.".
GamebookItem item_result(std::string_view name, std::string_view description, bool start_with);

// A manager's row: "gold, number, starts 10", "lamp, starts in inventory".
std::string variable_row(const GamebookVariable& variable);
std::string item_row(const GamebookItem& item);

// Writes to into the variable (or item) field of every condition and effect,
// of every passage and of each of its choices, that holds from exactly,
// whatever the record's kind; nothing else changes. Returns how many records
// were rewritten.
std::size_t rename_variable(GamebookProject& project, std::string_view from, std::string_view to);
std::size_t rename_item(GamebookProject& project, std::string_view from, std::string_view to);

// How many passages and choices name the variable, exactly, in their own
// conditions or effects: each counts once, whatever the kinds.
std::size_t variable_use_count(const GamebookProject& project, std::string_view name);
// Whether any condition or effect of a passage or a choice names the item
// exactly.
bool item_in_use(const GamebookProject& project, std::string_view name);

// The managers' duplicate tests: throw ValueError "A variable with that name
// already exists." (or "An item with that name already exists.") when a
// stored name other than the one at position editing equals name under full
// case folding. Without editing every stored name counts.
void check_variable_name(const GamebookProject& project, std::string_view name,
                         std::optional<std::size_t> editing = std::nullopt);
void check_item_name(const GamebookProject& project, std::string_view name,
                     std::optional<std::size_t> editing = std::nullopt);

}  // namespace quill::creator_ui::gamebook
