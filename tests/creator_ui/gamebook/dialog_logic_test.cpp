/*
 * Checks how typed text and list positions from the gamebook dialogs become stored values,
 * conditions and effects, and how stored ones turn back into form fields and row labels.
 * typed_value and value_text are tested as a pair first, because the form tests further down
 * expect values to survive the trip through a text field. condition_form and effect_form fill a
 * form from stored data, condition_result and effect_result read one, and the tests feed the first
 * of each pair into the second where the round trip matters. The number and title rules are
 * checked twice, against fixed tables and against a local python3, and the python tests skip
 * themselves when it is not installed. The tests share only constant tables and a freshly built
 * sample project, so they can run in whatever order.
 */
#include "creator_ui/gamebook/dialog_logic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/refusal.h"
#include "util/json_file.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::refusal;

// The kind of a value and the value: 2 and 2.0 compare equal as JSON.
std::string shape(const GamebookValue& v) {
    // The integer test is true for signed and unsigned JSON numbers alike, so a parsed 7 and
    // whole(7) both give "whole 7". A real 2.0 gives "real 2.0" and a whole 2 gives "whole 2",
    // which is the difference the tests need to see. Null, arrays and objects end up as "other"
    // and are told apart by their dump alone.
    const char* kind = v.is_boolean()          ? "flag"
                       : v.is_number_integer() ? "whole"
                       : v.is_number_float()   ? "real"
                       : v.is_string()         ? "text"
                                               : "other";
    return std::string(kind) + " " + v.dump();
}

// These three helpers pin the JSON kind of an expected value by their parameter type, so a table
// row cannot turn a real into a whole number through the way its literal is spelled.
GamebookValue real(double d) { return GamebookValue(d); }
GamebookValue whole(std::int64_t n) { return GamebookValue(n); }
GamebookValue text(const char* s) { return GamebookValue(s); }

// One row is the text as typed and the value it must become. A row with python_agrees set to false
// is still checked against its expected value; it is only left out of the list sent to python.
struct TypedCase {
    const char* typed;
    GamebookValue expected;
    bool python_agrees = true;  // false where the rule differs from python3 on purpose
};

// Two tests read this one table, so a new row is checked against its fixed expectation and, unless
// its flag is cleared, against python as well. The static is built at the first call and handed
// out by reference, so both tests see the same rows in the same order.
const std::vector<TypedCase>& typed_cases() {
    static const std::vector<TypedCase> cases = {
        {"  Yes  ", true},
        {"FALSE", false},
        {"tRuE", true},
        {"no", false},
        {"on", text("on")},
        {"off", text("off")},
        {"1", whole(1)},
        {"0", whole(0)},
        {"3.0", real(3.0)},
        {".5", real(0.5)},
        {"1.5e3", real(1500.0)},
        {"1e3", text("1e3")},
        {"-12", whole(-12)},
        {"+7", whole(7)},
        {"1_000", whole(1000)},
        {"1.2.3", text("1.2.3")},
        {"  x  ", text("x")},
        {"", text("")},
        {" \t ", text("")},
        {"1.", real(1.0)},
        {".", text(".")},
        {"007", whole(7)},
        {"1__0", text("1__0")},
        {"_1", text("_1")},
        {"1_", text("1_")},
        {"1.5E3", real(1500.0)},
        {"inf", text("inf")},
        {"nan", text("nan")},
        {"0x10", text("0x10")},
        {"\u0663", text("\u0663"), false},  // an Arabic-Indic three: only ASCII digits count
        {"Stra\u00dfe", text("Stra\u00dfe")},
        {"-.5", real(-0.5)},
        {"1_000.000_1", real(1000.0001)},
        {"1.5e1_0", real(1.5e10)},
        {"1.5e+300", real(1.5e300)},
        {"1.0e-05", real(1e-05)},
        {"1_.5", text("1_.5")},
        {"1._5", text("1._5")},
        {"1.5e", text("1.5e")},
        {"--1", text("--1")},
        {"+", text("+")},
        {"1 000", text("1 000")},
        {"inf.", text("inf.")},
        {"9223372036854775807", whole(std::numeric_limits<std::int64_t>::max())},
        {"-9223372036854775808", whole(std::numeric_limits<std::int64_t>::min())},
        // Beyond 64 bits: a real (python keeps an int of any size).
        {"9223372036854775808", real(9223372036854775808.0), false},
        {"-123456789012345678901234567890", real(-1.2345678901234568e29), false},
        // Beyond a double either way: kept as typed (python reads inf and 0.0).
        {"1.0e400", text("1.0e400"), false},
        {"1.0e-400", text("1.0e-400"), false},
        {"5.0e-324", real(5e-324)},
    };
    return cases;
}

