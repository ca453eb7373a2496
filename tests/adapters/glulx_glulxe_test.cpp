// The Glulx adapter with the real Glulxe that scripts/setup installs (the
// emglken package's, in RemGlk mode, launched from the program folder), on
// the small check game of tests/fixtures/glulx.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/game_recorder.h"
#include "adapters/glulx.h"
#include "adapters/registry.h"
#include "adapters/sound_log.h"
#include "platform/process.h"
#include "services/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::joined;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;
const fs::path CHECKS = fs::path(QUILL_FIXTURES_DIR) / "glulx" / "glk_checks.ulx";

bool have_glulxe() {
    std::error_code error;
    return fs::exists(PROGRAM_FOLDER / "engines" / GLULX_ENGINE, error);
}

// The adapter's reports, with the links and file prompts beside the recorder's.
class Play {
public:
    explicit Play(SoundManagerFactory sound = {}) : adapter(make(std::move(sound))) {}

    std::unique_ptr<RemGlkAdapter> make(SoundManagerFactory sound) {
        return std::make_unique<RemGlkAdapter>(
            PROGRAM_FOLDER / "engines" / GLULX_ENGINE, recorder.output(), recorder.exit(), recorder.status(),
            recorder.input_mode(),
            [this](const FilePromptRequest& request) -> std::optional<std::string> {
                std::lock_guard lock(mutex);
                prompts.push_back(request.dump());
                return std::nullopt;
            },
            [this](const std::vector<HyperlinkChoice>& choices) {
                std::lock_guard lock(mutex);
                links.push_back(choices);
            },
            std::move(sound));
    }

    // From here on: the passages and input requests that come next.
    void mark() {
        GameRecord record = recorder.record();
        read_from = record.passages.size();
        modes_seen = record.modes.size();
    }

    // Waits until the game asks for input in `mode` after the mark, and gives
    // the text of the passages since, one a line.
    std::string until_mode(const std::string& mode) {
        bool came = recorder.wait_for([&](const GameRecord& r) {
            return std::find(r.modes.begin() + static_cast<std::ptrdiff_t>(std::min(modes_seen, r.modes.size())),
                             r.modes.end(), mode) != r.modes.end();
        });
        std::string text = joined(recorder.record().passages, read_from);
        return came ? text : "(no request for " + mode + ") " + text;
    }

    // Sends a line and gives the passages of its answer, up to the next line request.
    std::string command(const std::string& line) {
        mark();
        adapter->send(line);
        return until_mode(INPUT_MODE_LINE);
    }

    std::vector<HyperlinkChoice> latest_links() {
        std::lock_guard lock(mutex);
        return links.empty() ? std::vector<HyperlinkChoice>{} : links.back();
    }
    std::vector<std::string> file_prompts() {
        std::lock_guard lock(mutex);
        return prompts;
    }

    TempDir dir;
    GameRecorder recorder;
    std::mutex mutex;
    std::vector<std::vector<HyperlinkChoice>> links;
    std::vector<std::string> prompts;
    std::size_t modes_seen = 0;
    std::size_t read_from = 0;
    std::unique_ptr<RemGlkAdapter> adapter;
};

