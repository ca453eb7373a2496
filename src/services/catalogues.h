#pragma once
// Game catalogues: the records that every catalogue operation passes around,
// the rules by which a catalogue's JSON entries become records, and the store
// that finds, reads, searches and updates the per-format catalogue files.
//
// Catalogue files come from the program folder and from downloads, so
// nothing in them is trusted: every entry is checked as it is read, and the
// user's copy is only ever replaced by a download that passed those checks.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/http.h"
#include "util/errors.h"

namespace quill {

// A catalogue's content is malformed (not UTF-8 JSON, the wrong shape, an
// invalid entry), or no update address is configured for it. Failures to read
// or write files are IoError; failures of the network are http::NetworkError.
class CatalogFormatError : public ValueError {
public:
    using ValueError::ValueError;
};

// The story formats in the order searches go through them by default.
inline const std::vector<std::string> CATALOG_FORMATS = {"zcode", "glulx", "tads"};
inline constexpr const char* CATALOG_FOLDER = "catalogues";
inline constexpr const char* CATALOG_SOURCES_FILE = "catalog_sources.json";
inline constexpr const char* LEGACY_CATALOG_FILE = "games.json";

// One file inside a game's package, as the catalogue describes it.
struct CatalogMember {
    // Path inside the package as the catalogue writes it.
    std::string name;
    // Format key when the member is a playable game, else empty; case-folded.
    std::string format;
    // The catalogue's word for what the file is; case-folded.
    std::string kind = "file";

    // From one parsed member item: a string (the name, as written) or an
    // object with "name" (or "path"), "format" and "kind".
    // Throws CatalogFormatError for anything else.
    static CatalogMember from_mapping(const nlohmann::ordered_json& value);

    bool operator==(const CatalogMember&) const = default;
};

// One game of a catalogue. A value: every read of a catalogue builds new
// records, and none refers back to the file it came from.
struct CatalogGame {
    std::string id;
    std::string title;
    std::string author;
    std::string description;
    std::string download_url;
    std::string filename;
    std::string format;
    // "hidden" and "unsupported" keep the game out of every list the store returns.
    std::string compatibility = "playable";
    // "direct": the download is the game itself; "zip": a package to inspect.
    std::string package_type = "direct";
    std::vector<CatalogMember> playable_files;
    std::vector<CatalogMember> package_files;

    // From one parsed entry object of a catalogue whose format key is
    // default_format. Throws CatalogFormatError; on failure nothing is built.
    static CatalogGame from_mapping(const nlohmann::ordered_json& value, std::string_view default_format);

    bool operator==(const CatalogGame&) const = default;
};

// A catalogue that could not be read, as the reporting search names it.
struct CatalogProblem {
    std::string game_format;
    // It was the user's updated copy, and the shipped copy served in its place.
    bool shipped_copy_used = false;
    // The error's sentence.
    std::string reason;
    // The catalogue was read, but some of its entries were not: `reason`
    // names them, and the rest of the catalogue was searched.
    bool entries_left_out = false;
};

// The games of one catalogue as load gives them: read-only, and shared with
// the store's own copy and with every other list of the same reading, so
// that a catalogue of many thousand games is never copied to be listed. A
// list stays valid after the store is gone or the file has changed.
class CatalogList {
public:
    using value_type = CatalogGame;
    using size_type = std::size_t;
    using const_iterator = std::vector<CatalogGame>::const_iterator;
    using iterator = const_iterator;

    // No games.
    CatalogList() = default;
    // Games that some owner keeps for as long as the list is used.
    explicit CatalogList(std::shared_ptr<const std::vector<CatalogGame>> games) : _games(std::move(games)) {}

    const_iterator begin() const { return games().begin(); }
    const_iterator end() const { return games().end(); }
    size_type size() const { return games().size(); }
    bool empty() const { return games().empty(); }
    const CatalogGame* data() const { return games().data(); }
    const CatalogGame& operator[](size_type i) const { return games()[i]; }
    // Throws std::out_of_range past the end.
    const CatalogGame& at(size_type i) const { return games().at(i); }
    const CatalogGame& front() const { return games().front(); }
    const CatalogGame& back() const { return games().back(); }

