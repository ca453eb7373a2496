/*
 * Drives the Glulx sound manager with batches of JSON operations against a recording audio output,
 * so the order and number of opens, stops and frees can be counted without real sound. The games
 * are small Blorb files written to a temporary directory, and whatever the manager sends back,
 * notices and errors alike, is gathered in a sink. Sound ends and timed volume changes are
 * announced later from other threads, so the tests wait for an expected notice with a time limit,
 * and pause before claiming that none came. The last test alone goes through the default factory
 * to the real audio library.
 */
#include "services/glulx_sound.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "services/recording_audio_output.h"
#include "services/sound_sink.h"
#include "services/sound_fixtures.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using json = SoundOperation;
using testing_support::chunk;
using testing_support::make_blorb;
using testing_support::RecordingAudio;
using testing_support::Sink;
using testing_support::sound_notice;
using testing_support::volume_notice;
using testing_support::TempDir;
using testing_support::write_file;

// Gives each test its own game, cache, sink and recorder. Managers are local to the test bodies,
// so they are gone before the sink and the recorder they report to.
class GlulxSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The contents are plain words, not Ogg data. That is enough here because the recorder
        // stands in for the audio library and decides itself how long a sound lasts.
        write_file(_game, make_blorb({{1, chunk("OGGV", "one")}, {2, chunk("OGGV", "two")}, {3, chunk("OGGV", "three")}}));
    }

    std::unique_ptr<GlulxSoundManager> make(const fs::path& game) {
        return std::make_unique<GlulxSoundManager>(_sink.options(game, _cache), _audio->opener(), 2ms);
    }
    std::unique_ptr<GlulxSoundManager> make() { return make(_game); }

    // Long enough for several polls and for any stray notice to show up.
    void settle() { std::this_thread::sleep_for(_audio->sound_length() * 4); }

    // Must stay above the two paths below, which are built from it: members are initialised in the
    // order of their declaration.
    TempDir _dir;
    fs::path _game = _dir / "game.gblorb";
    fs::path _cache = _dir / "resource-cache";
    Sink _sink;
    // Shared, because the manager reaches the recorder through its opener. A test that wants
    // another sound length must replace this before it calls make().
    std::shared_ptr<RecordingAudio> _audio = std::make_shared<RecordingAudio>(40ms);
};

TEST_F(GlulxSoundTest, DispatchRunsRecordsByNameAndSkipsTheRest) {
    auto sound = make();
    // Only the PLAY record and the last one take effect. Entries that are not objects, unknown
    // names, a record without a name, and a create without a channel or with channel 0 are passed
    // over without an error. Names match whatever their capitals.
    sound->handle_operations(json::parse(R"([
        5, "play", null,
        {"op": "PLAY", "channel": 2, "resource": 1},
        {"op": "set_volume", "channel": 3, "volume": 0},
        {"op": "load_hint", "resource": 2, "flag": true},
        {"channel": 4, "resource": 1},
        {"op": "create", "channel": 0},
        {"op": "create"},
        {"op": "Create", "channel": 6, "rock": 7}
    ])"), 0);
    EXPECT_EQ(sound->channel_numbers(), (std::vector<long long>{2, 6}));
    EXPECT_EQ(_audio->count_prefix("open sound-1.ogg"), 1);
    EXPECT_TRUE(_sink.errors().empty()) << _sink.errors().front();
    // load_hint is no operation name, so nothing was prepared.
    EXPECT_EQ(_audio->count_prefix("open sound-2"), 0);
    // Iterating a missing directory would throw, so this relies on the play above having put sound
    // 1 into the cache.
    for (const auto& entry : fs::recursive_directory_iterator(_cache)) EXPECT_NE(entry.path().filename(), "sound-2.ogg");

    const auto created = sound->find_channel(6);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->rock, 7);
    // 65536 is full volume, the default when a create gives none.
    EXPECT_EQ(created->volume, 65536);
    // A play on a channel that was never created makes it with defaults.
    const auto implicit = sound->find_channel(2);
    ASSERT_TRUE(implicit);
    EXPECT_EQ(implicit->rock, 0);
    EXPECT_EQ(implicit->volume, 65536);
    EXPECT_EQ(implicit->resource, 1);
    EXPECT_TRUE(implicit->stream);
}

