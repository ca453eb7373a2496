#pragma once
// Opening a catalogue game: a single story file downloaded into the save
// directory, or a ZIP package downloaded into its "packages" folder,
// inspected, its game chosen, the chosen part of it extracted flat into the
// catalogue games folder, and the game started. The decisions live here,
// free of the GUI toolkit; the main window gives it its dialogs.
//
// Downloads are reused only while they are known to come from the same
// address: each keeps its address in a small file beside it. A download
// never takes the place of a file that did not come from its address, and
// is kept only when it is whole. A package's members are extracted once: a
// record beside the package names the file each went to, and opening the
// entry again uses that file as it stands.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/catalog_package.h"
#include "services/catalogues.h"

namespace quill {

class Prompter;

// Any text as a file name every system accepts: the characters that
// INVALID_FILENAME matches become "_", white space goes from both ends and
// full stops from the end; "downloaded-game" when nothing is left.
std::string safe_filename(std::string_view value);

// The file beside a download that remembers where it came from.
std::filesystem::path download_source_file(const std::filesystem::path& download);
// Whether the file has to be fetched from uri: it is missing, came from
// another address, or from one that was never remembered.
bool needs_download(const std::filesystem::path& download, const std::string& uri);
// Where a story downloaded from uri is put in folder: under `name` (a safe
// file name), or the first numbered name ("tiny (2).z5") that is free or
// already holds the file from that address. A name taken by anything else,
// or one of the program's own (program_file_name), is never chosen.
std::filesystem::path download_destination(const std::filesystem::path& folder, const std::string& name,
                                           const std::string& uri);
// Removes a download and the record of its address; what cannot be removed stays.
void discard_download(const std::filesystem::path& download);
// Remembers beside the file that it came from uri. Throws IoError.
void remember_download_source(const std::filesystem::path& download, const std::string& uri);
// The record beside a downloaded package of the members extracted from it
// and the file each went to.
std::filesystem::path extracted_members_file(const std::filesystem::path& archive);
// Adds to that record the members just extracted (each name with its file),
// for the package downloaded from uri. Throws IoError.
void remember_extracted(const std::filesystem::path& archive, const std::string& uri,
                        const std::map<std::string, std::filesystem::path>& extracted);
// The file in folder that an earlier opening extracted from the package at
// `archive`, downloaded from uri, for `member`, when it is still there,
// `size` bytes long; nothing otherwise.
std::optional<std::filesystem::path> extracted_before(const std::filesystem::path& archive,
                                                      const std::filesystem::path& folder, const std::string& uri,
                                                      const std::string& member, std::uint64_t size);

// What opening a catalogue game needs of the window around it.
struct CatalogOpeningDialogs {
    // Message boxes and the list chooser.
    Prompter* prompter = nullptr;
    // The download dialog: 1 finished, -1 failed (the user has been told), 0 closed.
    std::function<int(const std::filesystem::path& destination, const std::string& uri)> download;
    // The package contents dialog: its retention value when it ends with
    // OK, nothing otherwise.
    std::function<std::optional<std::string>(const std::string& selected_game,
                                             const std::vector<PackageMember>& members)>
        zip_contents;
    // Starts the story file in the game screen.
    std::function<void(const std::filesystem::path& game_path)> launch_game;
};

class CatalogGameOpener {
public:
    // save_directory: where direct downloads go and whose "packages" folder
    // holds packages; games_directory gives the folder for extracted games.
    CatalogGameOpener(std::filesystem::path save_directory, std::function<std::filesystem::path()> games_directory,
                      CatalogOpeningDialogs dialogs);

    // Downloads (unless already present from the same address) and starts
    // the game, or hands a package to _open_catalog_zip. Failures are told
    // to the user; only a folder that cannot be created is thrown (IoError).
    void open_catalog_game(const CatalogGame& game);
    void _open_catalog_zip(const CatalogGame& game);

    // "Z-machine game", "Glulx game", "TADS game" or "playable game".
    static std::string _member_format_label(std::string_view game_format);

private:
    // What is wrong with a downloaded file, or nothing when it is whole.
    using DownloadCheck = std::function<std::optional<std::string>(const std::filesystem::path&)>;
    // Fetches the file unless it is present, whole, from the same address.
    // A download that fails the check is removed, nothing is remembered of
    // it and the user is told why. False when there is nothing to open (the
    // user has been told why, if anything).
    bool _fetch(const std::filesystem::path& destination, const std::string& uri, const DownloadCheck& check);
    void _error(const std::string& message, const std::string& title);

    std::filesystem::path _save_directory;
    std::function<std::filesystem::path()> _games_directory;
    CatalogOpeningDialogs _dialogs;
};

}  // namespace quill
