#pragma once
// Which adapter kind runs a story file, with which interpreter program, and
// the building of that adapter. The only place that knows the engines folder
// and the interpreters' file names; the about box and the diagnostics report
// list the same files through ENGINE_FILES.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "adapters/base.h"
#include "adapters/output_parser.h"

namespace quill {

// Interpreters are looked for here and nowhere else: no search path, no
// setting, no fallback elsewhere.
inline constexpr const char* ENGINES_FOLDER = "engines";

// The interpreter programs' file names in the engines folder.
inline constexpr const char* FROTZ_ENGINE = "dfrotz";
inline constexpr const char* FROTZ_32BIT_ENGINE = "dfrotz32";
inline constexpr const char* GLULX_ENGINE = "remglk-glulxe";
inline constexpr const char* TADS3_ENGINE = "t3run";
inline constexpr const char* TADS2_ENGINE = "tr32";
inline constexpr const char* TADS2_OLDER_ENGINE = "t23run";

struct EngineFile {
    const char* label;
    const char* file_name;
    // The about box lists one TADS 2 runner only, although the registry
    // runs TADS 2 games with either.
    bool in_about_box;
};

// Every interpreter file, in the order the about box and the diagnostics
// report list them.
inline constexpr EngineFile ENGINE_FILES[] = {
    {"Z-machine, modern", FROTZ_ENGINE, true},
    {"Z-machine, 32-bit fallback", FROTZ_32BIT_ENGINE, true},
    {"Glulx", GLULX_ENGINE, true},
    {"TADS 3", TADS3_ENGINE, true},
    {"TADS 2", TADS2_ENGINE, true},
    {"TADS 2, older filename", TADS2_OLDER_ENGINE, false},
};

// The second line of a launcher that the program folder's build writes into
// the engines folder; an interpreter put there by hand has no such line.
inline constexpr std::string_view ENGINE_LAUNCHER_MARK = "# Quillmere engine launcher";

// How the interpreter at `executable` breaks its lines: our launchers run the
// engine fronts, which write one line per paragraph; anything else (Debian's
// dfrotz, a runner put in place by hand) is taken to wrap its text to a
// terminal's width. Reads the start of the file; one that cannot be read
// counts as wrapping.
LineEnds interpreter_line_ends(const std::filesystem::path& executable);

// The engines folder of a program folder.
std::filesystem::path engines_directory(const std::filesystem::path& application_directory);

enum class AdapterKind { FROTZ, TADS, REMGLK };

// The kind's class name: "FrotzAdapter", "TadsAdapter" or "RemGlkAdapter".
const char* adapter_kind_name(AdapterKind kind);

// The story suffixes each kind takes (compared case-folded); each kind's
// `supports` answers from its table through adapter_supports.
inline constexpr const char* FROTZ_EXTENSIONS[] = {".z1", ".z2", ".z3", ".z4",  ".z5",   ".z6",
                                                   ".z7", ".z8", ".blb", ".blorb", ".zblorb"};
inline constexpr const char* TADS_EXTENSIONS[] = {".t3", ".gam"};
inline constexpr const char* REMGLK_EXTENSIONS[] = {".ulx", ".blorb", ".blb", ".gblorb", ".glb"};

// Suffixes whose file content decides the format, and those that are Glulx
// without a look at the content.
inline constexpr const char* BLORB_SUFFIXES[] = {".blb", ".blorb"};
inline constexpr const char* GLULX_SUFFIXES[] = {".ulx", ".gblorb", ".glb"};

// True when the kind takes the story file, judged by its suffix in any letter case.
bool adapter_supports(AdapterKind kind, const std::filesystem::path& game_path);

// The six callbacks of the session. on_output and on_exit are required; an
// empty function is an absent optional one, for which the kind puts an
// operation that does nothing.
struct AdapterCallbacks {
    OutputCallback on_output;
    ExitCallback on_exit;
    StatusCallback on_status;
    InputModeCallback on_input_mode;
    FilePromptCallback on_file_prompt;
    HyperlinksCallback on_hyperlinks;
};

// Builds a new, unstarted adapter of one kind from its interpreter's path.
// The callbacks it is given hold only those the kind takes: Frotz gets
// output, exit, status and input mode; TADS output, exit and input mode;
// RemGlk all six.
using AdapterFactory = std::function<std::unique_ptr<GameAdapter>(const std::filesystem::path& executable,
                                                                  const AdapterCallbacks& callbacks)>;

struct AdapterFactories {
    AdapterFactory frotz;
    AdapterFactory tads;
    AdapterFactory remglk;
};

// The factories of the adapter kinds this program holds. A kind without one
// makes create_for fail with a StateError that names the missing kind.
AdapterFactories default_adapter_factories();

struct EngineChoice {
    AdapterKind kind;
    std::filesystem::path executable;
};

class AdapterRegistry {
public:
    // Stores the program folder; checks nothing.
    explicit AdapterRegistry(std::filesystem::path application_directory,
                             AdapterFactories factories = default_adapter_factories());

    // A new adapter for the story file, not started. Checks neither that the
    // story nor that the interpreter exists (the adapter's start does).
    // Throws ValueError "No installed engine supports .xyz." (or "… this
    // file." for a name without a suffix) when no kind takes the file.
    std::unique_ptr<GameAdapter> create_for(const std::filesystem::path& game_path, OutputCallback on_output,
                                            ExitCallback on_exit, StatusCallback on_status = {},
                                            InputModeCallback on_input_mode = {},
                                            FilePromptCallback on_file_prompt = {},
                                            HyperlinksCallback on_hyperlinks = {}) const;

    // The kind and interpreter create_for uses for the story file, with the
    // same failure. The engines folder and the story are looked at afresh at
    // every call, so an interpreter installed meanwhile counts at once.
    EngineChoice choose_engine(const std::filesystem::path& game_path) const;

    // The program folder; never changed.
    const std::filesystem::path application_directory;

private:
    // Return an engine from the single, user-facing engines folder.
    std::filesystem::path _engine(const std::string& filename) const;
    // Choose the appropriate Frotz executable for the operating system.
    std::filesystem::path _frotz_engine() const;
    std::filesystem::path _tads_engine(const std::string& folded_suffix) const;

    AdapterFactories _factories;
};

// Return true only when the Windows operating system itself is 32-bit.
// Never, here: the 32-bit Frotz is only the fallback when dfrotz is missing.
bool is_32bit_windows();

// The search for format marks in a Blorb without a usable resource index
// reads the file in pieces of this many bytes.
inline constexpr std::size_t BLORB_SCAN_PIECE = 64 * 1024;

// Return zcode or glulx for an executable Blorb, when detectable.
//
// The file must start with "FORM", four length bytes and "IFRS"; then the
// resource index (the first chunk, "RIdx") decides when its "Exec" entry
// points at a "ZCOD" or "GLUL" chunk. Without such an index, "GLUL" anywhere
// in the file gives "glulx", else "ZCOD" anywhere "zcode". Nothing when the
// file cannot be read, is not a Blorb or holds neither mark; never throws.
std::optional<std::string> detect_blorb_format(const std::filesystem::path& path);

}  // namespace quill