TEST_F(GlulxSoundTest, CreateOnAPlayingChannelReplacesItSilently) {
    auto sound = make();
    sound->handle_operations(json::parse(R"([{"op": "create", "channel": 3, "rock": 7},
                                             {"op": "play", "channel": 3, "resource": 1, "notify": 9}])"), 0);
    // The second create throws away the old channel's whole state, not just its rock: the stream
    // is stopped and freed, and the pending notify 9 goes with it.
    sound->handle_operations(json::parse(R"([{"op": "create", "channel": 3, "rock": 1, "volume": 1000}])"), 0);
    const auto fresh = sound->find_channel(3);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->rock, 1);
    EXPECT_EQ(fresh->volume, 1000);
    EXPECT_FALSE(fresh->stream);
    EXPECT_FALSE(fresh->resource);
    EXPECT_EQ(_audio->count("stop #1"), 1);
    EXPECT_EQ(_audio->count("free #1"), 1);
    // The replaced sound would have ended within this time, so a monitor that still answered for
    // it would show up here.
    settle();
    EXPECT_TRUE(_sink.notices().empty());
}

TEST_F(GlulxSoundTest, FailedOperationsAreReportedAndStillAnswered) {
    write_file(_dir / "story.ulx", "not a blorb, and not opened as one");
    struct Case {
        std::string what;
        fs::path game;
        std::string operations;
        long long generation;
        std::vector<std::string> errors;
        std::vector<std::string> notices;
    };
    const std::string map_missing =
        "This game requested a numbered sound resource, but its selected file does not contain a Blorb resource map.";
    // Each case names the notices due even though the operation failed: a game that waits for a
    // sound's end would otherwise wait for ever. The failed volume is answered at once despite its
    // duration of 1000. A bad record does not end its batch either, as the volume after the
    // unreadable repeats shows. Only a notify value that cannot be read leaves nothing to send.
    const std::vector<Case> cases = {
        {"resource missing from the index", _game, R"([{"op": "play", "channel": 1, "resource": 9, "notify": 3}])", 12,
         {"Glulx sound operation play failed: Resource Snd  9 was not found."},
         {sound_notice(12, 9, 3)}},
        {"resource missing, no notify", _game, R"([{"op": "play", "channel": 1, "resource": 9}])", 12,
         {"Glulx sound operation play failed: Resource Snd  9 was not found."},
         {}},
        {"story without a Blorb map", _dir / "story.ulx", R"([{"op": "play", "channel": 1, "resource": 2, "notify": 1}])",
         4, {"Glulx sound operation play failed: " + map_missing}, {sound_notice(4, 2, 1)}},
        {"volume that is not a number", _game,
         R"([{"op": "volume", "channel": 1, "volume": "loud", "notify": 2, "duration": 1000}])", 4,
         {"Glulx sound operation volume failed: The sound operation's \"volume\" value is not a whole number."},
         {volume_notice(4, 2)}},
        {"unreadable repeats, then a good play in the same batch", _game,
         R"([{"op": "play", "channel": 1, "resource": 2, "repeats": null, "notify": 6},
             {"op": "volume", "channel": 1, "volume": " 32768 ", "notify": 5}])",
         7, {"Glulx sound operation play failed: The sound operation's \"repeats\" value is not a whole number."},
         {sound_notice(7, 2, 6), volume_notice(7, 5)}},
        {"unreadable notify sends nothing", _game, R"([{"op": "play", "channel": 1, "resource": 9, "notify": [1]}])", 1,
         {"Glulx sound operation play failed: The sound operation's \"notify\" value is not a whole number."},
         {}},
    };
    // Every case has its own sink and manager, so messages cannot mix. The recorder and the cache
    // are shared.
    for (const auto& c : cases) {
        Sink sink;
        GlulxSoundManager sound(sink.options(c.game, _cache), _audio->opener(), 2ms);
        sound.handle_operations(json::parse(c.operations), c.generation);
        // Answered at once, on the calling thread.
        EXPECT_EQ(sink.errors(), c.errors) << c.what;
        EXPECT_EQ(sink.notices(), c.notices) << c.what;
    }
}

