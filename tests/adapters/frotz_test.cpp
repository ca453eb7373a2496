// The Z-machine adapter against the fake interpreter, which plays a script
// and speaks the protocol on its error stream.
#include "adapters/frotz.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/game_recorder.h"
#include "adapters/sound_log.h"
#include "services/sound_fixtures.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::read_file;
using testing_support::recording_sound;
using testing_support::SoundLog;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::write_script;

// Each test starts this program as a child process, lets a script drive it, and checks what comes
// back through the adapter's callbacks. The usual path is FakeGame writing the script,
// GameRecorder collecting reports from the adapter's threads, and the test waiting for a prompt, a
// mode or the exit before it compares. Waits come before checks because the reports arrive on
// other threads. What goes into the child is checked through the files it writes, its echoed
// replies or the recorded sound calls.
const fs::path FAKE_FROTZ = fs::path(QUILL_TOOLS_DIR) / "fake_frotz";

// One game in a temporary folder: the story, its script and a save folder.
struct FakeGame {
    // The script is written to the story path itself, so the file the adapter is told to play is
    // also what the fake reads its commands from. Tests that need particular story bytes overwrite
    // this file and put the script beside it, under the story's name plus ".script".
    explicit FakeGame(const std::vector<std::string>& script, const std::string& story_name = "story.z5") {
        story = dir / "games" / story_name;
        write_script(story, script);
        fs::create_directories(dir / "save");
    }
    // Replaces the script, for scripts that name files in the game's folder.
    void script(const std::vector<std::string>& lines) const { write_script(story, lines); }
    // The callbacks hold a pointer to the recorder, so the recorder has to outlive the adapter.
    // The tests ensure this by declaring the recorder first, as locals are destroyed in reverse
    // order.
    std::unique_ptr<FrotzAdapter> adapter(GameRecorder& recorder, SoundManagerFactory sound = {}) const {
        return std::make_unique<FrotzAdapter>(FAKE_FROTZ, recorder.output(), recorder.exit(), recorder.status(),
                                              recorder.input_mode(), std::move(sound));
    }
    fs::path save() const { return dir / "save"; }
    fs::path file(const std::string& name) const { return dir / name; }

    // Declared before the story path because the paths in this struct are all built from it.
    TempDir dir;
    fs::path story;
};

// Messages and arguments from the adapter carry paths with symbolic links resolved, and a
// temporary folder may be reached through such a link. Expected texts go through the same
// resolution, or they would differ on those systems.
std::string resolved_text(const fs::path& path) { return fs::weakly_canonical(path).string(); }

// Follows one whole session. "out" ends its text with a line feed and "raw" does not, so the ">"
// has to be delivered as a passage with no line end behind it. Two sentences on one line arrive as
// two passages.
TEST(FrotzAdapter, DeliversPassagesAndPromptsAndAnswersTypedLines) {
    FakeGame game({
        "out Welcome to the fake interpreter. It has nothing to offer.",
        "out",
        "raw >",
        "read",
        "out You typed: $LINE.",
        "raw >",
        // A character split across two writes arrives whole; a broken byte
        // becomes U+FFFD, and so does an unfinished sequence at the end.
        "raw A caf\\xc3",
        "sleep 50",
        "raw \\xa9 and a broken \\xff byte.\\n\\n",
        "raw The end\\xe2\\x82",
    });
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    // Before the start there is no exit code to give and the input mode is already "line", so both
    // can be asked for at any point after construction.
    EXPECT_EQ(adapter->poll(), std::nullopt);
    EXPECT_EQ(adapter->input_mode(), "line");
    adapter->start(game.story, game.save());
    // The fake blocks in "read" after its prompt, so the line sent next is answered by the "$LINE"
    // command and not lost among earlier output.
    ASSERT_TRUE(recorder.wait_for_prompts(1));
    adapter->send("look");
    ASSERT_TRUE(recorder.wait_for_exit());

    GameRecord record = recorder.record();
    // The bytes c3 and a9 form one é although a pause of 50 ms separates them, so decoding has to
    // carry state from one read to the next. The byte ff cannot occur in UTF-8. The closing e2 82
    // is two bytes of a three-byte character and yields a single U+FFFD once the stream ends.
    EXPECT_THAT(record.passages, ::testing::ElementsAre("Welcome to the fake interpreter.", "It has nothing to offer.",
                                                        ">", "You typed: look.", ">",
                                                        "A caf\u00e9 and a broken \ufffd byte.", "The end\ufffd"));
    ASSERT_EQ(record.exits.size(), 1u);
    EXPECT_EQ(record.exits[0].code, 0);
    EXPECT_EQ(record.exits[0].error, "");
    // The result is an optional: it holds 0 here, which differs from the empty value seen before
    // the start.
    EXPECT_EQ(adapter->poll(), 0);
    // FAIL catches the case where nothing is thrown, which a bare catch block would let pass.
    try {
        adapter->send("look");
        FAIL() << "a line was sent to an ended game";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "The game has already stopped.");
    }
}

