// The real main window over the three engines of the program folder, under
// faults a user meets: a paste far longer than the game's command line takes,
// Quit while a save is still being written (a slow disk, stood in for by the
// fronts' test hook that holds the final flush of every file they write), and
// keys typed on after Quit.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "main/real_engines_window.h"
#include "support/scoped_environment.h"
#include "support/two_rooms.h"
#include "util/regex.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::count_of;
using testing_support::pump_until;
using testing_support::TempDir;

struct Kind {
    const char* name;
    const char* story;  // in the fixtures; empty: the two-room game, compiled
    const char* look;   // part of its answer to "look"
};

const Kind KINDS[] = {
    {"Z-machine", "", "You stand in a draughty entrance hall."},
    {"Glulx", "glulx/glk_checks.ulx", "A bare hall."},
    {"TADS 3", "tads3/two_rooms.t3", "A plain hall."},
};

class EngineFaults : public testing_support::RealEnginesWindow {
protected:
    void SetUp() override {
        if (const std::optional<std::string> missing = testing_support::three_kinds_missing()) GTEST_SKIP() << *missing;
        two_rooms = testing_support::compile_two_rooms(games.path());
        RealEnginesWindow::SetUp();
        window->settings.automatic_transcripts = false;
    }

    fs::path story(const Kind& kind) {
        return *kind.story ? fs::path(QUILL_FIXTURES_DIR) / kind.story : two_rooms;
    }
    void launch(const Kind& kind) {
        prompter->answers = {true};  // a game still running is replaced
        window->launch_game(story(kind));
        ASSERT_TRUE(shows(kind.look) && at_prompt()) << output();
    }
    // Launches the game over a slow disk, where each file the engine writes
    // takes four seconds to reach the disk, and saves it as `name`; returns
    // once the engine is writing: its file waits, whole but not yet flushed.
    void save_slowly(const Kind& kind, const std::string& name) {
        {
            testing_support::ScopedEnvironment slow_disk;
            slow_disk.set("QUILL_TEST_HOLD_FINAL_FSYNC_MS", "4000");
            launch(kind);
        }
        prompter->typed = {name};
        window->queue_command("save");
        ASSERT_TRUE(pump_until([&] { return engine_writing(); })) << output();
    }
    // A temporary file of the engine's holds the save's bytes: the trial of
    // whether the file can be written holds only zeros.
    bool engine_writing() {
        for (const std::string& name : partial_files()) {
            std::ifstream in(save.path() / name, std::ios::binary);  // it may be gone already
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (bytes.find_first_not_of('\0') != std::string::npos) return true;
        }
        return false;
    }
    bool heard(const std::string& text) {
        return pump_until([&] {
            return std::any_of(spoken->calls.begin(), spoken->calls.end(),
                               [&](const auto& call) { return call.first.find(text) != std::string::npos; });
        });
    }
    bool on_home_screen() {
        return pump_until([&] { return !window->game_session->game_screen_active(); }, std::chrono::seconds(30));
    }
    // The temporary files of the engines' writes in the save folder.
    std::vector<std::string> partial_files() {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(save.path(), error), end; !error && entry != end; entry.increment(error))
            if (entry->path().extension() == ".part") names.push_back(entry->path().filename().string());
        return names;
    }

    TempDir games;
    fs::path two_rooms;
};

TEST_F(EngineFaults, APasteLongerThanTheGamesLineIsCutToItAndToldAndTheGameGoesOn) {
    const Regex told(R"(\[The game takes at most (\d+) characters in a line: the last ([\d,]+) characters of yours )"
                          R"(were left out\.\])");
    for (const Kind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        launch(kind);
        spoken->calls.clear();
        const std::size_t before = count_of(output(), "characters of yours were left out.]");
        window->queue_command(std::string(100 * 1024, 'x'));
        ASSERT_TRUE(shows("characters of yours were left out.]", before + 1) && at_prompt()) << output();
        const std::string shown = output();
        const std::optional<Match> match = told.search(shown);
        ASSERT_TRUE(match) << shown;
        const int kept = std::stoi(std::string(match->group(1)));
        std::string dropped(match->group(2));
        dropped.erase(std::remove(dropped.begin(), dropped.end(), ','), dropped.end());
        EXPECT_GT(kept, 0);
        EXPECT_EQ(kept + std::stoi(dropped), 100 * 1024) << "what was kept and what was cut make the whole line";
        EXPECT_TRUE(heard("characters of yours were left out."));

        // The game goes on: the next command is answered.
        const std::size_t looks = count_of(output(), kind.look);
        window->queue_command("look");
        ASSERT_TRUE(shows(kind.look, looks + 1) && at_prompt()) << output();
        EXPECT_TRUE(window->game_session->game_screen_active());
        EXPECT_TRUE(prompter->messages.empty()) << prompter->messages.front().text;
    }
}

