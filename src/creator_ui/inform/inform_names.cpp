#include "creator_ui/inform/inform_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "creator_ui/inform/directions.h"
#include "util/errors.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui::inform_names {
namespace {

// Adjectives of the Standard Rules: either-or properties and definitions
// that apply to rooms, things and people. A name made of them, or of them
// and a kind, reads to Inform as a description ("Locked Room" as any room
// that is locked).
constexpr std::string_view DESCRIBING_WORDS[] = {
    "locked",    "unlocked",  "lockable",  "open",       "closed",      "openable",  "unopenable", "lit",
    "unlit",     "lighted",   "dark",      "visited",    "unvisited",   "opaque",    "transparent", "portable",
    "fixed",     "edible",    "inedible",  "wearable",   "worn",        "carried",   "held",        "enterable",
    "pushable",  "scenery",   "concealed", "unconcealed", "handled",    "described", "undescribed", "mentioned",
    "unmentioned", "male",    "female",    "neuter",     "empty",       "adjacent",  "visible",     "invisible",
    "touchable", "untouchable", "audible", "inaudible",  "switched",    "offstage",  "on-stage",    "off-stage",
};

// The kinds of object of the Standard Rules (and the two the character
// generator declares), in both numbers: one alone is a description too.
constexpr std::string_view KIND_WORDS[] = {
    "object",    "objects",  "room",    "rooms",    "thing",    "things",    "door",     "doors",
    "container", "containers", "supporter", "supporters", "vehicle", "vehicles", "backdrop", "backdrops",
    "device",    "devices",  "person",  "persons",  "people",   "man",       "men",      "woman",
    "women",     "animal",   "animals", "region",   "regions",  "direction", "directions", "boy",
    "boys",      "girl",     "girls",
};

// The Standard Rules' own values, which a name would become or clash with.
constexpr std::string_view STANDARD_VALUES[] = {
    "score",
    "maximum score",
    "last notified score",
    "turn count",
    "time of day",
    "player",
    "location",
    "noun",
    "second noun",
    "person asked",
    "person reaching",
    "particular possession",
    "container in question",
    "supporter in question",
    "item described",
    "darkness witnessed",
    "command prompt",
    "left hand status line",
    "right hand status line",
    "prior named object",
    "pronoun reference object",
    "topic understood",
    "matched text",
    "player's command",
    "listing group size",
    "locale paragraph count",
    "language of play",
    "latest parser error",
    "reason the action failed",
    "scene being changed",
    "story title",
    "story author",
    "story headline",
    "story genre",
    "story description",
    "story creation year",
    "release number",
    "entire game",
    "main window",
    "status window",
    "true",
    "false",
};

// Words Inform reads as no particular thing, or as the player.
constexpr std::string_view STANDARD_WORDS[] = {
    "nothing", "something", "anything", "everything", "nobody",   "somebody",  "someone",   "anybody",
    "anyone",  "everybody", "everyone", "no one",     "nowhere",  "somewhere", "anywhere",  "everywhere",
    "here",    "yourself",
};

// Whole substitutions Inform itself says: text styles and breaks, the parts
// of varying text, marks, pronouns and the standard values.
constexpr std::string_view KNOWN_WHOLE[] = {
    "line break", "paragraph break", "no line break", "conditional paragraph break", "run paragraph on",
    "command clarification break", "bold type", "italic type", "roman type", "fixed letter spacing",
    "variable letter spacing", "quotation mark", "'", "bracket", "close bracket", "apostrophe", "otherwise", "else",
    "end if", "end unless", "one of", "or", "at random", "purely at random", "then at random",
    "then purely at random", "sticky random", "stopping", "cycling", "in random order",
    "as decreasingly likely outcomes", "first time", "only", "end", "here", "now", "we", "us", "our", "ours",
    "ourselves", "you", "your", "yours", "yourself", "they", "them", "their", "those", "it", "its", "is-are",
    "are", "have", "do", "can", "cannot", "score", "turn count", "time of day", "location", "noun",
    "second noun", "player", "player's command", "story title", "story author", "story headline", "story genre",
    "story description", "maximum score", "person asked", "topic understood", "matched text", "current action",
    "banner text", "list of",
};

template <std::size_t N>
bool among(const std::string_view (&words)[N], std::string_view word) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

std::string with_article(std::string_view label) {
    const bool vowel = !label.empty() && std::strchr("aeiouAEIOU", label.front()) != nullptr;
    return (vowel ? "an " : "a ") + std::string(label);
}

bool is_article(std::string_view word) {
    const std::string folded = text::casefold(word);
    return folded == "the" || folded == "a" || folded == "an";
}

// The first character is a letter with a capital form that it already has.
bool capitalised(std::string_view word) {
    const std::u32string chars = text::decode(text::take(word, 1));
    if (chars.empty() || !text::is_alpha(chars.front())) return false;
    const std::string first = text::encode(chars.front());
    return text::lower(first) != first;
}

bool holds_word(const std::string& name, std::string_view word) {
    for (const std::string& part : text::split_whitespace(name))
        if (text::casefold(part) == word) return true;
    return false;
}

// The name's words after a leading article, case-folded.
std::vector<std::string> folded_words(const std::string& name) {
    std::vector<std::string> words = text::split_whitespace(text::casefold(name));
    if (words.size() > 1 && is_article(words.front())) words.erase(words.begin());
    return words;
}

// Words that join or split a sentence wherever they stand in a name: Inform
// would read the sentence around them, not the name.
constexpr std::string_view SPLITTING_WORDS[] = {
    "and", "or", "is", "are", "was", "were", "has", "have", "had", "can", "not", "in", "on", "inside",
    "under", "when", "while", "which", "who", "unless", "if", "carries", "carry", "wears", "contains",
    "supports", "holds", "understand", "with",
};

// First words Inform reads as something else: prepositions and direction
// phrases, pronouns, heading words, rulebooks and sentence openings, and
// numbers in words.
constexpr std::string_view MISREAD_FIRST_WORDS[] = {
    "in",       "on",      "inside",  "under",   "above",    "below",    "beyond",  "through",  "near",
    "at",       "by",      "behind",  "beneath", "outside",  "into",     "onto",    "from",     "to",
    "up",       "down",    "it",      "its",     "he",       "she",      "they",    "you",      "your",
    "i",        "we",      "him",     "her",     "them",     "me",       "us",      "this",     "that",
    "these",    "those",   "there",   "volume",  "book",     "part",     "chapter", "section",  "instead",
    "before",   "after",   "check",   "carry",   "report",   "every",    "when",    "understand", "include",
    "use",      "release", "test",    "definition", "rule",  "if",       "unless",  "let",      "now",
    "say",      "one",     "two",     "three",   "four",     "five",     "six",     "seven",    "eight",
    "nine",     "ten",     "eleven",  "twelve",  "zero",     "some",     "no",      "all",      "each",
};

// Pronouns that, as a whole name, the player's command takes for what was
// last mentioned or for the player.
constexpr std::string_view PRONOUNS[] = {"it", "he", "she", "they", "him", "her", "them", "you", "me", "i",
                                         "we", "us", "myself", "itself", "himself", "herself", "themselves"};

// The Z-machine's standard character set beyond ASCII.
constexpr std::u32string_view ZMACHINE_EXTRA =
    U"\u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df\u00bb\u00ab\u00eb\u00ef\u00ff\u00cb\u00cf\u00e1\u00e9\u00ed\u00f3"
    U"\u00fa\u00fd\u00c1\u00c9\u00cd\u00d3\u00da\u00dd\u00e0\u00e8\u00ec\u00f2\u00f9\u00c0\u00c8\u00cc\u00d2\u00d9"
    U"\u00e2\u00ea\u00ee\u00f4\u00fb\u00c2\u00ca\u00ce\u00d4\u00db\u00e5\u00c5\u00f8\u00d8\u00e3\u00f1\u00f5\u00c3"
    U"\u00d1\u00d5\u00e6\u00c6\u00e7\u00c7\u00fe\u00f0\u00de\u00d0\u00a3\u0153\u0152\u00a1\u00bf";

// ASCII letters and digits and the marks a plain name may hold, and the
// accented letters of the Z-machine in their lower-case forms, which a
// player can type as they are shown.
bool plain_character(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
               c == '\'' || c == '-' || c == '\\';
    const std::string one = text::encode(c);
    return zmachine_standard(c) && text::is_alpha(c) && text::lower(one) == one;
}

// FNV-1a over the bytes, as six hexadecimal digits.
std::string name_mark(std::string_view folded) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : folded) {
        hash ^= c;
        hash *= 16777619u;
    }
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (int shift = 20; shift >= 0; shift -= 4) out += DIGITS[(hash >> shift) & 0xF];
    return out;
}

}  // namespace