TEST(GlulxWithGlulxe, PlaysTheChecksGameFromItsOpeningToItsEnd) {
    if (!have_glulxe()) GTEST_SKIP() << "the Glulx interpreter is not installed (scripts/setup installs it)";
    Play play;
    play.adapter->start(CHECKS, play.dir.path());

    std::string opening = play.until_mode(INPUT_MODE_LINE);
    EXPECT_THAT(opening, HasSubstr("Welcome to the checks."));
    EXPECT_THAT(opening, HasSubstr("A bare hall. A garden lies north. Try LOOK or INVENTORY"));
    EXPECT_EQ(play.latest_links(), (std::vector<HyperlinkChoice>{{1, 1, "LOOK"}, {1, 2, "INVENTORY"}}));
    ASSERT_FALSE(play.recorder.record().statuses.empty());
    EXPECT_THAT(play.recorder.record().statuses.back(), ::testing::MatchesRegex("Hall +Score: 0 +Moves: 0"));

    // The reply leaves out the interpreter's echo of the command.
    std::string taken = play.command("take coin");
    EXPECT_EQ(taken, "Taken.\n\n[The score has just gone up by one point.]\n\n>\n");
    EXPECT_THAT(play.recorder.record().statuses.back(), ::testing::MatchesRegex("Hall +Score: 1 +Moves: 1"));

    // A link the game offered becomes its command.
    play.mark();
    play.adapter->activate_hyperlink(1, 2);
    EXPECT_THAT(play.until_mode(INPUT_MODE_LINE), HasSubstr("You're carrying:"));

    // A single key: the game prints its code.
    play.mark();
    play.adapter->send("presskey");
    EXPECT_THAT(play.until_mode(INPUT_MODE_CHAR), HasSubstr("Press any key."));
    play.mark();
    play.adapter->send_key("x");
    EXPECT_THAT(play.until_mode(INPUT_MODE_LINE), HasSubstr("You pressed code 120."));

    // Timer events: the game takes three ticks, 200 ms apart, prints a line
    // at each and then stops its timer.
    play.mark();
    play.adapter->send("tick");
    ASSERT_TRUE(play.recorder.wait_for([&](const GameRecord& r) { return joined(r.passages, play.read_from).find("Tick 3.") != std::string::npos; }))
        << joined(play.recorder.record().passages, play.read_from);
    // Time for a tick too many.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::string ticks = joined(play.recorder.record().passages, play.read_from);
    EXPECT_THAT(ticks, ::testing::MatchesRegex("The clock starts\\.\n(.*\n)*Tick 1\\.\n(.*\n)*Tick 2\\.\n(.*\n)*Tick 3\\.\n>\n"));

    // Save and restore typed by the player: the path the session sends
    // answers the game's file prompt; no dialog is asked for.
    const fs::path saved = play.dir / "with the coin.sav";
    EXPECT_THAT(play.command("save\n" + saved.string()), HasSubstr("Ok."));
    EXPECT_TRUE(fs::exists(saved) && fs::file_size(saved) > 0) << "the file the restore list looks for";
    EXPECT_THAT(play.command("drop coin"), HasSubstr("Dropped."));
    EXPECT_THAT(play.command("restore\n" + saved.string()), HasSubstr("Ok."));
    EXPECT_THAT(play.command("inventory"), HasSubstr("gold coin"));
    EXPECT_TRUE(play.file_prompts().empty());

    // The end.
    std::string won = play.command("win");
    EXPECT_THAT(won, HasSubstr("You have won"));
    play.adapter->send("quit");
    ASSERT_TRUE(play.recorder.wait_for_exit());
    GameRecord record = play.recorder.record();
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, 0);
    EXPECT_EQ(record.exits[0].error, "");
    for (const std::string& passage : record.passages) {
        EXPECT_THAT(passage, ::testing::Not(HasSubstr("take coin"))) << "an echo";
        EXPECT_THAT(passage, ::testing::Not(HasSubstr("presskey"))) << "an echo";
    }
}

TEST(GlulxWithGlulxe, AFilePromptThePlayerCancelsGivesTheGameNoFile) {
    if (!have_glulxe()) GTEST_SKIP() << "the Glulx interpreter is not installed (scripts/setup installs it)";
    Play play;
    play.adapter->start(CHECKS, play.dir.path());
    play.until_mode(INPUT_MODE_LINE);
    // The player's answer to the file dialog is nothing.
    const std::string reply = play.command("script");
    ASSERT_EQ(play.file_prompts().size(), 1u) << reply;
    EXPECT_THAT(play.file_prompts()[0], HasSubstr("\"filetype\":\"transcript\""));
    EXPECT_THAT(reply, ::testing::Not(HasSubstr("Start of a transcript"))) << reply;
    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(play.dir.path()))
        if (entry.path().filename() != "resource-cache") written.push_back(entry.path().filename().string());
    EXPECT_TRUE(written.empty()) << testing::PrintToString(written);
}