// Four window events lead to three statuses. Runs of blanks and tabs shrink to one space, blank
// lines drop out and the rest are joined with " | ". Of the three events without usable lines, two
// clear the status and one reports nothing.
TEST(FrotzAdapter, ReportsStatusLinesAndInputModesFromTheProtocol) {
    FakeGame game({
        R"(event {"type":"window","lines":["  West   of\tHouse  ","   ","","Score: 0    Moves: 1"]})",
        R"(event {"type":"window","lines":[]})",
        R"(event {"type":"window","lines":"not a list"})",
        R"(event {"type":"window"})",
        R"(event {"type":"PROMPT","mode":"char"})",
        "key",
        R"(event {"type":"prompt","mode":"CHAR"})",
        "read",
        R"(event {"type":"prompt"})",
        "read",
    });
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    adapter->start(game.story, game.save());

    // An exact count works here because the fake waits in "key" until a key is sent, so no second
    // prompt can arrive early.
    ASSERT_TRUE(recorder.wait_for([](const GameRecord& r) { return r.modes.size() == 1; }));
    EXPECT_EQ(adapter->input_mode(), "char");
    adapter->send_key("y");  // the fake takes the key byte; its line feed ends the next read
    // The line feed left over from the key lets the fake run on through its next read, so the
    // third prompt may already be in when this thread looks. Hence "at least 2" and not "exactly
    // 2".
    ASSERT_TRUE(recorder.wait_for([](const GameRecord& r) { return r.modes.size() >= 2; }));
    // The event's type is matched without regard to case, as "PROMPT" shows, but its mode is not:
    // "CHAR" falls back to "line", and so does a prompt without a mode.
    EXPECT_EQ(adapter->input_mode(), "line");
    ASSERT_TRUE(recorder.wait_for([](const GameRecord& r) { return r.modes.size() >= 3; }));
    EXPECT_EQ(adapter->input_mode(), "line");
    // Ends the last "read", without which the fake would not exit.
    adapter->send("done");
    ASSERT_TRUE(recorder.wait_for_exit());

    GameRecord record = recorder.record();
    EXPECT_THAT(record.statuses, ::testing::ElementsAre("West of House | Score: 0 Moves: 1", "", ""));
    // Every prompt event is reported, also when the mode stays the same.
    EXPECT_THAT(record.modes, ::testing::ElementsAre("char", "line", "line"));
    // 0x79 is the byte of "y", so the key reached the program unchanged.
    EXPECT_THAT(record.passages, ::testing::ElementsAre("Key 0x79"));
    EXPECT_EQ(record.exits.at(0).error, "");
}