std::string clean_heading(std::string_view value, std::string_view label) {
    const std::string cleaned = text::join(text::split_whitespace(value), " ");
    const std::string label_text(label);
    if (cleaned.empty()) throw ValueError("Enter " + with_article(label) + ".");
    if (cleaned.find('"') != std::string::npos)
        throw ValueError("The " + label_text + " cannot contain quotation marks or line breaks.");
    if (cleaned.find_first_of("[]") != std::string::npos)
        throw ValueError("The " + label_text + " cannot contain square brackets: Inform would read them as a comment.");
    if (cleaned.find('.') != std::string::npos)
        throw ValueError("The " + label_text +
                         " cannot contain a full stop: Inform would take it as the end of the sentence.");
    if (cleaned.find(':') != std::string::npos)
        throw ValueError("The " + label_text +
                         " cannot contain a colon: Inform would take it as the start of a rule, and a section "
                         "heading may not hold one.");
    return cleaned;
}

std::string clean(std::string_view value, std::string_view label) {
    std::string cleaned = clean_heading(value, label);
    if (holds_word(cleaned, "with"))
        throw ValueError("The " + std::string(label) +
                         " cannot contain the word \"with\": Inform would read what follows it as the properties of "
                         "something new.");
    return cleaned;
}

std::string clean_name(std::string_view value, std::string_view label) { return clean_heading(value, label); }