    // The games themselves, to read as a vector.
    const std::vector<CatalogGame>& games() const;
    // A copy of its own, for a caller that wants to change it.
    operator std::vector<CatalogGame>() const { return games(); }

private:
    std::shared_ptr<const std::vector<CatalogGame>> _games;
};

// What load_with_fallback gives.
struct CatalogListing {
    CatalogList games;
    // Why the user's updated copy could not be read, when the shipped copy
    // was read in its place.
    std::optional<std::string> user_copy_problem;
    // The entries of the catalogue read that were left out, each named with
    // what is wrong with it, as sentences; empty when every entry was read.
    std::optional<std::string> entries_left_out;
};

// What search_with_report gives.
struct CatalogSearchReport {
    std::vector<CatalogGame> games;
    // The installed catalogues that could not be read, in the order of the
    // formats searched.
    std::vector<CatalogProblem> problems;
};

// "zcode" gives "zcode_games.json"; any other key k gives k + "_games.json".
std::string catalog_file_name(std::string_view game_format);

// The last component of an address's path, before any "?": split at "/" and
// "\", empty components and "." dropped; empty when nothing is left.
std::string filename_from_url(std::string_view url);

// Whether a catalogue member counts as given: not missing, null, false, a zero
// number, "", [] or {}. A string of spaces is present.
bool is_present(const nlohmann::ordered_json* value);

// The one access point to the catalogue files: the user's updated copies in
// data_directory hide the copies shipped in the program folder. Every call
// looks at the files again, so a finished update or an edit shows at once.
class CatalogStore {
public:
    // Creates data_directory (and its parents); throws IoError when it cannot.
    // network gives the time-outs of updates; the defaults are the program's.
    CatalogStore(std::filesystem::path app_directory, std::filesystem::path data_directory,
                 http::Options network = {});

    // Shipped catalogues, the update-address file and the older Z-machine catalogue.
    const std::filesystem::path app_directory;
    // Updated catalogue files.
    const std::filesystem::path data_directory;
    // The update-address file, chosen once, here.
    const std::filesystem::path sources_path;

    // The catalogue file that load reads for the format, whether it exists or not.
    std::filesystem::path path_for(std::string_view game_format) const;

    // The format's listed games sorted by case-folded title, then author.
    // An entry that is no game's description (no download address, a bare
    // number) is left out and named (load_with_fallback and
    // search_with_report tell which); the other entries stay. Throws IoError
    // or CatalogFormatError when the file as a whole cannot be read.
    CatalogList load(std::string_view game_format) const;

    // Games of all those formats whose title, author, description, file name
    // or playable member names hold every word of the query; a catalogue that
    // cannot be read is passed over. No words: an empty list, no file read.
    std::vector<CatalogGame> search(std::string_view query,
                                    const std::vector<std::string>& formats = CATALOG_FORMATS) const;

    // As load, except that a user copy that cannot be read gives way to the
    // shipped copy (or, for "zcode", the older catalogue), with the reason
    // kept. When there is no shipped copy, or it cannot be read either, the
    // user copy's error is thrown.
    CatalogListing load_with_fallback(std::string_view game_format) const;

    // As search, except that a user copy that cannot be read gives way to
    // the shipped copy, and every catalogue that exists but could not be
    // read is named. A format with no catalogue file at all is not installed
    // and is passed over without a word.
    CatalogSearchReport search_with_report(std::string_view query,
                                           const std::vector<std::string>& formats = CATALOG_FORMATS) const;

    // Downloads the format's catalogue from its configured address, checks
    // it, stores it as the user's copy and returns the number of entries.
    // Throws IoError, CatalogFormatError or http::NetworkError; on failure the
    // user's copy is as it was.
    std::size_t update(std::string_view game_format);

private:
    struct Parsed;

    // The older single Z-machine catalogue, its games sorted by title alone.
    std::shared_ptr<const Parsed> _load_legacy_zcode() const;
    // The catalogue that load reads for the format.
    std::shared_ptr<const Parsed> _catalogue(std::string_view game_format) const;
    std::shared_ptr<const Parsed> _parse(const std::filesystem::path& path, std::string_view game_format,
                                         bool legacy) const;
    // The catalogue that load reads, or the shipped one when the user copy
    // cannot be read and a shipped one can (its reason then in user_problem).
    std::shared_ptr<const Parsed> _catalogue_with_fallback(std::string_view game_format,
                                                           std::optional<std::string>& user_problem) const;
    // Whether any file of the format's catalogue exists.
    bool _installed(std::string_view game_format) const;
    std::vector<CatalogGame> _search(std::string_view query, const std::vector<std::string>& formats,
                                     std::vector<CatalogProblem>* problems) const;

    http::Options _network;
    // A parsed catalogue with the file's stamp when it was last read, which
    // counts only when settled (see platform::FileStamp::settled_at).
    struct Known {
        std::shared_ptr<const Parsed> parsed;
        std::optional<platform::FileStamp> stamp;
        bool settled = false;
    };
    // Parsed catalogues by file, each kept with the exact bytes it came from
    // and used again only while the file still holds those bytes: a file
    // whose settled stamp is unchanged is not read at all, any other is read
    // and compared, and parsed again only when its bytes differ.
    mutable std::mutex _parsed_mutex;
    mutable std::map<std::string, Known> _parsed;
};

}  // namespace quill
