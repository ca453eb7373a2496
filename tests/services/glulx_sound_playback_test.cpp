// The sound manager over the real audio library (its dummy driver in tests):
// sounds from a Blorb file play to their end before the game hears of it.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "services/glulx_sound.h"
#include "services/sound_fixtures.h"
#include "services/sound_sink.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using namespace std::chrono_literals;
using testing_support::chunk;
using testing_support::read_file;
using testing_support::Sink;
using testing_support::sound_notice;
using testing_support::TempDir;

// Each tone lasts 0.4 seconds. The Ogg data is wrapped in a chunk of its own, while the AIFF file
// goes in as it is, because such a file already is a FORM chunk.
TEST(GlulxSoundPlaybackTest, OggAndAiffResourcesPlayToTheirEndBeforeTheNotice) {
    testing_support::ensure_test_audio_driver();
    TempDir dir;
    const std::string ogg = read_file(testing_support::make_tone(dir, "src/tone.ogg", 0.4));
    std::string aiff = read_file(testing_support::make_tone(dir, "src/tone.aiff", 0.4));
    // Chunks in an IFF container start at even offsets, so data of odd length needs a padding
    // byte.
    if (aiff.size() % 2) aiff += '\0';
    testing_support::write_file(dir / "game.gblorb",
                                testing_support::make_blorb({{1, chunk("OGGV", ogg)}, {2, aiff}}));

    Sink sink;
    GlulxSoundManager sound(sink.options(dir / "game.gblorb", dir / "resource-cache"));
    ASSERT_TRUE(sound.available()) << sound.unavailable_reason();
    // The second sound starts only after the first was announced, on the same channel. The notify
    // values are 11 and 12, so a notice left over from the first play cannot pass for the second.
    for (long long resource : {1, 2}) {
        const auto start = std::chrono::steady_clock::now();
        sound.handle_operations(SoundOperation::array({{{"op", "play"}, {"channel", 1}, {"resource", resource},
                                                        {"notify", 10 + resource}}}),
                                3);
        // Waits for the total number of notices so far: one after the first sound, two after the
        // second.
        ASSERT_TRUE(sink.wait_notices(static_cast<std::size_t>(resource), 5s)) << resource;
        const auto took = sink.notice_time(static_cast<std::size_t>(resource - 1)) - start;
        // The lower bound lies a little under the tone's 400 milliseconds to allow for timing
        // differences, yet still rules out a notice sent at the start.
        EXPECT_GE(took, 350ms) << resource;
        EXPECT_LT(took, 2s) << resource;
        EXPECT_EQ(sink.notices().back(), sound_notice(3, resource, 10 + resource));
    }
    EXPECT_TRUE(sink.errors().empty()) << sink.errors().front();
    sound.close();
}

}  // namespace
}  // namespace quill
