// The tables the TADS dialogs offer, the rules by which a choice is preset
// and read back, and the comparison of explorer keys.
#include "creator_ui/tads/dialog_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/tads/item_data.h"
#include "creator_ui/tads/item_entries.h"
#include "creator_ui/tads/source.h"
#include "support/refusal.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::refusal;

// The codes are copied into owned strings and kept in table order, so that a later EXPECT_EQ
// compares sequence as well as content. N is deduced, which lets one helper serve tables of
// different lengths.
template <std::size_t N>
std::vector<std::string> codes_of(const std::array<CodeLabel, N>& table) {
    std::vector<std::string> codes;
    for (const auto& [code, label] : table) codes.emplace_back(code);
    return codes;
}

// Brings a code list into the same type as codes_of returns; the vector's range constructor builds
// each string from its element, so the list need only offer begin and end.
template <class Codes>
std::vector<std::string> as_strings(const Codes& codes) {
    return std::vector<std::string>(codes.begin(), codes.end());
}

TEST(TadsDialogTables, DirectionsAndActionsInTheirChoiceOrder) {
    // Order matters here, not just membership: code_at and code_position translate between a
    // choice's position and its code, so a row moved in one list but not in the other fails this
    // comparison.
    EXPECT_EQ(codes_of(DIRECTIONS), as_strings(TadsDirection)) << "the codes the records and the generator know";
    EXPECT_EQ(labels_of(DIRECTIONS),
              (std::vector<std::string>{"North", "Northeast", "East", "Southeast", "South", "Southwest", "West",
                                        "Northwest", "Up", "Down", "In", "Out"}));
    EXPECT_EQ(codes_of(TADS_INTERACTION_TYPES), as_strings(TadsActionType));
    EXPECT_EQ(labels_of(TADS_INTERACTION_TYPES),
              (std::vector<std::string>{
                  "Take item", "Drop item", "Open object", "Close object", "Eat item", "Drink item", "Wear item",
                  "Remove worn item", "Read object", "Push object", "Pull object", "Turn object",
                  "Switch object on", "Switch object off", "Listen to object", "Smell object", "Taste object",
                  "Feel object", "Kiss character", "Talk to character", "Show item to character",
                  "Ask character for item", "Put item in container", "Put item on supporter", "Lock door with key",
                  "Unlock door with key", "Throw item at object or character", "Pour item into container",
                  "Pour item onto object"}));
    EXPECT_EQ(codes_of(EFFECT_OPERATIONS), as_strings(TadsEffectOperation));
    EXPECT_EQ(labels_of(EFFECT_OPERATIONS), (std::vector<std::string>{"Do nothing", "Set true", "Set false", "Toggle"}));
}

TEST(TadsDialogTables, EveryActionInExactlyOneClassAndKnownToTheGenerator) {
    // Built in a lambda called on the spot so that the set can be const.
    const std::set<std::string> table_codes = [] {
        std::set<std::string> codes;
        for (const auto& [code, label] : TADS_INTERACTION_TYPES) codes.emplace(code);
        return codes;
    }();
    // A set drops repeats, so a code listed twice would make it smaller than the table. ASSERT
    // stops the test here because the comparisons below rely on the set standing for the whole
    // table.
    ASSERT_EQ(table_codes.size(), TADS_INTERACTION_TYPES.size()) << "no code twice";
    const std::vector<std::string_view> actor_only{"kiss", "talk_to"};
    for (const auto& [code, label] : TADS_INTERACTION_TYPES) {
        SCOPED_TRACE(std::string(code));
        // Adds up membership in three classes: 0 means a new action was left unclassified, 2 that
        // it sits in two classes. For "ask_for" the single-object term must be 0, as the last
        // check in this loop demands, and it is not in actor_only, so it has to come from the
        // secondary set.
        const int classes = int(is_code(SINGLE_OBJECT_INTERACTIONS, code)) +
                            int(code == actor_only[0] || code == actor_only[1]) +
                            int(is_code(SECONDARY_INTERACTIONS, code));
        EXPECT_EQ(classes, 1);
        // This set is not one of the classes counted above because it cuts across them: "kiss" and
        // "talk_to" stand alone, while "ask_for" also needs a second participant.
        EXPECT_EQ(is_code(ACTOR_PRIMARY_INTERACTIONS, code), code == "kiss" || code == "talk_to" || code == "ask_for");
        EXPECT_FALSE(is_code(SINGLE_OBJECT_INTERACTIONS, code) && is_code(ACTOR_PRIMARY_INTERACTIONS, code));
    }
    // The loop above walks the table only, so a code that stands in a set but not in the table
    // would pass it unseen. This one goes the other way, from the sets back to the table.
    for (auto set : {as_strings(SINGLE_OBJECT_INTERACTIONS), as_strings(ACTOR_PRIMARY_INTERACTIONS),
                     as_strings(SECONDARY_INTERACTIONS)}) {
        for (const std::string& code : set) EXPECT_TRUE(table_codes.count(code)) << code << " is not in the table";
        EXPECT_EQ(std::set<std::string>(set.begin(), set.end()).size(), set.size()) << "a set holds a code twice";
    }
    // The generator writes a handler for every code: through its two maps,
    // and for the two it handles on the other participant.
    std::set<std::string> generated{"show_to", "ask_for"};
    // Equality with the table works in both directions: an action added to the table without a map
    // entry fails, and so does a map entry whose code the table does not offer.
    for (const auto& [code, action] : TADS_NATIVE_ACTIONS) generated.emplace(code);
    for (const auto& [code, action] : TADS_TWO_OBJECT_ACTIONS) generated.emplace(code);
    EXPECT_EQ(generated, table_codes);
}