void refuse_reserved(const std::string& name, std::string_view label) {
    std::string folded = text::casefold(name);
    if (folded.starts_with("the ")) folded.erase(0, 4);
    const std::string start = "The " + std::string(label) + " cannot be " + name;
    if (folded == "kind") throw ValueError(start + ": Inform keeps that word for kinds of things.");
    if (std::find(DIRECTIONS.begin(), DIRECTIONS.end(), folded) != DIRECTIONS.end())
        throw ValueError(start + ": Inform already uses that word for a direction.");
    if (among(STANDARD_VALUES, folded)) throw ValueError(start + ": Inform already has its own value of that name.");
    if (among(STANDARD_WORDS, folded)) throw ValueError(start + ": Inform already uses that word itself.");
    if (names_nothing(name))
        throw ValueError(start + ": Inform would read it as a description of things, not as a name.");
}

bool reads_as_description(const std::string& name) {
    const std::vector<std::string> words = folded_words(name);
    if (words.empty()) return false;
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (!among(DESCRIBING_WORDS, words[i])) return false;
    return among(DESCRIBING_WORDS, words.back()) || among(KIND_WORDS, words.back());
}

bool names_nothing(const std::string& name) {
    const std::vector<std::string> words = folded_words(name);
    if (words.empty()) return false;
    if (words.size() == 1 && among(KIND_WORDS, words.front())) return true;
    return std::all_of(words.begin(), words.end(), [](const std::string& w) { return among(DESCRIBING_WORDS, w); });
}

void refuse_description(const std::string& name, std::string_view label) {
    if (reads_as_description(name))
        throw ValueError("The " + std::string(label) + " cannot be " + name +
                         ": Inform would read it as a description of things, not as a name.");
}

bool begins_with_table(const std::string& name) {
    return text::casefold(name.substr(0, name.find(' '))) == "table";
}

bool proper_with_article(const std::string& name) {
    const std::size_t space = name.find(' ');
    if (space == std::string::npos) return false;
    const std::string first = name.substr(0, space);
    return (first == "The" || first == "A" || first == "An") && capitalised(std::string_view(name).substr(space + 1));
}

std::string without_article(const std::string& name) {
    const std::size_t space = name.find(' ');
    if (space == std::string::npos) return name;
    return is_article(name.substr(0, space)) ? name.substr(space + 1) : name;
}

std::string common_name(const std::string& name) { return proper_with_article(name) ? name : without_article(name); }

std::string topic_text(const std::string& typed) {
    // The marks the parser takes for its own cannot stand in a topic.
    std::string spaced;
    for (char32_t c : text::decode(typed))
        spaced += c == '.' || c == ',' || c == '!' || c == '?' || c == ':' || c == ';' || c == 0x201C || c == 0x201D ||
                          c == '(' || c == ')' || c == 0x00AB || c == 0x00BB || c == '/'
                      ? std::string(" ")
                      : text::encode(c);
    // The parser folds the player's letters to lower case; Inform folds a
    // topic's ASCII letters, and these the others.
    std::string topic;
    for (char32_t c : text::decode(text::join(text::split_whitespace(spaced), " ")))
        topic += c < 0x80 ? text::encode(c) : text::lower(text::encode(c));
    const std::size_t space = topic.find(' ');
    if (space == std::string::npos || !is_article(topic.substr(0, space))) return topic;
    return topic.substr(0, space) + "/--" + topic.substr(space);
}

