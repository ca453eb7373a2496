/*
 * Pins the payload that carries a rule or quest inside its marker line: the struct becomes ordered
 * JSON, then compact text, then padded base64url, and _decode with the from_dict readers goes the
 * other way. Fixed strings and the system's own decoder check the written form, so an error made
 * alike in both directions would still show. The readers fill in missing keys, but refuse damaged
 * text and wrongly shaped lists.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "creator_ui/inform/logic_blocks.h"
#include "platform/process.h"
#include "support/refusal.h"
#include "util/base64.h"

namespace quill::creator_ui {
namespace {

using logic_blocks::_decode;
using logic_blocks::_encode;
using testing_support::refusal;

// Untrimmed answers, a quotation mark, a backslash, a line break and
// characters outside ASCII: the payload must keep all of them.
const ManagedLogicRule CAFE_RULE = {
    .name = "Caf\xC3\xA9 \"Ann\"",
    .event_type = "Every turn",
    .conditions = {{" Lamp  power", "Is less than ", "5", "Or "}},
    .actions = {{"Say message", "", "What?>> \xC2\xBFQu\xC3\xA9?\n\\"}},
};

// These are raw strings, so each backslash is part of the JSON: the rule's line break appears as a
// backslash and an n, and its single backslash as two. Characters outside ASCII stand as plain
// UTF-8, not as escapes.
const std::string CAFE_JSON =
    R"({"name":"Café \"Ann\"","event_type":"Every turn","subject":"","custom_event":"",)"
    R"("conditions":[{"left":" Lamp  power","operator":"Is less than ","right":"5","connector":"Or "}],)"
    R"("actions":[{"action_type":"Say message","target":"","value":"What?>> ¿Qué?\n\\"}],"version":1})";

// Worked out independently of this code; it uses "_" where plain Base64 has "/".
const std::string CAFE_PAYLOAD =
    "eyJuYW1lIjoiQ2Fmw6kgXCJBbm5cIiIsImV2ZW50X3R5cGUiOiJFdmVyeSB0dXJuIiwic3ViamVjdCI6IiIsImN1c3RvbV9ldmVudCI6IiIsImNv"
    "bmRpdGlvbnMiOlt7ImxlZnQiOiIgTGFtcCAgcG93ZXIiLCJvcGVyYXRvciI6IklzIGxlc3MgdGhhbiAiLCJyaWdodCI6IjUiLCJjb25uZWN0b3Ii"
    "OiJPciAifV0sImFjdGlvbnMiOlt7ImFjdGlvbl90eXBlIjoiU2F5IG1lc3NhZ2UiLCJ0YXJnZXQiOiIiLCJ2YWx1ZSI6IldoYXQ_Pj4gwr9RdcOp"
    "P1xuXFwifV0sInZlcnNpb24iOjF9";

const ManagedQuest KEY_QUEST = {.name = "Find the key"};
const std::string KEY_PAYLOAD =
    "eyJuYW1lIjoiRmluZCB0aGUga2V5IiwiZGVzY3JpcHRpb24iOiIiLCJzdGFydHNfd2hlbiI6IiIsImNvbXBsZXRlc193aGVuIjoiIiwicmV3YXJk"
    "X21lc3NhZ2UiOiIiLCJyZXdhcmRfb2JqZWN0IjoiIiwidmVyc2lvbiI6MX0=";

TEST(LogicPayload, IsCompactJsonInFieldOrderAsPaddedBase64url) {
    EXPECT_EQ(dump_json(logic_to_dict(CAFE_RULE), -1), CAFE_JSON);
    EXPECT_EQ(_encode(logic_to_dict(CAFE_RULE)), CAFE_PAYLOAD);
    EXPECT_EQ(_encode(quest_to_dict(KEY_QUEST)), KEY_PAYLOAD);
    // Control characters take JSON escapes, so no line break reaches the marker line.
    const ManagedQuest tabbed = {.name = "a\tb\x01"};
    // The expected prefix is a raw string too, so it matches the written escapes and not a real
    // tab.
    EXPECT_TRUE(base64url_decode(_encode(quest_to_dict(tabbed))).starts_with(R"({"name":"a\tb\u0001",)"));
}

TEST(LogicPayload, ReadsBackWithAndWithoutItsPadding) {
    EXPECT_EQ(logic_from_dict(_decode(CAFE_PAYLOAD)), CAFE_RULE);
    EXPECT_EQ(quest_from_dict(_decode(KEY_PAYLOAD)), KEY_QUEST);
    // This payload ends in exactly one padding sign, so cutting one character removes all of it.
    const std::string unpadded = KEY_PAYLOAD.substr(0, KEY_PAYLOAD.size() - 1);
    EXPECT_EQ(quest_from_dict(_decode(unpadded)), KEY_QUEST);

    // The fields are given by position, with the version last. Every text is filled and different,
    // so a field lost or swapped on the way would be noticed.
    const ManagedQuest full = {"Q", "d\n\"e\"", "the player is in the Hall", "x", "Well done.", "lamp", 1};
    std::string payload = _encode(quest_to_dict(full));
    while (payload.ends_with('=')) payload.pop_back();
    EXPECT_EQ(quest_from_dict(_decode(payload)), full);
}

TEST(LogicPayload, IsWhatTheSystemBase64urlDecoderReads) {
    const std::filesystem::path basenc = "/usr/bin/basenc";
    if (!std::filesystem::exists(basenc)) GTEST_SKIP() << "basenc is not installed";
    // No file is named on the command line, so basenc reads the payload from its standard input.
    const platform::RunResult run =
        platform::run({basenc.string(), "--base64url", "-d"}, {}, std::chrono::seconds(20), _encode(logic_to_dict(CAFE_RULE)));
    EXPECT_EQ(run.exit_code, 0) << run.std_err;
    EXPECT_EQ(run.std_out, CAFE_JSON);
}

TEST(LogicPayload, MissingKeysTakeTheReadersDefaults) {
    EXPECT_EQ(logic_from_dict(ordered_json::object()),
              (ManagedLogicRule{.name = "Unnamed event", .event_type = "Custom Inform event"}));
    EXPECT_EQ(quest_from_dict(ordered_json::object()), (ManagedQuest{.name = "Unnamed quest"}));

    // A null name counts as missing, the version given as the text "2" becomes the number 2, and
    // the unknown key is ignored. Each list entry gets its own defaults: "equals" and "and" for a
    // condition, "Say message" for an action.
    const ManagedLogicRule partial = logic_from_dict(ordered_json::parse(
        R"({"name":null,"conditions":[{"left":"Score"}],"actions":[{}],"version":"2","extra":true})"));
    EXPECT_EQ(partial, (ManagedLogicRule{.name = "Unnamed event",
                                         .event_type = "Custom Inform event",
                                         .conditions = {{"Score", "equals", "", "and"}},
                                         .actions = {{"Say message", "", ""}},
                                         .version = 2}));

    // Read unchanged: nothing is compared with the tables, no version refused.
    const ManagedLogicRule odd = logic_from_dict(ordered_json::parse(
        R"({"event_type":"Player sings","subject":7,"custom_event":true,"actions":[{"action_type":"Dance","value":[1]}],"version":2.0})"));
    EXPECT_EQ(odd.event_type, "Player sings");
    // Values that are not strings become their JSON text, so 7 reads as "7", true as "true" and
    // the list [1] as "[1]". The version 2.0 is accepted because it is whole.
    EXPECT_EQ(odd.subject, "7");
    EXPECT_EQ(odd.custom_event, "true");
    EXPECT_EQ(odd.actions, (std::vector<RuleAction>{{"Dance", "", "[1]"}}));
    EXPECT_EQ(odd.version, 2);
}

TEST(LogicPayload, RefusesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::string payload;
    };
    // Wraps faulty content in correct base64url, so that the refusal must come from a later step
    // than the decoding of the letters.
    const auto encoded = [](const std::string& json) { return base64url_encode(json); };
    const std::vector<Case> cases = {
        {"not base64", "e30*"},
        {"not ASCII", "\xC3\xA9\xC3\xA9"},
        {"a length no padding can mend", "e30=e"},
        {"not UTF-8", encoded("{\"name\":\"\xFF\"}")},
        {"not JSON", encoded("{\"name\":")},
        {"not an object", encoded("[]")},
        {"conditions not a list", encoded(R"({"conditions":{"left":"a"}})")},
        {"a condition not an object", encoded(R"({"conditions":["a"]})")},
        {"an action not an object", encoded(R"({"actions":[3]})")},
        {"version not a whole number", encoded(R"({"version":2.5})")},
        {"version a word", encoded(R"({"version":"two"})")},
    };
    for (const Case& c : cases) {
        // Only the fact of a refusal is checked here; its wording is free to change.
        EXPECT_NE(refusal([&] { logic_from_dict(_decode(c.payload)); }), "(accepted)") << c.what;
    }
    EXPECT_NE(refusal([&] { quest_from_dict(_decode(encoded(R"({"version":[]})"))); }), "(accepted)");
}

}  // namespace
}  // namespace quill::creator_ui
