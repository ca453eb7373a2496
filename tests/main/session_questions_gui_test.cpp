// A game that asks as some public games do, in each format, played in the
// real main window with the program folder's engines: "Press Enter to begin."
// waits for Enter alone, "Your name: " and "Enter the door code> " do not end
// their line, and a command typed ahead of a wait for one key. What is shown,
// kept in the automatic transcript and spoken, in order.
#include <algorithm>
#include <string>
#include <vector>

#include <wx/textctrl.h>

#include "adapters/registry.h"
#include "main/real_engines_window.h"
#include "support/two_rooms.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A format, its engine in the program folder, and what its player says.
struct Kind {
    const char* name;
    const char* engine;
    // The status line as it is said once the player has moved `moves`
    // times; nothing for a format whose player shows none.
    std::string (*status)(int moves);
    // What the game says after the player's own save and restore; nothing
    // for a game that cannot.
    const char* saved;
    const char* restored;
};

const Kind KINDS[] = {
    {"Z-machine", FROTZ_ENGINE, [](int moves) { return "Porch Score: 0 Moves: " + std::to_string(moves); }, "Ok.", "Ok."},
    // Its padding of some fifty blanks is one pause.
    {"Glulx", GLULX_ENGINE, [](int moves) { return "Porch, Moves: " + std::to_string(moves); }, nullptr, nullptr},
    {"TADS 3", TADS3_ENGINE, nullptr, "Saved.", "Restored."},
};

class Questions : public RealEnginesWindow {
protected:
    fs::path story_of(const Kind& kind) {
        const std::string name = kind.name;
        if (name == "Z-machine") return compile_inform6("games/questions.inf", games / "questions.z5");
        if (name == "Glulx")
            return compile_inform6("glulx/glk_questions.inf", games / "questions.ulx", {"-G"});
        return fs::path(QUILL_FIXTURES_DIR) / "tads3" / "questions.t3";
    }
    std::vector<std::string> heard() const {
        std::vector<std::string> texts;
        for (const auto& [said, interrupt] : spoken->calls) texts.push_back(said);
        return texts;
    }
    std::size_t prompts() const {
        const std::vector<std::string> texts = heard();
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), "Prompt"));
    }
    // Waits until the game has asked for input once more than `before`
    // times, as the player hears it.
    bool asked(std::size_t before) {
        return pump_until([&] { return prompts() > before; }, std::chrono::seconds(20));
    }
    // Enter in the input line holding `line`, as the player presses it.
    void enter(const std::string& line) {
        window->t1->SetValue(wxString::FromUTF8(line));
        window->game_session->process_enter();
    }
    // The texts spoken from the last "Prompt" but `back` before the end up to
    // the one after it.
    std::vector<std::string> turn_heard(std::size_t back = 0) const {
        const std::vector<std::string> texts = heard();
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == "Prompt") at.push_back(i);
        if (at.size() < back + 2) return texts;
        const std::size_t end = at[at.size() - 1 - back];
        const std::size_t start = at[at.size() - 2 - back] + 1;
        return {texts.begin() + static_cast<long>(start), texts.begin() + static_cast<long>(end) + 1};
    }
    static std::string listed(const std::vector<std::string>& texts) {
        std::string out;
        for (const std::string& text : texts) out += "  " + text + "\n";
        return out;
    }

    TempDir games;
};

