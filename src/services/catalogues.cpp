#include "services/catalogues.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <numeric>
#include <set>
#include <string_view>
#include <system_error>

#include <simdjson.h>

#include "util/json_file.h"
#include "util/text.h"

namespace quill {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

const char* const INVALID_MEMBER = "A catalogue package member is invalid.";
const char* const MISSING_ADDRESS = "A catalogue game is missing its download address or filename.";
const char* const INVALID_MEMBER_LIST = "A catalogue game has a package member list that is not a list.";
const char* const NO_GAMES_LIST = "The catalogue does not contain a games list.";
const char* const NO_DOWNLOADED_GAMES_LIST = "The downloaded catalogue has no games list.";
const char* const NO_USABLE_GAMES = "The downloaded catalogue contains no usable games.";

const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json* first_present(const json& object, const char* first, const char* second) {
    const json* a = member(object, first);
    if (is_present(a)) return a;
    const json* b = member(object, second);
    return is_present(b) ? b : nullptr;
}

// Strings as they stand, integers in decimal; anything else as its compact
// JSON text, so that no value is lost on the way to the screen.
std::string as_text(const json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string text_or(const json* value, std::string_view fallback) {
    return value ? as_text(*value) : std::string(fallback);
}

const json* present_or_null(const json& object, const char* key) {
    const json* v = member(object, key);
    return is_present(v) ? v : nullptr;
}

std::vector<CatalogMember> members_of(const json* list) {
    std::vector<CatalogMember> out;
    if (!list) return out;
    auto add = [&](const json& item) {
        CatalogMember m = CatalogMember::from_mapping(item);
        if (!m.name.empty()) out.push_back(std::move(m));
    };
    // A lone string or object where a list belongs is read as a list of one.
    if (list->is_array()) {
        for (const json& item : *list) add(item);
    } else if (list->is_string() || list->is_object()) {
        add(*list);
    } else {
        throw CatalogFormatError(INVALID_MEMBER_LIST);
    }
    return out;
}

// The array of entries of a catalogue document, or nothing when it has none.
const json* entries_of(const json& document) {
    static const json EMPTY = json::array();
    if (document.is_array()) return &document;
    if (!document.is_object()) return nullptr;
    const json* games = member(document, "games");
    if (!games) return &EMPTY;
    return games->is_array() ? games : nullptr;
}

// The file's bytes, or nothing when they equal `known`: an unchanged
// catalogue is compared as it is read and never copied whole.
std::optional<std::string> read_catalog_bytes(const fs::path& path, const std::string* known) {
    std::error_code ec;
    if (!fs::exists(path, ec)) throw IoError("The catalogue file " + path.string() + " does not exist.");
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw IoError("The catalogue file " + path.string() + " could not be read: " + std::strerror(errno) + ".");
    std::string bytes;
    // Room for the whole file at once, unless it is the known one; the
    // size is only a hint, what is read decides.
    const std::uintmax_t expected = fs::file_size(path, ec);
    if (!known && !ec && expected < (std::uintmax_t{1} << 32))
        bytes.reserve(static_cast<std::size_t>(expected) + simdjson::SIMDJSON_PADDING);
    bool same = known != nullptr;
    std::size_t offset = 0;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (same && (offset + n > known->size() || std::memcmp(known->data() + offset, buffer, n) != 0)) {
            same = false;
            bytes.assign(*known, 0, offset);
        }
        if (!same) bytes.append(buffer, n);
        offset += n;
    }
    const int err = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (err) throw IoError("The catalogue file " + path.string() + " could not be read: " + std::strerror(err) + ".");
    if (same && offset == known->size()) return std::nullopt;
    if (same) bytes.assign(*known, 0, offset);
    return bytes;
}

json from_simdjson(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::ARRAY: {
            json array = json::array();
            simdjson::dom::array items = element.get_array().value_unsafe();
            auto& values = array.get_ref<json::array_t&>();
            values.reserve(items.size());
            for (simdjson::dom::element item : items) values.push_back(from_simdjson(item));
            return array;
        }
        case Type::OBJECT: {
            json object = json::object();
            simdjson::dom::object fields = element.get_object().value_unsafe();
            // Repeated keys and large objects as the general JSON reader has them.
            ObjectFiller filler(object);
            for (simdjson::dom::key_value_pair field : fields)
                filler.member(std::string(field.key)) = from_simdjson(field.value);
            return object;
        }
        case Type::INT64: return std::int64_t(element);
        case Type::UINT64: return std::uint64_t(element);
        case Type::DOUBLE: return double(element);
        case Type::STRING: return json(std::string(std::string_view(element)));
        case Type::BOOL: return bool(element);
        case Type::NULL_VALUE: return nullptr;
    }
    return nullptr;
}

