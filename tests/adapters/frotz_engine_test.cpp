// The Z-machine adapter with the engine a fresh build lays out as
// engines/dfrotz: our front over the emglken package's Z-machine engine, which
// scripts/setup installs, on the game of tests/fixtures/games/zcode_checks.inf
// compiled by Debian's inform6.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/frotz.h"
#include "adapters/game_recorder.h"
#include "adapters/registry.h"
#include "adapters/sound_log.h"
#include "adapters/story_check.h"
#include "platform/process.h"
#include "services/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::chunk;
using testing_support::form;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::joined;
using testing_support::read_file;
using testing_support::SoundLog;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;
const fs::path ENGINE = PROGRAM_FOLDER / "engines" / FROTZ_ENGINE;

// The second line of the engine file: our launchers' mark.
std::string second_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    return line;
}

// A Blorb that holds sound 3 only, as a story's resource file beside it: a
// sound the engine accepts needs no more than its AIFF form with a header.
std::string sound_blorb() {
    const std::string aiff = form("AIFF", chunk("COMM", std::string(18, '\0')));
    const std::string index = chunk("RIdx", testing_support::be32(1) + "Snd " + testing_support::be32(3) +
                                                testing_support::be32(12 + 8 + 4 + 12));
    return form("IFRS", index + aiff);
}

// One game under the adapter, with its sounds logged.
class Play {
public:
    explicit Play(const fs::path& story) {
        adapter = std::make_unique<FrotzAdapter>(ENGINE, recorder.output(), recorder.exit(), recorder.status(),
                                                 recorder.input_mode(), testing_support::recording_sound(sound));
        adapter->start(story, dir.path());
    }

    // Sends `line` and gives the passages that answer it, up to the first
    // one that is `last` (the prompt passage by default, which is left out).
    std::string command(const std::string& line, const std::string& last = PROMPT_PASSAGE) {
        mark();
        adapter->send(line);
        return until(last);
    }

    void mark() { passages_seen = recorder.record().passages.size(); }

    // Waits for the passage `last` after the mark; gives the passages since.
    std::string until(const std::string& last) {
        std::size_t from = passages_seen;
        bool came = recorder.wait_for([&](const GameRecord& r) {
            return std::find(r.passages.begin() + static_cast<std::ptrdiff_t>(from), r.passages.end(), last) !=
                   r.passages.end();
        });
        GameRecord record = recorder.record();
        std::vector<std::string> passages;
        for (std::size_t i = from; i < record.passages.size(); ++i) {
            if (record.passages[i] == last) {
                if (last != PROMPT_PASSAGE) passages.push_back(last);
                break;
            }
            passages.push_back(record.passages[i]);
        }
        passages_seen = from + passages.size() + (last == PROMPT_PASSAGE ? 1 : 0);
        return (came ? "" : "(no passage " + last + ") ") + joined(passages);
    }

    // Waits until the game's last request is for `mode`.
    bool wants(const std::string& mode) {
        return recorder.wait_for([&](const GameRecord& r) { return !r.modes.empty() && r.modes.back() == mode; });
    }

    std::string status() {
        GameRecord record = recorder.record();
        return record.statuses.empty() ? "(none)" : record.statuses.back();
    }

    // The status window comes on the error stream, apart from the reply: it
    // may arrive a moment after the prompt that ends the reply.
    std::string awaited_status(const std::string& expected_start) {
        recorder.wait_for([&](const GameRecord& r) {
            return !r.statuses.empty() && r.statuses.back().starts_with(expected_start);
        }, std::chrono::seconds(10));
        return status();
    }

    TempDir dir;
    GameRecorder recorder;
    std::shared_ptr<SoundLog> sound = std::make_shared<SoundLog>();
    std::unique_ptr<FrotzAdapter> adapter;
    std::size_t passages_seen = 0;
};

TEST(FrotzWithTheEngine, AFreshBuildLaysOutOurFrontAsDfrotz) {
    EXPECT_EQ(second_line(ENGINE), "# Quillmere engine launcher") << "setup installs the engine: nothing to skip";
    EXPECT_FALSE(fs::is_symlink(ENGINE));
    EXPECT_NE(read_file(ENGINE).find("zcode_console.mjs"), std::string::npos) << read_file(ENGINE);
}

