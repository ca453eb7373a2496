/*
 * Keeps events and quests as marked blocks inside the story text and pins how they are appended,
 * found again, replaced and deleted. The text is the only store: an edit returns a new string, and
 * a location holds just for the text it was extracted from. A location carries the decoded record,
 * byte offsets with an exclusive end, and a line counted from one; deleting and replacing check it
 * against the text before they cut. Expected texts are built with logic_rule_source and
 * quest_source, so these tests pin where blocks lie and what surrounds them, not the Inform
 * wording inside.
 */
#include "creator_ui/inform/logic_blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/refusal.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

using testing_support::refusal;

// Deleting and replacing give this same message for a location that does not fit the text,
// whatever the mismatch is.
const std::string STALE =
    "The story text has changed since this event was found. Open the list of story events again and choose the "
    "event anew.";

// Text before the blocks with a character outside ASCII, so that byte and
// character positions differ, and trailing white space that appending drops.
const std::string STORY = "\"Caf\xC3\xA9\" by Ann\n\nThe Lab is a room.\n\n \t\n";
// What an append leaves of STORY: the white space at the end goes, everything before it stays byte
// for byte.
const std::string STORY_TRIMMED = "\"Caf\xC3\xA9\" by Ann\n\nThe Lab is a room.";

// Tests below cut this rule's source apart by searching for "warning", "Every turn" and the
// payload line, and count on its six lines. A new name, event type or action here would upset
// those cuts and the line numbers.
const ManagedLogicRule LAMP = {.name = "Lamp warning",
                               .event_type = "Every turn",
                               .conditions = {{"Lamp power", "is less than", "5"}},
                               .actions = {{"Say message", "", "The lamp flickers."}}};
// Stands in the middle of the three events, where a wrong boundary would damage a neighbour on
// either side.
const ManagedLogicRule KEY = {.name = "Key found",
                              .event_type = "Player takes something",
                              .subject = "brass key",
                              .actions = {{"Say message", "", "Got it."}, {"Set variable", "Key found", "true"}}};
// The dash in the message lies outside ASCII, so finding this rule equal again also shows that the
// payload keeps such characters.
const ManagedLogicRule CELLAR = {.name = "Enter the cellar",
                                 .event_type = "Player enters a room",
                                 .subject = "Cellar",
                                 .actions = {{"Say message", "", "It is cold \xE2\x80\x94 very cold."}}};

// The innermost call runs first, so the text holds LAMP, KEY and CELLAR in that order. An append
// trims the white space at the end, including the line feed that closes the previous block, and
// then adds two, which leaves one empty line between neighbours.
std::string three_events() {
    return append_logic_block(append_logic_block(append_logic_block(STORY, LAMP), KEY), CELLAR);
}

// The text of the located block.
std::string located(const std::string& source, const LogicBlockLocation& at) {
    // The end is one past the last byte of the block, so the difference is its length.
    return source.substr(at.start, at.end - at.start);
}

TEST(LogicBlocks, ThreeAppendedEventsAreFoundAgainWithTheirLines) {
    const std::string source = three_events();
    const std::string lamp = logic_rule_source(LAMP);
    const std::string key = logic_rule_source(KEY);
    const std::string cellar = logic_rule_source(CELLAR);
    // Stops the test on a mismatch, because the line numbers and offsets below assume exactly this
    // layout.
    ASSERT_EQ(source, STORY_TRIMMED + "\n\n" + lamp + "\n" + key + "\n" + cellar);

    const std::vector<LogicBlockLocation> found = extract_logic_blocks(source);
    // Must hold before the elements are used by index; a shorter result would be read past its
    // end.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].rule, LAMP);
    EXPECT_EQ(found[1].rule, KEY);
    EXPECT_EQ(found[2].rule, CELLAR);
    // Three lines of story and one empty line; the blocks take six, seven
    // and seven lines, each after one empty line.
    EXPECT_EQ(found[0].line, 5u);
    EXPECT_EQ(found[1].line, 12u);
    EXPECT_EQ(found[2].line, 20u);
    EXPECT_EQ(located(source, found[0]), lamp);
    EXPECT_EQ(located(source, found[1]), key);
    EXPECT_EQ(located(source, found[2]), cellar);
    // The line feed after the end marker belongs to the block, so the last block reaches the very
    // end of the text.
    EXPECT_EQ(found[2].end, source.size());
    // Positions are bytes; the one character outside ASCII before the first
    // block makes its character position one less.
    EXPECT_EQ(text::cp_index(source, found[0].start), found[0].start - 1);
    // The two kinds of block have different markers, and the search for quests passes over events.
    EXPECT_TRUE(extract_quest_blocks(source).empty());
}

