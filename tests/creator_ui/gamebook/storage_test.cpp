/*
 * Checks how a gamebook becomes JSON, reaches its folder and is read back, down to exact bytes and
 * error sentences. The story data and reading rules are tested largely in memory through to_dict,
 * parse_json and from_dict, while the create, open, recognition and save tests work on real
 * folders inside a TempDir of their own. full_project supplies the writing tests, a table of small
 * stories the reading ones, and failure_of turns an expected exception into text to compare.
 * Failed saves are provoked for real, by a file size limit in a child process or by a folder
 * standing in the way.
 */
#include "creator_ui/gamebook/storage.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/home_override.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/regex.h"

namespace quill::creator_ui::gamebook {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using testing_support::HomeOverride;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The form of a random (version 4) UUID without hyphens: 12 + 1 + 3 + 1 + 15 = 32 lower-case hex
// digits, with the version digit 4 and a variant digit of 8, 9, a or b.
const Regex ID_FORM("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
bool is_id(const std::string& s) { return ID_FORM.fullmatch(s).has_value(); }

// Gives the keys in stored order. That works because json here is ordered_json, which keeps
// insertion order; plain nlohmann::json would sort them and hide a change of order.
std::vector<std::string> keys_of(const json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Sorted because a directory iterator promises no order. Names beginning with a dot are included,
// so a leftover temporary file would show up in the comparisons.
std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every kind of record and value, with the texts and reals the writer must
// render exactly as Python's json module does.
GamebookProject full_project(const std::string& root) {
    // Fields not named in these initialisers keep their defaults, which the writer has to put out
    // as well. The texts hold quotes, a backslash, a tab, a line break, a control character and
    // accented letters, for both escaped and plain output.
    GamebookProject p{.root = root,
                      .title = "Café \"Zoë\"",
                      .author = "A\\B\tC",
                      .version = "2.1",
                      .description = "Line one\nline two \x01 end",
                      .start_passage = "p1",
                      .format_version = 2,
                      .created = "2024-01-02T03:04:05.678901+00:00",
                      .modified = "2024-01-02T03:04:05+00:00"};
    p.passages.push_back(
        {.id = "p1",
         .title = "Zoë's café",
         .text = "Tab\there, quote \" and backslash \\.",
         .choices = {{.text = "Roll",
                      .target = "p2",
                      .conditions = {{.variable = "luck", .operator_ = "greater than", .value = 2.0},
                                     {.kind = "dice", .dice = "2d6+1", .target = 0.1}},
                      .effects = {{.operation = "set", .variable = "ratio", .value = 1e-05},
                                  {.operation = "give_item", .kind = "give_item", .item = "Lamp"}},
                      .random_outcomes = {{"p2", 70}, {"p1", 30}},
                      .once_only = true,
                      .replacement_text = "Roll again",
                      .replacement_target = "p2",
                      .id = "c1"}},
         .ending = "",
         .passage_type = "checkpoint",
         .conditions = {{.kind = "not_visited", .passage = "p2"}},
         .effects = {{.operation = "toggle", .variable = "lit", .value = true}},
         .automatic_target = ""});
    p.passages.push_back({.id = "p2", .title = "End", .ending = "win"});
    // The kinds of value matter as much as the values: a real, a whole number, a list, a boolean,
    // an empty text and a null. Python changes to exponent form at 1e+16 and below 0.0001, so
    // 1e+16 here and 1e-05 above fall on the exponent side.
    p.variables = {{.name = "luck", .initial = 1e+16, .visible = true, .minimum = 1.5e+300},
                   {.name = "ratio", .kind = "number", .initial = 2},
                   {.name = "tags", .kind = "text", .initial = json::array({1, "two", nullptr})},
                   {.name = "lit", .kind = "boolean", .initial = false, .minimum = "", .maximum = nullptr}};
    p.items = {{.name = "Lamp", .description = "Brass", .start_with = true}};
    p.reader_settings = {.header = "Top", .footer = "Bottom", .external_stylesheet = "style.css",
                         .allow_undo = false, .show_stats = false};
    return p;
}

// Key order is part of the file format being tested, so the lists are compared in order, not as
// sets.
TEST(GamebookStoryData, WritesEveryFieldInOrderAndReadsItBack) {
    const GamebookProject p = full_project("/somewhere/Café");
    json data = to_dict(p);
    EXPECT_EQ(keys_of(data), (std::vector<std::string>{"root", "title", "author", "version", "description",
                                                       "start_passage", "passages", "variables", "items",
                                                       "reader_settings", "format_version", "created", "modified"}));
    const json& passage = data["passages"][0];
    EXPECT_EQ(keys_of(passage), (std::vector<std::string>{"id", "title", "text", "choices", "ending", "passage_type",
                                                          "conditions", "effects", "automatic_target"}));
    const json& choice = passage["choices"][0];
    // return_previous is not set in full_project, yet it must appear: defaults are written out,
    // not left away.
    EXPECT_EQ(keys_of(choice), (std::vector<std::string>{"text", "target", "conditions", "effects",
                                                         "random_outcomes", "once_only", "replacement_text",
                                                         "replacement_target", "return_previous", "id"}));
    EXPECT_EQ(keys_of(choice["conditions"][0]), (std::vector<std::string>{"variable", "operator", "value", "kind",
                                                                          "item", "passage", "dice", "target"}));
    EXPECT_EQ(keys_of(choice["effects"][0]),
              (std::vector<std::string>{"operation", "variable", "value", "kind", "item"}));
    EXPECT_EQ(keys_of(choice["random_outcomes"][0]), (std::vector<std::string>{"target", "weight"}));
    EXPECT_EQ(keys_of(data["variables"][0]),
              (std::vector<std::string>{"name", "kind", "initial", "visible", "minimum", "maximum"}));
    EXPECT_EQ(keys_of(data["items"][0]), (std::vector<std::string>{"name", "description", "start_with"}));
    EXPECT_EQ(keys_of(data["reader_settings"]),
              (std::vector<std::string>{"header", "footer", "external_stylesheet", "allow_save", "allow_load",
                                        "allow_restart", "allow_undo", "show_inventory", "show_stats",
                                        "accessibility_controls"}));

    // A copy: changing it leaves the project alone.
    data["project_type"] = "gamebook";
    data["passages"][0]["title"] = "changed";
    // The changed copy now has 14 keys, while a fresh one still has 13. It also shows that
    // project_type does not come from to_dict; the saved file has it as its last key.
    EXPECT_EQ(to_dict(p).size(), 13u);
    EXPECT_EQ(p.passages[0].title, "Zoë's café");

    // Through the text and back, every kind of value kept apart.
    const GamebookProject back = from_dict(*parse_json(dump_json(to_dict(p))));
    // Equality alone is too weak here, because the JSON library treats 2 and 2.0 as equal. The
    // checks after it test the kinds, so a real that came back as a whole number would be caught.
    EXPECT_EQ(back, p);
    const GamebookCondition& luck = back.passages[0].choices[0].conditions[0];
    EXPECT_TRUE(luck.value.is_number_float()) << luck.value.dump();
    EXPECT_TRUE(back.variables[1].initial.is_number_integer());
    EXPECT_TRUE(back.variables[2].initial.is_array());
    // An empty text and a null are different limits and must not be merged on the way through the
    // file.
    EXPECT_TRUE(back.variables[3].minimum.is_string());
    EXPECT_TRUE(back.variables[3].maximum.is_null());
    EXPECT_TRUE(back.passages[0].effects[0].value.is_boolean());
}

// Reads the story from standard input and writes it again in Python's own layout. Bytes are
// decoded and encoded by hand so that the locale has no say, and ensure_ascii=False leaves
// accented letters as they are.
const char* const REDUMP_SCRIPT =
    "import json, sys\n"
    "data = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
    "sys.stdout.buffer.write((json.dumps(data, indent=2, ensure_ascii=False) + '\\n').encode('utf-8'))\n";

TEST(GamebookStoryData, SavesTheStoryFileAsPythonsJsonModuleWritesIt) {
    const fs::path python = "/usr/bin/python3";
    if (!fs::exists(python)) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    GamebookProject p = full_project((dir / "Café").string());
    // Empty lists and objects have a layout of their own: Python writes [] and {} on one line even
    // when indenting. The -0.0 below checks that the sign of zero survives.
    p.passages.push_back({.id = "p3", .title = "Empty lists and objects"});
    p.variables.push_back({.name = "nested", .initial = json::parse(R"({"a": {}, "b": [], "c": [1.0, -0.0]})")});
    // The folder does not exist yet; saving makes it.
    save_gamebook(p);

    const std::string written = read_file(dir / "Café" / "story.json");
    // The -I option runs Python isolated, so environment variables and user packages cannot change
    // the result. The saved text goes in as standard input.
    platform::RunResult run =
        platform::run({python.string(), "-I", "-c", REDUMP_SCRIPT}, {}, std::chrono::seconds(60), written);
    ASSERT_EQ(run.exit_code, 0) << run.std_err;
    EXPECT_EQ(written, run.std_out);
    // Python's rewriting proves the layout but not the values: had 2.0 been saved as 2, Python
    // would write 2 as well and the texts would agree. These pieces pin the values down. A piece
    // ending in a line break without a comma also shows that its key comes last in its object.
    for (const char* expected : {"\"value\": 2.0,", "\"target\": 0.1\n", "\"value\": 1e-05,", "\"initial\": 1e+16,",
                                 "\"minimum\": 1.5e+300,", "\"maximum\": null\n", "\"title\": \"Café \\\"Zoë\\\"\"",
                                 "\"author\": \"A\\\\B\\tC\"", "\\u0001", "\"project_type\": \"gamebook\"\n}\n"})
        EXPECT_NE(written.find(expected), std::string::npos) << expected;

    // The stamp is taken from p after the save, so the marker file and the project in memory must
    // agree on it.
    EXPECT_EQ(read_file(dir / "Café" / "quill-project.json"),
              "{\n"
              "  \"format_version\": 1,\n"
              "  \"project_type\": \"gamebook\",\n"
              "  \"title\": \"Café \\\"Zoë\\\"\",\n"
              "  \"author\": \"A\\\\B\\tC\",\n"
              "  \"modified\": \"" + p.modified + "\"\n"
              "}\n");
    // Exactly two files, so nothing temporary stays behind after a save.
    EXPECT_EQ(entries_of(dir / "Café"), (std::vector<std::string>{"quill-project.json", "story.json"}));
}

// One story and one of two outcomes. With error null the story must read and check is called;
// otherwise check is unused and the ValueError text must match in full. The pointers are borrowed,
// so the texts have to outlive the table.
struct ReadCase {
    const char* name;
    const char* story;
    std::function<void(const GamebookProject&)> check;  // for a story that reads
    const char* error = nullptr;                         // for one that fails
};

// What a story without usable keys reads as. The format version is 1 here, while a newly created
// project gets 2.
void expect_defaults(const GamebookProject& p) {
    EXPECT_EQ(p.title, "Untitled gamebook");
    EXPECT_EQ(p.version, "1.0");
    EXPECT_TRUE(p.root.empty() && p.author.empty() && p.description.empty() && p.start_passage.empty());
    EXPECT_TRUE(p.passages.empty() && p.variables.empty() && p.items.empty());
    EXPECT_EQ(p.reader_settings, ReaderSettings{});
    EXPECT_EQ(p.format_version, 1);
    EXPECT_EQ(p.created, "");
    EXPECT_EQ(p.modified, "");
}

// Uses at(), so a missing passage or choice throws and fails the test instead of reading past the
// end. The reference points into p and lives no longer than p.
const GamebookChoice& first_choice(const GamebookProject& p) { return p.passages.at(0).choices.at(0); }
std::int64_t first_weight(const GamebookProject& p) { return first_choice(p).random_outcomes.at(0).weight; }

// The weight is pasted in as raw JSON, so a text needs its own quotes: "\"abc\"" gives a string,
// "33.9" a number. The outcome sits in the second passage, so a message that counted from zero or
// stuck to the first would be noticed.
std::string with_weight(const std::string& weight) {
    return R"({"passages": [{"id": "a"}, {"choices": [{"random_outcomes": [{"target": "a", "weight": )" + weight +
           "}]}]}]}";
}

const char* const WEIGHT_PLACE = "story.json: passage 2, choice 1, random outcome 1: ";

// Many rows pin down leniency, others the order in which faults are found: a passage's choices
// before its own conditions, earlier passages before later ones, all passages before the settings,
// and the settings before the variables. Reading stops at the first fault, so that order decides
// which sentence the user sees.
TEST(GamebookReadingRules, TakeLooseDataAndNameTheFirstFault) {
    // Copies the expected weight into the returned check, which runs long after this call has
    // ended.
    auto weight_in_second = [](std::int64_t w) {
        return [w](const GamebookProject& p) { EXPECT_EQ(p.passages.at(1).choices.at(0).random_outcomes.at(0).weight, w); };
    };
    // Named strings, because the table keeps c_str() pointers into them and a temporary would be
    // gone by the time a row is read. The signed 64-bit range ends at 9223372036854775807, so
    // 18446744073709551615 lies beyond it, while -9223372036854775808 is the lowest value that
    // still fits.
    static const std::string W_ABC = with_weight("\"abc\""), W_339 = with_weight("33.9"), W_40 = with_weight("\" 40 \""),
                             W_NEG = with_weight("-7.9"), W_TRUE = with_weight("true"), W_NULL = with_weight("null"),
                             W_1E300 = with_weight("1e300"), W_M1E300 = with_weight("-1e300"),
                             W_1E19 = with_weight("1e19"), W_U64 = with_weight("18446744073709551615"),
                             W_BIGTEXT = with_weight("\"99999999999999999999\""),
                             W_LOWEST = with_weight("\"-9223372036854775808\""), W_ARRAY = with_weight("[40]");
    // A text is quoted in single quotes and another value is shown as JSON. Numbers appear as the
    // writer renders them, not as typed: 1e300 becomes 1e+300. Values that are no number and
    // numbers out of range get different sentences.
    static const std::string E_ABC = std::string(WEIGHT_PLACE) + "the weight 'abc' is not a whole number.",
                             E_NULL = std::string(WEIGHT_PLACE) + "the weight null is not a whole number.",
                             E_ARRAY = std::string(WEIGHT_PLACE) + "the weight [40] is not a whole number.",
                             E_1E300 = std::string(WEIGHT_PLACE) + "the weight 1e+300 is too far from zero to be held as a whole number.",
                             E_M1E300 = std::string(WEIGHT_PLACE) + "the weight -1e+300 is too far from zero to be held as a whole number.",
                             E_1E19 = std::string(WEIGHT_PLACE) + "the weight 1e+19 is too far from zero to be held as a whole number.",
                             E_U64 = std::string(WEIGHT_PLACE) + "the weight 18446744073709551615 is too far from zero to be held as a whole number.",
                             E_BIGTEXT = std::string(WEIGHT_PLACE) + "the weight '99999999999999999999' is too far from zero to be held as a whole number.";

    const std::vector<ReadCase> cases = {
        {"an empty object takes every default", "{}", expect_defaults},
        {"unknown keys and project_type are ignored", R"({"project_type": "gamebook", "extra": [1], "Title": "x"})",
         expect_defaults},
        {"missing ids are drawn, missing titles named",
         R"({"passages": [{"choices": [{}]}]})",
         [](const GamebookProject& p) {
             // A drawn id is random, so its form is checked rather than its value.
             EXPECT_TRUE(is_id(p.passages[0].id)) << p.passages[0].id;
             EXPECT_EQ(p.passages[0].title, "Untitled passage");
             EXPECT_TRUE(is_id(first_choice(p).id));
             EXPECT_EQ(p.passages[0].passage_type, "normal");
         }},
        {"empty ids and titles stay empty", R"({"passages": [{"id": "", "title": "", "choices": [{"id": ""}]}]})",
         [](const GamebookProject& p) {
             // A key that is present but empty counts as given; ids are drawn and titles supplied
             // only where the key is missing.
             EXPECT_EQ(p.passages[0].id, "");
             EXPECT_EQ(p.passages[0].title, "");
             EXPECT_EQ(first_choice(p).id, "");
         }},
        {"flags by truth: 'false' as text is true, 0 and null false",
         R"({"passages": [{"choices": [{"once_only": "false", "return_previous": []}]}],
             "variables": [{"name": "v", "visible": 0}], "items": [{"start_with": {"a": 1}}],
             "reader_settings": {"allow_undo": null, "show_stats": 0.0, "allow_save": "no"}})",
         [](const GamebookProject& p) {
             // Truth follows Python's rule: a non-empty text is true whatever it says, so "false"
             // and "no" both switch a flag on, while an empty list, 0, 0.0 and null switch it off.
             EXPECT_TRUE(first_choice(p).once_only);
             EXPECT_FALSE(first_choice(p).return_previous);
             EXPECT_FALSE(p.variables[0].visible);
             EXPECT_TRUE(p.items[0].start_with);
             EXPECT_FALSE(p.reader_settings.allow_undo);
             EXPECT_FALSE(p.reader_settings.show_stats);
             EXPECT_TRUE(p.reader_settings.allow_save);
             // Not in the story at all, so this is the default showing that a partial settings
             // object leaves the other flags alone.
             EXPECT_TRUE(p.reader_settings.allow_load);
         }},
        {"text from other values",
         R"({"title": 7, "author": 2.5, "version": true, "description": null, "start_passage": ["a", {"b": 1}],
             "created": 1e16, "modified": false})",
         [](const GamebookProject& p) {
             // Numbers and booleans become their JSON text and a list its compact form, but null
             // becomes empty text rather than the word null.
             EXPECT_EQ(p.title, "7");
             EXPECT_EQ(p.author, "2.5");
             EXPECT_EQ(p.version, "true");
             EXPECT_EQ(p.description, "");
             EXPECT_EQ(p.start_passage, R"(["a",{"b":1}])");
             EXPECT_EQ(p.created, "1e+16");
             EXPECT_EQ(p.modified, "false");
         }},
        {"weight 33.9 is cut to 33", W_339.c_str(), weight_in_second(33)},
        {"weight ' 40 ' as text", W_40.c_str(), weight_in_second(40)},
        {"weight -7.9 is cut toward zero", W_NEG.c_str(), weight_in_second(-7)},
        {"weight true is 1", W_TRUE.c_str(), weight_in_second(1)},
        {"weight at the lowest whole number", W_LOWEST.c_str(),
         weight_in_second(std::numeric_limits<std::int64_t>::min())},
        {"weight 'abc'", W_ABC.c_str(), nullptr, E_ABC.c_str()},
        {"weight null", W_NULL.c_str(), nullptr, E_NULL.c_str()},
        {"weight [40]", W_ARRAY.c_str(), nullptr, E_ARRAY.c_str()},
        {"weight 1e300", W_1E300.c_str(), nullptr, E_1E300.c_str()},
        {"weight -1e300", W_M1E300.c_str(), nullptr, E_M1E300.c_str()},
        {"weight 1e19", W_1E19.c_str(), nullptr, E_1E19.c_str()},
        {"weight past the signed range", W_U64.c_str(), nullptr, E_U64.c_str()},
        {"weight as a text past the range", W_BIGTEXT.c_str(), nullptr, E_BIGTEXT.c_str()},
        {"a missing weight is 1", R"({"passages": [{"choices": [{"random_outcomes": [{}]}]}]})",
         [](const GamebookProject& p) { EXPECT_EQ(first_weight(p), 1); }},
        {"settings null", R"({"reader_settings": null})", expect_defaults},
        {"settings false", R"({"reader_settings": false})", expect_defaults},
        {"settings []", R"({"reader_settings": []})", expect_defaults},
        {"settings 0", R"({"reader_settings": 0})", expect_defaults},
        {"settings as empty text", R"({"reader_settings": ""})", expect_defaults},
        {"settings {}", R"({"reader_settings": {}})", expect_defaults},
        {"settings as text", R"({"reader_settings": "dark"})", nullptr,
         "story.json: the reader_settings value 'dark' is not an object."},
        {"settings true", R"({"reader_settings": true})", nullptr,
         "story.json: the reader_settings value true is not an object."},
        {"settings [1]", R"({"reader_settings": [1]})", nullptr,
         "story.json: the reader_settings value [1] is not an object."},
        {"choices null", R"({"passages": [{"choices": null}]})", nullptr,
         "story.json: passage 1: the choices value null is not a list."},
        {"choices as empty text and as {}", R"({"passages": [{"choices": ""}, {"choices": {}}]})",
         [](const GamebookProject& p) {
             // Empty text and an empty object pass as an empty list, although null, in the row
             // before, is refused. The assertion guards the indexing in the next line.
             ASSERT_EQ(p.passages.size(), 2u);
             EXPECT_TRUE(p.passages[0].choices.empty() && p.passages[1].choices.empty());
         }},
        {"choices as a non-empty object", R"({"passages": [{"choices": {"text": "Go"}}]})", nullptr,
         "story.json: passage 1: the choices value {\"text\":\"Go\"} is not a list."},
        {"a choice that is not an object", R"({"passages": [{"choices": [{}, "Go"]}]})", nullptr,
         "story.json: passage 1, choice 2: the entry 'Go' is not an object."},
        {"passages as a number", R"({"passages": 5})", nullptr, "story.json: the passages value 5 is not a list."},
        {"variables as true", R"({"variables": true})", nullptr, "story.json: the variables value true is not a list."},
        {"an item that is a list", R"({"items": [[]]})", nullptr, "story.json: item 1: the entry [] is not an object."},
        {"entry conditions as a text", R"({"passages": [{"conditions": "x"}]})", nullptr,
         "story.json: passage 1: the conditions value 'x' is not a list."},
        {"a choice's effect that is a number", R"({"passages": [{"choices": [{"effects": [3]}]}]})", nullptr,
         "story.json: passage 1, choice 1, effect 1: the entry 3 is not an object."},
        {"values as stored: a digit text stays text, numbers keep their kind",
         R"({"passages": [{"conditions": [{"value": "5", "target": 5}, {"value": 2.0, "target": [1, {"a": null}]},
                                         {"value": null, "target": 18446744073709551615}],
                           "effects": [{"value": 9223372036854775807}]}],
             "variables": [{"name": "v"}, {"minimum": 0, "maximum": 1.5, "initial": "x"}]})",
         [](const GamebookProject& p) {
             // Condition values, limits and starting values are kept as stored instead of being
             // converted, so "5" and 5 must stay different after reading.
             const auto& c = p.passages[0].conditions;
             EXPECT_EQ(c[0].value, "5");
             EXPECT_TRUE(c[0].value.is_string());
             EXPECT_TRUE(c[0].target.is_number_integer());
             EXPECT_TRUE(c[1].value.is_number_float());
             EXPECT_EQ(c[1].target, json::parse(R"([1, {"a": null}])"));
             EXPECT_TRUE(c[2].value.is_null());
             // Past the signed 64-bit range a stored whole number turns into a real, unlike a
             // weight of the same size, which is refused. The largest number that fits, tested
             // just below, stays whole.
             EXPECT_TRUE(c[2].target.is_number_float()) << c[2].target.dump();
             EXPECT_EQ(p.passages[0].effects[0].value, std::numeric_limits<std::int64_t>::max());
             EXPECT_TRUE(p.passages[0].effects[0].value.is_number_integer());
             EXPECT_TRUE(p.variables[0].minimum.is_null() && p.variables[0].maximum.is_null());
             // This variable has no initial key; the default is a whole number, while missing
             // limits are null.
             EXPECT_TRUE(p.variables[0].initial.is_number_integer());
             EXPECT_EQ(p.variables[1].name, "");
             EXPECT_TRUE(p.variables[1].minimum.is_number_integer());
             EXPECT_EQ(p.variables[1].initial, "x");
         }},
        {"format_version as text", R"({"format_version": " 3 "})",
         [](const GamebookProject& p) { EXPECT_EQ(p.format_version, 3); }},
        {"format_version not a number", R"({"format_version": "two"})", nullptr,
         "story.json: the format_version 'two' is not a whole number."},
        {"a top level that is not an object", "[{}]", nullptr, "story.json: the story data is not a JSON object."},
        {"two faults: the choice before its passage's own keys",
         R"({"passages": [{"conditions": 5, "choices": [{"random_outcomes": [{"weight": "x"}]}]}]})", nullptr,
         "story.json: passage 1, choice 1, random outcome 1: the weight 'x' is not a whole number."},
        {"two faults: every passage before the settings",
         R"({"reader_settings": "dark", "variables": 1, "passages": [{}, {"effects": null}]})", nullptr,
         "story.json: passage 2: the effects value null is not a list."},
        {"two faults: the settings before the variables", R"({"variables": 1, "reader_settings": "dark"})", nullptr,
         "story.json: the reader_settings value 'dark' is not an object."},
        {"two faults: the first passage first",
         R"({"passages": [{"choices": [{"conditions": 1}]}, {"choices": null}]})", nullptr,
         "story.json: passage 1, choice 1: the conditions value 1 is not a list."},
        {"a long text is cut short in the message",
         R"({"format_version": "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij"})", nullptr,
         "story.json: the format_version 'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij…' is not a "
         "whole number."},
    };
    for (const ReadCase& c : cases) {
        // The cases share one test, so the trace is what tells which row a failure belongs to.
        SCOPED_TRACE(c.name);
        auto data = parse_json(c.story);
        // Stops here if the row's own JSON does not parse, since the value is dereferenced below
        // and the fault would lie in the table, not in the reading rules.
        ASSERT_TRUE(data) << c.story;
        if (c.error) {
            try {
                from_dict(*data);
                // Reached only when from_dict returns normally. Without it, a story that wrongly
                // reads would pass unnoticed.
                ADD_FAILURE() << "read without a fault";
            } catch (const ValueError& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        } else {
            c.check(from_dict(*data));
        }
    }
}

