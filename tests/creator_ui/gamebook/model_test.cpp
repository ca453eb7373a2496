/*
 * Checks the in-memory gamebook records: where choices lead, how passages are looked up, created
 * and duplicated, and what defaults new records carry. Small projects are built directly as
 * aggregates or through new_passage, then queried, so no file is read or written here. Links and
 * titles are compared in exact order and wording. Operations expected to be refused run through
 * refusal, which yields the message, and the project is then compared with a copy taken beforehand
 * to show that nothing changed.
 */
#include "creator_ui/gamebook/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/refusal.h"
#include "util/regex.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::refusal;

// Thirty-two lowercase hex digits without dashes: 12, then a fixed 4, 3 more, one of 8, 9, a or b,
// and 15 more. This is the layout of a random (version 4) UUID.
const Regex ID_FORM("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
// The offset must be +00:00, and the fraction is either absent or exactly six digits.
const Regex STAMP_FORM(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{6})?\+00:00)");

bool is_id(const std::string& s) { return ID_FORM.fullmatch(s).has_value(); }
bool is_stamp(const std::string& s) { return STAMP_FORM.fullmatch(s).has_value(); }

TEST(GamebookChoiceDestinations, FollowTheTargetOutcomesAndReplacement) {
    // The order of ids matters, because the vectors are compared element by element.
    // has_destination is stated separately since it can be true while ids is empty, as for a
    // return.
    struct Case {
        const char* name;
        GamebookChoice choice;
        std::vector<std::string> ids;
        bool has_destination;
    };
    // In the first case the non-empty outcome list hides the plain target A, so B comes from the
    // outcomes once and A only from the replacement. In the last case the single outcome has an
    // empty target, yet it still hides A, leaving no destination at all.
    const std::vector<Case> cases = {
        {"outcomes replace the plain target; repeats and empty text dropped",
         {.text = "Go", .target = "A", .random_outcomes = {{"B"}, {"B", 50}, {""}}, .replacement_target = "A"},
         {"B", "A"},
         true},
        {"the same choice without outcomes", {.text = "Go", .target = "A", .replacement_target = "A"}, {"A"}, true},
        {"a return has no fixed destination", {.text = "Back", .target = "A", .return_previous = true}, {}, true},
        {"a return still lists its replacement",
         {.text = "Back", .target = "A", .replacement_target = "R", .return_previous = true},
         {"R"},
         true},
        {"only a replacement target counts", {.text = "Later", .replacement_target = "R"}, {"R"}, true},
        {"nothing at all", {.text = "Stuck"}, {}, false},
        {"outcomes with empty targets only", {.text = "Roll", .target = "A", .random_outcomes = {{""}}}, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.choice.destination_ids(), c.ids) << c.name;
        EXPECT_EQ(c.choice.has_destination(), c.has_destination) << c.name;
    }
}

// Hall offers a plain choice, a random one reaching Cave twice and a return;
// a choice whose plain target is hidden by its outcomes; Cave leads on
// automatically and loops to itself.
GamebookProject linked_project() {
    GamebookProject p{.root = "/tmp/x", .title = "Links"};
    p.passages.push_back({.id = "hall", .title = "Hall"});
    p.passages.push_back({.id = "cave", .title = "Cave"});
    p.passages[0].choices = {
        {.text = "Go north", .target = "cave"},
        {.text = "Gamble", .random_outcomes = {{"cave", 40}, {"cave", 40}, {"hall", 20}}},
        {.text = "Back", .return_previous = true},
        {.text = "Hidden", .target = "cave", .random_outcomes = {{"hall"}}},
    };
    p.passages[1].automatic_target = "hall";
    p.passages[1].passage_type = "normal";  // the automatic link counts whatever the type
    p.passages[1].choices = {{.text = "Stay", .target = "cave"}};
    return p;
}

TEST(GamebookLinks, ListWhatLeadsInAndOutWithTheirSuffixes) {
    const GamebookProject p = linked_project();
    // Gamble reaches cave through two outcomes but gives one entry. Hidden is absent although its
    // plain target is cave, because its outcomes take precedence.
    EXPECT_EQ(p.incoming_links("cave"),
              (std::vector<IncomingLink>{{"Hall", "Go north"}, {"Hall", "Gamble (random choice)"}, {"Cave", "Stay"}}));
    // Entries follow passage order, then choice order within a passage.
    EXPECT_EQ(p.incoming_links("hall"), (std::vector<IncomingLink>{{"Hall", "Gamble (random choice)"},
                                                                   {"Hall", "Hidden (random choice)"},
                                                                   {"Cave", "automatic passage"}}));
    EXPECT_TRUE(p.incoming_links("nowhere").empty());

    // The return is listed with an empty id, since its destination depends on the reader's path.
    // The random suffix is shorter here than in incoming_links.
    EXPECT_EQ(p.outgoing_links("hall"), (std::vector<OutgoingLink>{{"cave", "Go north"},
                                                                   {"cave", "Gamble (random)"},
                                                                   {"hall", "Gamble (random)"},
                                                                   {"", "Back (return to previous)"},
                                                                   {"hall", "Hidden (random)"}}));
    // The automatic link comes before the passage's choices.
    EXPECT_EQ(p.outgoing_links("cave"), (std::vector<OutgoingLink>{{"hall", "automatic passage"}, {"cave", "Stay"}}));
    EXPECT_TRUE(p.outgoing_links("nowhere").empty());
}