TEST(LogicBlocks, AppendingKeepsOneEmptyLineBeforeTheBlock) {
    const std::string lamp = logic_rule_source(LAMP);
    EXPECT_EQ(append_logic_block("", LAMP), "\n\n" + lamp);
    // The old white space is trimmed before the two line feeds go in, so empty lines do not pile
    // up from one append to the next.
    EXPECT_EQ(append_logic_block("X.\n\n\n  ", LAMP), "X.\n\n" + lamp);
    EXPECT_TRUE(extract_logic_blocks("").empty());
    EXPECT_TRUE(extract_logic_blocks(STORY).empty());
    EXPECT_TRUE(extract_quest_blocks(STORY).empty());
    // A refusal leaves nothing half-appended: there is no text to take.
    EXPECT_EQ(refusal([] { append_logic_block(STORY, {.name = "E", .event_type = "Every turn"}); }),
              "Add at least one consequence to the event.");
}

TEST(LogicBlocks, DeletingABlockLeavesTheTextAroundItAsItWas) {
    const std::string source = three_events();
    const std::string lamp = logic_rule_source(LAMP);
    const std::string key = logic_rule_source(KEY);
    const std::string cellar = logic_rule_source(CELLAR);
    const std::vector<LogicBlockLocation> found = extract_logic_blocks(source);
    ASSERT_EQ(found.size(), 3u);

    // The middle one: two empty lines stay between its neighbours.
    const std::string without_key = delete_logic_block(source, found[1]);
    EXPECT_EQ(without_key, STORY_TRIMMED + "\n\n" + lamp + "\n\n" + cellar);
    const std::vector<LogicBlockLocation> left = extract_logic_blocks(without_key);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rule, LAMP);
    EXPECT_EQ(left[1].rule, CELLAR);
    EXPECT_EQ(left[1].line, 13u);

    // The last one: the earlier text and one line feed.
    EXPECT_EQ(delete_logic_block(source, found[2]), STORY_TRIMMED + "\n\n" + lamp + "\n" + key);
    // The only content of a text.
    const std::string alone = append_logic_block("", LAMP);
    // Two line feeds stood before the block and one is left. At the end of the text a separator
    // goes with the block, while in the middle both stay.
    EXPECT_EQ(delete_logic_block(alone, extract_logic_blocks(alone).at(0)), "\n");
}

TEST(LogicBlocks, ReplacingABlockChangesNothingElse) {
    const std::string source = three_events();
    const std::vector<LogicBlockLocation> found = extract_logic_blocks(source);
    ASSERT_EQ(found.size(), 3u);
    // Works on a copy, as the shared constant is needed unchanged by other tests. The edit alters
    // the length of the heading and the number of lines, so the blocks behind it have to move.
    ManagedLogicRule edited = KEY;
    edited.name = "Key taken";
    edited.actions.push_back({"Increase variable", "Score", "1"});

    const std::string replaced = replace_logic_block(source, found[1], edited);
    // Whatever lies before the start and from the end onwards must be carried over byte for byte.
    EXPECT_EQ(replaced, source.substr(0, found[1].start) + logic_rule_source(edited) + source.substr(found[1].end));
    const std::vector<LogicBlockLocation> again = extract_logic_blocks(replaced);
    ASSERT_EQ(again.size(), 3u);
    // Compares the whole location: rule, offsets and line of an earlier block do not move when a
    // later one is replaced.
    EXPECT_EQ(again[0], found[0]);
    EXPECT_EQ(again[1].rule, edited);
    EXPECT_EQ(again[1].start, found[1].start);
    EXPECT_EQ(again[1].line, found[1].line);
    EXPECT_EQ(again[2].rule, CELLAR);
    EXPECT_EQ(again[2].line, found[2].line + 1);

    const std::string last = replace_logic_block(source, found[2], LAMP);
    // The new block brings its own closing line feed; replacing the last one must neither lose it
    // nor add an empty line.
    EXPECT_TRUE(last.ends_with("[End Quillmere-Logic]\n") && !last.ends_with("\n\n"));
    EXPECT_EQ(extract_logic_blocks(last).at(2).rule, LAMP);

    // A refused edit returns no text, so the caller keeps the old one.
    EXPECT_EQ(refusal([&] { replace_logic_block(source, found[1], {.name = "", .actions = KEY.actions}); }),
              "Enter an event name.");
}

