// An interpreter's file prompt: the wait on its thread, the dialog on the
// GUI thread once the player has stopped typing.
#include "main/game_session.h"

#include <exception>
#include <utility>

#include "services/speech.h"

namespace quill {
namespace fs = std::filesystem;

std::optional<std::string> GameSession::wait_for_file_prompt(GuiThread& gui, FilePromptWaits& waits,
                                                             std::function<void(FileAnswer)> ask) {
    std::shared_ptr<FilePromptWaits::Wait> wait = waits.open();
    if (!wait) return std::nullopt;
    // The last copy of the posted step, or of the answer it hands on, ends
    // the wait if nothing else has: work the GUI thread drops unrun (the
    // window closing) and an answer dropped uncalled release it too.
    struct Release {
        explicit Release(std::shared_ptr<FilePromptWaits::Wait> w) : wait(std::move(w)) {}
        ~Release() { wait->finish(std::nullopt); }
        std::shared_ptr<FilePromptWaits::Wait> wait;
    };
    auto release = std::make_shared<Release>(wait);
    gui.post([release, ask = std::move(ask)] {
        if (release->wait->finished()) return;
        try {
            ask([release](std::optional<std::string> path) { release->wait->finish(std::move(path)); });
        } catch (...) {
            release->wait->finish(std::nullopt);
        }
    });
    release.reset();
    std::unique_lock lock(wait->mutex);
    wait->changed.wait(lock, [&] { return wait->done; });
    return wait->path;
}

void GameSession::show_file_prompt(const FilePromptRequest& request, std::int64_t generation, FileAnswer answer) {
    // A prompt of a game that has gone since is not shown.
    if (stale(generation, _game_generation) || !adapter) return;
    // Typed at a quick pace, the commands after the one that made the game
    // ask would go into the dialog's name field: it waits until the typing
    // stops, and what was typed meanwhile goes to the game once it asks again.
    _pending_file_prompt = PendingFilePrompt{.request = request, .generation = generation, .answer = std::move(answer)};
    _file_prompt_pause.start([this] { _show_pending_file_prompt(); });
}

void GameSession::_show_pending_file_prompt() {
    if (!_pending_file_prompt) return;
    PendingFilePrompt prompt = std::move(*_pending_file_prompt);
    _pending_file_prompt.reset();
    if (stale(prompt.generation, _game_generation) || !adapter) return;
    const FilePromptDialog dialog = file_prompt_dialog(prompt.request);
    std::optional<std::string> answer;
    try {
        // A screen reader reads the dialog as it opens; without one its
        // message is the only word that it has opened.
        if (!_test_run && !_services.screen_reader_running()) _services.speech.speak(dialog.message);
        std::optional<fs::path> chosen = _services.prompter.choose_game_file(dialog.message, _services.save_directory,
                                                                            dialog.wildcard, dialog.existing);
        if (chosen) answer = chosen->string();
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        _record_error("The file dialog could not be shown: " + reason);
        try {
            _notice("The file dialog could not be shown, so the game was given no file. " + reason);
        } catch (const std::exception&) {
        }
        answer.reset();
    }
    prompt.answer(std::move(answer));
}

void GameSession::_release_file_prompts(bool close) {
    _file_prompt_pause.cancel();
    _pending_file_prompt.reset();
    _file_prompts->release_all(close);
}

}  // namespace quill