// The preset and reading functions are templates that ask of a record only an identifier, so this
// minimal type is enough to exercise them.
struct Rec {
    std::string identifier;
};

TEST(TadsDialogTables, PresetAndReadingRules) {
    // Chosen for the edge cases: "cellar" stands at 1 and 3, differs only in case from the entry
    // at 2, and the last identifier is empty.
    const std::vector<Rec> records{{"hall"}, {"cellar"}, {"Cellar"}, {"cellar"}, {""}};
    const struct {
        const char* wanted;
        int fallback;
        int position;
        int after_none;
    } presets[] = {
        {"hall", 0, 0, 1},       {"cellar", 0, 1, 2},  // the first of two that share it
        {"Cellar", 0, 2, 3},     {"CELLAR", 0, 0, 0},  // case counts
        {"attic", 0, 0, 0},      {"attic", 1, 1, 0},
        {"", 0, 0, 0},  // empty matches nothing, not even an empty identifier
        {" hall", 0, 0, 0},
    };
    // The second function counts the "none" entry as 0 and so shifts each record up by one: "hall"
    // is 0 in the plain list and 1 after none. It takes no fallback, so "attic" gives 0 there even
    // where the plain preset falls back to 1.
    for (const auto& p : presets) {
        SCOPED_TRACE(p.wanted);
        EXPECT_EQ(preset_position(records, p.wanted, p.fallback), p.position);
        EXPECT_EQ(preset_position_after_none(records, p.wanted), p.after_none);
    }
    // An empty list still yields 0, a position that holds no record, so whoever reads it back must
    // be ready for record_at to return null.
    EXPECT_EQ(preset_position(std::vector<Rec>{}, "hall"), 0);

    const struct {
        int position;
        const char* plain;  // null: no record
        const char* after_none;
    } readings[] = {{-1, nullptr, ""}, {0, "hall", ""}, {1, "cellar", "hall"}, {4, "", "cellar"},
                    {5, nullptr, ""},  {6, nullptr, ""}};
    // Position 4 shows the shift: the plain reading finds the record with the empty identifier,
    // while after none it is record 3, "cellar". Position 5 is past the end of the plain list, yet
    // after none it is record 4, whose empty identifier reads the same as no choice.
    for (const auto& r : readings) {
        SCOPED_TRACE(r.position);
        const Rec* record = record_at(records, r.position);
        // Must be an ASSERT: past this point a non-null record guarantees that r.plain is non-null
        // too, which the comparison below needs.
        ASSERT_EQ(record != nullptr, r.plain != nullptr);
        if (record) {
            EXPECT_EQ(record->identifier, r.plain);
        }
        EXPECT_EQ(identifier_after_none(records, r.position), r.after_none);
    }

    EXPECT_EQ(code_position(DIRECTIONS, "in"), 10);
    EXPECT_EQ(code_position(DIRECTIONS, "North"), 0) << "codes, not labels";
    EXPECT_EQ(code_position(DIRECTIONS, "sideways", 3), 3);
    EXPECT_EQ(code_position(TADS_INTERACTION_TYPES, "doff"), 7);
    EXPECT_EQ(code_position(EFFECT_OPERATIONS, "explode"), 0);
    EXPECT_EQ(code_at(DIRECTIONS, 10), "in");
    EXPECT_EQ(code_at(DIRECTIONS, 11), "out");
    EXPECT_EQ(code_at(TADS_INTERACTION_TYPES, 7), "doff");
    // The table has twelve rows, so 11 is the last valid position. Both 12 and -1, the value
    // wxWidgets gives for no selection, come back as nullopt.
    EXPECT_EQ(code_at(DIRECTIONS, 12), std::nullopt);
    EXPECT_EQ(code_at(DIRECTIONS, -1), std::nullopt);
}

