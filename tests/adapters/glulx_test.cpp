/*
 * Drives the Glulx adapter against a fake interpreter process that follows a script, and checks
 * both sides of their talk. Game writes the script as the story file and builds the adapter with
 * callbacks that turn its reports into lines of text, which Session keeps in order under a lock so
 * that a test can wait for them. What the interpreter was sent is checked by the script's own
 * expect steps together with a clean exit, or through the log the fake leaves in the working
 * folder. A typical test starts the game, waits for an input mode, answers it and then waits for
 * the exit report.
 */
#include "adapters/glulx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adapters/registry.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path FAKE = fs::path(QUILL_TOOLS_DIR) / "fake_remglk";
// Comparing with this pair checks more than the code: the text of an exit report carries what the
// interpreter wrote to its error stream, so a game that returns 0 after writing there does not
// match.
const std::pair<int, std::string> CLEAN_EXIT = {0, ""};

// What the adapter told the session, one text per call, in order:
// "output: TEXT", "status: TEXT", "links: (window,value,label) ...",
// "mode: MODE", "prompt: REQUEST", "exit: CODE TEXT"; the recording sound
// manager adds "sound: closed".
class Session {
public:
    // Called from the adapter's threads as well as the test's. The lock covers just the append and
    // is released before the notification, so a waiter that wakes up does not run straight into a
    // mutex still held here.
    void record(std::string event) {
        {
            std::lock_guard lock(_mutex);
            _events.push_back(std::move(event));
        }
        _changed.notify_all();
    }

    // Waits for `event` at or after the cursor and moves the cursor past it.
    bool next(const std::string& event, std::chrono::milliseconds limit = 20s) {
        std::unique_lock lock(_mutex);
        // The predicate has a side effect: on a match it moves the cursor. That is sound because
        // wait_for returns as soon as the predicate holds. With the events "mode: line", "output:
        // A", "mode: line" and the cursor at 0, a first wait for "mode: line" sets the cursor to 1
        // and a second one to 3. When the time runs out the cursor stays where it was.
        return _changed.wait_for(lock, limit, [&] {
            for (std::size_t i = _cursor; i < _events.size(); ++i) {
                if (_events[i] == event) {
                    // Events between the old cursor and the match are passed over for good, so
                    // waits must be written in the order in which the events are expected.
                    _cursor = i + 1;
                    return true;
                }
            }
            return false;
        });
    }

    // Judges the whole list from its start and leaves the cursor alone, so it can be mixed freely
    // with next. The test function runs while the mutex is held: it must work on the list it is
    // given and not call back into this session, which would lock the same mutex twice.
    bool wait_for(const std::function<bool(const std::vector<std::string>&)>& done,
                  std::chrono::milliseconds limit = 20s) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, limit, [&] { return done(_events); });
    }

    // Gives a copy, so that the test can look through it while the adapter's threads go on
    // recording.
    std::vector<std::string> events() {
        std::lock_guard lock(_mutex);
        return _events;
    }

    // Every recorded event that starts with `prefix`.
    std::vector<std::string> of(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& e : events()) {
            // A search backwards from position 0 can match only at the very start, which makes
            // this a prefix test: "output: > links:" is not found under "links:".
            if (e.rfind(prefix, 0) == 0) found.push_back(e);
        }
        return found;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    // Grows only at its end, so an index once taken by the cursor keeps its meaning. Guarded by
    // the mutex, as is the cursor.
    std::vector<std::string> _events;
    // Index of the first event that next may still match.
    std::size_t _cursor = 0;
};

// An empty list gives the bare "links:", which is how the expected lists show that choices were
// withdrawn. One choice in window 4 with value 11 and label "Yes" gives "links: (4,11,Yes)".
std::string links_text(const std::vector<HyperlinkChoice>& choices) {
    std::string text = "links:";
    for (const HyperlinkChoice& c : choices) {
        text += " (" + std::to_string(c.window) + "," + std::to_string(c.value) + "," + c.label + ")";
    }
    return text;
}

// What the adapter did with its sound manager, and a way to act as the
// manager's own threads do (notices and problems).
struct SoundRecord {
    // The answer of offers_sound. It is read without the lock, so it has to be set before the game
    // starts.
    bool available = false;
    // Makes the factory throw in place of building a manager. It must be set before the adapter
    // calls the factory.
    bool factory_fails = false;
    // Not owned: it points into the Shared object of the same game, which has to outlive any close
    // that records its event there.
    Session* session = nullptr;
    // Guards the operations and the count of closes. The other fields are set up before they are
    // used and are not covered by it.
    std::mutex mutex;
    std::vector<std::pair<std::string, long long>> operations;  // the array as JSON text, the generation
    // Counts each call of close, while the event "sound: closed" is recorded for the first alone.
    // A test can therefore tell one close from two even though the event list looks the same.
    int closes = 0;
    // Filled when the adapter calls the factory, so notify and problem have callbacks to call only
    // after that.
    SoundManagerOptions options;

    // Runs the adapter's callback on the calling thread, so an error it throws, such as the one
    // for a game that has ended, comes straight back to the test.
    void notify(const SoundOperation& notice) { options.send_event(notice); }
    void problem(const std::string& message) { options.on_error(message); }
};

// Keeps no state of its own: what it is told goes into the shared record, which the test can still
// read after the adapter has let its manager go.
class RecordingSoundManager : public SoundManager {
public:
    explicit RecordingSoundManager(std::shared_ptr<SoundRecord> record) : _record(std::move(record)) {}
    bool offers_sound() const override { return _record->available; }
    void handle_operations(const SoundOperation& operations, long long generation) override {
        std::lock_guard lock(_record->mutex);
        // Stored as compact JSON text, so a test compares the whole array, with its order of
        // members, against one string. The generation is kept beside it because it arrives as a
        // separate argument.
        _record->operations.emplace_back(operations.dump(), generation);
    }
    void set_volume(const SoundOperation&, long long) override {}
    void close() override {
        bool first;
        {
            std::lock_guard lock(_record->mutex);
            // The old count is compared and the new one stored in a single step under the lock.
            // The first call sees 0 and sets first to true, a second one sees 1, so two threads
            // closing at once still record one event.
            first = _record->closes++ == 0;
        }
        // Recorded after the lock is released, so this mutex and the session's are not held
        // together.
        if (first) _record->session->record("sound: closed");
    }

private:
    std::shared_ptr<SoundRecord> _record;
};

// What the callbacks share with the test. The callbacks hold it, so they
// stay safe whenever a thread of the adapter calls them late.
struct Shared {
    Session session;
    // Left empty, a file prompt is answered as cancelled. The callback reads it without a lock, so
    // a test has to set it before starting the game.
    std::function<std::optional<std::string>(const FilePromptRequest&)> answer;
    std::mutex exit_mutex;
    // Empty until the end is reported, which tells "no report" apart from a report with code 0.
    // Guarded by exit_mutex together with the count.
    std::optional<std::pair<int, std::string>> exit;
    int exits = 0;
};

// One game against the fake interpreter, whose script is the story file.
class Game {
public:
    // Writes the script to disk but starts nothing, so a test can still change the sound record or
    // the answer to file prompts before it calls start.
    explicit Game(const std::string& script, bool sound_available = false) {
        write_file(story(), script);
        sound->available = sound_available;
        sound->session = &shared->session;
    }

    fs::path story() const { return dir / "story.ulx"; }

