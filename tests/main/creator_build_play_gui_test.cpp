// The creator's build, play and saved test runs end to end: the creator
// opened from the real player window, a toolchain manifest in the save folder
// whose first step stands in for Inform 7 and whose second is Debian's
// inform6, and the built game played by dfrotz in the player.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <wx/choicdlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "creator_ui/inform/creator_services.h"
#include "creator_ui/inform/dialogs/build_results_dialog.h"
#include "creator_ui/inform/dialogs/development_studio_dialog.h"
#include "creator_ui/inform/main_window.h"
#include "creator_ui/inform/project_storage.h"
#include "dialogs/expect_dialog.h"
#include "main/main_window.h"
#include "main/session_fakes.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"
#include "util/json_file.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using creator_ui::CreatorWindow;
using testing_support::ExpectDialog;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::RecordingSpeech;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;
const fs::path FAKE = fs::path(QUILL_TOOLS_DIR) / "fake_inform";
const fs::path FIXTURES = fs::path(QUILL_FIXTURES_DIR) / "inform_build";
// Printed by the game built from cellar.inf. Seeing it in the player shows that the build, the
// launch and the interpreter all worked, so it has to match the fixture's text.
const std::string CELLAR_TEXT = "A low cellar with a brass lamp on the floor.";

// The manifest of the save folder: the stand-in writes `fixture` as the
// Inform 6 source, then the real compiler builds it for the Z-machine.
void write_toolchain(const fs::path& save_folder, const std::string& fixture) {
    // The first step gets the fixture's whole text as an argument and writes it to Build/auto.inf;
    // the second compiles that same file into the output. The two paths have to name one file, the
    // first relative and the second through {project}. "-v8", the .z8 output and the name of the
    // manifest all belong to the same format.
    const ordered_json manifest = {
        {"output", "Build/output.z8"},
        {"steps",
         {{{"name", "Inform 7 translation"},
           {"executable", FAKE.string()},
           {"args", {"--write", "Build/auto.inf", read_file(FIXTURES / fixture)}}},
          {{"name", "Inform 6 compilation"},
           {"executable", testing_support::INFORM6.string()},
           {"args",
            {"-E2wSDv8", "+include_path=" + testing_support::INFORM6_LIBRARY.string(), "{project}/Build/auto.inf",
             "{output}"}}}}},
    };
    // The "z8" in the name matches the output format the tests select, either in the dialog or
    // directly on the project.
    write_file(save_folder / "toolchain-z8.json", dump_json(manifest));
}

// Starts a real player window, opens the creator from it and loads a project that was saved to
// disk. The tests then work through the creator's commands and watch the status line, the player's
// output, the transcripts and the recorded speech.
class CreatorFromThePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves both windows unmade, but TearDown still runs, which is why it
        // checks each of them first.
        if (!testing_support::have_inform6_and_dfrotz(PROGRAM_FOLDER))
            GTEST_SKIP() << testing_support::NO_INFORM6_OR_DFROTZ;
        MainWindowOptions options;
        options.application_directory = PROGRAM_FOLDER;
        options.speech = &speech;
        options.prompter = prompter;
        options.shut_down_updates = [] {};
        player = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
        ASSERT_TRUE(pump_until([&] { return player->IsShownOnScreen(); }));
        player->open_creator();
        // Asked again, the creator gives back the window it has open.
        creator = creator_ui::open_creator(player, "unused", "unused");
        ASSERT_TRUE(creator);
        // The player supplies these two callbacks when it opens the creator; previewing a game and
        // running a saved test depend on them.
        ASSERT_TRUE(creator->play_game && creator->run_test_game) << "the player hands over both operations";
        ASSERT_TRUE(pump_until([&] { return creator->IsShownOnScreen(); }));
        creator_ui::CreatorProject made = creator_ui::create_project(save / "stories", "Cellar", "");
        // Long enough for the compiler's line numbers to be lines of the editor.
        for (int line = 1; line <= 30; ++line) made.source += "[Line " + std::to_string(line) + ".]\n";
        // Saved and then opened again by its folder, so the creator works on what is on disk,
        // including the lines added above.
        creator_ui::save_project(made);
        root = made.root;
        creator->_load_project(creator_ui::open_project(root));
    }
    void TearDown() override {
        if (creator) creator->Destroy();
        if (player) player->Destroy();
        // Destroying a top-level window only queues its deletion. Turning the event loop here lets
        // that happen while the speech service, the prompter and the save folder still exist.
        pump_once();
    }

    // Gives an empty string when the player or the control is gone, so it can be used in a polling
    // condition or a failure message at any time.
    std::string game_output() { return player && player->t2 ? player->t2->GetValue().utf8_string() : ""; }
    // Needs the creator window to be open.
    std::string status() { return creator->creator_status->GetLabel().utf8_string(); }
    // Looks up the runs of the test called "smoke", the name the tests here give their script.
    std::vector<fs::path> transcripts() {
        return creator_ui::DevelopmentStore(root).list_transcripts("smoke");
    }

    // Declared first and so destroyed last, after the members that may still use the folder.
    TempDir save;
    fs::path root;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    // Hands the service the same recorder the tests read afterwards. `spoken` has to be declared
    // before it, because members are initialised in that order.
    SpeechService speech{[o = spoken] { return o; }};
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    // Weak references, because wxWidgets deletes the windows itself. They turn null when that
    // happens, and both TearDown and the tests rely on it.
    wxWeakRef<MainWindow> player;
    wxWeakRef<CreatorWindow> creator;
};

