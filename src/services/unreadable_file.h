#pragma once
// The program's own files that it found but could not read (cut short,
// damaged, too large, not a file). The program then runs on its defaults,
// but the user's file is never written over: it is first kept beside
// itself, under a name that says why.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "util/json_file.h"

namespace quill {

// The suffix of a kept file: "settings.json" is kept as "settings.json.unreadable".
inline constexpr const char* UNREADABLE_SUFFIX = ".unreadable";

// Moves `file` to the first free name of "<name>.unreadable",
// "<name>.unreadable.2", "<name>.unreadable.3" and so on in its folder, so
// that no earlier kept file is replaced, and returns that name; nothing
// when there is no file to keep. Throws IoError when it cannot be moved.
std::optional<std::filesystem::path> keep_unreadable_file(const std::filesystem::path& file);

// What a store found of its file at its last reading, for the one word
// the user is told at start.
struct UnreadableFile {
    std::filesystem::path path;
    // Why it could not be read, as the end of a sentence: "it is not valid
    // JSON text", "it is 57,000,000 bytes, more than it can ever need".
    std::string reason;
};

// One reading of a JSON file of the program's.
struct ProgramFileRead {
    // The parsed document; nothing when the file is missing or unreadable.
    std::optional<ordered_json> document;
    // Why a file that is there could not be read, as the end of a sentence
    // ("it is not valid JSON text"); nothing when it was read or is missing.
    std::optional<std::string> problem;
};

// Reads the file as read_json does with `options`, refusing one larger than
// `most_bytes` without reading it whole.
ProgramFileRead read_program_file(const std::filesystem::path& path,
                                  std::uintmax_t most_bytes = std::numeric_limits<std::uintmax_t>::max(),
                                  JsonReadOptions options = {});

// The sentence the user is told at start about one file kept aside (or
// that could not be kept): `what` names the file ("The settings file"),
// `fallback` says what the program runs on instead.
std::string unreadable_file_notice(const std::string& what, const UnreadableFile& file, const std::string& fallback,
                                   const std::optional<std::filesystem::path>& kept,
                                   const std::optional<std::string>& keep_failure);

}  // namespace quill
