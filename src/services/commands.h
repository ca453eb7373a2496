#pragma once
// One typed line turned into the game commands the command queue sends: a
// repeat suffix ("north *5"), the player's own aliases, the built-in
// shorthands and prefixes. Pure: no state, no settings, no input or output.
// Also the fixed table of ready-made commands the command palette offers.
#include <string>
#include <utility>
#include <vector>

#include "services/settings.h"

namespace quill {

struct CommandPlan {
    // The typed line without white space at its ends.
    std::string original;
    // What to send, in order; every entry non-empty and trimmed.
    std::vector<std::string> commands;
    // More than one command, or a repeat count above 1: the queue announces it.
    bool repeated = false;
};

// Category name and its commands, in the palette's order. A command that
// needs an object ends in a blank; "ask  about " and its kin hold two, so
// that the caret can go between the words.
using CommandPalette = std::vector<std::pair<std::string, std::vector<std::string>>>;
extern const CommandPalette COMMAND_PALETTE;

// Whether a passage of the game asks the player something: it ends in a
// question mark or asks for "yes or no" (any capitals).
bool asks_a_question(const std::string& passage);

// Expands one typed line. A trailing "* N" repeats the whole expansion N
// times, N kept within 1 and maximum_repeat. Exact aliases (any capitals)
// win over aliases with "*" capture fields, which win over the built-in
// shorthands, which win over the "x ", "inv " and "q " prefixes. A line that
// answers a question the game asked (`answering_question`) takes no built-in
// shorthand or prefix: it goes as typed unless the player's own alias takes it.
CommandPlan expand_command(const std::string& text, const AliasMap& custom_aliases, int maximum_repeat = 50,
                           bool answering_question = false);

}  // namespace quill
