#pragma once
// What the creators share of running an outside compiler: the outcome of a
// build, one program run's decoded output, how compiler output bytes become
// text, the state of a game file taken before a build (so that a game left
// over from an earlier build is not taken for this one's) and how long one
// program may run. Plain values; any thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quill::creator_ui {

// How long one program of a build may run before it is killed.
inline constexpr std::chrono::seconds BUILD_TIME_LIMIT{180};

// The outcome of one build.
struct BuildResult {
    bool success = false;                               // every program exited 0 and a new game file is there
    std::optional<std::filesystem::path> output_file;   // the game file when success
    std::string stdout_text;                            // for a pipeline, each step's output under "[name]"
    std::string stderr_text;
    int return_code = 0;                                // of the last program run; -1 when none ran to its end
    std::string message;                                // one sentence for the user
};

// One finished program run, its output decoded.
struct RunOutput {
    int return_code = 0;
    std::string stdout_text;
    std::string stderr_text;
};

// A compiler's output bytes as text: invalid UTF-8 replaced by U+FFFD,
// CR LF and a lone CR made "\n".
std::string decode_output(const std::string& bytes);

// The time and size of a game file.
struct FileState {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const FileState&) const = default;
};
// Nothing when the path is not a regular file or cannot be read.
std::optional<FileState> file_state(const std::filesystem::path& path);

}  // namespace quill::creator_ui
