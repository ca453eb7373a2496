#pragma once
// A new command word for the story: an action named "{verb} custom action"
// (so no English verb form has to be guessed), its grammar lines, an optional
// check that the target is a person, what happens when it succeeds, and an
// optional win or loss. Discovery recognises the action declaration.
#include <string>
#include <vector>

namespace quill::creator_ui {

// The verb wizard's answers; the field names are verb_source's parameters.
// The defaults are those of an option left out: an empty applies_to or
// outcome is refused, not defaulted.
struct VerbAnswers {
    std::string verb{};  // one word
    std::string response{};
    std::string synonyms{};                // separated by commas or semicolons
    std::string applies_to = "one thing";  // or "nothing"
    bool people_only = false;              // only with "one thing"
    std::string outcome = "continue";      // or "win" or "lose"
    std::string ending_message{};          // empty: "You win!" or "You lose."
};

// The action's lines. Each single command word is first made something new
// for Inform, because a word it already knows ("hug", "polish") would keep
// its old meaning and the new action could never be reached.
std::string verb_source(const VerbAnswers& answers);

// The command words of the answer (the verb and its one-word synonyms, in
// lower case) that Inform already understands as commands of its own
// ("take", "light", "x", the directions, ...), which the new verb would
// replace; each once, in the order typed.
std::vector<std::string> replaced_commands(const VerbAnswers& answers);

// The question that asks whether the words replaced_commands found may be
// replaced, naming them and what the player loses.
std::string replacement_question(const std::vector<std::string>& replaced);

}  // namespace quill::creator_ui
