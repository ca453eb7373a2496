#pragma once
// The player's side of opening the creator: obtain the creator component
// when the user asks for it, check that it speaks the same interface
// version, and open it with the two callbacks into the game session. Every
// failure is told in a box and leaves the player as it was.
#include <functional>
#include <stdexcept>
#include <string>

#include "creator_ui/hub/creator_entry.h"

namespace quill {

class Prompter;

// What the player uses of the creator component.
struct CreatorComponent {
    int api_version = 0;
    // Opens (or brings forward) the creator window with the callbacks.
    std::function<void(creator_ui::PlayGameCallback, creator_ui::RunTestCallback)> open;
};

// Obtains the creator component; throws when it cannot be loaded. Called
// anew at every hand-off, so a failed load is tried again next time.
using CreatorLoader = std::function<CreatorComponent()>;

// The box texts, for the three ways the hand-off can fail.
std::string creator_unavailable_text(const std::string& error);
std::string creator_version_mismatch_text(int player_version, int creator_version);
std::string creator_error_text(const std::string& error);

void hand_off_to_creator(const CreatorLoader& load, Prompter& prompter, creator_ui::PlayGameCallback play_game,
                         creator_ui::RunTestCallback run_test);

}  // namespace quill
