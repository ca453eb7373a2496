/*
 * Picks the interpreter for a story file and builds the adapter that drives it. Creation first
 * settles on a kind and an executable path, from the folded suffix and, for the two ambiguous
 * Blorb suffixes, from the file's content; the kind then selects which callbacks are handed on and
 * which factory is called. Content detection checks the Blorb header, then follows the resource
 * index, and scans the whole file only when the index gives no answer. Those steps share one input
 * stream, so its position and error flags pass from one to the next. A separate probe reads the
 * start of an interpreter file to learn how it breaks lines.
 */
#include "adapters/registry.h"
#include "util/files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "adapters/frotz.h"
#include "adapters/tads.h"
#include "adapters/glulx.h"
#include "adapters/story_check.h"
#include "util/errors.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

template <std::size_t N>
bool in_table(const char* const (&table)[N], std::string_view folded_suffix) {
    // Comparing with a string_view compares the characters, not the pointers. The match is exact,
    // so the suffix must be folded beforehand to fit the lower-case tables.
    return std::any_of(std::begin(table), std::end(table),
                       [&](const char* member) { return folded_suffix == member; });
}

std::string kind_description(AdapterKind kind) {
    switch (kind) {
        case AdapterKind::FROTZ: return "Z-machine";
        case AdapterKind::TADS: return "TADS";
        case AdapterKind::REMGLK: return "Glulx";
    }
    // Reached only by a value outside the enumeration; the word still fits the error sentence, as
    // in "cannot run these games".
    return "these";
}

}  // namespace

fs::path engines_directory(const fs::path& application_directory) { return application_directory / ENGINES_FOLDER; }

LineEnds interpreter_line_ends(const fs::path& executable) {
    // A launcher is a few short lines; a program's first bytes are enough to
    // tell it is none.
    char head[256];
    std::ifstream in(executable, std::ios::binary);
    // A file shorter than the array puts the stream in a failed state, but gcount still tells how
    // many bytes arrived. One that could not be opened gives 0, so no line feed is found and the
    // answer is WRAPPED.
    in.read(head, sizeof head);
    const std::string_view start(head, static_cast<std::size_t>(in.gcount()));
    const std::size_t first_end = start.find('\n');
    if (first_end == std::string_view::npos) return LineEnds::WRAPPED;
    std::string_view second = start.substr(first_end + 1);
    // Without a second line feed, find gives npos and substr keeps the whole rest, so a mark on an
    // unterminated last line still counts.
    second = second.substr(0, second.find('\n'));
    if (second.ends_with('\r')) second.remove_suffix(1);
    return second == ENGINE_LAUNCHER_MARK ? LineEnds::PARAGRAPHS : LineEnds::WRAPPED;
}

const char* adapter_kind_name(AdapterKind kind) {
    switch (kind) {
        case AdapterKind::FROTZ: return "FrotzAdapter";
        case AdapterKind::TADS: return "TadsAdapter";
        case AdapterKind::REMGLK: return "RemGlkAdapter";
    }
    return "GameAdapter";
}

// The kinds overlap: ".blb" and ".blorb" are in both the Frotz and the RemGlk table, so true here
// does not mean that this kind will be chosen. The order of tests in choose_engine settles that.
bool adapter_supports(AdapterKind kind, const fs::path& game_path) {
    std::string suffix = folded_story_suffix(game_path);
    switch (kind) {
        case AdapterKind::FROTZ: return in_table(FROTZ_EXTENSIONS, suffix);
        case AdapterKind::TADS: return in_table(TADS_EXTENSIONS, suffix);
        case AdapterKind::REMGLK: return in_table(REMGLK_EXTENSIONS, suffix);
    }
    return false;
}

AdapterFactories default_adapter_factories() {
    AdapterFactories factories;
    // Each adapter kind's unit sets its factory here.
    factories.frotz = [](const fs::path& executable, const AdapterCallbacks& callbacks) -> std::unique_ptr<GameAdapter> {
        return std::make_unique<FrotzAdapter>(executable, callbacks.on_output, callbacks.on_exit, callbacks.on_status,
                                              callbacks.on_input_mode);
    };
    factories.tads = [](const fs::path& executable, const AdapterCallbacks& callbacks) -> std::unique_ptr<GameAdapter> {
        return std::make_unique<TadsAdapter>(executable, callbacks.on_output, callbacks.on_exit, callbacks.on_input_mode);
    };
    factories.remglk = [](const fs::path& executable, const AdapterCallbacks& c) -> std::unique_ptr<GameAdapter> {
        return std::make_unique<RemGlkAdapter>(executable, c.on_output, c.on_exit, c.on_status, c.on_input_mode,
                                               c.on_file_prompt, c.on_hyperlinks);
    };
    return factories;
}