// The document, or nothing for text that is not UTF-8 JSON. A byte-order mark
// is refused (the files are read as plain UTF-8, and a parser would skip one
// silently). Catalogues run to many megabytes and are read at every listing,
// so they go through the fast validating reader first; only numbers it cannot
// hold send the text to the general reader, which takes them as it takes them
// everywhere else.
std::optional<json> parse_catalogue_text(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
    simdjson::dom::parser parser;
    simdjson::padded_string padded(bytes);
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(padded).get(root);
    if (!error) return from_simdjson(root);
    if (error != simdjson::NUMBER_OUT_OF_RANGE &&
        error != simdjson::NUMBER_ERROR)
        return std::nullopt;
    try {
        return json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// The fast reader's working memory, kept on each thread for its next
// catalogue. It comes to many times the size of the document; freed after
// every reading, it went back to the system and came again page by page,
// which cost more than the reading itself. What a catalogue larger than any
// that ships needs is let go after use.
class KeptParser {
public:
    KeptParser() : _parser(kept()) {}
    ~KeptParser() {
        if (_parser.capacity() > KEPT_CAPACITY) _parser = simdjson::dom::parser();
    }
    KeptParser(const KeptParser&) = delete;
    KeptParser& operator=(const KeptParser&) = delete;

    simdjson::dom::parser& operator*() { return _parser; }

private:
    static constexpr std::size_t KEPT_CAPACITY = std::size_t{8} << 20;
    static simdjson::dom::parser& kept() {
        thread_local simdjson::dom::parser parser;
        return parser;
    }
    simdjson::dom::parser& _parser;
};

// The fast reader reads a little past the text; bytes read with room for
// that behind them are parsed where they are, others through a padded copy.
simdjson::simdjson_result<simdjson::dom::element> parse_in_place(simdjson::dom::parser& parser,
                                                                const std::string& bytes) {
    const bool padded = bytes.capacity() - bytes.size() >= simdjson::SIMDJSON_PADDING;
    return parser.parse(bytes.data(), bytes.size(), !padded);
}

enum class EntriesRead { DONE, NOT_JSON, NO_GAMES_LIST };

// Hands each entry of a catalogue document to `visit`, one at a time, so
// that a catalogue of many thousand games is never held twice in memory:
// the fast reader's document stays, and each entry becomes general JSON only
// while it is being read. The layout rules are those of entries_of.
template <typename Visit>
EntriesRead for_each_catalogue_entry(const std::string& bytes, Visit visit) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return EntriesRead::NOT_JSON;
    KeptParser parser;
    simdjson::dom::element root;
    const simdjson::error_code error = parse_in_place(*parser, bytes).get(root);
    if (error) {
        if (error != simdjson::NUMBER_OUT_OF_RANGE && error != simdjson::NUMBER_ERROR) return EntriesRead::NOT_JSON;
        std::optional<json> document = parse_catalogue_text(bytes);
        if (!document) return EntriesRead::NOT_JSON;
        const json* entries = entries_of(*document);
        if (!entries) return EntriesRead::NO_GAMES_LIST;
        for (const json& item : *entries) visit(item);
        return EntriesRead::DONE;
    }
    simdjson::dom::array entries;
    if (root.is_array()) {
        entries = root.get_array().value_unsafe();
    } else if (root.is_object()) {
        // A repeated key counts with its last value, as everywhere else.
        std::optional<simdjson::dom::element> games;
        simdjson::dom::object fields = root.get_object().value_unsafe();
        for (simdjson::dom::key_value_pair field : fields)
            if (field.key == "games") games = field.value;
        if (!games) return EntriesRead::DONE;
        if (!games->is_array()) return EntriesRead::NO_GAMES_LIST;
        entries = games->get_array().value_unsafe();
    } else {
        return EntriesRead::NO_GAMES_LIST;
    }
    for (simdjson::dom::element item : entries) visit(from_simdjson(item));
    return EntriesRead::DONE;
}

// Case-folded keys of many games, one after another in a single text: many
// thousand keys cost one allocation, and sorting by them reads one block of
// memory rather than a string of its own per game.
class FoldedTexts {
public:
    void reserve(std::size_t count, std::size_t bytes) {
        _spans.reserve(count);
        _text.reserve(bytes);
    }
    void push_back(std::string_view folded) {
        _spans.push_back({_text.size(), folded.size()});
        _text += folded;
    }
    std::size_t size() const { return _spans.size(); }
    std::string_view operator[](std::size_t i) const { return {_text.data() + _spans[i].first, _spans[i].second}; }

    // The same keys in the order given by `order` (the old place of each),
    // sharing the text: nothing is copied but the places.
    FoldedTexts reordered(const std::vector<std::size_t>& order) && {
        FoldedTexts out;
        out._spans.reserve(order.size());
        for (std::size_t i : order) out._spans.push_back(_spans[i]);
        out._text = std::move(_text);
        return out;
    }

private:
    // Start and length of each key in _text.
    std::vector<std::pair<std::size_t, std::size_t>> _spans;
    std::string _text;
};

// Code-point order of UTF-8 is byte order, so plain string comparison is the
// locale-free order the lists need.
template <typename Key>
std::vector<std::size_t> stable_order(std::size_t count, Key key) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    return order;
}