TEST(FrotzWithTheEngine, PlaysEveryKindOfTextKeysFilesAndSounds) {
    TempDir games;
    const fs::path story = testing_support::compile_inform6("games/zcode_checks.inf", games / "checks.z5");
    // In another letter case: the adapter finds it and hands it on.
    write_file(games / "CHECKS.Blorb", sound_blorb());
    Play play(story);

    // The title and the room's heading, each a passage of its own, and the
    // status window; the italic word is plain text.
    std::string opening = play.until(PROMPT_PASSAGE);
    EXPECT_THAT(opening, HasSubstr("Welcome to the lantern test.\nLantern Hall\nA test of every kind of text.\n"));
    EXPECT_THAT(opening, HasSubstr("Lantern Gallery\nPortraits line the walls.\nOne of them is watching you.\n"));
    EXPECT_EQ(play.awaited_status("Lantern Gallery Score: 0 Moves: 0"), "Lantern Gallery Score: 0 Moves: 0");

    // After every move the room's name comes, and the status follows it.
    EXPECT_EQ(play.command("east"),
              "Quiet Study\nA desk and a chair.\nThe gallery lies west.\nYou can see a note here.\n");
    EXPECT_EQ(play.awaited_status("Quiet Study Score: 0 Moves: 1"), "Quiet Study Score: 0 Moves: 1");
    EXPECT_THAT(play.command("west"), ::testing::StartsWith("Lantern Gallery\n"));

    // A single key: the game asks for one, and one key answers it; nothing
    // is left over for a stray command.
    EXPECT_EQ(play.command("presskey", "Press any key."), "Press any key.\n");
    ASSERT_TRUE(play.wants(INPUT_MODE_CHAR));
    EXPECT_EQ(play.adapter->input_mode(), INPUT_MODE_CHAR);
    play.mark();
    play.adapter->send_key("n");
    EXPECT_EQ(play.until(PROMPT_PASSAGE), "You pressed n.\n");
    ASSERT_TRUE(play.wants(INPUT_MODE_LINE));

    // The player's save, a save over the same file, and a restore: the
    // engine's question for the file is answered by the path and never shown.
    const fs::path saved = play.dir / "study.sav";
    EXPECT_EQ(play.command("save\n" + saved.string()), "Ok.\n");
    EXPECT_EQ(play.command("east"), "Quiet Study\nA desk and a chair.\nThe gallery lies west.\nYou can see a note here.\n");
    EXPECT_EQ(play.command("save\n" + saved.string()), "Ok.\n") << "written over: the player asked the user already";
    EXPECT_EQ(play.command("west").substr(0, 16), "Lantern Gallery\n");
    EXPECT_EQ(play.command("restore\n" + saved.string()), "Ok.\n") << "the saved screen is not played back";
    EXPECT_THAT(play.command("look"), ::testing::StartsWith("Quiet Study\n"));
    EXPECT_EQ(play.command("west").substr(0, 16), "Lantern Gallery\n");

    // A transcript the game asks for: its question is shown, the next line
    // names the file, and an empty line gives the engine no file at all.
    const std::string question = "Please enter a filename [the transcript to write; an empty line cancels]:";
    EXPECT_EQ(play.command("script", question), question + "\n");
    EXPECT_EQ(play.command(""), "Attempt to begin transcript failed.\n");
    const fs::path transcript = play.dir / "lantern.txt";
    EXPECT_EQ(play.command("script", question), question + "\n");
    EXPECT_THAT(play.command(transcript.string()), HasSubstr("Start of a transcript of"));
    EXPECT_THAT(play.command("look"), HasSubstr("One of them is watching you."));
    EXPECT_THAT(play.command("script off"), HasSubstr("End of transcript."));
    EXPECT_THAT(read_file(transcript), HasSubstr(">look\n\nLantern Gallery\nPortraits line the walls."));

    // A long reply comes whole, each of its lines a passage (the front never
    // wraps, so its line ends are the game's), and the next command is a command.
    std::string listing = play.command("listing");
    EXPECT_THAT(listing, ::testing::StartsWith("Line 1 of the listing\nLine 2 of the listing\n"));
    EXPECT_THAT(listing, ::testing::EndsWith("Line 150 of the listing\nThe listing ends here.\n"));
    EXPECT_THAT(play.command("look"), ::testing::StartsWith("Lantern Gallery\n"));

    // The game's own yes-or-no question: shown as a passage, and answered.
    const std::string restart = "Are you sure you want to restart?";
    EXPECT_EQ(play.command("restart", restart), restart + "\n");
    ASSERT_TRUE(play.wants(INPUT_MODE_LINE));
    EXPECT_EQ(play.command("no"), "");
    EXPECT_THAT(play.awaited_status("Lantern Gallery Score: 0 Moves: "),
                ::testing::StartsWith("Lantern Gallery Score: 0 Moves: "));

    // A sound from the resource file, its end told back to the game, and a
    // sound stopped.
    EXPECT_EQ(play.command("chime"), "A chime rings.\n");
    ASSERT_TRUE(play.sound->wait_for_calls(3));
    std::vector<std::string> calls = play.sound->snapshot();
    EXPECT_EQ(calls[1], R"(volume {"channel":1,"volume":65536} gen 0)");
    EXPECT_EQ(calls[2], R"(ops [{"op":"play","channel":1,"resource":3,"volume":65536,"repeats":1,"notify":1}] gen 0)");
    play.sound->options.send_event(SoundOperation{{"type", "sound"}, {"gen", 0}, {"resource", 3}, {"notify", 1}});
    EXPECT_EQ(play.command("chimes"), "Chimes finished: 1.\n");
    EXPECT_EQ(play.command("chime"), "A chime rings.\n");
    EXPECT_EQ(play.command("hush"), "The chime stops.\n");
    ASSERT_TRUE(play.sound->wait_for_calls(6));
    EXPECT_EQ(play.sound->snapshot()[5], R"(ops [{"op":"stop","channel":1}] gen 0)");
    EXPECT_EQ(play.sound->options.game_path, fs::weakly_canonical(games / "CHECKS.Blorb"));

    // The end: the game's question, then the interpreter ends well.
    const std::string quit = "Are you sure you want to quit?";
    EXPECT_EQ(play.command("quit", quit), quit + "\n");
    ASSERT_TRUE(play.wants(INPUT_MODE_LINE));
    play.adapter->send("y");
    ASSERT_TRUE(play.recorder.wait_for_exit());
    GameRecord record = play.recorder.record();
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, 0);
    EXPECT_EQ(record.exits[0].error, "");
    for (const std::string& passage : record.passages) {
        EXPECT_THAT(passage, Not(HasSubstr("presskey"))) << "an echo";
        EXPECT_THAT(passage, Not(HasSubstr("Please enter a filename [the saved game"))) << "the player's own save";
        EXPECT_THAT(passage, Not(HasSubstr("history playback")));
        EXPECT_THAT(passage, Not(HasSubstr("MORE")));
    }
}

