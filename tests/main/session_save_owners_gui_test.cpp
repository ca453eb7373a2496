// The real main window over the program folder's Z-machine and Glulx engines,
// both of which save as Quetzal files into the one save folder: the restore
// list offers a game only its own story's saves (and any file whose story
// cannot be told), and saving over another story's save says so first.
#include <string>
#include <vector>

#include <wx/window.h>

#include "adapters/registry.h"
#include "main/real_engines_window.h"
#include "support/two_rooms.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::write_file;

class SaveOwners : public testing_support::RealEnginesWindow {
protected:
    void SetUp() override {
        if (const std::optional<std::string> missing = testing_support::three_kinds_missing()) GTEST_SKIP() << *missing;
        zcode = testing_support::compile_two_rooms(games.path());
        RealEnginesWindow::SetUp();
    }

    // Launches `story` in place of whatever runs and waits for its first prompt.
    bool start(const fs::path& story, const std::string& opening) {
        prompter->answers = {true};
        window->launch_game(story);
        return shows(opening) && at_prompt();
    }

    // Saves as the player does, under `name`, answering the overwrite question with `overwrite`.
    bool save_as(const std::string& name, bool overwrite = false) {
        prompter->typed = {name};
        prompter->answers = {overwrite};
        const std::size_t before = testing_support::count_of(output(), "Ok.");
        window->queue_command("save");
        return shows("Ok.", before + 1) && at_prompt();
    }

    // The restore list the game offers, left without a choice.
    std::vector<std::string> restore_list() {
        const std::size_t before = prompter->choices.size();
        prompter->picks = {std::nullopt};
        window->queue_command("restore");
        if (!pump_until([&] { return prompter->choices.size() > before; }, std::chrono::seconds(20))) return {"(none)"};
        return prompter->choices.back().items;
    }

    testing_support::TempDir games;
    fs::path zcode;
    const fs::path glulx = fs::path(QUILL_FIXTURES_DIR) / "glulx" / "glk_checks.ulx";
};

TEST_F(SaveOwners, EachGameIsOfferedItsOwnSavesAndIsToldOfAnotherStorysSave) {
    const std::string notes = "kept by hand, no saved game";
    write_file(save.path() / "notes.sav", notes);

    ASSERT_TRUE(start(zcode, "You have come to the old house at last.")) << output();
    ASSERT_TRUE(save_as("castle")) << output();
    const std::string zcode_save = read_file(save.path() / "castle.sav");
    ASSERT_EQ(zcode_save.substr(0, 4), "FORM");

    ASSERT_TRUE(start(glulx, "Welcome to the checks.")) << output();
    // The Z-machine game's save is not this story's; the file whose story
    // cannot be told is still offered.
    EXPECT_EQ(restore_list(), std::vector<std::string>{"notes.sav"});

    // Asked before the other story's save would be written over, and kept on No.
    prompter->questions.clear();
    prompter->typed = {"castle"};
    prompter->answers = {false};
    window->queue_command("save");
    ASSERT_TRUE(pump_until([&] { return !prompter->questions.empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(prompter->questions.back().first,
              "castle.sav already exists and holds a saved game of another story. Overwrite it?");
    EXPECT_EQ(prompter->questions.back().second, "Confirm overwrite");
    ASSERT_TRUE(at_prompt());
    EXPECT_EQ(read_file(save.path() / "castle.sav"), zcode_save);

    ASSERT_TRUE(save_as("castle glulx")) << output();
    // Its own save over again is asked in the usual words.
    prompter->questions.clear();
    ASSERT_TRUE(save_as("castle glulx", true)) << output();
    ASSERT_FALSE(prompter->questions.empty());
    EXPECT_EQ(prompter->questions.back().first, "castle glulx.sav already exists. Overwrite it?");
    EXPECT_EQ(restore_list(), (std::vector<std::string>{"castle glulx.sav", "notes.sav"}));

    // And the Z-machine game, started again, finds its own and not the Glulx game's.
    ASSERT_TRUE(start(zcode, "You have come to the old house at last.")) << output();
    EXPECT_EQ(restore_list(), (std::vector<std::string>{"castle.sav", "notes.sav"}));
    prompter->picks = {0};
    const std::size_t before = testing_support::count_of(output(), "Ok.");
    window->queue_command("restore");
    EXPECT_TRUE(shows("Ok.", before + 1) && at_prompt()) << output();
    EXPECT_EQ(read_file(save.path() / "notes.sav"), notes);
    EXPECT_TRUE(window->game_session->runtime_errors.empty()) << window->game_session->runtime_errors[0];
}

}  // namespace
}  // namespace quill
