/*
 * Checks the line comparison of two transcripts, both its counts of added, removed and changed
 * lines and its unified text, against two sources of truth. Tables and small texts with results
 * worked out by hand cover line ends, hunk borders and tie-breaking. Then a seeded generator makes
 * several hundred pairs of texts, which go as one JSON array to a single python3 process running
 * difflib. Its answers come back in the same order and are matched to the pairs by position, so
 * neither side may drop or reorder an entry.
 */
#include <chrono>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "creator_ui/inform/development_studio.h"
#include "platform/process.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// These two lines open every unified text that is not empty. Equal texts give an empty string
// without them.
const char* const HEADER = "--- Previous transcript\n+++ Current transcript\n";

// "1".."n", one per line, with the given lines replaced (1-based).
std::string numbered(int n, std::vector<std::pair<int, std::string>> replaced = {}) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back(std::to_string(i));
    // The given number is turned into an index by subtracting 1 and is not checked, so it has to
    // lie between 1 and n.
    for (auto& [line, value] : replaced) lines[line - 1] = value;
    return text::join(lines, "\n") + "\n";
}

struct Case {
    const char* name;
    std::string previous;
    std::string current;
    // Where p lines are replaced by q, the smaller number counts as changed and the surplus as
    // added or removed: two lines replaced by five give 2 changed and 3 added.
    int added, removed, changed;
    std::string unified;  // without the two header lines; empty when equal
};

TEST(CompareTranscripts, CountsAndUnifiedTextOfTheCasesThatMatter) {
    const Case cases[] = {
        {"two empty texts", "", "", 0, 0, 0, ""},
        {"line-end style and final break do not count", "> look\r\nThe Hall.\r\n", "> look\nThe Hall.", 0, 0, 0, ""},
        {"every line-end character", "a\vb\fc\x1c" "d\x1d" "e\x1e" "f\xc2\x85g\xe2\x80\xa8h\xe2\x80\xa9i\rj",
         "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n", 0, 0, 0, ""},
        {"empty previous text", "", "one\ntwo\nthree\n", 3, 0, 0, "@@ -0,0 +1,3 @@\n+one\n+two\n+three"},
        {"empty current text", "one\ntwo\n", "", 0, 2, 0, "@@ -1,2 +0,0 @@\n-one\n-two"},
        {"a different fifth line of ten", numbered(10), numbered(10, {{5, "five"}}), 0, 0, 1,
         "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8"},
        {"a one-line text changed: a count of 1 writes the start only", "old", "new", 0, 0, 1,
         "@@ -1 +1 @@\n-old\n+new"},
        {"two lines replaced by five", "a\nx\ny\nb\n", "a\n1\n2\n3\n4\n5\nb\n", 3, 0, 2,
         "@@ -1,4 +1,7 @@\n a\n-x\n-y\n+1\n+2\n+3\n+4\n+5\n b"},
        {"five lines replaced by two", "a\n1\n2\n3\n4\n5\nb\n", "a\nx\ny\nb\n", 0, 3, 2,
         "@@ -1,7 +1,4 @@\n a\n-1\n-2\n-3\n-4\n-5\n+x\n+y\n b"},
        {"seven unchanged lines between two changes: two hunks", numbered(20),
         numbered(20, {{5, "five"}, {13, "thirteen"}}), 0, 0, 2,
         "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"
         "@@ -10,7 +10,7 @@\n 10\n 11\n 12\n-13\n+thirteen\n 14\n 15\n 16"},
        {"six unchanged lines between two changes: one hunk", numbered(20),
         numbered(20, {{5, "five"}, {12, "twelve"}}), 0, 0, 2,
         "@@ -2,14 +2,14 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n 9\n 10\n 11\n-12\n+twelve\n 13\n 14\n 15"},
        {"previous text is a prefix", "a\nb\n", "a\nb\nc\nd\n", 2, 0, 0, "@@ -1,2 +1,4 @@\n a\n b\n+c\n+d"},
        {"a line removed at the top", "x\na\nb\nc\nd\n", "a\nb\nc\nd\n", 0, 1, 0, "@@ -1,4 +1,3 @@\n-x\n a\n b\n c"},
        {"trailing blanks count", "a\nThe Hall.\nb\n", "a\nThe Hall.  \nb\n", 0, 0, 1,
         "@@ -1,3 +1,3 @@\n a\n-The Hall.\n+The Hall.  \n b"},
        {"letter case counts", "a\nThe Hall.\nb\n", "a\nthe hall.\nb\n", 0, 0, 1,
         "@@ -1,3 +1,3 @@\n a\n-The Hall.\n+the hall.\n b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranscriptDiff d = compare_transcripts(c.previous, c.current);
        EXPECT_EQ(d.added, c.added);
        EXPECT_EQ(d.removed, c.removed);
        EXPECT_EQ(d.changed, c.changed);
        // Equality has no column of its own: a row with an empty unified text is one whose texts
        // must compare as equal.
        EXPECT_EQ(d.equal, c.unified.empty());
        EXPECT_EQ(d.unified_text, c.unified.empty() ? "" : HEADER + c.unified);
    }
}

TEST(CompareTranscripts, TheLongestBlockIsMatchedFirstWithTheEarliestTieWinning) {
    // "b c" matches twice in the current text; the earlier one is taken, so
    // the rest is an insert after it rather than before it.
    TranscriptDiff d = compare_transcripts("b\nc\n", "b\nc\nb\nc\n");
    EXPECT_EQ(d.unified_text, std::string(HEADER) + "@@ -1,2 +1,4 @@\n b\n c\n+b\n+c");
    // A line that fills more than 1% of a long current text does not start a
    // match of its own: the lone "x" of the previous text stays unmatched.
    std::string current;
    // The "x" stands at 5, 15 and so on up to 295, which is 30 of 300 lines and far above 1%.
    for (int i = 0; i < 300; ++i) current += (i % 10 == 5 ? "x" : "line " + std::to_string(i)) + "\n";
    d = compare_transcripts("x\n", current);
    // This count decides the case. Were the "x" matched, the other 299 lines would still be added
    // but none changed; unmatched, one line is replaced by 300, giving 1 changed and 299 added.
    EXPECT_EQ(d.changed, 1);
    EXPECT_EQ(d.added, 299);
}

// ---------------------------------------------------------------- against Python's difflib

const char* const DIFFLIB_SCRIPT = R"(
import difflib, json, sys
out = []
for previous, current in json.loads(sys.stdin.buffer.read().decode("utf-8")):
    a, b = previous.splitlines(), current.splitlines()
    added = removed = changed = 0
    for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b).get_opcodes():
        p, q = i2 - i1, j2 - j1
        if tag == "insert":
            added += q
        elif tag == "delete":
            removed += p
        elif tag == "replace":
            changed += min(p, q)
            added += max(q - p, 0)
            removed += max(p - q, 0)
    text = "\n".join(difflib.unified_diff(a, b, "Previous transcript", "Current transcript", n=3, lineterm=""))
    out.append([added, removed, changed, text])
