/*
 * Builds the input text from word and path, checking the path's bytes first; the unsigned cast
 * lets bytes from 128 up pass.
 */
#include "main/save_restore_input.h"

#include "util/errors.h"

namespace quill {

std::string SaveRestoreInput::text() const {
    const std::string where = path.string();
    for (const char c : where)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            throw ValueError(
                "The save file's path holds a control character, such as a line break, that cannot be handed to "
                "the game.");
    return word + "\n" + where;
}

}  // namespace quill