// Inside the initializers the argument is the parameter, which has the member's name; it has been
// moved from afterwards, so code added to the body would see the emptied parameter unless it
// writes this->.
AdapterRegistry::AdapterRegistry(fs::path application_directory, AdapterFactories factories)
    : application_directory(std::move(application_directory)), _factories(std::move(factories)) {}

fs::path AdapterRegistry::_engine(const std::string& filename) const {
    return engines_directory(application_directory) / filename;
}

fs::path AdapterRegistry::_frotz_engine() const {
    fs::path modern = _engine(FROTZ_ENGINE);
    fs::path fallback = _engine(FROTZ_32BIT_ENGINE);
    if (is_32bit_windows()) return is_file(fallback) ? fallback : modern;
    // With neither there, the launcher the build writes is the one named.
    return is_file(modern) || !is_file(fallback) ? modern : fallback;
}

fs::path AdapterRegistry::_tads_engine(const std::string& folded_suffix) const {
    if (folded_suffix == ".gam") {
        for (const char* name : {TADS2_ENGINE, TADS2_OLDER_ENGINE}) {
            fs::path candidate = _engine(name);
            if (is_file(candidate)) return candidate;
        }
        // With neither runner present the preferred name is returned all the same, so the caller
        // gets a path that does not exist rather than an error.
        return _engine(TADS2_ENGINE);
    }
    return _engine(TADS3_ENGINE);
}

EngineChoice AdapterRegistry::choose_engine(const fs::path& game_path) const {
    std::string suffix = folded_story_suffix(game_path);
    std::optional<std::string> detected;
    if (in_table(BLORB_SUFFIXES, suffix)) detected = detect_blorb_format(game_path);

    // An empty optional equals no string, so an undetected Blorb fails this test and, not being in
    // GLULX_SUFFIXES, the second one too. It then reaches Frotz, whose table holds both suffixes:
    // "game.blorb" without any mark runs as Z-machine. Glulx must be tested first, or Frotz would
    // claim every ".blorb".
    if (detected == "glulx" || (!detected && in_table(GLULX_SUFFIXES, suffix))) {
        return {AdapterKind::REMGLK, _engine(GLULX_ENGINE)};
    }
    if (detected == "zcode" || adapter_supports(AdapterKind::FROTZ, game_path)) {
        return {AdapterKind::FROTZ, _frotz_engine()};
    }
    if (adapter_supports(AdapterKind::TADS, game_path)) {
        return {AdapterKind::TADS, _tads_engine(suffix)};
    }
    throw ValueError(unplayable_suffix_sentence(game_path));
}

std::unique_ptr<GameAdapter> AdapterRegistry::create_for(const fs::path& game_path, OutputCallback on_output,
                                                         ExitCallback on_exit, StatusCallback on_status,
                                                         InputModeCallback on_input_mode,
                                                         FilePromptCallback on_file_prompt,
                                                         HyperlinksCallback on_hyperlinks) const {
    EngineChoice choice = choose_engine(game_path);
    AdapterCallbacks callbacks;
    callbacks.on_output = std::move(on_output);
    callbacks.on_exit = std::move(on_exit);
    // Stays null if no case matches, which the check after the switch reports together with an
    // empty factory.
    const AdapterFactory* factory = nullptr;
    switch (choice.kind) {
        case AdapterKind::REMGLK:
            callbacks.on_status = std::move(on_status);
            callbacks.on_input_mode = std::move(on_input_mode);
            callbacks.on_file_prompt = std::move(on_file_prompt);
            callbacks.on_hyperlinks = std::move(on_hyperlinks);
            factory = &_factories.remglk;
            break;
        case AdapterKind::FROTZ:
            callbacks.on_status = std::move(on_status);
            callbacks.on_input_mode = std::move(on_input_mode);
            factory = &_factories.frotz;
            break;
        case AdapterKind::TADS:
            callbacks.on_input_mode = std::move(on_input_mode);
            factory = &_factories.tads;
            break;
    }
    if (!factory || !*factory) {
        throw StateError("This copy of Quillmere cannot run " + kind_description(choice.kind) +
                         " games: its adapter for them is missing.");
    }
    return (*factory)(choice.executable, callbacks);
}

bool is_32bit_windows() { return false; }

