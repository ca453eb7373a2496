/*
 * Takes a chosen catalogue entry to a story file on disk and launches it. A direct game file goes
 * into the save folder, is checked by _fetch and launched; a ZIP goes into the "packages" folder,
 * is inspected, and its chosen members are extracted into the games folder before the launch.
 * Small JSON records beside the downloads say which address a file came from and which members
 * were extracted, so a later opening can use them again. A record that is missing, damaged or for
 * another address only causes the work to be done again.
 */
#include "main/catalog_opening.h"

#include <algorithm>
#include <system_error>

#include "adapters/story_check.h"
#include "dialogs/package_contents.h"
#include "main/startup.h"
#include "services/prompter.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

const char* const ZIP_TITLE = "Catalogue ZIP";
const char* const SOURCE_SUFFIX = ".source.json";
// Both kinds of record keep the address under this key; under a changed key, files already kept
// would count as not downloaded.
const char* const SOURCE_KEY = "download_url";
const char* const MEMBERS_SUFFIX = ".members.json";
const char* const MEMBERS_KEY = "members";
// Past this many numbered names the folder is taken to refuse every name.
constexpr int MOST_NUMBERED_NAMES = 10000;
// The longest file name the file systems here take, in bytes; a numbered
// name needs room for " (99)".
constexpr std::size_t LONGEST_FILE_NAME = 255;
constexpr std::size_t NUMBER_ROOM = 5;

// The sentence for a catalogue file name too long to be a file's name, which
// it does not read out; nothing for one that fits.
std::optional<std::string> overlong_name(const std::string& name) {
    // The size is in bytes: 250 pass, as 250 + 5 is 255, and 251 are refused.
    if (name.size() + NUMBER_ROOM <= LONGEST_FILE_NAME) return std::nullopt;
    return "The catalogue gives this game a file name of " + std::to_string(text::length(name)) +
           " characters, longer than a file name may be here, so the game was not downloaded. The catalogue entry "
           "needs a shorter file name.";
}

// The names come out in archive order. With KEEP_RESOURCES the game is matched by name, so it
// stays even if likely_resource does not count it, and an unknown retention keeps the game alone.
std::vector<std::string> names_to_keep(const std::vector<PackageMember>& members, const std::string& selected_game,
                                       std::string_view retention) {
    std::vector<std::string> names;
    if (retention == KEEP_ALL) {
        for (const PackageMember& m : members) names.push_back(m.name);
    } else if (retention == KEEP_RESOURCES) {
        for (const PackageMember& m : members)
            if (m.name == selected_game || likely_resource(m)) names.push_back(m.name);
    } else {
        names.push_back(selected_game);
    }
    return names;
}

// The extension as the operating system's path rules give it, case-folded.
std::string file_extension(const fs::path& name) { return text::casefold(name.extension().string()); }

}  // namespace

// The text is made valid UTF-8 before the pattern runs over it. Dots at the end are dropped, so
// "cave.z5.." becomes "cave.z5", and "..", which would name the parent folder, becomes
// "downloaded-game".
std::string safe_filename(std::string_view value) {
    const std::string replaced = INVALID_FILENAME.replace(text::sanitize_utf8(value), "_");
    std::string name = text::strip(replaced);
    while (!name.empty() && name.back() == '.') name.pop_back();
    return name.empty() ? "downloaded-game" : name;
}

// The suffix is added to the whole name, not put in place of the extension: cave.z5 has
// cave.z5.source.json, so cave.z5 and cave.z8 do not share a record.
fs::path download_source_file(const fs::path& download) {
    fs::path record = download;
    record += SOURCE_SUFFIX;
    return record;
}

// Answers false only when the file exists and its record names exactly this address. A file that
// cannot be looked up counts as absent.
bool needs_download(const fs::path& download, const std::string& uri) {
    std::error_code ec;
    if (!fs::exists(download, ec)) return true;
    const std::optional<ordered_json> record = read_json(download_source_file(download));
    if (!record || !record->is_object()) return true;
    const auto found = record->find(SOURCE_KEY);
    return found == record->end() || !found->is_string() || found->get<std::string>() != uri;
}

