// The TADS adapter with the real TADS engine that scripts/setup installs (the
// emglken package's, behind tools/tads_console.mjs, launched from the program
// folder), on the two-room games of tests/fixtures/tads3 and tads2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "adapters/game_recorder.h"
#include "adapters/registry.h"
#include "adapters/tads.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::GameRecord;
using testing_support::GameRecorder;
using testing_support::joined;
using testing_support::TempDir;
using testing_support::write_file;

// The registry looks for the engines under this folder, so the tests run the same installed files
// that have_tads looks for.
const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;

// Both engines must be there, since each test goes through both kinds of story. The error_code
// overloads make an unreadable folder count as "not installed" instead of throwing out of the
// test.
bool have_tads() {
    std::error_code error;
    return fs::exists(PROGRAM_FOLDER / "engines" / TADS3_ENGINE, error) &&
           fs::exists(PROGRAM_FOLDER / "engines" / TADS2_ENGINE, error);
}

// What one game is expected to say at each step of the same walk. The two games share their rooms
// and commands but not all their wording, so the walk is written once and reads its texts from
// here.
struct Story {
    const char* name;
    fs::path file;
    const char* opening;
    const char* look;
    const char* taken;
    const char* carrying;
    const char* ending;
};

// The order matters: the test of cut stories takes the TADS 3 file from index 0 and the TADS 2
// file from index 1.
const Story STORIES[] = {
    {"TADS 3", fs::path(QUILL_FIXTURES_DIR) / "tads3" / "two_rooms.t3",
     "You are here to find the coin and reach the garden.", "A door leads north to the garden.",
     "Taken.", "You are carrying a gold coin.", "*** YOU HAVE WON ***"},
    {"TADS 2", fs::path(QUILL_FIXTURES_DIR) / "tads2" / "two_rooms.gam",
     "Developed with TADS, the Text Adventure Development System.", "A door leads north to the garden.",
     "Taken.", "You have a gold coin.", "*** You have died ***"},
};

