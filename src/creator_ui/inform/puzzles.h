#pragma once
// Puzzle rules: the puzzle wizard's seven common puzzles (a locked door, a
// locked container, an object to find, an object to deliver, a device to
// switch on, an object revealed by opening a container, a reward for asking
// someone about a topic) turned into a short piece of Inform 7: the
// assertions the puzzle needs, the rule that reacts when it is solved and,
// when the author wants it, the line that ends the story in a win or a loss.
//
// A pure function of its answers; a refusal is a ValueError whose message is
// a sentence for the user. Names and printed text go through the shared
// rules of inform_names.
#include <string>

namespace quill::creator_ui {

// The puzzle wizard's answers; the field names are puzzle_source's
// parameters. A field left out takes the default below; one given empty
// stays empty (an empty outcome is refused, not taken for "continue").
struct PuzzleAnswers {
    std::string kind{};                // "Locked door", "Locked container", "Find object", "Deliver object",
                                       // "Switch device", "Reveal object" or "Conversation reward", in any letter case
    std::string subject{};             // the door, container, object or device the puzzle is about
    std::string target{};              // the key, or the person given to or asked
    std::string location{};            // the container or supporter that reveals, or the topic asked about
    std::string reward{};              // what the player is given for the conversation, written as entered
    std::string message{};             // said when solved; empty says "Something important has changed."
    std::string outcome = "continue";  // "continue", "win" or "lose", in any letter case
    std::string ending_message{};      // empty says "You win!" or "You lose."
};

// The puzzle's lines, each ended by a line feed. An answer the kind does not
// use is not looked at. Refuses, the first failing step deciding: the
// subject (by the shared name rules, and a name Inform keeps for itself),
// the outcome, the kind, then the kind's own answers. A locked door or
// container that only continues the story, with no message typed, is pure
// assertion; a typed message is said after the unlocking.
std::string puzzle_source(const PuzzleAnswers& answers);

}  // namespace quill::creator_ui
