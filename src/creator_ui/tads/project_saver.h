#pragma once
// The edits' saves of a TADS project, written on a thread of their own so
// that the window answers while a big project's file is made. Each save is
// handed a copy of the project as it is at that moment; the thread writes
// them in the order given and, when several wait, only the latest, which
// holds every change the others held. The files are written as
// write_tads_project writes them: the project file through its sibling,
// which replaces it in one step, so the disk always holds a whole project
// file. A save that fails is told on the GUI thread. What must see the last
// edit on disk (a build, a close, a save asked for) waits for the saves first
// (save_now, wait); the saver's end waits for them too, so none is lost.
#include <functional>
#include <memory>
#include <string>

#include "creator_ui/tads/model.h"
#include "services/gui_thread.h"

namespace quill::creator_ui::tads {

class TadsProjectSaver {
public:
    // Writes one copy of the project; throws what a failed write throws.
    using Writer = std::function<void(const TadsProject&)>;
    // Told on the GUI thread, with the failure's sentence.
    using FailureTold = std::function<void(const std::string& failure)>;

    // gui is shared with the thread; writer is write_tads_project unless
    // a test gives another.
    explicit TadsProjectSaver(std::shared_ptr<GuiThread> gui, Writer writer = {});
    // Waits for the saves given, then ends the thread.
    ~TadsProjectSaver();
    TadsProjectSaver(const TadsProjectSaver&) = delete;
    TadsProjectSaver& operator=(const TadsProjectSaver&) = delete;

    // Renews project's modified and hands a copy of it to the thread;
    // returns at once. When that copy's write fails, failure_told gets the
    // failure on the GUI thread (unless a later save replaced the copy
    // before it was written).
    void save(TadsProject& project, FailureTold failure_told);
    // Returns once every save given so far has been written or has failed.
    void wait();
    // Waits for the saves given, then saves project on this thread as
    // save_tads_project does, throwing its failure.
    void save_now(TadsProject& project);

private:
    struct State;
    std::shared_ptr<State> _state;
};

}  // namespace quill::creator_ui::tads