// The error stream is read apart from the text and may be read first: an
// "output" event holds what follows it until the text it names has been
// handed on, so that a status line and a request for input are reported
// after the reply they came with.
TEST(FrotzAdapter, AnEventThatNamesTheTextBeforeItIsReportedAfterThatText) {
    // These are the 23 bytes the script writes further down: 21 of text, the line feed from "out"
    // and the ">" from "raw". The event's count has to match them exactly, so change the string
    // and the script lines together.
    const std::string reply = "The reply comes late.\n>";
    FakeGame game({
        R"(event {"type":"output","bytes":)" + std::to_string(reply.size()) + "}",
        R"(event {"type":"window","lines":["Hall   Score: 1"]})",
        R"(event {"type":"prompt","mode":"line"})",
        "sleep 300",
        "out The reply comes late.",
        "raw >",
        "read",
        // Text that ends short of what the event names lets it go at the end.
        R"(event {"type":"output","bytes":100000})",
        R"(event {"type":"prompt","mode":"char"})",
        "out Goodbye.",
    });
    // The state shared with the callbacks is declared before the adapter, so it still exists while
    // the adapter is being destroyed.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> reports;
    bool ended = false;
    // Puts reports of different kinds into one list. GameRecorder keeps a separate list for each
    // callback and so cannot show whether a status came before or after a text.
    auto report = [&](const std::string& entry) {
        std::lock_guard lock(mutex);
        reports.push_back(entry);
        changed.notify_all();
    };
    FrotzAdapter adapter(
        FAKE_FROTZ, [&](const std::string& text) { report("text " + text); },
        [&](int, const std::string&) {
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        },
        [&](const std::string& status) { report("status " + status); },
        [&](const InputMode& mode) { report("mode " + mode); });
    adapter.start(game.story, game.save());
    {
        std::unique_lock lock(mutex);
        // Four reports make up the first turn: two texts, the status and the mode. The 300 ms
        // pause in the script gives the events time to arrive well ahead of the text, so reporting
        // them at once would put them first in the list.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return reports.size() >= 4; }));
    }
    adapter.send("wait");
    // This lock is declared after the adapter and therefore released before the adapter is
    // destroyed, so a callback can still take the mutex.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return ended; }));
    // "mode char" follows "text Goodbye." although the event named 100,000 bytes and 9 came: the
    // end of the text releases whatever is still held back.
    EXPECT_EQ(reports, (std::vector<std::string>{"text The reply comes late.", "text >", "status Hall Score: 1",
                                                 "mode line", "text Goodbye.", "mode char"}));
}

