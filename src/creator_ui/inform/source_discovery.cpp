#include "creator_ui/inform/source_discovery.h"

#include "creator_ui/inform/inform_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "creator_ui/inform/directions.h"
#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/story_logic.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

// White space as the program's text rules count it: PCRE2's \s leaves out
// U+001C..U+001F, which strip removes.
#define WS R"([\s\x{1c}-\x{1f}])"

// ---------------------------------------------------------------- text helpers

// Matching needs valid UTF-8. Repair never adds or removes a line break (no
// break's bytes can be part of a broken sequence), so line numbers hold.
class Matchable {
public:
    explicit Matchable(std::string_view source) {
        if (text::is_valid_utf8(source)) {
            _view = source;
        } else {
            _repaired = text::sanitize_utf8(source);
            _view = _repaired;
        }
    }
    std::string_view view() const { return _view; }

private:
    std::string _repaired;
    std::string_view _view;
};

// The code point that starts at byte i of valid UTF-8, and its length.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        len = 1;
        return b0;
    }
    auto cont = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if ((b0 >> 5) == 0x6 && i + 1 < s.size()) {
        len = 2;
        return (static_cast<char32_t>(b0 & 0x1F) << 6) | cont(1);
    }
    if ((b0 >> 4) == 0xE && i + 2 < s.size()) {
        len = 3;
        return (static_cast<char32_t>(b0 & 0x0F) << 12) | (cont(1) << 6) | cont(2);
    }
    if (i + 3 < s.size()) {
        len = 4;
        return (static_cast<char32_t>(b0 & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
    }
    len = 1;
    return 0xFFFD;
}

// s without surrounding white space, as a view into s (valid UTF-8 only).
std::string_view strip_view(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t len = 1;
        if (!text::is_space(decode_at(s, begin, len))) break;
        begin += len;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t lead = end - 1;
        while (lead > begin && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80) --lead;
        std::size_t len = 1;
        if (!text::is_space(decode_at(s, lead, len))) break;
        end = lead;
    }
    return s.substr(begin, end - begin);
}

// The lines of a text as text::split_lines gives them, found once: each raw
// line holds its own break, as a view into the text.
class Lines {
public:
    explicit Lines(std::string_view s) : _text(s), _starts(text::line_starts(s)) {
        // Nothing after a final break: no line there.
        if (_starts.size() > 1 && _starts.back() == s.size()) _starts.pop_back();
        if (s.empty()) _starts.clear();
    }

    // Calls f(number, raw) for each line in order.
    template <typename F>
    void for_each(F&& f) const {
        for (std::size_t i = 0; i < _starts.size(); ++i) {
            const std::size_t end = i + 1 < _starts.size() ? _starts[i + 1] : _text.size();
            f(i + 1, _text.substr(_starts[i], end - _starts[i]));
        }
    }

    // The 1-based number of the line that holds the byte offset.
    std::size_t number_at(std::size_t offset) const {
        const auto after = std::upper_bound(_starts.begin(), _starts.end(), offset);
        return after == _starts.begin() ? 1 : static_cast<std::size_t>(after - _starts.begin());
    }

private:
    std::string_view _text;
    std::vector<std::size_t> _starts;
};

template <typename F>
void for_each_line(std::string_view s, F&& f) {
    Lines(s).for_each(std::forward<F>(f));
}

bool is_ascii(std::string_view s) {
    unsigned char any = 0;
    for (char c : s) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// White space among ASCII characters, as text::is_space judges them.
bool ascii_space(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x1f); }

// Full case folding, without its table look-ups for the ASCII text that
// most names and lines are.
std::string fold(std::string_view s) {
    if (!is_ascii(s)) return text::casefold(s);
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Stripped, one leading article and the white space after it removed, every
// run of white space one space.
std::string clean_up_name(std::string_view value) {
    std::string_view rest = strip_view(value);
    auto after_article = [&](std::string_view word) -> std::size_t {
        if (rest.size() <= word.size()) return 0;
        for (std::size_t k = 0; k < word.size(); ++k) {
            char c = rest[k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[k]) return 0;
        }
        std::size_t len = 1;
        return text::is_space(decode_at(rest, word.size(), len)) ? word.size() : 0;
    };
    std::size_t cut = after_article("the");
    if (cut == 0) cut = after_article("an");
    if (cut == 0) cut = after_article("a");
    if (cut != 0) rest = strip_view(rest.substr(cut));

    std::string out;
    out.reserve(rest.size());
    bool in_space = false;
    if (is_ascii(rest)) {
        // rest is stripped: each run of white space lies between two words.
        std::size_t word = 0;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (!ascii_space(rest[i])) continue;
            out.append(rest.substr(word, i - word));
            while (i + 1 < rest.size() && ascii_space(rest[i + 1])) ++i;
            out += ' ';
            word = i + 1;
        }
        out.append(rest.substr(word));
        return out;
    }
    for (std::size_t i = 0; i < rest.size();) {
        std::size_t len = 1;
        const char32_t c = decode_at(rest, i, len);
        if (text::is_space(c)) {
            in_space = true;
        } else {
            if (in_space) out += ' ';
            in_space = false;
            out.append(rest.substr(i, len));
        }
        i += len;
    }
    return out;
}

// The title-case form of a keyword matched in any letter case.
template <std::size_t N>
std::string_view canonical(std::string_view matched, const std::array<std::string_view, N>& words) {
    const std::string folded = text::casefold(matched);
    for (std::string_view word : words) {
        if (text::casefold(word) == folded) return word;
    }
    return words[0];  // unreachable: the pattern offers these words alone
}

constexpr std::array<std::string_view, 5> HEADING_LEVELS{"Volume", "Book", "Part", "Chapter", "Section"};
constexpr std::array<std::string_view, 5> LOGIC_KEYWORDS{"After", "Before", "Instead Of", "Every Turn",
                                                         "When Play Begins"};

// ---------------------------------------------------------------- the line table

const Regex& heading_pattern() {
    static const Regex re("(Volume|Book|Part|Chapter|Section)" WS "+(?:-" WS "*)?(.+?)" WS "*$", Regex::IGNORECASE);
    return re;
}

std::string heading_name(const Match& m) {
    return std::string(canonical(m.group(1), HEADING_LEVELS)) + " - " + text::strip(m.group(2));
}

enum class Row {
    HEADING,
    TEST,
    CONVERSATION,
    PUZZLE,
    LOGIC,
    VERB,
    DIRECTION,
    CALLED,
    ROOM,
    REGION,
    SCENE,
    PERSON,
    THING,
    PLACED,
    HELD
};

struct LineRow {
    Row row;
    Regex pattern;
};

