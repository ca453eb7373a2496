/*
 * Turns the answers of a character form and a conversation form into Inform 7 source text. Names,
 * the topic and the mode are checked before any line is built, and an unknown choice or a blank
 * response raises ValueError instead of giving partial source. The two entry points share no
 * state; each collects lines, joins them and ends the text with a line break.
 */
#include "creator_ui/inform/inform_characters.h"

#include <string_view>
#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_names::clean;
using inform_names::quoted_text;

namespace {

// Compared with the case-folded answer, so the entries must be lower case.
constexpr std::string_view CHARACTER_KINDS[] = {"person", "man", "woman", "boy", "girl", "animal"};

// A response the author did not really write: nothing, or an empty pair of quotation marks.
bool is_blank_response(const std::string& response) {
    // Expects text already stripped by the caller; a response of spaces alone would otherwise
    // pass.
    return response.empty() || response == "\"\"" || response == "''";
}

std::vector<std::string> rule_lines(const std::string& action, const std::string& person, const std::string& topic,
                                    const std::string& response, const std::string& condition,
                                    const std::string& reward) {
    std::vector<std::string> lines{inform_names::topic_rule(action, person, topic, condition) + ":"};
    // In Inform a full stop ends the rule, so it may follow only the last phrase. With a reward,
    // the say phrase therefore ends in a semicolon and the full stop moves to the phrase that
    // hands over the thing.
    if (reward.empty()) {
        lines.push_back("    say \"" + response + "\".");
    } else {
        lines.push_back("    say \"" + response + "\";");
        lines.push_back("    now the player carries " + inform_names::thing_reference(reward, "reward") + ".");
    }
    return lines;
}

}  // namespace

std::string character_source(const CharacterAnswers& answers) {
    const std::string name = inform_names::clean_name(answers.name, "character name");
    inform_names::refuse_reserved(name, "character name");
    inform_names::refuse_pronoun(name, "character name");
    inform_names::refuse_untypable(name, "character name");
    const std::string called = inform_names::source_name(name);
    const std::string location = inform_names::reference(answers.location, "starting room");
    std::string kind = text::casefold(text::strip(answers.kind));
    if (kind.empty()) kind = "person";
    // An empty answer has already become "person", so only a non-empty, unlisted kind fails here.
    bool known = false;
    for (std::string_view entry : CHARACTER_KINDS) known = known || entry == kind;
    if (!known) throw ValueError("Choose a valid character type.");

    std::vector<std::string> lines;
    // Inform accepts the same kind declaration again, so each character can carry its own.
    if (kind == "boy") lines.push_back("A boy is a kind of man.");
    if (kind == "girl") lines.push_back("A girl is a kind of woman.");
    // Follows the kind declaration, which a boy or girl relies on.
    lines.push_back(inform_names::person_declaration(name, kind, location));
    // Answers of nothing but spaces leave the sentence out instead of producing an empty
    // description.
    if (!text::strip(answers.description).empty())
        lines.push_back("The description of " + called + " is \"" + inform_names::description_text(answers.description, "character description") + "\".");
    if (!text::strip(answers.initial_appearance).empty())
        lines.push_back("The initial appearance of " + called + " is \"" + quoted_text(answers.initial_appearance) +
                        "\".");
    return text::join(lines, "\n") + "\n";
}

std::string conversation_source(const ConversationAnswers& answers) {
    // Both name the conversation's section heading.
    const std::string person = inform_names::reference(answers.person, "character name");
    // The topic is words for the player to type, not printed text, so its
    // apostrophes stay as typed.
    const std::string topic = inform_names::clean_heading(answers.topic, "conversation topic");
    inform_names::refuse_untypable(topic, "conversation topic");
    const std::string response = text::strip(answers.response);
    if (is_blank_response(response)) throw ValueError("Enter the character's response.");
    // Folding lets "Both" pass as "both"; an empty mode means asking.
    std::string mode = text::casefold(text::strip(answers.mode));
    if (mode.empty()) mode = "ask";
    if (mode != "ask" && mode != "tell" && mode != "both")
        throw ValueError("Choose whether the topic is used for asking, telling, or both.");

    const std::string condition = text::strip(answers.condition);
    const std::string reward = text::strip(answers.reward);
    const std::string said = quoted_text(response);
    std::vector<std::string> lines;
    // The mode "ask" gives one asking rule, "tell" one telling rule, and "both" gives the two with
    // the same response, condition and reward.
    if (mode != "tell") lines = rule_lines("asking", person, topic, said, condition, reward);
    // An empty element becomes a blank line once joined, which separates the two rules.
    if (mode == "both") lines.emplace_back();
    if (mode != "ask") {
        const std::vector<std::string> telling = rule_lines("telling", person, topic, said, condition, reward);
        lines.insert(lines.end(), telling.begin(), telling.end());
    }
    // These additions depend on the topic and not on the mode, so they are appended once, after
    // both rules.
    return text::join(lines, "\n") + "\n" + inform_names::typographic_apostrophe_rule(topic) +
           inform_names::typed_form_rule(topic, true);
}

}  // namespace quill::creator_ui
