/*
 * Checks the wording and state a gamebook editor presents, with no window involved. The free
 * functions that label passages, choices and the selection are tested on plain project data, then
 * GamebookEditor is tested on giving that wording for its current passage. The editor works on a
 * shared project and finds its place through current_id, so tests change that id or commit text
 * and then look at the project itself. No files are read or written.
 */
#include "creator_ui/gamebook/editor_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill::creator_ui::gamebook {
namespace {

// The text is derived from the title, so passage("b", "Bay") always holds "Bay text" and an
// untouched passage can be rebuilt later and compared whole.
GamebookPassage passage(const std::string& id, const std::string& title, std::vector<GamebookChoice> choices = {}) {
    return GamebookPassage{.id = id, .title = title, .text = title + " text", .choices = std::move(choices)};
}

TEST(GamebookEditorRows, PassageRowsNameTheBeginningTheTypeAndTheEnding) {
    const GamebookProject project{.start_passage = "h"};
    struct Case {
        GamebookPassage passage;
        std::string label;
    };
    // The parts keep a fixed order: title, beginning, type, ending. The types "normal" and
    // "unknown" add nothing, an ending without its own wording such as "epilogue" is shown as
    // stored, and the title keeps its outer spaces.
    const std::vector<Case> cases = {
        {{.id = "h", .title = "Harbour", .ending = "win", .passage_type = "checkpoint"},
         "Harbour, beginning, checkpoint, winning ending"},
        {{.id = "c", .title = "Cave", .ending = "epilogue"}, "Cave, epilogue"},
        {{.id = "d", .title = "Dock", .ending = "end", .passage_type = "automatic"}, "Dock, automatic, ending"},
        {{.id = "p", .title = "Pit", .ending = "lose", .passage_type = "unknown"}, "Pit, losing ending"},
        {{.id = "s", .title = " Shore ", .passage_type = "normal"}, " Shore "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(passage_label(project, c.passage), c.label);
    }
}

TEST(GamebookEditorRows, ChoiceRowsTellWhereTheyLeadAndWhatTheyCarry) {
    // The passage "bare" exists but has a blank title, which separates "Untitled passage" from
    // "Missing passage", the wording for an id that is not found.
    const GamebookProject project{.passages = {passage("cave", "Cave"), passage("hall", "Hall"), passage("bare", " ")}};
    const std::vector<GamebookCondition> two_conditions(2);
    const std::vector<GamebookEffect> one_effect(1);
    struct Case {
        GamebookChoice choice;
        std::string label;
    };
    // Destinations have a precedence: return_previous beats random outcomes, and those beat the
    // target. "Gamble" has the target "hall", yet its row lists only Cave 60% and the missing 40%.
    // Conditions, effects and once-only follow after a second semicolon, in that order, and only
    // when present.
    const std::vector<Case> cases = {
        {{.text = "Go in", .target = "cave"}, "Go in; goes to Cave"},
        {{.text = "Back", .target = "cave", .random_outcomes = {{"hall", 100}}, .return_previous = true},
         "Back; goes to previous passage"},
        {{.text = "Gamble", .target = "hall", .random_outcomes = {{"cave", 60}, {"gone", 40}}},
         "Gamble; goes to random: Cave 60%; Missing passage 40%"},
        {{.text = "Drift", .random_outcomes = {{"bare", 75}, {"cave", 25}}},
         "Drift; goes to random: Untitled passage 75%; Cave 25%"},
        {{.text = "Float", .target = "bare"}, "Float; goes to Untitled passage"},
        {{.text = "Wait", .target = ""}, "Wait; goes to Missing passage"},
        {{.text = "Lost", .target = "gone"}, "Lost; goes to Missing passage"},
        {{.text = "Climb", .target = "hall", .conditions = two_conditions, .once_only = true},
         "Climb; goes to Hall; 2 condition(s), once-only"},
        {{.text = "Eat", .target = "hall", .effects = one_effect}, "Eat; goes to Hall; 1 effect(s)"},
        {{.text = "All", .target = "hall", .conditions = two_conditions, .effects = one_effect, .once_only = true},
         "All; goes to Hall; 2 condition(s), 1 effect(s), once-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(choice_label(project, c.choice), c.label);
    }
}

TEST(GamebookEditorRows, TheSummaryCountsTheChoices) {
    GamebookPassage harbour = passage("h", "Harbour");
    EXPECT_EQ(passage_summary(harbour), "Selected passage: Harbour. 0 choices.");
    harbour.choices.push_back({.text = "Sail"});
    EXPECT_EQ(passage_summary(harbour), "Selected passage: Harbour. 1 choice.");
    harbour.choices.push_back({.text = "Stay"});
    EXPECT_EQ(passage_summary(harbour), "Selected passage: Harbour. 2 choices.");
}

TEST(GamebookEditor, OpensOnTheStartPassageElseTheFirstWithoutRepairingTheStart) {
    struct Case {
        const char* what;
        std::string start;
        std::vector<GamebookPassage> passages;
        std::string current;
        // Empty when the project has no passages, which is a different answer from row 0.
        std::optional<int> row;
    };
    const std::vector<GamebookPassage> two = {passage("a", "Attic"), passage("b", "Bay")};
    const std::vector<Case> cases = {
        {"start names the second", "b", two, "b", 1},
        {"start empty", "", two, "a", 0},
        {"start names no passage", "gone", two, "a", 0},
        {"no passages", "gone", {}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamebookEditor editor(std::make_shared<GamebookProject>(
            GamebookProject{.title = "Maze", .start_passage = c.start, .passages = c.passages}));
        EXPECT_EQ(editor.current_id, c.current);
        EXPECT_EQ(editor.current_row(), c.row);
        EXPECT_FALSE(editor.dirty);
        // Falling back to the first passage moves only current_id. With the start "gone" the
        // editor shows "a", but the stored start stays "gone" and the project is not marked dirty,
        // so merely opening a book never alters it.
        EXPECT_EQ(editor.project->start_passage, c.start);
        EXPECT_EQ(editor.current() != nullptr, !c.passages.empty());
        EXPECT_EQ(editor.summary().has_value(), !c.passages.empty());
    }
}

TEST(GamebookEditor, ACurrentIdNamingNoPassageLeavesTheEditorEmptyOnRowZero) {
    GamebookEditor editor(std::make_shared<GamebookProject>(GamebookProject{
        .passages = {passage("a", "Attic", {{.text = "Up", .target = "a"}}), passage("b", "Bay")}}));
    EXPECT_EQ(editor.choice_labels(), std::vector<std::string>{"Up; goes to Attic"});
    EXPECT_EQ(editor.summary(), "Selected passage: Attic. 1 choice.");
    editor.current_id = "gone";
    EXPECT_EQ(editor.current(), nullptr);
    // Row 0 is reported although nothing is current, so the row alone does not prove that a
    // passage is selected; current() has to be checked for null.
    EXPECT_EQ(editor.current_row(), 0);
    EXPECT_TRUE(editor.choice_labels().empty());
    EXPECT_EQ(editor.summary(), std::nullopt);
    // The commit must be dropped. Writing by row instead of by id would put "Typed" into Attic,
    // because the row is 0 here.
    editor.commit("Typed", "lost?");
    EXPECT_EQ(editor.project->passages[0].title, "Attic");
    EXPECT_EQ(editor.project->passages[1].title, "Bay");

    // A null project is replaced by an empty one, so later calls can use project without a null
    // check.
    GamebookEditor none(nullptr);
    EXPECT_TRUE(none.project && none.project->passages.empty());
    EXPECT_TRUE(none.passage_labels().empty());
}

TEST(GamebookEditor, CommitTrimsTheTitleKeepsABlankOneAndStoresTheTextAsTyped) {
    struct Case {
        const char* what;
        std::string title, text;
        std::string stored_title, stored_text;
    };
    const std::vector<Case> cases = {
        {"plain", "Cove", "Waves.", "Cove", "Waves."},
        {"blank title keeps the stored one", "   ", "Still.", "Harbour", "Still."},
        {"empty title too", "", "x", "Harbour", "x"},
        {"title trimmed", " Cave ", "t", "Cave", "t"},
        {"text exactly as typed", "Harbour", "  two\nlines  \n", "Harbour", "  two\nlines  \n"},
        {"empty text", "Harbour", "", "Harbour", ""},
        {"another passage's title accepted", "bay", "b", "bay", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test keeps its own pointer to the object the editor edits, so the commit is visible
        // through project without asking the editor.
        auto project = std::make_shared<GamebookProject>(
            GamebookProject{.start_passage = "h", .passages = {passage("h", "Harbour"), passage("b", "Bay")}});
        GamebookEditor editor(project);
        editor.commit(c.title, c.text);
        EXPECT_EQ(project->passages[0].title, c.stored_title);
        EXPECT_EQ(project->passages[0].text, c.stored_text);
        EXPECT_EQ(project->passages[1], passage("b", "Bay"));
        // Commit leaves dirty unset even when it changed the title or text, so a caller cannot use
        // the flag to learn whether a commit changed anything.
        EXPECT_FALSE(editor.dirty);
    }
}

TEST(GamebookEditor, TheWindowTitleIsTheStoryTitleAsStored) {
    GamebookEditor editor(std::make_shared<GamebookProject>(GamebookProject{.title = " Maze "}));
    // The stored title is not trimmed: its trailing space and the separator's own space give two
    // spaces before the dash.
    EXPECT_EQ(editor.window_title(), " Maze  - Choice story creator");
    EXPECT_EQ(editor.window_title(true), " Maze  - Choice story creator *");
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