TEST_F(EngineFaults, QuitWhileASaveIsWrittenWaitsForItOrTellsThatItWasNotWritten) {
    for (const Kind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        for (const fs::path& file : {save.path() / "slow.sav", save.path() / "cut.sav"}) fs::remove(file);
        prompter->messages.clear();
        // Quit answered while the save is under way: the question says so,
        // the game stays until the save is written, and the user hears it was.
        ASSERT_NO_FATAL_FAILURE(save_slowly(kind, "slow"));
        prompter->answers = {true};
        spoken->calls.clear();
        window->game_session->quit_game();
        ASSERT_FALSE(prompter->questions.empty());
        EXPECT_EQ(prompter->questions.back(),
                  std::make_pair(std::string("Your save is still being written. Quit the current game once it is "
                                             "written and return to the home screen?"),
                                 std::string("Quit game")));
        EXPECT_TRUE(heard("The game will be quit once your save is written. Press Ctrl+Q again to quit at once."));
        EXPECT_TRUE(window->game_session->game_screen_active()) << "the game waits for its save";
        ASSERT_TRUE(on_home_screen());
        EXPECT_TRUE(heard("Your save was written."));
        EXPECT_TRUE(fs::is_regular_file(save.path() / "slow.sav"));
        EXPECT_TRUE(prompter->messages.empty()) << prompter->messages.front().text;

        // Quit pressed again while it waits: at once, and the user is told
        // the save was not written.
        ASSERT_NO_FATAL_FAILURE(save_slowly(kind, "cut"));
        prompter->answers = {true};
        window->game_session->quit_game();
        window->game_session->quit_game();
        EXPECT_FALSE(window->game_session->game_screen_active());
        ASSERT_EQ(prompter->messages.size(), 1u);
        EXPECT_EQ(prompter->messages[0].text, "Your save cut.sav was not written, so an earlier save of that name is "
                                              "as it was.");
        EXPECT_EQ(prompter->messages[0].caption, "Save not written");
        EXPECT_FALSE(fs::exists(save.path() / "cut.sav"));
        EXPECT_FALSE(partial_files().empty()) << "the stopped engine left its file half written";

        // What the stopped engine left half written is cleared by the next
        // game's first write there, which a name taken never fails.
        launch(kind);
        prompter->typed = {"after"};
        window->queue_command("save");
        ASSERT_TRUE(pump_until([&] { return fs::exists(save.path() / "after.sav"); })) << output();
        ASSERT_TRUE(at_prompt());
        EXPECT_EQ(partial_files(), std::vector<std::string>{}) << "nothing half written is left";
        fs::remove(save.path() / "after.sav");
    }
}

TEST_F(EngineFaults, KeysTypedOnAfterQuitDoNotPressTheHomeScreensButtonsUnheard) {
    launch(KINDS[0]);
    prompter->answers = {true};
    window->queue_command("quit");
    ASSERT_FALSE(window->game_session->game_screen_active());
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(window->panel->GetName().utf8_string(), "Choose game format") << "the Enter typed on was dropped";

    // Once the home screen could be heard, its keys work.
    ASSERT_TRUE(pump_until([&] { return !window->game_session->keys_held(); }));
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(pump_until([&] { return window->panel->GetName().utf8_string() == "Z-machine games"; }))
        << window->panel->GetName().utf8_string();
}

}  // namespace
}  // namespace quill
