/*
 * Plays real files through the audio output and checks how long they last, where a paused stream
 * goes on, how failures are worded and how loud the samples come out. A test opens an output,
 * opens a stream from it, plays it, polls until it ends, and frees the stream before the output.
 * Environment variables pick the SDL driver, so they are set before the output that should use
 * them is opened.
 */
#include "platform/audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "services/sound_fixtures.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::make_tone;
using testing_support::TempDir;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may no longer
    // hold it afterwards. The name is kept as a bare pointer and has to outlive the object, as the
    // string literals used here do.
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// How long the stream plays from now, or nothing when it has not ended by `limit`.
std::optional<Clock::duration> time_to_end(AudioStream& stream, std::chrono::milliseconds limit = 5s) {
    // The stream is polled every 5 ms, so the result can be a little longer than the sound.
    const auto start = Clock::now();
    while (stream.is_playing()) {
        if (Clock::now() - start > limit) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    return Clock::now() - start;
}

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ensure_test_audio_driver(); }
    TempDir _dir;
};

TEST_F(AudioOutputTest, PlaysEachFormatToItsEnd) {
    testing_support::write_file(_dir / "tiny.mod", testing_support::tiny_mod());
    struct Case {
        fs::path file;
        // A tone of 0.3 seconds has to last at least 250 ms, which leaves 50 ms of slack.
        std::chrono::milliseconds at_least;
    };
    const std::vector<Case> cases = {
        {make_tone(_dir, "tone.wav", 0.3), 250ms},
        {make_tone(_dir, "tone.aiff", 0.3), 250ms},
        {make_tone(_dir, "tone.ogg", 0.3), 250ms},
        {_dir / "tiny.mod", 300ms},
    };
    auto output = open_audio_output();
    for (const auto& c : cases) {
        auto stream = output->open_stream(c.file);
        stream->play();
        EXPECT_TRUE(stream->is_playing()) << c.file;
        auto played = time_to_end(*stream);
        ASSERT_TRUE(played) << c.file << " never ended";
        EXPECT_GE(*played, c.at_least) << c.file;
        stream->free();
    }
    output->free();
}

TEST_F(AudioOutputTest, APausedStreamResumesWhereItPaused) {
    const fs::path tone = make_tone(_dir, "long.wav", 1.0);
    auto output = open_audio_output();
    auto stream = output->open_stream(tone);
    stream->play();
    std::this_thread::sleep_for(500ms);
    stream->pause();
    EXPECT_FALSE(stream->is_playing());
    // The wait is longer than the half second of tone that is left. A stream that ran on while
    // paused would be at its end by now, and the rest measured below would be near zero.
    std::this_thread::sleep_for(700ms);
    EXPECT_FALSE(stream->is_playing());
    stream->play();
    EXPECT_TRUE(stream->is_playing());
    auto rest = time_to_end(*stream);
    ASSERT_TRUE(rest);
    // Half the tone was left; a rewound stream would play a whole one.
    EXPECT_GE(*rest, 300ms);
    EXPECT_LT(*rest, 850ms);

    stream->play();
    EXPECT_TRUE(stream->is_playing()) << "an ended stream plays again when asked";
    stream->stop();
    EXPECT_FALSE(stream->is_playing());
    // Freeing twice has to be harmless. A freed stream still answers is_playing with false, but
    // play throws StateError; the output below follows the same rule for open_stream.
    stream->free();
    stream->free();
    EXPECT_FALSE(stream->is_playing());
    EXPECT_THROW(stream->play(), StateError);
    output->free();
    output->free();
    EXPECT_THROW(output->open_stream(tone), StateError);
}

TEST_F(AudioOutputTest, AFileItCannotUseIsASentence) {
    testing_support::write_file(_dir / "junk.ogg", "this is no sound at all, only some words");
    auto output = open_audio_output();
    for (const char* name : {"junk.ogg", "missing.wav"}) {
        try {
            output->open_stream(_dir / name);
            ADD_FAILURE() << name << " opened";
        } catch (const IoError& error) {
            const std::string message = error.what();
            // A search back from position 0 can match only at the start, so 0 means the message
            // begins with this text, in which the file has its bare name without the folder.
            EXPECT_EQ(message.rfind(std::string("The sound file ") + name + " could not be loaded (", 0), 0u) << message;
            EXPECT_EQ(message.back(), '.');
        }
    }
}

// A device that cannot be opened is a sentence, and does not stand in the
// way of the next opening, with another driver or the same one.
TEST_F(AudioOutputTest, AFailedOpeningIsASentenceAndTheNextOneStillWorks) {
    const fs::path tone = make_tone(_dir, "short.wav", 0.1);
    // The second round repeats the failure after an output has been opened and freed, a state the
    // first round does not start from.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            ScopedEnv driver("SDL_AUDIODRIVER", "disk");
            ScopedEnv file("SDL_DISKAUDIOFILE", (_dir / "no such folder" / "out.raw").string());
            try {
                open_audio_output();
                ADD_FAILURE() << "a device that writes into a missing folder opened";
            } catch (const IoError& error) {
                const std::string message = error.what();
                EXPECT_EQ(message.rfind("No audio device could be opened (", 0), 0u) << message;
                EXPECT_EQ(message.back(), '.');
            }
        }
        auto output = open_audio_output();
        auto stream = output->open_stream(tone);
        stream->play();
        EXPECT_TRUE(time_to_end(*stream));
        stream->free();
        output->free();
    }
}

// The library's own volume stops at full loudness; louder gains must reach
// the samples. The disk driver writes what the device would play.
TEST_F(AudioOutputTest, GainsAboveOneReachTheSamples) {
    const fs::path tone = make_tone(_dir, "quiet.wav", 0.2, 0.2, 44100);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    // Gain and expected peak, for a tone whose own peak is 0.2: 0.5 gives 0.1 and 3.0 gives 0.6. A
    // gain of 8.0 would give 1.6, beyond full scale, and 0.8 is expected instead.
    const std::vector<std::pair<double, double>> cases = {{0.5, 0.1}, {1.0, 0.2}, {3.0, 0.6}, {8.0, 0.8}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto [gain, peak] = cases[i];
        const fs::path written = _dir / ("out-" + std::to_string(i) + ".raw");
        {
            ScopedEnv file("SDL_DISKAUDIOFILE", written.string());
            auto output = open_audio_output();
            auto stream = output->open_stream(tone);
            stream->set_volume(gain);
            stream->play();
            ASSERT_TRUE(time_to_end(*stream));
            stream->free();
            output->free();
        }
        const std::string bytes = testing_support::read_file(written);
        ASSERT_GT(bytes.size(), 1000u);
        int loudest = 0;
        // The samples are read as 16-bit numbers in the machine's byte order. Channels need no
        // separating, as only the largest value counts, and an odd last byte is left out.
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            std::int16_t sample;
            std::memcpy(&sample, bytes.data() + at, 2);
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        EXPECT_NEAR(loudest / 32767.0, peak, 0.03) << "gain " << gain;
    }
}

}  // namespace
}  // namespace quill::platform