// The rows fix the grammar. Outer blanks are dropped and flag words match in any case. A real
// needs a point, so "1.5e3" is 1500.0 while "1e3" stays text. An underscore counts only between
// two digits, so "1_000" is 1000 but "1__0", "_1" and "1_" stay text. Comparing shapes rather than
// values keeps a whole 3 from passing for the 3.0 that "3.0" must give.
TEST(GamebookTypedValue, ReadsFlagsNumbersAndTextByAStrictGrammar) {
    for (const TypedCase& c : typed_cases()) EXPECT_EQ(shape(typed_value(c.typed)), shape(c.expected)) << c.typed;
}

// What python3's int and float make of each text, after the flag words.
constexpr const char* PYTHON_NUMBERS = R"(
import json, sys
out = []
for raw in json.load(sys.stdin):
    s = raw.strip()
    if s.casefold() in ("yes", "true"): out.append(["flag", True]); continue
    if s.casefold() in ("no", "false"): out.append(["flag", False]); continue
    try:
        if "." in s: out.append(["real", float(s)])
        else: out.append(["whole", int(s)])
    except ValueError:
        out.append(["text", s])
print(json.dumps(out))
)";

// Guards the table itself: its expectations were written by hand, and here the same texts are
// judged by python's own int and float, so a wrong row that typed_value happens to satisfy still
// fails.
TEST(GamebookTypedValue, AgreesWithPythonsIntAndFloat) {
    const std::filesystem::path python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) GTEST_SKIP() << "python3 is not installed";
    // This list, not the table, is what the results are matched against by position, because rows
    // where python differs are missing from it.
    ordered_json input = ordered_json::array();
    for (const TypedCase& c : typed_cases())
        if (c.python_agrees) input.push_back(c.typed);
    // The option -I runs python in isolated mode, so environment variables and user packages
    // cannot change the outcome. The script reads the list as JSON from its standard input and
    // prints one pair of kind and value per text.
    platform::RunResult run = platform::run({python.string(), "-I", "-c", PYTHON_NUMBERS}, {},
                                            std::chrono::seconds(60), dump_json(input, -1));
    // The exit code is checked before the output is parsed, so a script that failed reports
    // python's own error text rather than a confusing parse failure.
    ASSERT_EQ(run.exit_code, 0) << run.std_err;
    auto expected = parse_json(run.std_out);
    // The loop below pairs input and answer by index, so a shorter answer has to stop the test
    // here instead of being indexed past its end.
    ASSERT_TRUE(expected && expected->size() == input.size()) << run.std_out;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const std::string typed = input[i].get<std::string>();
        // The pair holds copies of both parts, and binding it to a const reference keeps that
        // temporary alive for the rest of the loop body.
        const auto& [kind, value] = std::pair((*expected)[i][0].get<std::string>(), (*expected)[i][1]);
        // The kind python reported decides: a value tagged "real" is rebuilt from a double, so it
        // has the real kind however the JSON reader classed the number. Flags, whole numbers and
        // texts already have the right kind after parsing.
        GamebookValue want = kind == "real" ? GamebookValue(value.get<double>()) : value;
        EXPECT_EQ(shape(typed_value(typed)), shape(want)) << typed;
    }
}