TEST(FrotzWithTheEngine, PlaysEverySuffixTheRegistryTakesForTheZMachine) {
    TempDir dir;
    const std::string story = read_file(testing_support::compile_inform6("games/zcode_checks.inf", dir / "checks.z5"));
    const std::string code = chunk("ZCOD", story);
    const std::uint32_t first = 12 + 8 + 4 + 12;
    const std::string blorb = form("IFRS", testing_support::ridx({{"Exec", 0, first}}) + code);
    for (const char* suffix : FrotzAdapter::EXTENSIONS) {
        SCOPED_TRACE(suffix);
        const fs::path file = dir / (std::string("game") + suffix);
        write_file(file, std::string(suffix).starts_with(".z") && std::string(suffix) != ".zblorb" ? story : blorb);
        Play play(file);
        EXPECT_THAT(play.until(PROMPT_PASSAGE), HasSubstr("Lantern Gallery\nPortraits line the walls."));
    }
}

TEST(FrotzWithTheEngine, AFileItCannotPlayEndsWithASentence) {
    TempDir dir;
    const fs::path good = testing_support::compile_inform6("games/zcode_checks.inf", dir / "good.z5");
    const std::string story = read_file(good);
    // The length the header of a version 5 story gives, in units of four bytes.
    const std::size_t declared = (static_cast<unsigned char>(story[0x1a]) * 256u + static_cast<unsigned char>(story[0x1b])) * 4u;
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // FILE stands for the story's path
        bool before_engine = false;
    };
    const Case cases[] = {
        {"empty.z5", "", "The file FILE is empty: it holds no Z-machine story."},
        {"short.z5", "This is not a story.", "The file FILE is too short to be a Z-machine story."},
        {"text.z5", std::string(2000, 'T'),
         "The file FILE is not a Z-machine story: its first byte, 84, names no Z-machine version (1 to 8)."},
        // The engine's own words ("no Exec resource found", "try git or
        // glulxe") are for the debug output only.
        {"sounds.zblorb", form("IFRS", testing_support::ridx({{"Snd ", 3, 12 + 8 + 4 + 12}}) +
                                           form("AIFF", chunk("COMM", std::string(18, '\0')))),
         "The file FILE is a Blorb package that holds no story, only the story's resources, so it cannot be played."},
        {"glulx.zblorb",
         form("IFRS", testing_support::ridx({{"Exec", 0, 12 + 8 + 4 + 12}}) +
                          chunk("GLUL", read_file(fs::path(QUILL_FIXTURES_DIR) / "glulx" / "glk_checks.ulx"))),
         "The file FILE holds a Glulx game, not a Z-machine one: give it a Glulx suffix (.gblorb or .ulx) to play it."},
        // Told before the engine sees them.
        {"half.z5", story.substr(0, story.size() / 2),
         "This story file is cut short: its header gives its length as " + grouped_thousands(declared) +
             " bytes, but it holds " + grouped_thousands(story.size() / 2) + ".", true},
        {"header.z5", story.substr(0, 64),
         "This story file is cut short: its header gives its length as " + grouped_thousands(declared) +
             " bytes, but it holds 64.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        write_file(file, c.bytes);
        if (c.before_engine) {
            GameRecorder recorder;
            FrotzAdapter adapter(ENGINE, recorder.output(), recorder.exit());
            EXPECT_THAT([&] { adapter.start(file, dir.path()); }, ::testing::ThrowsMessage<ValueError>(c.error));
            continue;
        }
        Play play(file);
        ASSERT_TRUE(play.recorder.wait_for_exit());
        GameRecord record = play.recorder.record();
        std::string expected = c.error;
        expected.replace(expected.find("FILE"), 4, fs::weakly_canonical(file).string());
        ASSERT_EQ(record.exits.size(), 1u);
        EXPECT_EQ(record.exits[0].code, 1);
        EXPECT_EQ(record.exits[0].error, expected);
        EXPECT_TRUE(record.passages.empty()) << joined(record.passages);
    }
}

