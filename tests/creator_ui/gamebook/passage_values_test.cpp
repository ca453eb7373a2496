// The passage dialog's form and result, and the stylesheet path that the
// settings dialog's Browse enters, without the toolkit.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/gamebook/dialog_logic.h"
#include "support/refusal.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::refusal;

GamebookProject three_passages() {
    GamebookProject p{.root = "/home/a/Book"};
    p.passages = {{.id = "p-hall", .title = "Hall"}, {.id = "p-cave", .title = "Cave"},
                  {.id = "p-tower", .title = "Tower"}};
    return p;
}

const std::vector<GamebookCondition> CONDITIONS = {{.kind = "has_item", .item = "lamp"}};
const std::vector<GamebookEffect> EFFECTS = {{.operation = "increase", .variable = "gold", .value = 1}};

struct ValuesCase {
    const char* what;
    GamebookProject project;
    std::optional<GamebookPassage> passage;  // edited; none: a new passage
    PassageForm form_shown;
    // What the author then changes, on top of the form shown.
    std::function<void(PassageForm&)> edit;
    std::string refused;  // the message, or empty when accepted
    PassageValues expected{};
};

TEST(GamebookPassageValues, FromTheFormShownAndWhatTheAuthorChanges) {
    GamebookProject none{.root = "/home/a/Book"};
    GamebookProject cased = three_passages();
    cased.passages[2].title = "HALL";
    GamebookProject blank_title{.root = "/home/a/Book"};
    blank_title.passages = {{.id = "p-hall", .title = " Hall"}, {.id = "p-cave", .title = "Cave"}};
    auto keep = [](PassageForm&) {};
    auto titled = [](PassageForm& f) { f.title = "Gate"; };
    auto automatic = [](int destination) {
        return [destination](PassageForm& f) {
            f.title = "Gate";
            f.passage_type = 2;
            f.destination = destination;
        };
    };
    const GamebookPassage edited{.id = "p-cave",
                                 .title = "Cave",
                                 .text = "Dark.",
                                 .ending = "win",
                                 .passage_type = "checkpoint",
                                 .conditions = CONDITIONS,
                                 .effects = EFFECTS,
                                 .automatic_target = "p-tower"};
    const std::vector<ValuesCase> cases = {
        {"a new passage's defaults", three_passages(), std::nullopt, {.destination = 0}, titled, "",
         {.title = "Gate"}},
        {"a new passage with no passages to lead to", none, std::nullopt, {}, titled, "", {.title = "Gate"}},
        {"an edited passage as stored", three_passages(), edited,
         {.title = "Cave", .text = "Dark.", .passage_type = 1, .ending = 2, .destination = 2}, keep, "",
         {.title = "Cave", .text = "Dark.", .ending = "win", .passage_type = "checkpoint", .conditions = CONDITIONS,
          .effects = EFFECTS}},
        {"normal drops a destination that the choice still shows", three_passages(),
         GamebookPassage{.id = "p-cave", .title = "Cave", .passage_type = "automatic", .automatic_target = "p-tower"},
         {.title = "Cave", .passage_type = 2, .destination = 2}, [](PassageForm& f) { f.passage_type = 0; }, "",
         {.title = "Cave"}},
        {"automatic keeps its destination", three_passages(),
         GamebookPassage{.id = "p-cave", .title = "Cave", .passage_type = "automatic", .automatic_target = "p-tower"},
         {.title = "Cave", .passage_type = 2, .destination = 2}, keep, "",
         {.title = "Cave", .passage_type = "automatic", .automatic_target = "p-tower"}},
        {"unknown type and ending show and return the first entry", three_passages(),
         GamebookPassage{.id = "p-cave", .title = "Cave", .ending = "draw", .passage_type = "Automatic"},
         {.title = "Cave", .destination = 0}, keep, "", {.title = "Cave"}},
        {"a dangling destination shows none and stays missing", three_passages(),
         GamebookPassage{.id = "p-cave", .title = "Cave", .passage_type = "automatic", .automatic_target = "gone"},
         {.title = "Cave", .passage_type = 2, .destination = -1, .missing_target = "gone"}, keep, "",
         {.title = "Cave", .passage_type = "automatic", .automatic_target = "gone"}},
        {"a dangling destination mended by a pick", three_passages(),
         GamebookPassage{.id = "p-cave", .title = "Cave", .passage_type = "automatic", .automatic_target = "gone"},
         {.title = "Cave", .passage_type = 2, .destination = -1, .missing_target = "gone"},
         [](PassageForm& f) { f.destination = 0; }, "",
         {.title = "Cave", .passage_type = "automatic", .automatic_target = "p-hall"}},
        {"the passage itself as its destination", three_passages(), edited,
         {.title = "Cave", .text = "Dark.", .passage_type = 1, .ending = 2, .destination = 2},
         [](PassageForm& f) {
             f.passage_type = 2;
             f.destination = 1;
         },
         "",
         {.title = "Cave", .text = "Dark.", .ending = "win", .passage_type = "automatic", .conditions = CONDITIONS,
          .effects = EFFECTS, .automatic_target = "p-cave"}},
        {"automatic with no passages refused", none, std::nullopt, {}, automatic(-1),
         "Choose a destination for the automatic passage."},
        {"checkpoint with no passages accepted", none, std::nullopt, {},
         [](PassageForm& f) {
             f.title = "Gate";
             f.passage_type = 1;
         },
         "", {.title = "Gate", .passage_type = "checkpoint"}},
        {"a blank title reported first", none, std::nullopt, {},
         [](PassageForm& f) {
             f.title = " \t ";
             f.passage_type = 2;
         },
         "Enter a passage title."},
        {"the title trimmed, the text kept exactly", none, std::nullopt, {},
         [](PassageForm& f) {
             f.title = "  Hall \n";
             f.text = "  First line.\n\n   Second line.  \n";
         },
         "", {.title = "Hall", .text = "  First line.\n\n   Second line.  \n"}},
        {"titles equal but for case resolve to the first", cased, std::nullopt, {.destination = 0}, automatic(2), "",
         {.title = "Gate", .passage_type = "automatic", .automatic_target = "p-hall"}},
        {"a stored destination shows the first title equal but for case", cased,
         GamebookPassage{.id = "p-cave", .title = "Cave", .passage_type = "automatic", .automatic_target = "p-tower"},
         {.title = "Cave", .passage_type = 2, .destination = 0}, keep, "",
         {.title = "Cave", .passage_type = "automatic", .automatic_target = "p-hall"}},
        {"a stored title with blanks around it gives its own id", blank_title, std::nullopt, {.destination = 0},
         automatic(0), "", {.title = "Gate", .passage_type = "automatic", .automatic_target = "p-hall"}},
        {"and is shown for a stored destination", blank_title,
         GamebookPassage{.id = "p-cave", .title = "Cave", .passage_type = "automatic", .automatic_target = "p-hall"},
         {.title = "Cave", .passage_type = 2, .destination = 0}, keep, "",
         {.title = "Cave", .passage_type = "automatic", .automatic_target = "p-hall"}},
    };
    for (const ValuesCase& c : cases) {
        SCOPED_TRACE(c.what);
        PassageForm form = passage_form(c.project, c.passage ? &*c.passage : nullptr);
        EXPECT_EQ(form, c.form_shown);
        c.edit(form);
        const std::vector<GamebookCondition> conditions = c.passage ? c.passage->conditions : CONDITIONS;
        const std::vector<GamebookEffect> effects = c.passage ? c.passage->effects : EFFECTS;
        if (!c.refused.empty()) {
            EXPECT_EQ(refusal([&] { passage_values(c.project, form, conditions, effects); }), c.refused);
            continue;
        }
        PassageValues expected = c.expected;
        if (!c.passage) {
            expected.conditions = CONDITIONS;
            expected.effects = EFFECTS;
        }
        EXPECT_EQ(passage_values(c.project, form, conditions, effects), expected);
    }
}

