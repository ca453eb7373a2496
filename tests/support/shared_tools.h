#pragma once
// The real compilers that the workplace keeps beside the source tree
// (../shared/tools: Inform 7 with inform6, t3make with adv3), for the tests that
// build what the creators generate. QUILL_SHARED_TOOLS may name another folder
// laid out the same way. A test that needs one and finds none skips with
// `shared_tool_missing`'s sentence, which begins with SHARED_TOOL_SKIP so that
// scripts/test can list every such skip at its end: a clone without the shared
// folder is never mistaken for a green run of those tests.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace quill::testing_support {

inline constexpr const char* SHARED_TOOL_SKIP = "shared compiler missing:";

// The folder holding the shared tools, whether or not it exists.
inline std::filesystem::path shared_tools_folder() {
    if (const char* given = std::getenv("QUILL_SHARED_TOOLS"); given && *given) return given;
    return std::filesystem::path(QUILL_SOURCE_DIR).parent_path() / "shared" / "tools";
}

// The tool's folder ("inform7", "tads3") when it is there.
inline std::optional<std::filesystem::path> shared_tool(const std::string& name) {
    std::filesystem::path folder = shared_tools_folder() / name;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
}

// The sentence a test skips with when the tool is absent.
inline std::string shared_tool_missing(const std::string& name) {
    return std::string(SHARED_TOOL_SKIP) + " " + (shared_tools_folder() / name).string() +
           " is absent, so this test, which builds with the real compiler, did not run.";
}

}  // namespace quill::testing_support
