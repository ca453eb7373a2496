/*
 * Tests how a speech service chooses where a text goes: to a screen reader route, to its own
 * voice, or nowhere. The service gets its output from a factory, so the tests hand it one that
 * records calls, one that returns null, one that blocks and one that throws. The later tests run
 * the factory on a background thread and use promises, not sleeps, to fix the order of events
 * between the two threads.
 */
#include "services/speech.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace quill {
namespace {

// Keeps each text with its interrupt flag in call order, so a test can check both what was spoken
// and what never arrived.
struct RecordingOutput : platform::SpeechOutput {
    std::vector<std::pair<std::string, bool>> calls;
    void speak(const std::string& text, bool interrupt) override { calls.emplace_back(text, interrupt); }
};

// The factory returns the very object the test holds, so calls made through the service show up in
// out. Declare out before speech: members are initialized in that order, and the lambda copies
// out.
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
    // Stopping reaches the output as an empty text with interrupt set, even though speech is off.
    EXPECT_EQ(f.out->calls[0], std::make_pair(std::string(), true));
    f.speech.enabled = true;
    f.speech.speak("loud");
    EXPECT_EQ(f.out->calls.back().first, "loud");
}

// Where a screen reader runs, the route takes each text in place of the
// service's own voice; where it declines (none runs), the voice speaks; with
// speech off, neither hears anything.
TEST(SpeechService, AScreenReaderRouteTakesTextsInPlaceOfTheVoiceWhileItRuns) {
    Fixture f;
    bool running = true;
    std::vector<std::pair<std::string, bool>> routed;
    // The return value decides: true means the text was taken, false passes it on to the voice.
    // The lambda reads running by reference, so the test can switch the reader off and on between
    // texts.
    f.speech.route_through_screen_reader([&](const std::string& text, bool interrupt) {
        if (running) routed.emplace_back(text, interrupt);
        return running;
    });
    f.speech.speak("West of House", true);
    f.speech.speak("Bad \xff byte");
    running = false;
    f.speech.speak("Behind House");
    f.speech.enabled = false;
    running = true;
    f.speech.speak("quiet");
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[0], std::make_pair(std::string("West of House"), true));
    // The byte FF never occurs in UTF-8, so it is replaced by U+FFFD, which is EF BF BD when
    // encoded.
    EXPECT_EQ(routed[1].first, "Bad \xEF\xBF\xBD byte") << "the route hears UTF-8 only";
    ASSERT_EQ(f.out->calls.size(), 1u) << "the voice speaks only what the route declined";
    EXPECT_EQ(f.out->calls[0].first, "Behind House");
    f.speech.enabled = true;
    // An empty function removes the route. Since running is true again, a route still in place
    // would have taken "Kitchen" and left the voice at one call.
    f.speech.route_through_screen_reader({});
    f.speech.speak("Kitchen");
    ASSERT_EQ(f.out->calls.size(), 2u) << "without a route the voice speaks again";
}

TEST(SpeechService, EmptyTextIsNotSpokenAndBadBytesBecomeReplacementCharacters) {
    Fixture f;
    f.speech.speak("");
    EXPECT_TRUE(f.out->calls.empty());
    // C3 A9 is a valid two-byte character and must pass unchanged; just the lone FF is replaced.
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

// Waits, without a time limit of its own, until the background connection is
// taken; the test's own time-out catches one that never comes.
void wait_until_available(SpeechService& speech) {
    while (!speech.available()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(SpeechService, ConnectingInTheBackgroundRunsTheFactoryOffTheCallersThread) {
    auto out = std::make_shared<RecordingOutput>();
    std::promise<std::thread::id> ran_on;
    SpeechService speech{[&] {
        ran_on.set_value(std::this_thread::get_id());
        return out;
    }};
    // The hour is a ceiling on the first text's wait, long enough that a slow machine cannot make
    // speak give up before the connection is there.
    speech.connect_in_background(std::chrono::hours(1));
    // get() blocks until the factory has run. The promise can be set just once, so a second run of
    // the factory would throw instead of returning an output.
    EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
    // The first text waits for the connection and is spoken.
    speech.speak("You have come to the old house at last.");
    ASSERT_EQ(out->calls.size(), 1u);
    EXPECT_EQ(out->calls[0].first, "You have come to the old house at last.");
    speech.connect_in_background();
    speech.speak("again");
    EXPECT_EQ(out->calls.size(), 2u) << "a second call to connect changes nothing";
}

TEST(SpeechService, ASlowConnectionHoldsUpOnlyTheFirstTextAndOnlyForItsWait) {
    auto out = std::make_shared<RecordingOutput>();
    std::promise<void> release;
    // A shared_future can be copied, and so can the lambda that captures it; a plain future would
    // make the lambda move-only.
    std::shared_future<void> released = release.get_future().share();
    SpeechService speech{[out, released] {
        released.wait();
        return out;
    }};
    // With no time to wait, speak gives up at once while the factory is still blocked on release.
    // Neither that text nor the stop after it is kept for later, which is why one call is expected
    // at the end.
    speech.connect_in_background(std::chrono::milliseconds(0));
    speech.speak("lost while connecting");
    speech.stop();
    EXPECT_FALSE(speech.available());
    // Must come before the polling below, which would otherwise never end.
    release.set_value();
    wait_until_available(speech);
    speech.speak("heard once connected");
    ASSERT_EQ(out->calls.size(), 1u);
    EXPECT_EQ(out->calls[0].first, "heard once connected");
}

TEST(SpeechService, AFailingBackgroundConnectionRunsMute) {
    std::promise<void> thrown;
    SpeechService speech{[&]() -> std::shared_ptr<platform::SpeechOutput> {
        // Set just before the throw, so the test may go on before the service has dealt with the
        // failure. The speak below must then end its wait because the connection failed, not
        // because the hour ran out.
        thrown.set_value();
        throw std::runtime_error("no server");
    }};
    speech.connect_in_background(std::chrono::hours(1));
    thrown.get_future().wait();
    EXPECT_NO_THROW(speech.speak("hello", true));
    EXPECT_FALSE(speech.available());
}

}  // namespace
}  // namespace quill