TEST(TadsWithTheEngine, PlaysBothKindsFromTheOpeningToTheEnd) {
    if (!have_tads()) GTEST_SKIP() << "the TADS engine is not installed (scripts/setup installs it)";
    for (const Story& story : STORIES) {
        SCOPED_TRACE(story.name);
        TempDir dir;
        // Declared before the adapter and so destroyed after it: the callbacks handed to the
        // adapter lead into this recorder and must not outlive it.
        GameRecorder recorder;
        AdapterRegistry registry(PROGRAM_FOLDER);
        auto adapter = registry.create_for(story.file, recorder.output(), recorder.exit(), {}, recorder.input_mode());
        // The registry returns the general adapter type. The cast proves that the suffix led to
        // the TADS one, and a null result fails here too, before anything is started.
        ASSERT_NE(dynamic_cast<TadsAdapter*>(adapter.get()), nullptr);
        adapter->start(story.file, dir.path());

        // The number of prompts the game should have shown so far. Turn 0 ends at the first
        // prompt, so after the n-th prompt the newest text is turn n - 1: "look" raises the count
        // to 2 and its answer is turn 1.
        std::size_t prompts = 1;
        ASSERT_TRUE(recorder.wait_for_prompts(prompts)) << joined(recorder.record().passages);
        EXPECT_THAT(joined(recorder.record().turn(0)), HasSubstr(story.opening));
        // One command's answer: the passages up to its prompt, without the command.
        auto play = [&](const std::string& line) {
            adapter->send(line);
            ++prompts;
            // An ASSERT cannot be used in a lambda that returns a value. A missing prompt
            // therefore comes back as text that fails the caller's expectation and shows
            // everything the game said.
            if (!recorder.wait_for_prompts(prompts)) return "(no prompt) " + joined(recorder.record().passages);
            return joined(recorder.record().turn(prompts - 1));
        };
        std::string look = play("look");
        EXPECT_THAT(look, HasSubstr(story.look));
        // The command itself must not come back as part of the answer, or a screen reader would
        // speak it again.
        EXPECT_THAT(look, ::testing::Not(HasSubstr("look")));
        EXPECT_THAT(play("take coin"), HasSubstr(story.taken));

        // One key: the runner says that the game wants one, the game gets it
        // alone, and nothing is left for a stray empty command ("I beg your
        // pardon?") after it. A whole line that arrives while a key is wanted
        // is that one key press: "north" is "n", and nothing of "orth" is left
        // to run as a command.
        auto wants = [&](const std::string& mode) {
            // Mode changes are recorded apart from the passages, so one may arrive after the
            // prompt it belongs to. Waiting for the newest recorded mode avoids reading the one
            // before it.
            return recorder.wait_for([&](const GameRecord& r) { return !r.modes.empty() && r.modes.back() == mode; });
        };
        ASSERT_TRUE(wants(INPUT_MODE_LINE));
        EXPECT_EQ(adapter->input_mode(), INPUT_MODE_LINE);
        // A null line means the key goes through send_key. Otherwise the whole line is sent and
        // its first letter is the key expected: "north" must count as "n" and "zap" as "z".
        for (const auto& [key, line] : {std::pair<const char*, const char*>{"x", nullptr}, {"n", "north"}, {"z", "zap"}}) {
            SCOPED_TRACE(key);
            // Sent directly and not through play, which would wait for a prompt that comes only
            // after the key has been pressed.
            adapter->send("presskey");
            ASSERT_TRUE(wants(INPUT_MODE_CHAR)) << joined(recorder.record().passages);
            EXPECT_EQ(adapter->input_mode(), INPUT_MODE_CHAR);
            if (line) {
                adapter->send(line);
            } else {
                adapter->send_key(key);
            }
            // One step for two inputs: the command and the key press together end in a single new
            // prompt, so both belong to the same turn.
            ++prompts;
            ASSERT_TRUE(recorder.wait_for_prompts(prompts));
            ASSERT_TRUE(wants(INPUT_MODE_LINE));
            // A leftover character or empty line would make the game answer once more, and that
            // takes a moment to show. Without the pause the exact count of prompts below could be
            // checked too early to notice it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_THAT(joined(recorder.record().turn(prompts - 1)), HasSubstr(std::string("You pressed ") + key + "."));
            EXPECT_EQ(recorder.record().prompt_count(), prompts) << joined(recorder.record().passages);
        }

        // Save and restore as the session sends them: the word, then the path.
        const fs::path saved = dir / "coin.sav";
        // Two lines in one call: the game's question for a file name is answered by the second
        // line and adds no prompt of its own to the count.
        EXPECT_THAT(play("save\n" + saved.string()), HasSubstr("Saved."));
        EXPECT_TRUE(fs::exists(saved) && fs::file_size(saved) > 0);
        // The coin is dropped after saving so that the restore has something to undo. Finding it
        // in the inventory afterwards proves that the saved state was loaded, not merely that the
        // word "Restored." was printed.
        EXPECT_THAT(play("drop coin"), HasSubstr("Dropped."));
        EXPECT_THAT(play("restore\n" + saved.string()), HasSubstr("Restored."));
        EXPECT_THAT(play("inventory"), HasSubstr(story.carrying));

        // The end: the game's own question after it, then its end.
        EXPECT_THAT(play("north"), HasSubstr(story.ending));
        // The answer to the game's last question brings no further prompt, only the exit, so play
        // would wait in vain here.
        adapter->send("quit");
        ASSERT_TRUE(recorder.wait_for_exit()) << joined(recorder.record().passages);
        GameRecord record = recorder.record();
        // Exactly one exit report per run. The size is asserted before the element is read, as an
        // index into an empty list is undefined behaviour.
        ASSERT_EQ(record.exits.size(), 1u);
        EXPECT_EQ(record.exits[0].code, 0);
        EXPECT_EQ(record.exits[0].error, "");
        EXPECT_THAT(joined(record.passages), ::testing::Not(HasSubstr("key to exit")));
    }
}

TEST(TadsWithTheEngine, InputWrittenBeforeTheGameAsksWaitsForIt) {
    if (!have_tads()) GTEST_SKIP() << "the TADS engine is not installed (scripts/setup installs it)";
    for (const Story& story : STORIES) {
        SCOPED_TRACE(story.name);
        TempDir dir;
        GameRecorder recorder;
        // The registry is a temporary and gone at the end of this statement, so the adapter has to
        // work without it from here on.
        auto adapter = AdapterRegistry(PROGRAM_FOLDER).create_for(story.file, recorder.output(), recorder.exit());
        adapter->start(story.file, dir.path());
        // At once, while the engine is still loading the story.
        adapter->send("take coin\ninventory");
        // Three prompts for one send: the opening, the answer to the first line and the answer to
        // the second. The input must be neither lost while the story loads nor run together into
        // one command.
        ASSERT_TRUE(recorder.wait_for_prompts(3)) << joined(recorder.record().passages);
        GameRecord record = recorder.record();
        EXPECT_THAT(joined(record.turn(0)), HasSubstr(story.opening));
        EXPECT_THAT(joined(record.turn(1)), HasSubstr(story.taken));
        EXPECT_THAT(joined(record.turn(2)), HasSubstr(story.carrying));
    }
}

