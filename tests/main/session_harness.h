#pragma once
// One GameSession with everything it is given in the session tests: the
// settings, registry and recent-games store over a save folder of its own,
// and the recording fakes of the GUI side, whose queue runs only when the
// test runs it.
#include <functional>
#include <memory>

#include "adapters/registry.h"
#include "main/game_session.h"
#include "main/session_fakes.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/speech.h"
#include "support/temp_dir.h"
#include "util/time.h"

namespace quill::testing_support {

struct SessionHarness {
    // The session's clocks are the real ones unless the test gives its own.
    explicit SessionHarness(AdapterFactories factories, std::function<time::Clock::time_point()> now = {},
                            std::function<double()> monotonic = {})
        : registry(save.path(), std::move(factories)),
          recent(save / "recent_games.json"),
          speech([o = spoken] { return o; }),
          session(services(std::move(now), std::move(monotonic))) {
        window.session = &session;
    }
    SessionHarness(const SessionHarness&) = delete;
    SessionHarness& operator=(const SessionHarness&) = delete;

    TempDir save;
    AppSettings settings;
    AdapterRegistry registry;
    RecentGamesStore recent;
    std::shared_ptr<RecordingSpeech> spoken = std::make_shared<RecordingSpeech>();
    SpeechService speech;
    std::shared_ptr<QueuedGui> gui = std::make_shared<QueuedGui>();
    ManualTimers timers;
    ScriptedPrompter prompter;
    RecordingWindow window;
    // Whether the session is told that a screen reader runs.
    bool screen_reader = false;
    GameSession session;

private:
    SessionServices services(std::function<time::Clock::time_point()> now, std::function<double()> monotonic) {
        SessionServices given{
            .save_directory = save.path(),
            .settings = settings,
            .registry = registry,
            .recent_store = recent,
            .speech = speech,
            .gui = gui,
            .timers = timers,
            .prompter = prompter,
            .window = window,
            .screen_reader_running = [this] { return screen_reader; },
        };
        if (now) given.now = std::move(now);
        if (monotonic) given.monotonic = std::move(monotonic);
        return given;
    }
};

}  // namespace quill::testing_support