TEST_F(CreatorFromThePlayer, PreviewBuildsTheZMachineGameAndThePlayerOpensIt) {
    write_toolchain(save.path(), "cellar.inf");
    // Not a valid index, so the 0 expected below can only have been read from the dialog, where
    // the first format was preselected.
    int preselected = -1;
    wxTEST_DIALOG(creator->_run_command(creator_ui::CreatorCommand::CHOOSE_OUTPUT_FORMAT), ExpectDialog<wxSingleChoiceDialog>([&](wxSingleChoiceDialog& d) {
                      preselected = d.GetSelection();
                      EXPECT_EQ(d.GetName().utf8_string(), "Choose parser output format");
                      EXPECT_EQ(d.GetTitle().utf8_string(), "Output format");
                      d.SetSelection(1);
                      return static_cast<int>(wxID_OK);
                  }));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(status(), "Build output set to Z-machine Version 8.");
    // Read again from disk: choosing a format saves the project at once.
    EXPECT_EQ(creator_ui::open_project(root).output_format, "z8");

    // F9 is pressed where the author works: in the creator's explorer.
    creator->Raise();
    // The focus has to be in the creator before the preview starts, because the end of the test
    // expects it to return there.
    ASSERT_TRUE(pump_until([&] { return creator->IsActive(); }));
    creator->structure->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == creator.get(); }));
    creator->_run_command(creator_ui::CreatorCommand::PREVIEW_PLAY);
    // Checked without waiting, as the build finishes inside the command. The game's text arrives
    // later through the event loop and has to be waited for.
    EXPECT_EQ(status(), "Game opened in the player. Close it to continue editing.");
    EXPECT_TRUE(fs::exists(root / "Build" / "output.z8"));
    EXPECT_TRUE(pump_until([&] { return game_output().find(CELLAR_TEXT) != std::string::npos; },
                           std::chrono::seconds(20)))
        << game_output();
    const std::vector<creator_ui::BuildRecord> builds = creator_ui::DevelopmentStore(root).list_builds();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_TRUE(builds[0].success);

    // Played in the player and quit there, the game gives the focus back to
    // the creator window it was started from, not to the player's home screen.
    player->Raise();
    // The player is made the active window first, so that the creator being active afterwards is a
    // change brought about by quitting the game.
    ASSERT_TRUE(pump_until([&] { return player->IsActive(); })) << "the player is where the game is played";
    player->game_session->quit_game(false);
    EXPECT_TRUE(pump_until([&] { return creator && creator->IsActive(); }, std::chrono::seconds(5)));
}

