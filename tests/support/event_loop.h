#pragma once
// Turning the GUI event loop in tests: timers, queued calls and idle-time
// deletions all run.
#include <chrono>

#include <wx/app.h>
#include <wx/utils.h>

namespace quill::testing_support {

// Runs the event loop until done() holds or the limit has passed; says whether done() held.
template <typename Done>
bool pump_until(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
    return true;
}

// Runs whatever is waiting now, without waiting for timers.
inline void pump_once() {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

}  // namespace quill::testing_support