std::string topic_rule(std::string_view action, const std::string& person, const std::string& topic,
                       const std::string& condition) {
    std::string header = "Instead of " + std::string(action) + " " + person +
                         " about a topic when the topic understood includes \"" + topic_text(topic) + "\"";
    if (!condition.empty()) header += " and " + condition;
    return header;
}

std::string typed_topic(std::string_view written) {
    std::string out(written);
    if (const std::size_t space = out.find(' '); space != std::string::npos && space >= 3 &&
                                                 out.compare(space - 3, 3, "/--") == 0)
        out.erase(space - 3, 3);
    return out;
}

std::string indefinite_article(std::string_view word) {
    return !word.empty() && std::strchr("aeiouAEIOU", word.front()) != nullptr ? "an" : "a";
}

std::string sentence_subject(const std::string& name) {
    return begins_with_table(name) ? "The " + name : name;
}

std::string definite(const std::string& name) { return proper_with_article(name) ? name : "the " + name; }

std::string definite_subject(const std::string& name) { return proper_with_article(name) ? name : "The " + name; }

std::string thing_reference(std::string_view value, std::string_view label) {
    return definite(source_name(common_name(clean_name(value, label))));
}

std::string called_name(const std::string& name, bool capital_is_proper) {
    if (proper_with_article(name)) return name;
    if (capital_is_proper && capitalised(name)) return name;
    const std::size_t space = name.find(' ');
    if (space != std::string::npos && is_article(name.substr(0, space))) return name;
    return indefinite_article(name) + " " + name;
}

bool zmachine_standard(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || ZMACHINE_EXTRA.find(c) != std::u32string_view::npos;
}

namespace {

// An apostrophe that stands at a word's edge prints as a double quotation
// mark where the name is shown.
bool edge_apostrophe(const std::u32string& chars) {
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (chars[i] == '\'' && (i == 0 || i + 1 == chars.size() || !text::is_alpha(chars[i - 1]) ||
                                  !text::is_alpha(chars[i + 1])))
            return true;
    return false;
}

// A name Inform reads as a relation or a kind: a direction followed by "of"
// or "from" ("East of Eden" as a room east of Eden), or "kind of" ("Kind of
// blue" as a kind). The words are folded, a leading article left out.
bool reads_as_relation_or_kind(std::vector<std::string> words) {
    if (words.size() > 1 && is_article(words.front())) words.erase(words.begin());
    if (words.empty()) return false;
    if (words.size() < 2) return false;
    if ((words[0] == "kind" || words[0] == "kinds") && words[1] == "of") return true;
    return (words[1] == "of" || words[1] == "from") &&
           std::find(DIRECTIONS.begin(), DIRECTIONS.end(), words.front()) != DIRECTIONS.end();
}

// Whether Inform reads the name as it is: its characters all taken
// (allowed), no word that splits a sentence, no relation or kind, and a
// first word it does not misread (those of also_first are its own) that
// does not begin with a digit.
bool reads_as_name(const std::string& name, bool (*allowed)(char32_t),
                   const std::vector<std::string_view>& also_first) {
    const std::u32string chars = text::decode(name);
    if (!std::all_of(chars.begin(), chars.end(), allowed)) return false;
    const std::vector<std::string> words = text::split_whitespace(text::casefold(name));
    if (words.empty()) return true;
    for (const std::string& word : words)
        if (among(SPLITTING_WORDS, word)) return false;
    if (reads_as_relation_or_kind(words)) return false;
    const std::string& first = words.front();
    if (among(MISREAD_FIRST_WORDS, first) &&
        std::find(also_first.begin(), also_first.end(), first) == also_first.end())
        return false;
    return !(first[0] >= '0' && first[0] <= '9');
}

// plain_name but for how the name is shown: Inform reads it as it is.
bool reads_plain(const std::string& name) { return reads_as_name(name, plain_character, {}); }

}  // namespace

bool plain_name(const std::string& name) { return reads_plain(name) && !edge_apostrophe(text::decode(name)); }