TEST(FrotzAdapter, HandsSoundToItsManagerAndAnswersFinishedSounds) {
    // The script names a file in the game's folder, and that path is known once the folder exists,
    // so the game starts empty and gets its script in a second step.
    FakeGame game({});
    game.script({
        R"(event {"type":"sound","op":"play","resource":3})",
        R"(event {"type":"sound","op":"play","resource":"4","volume":1,"repeats":0,"notify":7})",
        R"(event {"type":"sound","op":"play","resource":5,"volume":4,"repeats":255,"notify":1.9})",
        R"(event {"type":"sound","op":"play","resource":6,"volume":9,"repeats":-2})",
        R"(event {"type":"sound","op":"play","resource":7,"volume":-1,"repeats":true})",
        R"(event {"type":"sound","op":"play","resource":"many"})",
        R"(event {"type":"Sound","op":"STOP"})",
        R"(event {"type":"sound","op":"prepare","resource":" 8 "})",
        R"(event {"type":"sound","op":"finish"})",
        R"(event {"type":"sound","op":"rewind"})",
        "log " + game.file("input.bin").string(),
        "expect \\\\qmsound",
        "out The sound has ended.",
    });
    // Shared with the recording manager, so the calls can still be read after the adapter has
    // closed it.
    auto log = std::make_shared<SoundLog>();
    GameRecorder recorder;
    auto adapter = game.adapter(recorder, recording_sound(log));
    adapter->start(game.story, game.save());

    // Read without a wait, so the sound manager has to be created before start returns.
    EXPECT_EQ(log->options.game_path, fs::weakly_canonical(game.story));
    EXPECT_EQ(log->options.cache_directory, fs::weakly_canonical(game.save()) / "resource-cache");
    // Volumes run from 0 to 8 and scale to 65536: 1 gives 8192, 4 gives 32768, 9 is capped at
    // 65536, -1 becomes 0 and a missing one means full. Repeats of 0, true or none become 1, 255
    // becomes -1, and -2 passes through. Notify 1.9 is cut to 1. The strings "4" and " 8 " count
    // as numbers, while "many" produces no call at all, and neither does the unknown "rewind". The
    // channel is created once, before the first sound.
    const std::vector<std::string> expected = {
        R"(ops [{"op":"create","channel":1,"volume":65536}] gen 0)",
        R"(volume {"channel":1,"volume":65536} gen 0)",
        R"(ops [{"op":"play","channel":1,"resource":3,"volume":65536,"repeats":1,"notify":0}] gen 0)",
        R"(volume {"channel":1,"volume":8192} gen 0)",
        R"(ops [{"op":"play","channel":1,"resource":4,"volume":8192,"repeats":1,"notify":7}] gen 0)",
        R"(volume {"channel":1,"volume":32768} gen 0)",
        R"(ops [{"op":"play","channel":1,"resource":5,"volume":32768,"repeats":-1,"notify":1}] gen 0)",
        R"(volume {"channel":1,"volume":65536} gen 0)",
        R"(ops [{"op":"play","channel":1,"resource":6,"volume":65536,"repeats":-2,"notify":0}] gen 0)",
        R"(volume {"channel":1,"volume":0} gen 0)",
        R"(ops [{"op":"play","channel":1,"resource":7,"volume":0,"repeats":1,"notify":0}] gen 0)",
        R"(ops [{"op":"stop","channel":1}] gen 0)",
        R"(ops [{"op":"loadhint","resource":8,"flag":true}] gen 0)",
        R"(ops [{"op":"loadhint","resource":0,"flag":false}] gen 0)",
    };
    // Events are handled in order, so once the last call is logged the faulty "many" message has
    // been dealt with too, and its error stands first in the exit report.
    ASSERT_TRUE(log->wait_for_calls(expected.size()));
    EXPECT_EQ(log->snapshot(), expected);

    // Volume notices and sounds nobody asked to hear about write nothing; a
    // problem the manager reports goes into the exit report.
    log->options.send_event(json{{"type", "volume"}, {"gen", 0}, {"notify", 5}});
    log->options.send_event(json{{"type", "sound"}, {"gen", 0}, {"resource", 3}, {"notify", 0}});
    log->options.on_error("Sound resource 9 could not be prepared: it is not in the story's resources.");
    // Sends the event from a thread other than the one that started the adapter, so the reply has
    // to be writable from any such thread.
    std::thread monitor([&] {
        log->options.send_event(json{{"type", "sound"}, {"gen", 0}, {"resource", 4}, {"notify", 7}});
    });
    monitor.join();
    ASSERT_TRUE(recorder.wait_for_exit());

    // Compares the whole input, so a reply to either of the two earlier notices would show up
    // here. The reply ends in a carriage return, not a line feed.
    EXPECT_EQ(read_file(game.file("input.bin")), std::string("\\qmsound\r"));
    EXPECT_THAT(recorder.record().passages, ::testing::ElementsAre("The sound has ended."));
    EXPECT_EQ(recorder.record().exits.at(0).error,
              "Invalid Quillmere engine message: The field \"resource\" holds \"many\", which is not a whole number.\n"
              "Sound resource 9 could not be prepared: it is not in the story's resources.");
    // Looked up as soon as the exit has been reported, so the manager has to be closed before that
    // report is made.
    EXPECT_EQ(log->snapshot().back(), "close");
}

// The fake closes its input before it asks for the sound, so the pipe is already broken when the
// reply is written. The test sends no finished-sound event of its own: it comes from the recording
// manager. The failure ends up in the exit report instead of being thrown.
TEST(FrotzAdapter, ReportsASoundReplyThatCannotBeWritten) {
    FakeGame game({
        "closein",
        R"(event {"type":"sound","op":"play","resource":99,"notify":3})",
        "sleep 20",
    });
    auto log = std::make_shared<SoundLog>();
    GameRecorder recorder;
    auto adapter = game.adapter(recorder, recording_sound(log));
    adapter->start(game.story, game.save());
    ASSERT_TRUE(recorder.wait_for_exit());
    // The write fails with a broken pipe, which must not end the program.
    EXPECT_EQ(recorder.record().exits.at(0).error,
              "Frotz sound completion could not be returned: The program " + resolved_text(FAKE_FROTZ) +
                  " is no longer running.");
}

