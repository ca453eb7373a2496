/*
 * Turns the verb wizard's answers into an Inform action with its grammar and rules, and tells
 * which typed words would displace commands Inform already has. verb_source checks the answers and
 * returns the finished text. replaced_commands reads the same answers through the same synonym
 * splitter, so both see the same words, and its result feeds replacement_question. Neither
 * function calls the other: asking the user before the text is used is up to the caller. Words are
 * compared in folded case throughout, and the only shared data is a constant table of commands.
 */
#include "creator_ui/inform/inform_verbs.h"

#include <algorithm>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_names::quoted_text;

namespace {

// Expects trimmed text. A bare pair of quotation marks counts as blank too, since someone may type
// "" to mean nothing.
bool is_blank_response(const std::string& response) {
    return response.empty() || response == "\"\"" || response == "''";
}

// Refuses a command word the player could not type as it stands: the parser
// takes . , ! ? : ; for its own marks, and matches only the letters a
// story's dictionary holds (ASCII, and the accented letters every format
// can show and its player type).
void refuse_untypable(const std::string& words, std::string_view label) {
    // The words must already be case-folded: an ASCII capital matches no accepting branch and
    // would be refused. White space passes, because a synonym may be a phrase.
    for (char32_t c : text::decode(words)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || text::is_space(c) || c == '-' || c == '\'') continue;
        // An accented letter must also be its own lower-case form, so a capital that folding left
        // behind is refused.
        if (c >= 0x80 && text::is_alpha(c) && inform_names::zmachine_standard(c) &&
            text::lower(text::encode(c)) == text::encode(c))
            continue;
        const std::string shown = text::encode(c);
        if (c < 0x80)
            throw ValueError("The " + std::string(label) + " cannot hold \"" + shown +
                             "\": the player's commands take that mark for their own, so the verb would never be "
                             "understood.");
        throw ValueError("The " + std::string(label) + " can hold only letters, digits, hyphens and "
                         "apostrophes: a player's command would never match \"" + shown + "\".");
    }
}

// The command words Inform understands of itself: the Standard Rules' verbs
// and their synonyms, the words the parser keeps (AGAIN, OOPS, UNDO) and the
// directions. Made new, one would lose what it did.
constexpr std::string_view STANDARD_COMMANDS[] = {
    "adjust", "again", "answer", "ask", "attach", "attack", "awake", "awaken", "break", "brief", "burn", "buy",
    "carry", "check", "chop", "clean", "clear", "climb", "close", "consult", "copyright", "cover", "crack", "cross",
    "cut", "d", "describe", "destroy", "discard", "display", "disrobe", "doff", "don", "down", "drag", "drink",
    "drop", "dust", "e", "east", "eat", "embrace", "enter", "examine", "exit", "fasten", "feed", "feel", "fight",
    "g", "get", "give", "go", "hear", "hit", "hold", "hop", "hug", "i", "in", "insert", "inside", "inv",
    "inventory", "jump", "kill", "kiss", "l", "leave", "light", "listen", "lock", "long", "look", "move", "murder",
    "n", "nap", "ne", "no", "normal", "north", "northeast", "northwest", "notify", "nouns", "nw", "o", "offer",
    "oops", "open", "out", "outside", "pay", "pick", "polish", "present", "press", "pronouns", "prune", "pull",
    "punch", "purchase", "push", "put", "q", "quit", "read", "remove", "restart", "restore", "rotate", "rub",
    "run", "s", "save", "say", "scale", "score", "screw", "script", "scrub", "se", "search", "set", "shed",
    "shift", "shine", "short", "shout", "show", "shut", "sip", "sit", "skip", "sleep", "slice", "smash", "smell",
    "sniff", "sorry", "south", "southeast", "southwest", "speak", "squash", "squeeze", "stand", "superbrief",
    "sw", "swallow", "sweep", "swing", "switch", "take", "talk", "taste", "tell", "think", "throw", "thump", "tie",
    "torture", "touch", "transcript", "turn", "twist", "u", "uncover", "undo", "unlock", "unscrew", "unwrap", "up",
    "verbose", "verify", "version", "w", "wait", "wake", "walk", "watch", "wave", "wear", "west", "wipe", "wreck",
    "x", "y", "yes", "z",
};

// An exact match against lower-case entries, so "Take" would not be found; callers fold first.
bool standard_command(const std::string& word) {
    return std::find(std::begin(STANDARD_COMMANDS), std::end(STANDARD_COMMANDS), word) != std::end(STANDARD_COMMANDS);
}

// Any white space makes a phrase, not just the plain space.
bool is_one_word(const std::string& phrase) {
    const std::u32string chars = text::decode(phrase);
    return std::none_of(chars.begin(), chars.end(), text::is_space);
}

// The synonyms to write, in order and with repeats; inner white space stays as typed.
std::vector<std::string> accepted_synonyms(std::string_view value, const std::string& verb) {
    std::vector<std::string> synonyms;
    std::size_t begin = 0;
    // The bound is inclusive so that an empty value or a trailing separator still ends cleanly:
    // the last piece sets begin to size + 1. For "hug; ;squeeze" the pieces are "hug", an empty
    // one that is skipped, and "squeeze".
    while (begin <= value.size()) {
        std::size_t cut = value.find_first_of(",;", begin);
        if (cut == std::string_view::npos) cut = value.size();
        const std::string synonym = text::casefold(text::strip(value.substr(begin, cut - begin)));
        begin = cut + 1;
        // The verb itself is dropped because verb_source already writes its lines; keeping it
        // would write them twice.
        if (synonym.empty() || synonym == verb) continue;
        // Tested before refuse_untypable, which lets white space through and so would accept a
        // line break inside a synonym.
        if (synonym.find_first_of("\"[]\n\r") != std::string::npos)
            throw ValueError("Verb synonyms cannot contain quotation marks, brackets, or line breaks.");
        refuse_untypable(synonym, "verb synonym");
        synonyms.push_back(synonym);
    }
    return synonyms;
}

}  // namespace