// The written form has to satisfy typed_value, not just look right. That is why 1e-05 is written
// "1.0e-05": without the point it would read back as text, as "1e3" does. Likewise 2.0 keeps its
// ".0", or it would come back as the whole number 2.
TEST(GamebookValueText, WritesEachKindSoThatItReadsBackTheSame) {
    const struct {
        GamebookValue value;
        const char* written;
    } cases[] = {
        {true, "True"},
        {false, "False"},
        {whole(7), "7"},
        {whole(-40), "-40"},
        {whole(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {real(2.0), "2.0"},
        {real(2.5), "2.5"},
        {real(0.1), "0.1"},
        {real(1.5), "1.5"},
        {real(-0.0), "-0.0"},
        {real(1e-04), "0.0001"},
        {real(1e-05), "1.0e-05"},
        {real(1e+15), "1000000000000000.0"},
        {real(1e+16), "1.0e+16"},
        {real(1.5e+300), "1.5e+300"},
        {real(-2.5e-7), "-2.5e-07"},
        {real(123456.789), "123456.789"},
        {real(5e-324), "5.0e-324"},
        {real(9223372036854775808.0), "9.223372036854776e+18"},
    };
    for (const auto& c : cases) {
        // Failure messages print the shape, because the bare written text would not show whether
        // the value was a real, a whole number or a text.
        EXPECT_EQ(value_text(c.value), c.written) << shape(c.value);
        // Shapes also catch a lost sign on zero: -0.0 equals 0.0 as a number, but the two dumps
        // differ.
        EXPECT_EQ(shape(typed_value(value_text(c.value))), shape(c.value)) << "read back: " << c.written;
    }
    // Text comes back as stored; what is not a typed value at all still shows.
    EXPECT_EQ(value_text(text("  two  words ")), "  two  words ");
    // Null has no typed spelling, so it shows as an empty field; reading that field back gives the
    // empty text, not null.
    EXPECT_EQ(value_text(nullptr), "");
    // This is the largest unsigned 64-bit number. It is written digit for digit but sits outside
    // the table above because typed_value turns whole numbers past the signed 64-bit range into
    // reals, so it would not read back the same.
    EXPECT_EQ(value_text(GamebookValue(std::uint64_t{18446744073709551615u})), "18446744073709551615");
    // Arrays and objects are shown as compact JSON without blanks, and a null nested inside is
    // spelled out, unlike a null on its own.
    EXPECT_EQ(value_text(ordered_json::parse(R"([1, "a", {"b": null}])")), R"([1,"a",{"b":null}])");
    EXPECT_EQ(value_text(ordered_json::object()), "{}");
}

// Python's repr of a float, with a point put into a mantissa that has none.
constexpr const char* PYTHON_REPR = R"(
import json, struct, sys
out = []
for bits in json.load(sys.stdin):
    r = repr(struct.unpack("<d", struct.pack("<Q", bits))[0])
    if "e" in r and "." not in r.split("e")[0]:
        r = r.replace("e", ".0e")
    out.append(r)
print(json.dumps(out))
)";

// Covers far more values than the hand-written table: random doubles must be spelled exactly as
// python spells them, apart from the added point, and must read back bit for bit.
TEST(GamebookValueText, WritesRealsAsPythonsReprDoesAndReadsThemBack) {
    const std::filesystem::path python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) GTEST_SKIP() << "python3 is not installed";
    // Reals of every size, short and long digit strings, both signs.
    std::mt19937_64 random(20261227);
    std::vector<double> reals;
    // One finite draw adds up to three reals: the raw pattern, a copy rounded to thousandths when
    // the scaling does not overflow, and a small number with few decimals.
    for (int i = 0; i < 3000; ++i) {
        double d = 0;
        const std::uint64_t bits = random();
        // Copying random bits into the double spreads the values over the whole range of
        // exponents. Drawing evenly between two limits would yield almost only huge numbers.
        std::memcpy(&d, &bits, sizeof d);
        // Infinities and NaNs cannot take part, since typed_value reads "inf" and "nan" as text
        // and they would never come back as reals.
        if (!std::isfinite(d)) continue;
        reals.push_back(d);
        // Few digits, and numbers of the size stories hold.
        if (const double rounded = std::round(d * 1e3) / 1e3; std::isfinite(rounded)) reals.push_back(rounded);
        // The result lies between 0 and 9.9999 with at most four decimals; a remainder of 12345,
        // for example, becomes 1.2345.
        reals.push_back(static_cast<double>(bits % 100000) / 1e4);
    }
    // The reals travel to python as their 64-bit patterns, which the script unpacks again. Sending
    // them as decimal numbers would rely on the very kind of conversion this test is meant to
    // judge.
    ordered_json input = ordered_json::array();
    for (double d : reals) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        input.push_back(bits);
    }
    platform::RunResult run =
        platform::run({python.string(), "-I", "-c", PYTHON_REPR}, {}, std::chrono::seconds(60), dump_json(input, -1));
    ASSERT_EQ(run.exit_code, 0) << run.std_err;
    auto expected = parse_json(run.std_out);
    // The output holds thousands of entries, so only its first 300 characters go into the failure
    // message.
    ASSERT_TRUE(expected && expected->size() == reals.size()) << run.std_out.substr(0, 300);
    int failures = 0;
    // Stops after ten mismatches, since one broken rule tends to hit a great many of the random
    // values.
    for (std::size_t i = 0; i < reals.size() && failures < 10; ++i) {
        const std::string written = value_text(real(reals[i]));
        const GamebookValue back = typed_value(written);
        // The order of the conditions matters: get_ref throws when the value is not stored as a
        // real, so the kind is tested first. The bytes are compared instead of the numbers because
        // 0.0 and -0.0 are equal as numbers but must stay distinct.
        const bool same = written == (*expected)[i].get<std::string>() && back.is_number_float() &&
                          std::memcmp(&back.get_ref<const double&>(), &reals[i], sizeof(double)) == 0;
        if (!same) {
            ++failures;
            ADD_FAILURE() << "wrote " << written << ", python " << (*expected)[i] << ", read back " << shape(back);
        }
    }
}