TEST(GamebookLookups, FindPassagesByExactIdAndByFoldedTitle) {
    GamebookProject p{.root = "/tmp/x", .title = "Look"};
    // Hall and hall fold to the same title, so the first stored one, a1, must win. The leading
    // space in the stored Porch title is deliberate.
    p.passages = {{.id = "a1", .title = "Hall"}, {.id = "b2", .title = "Straße"}, {.id = "c3", .title = " Porch"},
                  {.id = "d4", .title = "hall"}};
    struct Case {
        const char* title;
        const char* id;  // nullptr: not found
    };
    // The searched title is trimmed and folded, while the stored one is folded but not trimmed.
    // Searching for " Porch" therefore looks for "porch", which does not equal the stored "
    // porch". Folding also turns ß into ss, so STRASSE finds Straße.
    const Case cases[] = {
        {" Hall ", "a1"}, {"HALL", "a1"},    {"STRASSE", "b2"}, {"strasse", "b2"}, {"\t Straße\n", "b2"},
        {"Porch", nullptr}, {" Porch", nullptr}, {"Nowhere", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        const GamebookPassage* found = p.passage_by_title(c.title);
        EXPECT_EQ(found ? found->id : "(none)", c.id ? c.id : "(none)") << "'" << c.title << "'";
    }
    // Comparing addresses shows that the lookup returns the stored record and not a copy.
    EXPECT_EQ(p.passage("b2"), &p.passages[1]);
    EXPECT_EQ(p.passage("B2"), nullptr);
    EXPECT_EQ(p.passage(""), nullptr);
    // The stored record, editable in place.
    p.passage("a1")->text = "changed";
    EXPECT_EQ(p.passages[0].text, "changed");
}

TEST(GamebookNewPassage, TrimsTheTitleSetsTheStartOnceAndRefusesWithoutChange) {
    GamebookProject p{.root = "/tmp/x", .title = "New"};
    // Only the title is trimmed; the text keeps its outer spaces.
    GamebookPassage& hall = p.new_passage("  Hall \t", "  kept as typed  ");
    EXPECT_EQ(hall.title, "Hall");
    EXPECT_EQ(hall.text, "  kept as typed  ");
    EXPECT_TRUE(is_id(hall.id)) << hall.id;
    EXPECT_EQ(hall.passage_type, "normal");
    EXPECT_EQ(p.start_passage, hall.id);
    // Copied so that the later start check does not read through the hall reference after passages
    // has grown.
    const std::string first = hall.id;

    const GamebookProject before = p;
    // The clash is found by folded title, but the message quotes the title as it was typed.
    EXPECT_EQ(refusal([&] { p.new_passage("hall"); }), "A passage named hall already exists.");
    EXPECT_EQ(refusal([&] { p.new_passage(" \t "); }), "Enter a passage title.");
    EXPECT_EQ(refusal([&] { p.new_passage("HALL", "text"); }), "A passage named HALL already exists.");
    EXPECT_EQ(p, before);

    EXPECT_EQ(p.new_passage("Cellar").title, "Cellar");
    EXPECT_EQ(p.start_passage, first);
    EXPECT_EQ(p.passages.size(), 2u);

    // The start id names no passage here. Being non-empty is enough for new_passage to leave it
    // alone.
    GamebookProject dangling{.root = "/tmp/x", .title = "New", .start_passage = "elsewhere"};
    dangling.passages.push_back({.id = "p", .title = " Hall"});  // never found by its title
    EXPECT_EQ(dangling.new_passage("Hall").title, "Hall");
    EXPECT_EQ(dangling.start_passage, "elsewhere");
    EXPECT_EQ(dangling.passages.size(), 2u);
}

TEST(GamebookDuplicatePassage, CopiesUnderTheNextFreeTitleWithFreshIds) {
    GamebookProject p{.root = "/tmp/x", .title = "Dup"};
    GamebookPassage& intro = p.new_passage("Intro", "Once upon a time.");
    // Nested lists and optional fields are filled so that the later comparison would notice one
    // that was not copied.
    intro.ending = "win";
    intro.passage_type = "automatic";
    intro.automatic_target = "elsewhere";
    intro.conditions = {{.variable = "gold", .operator_ = "greater than", .value = 3}};
    intro.effects = {{.operation = "increase", .variable = "gold", .value = 1.5}};
    intro.choices = {{.text = "Roll",
                      .conditions = {{.kind = "dice", .dice = "2d6", .target = 7}},
                      .effects = {{.operation = "give_item", .kind = "give_item", .item = "Key"}},
                      .random_outcomes = {{"a", 60}, {"b", 40}},
                      .once_only = true,
                      .replacement_text = "Roll again",
                      .replacement_target = "c"},
                     {.text = "Back", .return_previous = true}};
    const std::string intro_id = intro.id;
    // These take the first two candidate titles. The second differs in case, so the search for a
    // free title must fold too, and it ends at "Intro copy 3".
    p.new_passage("Intro copy");
    p.new_passage("INTRO COPY 2");

    GamebookPassage& copy = p.duplicate_passage(intro_id);
    ASSERT_EQ(p.passages.size(), 4u);
    EXPECT_EQ(&copy, &p.passages.back());
    // Looked up again by id, because adding passages may have moved the record that intro refers
    // to.
    const GamebookPassage& source = *p.passage(intro_id);
    EXPECT_EQ(copy.title, "Intro copy 3");
    EXPECT_TRUE(is_id(copy.id));
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(p.start_passage, intro_id);

    // Equal in everything but the ids and the title.
    GamebookPassage expected = source;
    expected.id = copy.id;
    expected.title = copy.title;
    ASSERT_EQ(copy.choices.size(), 2u);
    // Each choice id must be new, and is then carried into expected so that the final comparison
    // covers everything else.
    for (std::size_t i = 0; i < copy.choices.size(); ++i) {
        EXPECT_TRUE(is_id(copy.choices[i].id));
        EXPECT_NE(copy.choices[i].id, source.choices[i].id);
        expected.choices[i].id = copy.choices[i].id;
    }
    EXPECT_EQ(copy, expected);

    // Changing nested values in the copy must leave the source as it was, which shows that the
    // lists are not shared.
    copy.choices[0].conditions[0].target = 12;
    copy.choices[0].random_outcomes[0].weight = 1;
    copy.conditions[0].value = "changed";
    const GamebookPassage& again = *p.passage(intro_id);
    EXPECT_EQ(again.choices[0].conditions[0].target, 7);
    EXPECT_EQ(again.choices[0].random_outcomes[0].weight, 60);
    EXPECT_EQ(again.conditions[0].value, 3);

    const GamebookProject before = p;
    EXPECT_EQ(refusal([&] { p.duplicate_passage("missing"); }), "Passage not found.");
    EXPECT_EQ(p, before);
}

TEST(GamebookRecords, TakeTheirDefaultsWithFreshIdsAndStamps) {
    const GamebookProject p{.root = "/tmp/x", .title = "Defaults"};
    EXPECT_EQ(p.version, "1.0");
    EXPECT_EQ(p.format_version, 2);
    // The literal and the constant are both checked, so raising the format version makes this test
    // fail until it is updated.
    EXPECT_EQ(p.format_version, GAMEBOOK_FORMAT_VERSION);
    EXPECT_TRUE(p.start_passage.empty());
    EXPECT_EQ(p.reader_settings, ReaderSettings{});
    const ReaderSettings& rs = p.reader_settings;
    EXPECT_TRUE(rs.allow_save && rs.allow_load && rs.allow_restart && rs.allow_undo && rs.show_inventory &&
                rs.show_stats && rs.accessibility_controls);
    EXPECT_TRUE(is_stamp(p.created)) << p.created;
    EXPECT_TRUE(is_stamp(p.modified)) << p.modified;
    // Text comparison follows time order because the fields have fixed widths and one offset.
    // Within the same second, a stamp without a fraction sorts first, since '+' precedes '.'.
    EXPECT_LE(p.created, p.modified);  // read in this order

    GamebookProject touched = p;
    touched.touch();
    EXPECT_TRUE(is_stamp(touched.modified));
    // Equality is allowed because two clock readings can coincide.
    EXPECT_LE(p.modified, touched.modified);
    EXPECT_EQ(touched.created, p.created);

    const GamebookVariable v{.name = "gold"};
    EXPECT_EQ(v.kind, "number");
    // The type is checked apart from the value, since an integer 0 and a floating 0.0 could
    // compare equal.
    EXPECT_TRUE(v.initial.is_number_integer());
    EXPECT_EQ(v.initial, 0);
    EXPECT_TRUE(v.minimum.is_null());
    EXPECT_TRUE(v.maximum.is_null());
    const GamebookCondition c;
    EXPECT_EQ(c.operator_, "equals");
    EXPECT_EQ(c.kind, "variable");
    EXPECT_TRUE(c.value.is_number_integer() && c.target.is_number_integer());
    const GamebookEffect e{.operation = "set"};
    EXPECT_EQ(e.kind, "variable");
    EXPECT_EQ(RandomOutcome{"x"}.weight, 1);

    // Identical text must still give different ids, so the default id has to be generated for each
    // record.
    const GamebookChoice a{.text = "a"}, b{.text = "a"};
    EXPECT_TRUE(is_id(a.id) && is_id(b.id));
    EXPECT_NE(a.id, b.id);
    EXPECT_TRUE(is_id(new_gamebook_id()));

    // Two records never share a list.
    GamebookPassage first{.id = "1", .title = "One"}, second{.id = "2", .title = "Two"};
    first.choices.push_back({.text = "x"});
    EXPECT_TRUE(second.choices.empty());
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