// One game of the older catalogue, from its title and the first three items
// of its value, taken as text, made in the place it is kept.
void make_legacy_game(CatalogGame& g, std::string_view title, std::string_view description, std::string_view author,
                      std::string_view address) {
    g.id = title;
    g.title = title;
    g.filename = filename_from_url(address);
    if (g.filename.empty()) (g.filename = title) += ".z5";
    g.description = description;
    g.author = author;
    g.download_url = address;
    g.format = "zcode";
}

// An item of the fast reader's document as as_text gives it.
std::string element_text(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::STRING: return std::string(std::string_view(element));
        case Type::INT64: return std::to_string(std::int64_t(element));
        case Type::UINT64: return std::to_string(std::uint64_t(element));
        default: return as_text(from_simdjson(element));
    }
}

enum class LegacyRead { DONE, NOT_JSON, NOT_AN_OBJECT };

// The games of the older catalogue.
struct LegacyGames {
    std::vector<CatalogGame> games;
    // True when `games` is already in the stable order of their folded
    // titles, which `folded_titles` then holds; else it is in file order.
    bool in_title_order = false;
    FoldedTexts folded_titles;
};

// Reads the older catalogue straight from the fast reader's document, as the
// entries of the newer layout are: the whole catalogue never becomes general
// JSON first, and its games are made in their sorted order, so that nothing
// is moved or copied across a large list afterwards. A repeated title keeps
// its first place and takes its last value, as a JSON reader has it, so a
// later value that is skipped takes the earlier game away.
LegacyRead read_legacy_games(const std::string& bytes, LegacyGames& out) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return LegacyRead::NOT_JSON;
    KeptParser parser;
    simdjson::dom::element root;
    const simdjson::error_code error = parse_in_place(*parser, bytes).get(root);
    if (error) {
        if (error != simdjson::NUMBER_OUT_OF_RANGE && error != simdjson::NUMBER_ERROR) return LegacyRead::NOT_JSON;
        std::optional<json> document = parse_catalogue_text(bytes);
        if (!document) return LegacyRead::NOT_JSON;
        if (!document->is_object()) return LegacyRead::NOT_AN_OBJECT;
        for (const auto& [title, value] : document->items()) {
            if (!value.is_array() || value.size() < 3) continue;
            make_legacy_game(out.games.emplace_back(), title, as_text(value[0]), as_text(value[1]),
                             as_text(value[2]));
        }
        return LegacyRead::DONE;
    }
    if (!root.is_object()) return LegacyRead::NOT_AN_OBJECT;
    simdjson::dom::object fields = root.get_object().value_unsafe();

    // What the games are made of is taken in file order, where the document
    // is read front to back; the games are then made in sorted order from
    // these views alone, without going back into the document.
    struct Field {
        std::string_view title;
        std::string_view texts[3];
        bool usable = false;
    };
    // Items that are not strings, as text; a deque keeps them in place.
    std::deque<std::string> converted;
    std::vector<Field> all;
    all.reserve(fields.size());
    for (simdjson::dom::key_value_pair pair : fields) {
        Field& field = all.emplace_back();
        field.title = pair.key;
        simdjson::dom::array items;
        field.usable = !pair.value.get_array().get(items) && items.size() >= 3;
        if (!field.usable) continue;
        auto item = items.begin();
        for (std::string_view& text : field.texts) {
            if ((*item).get_string().get(text)) text = converted.emplace_back(element_text(*item));
            ++item;
        }
    }

    FoldedTexts titles;
    titles.reserve(all.size(), bytes.size() / 4);
    // A hash of each folded title tells most neighbours apart in sorted
    // order without going back to the titles themselves.
    std::vector<std::size_t> hashes;
    hashes.reserve(all.size());
    for (const Field& field : all) {
        const std::string folded = text::casefold(field.title);
        hashes.push_back(std::hash<std::string_view>{}(folded));
        titles.push_back(folded);
    }
    const std::vector<std::size_t> order = stable_order(all.size(), [&](std::size_t i) { return titles[i]; });

    // A repeated title folds to the same key, so its fields lie together
    // in a run of equal keys, in file order: each title there takes the
    // place of its first field and the value of its last.
    auto same_key = [&](std::size_t a, std::size_t b) { return hashes[a] == hashes[b] && titles[a] == titles[b]; };
    std::vector<bool> usable(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) usable[i] = all[i].usable;
    std::vector<std::size_t> picked;
    picked.reserve(order.size());
    std::vector<std::size_t> run;
    std::vector<std::pair<std::size_t, std::size_t>> firsts_and_lasts;
    for (std::size_t start = 0, end = 0; start < order.size(); start = end) {
        end = start + 1;
        while (end < order.size() && same_key(order[end], order[start])) ++end;
        if (end - start == 1) {
            if (usable[order[start]]) picked.push_back(order[start]);
            continue;
        }
        run.assign(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(end));
        std::stable_sort(run.begin(), run.end(), [&](std::size_t a, std::size_t b) { return all[a].title < all[b].title; });
        firsts_and_lasts.clear();
        for (std::size_t from = 0, to = 0; from < run.size(); from = to) {
            to = from + 1;
            while (to < run.size() && all[run[to]].title == all[run[from]].title) ++to;
            firsts_and_lasts.push_back({run[from], run[to - 1]});
        }
        std::sort(firsts_and_lasts.begin(), firsts_and_lasts.end());
        for (const auto& [first, last] : firsts_and_lasts)
            if (usable[last]) picked.push_back(last);
    }

    // The games are made in their sorted order, so that what each one
    // holds lies in memory in the order in which lists go through it; what
    // they are made of is asked for a few games ahead, since sorted order
    // jumps about the document.
    out.games.reserve(picked.size());
    constexpr std::size_t AHEAD = 8;
    for (std::size_t at = 0; at < picked.size(); ++at) {
        if (at + 2 * AHEAD < picked.size()) __builtin_prefetch(&all[picked[at + 2 * AHEAD]]);
        if (at + AHEAD < picked.size()) {
            const Field& ahead = all[picked[at + AHEAD]];
            __builtin_prefetch(ahead.title.data());
            for (std::string_view text : ahead.texts) __builtin_prefetch(text.data());
        }
        const Field& field = all[picked[at]];
        make_legacy_game(out.games.emplace_back(), field.title, field.texts[0], field.texts[1], field.texts[2]);
    }
    out.folded_titles = std::move(titles).reordered(picked);
    out.in_title_order = true;
    return LegacyRead::DONE;
}

}  // namespace