TEST(FrotzWithTheEngine, AStoryWhoseNameIsNotUtf8PlaysByItsBytes) {
    TempDir dir;
    const fs::path compiled = testing_support::compile_inform6("games/zcode_checks.inf", dir / "checks.z5");
    const fs::path named = dir / "caf\xe9 \xff.z5";
    fs::copy_file(compiled, named);
    Play play(named);
    EXPECT_THAT(play.until(PROMPT_PASSAGE), HasSubstr("Lantern Gallery"));
}

TEST(FrotzWithTheEngine, AGameThatPrintsWithoutEndIsStoppedAtTheEnginesMemoryBoundWithASentence) {
    TempDir dir;
    const fs::path story = testing_support::compile_inform6("games/runaway.inf", dir / "runaway.z5");
    GameRecorder recorder;
    FrotzAdapter adapter(ENGINE, recorder.output(), recorder.exit());
    adapter.start(story, dir.path());
    // The engine passes nothing on until the game asks; at its bound it ends.
    ASSERT_TRUE(recorder.wait_for_exit(std::chrono::minutes(3)));
    const GameRecord record = recorder.record();
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].error,
              "The game was stopped: it used all the memory the Z-machine engine may have, most likely by printing "
              "without end.");
}

// Whether the process `pid` still runs (a zombie no longer does).
bool still_running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
}