// Tries the name itself, then numbered ones from 2 on. A taken name still serves when the file
// there came from the same address, so opening a game again finds its earlier download instead of
// making a second copy.
fs::path download_destination(const fs::path& folder, const std::string& name, const std::string& uri) {
    std::string candidate = name;
    for (int counter = 2;; ++counter) {
        const fs::path path = folder / candidate;
        if (!program_file_name(candidate)) {
            if (!name_taken(path)) return path;
            std::error_code ec;
            if (fs::is_regular_file(path, ec) && !needs_download(path, uri)) return path;
        }
        // Tested after the candidate was tried, so the plain name and the numbers 2 to 10000 all
        // get their turn.
        if (counter > MOST_NUMBERED_NAMES)
            throw IoError("No free name for this game's file could be found in " + folder.string() + ".");
        // Numbered from the original name each time, so the numbers do not pile up.
        candidate = numbered_name(name, counter);
    }
}

// Errors are ignored, as either file may be absent. Should the download itself resist removal,
// losing its record is enough to make needs_download ask for it again.
void discard_download(const fs::path& download) {
    std::error_code ignored;
    fs::remove(download, ignored);
    fs::remove(download_source_file(download), ignored);
}

// Call this only for a file that passed its check, since needs_download trusts the record from
// then on. A failed write is left to the caller, and _fetch carries on without the record.
void remember_download_source(const fs::path& download, const std::string& uri) {
    ordered_json record = ordered_json::object();
    record[SOURCE_KEY] = uri;
    write_json(download_source_file(download), record);
}

fs::path extracted_members_file(const fs::path& archive) {
    fs::path record = archive;
    record += MEMBERS_SUFFIX;
    return record;
}

namespace {

// The record of a package's extracted members, when it is one for uri.
std::optional<ordered_json> members_record(const fs::path& archive, const std::string& uri) {
    // A record that passes has an object under MEMBERS_KEY, which extracted_before relies on when
    // it reads that key with at().
    std::optional<ordered_json> record = read_json(extracted_members_file(archive));
    if (!record || !record->is_object()) return std::nullopt;
    const auto source = record->find(SOURCE_KEY);
    if (source == record->end() || !source->is_string() || source->get<std::string>() != uri) return std::nullopt;
    const auto members = record->find(MEMBERS_KEY);
    if (members == record->end() || !members->is_object()) return std::nullopt;
    return record;
}

}  // namespace

// Adds to the record of the same address and starts a new one for any other. If the game alone was
// extracted first and its resources later, the record then lists them all. Only the file name is
// stored, so the folder has to be given again at lookup.
void remember_extracted(const fs::path& archive, const std::string& uri,
                        const std::map<std::string, fs::path>& extracted) {
    ordered_json record = members_record(archive, uri).value_or(ordered_json::object());
    record[SOURCE_KEY] = uri;
    if (!record.contains(MEMBERS_KEY)) record[MEMBERS_KEY] = ordered_json::object();
    for (const auto& [member, file] : extracted) record[MEMBERS_KEY][member] = file.filename().string();
    write_json(extracted_members_file(archive), record);
}

// Returns the file an earlier extraction made for this member, if it still stands in the folder
// with the member's size. Anything else gives nothing, and the caller then extracts the member
// again.
std::optional<fs::path> extracted_before(const fs::path& archive, const fs::path& folder, const std::string& uri,
                                         const std::string& member, std::uint64_t size) {
    const std::optional<ordered_json> record = members_record(archive, uri);
    if (!record) return std::nullopt;
    const ordered_json& members = record->at(MEMBERS_KEY);
    const auto found = members.find(member);
    if (found == members.end() || !found->is_string()) return std::nullopt;
    // Only a plain name in the folder: the record names nothing elsewhere.
    const fs::path name = fs::path(found->get<std::string>());
    // "sub/cave.z5" differs from its own last part and is refused. "." and ".." equal theirs, so
    // they need tests of their own.
    if (name.empty() || name != name.filename() || name == "." || name == "..") return std::nullopt;
    const fs::path file = folder / name;
    std::error_code ec;
    // symlink_status does not follow a link, so a link put in the file's place does not count as
    // the file.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
    const std::uintmax_t length = fs::file_size(file, ec);
    if (ec || length != size) return std::nullopt;
    return file;
}

CatalogGameOpener::CatalogGameOpener(fs::path save_directory, std::function<fs::path()> games_directory,
                                     CatalogOpeningDialogs dialogs)
    : _save_directory(std::move(save_directory)),
      _games_directory(std::move(games_directory)),
      _dialogs(std::move(dialogs)) {}