    // Builds the adapter without starting the game, for tests that look at it before its start.
    // The callbacks capture copies of the two shared pointers and not this object, so a late call
    // still finds its data.
    RemGlkAdapter& make() {
        std::shared_ptr<SoundRecord> record = sound;
        std::shared_ptr<Shared> s = shared;
        adapter = std::make_unique<RemGlkAdapter>(
            FAKE, [s](const std::string& text) { s->session.record("output: " + text); },
            [s](int code, const std::string& text) {
                {
                    // The pair is stored before the event is recorded below. In the other order,
                    // ended could wake on the "exit: " event and find no pair yet.
                    std::lock_guard lock(s->exit_mutex);
                    s->exit = {code, text};
                    ++s->exits;
                }
                s->session.record("exit: " + std::to_string(code) + " " + text);
            },
            [s](const std::string& text) { s->session.record("status: " + text); },
            [s](const InputMode& mode) { s->session.record("mode: " + mode); },
            [s](const FilePromptRequest& request) {
                // Recorded before the answer is asked for, because the answer may block. A test
                // can thus wait for the "prompt: " event and know that the reader has reached the
                // prompt.
                s->session.record("prompt: " + request.dump());
                return s->answer ? s->answer(request) : std::optional<std::string>();
            },
            [s](const std::vector<HyperlinkChoice>& choices) { s->session.record(links_text(choices)); },
            [record](SoundManagerOptions options) -> std::unique_ptr<SoundManager> {
                if (record->factory_fails) throw IoError("The audio device is busy.");
                // Kept before the manager exists, so that a test can use the callbacks, the game
                // path and the cache folder as the adapter handed them over.
                record->options = std::move(options);
                return std::make_unique<RecordingSoundManager>(record);
            });
        return *adapter;
    }

    RemGlkAdapter& start() {
        make().start(story(), dir.path());
        return *adapter;
    }

    // The exit report; a test that gets none fails here.
    std::pair<int, std::string> ended() {
        // Looks through the whole list and does not move the session's cursor, so it may be called
        // after any number of waits, and more than once.
        bool came = session.wait_for([](const std::vector<std::string>& events) {
            for (const std::string& e : events) {
                if (e.rfind("exit: ", 0) == 0) return true;
            }
            return false;
        });
        EXPECT_TRUE(came) << "the game did not end";
        std::lock_guard lock(shared->exit_mutex);
        return shared->exit.value_or(std::make_pair(-999, std::string("no exit report")));
    }

    // Counts the calls of the exit callback, which shows a second report that the stored pair
    // alone would merely overwrite.
    int exits() {
        std::lock_guard lock(shared->exit_mutex);
        return shared->exits;
    }

    // The events the fake has received so far, one per line.
    std::vector<std::string> received() const {
        // Reads the log from its start at each call. Before the fake has created it the stream
        // does not open, the loop does not run, and the result is empty, which the polling in
        // wait_received relies on.
        std::vector<std::string> lines;
        std::ifstream log(dir / "fake_remglk.log");
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }

    std::size_t received_of_type(const std::string& type) const {
        std::size_t n = 0;
        for (const std::string& line : received()) {
            // Counts on the written form of an event: the type comes first, with one blank after
            // its colon. The closing quote is part of the text looked for, so a longer type that
            // merely begins the same way is not counted.
            if (line.find("{\"type\": \"" + type + "\"") == 0) ++n;
        }
        return n;
    }