TEST(FrotzWithTheEngine, AnEngineWhosePlayerIsKilledWhileTheGameLoopsEnds) {
    TempDir dir;
    const fs::path story = testing_support::compile_inform6("games/loops.inf", dir / "loops.z5");
    // A player of its own, which starts the engine behind a pipe, sets the
    // game looping and then is killed, as a player that crashes is.
    const std::string player_script =
        "import subprocess, sys, time\n"
        "engine = subprocess.Popen(sys.argv[1:], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,\n"
        "                          stderr=subprocess.DEVNULL)\n"
        "engine.stdin.write(b'go\\n')\n"
        "engine.stdin.flush()\n"
        "print(engine.pid, flush=True)\n"
        "time.sleep(600)\n";
    platform::Process player({"/usr/bin/python3", "-c", player_script, ENGINE.string(), story.string()});
    std::string first_line;
    while (first_line.find('\n') == std::string::npos) {
        std::optional<std::string> piece = player.read_stdout();
        ASSERT_TRUE(piece) << "the player said nothing";
        first_line += *piece;
    }
    const int engine = std::stoi(first_line);
    // The game takes its line and loops: the engine is busy for good.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(still_running(engine));
    ::kill(player.pid(), SIGKILL);
    player.wait();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (still_running(engine) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(still_running(engine)) << "the engine of a gone player still runs";
    if (still_running(engine)) ::kill(engine, SIGKILL);
}

TEST(FrotzWithTheEngine, ASaveIsWrittenWhateverTemporaryNamesLeftoversHoldAndTheLeftoversOfGoneEnginesAreCleared) {
    TempDir dir;
    const fs::path story = testing_support::compile_two_rooms(dir.path());
    // A process that has ended: its leftovers are nobody's.
    platform::Process ended({"/bin/true"});
    const int gone = ended.pid();
    ended.wait();
    platform::Process engine({ENGINE.string(), story.string()}, {.working_folder = dir.path()});
    // Leftovers under the names this engine's own writes would take: a file
    // from a process of the same number that is gone, and a folder, which
    // cannot be cleared.
    write_file(dir / (".quill-" + std::to_string(engine.pid()) + "-1.part"), "left over");
    fs::create_directory(dir / (".quill-" + std::to_string(engine.pid()) + "-2.part"));
    write_file(dir / (".quill-" + std::to_string(gone) + "-7.part"), "left over");
    const fs::path saved = dir / "slot.sav";
    engine.write_stdin("save\n" + saved.string() + "\nquit\ny\n");
    engine.close_stdin();
    std::string text;
    while (std::optional<std::string> piece = engine.read_stdout()) text += *piece;
    EXPECT_EQ(engine.wait(), 0);
    EXPECT_THAT(text, HasSubstr("Ok."));
    EXPECT_THAT(text, Not(HasSubstr("could not be written")));
    EXPECT_TRUE(fs::is_regular_file(saved));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".part") left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{".quill-" + std::to_string(engine.pid()) + "-2.part"})
        << "only the folder, which is no file of the engine's, stays";
}