TEST_F(GlulxSoundTest, OpensOnlyBlorbSuffixesAndSurvivesADamagedOne) {
    const std::string blorb = testing_support::read_file(_game);
    // The suffix is compared without regard to capitals, and all five names hold the same bytes.
    for (const std::string name : {"CAPS.GBLORB", "z.zblorb", "b.Blb", "g.glb", "plain.blorb"}) {
        write_file(_dir / name, blorb);
        Sink sink;
        GlulxSoundManager sound(sink.options(_dir / name, _cache), _audio->opener(), 2ms);
        EXPECT_TRUE(sound.has_blorb()) << name;
        EXPECT_TRUE(sink.errors().empty()) << name;
    }
    // The same Blorb data under another suffix is not looked into: the name decides whether the
    // file is opened as a Blorb.
    write_file(_dir / "blorb-inside.ulx", blorb);
    {
        Sink sink;
        GlulxSoundManager sound(sink.options(_dir / "blorb-inside.ulx", _cache), _audio->opener(), 2ms);
        EXPECT_FALSE(sound.has_blorb());
        EXPECT_TRUE(sink.errors().empty());
    }
    // A Z-code or Glulx story named like a Blorb holds no sounds: nothing to tell.
    for (const std::string& bare : {std::string("\x05\x00\x00\x00 a Z-code story", 20), std::string("Glul story")}) {
        // The explicit length of the first story matters: its second byte is zero, and without a
        // length the string would end there after one byte.
        write_file(_dir / "story.gblorb", bare);
        Sink sink;
        GlulxSoundManager sound(sink.options(_dir / "story.gblorb", _cache), _audio->opener(), 2ms);
        EXPECT_FALSE(sound.has_blorb());
        EXPECT_TRUE(sink.errors().empty()) << testing::PrintToString(sink.errors());
    }
    // Cut off after the four letters that open an IFF file. Unlike a bare story this is reported,
    // but audio itself stays available.
    write_file(_dir / "damaged.blb", "FORM");
    Sink sink;
    GlulxSoundManager sound(sink.options(_dir / "damaged.blb", _cache), _audio->opener(), 2ms);
    EXPECT_FALSE(sound.has_blorb());
    EXPECT_TRUE(sound.available());
    EXPECT_EQ(sink.errors(),
              std::vector<std::string>{"The game's Blorb resources could not be opened: damaged.blb is not a Blorb file."});
    // The damaged file leaves the manager without a resource map, so a play fails in the same way
    // as for a game that never had one. This is the second error, after the one from opening.
    sound.handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1}])"), 0);
    ASSERT_EQ(sink.errors().size(), 2u);
    EXPECT_NE(sink.errors()[1].find("does not contain a Blorb resource map"), std::string::npos);
}

TEST_F(GlulxSoundTest, WithoutAudioEveryPlayFailsAtOnceAndIsAnswered) {
    // Must come before make(), so the manager meets the failure at its first attempt to open the
    // device.
    _audio->fail_device("No audio device could be opened (none here).");
    auto sound = make();
    EXPECT_TRUE(sound->offers_sound()) << "nothing has tried the device yet";
    // This question is what tries the device. Until then offers_sound() answers yes on the chance
    // that there is audio; after the failure it answers no.
    EXPECT_FALSE(sound->available());
    EXPECT_FALSE(sound->offers_sound());
    EXPECT_EQ(sound->unavailable_reason(),
              "The audio library failed to initialise: No audio device could be opened (none here).");
    EXPECT_TRUE(sound->has_blorb());
    EXPECT_TRUE(_sink.errors().empty());

    // The play with no repeats needs no device, so it neither fails nor notifies. That is why two
    // plays leave only one error and one notice, the one for notify 2.
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "repeats": 0, "notify": 1},
                                             {"op": "play", "channel": 1, "resource": 1, "notify": 2}])"), 3);
    EXPECT_EQ(_sink.errors(), std::vector<std::string>{"Glulx sound operation play failed: " + sound->unavailable_reason()});
    EXPECT_EQ(_sink.notices(), std::vector<std::string>{sound_notice(3, 1, 2)});
}

