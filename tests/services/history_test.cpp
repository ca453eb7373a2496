/*
 * Drives a session history through begin_turn and add_passage, then compares its turns, earlier
 * responses, transcript, turn texts and search results with written-out expectations. The central
 * test is a table whose cases each replay their steps on a fresh history. Others cover search
 * previews, saving to a chosen file and the search options. The last two keep one TranscriptFile
 * across many writes, since it may write only what changed, and demand that the file equal the
 * transcript built in memory.
 */
#include "services/history.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill {
namespace {

using testing_support::read_file;
using testing_support::TempDir;

// 5 March 2026 at 14:07:09, local time.
time::Clock::time_point march_fifth() {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 14;
    tm.tm_min = 7;
    tm.tm_sec = 9;
    // A negative value lets mktime work out whether daylight saving applies, so 14:07 stays 14:07
    // in the zone the tests run in.
    tm.tm_isdst = -1;
    return time::Clock::from_time_t(std::mktime(&tm));
}

// The heading stops at the minute, so the 9 seconds of march_fifth() do not appear.
const std::string HEADING = "Transcript created 05 March 2026 at 14:07";
const std::string SEPARATOR = "-----------------------------------";

// One input to a history: a command goes to begin_turn, anything else to add_passage. Order
// matters, since a passage joins the turn that is current when it arrives.
struct Step {
    bool command;
    std::string text;
};
Step cmd(std::string text) { return {true, std::move(text)}; }
Step out(std::string text) { return {false, std::move(text)}; }

// A query and its expected hits, each the turn's index from 0 and its preview. Default flags
// search commands and output, ignore case and take the query as one phrase, so "open door" misses
// "The Door stands open." until match_all_words is set.
struct Search {
    std::string query;
    SearchFlags flags;
    std::vector<std::pair<int, std::string>> found;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // The third member of Turn marks a turn opened by an empty command, which tells it from the
    // opening turn, whose command is empty too.
    std::vector<Turn> turns;
    // previous_response(1), (2), ...; every further distance, 0 and -1 give "".
    std::vector<std::string> responses;
    // A turn with output is closed by a blank line and the separator; a turn without output ends
    // at its command line.
    std::string transcript;  // of the game named "Lantern.z5"
    std::vector<std::string> turn_texts;
    std::vector<Search> searches;
};

TEST(SessionHistory, RecordsTurnsAndBuildsTranscriptsAndSearches) {
    const std::string intro = "Lantern.z5\n" + HEADING + "\n";
    const Case cases[] = {
        {"a new history",
         {},
         {Turn{}},
         {},
         intro,
         {""},
         {{"anything", {}, {}}, {">", {}, {}}}},
        {"the first command takes over the empty opening turn; blank passages are dropped",
         {cmd("look"), out("Hall."), out("  \n\t "), out(" Dusty. ")},
         {Turn{"look", {"Hall.", "Dusty."}}},
         {"Hall.\nDusty."},
         intro + "\n> look\n\nHall.\nDusty.\n\n" + SEPARATOR + "\n",
         {"> look\n\nHall.\nDusty."},
         {{"   ", {}, {}}, {"hall", {.include_commands = false, .include_output = false}, {}}}},
        {"text before the first command stays in the opening turn; a command without output opens a turn of its own",
         {out("Welcome."), cmd("wait"), cmd("north"), out("Kitchen."), cmd("z"), out("Time passes."), cmd("xyzzy")},
         {Turn{"", {"Welcome."}}, Turn{"wait", {}}, Turn{"north", {"Kitchen."}}, Turn{"z", {"Time passes."}},
          Turn{"xyzzy", {}}},
         {"Time passes.", "Kitchen.", "Welcome."},
         intro + "\nWelcome.\n\n" + SEPARATOR + "\n\n> wait\n\n> north\n\nKitchen.\n\n" + SEPARATOR +
             "\n\n> z\n\nTime passes.\n\n" + SEPARATOR + "\n\n> xyzzy\n",
         {"Welcome.", "> wait", "> north\n\nKitchen.", "> z\n\nTime passes.", "> xyzzy"},
         {
             // The "> " of a command is searched too.
             {">", {}, {{1, "> wait"}, {2, "> north Kitchen."}, {3, "> z Time passes."}, {4, "> xyzzy"}}},
             {">", {.include_commands = false}, {}},
             {"KITCHEN", {}, {{2, "> north Kitchen."}}},
             {"KITCHEN", {.case_sensitive = true}, {}},
             {"Welcome", {.include_output = false}, {}},
         }},
        {"Enter alone opens a turn whose command is empty, shown as a lone marker",
         {out("Press Enter to begin."), cmd(""), out("Your name:"), cmd(""), cmd("robin")},
         {Turn{"", {"Press Enter to begin."}}, Turn{"", {"Your name:"}, true}, Turn{"", {}, true},
          Turn{"robin", {}}},
         {"Your name:", "Press Enter to begin."},
         intro + "\nPress Enter to begin.\n\n" + SEPARATOR + "\n\n>\n\nYour name:\n\n" + SEPARATOR +
             "\n\n>\n\n> robin\n",
         {"Press Enter to begin.", ">\n\nYour name:", ">", "> robin"},
         {{">", {.include_output = false}, {{1, ">"}, {2, ">"}, {3, "> robin"}}}}},
        {"phrases, words in any order, capitals and full case folding",
         {cmd("look"), out("The Door stands open."), cmd("listen"), out("The door  creaks."), cmd("read sign"),
          out("Die STRASSE ist lang.")},
         {Turn{"look", {"The Door stands open."}}, Turn{"listen", {"The door  creaks."}},
          Turn{"read sign", {"Die STRASSE ist lang."}}},
         {"Die STRASSE ist lang.", "The door  creaks.", "The Door stands open."},
         intro + "\n> look\n\nThe Door stands open.\n\n" + SEPARATOR + "\n\n> listen\n\nThe door  creaks.\n\n" +
             SEPARATOR + "\n\n> read sign\n\nDie STRASSE ist lang.\n\n" + SEPARATOR + "\n",
         {"> look\n\nThe Door stands open.", "> listen\n\nThe door  creaks.", "> read sign\n\nDie STRASSE ist lang."},
         {
             {"open door", {}, {}},
             {"open door", {.match_all_words = true}, {{0, "> look The Door stands open."}}},
             {"open Door", {.match_all_words = true, .case_sensitive = true}, {{0, "> look The Door stands open."}}},
             // The phrase keeps its two blanks; the flattened preview does
             // not, so the preview is the text's beginning.
             {"door  creaks", {}, {{1, "> listen The door creaks."}}},
             {"straße", {}, {{2, "> read sign Die STRASSE ist lang."}}},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new history already holds one empty turn, so current() has something to refer to
        // before the first command.
        SessionHistory history;
        for (const Step& step : c.steps) {
            if (step.command)
                history.begin_turn(step.text);
            else
                history.add_passage(step.text);
        }
        EXPECT_EQ(history.turns, c.turns);
        // Comparing addresses shows that current() refers to the last element itself, not to a
        // copy.
        EXPECT_EQ(&history.current(), &history.turns.back());
        // Distance 1 is the latest turn with output; turns without any are skipped. In the third
        // case "xyzzy" printed nothing, so distance 1 gives "Time passes.", and distance 3 passes
        // over "wait" to reach "Welcome.".
        for (std::size_t d = 0; d < c.responses.size(); ++d)
            EXPECT_EQ(history.previous_response(static_cast<int>(d) + 1), c.responses[d]) << "distance " << d + 1;
        for (int d : {static_cast<int>(c.responses.size()) + 1, 0, -1})
            EXPECT_EQ(history.previous_response(d), "") << "distance " << d;
        EXPECT_EQ(history.transcript("Lantern.z5", march_fifth()), c.transcript);
        for (std::size_t t = 0; t < c.turn_texts.size(); ++t)
            EXPECT_EQ(history.turn_text(static_cast<int>(t)), c.turn_texts[t]) << "turn " << t;
        for (const Search& search : c.searches)
            EXPECT_EQ(history.search(search.query, search.flags), search.found) << "query '" << search.query << "'";
    }
}

TEST(SessionHistory, PreviewsAWindowAroundTheFirstHit) {
    // A flattened text of `length` characters with "X" at `hit` and a dot
    // everywhere else.
    auto text = [](std::size_t length, std::size_t hit) {
        std::string s(length, '.');
        s[hit] = 'X';
        return s;
    };
    struct Row {
        std::string text;
        std::string term;
        bool case_sensitive;
        std::string preview;
    };
    const std::string t1000 = text(1000, 500);
    const std::string t60 = text(1000, 60);
    const std::string t61 = text(1000, 61);
    const std::string t150 = text(150, 100);
    const std::string t10 = text(150, 10);
    // The window holds 180 characters and starts 60 before the hit, but not before the text. A hit
    // at 500 shows characters 440 to 619 with an ellipsis at both ends. A hit at 60 starts at 0
    // and needs none in front, while 61 starts at 1 and does. In the 150-character text a hit at
    // 100 shows 40 to the end, so only the front is marked.
    const Row rows[] = {
        {t1000, "x", false, "..." + t1000.substr(440, 180) + "..."},
        {t1000, "x", true, t1000.substr(0, 180)},  // no hit: the beginning, no ellipsis
        {t60, "X", true, t60.substr(0, 180) + "..."},
        {t61, "X", true, "..." + t61.substr(1, 180) + "..."},
        {t150, "X", true, "..." + t150.substr(40)},
        {t10, "X", true, t10},
        // Line breaks and runs of blanks count as one blank.
        {"  Two\n\nlines   here  ", "LINES", false, "Two lines here"},
    };
    for (const Row& row : rows) EXPECT_EQ(SessionHistory::_preview(row.text, row.term, row.case_sensitive), row.preview);
}

TEST(SessionHistory, SavesItsTranscriptAsUtf8AndRefusesUnknownTurns) {
    TempDir dir;
    SessionHistory history;
    history.begin_turn("lire l'écriteau");
    history.add_passage("« Café fermé »");
    const auto file = dir / "Lantern transcript.txt";
    // The target already exists, so the check of its first bytes below also fails if the new text
    // is merely appended.
    testing_support::write_file(file, "an older, much longer transcript that must go entirely");
    history.save_transcript(file, "Lantern.z5");
    const std::string saved = read_file(file);
    EXPECT_EQ(saved.rfind("Lantern.z5\nTranscript created ", 0), 0u) << "no byte-order mark";
    EXPECT_NE(saved.find("\n\n> lire l'écriteau\n\n« Café fermé »\n\n" + SEPARATOR + "\n"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - SEPARATOR.size() - 1), SEPARATOR + "\n");

    EXPECT_THROW(history.save_transcript(dir / "missing" / "t.txt", "Game"), IoError) << "no folders are made";
    // The only command took over the opening turn, so 0 is the one valid index and 1 is the first
    // past the end.
    EXPECT_THROW(history.turn_text(1), ValueError);
    EXPECT_THROW(history.turn_text(-1), ValueError);
}

TEST(SearchOptions, ComparesFieldByFieldAndGivesSearchItsFlags) {
    const SearchOptions options{.query = "open door",
                                .match_all_words = true,
                                .case_sensitive = false,
                                .include_commands = false,
                                .include_output = true};
    SearchOptions same = options;
    EXPECT_EQ(same, options);
    // The query and the other flags still match, so only comparing include_commands can tell the
    // two apart.
    same.include_commands = true;
    EXPECT_NE(same, options);
    const SearchFlags flags = options.flags();
    EXPECT_TRUE(flags.match_all_words);
    EXPECT_FALSE(flags.case_sensitive);
    EXPECT_FALSE(flags.include_commands);
    EXPECT_TRUE(flags.include_output);
    std::ostringstream text;
    text << options;
    EXPECT_EQ(text.str(),
              "SearchOptions(query=\"open door\", match_all_words=true, case_sensitive=false, "
              "include_commands=false, include_output=true)");
}

// ---------------------------------------------------------------- the transcript kept on disk

// Local time on the given day.
time::Clock::time_point local(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return time::Clock::from_time_t(std::mktime(&tm));
}

TEST(TranscriptFile, HoldsExactlyTheTranscriptAfterEveryWrite) {
    TempDir dir;
    // The transcripts folder does not exist yet, so the first write has to make it, unlike
    // save_transcript, which throws when the folder is missing.
    const std::filesystem::path path = dir / "transcripts" / "Lantern 2026-03-05 14-07-09.txt";
    TranscriptFile file(path);
    SessionHistory history;
    time::Clock::time_point when = local(2026, 3, 5, 14, 7);
    // history and when are captured by reference, so each call writes their state at that moment.
    // Comparing the whole file each time ties an error in a partial write to the step that caused
    // it.
    auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        file.write(history, "Lantern.z5", when);
        ASSERT_EQ(read_file(path), history.transcript("Lantern.z5", when));
    };
    check("the heading alone");
    // Commands with white space at their end, an empty command, a command
    // without output, passages with white space of every kind, and the
    // time moving on: the layout's trailing white space is dropped only at
    // the very end of the text.
    const std::vector<std::pair<bool, std::string>> steps = {
        {false, "You have come to the old house at last."},
        {false, "  \n\t "},
        {false, "A small test.\u2028Release 1"},
        {true, "look  "},
        {true, ""},
        {false, "Hall.\u0085"},
        {true, "north"},
        {true, "wait \u00a0"},
        {true, ""},
        {true, ""},
        {false, "Storeroom."},
        {false, "Bare shelves."},
        {true, "x lamp"},
        {false, "A battered brass lamp."},
    };
    int minute = 7;
    for (const auto& [is_command, text] : steps) {
        if (is_command)
            history.begin_turn(text);
        else
            history.add_passage(text);
        // The minute runs from 8 to 21, so the heading differs at every write but keeps its
        // length. The file must take in this change at its start as well as new text at its end.
        when = local(2026, 3, 5, 14, ++minute);
        check((is_command ? "command " : "passage ") + text);
    }
    // A month of another length changes the heading's length.
    when = local(2026, 5, 5, 9, 0);
    // Going from "March" to "May" makes the heading two bytes shorter, so everything behind it
    // moves.
    check("in May");
    history.add_passage("Still here.");
    check("in May, one more passage");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

    // A new history in the same file starts it again.
    history = SessionHistory();
    // Only the heading is left of a much longer text, so the file has to shrink although the
    // TranscriptFile is the same object.
    check("a new game");
}

TEST(TranscriptFile, WritesOnlyWhatChangedUnlessTheFileWasTouched) {
    TempDir dir;
    const std::filesystem::path path = dir / "transcripts" / "long.txt";
    TranscriptFile file(path);
    SessionHistory history;
    const time::Clock::time_point when = march_fifth();
    for (int turn = 0; turn < 2000; ++turn) {
        history.begin_turn("look");
        history.add_passage("You stand in a draughty entrance hall. A narrow passage leads north.");
    }
    // The return value counts the bytes written, which tells a full write from a partial one. This
    // first write has nothing on disk to build on.
    const std::size_t whole = file.write(history, "Long.z5", when);
    EXPECT_GT(whole, 200000u);
    // The passage joins the last turn, so it lands in front of the separator already on disk, and
    // that short tail has to be written again.
    history.add_passage("A draught.");
    EXPECT_LT(file.write(history, "Long.z5", when), 200u) << "a long game costs no more than a short one";
    history.begin_turn("north");
    EXPECT_LT(file.write(history, "Long.z5", when), 200u);
    EXPECT_EQ(read_file(path), history.transcript("Long.z5", when));

    // A way to disturb the file between two writes. The touches run in order on the same path,
    // each after a full write has restored the file.
    struct Touch {
        const char* name;
        std::function<void()> touch;
    };
    const Touch touches[] = {
        {"removed with its folder", [&] { std::filesystem::remove_all(dir / "transcripts"); }},
        {"cut short", [&] { std::filesystem::resize_file(path, 10); }},
        {"replaced by a link", [&] {
             testing_support::write_file(dir / "elsewhere.txt", "kept");
             std::filesystem::remove(path);
             std::filesystem::create_symlink(dir / "elsewhere.txt", path);
         }},
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.name);
        t.touch();
        history.add_passage(t.name);
        const std::string expected = history.transcript("Long.z5", when);
        // A count equal to the full size shows that the change was noticed. After "cut short" only
        // 10 bytes are left, and adding just the new passage would lose the rest.
        EXPECT_EQ(file.write(history, "Long.z5", when), expected.size()) << "written whole";
        EXPECT_EQ(read_file(path), expected);
        EXPECT_FALSE(std::filesystem::is_symlink(path));
    }
    EXPECT_EQ(read_file(dir / "elsewhere.txt"), "kept") << "a link is replaced, never written through";

    // A failed write is thrown, and the next one starts afresh.
    std::filesystem::remove(path);
    // A folder under the file's own name makes the write fail.
    std::filesystem::create_directories(path);
    history.add_passage("Lost.");
    EXPECT_THROW(file.write(history, "Long.z5", when), IoError);
    // This deletes a folder only if it is empty, so the failed write must have left nothing
    // inside.
    std::filesystem::remove(path);
    // The full size includes "Lost.", because the passage stayed in the history although its write
    // failed.
    EXPECT_EQ(file.write(history, "Long.z5", when), history.transcript("Long.z5", when).size());
}

}  // namespace
}  // namespace quill
