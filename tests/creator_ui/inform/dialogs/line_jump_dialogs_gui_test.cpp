// The four creator dialogs that lead to a source line, shown modally with
// real key presses: where the focus starts, what Enter on a row does, and
// how Escape and the close box end them. Every jump is checked to happen
// once, while its dialog is still on screen.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "creator_ui/inform/build_diagnostics.h"
#include "creator_ui/inform/dialogs/build_results_dialog.h"
#include "creator_ui/inform/dialogs/search_everywhere_dialog.h"
#include "creator_ui/inform/dialogs/story_health_dialog.h"
#include "creator_ui/inform/dialogs/world_browser_dialog.h"
#include "creator_ui/inform/report_rows.h"
#include "dialogs/expect_dialog.h"
#include "gui/announcer.h"
#include "platform/screen_reader.h"
#include "platform/process.h"
#include "support/event_loop.h"
#include "support/focus.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

namespace fs = std::filesystem;
using testing_support::when_ready;

// The jumps a dialog asked for, each with whether its dialog was still shown.
struct Jumps {
    // Set after the dialog is constructed, because the dialog's constructor already needs the
    // callback. Left null, any jump counts as one made without a shown dialog.
    wxDialog* dialog = nullptr;
    std::vector<int> lines;
    // Stays true when no jump happens at all, so it means something only together with a check of
    // lines.
    bool all_while_shown = true;
    // The callback holds a pointer to this object, which must therefore outlive the dialog and
    // stay where it is. The tests declare it before the dialog for that reason.
    LineJumpCallback callback() {
        return [this](int line) {
            lines.push_back(line);
            if (!dialog || !dialog->IsShown() || !dialog->IsModal()) all_while_shown = false;
        };
    }
};

// The key goes to whatever has the keyboard focus at that moment, not to a given control, so
// callers wait for the right focus first.
void press(int key) { wxUIActionSimulator().Char(key); }

// Runs act once the dialog is modal, active and the control has the focus.
void once_focused(wxDialog* dialog, wxWindow* control, std::function<void()> act) {
    // Called before ShowModal, which blocks: the waiting continues inside the dialog's own event
    // loop. The pointers are copied, but the callers' actions capture locals by reference, so
    // those locals must live until ShowModal returns.
    when_ready([=] { return dialog->IsModal() && dialog->IsActive() && holds_focus(control); }, std::move(act));
}

// Runs act after the event loop has had a moment with nothing to wait for.
void after_a_moment(std::function<void()> act) {
    // The deadline is fixed when this is called, so a nested call starts its own 900 ms only once
    // the outer action runs. It suits checks that nothing happened, where there is no state to
    // wait for.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
    when_ready([=] { return std::chrono::steady_clock::now() > until; }, std::move(act));
}

// Reads the text through the list itself, so the tests compare what the control holds and not the
// data it was built from. The row must exist; a negative one would turn into a huge unsigned
// number.
std::vector<std::string> row_cells(gui::ReportList* list, int row) {
    std::vector<std::string> cells;
    for (unsigned c = 0; c < list->GetColumnCount(); ++c)
        cells.push_back(list->GetTextValue(static_cast<unsigned>(row), c).utf8_string());
    return cells;
}

// What the real Inform 6 compiler says of the broken fixture, recognised.
std::vector<BuildProblem> compile_broken(std::string& raw) {
    // The compiled story goes into a temporary folder, and only the compiler's text is used
    // afterwards.
    testing_support::TempDir folder;
    const fs::path source = fs::path(QUILL_FIXTURES_DIR) / "inform_build" / "broken.inf";
    platform::ProcessOptions options;
    auto result = platform::run({"/usr/bin/inform6", "-E2wSDv8", "+include_path=/usr/share/inform6/library",
                                 source.string(), (folder.path() / "out.z8").string()},
                                options, std::chrono::seconds(30));
    // Errors come first in the raw text, then a line break, then standard output. The parser takes
    // the two streams separately and in the opposite order.
    raw = result.std_err + "\n" + result.std_out;
    return parse_build_problems(result.std_out, result.std_err);
}