// A start must not wait for the audio device: it opens when a sound first
// needs it, or when someone asks whether there is audio, and only once.
TEST_F(GlulxSoundTest, TheAudioOutputOpensOnceWhenFirstNeeded) {
    struct Case {
        const char* what;
        std::function<void(GlulxSoundManager&)> first_need;
    };
    // Each entry is one thing that must open the device by itself. The second and third merely
    // ask, without playing anything.
    const Case cases[] = {
        {"a play", [](GlulxSoundManager& s) {
             s.handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1}])"), 0);
         }},
        {"the question whether there is audio", [](GlulxSoundManager& s) { EXPECT_TRUE(s.available()); }},
        {"the question why there is none", [](GlulxSoundManager& s) { EXPECT_EQ(s.unavailable_reason(), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case, since the test counts openings from zero.
        auto audio = std::make_shared<RecordingAudio>(40ms);
        Sink sink;
        GlulxSoundManager sound(sink.options(_game, _cache), audio->opener(), 2ms);
        // Creating a channel, setting its volume, a play of no repeats and a load hint must all
        // work with the device still closed.
        sound.handle_operations(json::parse(R"([{"op": "create", "channel": 1},
                                                {"op": "volume", "channel": 1, "volume": 100},
                                                {"op": "play", "channel": 1, "resource": 1, "repeats": 0},
                                                {"op": "loadhint", "resource": 2, "flag": 1}])"), 0);
        EXPECT_TRUE(sound.offers_sound());
        EXPECT_EQ(audio->count("output open"), 0) << "nothing so far needs the device";
        c.first_need(sound);
        EXPECT_TRUE(sound.offers_sound());
        EXPECT_EQ(audio->count("output open"), 1);
        EXPECT_TRUE(sound.available());
        // Another channel and another resource, yet the output that is already open serves them
        // too.
        sound.handle_operations(json::parse(R"([{"op": "play", "channel": 2, "resource": 2}])"), 0);
        EXPECT_EQ(audio->count("output open"), 1);
        sound.close();
        EXPECT_EQ(audio->count("output free"), 1);
        EXPECT_TRUE(sink.errors().empty());
    }

    // Closed before anything needed it: the device is never opened.
    auto audio = std::make_shared<RecordingAudio>(40ms);
    Sink sink;
    GlulxSoundManager sound(sink.options(_game, _cache), audio->opener(), 2ms);
    // After close() the manager no longer offers sound, and neither the play nor the question
    // below may open the device after all.
    sound.close();
    EXPECT_FALSE(sound.offers_sound());
    sound.handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "notify": 1}])"), 0);
    EXPECT_FALSE(sound.available());
    EXPECT_EQ(audio->count("output open"), 0);
}

TEST_F(GlulxSoundTest, RepeatsThreeNotifiesOnceAfterTheThirdPlay) {
    auto sound = make();
    const auto start = Clock::now();
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 2, "repeats": 3, "notify": 7}])"), 5);
    // A later batch with another generation leaves the play's own alone.
    sound->handle_operations(json::parse(R"([{"op": "volume", "channel": 2, "volume": 100}])"), 9);
    ASSERT_TRUE(_sink.wait_notices(1));
    // The three plays follow one another, so at 40 milliseconds each the notice cannot come before
    // 120 have passed.
    EXPECT_GE(_sink.notice_time(0) - start, _audio->sound_length() * 3);
    settle();
    // The notice carries generation 5, which came with the play, and not the 9 of the batch
    // handled while it was sounding.
    EXPECT_EQ(_sink.notices(), std::vector<std::string>{sound_notice(5, 2, 7)});
    // Every repeat opens the cached file afresh; each stream is freed.
    EXPECT_EQ(_audio->count_prefix("open sound-2.ogg"), 3);
    EXPECT_EQ(_audio->count_prefix("free #"), 3);
    EXPECT_FALSE(sound->find_channel(1)->stream);
}

TEST_F(GlulxSoundTest, NegativeRepeatsPlayUntilStoppedAndNeverNotify) {
    auto sound = make();
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "repeats": -1, "notify": 1}])"), 0);
    // Four openings mean that three repeats have begun, so the sound is really going round and not
    // just playing once.
    ASSERT_TRUE(_audio->wait_for_prefix("open sound-1.ogg", 4, 3s));
    sound->handle_operations(json::parse(R"([{"op": "stop", "channel": 1}])"), 0);
    // Counted only after the stop has returned. A count taken earlier could miss a repeat that
    // opened in between, and the comparison would fail by chance.
    const long opened = _audio->count_prefix("open ");
    settle();
    EXPECT_EQ(_audio->count_prefix("open "), opened);
    EXPECT_TRUE(_sink.notices().empty());
    EXPECT_TRUE(sound->find_channel(1)->stopped);
}