TEST_F(Questions, EnterAloneBeginsAndQuestionsAreShownAndSpokenBeforeTheirAnswer) {
    for (const Kind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        std::error_code error;
        if (!fs::exists(fs::path(QUILL_BINARY_DIR) / "engines" / kind.engine, error))
            GTEST_SKIP() << "the engines of the npm packages are not installed (scripts/setup installs them)";
        MainWindow& w = *window;
        spoken->calls.clear();
        prompter->answers = {true};  // the next launch replaces the game before
        w.launch_game(story_of(kind));
        ASSERT_TRUE(shows("Press Enter to begin.\n") && asked(0)) << output();
        std::vector<std::string> said = heard();
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said[said.size() - 2], "Press Enter to begin.") << listed(said);

        // A word is no Enter alone: the game asks again.
        enter("x");
        ASSERT_TRUE(shows("> x\nJust press Enter.\n") && asked(1)) << output();

        // Enter alone begins; the question that does not end its line is
        // shown and said before its answer is typed.
        enter("");
        ASSERT_TRUE(shows("Just press Enter.\n>\nYour name:\n") && asked(2)) << output();
        EXPECT_EQ(turn_heard(), (std::vector<std::string>{"Your name:", "Prompt"})) << listed(heard());
        enter("robin");
        ASSERT_TRUE(shows("Your name:\n> robin\nNice to meet you, robin.\n")) << output();
        ASSERT_TRUE(asked(3) && at_prompt()) << output();

        // A question that runs into its ">" keeps it, on screen and in speech.
        const std::size_t before_door = prompts();
        enter("door");
        ASSERT_TRUE(shows("> door\nEnter the door code>\n") && asked(before_door)) << output();
        const std::vector<std::string> door = turn_heard();
        ASSERT_FALSE(door.empty());
        EXPECT_EQ(door[door.size() - 2], "Enter the door code>") << listed(door);
        enter("1234");
        ASSERT_TRUE(shows("Enter the door code>\n> 1234\nThe door swings open.\n")) << output();
        ASSERT_TRUE(asked(before_door + 1) && at_prompt());

        // A command typed before the game's wait for one key is known waits
        // for the next request for a line: never the key, never shown unsent.
        const std::size_t before_key = prompts();
        enter("presskey");
        enter("wait");
        ASSERT_TRUE(shows("Press any key.\n") && asked(before_key)) << output();
        ASSERT_TRUE(pump_until([&] { return w.game_session->input_mode() == INPUT_MODE_CHAR; }));
        EXPECT_EQ(count_of(output(), "> wait"), 0u) << output();
        EXPECT_EQ(w.game_session->command_queue.size(), 1u);
        w.game_session->send_single_key("k");
        ASSERT_TRUE(shows("You pressed k.\n")) << output();
        ASSERT_TRUE(shows("> wait\n")) << output();
        ASSERT_TRUE(pump_until([&] { return prompts() >= before_key + 3; }, std::chrono::seconds(20)));
        EXPECT_EQ(count_of(output(), "> wait"), 1u) << output();
        EXPECT_EQ(count_of(output(), "You pressed w"), 0u) << "the key is the one pressed\n" << output();

        // The player's own save and restore: the game's question for the
        // file is answered already, and what the restore says comes in its
        // place, before its prompt.
        if (kind.saved) {
            prompter->typed = {std::string("questions ") + kind.name};
            prompter->answers = {true};
            std::size_t before = count_of(output(), kind.saved);
            w.game_session->savedialog();
            ASSERT_TRUE(shows(kind.saved, before + 1) && at_prompt()) << output();
            enter("door");
            ASSERT_TRUE(shows("Enter the door code>\n", 2)) << output();
            enter("0");
            ASSERT_TRUE(shows("The door stays shut.\n") && at_prompt()) << output();
            prompter->picks = {0};
            const std::size_t prompts_before = prompts();
            before = count_of(output(), kind.restored);
            w.game_session->restoredialog();
            ASSERT_TRUE(shows(kind.restored, before + 1) && asked(prompts_before)) << output();
            // One request: none is heard for the question answered already.
            pump_until([] { return false; }, std::chrono::milliseconds(MODE_PROMPT_LONGEST_WAIT_MS));
            EXPECT_EQ(prompts(), prompts_before + 1) << listed(heard());
        }

        // The status line, where the player shows one, is said after the
        // reply's text and before its "Prompt", never after it.
        if (kind.status) {
            const std::vector<std::string> texts = heard();
            std::size_t statuses = 0;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (!texts[i].starts_with("Porch") || texts[i].find("Moves:") == std::string::npos) continue;
                ++statuses;
                EXPECT_TRUE(i + 1 < texts.size() && texts[i + 1] == "Prompt") << i << "\n" << listed(texts);
                EXPECT_TRUE(i > 0 && texts[i - 1] != "Prompt") << i << "\n" << listed(texts);
            }
            EXPECT_GE(statuses, 2u) << listed(texts);
            EXPECT_NE(std::find(texts.begin(), texts.end(), kind.status(1)), texts.end()) << listed(texts);
        }

        // The automatic transcript keeps Enter alone as an empty command.
        const std::string transcript = read_file(*w.game_session->automatic_transcript_path());
        EXPECT_NE(transcript.find("Just press Enter.\n\n-----------------------------------\n\n>\n\nYour name:"),
                  std::string::npos)
            << transcript;
        EXPECT_NE(transcript.find("> robin\n\nNice to meet you, robin."), std::string::npos) << transcript;
        EXPECT_TRUE(prompter->messages.empty()) << prompter->messages[0].text;
        EXPECT_TRUE(w.game_session->runtime_errors.empty()) << w.game_session->runtime_errors[0];
    }
}

}  // namespace
}  // namespace quill