// ---------------------------------------------------------------- records

bool is_present(const json* value) {
    if (!value) return false;
    switch (value->type()) {
        case json::value_t::null: return false;
        case json::value_t::boolean: return value->get<bool>();
        case json::value_t::number_integer: return value->get<std::int64_t>() != 0;
        case json::value_t::number_unsigned: return value->get<std::uint64_t>() != 0;
        case json::value_t::number_float: return value->get<double>() != 0.0;
        case json::value_t::string: return !value->get_ref<const std::string&>().empty();
        case json::value_t::array:
        case json::value_t::object: return !value->empty();
        default: return true;
    }
}

std::string catalog_file_name(std::string_view game_format) { return std::string(game_format) + "_games.json"; }

std::string filename_from_url(std::string_view url) {
    url = url.substr(0, url.find('?'));
    // From the end, so that only the last components are looked at.
    for (std::size_t end = url.size();;) {
        std::size_t start = end;
        while (start > 0 && url[start - 1] != '/' && url[start - 1] != '\\') --start;
        const std::string_view part = url.substr(start, end - start);
        if (!part.empty() && part != ".") return std::string(part);
        if (start == 0) return {};
        end = start - 1;
    }
}

CatalogMember CatalogMember::from_mapping(const json& value) {
    CatalogMember m;
    if (value.is_string()) {
        m.name = value.get_ref<const std::string&>();
        return m;
    }
    if (!value.is_object()) throw CatalogFormatError(INVALID_MEMBER);
    m.name = text::strip(text_or(first_present(value, "name", "path"), ""));
    m.format = text::casefold(text_or(present_or_null(value, "format"), ""));
    m.kind = text::casefold(text_or(present_or_null(value, "kind"), "file"));
    return m;
}

