#include "creator_ui/inform/inform_names.h"

#include <algorithm>
#include <cstring>

#include "creator_ui/inform/directions.h"
#include "util/errors.h"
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

std::string topic_text(const std::string& topic) {
    const std::size_t space = topic.find(' ');
    if (space == std::string::npos || !is_article(topic.substr(0, space))) return topic;
    return topic.substr(0, space) + "/--" + topic.substr(space);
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
    return definite(common_name(clean(value, label)));
}

std::string called_name(const std::string& name, bool capital_is_proper) {
    if (proper_with_article(name)) return name;
    if (capital_is_proper && capitalised(name)) return name;
    const std::size_t space = name.find(' ');
    if (space != std::string::npos && is_article(name.substr(0, space))) return name;
    return indefinite_article(name) + " " + name;
}

namespace {

// The article of a kind at the start of a sentence.
std::string capitalised_article(std::string_view kind) { return indefinite_article(kind) == "an" ? "An" : "A"; }

}  // namespace

std::string room_declaration(const std::string& name) {
    if (reads_as_description(name) || proper_with_article(name)) return "There is a room called " + name + ".";
    return sentence_subject(name) + " is a room.";
}

std::string thing_declaration(const std::string& name, std::string_view kind, const std::string& place) {
    if (reads_as_description(name) || proper_with_article(name))
        return capitalised_article(kind) + " " + std::string(kind) + " called " + called_name(name, false) +
               " is in " + place + ".";
    return "The " + name + " is " + indefinite_article(kind) + " " + std::string(kind) + " in " + place + ".";
}

std::string placed_thing_declaration(const std::string& name, std::string_view kind) {
    if (reads_as_description(name) || proper_with_article(name))
        return "There is " + indefinite_article(kind) + " " + std::string(kind) + " called " +
               called_name(name, false) + ".";
    return "The " + name + " is " + indefinite_article(kind) + " " + std::string(kind) + ".";
}

std::string person_declaration(const std::string& name, std::string_view kind, const std::string& place) {
    if (reads_as_description(name) || proper_with_article(name) || begins_with_table(name))
        return capitalised_article(kind) + " " + std::string(kind) + " called " + called_name(name, true) +
               " is in " + place + ".";
    return name + " is " + indefinite_article(kind) + " " + std::string(kind) + " in " + place + ".";
}

std::string quoted_text(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    bool inside = false;
    for (char c : value) {
        if (inside) {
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
