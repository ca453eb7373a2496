/*
 * Checks the behaviour that adapters share through the base class and its free functions: sending
 * a key as a line, wording an engine failure, passing a path to an engine front and cutting input
 * into lines. A small adapter that records what it is sent stands in for a real interpreter, so no
 * process is started. The tests are mostly tables of input and expected result, where an empty or
 * absent expectation selects the other outcome.
 */
#include "adapters/base.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "util/errors.h"

namespace quill {
namespace {

// An adapter kind that keeps the base's key rule and input mode.
class LineOnlyAdapter : public GameAdapter {
public:
    // Both callbacks do nothing, because the tests look at the recorded text, the input mode and
    // the exceptions instead.
    LineOnlyAdapter() : GameAdapter([](const std::string&) {}, [](int, const std::string&) {}) {}
    void start(const std::filesystem::path&, const std::filesystem::path&) override { started = true; }
    void send(const std::string& text) override { sent.push_back(text); }
    std::optional<int> poll() override { return std::nullopt; }
    void stop() override { stopped = true; }

    std::vector<std::string> sent;
    bool started = false;
    bool stopped = false;
};

TEST(GameAdapterSendKey, SendsOneCharacterAsAWholeLineAndRefusesEverythingElse) {
    struct Case {
        std::string key;
        std::vector<std::string> sent;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"y", {"y"}, ""},
        {"\u00e9", {"\u00e9"}, ""},      // one character of two bytes
        {"\U0001F600", {"\U0001F600"}, ""},
        {"return", {}, "Unsupported key: return"},
        {"ab", {}, "Unsupported key: ab"},
        {"", {}, "Unsupported key: "},
    };
    for (const Case& c : cases) {
        LineOnlyAdapter adapter;
        // An empty error marks a key that must be accepted. The empty key itself is refused, so
        // its expected message ends right after the colon and the space.
        if (c.error.empty()) {
            adapter.send_key(c.key);
        } else {
            try {
                adapter.send_key(c.key);
                ADD_FAILURE() << "accepted " << c.key;
            } catch (const ValueError& e) {
                EXPECT_EQ(e.what(), c.error);
            }
        }
        // This runs for refused keys too, where it proves that nothing was sent before the
        // exception.
        EXPECT_EQ(adapter.sent, c.sent) << c.key;
    }
}

// The same exit code can mean different things. ENGINE_LOAD_FAILED_EXIT gives the setup sentence
// for our own front, but no sentence when ours is false. Exit code 1 is told apart by the raw
// text: a failed memory allocation has a sentence, a refused story has none.
TEST(EngineFailure, AnEngineThatCannotStartOrRanOutOfMemoryIsToldInOurSentence) {
    const std::string setup =
        "The Glulx engine could not start: its files are missing or damaged. Run scripts/setup again.";
    const std::string memory =
        "The game was stopped: it used all the memory the Glulx engine may have, most likely by printing without end.";
    struct Case {
        const char* label;
        int code;
        bool ours;
        std::string raw;
        std::optional<std::string> sentence;
    } cases[] = {
        {"our front's engine failed to load", ENGINE_LOAD_FAILED_EXIT, true,
         "The Glulx engine failed: Cannot find module '/x/glulxe.js'", setup},
        {"another interpreter's exit 3", ENGINE_LOAD_FAILED_EXIT, false, "whatever it says", std::nullopt},
        {"no Node.js for the launcher", 127, false, "/x/engines/remglk-glulxe: 3: exec: /usr/bin/node: not found",
         setup},
        {"launcher not runnable", 126, true, "Permission denied", setup},
        {"memory used up", 1, true,
         "memory allocation of 536870912 bytes failed\nnote: run with `RUST_BACKTRACE=1`\nAborted()", memory},
        {"a story the engine refused", 1, true, "The file /x/a.ulx is not a Glulx game.", std::nullopt},
        {"a normal end", 0, true, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_failure_sentence("Glulx", c.code, c.ours, c.raw), c.sentence) << c.label;
}

TEST(FrontPathArgument, ANameThatIsNotUtf8GoesAsTheHexOfItsBytes) {
    EXPECT_EQ(front_path_argument("/games/caf\xc3\xa9.z5"), "/games/caf\xc3\xa9.z5");
    // One invalid byte turns the whole path into hex, not just the bad part: "/g/" becomes 2f672f,
    // and the two odd bytes follow as e9ff.
    EXPECT_EQ(front_path_argument("/g/\xe9\xff.z5"), "hex:2f672fe9ff2e7a35");
}

TEST(GameAdapterInputMode, StaysLineBeforeDuringAndAfterARun) {
    LineOnlyAdapter adapter;
    EXPECT_EQ(adapter.input_mode(), INPUT_MODE_LINE);
    adapter.start("story.t3", "/tmp");
    EXPECT_EQ(adapter.input_mode(), INPUT_MODE_LINE);
    adapter.stop();
    EXPECT_EQ(adapter.input_mode(), INPUT_MODE_LINE);
}

// "\r\n" is one break, but "\n\r" is two, so "a\n\rb" has an empty line in the middle. After save
// or restore, in either case and with spaces around it, the rest must be a single path. Even a
// break at its very end is refused.
TEST(InputLines, SplitsAtEveryLineEndAndRefusesSaveAndRestorePathsThatHoldOne) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"", {""}},
        {"look", {"look"}},
        {"north\r\nsouth", {"north", "south"}},
        {"wait\r", {"wait", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"save\n/home/ann/Documents/Quillmere/one.sav", {"save", "/home/ann/Documents/Quillmere/one.sav"}},
        {"RESTORE\r\n/saves/one.sav", {"RESTORE", "/saves/one.sav"}},
        {"save\n/saves/two\nquit.sav", {}},
        {" Restore \n/saves/two.sav\r", {}},
        {"save\n/saves/two.sav\n", {}},
        // Only the session's save and restore requests carry a path.
        {"look\nsave\nquit", {"look", "save", "quit"}},
    };
    for (const Case& c : cases) {
        // An empty list can stand for a refusal because accepted text gives at least one line: ""
        // gives one empty line.
        if (!c.lines.empty()) {
            EXPECT_EQ(input_lines(c.text), c.lines) << c.text;
            continue;
        }
        try {
            input_lines(c.text);
            ADD_FAILURE() << "not refused: " << c.text;
        } catch (const ValueError& e) {
            // Just the ending is compared, since the message begins differently for save and for
            // restore.
            EXPECT_THAT(std::string(e.what()), ::testing::EndsWith(
                " file path holds a line break, so it cannot be given to the game. Choose a file whose name has no "
                "line breaks.")) << c.text;
        }
    }
}

}  // namespace
}  // namespace quill
