// The development studio over a real store on a temporary project, shown
// modally: the dialogs it opens over itself (the editor, the comparison,
// message boxes and the file chooser) are answered by a hook without being
// shown, in the order a test expects them.
#include "creator_ui/inform/dialogs/development_studio_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "dialogs/expect_dialog.h"
#include "gui/announcer.h"
#include "platform/screen_reader.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui::dialogs {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Answers every modal dialog but the studio itself, in order; each dialog
// met is kept by its title (and a message box's text).
class Answers : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxDialog&)>;
    // The hook works for as long as the object lives, so a test places an Answers in the scope
    // whose dialogs it is to answer.
    Answers() { Register(); }
    // An answer still queued here means that an expected dialog did not open, and this turns that
    // into a failure without a check in each test.
    ~Answers() override {
        Unregister();
        EXPECT_TRUE(_queue.empty()) << _queue.size() << " answer(s) left unused";
    }
    void then(Answer answer) { _queue.push_back(std::move(answer)); }
    // A message box answered with id (wxID_OK, wxID_YES or wxID_NO).
    void box(int id) {
        then([id](wxDialog&) { return id; });
    }

    // In order of appearance: "title: text" for a message box, the prompt for a file chooser and
    // the plain title for other dialogs.
    std::vector<std::string> met;
    // Holds message boxes alone, so its indexes need not match those of met: an editor followed by
    // an error box gives two entries there and one here.
    std::vector<long> styles;

protected:
    // wxWidgets calls this before a dialog is shown modally. Any result but wxID_NONE becomes the
    // return value of ShowModal, and the dialog does not appear.
    int Enter(wxDialog* dialog) override {
        // The studio has to run its real modal loop, since run_modal does its work from inside
        // that loop.
        if (dynamic_cast<DevelopmentStudioDialog*>(dialog)) return wxID_NONE;
        std::string seen = dialog->GetTitle().utf8_string();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            seen += ": " + box->GetMessage().utf8_string();
            // The centring flag is masked out so that tests compare just the buttons, the icon and
            // any default-button flag.
            styles.push_back(box->GetMessageDialogStyle() & ~long(wxCENTRE));
        }
        if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) seen = chooser->GetMessage().utf8_string();
        met.push_back(seen);
        // Cancelling an unplanned dialog lets the test go on to report the failure, where showing
        // it would wait for a user who is not there.
        if (_queue.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << seen;
            return wxID_CANCEL;
        }
        // Taken off the queue before it runs, so a dialog opened from within the answer would meet
        // the next one and not this one again.
        Answer answer = std::move(_queue.front());
        _queue.pop_front();
        return answer(*dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<Answer> _queue;
};

// The editor answered with OK after fill has set its fields.
Answers::Answer editor(std::function<void(TestScriptDialog&)> fill) {
    // fill is copied into the answer, because the answer runs later, when this function has long
    // returned.
    return [fill](wxDialog& dialog) {
        // The queue knows nothing of dialog types, so an editor answer that meets another dialog
        // reports it and cancels instead of touching fields that are not there.
        auto* form = dynamic_cast<TestScriptDialog*>(&dialog);
        if (!form) {
            ADD_FAILURE() << "not the editor";
            return int(wxID_CANCEL);
        }
        fill(*form);
        return int(wxID_OK);
    };
}

// The text goes into the fields exactly as given, outer spaces and blank lines included, so any
// trimming a test observes was done by the code behind the editor.
Answers::Answer typed(const std::string& name, const std::string& commands, const std::string& description = "") {
    return editor([=](TestScriptDialog& form) {
        form.name->SetValue(wxString::FromUTF8(name));
        form.commands->SetValue(wxString::FromUTF8(commands));
        form.description->SetValue(wxString::FromUTF8(description));
    });
}