std::string CatalogGameOpener::_member_format_label(std::string_view game_format) {
    if (game_format == "zcode") return "Z-machine game";
    if (game_format == "glulx") return "Glulx game";
    if (game_format == "tads") return "TADS game";
    return "playable game";
}

void CatalogGameOpener::_error(const std::string& message, const std::string& title) {
    _dialogs.prompter->message(message, title, MessageKind::FAILURE);
}

// Returns true only when destination holds a file that check accepts; check gives back the
// problem, so an empty answer means accepted. A kept file is checked again at each opening.
bool CatalogGameOpener::_fetch(const fs::path& destination, const std::string& uri, const DownloadCheck& check) {
    if (!needs_download(destination, uri)) {
        if (!check(destination)) return true;
        // Kept before downloads were checked, or damaged since: this
        // address's file is fetched afresh.
        discard_download(destination);
    }
    // Any answer but 1 ends the opening without a further message from here.
    if (_dialogs.download(destination, uri) != 1) return false;
    // The source record is written only after this check, so a refused file is not taken for a
    // finished download next time.
    if (const std::optional<std::string> problem = check(destination)) {
        discard_download(destination);
        _error("The downloaded file was not kept: it is not a whole game that can be played.\n\n" + *problem +
                   "\n\nThe address was " + uri + ".",
               "Download failed");
        return false;
    }
    try {
        remember_download_source(destination, uri);
    } catch (const Error&) {
        // Without the record the file is fetched once more next time;
        // nothing is lost meanwhile.
    }
    return true;
}

// Either sign of a ZIP is enough, the package type or the extension. For other files each refusal
// comes before the download starts, and the tests look at the cleaned name, which is the one used
// on disk.
void CatalogGameOpener::open_catalog_game(const CatalogGame& game) {
    if (game.package_type == "zip" || file_extension(fs::path(game.filename)) == ".zip") {
        _open_catalog_zip(game);
        return;
    }
    const std::string name = safe_filename(game.filename);
    if (fs::path(name).extension().empty()) {
        _error("This catalogue entry has no game-file extension.", "Catalogue error");
        return;
    }
    // Case-folded, so "CAVE.SAV" is refused as well.
    if (text::casefold(name).ends_with(".sav")) {
        _error(name + " was not downloaded: in the save folder it would be taken for one of your saved games.",
               "Catalogue error");
        return;
    }
    if (const std::optional<std::string> refusal = overlong_name(name)) {
        _error(*refusal, "Catalogue error");
        return;
    }
    // The address goes in too, so that a file already kept from it gets its own name back and not
    // a new number.
    const fs::path destination = download_destination(_save_directory, name, game.download_url);
    const auto check = [](const fs::path& file) { return story_file_problem(file, StoryCheck::MUST_BE_STORY); };
    if (!_fetch(destination, game.download_url, check)) return;
    _dialogs.launch_game(destination);
}