std::string verb_source(const VerbAnswers& answers) {
    // Folded before any check, since refuse_untypable accepts only lower-case letters and the
    // synonyms are compared with this form.
    const std::string verb = text::casefold(inform_names::clean(answers.verb, "verb"));
    if (verb.find(' ') != std::string::npos)
        throw ValueError("For now, enter a single command word such as slap, hug, or salute.");
    refuse_untypable(verb, "verb");
    const std::string response = text::strip(answers.response);
    if (is_blank_response(response)) throw ValueError("Enter what should happen when the verb succeeds.");
    const std::string target = text::casefold(text::strip(answers.applies_to));
    // The target is written into the action's declaration as it stands, so only the two phrases
    // Inform is meant to read there get past.
    if (target != "one thing" && target != "nothing")
        throw ValueError("Choose whether the verb takes no target or one target.");
    const std::vector<std::string> synonyms = accepted_synonyms(answers.synonyms, verb);

    const std::string action = verb + " custom action";
    const std::u32string action_chars = text::decode(action);
    // Works on whole characters, not bytes, so an accented first letter is capitalised intact:
    // "slap custom action" becomes "Slap custom action".
    const std::string action_start =
        text::upper(text::encode(action_chars.substr(0, 1))) + text::encode(action_chars.substr(1));
    const bool one_thing = target == "one thing";
    const std::string grammar = one_thing ? " [something]" : "";

    std::vector<std::string> lines{action_start + " is an action applying to " + target + "."};
    // Only a single word can be made new; the first word of a phrase may be a
    // command the story still needs.
    lines.push_back("Understand the command \"" + verb + "\" as something new.");
    // These lines come before the grammar lines because making a command new empties its grammar.
    // A phrase such as "give a slap" gets no such line, so "give" keeps its meaning, but it still
    // gets a grammar line below.
    for (const std::string& synonym : synonyms)
        if (is_one_word(synonym)) lines.push_back("Understand the command \"" + synonym + "\" as something new.");
    lines.push_back("Understand \"" + verb + grammar + "\" as " + action + ".");
    for (const std::string& synonym : synonyms)
        lines.push_back("Understand \"" + synonym + grammar + "\" as " + action + ".");

    // With "nothing" there is no noun to test, so people_only is ignored.
    if (one_thing && answers.people_only) {
        lines.push_back("Check " + action + " when the noun is not a person:");
        // The closing "instead" stops the action at the check, so the carry out rule below never
        // runs for a thing that is not a person.
        lines.push_back("    say \"You can only " + verb + " a person.\" instead.");
    }
    lines.push_back("Carry out " + action + ":");
    std::string say = "    say \"" + quoted_text(response) + "\".";

    const std::string outcome = text::casefold(text::strip(answers.outcome));
    // Checked late, but the lines so far are local, so the throw still leaves nothing half
    // written.
    if (outcome != "continue" && outcome != "win" && outcome != "lose")
        throw ValueError("Choose a valid verb outcome.");
    if (outcome == "continue") {
        lines.push_back(say);
    } else {
        std::string message = text::strip(answers.ending_message);
        if (message.empty()) message = outcome == "win" ? "You win!" : "You lose.";
        // The full stop would end the rule; a semicolon lets the ending phrase follow as its
        // second step.
        say.back() = ';';
        lines.push_back(say);
        // "finally" marks the story as completed, which suits a win; a loss is written without it.
        lines.push_back(std::string("    ") +
                        (outcome == "win" ? "end the story finally saying" : "end the story saying") + " \"" +
                        quoted_text(message) + "\".");
    }
    return text::join(lines, "\n") + "\n";
}

std::vector<std::string> replaced_commands(const VerbAnswers& answers) {
    // Only trimmed, not cleaned, so an empty verb is no error here and simply matches no command.
    // The synonyms can still throw, as they do in verb_source.
    const std::string verb = text::casefold(text::strip(answers.verb));
    std::vector<std::string> replaced;
    if (standard_command(verb)) replaced.push_back(verb);
    // Phrases are passed over because verb_source does not make their words new. Verb "hug" with
    // synonyms "embrace, cuddle, embrace" gives "hug" and "embrace": "cuddle" is not in the table
    // and the repeat is dropped.
    for (const std::string& synonym : accepted_synonyms(answers.synonyms, verb))
        if (is_one_word(synonym) && standard_command(synonym) &&
            std::find(replaced.begin(), replaced.end(), synonym) == replaced.end())
            replaced.push_back(synonym);
    return replaced;
}

// Needs at least one word, since an empty list has no last element to read; call it only when
// replaced_commands found something.
std::string replacement_question(const std::vector<std::string>& replaced) {
    std::vector<std::string> shown;
    for (const std::string& word : replaced) shown.push_back(text::upper(word));
    // One word stands alone, two give "TAKE and X", and three give "TAKE, X and HUG".
    const std::string words = shown.size() == 1 ? shown.front()
                                                : text::join({shown.begin(), shown.end() - 1}, ", ") + " and " +
                                                      shown.back();
    const bool one = shown.size() == 1;
    return "Inform already understands " + words + " as " + (one ? "a command" : "commands") + " of its own. The new "
           "verb replaces " + (one ? "it" : "them") + ": the player's " + words + " would then do only what this "
           "verb does, and nothing " + (one ? "it does" : "they do") + " in Inform now.\n\nReplace " + words + "?";
}

}  // namespace quill::creator_ui
