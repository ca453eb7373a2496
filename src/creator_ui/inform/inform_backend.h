#pragma once
// Finding the Inform toolchain and running it on a project folder.
//
// A toolchain comes from an installed distribution (translation to Inform 6,
// then compilation), from a manifest that names a pipeline of programs or one
// command template, or from a bare compiler found by name, which cannot be
// run. Discovery only looks at the disk; the build runner runs the programs
// one after the other on the caller's thread and turns every failure into a
// BuildResult. Manifests are read only from the folders the caller names
// (the program and save folders), never from a project: projects are shared
// between people, and a manifest decides which programs run.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/common/compiler_run.h"
#include "creator_ui/common/toolchain_preferences.h"
#include "util/json_file.h"

namespace quill::creator_ui {

// The file names tried for a bare compiler, in this order.
inline constexpr const char* COMPILER_NAMES[] = {"inbuild", "inform7", "inform", "ni"};

// The manifest names for Glulx and for Z-machine version 8 builds.
inline constexpr const char* TOOLCHAIN_MANIFEST = "toolchain.json";
inline constexpr const char* TOOLCHAIN_MANIFEST_Z8 = "toolchain-z8.json";

// What a manifest's "output" and a bare compiler's output default to.
inline constexpr const char* DEFAULT_OUTPUT = "Build/output.ulx";
// What a single-command manifest's "compiler" defaults to.
inline constexpr const char* DEFAULT_MANIFEST_COMPILER = "inform7";

// One program run of a pipeline.
struct InformBuildStep {
    std::string name;                    // heads the step's output and names it in failure messages
    std::filesystem::path executable;
    std::vector<std::string> arguments;  // templates that may hold placeholders
};

// A runnable toolchain in one of three shapes: a pipeline (steps, no
// command), a single command (command, no steps) or a bare compiler (neither).
struct InformToolchain {
    std::filesystem::path compiler;     // the first step's program, the command's compiler, or the bare compiler
    std::vector<std::string> command;   // the single-command template, program first
    std::filesystem::path output_file;  // relative only when no project folder was given
    std::vector<InformBuildStep> steps;
    std::optional<std::filesystem::path> manifest_path;  // nothing for distributions and bare compilers
};

// The folders searched under one root: the root, engines, inform, engines/inform.
std::vector<std::filesystem::path> _candidate_directories(const std::filesystem::path& root);

// A manifest's "output" as a path: DEFAULT_OUTPUT for an empty or missing
// value (null, false, 0, "" and empty containers count as missing); a
// relative path is joined to the project folder when one is given.
std::filesystem::path _resolve_output(const std::optional<std::filesystem::path>& project_root,
                                      const ordered_json& value);

// The toolchain a manifest describes, or nothing when it describes no usable
// one (a step without a program, a program that is missing, no command).
// Raises IoError when the file cannot be read and ValueError when it is not
// UTF-8, not JSON or not a JSON object; the message says which.
std::optional<InformToolchain> _load_manifest(const std::filesystem::path& manifest,
                                              const std::optional<std::filesystem::path>& project_root);

// Where a release build writes its game, under the project folder, apart
// from the game every build for testing writes.
inline constexpr const char* RELEASE_BUILD_FOLDER = "Build/Release";

// The two-step pipeline of the distribution in `directory` ("z8" selects the
// Z-machine form, anything else Glulx), or nothing when the folder lacks
// either program or the Internal folder. A build for testing keeps Inform's
// debugging commands and run-time checks; a release build (`release`) has
// neither, and writes its game into RELEASE_BUILD_FOLDER, which must exist.
std::optional<InformToolchain> toolchain_from_inform_distribution(
    const std::filesystem::path& directory,
    const std::optional<std::filesystem::path>& project_root = std::nullopt,
    const std::string& output_format = "glulx", bool release = false);

// The first usable toolchain under the roots, in order, each root's
// candidate folders in order: a folder's manifest when it holds one (an
// unreadable or unusable manifest is passed over, and the compiler names are
// then not tried there), otherwise a bare compiler. Nothing when none is found.
std::optional<InformToolchain> find_toolchain(const std::vector<std::filesystem::path>& search_roots,
                                              const std::optional<std::filesystem::path>& project_root = std::nullopt,
                                              const std::string& manifest_name = TOOLCHAIN_MANIFEST);

// Why no toolchain was found, in one text for the user: what is wrong with
// the first "toolchain.json" under the roots, or that there is none.
std::string describe_toolchain_problem(const std::vector<std::filesystem::path>& search_roots);

// ---------------------------------------------------------------- building

// Each part with "{compiler}", "{toolchain}", "{project}", "{source}",
// "{output}" and "{build}" replaced, in that order (text one replacement
// brings in is subject to the later ones). {compiler} is `executable`,
// {toolchain} its folder, {source} Source/story.ni and {build} Build in the
// project folder.
std::vector<std::string> _replace_placeholders(const std::vector<std::string>& parts,
                                               const std::filesystem::path& executable,
                                               const std::filesystem::path& project_root,
                                               const std::filesystem::path& output);

// Runs the command in the project folder, both streams captured, and decodes
// them (invalid UTF-8 replaced, line ends made "\n"). Raises quill::Error when
// the program cannot be started or runs past `limit` (it is then killed with
// everything it started).
RunOutput _run(const std::vector<std::string>& command, const std::filesystem::path& project_root,
               std::chrono::seconds limit = BUILD_TIME_LIMIT);

// Runs the toolchain on the project folder; returns when every program it
// started has ended. A game file left unchanged from before the build (same
// time and size) is not taken as this build's game. Never raises.
BuildResult build_project(const InformToolchain& toolchain, const std::filesystem::path& project_root,
                          std::chrono::seconds limit = BUILD_TIME_LIMIT);

}  // namespace quill::creator_ui
