// A game's sound from end to end: the interpreter asks for a sound, the real
// sound manager takes it from the story's Blorb file and plays it, and its end
// goes back to the interpreter in the form that interpreter reads.
#include <gtest/gtest.h>

#include <memory>

#include "adapters/frotz.h"
#include "adapters/game_recorder.h"
#include "adapters/glulx.h"
#include "services/glulx_sound.h"
#include "services/recording_audio_output.h"
#include "services/sound_fixtures.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::chunk;
using testing_support::GameRecorder;
using testing_support::make_blorb;
using testing_support::read_file;
using testing_support::RecordingAudio;
using testing_support::TempDir;
using testing_support::write_file;

// Builds the sound manager factory that the tests hand to an adapter. The manager is the real
// GlulxSoundManager; the recording comes in through the opener it is given. The lambda holds its
// own shared_ptr, so the recording lives as long as the factory does, whatever the test lets go
// first.
SoundManagerFactory real_manager(const std::shared_ptr<RecordingAudio>& audio) {
    return [audio](SoundManagerOptions options) -> std::unique_ptr<SoundManager> {
        return std::make_unique<GlulxSoundManager>(std::move(options), audio->opener(), 2ms);
    };
}

// For the Z-machine the end of a sound comes back as a line of input, \qmsound. The script waits
// for that line before it prints its closing text, so the last passage shows that the whole round
// trip was made.
TEST(GameSound, AZMachineSoundPlaysAndItsEndReachesTheInterpreter) {
    TempDir dir;
    const fs::path story = dir / "games" / "chime.zblorb";
    write_file(story, make_blorb({{3, chunk("OGGV", "chime")}}));
    fs::create_directories(dir / "save");
    // Two rounds of escaping meet here: the C++ literal leaves two backslashes in the script,
    // while the bytes read back from input.bin hold one, followed by the carriage return that ends
    // the line.
    write_file(fs::path(story.string() + ".script"),
               "event {\"type\":\"sound\",\"op\":\"play\",\"resource\":3,\"repeats\":1,\"notify\":1}\n"
               "log " + (dir / "input.bin").string() + "\n"
               "expect \\\\qmsound\n"
               "out The chime fades.\n");
    auto audio = std::make_shared<RecordingAudio>(40ms);
    GameRecorder recorder;
    FrotzAdapter adapter(fs::path(QUILL_TOOLS_DIR) / "fake_frotz", recorder.output(), recorder.exit(),
                         recorder.status(), recorder.input_mode(), real_manager(audio));
    adapter.start(story, dir / "save");
    ASSERT_TRUE(recorder.wait_for_exit());

    auto record = recorder.record();
    EXPECT_EQ(record.exits.at(0).error, "");
    EXPECT_EQ(audio->count_prefix("open sound-3.ogg"), 1) << "the sound came out of the story's Blorb file";
    EXPECT_EQ(read_file(dir / "input.bin"), std::string("\\qmsound\r"));
    ASSERT_FALSE(record.passages.empty());
    EXPECT_EQ(record.passages.back(), "The chime fades.");
}

// Here the end comes back as a JSON event. It repeats the resource 3 and the notify 8 of the play
// operation, with the generation 2 of the update that started the sound.
TEST(GameSound, AGlulxSoundPlaysAndItsEndReachesTheInterpreterAsAnEvent) {
    TempDir dir;
    const fs::path story = dir / "chime.gblorb";
    write_file(story, make_blorb({{3, chunk("OGGV", "chime")}}));
    write_file(fs::path(story.string() + ".script"),
               "expect-init-sound\n"
               "send\n"
               R"({"gen": 2, "sound": [{"op": "create", "channel": 1, "volume": 65536},)"
               R"( {"op": "play", "channel": 1, "resource": 3, "repeats": 1, "notify": 8}]})"
               "\n\n.\n"
               "expect {\"type\": \"sound\", \"gen\": 2, \"resource\": 3, \"notify\": 8}\n"
               "exit 0\n");
    auto audio = std::make_shared<RecordingAudio>(40ms);
    GameRecorder recorder;
    // The file prompt answers with no file and the links are dropped, as this script uses neither.
    RemGlkAdapter adapter(
        fs::path(QUILL_TOOLS_DIR) / "fake_remglk", recorder.output(), recorder.exit(), recorder.status(),
        recorder.input_mode(), [](const FilePromptRequest&) { return std::optional<std::string>(); },
        [](const std::vector<HyperlinkChoice>&) {}, real_manager(audio));
    adapter.start(story, dir.path());
    ASSERT_TRUE(recorder.wait_for_exit());

    auto record = recorder.record();
    EXPECT_EQ(record.exits.at(0).code, 0) << record.exits.at(0).error;
    EXPECT_EQ(record.exits.at(0).error, "") << "the fake interpreter received the notice it expected";
    EXPECT_EQ(audio->count_prefix("open sound-3.ogg"), 1);
}

}  // namespace
}  // namespace quill
