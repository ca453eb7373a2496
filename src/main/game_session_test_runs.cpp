// The creator's automated test runs.
#include "main/game_session.h"

#include <exception>
#include <utility>

namespace quill {
namespace fs = std::filesystem;

// The plan and the callback travel in one record through the launch. _finish_test_run later takes
// that record out of _test_run and calls the callback with the outcome.
void GameSession::run_test_script(const fs::path& game_path_, const std::string& test_name,
                                  const std::vector<std::string>& commands,
                                  creator_ui::TestRunCompleteCallback on_complete) {
    TestRunRecord record{TestRunPlan::create(test_name, commands), std::move(on_complete)};
    launch_game(game_path_, std::move(record));
}

void GameSession::_test_prompt_ready(const std::string& mode, const std::string& source) {
    // While a command waits for its delay, further prompts are ignored, so one prompt cannot
    // schedule two sends.
    if (!_test_run || _test_send_scheduled) return;
    const double now = _services.monotonic();
    // Interpreters report one input request twice, as an input-mode change
    // and as a bare prompt in the output, in either order and on different
    // threads: the second report within the interval is the same request.
    if (source == "text" && now - _test_last_mode_prompt < TEST_DUPLICATE_PROMPT_SECONDS) return;
    // Only reports from different sources are compared: a "mode" report shortly after a "text" one
    // is dropped, but two "text" reports in a row both count. A dropped report does not move the
    // stored time.
    if (source == "mode" && now - _test_last_text_prompt < TEST_DUPLICATE_PROMPT_SECONDS) return;
    (source == "mode" ? _test_last_mode_prompt : _test_last_text_prompt) = now;
    // The prompt has come, so the timeout armed after the previous command no longer applies.
    _cancel_test_timeout();
    const TestPromptDecision decision = _test_run->plan.prompt_action(mode);
    switch (decision.action) {
        case TestPromptAction::WAIT:
            return;
        case TestPromptAction::FAIL:
            _test_failed(decision.value && !decision.value->empty() ? *decision.value
                                                                     : "The automated test could not continue.");
            return;
        case TestPromptAction::COMPLETE:
            _finish_test_run(true, "Test completed at the next input prompt.");
            return;
        case TestPromptAction::SEND:
            break;
    }
    const std::string command = decision.value.value_or("");
    _test_send_scheduled = true;
    try {
        _test_send_timer =
            _services.timers.start_once(TEST_SEND_DELAY_MS, [this, command] { _send_test_command(command); });
    } catch (const std::exception& e) {
        // Nothing would ever write the command or time the wait.
        _test_failed(std::string("The command could not be sent: ") + e.what());
    }
}

void GameSession::_send_test_command(const std::string& command) {
    // Cleared before the send, so the prompt that answers this command is not ignored by
    // _test_prompt_ready.
    _test_send_scheduled = false;
    // The run may have ended while the command waited.
    if (!_test_run || !adapter) return;
    try {
        session.begin_turn(command);
        if (GameScreenView* view = _view()) view->append_output("> " + command + "\n");
        _input_sent();
        adapter->send(command);
        // Armed only after send returns: a command that could not be written fails through the
        // handler below, with its own message.
        _arm_test_timeout("The game did not return to an input prompt after: " + command);
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        _test_failed(std::string("The command could not be sent: ") + e.what());
    }
}

void GameSession::_arm_test_timeout(const std::string& message, int milliseconds) {
    _cancel_test_timeout();
    _test_timeout_timer = _services.timers.start_once(milliseconds, [this, message] { _test_failed(message); });
}

void GameSession::_cancel_test_timeout() {
    // Also reached from the timeout's own callback, through _test_failed and _finish_test_run. The
    // member is emptied first, so it holds no timer whatever stop does.
    std::unique_ptr<OneShotTimer> timer = std::move(_test_timeout_timer);
    if (!timer) return;
    try {
        timer->stop();
    } catch (const std::exception&) {
    }
}

void GameSession::_test_failed(const std::string& message) {
    if (_test_run) _finish_test_run(false, message);
}

void GameSession::_finish_test_run(bool success, const std::string& message) {
    std::optional<TestRunRecord> record = std::move(_test_run);
    // A moved-from optional still holds a value, so the reset is what marks the run as over. A
    // second call, or a late timer, then finds no run and returns.
    _test_run.reset();
    if (!record) return;
    _cancel_test_timeout();
    _test_send_scheduled = false;
    _test_send_timer.reset();
    const std::string transcript =
        session.transcript(game_path ? story_name(*game_path) : std::string("Game"), _services.now());
    creator_ui::TestRunCompleteCallback callback = std::move(record->callback);
    // Taken out of the member, with both flags set, before stop is called: code that runs during
    // the stop already finds no adapter and no active game screen.
    std::unique_ptr<GameAdapter> running = std::move(adapter);
    _game_screen_active = false;
    _suppress_next_exit = true;
    if (running) {
        try {
            running->stop();
        } catch (const std::exception&) {
        }
    }
    _services.window.show_home_screen();
    // Called last, when the run, its timers and the adapter are gone, so nothing above can undo
    // what the callback starts.
    if (callback)
        callback(TestRunOutcome{success, message, transcript, record->plan.next_index,
                                static_cast<int>(record->plan.commands.size())});
}

}  // namespace quill
