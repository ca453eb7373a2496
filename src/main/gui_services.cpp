#include "main/gui_services.h"

#include <utility>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "gui/wx_text.h"

namespace quill {
namespace {

// Fires once, then hands itself to the application for deletion: a timer
// cannot be deleted from inside its own notification. Stopping it drops the
// work, so a stopped timer that was already due does nothing either.
class FiringTimer final : public wxTimer {
public:
    explicit FiringTimer(std::function<void()> fire) : _fire(std::move(fire)) {}

    void cancel() {
        Stop();
        _fire = nullptr;
        if (wxTheApp) wxTheApp->ScheduleForDestruction(this);
    }

    void Notify() override {
        std::function<void()> fire = std::move(_fire);
        _fire = nullptr;
        if (wxTheApp) wxTheApp->ScheduleForDestruction(this);
        if (!fire) return;
        // An exception must not leave the toolkit's timer callback.
        try {
            fire();
        } catch (const std::exception& e) {
            wxLogError("%s", wx_text(e.what()));
        }
    }

private:
    std::function<void()> _fire;
};

class WxOneShot final : public OneShotTimer {
public:
    explicit WxOneShot(FiringTimer* timer) : _timer(timer) {}
    ~WxOneShot() override { stop(); }
    void stop() override {
        if (FiringTimer* timer = _timer.get()) timer->cancel();
        _timer = nullptr;
    }

private:
    wxWeakRef<FiringTimer> _timer;
};

}  // namespace

WxGuiThread::WxGuiThread(wxEvtHandler* target) : _target(target) {}

void WxGuiThread::post(std::function<void()> work) {
    std::lock_guard<std::mutex> hold(_lock);
    if (!_target) return;
    // Queueing an event is safe from any thread.
    _target->CallAfter(std::move(work));
}

void WxGuiThread::detach() {
    std::lock_guard<std::mutex> hold(_lock);
    _target = nullptr;
}

std::unique_ptr<OneShotTimer> WxTimers::start_once(int milliseconds, std::function<void()> fire) {
    auto* timer = new FiringTimer(std::move(fire));
    timer->StartOnce(milliseconds > 0 ? milliseconds : 1);
    return std::make_unique<WxOneShot>(timer);
}

}  // namespace quill
