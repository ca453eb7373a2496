#pragma once
// Turning the open TADS 3 project into a game: save, the structural check
// of the generated files, the compiler's location (remembered, detected or
// chosen), the compiler run in the project folder, the results, and the
// game handed to the player or packed with a read-me into a release
// archive. Without the toolkit: every question and box goes through the
// Prompter, the results through TadsDialogs, the status line through the
// view. GUI thread only; a build blocks its caller until the compiler ends
// or its time limit stops it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/common/callbacks.h"
#include "creator_ui/common/compiler_run.h"
#include "creator_ui/tads/model.h"
#include "creator_ui/tads/workspace.h"
#include "services/prompter.h"

namespace quill::creator_ui::tads {

inline constexpr const char* TADS_BUILD_FAILED_CAPTION = "TADS build failed";
inline constexpr const char* TADS_BUILD_SUCCEEDED_CAPTION = "TADS build succeeded";
inline constexpr const char* TADS_PREFLIGHT_CAPTION = "TADS preflight failed";
inline constexpr const char* T3MAKE_NOT_FOUND_CAPTION = "TADS compiler not found";
inline constexpr const char* WRONG_COMPILER_CAPTION = "Wrong compiler file";
inline constexpr const char* RELEASE_FAILED_CAPTION = "Could not create TADS release";
inline constexpr const char* RELEASE_CREATED_CAPTION = "TADS release created";

// The compiler chooser's message, which also names it.
inline constexpr const char* T3MAKE_CHOOSER_MESSAGE = "Locate the TADS 3 compiler (t3make)";

// The chooser's filters: the compiler by name in any letter case, then all files.
std::string t3make_wildcard();

// Whether the file's name is the compiler's, compared without regard to
// letter case.
bool is_t3make_name(const std::filesystem::path& file);

// How long the compiler may take to answer what it is.
inline constexpr std::chrono::milliseconds T3MAKE_PROBE_LIMIT{10000};

// Why the program is not the TADS 3 compiler, as one sentence, or nothing
// when it answers as t3make does: asked for its help ("-help"), it prints
// t3make's usage line. The sentence says what it did instead: that it
// could not be run, did not answer in time, or what it printed and its
// exit code.
std::optional<std::string> t3make_refusal(const std::filesystem::path& program,
                                          std::chrono::milliseconds limit = T3MAKE_PROBE_LIMIT);

// What looks missing beside the compiler: the system library and the Adv3
// library, looked for in its folder and that folder's parent (and, under
// the parent, where a packaged install keeps them); or that the compiler
// itself is missing. Empty when all is there.
std::vector<std::string> _tads_toolchain_notes(const std::filesystem::path& compiler);

// The release archive's README.txt: the title, the author line ("by " and
// the author, or nothing) and two sentences on playing it; trimmed, with
// one final line feed.
std::string tads_readme_text(const std::string& title, const std::string& author);

class TadsBuilder {
public:
    // Everything is kept by reference and must outlive the builder. save
    // writes the project and its generated files, telling its own failure,
    // and says whether it succeeded. data_directory holds the remembered
    // compiler location; play_game, when set, is handed the built game.
    TadsBuilder(TadsProject& project, Prompter& prompter, TadsDialogs& dialogs, TadsWorkspaceView& view,
                std::function<bool()> save, const std::filesystem::path& data_directory,
                const PlayGameCallback& play_game);

    // How long the compiler may run before its process group is stopped.
    std::chrono::milliseconds time_limit = BUILD_TIME_LIMIT;

    // A release build; the game's path after a success, nothing otherwise.
    std::optional<std::filesystem::path> build();
    // The same with the compiler's debug option.
    std::optional<std::filesystem::path> build_debug();
    // A release build, then the game to the player, only after a success
    // and once the results have been closed.
    void build_and_play();
    // A release build, then Release/<safe title>.zip holding the game and
    // README.txt; an earlier archive of that name is replaced whole, or left
    // whole when writing fails.
    void create_release_package();

    // The build itself. Every failure is told, and ends it with nothing.
    std::optional<std::filesystem::path> _run_build(bool debug = false);
    // The remembered compiler when its file is there, else the detected one,
    // which is then remembered. Raises IoError when remembering fails.
    std::optional<std::filesystem::path> _find_t3make();
    // Asks the user for the compiler and remembers it once it has answered
    // as t3make does (t3make_refusal); nothing after Cancel, for a file of
    // another name or for a program that does not answer so, which is told
    // and not remembered. Raises IoError when remembering fails.
    std::optional<std::filesystem::path> _choose_t3make();
    // The Build menu's choice of the compiler, at any time: a program that
    // answers as t3make does replaces the remembered one, and the status
    // line says which; any other leaves it as it was.
    void choose_compiler();
    // Counts the parsed problems and shows the results dialog; after a
    // failure its summary names the compiler that ran, what it lacks beside
    // it, and the command that chooses another.
    void _show_build_results(bool success, const std::string& raw_output, int return_code,
                             const std::filesystem::path& compiler);

private:
    void _fail(const std::string& text, const char* caption);

    TadsProject& _project;
    Prompter& _prompter;
    TadsDialogs& _dialogs;
    TadsWorkspaceView& _view;
    std::function<bool()> _save;
    const std::filesystem::path& _data_directory;
    const PlayGameCallback& _play_game;
};

}  // namespace quill::creator_ui::tads