// Cuts both fixtures at several places and expects the message to name the part in which the bytes
// run out. The last case keeps only the header and an empty end block, so it passes the check for
// completeness and reaches the engine, whose own error is then reported.
TEST(TadsWithTheEngine, AStoryCutShortIsRefusedAtOnceAndAVmErrorEndsWithItsCode) {
    if (!have_tads()) GTEST_SKIP() << "the TADS engine is not installed (scripts/setup installs it)";
    TempDir dir;
    const std::string t3 = testing_support::read_file(STORIES[0].file);
    const std::string gam = testing_support::read_file(STORIES[1].file);
    struct Case {
        const char* name;
        std::string bytes;
        // The temporary folder's path is known only at run time, so the table holds a placeholder.
        std::string error;  // FILE stands for the story's path
    };
    const std::vector<Case> cases = {
        {"hundred.t3", t3.substr(0, 100), "The TADS 3 game FILE is cut short (its end block is missing), so it cannot be played."},
        {"start.t3", t3.substr(0, 3000), "The TADS 3 game FILE is cut short (it ends inside its \"CPPG\" block), so it cannot be played."},
        {"half.t3", t3.substr(0, t3.size() / 2), "The TADS 3 game FILE is cut short (it ends inside its \"CPPG\" block), so it cannot be played."},
        {"nearly.t3", t3.substr(0, t3.size() - 100), "The TADS 3 game FILE is cut short (it ends inside its \"CPPG\" block), so it cannot be played."},
        {"header.t3", t3.substr(0, 40), "The TADS 3 game FILE is cut short (it ends inside its header), so it cannot be played."},
        {"hundred.gam", gam.substr(0, 100), "The TADS 2 game FILE is cut short (it ends inside its \"OBJ\" section), so it cannot be played."},
        {"nearly.gam", gam.substr(0, gam.size() - 100), "The TADS 2 game FILE is cut short (it ends inside its \"VOC\" section), so it cannot be played."},
        {"ends.gam", gam.substr(0, gam.size() - 4), "The TADS 2 game FILE is cut short (its end section is missing), so it cannot be played."},
        // Whole in its structure, but with nothing to run: the engine says so.
        {"nothing.t3", t3.substr(0, 69) + std::string("EOF ") + std::string(6, '\0'),
         "The TADS engine stopped the game: VM Error: invalid image file: no entrypoint found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path story = dir / c.name;
        write_file(story, c.bytes);
        GameRecorder recorder;
        auto adapter = AdapterRegistry(PROGRAM_FOLDER).create_for(story, recorder.output(), recorder.exit());
        adapter->start(story, dir.path());
        // The limit turns an engine that never ends on a broken story into a failed test instead
        // of a hanging one.
        ASSERT_TRUE(recorder.wait_for_exit(std::chrono::seconds(10))) << "the engine must not be left spinning";
        GameRecord record = recorder.record();
        std::string expected = c.error;
        // The engine's own error names no file, so the placeholder may be absent, and the text is
        // then compared as it stands.
        if (std::size_t at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, story.string());
        EXPECT_EQ(record.exits[0].code, 1);
        EXPECT_EQ(record.exits[0].error, expected);
        // The reason travels in the exit report alone. Any passage here would mean that an error
        // was also shown as if the game had said it.
        EXPECT_TRUE(record.passages.empty()) << joined(record.passages);
    }
}

TEST(TadsWithTheEngine, AFileThatIsNoTadsGameEndsWithTheReason) {
    if (!have_tads()) GTEST_SKIP() << "the TADS engine is not installed (scripts/setup installs it)";
    TempDir dir;
    for (const char* name : {"noise.t3", "empty.gam", "zcode.t3"}) {
        SCOPED_TRACE(name);
        fs::path story = dir / name;
        // The suffix alone does not make a TADS game. "T3 but noise" even shares its first two
        // letters with the real mark, and an empty file must get the same reason as one with
        // foreign content.
        write_file(story, std::string(name) == "empty.gam" ? "" : std::string(name) == "zcode.t3" ? "\x05\x00\x01" : "T3 but noise");
        GameRecorder recorder;
        auto adapter = AdapterRegistry(PROGRAM_FOLDER).create_for(story, recorder.output(), recorder.exit());
        adapter->start(story, dir.path());
        ASSERT_TRUE(recorder.wait_for_exit());
        GameRecord record = recorder.record();
        EXPECT_EQ(record.exits[0].code, 1);
        EXPECT_EQ(record.exits[0].error, "The file " + story.string() +
                                             " is not a TADS game: it starts with neither a TADS 3 nor a TADS 2 "
                                             "story's mark.");
        EXPECT_TRUE(record.passages.empty()) << joined(record.passages);
    }
}

}  // namespace
}  // namespace quill
