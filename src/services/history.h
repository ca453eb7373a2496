#pragma once
// The turn-by-turn record of the running game: each turn is one command and
// the output passages that answered it. Plain data: it knows nothing of the
// interpreter, the screen or speech.
#include <string>
#include <vector>

namespace quill {

struct Turn {
    // The command that opened the turn, unchanged; empty for the opening turn.
    std::string command;
    // The passages received while this was the current turn, in order.
    std::vector<std::string> passages;
};

class SessionHistory {
public:
    // A history that holds only its opening turn, which collects whatever the
    // game prints before the first command.
    SessionHistory();

    // The last turn; all output goes to it. The list is never empty.
    const Turn& current() const { return turns.back(); }

    std::vector<Turn> turns;
};

}  // namespace quill