// Runs the call and gives the message of the expected exception. One of another type is not caught
// and fails the test through GoogleTest, so the type is checked along with the words. A call that
// succeeds gives "(no failure)", which matches no expected message.
template <class Error, class Call>
std::string failure_of(Call&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(GamebookCreate, RefusesBadNamesAndTrimsGoodOnes) {
    TempDir dir;
    // Names are judged after trimming: " .. " is refused because it comes down to "..", and a name
    // of blanks because nothing is left.
    for (const char* name : {"", "  \t", ".", "..", " .. ", "a:b", "a/b", "a\\b", "a*b", "a?b", "a|b", "a\"b", "<a>"}) {
        EXPECT_EQ(failure_of<ValueError>([&] { create_gamebook_project(dir.path(), name, "Ann"); }),
                  "Enter a valid project name.")
            << "'" << name << "'";
    }
    // The length is given because a plain literal would end at the zero byte and leave "a", which
    // is a good name.
    EXPECT_EQ(failure_of<ValueError>([&] { create_gamebook_project(dir.path(), std::string("a\0b", 3)); }),
              "Enter a valid project name.");
    // A refusal must come before anything is made on disk.
    EXPECT_TRUE(entries_of(dir.path()).empty());

    // Three dots are an ordinary folder name; only "." and ".." have a special meaning.
    const GamebookProject dots = create_gamebook_project(dir.path(), "...");
    EXPECT_EQ(dots.root, (dir / "...").string());

    // Neither parent folder exists, so both have to be made along the way. Name and author are
    // trimmed, and the trimmed name serves for both folder and title.
    const GamebookProject cave = create_gamebook_project(dir / "new" / "parents", " Cave ", "  Ann Smith ");
    const fs::path folder = dir / "new" / "parents" / "Cave";
    EXPECT_EQ(cave.root, folder.string());
    EXPECT_EQ(cave.title, "Cave");
    EXPECT_EQ(cave.author, "Ann Smith");
    EXPECT_EQ(cave.format_version, 2);
    ASSERT_EQ(cave.passages.size(), 1u);
    EXPECT_EQ(cave.passages[0].title, "Beginning");
    EXPECT_EQ(cave.passages[0].text, "Your story begins here.");
    EXPECT_EQ(cave.start_passage, cave.passages[0].id);
    // The stamps are texts, written year first as in full_project, so comparing them as text
    // follows time.
    EXPECT_LE(cave.created, cave.modified);
    EXPECT_EQ(entries_of(folder), (std::vector<std::string>{"quill-project.json", "story.json"}));
    // The project handed back by creation must equal the one read from disk, drawn ids and stamps
    // included.
    EXPECT_EQ(open_gamebook(folder), cave);

    // "~" is the home folder.
    HomeOverride home(dir / "home");
    // No shell is involved, so the tilde arrives as typed and has to be expanded by the function.
    // The override keeps the test out of the real home folder.
    const GamebookProject at_home = create_gamebook_project("~/Books", "Tale");
    EXPECT_EQ(at_home.root, (dir / "home" / "Books" / "Tale").string());
}

TEST(GamebookCreate, UsesAnEmptyFolderAndRefusesAnyOtherUnchanged) {
    TempDir dir;
    fs::create_directories(dir / "Empty");
    EXPECT_EQ(create_gamebook_project(dir.path(), "Empty").root, (dir / "Empty").string());

    write_file(dir / "Hidden" / ".keep", "x");
    // A hidden file is enough to make a folder count as non-empty. The message names the trimmed
    // path, not " Hidden " as given.
    EXPECT_EQ(failure_of<AlreadyExistsError>([&] { create_gamebook_project(dir.path(), " Hidden "); }),
              "A non-empty folder already exists at " + (dir / "Hidden").string());
    EXPECT_EQ(entries_of(dir / "Hidden"), std::vector<std::string>{".keep"});

    write_file(dir / "AFile", "x");
    // Here a file has the wanted name. Any IoError will do, and the file's content must survive
    // the attempt.
    EXPECT_NE(failure_of<IoError>([&] { create_gamebook_project(dir.path(), "AFile"); }), "(no failure)");
    EXPECT_EQ(read_file(dir / "AFile"), "x");
}

// Creates the project in a child process whose files may not grow past a
// few bytes, so that its first save fails; SIGXFSZ is ignored so that the
// write reports the failure instead of ending the child. The exit code says
// what happened: 0 the save's IoError arrived, 1 no failure, 2 another one.
int create_with_small_file_limit(const fs::path& parent, const std::string& name) {
    // A separate process, because the limit holds for a whole process and a lowered hard limit
    // cannot be raised again without privilege. The tests that follow must be able to write files.
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        // Sets both the soft and the hard limit to 16 bytes, less than a story file needs.
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Stays 1 if creation returns normally, which means that the limit did not bite.
        int code = 1;
        try {
            create_gamebook_project(parent, name);
        } catch (const IoError& e) {
            // The type alone is not enough: an IoError from another step, without these words,
            // counts as 2.
            code = std::string(e.what()).find("could not be written") != std::string::npos ? 0 : 2;
        } catch (...) {
            code = 2;
        }
        // Ends the child on the spot. Returning would let it carry on with the rest of the test as
        // a second copy, and a normal exit would run the parent's exit handlers.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by signal is moved above 100 so that it cannot be mistaken for codes 0 to 2; signal 9,
    // for example, gives 109.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(GamebookCreate, AFailedFirstSaveLeavesNothingInTheWayOfARetry) {
    TempDir dir;
    // An assertion, since the lines below mean something only if the save really failed in the
    // child.
    ASSERT_EQ(create_with_small_file_limit(dir.path(), "Cave"), 0);
    // A folder made by the failed creation is taken away again; otherwise a retry could meet a
    // non-empty folder and be refused.
    EXPECT_FALSE(fs::exists(dir / "Cave"));
    EXPECT_EQ(create_gamebook_project(dir.path(), "Cave").title, "Cave");

    // A folder it was given stays, empty again.
    fs::create_directories(dir / "Given");
    // The caller's own folder is treated differently: what was written into it goes, but the
    // folder itself remains.
    ASSERT_EQ(create_with_small_file_limit(dir.path(), "Given"), 0);
    EXPECT_TRUE(entries_of(dir / "Given").empty());
    EXPECT_EQ(create_gamebook_project(dir.path(), "Given").title, "Given");
}

TEST(GamebookOpen, FindsTheFolderFromAnyFileAndTakesItsPlace) {
    TempDir dir;
    GamebookProject made = create_gamebook_project(dir.path(), "Cave", "Ann");
    // A choice leading back to its own passage makes the story more than the bare one that
    // creation writes.
    made.passages[0].choices.push_back({.text = "On", .target = made.passages[0].id});
    save_gamebook(made);
    const std::string saved = read_file(dir / "Cave" / "story.json");

    for (const fs::path& path : {dir / "Cave", dir / "Cave" / "story.json", dir / "Cave" / "quill-project.json",
                                 dir / "Cave" / "." / "story.json"}) {
        // Equality covers the root too, so the detour through "." must not end up in the stored
        // path.
        EXPECT_EQ(open_gamebook(path), made) << path;
    }

    // Moved: the stored root is ignored and corrected by the next save.
    fs::rename(dir / "Cave", dir / "Moved");
    fs::create_symlink(dir / "Moved", dir / "Link");
    // Opened through the link, yet the root is the real folder: links are resolved, not kept as
    // typed.
    GamebookProject moved = open_gamebook(dir / "Link");
    EXPECT_EQ(moved.root, (dir / "Moved").string());
    const std::string before_save = moved.modified;
    save_gamebook(moved);
    EXPECT_NE(moved.modified, "");
    // Not strictly later, because two saves close together may carry the same stamp.
    EXPECT_LE(before_save, moved.modified);
    json reread = *read_json(dir / "Moved" / "story.json");
    EXPECT_EQ(reread["root"], (dir / "Moved").string());

    // Saved unchanged: the same data but for root and modified.
    json first = *parse_json(saved), second = reread;
    // These two keys are expected to differ after a move and a save. The remainder is compared as
    // text, which also catches a changed key order or a whole number turned real.
    for (json* d : {&first, &second}) {
        d->erase("root");
        d->erase("modified");
    }
    EXPECT_EQ(first.dump(), second.dump());

    // A hand-made file is written back whole.
    write_file(dir / "Hand" / "story.json", R"({"title": "Hand", "passages": [{"title": "A"}], "junk": 1})");
    GamebookProject hand = open_gamebook(dir / "Hand");
    // The passage has no id in the file, so opening draws one that exists only in memory until the
    // project is saved.
    const std::string drawn = hand.passages[0].id;
    EXPECT_NE(open_gamebook(dir / "Hand").passages[0].id, drawn);  // drawn afresh on every open
    save_gamebook(hand);
    // Saving makes the drawn id permanent and drops unknown keys such as junk. It does not raise
    // the format version or invent a creation date: the defaults used in reading are written as
    // they are.
    json normal = *read_json(dir / "Hand" / "story.json");
    EXPECT_EQ(normal["passages"][0]["id"], drawn);
    EXPECT_EQ(normal["format_version"], 1);
    EXPECT_EQ(normal["created"], "");
    EXPECT_FALSE(normal.contains("junk"));
    EXPECT_EQ(open_gamebook(dir / "Hand").passages[0].id, drawn);
}

TEST(GamebookOpen, RefusesWhatCannotBeReadWithASentenceNamingTheFile) {
    TempDir dir;
    const std::string story = (dir / "Book" / "story.json").string();
    EXPECT_EQ(failure_of<NotFoundError>([&] { open_gamebook(dir / "Book"); }),
              "No story.json was found in " + (dir / "Book").string());
    // The marker file alone does not make a gamebook; the message is the same as for a missing
    // folder.
    write_file(dir / "Book" / "quill-project.json", "{}");
    EXPECT_EQ(failure_of<NotFoundError>([&] { open_gamebook(dir / "Book" / "quill-project.json"); }),
              "No story.json was found in " + (dir / "Book").string());

    struct Case {
        const char* bytes;
        std::string message;
    };
    // Faults in the file itself carry this prefix with the full path. The last case in the table
    // goes without it, because there the JSON is sound and the sentence comes from the reading
    // rules.
    const std::string prefix = "The story file " + story + " could not be read: ";
    const Case cases[] = {
        {"\xEF\xBB\xBF{}", prefix + "it begins with a byte-order mark."},
        {"{\"title\": \"Caf\xE9\"}", prefix + "it is not UTF-8 text."},
        {"{\n  \"title\": \"x\",\n  oops\n}", prefix + "it is not valid JSON (the fault is on line 3)."},
        {"", prefix + "it is not valid JSON (the fault is on line 1)."},
        {R"({"passages": [{"choices": null}]})", "story.json: passage 1: the choices value null is not a list."},
    };
    for (const Case& c : cases) {
        // Written as raw bytes, so that a byte-order mark or a lone Latin-1 byte reaches the
        // reader unchanged. In the third story the stray word stands on the third line, which is
        // the line the message has to name.
        write_file(dir / "Book" / "story.json", c.bytes);
        EXPECT_EQ(failure_of<ValueError>([&] { open_gamebook(dir / "Book"); }), c.message) << c.bytes;
    }

    // Something named story.json does exist now, so the answer is an IoError rather than the
    // NotFoundError from above.
    fs::remove(dir / "Book" / "story.json");
    fs::create_directories(dir / "Book" / "story.json");
    EXPECT_EQ(failure_of<IoError>([&] { open_gamebook(dir / "Book"); }), prefix + "it is a folder, not a file.");
}

TEST(GamebookRecognition, AnswersOnlyForAStoryFileMarkedGamebook) {
    TempDir dir;
    create_gamebook_project(dir.path(), "Cave");
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no story.json at all
        bool answer;
    };
    // The mark has to match exactly, in letter case and without blanks. A damaged file answers
    // false instead of throwing, so asking about a folder with a broken story needs no error
    // handling for these cases.
    const Case cases[] = {
        {"a saved gamebook", nullptr, true},
        {"without project_type", R"({"title": "x"})", false},
        {"another letter case", R"({"project_type": "Gamebook"})", false},
        {"with blanks", R"({"project_type": "gamebook "})", false},
        {"not a text", R"({"project_type": true})", false},
        {"a byte-order mark", "\xEF\xBB\xBF{\"project_type\": \"gamebook\"}", false},
        {"bytes that are not UTF-8", "{\"project_type\": \"gamebook\", \"t\": \"\xFF\"}", false},
        {"a syntax error", "{\"project_type\": \"gamebook\",}", false},
    };
    for (const Case& c : cases) {
        // The case name doubles as the folder name, which is how a later line can open "without
        // project_type" again. The null case uses the project saved above.
        const fs::path folder = c.bytes ? dir / c.name : dir / "Cave";
        if (c.bytes) write_file(folder / "story.json", c.bytes);
        // The folder and the story file inside it must give the same answer.
        EXPECT_EQ(is_gamebook_project(folder), c.answer) << c.name;
        EXPECT_EQ(is_gamebook_project(folder / "story.json"), c.answer) << c.name;
    }
    // Opened all the same when nothing marks it.
    EXPECT_EQ(open_gamebook(dir / "without project_type").title, "x");

    EXPECT_FALSE(is_gamebook_project(dir / "nothing here"));
    EXPECT_FALSE(is_gamebook_project(dir.path()));
    fs::create_directories(dir / "Folder" / "story.json");
    // A folder named story.json is quietly not a gamebook, while opening the same thing throws an
    // IoError.
    EXPECT_FALSE(is_gamebook_project(dir / "Folder"));

    write_file(dir / "List" / "story.json", "[{\"project_type\": \"gamebook\"}]");
    // The exception to the quiet answers: sound JSON whose top level is not an object throws, even
    // though the mark can be found inside it.
    EXPECT_EQ(failure_of<ValueError>([&] { is_gamebook_project(dir / "List"); }),
              "The story file " + (dir / "List" / "story.json").string() + " does not hold a JSON object.");

    // The path as given: "~" is not the home folder here.
    HomeOverride home(dir.path());
    // With the home folder overridden, an expanded path would reach the real gamebook Cave and
    // answer true. False therefore shows that the tilde was taken literally.
    EXPECT_FALSE(is_gamebook_project("~/Cave"));
}

