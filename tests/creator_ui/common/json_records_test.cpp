// The one reading of the creators' JSON records: a member as text under the
// stored formats' three rules for missing, null and empty members, and whole
// numbers kept in texts.
#include "creator_ui/common/json_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace quill::creator_ui {
namespace {

TEST(JsonRecords, AMemberAsTextUnderEachRule) {
    const ordered_json record = ordered_json::parse(
        R"({"null": null, "empty": "", "zero": 0, "no": false, "text": "Hall", "number": 5, "list": []})");
    const struct {
        const char* key;
        const char* member;   // member_text: missing is absent, null is empty text
        const char* present;  // present_text: missing and null are absent
        const char* given;    // given_text: whatever is not given is absent
    } cases[] = {
        {"missing", "-", "-", "-"}, {"null", "", "-", "-"},        {"empty", "", "", "-"},
        {"zero", "0", "0", "-"},    {"no", "false", "false", "-"}, {"text", "Hall", "Hall", "Hall"},
        {"number", "5", "5", "5"},  {"list", "[]", "[]", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(member_text(record, c.key, "-"), c.member);
        EXPECT_EQ(present_text(record, c.key, "-"), c.present);
        EXPECT_EQ(given_text(record, c.key, "-"), c.given);
    }
    EXPECT_EQ(present_member(record, "null"), nullptr);
    EXPECT_EQ(present_member(record, "missing"), nullptr);
    ASSERT_NE(present_member(record, "zero"), nullptr);
    EXPECT_EQ(member_text(ordered_json::array(), "text", "-"), "-") << "a record that is no object has no members";
}

TEST(JsonRecords, WholeNumbersInTextsAndWhatDoesNotFit) {
    constexpr std::int64_t LOWEST = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* text;
        std::optional<std::int64_t> number;
        bool out_of_range;
    } cases[] = {
        {" 42 ", 42, false},
        {"+7", 7, false},
        {"-0", 0, false},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), false},
        {"-9223372036854775808", LOWEST, false},
        {"9223372036854775808", std::nullopt, true},
        {"-99999999999999999999", std::nullopt, true},
        {"4.5", std::nullopt, false},
        {"", std::nullopt, false},
        {"-", std::nullopt, false},
        {"12a", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool out_of_range = false;
        EXPECT_EQ(whole_number(c.text, &out_of_range), c.number);
        EXPECT_EQ(out_of_range, c.out_of_range);
    }
}

}  // namespace
}  // namespace quill::creator_ui