sys.stdout.write(json.dumps(out))
)";

// Transcript-like texts: a few lines that recur a lot (prompts, blank lines,
// stock replies), others that are mostly unique, and every kind of line end.
class PairMaker {
public:
    explicit PairMaker(unsigned seed) : _rng(seed) {}

    std::vector<std::string> lines(int count, int vocabulary) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(line(vocabulary));
        return out;
    }

    // The list is taken by value, so the caller keeps its unedited text to pair with the result.
    // Each edit replaces a line, inserts one, erases a run or inserts a run, with equal chances.
    std::vector<std::string> mutate(std::vector<std::string> lines, int edits, int vocabulary) {
        for (int e = 0; e < edits; ++e) {
            int size = static_cast<int>(lines.size());
            // pick needs at least 1, so an empty list uses position 0 without drawing. Replacing
            // and erasing then do nothing, while both kinds of insertion still work.
            int at = size ? pick(size) : 0;
            switch (pick(4)) {
                case 0:
                    if (size) lines[at] = line(vocabulary);
                    break;
                case 1: lines.insert(lines.begin() + at, line(vocabulary)); break;
                case 2:
                    // Erases one to four lines, cut off at the end of the list: with 10 lines,
                    // position 8 and a draw of 3, the end would be 12 and becomes 10, so two lines
                    // go.
                    if (size) lines.erase(lines.begin() + at, lines.begin() + std::min(size, at + 1 + pick(4)));
                    break;
                default: {
                    int n = 1 + pick(5);
                    for (int k = 0; k < n; ++k) lines.insert(lines.begin() + at, line(vocabulary));
                }
            }
        }
        return lines;
    }

    std::string join(const std::vector<std::string>& lines) {
        // The plain line feed is entered three times among thirteen, which makes it the most
        // frequent break while the rarer ones still turn up.
        static const char* const breaks[] = {"\n", "\n", "\n", "\r\n", "\r", "\v", "\f", "\x1c", "\x1d", "\x1e",
                                             "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"};
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            bool last = i + 1 == lines.size();
            // Between lines a break is required. After the last one it is a coin toss, so texts
            // with and without a final break both occur.
            if (!last || pick(2)) out += breaks[pick(static_cast<int>(std::size(breaks)))];
        }
        return out;
    }

    // Draws from 0 to n - 1; n must be at least 1, because the distribution needs a range that is
    // not empty.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }

private:
    std::string line(int vocabulary) {
        static const char* const common[] = {"", ">", "> look", "You can't go that way.", "Taken.", "  ", "Hall",
                                             "hall", "Ärger im Büro", "\t> wait"};
        if (pick(3) == 0) return common[pick(static_cast<int>(std::size(common)))];
        return "line " + std::to_string(pick(vocabulary));
    }

    // Every draw advances this one state, so adding, removing or moving a call changes all the
    // texts generated after it.
    std::mt19937 _rng;
};

// As a JSON string the text shows its control characters and line ends as escapes, so a reported
// pair can be read on one line.
std::string escaped(const std::string& s) { return dump_json(ordered_json(s), -1); }

TEST(CompareTranscripts, AgreesWithPythonsDifflibOnGeneratedPairs) {
    const std::filesystem::path python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) GTEST_SKIP() << "python3 is not installed";

    // The fixed seed lets a failing pair come up again in the next run of the same build. Another
    // standard library may draw other pairs, which does no harm, as Python is given the very same
    // ones.
    PairMaker maker(20260305);
    std::vector<std::pair<std::string, std::string>> pairs;
    auto add = [&](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        pairs.emplace_back(maker.join(a), maker.join(b));
    };
    // Short texts from a tiny vocabulary: many equal-length matches to break ties between.
    for (int i = 0; i < 150; ++i) {
        // Two to five different numbered lines in texts of 0 to 24 lines, so empty texts occur
        // too.
        int vocabulary = 2 + maker.pick(4);
        add(maker.lines(maker.pick(25), vocabulary), maker.lines(maker.pick(25), vocabulary));
    }
    // Edited copies, as two runs of one test give.
    for (int i = 0; i < 100; ++i) {
        auto a = maker.lines(maker.pick(120), 60);
        add(a, maker.mutate(a, 1 + maker.pick(8), 60));
    }
    // Long texts, around and above 200 lines, where recurring lines leave the index.
    for (int i = 0; i < 60; ++i) {
        // The first 20 rounds have 195 to 204 lines, on both sides of the limit of 200; the others
        // have 200 to 699.
        int n = i < 20 ? 195 + maker.pick(10) : 200 + maker.pick(500);
        auto a = maker.lines(n, 40 + maker.pick(400));
        // The edited copy serves once as the current and once as the previous text, because the
        // index is built from the current text and the result depends on the direction.
        add(a, maker.mutate(a, 1 + maker.pick(30), 400));
        add(maker.mutate(a, 1 + maker.pick(30), 400), a);
    }
    // Exactly at the index limit of a 200-line text: a line seen 3 times stays, 4 times leaves.
    for (int times : {3, 4}) {
        std::vector<std::string> b;
        // The "z" falls on 7, 57 and 107, and on 157 as well when it is wanted four times. All
        // other lines are unique, so only "z" can reach the limit.
        for (int j = 0; j < 200; ++j) b.push_back(j % 50 == 7 && j / 50 < times ? "z" : "u" + std::to_string(j));
        add({"z", "q", "z"}, b);
    }

    ordered_json input = ordered_json::array();
    for (const auto& [a, b] : pairs) input.push_back({a, b});
    // The -I option isolates Python from its environment variables and the user's own packages, so
    // that local settings cannot alter the result.
    platform::RunResult run = platform::run({python.string(), "-I", "-c", DIFFLIB_SCRIPT}, {},
                                            std::chrono::seconds(120), dump_json(input, -1));
    ASSERT_EQ(run.exit_code, 0) << run.std_err;
    auto expected = parse_json(run.std_out);
    // The size is checked here because the loop below takes one answer for each pair by index.
    ASSERT_TRUE(expected && expected->is_array() && expected->size() == pairs.size()) << run.std_out.substr(0, 500);

    int failures = 0;
    // Stops after five mismatches, since the texts can run to hundreds of lines and one mistake
    // tends to break many pairs.
    for (std::size_t k = 0; k < pairs.size() && failures < 5; ++k) {
        const auto& want = (*expected)[k];
        TranscriptDiff d = compare_transcripts(pairs[k].first, pairs[k].second);
        // Each answer holds added, removed, changed and the text, in that order. Python sends no
        // flag for equality, so it is derived from the three counts being zero.
        bool same = d.added == want[0].get<int>() && d.removed == want[1].get<int>() &&
                    d.changed == want[2].get<int>() && d.unified_text == want[3].get<std::string>() &&
                    d.equal == (d.added == 0 && d.removed == 0 && d.changed == 0);
        if (!same) {
            ++failures;
            ADD_FAILURE() << "pair " << k << "\nprevious " << escaped(pairs[k].first) << "\ncurrent "
                          << escaped(pairs[k].second) << "\nwanted " << want.dump() << "\ngot " << d.added << " "
                          << d.removed << " " << d.changed << " " << escaped(d.unified_text);
        }
    }
}

}  // namespace
}  // namespace quill::creator_ui