TEST_F(CreatorFromThePlayer, TheRealCompilersProblemsLeadToTheirLine) {
    write_toolchain(save.path(), "broken.inf");
    // Set on the loaded project directly, which avoids the format dialog and picks the manifest
    // written above.
    creator->project->output_format = "z8";
    std::vector<std::string> first;
    wxTEST_DIALOG(creator->_run_command(creator_ui::CreatorCommand::BUILD_GAME),
                  ExpectDialog<creator_ui::dialogs::BuildResultsDialog>([&](creator_ui::dialogs::BuildResultsDialog& d) {
                      // Copied out as text while the dialog is open, because the expectations run
                      // after it has closed.
                      for (const creator_ui::BuildProblem& p : d.problems)
                          first.push_back(p.severity + " " + std::to_string(p.line) + " " + p.message);
                      // What activating the row does, short of ending a modal loop the hook never began.
                      if (!d.problems.empty()) d.on_jump(d.problems[0].line);
                      return static_cast<int>(wxID_OK);
                  }));
    ASSERT_FALSE(first.empty());
    // The space after 17 keeps a line such as 170 from matching.
    EXPECT_NE(first[0].find("error 17 "), std::string::npos) << first[0];
    EXPECT_NE(first[0].find("No such constant as \"Celar\""), std::string::npos) << first[0];
    long column = 0, line = 0;
    creator->editor->PositionToXY(creator->editor->GetInsertionPoint(), &column, &line);
    EXPECT_EQ(line, 16) << "the caret at the start of line 17";
    EXPECT_EQ(column, 0);
    // rfind with position 0 tests for a beginning, which leaves the number of problems open.
    EXPECT_EQ(status().rfind("Build failed with ", 0), 0u) << status();
}

TEST_F(CreatorFromThePlayer, ASavedTestRunsThroughThePlayerAndTheSecondRunIsCompared) {
    write_toolchain(save.path(), "cellar.inf");
    creator->project->output_format = "z8";
    // The line starting with "#" is a note and is not sent to the game, so three lines count as "2
    // of 2" commands.
    const creator_ui::TestScript script("smoke", {"examine lamp", "# a note", "look"});

    std::vector<std::string> boxes;
    // run_saved_test returns while the test is still running, and the result box appears later
    // from the event loop. The waiting has to stay inside this statement, because the box is
    // answered only as long as the expectation is in force.
    wxTEST_DIALOG(
        {
            creator->run_saved_test(script);
            EXPECT_EQ(status(), "Running test: smoke...");
            EXPECT_TRUE(pump_until([&] { return !boxes.empty(); }, std::chrono::seconds(30))) << game_output();
        },
        ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
            boxes.push_back(box.GetTitle().utf8_string() + ": " + box.GetMessage().utf8_string());
            return static_cast<int>(wxID_OK);
        }));
    ASSERT_EQ(transcripts().size(), 1u);
    const std::string transcript = read_file(transcripts()[0]);
    EXPECT_NE(transcript.find("The lamp is old but polished."), std::string::npos) << transcript;
    // Headed by the story's name, not by the build's file name "output".
    EXPECT_EQ(transcript.rfind("Cellar\nTranscript created ", 0), 0u) << transcript;
    // The creator's own results are spoken (no screen reader runs here); the
    // game's text and its prompts are not.
    for (const auto& [text, interrupt] : spoken->calls) {
        EXPECT_EQ(text.find("Prompt"), std::string::npos) << "a test run speaks no prompt: " << text;
        EXPECT_EQ(text.find("lamp"), std::string::npos) << "a test run speaks none of the game's text: " << text;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Test result: Test: smoke\nResult: Passed\nCommands sent: 2 of 2\n", 0), 0u)
        << boxes[0];
    EXPECT_EQ(status(), "Test smoke completed: 2 of 2 commands sent.");

    // This run finds the transcript of the first one, so the result box also asks about a
    // comparison. Answering yes opens the second dialog, which alone sets the flag, so the wait
    // ends only when the comparison has come up.
    bool compared = false;
    wxTEST_DIALOG(
        {
            creator->run_saved_test(script);
            EXPECT_TRUE(pump_until([&] { return compared; }, std::chrono::seconds(30))) << game_output();
        },
        ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
            EXPECT_NE(box.GetMessage().utf8_string().find("\n\nCompare this transcript with the previous run?"),
                      std::string::npos);
            return static_cast<int>(wxID_YES);
        }),
        ExpectDialog<creator_ui::dialogs::TranscriptCompareDialog>(
            [&](creator_ui::dialogs::TranscriptCompareDialog&) {
                compared = true;
                return static_cast<int>(wxID_OK);
            }));
    EXPECT_EQ(transcripts().size(), 2u);
}