// The event is handled synchronously: when this returns, the handler has finished, along with any
// dialogs it opened and the hook answered.
void click(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// SetSelection by itself sends no event, so the one a user's click would cause is built and sent
// by hand. Without it the selection handler would not run.
void select(wxListBox* list, int row) {
    list->SetSelection(row);
    wxCommandEvent changed(wxEVT_LISTBOX, list->GetId());
    changed.SetEventObject(list);
    changed.SetInt(row);
    list->ProcessWindowEvent(changed);
}

std::vector<std::string> rows(wxListBox* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

// Directory order is unspecified, hence the sort. It goes by byte value, so capitals come first
// and "Walk.json" stands before "a-b.json".
std::vector<std::string> file_names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Shows the dialog modally and runs act inside its loop; a dialog that act
// leaves open is ended with wxID_ABORT. Returns the modal result.
int run_modal(wxDialog& dialog, std::function<void()> act) {
    // This has to be arranged before ShowModal, which blocks until the dialog ends. Waiting for
    // both conditions means act finds a dialog that is already on screen and in its loop.
    testing_support::when_ready([&dialog] { return dialog.IsModal() && dialog.IsShown(); },
                                [&dialog, act] {
                                    act();
                                    // act may have ended the dialog itself, and then its own
                                    // result must stand. wxID_ABORT therefore tells a test that
                                    // the studio was still open when act finished.
                                    if (dialog.IsModal()) dialog.EndModal(wxID_ABORT);
                                });
    return dialog.ShowModal();
}

// The members are initialised in this order and build on one another: root needs dir, and store
// needs root. dir comes first so that the folder is also the last thing to be destroyed.
struct Project {
    TempDir dir;
    fs::path root = dir / "Story";
    fs::path source = root / "Source" / "story.ni";
    DevelopmentStore store{root};
    int restores = 0;
    std::vector<fs::path> restored;
    // Captures this, so a Project must stay where it was built: a copy's callback would still
    // count in the original.
    RestoreCallback restore = [this](const fs::path& path) {
        ++restores;
        restored.push_back(path);
    };
};

TEST(DevelopmentStudio, BuildHistoryRowsAndTheSelectedBuildsOutput) {
    Project p;
    // The two builds differ where the rows and the output pane do: this one failed with no output
    // at all, the next succeeded with text on both streams and one problem.
    p.store.record_build(false, 1, "", "", "Inform 7 was not found.", std::nullopt, 0, std::nullopt);
    p.store.record_build(true, 0, "Compiled 3 rooms.\n", "  warning: a dull room\n", "Build completed.",
                         p.dir / "story.z8", 1, std::nullopt);
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore);
    EXPECT_EQ(studio.GetTitle(), "Development Studio");
    ASSERT_EQ(studio.tabs->GetPageCount(), 3u);
    EXPECT_EQ(studio.tabs->GetPageText(0), "Build history");
    EXPECT_EQ(studio.tabs->GetPageText(1), "Test scripts");
    EXPECT_EQ(studio.tabs->GetPageText(2), "Snapshots");
    EXPECT_EQ(studio.tabs->GetSelection(), 0);
    ASSERT_EQ(studio.build_records.size(), 2u);
    // The newest build comes first, so the one recorded second is row 0. The times are taken from
    // the loaded records, since the moment of recording cannot be known beforehand.
    const std::vector<std::string> expected_rows = {
        readable_stamp(studio.build_records[0].created) + ", Succeeded, 1 problem, Build completed.",
        readable_stamp(studio.build_records[1].created) + ", Failed, 0 problems, Inform 7 was not found."};
    EXPECT_EQ(rows(studio.builds), expected_rows);
    EXPECT_EQ(studio.builds->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(studio.build_output->IsEmpty());
    EXPECT_EQ(studio.builds->GetHelpText(),
              "List of recorded project builds. Select one to read its compiler output below.");

    // The warning text comes before the ordinary output, each trimmed at its ends and with a blank
    // line between them, although the build was recorded with the two the other way round.
    select(studio.builds, 0);
    EXPECT_EQ(studio.build_output->GetValue(), "warning: a dull room\n\nCompiled 3 rooms.");
    // With both outputs empty, the build's message is shown in their place.
    select(studio.builds, 1);
    EXPECT_EQ(studio.build_output->GetValue(), "Inform 7 was not found.");
    // An event while nothing is selected leaves the output alone.
    studio.builds->SetSelection(wxNOT_FOUND);
    wxCommandEvent none(wxEVT_LISTBOX, studio.builds->GetId());
    studio.builds->ProcessWindowEvent(none);
    EXPECT_EQ(studio.build_output->GetValue(), "Inform 7 was not found.");
}

TEST(DevelopmentStudio, TestScriptsAreMadeEditedAndDeletedThroughTheStore) {
    Project p;
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore);
    const fs::path folder = p.store.tests_directory;
    // Looks names up in the studio's current records, whose positions match the list rows. It has
    // to be asked afresh after each change, as saving or deleting can move a test to another row.
    auto row_of = [&](const std::string& name) {
        for (std::size_t i = 0; i < studio.test_records.size(); ++i)
            if (studio.test_records[i].name == name) return static_cast<int>(i);
        ADD_FAILURE() << "no row for " << name;
        return 0;
    };
    // The steps share one project and one studio, and each starts from what the one before left
    // behind, so they cannot be reordered or run alone.
    const struct Step {
        const char* what;
        const char* selected;  // nullptr: New
        // Empty for a deletion, which opens no editor. The loop below uses that to choose between
        // the Edit and Delete buttons.
        Answers::Answer answer;
        std::vector<int> boxes;  // answers to the message boxes that follow
        std::vector<std::string> met;
        std::vector<std::string> files;
        std::vector<std::string> rows;
        const char* saved = nullptr;  // the test selected after its save
    } steps[] = {
        {"new", nullptr, typed(" Smoke ", "look\nnorth\n", " a first walk "), {}, {"Test script"}, {"Smoke.json"},
         {"Smoke, 2 commands"}, "Smoke"},
        {"edit with a new name", "Smoke", typed("Walk", "look\n"), {}, {"Test script"}, {"Walk.json"},
         {"Walk, 1 command"}, "Walk"},
        {"edit changing only the letter case", "Walk", typed("walk", "look\n\nnorth"), {}, {"Test script"},
         {"Walk.json"}, {"walk, 2 commands"}, "walk"},
        {"a second test", nullptr, typed("a b", "wait"), {}, {"Test script"}, {"Walk.json", "a-b.json"},
         {"a b, 1 command", "walk, 2 commands"}, "a b"},
        {"\"a b\" into \"a-b\"", "a b", typed("a-b", "wait\nwait"), {}, {"Test script"}, {"Walk.json", "a-b.json"},
         {"a-b, 2 commands", "walk, 2 commands"}, "a-b"},
        {"edit with the name cleared", "a-b", typed("   ", "jump"), {wxID_OK},
         {"Test script", "Could not save test: Enter a test name."}, {"Walk.json", "a-b.json"},
         {"a-b, 2 commands", "walk, 2 commands"}},
        {"blank and comment lines", nullptr, typed("Quiet", "\n  \n# a note\n   # another"), {}, {"Test script"},
         {"Quiet.json", "Walk.json", "a-b.json"}, {"a-b, 2 commands", "Quiet, 0 commands", "walk, 2 commands"},
         "Quiet"},
        {"delete answered No", "Quiet", nullptr, {wxID_NO}, {"Delete test: Delete test Quiet?"},
         {"Quiet.json", "Walk.json", "a-b.json"}, {"a-b, 2 commands", "Quiet, 0 commands", "walk, 2 commands"}},
        {"delete answered Yes", "Quiet", nullptr, {wxID_YES}, {"Delete test: Delete test Quiet?"},
         {"Walk.json", "a-b.json"}, {"a-b, 2 commands", "walk, 2 commands"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A new hook for each step, so that met and styles start empty and an unused answer is
        // reported under the step it belongs to.
        Answers answers;
        // The editor's answer is queued ahead of the boxes because an error box can appear only
        // after the editor has closed.
        if (step.answer) answers.then(step.answer);
        for (int id : step.boxes) answers.box(id);
        const int result = run_modal(studio, [&] {
            if (!step.selected) return click(studio.new_button);
            select(studio.tests, row_of(step.selected));
            click(step.answer ? studio.edit_button : studio.delete_button);
        });
        EXPECT_EQ(result, wxID_ABORT) << "the studio stays open";
        EXPECT_EQ(answers.met, step.met);
        // The comparison is exact, so a wxNO_DEFAULT flag would fail here.
        if (!step.answer) {
            EXPECT_EQ(answers.styles, std::vector<long>{wxYES_NO | wxICON_QUESTION}) << "Yes is the default";
        }
        // Renaming "Smoke" to "Walk" removes the old file. "Walk" to "walk" keeps Walk.json, and
        // "a b" to "a-b" stays in a-b.json, as both names lead to that file. In those two cases
        // removing the old name's file would lose the test just saved.
        EXPECT_EQ(file_names(folder), step.files);
        EXPECT_EQ(rows(studio.tests), step.rows);
        // A test just saved is selected, so that Run test takes it; after a
        // delete nothing is; a refusal or No keeps the list as it was.
        const bool unchanged = step.boxes == std::vector<int>{wxID_OK} || step.boxes == std::vector<int>{wxID_NO};
        if (step.saved)
            EXPECT_EQ(studio.tests->GetSelection(), row_of(step.saved));
        else
            EXPECT_EQ(studio.tests->GetSelection(), unchanged ? row_of(step.selected) : wxNOT_FOUND);
    }
    // Index 1 is "walk", because the list is ordered without regard to letter case and "a-b" comes
    // before it. The blank line is stored as typed, though the row counted just two commands.
    EXPECT_EQ(p.store.list_tests()[1].commands, (std::vector<std::string>{"look", "", "north"}));
}

TEST(DevelopmentStudio, TheEditorShowsTheScriptAndAnswersWhatWasTyped) {
    // A blank line, a comment and an indented command, to show that the editor joins the stored
    // lines with line breaks and leaves out or tidies none of them.
    TestScript stored("Walk", {"look", "", "# to the storeroom", "  north  "}, "First walk");
    TestScriptDialog filled(nullptr, stored);
    EXPECT_EQ(filled.GetTitle(), "Test script");
    EXPECT_EQ(filled.name->GetValue(), "Walk");
    EXPECT_EQ(filled.description->GetValue(), "First walk");
    EXPECT_EQ(filled.commands->GetValue(), "look\n\n# to the storeroom\n  north  ");
    filled.name->SetValue("  The  walk ");
    filled.description->SetValue(" slow ");
    filled.commands->SetValue("look\n\n  north\n");
    // Name and description lose their outer spaces, but the double space inside "The  walk" stays.
    // In the commands the blank line and the indentation are kept, while the final line break adds
    // no fourth, empty command.
    TestScript answer = filled.value();
    EXPECT_EQ(answer.name, "The  walk");
    EXPECT_EQ(answer.description, "slow");
    EXPECT_EQ(answer.commands, (std::vector<std::string>{"look", "", "  north"}));
    EXPECT_FALSE(answer.modified.empty());
    EXPECT_EQ(stored.name, "Walk") << "the record handed in is not changed";

    // With no record handed in, the fields start empty, and empty text yields an empty command
    // list, not a list with one empty command.
    TestScriptDialog empty(nullptr);
    EXPECT_TRUE(empty.name->IsEmpty());
    EXPECT_TRUE(empty.description->IsEmpty());
    EXPECT_TRUE(empty.commands->IsEmpty());
    EXPECT_TRUE(empty.value().commands.empty());
}

TEST(DevelopmentStudio, EveryTestActionButNewNeedsASelectedTest) {
    Project p;
    TestScript walk("Walk", {"look"});
    p.store.save_test(walk);
    // The run callback fails the test if it is reached, so the Run button is shown to stop at the
    // message and not merely to display it.
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore, [](const TestScript&) { ADD_FAILURE(); });
    for (wxButton* button : {studio.edit_button, studio.delete_button, studio.run_button, studio.export_button,
                             studio.compare_button}) {
        SCOPED_TRACE(button->GetLabel().utf8_string());
        Answers answers;
        answers.box(wxID_OK);
        EXPECT_EQ(run_modal(studio, [&] { click(button); }), wxID_ABORT);
        EXPECT_EQ(answers.met, std::vector<std::string>{"No test selected: Choose a test first."});
        EXPECT_EQ(answers.styles, std::vector<long>{wxOK | wxICON_INFORMATION });
    }
    Answers answers;
    answers.box(wxID_OK);
    // Restoring depends on the snapshot list and not on the tests, so it has a message of its own.
    EXPECT_EQ(run_modal(studio, [&] { click(studio.restore_button); }), wxID_ABORT);
    EXPECT_EQ(answers.met, std::vector<std::string>{"No snapshot selected: Choose a snapshot first."});
}

// The run is started from the open studio, which stays open: the run's
// progress and result come back to its test page and are heard there, and
// the run's build joins the history.
TEST(DevelopmentStudio, RunTestStartsTheRunAndTheStudioStaysOpenToShowItsResult) {
    Project p;
    TestScript walk("Walk", {"look", "# note", "north"});
    p.store.save_test(walk);
    int runs = 0;
    bool studio_open = false;
    TestScript ran("none");
    std::vector<std::string> spoken;
    // Passes each announcement to the callback, which stores it. spoken is declared earlier
    // because the callback refers to it for as long as this object lives.
    gui::SpokenAnnouncements speech([&](const std::string& text) { spoken.push_back(text); });
    {
        // The callback has to reach the studio, yet it is an argument of the studio's constructor.
        // The pointer breaks the circle: it is set right after construction, before any click can
        // start a run.
        DevelopmentStudioDialog* shown = nullptr;
        DevelopmentStudioDialog studio(nullptr, p.store, p.restore, [&](const TestScript& script) {
            ++runs;
            studio_open = shown && shown->IsModal();
            ran = script;
            // Adds a build while the studio is already open with an empty history. The row counted
            // further down can therefore appear only if the studio reloads the list after the run.
            p.store.record_build(true, 0, "", "", "Test build: Walk.", std::nullopt, 0, std::nullopt);
            shown->show_run_status("Running test: Walk...");
        });
        shown = &studio;
        EXPECT_EQ(studio.replay_note->GetLabel(),
                  "Run Test builds the project, feeds commands at real input prompts, and captures the transcript.");
        EXPECT_TRUE(studio.builds->IsEmpty());
        bool open_after = false;
        const int result = run_modal(studio, [&] {
            select(studio.tests, 0);
            click(studio.run_button);
            // The result comes later, while the studio is still open.
            studio.show_run_status("Test Walk completed: 2 of 2 commands sent.");
            open_after = studio.IsModal();
        });
        EXPECT_EQ(result, wxID_ABORT) << "nothing but Close ends it";
        EXPECT_TRUE(open_after);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(studio_open) << "called while the studio is shown";
        EXPECT_EQ(ran.name, "Walk");
        // The script arrives as it was stored, with "# note" still in it, so leaving out comment
        // lines is up to whoever runs the test.
        EXPECT_EQ(ran.commands, walk.commands);
        EXPECT_EQ(studio.run_status->GetLabel().utf8_string(), "Test Walk completed: 2 of 2 commands sent.");
        EXPECT_EQ(studio.builds->GetCount(), 1u) << "the run's build is listed";
        // The wording is compared only when no screen reader is running, so the test does not
        // depend on the machine's accessibility setup.
        if (!platform::screen_reader_running())
            EXPECT_EQ(spoken, (std::vector<std::string>{"Running test: Walk...",
                                                        "Test Walk completed: 2 of 2 commands sent."}));
    }

    // Without a callback the studio says so and stays open.
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore);
    EXPECT_EQ(studio.replay_note->GetLabel(), "Automated replay is unavailable in this player build.");
    Answers answers;
    answers.box(wxID_OK);
    EXPECT_EQ(run_modal(studio, [&] {
                  select(studio.tests, 0);
                  click(studio.run_button);
              }),
              wxID_ABORT);
    EXPECT_EQ(answers.met,
              std::vector<std::string>{"Testing unavailable: Automated replay is unavailable in this player build."});
}

TEST(DevelopmentStudio, ExportWritesTheCommandsWhereTheChooserSays) {
    Project p;
    // Exporting trims each line and drops blank lines and comments, so these four lines become
    // "north\nsouth\n". A script with nothing left, like the next one, gives a single line break
    // and not an empty file.
    TestScript script("north/south", {"  north ", "# back", "", "south"});
    p.store.save_test(script);
    TestScript quiet("Quiet", {"# nothing"});
    p.store.save_test(quiet);
    // An ordinary file where a folder would be needed. A path below it cannot be created whatever
    // the user's permissions, which gives the export a dependable failure.
    write_file(p.dir / "a file", "x");
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore);
    struct Seen {
        std::string name, wildcard, accessible;
        long style = 0;
    } seen;
    // Makes an answer that stands in for the user at the file chooser: it notes how the chooser
    // was set up, enters the wanted path and returns id.
    auto choose = [&seen](const fs::path& path, int id) {
        return [&seen, path, id](wxDialog& dialog) {
            auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
            // Read before the directory and file name are overwritten, so that this is the chooser
            // as the studio prepared it.
            seen = {chooser.GetFilename().utf8_string(), chooser.GetWildcard().utf8_string(),
                    chooser.GetName().utf8_string(), chooser.GetWindowStyle()};
            chooser.SetDirectory(path.parent_path().string());
            chooser.SetFilename(path.filename().string());
            return id;
        };
    };
    // Rows follow the order of names, so 0 is "north/south" and 1 is "Quiet". A second entry in
    // met is the beginning of the error box that the case expects.
    const struct {
        const char* what;
        int row;
        fs::path path;
        int id;
        std::vector<std::string> met;
        const char* bytes;  // nullptr: nothing written
    } cases[] = {
        {"the commands", 0, p.dir / "out" / "walk.txt", wxID_OK, {"Export test commands"}, "north\nsouth\n"},
        {"no commands", 1, p.dir / "out" / "quiet.txt", wxID_OK, {"Export test commands"}, "\n"},
        {"cancelled", 0, p.dir / "out" / "cancelled.txt", wxID_CANCEL, {"Export test commands"}, nullptr},
        {"below a file", 0, p.dir / "a file" / "walk.txt", wxID_OK,
         {"Export test commands", "Could not export test commands"}, nullptr},
    };
    fs::create_directories(p.dir / "out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers;
        answers.then(choose(c.path, c.id));
        // Only a failing export opens a second dialog. Queuing this for the others would leave an
        // unused answer and fail them.
        if (c.met.size() > 1) answers.box(wxID_OK);
        EXPECT_EQ(run_modal(studio, [&] {
                      select(studio.tests, c.row);
                      click(studio.export_button);
                  }),
                  wxID_ABORT);
        ASSERT_EQ(answers.met.size(), c.met.size());
        EXPECT_EQ(answers.met[0], c.met[0]);
        if (c.met.size() > 1) {
            // rfind with position 0 tests for a prefix. The rest of the message is left open
            // because it depends on the system's error text.
            EXPECT_EQ(answers.met[1].rfind(c.met[1] + ": ", 0), 0u) << answers.met[1];
        }
        if (c.bytes) {
            EXPECT_EQ(read_file(c.path), c.bytes);
        } else {
            EXPECT_FALSE(fs::exists(c.path));
        }
    }
    // Each chooser overwrites seen, so these checks look at the one from the last case.
    EXPECT_EQ(seen.wildcard, "Text files (*.txt)|*.txt");
    EXPECT_EQ(seen.accessible, "Export test commands");
    EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

TEST(DevelopmentStudio, TheSuggestedExportNameKeepsTheTestsName) {
    Project p;
    // The slash cannot be part of a file name and becomes a hyphen, while the colon and the spaces
    // stay. The suggestion is thus closer to the test's name than the store's own file names,
    // where "a b" turns into a-b.json.
    TestScript script("north/south: a walk", {"north"});
    p.store.save_test(script);
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore);
    std::string suggested;
    Answers answers;
    answers.then([&](wxDialog& dialog) {
        suggested = dynamic_cast<wxFileDialog&>(dialog).GetFilename().utf8_string();
        return int(wxID_CANCEL);
    });
    run_modal(studio, [&] {
        select(studio.tests, 0);
        click(studio.export_button);
    });
    EXPECT_EQ(suggested, "north-south: a walk.txt");
}

