#include "services/history.h"

#include <gtest/gtest.h>

#include <ctime>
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
    tm.tm_isdst = -1;
    return time::Clock::from_time_t(std::mktime(&tm));
}

const std::string HEADING = "Transcript created 05 March 2026 at 14:07";
const std::string SEPARATOR = "-----------------------------------";

struct Step {
    bool command;
    std::string text;
};
Step cmd(std::string text) { return {true, std::move(text)}; }
Step out(std::string text) { return {false, std::move(text)}; }

struct Search {
    std::string query;
    SearchFlags flags;
    std::vector<std::pair<int, std::string>> found;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Turn> turns;
    // previous_response(1), (2), ...; every further distance, 0 and -1 give "".
    std::vector<std::string> responses;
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
        SessionHistory history;
        for (const Step& step : c.steps) {
            if (step.command)
                history.begin_turn(step.text);
            else
                history.add_passage(step.text);
        }
        EXPECT_EQ(history.turns, c.turns);
        EXPECT_EQ(&history.current(), &history.turns.back());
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
    testing_support::write_file(file, "an older, much longer transcript that must go entirely");
    history.save_transcript(file, "Lantern.z5");
    const std::string saved = read_file(file);
    EXPECT_EQ(saved.rfind("Lantern.z5\nTranscript created ", 0), 0u) << "no byte-order mark";
    EXPECT_NE(saved.find("\n\n> lire l'écriteau\n\n« Café fermé »\n\n" + SEPARATOR + "\n"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - SEPARATOR.size() - 1), SEPARATOR + "\n");

    EXPECT_THROW(history.save_transcript(dir / "missing" / "t.txt", "Game"), IoError) << "no folders are made";
    EXPECT_THROW(history.turn_text(1), ValueError);
    EXPECT_THROW(history.turn_text(-1), ValueError);
}

}  // namespace
}  // namespace quill