// Run test in the studio: the studio stays open while the player runs the
// test, its test page shows and speaks the result, and the result's box
// stands over the studio, where the focus comes back.
TEST_F(CreatorFromThePlayer, RunTestInTheStudioLeavesItOpenWithTheResultShownThere) {
    write_toolchain(save.path(), "cellar.inf");
    creator->project->output_format = "z8";
    creator_ui::TestScript smoke("smoke", {"examine lamp", "look"});
    // Stored before the studio opens, so that its list has the test as entry 0.
    creator_ui::DevelopmentStore(root).save_test(smoke);

    // A hook of its own, because the studio has to run its modal loop for real. Returning
    // wxID_NONE lets a dialog open as usual; the boxes that follow are answered with OK without
    // being shown, after their title and parent have been noted.
    struct Boxes : wxModalDialogHook {
        creator_ui::dialogs::DevelopmentStudioDialog* studio = nullptr;
        std::vector<std::string> shown;
        bool over_studio = false;
        int Enter(wxDialog* dialog) override {
            if (auto* opened = dynamic_cast<creator_ui::dialogs::DevelopmentStudioDialog*>(dialog)) {
                studio = opened;
                return wxID_NONE;
            }
            shown.push_back(dialog->GetTitle().utf8_string());
            over_studio = studio && dialog->GetParent() == studio;
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } boxes;
    boxes.Register();
    bool open_after_run = false;
    std::string shown_there;
    // Arranged before the command that opens the studio, because that command does not return
    // until the studio closes. These steps run from the studio's own modal loop.
    testing_support::when_ready([&] { return boxes.studio && boxes.studio->IsModal(); }, [&] {
        auto* studio = boxes.studio;
        studio->tests->SetSelection(0);
        // Sends the button the event a click would produce, with the button as its source, so its
        // own handler runs.
        wxCommandEvent click(wxEVT_BUTTON, studio->run_button->GetId());
        click.SetEventObject(studio->run_button);
        studio->run_button->ProcessWindowEvent(click);
        // `studio` is captured by value because it is a local of the outer function, which has
        // returned by the time this one runs. The rest are locals of the test and live until the
        // command below returns.
        testing_support::when_ready([&] { return !boxes.shown.empty(); }, [&, studio] {
            open_after_run = studio->IsModal();
            shown_there = studio->run_status->GetLabel().utf8_string();
            // Ends the modal loop, which lets the command that opened the studio return. The label
            // and the modal state are read before this.
            studio->EndModal(wxID_CLOSE);
        }, std::chrono::seconds(30));
    });
    creator->_run_command(creator_ui::CreatorCommand::SHOW_DEVELOPMENT_STUDIO);
    boxes.Unregister();
    EXPECT_TRUE(open_after_run) << "the studio stayed open through the run";
    EXPECT_EQ(shown_there, "Test smoke completed: 2 of 2 commands sent.");
    // One box, the result; a first run has nothing to compare with.
    EXPECT_EQ(boxes.shown, std::vector<std::string>{"Test result"});
    EXPECT_TRUE(boxes.over_studio);
    EXPECT_EQ(transcripts().size(), 1u);
    bool heard = false;
    for (const auto& [text, interrupt] : spoken->calls) heard = heard || text == shown_there;
    EXPECT_TRUE(heard) << "the result is spoken";
}

TEST_F(CreatorFromThePlayer, ACompletionThatOutlivesTheCreatorTouchesNothing) {
    creator_ui::TestRunCompleteCallback done;
    {
        // The shell lives only inside this block, so the completion has to work without the object
        // that made it.
        creator_ui::WindowCreatorShell shell(*creator);
        done = shell.test_run_completion(root, "smoke");
    }
    // Posted, not run at once.
    std::vector<std::string> boxes;
    wxTEST_DIALOG(
        {
            done(TestRunOutcome{});
            EXPECT_TRUE(transcripts().empty());
            EXPECT_TRUE(pump_until([&] { return !boxes.empty(); }, std::chrono::seconds(5)));
        },
        ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
            boxes.push_back(box.GetTitle().utf8_string());
            return static_cast<int>(wxID_OK);
        }));
    EXPECT_EQ(transcripts().size(), 1u);
    EXPECT_EQ(boxes, std::vector<std::string>{"Test result"});

    // Called once the window is gone, and posted just before it goes.
    done(TestRunOutcome{});
    // The call just above has been posted but not handled when the window is told to go, so it
    // arrives with no creator left. The call after the assertion covers a completion that starts
    // when the window is already gone.
    creator->Destroy();
    pump_until([&] { return !creator; });
    ASSERT_FALSE(creator);
    done(TestRunOutcome{});
    // The condition is never true, so this simply runs the event loop for 300 milliseconds, time
    // enough for a stray completion to write a second transcript.
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(transcripts().size(), 1u);
}

}  // namespace
}  // namespace quill