TEST(GamebookStylesheetPath, InsideTheProjectFolderByComponents) {
    const struct {
        const char* root;
        const char* chosen;
        const char* entered;
    } cases[] = {
        {"/home/a/Book", "/home/a/Book/styles/book.css", "styles/book.css"},
        {"/home/a/Book", "/home/a/Book/book.css", "book.css"},
        {"/home/a/Book/", "/home/a/Book/book.css", "book.css"},
        {"/home/a//Book/.", "/home/a/Book//deep/./er/book.css", "deep/er/book.css"},
        // A sibling whose name begins with the folder's is not inside it.
        {"/home/a/Book", "/home/a/Book2/book.css", "/home/a/Book2/book.css"},
        {"/home/a/Book", "/home/a/book/book.css", "/home/a/book/book.css"},
        {"/home/a/Book", "/home/a/Book", "/home/a/Book"},
        {"/home/a/Book", "/srv/styles/book.css", "/srv/styles/book.css"},
        // No link or parent step is resolved.
        {"/home/a/Book", "/home/a/Other/../Book/book.css", "/home/a/Other/../Book/book.css"},
        {"/home/a/Book", "/home/a/Book/../book.css", "../book.css"},
        {"", "/home/a/Book/book.css", "/home/a/Book/book.css"},
        {"/home/a/Book", "/home/a/Book/Gr\u00fcn Stil.css", "Gr\u00fcn Stil.css"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " | " + c.chosen);
        EXPECT_EQ(stylesheet_path(c.root, c.chosen), c.entered);
    }
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
