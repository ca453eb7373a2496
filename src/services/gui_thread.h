#pragma once
// The hand-over of work to the GUI thread, for the threads of interpreters
// and downloads that must not touch the GUI themselves.
#include <functional>

namespace quill {

// Runs work on the GUI thread, in the order it was posted. post() may be
// called on any thread, also while or after the window that serves it goes
// away; work that can no longer run is dropped without a word.
class GuiThread {
public:
    virtual ~GuiThread() = default;
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace quill
