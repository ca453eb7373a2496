#pragma once
// The text that the player's own save and restore hand to the interpreter.
#include <filesystem>
#include <string>

namespace quill {

// The one text that the player's save and restore hand to the interpreter:
// the word, a line feed and the save file's absolute path. The adapter ends
// the input itself.
struct SaveRestoreInput {
    std::string word;  // "save" or "restore"
    std::filesystem::path path;

    // Throws ValueError when the path holds a control character: a line
    // break in it would reach the game as commands of their own.
    std::string text() const;
};

}  // namespace quill