CatalogGame CatalogGame::from_mapping(const json& value, std::string_view default_format) {
    if (!value.is_object()) throw CatalogFormatError("A catalogue game is not described by an object.");
    CatalogGame g;
    // The order of the steps decides which fault is reported first.
    g.title = text::strip(text_or(first_present(value, "title", "id"), "Untitled game"));
    const json* id = present_or_null(value, "id");
    g.id = text::strip(id ? as_text(*id) : g.title);
    g.download_url = text::strip(text_or(first_present(value, "download_url", "url"), ""));
    const json* filename = present_or_null(value, "filename");
    g.filename = text::strip(filename ? as_text(*filename) : filename_from_url(g.download_url));
    if (g.download_url.empty() || g.filename.empty()) throw CatalogFormatError(MISSING_ADDRESS);
    g.playable_files = members_of(first_present(value, "playable_files", "game_files"));
    g.package_files = members_of(present_or_null(value, "package_files"));
    g.package_type = text::casefold(text_or(first_present(value, "package_type", "flag"), "direct"));
    if (g.package_type == "regular") g.package_type = "direct";
    g.author = text::strip(text_or(present_or_null(value, "author"), "Unknown author"));
    g.description = text::strip(text_or(present_or_null(value, "description"), "No description is available."));
    g.format = text::casefold(text_or(present_or_null(value, "format"), default_format));
    g.compatibility = text::casefold(text_or(present_or_null(value, "compatibility"), "playable"));
    return g;
}

const std::vector<CatalogGame>& CatalogList::games() const {
    static const std::vector<CatalogGame> NONE;
    return _games ? *_games : NONE;
}

// ---------------------------------------------------------------- store

// A catalogue as load returns it, kept with the bytes it was made from and the
// folded keys of its order. What search needs of each game is folded on the
// first search only, so that listing a catalogue never pays for it.
struct CatalogStore::Parsed {
    std::string bytes;
    std::vector<CatalogGame> games;
    FoldedTexts folded_titles;
    // The entries left out, named, as sentences; empty when none was.
    std::string left_out;

    // The games in a stable order of their folded titles, and of their folded
    // authors too unless by_title_only.
    static std::shared_ptr<Parsed> of(std::vector<CatalogGame> games, bool by_title_only, std::string bytes) {
        FoldedTexts titles, authors;
        titles.reserve(games.size(), 0);
        authors.reserve(games.size(), 0);
        for (const CatalogGame& g : games) {
            titles.push_back(text::casefold(g.title));
            authors.push_back(text::casefold(g.author));
        }
        auto order = by_title_only ? stable_order(games.size(), [&](std::size_t i) { return titles[i]; })
                                   : stable_order(games.size(), [&](std::size_t i) {
                                         return std::pair(titles[i], authors[i]);
                                     });
        // Put in order where they are: a catalogue of many thousand games
        // is not copied into a second list.
        std::vector<bool> placed(order.size(), false);
        for (std::size_t start = 0; start < order.size(); ++start) {
            if (placed[start] || order[start] == start) continue;
            CatalogGame game = std::move(games[start]);
            std::size_t at = start;
            for (std::size_t from = order[at]; from != start; at = from, from = order[at]) {
                games[at] = std::move(games[from]);
                placed[at] = true;
            }
            games[at] = std::move(game);
            placed[at] = true;
        }
        auto out = std::make_shared<Parsed>();
        out->bytes = std::move(bytes);
        out->games = std::move(games);
        out->folded_titles = std::move(titles).reordered(order);
        out->_folded_authors = std::move(authors).reordered(order);
        return out;
    }

    // Games already in their order, with their folded titles.
    static std::shared_ptr<Parsed> in_order(std::vector<CatalogGame> games, FoldedTexts titles, std::string bytes) {
        auto out = std::make_shared<Parsed>();
        out->bytes = std::move(bytes);
        out->games = std::move(games);
        out->folded_titles = std::move(titles);
        return out;
    }

    // Per game, in order: the folded author.
    const FoldedTexts& folded_authors() const {
        index();
        return _folded_authors;
    }
    // Per game, in order: the folded text that search looks in.
    const std::vector<std::string>& searched_texts() const {
        index();
        return _searched_texts;
    }
    // Per game, in order: the folded id and address that tell entries apart.
    const std::vector<std::string>& identities() const {
        index();
        return _identities;
    }

private:
    void index() const {
        std::call_once(_indexed, [this] {
            if (_folded_authors.size() != games.size()) {
                _folded_authors.reserve(games.size(), 0);
                for (const CatalogGame& g : games) _folded_authors.push_back(text::casefold(g.author));
            }
            _searched_texts.reserve(games.size());
            _identities.reserve(games.size());
            for (const CatalogGame& g : games) {
                std::string searched = g.title + " " + g.author + " " + g.description + " " + g.filename + " ";
                for (std::size_t m = 0; m < g.playable_files.size(); ++m) {
                    if (m) searched += ' ';
                    searched += g.playable_files[m].name;
                }
                _searched_texts.push_back(text::casefold(searched));
                std::string identity = text::casefold(g.id);
                identity += '\0';
                identity += text::casefold(g.download_url);
                _identities.push_back(std::move(identity));
            }
        });
    }