// One input and its expected title form, used by the fixed test and by the comparison with python.
struct TitleCase {
    const char* text;
    const char* titled;
};

// A digit, an apostrophe, a hyphen and an underscore all count as non-letters, so the letter after
// them is raised: "1st" gives "1St" and "give_item" gives "Give_Item". The accented and Greek rows
// show that the rule reaches beyond ASCII.
const TitleCase TITLE_CASES[] = {
    {"set", "Set"},
    {"increase", "Increase"},
    {"DECREASE", "Decrease"},
    {"tOgGlE", "Toggle"},
    {"give_item", "Give_Item"},
    {"they're bill's", "They'Re Bill'S"},
    {"1st 2nd", "1St 2Nd"},
    {"\u00e9COLE \u00c9T\u00c9", "\u00c9cole \u00c9t\u00e9"},
    {"\u03b1-\u03b2\u03b3", "\u0391-\u0392\u03b3"},
    {"", ""},
    {"  two  blanks", "  Two  Blanks"},
};

// Lowering the rest matters as much as raising the first letter: "tOgGlE" must become "Toggle".
// Blanks are kept as they are, so two leading blanks remain two.
TEST(GamebookTitleCase, UpperCasesALetterAfterANonLetterAndLowerCasesTheRest) {
    for (const TitleCase& c : TITLE_CASES) EXPECT_EQ(title_case(c.text), c.titled) << c.text;
}

TEST(GamebookTitleCase, AgreesWithPythonsStrTitle) {
    const std::filesystem::path python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) GTEST_SKIP() << "python3 is not installed";
    // No row is held back here, unlike the typed values, so an entry added to the title table must
    // agree with python's str.title.
    ordered_json input = ordered_json::array();
    for (const TitleCase& c : TITLE_CASES) input.push_back(c.text);
    const char* script = "import json, sys; print(json.dumps([s.title() for s in json.load(sys.stdin)]))";
    platform::RunResult run =
        platform::run({python.string(), "-I", "-c", script}, {}, std::chrono::seconds(60), dump_json(input, -1));
    ASSERT_EQ(run.exit_code, 0) << run.std_err;
    auto expected = parse_json(run.std_out);
    ASSERT_TRUE(expected && expected->size() == input.size()) << run.std_out;
    for (std::size_t i = 0; i < input.size(); ++i)
        EXPECT_EQ(title_case(input[i].get<std::string>()), (*expected)[i].get<std::string>()) << input[i];
}

