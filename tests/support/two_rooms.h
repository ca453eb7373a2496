#pragma once
// The two-room test game, compiled from tests/fixtures by Debian's inform6,
// for the tests that play it with the dfrotz of the program folder.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/process.h"

namespace quill::testing_support {

inline const std::filesystem::path INFORM6 = "/usr/bin/inform6";
inline const std::filesystem::path INFORM6_LIBRARY = "/usr/share/inform6/library";
inline constexpr const char* NO_INFORM6_OR_DFROTZ = "inform6, the Inform 6 library or dfrotz is not installed";

// Whether inform6, its library and the dfrotz that the build links into
// `program_folder` are all there.
inline bool have_inform6_and_dfrotz(const std::filesystem::path& program_folder) {
    std::error_code error;
    return std::filesystem::exists(INFORM6, error) && std::filesystem::is_directory(INFORM6_LIBRARY, error) &&
           std::filesystem::exists(program_folder / "engines" / "dfrotz", error);
}

// Compiles an Inform 6 source of tests/fixtures (a path relative to it) into
// `story` with Debian's inform6, its library on the include path, and the
// switches given first ("-G" for Glulx); throws std::runtime_error with the
// compiler's output when it makes no story.
inline std::filesystem::path compile_inform6(const std::string& source, const std::filesystem::path& story,
                                             const std::vector<std::string>& switches = {}) {
    std::vector<std::string> argv = {INFORM6.string()};
    argv.insert(argv.end(), switches.begin(), switches.end());
    argv.push_back("+" + INFORM6_LIBRARY.string());
    argv.push_back((std::filesystem::path(QUILL_FIXTURES_DIR) / source).string());
    argv.push_back(story.string());
    platform::RunResult result = platform::run(argv, {}, std::chrono::seconds(60));
    std::error_code error;
    if (result.exit_code != 0 || !std::filesystem::exists(story, error))
        throw std::runtime_error("inform6 failed: " + result.std_out + result.std_err);
    return story;
}

// Compiles the two-room game into `folder` and returns the story's path.
inline std::filesystem::path compile_two_rooms(const std::filesystem::path& folder) {
    return compile_inform6("games/two_rooms.inf", folder / "two_rooms.z5");
}

}  // namespace quill::testing_support
