#include "services/speech.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

struct RecordingOutput : platform::SpeechOutput {
    std::vector<std::pair<std::string, bool>> calls;
    void speak(const std::string& text, bool interrupt) override { calls.emplace_back(text, interrupt); }
};

struct Fixture {
    std::shared_ptr<RecordingOutput> out = std::make_shared<RecordingOutput>();
    SpeechService speech{[o = out] { return o; }};
};

TEST(SpeechService, SpeaksWithAndWithoutInterrupt) {
    Fixture f;
    f.speech.speak("West of House");
    f.speech.speak("You are in a maze.", true);
    ASSERT_EQ(f.out->calls.size(), 2u);
    EXPECT_EQ(f.out->calls[0], std::make_pair(std::string("West of House"), false));
    EXPECT_EQ(f.out->calls[1], std::make_pair(std::string("You are in a maze."), true));
}

TEST(SpeechService, FollowsTheSpeechSettingButStopAlwaysSilences) {
    Fixture f;
    f.speech.enabled = false;
    f.speech.speak("quiet", true);
    EXPECT_TRUE(f.out->calls.empty()) << "no call reaches the service while speech is off, even with interrupt";
    f.speech.stop();
    ASSERT_EQ(f.out->calls.size(), 1u);
    EXPECT_EQ(f.out->calls[0], std::make_pair(std::string(), true));
    f.speech.enabled = true;
    f.speech.speak("loud");
    EXPECT_EQ(f.out->calls.back().first, "loud");
}

TEST(SpeechService, EmptyTextIsNotSpokenAndBadBytesBecomeReplacementCharacters) {
    Fixture f;
    f.speech.speak("");
    EXPECT_TRUE(f.out->calls.empty());
    f.speech.speak("caf\xc3\xa9 \xff!");
    ASSERT_EQ(f.out->calls.size(), 1u);
    EXPECT_EQ(f.out->calls[0].first, "caf\xc3\xa9 \xef\xbf\xbd!");
}

TEST(SpeechService, WithoutAnOutputEverythingIsQuietlyNothing) {
    SpeechService mute{[] { return std::shared_ptr<platform::SpeechOutput>(); }};
    EXPECT_FALSE(mute.available());
    EXPECT_NO_THROW(mute.speak("hello", true));
    EXPECT_NO_THROW(mute.stop());
}

TEST(SpeechService, TheRealServicePointedAtNothingRunsMute) {
    SpeechService real{[] { return platform::open_speech_output("unix_socket:/nonexistent/quill-speechd.sock"); }};
    EXPECT_FALSE(real.available());
    EXPECT_NO_THROW(real.speak("hello", true));
    EXPECT_NO_THROW(real.stop());
}

}  // namespace
}  // namespace quill