// A variable's name holds letters, digits and blanks, as the other names do
// once made identifiers; a refusal names each other mark once, in order.
TEST(TadsDialogTables, VariableNamesAreLettersDigitsAndBlanks) {
    const struct {
        const char* name;
        const char* refusal;  // null: taken
    } cases[] = {
        {"lamp returned", nullptr},
        {"  Café 2 ", nullptr},
        {"Zoë\tlit", nullptr},
        {"@#!", "A variable name cannot hold \"@\", \"#\" or \"!\": use letters, digits and blanks."},
        {"door-open", "A variable name cannot hold \"-\": use letters, digits and blanks."},
        {"it's on, isn't it", "A variable name cannot hold \"'\" or \",\": use letters, digits and blanks."},
        {"lamp_lit", "A variable name cannot hold \"_\": use letters, digits and blanks."},
        {" ", "Enter a variable name."},
    };
    // One body serves both outcomes: a name that is taken must have a null refusal, and a thrown
    // EntryError must carry the expected text. "(taken)" stands in for the null, so that an
    // unexpected refusal shows up as a mismatch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const TadsVariable variable = variable_values(c.name, true);
            EXPECT_EQ(c.refusal, nullptr) << "taken as " << variable.name;
        } catch (const EntryError& refused) {
            EXPECT_EQ(std::string(refused.what()), c.refusal ? c.refusal : "(taken)");
        }
    }
    // The name loses its outer blanks but keeps its accent, while the identifier is lowercased and
    // drops both the inner blank and the "é": "  Café 2 " gives "Café 2" and "caf2".
    EXPECT_EQ(variable_values("  Café 2 ", false), (TadsVariable{"caf2", "Café 2", false}));
}

TEST(TadsDialogTables, ConnectionReadFromPositionsThatHoldNothing) {
    const std::vector<TadsRoom> rooms{{"hall", "Hall"}, {"cellar", "Cellar"}};
    const struct {
        const char* what;
        int from, direction, to;
        const char* refusal;
    } cases[] = {
        {"no from room", -1, 0, 1, "Choose the two rooms to connect."},
        {"a to room past the list", 0, 0, 2, "Choose the two rooms to connect."},
        {"no direction", 0, -1, 1, "Choose a direction."},
        {"a direction past the table", 0, 12, 1, "Choose a direction."},
        {"the same room", 1, 0, 1, "Choose two different rooms."},
    };
    // Each row spoils one thing and leaves the rest valid, so the message can be traced to a
    // single cause.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal([&] { connection_values(rooms, c.from, c.direction, c.to, true); }), c.refusal);
    }
    EXPECT_EQ(connection_values(rooms, 1, 11, 0, false), (TadsConnectionValues{"cellar", "out", "hall", false}));
    // With no room wanted, the preset is the second room, 1; a list of one room has no such
    // position and gives 0.
    EXPECT_EQ(to_room_position(rooms, ""), 1);
    EXPECT_EQ(to_room_position(rooms, "hall"), 0);
    EXPECT_EQ(to_room_position({rooms[0]}, ""), 0);
}

TEST(TadsItemDataKey, ComparedAsAWhole) {
    const TadsItemData room("room", "hall");
    EXPECT_EQ(room, TadsItemData("room", "hall"));
    EXPECT_NE(room, TadsItemData("room", "Hall"));
    EXPECT_NE(room, TadsItemData("room", "hall "));
    EXPECT_NE(room, TadsItemData("object", "hall"));
    // The third part is optional, and an absent one differs from an empty one.
    EXPECT_NE(TadsItemData("connection", "hall"), TadsItemData("connection", "hall", "")) << "two parts never equal three";
    EXPECT_EQ(TadsItemData("connection", "hall", "north"), TadsItemData("connection", "hall", "north"));
    EXPECT_NE(TadsItemData("connection", "hall", "north"), TadsItemData("connection", "hall", "south"));
    EXPECT_EQ(TadsItemData("connection", "hall", "north").direction(), "north");
    EXPECT_FALSE(room.direction().has_value());
}

// A variable chosen for an effect that does nothing is refused, naming the
// operation's field so that the focus goes there; the timed event's the same.
TEST(TadsDialogTables, AVariableEffectLeftAtDoNothingIsRefused) {
    const std::vector<TadsVariable> variables{{.identifier = "lampLit", .name = "lamp lit"}};
    EXPECT_NO_THROW(check_variable_effect(variables, "", "none", "Variable effect operation"));
    EXPECT_NO_THROW(check_variable_effect(variables, "lampLit", "toggle", "Variable effect operation"));
    // Caught by hand rather than with EXPECT_THROW because the wording counts: it quotes the
    // variable's name, "lamp lit", not its identifier, "lampLit".
    try {
        check_variable_effect(variables, "lampLit", "none", "Variable effect operation");
        ADD_FAILURE() << "accepted";
    } catch (const EntryError& refused) {
        EXPECT_STREQ(refused.what(), "Choose the variable effect operation for 'lamp lit': Set true, Set false or "
                                     "Toggle; or choose No variable effect.");
    }
    // The last two arguments are positions: the variable's counts a "none" entry first, so 1 is
    // lampLit, and the operation's indexes EFFECT_OPERATIONS, where 0 does nothing and 3 toggles.
    EXPECT_THROW(event_values(variables, "Bell", 2, "Ding.", 1, 0), EntryError);
    EXPECT_EQ(event_values(variables, "Bell", 2, "Ding.", 1, 3).effect_operation, "toggle");
    EXPECT_EQ(event_values(variables, "Bell", 2, "Ding.", 0, 0).effect_variable, "");
}

}  // namespace
}  // namespace quill::creator_ui::tads