// Runs the package's steps in order: fetch the archive, list its members, settle which game and
// which files to keep, reuse or extract them, then launch. Cancelling at either question ends it
// with the archive still in place, so the next opening need not fetch it again.
void CatalogGameOpener::_open_catalog_zip(const CatalogGame& game) {
    const fs::path packages = _save_directory / "packages";
    std::error_code ec;
    fs::create_directories(packages, ec);
    if (ec) throw IoError("The folder " + packages.string() + " could not be created (" + ec.message() + ").");
    std::string archive_name = safe_filename(game.filename);
    // "cave" becomes "cave.zip", while "cave.ZIP" stays. The length is tested after this, since
    // the added suffix counts too.
    if (!text::casefold(archive_name).ends_with(".zip")) archive_name += ".zip";
    if (const std::optional<std::string> refusal = overlong_name(archive_name)) {
        _error(*refusal, "Catalogue error");
        return;
    }
    // The archive gets no number, unlike a direct game file. If one kept under this name came from
    // another address, its record does not match and _fetch downloads again.
    const fs::path archive = packages / archive_name;
    const auto readable = [](const fs::path& file) -> std::optional<std::string> {
        try {
            // Only whether this throws matters here; the list of members is read again after the
            // fetch.
            inspect_zip(file);
            return std::nullopt;
        } catch (const std::exception& e) {
            return std::string("It is no ZIP package that can be read: ") + e.what();
        }
    };
    if (!_fetch(archive, game.download_url, readable)) return;

    std::vector<PackageMember> members;
    try {
        members = inspect_zip(archive);
    } catch (const std::exception& e) {
        _error(std::string("The downloaded ZIP could not be inspected.\n\n") + e.what(), ZIP_TITLE);
        return;
    }
    // These pointers, and selected below, point into members, which must not change while they are
    // in use.
    std::vector<const PackageMember*> playable;
    for (const PackageMember& m : members)
        if (m.playable()) playable.push_back(&m);
    if (playable.empty()) {
        _error("This ZIP no longer appears to contain a playable Z-machine, Glulx, or TADS game. The catalogue may be "
               "out of date.",
               "No playable game in ZIP");
        return;
    }

    const PackageMember* selected = playable.front();
    if (playable.size() > 1) {
        std::vector<std::string> labels;
        for (const PackageMember* m : playable) labels.push_back(m->name + " \u2014 " + _member_format_label(m->format));
        const std::optional<int> chosen = _dialogs.prompter->choose(
            "This ZIP contains more than one playable game. Which one would you like to open?", labels, labels.front());
        // A cancelled choice and an index outside the list both end here, before anything is
        // extracted.
        if (!chosen || *chosen < 0 || static_cast<std::size_t>(*chosen) >= playable.size()) return;
        selected = playable[static_cast<std::size_t>(*chosen)];
    }

    std::string retention = KEEP_GAME_ONLY;
    // With a single member there is nothing else to keep, so the question is left out.
    if (members.size() > 1) {
        const std::optional<std::string> answer = _dialogs.zip_contents(selected->name, members);
        if (!answer) return;
        retention = *answer;
    }
    const std::vector<std::string> names = names_to_keep(members, selected->name, retention);

    // Asked for at each opening instead of being stored, so a changed folder takes effect at once.
    const fs::path folder = _games_directory();
    // A member an earlier opening extracted from this package is used as
    // it stands; only the others are extracted.
    std::map<std::string, fs::path> extracted;
    std::vector<std::string> to_extract;
    for (const std::string& name : names) {
        const auto member =
            std::find_if(members.begin(), members.end(), [&](const PackageMember& m) { return m.name == name; });
        std::optional<fs::path> kept;
        // A refused member is not looked up in the record, even if an older one lists it. It stays
        // among the names to extract, and the reason for its refusal is told before the launch.
        if (member != members.end() && !refusal_for_member(name))
            kept = extracted_before(archive, folder, game.download_url, name, member->size);
        if (kept)
            extracted.emplace(name, *kept);
        else
            to_extract.push_back(name);
    }
    try {
        // Only the newly extracted members are recorded, as the reused ones came from the record.
        // The inner block keeps a failed record from being reported as a failed extraction.
        const std::map<std::string, fs::path> fresh = extract_members(archive, folder, to_extract);
        try {
            remember_extracted(archive, game.download_url, fresh);
        } catch (const Error&) {
            // Without the record these members are extracted once more next
            // time; nothing is lost meanwhile.
        }
        extracted.insert(fresh.begin(), fresh.end());
    } catch (const std::exception& e) {
        _error(std::string("The selected files could not be extracted.\n\n") + e.what(), ZIP_TITLE);
        return;
    }
    // The game can be missing without any exception, when extract_members returns no file for it.
    const auto found = extracted.find(selected->name);
    if (found == extracted.end()) {
        _error("The selected game file could not be extracted safely.", ZIP_TITLE);
        return;
    }
    fs::path game_path = found->second;
    // Links and relative parts are resolved where possible. If that fails, the path stays as it
    // was and the test below decides.
    if (fs::path resolved = fs::canonical(fs::absolute(game_path, ec), ec); !ec) game_path = resolved;
    if (!fs::is_regular_file(game_path, ec)) {
        _error("The selected game file could not be opened after extraction.\n\n" + game_path.string(), ZIP_TITLE);
        return;
    }
    // Gathered only once the game file is known to exist. The refused members do not stop the
    // game; the user is told of them in one box, and the launch follows.
    std::vector<std::string> refusals;
    for (const std::string& name : names)
        if (std::optional<std::string> refusal = refusal_for_member(name)) refusals.push_back(*refusal);
    if (!refusals.empty())
        _dialogs.prompter->message(text::join(refusals, "\n"), ZIP_TITLE, MessageKind::WARNING);
    _dialogs.launch_game(game_path);
}

}  // namespace quill