// Runs the dialog twice over the same two problems: first on the row without a line, where Enter
// must leave it open, then on the compiler's own row, where Enter must jump and end it.
TEST(BuildResultsDialog, TheRealCompilersProblemsLeadToTheirLines) {
    if (!fs::exists("/usr/bin/inform6")) GTEST_SKIP() << "inform6 is not installed";
    std::string raw;
    std::vector<BuildProblem> problems = compile_broken(raw);
    // The rest relies on exactly one parsed problem: with the one added below, row 0 is the
    // compiler's and row 1, the last, has no line.
    ASSERT_EQ(problems.size(), 1u) << "the compiler's closing count is no problem: " << raw;
    // A problem that names no line, as a failed step does.
    problems.push_back({"error", "Compilation failed", 0, ""});

    // Enter on the row without a line says so and keeps the dialog; Escape closes.
    {
        std::vector<std::string> spoken;
        gui::SpokenAnnouncements speech([&](const std::string& text) { spoken.push_back(text); });
        Jumps jumps;
        // The extra line breaks and spaces around the output must not reach the screen: the text
        // shown is compared with shown_output of the unpadded text.
        BuildResultsDialog dialog(nullptr, problems, "\n\n" + raw + "  \n", jumps.callback());
        jumps.dialog = &dialog;
        EXPECT_EQ(dialog.GetSize(), wxSize(780, 560));
        EXPECT_EQ(dialog.raw_output, shown_output(raw));
        EXPECT_EQ(dialog.raw->GetValue().utf8_string(), shown_output(raw));
        ASSERT_EQ(dialog.list->GetItemCount(), static_cast<int>(problems.size()));
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(row_cells(dialog.list, static_cast<int>(i)), build_problem_cells(problems[i]));
        EXPECT_EQ(row_cells(dialog.list, dialog.list->GetItemCount() - 1)[1], "");
        EXPECT_EQ(dialog.list->selected_row(), 0);
        bool still_open = false;
        once_focused(&dialog, dialog.list, [&] {
            // Moves from the preselected row 0 to the last row, the one without a line.
            press(WXK_END);
            after_a_moment([&] {
                press(WXK_RETURN);
                after_a_moment([&] {
                    // Recorded before Escape is pressed, since ShowModal's result alone would not
                    // tell whether Enter had left the dialog open.
                    still_open = dialog.IsModal();
                    press(WXK_ESCAPE);
                });
            });
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CLOSE);
        EXPECT_TRUE(still_open);
        EXPECT_TRUE(jumps.lines.empty());
        if (!platform::screen_reader_running())
            EXPECT_EQ(spoken, std::vector<std::string>{NO_LINE_TEXT}) << "told once, where no screen reader runs";
    }
    // Enter on row 0 jumps to the compiler's line once and ends with OK.
    {
        Jumps jumps;
        BuildResultsDialog dialog(nullptr, problems, raw, jumps.callback());
        jumps.dialog = &dialog;
        once_focused(&dialog, dialog.list, [] { press(WXK_RETURN); });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        // Comparing the whole list also catches a second jump from the same key press.
        EXPECT_EQ(jumps.lines, std::vector<int>{problems.front().line});
        // Pins the line to the fixture's contents, so moving the faulty line in broken.inf means
        // changing this number.
        EXPECT_EQ(problems.front().line, 17);
        EXPECT_TRUE(jumps.all_while_shown);
    }
}

TEST(BuildResultsDialog, WithoutProblemsTheOutputHasTheFocusAndTheCloseBoxCloses) {
    Jumps jumps;
    BuildResultsDialog dialog(nullptr, {}, "  Compiled.\n\n", jumps.callback());
    EXPECT_EQ(dialog.list->GetItemCount(), 0);
    EXPECT_EQ(dialog.raw->GetValue(), "Compiled.");
    bool focused = false;
    once_focused(&dialog, dialog.raw, [&] {
        focused = true;
        // Asks GTK to close the window as its title bar button would, so the dialog's own close
        // handling decides the result.
        gtk_window_close(GTK_WINDOW(dialog.GetHandle()));
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CLOSE);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(jumps.lines.empty());
}

TEST(StoryHealthDialog, TheExplanationFollowsTheArrowsAndEnterJumpsEvenToLineZero) {
    const std::vector<HealthIssue> issues = {
        {"warning", "World", "The Hall has no exits.", 4, "Hall", "Connect it to another room."},
        {"notice", "Testing", "The story has no test command.", 0},
    };
    Jumps jumps;
    StoryHealthDialog dialog(nullptr, issues, jumps.callback());
    jumps.dialog = &dialog;
    EXPECT_EQ(dialog.GetSize(), wxSize(760, 520));
    EXPECT_EQ(row_cells(dialog.list, 1),
              (std::vector<std::string>{"Notice", "Testing", "", "The story has no test command."}));
    // The first issue is explained as soon as the dialog exists, before any key is pressed.
    EXPECT_EQ(dialog.detail->GetValue().utf8_string(), health_explanation(issues[0]));
    std::string after_down;
    once_focused(&dialog, dialog.list, [&] {
        press(WXK_DOWN);
        when_ready([&] { return dialog.list->selected_row() == 1; },
                   [&] {
                       after_down = dialog.detail->GetValue().utf8_string();
                       press(WXK_RETURN);
                   });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // The second issue has neither a place nor a suggestion, so its explanation is the message
    // alone.
    EXPECT_EQ(after_down, "The story has no test command.");
    EXPECT_EQ(jumps.lines, std::vector<int>{0});
    EXPECT_TRUE(jumps.all_while_shown);
}

TEST(StoryHealthDialog, WithoutFindingsTheExplanationSaysSoAndEscapeCloses) {
    Jumps jumps;
    StoryHealthDialog dialog(nullptr, {}, jumps.callback());
    EXPECT_EQ(dialog.detail->GetValue(), "No obvious structural problems were found.");
    bool focused = false;
    // With no rows to visit, the first focus belongs on the explanation, where the message can be
    // read.
    once_focused(&dialog, dialog.detail, [&] {
        focused = true;
        press(WXK_ESCAPE);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CLOSE);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(jumps.lines.empty());
}

TEST(WorldBrowserDialog, EnterOnAConnectionJumpsAsADoubleClickDoes) {
    const std::vector<WorldConnection> connections = {{"Kitchen", "north", "Hall", 2},
                                                      {"Hall", "north", "Garden", 7, "oak door"}};
    Jumps jumps;
    WorldBrowserDialog dialog(nullptr, {"Kitchen", "Hall", "Garden", "Attic"}, connections, {"Attic"},
                              jumps.callback());
    jumps.dialog = &dialog;
    EXPECT_EQ(dialog.GetSize(), wxSize(720, 520));
    ASSERT_EQ(dialog.connections->GetCount(), 2u);
    EXPECT_EQ(dialog.connections->GetString(1), "Hall, north through oak door, to Garden");
    EXPECT_EQ(dialog.isolated->GetValue(), "Attic");
    once_focused(&dialog, dialog.connections, [&] {
        press(WXK_END);
        when_ready([&] { return dialog.connections->GetSelection() == 1; }, [] { press(WXK_RETURN); });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(jumps.lines, std::vector<int>{7});
    EXPECT_TRUE(jumps.all_while_shown);
}

TEST(WorldBrowserDialog, ThePlaceholderRowLeadsNowhereAndEscapeEndsWithOk) {
    Jumps jumps;
    WorldBrowserDialog dialog(nullptr, {"Attic"}, {}, {}, jumps.callback());
    // Without connections the list still has one row, a message, so a count of 1 does not mean
    // that there is a connection.
    ASSERT_EQ(dialog.connections->GetCount(), 1u);
    EXPECT_EQ(dialog.connections->GetString(0), "No room connections were discovered.");
    EXPECT_EQ(dialog.isolated->GetValue(), "None");
    bool still_open = false;
    once_focused(&dialog, dialog.connections, [&] {
        // Selected explicitly so that Enter really acts on the placeholder and not on an empty
        // selection.
        dialog.connections->SetSelection(0);
        press(WXK_RETURN);
        after_a_moment([&] {
            still_open = dialog.IsModal();
            press(WXK_ESCAPE);
        });
    });
    // Closing this dialog without a jump gives wxID_OK, the same result as a jump, so only the
    // recorded lines tell the two apart.
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(still_open);
    EXPECT_TRUE(jumps.lines.empty());
}

// "pot" occurs once, on the second line, yet the search below reports two matches: the count is of
// result rows, not of occurrences in the text. "lantern" does not occur at all.
const char* const STORY =
    "The Kitchen is a room. \"A warm kitchen.\"\n"
    "The pot is a container in the Kitchen.\n";

// One dialog goes through a search, a refused search and a jump. Each step waits for the visible
// effect of the one before, because the key presses are handled later by the event loop.
TEST(SearchEverywhereDialog, EnterSearchesARefusalKeepsTheRowsAndEnterOnAHitJumps) {
    std::vector<std::string> spoken;
    gui::SpokenAnnouncements speech([&](const std::string& text) { spoken.push_back(text); });
    Jumps jumps;
    SearchEverywhereDialog dialog(nullptr, STORY, jumps.callback());
    jumps.dialog = &dialog;
    EXPECT_EQ(dialog.status->GetLabel(), "Enter a word or phrase, then choose Search.");
    std::string after_search, after_refusal;
    unsigned rows_after_refusal = 0;
    bool open_after_enter = false;
    once_focused(&dialog, dialog.query, [&] {
        wxUIActionSimulator().Text("pot");
        when_ready([&] { return dialog.query->GetValue() == "pot"; },
                   [&] {
                       press(WXK_RETURN);
                       // A hit moves the focus to the list with row 0 selected.
                       // The count is heard once the list has the focus.
                       once_focused(&dialog, dialog.results, [&] {
                         // Where a screen reader runs, the spoken list may stay empty, so waiting
                         // for it alone could hold up the next step.
                         when_ready([&] { return !spoken.empty() || platform::screen_reader_running(); }, [&] {
                           open_after_enter = dialog.IsModal();
                           after_search = dialog.status->GetLabel().utf8_string();
                           // ChangeValue sets the text without sending a text event. Three spaces
                           // must be refused like an empty field.
                           dialog.query->ChangeValue("   ");
                           dialog.query->SetFocus();
                           once_focused(&dialog, dialog.query, [&] {
                               press(WXK_RETURN);
                               // The label still shows the old count until the refusal replaces
                               // it, so a change from after_search marks the moment to read it.
                               when_ready([&] { return dialog.status->GetLabel() != after_search; },
                                          [&] {
                                              after_refusal = dialog.status->GetLabel().utf8_string();
                                              rows_after_refusal = dialog.results->GetCount();
                                              dialog.results->SetFocus();
                                              once_focused(&dialog, dialog.results, [] { press(WXK_RETURN); });
                                          });
                           });
                         });
                       });
                   });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(open_after_enter);
    EXPECT_EQ(after_search, "2 matches found.");
    EXPECT_EQ(after_refusal, "Enter something to search for.");
    // Exactly one announcement for the search and one for the refusal; a repeated message would
    // make the list longer.
    if (!platform::screen_reader_running())
        EXPECT_EQ(spoken, (std::vector<std::string>{"2 matches found.", "Enter something to search for."}));
    EXPECT_EQ(rows_after_refusal, 2u);
    EXPECT_EQ(jumps.lines, std::vector<int>{2});
    EXPECT_TRUE(jumps.all_while_shown);
}

TEST(SearchEverywhereDialog, NoHitsLeaveTheFocusInTheFieldAndEscapeJumpsNowhere) {
    Jumps jumps;
    SearchEverywhereDialog dialog(nullptr, STORY, jumps.callback());
    std::vector<std::string> rows;
    bool field_kept_focus = false;
    once_focused(&dialog, dialog.query, [&] {
        dialog.query->ChangeValue("lantern");
        press(WXK_RETURN);
        when_ready([&] { return dialog.status->GetLabel() == "0 matches found."; },
                   [&] {
                       // Gives a late focus change time to happen; checked at once, the field
                       // could still have the focus that it was about to lose.
                       after_a_moment([&] {
                           field_kept_focus = holds_focus(dialog.query);
                           for (unsigned i = 0; i < dialog.results->GetCount(); ++i)
                               rows.push_back(dialog.results->GetString(i).utf8_string());
                           dialog.results->SetSelection(0);
                           // Calls the activation directly on the "No matches found." row, which
                           // must not jump. Since Escape also ends with wxID_OK, the empty list of
                           // lines is what proves it.
                           dialog._activate();
                           press(WXK_ESCAPE);
                       });
                   });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(field_kept_focus);
    EXPECT_EQ(rows, std::vector<std::string>{"No matches found."});
    EXPECT_TRUE(jumps.lines.empty());
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
