#pragma once
// One-shot timers on the GUI thread, as the game session and the dialogs use
// them; the GUI gives the toolkit's, tests a manual clock.
#include <functional>
#include <memory>

namespace quill {

// A pending one-shot timer. stop() keeps it from firing and may be called
// any number of times, also after it fired; destroying it stops it as well.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void stop() = 0;
};

// One-shot timers that fire on the GUI thread.
class Timers {
public:
    virtual ~Timers() = default;
    // Calls fire once, after the given time, unless the timer is stopped first.
    virtual std::unique_ptr<OneShotTimer> start_once(int milliseconds, std::function<void()> fire) = 0;
};

}  // namespace quill
