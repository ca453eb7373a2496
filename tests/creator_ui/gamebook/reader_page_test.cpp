// The exported reader page played in headless Chromium (through
// reader_page/play.js and Playwright), by keyboard alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/gamebook/export_html.h"
#include "creator_ui/gamebook/storage.h"
#include "platform/process.h"
#include "support/temp_dir.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace {

namespace fs = std::filesystem;

const fs::path READER_PAGE = fs::path(QUILL_SOURCE_DIR) / "tests" / "creator_ui" / "gamebook" / "reader_page";

std::optional<fs::path> on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    for (const std::string& dir : text::split(path ? path : "", ":")) {
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

TEST(GamebookReaderPage, PlaysByKeyboardInHeadlessChromium) {
    const std::optional<fs::path> node = on_path("node");
    if (!node) GTEST_SKIP() << "node is not installed (scripts/setup installs it)";
    if (!on_path("chromium") && ::access("/usr/bin/chromium", X_OK) != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    if (!fs::is_directory(READER_PAGE / "node_modules" / "playwright-core"))
        GTEST_SKIP() << "playwright-core is not installed in " << READER_PAGE << " (scripts/setup installs it)";

    testing_support::TempDir dir;
    const GamebookProject project = open_gamebook(fs::path(QUILL_FIXTURES_DIR) / "gamebook" / "cave");
    const fs::path index = build_html(project, dir / "Release");

    // Screenshots go beside the page unless a folder is named to keep them.
    std::vector<std::string> argv{node->string(), (READER_PAGE / "play.js").string(), index.string()};
    if (const char* shots = std::getenv("QUILL_READER_SHOTS")) argv.emplace_back(shots);
    platform::ProcessOptions options;
    options.working_folder = READER_PAGE;
    options.stdin_from_null = true;
    options.merge_stderr = true;
    const platform::RunResult run = platform::run(argv, options, std::chrono::minutes(4));
    EXPECT_FALSE(run.timed_out) << "the play took longer than four minutes:\n" << run.std_out;
    EXPECT_EQ(run.exit_code, 0) << run.std_out;
    EXPECT_TRUE(fs::exists(index.parent_path() / "reader-plain.png") || std::getenv("QUILL_READER_SHOTS"));
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