const std::vector<LineRow>& line_table() {
    static const std::vector<LineRow> table = [] {
        const auto flags = Regex::IGNORECASE;
        // The declarations of rooms, regions, scenes, people and things differ
        // only in their kind words.
        auto declared_as = [&](const std::string& kinds) {
            return Regex("(?:The" WS "+)?(.+?)" WS "+is" WS "+(?:an?" WS "+)?" + kinds + "\\b", flags);
        };
        std::vector<LineRow> rows;
        rows.push_back({Row::HEADING, heading_pattern()});
        rows.push_back({Row::TEST, Regex("Test" WS "+(.+?)" WS "+with" WS "+\"(.+?)\"" WS "*\\.?$", flags)});
        rows.push_back({Row::CONVERSATION,
                        Regex("Instead of" WS "+(asking|telling)" WS "+(.+?)" WS "+about" WS
                              "+(?:a" WS "+topic" WS "+when" WS "+the" WS "+topic" WS "+understood" WS "+includes" WS
                              "+)?\"(.+?)\"" WS "*:",
                              flags)});
        rows.push_back({Row::PUZZLE, Regex("(After|Instead of)" WS
                                           "+(taking|giving|switching on|opening|going to|unlocking)" WS
                                           "+(.+?)" WS "*:",
                                           flags)});
        rows.push_back({Row::LOGIC, Regex("(After|Before|Instead of|Every turn|When play begins)\\b(.+?):$", flags)});
        rows.push_back({Row::VERB, Regex("(.+?)" WS "+is" WS "+an action applying to" WS
                                         "+(nothing|one (?:visible )?thing)\\.",
                                         flags)});
        rows.push_back({Row::DIRECTION, Regex("The" WS "+(.+?)" WS "+is" WS "+a direction\\.$", flags)});
        const std::string people = "person|man|woman|boy|girl|animal";
        const std::string things =
            "thing|object|container|supporter|device|door|backdrop|vehicle|wearable thing|edible thing";
        // A name Inform would misread is declared by "called": "There is a
        // room called Locked Room.", "There is a door called a Dark Door.",
        // "A woman called Table setting is in the Hall.". The name is what
        // follows "called", up to the place: in, on, or carried or worn by.
        rows.push_back({Row::CALLED, Regex("(?:There" WS "+is" WS "+(?:an?" WS "+)?|An?" WS "+)(room|" + people + "|" +
                                               things + ")" WS "+called" WS "+(.+?)(?:" WS "+is" WS
                                               "+(?:in|on|carried" WS "+by|worn" WS "+by)" WS "+.+?)?" WS
                                               "*(?:\\.|$)",
                                           flags)});
        rows.push_back({Row::ROOM, declared_as("room")});
        rows.push_back({Row::REGION, declared_as("region")});
        rows.push_back({Row::SCENE, declared_as("scene")});
        rows.push_back({Row::PERSON, declared_as("(" + people + ")")});
        rows.push_back({Row::THING, declared_as("(" + things + ")")});
        // A thing Inform makes from where a sentence puts it, as an author
        // writes it in place of a declaration: "The fresh wick is on the oak
        // table.", "The player carries the oil can.". The first sentence of
        // the line only: no name holds a full stop.
        rows.push_back({Row::PLACED, Regex("(?:The" WS "+)?([^.]+?)" WS "+is" WS "+(on|in|carried" WS "+by|worn" WS
                                           "+by)" WS "+(?:the" WS "+)?([^.]+?)" WS "*\\.",
                                           flags)});
        rows.push_back({Row::HELD, Regex("(?:The" WS "+)?([^.]+?)" WS "+(?:carries|wears)" WS "+([^.]+?)" WS "*\\.",
                                         flags)});
        return rows;
    }();
    return table;
}

// A cheap test that a row cannot match a line, so that its pattern need not
// run: most lines of a story (rule bodies, prose, headings) match no row, and
// twelve patterns per line would make a long story slow to read. The tests
// are made only on lines of ASCII alone, given in lower case; there a pattern
// word in any letter case can only be that word in ASCII letters, so a line
// that lacks a word the pattern needs cannot match. Any other line goes to
// the patterns unfiltered.
bool ascii_ws(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || (c >= 0x1c && c <= 0x1f); }

// What a lower-case ASCII line offers the rows: the texts that follow each
// "is" standing between white space, with the white space after it skipped
// (`after_is`), and the same with one "a" or "an" and its white space
// skipped too (`kinds`, where a declaration of a room, region, scene,
// person or thing needs its kind word to begin).
class LineWords {
public:
    explicit LineWords(std::string_view lowered) : _lowered(lowered) {}

    bool starts_with_word(std::string_view word) const {
        return _lowered.size() > word.size() && _lowered.starts_with(word) && ascii_ws(_lowered[word.size()]);
    }
    bool starts_with(std::string_view prefix) const { return _lowered.starts_with(prefix); }
    // The word anywhere, with white space on both sides.
    bool has_word(std::string_view word) const {
        for (std::size_t at = _lowered.find(word); at != std::string_view::npos; at = _lowered.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            if (at > 0 && ascii_ws(_lowered[at - 1]) && end < _lowered.size() && ascii_ws(_lowered[end])) return true;
        }
        return false;
    }
    bool ends_with(std::string_view suffix) const { return _lowered.ends_with(suffix); }

    // True when some text after an "is" begins with one of the words.
    bool after_is_starts_with(std::initializer_list<std::string_view> words) {
        scan();
        return any_starts_with(_after_is, _after_is_count, words);
    }
    bool kind_starts_with(std::initializer_list<std::string_view> words) {
        scan();
        return any_starts_with(_kinds, _kind_count, words);
    }
    bool has_is() {
        scan();
        return _after_is_count > 0;
    }

private:
    static constexpr std::size_t MAX = 8;  // beyond that, every row is tried

    bool any_starts_with(const std::size_t* at, std::size_t count,
                         std::initializer_list<std::string_view> words) const {
        if (_overflow) return true;
        for (std::size_t k = 0; k < count; ++k) {
            const std::string_view rest = _lowered.substr(at[k]);
            for (std::string_view word : words) {
                if (rest.starts_with(word)) return true;
            }
        }
        return false;
    }

    std::size_t skip_ws(std::size_t at) const {
        while (at < _lowered.size() && ascii_ws(_lowered[at])) ++at;
        return at;
    }

    void add(std::size_t* list, std::size_t& count, std::size_t at) {
        if (count == MAX) {
            _overflow = true;
            return;
        }
        list[count++] = at;
    }