// Two variables, two items and three passages, one stored with blanks
// around its title (a hand-edited file) and one sharing a title.
GamebookProject sample_project() {
    // The tests refer to these entries by position, so reordering them or inserting one before the
    // end changes what many expected forms and results mean.
    GamebookProject p{.root = "/tmp/book", .title = "Sample"};
    // The two names differ only in case, which lets a test prove that a stored "Gold" finds
    // position 1 and not "gold" at position 0.
    p.variables = {{.name = "gold"}, {.name = "Gold", .kind = "boolean"}};
    p.items = {{.name = "lamp"}, {.name = "key"}};
    p.passages = {{.id = "p-hall", .title = "Hall"},
                  {.id = "p-cave", .title = " Cave "},
                  {.id = "p-hall2", .title = "hall"}};
    return p;
}

// Form kinds 0 to 4 stand for comparison, required item, visited, not visited and dice, and -1 is
// treated as dice too. Several rows fill in fields of other kinds on purpose: the first one also
// sets an item, a passage and dice, yet only "Gold", the operator and the whole number 10 read
// from " 10 " may appear in the result.
TEST(GamebookConditionResult, BuildsOnlyTheChosenKindAndRefusesWhatIsMissing) {
    const GamebookProject project = sample_project();
    const GamebookProject empty{.root = "/tmp/empty"};
    const struct {
        const char* what;
        const GamebookProject* project;
        ConditionForm form;
        GamebookCondition expected;
        // Null means the form must be accepted and match the expected condition; otherwise this is
        // the exact message of the refusal, and the expected condition is left empty and unused.
        const char* refused = nullptr;
    } cases[] = {
        {"a comparison reads its own fields only",
         &project,
         {.kind = 0, .variable = 1, .operator_ = 5, .value = " 10 ", .item = 1, .passage = 2, .dice = "2d6",
          .dice_target = "9"},
         {.variable = "Gold", .operator_ = "greater than or equal", .value = 10}},
        {"a comparison with nothing chosen", &empty, {.kind = 0}, {}, "Create or choose a variable."},
        {"require item", &project, {.kind = 1, .variable = 0, .operator_ = 3, .value = "5", .item = 1},
         {.kind = "has_item", .item = "key"}},
        {"require item in a project without items", &empty, {.kind = 1}, {}, "Create or choose an inventory item."},
        {"visited", &project, {.kind = 2, .passage = 0}, {.kind = "visited", .passage = "p-hall"}},
        {"not visited, with the defaults of the other fields", &project,
         {.kind = 3, .variable = 0, .operator_ = 2, .value = "3", .passage = 0},
         {.kind = "not_visited", .passage = "p-hall"}},
        {"a title stored with blanks: the passage at the chosen position", &project, {.kind = 2, .passage = 1},
         {.kind = "visited", .passage = "p-cave"}},
        {"a duplicate title resolves to the first", &project, {.kind = 3, .passage = 2},
         {.kind = "not_visited", .passage = "p-hall"}},
        {"visited in a project without passages", &empty, {.kind = 2}, {}, "Choose a passage."},
        {"not visited in a project without passages", &empty, {.kind = 3}, {}, "Choose a passage."},
        {"dice at the defaults", &empty, {.kind = 4}, {.kind = "dice", .dice = "1d6", .target = 4}},
        {"dice trimmed, its operator and a typed target", &project,
         {.kind = 4, .variable = 0, .operator_ = 4, .value = "x", .item = 0, .dice = "  2d8+1 ", .dice_target = "7.5"},
         {.operator_ = "greater than", .kind = "dice", .dice = "2d8+1", .target = 7.5}},
        {"dice that is no expression is kept", &empty, {.kind = 4, .dice = "abc", .dice_target = "high"},
         {.kind = "dice", .dice = "abc", .target = "high"}},
        {"dice of blanks", &project, {.kind = 4, .dice = " \t "}, {}, "Enter a dice expression such as 1d6."},
        {"no kind chosen counts as dice", &empty, {.kind = -1, .dice = ""}, {}, "Enter a dice expression such as 1d6."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            // The call runs inside the lambda so that refusal can observe it being turned down. No
            // condition comes out of such a case, so the loop goes on to the next row.
            EXPECT_EQ(refusal([&] { condition_result(*c.project, c.form); }), c.refused);
            continue;
        }
        const GamebookCondition got = condition_result(*c.project, c.form);
        EXPECT_EQ(got, c.expected);
        // JSON equality does not tell 4 from 4.0, so value and target are compared by kind as
        // well. The dice row with "7.5" needs a real target, while the default target must be the
        // whole number 4.
        EXPECT_EQ(shape(got.value), shape(c.expected.value));
        EXPECT_EQ(shape(got.target), shape(c.expected.target));
    }
}

