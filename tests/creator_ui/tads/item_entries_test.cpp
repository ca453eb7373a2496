// What the object, topic and timed event dialogs list and read without a
// display: their tables against the model's codes, and the lines of the
// build results.
#include "creator_ui/tads/item_entries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "creator_ui/tads/build_diagnostics.h"

namespace quill::creator_ui::tads {
namespace {

// Compares a dialog table with the model's codes position by position, so the same codes in
// another order fail too. Only the first half of each pair, the code, is looked at here; the
// labels are checked apart through labels_of.
template <std::size_t N, std::size_t M>
void expect_codes(const std::array<CodeLabel, N>& table, const std::array<std::string_view, M>& codes) {
    // ASSERT_EQ leaves only this helper, not the calling test. It stops the loop from reading
    // codes past its end when the table is the longer one.
    ASSERT_EQ(N, M);
    for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(table[i].first, codes[i]) << "position " << i;
}

TEST(TadsItemEntries, ChoicesListTheModelsCodesInOrder) {
    expect_codes(OBJECT_KINDS, TadsObjectKind);
    expect_codes(TOPIC_KINDS, TadsTopicKind);
    EXPECT_EQ(labels_of(OBJECT_KINDS), (std::vector<std::string>{"Thing", "Scenery", "Container", "Supporter"}));
    EXPECT_EQ(labels_of(TOPIC_KINDS), (std::vector<std::string>{"Ask about", "Tell about"}));
}

// The article goes in any letter case, along with the blanks around it, but only as a word of its
// own: "theatre" and "another" stay whole, and a lone "The" is kept because nothing would be left.
// The identifier is built from what remains, so "the old lamp" gives oldLamp and not theOldLamp.
// Letters outside ASCII split words there: "crème brûlée" falls into cr, me, br, l, e and becomes
// crMeBrLE, while the name keeps its accents.
TEST(TadsItemEntries, ALeadingArticleIsNoPartOfAThingsName) {
    const std::vector<TadsRoom> rooms{{.identifier = "hall", .name = "Hall"}, {.identifier = "yard", .name = "Yard"}};
    const struct {
        const char* typed;
        const char* name;
        const char* identifier;
    } cases[] = {
        {"the old lamp", "old lamp", "oldLamp"},
        {"  THE   Old Lamp ", "Old Lamp", "oldLamp"},
        {"An apple", "apple", "apple"},
        {"a crème brûlée", "crème brûlée", "crMeBrLE"},
        {"theatre ticket", "theatre ticket", "theatreTicket"},
        {"The", "The", "the"},
        {"another key", "another key", "anotherKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TadsObject object = object_values(rooms, c.typed, "", 0, true, 0, false, false);
        EXPECT_EQ(object.name, c.name);
        EXPECT_EQ(object.identifier, c.identifier);
        // Doors must shorten a typed name just as objects do, so both builders run on the same
        // cases.
        const TadsDoor door = door_values(rooms, {}, c.typed, 0, 0, 1, 1, false, 0, false);
        EXPECT_EQ(door.name, c.name);
        EXPECT_EQ(door.identifier, c.identifier);
    }
}

TEST(TadsItemEntries, BuildProblemLinesShowWhereEachProblemIs) {
    const struct {
        const char* what;
        TadsBuildProblem problem;
        const char* line;
    } cases[] = {
        {"file and line", {"error", "undefined symbol \"lamp\"", "game.t", 42},
         "error: game.t, line 42: undefined symbol \"lamp\""},
        {"a file without a line", {"warning", "unused local", "game.t", std::nullopt}, "warning: game.t: unused local"},
        {"line 0 counts as none", {"warning", "unused local", "game.t", 0}, "warning: game.t: unused local"},
        {"a line without a file", {"error", "cannot write", "", 12}, "error: cannot write"},
        {"neither", {"error", "out of memory", "", std::nullopt}, "error: out of memory"},
        {"severity and message as stored", {"Warning", "Odd  spacing", "dir/a b.t", 7},
         "Warning: dir/a b.t, line 7: Odd  spacing"},
    };
    for (const auto& c : cases) EXPECT_EQ(problem_line(c.problem), c.line) << c.what;

    // An empty list still gives one line of text, so a caller gets something to show.
    EXPECT_EQ(problem_lines({}), std::vector<std::string>{"No compiler errors or warnings were parsed."});
    const TadsBuildProblem twice{"error", "syntax error", "game.t", 3};
    EXPECT_EQ(problem_lines({twice, {"warning", "w", "", std::nullopt}, twice}),
              (std::vector<std::string>{"error: game.t, line 3: syntax error", "warning: w",
                                        "error: game.t, line 3: syntax error"}))
        << "in the given order, duplicates kept";
    // Straight from the compiler's output.
    EXPECT_EQ(problem_lines(parse_t3make_output("game.t(9): error: missing semicolon\nErrors: 1\n")),
              std::vector<std::string>{"error: game.t, line 9: missing semicolon"});
    EXPECT_EQ(NO_COMPILER_OUTPUT, "(No compiler output.)");
}

}  // namespace
}  // namespace quill::creator_ui::tads