TEST(FrotzWithTheEngine, AStoryFileTooLargeForTheEnginesIsRefusedInASentenceByEachKind) {
    TempDir dir;
    const std::string zcode = read_file(testing_support::compile_two_rooms(dir.path()));
    struct Case {
        const char* name;
        std::string start;  // the rest of the 300 MB is a hole in the file
    } cases[] = {
        {"huge.z5", zcode},
        {"huge.ulx", read_file(fs::path(QUILL_FIXTURES_DIR) / "glulx" / "glk_checks.ulx")},
        {"huge.t3", read_file(fs::path(QUILL_FIXTURES_DIR) / "tads3" / "two_rooms.t3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path story = dir / c.name;
        write_file(story, c.start);
        fs::resize_file(story, 300u * 1024 * 1024);
        GameRecorder recorder;
        auto adapter = AdapterRegistry(PROGRAM_FOLDER).create_for(story, recorder.output(), recorder.exit());
        adapter->start(story, dir.path());
        ASSERT_TRUE(recorder.wait_for_exit(std::chrono::seconds(60)));
        const GameRecord record = recorder.record();
        ASSERT_EQ(record.exits.size(), 1u);
        EXPECT_EQ(record.exits[0].error, "The story file " + fs::weakly_canonical(story).string() +
                                             " is 300 MB, more than the 128 MB the engine can load, so it cannot be "
                                             "played.");
        EXPECT_TRUE(record.passages.empty()) << joined(record.passages);
        fs::remove(story);
    }
}

// A program folder of its own whose launcher runs a copy of our fronts, with
// the engine files as `lay_out` leaves them, or a Node.js that is not there.
fs::path broken_engine_folder(const TempDir& dir, const std::string& node,
                              const std::function<void(const fs::path& engines)>& lay_out) {
    const fs::path tools = dir / "tools";
    fs::create_directories(tools);
    for (const char* front : {"glk_front.mjs", "zcode_console.mjs"})
        fs::copy_file(fs::path(QUILL_SOURCE_DIR) / "tools" / front, tools / front);
    const fs::path build = dir / "node_modules" / "emglken" / "build";
    fs::create_directories(build);
    lay_out(build);
    const fs::path launcher = dir / "dfrotz";
    write_file(launcher, "#!/bin/sh\n# Quillmere engine launcher\nexec '" + node + "' '" +
                             (tools / "zcode_console.mjs").string() + "' \"$@\"\n");
    fs::permissions(launcher, fs::perms::owner_all);
    return launcher;
}

TEST(FrotzWithTheEngine, ABrokenEngineIsToldInOurSentenceAndItsOwnWordsGoToTheDebugOutputOnly) {
    const fs::path real = fs::path(QUILL_SOURCE_DIR) / "node_modules" / "emglken" / "build";
    const auto cut = [](const fs::path& from, const fs::path& to) {
        const std::string bytes = read_file(from);
        write_file(to, bytes.substr(0, bytes.size() / 2));
    };
    struct Case {
        const char* label;
        std::string node;
        std::function<void(const fs::path&)> lay_out;
    } cases[] = {
        {"engine missing", "/usr/bin/node", [](const fs::path&) {}},
        {"script cut short", "/usr/bin/node", [&](const fs::path& b) { cut(real / "bocfel.js", b / "bocfel.js"); }},
        {"wasm cut short", "/usr/bin/node",
         [&](const fs::path& b) {
             fs::copy_file(real / "bocfel.js", b / "bocfel.js");
             cut(real / "bocfel.wasm", b / "bocfel.wasm");
         }},
        {"node missing", "/nonexistent/node", [](const fs::path&) {}},
        // A file of our fronts themselves: Node.js would say it in a stack trace.
        {"front file missing", "/usr/bin/node",
         [&](const fs::path& b) {
             fs::copy_file(real / "bocfel.js", b / "bocfel.js");
             fs::copy_file(real / "bocfel.wasm", b / "bocfel.wasm");
             fs::remove(b.parent_path().parent_path().parent_path() / "tools" / "glk_front.mjs");
         }},
        {"front file cut short", "/usr/bin/node",
         [&](const fs::path& b) {
             fs::copy_file(real / "bocfel.js", b / "bocfel.js");
             fs::copy_file(real / "bocfel.wasm", b / "bocfel.wasm");
             const fs::path front = b.parent_path().parent_path().parent_path() / "tools" / "glk_front.mjs";
             const std::string bytes = read_file(front);
             write_file(front, bytes.substr(0, bytes.size() / 3));
         }},
    };
    TempDir stories;
    const fs::path story = testing_support::compile_inform6("games/zcode_checks.inf", stories / "checks.z5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path launcher = broken_engine_folder(dir, c.node, c.lay_out);
        GameRecorder recorder;
        FrotzAdapter adapter(launcher, recorder.output(), recorder.exit());
        adapter.start(story, dir.path());
        ASSERT_TRUE(recorder.wait_for_exit());
        const GameRecord record = recorder.record();
        ASSERT_EQ(record.exits.size(), 1u);
        EXPECT_EQ(record.exits[0].error,
                  "The Z-machine engine could not start: its files are missing or damaged. Run scripts/setup again.");
        EXPECT_TRUE(record.passages.empty()) << joined(record.passages);
    }

    // A launcher that is gone is named.
    TempDir dir;
    GameRecorder recorder;
    FrotzAdapter adapter(dir / "engines" / "dfrotz", recorder.output(), recorder.exit());
    EXPECT_THAT([&] { adapter.start(story, dir.path()); },
                ::testing::ThrowsMessage<NotFoundError>("The Z-machine engine could not start: its launcher " +
                                                        (dir / "engines" / "dfrotz").string() +
                                                        " is missing. Run scripts/setup again."));
}

}  // namespace
}  // namespace quill