// The same "many" that is an error in the sound test passes silently here: with a factory that
// returns null, the fault in a sound event is not reported.
TEST(FrotzAdapter, IgnoresSoundEventsWithoutASoundManager) {
    FakeGame game({R"(event {"type":"sound","op":"play","resource":"many"})"});
    GameRecorder recorder;
    auto adapter = game.adapter(recorder, [](SoundManagerOptions) { return std::unique_ptr<SoundManager>(); });
    adapter->start(game.story, game.save());
    ASSERT_TRUE(recorder.wait_for_exit());
    EXPECT_EQ(recorder.record().exits.at(0).error, "");
}

// A marker counts at the start of a line, after optional blanks, and in either of two spellings;
// in the middle of a line it is plain text. An error event without a message becomes "Interpreter
// error". Blank lines, the empty object and the unknown type "teleport" leave no trace, which is
// how 14 commands come down to 8 lines.
TEST(FrotzAdapter, GathersErrorLinesAndInvalidMessagesForTheExitReport) {
    FakeGame game({
        R"(rawerr    @@QUILLMERE@@{"type":"error","message":"Bad opcode"}\n)",
        R"(err Fatal: @@QUILLMERE@@{"type":"error"} in the middle)",
        "event {}",
        "event not json",
        "event [1,2]",
        "event 42",
        R"(rawerr @@QUILLFROTZ@@{"type":"ERROR"}\r\n)",
        R"(rawerr \r\n)",
        "err",
        R"(rawerr    \n)",
        R"(event {"type":"error","message":"Out of memory"})",
        R"(event {"type":"teleport"})",
        "rawerr Last words without a line end",
        "exit 1",
    });
    GameRecorder recorder;
    auto adapter = game.adapter(recorder);
    adapter->start(game.story, game.save());
    ASSERT_TRUE(recorder.wait_for_exit());
    ASSERT_EQ(recorder.record().exits.size(), 1u);
    const testing_support::ExitReport report = recorder.record().exits[0];
    EXPECT_EQ(report.code, 1);
    std::vector<std::string> lines = text::split(report.error, "\n");
    // Stops the test when the count is off, as the checks below index into the list.
    ASSERT_EQ(lines.size(), 8u) << report.error;
    EXPECT_EQ(lines[0], "Bad opcode");
    EXPECT_EQ(lines[1], R"(Fatal: @@QUILLMERE@@{"type":"error"} in the middle)");
    // Compares the beginning alone, since the rest of the line is the JSON library's own wording.
    EXPECT_THAT(lines[2], ::testing::StartsWith("Invalid Quillmere engine message: parse error"));
    EXPECT_EQ(lines[3], "Invalid Quillmere engine message: The message is [1,2], not a JSON object.");
    EXPECT_EQ(lines[4], "Invalid Quillmere engine message: The message is 42, not a JSON object.");
    EXPECT_EQ(lines[5], "Interpreter error");
    EXPECT_EQ(lines[6], "Out of memory");
    EXPECT_EQ(lines[7], "Last words without a line end");
}

// A Blorb file whose resource index names one chunk, `id` with `body`, as
// its executable story.
std::string blorb_holding(const std::string& id, const std::string& body) {
    using namespace testing_support;
    // The chunk starts at offset 36: 12 bytes for the FORM header, 8 for the index chunk's header
    // and 16 for its body, a 4-byte count and one 12-byte entry. A second index entry would move
    // it.
    return form("IFRS", ridx({{"Exec", 0, 12 + 8 + 16}}) + chunk(id, body));
}

