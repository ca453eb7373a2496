/*
 * Pins the Inform text that rules and quests turn into, and the messages given when they cannot be
 * written. A block is a section heading, a marker line with the encoded answers, the Inform
 * sentences and an end marker. The names in the sentences are tidied or refused, while the payload
 * keeps the answers as typed, so the expected blocks take the two separately. Conditions and
 * actions are also tested alone through condition_source and action_source, and the templates are
 * followed from label to finished source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/logic_blocks.h"
#include "support/refusal.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

using logic_blocks::_encode;
using testing_support::refusal;

// The whole block that the rule should give: its payload line carries the
// rule exactly as passed in (the payload's own bytes are pinned in the
// payload tests), then the Inform rule, then the end marker.
std::string event_block(const ManagedLogicRule& rule, const std::string& heading_name, const std::string& body) {
    // The heading name is passed apart from the rule because the rule's own name may hold stray
    // blanks. The end marker is added straight after the body, so the body must bring its own
    // final line break.
    return "Section - Event - " + heading_name + "\n\n[Quillmere-Logic:" + _encode(logic_to_dict(rule)) + "]\n" + body +
           "[End Quillmere-Logic]\n";
}

// A rule without a consequence is refused, so tests that look at something else use this one to
// get past that check.
const RuleAction SAY_HI = {"Say message", "", "Hi."};
const std::string SCENE_REFUSAL =
    "A story event cannot start or end a scene: a scene begins and ends by its own conditions, which you give where "
    "the scene is declared.";

// The payload is written out here instead of being built with _encode, so this test also catches a
// change in the encoding that event_block would simply follow.
TEST(LogicRuleSource, WritesTheWorkedExampleWholly) {
    const ManagedLogicRule rule = {
        .name = "Lamp warning",
        .event_type = "Every turn",
        .conditions = {{"Lamp power", "is less than", "5"}},
        .actions = {{"Say message", "", "The lamp flickers."}, {"Set variable", "Lamp warned", "true"}},
    };
    EXPECT_EQ(logic_rule_source(rule),
              "Section - Event - Lamp warning\n"
              "\n"
              "[Quillmere-Logic:eyJuYW1lIjoiTGFtcCB3YXJuaW5nIiwiZXZlbnRfdHlwZSI6IkV2ZXJ5IHR1cm4iLCJzdWJqZWN0IjoiIiwiY3VzdG9t"
              "X2V2ZW50IjoiIiwiY29uZGl0aW9ucyI6W3sibGVmdCI6IkxhbXAgcG93ZXIiLCJvcGVyYXRvciI6ImlzIGxlc3MgdGhhbiIsInJpZ2h0Ijoi"
              "NSIsImNvbm5lY3RvciI6ImFuZCJ9XSwiYWN0aW9ucyI6W3siYWN0aW9uX3R5cGUiOiJTYXkgbWVzc2FnZSIsInRhcmdldCI6IiIsInZhbHVl"
              "IjoiVGhlIGxhbXAgZmxpY2tlcnMuIn0seyJhY3Rpb25fdHlwZSI6IlNldCB2YXJpYWJsZSIsInRhcmdldCI6IkxhbXAgd2FybmVkIiwidmFs"
              "dWUiOiJ0cnVlIn1dLCJ2ZXJzaW9uIjoxfQ==]\n"
              "Every turn when Lamp power is less than 5:\n"
              "    say \"The lamp flickers.\";\n"
              "    now Lamp warned is true.\n"
              "[End Quillmere-Logic]\n");
}

TEST(LogicRuleSource, WritesTheHeadingOfEachEventType) {
    struct Case {
        std::string event_type;
        std::string body;
    };
    // Taking, dropping and the like end the action in an After rule, which is
    // what the author wants; entering a room must go on so the room is
    // described, and attacking needs Instead, as Inform's own rule blocks it first.
    const std::vector<Case> cases = {
        {"Player enters a room", "After going to lamp:\n    say \"Hi.\";\n    continue the action.\n"},
        {"Player examines something", "After examining the lamp:\n    say \"Hi.\".\n"},
        {"Player takes something", "After taking the lamp:\n    say \"Hi.\".\n"},
        {"Player drops something", "After dropping the lamp:\n    say \"Hi.\".\n"},
        {"Player opens something", "After opening the lamp:\n    say \"Hi.\".\n"},
        {"Player closes something", "After closing the lamp:\n    say \"Hi.\".\n"},
        {"Player attacks something", "Instead of attacking the lamp:\n    say \"Hi.\".\n"},
        {"Every turn", "Every turn:\n    say \"Hi.\".\n"},
        {"Custom Inform event", "After eating the apple:\n    say \"Hi.\".\n"},
    };
    // This must stop the test and not merely record a failure, because the loop below uses the
    // same index for both tables.
    ASSERT_EQ(cases.size(), EVENT_TYPES.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.event_type, EVENT_TYPES[i]);
        // Every rule carries a subject and a custom event, so each event type must pick the one it
        // needs; "Every turn" uses neither. The subject is trimmed, and things get "the" while the
        // room does not. The custom event loses its double blank and its two colons before the
        // rule adds one of its own.
        const ManagedLogicRule rule = {.name = "E",
                                       .event_type = c.event_type,
                                       .subject = "  lamp ",
                                       .custom_event = " After  eating the apple:: ",
                                       .actions = {SAY_HI}};
        EXPECT_EQ(logic_rule_source(rule), event_block(rule, "E", c.body)) << c.event_type;
    }
}

// Operators are matched without regard to letter case or outer blanks, so " Equals " works.
// Connectors are not trimmed, which is why one with a trailing blank is not recognised.
TEST(LogicRuleSource, WritesEachOperatorAndJoinsConditionsByTheirConnectors) {
    struct Case {
        std::vector<RuleCondition> conditions;
        std::string heading;
    };
    // For the "player" operators the right side names the thing or room, and the left side is used
    // only when the right one is empty: "left" with "lamp" gives the lamp, and "lamp" with an
    // empty right side gives it too. "is true" and "is false" use the left side alone, so a
    // leftover right text has no effect.
    const std::vector<Case> cases = {
        {{{" Score ", " Equals ", " 3 "}}, "Every turn when Score is 3:"},
        {{{"Score", "does not equal", "3"}}, "Every turn when Score is not 3:"},
        {{{"Score", "is less than", "3"}}, "Every turn when Score is less than 3:"},
        {{{"Score", "is at most", "3"}}, "Every turn when Score is at most 3:"},
        {{{"Score", "is greater than", "3"}}, "Every turn when Score is greater than 3:"},
        {{{"Score", "IS AT LEAST", "3"}}, "Every turn when Score is at least 3:"},
        {{{"Lamp  lit", "is true", ""}}, "Every turn when Lamp lit is true:"},
        {{{"Lamp lit", "Is False", "ignored"}}, "Every turn when Lamp lit is false:"},
        {{{"", "player carries", " brass  key "}}, "Every turn when the player carries the brass key:"},
        {{{"lamp", "player carries", ""}}, "Every turn when the player carries the lamp:"},
        {{{"left", "player does not carry", "lamp"}}, "Every turn when the player does not carry the lamp:"},
        {{{"Cellar", "player is in", ""}}, "Every turn when the player is in Cellar:"},
        // The first connector is never written; "Or " is not "or", so it joins with and.
        {{{"A", "is true", "", "or"}, {"B", "is true", "", "or"}, {"C", "is true", "", "AND"}, {"D", "is true", "", "Or "}},
         "Every turn when A is true or B is true and C is true and D is true:"},
    };
    for (const Case& c : cases) {
        const ManagedLogicRule rule = {.name = "E", .event_type = "Every turn", .conditions = c.conditions, .actions = {SAY_HI}};
        EXPECT_EQ(logic_rule_source(rule), event_block(rule, "E", c.heading + "\n    say \"Hi.\".\n")) << c.heading;
    }
}

// A side that holds only blanks counts as empty. The truth operators ask for a left side only,
// while the "player" operators are refused just when both sides are empty.
TEST(LogicRuleSource, RefusesConditionsItCannotWrite) {
    struct Case {
        RuleCondition condition;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"", "equals", "3"}, "Enter a condition value."},
        {{"Score", "equals", " "}, "Enter a comparison value."},
        {{"", "is true", ""}, "Enter a condition value."},
        {{"", "player carries", ""}, "Enter an object."},
        {{" ", "player is in", ""}, "Enter a room."},
        // Empty sides are reported before an operator outside the table.
        {{"Score", "resembles", ""}, "Enter a comparison value."},
        {{"Score", "resembles", "3"}, "Choose a recognised condition operator."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { condition_source(c.condition); }), c.message) << c.condition.op;
    }
}

TEST(LogicRuleSource, WritesEachActionType) {
    struct Case {
        RuleAction action;
        std::string statement;
    };
    const std::vector<Case> cases = {
        {{"Say message", "ignored", " He said \"hi\"\nthen left. "}, "say \"He said [quotation mark]hi[quotation mark]\nthen left.\";"},
        {{"Say message", "Hello.", ""}, "say \"Hello.\";"},
        {{"Say message", "", ""}, "say \"\";"},
        {{"Set variable", " Lamp  warned", "true "}, "now Lamp warned is true;"},
        {{"Increase variable", "Score", "5"}, "increase Score by 5;"},
        {{"Decrease variable", "Score", "2"}, "decrease Score by 2;"},
        {{"Toggle variable", "Lamp lit", "ignored"},
         "if Lamp lit is true, now Lamp lit is false; otherwise now Lamp lit is true;"},
        {{"Give object to player", "", "brass key"}, "now the player carries the brass key;"},
        {{"Remove object from player", "lamp", "ignored"}, "remove the lamp from play;"},
        {{"Move player to room", "Cellar", ""}, "move the player to Cellar;"},
        {{"Open object", "box", ""}, "now the box is open;"},
        {{"Close object", "box", ""}, "now the box is closed;"},
        {{"Lock object", "box", ""}, "now the box is locked;"},
        {{"Unlock object", "", "box"}, "now the box is unlocked;"},
        {{"End story", "", ""}, "end the story saying \"The story has ended.\";"},
        {{"End story", "You \"won\".", ""}, "end the story saying \"You [quotation mark]won[quotation mark].\";"},
        {{"End story finally", "ignored", "You have won."}, "end the story finally saying \"You have won.\";"},
        {{"Custom Inform statement", "", "move the lamp to the Attic.;"}, "move the lamp to the Attic;"},
    };
    for (const Case& c : cases) {
        // A final consequence follows, so the one under test keeps its ";".
        const ManagedLogicRule rule = {
            .name = "E", .event_type = "Every turn", .actions = {c.action, {"Say message", "", "Done."}}};
        EXPECT_EQ(logic_rule_source(rule),
                  event_block(rule, "E", "Every turn:\n    " + c.statement + "\n    say \"Done.\".\n"))
            << c.action.action_type;
    }
}

// A value of blanks counts as empty and lets the target through. Closing full stops and semicolons
// are removed before one ";" is added, so "move the lamp to the Attic.;" ends in a single ";".
TEST(ActionSource, TakesTheCustomStatementFromTheValueAndTheTargetOnlyWhenTheValueIsEmpty) {
    struct Case {
        const char* what;
        RuleAction action;
        std::string statement;
    };
    const std::vector<Case> cases = {
        {"value only", {"Custom Inform statement", "", " move the lamp to the Attic. "}, "move the lamp to the Attic;"},
        {"target only", {"Custom Inform statement", "now the lamp is lit;", "  "}, "now the lamp is lit;"},
        // The dialog keeps a target typed for another type of consequence.
        {"both: the value wins", {"Custom Inform statement", "lamp", "move the lamp to the Attic.;"},
         "move the lamp to the Attic;"},
    };
    // Called alone, action_source ends its statement with ";". Turning the last one into a full
    // stop is left to the whole rule.
    for (const Case& c : cases) EXPECT_EQ(action_source(c.action), c.statement) << c.what;
}

TEST(LogicRuleSource, RefusesNamesThatWouldBreakTheHeadingOrTheRule) {
    // These endings are shared because the start of each message names the field at fault, such as
    // "The event name" or "The room".
    const std::string FULL_STOP = " cannot contain a full stop: Inform would take it as the end of the sentence.";
    const std::string COLON =
        " cannot contain a colon: Inform would take it as the start of a rule, and a section heading may not hold one.";
    const std::string BRACKETS = " cannot contain square brackets: Inform would read them as a comment.";
    const std::string QUOTES = " cannot contain quotation marks or line breaks.";
    // With only a name given, this makes a plain "Every turn" rule without a subject, so that only
    // the name can cause a refusal.
    const auto event = [](std::string name, std::string type = "Every turn", std::string subject = "") {
        return ManagedLogicRule{
            .name = std::move(name), .event_type = std::move(type), .subject = std::move(subject), .actions = {SAY_HI}};
    };
    struct Case {
        ManagedLogicRule rule;
        std::string outcome;  // the rule's heading line, or the refusal
    };
    // One bracket without its partner is refused just like a pair. The subject's message uses the
    // word that suits the event: object, room, or object or character.
    const std::vector<Case> cases = {
        {event("Lamp warning"), "Every turn:"},
        {event("Mrs. Smith arrives"), "The event name" + FULL_STOP},
        {event("Warning: lamp"), "The event name" + COLON},
        {event("Find [the] key"), "The event name" + BRACKETS},
        {event("Find [the key"), "The event name" + BRACKETS},
        {event("Take", "Player takes something", "red ball"), "After taking the red ball:"},
        // An article typed with the name is the rule's own; a proper name keeps its own.
        {event("Take", "Player takes something", "the red ball"), "After taking the red ball:"},
        {event("Take", "Player takes something", "The Baker"), "After taking The Baker:"},
        // "with" splits a sentence: the thing stands under a made source name.
        {event("Take", "Player takes something", "room with a view"),
         "After taking the " + inform_names::source_name("room with a view") + ":"},
        {event("Take", "Player takes something", "red \"ball\""), "The object" + QUOTES},
        {event("Go", "Player enters a room", "\"Attic\""), "The room" + QUOTES},
        {event("Hit", "Player attacks something", "\"troll\""), "The object or character" + QUOTES},
    };
    for (const Case& c : cases) {
        std::string written;
        // The text is stored from inside the callable, because refusal itself returns only the
        // message, or "(accepted)" when nothing was refused.
        const std::string refused = refusal([&] { written = logic_rule_source(c.rule); });
        const std::vector<std::string> lines = text::split_lines(written);
        EXPECT_EQ(refused == "(accepted)" ? lines.at(3) : refused, c.outcome) << c.rule.name;
    }
}

// Inside a text, Inform prints an apostrophe at the edge of a word as a double quotation mark. The
// form ['] prevents that, and it is written for every apostrophe, also within a word as in
// "You've".
TEST(LogicRuleSource, WritesApostrophesAsInformPrintsThem) {
    const ManagedLogicRule rule = {.name = "E",
                                   .event_type = "Every turn",
                                   .actions = {{"Say message", "", "The twins' beds; 'tis \"late\"."},
                                               {"End story", "", "You've won."}}};
    EXPECT_EQ(logic_rule_source(rule),
              event_block(rule, "E",
                          "Every turn:\n    say \"The twins['] beds; [']tis [quotation mark]late[quotation mark].\";\n"
                          "    end the story saying \"You[']ve won.\".\n"));
}

TEST(LogicRuleSource, EndsOnlyTheLastStatementWithAFullStop) {
    // The toggle statement has a ";" of its own in the middle, before "otherwise". Only the final
    // one may turn into a full stop, or the sentence would be cut in two.
    const ManagedLogicRule toggle = {
        .name = "E", .event_type = "Every turn", .actions = {{"Toggle variable", "Lamp lit", ""}}};
    EXPECT_EQ(logic_rule_source(toggle),
              event_block(toggle, "E",
                          "Every turn:\n    if Lamp lit is true, now Lamp lit is false; otherwise now Lamp lit is true.\n"));
    // Both semicolons typed by the user must go, so that the full stop does not follow a leftover
    // one.
    const ManagedLogicRule custom = {
        .name = "E", .event_type = "Every turn", .actions = {{"Custom Inform statement", "", "now the lamp is lit;;"}}};
    EXPECT_EQ(logic_rule_source(custom), event_block(custom, "E", "Every turn:\n    now the lamp is lit.\n"));
}

// Action types must match exactly here, so "say message" is refused, although action_fields
// accepts any letter case and answers with the listed spelling.
TEST(LogicRuleSource, RefusesActionsItCannotWrite) {
    struct Case {
        RuleAction action;
        std::string message;
    };
    // For variables the value does not stand in for an empty target: "Toggle variable" with "Lamp
    // lit" as its value still asks for a variable. A custom statement of just ".;" is empty once
    // its closing marks are removed.
    const std::vector<Case> cases = {
        {{"say message", "", "Hi."}, "Choose a recognised story action."},
        {{"Set variable", "", "3"}, "Enter a variable."},
        {{"Set variable", "Score", " "}, "Enter a value."},
        {{"Increase variable", "Score", ""}, "Enter a value."},
        {{"Toggle variable", "", "Lamp lit"}, "Enter a variable."},
        {{"Give object to player", "", ""}, "Enter an object."},
        {{"Lock object", " ", " "}, "Enter an object."},
        {{"Move player to room", "", ""}, "Enter a room."},
        {{"Custom Inform statement", "", ""}, "Enter a custom Inform statement."},
        {{"Custom Inform statement", ".;", ""}, "Enter a custom Inform statement."},
        // Inform has no phrase that starts or ends a scene.
        {{"Start scene", "Finale", ""}, SCENE_REFUSAL},
        {{"End scene", "", "Finale"}, SCENE_REFUSAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { action_source(c.action); }), c.message) << c.action.action_type;
    }
}

// The rules at the start of the table hold several faults at once, and the message shows which
// check comes first. An unknown event with a bad condition and a bad action, for instance, is
// reported as an unknown event.
TEST(LogicRuleSource, ChecksInTheOrderNameConsequenceHeadingConditionsConsequences) {
    const RuleCondition bad_condition = {"", "equals", "1"};
    const RuleAction bad_action = {"Dance", "", ""};
    struct Case {
        ManagedLogicRule rule;
        std::string message;
    };
    // That some consequence exists is checked early, before the event type, but its content is
    // checked last. The custom event " :: " counts as empty because its colons are removed first.
    // In the case with two conditions the first one is valid, so the message comes from the second
    // and still precedes the bad action.
    const std::vector<Case> cases = {
        {{.name = "  ", .event_type = "?", .conditions = {bad_condition}}, "Enter an event name."},
        {{.name = "E", .event_type = "?", .conditions = {bad_condition}}, "Add at least one consequence to the event."},
        {{.name = "E", .event_type = "every turn", .conditions = {bad_condition}, .actions = {bad_action}},
         "Choose a recognised event."},
        {{.name = "E", .event_type = "Player takes something", .actions = {SAY_HI}}, "Enter an object."},
        {{.name = "E", .event_type = "Player attacks something", .actions = {SAY_HI}}, "Enter an object or character."},
        {{.name = "E", .event_type = "Player enters a room", .actions = {SAY_HI}}, "Enter a room."},
        {{.name = "E", .event_type = "Custom Inform event", .custom_event = " :: ", .actions = {SAY_HI}},
         "Enter a custom Inform event."},
        {{.name = "E", .event_type = "Every turn", .conditions = {{"A", "is true"}, bad_condition}, .actions = {bad_action}},
         "Enter a condition value."},
        {{.name = "E", .event_type = "Every turn", .actions = {SAY_HI, bad_action}}, "Choose a recognised story action."},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { logic_rule_source(c.rule); }), c.message);
}

// Stray blanks in the name must not give the same event another heading, yet the answers have to
// come back as they were typed.
TEST(LogicRuleSource, CleansTheHeadingNameButKeepsTheAnswersInThePayload) {
    const ManagedLogicRule plain = {.name = "Lamp warning", .event_type = "Every turn", .actions = {SAY_HI}};
    ManagedLogicRule spaced = plain;
    spaced.name = "  Lamp   warning ";
    const std::string a = logic_rule_source(plain);
    const std::string b = logic_rule_source(spaced);
    EXPECT_EQ(b, event_block(spaced, "Lamp warning", "Every turn:\n    say \"Hi.\".\n"));
    // Only the first lines are compared, since those are the section headings.
    EXPECT_EQ(a.substr(0, a.find('\n')), b.substr(0, b.find('\n')));
    // The payloads hold different names, so the full texts cannot be equal.
    EXPECT_NE(a, b);
}

// The status variable leads a quest through its stages: it starts at 0, the start rule acts at 0
// and sets 1, and the completion rule acts at 1 and sets 2. As each rule also changes the number
// it tests, it fires only once.
TEST(QuestSource, WritesOnlyTheLinesWhoseAnswersAreGiven) {
    struct Case {
        const char* what;
        ManagedQuest quest;
        std::string heading_name;
        std::string body;
    };
    // These two sentences are written for every quest, even one with nothing but a name.
    const std::string declared = "Find the key status is a number that varies. Find the key status is 0.\n";
    // Rewards belong to the completion rule, so without a completion condition neither the message
    // nor the object is written. A description of one blank counts as not given. Start and
    // completion conditions are trimmed only at their ends and keep inner double blanks, while the
    // object name is tidied fully. In the description, square brackets become round ones, because
    // a "]" would close the Inform comment early.
    const std::vector<Case> cases = {
        {"a name only, spaced untidily", {.name = " Find  the key ", .description = " ", .reward_message = "Kept."},
         "Find the key", declared},
        {"a start but no completion: the rewards stay out",
         {.name = "Find the key", .starts_when = " the player is in the Hall ", .reward_object = "medal"},
         "Find the key",
         declared + "Every turn when Find the key status is 0 and the player is in the Hall:\n"
                    "    now Find the key status is 1.\n"},
        {"a completion with a message and no object",
         {.name = "Find the key", .completes_when = "the player carries the key", .reward_message = "You \"did\" it."},
         "Find the key",
         declared + "Every turn when Find the key status is 1 and the player carries the key:\n"
                    "    say \"You [quotation mark]did[quotation mark] it.\";\n"
                    "    now Find the key status is 2.\n"},
        {"everything; conditions as typed, brackets in the description made round",
         {.name = "Find the key",
          .description = " Look [under] the \"mat\" [or not ",
          .starts_when = "the player is in the Hall",
          .completes_when = "the player carries the key and  \"x\" is \"x\"",
          .reward_message = "Well done.",
          .reward_object = " gold  medal "},
         "Find the key",
         declared + "[Quest description: Look (under) the 'mat' (or not]\n"
                    "Every turn when Find the key status is 0 and the player is in the Hall:\n"
                    "    now Find the key status is 1.\n"
                    "Every turn when Find the key status is 1 and the player carries the key and  \"x\" is \"x\":\n"
                    "    say \"Well done.\";\n"
                    "    now the player carries the gold medal;\n"
                    "    now Find the key status is 2.\n"},
    };
    for (const Case& c : cases) {
        // The payload is made from the quest as given, so untidy blanks and unused rewards are
        // still there when it is read back.
        EXPECT_EQ(quest_source(c.quest), "Section - Quest - " + c.heading_name + "\n\n[Quillmere-Quest:" +
                                             _encode(quest_to_dict(c.quest)) + "]\n" + c.body + "[End Quillmere-Quest]\n")
            << c.what;
    }
    // The name consists of blanks only and counts as empty. The filled description does not make
    // up for it.
    EXPECT_EQ(refusal([] { quest_source({.name = " \t", .description = "x"}); }), "Enter a quest name.");
}

// The quest's name also becomes part of a variable's name, so it must suit both a heading and a
// sentence. Words that Inform already uses, such as Kind, North or Score, are therefore refused.
TEST(QuestSource, WritesNamesAsInformReadsThemOrRefusesThem) {
    const std::string FULL_STOP =
        "The quest name cannot contain a full stop: Inform would take it as the end of the sentence.";
    const std::string COLON = "The quest name cannot contain a colon: Inform would take it as the start of a rule, and "
                              "a section heading may not hold one.";
    struct Case {
        ManagedQuest quest;
        std::string outcome;  // the lines after the payload line, or the refusal
    };
    // The added "The" keeps the declaring sentences from starting with "Table"; the conditions and
    // the final assignment use the name without it. An apostrophe in the reward message is written
    // as ['], but stays plain in the description.
    const std::vector<Case> cases = {
        {{.name = "Find the key"}, "Find the key status is a number that varies. Find the key status is 0.\n"},
        // A sentence that begins with Table declares a table.
        {{.name = "Table  hunt", .completes_when = "the player is in the Hall"},
         "The Table hunt status is a number that varies. The Table hunt status is 0.\n"
         "Every turn when Table hunt status is 1 and the player is in the Hall:\n"
         "    now Table hunt status is 2.\n"},
        {{.name = "Kind"}, "The quest name cannot be Kind: Inform keeps that word for kinds of things."},
        {{.name = "North"}, "The quest name cannot be North: Inform already uses that word for a direction."},
        {{.name = "Mrs. Smith's cat"}, FULL_STOP},
        {{.name = "Quest: the cat"}, COLON},
        // The name is the status variable's too.
        {{.name = "The \"Blue\" box"}, "The quest name cannot contain quotation marks or line breaks."},
        // "with" would split the status variable's sentence: it takes the made name.
        {{.name = "A room with 3 doors"},
         inform_names::source_name("A room with 3 doors") + " status is a number that varies. " +
             inform_names::source_name("A room with 3 doors") + " status is 0.\n"},
        {{.name = "Score"}, "The quest name cannot be Score: Inform already has its own value of that name."},
        {{.name = "Find [the] key"},
         "The quest name cannot contain square brackets: Inform would read them as a comment."},
        // The description is a comment, where apostrophes are only read, never printed.
        {{.name = "Cat",
          .description = "The twins' cat",
          .completes_when = "the player carries the cat",
          .reward_message = "'Tis the twins' cat!"},
         "Cat status is a number that varies. Cat status is 0.\n"
         "[Quest description: The twins' cat]\n"
         "Every turn when Cat status is 1 and the player carries the cat:\n"
         "    say \"[']Tis the twins['] cat!\";\n"
         "    now Cat status is 2.\n"},
    };
    for (const Case& c : cases) {
        std::string written;
        const std::string refused = refusal([&] { written = quest_source(c.quest); });
        // After a refusal no text was written, so the loop moves on before the slicing below.
        if (refused != "(accepted)") {
            EXPECT_EQ(refused, c.outcome) << c.quest.name;
            continue;
        }
        // The first "]" before a line break closes the payload line: names with square brackets
        // are refused, and base64url has no such sign. Adding 2 skips the bracket and the line
        // break.
        const std::size_t body = written.find("]\n") + 2;
        // The length leaves out everything before the body and the end marker with its line break,
        // so just the Inform lines are compared.
        EXPECT_EQ(written.substr(body, written.size() - body - std::string("[End Quillmere-Quest]\n").size()),
                  c.outcome)
            << c.quest.name;
    }
}

// Each template is checked twice, first as a rule and then as the source it gives, so a template
// cannot fill in names or types that the writer refuses.
TEST(EventTemplates, PrefillEachTemplateWithTheFirstNamesOrPlaceholders) {
    struct Case {
        std::string label;
        TemplateNames names;
        ManagedLogicRule expected;
        std::string body;
    };
    const TemplateNames none;
    const TemplateNames story = {.variables = {"Stamina", "Gold"},
                                 .rooms = {"Cellar", "Attic"},
                                 .objects = {"lamp", "door"},
                                 .people = {"Ann", "Bob"},
                                 .quests = {"Find the key", "Win the cup"}};
    // Shared by the cases that end in the blank event. Labels are matched exactly, so "low health
    // warning" in small letters gives this rule, and so does an empty label.
    const ManagedLogicRule blank = {
        .name = "New event", .event_type = "Every turn", .actions = {{"Say message", "", "Something happens."}}};
    const std::string blank_body = "Every turn:\n    say \"Something happens.\".\n";
    // The quotation marks around "help" reach the source unchanged, because a custom event is
    // Inform code and not a text to be printed. The room template uses the room's name three
    // times: in the rule's name, as its subject and in its message.
    const std::vector<Case> cases = {
        {"Blank event", story, blank, blank_body},
        {"Low health warning", none,
         {.name = "Low health warning",
          .event_type = "Every turn",
          .conditions = {{"Player health", "is less than", "10"}},
          .actions = {{"Say message", "", "You feel weak."}}},
         "Every turn when Player health is less than 10:\n    say \"You feel weak.\".\n"},
        {"Low health warning", story,
         {.name = "Low health warning",
          .event_type = "Every turn",
          .conditions = {{"Stamina", "is less than", "10"}},
          .actions = {{"Say message", "", "You feel weak."}}},
         "Every turn when Stamina is less than 10:\n    say \"You feel weak.\".\n"},
        {"Death at zero health", none,
         {.name = "Death at zero health",
          .event_type = "Every turn",
          .conditions = {{"Player health", "is less than", "1"}},
          .actions = {{"End story", "", "You have died."}}},
         "Every turn when Player health is less than 1:\n    end the story saying \"You have died.\".\n"},
        {"Quest completion", story,
         {.name = "Quest completion",
          .event_type = "Every turn",
          .conditions = {{"Find the key status", "equals", "1"}},
          .actions = {{"Say message", "", "Quest completed."}, {"Set variable", "Find the key status", "2"}}},
         "Every turn when Find the key status is 1:\n    say \"Quest completed.\";\n"
         "    now Find the key status is 2.\n"},
        {"Conversation reward", story,
         {.name = "Conversation reward",
          .event_type = "Custom Inform event",
          .custom_event = "After asking Ann about \"help\"",
          .actions = {{"Say message", "", "Take this."}, {"Give object to player", "lamp", ""}}},
         "After asking Ann about \"help\":\n    say \"Take this.\";\n    now the player carries the lamp.\n"},
        {"Conversation reward", none,
         {.name = "Conversation reward",
          .event_type = "Custom Inform event",
          .custom_event = "After asking Mara about \"help\"",
          .actions = {{"Say message", "", "Take this."}, {"Give object to player", "brass key", ""}}},
         "After asking Mara about \"help\":\n    say \"Take this.\";\n    now the player carries the brass key.\n"},
        {"Enter room message", story,
         {.name = "Enter Cellar",
          .event_type = "Player enters a room",
          .subject = "Cellar",
          .actions = {{"Say message", "", "You enter Cellar."}}},
         "After going to Cellar:\n    say \"You enter Cellar.\";\n    continue the action.\n"},
        {"Enter room message", none,
         {.name = "Enter Starting Room",
          .event_type = "Player enters a room",
          .subject = "Starting Room",
          .actions = {{"Say message", "", "You enter Starting Room."}}},
         "After going to Starting Room:\n    say \"You enter Starting Room.\";\n    continue the action.\n"},
        {"Give player an object", none,
         {.name = "Give brass key", .event_type = "Every turn", .actions = {{"Give object to player", "brass key", ""}}},
         "Every turn:\n    now the player carries the brass key.\n"},
        {"low health warning", story, blank, blank_body},
        {"", none, blank, blank_body},
    };
    for (const Case& c : cases) {
        const ManagedLogicRule rule = template_rule(c.label, c.names);
        EXPECT_EQ(rule, c.expected) << c.label;
        // The expected block is built from the expected rule, not from the returned one, so the
        // payload is compared with independent values as well.
        EXPECT_EQ(logic_rule_source(rule), event_block(c.expected, c.expected.name, c.body)) << c.label;
    }
    // Without a quest there is no status for the event to finish.
    EXPECT_EQ(refusal([&] { template_rule("Quest completion", none); }),
              "Add a quest to the story first: the Quest completion event finishes a quest, and the story has none.");
}

}  // namespace
}  // namespace quill::creator_ui