TEST(GlulxWithGlulxe, AGameSoundsReachTheSoundManagerAndTheirEndsReachTheGame) {
    if (!have_glulxe()) GTEST_SKIP() << "the Glulx interpreter is not installed (scripts/setup installs it)";
    TempDir dir;
    // The sound game of tests/fixtures in a Blorb with one sound.
    const fs::path story = testing_support::glk_sound_blorb(
        dir, testing_support::form("AIFF", testing_support::chunk("COMM", std::string(18, '\0'))));

    auto sound = std::make_shared<testing_support::SoundLog>();
    Play play(testing_support::recording_sound(sound));
    play.adapter->start(story, dir.path());
    EXPECT_THAT(play.until_mode(INPUT_MODE_LINE), HasSubstr("Sound check."));
    auto calls_since = [&](std::size_t from) {
        std::vector<std::string> calls = sound->snapshot();
        return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end());
    };

    // The channel the game made, the sound it plays, and the end of that
    // sound told back to the game.
    EXPECT_THAT(play.command("play"), HasSubstr("Playing."));
    ASSERT_TRUE(sound->wait_for_calls(2));
    EXPECT_THAT(calls_since(0)[0], HasSubstr(R"(ops [{"op":"create","channel":1,"volume":65536}])"));
    EXPECT_THAT(calls_since(0)[1], HasSubstr(R"(ops [{"op":"play","channel":1,"resource":3,"repeats":1,"notify":9}])"));
    // The game hears of it and asks for its line again.
    play.mark();
    sound->options.send_event(SoundOperation{{"type", "sound"}, {"gen", 2}, {"resource", 3}, {"notify", 9}});
    play.until_mode(INPUT_MODE_LINE);

    // A fade, whose end is told back too, and a stop.
    EXPECT_THAT(play.command("softer"), AllOf(HasSubstr("[The sound ended: 9.]"), HasSubstr("Softer.")));
    ASSERT_TRUE(sound->wait_for_calls(3));
    EXPECT_THAT(calls_since(2)[0],
                HasSubstr(R"(ops [{"op":"volume","channel":1,"volume":32768,"duration":500,"notify":4}])"));
    play.mark();
    sound->options.send_event(SoundOperation{{"type", "volume"}, {"gen", 4}, {"notify", 4}});
    play.until_mode(INPUT_MODE_LINE);
    EXPECT_THAT(play.command("stop"), AllOf(HasSubstr("[The fade ended: 4.]"), HasSubstr("Stopped.")));
    ASSERT_TRUE(sound->wait_for_calls(4));
    EXPECT_THAT(calls_since(3)[0], HasSubstr(R"(ops [{"op":"stop","channel":1}])"));

    play.adapter->send("quit");
    ASSERT_TRUE(play.recorder.wait_for_exit());
    EXPECT_EQ(play.recorder.record().exits[0].code, 0);
    EXPECT_EQ(play.recorder.record().exits[0].error, "");
}

// Whether the audio library is mapped into this process.
bool audio_library_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libSDL2_mixer") != std::string::npos) return true;
    return false;
}

TEST(GlulxWithGlulxe, AGameSoundPlaysThroughTheAudioLibraryWhichLoadsOnlyAtTheFirstSound) {
    if (!have_glulxe()) GTEST_SKIP() << "the Glulx interpreter is not installed (scripts/setup installs it)";
    testing_support::ensure_test_audio_driver();
    TempDir dir;
    // The sound game with a real tone as its sound 3.
    std::string aiff = testing_support::read_file(testing_support::make_tone(dir, "src/tone.aiff", 0.3));
    if (aiff.size() % 2) aiff += '\0';
    const fs::path story = testing_support::glk_sound_blorb(dir, aiff);

    // Run alone (as CTest runs each test), the process has not loaded the
    // library yet: opening the game, offering it sound and its channel do not.
    const bool loaded_before = audio_library_loaded();
    Play play;
    play.adapter->start(story, dir.path());
    EXPECT_THAT(play.until_mode(INPUT_MODE_LINE), HasSubstr("Sound check."));
    EXPECT_THAT(play.command("look"), HasSubstr("Unknown."));
    if (!loaded_before) EXPECT_FALSE(audio_library_loaded()) << "loaded before the game played a sound";

    EXPECT_THAT(play.command("play"), HasSubstr("Playing."));
    // The tone plays to its end, and the game hears of it at its next line.
    // The first line goes once the tone has long ended, so that the end is
    // told while the game waits rather than while a line is on its way to
    // it: the two crossing is another matter than this test's.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string heard;
    for (int tries = 0; tries < 50 && heard.find("[The sound ended: 9.]") == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        heard += play.command("wait");
    }
    EXPECT_THAT(heard, HasSubstr("[The sound ended: 9.]"));
    EXPECT_TRUE(audio_library_loaded());
    EXPECT_THAT(joined(play.recorder.record().passages, 0), Not(HasSubstr("Sound unavailable")));

    play.adapter->send("quit");
    ASSERT_TRUE(play.recorder.wait_for_exit());
    EXPECT_EQ(play.recorder.record().exits[0].code, 0);
}