// The interpreter's own error line stays first and the explanation is added below it. Which
// explanation is chosen depends on that line, matched without regard to case, and on what the file
// holds; "Illegal opcode" gets none.
TEST(FrotzAdapter, ExplainsTheInterpretersStartUpErrorsWithWhatItKnowsOfTheFile) {
    struct Case {
        std::string story_bytes;
        std::string error_line;
        std::vector<std::string> explanation;  // after the line itself; "PATH" stands for the story's path
    };
    const std::string because =
        "Because Quillmere can open the file but Frotz cannot, this may be an interpreter/path compatibility problem "
        "rather than a missing file.";
    // Byte counts follow from the contents: 1 + 25 + 2 + 1206 is 1,234, and the Blorb has 36 + 8 +
    // 1 bytes plus one of padding, 46. The two zero bytes at offset 26 are the header's length
    // field; as zero they give no length, so the file is not refused as cut short. Where a string
    // starts with a zero byte, its length is passed explicitly, because a plain literal would end
    // there.
    const std::vector<Case> cases = {
        // A header that gives no length (as old stories' do).
        {"\x05" + std::string(25, 'z') + std::string(2, '\0') + std::string(1206, 'z'),
         "Fatal error: Cannot open story file",
         {"Story path: PATH", "Quillmere can read this file (1,234 bytes).",
          "The Z-machine header reports version 5.", because}},
        {std::string("\x00", 1) + "abc",
         "Fatal error: STORY FILE READ ERROR",
         {"Story path: PATH", "Quillmere can read this file (4 bytes).",
          "The first byte is 0, which is not a valid Z-machine version (expected 1 through 8).", because}},
        {"",
         "Fatal error: Story file read error",
         {"Story path: PATH", "The story file is empty (0 bytes), so there is no game in it to play."}},
        // The story of a Blorb file whose chunk is no Z-code nor Glulx one.
        {blorb_holding("\x01\xFFZ\\", "\x05"),
         "Fatal error: Cannot open story file",
         {"Story path: PATH", "Quillmere can read this file (46 bytes).",
          "This Blorb file holds no Z-machine story: its story is a \\x01\\xFFZ\\\\ chunk."}},
        {"\x09rest", "Fatal error: Unknown Z-code version",
         {"The story header's version byte is 9; Quillmere supports versions 1 through 8."}},
        {"\x03" + std::string(25, 'z') + std::string(2, '\0') + std::string(100, 'z'),
         "Fatal error: Byte swapped story file",
         {"The file appears to have its bytes in the wrong order for a normal Z-machine story file."}},
        {"\x05" + std::string(25, 'z') + std::string(2, '\0') + std::string(100, 'z'), "Fatal error: Illegal opcode",
         {}},
    };
    for (const Case& c : cases) {
        FakeGame game({});
        // Replaces the script FakeGame wrote at this path, which is why the commands go into a
        // file beside it.
        write_file(game.story, c.story_bytes);
        // The blanks around the error line are there to be trimmed: the expected text has none.
        write_script(fs::path(game.story.string() + ".script"), {"err   " + c.error_line + "  ", "exit 1"});
        GameRecorder recorder;
        auto adapter = game.adapter(recorder);
        adapter->start(game.story, game.save());
        ASSERT_TRUE(recorder.wait_for_exit());
        std::string expected = c.error_line;
        for (const std::string& line : c.explanation) {
            // The folder differs on each run, so the path is filled in here and not in the table.
            expected += "\n" + (line == "Story path: PATH" ? "Story path: " + resolved_text(game.story) : line);
        }
        EXPECT_EQ(recorder.record().exits.at(0).error, expected) << c.error_line;
        EXPECT_EQ(recorder.record().exits.at(0).code, 1);
    }
}

