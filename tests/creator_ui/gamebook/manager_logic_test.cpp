// The rules behind the variable and item dialogs and their managers.
#include "creator_ui/gamebook/dialog_logic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/refusal.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::refusal;

// Passages and choices whose logic names the variable gold and the item key
// in every place a name can stand, beside the near misses "GOLD" and "KEY"
// and texts and titles that mention both; built with other names, it is what
// a rename must make of it.
GamebookProject naming_fixture(const std::string& gold, const std::string& key) {
    GamebookProject p{.root = "/tmp/book"};
    // GOLD and KEY are declared as entries of their own, so a rename that ignored case would also
    // rewrite their uses and be caught.
    p.variables = {{.name = gold}, {.name = "GOLD"}};
    p.items = {{.name = key}, {.name = "KEY"}};
    GamebookChoice take{.text = "Take the Gold and the Key", .id = "c-take"};
    // The dice condition also carries a variable and an item, though it rolls dice. A rename must
    // rewrite these too, since it goes by the fields and not by the kind; the give_item effect
    // below repeats the point with its variable.
    take.conditions = {{.variable = "GOLD", .value = 1},
                       {.variable = gold, .operator_ = "greater than", .value = 2},
                       {.variable = gold, .kind = "dice", .item = key, .dice = "1d6"}};
    take.effects = {{.operation = "give_item", .variable = gold, .kind = "give_item", .item = key},
                    {.operation = "remove_item", .kind = "remove_item", .item = "KEY"}};
    GamebookChoice leave{.text = "Leave", .target = "p-hall", .id = "c-leave"};
    leave.random_outcomes = {{.target = "p-hall", .weight = 100}};
    leave.conditions = {{.kind = "has_item", .item = key}};
    leave.effects = {{.operation = "set", .variable = gold, .value = 0}};
    GamebookPassage vault{.id = "p-vault", .title = "Gold vault", .text = "Gold and a Key lie here."};
    vault.conditions = {{.variable = gold, .value = 5}, {.kind = "has_item", .item = "KEY"}};
    vault.effects = {{.operation = "increase", .variable = gold, .value = 1},
                     {.operation = "toggle", .variable = "GOLD"}};
    vault.choices = {take, leave};
    GamebookPassage hall{.id = "p-hall", .title = "Key hall"};
    // The visited condition holds an item name as well, and this passage mentions no variable, so
    // it adds to the item count but not to the variable count.
    hall.conditions = {{.kind = "visited", .item = key, .passage = "p-vault"}};
    hall.choices = {{.text = "Back",
                     .target = "p-vault",
                     .effects = {{.operation = "give_item", .kind = "give_item", .item = key}},
                     .id = "c-back"}};
    p.passages = {vault, hall};
    return p;
}