TEST(DevelopmentStudio, CompareLatestTranscriptsShowsTheComparison) {
    Project p;
    TestScript walk("Walk", {"look"});
    p.store.save_test(walk);
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore);
    // Replaces the transcripts of "Walk" with one file per text, the oldest first. Clearing the
    // folder keeps files of an earlier case from being counted.
    auto transcripts = [&](std::vector<std::string> texts) {
        fs::remove_all(p.store.transcripts_directory / "Walk");
        fs::create_directories(p.store.transcripts_directory / "Walk");
        int age = static_cast<int>(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i, --age) {
            fs::path file = p.store.transcripts_directory / "Walk" / ("run" + std::to_string(i) + ".txt");
            write_file(file, texts[i]);
            // Files written in quick succession can share a timestamp, which would leave their
            // order open. Three texts are therefore dated 3, 2 and 1 minutes back, making the last
            // one the newest.
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(age));
        }
    };
    struct Shown {
        std::string summary, differences;
    } shown;
    // Copies the texts while the window exists, since nothing is left to read once the studio's
    // handler has returned.
    auto comparison = [&shown](wxDialog& dialog) {
        auto& window = dynamic_cast<TranscriptCompareDialog&>(dialog);
        shown = {window.summary->GetLabel().utf8_string(), window.differences->GetValue().utf8_string()};
        return int(wxID_OK);
    };
    // The case with three transcripts shows that the oldest is ignored: "> jump" plays no part,
    // and the two halls differ in one line. The last case differs only by a byte that is not valid
    // UTF-8.
    const struct {
        const char* what;
        std::vector<std::string> texts;  // oldest first
        std::vector<std::string> met;
        const char* summary;
        const char* differences;  // nullptr: what compare_transcripts answers for the two newest
    } cases[] = {
        {"none", {}, {"Not enough transcripts: At least two captured transcripts are needed for comparison."}, "", ""},
        {"one", {"> look\n"}, {"Not enough transcripts: At least two captured transcripts are needed for comparison."},
         "", ""},
        {"identical", {"> look\nA hall.\n", "> look\nA hall.\n"}, {"Transcript comparison"}, "No differences.",
         "The transcripts are identical."},
        {"one replaced line, the two newest", {"> jump\n", "> look\nA hall.\n", "> look\nA storeroom.\n"},
         {"Transcript comparison"}, "0 added, 0 removed, 1 changed line.", nullptr},
        {"invalid UTF-8", {"> look\nA hall.\n", "> look\nA h\xff" "all.\n"}, {"Transcript comparison"},
         "0 added, 0 removed, 1 changed line.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        transcripts(c.texts);
        shown = {};
        Answers answers;
        // The first expected title decides the kind of answer: the comparison window has its texts
        // read, and a message box is simply closed.
        if (c.met[0] == "Transcript comparison")
            answers.then(comparison);
        else
            answers.box(wxID_OK);
        EXPECT_EQ(run_modal(studio, [&] {
                      select(studio.tests, 0);
                      click(studio.compare_button);
                  }),
                  wxID_ABORT);
        EXPECT_EQ(answers.met, c.met);
        EXPECT_EQ(shown.summary, c.summary);
        if (c.differences) {
            EXPECT_EQ(shown.differences, c.differences);
        } else {
            const std::size_t n = c.texts.size();
            // The expected text is computed from the same two newest transcripts, repaired first,
            // because the window also compares text whose invalid bytes have been replaced.
            TranscriptDiff diff =
                compare_transcripts(text::sanitize_utf8(c.texts[n - 2]), text::sanitize_utf8(c.texts[n - 1]));
            EXPECT_EQ(shown.differences, diff.unified_text);
        }
    }
    // Relies on the invalid UTF-8 case being last, as shown still holds its texts. The byte \xff
    // appears as the replacement character U+FFFD. The literal is split because the "a" of "all"
    // would otherwise be read as another hex digit.
    EXPECT_NE(shown.differences.find("+A h\xEF\xBF\xBD" "all."), std::string::npos) << shown.differences;

    // A transcript that is listed but cannot be read.
    transcripts({"> look\n"});
    // On Linux this target exists, but reading it from the start fails even for root, which file
    // permissions could not ensure. Together with the one real transcript it makes the two that a
    // comparison needs.
    fs::create_symlink("/proc/self/mem", p.store.transcripts_directory / "Walk" / "run9.txt");
    Answers answers;
    answers.box(wxID_OK);
    EXPECT_EQ(run_modal(studio, [&] {
                  select(studio.tests, 0);
                  click(studio.compare_button);
              }),
              wxID_ABORT);
    ASSERT_EQ(answers.met.size(), 1u);
    EXPECT_EQ(answers.met[0].rfind("Could not compare transcripts: The transcript ", 0), 0u) << answers.met[0];
}