TEST(GamebookEffectResult, BuildsOnlyTheChosenKindAndRefusesWhatIsMissing) {
    // effect_result takes plain lists of names instead of a project, and the empty list stands in
    // for a project without variables or items.
    const std::vector<std::string> variables = {"gold", "lit"}, items = {"lamp", "key"}, none;
    // Operations are positions too: 0 is set, 1 is increase and 3 is toggle. For a gift or a
    // removal the kind wins, so the form's operation 2 and value "9" are ignored and the effect
    // carries "give_item" as both kind and operation. An untouched value field is stored as the
    // empty text, not as 0.
    const struct {
        const char* what;
        EffectForm form;
        const std::vector<std::string>* variables;
        const std::vector<std::string>* items;
        GamebookEffect expected;
        const char* refused = nullptr;
    } cases[] = {
        {"set with Yes", {.kind = 0, .variable = 1, .operation = 0, .value = "Yes", .item = 1}, &variables, &items,
         {.operation = "set", .variable = "lit", .value = true}},
        {"the defaults: Set on the first variable", {.kind = 0, .variable = 0}, &variables, &items,
         {.operation = "set", .variable = "gold", .value = ""}},
        {"increase by a whole number", {.kind = 0, .variable = 0, .operation = 1, .value = "2"}, &variables, &items,
         {.operation = "increase", .variable = "gold", .value = 2}},
        {"toggle keeps an empty value", {.kind = 0, .variable = 1, .operation = 3}, &variables, &items,
         {.operation = "toggle", .variable = "lit", .value = ""}},
        {"a change without variables", {.kind = 0, .item = 0}, &none, &items, {}, "Create or choose a variable."},
        {"a gift ignores the variable fields", {.kind = 1, .variable = 1, .operation = 2, .value = "9", .item = 1},
         &variables, &items, {.operation = "give_item", .kind = "give_item", .item = "key"}},
        {"a removal", {.kind = 2, .item = 0}, &variables, &items,
         {.operation = "remove_item", .kind = "remove_item", .item = "lamp"}},
        {"a gift without items", {.kind = 1, .variable = 0}, &variables, &none, {},
         "Create or choose an inventory item."},
        {"a removal without items", {.kind = 2, .variable = 0}, &variables, &none, {},
         "Create or choose an inventory item."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            EXPECT_EQ(refusal([&] { effect_result(c.form, *c.variables, *c.items); }), c.refused);
            continue;
        }
        const GamebookEffect got = effect_result(c.form, *c.variables, *c.items);
        EXPECT_EQ(got, c.expected);
        // The kind is checked separately because "Yes" has to be stored as a flag and "2" as a
        // whole number, not as the texts that were typed.
        EXPECT_EQ(shape(got.value), shape(c.expected.value));
    }
}

