// The names of the TADS libraries that no new record's identifier takes:
// the list kept in data/tads is the one the real compiler has, and a name
// an author types that makes a library's identifier is numbered on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "creator_ui/tads/library_symbols.h"
#include "creator_ui/tads/preflight.h"
#include "creator_ui/tads/source.h"
#include "platform/process.h"
#include "support/shared_tools.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::tads {
namespace {

namespace fs = std::filesystem;

TEST(LibraryList, HoldsTheLibrarysObjectsMacrosAndProperties) {
    for (const char* name : {"libGlobal", "gActor", "location", "desc", "Thing", "dobjFor", "north"})
        EXPECT_TRUE(is_library_symbol(name)) << name;
    for (const char* name : {"cafTerrace", "oldMaud", "LibGlobal", "", "# The global names"})
        EXPECT_FALSE(is_library_symbol(name)) << name;

    // Taken for a new record, whose identifier is then numbered on; a
    // record that has one already is refused before the compiler runs.
    TadsProject project("/nowhere", "Library");
    const std::set<std::string> taken = taken_identifiers(project);
    EXPECT_TRUE(taken.contains(tads_identifier("lib global")));
    EXPECT_TRUE(taken.contains(tads_identifier("g actor")));
    project.rooms = {{.identifier = "hall", .name = "Hall"}};
    project.start_room = "hall";
    project.objects = {{.identifier = "libGlobal", .name = "lib global", .location = "hall"},
                       {.identifier = "lamp", .name = "lamp", .location = "hall"}};
    const std::vector<PreflightIssue> issues =
        check_generated_project(project, generate_source(project), generate_makefile(project));
    ASSERT_EQ(issues.size(), 1u) << format_preflight(issues);
    EXPECT_EQ(issues[0], (PreflightIssue{"error", "TADS identifier libGlobal is already a name in the TADS library; "
                                                  "close the project and open it again to give it another."}));
}

// The list against the library itself: a game built with the real t3make
// of the shared tools, with the library's headers and sources, writes every
// global name and macro the compiler knew. A difference names what to add
// or remove, and the fresh list is left in the build folder to copy over.
TEST(LibraryList, MatchesTheRealLibrary) {
    const auto tads3 = testing_support::shared_tool("tads3");
    if (!tads3) GTEST_SKIP() << testing_support::shared_tool_missing("tads3");
    testing_support::TempDir dir;
    const fs::path fixture = fs::path(QUILL_FIXTURES_DIR) / "tads_library_symbols";
    for (const char* file : {"symbols.t", "symbols.t3m"}) fs::copy_file(fixture / file, dir / file);
    fs::create_directories(dir / "obj");
    fs::create_directories(dir / "sym");

    platform::ProcessOptions options;
    options.working_folder = dir.path();
    options.merge_stderr = true;
    options.stdin_from_null = true;
    std::string built;
    {
        platform::Process compiler({(*tads3 / "bin" / "t3make").string(), "-d", "-a", "-f", "symbols.t3m"}, options);
        while (auto chunk = compiler.read_stdout()) built += *chunk;
        ASSERT_EQ(compiler.wait(), 0) << built;
    }
    std::string said;
    {
        platform::ProcessOptions play = options;
        play.merge_stderr = false;
        platform::Process engine({(fs::path(QUILL_BINARY_DIR) / "engines" / "t3run").string(), "symbols.t3"}, play);
        while (auto chunk = engine.read_stdout()) said += *chunk;
        engine.wait();
    }

    std::set<std::string> known;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.starts_with("SYM ")) continue;
        const std::string name = line.substr(4);
        // Only names an identifier of ours could be; the game's own left out.
        if (!preflight::_IDENTIFIER().fullmatch(name) || name.starts_with("quillDump")) continue;
        known.insert(name);
    }
    ASSERT_GT(known.size(), 1000u) << said.substr(0, 2000);
    // The compiler's clock macros are in its symbol table in some runs and
    // not in others; the list keeps both.
    for (const char* clock : {"__DATE__", "__TIME__"}) known.insert(clock);

    std::set<std::string> listed(library_symbols().begin(), library_symbols().end());
    std::vector<std::string> missing, stale;
    std::set_difference(known.begin(), known.end(), listed.begin(), listed.end(), std::back_inserter(missing));
    std::set_difference(listed.begin(), listed.end(), known.begin(), known.end(), std::back_inserter(stale));
    if (!missing.empty() || !stale.empty()) {
        const fs::path fresh = fs::path(QUILL_BINARY_DIR) / "library_symbols.txt";
        std::ifstream old(fs::path(QUILL_SOURCE_DIR) / "data" / "tads" / "library_symbols.txt");
        std::ofstream out(fresh);
        for (std::string line; std::getline(old, line) && line.starts_with("#");) out << line << '\n';
        for (const std::string& name : known) out << name << '\n';
        ADD_FAILURE() << missing.size() << " name(s) missing from the list (the first: "
                      << (missing.empty() ? "" : missing.front()) << "), " << stale.size()
                      << " the library no longer has (the first: " << (stale.empty() ? "" : stale.front())
                      << "). The list as the library has it is in " << fresh.string()
                      << ": copy it to data/tads/library_symbols.txt.";
    }
}

}  // namespace
}  // namespace quill::creator_ui::tads