TEST(DevelopmentStudio, TheComparisonReadsItsFilesBeforeItsWindowExists) {
    TempDir dir;
    write_file(dir / "one.txt", "> look\n");
    // wxWidgets keeps every top-level window in this list, so an equal count afterwards shows that
    // the failed constructor registered no window that outlived it.
    const std::size_t windows = wxTopLevelWindows.size();
    // The first file is readable and the second is missing, so the failure comes after part of the
    // reading has already succeeded.
    EXPECT_THROW(TranscriptCompareDialog(nullptr, dir / "one.txt", dir / "gone.txt"), IoError);
    EXPECT_EQ(wxTopLevelWindows.size(), windows) << "nothing left behind";
    TranscriptCompareDialog same(nullptr, dir / "one.txt", dir / "one.txt");
    EXPECT_EQ(same.GetTitle(), "Transcript comparison");
    EXPECT_EQ(same.summary->GetLabel(), "No differences.");
    EXPECT_EQ(same.differences->GetValue(), "The transcripts are identical.");
}

TEST(DevelopmentStudio, RestoringASnapshotAsksFirstAndThenEndsTheStudio) {
    Project p;
    write_file(p.source, "The Hall is a room.\n");
    fs::path snapshot = p.store.create_snapshot(p.source);
    bool shown_while_restoring = false;
    DevelopmentStudioDialog* current = nullptr;
    // Wraps the project's recording callback to note as well what state the studio is in at the
    // moment of the restore.
    RestoreCallback restore = [&](const fs::path& path) {
        p.restore(path);
        // The studio must still be open and modal here, because a restore that throws has to leave
        // it open. It may end itself only after the callback has returned.
        shown_while_restoring = current && current->IsShown() && current->IsModal();
    };
    // The question names the snapshot by the same text as its row in the list, so the user can
    // match the two.
    const std::string question =
        "Restore snapshot: Restore " + snapshot_row(snapshot) + "? Current unsaved source will be replaced.";
    {
        DevelopmentStudioDialog studio(nullptr, p.store, restore);
        current = &studio;
        EXPECT_EQ(rows(studio.snapshots), std::vector<std::string>{snapshot_row(snapshot)});
        EXPECT_NE(snapshot_row(snapshot), snapshot.stem().string()) << "read as a date and a time";
        Answers answers;
        answers.box(wxID_NO);
        EXPECT_EQ(run_modal(studio, [&] {
                      select(studio.snapshots, 0);
                      click(studio.restore_button);
                  }),
                  wxID_ABORT);
        EXPECT_EQ(answers.met, std::vector<std::string>{question});
        EXPECT_EQ(answers.styles, std::vector<long>{wxYES_NO | wxICON_WARNING }) << "Yes is the default";
        EXPECT_EQ(p.restores, 0);
        EXPECT_EQ(studio.snapshots->GetSelection(), 0);
    }
    {
        DevelopmentStudioDialog studio(nullptr, p.store, restore);
        current = &studio;
        Answers answers;
        // After Yes the result is wxID_OK and not wxID_ABORT: the studio ended itself, and
        // run_modal found nothing left to close.
        answers.box(wxID_YES);
        EXPECT_EQ(run_modal(studio, [&] {
                      select(studio.snapshots, 0);
                      click(studio.restore_button);
                  }),
                  wxID_OK);
        EXPECT_EQ(p.restores, 1);
        EXPECT_EQ(p.restored, std::vector<fs::path>{snapshot});
        EXPECT_TRUE(shown_while_restoring);
    }
    // A restore that fails is shown and the studio stays open.
    DevelopmentStudioDialog studio(nullptr, p.store, [](const fs::path&) {
        throw ValueError("The selected file is not a project snapshot.");
    });
    Answers answers;
    // Two boxes are expected: the question, then the error with the exception's message, which is
    // closed with OK.
    answers.box(wxID_YES);
    answers.box(wxID_OK);
    EXPECT_EQ(run_modal(studio, [&] {
                  select(studio.snapshots, 0);
                  click(studio.restore_button);
              }),
              wxID_ABORT);
    EXPECT_EQ(answers.met, (std::vector<std::string>{
                               question, "Could not restore snapshot: The selected file is not a project snapshot."}));
}

TEST(DevelopmentStudio, AStoreThatCannotWriteIsShownAndTheStudioStaysOpen) {
    Project p;
    // A folder occupies the name that a test called "Broken" would be saved under, so writing
    // fails without any change to permissions.
    fs::create_directories(p.store.tests_directory / "Broken.json");
    DevelopmentStudioDialog studio(nullptr, p.store, p.restore);
    Answers answers;
    answers.then(typed("Broken", "look"));
    answers.box(wxID_OK);
    EXPECT_EQ(run_modal(studio, [&] { click(studio.new_button); }), wxID_ABORT);
    ASSERT_EQ(answers.met.size(), 2u);
    EXPECT_EQ(answers.met[1].rfind("Could not save test: ", 0), 0u) << answers.met[1];
    // The message has to name the file concerned, so that the user can find what stands in the
    // way.
    EXPECT_NE(answers.met[1].find("Broken.json"), std::string::npos) << answers.met[1];
    // One style for two dialogs, since the editor is not a message box.
    EXPECT_EQ(answers.styles, std::vector<long>{wxOK | wxICON_ERROR });
    // The refused test is not listed, and neither is the folder, although its name ends in .json.
    EXPECT_TRUE(rows(studio.tests).empty());
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