// Blocks changed by hand around a good one.
TEST(LogicBlocks, ListsTheRecordOfThePayloadAndSkipsPayloadsThatDoNotRead) {
    const std::string lamp = logic_rule_source(LAMP);
    const std::string key = logic_rule_source(KEY);
    const std::string cellar = logic_rule_source(CELLAR);
    // Puts another payload into the key block. The offset called open lies just after the second
    // line feed, past the heading and the empty line, so exactly the third line is swapped and the
    // markers stay whole.
    const auto with_payload = [&](const std::string& payload) {
        const std::size_t open = key.find('\n', key.find('\n') + 1) + 1;
        return key.substr(0, open) + "[Quillmere-Logic:" + payload + "]" + key.substr(key.find('\n', open));
    };
    // The rows fail at successive steps of reading: the base64 alphabet, its length, the JSON
    // inside it, and last a JSON array where a record is needed.
    const std::vector<std::string> broken = {
        with_payload("not*base64"),
        with_payload("e30Ae"),  // a length no padding can mend
        with_payload("bm90IGpzb24="),  // "not json"
        with_payload("W10="),  // "[]"
    };
    for (const std::string& damaged : broken) {
        // With a good block on either side, an unreadable payload may cost only its own entry: the
        // search must go on behind it and must not throw.
        const std::string source = lamp + "\n" + damaged + "\n" + cellar;
        const std::vector<LogicBlockLocation> found = extract_logic_blocks(source);
        ASSERT_EQ(found.size(), 2u) << damaged;
        EXPECT_EQ(found[0].rule, LAMP);
        EXPECT_EQ(found[1].rule, CELLAR);
    }

    // A heading typed over still lists under the payload's name.
    std::string renamed = key;
    renamed.replace(0, renamed.find('\n'), "Section - Event - Other name");
    // The record is rebuilt from the payload and not from the visible text, so a heading changed
    // by hand does not change the listed name.
    EXPECT_EQ(extract_logic_blocks(renamed).at(0).rule.name, "Key found");

    // Text after the end marker on its line: the block ends at the marker.
    const std::string trailing = lamp.substr(0, lamp.size() - 1) + " [more]\nX.\n";
    // Normally the end takes in the line feed after the marker. Here other text follows, so it
    // stops right behind the closing bracket, and a deletion would leave the author's words in
    // place.
    const LogicBlockLocation at = extract_logic_blocks(trailing).at(0);
    EXPECT_EQ(trailing.substr(at.end), " [more]\nX.\n");
}

// A search that ran from a damaged heading to the next end marker would take in the following
// block, and deleting that result would erase both. Each row therefore damages the first of three
// blocks and expects the other two with their exact bounds.
TEST(LogicBlocks, ADamagedBlockNeverSwallowsItsNeighbour) {
    const std::string lamp = logic_rule_source(LAMP);
    const std::string key = logic_rule_source(KEY);
    const std::string cellar = logic_rule_source(CELLAR);
    const std::string end_marker = "[End Quillmere-Logic]\n";
    struct Case {
        const char* what;
        std::string damaged;
    };
    // The cuts follow the layout of a block: heading, empty line, payload line, rule text, end
    // marker. Losing one of these is enough for the block not to be listed.
    const std::vector<Case> cases = {
        {"its end marker removed", lamp.substr(0, lamp.size() - end_marker.size())},
        {"the empty line after its heading removed", text::replace_all(lamp, "warning\n\n", "warning\n")},
        {"its payload line removed", lamp.substr(0, lamp.find("[Quillmere")) + lamp.substr(lamp.find("Every turn"))},
        {"the closing bracket of its payload lost", text::replace_all(lamp, "]\nEvery", "\nEvery")},
    };
    for (const Case& c : cases) {
        const std::string source = "Intro.\n\n" + c.damaged + "\n" + key + "\n" + cellar;
        const std::vector<LogicBlockLocation> found = extract_logic_blocks(source);
        ASSERT_EQ(found.size(), 2u) << c.what;
        EXPECT_EQ(found[0].rule, KEY) << c.what;
        EXPECT_EQ(located(source, found[0]), key) << c.what;
        EXPECT_EQ(found[1].rule, CELLAR) << c.what;
        // Deleting the neighbour takes only the neighbour.
        EXPECT_EQ(delete_logic_block(source, found[0]), "Intro.\n\n" + c.damaged + "\n\n" + cellar) << c.what;
    }

    const ManagedQuest first = {.name = "First"};
    const ManagedQuest second = {.name = "Second", .completes_when = "the player is in the Hall"};
    const std::string quest_one = quest_source(first);
    const std::string quest_end = "[End Quillmere-Quest]\n";
    // Without the first quest's end marker, the next marker in the text belongs to the second
    // quest. Only the second may be listed, under its own record.
    const std::string quests = quest_one.substr(0, quest_one.size() - quest_end.size()) + "\n" + quest_source(second);
    const std::vector<QuestBlockLocation> found = extract_quest_blocks(quests);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].quest, second);
}

