#pragma once
// Driving modal dialogs in tests: wx/testing.h's wxTEST_DIALOG, with its
// failures reported to the test instead of as an assertion box, and an
// expectation that runs a function on the dialog and returns its answer.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/string.h>

class QuillTestingModalHook;
#define wxTEST_DIALOG_HOOK_CLASS QuillTestingModalHook
#include <wx/testing.h>

class QuillTestingModalHook : public wxTestingModalHook {
public:
    QuillTestingModalHook(const char* file = nullptr, int line = 0, const char* func = nullptr)
        : wxTestingModalHook(file, line, func) {}

protected:
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

namespace quill::testing_support {

// Expects a dialog of type T; `answer` may set its controls and returns
// what ShowModal returns.
template <class T>
class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>> {
public:
    explicit ExpectDialog(std::function<int(T&)> answer) : _answer(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return _answer(*dialog); }

private:
    std::function<int(T&)> _answer;
};

// Runs `act` once `ready()` holds, or when `limit` has passed, polling from
// a timer: this works inside a modal loop, where turning the event loop by
// hand from a queued call could block.
inline void when_ready(std::function<bool()> ready, std::function<void()> act,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    struct Poll : wxTimer {
        std::function<bool()> ready;
        std::function<void()> act;
        std::chrono::steady_clock::time_point end;
        void Notify() override {
            if (!ready() && std::chrono::steady_clock::now() < end) return;
            Stop();
            std::function<void()> run = std::move(act);
            act = nullptr;
            wxTheApp->ScheduleForDestruction(this);
            if (run) run();
        }
    };
    auto* poll = new Poll();
    poll->ready = std::move(ready);
    poll->act = std::move(act);
    poll->end = std::chrono::steady_clock::now() + limit;
    poll->Start(20);
}

// A condition for when_ready that holds once `holds` has held for `moment`
// on end: a dialog that has just opened may still lose the keys sent the
// instant it takes the focus, or change its size by a few pixels when the
// toolkit learns the window manager's frame, more so on a busy machine.
inline std::function<bool()> settled(std::function<bool()> holds,
                                     std::chrono::milliseconds moment = std::chrono::milliseconds(300)) {
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [holds = std::move(holds), since, moment] {
        if (!holds()) {
            since->reset();
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!*since) *since = now;
        return now - **since >= moment;
    };
}

}  // namespace quill::testing_support