    mutable std::once_flag _indexed;
    mutable std::vector<std::string> _searched_texts;
    mutable std::vector<std::string> _identities;
    mutable FoldedTexts _folded_authors;
};

CatalogStore::CatalogStore(fs::path app_directory_, fs::path data_directory_, http::Options network)
    : app_directory(std::move(app_directory_)),
      data_directory(std::move(data_directory_)),
      sources_path([&] {
          std::error_code ec;
          fs::path beside = app_directory / CATALOG_SOURCES_FILE;
          return fs::exists(beside, ec) ? beside : app_directory / CATALOG_FOLDER / CATALOG_SOURCES_FILE;
      }()),
      _network(network) {
    std::error_code ec;
    fs::create_directories(data_directory, ec);
    if (ec || !fs::is_directory(data_directory))
        throw IoError("The catalogue folder " + data_directory.string() + " could not be created: " +
                      (ec ? ec.message() : std::string("a file of that name is in the way")) + ".");
}

fs::path CatalogStore::path_for(std::string_view game_format) const {
    const std::string name = catalog_file_name(game_format);
    std::error_code ec;
    if (fs::exists(data_directory / name, ec)) return data_directory / name;
    if (fs::exists(app_directory / name, ec)) return app_directory / name;
    return app_directory / CATALOG_FOLDER / name;
}

namespace {

// The entries a reading of a catalogue left out, and the sentence that
// names them: the first few by number and title, then how many more.
class LeftOutEntries {
public:
    void add(std::size_t number, const json& item, const std::string& reason) {
        ++_count;
        if (_named.size() >= MOST_NAMED) return;
        std::string name = "Entry " + std::to_string(number);
        if (item.is_object()) {
            const json* title = first_present(item, "title", "id");
            if (title && title->is_string()) name += " (\"" + text::strip(title->get<std::string>()) + "\")";
        } else {
            name += " (" + text::take(item.dump(-1, ' ', false, json::error_handler_t::replace), 40) + ")";
        }
        _named.push_back(name + ": " + reason);
    }
    std::string text(const fs::path& path) const {
        if (_count == 0) return "";
        std::string out = (_count == 1 ? std::string("One entry") : std::to_string(_count) + " entries") +
                          " of the catalogue file " + path.string() + " could not be read and " +
                          (_count == 1 ? "was" : "were") + " left out; the other games are there.";
        for (const std::string& named : _named) out += " " + named;
        if (_count > _named.size()) out += " And " + std::to_string(_count - _named.size()) + " more.";
        return out;
    }

private:
    static constexpr std::size_t MOST_NAMED = 10;
    std::size_t _count = 0;
    std::vector<std::string> _named;
};

}  // namespace

std::shared_ptr<const CatalogStore::Parsed> CatalogStore::_parse(const fs::path& path, std::string_view game_format,
                                                                 bool legacy) const {
    const std::string cache_key =
        std::string(legacy ? "legacy" : "catalogue") + '\0' + std::string(game_format) + '\0' + path.string();
    Known known;
    {
        std::lock_guard lock(_parsed_mutex);
        auto it = _parsed.find(cache_key);
        if (it != _parsed.end()) known = it->second;
    }
    // Taken before the reading: a change while the file is read shows in the
    // next stamp.
    const auto read_started = std::chrono::system_clock::now();
    const std::optional<platform::FileStamp> stamp = platform::file_stamp(path);
    if (known.parsed && known.settled && stamp && stamp == known.stamp) return known.parsed;
    const bool settled = stamp && stamp->settled_at(read_started);
    std::optional<std::string> read = read_catalog_bytes(path, known.parsed ? &known.parsed->bytes : nullptr);
    if (!read) {
        std::lock_guard lock(_parsed_mutex);
        _parsed[cache_key] = Known{known.parsed, stamp, settled};
        return known.parsed;
    }
    std::string bytes = std::move(*read);

    const std::string not_json = "The catalogue file " + path.string() + " is not valid UTF-8 JSON text.";
    std::vector<CatalogGame> games;
    std::shared_ptr<const Parsed> parsed;
    LeftOutEntries left_out;
    if (legacy) {
        LegacyGames older;
        const LegacyRead read = read_legacy_games(bytes, older);
        if (read == LegacyRead::NOT_JSON) throw CatalogFormatError(not_json);
        if (read == LegacyRead::NOT_AN_OBJECT)
            throw CatalogFormatError("The older catalogue file " + path.string() + " does not hold an object of games.");
        if (older.in_title_order)
            parsed = Parsed::in_order(std::move(older.games), std::move(older.folded_titles), std::move(bytes));
        else
            games = std::move(older.games);
    } else {
        std::size_t number = 0;
        const EntriesRead read = for_each_catalogue_entry(bytes, [&](const json& item) {
            ++number;
            // One bad entry costs the user that entry, never the catalogue.
            try {
                CatalogGame g = CatalogGame::from_mapping(item, game_format);
                if (g.compatibility == "hidden" || g.compatibility == "unsupported") return;
                games.push_back(std::move(g));
            } catch (const CatalogFormatError& error) {
                left_out.add(number, item, error.what());
            }
        });
        if (read == EntriesRead::NOT_JSON) throw CatalogFormatError(not_json);
        if (read == EntriesRead::NO_GAMES_LIST) throw CatalogFormatError(NO_GAMES_LIST);
    }
    if (!parsed) {
        auto made = Parsed::of(std::move(games), legacy, std::move(bytes));
        made->left_out = left_out.text(path);
        parsed = std::move(made);
    }

    std::lock_guard lock(_parsed_mutex);
    _parsed[cache_key] = Known{parsed, stamp, settled};
    return parsed;
}

