// The real main window over the program folder's Glulx engine: a game that
// plays no sound leaves the audio library, and the libraries it brings,
// unloaded for as long as it is played; a game's first sound loads it, and
// the sound plays to its end.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "adapters/registry.h"
#include "main/game_session.h"
#include "main/real_engines_window.h"
#include "services/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// The audio library (SDL and its mixer) and the synthesizer only it brings,
// as they are mapped into this process; empty when none is. (The sound
// server's and codecs' libraries it also brings may come with the toolkit.)
std::vector<std::string> sound_libraries_mapped() {
    const char* const names[] = {"libSDL2", "libfluidsynth"};
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        for (const char* name : names) {
            const auto at = line.find(name);
            if (at == std::string::npos) continue;
            const std::string file = line.substr(line.rfind('/') + 1);
            if (found.empty() || found.back() != file) found.push_back(file);
        }
    }
    return found;
}

class SoundLibrary : public testing_support::RealEnginesWindow {
protected:
    void SetUp() override {
        std::error_code error;
        if (!fs::exists(fs::path(QUILL_BINARY_DIR) / "engines" / GLULX_ENGINE, error))
            GTEST_SKIP() << "the engines of the npm packages are not installed (scripts/setup installs them)";
        // CTest runs each test in a process of its own; another test run
        // before this one in the same process may have played a sound.
        if (!sound_libraries_mapped().empty())
            GTEST_SKIP() << "an earlier test of this process loaded the audio library; run this test alone";
        testing_support::ensure_test_audio_driver();
        RealEnginesWindow::SetUp();
    }
};

TEST_F(SoundLibrary, IsLoadedAtAGamesFirstSoundAndNotBefore) {
    // A game without sound, played for 200 commands.
    const fs::path quiet = testing_support::compile_inform6("glulx/glk_speech.inf", save / "quiet.ulx", {"-G"});
    window->launch_game(quiet);
    ASSERT_TRUE(shows("Welcome to the speech checks.") && at_prompt()) << output();
    for (int turn = 0; turn < 200; ++turn) {
        const bool east = turn % 2 == 0;
        ASSERT_TRUE(play(east ? "east" : "west", east ? "A desk and a chair stand here." : "Portraits line the walls."))
            << "command " << turn << "\n" << output().substr(output().size() > 2000 ? output().size() - 2000 : 0);
    }
    EXPECT_EQ(sound_libraries_mapped(), std::vector<std::string>{});

    // A game whose first sound loads the library; the sound plays to its end.
    testing_support::TempDir dir;
    std::string aiff = testing_support::read_file(testing_support::make_tone(dir, "tone.aiff", 0.3));
    if (aiff.size() % 2) aiff += '\0';
    const fs::path sounding = testing_support::glk_sound_blorb(dir, aiff);
    prompter->answers = {true};  // the running game is replaced
    window->launch_game(sounding);
    ASSERT_TRUE(shows("Sound check.") && at_prompt()) << output();
    ASSERT_TRUE(play("look", "Unknown.")) << output();
    EXPECT_EQ(sound_libraries_mapped(), std::vector<std::string>{}) << "a channel made is no sound played";
    ASSERT_TRUE(play("play", "Playing.")) << output();
    bool ended = false;
    for (int tries = 0; tries < 50 && !ended; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(play("wait", "Unknown.")) << output();
        ended = output().find("[The sound ended: 9.]") != std::string::npos;
    }
    EXPECT_TRUE(ended) << output();
    EXPECT_EQ(output().find("Sound unavailable"), std::string::npos) << output();
    const std::vector<std::string> loaded = sound_libraries_mapped();
    EXPECT_NE(std::find_if(loaded.begin(), loaded.end(),
                           [](const std::string& file) { return file.rfind("libSDL2_mixer", 0) == 0; }),
              loaded.end())
        << testing::PrintToString(loaded);
}

}  // namespace
}  // namespace quill