TEST_F(GlulxSoundTest, EndingASoundEarlySendsNoNotice) {
    struct Case {
        std::string what;
        std::function<void(GlulxSoundManager&)> end;
        std::vector<std::string> notices;
    };
    // In each case the first play's notify 1 must be lost. Only the last case expects a notice,
    // and it belongs to the second play, which runs to its end.
    const std::vector<Case> cases = {
        {"stop", [](GlulxSoundManager& s) { s.handle_operations(json::parse(R"([{"op": "stop", "channel": 1}])"), 0); }, {}},
        {"destroy",
         [](GlulxSoundManager& s) { s.handle_operations(json::parse(R"([{"op": "destroy", "channel": 1}])"), 0); }, {}},
        {"close", [](GlulxSoundManager& s) { s.close(); }, {}},
        {"a play with no repeats",
         [](GlulxSoundManager& s) {
             // A play with no repeats is not ignored: it ends what the channel was playing, starts
             // nothing, and its own notify is dropped.
             s.handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 2, "repeats": 0, "notify": 2}])"), 0);
         },
         {}},
        {"stop while paused",
         [](GlulxSoundManager& s) {
             // A paused stream must be stopped and freed just as a sounding one is.
             s.handle_operations(json::parse(R"([{"op": "pause", "channel": 1}, {"op": "stop", "channel": 1}])"), 0);
         },
         {}},
        {"a second play replaces the first",
         [](GlulxSoundManager& s) {
             s.handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 2, "notify": 2}])"), 0);
         },
         {sound_notice(0, 2, 2)}},
    };
    for (const auto& c : cases) {
        // The sound lasts 100 milliseconds and is ended after about 10, so it is cut off well
        // before its natural end.
        auto audio = std::make_shared<RecordingAudio>(100ms);
        Sink sink;
        GlulxSoundManager sound(sink.options(_game, _cache), audio->opener(), 2ms);
        sound.handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "notify": 1}])"), 0);
        std::this_thread::sleep_for(10ms);
        c.end(sound);
        // Checked as soon as the ending call returns, so the stream must be released by that call
        // and not later by a monitor. Exactly one stop and one free also rules out releasing it
        // twice.
        EXPECT_EQ(audio->count("stop #1"), 1) << c.what;
        EXPECT_EQ(audio->count("free #1"), 1) << c.what;
        // Four sound lengths leave time for the first sound's end to be announced by mistake, and
        // for the replacing sound to finish.
        std::this_thread::sleep_for(audio->sound_length() * 4);
        EXPECT_EQ(sink.notices(), c.notices) << c.what;
    }
}

TEST_F(GlulxSoundTest, AFailedRepeatIsReportedAndTheSoundStillAnswers) {
    // The first stream opens and the next one fails, so the fault falls on the repeat and not on
    // the play itself.
    _audio->fail_streams_after(1);
    auto sound = make();
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 3, "repeats": 2, "notify": 1}])"), 2);
    // The repeat fails outside any call the game makes, so the error and the notice both have to
    // come from the background. The notice is still owed: the game only knows that its sound is
    // over when it hears so.
    ASSERT_TRUE(_sink.wait_notices(1));
    EXPECT_EQ(_sink.errors(),
              std::vector<std::string>{"Glulx sound repeat failed: The sound file sound-3.ogg could not be loaded (test)."});
    settle();
    EXPECT_EQ(_sink.notices(), std::vector<std::string>{sound_notice(2, 3, 1)});
    EXPECT_EQ(_audio->count("free #1"), 1);
}

TEST_F(GlulxSoundTest, APauseLongerThanTheSoundIsNoEnd) {
    // Replaced before make() so that the manager gets this recorder. The longer sound leaves room
    // to pause it in the middle.
    _audio = std::make_shared<RecordingAudio>(100ms);
    auto sound = make();
    sound->handle_operations(json::parse(R"([{"op": "create", "channel": 8},
                                             {"op": "pause", "channel": 8}, {"op": "unpause", "channel": 8},
                                             {"op": "play", "channel": 1, "resource": 1, "notify": 3}])"), 0);
    EXPECT_FALSE(sound->find_channel(8)->paused);
    std::this_thread::sleep_for(10ms);
    sound->handle_operations(json::parse(R"([{"op": "pause", "channel": 1}])"), 0);
    EXPECT_TRUE(sound->find_channel(1)->paused);
    // Waits 400 milliseconds, four times the sound's length. A manager that went by elapsed time
    // alone would take the sound for finished.
    settle();
    EXPECT_TRUE(_sink.notices().empty());
    const auto resumed = Clock::now();
    sound->handle_operations(json::parse(R"([{"op": "unpause", "channel": 1}])"), 0);
    ASSERT_TRUE(_sink.wait_notices(1));
    // It went on where it paused: only the rest of the sound was left.
    EXPECT_GE(_sink.notice_time(0) - resumed, _audio->sound_length() / 2);
    EXPECT_EQ(_sink.notices(), std::vector<std::string>{sound_notice(0, 1, 3)});
    // One opening in all: resuming carries on with the same stream instead of starting a new one.
    EXPECT_EQ(_audio->count_prefix("open "), 1);
    // Channel 8 never had a stream, so its pause and unpause reached no stream.
    EXPECT_EQ(_audio->count_prefix("pause #"), 1);
}

