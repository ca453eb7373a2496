#include "main/input_presentation.h"

#include "adapters/base.h"

namespace quill {

InputPresentation input_presentation(const std::string& mode) {
    if (mode == INPUT_MODE_CHAR)
        return {.clear = true,
                .editable = false,
                .name = "Single key input. Press the requested key.",
                .hint = "Press one key",
                .focus = true};
    if (mode == INPUT_MODE_LINE)
        return {.clear = false,
                .editable = true,
                .name = "Game command input.",
                .hint = "Type a command and press Enter",
                .focus = true};
    // The user may be reading elsewhere on the screen: a busy game does not
    // take the focus away. What is typed meanwhile is kept: Enter queues it
    // for the game's next request.
    return {.clear = false,
            .editable = true,
            .name = "Game input unavailable while the game is busy.",
            .hint = "Please wait",
            .focus = false};
}

}  // namespace quill
