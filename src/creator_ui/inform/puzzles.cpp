/*
 * Builds a short piece of Inform 7 source from one set of puzzle answers. puzzle_source cleans the
 * subject and reads the outcome before it looks at the kind; the branch for that kind then
 * collects assertions and rule lines in a list. Each branch hands its list to finish, which may
 * add an ending statement and joins the lines into one text. Nothing is kept between calls, and a
 * refused answer leaves by exception with no partial text.
 */
#include "creator_ui/inform/puzzles.h"

#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {


namespace {

using inform_names::clean;

using inform_names::quoted_text;

enum class StoryOutcome { CONTINUE, WIN, LOSE };

// Trims and folds first, so " Win " gives WIN. An empty answer matches none of the words and is
// refused.
StoryOutcome read_outcome(std::string_view answer) {
    const std::string word = text::casefold(text::strip(answer));
    if (word == "continue") return StoryOutcome::CONTINUE;
    if (word == "win") return StoryOutcome::WIN;
    if (word == "lose") return StoryOutcome::LOSE;
    throw ValueError("Choose a valid puzzle outcome.");
}

// The message goes between the quotes as it stands, so callers pass it through quoted_text first.
// The full stop closes the rule, which suits the last statement only.
std::string say(const std::string& message) { return "    say \"" + message + "\"."; }

// The solved rule goes on into the ending statement: its last statement's
// full stop becomes a semicolon, so that the ending is one more statement of
// the same rule.
std::string finish(std::vector<std::string> lines, StoryOutcome outcome, std::string_view ending_message) {
    if (outcome != StoryOutcome::CONTINUE) {
        const bool win = outcome == StoryOutcome::WIN;
        std::string ending = text::strip(ending_message);
        // Tested after trimming, so an ending message of spaces also takes the default.
        if (ending.empty()) ending = win ? "You win!" : "You lose.";
        const std::string statement = std::string(win ? "end the story finally saying \"" : "end the story saying \"") +
                                      quoted_text(ending) + "\"";
        // For a win, a last line `    say "Done.".` becomes `    say "Done.";` and is followed by
        // `    end the story finally saying "You win!".`
        if (!lines.empty() && text::strip(lines.back()).ends_with('.')) {
            std::string last = text::rstrip(lines.back());
            last.back() = ';';
            lines.back() = std::move(last);
        }
        lines.push_back("    " + statement + ".");
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace

std::string puzzle_source(const PuzzleAnswers& answers) {
    const std::string kind = text::casefold(text::strip(answers.kind));
    // The subject heads the puzzle's section and stands bare in its rules.
    const std::string typed = inform_names::clean_name(answers.subject, "puzzle subject");
    inform_names::refuse_reserved(typed, "puzzle subject");
    inform_names::refuse_pronoun(typed, "puzzle subject");
    const std::string subject = inform_names::source_name(typed);
    // These three are only trimmed here: whether an empty one matters depends on the kind, so each
    // branch checks what it uses.
    const std::string target = text::strip(answers.target);
    const std::string location = text::strip(answers.location);
    const std::string reward = text::strip(answers.reward);
    const std::string message =
        quoted_text(answers.message.empty() ? std::string_view("Something important has changed.")
                                            : std::string_view(answers.message));
    const StoryOutcome outcome = read_outcome(answers.outcome);
    const bool ends = outcome != StoryOutcome::CONTINUE;
    const auto done = [&](std::vector<std::string> lines) {
        return finish(std::move(lines), outcome, answers.ending_message);
    };

    if (kind == "locked door" || kind == "locked container") {
        const std::string key = inform_names::reference(target, "key name");
        const std::string thing = inform_names::source_name(inform_names::common_name(typed));
        std::vector<std::string> lines = {
            inform_names::definite_subject(thing) +
                (kind == "locked door" ? " is lockable and locked." : " is openable, lockable, and locked."),
            inform_names::definite_subject(inform_names::common_name(key)) + " unlocks " +
                inform_names::definite(thing) + ".",
        };
        // The author's message is said when the lock gives, whether the
        // story goes on or ends there.
        if (ends || !text::strip(answers.message).empty()) {
            // An ending needs this rule even when no message was typed: without it, finish would
            // attach the ending statement to the "unlocks" assertion, which is not part of a rule.
            lines.push_back("After unlocking " + subject + " with " + key + ":");
            lines.push_back(say(message));
        }
        return done(std::move(lines));
    }
    if (kind == "find object") return done({"After taking " + subject + ":", say(message)});
    if (kind == "deliver object") {
        const std::string person = inform_names::reference(target, "recipient");
        // Statements before the last must already end in semicolons, because finish changes the
        // mark of the last line only.
        return done({"Instead of giving " + subject + " to " + person + ":", "    remove " + subject + " from play;",
                     say(message)});
    }
    if (kind == "switch device") return done({"After switching on " + subject + ":", say(message)});
    if (kind == "reveal object") {
        const std::string container = inform_names::reference(location, "container or supporter");
        return done(
            // Only the first opening reveals: later ones would take the
            // object back from wherever the player has put it.
            {"After opening " + container + " for the first time:", "    now " + subject + " is in " + container + ";",
             say(message)});
    }
    if (kind == "conversation reward") {
        const std::string person = inform_names::reference(target, "character");
        const std::string topic = inform_names::clean_heading(location, "topic");
        std::vector<std::string> lines = {inform_names::topic_rule("asking", person, topic, "") + ":"};
        if (reward.empty()) {
            lines.push_back(say(message));
        } else {
            // Another statement follows, so this line needs a semicolon and cannot come from
            // say(). With a reward and a win the rule runs: say, give the reward, end the story.
            lines.push_back("    say \"" + message + "\";");
            lines.push_back("    now the player carries " + inform_names::reference(reward, "reward") + ".");
        }
        return done(std::move(lines));
    }
    throw ValueError("Choose a valid puzzle type.");
}

}  // namespace quill::creator_ui