TEST(GlulxWithGlulxe, EventsThatComeTogetherOrWithAnOlderGenerationAreEachTakenInTurn) {
    if (!have_glulxe()) GTEST_SKIP() << "the Glulx interpreter is not installed (scripts/setup installs it)";
    TempDir dir;
    const fs::path story = testing_support::compile_inform6("glulx/glk_sound.inf", dir / "glk_sound.ulx", {"-G"});
    // All at once, and the second command with the generation of the first
    // update, as a timer tick or a finished sound may be written before the
    // adapter has read the update that answered the last command.
    const std::string events =
        R"({"type":"init","gen":0,"metrics":{"width":900,"height":760,"charwidth":9,"charheight":18},"support":["timer"]})"
        "\n"
        R"({"type":"line","gen":1,"window":1,"value":"softer"})"
        "\n"
        R"({"type":"line","gen":1,"window":1,"value":"quit"})"
        "\n";
    platform::RunResult result = platform::run({(PROGRAM_FOLDER / "engines" / GLULX_ENGINE).string(), story.string()},
                                               {}, std::chrono::seconds(30), events);
    EXPECT_EQ(result.exit_code, 0) << result.std_err;
    EXPECT_THAT(result.std_out, HasSubstr("Softer."));
    EXPECT_THAT(result.std_out, HasSubstr(R"("disable":true)"));
    EXPECT_EQ(result.std_err, "");
}

TEST(GlulxWithGlulxe, AStoryThatIsNotAGlulxGameEndsWithTheReasonAndNoGameText) {
    if (!have_glulxe()) GTEST_SKIP() << "the Glulx interpreter is not installed (scripts/setup installs it)";
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;  // "FILE" stands for the story's path
    };
    const std::vector<Case> cases = {
        {"noise.ulx", std::string("\x9c\x11\xfe\x42 random bytes, not a story \x01\x02", 30),
         "The file FILE is not a Glulx game: it does not start with a Glulx game's mark."},
        {"zcode.ulx", std::string("\x05\x00\x00\x00", 4) + std::string(60, '\0'),
         "The file FILE is not a Glulx game: it looks like a Z-machine game, which the Z-machine interpreter plays."},
        // Named like a Blorb: nothing is said of its sounds, only why it cannot be played.
        {"zcode.gblorb", std::string("\x05\x00\x00\x00", 4) + std::string(60, '\0'),
         "The file FILE is not a Glulx game: it looks like a Z-machine game, which the Z-machine interpreter plays."},
        {"empty.ulx", std::string(),
         "The file FILE is not a Glulx game: it is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path story = dir / c.name;
        write_file(story, c.bytes);
        Play play;
        play.adapter->start(story, dir.path());
        ASSERT_TRUE(play.recorder.wait_for_exit());
        GameRecord record = play.recorder.record();
        ASSERT_EQ(record.exits.size(), 1u);
        std::string expected = c.error;
        if (std::size_t at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, story.string());
        EXPECT_EQ(record.exits[0].error, expected);
        EXPECT_TRUE(record.passages.empty()) << joined(record.passages, 0);
    }

    // The mark of a Glulx game, and nothing a game needs behind it: told
    // before the interpreter sees it.
    {
        const fs::path broken = dir / "broken.ulx";
        write_file(broken, std::string("Glul\x00\x03\x01\x01", 8) + std::string(200, '\x7f'));
        Play play;
        EXPECT_THAT([&] { play.adapter->start(broken, dir.path()); },
                    ::testing::ThrowsMessage<ValueError>("This story file is cut short: its header gives its length as "
                                                         "2,139,062,143 bytes, but it holds 208."));
        EXPECT_FALSE(play.adapter->poll());
    }

    Play play;
    try {
        play.adapter->start(dir / "gone.ulx", dir.path());
        FAIL() << "started without a story";
    } catch (const NotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), "The game was not found at " + (dir / "gone.ulx").string());
    }
    EXPECT_TRUE(play.recorder.record().exits.empty());
}

}  // namespace
}  // namespace quill
