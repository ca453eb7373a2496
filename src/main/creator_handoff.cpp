/*
 * Carries out one hand-off in three stages: obtain the component, compare interface versions, open
 * it. A stage that fails shows its own box and ends the hand-off, so the callbacks are passed on
 * only after the versions have matched.
 */
#include "main/creator_handoff.h"

#include <exception>
#include <optional>
#include <utility>

#include "main/startup.h"
#include "services/prompter.h"

namespace quill {

std::string creator_unavailable_text(const std::string& error) {
    return "The game creator could not be loaded. The player is still available.\n\n" + error;
}

std::string creator_version_mismatch_text(int player_version, int creator_version) {
    return "The installed game creator is not compatible with this version of the player.\n\nPlayer creator API: " +
           std::to_string(player_version) + "\nInstalled creator API: " + std::to_string(creator_version);
}

std::string creator_error_text(const std::string& error) {
    return "The game creator encountered an error while opening. The player has not been affected.\n\n" + error;
}

void hand_off_to_creator(const CreatorLoader& load, Prompter& prompter, creator_ui::PlayGameCallback play_game,
                         creator_ui::RunTestCallback run_test) {
    std::optional<CreatorComponent> creator;
    try {
        // An empty loader is reported through the same handler as a load that throws, as is a
        // component without an open function.
        if (!load) throw std::runtime_error("The creator component is not part of this installation.");
        creator = load();
        if (!creator->open) throw std::runtime_error("The creator component offers no way to open it.");
    } catch (const std::exception& e) {
        prompter.message(creator_unavailable_text(e.what()), "Creator unavailable", MessageKind::FAILURE);
        return;
    }
    // The versions must be equal; a newer creator is refused just as an older one is.
    if (creator->api_version != CREATOR_API_VERSION) {
        prompter.message(creator_version_mismatch_text(CREATOR_API_VERSION, creator->api_version),
                         "Creator version mismatch", MessageKind::FAILURE);
        return;
    }
    // Separate from the first try because the component has loaded by now: a failure here needs
    // the text about opening, not the one about loading.
    try {
        creator->open(std::move(play_game), std::move(run_test));
    } catch (const std::exception& e) {
        prompter.message(creator_error_text(e.what()), "Creator error", MessageKind::FAILURE);
    }
}

}  // namespace quill
