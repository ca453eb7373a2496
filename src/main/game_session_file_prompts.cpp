// An interpreter's file prompt: the wait on its thread, the dialog on the
// GUI thread.
#include "main/game_session.h"

#include <exception>
#include <utility>

namespace quill {
namespace fs = std::filesystem;

std::optional<std::string> GameSession::wait_for_file_prompt(GuiThread& gui, FilePromptWaits& waits,
                                                             std::function<std::optional<std::string>()> ask) {
    std::shared_ptr<FilePromptWaits::Wait> wait = waits.open();
    if (!wait) return std::nullopt;
    // The last copy of the posted step ends the wait if nothing else has:
    // work the GUI thread drops unrun (the window closing) releases it too.
    struct Release {
        explicit Release(std::shared_ptr<FilePromptWaits::Wait> w) : wait(std::move(w)) {}
        ~Release() { wait->finish(std::nullopt); }
        std::shared_ptr<FilePromptWaits::Wait> wait;
    };
    auto release = std::make_shared<Release>(wait);
    gui.post([release, ask = std::move(ask)] {
        if (release->wait->finished()) return;
        std::optional<std::string> answer;
        try {
            answer = ask();
        } catch (...) {
        }
        release->wait->finish(std::move(answer));
    });
    release.reset();
    std::unique_lock lock(wait->mutex);
    wait->changed.wait(lock, [&] { return wait->done; });
    return wait->path;
}

std::optional<std::string> GameSession::show_file_prompt(const FilePromptRequest& request, std::int64_t generation) {
    // A prompt of a game that has gone since is not shown.
    if (stale(generation, _game_generation) || !adapter) return std::nullopt;
    const FilePromptDialog dialog = file_prompt_dialog(request);
    try {
        std::optional<fs::path> chosen = _services.prompter.choose_game_file(dialog.message, _services.save_directory,
                                                                            dialog.wildcard, dialog.existing);
        if (!chosen) return std::nullopt;
        return chosen->string();
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        _record_error("The file dialog could not be shown: " + reason);
        try {
            _notice("The file dialog could not be shown, so the game was given no file. " + reason);
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
}

}  // namespace quill
