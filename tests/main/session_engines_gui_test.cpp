// The real main window playing a Glulx and a TADS 3 game with the engines
// that scripts/setup installs: opening text, a reply, a single key once the
// game asks for one, save and restore typed by the player, the automatic
// transcript, and a file that is no game, or is cut short, told in a box.
#include <string>
#include <vector>

#include <wx/window.h>

#include "adapters/registry.h"
#include "main/real_engines_window.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::count_of;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::write_file;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;

struct Kind {
    const char* name;
    const char* engine;
    fs::path story;
    const char* opening;
    const char* key_reply;
    const char* saved;
    const char* restored;
    const char* carrying;
};

const Kind KINDS[] = {
    {"Glulx", GLULX_ENGINE, fs::path(QUILL_FIXTURES_DIR) / "glulx" / "glk_checks.ulx", "Welcome to the checks.",
     "You pressed code 120.", "Ok.", "Ok.", "gold coin"},
    {"TADS 3", TADS3_ENGINE, fs::path(QUILL_FIXTURES_DIR) / "tads3" / "two_rooms.t3",
     "You are here to find the coin and reach the garden.", "You pressed x.", "Saved.", "Restored.",
     "You are carrying a gold coin."},
};

class WithEngines : public testing_support::RealEnginesWindow {
protected:
    void SetUp() override {
        std::error_code error;
        for (const Kind& kind : KINDS) {
            if (!fs::exists(PROGRAM_FOLDER / "engines" / kind.engine, error))
                GTEST_SKIP() << "the engines of the npm packages are not installed (scripts/setup installs them)";
        }
        RealEnginesWindow::SetUp();
    }
};

TEST_F(WithEngines, EachKindPlaysSavesAndRestoresInTheWindow) {
    for (std::size_t index = 0; index < std::size(KINDS); ++index) {
        const Kind& kind = KINDS[index];
        SCOPED_TRACE(kind.name);
        MainWindow& w = *window;
        prompter->answers = {true};  // the next launch replaces the game before
        w.launch_game(kind.story);
        ASSERT_TRUE(shows(kind.opening) && at_prompt()) << output();

        ASSERT_TRUE(play("take coin", "Taken.")) << output();
        EXPECT_EQ(count_of(output(), "take coin"), 1u) << "shown once, as the player's command\n" << output();

        // One key, once the game has said it wants one, and no stray command
        // after it.
        w.queue_command("presskey");
        ASSERT_TRUE(shows("Press any key.")) << output();
        ASSERT_TRUE(pump_until([&] { return w.game_session->input_mode() == INPUT_MODE_CHAR; },
                               std::chrono::seconds(20)));
        w.game_session->send_single_key("x");
        ASSERT_TRUE(shows(kind.key_reply) && at_prompt()) << output();

        prompter->typed = {std::string("coin ") + kind.name};
        prompter->answers = {true};
        const std::size_t saved_before = count_of(output(), kind.saved);
        w.queue_command("save");
        ASSERT_TRUE(shows(kind.saved, saved_before + 1) && at_prompt()) << output();
        const fs::path file = save / (std::string("coin ") + kind.name + ".sav");
        EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 0) << file;

        ASSERT_TRUE(play("drop coin", "Dropped.")) << output();
        // The saves are listed by name: each kind's own comes in its place.
        prompter->picks = {static_cast<int>(index)};
        prompter->choices.clear();
        const std::size_t restored_before = count_of(output(), kind.restored);
        w.queue_command("restore");
        ASSERT_TRUE(shows(kind.restored, restored_before + 1) && at_prompt()) << output();
        ASSERT_FALSE(prompter->choices.empty());
        ASSERT_EQ(prompter->choices.back().items.size(), index + 1);
        EXPECT_EQ(prompter->choices.back().items[index], file.filename().string()) << "the restore list finds the save";
        ASSERT_TRUE(play("inventory", kind.carrying)) << output();

        // The automatic transcript holds each save and restore once.
        const std::string transcript = read_file(*w.game_session->automatic_transcript_path());
        EXPECT_EQ(count_of(transcript, "> save\n"), 1u) << transcript;
        EXPECT_EQ(count_of(transcript, "> restore\n"), 1u) << transcript;
        EXPECT_EQ(count_of(transcript, "take coin"), 1u) << transcript;
        EXPECT_TRUE(prompter->messages.empty()) << prompter->messages[0].text;
        EXPECT_TRUE(w.game_session->runtime_errors.empty()) << w.game_session->runtime_errors[0];
    }
}

TEST_F(WithEngines, AFileThatIsNoGameOfItsKindIsToldInABox) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;
    };
    const Case cases[] = {
        {"noise.ulx", "not a story at all", "is not a Glulx game: it does not start with a Glulx game's mark."},
        {"zcode.ulx", std::string("\x05\x00\x00\x00", 4) + std::string(60, '\0'), "it looks like a Z-machine game"},
        {"noise.t3", "not a story at all", "is not a TADS game"},
        // Cut short, it would keep the engine busy for ever.
        {"cut.t3", read_file(KINDS[1].story).substr(0, 3000), "is cut short (it ends inside its \"CPPG\" block)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path story = save / c.name;
        write_file(story, c.bytes);
        prompter->messages.clear();
        window->launch_game(story);
        ASSERT_TRUE(pump_until([&] { return !prompter->messages.empty(); }, std::chrono::seconds(20)));
        EXPECT_NE(prompter->messages[0].text.find(c.says), std::string::npos) << prompter->messages[0].text;
        EXPECT_EQ(prompter->messages[0].caption, "Interpreter message");
        EXPECT_EQ(window->panel->GetName().utf8_string(), "Choose game format") << "back on the home screen";
    }
}

}  // namespace
}  // namespace quill