// Checks made by start itself, before any process exists. A Z-machine header stores the length at
// offset 26, high byte first, and version 5 counts in units of 4 bytes: 00 FA is 250, or 1,000
// bytes. In the last case the filler "zz" is read as 0x7A7A, 31,354, which gives 125,416.
TEST(FrotzAdapter, RefusesADamagedStoryBeforeTheInterpreterSeesIt) {
    struct Case {
        std::string story_bytes;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        // A story cut to half of the 1,000 bytes its header gives.
        {"\x05" + std::string(25, 'z') + std::string("\0\xFA", 2) + std::string(472, 'z'),
         "This story file is cut short: its header gives its length as 1,000 bytes, but it holds 500."},
        {"\x03", "This story file is cut short: it is shorter than a Z-machine story's header of 64 bytes."},
        {std::string("FORM\0\0\0", 7), "This Blorb file is cut short: it ends within its first 12 bytes."},
        {blorb_holding("ZCOD", "\x0Bzz"),
         "The Z-machine story inside this Blorb file is not a Z-machine story: its first byte, 11, names no "
         "Z-machine version (1 to 8)."},
        {blorb_holding("GLUL", "Glul"),
         "The Glulx story inside this Blorb file is cut short: it is shorter than a Glulx story's header of 36 "
         "bytes."},
        {blorb_holding("ZCOD", "\x05" + std::string(99, 'z')),
         "The Z-machine story inside this Blorb file is cut short: its header gives its length as 125,416 bytes, but "
         "it holds 100."},
    };
    for (const Case& c : cases) {
        FakeGame game({});
        write_file(game.story, c.story_bytes);
        GameRecorder recorder;
        auto adapter = game.adapter(recorder);
        // Checks both the exception's type and its full message.
        EXPECT_THAT([&] { adapter->start(game.story, game.save()); }, ::testing::ThrowsMessage<ValueError>(c.refusal));
        // Tests whether the optional is empty, not whether the code is zero: a process that had
        // ended with 0 would fail this.
        EXPECT_FALSE(adapter->poll()) << "no interpreter was started";
    }
}

TEST(FrotzAdapter, GivesTheInterpreterAndTheSoundManagerTheStorysBlorbFile) {
    struct Case {
        std::string story;
        std::vector<std::string> neighbours;
        std::string resource;  // empty: none
    };
    // A story that is itself a Blorb file serves as its own resource. Otherwise a neighbour with
    // the same base name is used, with ".blb" ahead of ".zblorb". Different case is accepted for a
    // single candidate, but two that differ from the story's name in case give none. Other base
    // names, ".ulx" and ".gblorb" do not count.
    const std::vector<Case> cases = {
        {"story.zblorb", {}, "story.zblorb"},
        {"story.z5", {"story.blb"}, "story.blb"},
        {"story.z5", {"story.zblorb", "story.blb"}, "story.blb"},
        {"story.z5", {"STORY.Blorb", "other.blb"}, "STORY.Blorb"},
        {"story.z5", {"STORY.blb", "Story.BLORB"}, ""},
        {"story.z5", {"story.ulx", "story.gblorb"}, ""},
    };
    for (const Case& c : cases) {
        FakeGame game({}, c.story);
        for (const std::string& name : c.neighbours) write_file(game.file("games/" + name), "FORM");
        write_script(fs::path(game.story.string() + ".script"), {"args " + game.file("args.json").string()});
        auto log = std::make_shared<SoundLog>();
        GameRecorder recorder;
        auto adapter = game.adapter(recorder, recording_sound(log));
        adapter->start(game.story, game.save());
        ASSERT_TRUE(recorder.wait_for_exit());

        // The order matters: options first, then the story, then the resource file.
        std::vector<std::string> expected = {"-q", "-Z0", "-m", "-h100", "-u20", "-w100", "-S100", "-x", resolved_text(game.story)};
        fs::path resource = c.resource.empty() ? game.story : game.file("games/" + c.resource);
        // The resource is passed as an extra argument when it is a separate file; a Blorb story is
        // not named twice.
        if (!c.resource.empty() && resource != game.story) expected.push_back(resolved_text(resource));
        EXPECT_EQ(testing_support::read_json_file(game.file("args.json")).get<std::vector<std::string>>(), expected)
            << c.story << " " << testing::PrintToString(c.neighbours);
        // Without a resource file the sound manager is given the story itself.
        EXPECT_EQ(log->options.game_path, fs::weakly_canonical(resource)) << c.story;
    }
}