TEST_F(GlulxSoundTest, VolumeIsTheInterpretersValueOver65536HeldToFour) {
    auto sound = make();
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "repeats": -1}])"), 0);
    // The gain is the volume divided by 65536: 32768 gives 0.5, and 262144 gives 4. 300000 would
    // give about 4.58 and is held to 4, and a negative value is held to 0. The unclamped results
    // are exact in binary, so they can be compared without a tolerance.
    const std::vector<std::pair<long long, double>> cases = {
        {0, 0.0}, {32768, 0.5}, {65536, 1.0}, {131072, 2.0}, {262144, 4.0}, {300000, 4.0}, {-100, 0.0}};
    for (auto [volume, gain] : cases) {
        sound->set_volume({{"channel", 1}, {"volume", volume}}, 0);
        EXPECT_EQ(_audio->gain(1), gain) << volume;
        // Only the gain is limited. The channel keeps 300000 or -100 as the interpreter sent it.
        EXPECT_EQ(sound->find_channel(1)->volume, volume) << "stored as given";
    }
    // While it repeats, the current stream and every later one take the gain.
    sound->set_volume({{"channel", 1}, {"volume", 98304}}, 0);
    ASSERT_TRUE(_audio->wait_for_prefix("open sound-1.ogg", 3, 3s));
    // Stopped before the gains are read, so that no further repeat opens during the loop.
    sound->handle_operations(json::parse(R"([{"op": "stop", "channel": 1}])"), 0);
    for (int stream = 1; stream <= 3; ++stream) EXPECT_EQ(_audio->gain(stream), 1.5) << stream;
}

TEST_F(GlulxSoundTest, AVolumeSetBeforeAPlayIsWhereThePlayStarts) {
    auto sound = make();
    // The Z-machine adapter's way: a bare volume record, then the play.
    sound->set_volume({{"channel", 5}, {"volume", 16384}}, 0);
    const auto made = sound->find_channel(5);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->rock, 0);
    EXPECT_EQ(made->volume, 16384);
    EXPECT_FALSE(made->stream);
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 5, "resource": 1, "volume": 65536}])"), 0);
    // 16384 divided by 65536 is 0.25. Had the play's own volume been used, the gain would be 1.
    EXPECT_EQ(_audio->gain(1), 0.25) << "a play's own volume member is not read";
}

TEST_F(GlulxSoundTest, VolumeNoticesFollowTheirDuration) {
    auto sound = make();
    const auto start = Clock::now();
    // The first record has a duration but a notify of zero, so it must stay silent for good. The
    // second has a negative duration, which counts as none, and is answered before the call
    // returns.
    sound->handle_operations(json::parse(R"([{"op": "volume", "channel": 1, "volume": 0, "duration": 100, "notify": 0},
                                             {"op": "volume", "channel": 1, "volume": 5, "duration": -20, "notify": 5}])"), 3);
    EXPECT_EQ(_sink.notices(), std::vector<std::string>{volume_notice(3, 5)}) << "a negative duration notifies at once";
    sound->handle_operations(json::parse(R"([{"op": "volume", "channel": 1, "volume": 7, "duration": 150, "notify": 4}])"), 12);
    EXPECT_EQ(sound->find_channel(1)->volume, 7) << "the volume itself changes at once";
    ASSERT_TRUE(_sink.wait_notices(2));
    // The clock was started before the first batch, a little before this volume change, so the
    // bound holds even if handling the batches took time.
    EXPECT_GE(_sink.notice_time(1) - start, 150ms);
    EXPECT_EQ(_sink.notices()[1], volume_notice(12, 4));
    // By now more than 250 milliseconds have passed since the first record, whose duration was
    // 100. A timer started for it would have run out and added a third notice.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(_sink.notices().size(), 2u) << "duration without notify started a timer";
}