std::string typographic_apostrophe_rule(const std::string& typed) {
    if (typed.find("\xE2\x80\x99") == std::string::npos) return "";
    return "After reading a command:\n"
           "\tlet T be the substituted form of \"[the player's command]\";\n"
           "\treplace the text \"[unicode 8217]\" in T with \"[']\";\n"
           "\tchange the text of the player's command to T.\n";
}

std::string source_name(const std::string& name) {
    if (plain_name(name)) return name;
    const std::string bare = without_article(name);
    std::string slug;
    bool gap = false;
    for (char c : text::casefold(bare)) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = !slug.empty();
            continue;
        }
        if (gap) slug += '-';
        gap = false;
        if (slug.size() >= 24 && slug.back() == '-') break;
        slug += c;
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    if (slug.empty() || (slug[0] >= '0' && slug[0] <= '9')) slug = "n" + slug;
    return slug + "-" + name_mark(text::casefold(text::join(text::split_whitespace(bare), " ")));
}

std::string reference(std::string_view value, std::string_view label) { return source_name(clean_name(value, label)); }

std::string printed_text(const std::string& name) { return quoted_text(name); }

namespace {

// Whether the character is one of the marks the parser takes for its own, or
// a mark no word holds: they separate the words the player types.
bool parser_mark(char32_t c) {
    return c == '.' || c == ',' || c == '!' || c == '?' || c == ':' || c == ';' || c == '(' || c == ')' ||
           c == 0x201C || c == 0x201D || c == 0x00AB || c == 0x00BB || c == '/';
}

// The name's words as the player types them: lower case, the marks left out.
std::string plain_words(const std::string& name) {
    std::string words;
    for (char32_t c : text::decode(text::lower(name))) words += parser_mark(c) ? std::string(" ") : text::encode(c);
    return text::join(text::split_whitespace(words), " ");
}

// First words the parser takes for "all": a name beginning with one is typed
// without it.
constexpr std::string_view ALL_WORDS[] = {"all", "every", "each", "both", "everything"};

std::string ascii_apostrophes(std::string words) {
    const std::string typographic = "\xE2\x80\x99";
    for (std::size_t at; (at = words.find(typographic)) != std::string::npos;) words.replace(at, 3, "'");
    return words;
}

}  // namespace

std::string player_words(const std::string& name) {
    const std::string whole = plain_words(name);
    std::vector<std::string> forms{whole};
    for (const std::string& word : text::split_whitespace(whole)) forms.push_back(word);
    const std::size_t typed = forms.size();
    for (std::size_t i = 0; i < typed; ++i) forms.push_back(ascii_apostrophes(forms[i]));
    std::string out;
    std::vector<std::string> seen;
    for (const std::string& form : forms) {
        if (std::find(seen.begin(), seen.end(), form) != seen.end()) continue;
        seen.push_back(form);
        out += (out.empty() ? "\"" : " or \"") + form + "\"";
    }
    return out;
}

std::string typed_form_rule(const std::string& name, bool topic) {
    const std::string typed = text::join(text::split_whitespace(text::lower(name)), " ");
    std::vector<std::string> plain = text::split_whitespace(plain_words(name));
    if (!topic && plain.size() > 1 && among(ALL_WORDS, plain.front())) plain.erase(plain.begin());
    const std::string meant = text::join(plain, " ");
    if (meant.empty() || meant == typed) return "";
    // "First": a rule of the parser's own, not one of the story's events.
    return "First after reading a command:\n"
           "\tlet T be \"[the player's command]\" in lower case;\n"
           "\treplace the text \"" + quoted_text(typed) + "\" in T with \"" + quoted_text(meant) + "\";\n"
           "\tchange the text of the player's command to T.\n";
}

void refuse_untypable(const std::string& name, std::string_view label) {
    constexpr std::size_t MOST_WORDS = 14;
    constexpr std::size_t MOST_CHARACTERS = 110;
    if (text::split_whitespace(name).size() > MOST_WORDS || text::length(name) > MOST_CHARACTERS)
        throw ValueError("The " + std::string(label) + " is too long for the player to type: a command holds "
                         "at most 15 words and 120 letters, so use at most " + std::to_string(MOST_WORDS) +
                         " words and " + std::to_string(MOST_CHARACTERS) + " letters.");
}

bool standard_substitution(std::string_view folded) { return among(KNOWN_WHOLE, folded); }

