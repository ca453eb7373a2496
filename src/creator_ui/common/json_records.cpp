/*
 * Loads a project file as a JSON object and reads single members from it. read_project_file checks
 * the bytes, the encoding, the syntax and the shape in that order, so its message names the first
 * thing wrong. The three text readers share find_member and json_text and differ only in which
 * values they replace with `absent`.
 */
#include "creator_ui/common/json_records.h"

#include <cmath>
#include <limits>

#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

namespace {

const ordered_json* find_member(const ordered_json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

ordered_json read_project_file(const fs::path& file) {
    auto bytes = read_file_bytes(file);
    const std::string prefix = "The project file " + file.string() + " could not be read";
    if (!bytes) throw IoError(prefix + ".");
    // The mark is itself valid UTF-8, so the check after this one would let it through.
    if (bytes->starts_with("\xEF\xBB\xBF")) throw ValueError(prefix + ": it begins with a byte-order mark.");
    if (!text::is_valid_utf8(*bytes)) throw ValueError(prefix + ": it is not UTF-8 text.");
    auto document = parse_json(*bytes);
    if (!document) throw ValueError(prefix + ": it is not valid JSON.");
    if (!document->is_object()) throw ValueError(prefix + ": it does not hold a JSON object.");
    return std::move(*document);
}

std::optional<std::int64_t> whole_number(std::string_view s, bool* out_of_range) {
    const std::string t = text::strip(s);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // Refuses an empty text and a lone sign.
    if (i == t.size()) return std::nullopt;
    // Gathered as a negative number, whose range reaches one further.
    std::int64_t value = 0;
    constexpr std::int64_t LOWEST = std::numeric_limits<std::int64_t>::min();
    bool overflow = false;
    for (; i < t.size(); ++i) {
        // Checked even after an overflow, so a long run of digits ending in a letter counts as no
        // number, not as out of range.
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        const int digit = t[i] - '0';
        // Tests whether value * 10 - digit would pass the lowest value, without computing it. At
        // -922337203685477580 a digit 8 still fits and gives exactly the lowest value; for a 9 the
        // bound is -922337203685477579, so it overflows.
        if (value < (LOWEST + digit) / 10) overflow = true;
        else if (!overflow) value = value * 10 - digit;
    }
    // The lowest value has no positive counterpart: 9223372036854775808 is refused, but with a
    // minus sign it is accepted.
    if (overflow || (!negative && value == LOWEST)) {
        if (out_of_range) *out_of_range = true;
        return std::nullopt;
    }
    return negative ? value : -value;
}

int read_format_version(const ordered_json& meta, const fs::path& file, int missing) {
    auto it = meta.find("format_version");
    if (it == meta.end()) return missing;
    std::optional<long double> number;
    switch (it->type()) {
        case ordered_json::value_t::boolean: number = it->get<bool>() ? 1 : 0; break;
        case ordered_json::value_t::number_integer: number = static_cast<long double>(it->get<std::int64_t>()); break;
        case ordered_json::value_t::number_unsigned: number = static_cast<long double>(it->get<std::uint64_t>()); break;
        case ordered_json::value_t::number_float: number = std::trunc(static_cast<long double>(it->get<double>())); break;
        case ordered_json::value_t::string:
            if (auto n = whole_number(it->get_ref<const std::string&>())) number = static_cast<long double>(*n);
            break;
        default: break;
    }
    // The range is checked before the cast, because converting a floating value that int cannot
    // hold is undefined. A null, an array or an unparsable text leaves `number` empty and ends
    // here too.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        throw ValueError("The project file " + file.string() + " could not be read: its format_version is not a whole number.");
    return static_cast<int>(*number);
}

const ordered_json* present_member(const ordered_json& object, std::string_view key) {
    const ordered_json* value = find_member(object, key);
    return value && !value->is_null() ? value : nullptr;
}

std::string member_text(const ordered_json& object, std::string_view key, std::string_view absent) {
    const ordered_json* value = find_member(object, key);
    return value ? json_text(*value) : std::string(absent);
}

std::string present_text(const ordered_json& object, std::string_view key, std::string_view absent) {
    const ordered_json* value = present_member(object, key);
    return value ? json_text(*value) : std::string(absent);
}

std::string given_text(const ordered_json& object, std::string_view key, std::string_view absent) {
    const ordered_json* value = find_member(object, key);
    // A stored false or 0 gives `absent` here, while present_text would turn it into text.
    return value && is_given(*value) ? json_text(*value) : std::string(absent);
}

}  // namespace quill::creator_ui