TEST(FrotzAdapter, MayBeDestroyedFromItsOwnExitReport) {
    FakeGame game({"out Goodbye from the game.", "exit 3"});
    GameRecorder recorder;
    std::unique_ptr<FrotzAdapter> adapter;
    std::mutex mutex;
    std::condition_variable done;
    bool destroyed = false;
    // Takes the recorder's callback by itself so that the lambda below can record the exit first
    // and then destroy the adapter.
    ExitCallback on_exit = recorder.exit();
    adapter = std::make_unique<FrotzAdapter>(
        FAKE_FROTZ, recorder.output(),
        [&](int code, const std::string& error) {
            on_exit(code, error);
            std::lock_guard lock(mutex);
            // The destructor runs inside the adapter's own callback, so it cannot wait for that
            // callback to return. The lines after this one still use the lambda's captures, so the
            // adapter has to keep the callback alive until it is done.
            adapter.reset();
            destroyed = true;
            done.notify_all();
        },
        recorder.status(), recorder.input_mode());
    adapter->start(game.story, game.save());
    // The flag is set and read under the mutex, so a report that came before this wait is not
    // missed.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return destroyed; }));
    EXPECT_EQ(recorder.record().exits.at(0).code, 3);
}

// Sets the variable before the adapter is built and runs one short game for each value. Near
// misses such as "true", " 1" and "1 " have to count as off.
TEST(FrotzAdapter, PrintsDebugLinesOnlyWhileTheSwitchIsExactlyOne) {
    struct Case {
        const char* value;  // nullptr: unset
        bool lines;
    };
    const std::vector<Case> cases = {{"1", true}, {"0", false}, {"", false}, {"true", false},
                                     {" 1", false}, {"1 ", false}, {nullptr, false}};
    for (const Case& c : cases) {
        if (c.value) {
            setenv("QUILLMERE_DEBUG", c.value, 1);
        } else {
            unsetenv("QUILLMERE_DEBUG");
        }
        FakeGame game({"env QUILLMERE_DEBUG", "read"});
        GameRecorder recorder;
        ::testing::internal::CaptureStdout();
        {
            // The inner block destroys the adapter before the captured output is fetched, so lines
            // printed up to and during its destruction are included.
            auto adapter = game.adapter(recorder);
            adapter->start(game.story, game.save());
            // The quotes in the line show that the debug output escapes what was typed.
            adapter->send("look \"here\"");
            recorder.wait_for_exit();
        }
        std::string out = ::testing::internal::GetCapturedStdout();
        // The environment belongs to the whole process, so a value left set would reach the tests
        // that run later.
        unsetenv("QUILLMERE_DEBUG");

        // The interpreter is given the same environment.
        if (c.lines) {
            EXPECT_THAT(recorder.record().passages, ::testing::ElementsAre("1"));
        }
        if (!c.value) {
            EXPECT_THAT(recorder.record().passages, ::testing::ElementsAre("<unset>"));
        }
        std::vector<std::string> labels;
        for (const std::string& line : text::split_lines(out)) {
            if (!line.starts_with("[Quillmere DEBUG][Frotz] ")) continue;
            // 25 is the length of the prefix tested above, its closing space included.
            std::string rest = line.substr(25);
            // Keeps the label up to and including the colon, or up to the first space when there
            // is no colon: the "stdin -> ..." line becomes "stdin".
            labels.push_back(rest.substr(0, rest.find(':') == std::string::npos ? rest.find(' ') : rest.find(':') + 1));
        }
        if (!c.lines) {
            EXPECT_TRUE(labels.empty()) << (c.value ? c.value : "unset") << ": " << out;
            // With the switch off, having no labels is all there is to check; the expectations
            // below need the printed lines.
            continue;
        }
        // Also fixes the order: what is known of the story and the command comes before the input,
        // and the exit comes last.
        EXPECT_THAT(labels, ::testing::ElementsAre("story diagnostics:", "launch command:", "story path:",
                                                   "resource path:", "stdin", "Frotz exit:"));
        EXPECT_THAT(out, ::testing::HasSubstr("[Quillmere DEBUG][Frotz] resource path: <none>\n"));
        EXPECT_THAT(out, ::testing::HasSubstr("[Quillmere DEBUG][Frotz] stdin -> \"look \\\"here\\\"\"\n"));
        EXPECT_THAT(out, ::testing::HasSubstr(
                             R"([Quillmere DEBUG][Frotz] Frotz exit: {"return_code":0,"raw_error":"","enhanced_error":""})"));
    }
}

}  // namespace
}  // namespace quill
