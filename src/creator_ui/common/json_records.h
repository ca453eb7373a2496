#pragma once
// Reading the creators' JSON records: a project file's top-level object,
// refused with a sentence that names the file; its format version; whole
// numbers stored as numbers, flags or texts; and a member as text under each
// of the three rules the stored formats use for a member that is missing,
// null or empty. Writing goes through project_folders (write_through_part)
// or util/json_file. Plain calls; any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/json_file.h"

namespace quill::creator_ui {

// The project file's top-level object. Refuses with a sentence naming the
// file: IoError when it cannot be read, ValueError for a leading byte-order
// mark, text that is not UTF-8, broken JSON and a top level that is no object.
ordered_json read_project_file(const std::filesystem::path& file);

// The member format_version as a whole number: a fraction cut toward zero,
// true and false as 1 and 0, a text holding a whole decimal number parsed;
// `missing` when there is no such member. Anything else, null included,
// throws ValueError naming the file.
int read_format_version(const ordered_json& meta, const std::filesystem::path& file, int missing);

// A whole decimal number with an optional sign and white space around it;
// nothing for any other text. When it does not fit 64 bits, nothing too,
// and *out_of_range (when given) is set.
std::optional<std::int64_t> whole_number(std::string_view text, bool* out_of_range = nullptr);

// The member, or null when the object has none or holds null there.
const ordered_json* present_member(const ordered_json& object, std::string_view key);

// The member as json_text gives it (null as empty text); `absent` when the
// object has no such member.
std::string member_text(const ordered_json& object, std::string_view key, std::string_view absent = "");

// The same, with a null member read as absent too.
std::string present_text(const ordered_json& object, std::string_view key, std::string_view absent = "");

// The member as text when it counts as given (is_given: not null, false,
// zero or empty); `absent` otherwise.
std::string given_text(const ordered_json& object, std::string_view key, std::string_view absent = "");

}  // namespace quill::creator_ui
