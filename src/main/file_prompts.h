#pragma once
// The interpreters' file prompts outside the session: the dialog a request
// asks for, and the waits of the threads that block until it is answered.
#include <condition_variable>
#include <filesystem>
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

// The question an interpreter asks as text when it wants a file name, which
// the next line typed answers (an empty line cancels):
// "Please enter a filename [the saved game to write; an empty line cancels]:".
struct FileQuestion {
    std::string kind;      // "saved game", "transcript", "command record", "data file" or "file"
    bool writing = false;  // else the file is to be read

    bool operator==(const FileQuestion&) const = default;
};
// The question a passage asks, or nothing when it asks none.
std::optional<FileQuestion> file_question_in(const std::string& passage);
// The file the interpreter writes for a name given to a question of `kind`:
// a name without a suffix gets the one the interpreter adds.
std::filesystem::path engine_file_name(const std::filesystem::path& name, const std::string& kind);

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