namespace {

using Mark = std::array<char, 4>;
constexpr Mark FORM = {'F', 'O', 'R', 'M'};
constexpr Mark IFRS = {'I', 'F', 'R', 'S'};
constexpr Mark RIDX = {'R', 'I', 'd', 'x'};
constexpr Mark EXEC = {'E', 'x', 'e', 'c'};
constexpr Mark ZCOD = {'Z', 'C', 'O', 'D'};
constexpr Mark GLUL = {'G', 'L', 'U', 'L'};

bool is_mark(const char* bytes, const Mark& mark) { return std::memcmp(bytes, mark.data(), mark.size()) == 0; }

// The bytes are read as unsigned so that values from 0x80 up are not sign-extended, and widened
// before the shift. The bytes 00 00 01 2C give 256 + 44 = 300.
std::uint32_t big_endian(const char* bytes) {
    auto b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

bool read_at(std::ifstream& in, std::uint64_t offset, char* out, std::size_t count) {
    // An earlier short read leaves the fail flag set, and seekg does nothing on a failed stream.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return false;
    in.read(out, static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

// The format the index's executable entry points at, or nothing when the
// index is missing, inconsistent with the file, or points elsewhere.
std::optional<std::string> format_from_index(std::ifstream& in, std::uint64_t file_size) {
    char header[12];
    // The first chunk follows the 12-byte file header. Success leaves the stream at offset 24,
    // where the first entry starts, and the loop below reads on from there.
    if (!read_at(in, 12, header, sizeof header) || !is_mark(header, RIDX)) return std::nullopt;
    std::uint64_t length = big_endian(header + 4);
    std::uint64_t count = big_endian(header + 8);
    // The chunk's data starts at offset 20 and holds a 4-byte count, then 12 bytes per entry: a
    // length of 28 allows at most (28 - 4) / 12 = 2. Testing for less than 4 first keeps the
    // unsigned subtraction from wrapping.
    if (length < 4 || 20 + length > file_size || count > (length - 4) / 12) return std::nullopt;
    char entry[12];
    for (std::uint64_t i = 0; i < count; ++i) {
        in.read(entry, sizeof entry);
        if (in.gcount() != sizeof entry) return std::nullopt;
        if (!is_mark(entry, EXEC)) continue;
        std::uint64_t start = big_endian(entry + 8);
        char type[4];
        // Seeking away does not disturb the walk through the entries, since every path from here
        // returns: the first "Exec" entry alone decides.
        if (start + 8 > file_size || !read_at(in, start, type, sizeof type)) return std::nullopt;
        if (is_mark(type, GLUL)) return "glulx";
        if (is_mark(type, ZCOD)) return "zcode";
        return std::nullopt;
    }
    return std::nullopt;
}

// "GLUL" anywhere wins; "ZCOD" anywhere comes next. Three bytes are carried
// from piece to piece so that a mark across a boundary is found.
std::optional<std::string> format_from_marks(std::ifstream& in) {
    in.clear();
    in.seekg(0);
    std::string window;
    window.reserve(BLORB_SCAN_PIECE + 3);
    std::string piece(BLORB_SCAN_PIECE, '\0');
    bool saw_zcode = false;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        window.append(piece, 0, got);
        std::string_view view(window);
        if (view.find(std::string_view(GLUL.data(), 4)) != std::string_view::npos) return "glulx";
        // Only remembered, because a "GLUL" in a later piece still takes precedence.
        if (!saw_zcode && view.find(std::string_view(ZCOD.data(), 4)) != std::string_view::npos) saw_zcode = true;
        // Three bytes cannot hold a whole mark, yet complete a split one: "GL" at the end of one
        // piece meets "UL" at the start of the next.
        if (window.size() > 3) window.erase(0, window.size() - 3);
    }
    // After a read error the rest is unknown and could hold "GLUL", so a "ZCOD" already seen is
    // not reported.
    if (in.bad()) return std::nullopt;
    return saw_zcode ? std::optional<std::string>("zcode") : std::nullopt;
}

}  // namespace

std::optional<std::string> detect_blorb_format(const fs::path& path) {
    std::error_code ec;
    // The error_code overloads report a missing or unreadable path through their result instead of
    // throwing.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::uint64_t file_size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    char header[12];
    if (!read_at(in, 0, header, sizeof header)) return std::nullopt;
    if (!is_mark(header, FORM) || !is_mark(header + 8, IFRS)) return std::nullopt;
    // The index goes first because the scan takes the marks wherever they occur, even inside the
    // data of some other resource.
    if (auto indexed = format_from_index(in, file_size)) return indexed;
    return format_from_marks(in);
}

}  // namespace quill
