#pragma once
// The toolkit's side of what the game session and the main window ask of the
// GUI: the thread hand-over, one-shot timers and (from dialogs/) the modal
// questions.
#include <memory>
#include <mutex>

#include "dialogs/wx_prompter.h"
#include "services/gui_thread.h"
#include "services/timers.h"

class wxEvtHandler;

namespace quill {

// Posts to one event handler (the main window) for as long as it lives;
// the window detaches it while it is being destroyed, and work posted after
// that is dropped. Work still queued on the window dies with it unrun.
class WxGuiThread final : public GuiThread {
public:
    explicit WxGuiThread(wxEvtHandler* target);
    void post(std::function<void()> work) override;
    void detach();

private:
    std::mutex _lock;
    wxEvtHandler* _target;
};

class WxTimers final : public Timers {
public:
    std::unique_ptr<OneShotTimer> start_once(int milliseconds, std::function<void()> fire) override;
};

}  // namespace quill