std::shared_ptr<const CatalogStore::Parsed> CatalogStore::_catalogue(std::string_view game_format) const {
    fs::path path = path_for(game_format);
    std::error_code ec;
    if (game_format == "zcode" && !fs::exists(path, ec)) {
        fs::path older = app_directory / LEGACY_CATALOG_FILE;
        if (!fs::exists(older, ec))
            throw IoError("There is no Z-machine catalogue: neither " + path.string() + " nor " + older.string() +
                          " exists.");
        return _load_legacy_zcode();
    }
    return _parse(path, game_format, false);
}

namespace {

// The games of a parsed catalogue, kept alive by the list.
template <typename Parsed>
CatalogList list_of(std::shared_ptr<const Parsed> parsed) {
    const std::vector<CatalogGame>* games = &parsed->games;
    return CatalogList(std::shared_ptr<const std::vector<CatalogGame>>(std::move(parsed), games));
}

}  // namespace

CatalogList CatalogStore::load(std::string_view game_format) const { return list_of(_catalogue(game_format)); }

std::shared_ptr<const CatalogStore::Parsed> CatalogStore::_load_legacy_zcode() const {
    return _parse(app_directory / LEGACY_CATALOG_FILE, "zcode", true);
}

std::shared_ptr<const CatalogStore::Parsed> CatalogStore::_catalogue_with_fallback(
    std::string_view game_format, std::optional<std::string>& user_problem) const {
    const std::string name = catalog_file_name(game_format);
    std::error_code ec;
    const bool user_copy = fs::exists(data_directory / name, ec);
    std::exception_ptr original;
    std::string reason;
    try {
        return _catalogue(game_format);
    } catch (const CatalogFormatError& error) {
        if (!user_copy) throw;
        original = std::current_exception();
        reason = error.what();
    } catch (const IoError& error) {
        if (!user_copy) throw;
        original = std::current_exception();
        reason = error.what();
    }
    // The copy that load would read if there were no user copy.
    fs::path shipped = app_directory / name;
    if (!fs::exists(shipped, ec)) shipped = app_directory / CATALOG_FOLDER / name;
    const bool older = !fs::exists(shipped, ec) && game_format == "zcode";
    if (!fs::exists(older ? app_directory / LEGACY_CATALOG_FILE : shipped, ec)) std::rethrow_exception(original);
    std::shared_ptr<const Parsed> parsed;
    try {
        parsed = older ? _load_legacy_zcode() : _parse(shipped, game_format, false);
    } catch (const CatalogFormatError&) {
        std::rethrow_exception(original);
    } catch (const IoError&) {
        std::rethrow_exception(original);
    }
    user_problem = reason;
    return parsed;
}

CatalogListing CatalogStore::load_with_fallback(std::string_view game_format) const {
    CatalogListing listing;
    std::shared_ptr<const Parsed> parsed = _catalogue_with_fallback(game_format, listing.user_copy_problem);
    if (!parsed->left_out.empty()) listing.entries_left_out = parsed->left_out;
    listing.games = list_of(std::move(parsed));
    return listing;
}

bool CatalogStore::_installed(std::string_view game_format) const {
    const std::string name = catalog_file_name(game_format);
    std::error_code ec;
    return fs::exists(data_directory / name, ec) || fs::exists(app_directory / name, ec) ||
           fs::exists(app_directory / CATALOG_FOLDER / name, ec) ||
           (game_format == "zcode" && fs::exists(app_directory / LEGACY_CATALOG_FILE, ec));
}

std::vector<CatalogGame> CatalogStore::search(std::string_view query, const std::vector<std::string>& formats) const {
    return _search(query, formats, nullptr);
}