TEST(GamebookSave, AStoryFileThatCannotBeWrittenLeavesTheLastSaveAlone) {
    TempDir dir;
    GamebookProject p = create_gamebook_project(dir.path(), "Cave");
    const fs::path folder = dir / "Cave";
    const std::string story = read_file(folder / "story.json"), marker = read_file(folder / "quill-project.json");

    // Saving goes through a file of this name, so a folder in its place makes the write fail
    // before story.json is touched.
    fs::create_directories(folder / "story.json.part");
    p.title = "Renamed";
    const std::string message = failure_of<IoError>([&] { save_gamebook(p); });
    // Searching from position 0 for a match at 0 tests how the message begins. What follows is the
    // system's own reason, which is left out of the comparison.
    EXPECT_EQ(message.rfind("The file " + (folder / "story.json").string() + " could not be written: ", 0), 0u)
        << message;
    EXPECT_EQ(read_file(folder / "story.json"), story);
    // The marker must not move ahead of the story: with the story unsaved it still has to describe
    // the old state.
    EXPECT_EQ(read_file(folder / "quill-project.json"), marker);

    // A missing folder is made again; a project without one says so.
    fs::remove_all(folder);
    // The failed save left p usable, so its new title goes out now. Removing the folder also
    // cleared the blocking one.
    save_gamebook(p);
    EXPECT_EQ(open_gamebook(folder).title, "Renamed");
    EXPECT_EQ(gamebook_path(p), folder / "story.json");
    // The root is empty here. Joined with a file name it would give a relative path in the working
    // folder, so the save has to refuse.
    GamebookProject nowhere{.title = "Nowhere"};
    EXPECT_EQ(failure_of<IoError>([&] { save_gamebook(nowhere); }),
              "The gamebook could not be saved: it has no project folder.");
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
