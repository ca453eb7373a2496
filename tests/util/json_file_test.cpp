#include <gtest/gtest.h>

#include "util/json_file.h"

#include <iterator>
#include <optional>
#include <string>

#include "util/text.h"

namespace quill {
namespace {

TEST(DumpJson, AsciiOnlyEscapesInLowerCaseHexWithSurrogatePairs) {
    ordered_json value = {{"k\xC3\xA9y", "\x7f\xC3\xA9\xF0\x9F\x98\x80\x01\n/\"\\"}};
    EXPECT_EQ(dump_json(value, 2, true), "{\n  \"k\\u00e9y\": \"\\u007f\\u00e9\\ud83d\\ude00\\u0001\\n/\\\"\\\\\"\n}");
    EXPECT_EQ(dump_json(value), "{\n  \"k\xC3\xA9y\": \"\x7f\xC3\xA9\xF0\x9F\x98\x80\\u0001\\n/\\\"\\\\\"\n}");
}

// Texts that must survive byte for byte, such as file names that are not
// UTF-8, next to everything that could be taken for their escapes.
TEST(DumpJson, KeepsBytesThatAreNotUtf8AsEscapesThatAReadingWithRawBytesGivesBack) {
    const std::string name = "/games/caf\xE9 \xFF\xFE.z5";
    const std::string tricky[] = {
        name,
        std::string("a NUL \0x41 of its own", 22),
        "a written escape \\u0000x41 and \\udcff",
        "\xC3\xA9\xF0\x9F\x98\x80 whole characters",
        "\xF0\x9F half of one",
    };
    ordered_json value = ordered_json::object();
    ordered_json list = ordered_json::array();
    for (const std::string& text : tricky) list.push_back(text);
    value["texts"] = list;
    value["k\xFF"] = 1;
    const std::string written = dump_json_keeping_bytes(value);
    EXPECT_NE(written.find("caf\\udce9 \\udcff\\udcfe.z5"), std::string::npos) << written;
    ASSERT_TRUE(text::is_valid_utf8(written));
    std::optional<ordered_json> back = parse_json(written, JsonReadOptions{.raw_bytes = true});
    ASSERT_TRUE(back) << written;
    for (std::size_t i = 0; i < std::size(tricky); ++i) EXPECT_EQ((*back)["texts"][i], tricky[i]) << i;
    EXPECT_EQ((*back)["k\xFF"], 1);
    // Without raw bytes, the lone surrogates make it no JSON at all, and a
    // pair of surrogates is a character either way.
    EXPECT_FALSE(parse_json(written));
    EXPECT_EQ(*parse_json(R"(["\ud83d\udc80"])", JsonReadOptions{.raw_bytes = true}),
              ordered_json::array({"\xF0\x9F\x92\x80"}));
}

// The reader builds its documents itself; they must be the library's own,
// repeated keys included, on both sides of the size at which an object is
// indexed.
TEST(ParseJson, GivesTheLibrarysDocumentWithRepeatedKeysInTheirFirstPlace) {
    std::string large = "{";
    for (int i = 0; i < 40; ++i) large += "\"k" + std::to_string(i % 30) + "\": " + std::to_string(i) + ", ";
    large += "\"k3\": {\"b\": 1, \"a\": [1, {\"a\": 2, \"a\": 3}], \"b\": null}}";
    const std::string texts[] = {
        R"({"b": 1, "a": 2, "b": 3})",
        R"([true, false, null, -1, 18446744073709551615, 1.5e3, "t\u00e9", [], {}])",
        R"("alone")",
        large,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::optional<ordered_json> parsed = parse_json(text);
        ASSERT_TRUE(parsed);
        ordered_json expected = ordered_json::parse(text);
        EXPECT_EQ(*parsed, expected);
        EXPECT_EQ(dump_json(*parsed), dump_json(expected)) << "the members' order";
    }
    ordered_json large_document = *parse_json(large);
    ASSERT_EQ(large_document.size(), 30u);
    EXPECT_EQ(large_document["k0"], 30);
    EXPECT_EQ(std::next(large_document.begin(), 3).key(), "k3");

    for (const char* refused : {"", "{", R"({"a": 1,})", "[1] 2", "1e999", R"({"a": 1e400})", "// c\n1"}) {
        EXPECT_FALSE(parse_json(refused)) << refused;
    }
}

// Stored values read where text or a yes/no is wanted: the rows name what
// each kind of value gives, in both kinds of document.
TEST(StoredValues, ReadAsTextAndAsGivenByTheirKind) {
    struct Case {
        const char* stored;
        const char* text;
        bool given;
    };
    const Case cases[] = {
        {R"("Tale")", "Tale", true},
        {R"("")", "", false},
        {R"("0")", "0", true},
        {"null", "", false},
        {"true", "true", true},
        {"false", "false", false},
        {"0", "0", false},
        {"-3", "-3", true},
        {"18446744073709551615", "18446744073709551615", true},
        {"0.0", "0.0", false},
        {"2.5", "2.5", true},
        {"[]", "[]", false},
        {R"([1, "a"])", R"([1,"a"])", true},
        {"{}", "{}", false},
        {R"({"b": 1, "a": null})", R"({"b":1,"a":null})", true},
    };
    for (const Case& c : cases) {
        const ordered_json ordered = ordered_json::parse(c.stored);
        EXPECT_EQ(json_text(ordered), c.text) << c.stored;
        // The unordered kind writes an object's keys sorted.
        const nlohmann::json plain = nlohmann::json::parse(c.stored);
        EXPECT_EQ(json_text(plain), plain.is_object() ? plain.dump() : std::string(c.text)) << c.stored;
        EXPECT_EQ(is_given(ordered), c.given) << c.stored;
    }
    // Bytes that are not UTF-8 inside a value are replaced, never thrown over.
    EXPECT_EQ(json_text(ordered_json::array({"\xFF"})), "[\"\xEF\xBF\xBD\"]");
    EXPECT_EQ(json_text(ordered_json("\xFF")), "\xFF");
}

}  // namespace
}  // namespace quill
