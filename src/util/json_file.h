#pragma once
// Reading and writing the program's JSON files. Reading never throws: a
// missing, unreadable or malformed file gives nothing and the caller falls back
// to its defaults. Writing goes to a temporary sibling that then replaces the
// target, so a crash or a full disk never leaves a half-written file behind.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/files.h"  // read_file_bytes, which the readers here are built on

namespace quill {

using ordered_json = nlohmann::ordered_json;

struct JsonReadOptions {
    // Most of our formats treat a leading byte-order mark as a broken file;
    // nlohmann would skip it silently, so it is checked before parsing.
    bool reject_byte_order_mark = true;
    // Texts may hold bytes that are not UTF-8, written as dump_json_keeping_bytes
    // writes them (the escape of a lone surrogate from \udc80 to \udcff, as
    // other programs write file names that are not UTF-8): each is read back
    // as its byte. Without this such a text makes the file invalid.
    bool raw_bytes = false;
};

// Fills an ordered object member by member as a JSON reader does: a repeated
// key keeps its first place and takes its last value. The object's own
// insertion looks each key up by walking its members, which is quadratic over
// a large object; past a few members the keys are found through an index.
// The object must not move while members are added.
class ObjectFiller {
public:
    explicit ObjectFiller(ordered_json& object);
    // The value of `key`: the one it already has, or a new null at the end.
    // Valid until the next call.
    ordered_json& member(std::string key);

private:
    // Objects up to this size are searched member by member.
    static constexpr std::size_t INDEX_FROM = 16;
    std::vector<ordered_json::object_t::value_type>* _members;
    std::unordered_map<std::string, std::size_t> _index;
};

// The parsed document, or nothing when the file is missing, unreadable, not
// UTF-8, starts with a byte-order mark (unless allowed) or is not valid JSON.
std::optional<ordered_json> read_json(const std::filesystem::path& path, JsonReadOptions options = {});

// A stored value where text is wanted: a string as it is, null as nothing,
// anything else as its compact JSON (bytes that are not UTF-8 replaced), so
// that a number reads in the form the writer wrote.
std::string json_text(const ordered_json& value);
std::string json_text(const nlohmann::json& value);

// Whether a stored value counts as given, as a truth test of it says: null,
// false, zero and empty texts, arrays and objects do not (a text counts as
// one value, whatever it holds).
bool is_given(const ordered_json& value);

// Parses text under the same rules as read_json.
std::optional<ordered_json> parse_json(std::string_view text, JsonReadOptions options = {});

// The document as the program writes it: UTF-8, indent 2, non-ASCII kept.
// With ensure_ascii every character from U+007F on is written as a \u escape
// (lower-case hex, surrogate pairs beyond U+FFFF), for formats that ask for it.
std::string dump_json(const ordered_json& value, int indent = 2, bool ensure_ascii = false);

// As dump_json, except that each byte of a text that is not part of valid
// UTF-8 is kept: it is written as the escape of the lone surrogate U+DC00
// plus the byte ("\udcff" for 0xFF), which a reading with `raw_bytes` gives
// back as that byte.
std::string dump_json_keeping_bytes(const ordered_json& value, int indent = 2);

// Writes bytes to `path` through the sibling named `path` + `temp_suffix`,
// which then replaces the target. Creates the parent folder. Throws IoError.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string_view temp_suffix = ".tmp");

// Writes the document as dump_json gives it, with or without a final newline.
void write_json(const std::filesystem::path& path, const ordered_json& value, bool final_newline = true,
                std::string_view temp_suffix = ".tmp");

}  // namespace quill
