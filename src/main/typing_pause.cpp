/*
 * Samples the typing through a chain of one-shot timers: start arms the first, and each look
 * either arms the next or hands control to the stored callback.
 */
#include "main/typing_pause.h"

#include <exception>
#include <utility>

namespace quill {

TypingPause::TypingPause(Timers& timers, std::function<std::string()> typing)
    : _timers(timers), _typing(std::move(typing)) {}

void TypingPause::start(std::function<void()> then) {
    _then = std::move(then);
    _typed = _typing();
    _quiet_ms = 0;
    _arm();
}

void TypingPause::cancel() {
    _then = nullptr;
    _timer.reset();
}

void TypingPause::_arm() {
    try {
        _timer = _timers.start_once(TYPING_CHECK_MS, [this] { _look(); });
    } catch (const std::exception&) {
        _timer.reset();
        std::function<void()> then = std::move(_then);
        // Cleared before the call, so that waiting() is already false while the callback runs.
        _then = nullptr;
        if (then) then();
    }
}

void TypingPause::_look() {
    if (!_then) return;
    const std::string typed = _typing();
    if (typed != _typed) {
        _typed = typed;
        _quiet_ms = 0;
    } else {
        _quiet_ms += TYPING_CHECK_MS;
    }
    // Four unchanged looks in a row, 4 x 250 ms, reach 1000; a change at the third starts the
    // count again from 0.
    if (_quiet_ms < TYPING_QUIET_MS) {
        _arm();
        return;
    }
    // What it calls may start another wait on this pause.
    std::function<void()> then = std::move(_then);
    _then = nullptr;
    then();
}

}  // namespace quill
