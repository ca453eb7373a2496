#include "creator_ui/inform/inform_verbs.h"

#include <algorithm>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_names::quoted_text;

namespace {

bool is_blank_response(const std::string& response) {
    return response.empty() || response == "\"\"" || response == "''";
}

// Refuses a command word the player could not type as it stands: the parser
// takes . , ! ? : ; for its own marks, and matches only the plain letters
// a story's dictionary holds.
void refuse_untypable(const std::string& words, std::string_view label) {
    for (char32_t c : text::decode(words)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || text::is_space(c) || c == '-' || c == '\'') continue;
        const std::string shown = text::encode(c);
        if (c < 0x80)
            throw ValueError("The " + std::string(label) + " cannot hold \"" + shown +
                             "\": the player's commands take that mark for their own, so the verb would never be "
                             "understood.");
        throw ValueError("The " + std::string(label) + " can hold only the letters a to z, digits, hyphens and "
                         "apostrophes: a player's command would never match \"" + shown + "\".");
    }
}

bool is_one_word(const std::string& phrase) {
    const std::u32string chars = text::decode(phrase);
    return std::none_of(chars.begin(), chars.end(), text::is_space);
}

// The synonyms to write, in order and with repeats; inner white space stays as typed.
std::vector<std::string> accepted_synonyms(std::string_view value, const std::string& verb) {
    std::vector<std::string> synonyms;
    std::size_t begin = 0;
    while (begin <= value.size()) {
        std::size_t cut = value.find_first_of(",;", begin);
        if (cut == std::string_view::npos) cut = value.size();
        const std::string synonym = text::casefold(text::strip(value.substr(begin, cut - begin)));
        begin = cut + 1;
        if (synonym.empty() || synonym == verb) continue;
        if (synonym.find_first_of("\"[]\n\r") != std::string::npos)
            throw ValueError("Verb synonyms cannot contain quotation marks, brackets, or line breaks.");
        refuse_untypable(synonym, "verb synonym");
        synonyms.push_back(synonym);
    }
    return synonyms;
}

}  // namespace

std::string verb_source(const VerbAnswers& answers) {
    const std::string verb = text::casefold(inform_names::clean(answers.verb, "verb"));
    if (verb.find(' ') != std::string::npos)
        throw ValueError("For now, enter a single command word such as slap, hug, or salute.");
    refuse_untypable(verb, "verb");
    const std::string response = text::strip(answers.response);
    if (is_blank_response(response)) throw ValueError("Enter what should happen when the verb succeeds.");
    const std::string target = text::casefold(text::strip(answers.applies_to));
    if (target != "one thing" && target != "nothing")
        throw ValueError("Choose whether the verb takes no target or one target.");
    const std::vector<std::string> synonyms = accepted_synonyms(answers.synonyms, verb);

    const std::string action = verb + " custom action";
    const std::u32string action_chars = text::decode(action);
    const std::string action_start =
        text::upper(text::encode(action_chars.substr(0, 1))) + text::encode(action_chars.substr(1));
    const bool one_thing = target == "one thing";
    const std::string grammar = one_thing ? " [something]" : "";

    std::vector<std::string> lines{action_start + " is an action applying to " + target + "."};
    // Only a single word can be made new; the first word of a phrase may be a
    // command the story still needs.
    lines.push_back("Understand the command \"" + verb + "\" as something new.");
    for (const std::string& synonym : synonyms)
        if (is_one_word(synonym)) lines.push_back("Understand the command \"" + synonym + "\" as something new.");
    lines.push_back("Understand \"" + verb + grammar + "\" as " + action + ".");
    for (const std::string& synonym : synonyms)
        lines.push_back("Understand \"" + synonym + grammar + "\" as " + action + ".");

    if (one_thing && answers.people_only) {
        lines.push_back("Check " + action + " when the noun is not a person:");
        lines.push_back("    say \"You can only " + verb + " a person.\" instead.");
    }
    lines.push_back("Carry out " + action + ":");
    std::string say = "    say \"" + quoted_text(response) + "\".";

    const std::string outcome = text::casefold(text::strip(answers.outcome));
    if (outcome != "continue" && outcome != "win" && outcome != "lose")
        throw ValueError("Choose a valid verb outcome.");
    if (outcome == "continue") {
        lines.push_back(say);
    } else {
        std::string message = text::strip(answers.ending_message);
        if (message.empty()) message = outcome == "win" ? "You win!" : "You lose.";
        say.back() = ';';
        lines.push_back(say);
        lines.push_back(std::string("    ") +
                        (outcome == "win" ? "end the story finally saying" : "end the story saying") + " \"" +
                        quoted_text(message) + "\".");
    }
    return text::join(lines, "\n") + "\n";
}

}  // namespace quill::creator_ui