// Runs the opposite way from condition_result. A new condition selects the first entry of each
// filled list and keeps the form's other defaults, while a stored one writes its value and target
// into the text fields, hence "0" for a target that was never set. Names that have vanished fall
// back to position 0, and an unknown kind is shown as a comparison.
TEST(GamebookConditionForm, ShowsANewOrStoredConditionAndKeepsWhatTheListsLack) {
    const GamebookProject project = sample_project();
    const GamebookProject empty{.root = "/tmp/empty"};
    const struct {
        const char* what;
        const GamebookProject* project;
        // Empty stands for a new condition and is passed on as a null pointer; otherwise the
        // pointer refers into this row, which outlives the call.
        std::optional<GamebookCondition> stored;
        ConditionForm expected;
    } cases[] = {
        {"new, in a full project", &project, std::nullopt, {.variable = 0, .item = 0, .passage = 0}},
        {"new, in an empty project", &empty, std::nullopt, {}},
        {"a comparison, names matched exactly", &project,
         GamebookCondition{.variable = "Gold", .operator_ = "less than", .value = 0.00001},
         {.variable = 1, .operator_ = 2, .value = "1.0e-05", .item = 0, .passage = 0, .dice_target = "0"}},
        {"an item condition", &project, GamebookCondition{.kind = "has_item", .item = "key"},
         {.kind = 1, .variable = 0, .value = "0", .item = 1, .passage = 0, .dice = "1d6", .dice_target = "0"}},
        {"an unknown kind, a vanished variable, item and passage, an odd operator", &project,
         GamebookCondition{.variable = "GOLD", .operator_ = "Equals", .value = true, .kind = "Visited",
                           .item = "torch", .passage = "p-gone"},
         {.kind = 0, .variable = 0, .value = "True", .item = 0, .passage = 0, .dice_target = "0"}},
        {"a visited passage by its id", &project, GamebookCondition{.kind = "not_visited", .passage = "p-hall2"},
         {.kind = 3, .variable = 0, .value = "0", .item = 0, .passage = 2, .dice_target = "0"}},
        {"dice", &project,
         GamebookCondition{.operator_ = "contains", .kind = "dice", .dice = "2d6", .target = 7},
         {.kind = 4, .variable = 0, .operator_ = 6, .value = "0", .item = 0, .passage = 0, .dice = "2d6",
          .dice_target = "7"}},
        {"a stored name in an empty project", &empty, GamebookCondition{.variable = "gold", .value = "two words "},
         {.value = "two words ", .dice_target = "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConditionForm got = condition_form(*c.project, c.stored ? &*c.stored : nullptr);
        // The form is printed field by field so that a mismatch shows which position or text is
        // off.
        EXPECT_EQ(got, c.expected) << "kind " << got.kind << " variable " << got.variable << " operator "
                                   << got.operator_ << " value " << got.value << " item " << got.item << " passage "
                                   << got.passage << " dice " << got.dice << " target " << got.dice_target;
    }
    // OK at once keeps a stored number a number, and a digits-only text a number.
    const GamebookCondition tiny{.variable = "gold", .value = 0.00001};
    // The stored 0.00001 goes into the field as "1.0e-05" and is read back as the same real. Had
    // the point been left out, confirming the dialog unchanged would have turned the number into
    // text.
    EXPECT_EQ(shape(condition_result(project, condition_form(project, &tiny)).value), shape(real(0.00001)));
    const GamebookCondition digits{.variable = "gold", .value = "5"};
    // A text field cannot show whether "5" was stored as text or as a number, so confirming the
    // form stores the whole number 5.
    EXPECT_EQ(shape(condition_result(project, condition_form(project, &digits)).value), shape(whole(5)));
    const GamebookCondition vanished{.variable = "silver", .value = 1};
    // The missing "silver" is shown as position 0, so confirming the form without a change stores
    // the first variable, "gold".
    EXPECT_EQ(condition_result(project, condition_form(project, &vanished)).variable, "gold");
}

// An operation is matched to its label without regard to case, so "TOGGLE" selects position 3. One
// that matches no label, such as "remove_item" or "double", leaves the selection at the form's
// starting operation, and an effect stored without a value shows "0".
TEST(GamebookEffectForm, ShowsANewOrStoredEffectAndKeepsWhatTheListsLack) {
    const GamebookProject project = sample_project();
    const GamebookProject empty{.root = "/tmp/empty"};
    const struct {
        const char* what;
        const GamebookProject* project;
        std::optional<GamebookEffect> stored;
        EffectForm expected;
    } cases[] = {
        {"new, in a full project", &project, std::nullopt, {.variable = 0, .item = 0}},
        {"new, in an empty project", &empty, std::nullopt, {}},
        {"decrease selects Decrease", &project,
         GamebookEffect{.operation = "decrease", .variable = "Gold", .value = 2.5},
         {.variable = 1, .operation = 2, .value = "2.5", .item = 0}},
        {"a removal shows Set and 0", &project,
         GamebookEffect{.operation = "remove_item", .kind = "remove_item", .item = "key"},
         {.kind = 2, .variable = 0, .operation = 0, .value = "0", .item = 1}},
        {"an unknown kind, vanished names, a word no label matches", &project,
         GamebookEffect{.operation = "double", .variable = "silver", .value = false, .kind = "teleport",
                        .item = "torch"},
         {.variable = 0, .value = "False", .item = 0}},
        {"an operation in capitals", &project, GamebookEffect{.operation = "TOGGLE", .variable = "gold"},
         {.variable = 0, .operation = 3, .value = "0", .item = 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EffectForm got = effect_form(*c.project, c.stored ? &*c.stored : nullptr);
        EXPECT_EQ(got, c.expected) << "kind " << got.kind << " variable " << got.variable << " operation "
                                   << got.operation << " value " << got.value << " item " << got.item;
    }
}

// The two hosts differ only in the wording of dice and items: a passage says "Has item: brass
// lamp" where a choice says "Requires item: brass lamp". Comparisons and visits read the same in
// both.
TEST(GamebookLogicRows, WordEachConditionAndEffectForBothHosts) {
    const GamebookProject project = sample_project();
    // Kinds are matched exactly, so "Dice" with a capital is worded as a comparison. Titles and
    // texts appear as stored, which is why " Cave " leaves two blanks after the colon, and a
    // passage id that is unset or unknown reads "missing passage".
    const struct {
        GamebookCondition condition;
        const char* passage_row;
        const char* choice_row;
    } conditions[] = {
        {{.variable = "gold", .operator_ = "greater than or equal", .value = 10}, "gold greater than or equal 10",
         "gold greater than or equal 10"},
        {{.operator_ = "greater than", .kind = "dice", .dice = "2d6", .target = 7}, "Dice 2d6 greater than 7",
         "Dice: 2d6 greater than 7"},
        {{.kind = "has_item", .item = "brass lamp"}, "Has item: brass lamp", "Requires item: brass lamp"},
        {{.kind = "visited", .passage = "p-cave"}, "Visited:  Cave ", "Visited:  Cave "},
        {{.kind = "visited", .passage = "p-gone"}, "Visited: missing passage", "Visited: missing passage"},
        {{.kind = "not_visited"}, "Not visited: missing passage", "Not visited: missing passage"},
        {{.kind = "not_visited", .passage = "p-hall2"}, "Not visited: hall", "Not visited: hall"},
        {{.variable = "lit", .value = true, .kind = "Dice"}, "lit equals True", "lit equals True"},
        {{.variable = "name", .operator_ = "contains", .value = " two  words "}, "name contains  two  words ",
         "name contains  two  words "},
        {{.variable = "ratio", .operator_ = "less than", .value = 1.5}, "ratio less than 1.5",
         "ratio less than 1.5"},
        {{.variable = "tiny", .value = 1e-05}, "tiny equals 1.0e-05", "tiny equals 1.0e-05"},
        {{.variable = "whole", .value = 3.0}, "whole equals 3.0", "whole equals 3.0"},
    };
    for (const auto& c : conditions) {
        EXPECT_EQ(condition_row(project, c.condition, LogicHost::passage), c.passage_row);
        EXPECT_EQ(condition_row(project, c.condition, LogicHost::choice), c.choice_row);
    }
    // The kind picks the wording, not the operation: a give_item effect whose operation says "set"
    // still reads "Give item: lamp". An unknown kind is worded as a variable change with its
    // operation in title case, giving "Remove_Item gold 0", and an empty value leaves the blank
    // after the variable name in place.
    const struct {
        GamebookEffect effect;
        const char* passage_row;
        const char* choice_row;
    } effects[] = {
        {{.operation = "increase", .variable = "gold", .value = 5}, "Increase gold 5", "Increase gold 5"},
        {{.operation = "toggle", .variable = "lit", .value = ""}, "Toggle lit ", "Toggle lit "},
        {{.operation = "set", .variable = "lit", .value = false}, "Set lit False", "Set lit False"},
        {{.operation = "set", .kind = "give_item", .item = "lamp"}, "Give item: lamp", "Give: lamp"},
        {{.operation = "give_item", .kind = "remove_item", .item = "key"}, "Remove item: key", "Remove: key"},
        {{.operation = "remove_item", .variable = "gold", .kind = "other"}, "Remove_Item gold 0",
         "Remove_Item gold 0"},
        {{.operation = "DECREASE", .variable = "gold", .value = 0.1}, "Decrease gold 0.1", "Decrease gold 0.1"},
    };
    for (const auto& c : effects) {
        EXPECT_EQ(effect_row(c.effect, LogicHost::passage), c.passage_row);
        EXPECT_EQ(effect_row(c.effect, LogicHost::choice), c.choice_row);
    }
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