TEST(GamebookRenames, RewriteExactMatchesInEveryConditionAndEffectAndNothingElse) {
    // Each new name goes both through the rename and into a freshly built fixture. The ones that
    // differ from the old name only in letter case matter because Gold becoming gold must leave
    // GOLD alone.
    const struct {
        const char* what;
        bool variable;  // else the item
        const char* to;
    } cases[] = {
        {"a variable to another name", true, "Coins"},
        {"a variable to its own name in other letters", true, "gold"},
        {"an item to another name", false, "Brass key"},
        {"an item to its own name in other letters", false, "key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GamebookProject project = naming_fixture("Gold", "Key");
        const std::size_t rewritten =
            c.variable ? rename_variable(project, "Gold", c.to) : rename_item(project, "Key", c.to);
        GamebookProject expected = c.variable ? naming_fixture(c.to, "Key") : naming_fixture("Gold", c.to);
        // The stored list entry is the manager's to replace.
        expected.variables = project.variables;
        expected.items = project.items;
        expected.created = project.created;
        expected.modified = project.modified;
        EXPECT_EQ(project.passages, expected.passages);
        // Gold stands in two conditions and one effect of the first choice, one effect of the
        // second, and one condition and one effect of the vault: 6. Key stands in a condition and
        // an effect of the first choice, a condition of the second, and in the hall's condition
        // and its choice's effect: 5.
        EXPECT_EQ(rewritten, c.variable ? 6u : 5u);
    }
    GamebookProject untouched = naming_fixture("Gold", "Key");
    const GamebookProject before = untouched;
    // A name that occurs nowhere gives 0 and leaves the project as it was. The new names are ones
    // already present, so a swap of the two arguments would show.
    EXPECT_EQ(rename_variable(untouched, "Silver", "Gold"), 0u);
    EXPECT_EQ(rename_item(untouched, "Lamp", "Key"), 0u);
    EXPECT_EQ(untouched, before);
}

TEST(GamebookUses, CountPassagesAndChoicesOnceAndFindItemsAnywhere) {
    const GamebookProject named = naming_fixture("Gold", "Key");
    // The vault, its two choices; "GOLD" only in the vault and a choice of it.
    EXPECT_EQ(variable_use_count(named, "Gold"), 3u);
    EXPECT_EQ(variable_use_count(named, "GOLD"), 2u);
    // No variable is spelled gold in lower case here; counting is exact, unlike the duplicate
    // check on names.
    EXPECT_EQ(variable_use_count(named, "gold"), 0u);

    // One passage's entry effect and two choices' conditions; one choice
    // names it three times, the other passage twice: still once each.
    GamebookProject example{.root = "/tmp/book"};
    example.passages = {
        {.id = "a",
         .title = "A",
         .choices = {{.text = "one",
                      .conditions = {{.variable = "gold"}, {.variable = "gold", .kind = "dice"}},
                      .effects = {{.operation = "set", .variable = "gold"}}},
                     {.text = "two", .conditions = {{.variable = "gold"}}},
                     {.text = "three", .conditions = {{.variable = "silver"}}}},
         .effects = {{.operation = "set", .variable = "gold"}}},
        {.id = "b", .title = "B"},
    };
    // A passage and each of its choices count separately, so passage a gives 1 and the choices one
    // and two give 1 each; three names only silver.
    EXPECT_EQ(variable_use_count(example, "gold"), 3u);
    example.passages[1].conditions = {{.variable = "gold"}};
    example.passages[1].effects = {{.operation = "set", .variable = "gold"}};
    EXPECT_EQ(variable_use_count(example, "gold"), 4u);

    EXPECT_TRUE(item_in_use(named, "Key"));
    EXPECT_TRUE(item_in_use(named, "KEY"));
    EXPECT_FALSE(item_in_use(named, "key"));
    enum Where { passage_condition, passage_effect, choice_condition, choice_effect };
    // The record stands in one of the four places at a time, so a place the search forgot would
    // fail under its own number in the trace.
    for (Where where : {passage_condition, passage_effect, choice_condition, choice_effect}) {
        SCOPED_TRACE(where);
        GamebookProject one{.root = "/tmp/book"};
        GamebookPassage passage{.id = "a", .title = "A", .text = "lamp"};
        passage.choices = {{.text = "lamp"}};
        // A variable-kind record holding the name in its item field counts.
        const GamebookCondition condition{.variable = "x", .item = "lamp"};
        const GamebookEffect effect{.operation = "set", .variable = "x", .item = "lamp"};
        if (where == passage_condition) passage.conditions = {condition};
        if (where == passage_effect) passage.effects = {effect};
        if (where == choice_condition) passage.choices[0].conditions = {condition};
        if (where == choice_effect) passage.choices[0].effects = {effect};
        one.passages = {passage};
        EXPECT_TRUE(item_in_use(one, "lamp"));
        EXPECT_FALSE(item_in_use(one, "Lamp"));
    }
}

TEST(GamebookNames, DuplicatesAreRefusedByFullCaseFoldingExceptTheEditedEntry) {
    GamebookProject project{.root = "/tmp/book"};
    // Full case folding maps ß to ss, so STRASSE and strasse both clash with Straße; plain
    // lowercasing would leave the ß and miss them.
    project.variables = {{.name = "Gold"}, {.name = "Straße"}};
    project.items = {{.name = "Key"}, {.name = "Straße"}};
    const std::string taken_variable = "A variable with that name already exists.";
    const std::string taken_item = "An item with that name already exists.";
    // Gold and Key at 0, Straße at 1.
    const struct {
        const char* variable;
        const char* item;
        // The index of the entry being edited, which is left out of the comparison; without a
        // value the name belongs to a new entry and is compared with all of them. So GOLD at 0 may
        // replace Gold, but gold at 1 clashes with entry 0.
        std::optional<std::size_t> editing;
        bool refused;
    } cases[] = {
        {"gold", "key", std::nullopt, true},
        {"STRASSE", "STRASSE", std::nullopt, true},
        {"strasse", "strasse", std::nullopt, true},
        {"Silver", "Lamp", std::nullopt, false},
        {"GOLD", "KEY", 0, false},
        {"gold", "key", 1, true},
        {"STRASSE", "STRASSE", 1, false},
        {"STRASSE", "STRASSE", 0, true},
        {"Gold ", "Key ", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + (c.editing ? " editing " + std::to_string(*c.editing) : ""));
        // Names are compared as given: "Gold " with its blank is accepted here, because trimming
        // is done by variable_result and item_result. The text "(accepted)" is what refusal gives
        // when the call refuses nothing.
        EXPECT_EQ(refusal([&] { check_variable_name(project, c.variable, c.editing); }),
                  c.refused ? taken_variable : "(accepted)");
        EXPECT_EQ(refusal([&] { check_item_name(project, c.item, c.editing); }), c.refused ? taken_item : "(accepted)");
    }
}

// The name is checked first, and the limits are checked against each other before the start is
// held against them. A number may have blanks around it; one with an exponent needs its point, so
// 1.0e-05 is read and 1e3 is refused. Limits are inclusive: a start of 5.0 passes with both at 5.
// Whole and real numbers compare by value, so a minimum of 3 is above a maximum of 2.5.
TEST(GamebookVariableForm, IsReadByKindWithItsLimits) {
    const struct {
        const char* what;
        // Kind is an index: 0 for number, 1 for boolean, 2 for text. The form holds raw text, so
        // for the last two kinds even abc in a limit field raises no fault.
        VariableForm form;
        const char* refused;  // or null
        // For a boolean, On, TRUE and 1 give true whatever the blanks around them, while y, 2 or
        // nothing gives false without a refusal. Text may be empty, unlike a number.
        GamebookVariable expected{};
    } cases[] = {
        {"a whole number, the name trimmed",
         {.name = "  Gold ", .initial = "3"},
         nullptr,
         {.name = "Gold", .initial = 3}},
        {"a real with its point", {.name = "g", .initial = "3.0"}, nullptr, {.name = "g", .initial = 3.0}},
        {"a negative", {.name = "g", .initial = " -4 "}, nullptr, {.name = "g", .initial = -4}},
        {"the prefill of a small real", {.name = "g", .initial = "1.0e-05"}, nullptr, {.name = "g", .initial = 1e-05}},
        {"an exponent without a point",
         {.name = "g", .initial = "1e3"},
         "Enter a number for the starting value, such as 10 or 2.5."},
        {"an empty starting number",
         {.name = "g", .initial = ""},
         "Enter a number for the starting value, such as 10 or 2.5."},
        {"a word for a number",
         {.name = "g", .initial = "yes"},
         "Enter a number for the starting value, such as 10 or 2.5."},
        {"a name of blanks before every other fault",
         {.name = "   ", .initial = "abc", .minimum = "x"},
         "Enter a variable name."},
        {"an unreadable minimum",
         {.name = "g", .minimum = "abc", .maximum = "x"},
         "Enter a number for the minimum value, such as 10 or 2.5."},
        {"an unreadable maximum",
         {.name = "g", .minimum = "1", .maximum = "1e3"},
         "Enter a number for the maximum value, such as 10 or 2.5."},
        {"limits the wrong way",
         {.name = "g", .minimum = "5", .maximum = "3"},
         "Minimum cannot be greater than maximum."},
        {"a real minimum under a whole maximum",
         {.name = "g", .initial = "2", .minimum = "1.5", .maximum = " 2 "},
         nullptr,
         {.name = "g", .initial = 2, .minimum = 1.5, .maximum = 2}},
        {"a whole minimum over a real maximum",
         {.name = "g", .minimum = "3", .maximum = "2.5"},
         "Minimum cannot be greater than maximum."},
        {"equal limits, a start on them",
         {.name = "g", .initial = "5.0", .minimum = "5", .maximum = "5"},
         nullptr,
         {.name = "g", .initial = 5.0, .minimum = 5, .maximum = 5}},
        {"a start above the maximum",
         {.name = "g", .initial = "10", .minimum = "5", .maximum = "5"},
         "The starting value cannot be greater than the maximum (5)."},
        {"a start below the minimum",
         {.name = "g", .initial = "0", .minimum = "5"},
         "The starting value cannot be less than the minimum (5)."},
        {"a start a little below a real minimum",
         {.name = "g", .initial = "1", .minimum = "1.5", .maximum = "2"},
         "The starting value cannot be less than the minimum (1.5)."},
        {"limits the wrong way before a start outside them",
         {.name = "g", .initial = "9", .minimum = "5", .maximum = "3"},
         "Minimum cannot be greater than maximum."},
        {"a minimum alone", {.name = "g", .initial = "3", .minimum = "3"}, nullptr,
         {.name = "g", .initial = 3, .minimum = 3}},
        {"a maximum alone, a negative start", {.name = "g", .initial = "-2", .maximum = "0"}, nullptr,
         {.name = "g", .initial = -2, .maximum = 0}},
        {"a yes-or-no, its limits never read",
         {.name = "b", .kind = 1, .initial = " On ", .visible = true, .minimum = "abc"},
         nullptr,
         {.name = "b", .kind = "boolean", .initial = true, .visible = true}},
        {"a yes-or-no from TRUE",
         {.name = "b", .kind = 1, .initial = "TRUE"},
         nullptr,
         {.name = "b", .kind = "boolean", .initial = true}},
        {"a yes-or-no from 1",
         {.name = "b", .kind = 1, .initial = " 1 "},
         nullptr,
         {.name = "b", .kind = "boolean", .initial = true}},
        {"a yes-or-no from y",
         {.name = "b", .kind = 1, .initial = "y"},
         nullptr,
         {.name = "b", .kind = "boolean", .initial = false}},
        {"a yes-or-no from 2",
         {.name = "b", .kind = 1, .initial = "2"},
         nullptr,
         {.name = "b", .kind = "boolean", .initial = false}},
        {"a yes-or-no from nothing",
         {.name = "b", .kind = 1, .initial = ""},
         nullptr,
         {.name = "b", .kind = "boolean", .initial = false}},
        {"a text, trimmed, limits ignored",
         {.name = "t", .kind = 2, .initial = "  Sir ", .minimum = "1", .maximum = "abc"},
         nullptr,
         {.name = "t", .kind = "text", .initial = "Sir"}},
        {"an empty text",
         {.name = "t", .kind = 2, .initial = ""},
         nullptr,
         {.name = "t", .kind = "text", .initial = ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            // A refused form has no expected variable, so the case ends once the message has been
            // compared.
            EXPECT_EQ(refusal([&] { variable_result(c.form); }), c.refused);
            continue;
        }
        const GamebookVariable got = variable_result(c.form);
        EXPECT_EQ(got, c.expected);
        // 3 and 3.0 compare equal as values: the kind of number counts too.
        EXPECT_EQ(got.initial.type(), c.expected.initial.type());
        // A limit left empty must keep the type it has by default, so an absent limit is told
        // apart from a limit of 0.
        EXPECT_EQ(got.minimum.type(), c.expected.minimum.type());
        EXPECT_EQ(got.maximum.type(), c.expected.maximum.type());
    }
}

TEST(GamebookVariableForm, IsPrefilledInTheOneTextForm) {
    // Called without a variable, this gives the form for a new one: the number kind, a start of 0
    // and no limits.
    EXPECT_EQ(variable_form(), (VariableForm{.initial = "0"}));
    // A boolean is shown as yes or no by whether it holds something: 2 gives yes, the empty text
    // no. A kind that is not known, such as counter, is shown as number, index 0. Reals keep a
    // point even in exponent form, since variable_result would refuse them without one.
    const struct {
        GamebookVariable stored;
        VariableForm shown;
    } cases[] = {
        {{.name = "brave", .kind = "boolean", .initial = true, .visible = true},
         {.name = "brave", .kind = 1, .initial = "yes", .visible = true}},
        {{.name = "brave", .kind = "boolean", .initial = false}, {.name = "brave", .kind = 1, .initial = "no"}},
        // Hand-written files: anything held is true.
        {{.name = "b", .kind = "boolean", .initial = 2}, {.name = "b", .kind = 1, .initial = "yes"}},
        {{.name = "b", .kind = "boolean", .initial = ""}, {.name = "b", .kind = 1, .initial = "no"}},
        {{.name = "gold", .initial = 3.0, .minimum = 1e-05, .maximum = 1e+16},
         {.name = "gold", .initial = "3.0", .minimum = "1.0e-05", .maximum = "1.0e+16"}},
        {{.name = "title", .kind = "text", .initial = "Sir"}, {.name = "title", .kind = 2, .initial = "Sir"}},
        {{.name = "odd", .kind = "counter", .initial = 7}, {.name = "odd", .kind = 0, .initial = "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.name + " " + c.stored.kind);
        const VariableForm form = variable_form(&c.stored);
        EXPECT_EQ(form, c.shown);
        // Only the number kind is read back: counter would come back as number, and a boolean
        // stored as 2 as true.
        if (c.stored.kind == "number") {
            // What the dialog shows reads back as what was stored.
            const GamebookVariable back = variable_result(form);
            EXPECT_EQ(back.initial.type(), c.stored.initial.type());
            // The hard case is 1e+16: shown as 1.0e+16, it must be read as the same value.
            EXPECT_EQ(back.maximum, c.stored.maximum);
        }
    }
}

TEST(GamebookManagerRows, ShowNameKindAndStartOrTheStartFlag) {
    EXPECT_EQ(variable_row({.name = "gold", .initial = 10}), "gold, number, starts 10");
    // The row writes a boolean as True, while the form writes the same value as yes.
    EXPECT_EQ(variable_row({.name = "brave", .kind = "boolean", .initial = true}), "brave, boolean, starts True");
    // An empty start leaves the row ending in the blank after starts; nothing is trimmed off.
    EXPECT_EQ(variable_row({.name = "title", .kind = "text", .initial = ""}), "title, text, starts ");
    // Visibility and limits do not show in the row, even a minimum of 0.
    EXPECT_EQ(variable_row({.name = "rate", .initial = 2.5, .visible = true, .minimum = 0}),
              "rate, number, starts 2.5");
    // The description is left out, so an item without the start flag is shown by its name alone.
    EXPECT_EQ(item_row({.name = "lamp", .description = "Brass.", .start_with = true}), "lamp, starts in inventory");
    EXPECT_EQ(item_row({.name = "key", .description = "Small."}), "key");
}

TEST(GamebookItemForm, TrimsTheNameAndKeepsTheDescription) {
    EXPECT_EQ(item_result("  Lamp ", "  Brass.\nOld. ", true),
              (GamebookItem{.name = "Lamp", .description = "  Brass.\nOld. ", .start_with = true}));
    // The name is trimmed before it is checked, so blanks and a tab count as no name even when the
    // description is filled in.
    EXPECT_EQ(refusal([] { item_result(" \t ", "text", false); }), "Enter an item name.");
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