TEST_F(GlulxSoundTest, LoadHintsPrepareTheCache) {
    auto sound = make();
    // Looks through the cache at any depth, so the tests do not depend on how its folders are
    // arranged. The check for a missing cache comes first because the iterator would throw.
    auto cached = [&](const std::string& name) {
        if (!fs::exists(_cache)) return false;
        for (const auto& entry : fs::recursive_directory_iterator(_cache))
            if (entry.path().filename() == name) return true;
        return false;
    };
    // A hint with a false flag and a hint for resource 0 both do nothing: not even the cache
    // directory may be created.
    sound->handle_operations(json::parse(R"([{"op": "loadhint", "resource": 3, "flag": false},
                                             {"op": "loadhint", "resource": 0, "flag": true}])"), 0);
    EXPECT_FALSE(fs::exists(_cache));
    // The flag may be a boolean or a number. The missing resource 9 is reported as a failed
    // preparation, and does not undo the work done for resource 2.
    sound->handle_operations(json::parse(R"([{"op": "loadhint", "resource": 2, "flag": true},
                                             {"op": "loadhint", "resource": 9, "flag": 1}])"), 0);
    EXPECT_TRUE(cached("sound-2.ogg"));
    EXPECT_EQ(_audio->count_prefix("open "), 0) << "a hint loads nothing into the audio output";
    EXPECT_EQ(_sink.errors(),
              std::vector<std::string>{"Sound resource 9 could not be prepared: Resource Snd  9 was not found."});

    write_file(_dir / "story.ulx", "plain");
    Sink sink;
    GlulxSoundManager plain(sink.options(_dir / "story.ulx", _cache), _audio->opener(), 2ms);
    // Without a Blorb map a hint is passed over in silence, whereas a play in the same situation
    // is reported. A hint is only advice, so nothing the game asked for is lost.
    plain.handle_operations(json::parse(R"([{"op": "loadhint", "resource": 2, "flag": true}])"), 0);
    EXPECT_TRUE(sink.errors().empty());
}

TEST_F(GlulxSoundTest, CloseStopsEverythingAndFreesTheOutputOnce) {
    auto sound = make();
    // Leaves three things pending at once: two sounds of 40 milliseconds and a volume timer of 60.
    // All would be due within the pause at the end of the test.
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "notify": 1},
                                             {"op": "play", "channel": 2, "resource": 2, "notify": 2},
                                             {"op": "volume", "channel": 3, "volume": 1, "duration": 60, "notify": 3}])"), 0);
    // Everything checked below must be done when this returns: both streams released, the channels
    // forgotten and the output freed.
    sound->close();
    EXPECT_EQ(_audio->count("stop #1"), 1);
    EXPECT_EQ(_audio->count("stop #2"), 1);
    EXPECT_EQ(_audio->count("free #1"), 1);
    EXPECT_EQ(_audio->count("free #2"), 1);
    EXPECT_TRUE(sound->channel_numbers().empty());
    EXPECT_EQ(_audio->count("output free"), 1);

    // Still carried out afterwards, but nothing is announced any more.
    sound->handle_operations(json::parse(R"([{"op": "create", "channel": 4},
                                             {"op": "volume", "channel": 4, "volume": 1, "notify": 4},
                                             {"op": "play", "channel": 4, "resource": 1, "notify": 4}])"), 0);
    EXPECT_EQ(sound->channel_numbers(), std::vector<long long>{4});
    // Closing again clears the channel made in the meantime, but the output was already released
    // and must not be freed a second time.
    sound->close();
    EXPECT_TRUE(sound->channel_numbers().empty());
    EXPECT_EQ(_audio->count("output free"), 1);
    settle();
    EXPECT_TRUE(_sink.notices().empty());
}

TEST_F(GlulxSoundTest, AFailingSendIsReportedAndTheNextNoticeIsTried) {
    auto sound = make();
    bool first = true;
    // The exchange returns the old value and stores false, so only the first notice throws and
    // every later one goes through.
    _sink.before_send = [&](const SoundOperation&) {
        if (std::exchange(first, false)) throw IoError("The interpreter is no longer running.");
    };
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "notify": 1}])"), 0);
    // The exception is thrown on the thread that sends the notice. Waiting for an error here shows
    // that it was caught there and turned into a message.
    ASSERT_TRUE(_sink.wait_errors(1));
    EXPECT_EQ(_sink.errors(),
              std::vector<std::string>{"Sound completion notification failed: The interpreter is no longer running."});
    // A volume record without a duration is answered at once, so its notice can be read without
    // waiting. It shows that one failed send does not stop the sending.
    sound->handle_operations(json::parse(R"([{"op": "volume", "channel": 1, "notify": 2}])"), 0);
    EXPECT_EQ(_sink.notices(), std::vector<std::string>{volume_notice(0, 2)});
}

