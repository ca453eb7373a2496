#pragma once
// A plain-text report about the installation and the current run, for
// support: versions, folders, supported formats, the interpreters with their
// digests, the Glulx facilities, the catalogues and the latest runtime
// problems. It reads files and changes nothing; the caller decides where the
// report goes.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// How many of the latest runtime problems the report lists.
inline constexpr std::size_t DIAGNOSTICS_ERROR_LINES = 20;

// The whole report, lines joined by "\n" with one more after the last.
// `errors` are the runtime problems, oldest first. `toolkit_version` is the
// GUI toolkit's version text (wxWidgets' own), which only the GUI side can
// ask for; without it the toolkit line says the version is unavailable.
// File-system problems with engines and catalogues become report lines;
// nothing is thrown for them.
std::string build_diagnostics(const std::filesystem::path& app_directory,
                              const std::filesystem::path& save_directory,
                              const std::filesystem::path& catalogs_directory,
                              const std::filesystem::path& recent_path,
                              const std::filesystem::path& settings_path,
                              const std::vector<std::string>& errors,
                              const std::optional<std::string>& toolkit_version = std::nullopt);

}  // namespace quill
