#pragma once
// The wait before something takes the keyboard away from the game screen (the
// box that tells why a game ended, a game's own file dialog): it comes only
// once the player has stopped typing, so that keys typed for the game never
// land in it. Keys typed meanwhile stay in the input line, and a line entered
// meanwhile goes to the game as ever. GUI thread only.
#include <functional>
#include <memory>
#include <string>

#include "services/timers.h"

namespace quill {

// The player's typing is looked at every TYPING_CHECK_MS; it has stopped once
// it has stood still for TYPING_QUIET_MS.
inline constexpr int TYPING_CHECK_MS = 250;
inline constexpr int TYPING_QUIET_MS = 1000;

class TypingPause {
public:
    // `typing` tells what the player has typed so far: any key, and any
    // line entered, changes what it returns.
    TypingPause(Timers& timers, std::function<std::string()> typing);

    // Calls `then` once the typing has stood still for TYPING_QUIET_MS,
    // counted from now; a wait still running is dropped. Where no timer can
    // be started, `then` is called at once rather than never.
    void start(std::function<void()> then);
    // Drops the wait; `then` is not called.
    void cancel();
    bool waiting() const { return static_cast<bool>(_then); }

private:
    void _arm();
    void _look();

    Timers& _timers;
    std::function<std::string()> _typing;
    std::function<void()> _then;
    std::string _typed;
    int _quiet_ms = 0;
    std::unique_ptr<OneShotTimer> _timer;
};

}  // namespace quill
