#pragma once
// The real main window over the program folder's own engines, with what it
// speaks and asks recorded, for the session tests that play real games.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "adapters/registry.h"
#include "main/main_window.h"
#include "main/session_fakes.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"

namespace quill::testing_support {

// How often `part` stands in `text`, without overlaps.
inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Why the tests that play a game of each kind (the two-room game compiled by
// inform6, the Glulx and TADS 3 fixtures) cannot run here; nothing when they can.
inline std::optional<std::string> three_kinds_missing() {
    std::error_code error;
    for (const char* engine : {FROTZ_ENGINE, GLULX_ENGINE, TADS3_ENGINE})
        if (!std::filesystem::exists(std::filesystem::path(QUILL_BINARY_DIR) / "engines" / engine, error))
            return "the engines of the npm packages are not installed (scripts/setup installs them)";
    if (!std::filesystem::exists(INFORM6, error)) return "inform6 is not installed";
    return std::nullopt;
}

class RealEnginesWindow : public ::testing::Test {
protected:
    void SetUp() override {
        MainWindowOptions options;
        options.application_directory = QUILL_BINARY_DIR;
        options.speech = &speech;
        options.prompter = prompter;
        options.shut_down_updates = [] {};
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
        ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (window) window->Destroy();
        pump_once();
    }

    std::string output() { return window && window->t2 ? window->t2->GetValue().utf8_string() : std::string(); }
    // Waits until the output holds `part` `times` times.
    bool shows(const std::string& part, std::size_t times = 1) {
        return pump_until([&] { return count_of(output(), part) >= times; }, std::chrono::seconds(20));
    }
    // Waits until the game waits for a typed line.
    bool at_prompt() {
        return pump_until([&] { return window->game_session->at_prompt(); }, std::chrono::seconds(20));
    }
    // Sends one command as the player would and waits for its answer, which
    // holds `answer`, and the next prompt.
    bool play(const std::string& command, const std::string& answer) {
        const std::size_t before = count_of(output(), answer);
        window->queue_command(command);
        return shows(answer, before + 1) && at_prompt();
    }

    TempDir save;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    SpeechService speech{[o = spoken] { return o; }};
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    wxWeakRef<MainWindow> window;
};

}  // namespace quill::testing_support
