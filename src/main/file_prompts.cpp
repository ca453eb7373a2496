/*
 * Serves the interpreters' file prompts in two independent ways. The first functions turn a
 * request or a question in the text into what the user is to be asked, and complete the name
 * given. FilePromptWaits tracks the threads waiting for an answer: it holds them weakly, so
 * whoever called open must keep the returned wait alive.
 */
#include "main/file_prompts.h"

#include <utility>

#include "main/file_filters.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill {

FilePromptDialog file_prompt_dialog(const FilePromptRequest& request) {
    // The fallback is used only when the field is absent. A value that is not a string becomes its
    // JSON text, so a filetype of 3 reads as "3", matches no known type and is called "file".
    auto field = [&](const char* name, const char* fallback) -> std::string {
        if (!request.is_object() || !request.contains(name)) return fallback;
        const auto& value = request[name];
        if (value.is_string()) return value.get<std::string>();
        return value.dump();
    };
    const std::string type = field("filetype", "data");
    const std::string mode = field("filemode", "read");
    std::string friendly = "file";
    if (type == "save")
        friendly = "saved game";
    else if (type == "transcript")
        friendly = "transcript";
    else if (type == "command")
        friendly = "command recording";
    else if (type == "data")
        friendly = "data file";
    // Any mode other than "read" gives a save dialog.
    return {.message = "Choose a " + friendly + ".",
            .wildcard = file_prompt_wildcard(type == "save"),
            .existing = mode == "read"};
}

std::optional<FileQuestion> file_question_in(const std::string& passage) {
    static const Regex QUESTION(
        R"(\s*Please enter a filename \[the (saved game|transcript|command record|data file|file) to (read|write); an empty line cancels\]:\s*)");
    // The whole passage must be the question, apart from surrounding white space; other text
    // before or after it means no question is found.
    const std::string safe = text::sanitize_utf8(passage);
    const std::optional<Match> found = QUESTION.fullmatch(safe);
    if (!found) return std::nullopt;
    return FileQuestion{.kind = std::string(found->group(1)), .writing = found->group(2) == "write"};
}

std::filesystem::path engine_file_name(const std::filesystem::path& name, const std::string& kind) {
    // Whatever follows the last dot counts as a suffix: "cave.2" stays as it is, while "cave" for
    // a saved game becomes "cave.glksave".
    if (name.has_extension()) return name;
    std::filesystem::path named = name;
    if (kind == "saved game")
        named += ".glksave";
    else if (kind == "transcript" || kind == "command record")
        named += ".txt";
    else
        named += ".glkdata";
    return named;
}

void FilePromptWaits::Wait::finish(std::optional<std::string> answer) {
    {
        // done and path change together under the mutex, so a thread that sees done under the same
        // lock also sees the answer.
        std::lock_guard hold(mutex);
        if (done) return;
        done = true;
        path = std::move(answer);
    }
    changed.notify_all();
}

bool FilePromptWaits::Wait::finished() {
    std::lock_guard hold(mutex);
    return done;
}

std::shared_ptr<FilePromptWaits::Wait> FilePromptWaits::open() {
    std::lock_guard hold(_mutex);
    if (_closed) return nullptr;
    // Forgets waits whose owners are gone, so the list does not grow with every prompt.
    std::erase_if(_waits, [](const std::weak_ptr<Wait>& wait) { return wait.expired(); });
    auto wait = std::make_shared<Wait>();
    _waits.push_back(wait);
    return wait;
}

void FilePromptWaits::release_all(bool close) {
    // The waits are collected under the registry's lock but finished after it is released, so the
    // two mutexes are never held together here. The shared pointers keep each wait alive until it
    // has been finished.
    std::vector<std::shared_ptr<Wait>> open_waits;
    {
        std::lock_guard hold(_mutex);
        // Set under the lock that open takes: a wait is either already in the list and released
        // below, or refused.
        if (close) _closed = true;
        for (const std::weak_ptr<Wait>& entry : _waits)
            if (std::shared_ptr<Wait> wait = entry.lock()) open_waits.push_back(std::move(wait));
        _waits.clear();
    }
    for (const auto& wait : open_waits) wait->finish(std::nullopt);
}

}  // namespace quill