    // The log is written by another process, which cannot signal a condition variable here, so
    // this polls. The count runs from the start of the game and not from the last call: after
    // waiting for 2 ticks, a wait for 5 needs 3 more.
    bool wait_received(const std::string& type, std::size_t count, std::chrono::milliseconds limit = 20s) const {
        auto end = std::chrono::steady_clock::now() + limit;
        while (received_of_type(type) < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // adapter goes while the records and the working folder still exist, and shared must come
    // before the two references that are bound to its fields.
    TempDir dir;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    Session& session = shared->session;
    std::function<std::optional<std::string>(const FilePromptRequest&)>& answer = shared->answer;
    std::shared_ptr<SoundRecord> sound = std::make_shared<SoundRecord>();
    std::unique_ptr<RemGlkAdapter> adapter;
};

// A script step that sends one compact stanza and the blank line after it.
std::string stanza(const std::string& json_text) { return "send\n" + json_text + "\n\n.\n"; }

// Gives the message of an expected error as text to compare. An exception of another type is not
// caught and fails the test, and an action that throws nothing gives "no error", which matches no
// expected message.
template <typename E, typename F>
std::string error_of(F&& action) {
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "no error";
}

// ---------------------------------------------------------------- start and init

TEST(RemGlkAdapter, TheInitEventOffersSoundOnlyWhenTheManagerOffersIt) {
    // The two init events differ in one entry, the "sound" at the end of the support list. The
    // rest must match as well, since the expect step holds the complete line.
    struct Case {
        bool available;
        const char* init;
    } cases[] = {
        {true,
         R"({"type": "init", "gen": 0, "metrics": {"width": 900, "height": 760, "charwidth": 9, "charheight": 18, )"
         R"("gridcharwidth": 9, "gridcharheight": 18, "buffercharwidth": 9, "buffercharheight": 18}, "support": ["hyperlinks", "timer", "sound"]})"},
        {false,
         R"({"type": "init", "gen": 0, "metrics": {"width": 900, "height": 760, "charwidth": 9, "charheight": 18, )"
         R"("gridcharwidth": 9, "gridcharheight": 18, "buffercharwidth": 9, "buffercharheight": 18}, "support": ["hyperlinks", "timer"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        Game game(std::string("expect ") + c.init + "\nexit 0\n", c.available);
        game.start();
        EXPECT_EQ(game.ended(), CLEAN_EXIT);
        // The story file is the interpreter's one argument, the working folder its own.
        EXPECT_EQ(game.sound->options.game_path, game.story());
        EXPECT_EQ(game.sound->options.cache_directory, game.dir / "resource-cache");
    }
}

// The failure has to come as an exception from start and leave nothing behind: no sound manager is
// made, poll has no exit code, and a stop afterwards causes no exit report.
TEST(RemGlkAdapter, AMissingInterpreterFailsBeforeAnythingStarts) {
    TempDir dir;
    int exits = 0;
    bool sound_made = false;
    RemGlkAdapter adapter(
        dir / "engines" / "remglk-glulxe", [](const std::string&) {}, [&](int, const std::string&) { ++exits; }, {},
        {}, {}, {}, [&](SoundManagerOptions) -> std::unique_ptr<SoundManager> {
            sound_made = true;
            return std::make_unique<NullSoundManager>();
        });
    EXPECT_EQ(error_of<NotFoundError>([&] { adapter.start(dir / "story.ulx", dir.path()); }),
              "The Glulx engine could not start: its launcher " + (dir / "engines" / "remglk-glulxe").string() +
                  " is missing. Run scripts/setup again.");
    EXPECT_FALSE(adapter.poll());
    EXPECT_FALSE(sound_made);
    adapter.stop();
    EXPECT_EQ(exits, 0);
}

// Covers stop before the start, stop while the game runs and a second stop. None may throw, and
// together they give one exit report and one close of the sound manager.
TEST(RemGlkAdapter, PollAndStopFollowTheLifeOfTheGame) {
    Game game("expect-init\ndrain\n");
    RemGlkAdapter& adapter = game.make();
    EXPECT_FALSE(adapter.poll());
    adapter.stop();  // before start: nothing to end
    adapter.start(game.story(), game.dir.path());
    EXPECT_FALSE(adapter.poll());
    // Waits until the fake has logged its init event, so that the stop below meets an interpreter
    // that is up and reading.
    ASSERT_TRUE(game.wait_received("init", 1));
    adapter.stop();
    adapter.stop();
    // The fake ends at the end of its input; either way the end is reported once.
    auto [code, text] = game.ended();
    EXPECT_EQ(text, "");
    // The code itself is left open, because it depends on how the fake ended. What counts is that
    // poll and the exit report agree on it.
    EXPECT_EQ(adapter.poll(), std::optional<int>(code));
    EXPECT_EQ(game.exits(), 1);
    EXPECT_EQ(game.sound->closes, 1);
}

// ---------------------------------------------------------------- window updates

TEST(RemGlkAdapter, BufferContentBecomesPassagesWithAPromptWhereTheGameShowedNone) {
    // Traces the text of a buffer window through four updates. Empty paragraphs at both ends are
    // dropped, and an item with nothing else gives no output, while an empty paragraph between two
    // others stays as a blank line. An image becomes "[Image]", or its alternative text if it has
    // one.
    Game game("expect-init\n" +
              // Paragraphs empty around the text; a second item of nothing but empty paragraphs.
              stanza(R"({"type": "update", "gen": 1, "windows": [{"id": 1, "type": "buffer"}], "content": [)"
                     R"({"id": 1, "text": [{}, {"content": [{"text": "You are in a room."}]}, {"content": []}]},)"
                     R"({"id": 1, "text": [{"content": []}, {}]}], "input": [{"id": 1, "type": "line"}]})") +
              "expect {\"type\": \"line\", \"gen\": 1, \"window\": 1, \"value\": \"look\"}\n" +
              // The game's own prompt, two paragraphs with an empty one between, and an image.
              stanza(R"({"type": "update", "gen": 2, "content": [{"id": 1, "text": [)"
                     R"({"content": [{"text": "North"}]}, {"content": []}, {"content": [{"special": "image"},)"
                     R"({"special": "image", "alttext": "a lamp"}]}, {"content": [{"text": "> "}]}]}],)"
                     R"( "input": [{"id": 1, "type": "line"}]})") +
              "expect {\"type\": \"line\", \"gen\": 2, \"window\": 1, \"value\": \"wait\"}\n" +
              stanza(R"({"type": "update", "gen": 3, "content": [{"id": 1, "text": [{"content": [{"text": "Key?"}]}]}],)"
                     R"( "input": [{"id": 1, "type": "char"}]})") +
              "expect {\"type\": \"char\", \"gen\": 3, \"window\": 1, \"value\": \"y\"}\n" +
              stanza(R"({"type": "update", "gen": 4, "content": [{"id": 1, "text": [{"content": [{"text": "Bye."}]}]}]})") +
              "exit 0\n");
    RemGlkAdapter& adapter = game.start();
    ASSERT_TRUE(game.session.next("mode: line"));
    EXPECT_EQ(adapter.input_mode(), "line");
    adapter.send("look");
    ASSERT_TRUE(game.session.next("mode: line"));
    adapter.send("wait");
    ASSERT_TRUE(game.session.next("mode: char"));
    adapter.send_key("y");
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    EXPECT_EQ(adapter.input_mode(), "unavailable");
    // The order inside an update is fixed: text, links, a prompt if one is added, then the mode.
    // The ">" is added after the first update, whose text shows no prompt before a line request.
    // It is not added after the second, whose text ends in "> ", nor for the single key of the
    // third.
    std::vector<std::string> expected = {
        "output: You are in a room.",
        "links:",
        "output: >",
        "mode: line",
        "mode: unavailable",
        "output: North\n\n[Image]a lamp\n> ",
        "links:",
        "mode: line",
        "mode: unavailable",
        "output: Key?",
        "links:",
        "mode: char",
        "mode: unavailable",
        "output: Bye.",
        "links:",
        "mode: unavailable",
        "sound: closed",
        "exit: 0 ",
    };
    EXPECT_EQ(game.session.events(), expected);
}

// A row with a ">" in it marks a menu entry and hides the other rows; of several marked rows the
// last wins, so ">First" and ">Third" give "Third". The text is taken from behind the mark up to a
// "|". Without a mark the rows are trimmed, blank ones dropped and the rest joined with " | " in
// the order of their numbers, not of their listing.
TEST(RemGlkAdapter, ConciseStatusKeepsBarsWholeAndReducesMenusToTheMarkedEntry) {
    struct Case {
        std::map<long long, std::string> rows;
        std::string status;
    } cases[] = {
        {{{0, "   Instructions"}, {1, "> Play the game"}, {2, "   Quit"}}, "Play the game"},
        {{{0, ">First"}, {1, " Second"}, {2, ">Third"}}, "Third"},
        {{{0, "Old Cellar"}, {1, "Score: 0    Moves: 1"}}, "Old Cellar | Score: 0    Moves: 1"},
        {{{0, "Cellar  > Exits: north"}}, "Exits: north"},
        {{{0, "Score: 5|>Inventory"}}, "Inventory"},
        {{{0, "   Score: 5  "}}, "Score: 5"},
        {{{0, "> Play | Quit"}}, "Play"},
        {{{3, "second"}, {1, "first"}, {2, "  "}}, "first | second"},
        {{{0, ""}, {1, " \t"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemGlkAdapter::concise_status(c.rows), c.status);
    }
}

// A grid update carries changed rows, so the adapter has to remember the others. Update 2 sends
// row 1 alone, and row 0 still shows in the status. Update 3 declares the window again without
// clearing it, which keeps both rows; updates 5 and 6 clear it, and the rows of update 6 are put
// in after the clearing.
TEST(RemGlkAdapter, GridRowsPersistUntilTheWindowIsCleared) {
    Game game("expect-init\n" +
              stanza(R"({"gen": 1, "windows": [{"id": 2, "type": "grid"}], "content": [{"id": 2, "lines": [)"
                     R"({"line": 0, "content": [{"text": " Old Cellar "}]}, {"line": 1, "content": [{"text": "Score: 0"}]}]}]})") +
              // Only the second row changes; a window declared as a grid needs no "lines" member.
              stanza(R"({"gen": 2, "content": [{"id": 2, "lines": [{"line": 1, "content": [{"text": "Score: 5"}]}]}]})") +
              stanza(R"({"gen": 3, "windows": [{"id": 2, "type": "grid"}], "content": [{"id": 2}]})") +
              // Rows without a number go after the rows the window holds.
              stanza(R"({"gen": 4, "content": [{"id": 2, "lines": [{"content": [{"text": "Moves: 3"}]}]}]})") +
              stanza(R"({"gen": 5, "windows": [{"id": 2, "type": "grid"}], "content": [{"id": 2, "clear": true}]})") +
              stanza(R"({"gen": 6, "content": [{"id": 2, "clear": true, "lines": [{"line": 0, "content": [{"text": "Hall"}]}]}]})") +
              "exit 0\n");
    game.start();
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    // One status is reported for each of the six updates, even when the text has not changed, as
    // between the second and the third.
    std::vector<std::string> expected = {
        "status: Old Cellar | Score: 0",   "status: Old Cellar | Score: 5",
        "status: Old Cellar | Score: 5",   "status: Old Cellar | Score: 5 | Moves: 3",
        "status: ",                        "status: Hall",
    };
    EXPECT_EQ(game.session.of("status: "), expected);
}

// Neighbouring pieces with the same value form one choice. "back" and "ward\n  now" give "backward
// now", with the run of white space reduced to one blank, and a piece that is nothing but a blank
// adds nothing to its label, hence "Opendoor". The value 7 appears twice because other text lies
// between its two places. The values 0, "0" and false mean no link.
TEST(RemGlkAdapter, HyperlinkChoicesComeOncePerUpdateBeforeTheInputMode) {
    Game game(
        "expect-init\n" +
        stanza(R"({"gen": 1, "content": [{"id": 1, "text": [{"content": [)"
               R"({"text": "Go "}, {"text": "north", "hyperlink": 7}, {"text": ". "}, {"text": "south", "hyperlink": 8},)"
               R"({"text": " or "}, {"text": "Open", "hyperlink": 9}, {"text": " ", "hyperlink": 9}, {"text": "door", "hyperlink": 9},)"
               R"({"text": " "}, {"text": "back", "hyperlink": 7}, {"text": "ward\n  now", "hyperlink": 7},)"
               R"({"text": "x", "hyperlink": 0}, {"text": "y", "hyperlink": "0"}, {"text": "z", "hyperlink": false}]}]},)"
               // Links of a window that takes no link input stay hidden.
               R"({"id": 2, "text": [{"content": [{"text": "hidden", "hyperlink": 3}]}]}],)"
               R"( "input": [{"id": 1, "type": "line", "hyperlink": true}, {"id": 2, "type": "line"}]})") +
        // A request that is not for the keyboard still opens its window to links.
        stanza(R"({"gen": 2, "content": [{"id": 4, "text": [{"content": [{"text": "Yes", "hyperlink": "11"}]}]}],)"
               R"( "input": [{"id": 4, "type": "hyperlinkonly", "hyperlink": 1}]})") +
        "expect {\"type\": \"hyperlink\", \"gen\": 2, \"window\": 4, \"value\": 11}\n"
        "exit 0\n");
    RemGlkAdapter& adapter = game.start();
    // Once the second update has offered its choice, choosing it withdraws it.
    ASSERT_TRUE(game.session.next("mode: unavailable"));
    // Window and value are given as text here, yet the event holds them as numbers: both forms are
    // accepted, as they are in the updates.
    adapter.activate_hyperlink("4", "11");
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    std::vector<std::string> expected = {
        "output: Go north. south or Open door backward\n  nowxyz",
        "output: hidden",
        "links: (1,7,north) (1,8,south) (1,9,Opendoor) (1,7,backward now)",
        "output: >",
        "mode: line",
        "output: Yes",
        "links: (4,11,Yes)",
        "mode: unavailable",
        "mode: unavailable",
        "links:",
        "sound: closed",
        "exit: 0 ",
    };
    // Choosing a link uses up the request: after the choice has been offered, the list shows a
    // second "mode: unavailable" and then an empty "links:".
    EXPECT_EQ(game.session.events(), expected);
    // The game has ended by now and the error is still the one about the numbers, so the arguments
    // are checked before the state of the game.
    EXPECT_EQ(error_of<ValueError>([&] { adapter.activate_hyperlink("north", 7); }),
              "The hyperlink's window and value must be whole numbers.");
}

// Each update reports the choices that hold after it, so six updates give six entries. Updates 2
// and 3 leave the text of window 1 alone and repeat its choice, update 4 brings new text and
// replaces it, and update 5 drops it. Asking for links again in update 6 does not bring back what
// was dropped.
TEST(RemGlkAdapter, ChoicesLastUntilTheWindowsTextChangesOrLinksAreNoLongerAsked) {
    const std::string line_with_links = R"("input": [{"id": 1, "type": "line", "hyperlink": true}])";
    Game game("expect-init\n" +
              stanza(R"({"gen": 1, "content": [{"id": 1, "text": [{"content": [{"text": "Go "}, {"text": "north", "hyperlink": 5}]}]}], )" +
                     line_with_links + "}") +
              // A timer update and a status change leave the text alone.
              stanza(R"({"gen": 2, )" + line_with_links + "}") +
              stanza(R"({"gen": 3, "content": [{"id": 2, "lines": [{"line": 0, "content": [{"text": "Hall"}]}]}], )" +
                     line_with_links + "}") +
              // New text in the window: the echo of the line, then the answer.
              stanza(R"({"gen": 4, "content": [{"id": 1, "text": [{"append": true, "content": [{"style": "input", "text": "wait"}]},)"
                     R"( {"content": [{"text": "Time passes. "}, {"text": "Back", "hyperlink": 6}]}]}], )" +
                     line_with_links + "}") +
              // The game no longer asks for links.
              stanza(R"({"gen": 5, "input": [{"id": 1, "type": "line"}]})") +
              stanza(R"({"gen": 6, "input": [{"id": 1, "type": "line", "hyperlink": true}]})") + "exit 0\n");
    game.start();
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    std::vector<std::string> expected = {
        "links: (1,5,north)", "links: (1,5,north)", "links: (1,5,north)", "links: (1,6,Back)", "links:", "links:",
    };
    EXPECT_EQ(game.session.of("links:"), expected);
    std::vector<std::string> outputs = game.session.of("output: ");
    // The prompts that the adapter adds before line requests are taken out, which leaves the
    // game's own text to compare.
    std::erase(outputs, "output: >");
    EXPECT_EQ(outputs, (std::vector<std::string>{"output: Go north", "output: Time passes. Back"}))
        << "the echoed line is left out";
}

// A save or restore command sent with a path on a second line reaches the game as the command
// alone. The path is held back until the next request: a prompt in the matching mode gets it
// without the player being asked, and any other request makes the adapter forget it.
TEST(RemGlkAdapter, ASaveOrRestoreRequestIsTheGamesCommandAndItsPathAnswersThePrompt) {
    const std::string line = R"("input": [{"id": 1, "type": "line"}])";
    auto prompt = [](int gen, const char* mode) {
        return stanza(R"({"gen": )" + std::to_string(gen) +
                      R"(, "specialinput": {"type": "fileref_prompt", "filetype": "save", "filemode": ")" + mode + "\"}}");
    };
    Game game("expect-init\n" + stanza(R"({"gen": 1, )" + line + "}") +
              "expect {\"type\": \"line\", \"gen\": 1, \"window\": 1, \"value\": \"save\"}\n" + prompt(2, "write") +
              "expect {\"type\": \"specialresponse\", \"gen\": 2, \"response\": \"fileref_prompt\", \"value\": \"/s/é a.sav\"}\n" +
              stanza(R"({"gen": 3, )" + line + "}") +
              // A prompt in the other mode is not the one the path was for: the player chooses.
              "expect {\"type\": \"line\", \"gen\": 3, \"window\": 1, \"value\": \"RESTORE\"}\n" + prompt(4, "write") +
              "expect {\"type\": \"specialresponse\", \"gen\": 4, \"response\": \"fileref_prompt\", \"value\": \"chosen\"}\n" +
              stanza(R"({"gen": 5, )" + line + "}") +
              // A game that asks for a line instead of a file forgets the path.
              "expect {\"type\": \"line\", \"gen\": 5, \"window\": 1, \"value\": \"restore\"}\n" +
              stanza(R"({"gen": 6, )" + line + "}") +
              "expect {\"type\": \"line\", \"gen\": 6, \"window\": 1, \"value\": \"restore\"}\n" + prompt(7, "read") +
              "expect {\"type\": \"specialresponse\", \"gen\": 7, \"response\": \"fileref_prompt\", \"value\": \"chosen\"}\n" +
              stanza(R"({"gen": 8, )" + line + "}") + "exit 0\n");
    game.shared->answer = [](const FilePromptRequest&) { return std::optional<std::string>("chosen"); };
    RemGlkAdapter& adapter = game.start();
    ASSERT_TRUE(game.session.next("mode: line"));
    adapter.send("save\n/s/é a.sav");
    ASSERT_TRUE(game.session.next("mode: line"));
    // The command is recognised whatever its case and the blanks around it. It is sent trimmed but
    // with its capitals kept, as "RESTORE".
    adapter.send(" RESTORE \r\n/s/b.sav");
    ASSERT_TRUE(game.session.next("mode: line"));
    // The game answers this one with a line request and no prompt. The held path /s/c.sav must be
    // gone by then, or it would answer the prompt that the next, bare "restore" brings.
    adapter.send("restore\n/s/c.sav");
    ASSERT_TRUE(game.session.next("mode: line"));
    adapter.send("restore");
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    // Three prompts arrive, in updates 2, 4 and 7. The first is answered from the held path, so
    // the player is asked about the other two.
    EXPECT_EQ(game.session.of("prompt: ").size(), 2u);
}

// A request may be answered once. The mode turns to unavailable as soon as the line is sent,
// without waiting for the next update, so a second line sent in the pause is refused and not
// written to the interpreter.
TEST(RemGlkAdapter, LineInputIsAnsweredOnceWithTheTextUnchanged) {
    // The pauses give the test time to send while no input is requested,
    // however busy the machine is.
    Game game("expect-init\nsleep 500\n" +
              stanza(R"({"gen": 3, "input": [{"id": 1, "type": "line"}]})") +
              "expect {\"type\": \"line\", \"gen\": 3, \"window\": 1, \"value\": \"look\"}\nsleep 500\n" +
              stanza(R"({"gen": 4, "input": [{"id": 6, "type": "line"}]})") +
              "expect {\"type\": \"line\", \"gen\": 4, \"window\": 6, \"value\": \"write\\n/home/é/\\\"q\\\"\\tx\"}\n"
              "exit 0\n");
    RemGlkAdapter& adapter = game.start();
    EXPECT_EQ(error_of<StateError>([&] { adapter.send("too early"); }),
              "The game is not currently requesting input.");
    ASSERT_TRUE(game.session.next("mode: line"));
    // A key offered to a line request is refused without using the request up: the line sent next
    // is still accepted.
    EXPECT_EQ(error_of<StateError>([&] { adapter.send_key("x"); }), "The game is not requesting a single key.");
    adapter.send("look");
    EXPECT_EQ(adapter.input_mode(), "unavailable");
    EXPECT_EQ(error_of<StateError>([&] { adapter.send("again"); }), "The game is not currently requesting input.");
    ASSERT_TRUE(game.session.next("mode: line"));
    // The first word is not a save or restore command, so the line break and what follows stay
    // part of the line. In the event the break, the tab and the quotes are escaped, while the é is
    // written as it is.
    adapter.send("write\n/home/é/\"q\"\tx");
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
}

// Text sent to a key request gives its first character, which is a whole character and not a byte,
// so "élan" gives "é". Empty text stands for the return key. Key names are matched whatever their
// case, while a single character such as "A" keeps its own.
TEST(RemGlkAdapter, KeysAnswerACharacterRequestAndBackspaceIsRefused) {
    struct Case {
        std::function<void(RemGlkAdapter&)> act;
        std::string written;
    };
    std::vector<Case> cases = {
        {[](RemGlkAdapter& a) { a.send("word"); }, "w"},
        {[](RemGlkAdapter& a) { a.send(""); }, "return"},
        {[](RemGlkAdapter& a) { a.send("élan"); }, "é"},
        {[](RemGlkAdapter& a) { a.send_key("ENTER"); }, "return"},
        {[](RemGlkAdapter& a) { a.send_key("eNtEr"); }, "return"},
        {[](RemGlkAdapter& a) { a.send_key("f12"); }, "func12"},
        {[](RemGlkAdapter& a) { a.send_key("PageDown"); }, "pagedown"},
        {[](RemGlkAdapter& a) { a.send_key("tab"); }, "tab"},
        {[](RemGlkAdapter& a) { a.send_key("A"); }, "A"},
        {[](RemGlkAdapter& a) {
             // Both refusals must leave the request pending, or the escape that follows would be
             // refused too and the fake would wait in vain for its key.
             EXPECT_EQ(error_of<ValueError>([&] { a.send_key("backspace"); }), "Unsupported key: backspace");
             EXPECT_EQ(error_of<ValueError>([&] { a.send_key("f13"); }), "Unsupported key: f13");
             EXPECT_EQ(a.input_mode(), "char");  // the request is still pending
             a.send_key("escape");
         },
         "escape"},
    };
    std::string script = "expect-init\n";
    // The script is made from the same table that drives the loop below, so requests and answers
    // stay in step: the case at index 0 uses generation 1, the next one 2. A new case needs no
    // change here.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string gen = std::to_string(i + 1);
        script += stanza(R"({"gen": )" + gen + R"(, "input": [{"id": 5, "type": "char"}]})");
        script += "expect {\"type\": \"char\", \"gen\": " + gen + ", \"window\": 5, \"value\": \"" +
                  cases[i].written + "\"}\n";
    }
    Game game(script + "exit 0\n");
    RemGlkAdapter& adapter = game.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(game.session.next("mode: char"));
        c.act(adapter);
    }
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
}

// ---------------------------------------------------------------- framing

TEST(RemGlkAdapter, AStanzaSplitAcrossManyReadsArrivesWhole) {
    // The stanza holds line ends of its own and characters of two and three bytes. A piece may end
    // in the middle of a character, so the bytes have to be put together before the text is read,
    // and a single line end must not close the stanza.
    Game game("expect-init\n"
              "send-pieces 3\n"
              "{\"gen\": 1,\n"
              " \"content\": [{\"id\": 1, \"text\": [{\"content\": [{\"text\": \"Café ☕ über alles\"}]}]}]}\n"
              "\n"
              ".\n"
              "exit 0\n");
    game.start();
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    EXPECT_EQ(game.session.of("output: "), std::vector<std::string>{"output: Café ☕ über alles"});
}

TEST(RemGlkAdapter, SeveralStanzasInOneReadWhateverTheLineEnds) {
    // Blank lines before the first stanza; a stanza over two lines with
    // "\r\n"; blank lines of blanks and tabs; lone "\r" line ends; an
    // undecodable byte; a last stanza the output ends without a line end.
    Game game("expect-init\n"
              "raw \\n\\n{\"gen\": 1, \"content\": [{\"id\": 1, \"text\": [{\"content\": \\r\\n"
              "[{\"text\": \"one\"}]}]}]}\\r\\n \\t\\r\\n\\n\\n"
              "{\"gen\": 2, \"content\": [{\"id\": 1, \"text\": [{\"content\": [{\"text\": \"t\\xffwo\"}]}]}]}\\r\\r"
              "{\"gen\": 3, \"content\": [{\"id\": 1, \"text\": [{\"content\": [{\"text\": \"three\"}]}]}]}\n"
              "exit 0\n");
    game.start();
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    // The byte 0xFF is not valid in UTF-8 and comes out as the replacement character U+FFFD, whose
    // three bytes stand in the second entry. The update around it is kept.
    std::vector<std::string> expected = {"output: one", "output: t\xEF\xBF\xBDwo", "output: three"};
    EXPECT_EQ(game.session.of("output: "), expected);
}

// ---------------------------------------------------------------- failures and the end

TEST(RemGlkAdapter, AMalformedUpdateEndsTheGameAndTheInterpreter) {
    struct Case {
        std::string stanza;
        std::string message;
    } cases[] = {
        {"{\"gen\": 1}\n{\"gen\": 2}",
         "Glulx communication failed: The interpreter sent an update that is not valid JSON (parse error at line 2, "
         "column 1: syntax error while parsing value - unexpected '{'; expected end of input)."},
        {"{\"gen\": 1e999}",
         "Glulx communication failed: The interpreter sent an update that is not valid JSON (number overflow parsing "
         "'1e999')."},
        {"[1, 2]", "Glulx communication failed: The interpreter sent an update that is not a JSON object."},
        {"{\"gen\": \"soon\"}", "Glulx communication failed: The generation \"soon\" is not a whole number."},
        {"{\"content\": [7]}", "Glulx communication failed: The interpreter sent window content that is not a record."},
        {"{\"input\": [{\"type\": \"line\"}]}",
         "Glulx communication failed: The interpreter asked for keyboard input without naming its window."},
        {"{\"content\": [{\"id\": 1, \"text\": [{\"content\": [{\"text\": \"a\", \"hyperlink\": \"b\"}]}]}]}",
         "Glulx communication failed: The link value \"b\" is not a whole number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stanza);
        // The fake would wait for ever: the adapter must end it.
        Game game("expect-init\nsend\n" + c.stanza + "\n\n.\nhang\n");
        RemGlkAdapter& adapter = game.start();
        // The code -1 marks a failure found by the adapter and not an exit code of the
        // interpreter. It is reported even though the process itself is ended by force.
        EXPECT_EQ(game.ended(), std::make_pair(-1, c.message));
        EXPECT_TRUE(adapter.poll().has_value());
        // Sound is silenced before the session hears of the end.
        auto events = game.session.events();
        ASSERT_GE(events.size(), 2u);
        // The exit report is the last event, so the one before it must be the closing of the
        // sound.
        EXPECT_EQ(events[events.size() - 2], "sound: closed");
        EXPECT_EQ(game.exits(), 1);
    }
}

TEST(RemGlkAdapter, TheEndOfTheInterpreterIsReportedWithItsErrorText) {
    // Ends before reading the init event: start may or may not see it gone.
    Game game("stderr   Cannot open the story file.\nexit 2\n");
    // Whether the interpreter is already gone when start writes the init event depends on timing,
    // so both outcomes are accepted: a start that returns, and an error with one of two messages.
    try {
        game.start();
    } catch (const Error& e) {
        EXPECT_TRUE(std::string(e.what()) == "The Glulx interpreter is not running." ||
                    std::string(e.what()).find("is no longer running") != std::string::npos)
            << e.what();
    }
    // However start came out, the exit is reported with the interpreter's own code 2 and its error
    // text.
    EXPECT_EQ(game.ended(), std::make_pair(2, std::string("Cannot open the story file.")));
    EXPECT_EQ(game.adapter->poll(), std::optional<int>(2));
}

// The game did ask for a line before it ended, but that request does not survive the end. The
// refusal names the interpreter that is not running.
TEST(RemGlkAdapter, ALineForAnInterpreterThatHasEndedIsRefused) {
    Game game("expect-init\n" + stanza(R"({"gen": 1, "input": [{"id": 1, "type": "line"}]})") + "exit 0\n");
    RemGlkAdapter& adapter = game.start();
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    EXPECT_EQ(error_of<StateError>([&] { adapter.send("look"); }), "The Glulx interpreter is not running.");
}

TEST(RemGlkAdapter, TheErrorStreamIsDrainedWhileTheGameRuns) {
    // Far more than a pipe holds, written before anything else: read only
    // at the end, the interpreter would block and the game never start.
    Game game("stderr-flood 400000\nexpect-init\n" +
              stanza(R"({"gen": 1, "content": [{"id": 1, "text": [{"content": [{"text": "Hello."}]}]}]})") + "exit 0\n");
    game.start();
    ASSERT_TRUE(game.session.next("output: Hello."));
    auto [code, text] = game.ended();
    EXPECT_EQ(code, 0);
    // The full text arrives with code 0, so neither the amount of error output nor its mere
    // presence turns a normal end into a failure.
    EXPECT_EQ(text, std::string(400000, 'e'));
}

// ---------------------------------------------------------------- timer

TEST(RemGlkAdapter, ATimerTicksEveryIntervalUntilItIsTurnedOff) {
    // The request for the line comes with the update that turns the timer off, so sending the line
    // lets the script go on to count what still arrives after that.
    Game game("expect-init\n" + stanza(R"({"gen": 1, "timer": 20})") + "count-timers 5\n" +
              stanza(R"({"gen": 2, "timer": null, "input": [{"id": 1, "type": "line"}]})") +
              "expect-type line\n"
              // A tick already on its way when the timer went off may still come.
              "timers-at-most 1 300\n"
              "exit 0\n");
    RemGlkAdapter& adapter = game.start();
    ASSERT_TRUE(game.session.next("mode: line"));
    adapter.send("wait");
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    for (const std::string& line : game.received()) {
        if (line.rfind("{\"type\": \"timer\"", 0) == 0) {
            // A tick carries the generation known when it was written, which is 1 while the timer
            // runs and may be 2 for a tick that crossed with the update.
            EXPECT_TRUE(line == "{\"type\": \"timer\", \"gen\": 1}" || line == "{\"type\": \"timer\", \"gen\": 2}") << line;
        }
    }
}

// A number turns the timer on unless it is 0, be it negative or a fraction. A text does so only if
// it holds a whole number other than 0: "30" runs, while "2.5" and "soon" turn the timer off, as
// null does.
TEST(RemGlkAdapter, TimerValuesTurnItOnOrOff) {
    struct Case {
        const char* value;
        bool runs;
    } cases[] = {
        {"\"30\"", true}, {"-5", true},  {"0.5", true},     {"7.9", true},  {"null", false},
        {"0", false},     {"\"0\"", false}, {"\"soon\"", false}, {"\"2.5\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A timer of 5 is running before the value under test arrives, so the values that turn it
        // off have something to stop. One tick is allowed for, as it may have been on its way
        // already.
        std::string then = c.runs ? "count-timers 3\n" : "timers-at-most 1 200\n";
        Game game("expect-init\n" + stanza(R"({"gen": 1, "timer": 5})") + "count-timers 2\n" +
                  stanza(std::string(R"({"gen": 2, "timer": )") + c.value + R"(, "input": [{"id": 1, "type": "line"}]})") +
                  "expect-type line\n" + then + "exit 0\n");
        RemGlkAdapter& adapter = game.start();
        ASSERT_TRUE(game.session.next("mode: line"));
        adapter.send("z");
        EXPECT_EQ(game.ended(), CLEAN_EXIT);
    }
}

TEST(RemGlkAdapter, ANewTimerRequestDuringATickLeavesOneChain) {
    // The fake stops reading until a tick blocks in the middle of its write;
    // the request for 40 ms comes meanwhile. Were that tick to arm another
    // one afterwards, two chains would tick twice as often as one: 50 ticks
    // in the second counted, against 25. The fake counts the ticks as it
    // reads them, so a pause of its own on a busy machine brings those that
    // waited meanwhile into the count: half a chain's worth is allowed for.
    Game game("expect-init\npipe-size 4096\n" + stanza(R"({"gen": 1, "timer": 1})") + "sleep 700\n" +
              stanza(R"({"gen": 2, "timer": 40, "input": [{"id": 1, "type": "line"}]})") +
              "sleep 100\n"
              "expect-type line\n"
              "timers-at-most 37 1000\n"
              "exit 0\n");
    RemGlkAdapter& adapter = game.start();
    ASSERT_TRUE(game.session.next("mode: line"));
    adapter.send("z");  // waits while the pipe is full
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    // One tick event takes at least 27 bytes, so no more than 151 fit into a pipe of 4096. A count
    // above 100 shows that ticks did pile up during the pause; without that the test would prove
    // nothing.
    EXPECT_GT(game.received_of_type("timer"), 100u);  // the pipe did fill
}

// The fake hangs with its input open and unread, so a write to it cannot finish by itself. A stop
// that waited for that write, or for a lock the writer holds, would never return.
TEST(RemGlkAdapter, StopReturnsWhileAWriteIsBlockedOnAChildThatReadsNothing) {
    Game game("expect-init\npipe-size 4096\n" + stanza(R"({"gen": 1, "timer": 1})") + "hang\n");
    RemGlkAdapter& adapter = game.start();
    ASSERT_TRUE(game.session.next("mode: unavailable"));
    std::this_thread::sleep_for(500ms);  // ticks fill the pipe; the next one blocks
    std::promise<void> stopped;
    auto done = stopped.get_future();
    // Stop runs on a thread of its own so that, if it hangs, the test fails after 20 seconds and
    // does not hang along with it.
    std::thread([&] {
        adapter.stop();
        stopped.set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(20s), std::future_status::ready) << "stop waits for a child that reads nothing";
    // The code is not checked, since a child that reads nothing has to be ended by force. The
    // empty text shows that a stop is not reported as a failure.
    EXPECT_EQ(game.ended().second, "");
}

// The debug stream shows every event as it is about to be written.
class DebugOutput {
public:
    // Tied to a scope, so the variable is removed again even when an assertion leaves the test
    // early, and later tests in the process run without the trace.
    DebugOutput() { setenv("QUILLMERE_DEBUG", "1", 1); }
    ~DebugOutput() { unsetenv("QUILLMERE_DEBUG"); }
};

TEST(RemGlkAdapter, NoTimerEventIsWrittenOnceStopHasReturned) {
    std::string captured;
    {
        DebugOutput debug;
        testing::internal::CaptureStdout();
        {
            Game game("expect-init\n" + stanza(R"({"gen": 1, "timer": 2})") + "count-timers 5\ndrain\n");
            RemGlkAdapter& adapter = game.start();
            ASSERT_TRUE(game.wait_received("timer", 5));
            adapter.stop();
            // The marker goes to the same stream as the trace, so its place in the captured text
            // separates what was written before stop returned from what came after. It is flushed
            // at once to keep that order.
            std::printf("-- stopped --\n");
            std::fflush(stdout);
            game.ended();
            // Room for about 50 more ticks at an interval of 2 ms, had stop left the timer
            // running.
            std::this_thread::sleep_for(100ms);
        }
        // Taken after the inner scope has closed, so the text also covers the destruction of the
        // adapter.
        captured = testing::internal::GetCapturedStdout();
    }
    std::size_t stopped = captured.find("-- stopped --");
    ASSERT_NE(stopped, std::string::npos);
    std::string after = captured.substr(stopped);
    EXPECT_EQ(after.find("RAW -> {\"type\": \"timer\""), std::string::npos) << after;
    // The trace itself: every line carries the prefix.
    EXPECT_NE(captured.find("[Quillmere DEBUG][RemGlk] RAW -> {\"type\": \"init\", \"gen\": 0"), std::string::npos);
    EXPECT_NE(captured.find("[Quillmere DEBUG][RemGlk] RAW <- {\"gen\": 1, \"timer\": 2}"), std::string::npos);
}

// ---------------------------------------------------------------- file prompts

// An answer that another thread gives later, as the session's file dialog does.
class LaterAnswer {
public:
    // Blocks the calling thread until give or fail is called. It can be used once per object,
    // because a promise hands out its future a single time.
    std::optional<std::string> wait() { return _answer.get_future().get(); }
    void give(std::optional<std::string> answer) { _answer.set_value(std::move(answer)); }
    // Makes the waiting call throw, so the error comes up inside the file prompt callback, on the
    // thread that runs it.
    void fail(std::exception_ptr error) { _answer.set_exception(error); }

private:
    std::promise<std::optional<std::string>> _answer;
};

// Asks for a file and for a line in the same update, and also starts a timer. The file prompt goes
// first: the mode reported for this update is unavailable and not line.
const std::string SAVE_PROMPT =
    R"({"gen": 6, "timer": 10, "content": [{"id": 1, "text": [{"content": [{"text": "Save where?"}]}]}],)"
    R"( "specialinput": {"type": "fileref_prompt", "filetype": "save", "filemode": "write"},)"
    R"( "input": [{"id": 1, "type": "line"}]})";

// While the callback waits, the reader takes no further update, although update 7 has already been
// sent. The timer does not depend on the reader, and its ticks go on reaching the interpreter.
TEST(RemGlkAdapter, AFilePromptBlocksTheReaderUntilAnotherThreadAnswers) {
    struct Case {
        std::optional<std::string> answer;
        std::string value;  // as the event writes it
    } cases[] = {
        {"/home/player/saves/cellar.glksave", "\"/home/player/saves/cellar.glksave\""},
        // A cancelled prompt is answered as cancelled, never with a name.
        {std::nullopt, "null"},
        {"", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The next update is waiting already; timer ticks still go out.
        LaterAnswer later;
        Game game("expect-init\n" + stanza(SAVE_PROMPT) +
                  stanza(R"({"gen": 7, "timer": null, "content": [{"id": 1, "text": [{"content": [{"text": "after"}]}]}]})") +
                  "count-timers 2\n"
                  "expect-type specialresponse\n"
                  "exit 0\n");
        game.answer = [&](const FilePromptRequest&) { return later.wait(); };
        game.start();
        // Two ticks in the log show that time has passed with the prompt open, which gives weight
        // to the check that "after" has not come out yet.
        ASSERT_TRUE(game.wait_received("timer", 2));
        EXPECT_EQ(game.session.of("output: after").size(), 0u);
        later.give(c.answer);
        EXPECT_EQ(game.ended(), CLEAN_EXIT);
        // The text comes before the prompt, so the player can read what the file is for. The
        // update with the prompt reports no links and adds no ">", and the next one starts only
        // after the answer.
        std::vector<std::string> expected = {
            "output: Save where?",
            "mode: unavailable",
            "prompt: {\"type\":\"fileref_prompt\",\"filetype\":\"save\",\"filemode\":\"write\"}",
            "output: after",
            "links:",
            "mode: unavailable",
            "sound: closed",
            "exit: 0 ",
        };
        EXPECT_EQ(game.session.events(), expected);
        auto received = game.received();
        auto response = std::find_if(received.begin(), received.end(),
                                     [](const std::string& l) { return l.find("specialresponse") != std::string::npos; });
        ASSERT_NE(response, received.end());
        // The response carries generation 6, that of the update with the prompt. Generation 7
        // would mean that the waiting update had been read too early. An empty name is written as
        // null, just like a cancelled prompt.
        EXPECT_EQ(*response, "{\"type\": \"specialresponse\", \"gen\": 6, \"response\": \"fileref_prompt\", \"value\": " +
                                 c.value + "}");
    }
}

TEST(RemGlkAdapter, AnAnswererThatFailsEndsTheGame) {
    LaterAnswer later;
    Game game("expect-init\n" + stanza(SAVE_PROMPT) + "hang\n");
    game.answer = [&](const FilePromptRequest&) { return later.wait(); };
    RemGlkAdapter& adapter = game.start();
    // The prompt being the latest event shows that the reader has come to the callback, so the
    // failure below meets a prompt that is open.
    ASSERT_TRUE(game.session.wait_for([](auto& e) { return !e.empty() && e.back().rfind("prompt: ", 0) == 0; }));
    later.fail(std::make_exception_ptr(IoError("The file chooser could not be shown.")));
    EXPECT_EQ(game.ended(), std::make_pair(-1, std::string("Glulx communication failed: The file chooser could not be shown.")));
    EXPECT_TRUE(adapter.poll().has_value());
}

// An unanswered prompt must not keep the adapter alive. Both ways out are tried, a stop and the
// destruction of the adapter, and both must report the exit once and send the interpreter no
// response.
TEST(RemGlkAdapter, StopAndShutdownReleaseAFilePromptNobodyAnswers) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        // Declared outside the game's scope, because the callback refers to it and may still be
        // waiting on it when the game is gone.
        LaterAnswer later;
        {
            Game game("expect-init\n" + stanza(SAVE_PROMPT) + "drain\n");
            game.answer = [&](const FilePromptRequest&) { return later.wait(); };
            game.start();
            ASSERT_TRUE(game.session.wait_for([](auto& e) { return !e.empty() && e.back().rfind("prompt: ", 0) == 0; }));
            if (destroy) {
                game.adapter.reset();  // returns only once the reader has finished
            } else {
                game.adapter->stop();
                // The code -1 would mean a failed communication. Breaking off the prompt in a stop
                // must not be reported as one.
                EXPECT_NE(game.ended().first, -1);
            }
            EXPECT_EQ(game.exits(), 1);
            EXPECT_EQ(game.received_of_type("specialresponse"), 0u);
        }
        // The dialog closes after all; its answer goes nowhere.
        later.give("/too/late");
    }
}

// ---------------------------------------------------------------- sound

TEST(RemGlkAdapter, SoundOperationsGoToTheManagerAndItsNoticesToTheInterpreter) {
    // Updates 4 and 5 both have a sound member, but the one in update 5 is an object and not an
    // array. It is passed over without ending the game, so the manager is called once.
    Game game("expect-init-sound\n" +
              stanza(R"({"gen": 4, "sound": [{"op": "create", "channel": 1, "volume": 65536},)"
                     R"( {"op": "play", "channel": 1, "resource": 3, "repeats": 1, "notify": 9}]})") +
              stanza(R"({"gen": 5, "sound": {"op": "stop"}})") +
              stanza(R"({"gen": 6, "input": [{"id": 1, "type": "line"}]})") +
              // A notice carries the generation of the update that started the sound.
              "expect {\"type\": \"sound\", \"gen\": 4, \"resource\": 3, \"notify\": 9}\n"
              "expect {\"type\": \"volume\", \"gen\": 4, \"notify\": 2}\n"
              "exit 0\n",
              true);
    game.start();
    // Update 6 brings the line request, so waiting for it makes sure that both sound updates have
    // been handled before the operations are looked at.
    ASSERT_TRUE(game.session.next("mode: line"));
    {
        std::lock_guard lock(game.sound->mutex);
        ASSERT_EQ(game.sound->operations.size(), 1u);
        EXPECT_EQ(game.sound->operations[0].first,
                  R"([{"op":"create","channel":1,"volume":65536},{"op":"play","channel":1,"resource":3,"repeats":1,"notify":9}])");
        EXPECT_EQ(game.sound->operations[0].second, 4);
    }
    // The latest update is 6, yet the notice is written with the 4 it carries: the adapter passes
    // on the notice's own generation and does not put in the current one.
    game.sound->notify(SoundOperation{{"type", "sound"}, {"gen", 4}, {"resource", 3}, {"notify", 9}});
    game.sound->notify(SoundOperation{{"type", "volume"}, {"gen", 4}, {"notify", 2}});
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    // Once the game has ended a notice cannot be written.
    EXPECT_EQ(error_of<StateError>([&] { game.sound->notify(SoundOperation{{"type", "volume"}, {"gen", 4}, {"notify", 1}}); }),
              "The Glulx interpreter is not running.");
}

TEST(RemGlkAdapter, OnlyTheFirstSoundProblemIsAnnounced) {
    Game game("expect-init\ndrain\n");
    game.start();
    // An empty message is not announced, and it does not use up the one announcement either: the
    // next problem is still shown. The third is then left out.
    game.sound->problem("");
    game.sound->problem("The sound resource 3 is missing.");
    game.sound->problem("The audio device failed.");
    game.adapter->stop();
    game.ended();
    EXPECT_EQ(game.session.of("output: "), std::vector<std::string>{"output: [Sound unavailable: The sound resource 3 is missing.]"});
}

// An error from the factory is announced like any other sound problem and does not stop the start.
// The manager would have offered sound, but the script expects the init event without it.
TEST(RemGlkAdapter, AGameWhoseSoundCannotBeMadePlaysWithoutIt) {
    Game game("expect-init\nexit 0\n", true);
    game.sound->factory_fails = true;
    game.start();
    EXPECT_EQ(game.ended(), CLEAN_EXIT);
    EXPECT_EQ(game.session.of("output: "), std::vector<std::string>{"output: [Sound unavailable: The audio device is busy.]"});
}

// ---------------------------------------------------------------- registry

TEST(RemGlkAdapter, TheRegistryBuildsItForGlulxStories) {
    // Building an adapter neither starts nor looks for the interpreter, so an empty folder will
    // do. The ending is matched whatever its case, as "Story.ULX" shows, and a name without an
    // ending is not supported.
    TempDir dir;
    AdapterRegistry registry(dir.path());
    for (const char* name : {"Story.ULX", "story.gblorb", "story.glb"}) {
        auto adapter = registry.create_for(dir / name, [](const std::string&) {}, [](int, const std::string&) {});
        auto* glulx = dynamic_cast<RemGlkAdapter*>(adapter.get());
        ASSERT_NE(glulx, nullptr) << name;
        // The launcher's path is made from the folder given to the registry, not from the folder
        // of the story.
        EXPECT_EQ(glulx->executable, dir / "engines" / "remglk-glulxe");
        EXPECT_TRUE(RemGlkAdapter::supports(dir / name));
    }
    EXPECT_FALSE(RemGlkAdapter::supports(dir / "README"));
}

// ---------------------------------------------------------------- threads

TEST(RemGlkAdapter, StaysSoundWhenUpdatesEventsAndStopInterleave) {
    // Three threads use the adapter at once here, beside its own: the player answers requests, the
    // sound side sends notices, and the test calls stop while the other two are still at work.
    Game game("expect-init\nserve 100000\n");
    std::atomic<int> turns{0};
    RemGlkAdapter& adapter = game.start();
    std::atomic<bool> done{false};
    // The session's side: answers whatever is asked, now and then with a link.
    std::thread player([&] {
        int n = 0;
        while (!done) {
            try {
                std::string mode = adapter.input_mode();
                if (mode == "line") {
                    adapter.send("go north");
                    ++turns;
                } else if (mode == "char") {
                    // Alternates between a named key and a plain character. The counter n is
                    // shared with the branch below, which sends a link on each 50th pass and
                    // otherwise gives way.
                    adapter.send_key(++n % 2 ? "return" : "x");
                    ++turns;
                } else if (++n % 50 == 0) {
                    adapter.activate_hyperlink(1, 1);
                } else {
                    std::this_thread::yield();
                }
            } catch (const Error&) {
                // The request went between reading the mode and answering.
            }
        }
    });
    // The sound manager's side: notices at any moment.
    std::thread sounds([&] {
        while (!done) {
            try {
                game.sound->notify(SoundOperation{{"type", "sound"}, {"gen", 1}, {"resource", 1}, {"notify", 1}});
            } catch (const Error&) {
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    // The test ends when 1000 requests have been answered. The deadline keeps a deadlock from
    // holding it for ever, and the check below then fails with the number reached.
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (turns < 1000 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_GE(turns.load(), 1000);
    adapter.stop();
    auto [code, text] = game.ended();
    // Set only after the end has been reported, so both threads go on calling into an adapter that
    // is stopping and then stopped. The errors this brings are caught in their loops.
    done = true;
    // Both threads have to be joined before the adapter is destroyed below, since they use it
    // through a reference and through its sound callbacks.
    player.join();
    sounds.join();
    EXPECT_EQ(text, "");  // the fake found nothing wrong with what it was sent
    EXPECT_EQ(game.exits(), 1);
    game.adapter.reset();
    // The stop has already closed the sound manager; destroying the adapter must not close it a
    // second time.
    EXPECT_EQ(game.sound->closes, 1);
}

}  // namespace
}  // namespace quill