void refuse_said_name(const std::string& name, std::string_view label) {
    if (standard_substitution(text::casefold(text::join(text::split_whitespace(name), " "))))
        throw ValueError("The " + std::string(label) + " cannot be " + name + ": in a text, Inform says [" + name +
                         "] as its own, so the story could never say its value.");
}

namespace {

// What a variable's name may hold beyond a plain name's, since no player
// types it and no sentence but its own reads it as a thing: "Smith & Sons",
// "#1 fan", "Mary’s room"; and the first words Inform reads in a variable's
// sentences as the name's own ("Up a tree", "Three wishes").
bool variable_character(char32_t c) { return plain_character(c) || c == '&' || c == '#' || c == 0x2019; }

bool reads_as_variable(const std::string& name) {
    static const std::vector<std::string_view> first_words = {"up",  "down",  "two",   "three", "four",   "five", "six",
                                                              "seven", "eight", "nine", "ten",   "eleven", "twelve"};
    return reads_as_name(name, variable_character, first_words);
}

}  // namespace

void refuse_made_name(const std::string& name, std::string_view label) {
    if (reads_as_variable(name)) return;
    const std::string start = "The " + std::string(label) + " cannot ";
    const std::string end = ": Inform would misread it in the story's sentences, and a " +
                            std::string(label.substr(0, label.rfind(' '))) + " has no other name to go by.";
    for (char32_t c : text::decode(name))
        if (!variable_character(c)) throw ValueError(start + "hold \"" + text::encode(c) + "\"" + end);
    const std::vector<std::string> words = text::split_whitespace(name);
    for (const std::string& word : words)
        if (among(SPLITTING_WORDS, text::casefold(word))) throw ValueError(start + "hold the word \"" + word + "\"" + end);
    throw ValueError(start + "begin with \"" + words.front() + "\"" + end);
}

std::string change_by(const std::string& variable, std::string_view change, const std::string& amount) {
    if (!holds_word(variable, "by")) return std::string(change) + " " + variable + " by " + amount + ";";
    return "now " + variable + " is " + variable + (change == "increase" ? " plus " : " minus ") + amount + ";";
}

std::string description_text(std::string_view value, std::string_view label) {
    static const Regex itself("\\[\\s*(?:the\\s+)?description\\s*\\]", Regex::IGNORECASE);
    if (itself.search(value))
        throw ValueError("The " + std::string(label) + " cannot hold [description]: it would say the description "
                         "again inside itself, without end.");
    return quoted_text(value);
}

std::string heading_text(std::string_view value) {
    std::string out;
    for (char32_t c : text::decode(value)) {
        if (c == ';')
            out += ',';
        else if (c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029 ||
                 (c >= 0x1C && c <= 0x1E))
            out += ' ';
        else
            out += text::encode(c);
    }
    return out;
}

void refuse_pronoun(const std::string& name, std::string_view label) {
    const std::vector<std::string> words = text::split_whitespace(text::casefold(name));
    if (words.size() == 1 && among(PRONOUNS, words.front()))
        throw ValueError("The " + std::string(label) + " cannot be " + name +
                         ": the player's commands take that word for what was last mentioned, or for the player, "
                         "so the player could never name it.");
}

std::string naming_sentences(const std::string& name, const std::string& id, bool player_typed, bool article) {
    const std::string the = article ? "the " : "";
    const std::string The = article ? "The " : "";
    std::string out = "The printed name of " + the + id + " is \"" + printed_text(name) + "\".\n";
    if (player_typed) {
        out += The + id + " is privately-named.\n";
        out += "Understand " + player_words(name) + " as " + the + id + ".\n";
        out += typographic_apostrophe_rule(name);
        out += typed_form_rule(name);
    }
    return out;
}

namespace {

// The article of a kind at the start of a sentence.
std::string capitalised_article(std::string_view kind) { return indefinite_article(kind) == "an" ? "An" : "A"; }

// The indefinite article of a thing declared under a made source name, by
// the first letter of the name shown, as a plain declaration would choose.
std::string article_sentence(const std::string& name, const std::string& id) {
    return "The indefinite article of the " + id + " is \"" + indefinite_article(name) + "\".\n";
}

// The sentences after a thing's declaration under a made source name; a
// proper name with its own article is shown without one.
std::string made_thing_sentences(const std::string& name) {
    const std::string id = source_name(name);
    if (proper_with_article(name))
        return text::rstrip(naming_sentences(name, id, true, true) + "The " + id + " is proper-named.");
    return text::rstrip(naming_sentences(name, id, true, true) + article_sentence(name, id));
}

}  // namespace