CatalogSearchReport CatalogStore::search_with_report(std::string_view query,
                                                     const std::vector<std::string>& formats) const {
    CatalogSearchReport report;
    report.games = _search(query, formats, &report.problems);
    return report;
}

std::vector<CatalogGame> CatalogStore::_search(std::string_view query, const std::vector<std::string>& formats,
                                               std::vector<CatalogProblem>* problems) const {
    std::vector<std::string> words = text::split_whitespace(query);
    if (words.empty()) return {};
    for (std::string& w : words) w = text::casefold(w);
    // Every text of every catalogue is searched for each word: a searcher
    // that skips ahead by the word's length, made once per word, is several
    // times quicker there than a search that stops at each of its first letters.
    using Searcher = std::boyer_moore_horspool_searcher<std::string::const_iterator>;
    std::vector<Searcher> searchers;
    searchers.reserve(words.size());
    for (const std::string& w : words) searchers.emplace_back(w.begin(), w.end());

    struct Hit {
        std::shared_ptr<const Parsed> catalogue;
        std::size_t index;
    };
    std::vector<Hit> hits;
    std::set<std::string> seen;
    for (const std::string& format : formats) {
        std::shared_ptr<const Parsed> catalogue;
        std::optional<std::string> user_problem;
        auto passed_over = [&](const std::exception& error) {
            if (problems && _installed(format)) problems->push_back({format, false, error.what()});
        };
        try {
            catalogue = problems ? _catalogue_with_fallback(format, user_problem) : _catalogue(format);
        } catch (const CatalogFormatError& error) {
            passed_over(error);
            continue;
        } catch (const IoError& error) {
            passed_over(error);
            continue;
        }
        if (user_problem) problems->push_back({format, true, *user_problem});
        if (problems && !catalogue->left_out.empty()) problems->push_back({format, false, catalogue->left_out, true});
        for (std::size_t i = 0; i < catalogue->games.size(); ++i) {
            const std::string& searched = catalogue->searched_texts()[i];
            bool all = std::all_of(searchers.begin(), searchers.end(), [&](const Searcher& searcher) {
                return std::search(searched.begin(), searched.end(), searcher) != searched.end();
            });
            if (!all) continue;
            if (!seen.insert(catalogue->identities()[i]).second) continue;
            hits.push_back({catalogue, i});
        }
    }

    auto order = stable_order(hits.size(), [&](std::size_t h) {
        const Parsed& c = *hits[h].catalogue;
        std::size_t i = hits[h].index;
        return std::tuple(c.folded_titles[i], c.folded_authors()[i], std::string_view(c.games[i].format));
    });
    std::vector<CatalogGame> results;
    results.reserve(hits.size());
    for (std::size_t h : order) results.push_back(hits[h].catalogue->games[hits[h].index]);
    return results;
}

std::size_t CatalogStore::update(std::string_view game_format) {
    std::optional<std::string> sources_bytes;
    {
        std::error_code ec;
        if (!fs::exists(sources_path, ec))
            throw IoError("The update-address file " + sources_path.string() + " does not exist.");
        sources_bytes = read_file_bytes(sources_path);
        if (!sources_bytes) throw IoError("The update-address file " + sources_path.string() + " could not be read.");
    }
    std::optional<json> sources = parse_json(*sources_bytes);
    if (!sources || !sources->is_object())
        throw CatalogFormatError("The update-address file " + sources_path.string() +
                                 " does not hold an object of addresses.");
    const json* configured = member(*sources, std::string(game_format).c_str());
    std::string address = configured && !configured->is_null() ? text::strip(as_text(*configured)) : "";
    if (address.empty())
        throw CatalogFormatError("No update address has been configured for the " + std::string(game_format) +
                                 " catalogue.");

    http::Response reply = http::get(address, _network);

    // JSON travels as UTF-8; a byte-order mark in front of it is tolerated
    // here, since the stored copy is written afresh without one.
    std::optional<json> document = parse_json(reply.body, JsonReadOptions{.reject_byte_order_mark = false});
    if (!document) throw CatalogFormatError("The downloaded catalogue is not valid UTF-8 JSON text.");
    const json* entries = entries_of(*document);
    if (!entries) throw CatalogFormatError(NO_DOWNLOADED_GAMES_LIST);
    std::size_t count = 0;
    for (const json& item : *entries) {
        if (!item.is_object()) continue;
        (void)CatalogGame::from_mapping(item, game_format);
        ++count;
    }
    if (count == 0) throw CatalogFormatError(NO_USABLE_GAMES);

    write_file_atomic(data_directory / catalog_file_name(game_format), dump_json(*document, 2), ".part");
    return count;
}

}  // namespace quill