TEST(LogicBlocks, RefusesALocationThatNoLongerMarksTheBlock) {
    const std::string source = three_events();
    const std::vector<LogicBlockLocation> found = extract_logic_blocks(source);
    ASSERT_EQ(found.size(), 3u);
    // The new line is sixteen bytes long, so offsets taken from source now point sixteen bytes too
    // early and no longer meet the start of a block.
    const std::string edited = "New first line.\n" + source;
    const LogicBlockLocation past_end = {LAMP, source.size() + 5, source.size() + 9, 1};
    const LogicBlockLocation reversed = {LAMP, found[0].end, found[0].start, 1};
    // Both edits cut the text by the same offsets, so each location is tried with both.
    for (const LogicBlockLocation& at : {found[1], past_end, reversed}) {
        EXPECT_EQ(refusal([&] { delete_logic_block(edited, at); }), STALE);
        EXPECT_EQ(refusal([&] { replace_logic_block(edited, at, LAMP); }), STALE);
    }
    // A location inside a character.
    const LogicBlockLocation inside = {LAMP, 5, found[0].end, 1};
    // The two-byte character in the title lies at offsets 4 and 5. Offset 5 is its second byte,
    // and a cut there would leave half a character behind.
    EXPECT_EQ(refusal([&] { delete_logic_block(source, inside); }), STALE);
}

TEST(LogicBlocks, FindsBlocksBesideBytesThatAreNotUtf8) {
    // Invalid bytes stand before the first block and between the two, so neither the search nor
    // the line count may depend on the whole text being valid UTF-8.
    const std::string source = "Bad \xFF\xC3 bytes.\n\n" + logic_rule_source(LAMP) + "\n\xE2\x82\n" + logic_rule_source(KEY);
    const std::vector<LogicBlockLocation> found = extract_logic_blocks(source);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(located(source, found[0]), logic_rule_source(LAMP));
    EXPECT_EQ(found[1].line, 11u);
    // The invalid bytes must come through a deletion unchanged, neither dropped nor replaced.
    EXPECT_EQ(delete_logic_block(source, found[0]), "Bad \xFF\xC3 bytes.\n\n\n\xE2\x82\n" + logic_rule_source(KEY));
}

TEST(QuestBlocks, AppendedQuestsAreFoundAgainBesideEvents) {
    // The description holds what would end the block or its comment; the
    // payload keeps it exactly and the block is still found whole.
    const ManagedQuest key_quest = {.name = "Find the key",
                                    .description = "Look [End Quillmere-Quest] under ] the [mat",
                                    .starts_when = "the player is in the Hall",
                                    .completes_when = "the player carries the brass key",
                                    .reward_message = "Well done.",
                                    .reward_object = "medal"};
    // The spaces around the name are part of the record: the payload returns them as typed, and
    // the comparison below relies on it.
    const ManagedQuest cake = {.name = "  Bake a cake "};
    // The innermost call runs first, so the event ends up between the two quests.
    const std::string source =
        append_quest_block(append_logic_block(append_quest_block(STORY, key_quest), LAMP), cake);
    ASSERT_EQ(source, STORY_TRIMMED + "\n\n" + quest_source(key_quest) + "\n" + logic_rule_source(LAMP) + "\n" +
                          quest_source(cake));

    const std::vector<QuestBlockLocation> quests = extract_quest_blocks(source);
    ASSERT_EQ(quests.size(), 2u);
    EXPECT_EQ(quests[0].quest, key_quest);
    EXPECT_EQ(quests[0].line, 5u);
    EXPECT_EQ(source.substr(quests[0].start, quests[0].end - quests[0].start), quest_source(key_quest));
    EXPECT_EQ(quests[1].quest, cake);
    EXPECT_EQ(quests[1].line, 25u);
    EXPECT_EQ(quests[1].end, source.size());

    const std::vector<LogicBlockLocation> events = extract_logic_blocks(source);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rule, LAMP);
    EXPECT_EQ(events[0].line, 18u);
}