    void scan() {
        if (_scanned) return;
        _scanned = true;
        const std::string_view l = _lowered;
        for (std::size_t at = 1; at + 2 < l.size(); ++at) {
            if (l[at] != 'i' || l[at + 1] != 's' || !ascii_ws(l[at - 1]) || !ascii_ws(l[at + 2])) continue;
            const std::size_t next = skip_ws(at + 2);
            add(_after_is, _after_is_count, next);
            add(_kinds, _kind_count, next);
            for (std::string_view article : {std::string_view("an"), std::string_view("a")}) {
                if (l.substr(next).starts_with(article) && next + article.size() < l.size() &&
                    ascii_ws(l[next + article.size()])) {
                    add(_kinds, _kind_count, skip_ws(next + article.size()));
                }
            }
        }
    }

    std::string_view _lowered;
    bool _scanned = false;
    bool _overflow = false;
    std::size_t _after_is[MAX] = {};
    std::size_t _after_is_count = 0;
    std::size_t _kinds[MAX] = {};
    std::size_t _kind_count = 0;
};

bool is_person_kind(std::string_view kind) {
    return kind == "person" || kind == "man" || kind == "woman" || kind == "boy" || kind == "girl" || kind == "animal";
}

// Whether the row's pattern can match the line at all; false only when it
// surely cannot.
bool may_match(Row row, LineWords& words) {
    switch (row) {
        case Row::HEADING:
            return words.starts_with_word("volume") || words.starts_with_word("book") ||
                   words.starts_with_word("part") || words.starts_with_word("chapter") ||
                   words.starts_with_word("section");
        case Row::TEST:
            return words.starts_with_word("test");
        case Row::CONVERSATION:
            return words.starts_with("instead of");
        case Row::PUZZLE:
            return words.starts_with("after") || words.starts_with("instead of");
        case Row::LOGIC:
            return words.ends_with(":") &&
                   (words.starts_with("after") || words.starts_with("before") || words.starts_with("instead of") ||
                    words.starts_with("every turn") || words.starts_with("when play begins"));
        case Row::VERB:
            return words.after_is_starts_with({"an action applying to"});
        case Row::DIRECTION:
            return words.ends_with("a direction.") && words.after_is_starts_with({"a direction."});
        case Row::CALLED:
            return (words.starts_with_word("there") || words.starts_with_word("a") || words.starts_with_word("an")) &&
                   words.has_word("called");
        case Row::ROOM:
            return words.kind_starts_with({"room"});
        case Row::REGION:
            return words.kind_starts_with({"region"});
        case Row::SCENE:
            return words.kind_starts_with({"scene"});
        case Row::PERSON:
            return words.kind_starts_with({"person", "man", "woman", "boy", "girl", "animal"});
        case Row::THING:
            return words.kind_starts_with({"thing", "object", "container", "supporter", "device", "door", "backdrop",
                                           "vehicle", "wearable thing", "edible thing"});
        case Row::PLACED:
            return words.after_is_starts_with({"on", "in", "carried", "worn"});
        case Row::HELD:
            return words.has_word("carries") || words.has_word("wears");
    }
    return true;
}

// The line in ASCII lower case, or false when it holds anything beyond ASCII.
bool ascii_lowered(std::string_view line, std::string& out) {
    if (!is_ascii(line)) return false;
    out.assign(line);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return true;
}

// ---------------------------------------------------------------- the readers' lines

// Whether a stripped line can declare a variable: every declaration form
// says "that varies". Lines beyond ASCII always can.
bool may_declare_variable(bool ascii, std::string_view lowered) {
    return !ascii || lowered.find("varies") != std::string_view::npos;
}

// Whether a stripped line can be one of the sentences that declare custom
// directions and their opposites; lines beyond ASCII always can. Only the
// pairs' names are wanted here, and the words that Understand sentences give
// a direction change none of them.
bool may_tell_of_directions(bool ascii, std::string_view lowered) {
    return !ascii || lowered.ends_with("direction.") || lowered.starts_with("the opposite of");
}

// Each custom direction's folded name mapped to the detail of its item: the
// other side of the first pair that holds it.
std::unordered_map<std::string, std::string> direction_details(std::string_view candidates) {
    std::unordered_map<std::string, std::string> details;
    for (const CustomDirectionPair& pair : extract_custom_directions(candidates)) {
        details.emplace(pair.name, pair.opposite);
        details.emplace(pair.opposite, pair.name);
    }
    return details;
}

// ---------------------------------------------------------------- items

// The categories by their place in STRUCTURE_CATEGORIES.
enum Category : std::size_t {
    ROOMS, DOORS, OBJECTS, PEOPLE, CONVERSATIONS, PUZZLES, REGIONS, SCENES,
    VARIABLES, EVENTS, QUESTS, LOGIC, TESTING, SOURCE_HEADINGS, DIRECTIONS_CATEGORY, VERBS
};

// The items found so far, with what finding duplicates and sorting need.
class ItemList {
public:
    // Adds the item unless its normalised name is empty or an item with the
    // same category, name and detail (without regard to case) came first.
    void append_unique(Category category, std::string_view name, std::size_t line, std::string detail = {}) {
        std::string normal = clean_up_name(name);
        if (normal.empty()) return;
        Entry entry{category, line, fold(normal), fold(detail), 0};
        const std::hash<std::string> h;
        // Mixed so that the low bits, which pick the slot, depend on all of it.
        std::size_t mixed = h(entry.folded_name) ^ (h(entry.folded_detail) * 0x9e3779b97f4a7c15ULL) ^ category;
        mixed ^= mixed >> 29;
        entry.hash = mixed * 0xbf58476d1ce4e5b9ULL;
        entry.hash ^= entry.hash >> 32;
        if (!insert_key(entry)) return;
        _names.insert(entry.folded_name);
        if (category == REGIONS) _regions.insert(entry.folded_name);
        _entries.push_back(std::move(entry));
        _items.push_back({std::string(STRUCTURE_CATEGORIES[category]), std::move(normal), line, std::move(detail)});
    }

    // Whether some item of any category has the name, folded and cleaned.
    bool has_name(const std::string& folded) const { return _names.count(folded) > 0; }
    bool has_region(const std::string& folded) const { return _regions.count(folded) > 0; }

    std::vector<ProjectStructureItem> sorted() && {
        std::vector<std::size_t> order(_items.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const Entry& x = _entries[a];
            const Entry& y = _entries[b];
            if (order_of(x.category) != order_of(y.category)) return order_of(x.category) < order_of(y.category);
            if (x.line != y.line) return x.line < y.line;
            return x.folded_name < y.folded_name;
        });
        std::vector<ProjectStructureItem> out;
        out.reserve(order.size());
        for (std::size_t i : order) out.push_back(std::move(_items[i]));
        return out;
    }