std::string room_declaration(const std::string& name) {
    if (!plain_name(name)) {
        const std::string id = source_name(name);
        return id + " is a room.\n" + text::rstrip(naming_sentences(name, id, false, false));
    }
    if (reads_as_description(name) || proper_with_article(name)) return "There is a room called " + name + ".";
    return sentence_subject(name) + " is a room.";
}

std::string thing_declaration(const std::string& name, std::string_view kind, const std::string& place,
                              std::string_view relation) {
    const std::string where = " " + std::string(relation) + " " + place + ".";
    if (!plain_name(name))
        return "The " + source_name(name) + " is " + indefinite_article(kind) + " " + std::string(kind) + where +
               "\n" + made_thing_sentences(name);
    if (reads_as_description(name) || proper_with_article(name))
        return capitalised_article(kind) + " " + std::string(kind) + " called " + called_name(name, false) + " is" +
               where;
    return "The " + name + " is " + indefinite_article(kind) + " " + std::string(kind) + where;
}

std::string placed_thing_declaration(const std::string& name, std::string_view kind) {
    if (!plain_name(name))
        return "The " + source_name(name) + " is " + indefinite_article(kind) + " " + std::string(kind) + ".\n" +
               made_thing_sentences(name);
    if (reads_as_description(name) || proper_with_article(name))
        return "There is " + indefinite_article(kind) + " " + std::string(kind) + " called " +
               called_name(name, false) + ".";
    return "The " + name + " is " + indefinite_article(kind) + " " + std::string(kind) + ".";
}

std::string person_declaration(const std::string& name, std::string_view kind, const std::string& place) {
    if (!plain_name(name)) {
        // A capital first letter makes a person's name proper, as Inform
        // takes a plain one; the sentence without "The" declares it so.
        const std::string id = source_name(name);
        const bool proper = proper_with_article(name) || capitalised(name);
        const std::string declared = (proper ? "" : "The ") + id + " is " + indefinite_article(kind) + " " +
                                     std::string(kind) + " in " + place + ".\n";
        std::string out = declared + naming_sentences(proper ? name : common_name(name), id, true, !proper);
        if (!proper) out += article_sentence(common_name(name), id);
        return text::rstrip(out);
    }
    if (reads_as_description(name) || proper_with_article(name) || begins_with_table(name))
        return capitalised_article(kind) + " " + std::string(kind) + " called " + called_name(name, true) +
               " is in " + place + ".";
    return name + " is " + indefinite_article(kind) + " " + std::string(kind) + " in " + place + ".";
}

std::string quoted_text(std::string_view value) {
    // Where each "[" is closed: a "[" with no "]" after it, before the next
    // "[", is literal, and so is a "]" that no open "[" closes.
    std::vector<bool> literal(value.size(), false);
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '[') {
            if (open != std::string_view::npos) literal[open] = true;
            open = i;
        } else if (value[i] == ']') {
            if (open == std::string_view::npos) literal[i] = true;
            open = std::string_view::npos;
        }
    }
    if (open != std::string_view::npos) literal[open] = true;

    std::string out;
    out.reserve(value.size());
    bool inside = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Inside a substitution a typographic apostrophe is part of the name
        // it says ("[Mary’s room]"), as typed.
        const bool single = i + 2 < value.size() && (value[i + 2] == '\x98' || value[i + 2] == '\x99');
        if (value.substr(i, 2) == "\xE2\x80" && i + 2 < value.size() && value[i + 2] >= '\x98' &&
            value[i + 2] <= '\x9D' && value[i + 2] != '\x9A' && value[i + 2] != '\x9B' && !(inside && single)) {
            out += "[unicode " + std::to_string(0x2000 + (static_cast<unsigned char>(value[i + 2]) - 0x80)) + "]";
            i += 2;
            continue;
        }
        if (literal[i]) {
            out += c == '[' ? "[bracket]" : "[close bracket]";
        } else if (inside) {
            if (c == ']') inside = false;
            out += c == '"' ? '\'' : c;
        } else if (c == '[') {
            inside = true;
            out += c;
        } else if (c == '"') {
            out += "[quotation mark]";
        } else if (c == '\'') {
            out += "[']";
        } else {
            out += c;
        }
    }
    return text::strip(out);
}

}  // namespace quill::creator_ui::inform_names
