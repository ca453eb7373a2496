// The Adv3 handler blocks of custom verbs and interactions, the selections
// that pick them, and the ending conditions.
#include <gtest/gtest.h>

#include <functional>

#include "creator_ui/tads/source.h"

namespace quill::creator_ui::tads {
namespace {

// A project with one of every record the fragments look up.
TadsProject world() {
    // Identifiers are not shared between the lists: kitchen is only a room, cook only an actor.
    // The tests below use this to show that a lookup goes to the right list, as when "coin" is
    // given as a room and is not found.
    TadsProject project("/p", "T");
    project.rooms = {{.identifier = "kitchen", .name = "Kitchen"}};
    project.objects = {{.identifier = "coin", .name = "Coin"},
                       {.identifier = "slot", .name = "Slot"},
                       {.identifier = "apple", .name = "Apple"}};
    project.actors = {{.identifier = "cook", .name = "Cook"}};
    project.variables = {{.identifier = "machineOn", .name = "Machine on"},
                         {.identifier = "coinInserted", .name = "Coin inserted"},
                         {.identifier = "doorOpen", .name = "Door open"}};
    // The quotes in the first message test the escaping. The type "draw" is neither win nor loss,
    // for the case that falls to the default ending.
    project.endings = {{.identifier = "won", .name = "Won", .ending_type = "win", .message = "You \"won\"."},
                       {.identifier = "died", .name = "Died", .ending_type = "loss", .message = "Alas."},
                       {.identifier = "odd", .name = "Odd", .ending_type = "draw", .message = "Hm."}};
    return project;
}

std::vector<std::string> lines_of(const std::function<void(std::vector<std::string>&)>& write) {
    // A writer that replaced the list would have one of its own lines erased below in place of
    // this one, and the comparison would fail.
    std::vector<std::string> lines{"before"};
    write(lines);
    lines.erase(lines.begin());  // appended, not replaced
    return lines;
}

TEST(TadsFragments, WorkedTwoObjectExample) {
    const TadsProject project = world();
    TadsInteraction item{.identifier = "insertCoin",
                         .name = "Insert coin",
                         .action_type = "put_in",
                         .object_id = "coin",
                         .target_id = "slot",
                         .success_text = "Done.",
                         .failure_text = "You can't do that.",
                         .condition_variable = "machineOn",
                         .condition_value = true,
                         .effect_variable = "coinInserted",
                         .effect_operation = "set_true"};
    // check() holds two guards, each printing the failure text and stopping with exit. The first
    // is needed because the handler belongs to the coin and would run for whatever it is put in,
    // so it lets only the slot through. The second tests the variable. In both blocks inherited()
    // comes first, so the library's own rules are applied before the text and the effect.
    const std::vector<std::string> expected = {
        "    dobjFor(PutIn)",
        "    {",
        "        check()",
        "        {",
        "            inherited();",
        "            if (gIobj != slot)",
        "            {",
        "                \"You can't do that.\";",
        "                exit;",
        "            }",
        "            if (!(quillState.machineOn == true))",
        "            {",
        "                \"You can't do that.\";",
        "                exit;",
        "            }",
        "        }",
        "        action()",
        "        {",
        "            inherited();",
        "            \"Done.\";",
        "            quillState.coinInserted = true;",
        "        }",
        "    }",
    };
    EXPECT_EQ(lines_of([&](auto& lines) { _append_two_object_interaction(lines, project, item); }), expected);
}

TEST(TadsFragments, CustomVerbHandler) {
    const TadsProject project = world();
    // The success text is left unset, so the "Done." in the expected lines is the default of
    // TadsVerb itself.
    const TadsVerb base{.identifier = "polish", .name = "Polish", .command = "polish", .target_kind = "object",
                        .target_id = "coin"};
    struct Case {
        const char* what;
        std::function<void(TadsVerb&)> change;
        // Empty means that the writer is called without an indent, which tests its default of four
        // blanks.
        const char* indent;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> head = {"dobjFor(polish)", "{", "    verify() { logical; }", "    action()",
                                           "    {"};
    // The lines at the default indent of four blanks.
    auto with = [&](std::vector<std::string> middle) {
        // The cases give just the lines inside action(), with eight blanks. This puts the shared
        // opening lines before them and the two closing braces after, then adds four blanks to
        // each line, so a statement ends up twelve deep.
        std::vector<std::string> all = head;
        all.insert(all.end(), middle.begin(), middle.end());
        all.push_back("    }");
        all.push_back("}");
        for (auto& line : all) line = "    " + line;
        return all;
    };
    const Case cases[] = {
        {"plain", [](TadsVerb&) {}, "", with({"        \"Done.\";"})},
        {"empty success text still written", [](TadsVerb& v) { v.success_text = ""; }, "",
         with({"        \"\";"})},
        {"condition, effect and winning ending",
         [](TadsVerb& v) {
             // A value of false is written as nil, so the guard reads !(quillState.machineOn ==
             // nil). A custom verb tests this inside action() and leaves with return, where an
             // interaction does it in check() and leaves with exit.
             v.condition_variable = "machineOn";
             v.condition_value = false;
             v.failure_text = R"(No \ "way".)";
             v.effect_variable = "doorOpen";
             v.effect_operation = "toggle";
             v.ending_id = "won";
         },
         "",
         with({"        if (!(quillState.machineOn == nil))", "        {", R"(            "No \\ \"way\".";)",
               "            return;", "        }", "        \"Done.\";",
               "        quillState.doorOpen = !quillState.doorOpen;", R"(        "You \"won\".\b";)",
               "        finishGameMsg(ftVictory, []);"})},
        {"references to records that are gone are left out",
         [](TadsVerb& v) {
             // Each lost reference is dropped by itself. Without its variable the condition writes
             // no guard, so the success text stands unguarded, and neither the effect nor the
             // ending leaves a line.
             v.condition_variable = "gone";
             v.effect_variable = "gone";
             v.effect_operation = "set_true";
             v.ending_id = "gone";
         },
         "", with({"        \"Done.\";"})},
        {"an unknown operation changes nothing",
         [](TadsVerb& v) {
             // The variable exists here, so it is the operation alone that keeps the effect from
             // being written.
             v.effect_variable = "doorOpen";
             v.effect_operation = "flip";
         },
         "", with({"        \"Done.\";"})},
        {"set_false, a lost ending", [](TadsVerb& v) {
             // The order is fixed: success text, then effect, then the ending's message and
             // finishGameMsg. That call ends the game, so it has to come last. An ending of type
             // loss gives ftDeath.
             v.effect_variable = "doorOpen";
             v.effect_operation = "set_false";
             v.ending_id = "died";
         },
         "", with({"        \"Done.\";", "        quillState.doorOpen = nil;", "        \"Alas.\\b\";",
                   "        finishGameMsg(ftDeath, []);"})},
        {"any other ending type ends in death", [](TadsVerb& v) { v.ending_id = "odd"; }, "",
         with({"        \"Done.\";", "        \"Hm.\\b\";", "        finishGameMsg(ftDeath, []);"})},
        {"the indent goes before every line", [](TadsVerb&) {}, "\t",
         {"\tdobjFor(polish)", "\t{", "\t    verify() { logical; }", "\t    action()", "\t    {",
          "\t        \"Done.\";", "\t    }", "\t}"}},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy of the verb, so `base` stays the same for the next one.
        TadsVerb verb = base;
        c.change(verb);
        auto lines = lines_of([&](auto& out) {
            // The first character tells an empty indent from a given one. With "\t" the tab takes
            // the place of the four default blanks, and the deeper steps inside the block stay
            // blanks.
            if (*c.indent) {
                _append_targeted_verb_handler(out, project, verb, c.indent);
            } else {
                _append_targeted_verb_handler(out, project, verb);
            }
        });
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(TadsFragments, NativeInteractionHandler) {
    const TadsProject project = world();
    struct Case {
        const char* what;
        TadsInteraction item;
        std::vector<std::string> lines;
    };
    // An empty success text writes no line here, unlike a custom verb, which writes an empty
    // string. An empty failure text is still written, as the switch_off case shows with "\"\";"
    // ahead of exit. Where several blocks are present they stand in the order verify, check,
    // action.
    const Case cases[] = {
        {"take, nothing but the library's action",
         {.identifier = "i", .name = "I", .action_type = "take", .object_id = "apple"},
         {"    dobjFor(Take)", "    {", "        action()", "        {", "            inherited();", "        }",
          "    }"}},
        {"a condition checks the library first, then the variable",
         {.identifier = "i",
          .name = "I",
          .action_type = "take",
          .object_id = "apple",
          .success_text = "Got it.",
          .failure_text = "Not yet.",
          .condition_variable = "machineOn"},
         {"    dobjFor(Take)", "    {", "        check()", "        {", "            inherited();",
          "            if (!(quillState.machineOn == true))", "            {", "                \"Not yet.\";",
          "                exit;", "            }", "        }", "        action()", "        {",
          "            inherited();", "            \"Got it.\";", "        }", "    }"}},
        {"a lost condition variable writes no check()",
         {.identifier = "i", .name = "I", .action_type = "read", .object_id = "apple",
          .condition_variable = "gone"},
         {"    dobjFor(Read)", "    {", "        action()", "        {", "            inherited();", "        }",
          "    }"}},
        {"eat is made logical on the object, then ends the game",
         {.identifier = "i",
          .name = "I",
          .action_type = "eat",
          .object_id = "apple",
          .success_text = "Crunch.",
          .effect_variable = "doorOpen",
          .effect_operation = "set_true",
          .ending_id = "died"},
         {"    dobjFor(Eat)", "    {", "        verify() { logical; }", "        action()", "        {",
          "            inherited();", "            \"Crunch.\";", "            quillState.doorOpen = true;",
          "            \"Alas.\\b\";", "            finishGameMsg(ftDeath, []);", "        }", "    }"}},
        {"switch_off with a condition: verify before check",
         {.identifier = "i",
          .name = "I",
          .action_type = "switch_off",
          .object_id = "apple",
          .condition_variable = "machineOn",
          .condition_value = false},
         {"    dobjFor(TurnOff)", "    {", "        verify() { logical; }", "        check()", "        {",
          "            inherited();", "            if (!(quillState.machineOn == nil))", "            {",
          "                \"\";", "                exit;", "            }", "        }", "        action()",
          "        {", "            inherited();", "        }", "    }"}},
        {"an action of the other table writes nothing",
         {.identifier = "i", .name = "I", .action_type = "put_in", .object_id = "apple"},
         {}},
    };
    for (const auto& c : cases) {
        // The last case uses put_in, which needs a second object. The writer must then add
        // nothing, not even an empty dobjFor block.
        EXPECT_EQ(lines_of([&](auto& out) { _append_native_interaction(out, project, c.item); }), c.lines) << c.what;
    }
}

TEST(TadsFragments, NativeActionsTheLibraryRefusesAreMadeLogical) {
    const TadsProject project = world();
    // Going through the table itself means that an action added to it is tested here without a new
    // case.
    for (const auto& [code, action] : TADS_NATIVE_ACTIONS) {
        TadsInteraction item{.identifier = "i", .name = "I", .action_type = std::string(code), .object_id = "apple"};
        auto lines = lines_of([&](auto& out) { _append_native_interaction(out, project, item); });
        // The checks below read lines[0] and lines[2], so a shorter result must stop the test
        // first.
        ASSERT_GE(lines.size(), 3u) << code;
        EXPECT_EQ(lines[0], "    dobjFor(" + std::string(action) + ")");
        // These seven need a verify() block of their own. An action newly added to the table must
        // be listed here if it gets such a block, and fails this test otherwise.
        const bool refused_by_library = code == "eat" || code == "drink" || code == "wear" || code == "doff" ||
                                        code == "turn" || code == "switch_on" || code == "switch_off";
        // The block, if there is one, comes straight after the dobjFor line and the brace, at
        // index 2. Comparing the two booleans catches a missing verify() as well as one written
        // where it does not belong.
        EXPECT_EQ(lines[2] == "        verify() { logical; }", refused_by_library) << code;
    }
}

TEST(TadsFragments, TwoObjectHandlerWithoutItsCondition) {
    const TadsProject project = world();
    // The condition's variable is gone, yet check() is still written, because the test of the
    // target does not depend on it. For a one-object interaction a lost variable removes the whole
    // check() block.
    TadsInteraction item{.identifier = "i",
                         .name = "I",
                         .action_type = "throw_at",
                         .object_id = "coin",
                         .target_id = "cook",
                         .failure_text = "Miss.",
                         .condition_variable = "gone",
                         .ending_id = "won"};
    EXPECT_EQ(lines_of([&](auto& out) { _append_two_object_interaction(out, project, item, ""); }),
              (std::vector<std::string>{"dobjFor(ThrowAt)", "{", "    check()", "    {", "        inherited();",
                                        "        if (gIobj != cook)", "        {", "            \"Miss.\";",
                                        "            exit;", "        }", "    }", "    action()", "    {",
                                        "        inherited();", R"(        "You \"won\".\b";)",
                                        "        finishGameMsg(ftVictory, []);", "    }", "}"}));
    // take belongs to the one-object actions, so this writer adds nothing. It mirrors the put_in
    // case of the native handler: each writer serves its own table.
    item.action_type = "take";
    EXPECT_TRUE(lines_of([&](auto& out) { _append_two_object_interaction(out, project, item); }).empty());
}

TEST(TadsFragments, InteractionEffectsAtTheGivenIndent) {
    const TadsProject project = world();
    TadsInteraction item{.identifier = "i", .name = "I", .action_type = "show_to", .object_id = "coin",
                         .target_id = "cook"};
    // Neither text, effect nor ending is set, so there is nothing to write.
    EXPECT_TRUE(lines_of([&](auto& out) { _append_interaction_effects(out, project, item, "        "); }).empty())
        << "an empty success text gives no line";
    // A "<" in the text becomes &lt; so that it is shown and not read as a tag. The ">" is left as
    // it is, which turns <b> into &lt;b>.
    item.success_text = "She <b>nods</b>.";
    item.effect_variable = "coinInserted";
    item.effect_operation = "set_false";
    EXPECT_EQ(lines_of([&](auto& out) { _append_interaction_effects(out, project, item, "        "); }),
              (std::vector<std::string>{"        \"She &lt;b>nods&lt;/b>.\";",
                                        "        quillState.coinInserted = nil;"}));
}

TEST(TadsFragments, TargetTest) {
    const TadsProject project = world();
    // The action decides where the target is looked up. show_to wants an actor, ask_for and the
    // put, lock, unlock and pour actions want an object, and throw_at takes either. An action
    // without a target counts as satisfied, so "take" passes even with the unknown target
    // "nothing".
    struct Case {
        const char* action;
        const char* target;
        bool exists;
    } cases[] = {
        {"show_to", "cook", true},      {"show_to", "coin", false},      {"ask_for", "coin", true},
        {"ask_for", "cook", false},     {"put_in", "slot", true},        {"put_on", "cook", false},
        {"lock_with", "coin", true},    {"unlock_with", "", false},      {"pour_into", "kitchen", false},
        {"pour_onto", "apple", true},   {"throw_at", "slot", true},      {"throw_at", "cook", true},
        {"throw_at", "kitchen", false}, {"take", "nothing", true},       {"anything", "", true},
    };
    for (const auto& c : cases) {
        TadsInteraction item{.identifier = "i", .name = "I", .action_type = c.action, .object_id = "coin",
                             .target_id = c.target};
        EXPECT_EQ(_interaction_target_exists(project, item), c.exists) << c.action << " " << c.target;
    }
}

TEST(TadsFragments, EndingTriggerExpressions) {
    const TadsProject project = world();
    struct Case {
        const char* kind;
        const char* target;
        bool value;
        // No value means that the trigger cannot be written: its target is not in the list for its
        // kind, or the kind is unknown, as with "turns".
        std::optional<std::string> expression;
    } cases[] = {
        {"room", "kitchen", true, "gPlayerChar.location == kitchen"},
        {"object", "coin", true, "coin.isIn(gPlayerChar)"},
        {"actor", "cook", false, "gPlayerChar.location == cook.location"},
        {"variable", "doorOpen", true, "quillState.doorOpen == true"},
        {"variable", "doorOpen", false, "quillState.doorOpen == nil"},
        {"variable", "deleted", false, std::nullopt},
        {"room", "coin", true, std::nullopt},  // each kind looks in its own list
        {"object", "kitchen", true, std::nullopt},
        {"actor", "", true, std::nullopt},
        {"turns", "kitchen", true, std::nullopt},
    };
    // trigger_value shapes the variable expressions, true against nil. The actor case passes false
    // and still gets the plain comparison of locations.
    for (const auto& c : cases) {
        TadsEnding ending{.identifier = "e", .name = "E", .ending_type = "win", .message = "M",
                          .trigger_kind = c.kind, .trigger_target = c.target, .trigger_value = c.value};
        EXPECT_EQ(_ending_trigger_expression(project, ending), c.expression) << c.kind << " " << c.target;
    }
}

TEST(TadsFragments, SelectionsKeepProjectOrderAndMatchExactly) {
    // The project is not const here, unlike in the other tests, since verbs and interactions are
    // added to it.
    TadsProject project = world();
    // Verb b names the coin with the kind actor, and c writes Coin with a capital. Kind and
    // identifier must both match exactly, so asking for the object coin gives a and d, in project
    // order.
    project.verbs = {{.identifier = "a", .name = "A", .command = "a", .target_kind = "object", .target_id = "coin"},
                     {.identifier = "b", .name = "B", .command = "b", .target_kind = "actor", .target_id = "coin"},
                     {.identifier = "c", .name = "C", .command = "c", .target_kind = "object", .target_id = "Coin"},
                     {.identifier = "d", .name = "D", .command = "d", .target_kind = "object", .target_id = "coin"}};
    // Each entry tests one way in or out. i6 belongs to another object, and i7 has the action
    // "Take", which differs from the known one by its capital.
    project.interactions = {
        {.identifier = "i1", .name = "1", .action_type = "put_in", .object_id = "coin"},
        {.identifier = "i2", .name = "2", .action_type = "take", .object_id = "coin"},
        {.identifier = "i3", .name = "3", .action_type = "show_to", .object_id = "coin"},
        {.identifier = "i4", .name = "4", .action_type = "ask_for", .object_id = "coin"},
        {.identifier = "i5", .name = "5", .action_type = "feel", .object_id = "coin"},
        {.identifier = "i6", .name = "6", .action_type = "take", .object_id = "slot"},
        {.identifier = "i7", .name = "7", .action_type = "Take", .object_id = "coin"},
        {.identifier = "i8", .name = "8", .action_type = "pour_onto", .object_id = "coin"},
    };
    auto ids = [](const auto& records) {
        std::vector<std::string> out;
        // The selections hold pointers to the records, hence the arrow. The helper works for verbs
        // and interactions alike, as both have an identifier.
        for (const auto* r : records) out.push_back(r->identifier);
        return out;
    };
    EXPECT_EQ(ids(_targeted_verbs_for(project, "object", "coin")), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(ids(_targeted_verbs_for(project, "actor", "coin")), (std::vector<std::string>{"b"}));
    EXPECT_EQ(ids(_native_interactions_for(project, "coin")), (std::vector<std::string>{"i2", "i5"}));
    // i3 and i4, show_to and ask_for, appear in neither selection for the coin, although they too
    // name a second thing. Just put_in and pour_onto are picked here.
    EXPECT_EQ(ids(_two_object_interactions_for(project, "coin")), (std::vector<std::string>{"i1", "i8"}));
    // The result points into project.verbs and copies nothing. It stays good only while the
    // project lives and its verbs are not added to or removed.
    EXPECT_EQ(_targeted_verbs_for(project, "object", "coin")[0], &project.verbs[0]) << "the records themselves";
}

}  // namespace
}  // namespace quill::creator_ui::tads