private:
    struct Entry {
        Category category;
        std::size_t line;
        std::string folded_name;
        std::string folded_detail;
        std::size_t hash;
    };
    // The keys seen so far: an open-addressing table of item numbers plus
    // one, 0 for a free slot, probed linearly from the key's hash.
    bool insert_key(const Entry& entry) {
        if ((_entries.size() + 1) * 2 > _slots.size()) grow();
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t at = entry.hash & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = _slots[at];
            if (slot == 0) {
                _slots[at] = static_cast<std::uint32_t>(_entries.size() + 1);
                return true;
            }
            const Entry& other = _entries[slot - 1];
            if (other.hash == entry.hash && other.category == entry.category &&
                other.folded_name == entry.folded_name && other.folded_detail == entry.folded_detail)
                return false;
        }
    }

    void grow() {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(1024, _slots.size() * 2), 0);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            std::size_t at = _entries[i].hash & mask;
            while (slots[at] != 0) at = (at + 1) & mask;
            slots[at] = static_cast<std::uint32_t>(i + 1);
        }
        _slots = std::move(slots);
    }

    // The first fourteen categories sort in their table order; Directions
    // and Verbs share the last place and interleave by line.
    static int order_of(Category category) { return category < DIRECTIONS_CATEGORY ? static_cast<int>(category) : 99; }

    std::vector<ProjectStructureItem> _items;
    std::vector<Entry> _entries;  // one per item, in the same order
    std::unordered_set<std::string> _names;
    std::unordered_set<std::string> _regions;
    std::vector<std::uint32_t> _slots;
};

// The verb generator names its actions "<verb> custom action"; the explorer
// lists the verb alone.
std::string verb_name(std::string_view group) {
    std::string name = clean_up_name(group);
    constexpr std::string_view SUFFIX = " custom action";
    const std::string folded = fold(name);
    if (folded.size() >= SUFFIX.size() && folded.compare(folded.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) == 0) {
        const std::size_t keep = text::length(name) >= 14 ? text::length(name) - 14 : 0;
        name = text::strip(text::take(name, keep));
    }
    return name;
}

// Examines one stripped line: the first row whose pattern matches decides it.
struct PendingDirection {
    std::string name;
    std::string folded;
    std::size_t line;
};

// A name a sentence places or gives to someone, which is a thing of its own
// only when nothing declares it: known once every line has been read.
struct PendingPlacement {
    std::string name;
    std::string place;  // where "in" puts it, cleaned; empty for the other relations
    std::size_t line;
};