TEST(LogicBlocks, RefusesWhatTheStoryTextDecides) {
    // A name made of a quest's name and "status" stands for that quest's progress, so this event
    // needs a quest called Quest in the story.
    const ManagedLogicRule completion = {.name = "Quest completion",
                                         .event_type = "Every turn",
                                         .conditions = {{"Quest status", "equals", "1"}},
                                         .actions = {{"Say message", "", "Quest completed."}}};
    const std::string NO_QUEST =
        "This event uses Quest status, but the story has no quest called Quest: add the quest first.";
    // A direction is made by a sentence in the story text, so whether a quest name is free depends
    // on the story it is added to.
    const std::string directions = "The widdershins is a direction.\nThe opposite of widdershins is deasil.\n"
                                   "The deasil is a direction.\nThe opposite of deasil is widdershins.\n";
    const std::string with_quest = append_quest_block(STORY, {.name = "Quest"});
    struct Case {
        const char* what;
        // Wrapped in a function so that the call runs inside refusal in the loop; run while the
        // table is built, a refusal would end the test early.
        std::function<std::string()> call;
        std::string outcome;  // empty: accepted
    };
    // Names are matched without regard to case or extra spaces: " quest  STATUS " still needs the
    // quest called Quest, and " Deasil " clashes with deasil. The messages keep the author's
    // capitals but drop the extra spaces.
    const std::vector<Case> cases = {
        {"the placeholder quest's status without the quest", [&] { return append_logic_block(STORY, completion); },
         NO_QUEST},
        {"the same, set by a consequence",
         [&] {
             return append_logic_block(STORY, {.name = "E",
                                               .event_type = "Every turn",
                                               .actions = {{"Set variable", " quest  STATUS ", "2"}}});
         },
         "This event uses quest STATUS, but the story has no quest called Quest: add the quest first."},
        {"with the quest in the story", [&] { return append_logic_block(with_quest, completion); }, ""},
        {"an ordinary event", [&] { return append_logic_block(STORY, LAMP); }, ""},
        {"a quest named like a custom direction",
         [&] { return append_quest_block(directions, {.name = " Deasil "}); },
         "The quest name cannot be Deasil: the story already uses that word for a direction."},
        {"a quest beside custom directions", [&] { return append_quest_block(directions, {.name = "Sunwise walk"}); },
         ""},
    };
    for (const Case& c : cases) {
        const std::string refused = refusal(c.call);
        // The helper returns "(accepted)" when nothing was refused, which is turned into the empty
        // outcome the table uses.
        EXPECT_EQ(refused == "(accepted)" ? "" : refused, c.outcome) << c.what;
    }
    // Editing an event is refused alike, and leaves the text to the caller.
    const std::string story = append_logic_block(STORY, LAMP);
    const LogicBlockLocation at = extract_logic_blocks(story).at(0);
    // Replacing must check the story as appending does, or an edit could bring in a quest's status
    // without the quest.
    EXPECT_EQ(refusal([&] { replace_logic_block(story, at, completion); }), NO_QUEST);
}

TEST(LogicBlocks, LineNumberCountsLineFeedsBeforeTheOffset) {
    // Lines count from one, even in an empty text.
    EXPECT_EQ(logic_blocks::_line_number("", 0), 1u);
    EXPECT_EQ(logic_blocks::_line_number("a\nb\r\nc", 2), 2u);
    EXPECT_EQ(logic_blocks::_line_number("a\nb\r\nc", 5), 3u);
    // An offset past the end counts the line feeds of the whole text, here one, so the answer is
    // 2.
    EXPECT_EQ(logic_blocks::_line_number("a\n", 99), 2u);
}

}  // namespace
}  // namespace quill::creator_ui