// A channel destroyed and made again under the same number while its old
// sound's monitor still runs: that monitor must not take the new play for its
// own, or the game hears of one end twice.
TEST_F(GlulxSoundTest, AMonitorOfARemadeChannelLeavesTheNewPlayAlone) {
    auto sound = make();
    sound->handle_operations(json::parse(R"([{"op": "create", "channel": 1},
                                             {"op": "play", "channel": 1, "resource": 1, "notify": 1}])"), 0);
    // Gives the first sound's monitor time to start before the channel is taken away from under
    // it.
    std::this_thread::sleep_for(10ms);
    // All in one batch, so the number 1 is free only for a moment and the old monitor finds a
    // channel playing there when it next looks. It has to notice that this is another play than
    // its own.
    sound->handle_operations(json::parse(R"([{"op": "destroy", "channel": 1}, {"op": "create", "channel": 1},
                                             {"op": "play", "channel": 1, "resource": 2, "notify": 2}])"), 0);
    ASSERT_TRUE(_sink.wait_notices(1));
    // Waiting for one notice would not reveal a second. The pause gives a doubled one time to
    // arrive.
    settle();
    EXPECT_EQ(_sink.notices(), std::vector<std::string>{sound_notice(0, 2, 2)});
}

TEST_F(GlulxSoundTest, NoticesAreSentWithoutTheLockAndCloseWaitsForThem) {
    auto sound = make();
    GlulxSoundManager* manager = sound.get();
    std::promise<bool> other_thread_got_in;
    std::promise<void> sending;
    // Atomic because the sending thread writes it while the test's thread reads it.
    std::atomic<bool> finished{false};
    _sink.before_send = [&](const SoundOperation& notice) {
        // Only the play's notice runs the check. The promises below can be fulfilled once only, so
        // a second pass would throw.
        if (notice["notify"] != 1) return;
        // Another thread works the manager while this notice is out: with
        // the lock held here, it would wait for ever.
        std::promise<void> done;
        // The future has to be taken before the promise is moved into the thread.
        auto ran = done.get_future();
        // Detached rather than joined: if the manager held its lock here, a join would hang for
        // ever, while the wait with a time limit turns the same fault into a failed expectation.
        std::thread([&, done = std::move(done)]() mutable {
            manager->handle_operations(json::parse(R"([{"op": "create", "channel": 7}])"), 0);
            done.set_value();
        }).detach();
        other_thread_got_in.set_value(ran.wait_for(2s) == std::future_status::ready);
        sending.set_value();
        // Keeps the notice out while the test's thread, released by the line above, calls close().
        // The flag is set only afterwards, so a close() that did not wait would return with it
        // still false.
        std::this_thread::sleep_for(100ms);
        finished = true;
    };
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "notify": 1}])"), 0);
    auto got_in = other_thread_got_in.get_future();
    ASSERT_EQ(got_in.wait_for(3s), std::future_status::ready);
    EXPECT_TRUE(got_in.get());
    // Makes sure that close() meets a notice already being sent. Closing earlier would prevent the
    // notice instead of waiting for it.
    sending.get_future().wait();
    sound->close();
    EXPECT_TRUE(finished) << "close returned while a notice was still being sent";
}

TEST_F(GlulxSoundTest, CloseFromInsideANoticeDoesNotWaitForItself) {
    auto sound = make();
    GlulxSoundManager* manager = sound.get();
    std::promise<void> closed;
    _sink.before_send = [&](const SoundOperation&) {
        // Runs on the thread that sends the notice. If close() waited here for all sending to
        // finish, it would wait for its own caller and never return.
        manager->close();
        closed.set_value();
    };
    sound->handle_operations(json::parse(R"([{"op": "play", "channel": 1, "resource": 1, "notify": 1}])"), 0);
    // The time limit turns a deadlock into a failure at this line. The promise is set after
    // close() has returned, so the output must have been freed by the time it is counted.
    EXPECT_EQ(closed.get_future().wait_for(3s), std::future_status::ready);
    EXPECT_EQ(_audio->count("output free"), 1);
}

TEST_F(GlulxSoundTest, TheDefaultFactoryMakesARealManager) {
    testing_support::ensure_test_audio_driver();
    auto sound = default_sound_manager_factory()(_sink.options(_game, _cache));
    // The factory hands out a pointer to a more general type. The cast gives null if the object
    // behind it is something else, and the assertion stops before it is used.
    auto* real = dynamic_cast<GlulxSoundManager*>(sound.get());
    ASSERT_TRUE(real);
    EXPECT_TRUE(real->available()) << real->unavailable_reason();
    sound->close();
}

}  // namespace
}  // namespace quill
