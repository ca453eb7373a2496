#pragma once
// The interpreters' file prompts outside the session: the dialog a request
// asks for, and the waits of the threads that block until it is answered.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "adapters/base.h"

namespace quill {

// The file dialog for an interpreter's file prompt, read from its request's
// "filetype" (default "data") and "filemode" (default "read").
struct FilePromptDialog {
    std::string message;   // "Choose a saved game." and the like
    std::string wildcard;
    bool existing = true;  // an open dialog; else a save dialog

    bool operator==(const FilePromptDialog&) const = default;
};
FilePromptDialog file_prompt_dialog(const FilePromptRequest& request);

// The interpreters' file prompts that wait for their answer, shared between
// the session and the threads that wait. Each wait ends exactly once: with
// the dialog's answer, or with nothing when its dialog step is dropped
// unrun, fails, or the game is stopped or the window closes first.
class FilePromptWaits {
public:
    struct Wait {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        std::optional<std::string> path;

        // The first answer counts; later ones are ignored.
        void finish(std::optional<std::string> answer);
        bool finished();
    };

    // A new wait, or null once closed.
    std::shared_ptr<Wait> open();
    // Ends every open wait with nothing; once `close` is true, no new wait opens.
    void release_all(bool close = false);

private:
    std::mutex _mutex;
    std::vector<std::weak_ptr<Wait>> _waits;
    bool _closed = false;
};

}  // namespace quill