// lowered is the line in lower case when it is ASCII alone, else null.
void examine_line(std::string_view line, std::size_t number, ItemList& items,
                  std::vector<PendingDirection>& directions, std::vector<PendingPlacement>* placements,
                  const std::string* lowered) {
    std::optional<LineWords> words;
    if (lowered) words.emplace(*lowered);
    for (const LineRow& entry : line_table()) {
        if (words && !may_match(entry.row, *words)) continue;
        const std::optional<Match> m = entry.pattern.match(line);
        if (!m) continue;
        switch (entry.row) {
            case Row::HEADING:
                items.append_unique(SOURCE_HEADINGS, heading_name(*m), number);
                break;
            case Row::TEST:
                items.append_unique(TESTING, m->group(1), number, std::string(m->group(2)));
                break;
            case Row::CONVERSATION:
                items.append_unique(CONVERSATIONS,
                                    clean_up_name(m->group(2)) + ": " + inform_names::typed_topic(text::strip(m->group(3))),
                                    number, text::lower(m->group(1)));
                break;
            case Row::PUZZLE: {
                std::string subject(m->group(3));
                // "unlocking the door with the key": the puzzle is the door's.
                // No name the creator writes holds the word "with".
                if (text::lower(m->group(2)) == "unlocking")
                    if (const std::size_t with = text::lower(subject).find(" with "); with != std::string::npos)
                        subject.resize(with);
                items.append_unique(PUZZLES, clean_up_name(subject), number, text::lower(m->group(2)));
                break;
            }
            case Row::LOGIC: {
                std::string_view header = line;
                while (!header.empty() && header.back() == ':') header.remove_suffix(1);
                items.append_unique(LOGIC, header, number, std::string(canonical(m->group(1), LOGIC_KEYWORDS)));
                break;
            }
            case Row::VERB:
                items.append_unique(VERBS, verb_name(m->group(1)), number, text::lower(m->group(2)));
                break;
            case Row::DIRECTION: {
                std::string name = clean_up_name(m->group(1));
                std::string folded = fold(name);
                if (std::find(DIRECTIONS.begin(), DIRECTIONS.end(), folded) != DIRECTIONS.end()) break;
                // Its detail, the opposite, may be declared further on.
                directions.push_back({std::move(name), std::move(folded), number});
                break;
            }
            case Row::CALLED: {
                const std::string kind = text::lower(m->group(1));
                const Category category = kind == "room" ? ROOMS
                                          : kind == "door" ? DOORS
                                          : is_person_kind(kind) ? PEOPLE
                                                                 : OBJECTS;
                items.append_unique(category, m->group(2), number, category == ROOMS ? std::string() : kind);
                break;
            }
            case Row::ROOM:
                items.append_unique(ROOMS, m->group(1), number);
                break;
            case Row::REGION:
                items.append_unique(REGIONS, m->group(1), number);
                break;
            case Row::SCENE:
                items.append_unique(SCENES, m->group(1), number);
                break;
            case Row::PERSON:
                items.append_unique(PEOPLE, m->group(1), number, text::lower(m->group(2)));
                break;
            case Row::THING: {
                std::string kind = text::lower(m->group(2));
                items.append_unique(kind == "door" ? DOORS : OBJECTS, m->group(1), number, kind);
                break;
            }
            case Row::PLACED:
                if (placements)
                    placements->push_back({clean_up_name(m->group(1)),
                                           fold(m->group(2)) == "in" ? clean_up_name(m->group(3)) : std::string(),
                                           number});
                break;
            case Row::HELD:
                if (placements) placements->push_back({clean_up_name(m->group(2)), {}, number});
                break;
        }
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------- private helpers

namespace source_discovery {

std::string _normalise_discovered_name(std::string_view value) {
    const Matchable subject(value);
    return clean_up_name(subject.view());
}

std::string _clean_name(std::string_view value) {
    const Matchable subject(value);
    return clean_up_name(subject.view());
}

Regex _identifier_pattern(std::string_view name) {
    const Matchable subject(name);
    const std::string normal = text::join(text::split_whitespace(subject.view()), " ");
    std::string pattern = "(?<![\\w'])";
    for (const char c : normal) {
        const auto b = static_cast<unsigned char>(c);
        if (c == ' ') {
            pattern += WS "+";
        } else if (b < 0x20 || b == 0x7F) {
            static constexpr char HEX[] = "0123456789abcdef";
            pattern += "\\x{";
            pattern += HEX[b >> 4];
            pattern += HEX[b & 0xF];
            pattern += '}';
        } else if (b < 0x80 && !std::isalnum(b)) {
            // A backslash before any other ASCII character that is not a
            // letter or digit always stands for the character itself.
            pattern += '\\';
            pattern += c;
        } else {
            pattern += c;
        }
    }
    pattern += "(?![\\w'])";
    return Regex(pattern, Regex::IGNORECASE);
}

}  // namespace source_discovery

// ---------------------------------------------------------------- made source names

namespace {

// "The printed name of [the] ID is "...".", for a source name inform_names made.
const Regex& printed_name_sentence() {
    static const Regex re("^The" WS "+printed" WS "+name" WS "+of" WS "+(?:the" WS
                          "+)?([a-z][a-z0-9-]*-[0-9a-f]{6})" WS "+is" WS "+\"([^\"]*)\"\\." WS "*$");
    return re;
}

// The quoted text as it prints: the substitutions quoted_text writes for
// marks made the marks again.
std::string shown_text(std::string text) {
    static constexpr std::pair<std::string_view, std::string_view> MARKS[] = {
        {"[']", "'"},           {"[quotation mark]", "\""}, {"[bracket]", "["}, {"[close bracket]", "]"},
        {"[unicode 8220]", "\xE2\x80\x9C"}, {"[unicode 8221]", "\xE2\x80\x9D"},
    };
    for (const auto& [written, shown] : MARKS)
        for (std::size_t at; (at = text.find(written)) != std::string::npos;) text.replace(at, written.size(), shown);
    return text;
}

using NameMap = std::unordered_map<std::string, std::string>;

NameMap made_name_map(std::string_view source) {
    NameMap names;
    if (source.find("printed name of") == std::string_view::npos) return names;
    for (auto& [id, shown] : made_names(source)) names.emplace(std::move(id), std::move(shown));
    return names;
}

// The name shown for a discovered name: a made source name's printed name.
void show_made(const NameMap& names, std::string& name) {
    if (names.empty()) return;
    if (const auto found = names.find(fold(name)); found != names.end()) name = found->second;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> made_names(std::string_view source) {
    const Matchable subject(source);
    std::vector<std::pair<std::string, std::string>> out;
    for_each_line(subject.view(), [&](std::size_t, std::string_view raw) {
        const std::string_view line = strip_view(raw);
        if (!line.starts_with("The printed name of ")) return;
        if (const std::optional<Match> m = printed_name_sentence().match(line))
            out.emplace_back(fold(m->group(1)), shown_text(std::string(m->group(2))));
    });
    return out;
}

// ---------------------------------------------------------------- project structure

std::vector<ProjectStructureItem> extract_project_structure(std::string_view source) {
    const Matchable subject(source);
    const std::string_view text = subject.view();
    const Lines lines(text);
    ItemList items;
    std::vector<PendingDirection> directions;
    std::string direction_sentences;
    std::string lowered;

    // The variable reader is handed the lines that can declare a variable,
    // one per line of its own: it reads each line on its own, so it finds
    // what it would find in the whole text, on the lines split as here, and
    // a long story is read many times faster.
    std::string variable_sentences;
    std::vector<std::size_t> variable_lines;

    std::vector<PendingPlacement> placements;
    // Inside a rule's phrases ("now the lamp is on the table."), a sentence
    // that places a thing changes the story as it plays and declares nothing.
    bool in_rule = false;

    lines.for_each([&](std::size_t number, std::string_view raw) {
        const std::string_view line = strip_view(raw);
        if (line.empty()) {
            in_rule = false;
            return;
        }
        const bool ascii = ascii_lowered(line, lowered);
        if (may_declare_variable(ascii, lowered)) {
            variable_sentences.append(line);
            variable_sentences += '\n';
            variable_lines.push_back(number);
        }
        // A comment's first line and a quoted paragraph standing alone are
        // not sentences; the further lines of a long comment are read.
        if (line.front() == '[' || line.front() == '"') return;
        if (may_tell_of_directions(ascii, lowered)) {
            direction_sentences.append(line);
            direction_sentences += '\n';
        }
        examine_line(line, number, items, directions, in_rule ? nullptr : &placements, ascii ? &lowered : nullptr);
        if (line.back() == ':') in_rule = true;
    });

    // Only Directions items can share a key with Directions items, so adding
    // them after the other lines keeps the first of each, as in line order.
    if (!directions.empty()) {
        const auto details = direction_details(direction_sentences);
        for (PendingDirection& direction : directions) {
            const auto it = details.find(direction.folded);
            items.append_unique(DIRECTIONS_CATEGORY, direction.name, direction.line,
                                it == details.end() ? std::string() : it->second);
        }
    }

    // Placed things that nothing declares, known by now: a name another
    // item has is that item, the player is the player, and what a sentence
    // puts in a region is a room.
    if (!placements.empty()) {
        for (const PendingPlacement& placed : placements) {
            const std::string name = fold(placed.name);
            if (name.empty() || items.has_name(name)) continue;
            if (name == "player" || name == "yourself" || name == "you" || name == "it" || name == "he" ||
                name == "she" || name == "they")
                continue;
            if (!placed.place.empty() && items.has_region(fold(placed.place))) continue;
            items.append_unique(OBJECTS, placed.name, placed.line, "thing");
        }
    }

    for (const StoryVariable& variable : extract_variables(variable_sentences)) {
        std::string detail = variable.kind + "; starts as " +
                             (variable.initial_value.empty() ? std::string("default") : variable.initial_value);
        items.append_unique(VARIABLES, variable.name, variable_lines[variable.line - 1], std::move(detail));
    }

    // A block cannot be without its start marker, written exactly so; most
    // stories have none, and looking for blocks costs a pass over the text.
    const bool has_events = source.find(BLOCK_START) != std::string_view::npos;
    const bool has_quests = source.find(QUEST_START) != std::string_view::npos;
    if (has_events || has_quests) {
        // Blocks give byte offsets into the text as passed; repairing broken
        // bytes moves those, though never the line breaks.
        std::optional<Lines> original_lines;
        if (text.data() != source.data()) original_lines.emplace(source);
        const Lines& source_lines = original_lines ? *original_lines : lines;
        if (has_events) {
            for (const LogicBlockLocation& block : extract_logic_blocks(source))
                items.append_unique(EVENTS, block.rule.name, source_lines.number_at(block.start),
                                    block.rule.event_type);
        }
        if (has_quests) {
            for (const QuestBlockLocation& block : extract_quest_blocks(source))
                items.append_unique(QUESTS, block.quest.name, source_lines.number_at(block.start),
                                    block.quest.description.empty() ? std::string("Managed quest")
                                                                    : block.quest.description);
        }
    }
    std::vector<ProjectStructureItem> sorted = std::move(items).sorted();
    const NameMap names = made_name_map(source);
    for (ProjectStructureItem& item : sorted) show_made(names, item.name);
    return sorted;
}

std::vector<std::pair<std::size_t, std::string>> extract_headings(std::string_view source) {
    const Matchable subject(source);
    std::vector<std::pair<std::size_t, std::string>> headings;
    for_each_line(subject.view(), [&](std::size_t number, std::string_view raw) {
        if (const std::optional<Match> m = heading_pattern().match(strip_view(raw))) {
            headings.emplace_back(number, heading_name(*m));
        }
    });
    return headings;
}

// ---------------------------------------------------------------- world connections

std::string WorldConnection::description() const {
    if (door.empty()) return first_room + ", " + direction + ", to " + second_room;
    return first_room + ", " + direction + " through " + door + ", to " + second_room;
}

namespace {

std::string direction_alternation() {
    std::string out;
    for (std::string_view direction : DIRECTIONS) {
        if (!out.empty()) out += '|';
        out += direction;  // plain lower-case letters: nothing to escape
    }
    return out;
}

// "of" for the compass, "from" for up, down, inside and outside, as the
// creator's own sentences write them; Inform reads both alike.
const Regex& direct_pattern() {
    static const Regex re("(?:The" WS "+)?(.+?)" WS "+is" WS "+(" + direction_alternation() + ")" WS
                          "+(?:of|from)" WS "+(?:the" WS "+)?(.+?)" WS "*\\." WS "*$",
                          Regex::IGNORECASE);
    return re;
}

const Regex& door_declaration() {
    static const Regex re("(?:The" WS "+)?(.+?)" WS "+is" WS "+(?:an?" WS "+)?door\\b", Regex::IGNORECASE);
    return re;
}

// The form a door whose name Inform would misread is declared in.
const Regex& called_door_declaration() {
    static const Regex re("There" WS "+is" WS "+(?:an?" WS "+)?door" WS "+called" WS "+(.+?)" WS "*(?:\\.|$)",
                          Regex::IGNORECASE);
    return re;
}

const Regex& door_placement() {
    static const Regex re("It" WS "+is" WS "+(" + direction_alternation() + ")" WS "+(?:of|from)" WS
                          "+(?:the" WS "+)?(.+?)" WS "+and" WS "+(" + direction_alternation() + ")" WS "+(?:of|from)" WS
                          "+(?:the" WS "+)?(.+?)" WS "*\\." WS "*$",
                          Regex::IGNORECASE);
    return re;
}

struct ConnectionKey {
    std::string first, direction, second, door;
    bool operator==(const ConnectionKey&) const = default;
};

struct ConnectionKeyHash {
    std::size_t operator()(const ConnectionKey& k) const noexcept {
        std::hash<std::string> h;
        std::size_t seed = 0;
        for (const std::string* part : {&k.first, &k.direction, &k.second, &k.door})
            seed ^= h(*part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};

}  // namespace

std::vector<WorldConnection> extract_world_connections(std::string_view source) {
    const Matchable subject(source);
    std::vector<WorldConnection> results;
    std::unordered_set<ConnectionKey, ConnectionKeyHash> seen;
    const NameMap names = made_name_map(source);
    // A door's placement sentence follows its declaration, perhaps after its
    // description and other sentences about it, which begin with "the".
    std::string current_door;

    for_each_line(subject.view(), [&](std::size_t number, std::string_view raw) {
        const std::string_view line = strip_view(raw);
        if (line.empty() || line.front() == '[') return;
        std::optional<Match> declared = called_door_declaration().match(line);
        if (!declared) declared = door_declaration().match(line);
        if (declared) {
            current_door = source_discovery::_clean_name(declared->group(1));
            show_made(names, current_door);
            return;
        }
        if (!current_door.empty()) {
            if (const std::optional<Match> m = door_placement().match(line)) {
                std::string first = source_discovery::_clean_name(m->group(2));
                std::string second = source_discovery::_clean_name(m->group(4));
                show_made(names, first);
                show_made(names, second);
                std::string direction = fold(m->group(1));
                ConnectionKey key{fold(first), direction, fold(second),
                                  fold(current_door)};
                if (seen.insert(std::move(key)).second) {
                    results.push_back({std::move(first), std::move(direction), std::move(second), number,
                                       current_door});
                }
                current_door.clear();
                return;
            }
        }
        if (const std::optional<Match> m = direct_pattern().match(line)) {
            // "A is north of B": north from B leads to A, so B is where one leaves.
            std::string first = source_discovery::_clean_name(m->group(3));
            std::string second = source_discovery::_clean_name(m->group(1));
            show_made(names, first);
            show_made(names, second);
            std::string direction = fold(m->group(2));
            std::string folded_first = fold(first);
            std::string folded_second = fold(second);
            if (folded_first != folded_second &&
                seen.insert({std::move(folded_first), direction, std::move(folded_second), {}}).second) {
                results.push_back({std::move(first), std::move(direction), std::move(second), number});
            }
            current_door.clear();
            return;
        }
        if (text::lower(text::take(line, 4)) != "the ") current_door.clear();
    });
    return results;
}

WorldSummary world_summary(std::string_view source) {
    WorldSummary summary;
    for (ProjectStructureItem& item : extract_project_structure(source)) {
        if (item.category == "Rooms") summary.rooms.push_back(std::move(item.name));
    }
    summary.connections = extract_world_connections(source);
    std::unordered_set<std::string> connected;
    for (const WorldConnection& connection : summary.connections) {
        connected.insert(fold(connection.first_room));
        connected.insert(fold(connection.second_room));
    }
    for (const std::string& room : summary.rooms) {
        if (!connected.count(fold(room))) summary.isolated.push_back(room);
    }
    return summary;
}

// ---------------------------------------------------------------- search

namespace {

constexpr std::size_t SNIPPET_LIMIT = 180;

std::string snippet_of(std::string_view line) {
    if (text::length(line) <= SNIPPET_LIMIT) return std::string(line);
    return text::rstrip(text::take(line, SNIPPET_LIMIT - 3)) + "...";
}

}  // namespace

std::vector<SearchResult> search_project(std::string_view source, std::string_view query) {
    const Matchable subject(source);
    const Matchable query_text(query);
    const std::string normal = text::join(text::split_whitespace(query_text.view()), " ");
    if (normal.empty()) throw ValueError("Enter something to search for.");
    const std::string needle = fold(normal);

    struct Hit {
        SearchResult result;
        std::string folded_category;
        std::string folded_name;
    };
    std::vector<Hit> hits;

    struct ResultKey {
        std::size_t line;
        std::string category, name;
        bool operator==(const ResultKey&) const = default;
    };
    struct ResultKeyHash {
        std::size_t operator()(const ResultKey& k) const noexcept {
            std::hash<std::string> h;
            return std::hash<std::size_t>()(k.line) ^ (h(k.category) << 1) ^ (h(k.name) << 2);
        }
    };
    std::unordered_set<ResultKey, ResultKeyHash> seen;
    for (ProjectStructureItem& item : extract_project_structure(source)) {
        const std::string haystack = fold(item.category + " " + item.name + " " + item.detail);
        if (haystack.find(needle) == std::string::npos) continue;
        if (!seen.insert({item.line, item.category, item.name}).second) continue;
        std::string folded_category = fold(item.category);
        std::string folded_name = fold(item.name);
        hits.push_back({{std::move(item.category), std::move(item.name), item.line, std::move(item.detail)},
                        std::move(folded_category), std::move(folded_name)});
    }

    const std::string folded_source_category = fold("Source");
    const std::string folded_query = fold(normal);
    for_each_line(subject.view(), [&](std::size_t number, std::string_view raw) {
        const std::string_view line = strip_view(raw);
        if (fold(line).find(needle) == std::string::npos) return;
        hits.push_back({{"Source", normal, number, snippet_of(line)}, folded_source_category, folded_query});
    });

    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.result.line != b.result.line) return a.result.line < b.result.line;
        if (a.folded_category != b.folded_category) return a.folded_category < b.folded_category;
        return a.folded_name < b.folded_name;
    });
    std::vector<SearchResult> results;
    results.reserve(hits.size());
    for (Hit& hit : hits) results.push_back(std::move(hit.result));
    return results;
}

// ---------------------------------------------------------------- renaming

namespace {

// The text with each invalid byte made "?", so that it can be matched while
// every byte offset stays that of the original. "?" is no word character, as
// the character a broken sequence stands for is not, so whole-word matches
// come out the same.
std::string offset_keeping_repair(std::string_view source) {
    std::string out(source);
    if (text::is_valid_utf8(source)) return out;
    std::size_t i = 0;
    while (i < out.size()) {
        const auto lead = static_cast<unsigned char>(out[i]);
        const std::size_t n = lead < 0x80            ? 1
                              : (lead >> 5) == 0x6   ? 2
                              : (lead >> 4) == 0xE   ? 3
                              : (lead >> 3) == 0x1E  ? 4
                                                     : 0;
        if (n != 0 && i + n <= out.size() && text::is_valid_utf8(std::string_view(out).substr(i, n))) {
            i += n;
        } else {
            out[i++] = '?';
        }
    }
    return out;
}

}  // namespace

RenameResult rename_identifier(std::string_view source, std::string_view old_name, std::string_view new_name) {
    const Matchable old_text(old_name);
    const Matchable new_text(new_name);
    const std::string old_normal = text::join(text::split_whitespace(old_text.view()), " ");
    const std::string new_normal = text::join(text::split_whitespace(new_text.view()), " ");
    if (old_normal.empty()) throw ValueError("Choose or enter the name to rename.");
    if (new_normal.empty()) throw ValueError("Enter the new name.");
    if (fold(old_normal) == fold(new_normal))
        throw ValueError("The new name is the same as the old name.");
    if (new_normal.find_first_of("\"[]") != std::string::npos)
        throw ValueError("The new name cannot contain quotation marks, comments, or line breaks.");

    const Regex pattern = source_discovery::_identifier_pattern(old_normal);
    const std::string matchable = offset_keeping_repair(source);
    const std::string_view scan = matchable;

    RenameResult result;
    result.source.reserve(source.size());
    // Quoted text and comments often run over many lines (descriptions, long
    // notes), so what is open at the end of a line stays open on the next.
    bool in_quote = false;
    int comment_depth = 0;

    // Copies source[begin, end) with every match outside words replaced.
    auto replace_in = [&](std::size_t begin, std::size_t end) {
        if (begin >= end) return;
        const std::string_view segment = scan.substr(begin, end - begin);
        std::size_t last = 0;
        for (const Match& m : pattern.find_all(segment)) {
            result.source.append(source.substr(begin + last, m.start() - last));
            result.source.append(new_normal);
            last = m.end();
            ++result.replacements;
        }
        result.source.append(source.substr(begin + last, end - begin - last));
    };
    auto keep = [&](std::size_t begin, std::size_t end) { result.source.append(source.substr(begin, end - begin)); };

    // Code segments never reach over a line end: a name's words on two lines are two words.
    for_each_line(scan, [&](std::size_t, std::string_view line) {
        const std::size_t line_begin = static_cast<std::size_t>(line.data() - scan.data());
        const std::size_t line_end = line_begin + line.size();
        std::size_t code_start = line_begin;
        for (std::size_t index = line_begin; index < line_end; ++index) {
            const char c = scan[index];
            if (c == '"' && comment_depth == 0) {
                if (in_quote) {
                    keep(code_start, index + 1);
                    code_start = index + 1;
                } else {
                    replace_in(code_start, index);
                    code_start = index;
                }
                in_quote = !in_quote;
            } else if (c == '[' && !in_quote) {
                if (comment_depth == 0) {
                    replace_in(code_start, index);
                    code_start = index;
                }
                ++comment_depth;
            } else if (c == ']' && !in_quote && comment_depth > 0) {
                if (--comment_depth == 0) {
                    keep(code_start, index + 1);
                    code_start = index + 1;
                }
            }
        }
        if (!in_quote && comment_depth == 0) {
            replace_in(code_start, line_end);
        } else {
            keep(code_start, line_end);
        }
    });
    return result;
}

// ---------------------------------------------------------------- one element per name

namespace {

// What the sentence calls an element of the category, or nothing for a
// category whose names Inform never reads (events, conversations, ...).
std::string_view element_kind(std::string_view category) {
    static constexpr std::pair<std::string_view, std::string_view> KINDS[] = {
        {"Rooms", "room"},     {"Doors", "door"},     {"Objects", "object"},   {"People", "character"},
        {"Regions", "region"}, {"Scenes", "scene"},   {"Variables", "variable"}, {"Quests", "quest"},
    };
    for (const auto& [name, kind] : KINDS)
        if (name == category) return kind;
    return {};
}

std::string compared(std::string_view name) {
    return fold(inform_names::without_article(text::join(text::split_whitespace(name), " ")));
}

}  // namespace

void refuse_name_in_use(std::string_view source, std::string_view name, std::string_view label,
                        std::string_view except) {
    const std::string typed = text::join(text::split_whitespace(name), " ");
    const std::string mine = compared(typed);
    if (mine.empty()) return;
    const std::string own = compared(except);
    const bool plain = inform_names::plain_name(typed);
    // A place and a thing never meet in the player's command, and Inform
    // reads a longer name written after a shorter one as a name of its own:
    // "Cellar door" may follow the room "Cellar".
    const bool place = label == "room name" || label == "region name";
    const bool thing = label == "object name" || label == "door name" || label == "character name";
    for (const ProjectStructureItem& item : extract_project_structure(source)) {
        const std::string_view kind = element_kind(item.category);
        if (kind.empty()) continue;
        const std::string theirs = compared(item.name);
        if (!own.empty() && theirs == own) continue;
        const std::string start = "The " + std::string(label) + " cannot be " + typed + ": ";
        if (theirs == mine)
            throw ValueError(start + "the story already has the " + std::string(kind) + " " + item.name +
                             ", and one name can belong to one element only.");
        const bool their_place = item.category == "Rooms" || item.category == "Regions";
        const bool apart = (place && !their_place && item.category != "Variables" && item.category != "Quests") ||
                           (thing && their_place);
        if (plain && inform_names::plain_name(item.name) &&
            ((mine.starts_with(theirs + " ") && !apart) || theirs.starts_with(mine + " ")))
            throw ValueError(start + "Inform would take it for the " + std::string(kind) + " " + item.name +
                             ", as one name begins with the words of the other.");
    }
}

std::string with_source_names(std::string_view typed, std::string_view story) {
    std::string out(typed);
    if (story.empty() || text::strip(typed).empty()) return out;
    std::vector<std::pair<std::string, std::string>> made = made_names(story);
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
        return text::length(a.second) > text::length(b.second);
    });
    for (const auto& [id, shown] : made)
        if (fold(shown) != fold(id)) out = rename_identifier(out, shown, id).source;
    return out;
}

RenameResult rename_element(std::string_view source, std::string_view old_name, std::string_view new_name) {
    const std::string old_normal = text::join(text::split_whitespace(old_name), " ");
    const std::string typed = text::join(text::split_whitespace(new_name), " ");
    if (old_normal.empty()) throw ValueError("Choose or enter the name to rename.");
    if (typed.empty()) throw ValueError("Enter the new name.");
    if (fold(old_normal) == fold(typed)) throw ValueError("The new name is the same as the old name.");
    if (typed.find_first_of("\"[]") != std::string::npos)
        throw ValueError("The new name cannot contain quotation marks, comments, or line breaks.");
    const std::string cleaned = inform_names::clean_name(typed, "new name");
    inform_names::refuse_reserved(inform_names::common_name(cleaned), "new name");
    inform_names::refuse_pronoun(cleaned, "new name");
    refuse_name_in_use(source, cleaned, "new name", old_normal);

    // The element as the source calls it now, and as it will.
    std::string old_id;
    for (const auto& [id, shown] : made_names(source))
        if (compared(shown) == compared(old_normal)) old_id = id;
    const std::vector<ProjectStructureItem> items = extract_project_structure(source);
    const auto item = std::find_if(items.begin(), items.end(), [&](const ProjectStructureItem& i) {
        return compared(i.name) == compared(old_normal) && !element_kind(i.category).empty();
    });
    // A variable has no printed name to show a made source name by.
    if (item != items.end() && item->category == "Variables") {
        inform_names::refuse_made_name(cleaned, "variable name");
        inform_names::refuse_said_name(cleaned, "variable name");
    }
    const bool thing = item != items.end() &&
                       (item->category == "Objects" || item->category == "Doors" || item->category == "People");
    const std::string shown = thing ? inform_names::common_name(cleaned) : cleaned;
    const std::string new_id = inform_names::source_name(shown);
    if (old_id.empty()) {
        RenameResult result = rename_identifier(source, old_normal, new_id);
        if (new_id == shown || result.replacements == 0 || item == items.end()) return result;
        // A plain element now made: its naming sentences after its declaration.
        std::vector<std::string> lines = text::split_lines(result.source, true);
        if (item->line == 0 || item->line > lines.size()) return result;
        std::string& declared = lines[item->line - 1];
        const std::string ending = declared.ends_with("\n") ? "" : "\n";
        declared += ending + inform_names::naming_sentences(shown, new_id, thing, thing);
        result.source = text::join(lines, "");
        return result;
    }
    // The rule that let the player type the old name as shown goes with it;
    // the new name's takes its place when it needs one.
    std::string rewritten(source);
    std::string old_shown;
    for (const auto& [id, shown_name] : made_names(source))
        if (id == old_id) old_shown = shown_name;
    if (thing && !old_shown.empty()) {
        const std::string old_rule = inform_names::typed_form_rule(old_shown);
        if (const std::size_t at = old_rule.empty() ? std::string::npos : rewritten.find(old_rule);
            at != std::string::npos)
            rewritten.replace(at, old_rule.size(), new_id == shown ? "" : inform_names::typed_form_rule(shown));
    }
    RenameResult result = rename_identifier(rewritten, old_id, new_id);
    // The printed name and the player's words are quoted text, which the
    // rename leaves alone: they are written anew. A name now plain needs
    // none of them: Inform shows it and understands its words by itself.
    const bool now_plain = new_id == shown;
    std::vector<std::string> lines = text::split_lines(result.source, true);
    std::vector<std::string> kept;
    const std::string printed = "The printed name of ";
    for (std::string& line : lines) {
        const std::string stripped = text::strip(line);
        const std::string ending = line.substr(text::rstrip(line).size());
        const std::string indent = line.substr(0, line.size() - text::lstrip(line).size());
        const bool the = stripped.find(" the " + new_id + " ") != std::string::npos ||
                         stripped.ends_with(" the " + new_id + ".");
        const std::string called = (the ? "the " : "") + new_id;
        const bool naming = stripped.starts_with(printed) && stripped.find(" " + new_id + " is \"") != std::string::npos;
        const bool words = stripped.starts_with("Understand \"") && stripped.ends_with(" as " + called + ".");
        if (now_plain && (naming || words || stripped == "The " + new_id + " is privately-named." ||
                          stripped == new_id + " is privately-named." ||
                          (stripped.starts_with("The indefinite article of the " + new_id + " is \"") &&
                           stripped.ends_with("\"."))))
            continue;
        if (naming)
            line = indent + printed + called + " is \"" + inform_names::printed_text(shown) + "\"." + ending;
        else if (words)
            line = indent + "Understand " + inform_names::player_words(shown) + " as " + called + "." + ending;
        kept.push_back(std::move(line));
    }
    result.source = text::join(kept, "");
    return result;
}

#undef WS

}  // namespace quill::creator_ui
