/*
 * Saves project copies on a background thread that takes them from a single waiting place. save()
 * puts a copy there and wakes the thread; run() moves it out, writes it with the lock released and
 * posts a failure to the GUI thread. The fields waiting, writing and ending are shared under the
 * lock, and one condition variable serves both the thread looking for work and wait() looking for
 * idleness.
 */
#include "creator_ui/tads/project_saver.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "creator_ui/tads/storage.h"

namespace quill::creator_ui::tads {

namespace {

struct Job {
    TadsProject project;
    TadsProjectSaver::FailureTold failure_told;
};

}  // namespace

struct TadsProjectSaver::State {
    std::shared_ptr<GuiThread> gui;
    Writer writer;
    std::mutex lock;
    std::condition_variable changed;
    // Room for one copy: if B and then C arrive while A is being written, C replaces B and is
    // written next.
    std::optional<Job> waiting;
    bool writing = false;
    bool ending = false;
    std::thread thread;

    // The thread: writes the waiting copy until told to end with none left.
    static void run(const std::shared_ptr<State>& state) {
        try {
            for (;;) {
                std::optional<Job> job;
                {
                    std::unique_lock<std::mutex> hold(state->lock);
                    state->changed.wait(hold, [&] { return state->waiting || state->ending; });
                    // Tested instead of ending, so a copy handed over before the end is still
                    // written.
                    if (!state->waiting) return;
                    job = std::move(state->waiting);
                    // Moving from an optional leaves it engaged; without the reset the loop would
                    // take the emptied job again and wait() would not return.
                    state->waiting.reset();
                    // Set under the same lock that empties waiting, so wait() cannot find both
                    // clear while a copy is in hand.
                    state->writing = true;
                }
                std::optional<std::string> failure;
                try {
                    state->writer(job->project);
                } catch (const std::exception& error) {
                    failure = error.what();
                } catch (...) {
                    failure = "The project could not be saved: an unexpected error occurred.";
                }
                if (failure && job->failure_told) {
                    try {
                        state->gui->post([told = std::move(job->failure_told), text = *failure] { told(text); });
                    } catch (...) {
                        // Nowhere left to tell it: the window is going, and a
                        // close saves on its own thread and tells its failure.
                    }
                }
                job.reset();
                {
                    std::lock_guard<std::mutex> hold(state->lock);
                    state->writing = false;
                }
                state->changed.notify_all();
            }
        } catch (...) {
            // Only the lock can fail here; waiters are released either way.
            {
                std::lock_guard<std::mutex> hold(state->lock);
                state->writing = false;
                state->waiting.reset();
            }
            state->changed.notify_all();
        }
    }
};

TadsProjectSaver::TadsProjectSaver(std::shared_ptr<GuiThread> gui, Writer writer)
    : _state(std::make_shared<State>()) {
    _state->gui = std::move(gui);
    _state->writer = writer ? std::move(writer) : Writer([](const TadsProject& project) { write_tads_project(project); });
    // Started last, because the thread reads gui and writer without the lock.
    _state->thread = std::thread([state = _state] { State::run(state); });
}

TadsProjectSaver::~TadsProjectSaver() {
    {
        std::lock_guard<std::mutex> hold(_state->lock);
        _state->ending = true;
    }
    _state->changed.notify_all();
    // The thread ends once the last copy given is written.
    if (_state->thread.joinable()) _state->thread.join();
}

void TadsProjectSaver::save(TadsProject& project, FailureTold failure_told) {
    // Before the copy is made, so that the copy carries the new time as well.
    project.touch();
    Job job{project, std::move(failure_told)};
    {
        std::lock_guard<std::mutex> hold(_state->lock);
        _state->waiting = std::move(job);
    }
    _state->changed.notify_all();
}

void TadsProjectSaver::wait() {
    std::unique_lock<std::mutex> hold(_state->lock);
    _state->changed.wait(hold, [this] { return !_state->waiting && !_state->writing; });
}

void TadsProjectSaver::save_now(TadsProject& project) {
    // An older copy still in the thread's hands could otherwise be written over this newer save.
    wait();
    save_tads_project(project);
}

}  // namespace quill::creator_ui::tads
