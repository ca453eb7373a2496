#pragma once
// The starter story generator: the starter-story wizard's answers turned into
// the whole Inform 7 source of a small story that builds as it stands: the
// title line, a genre comment, a template's rooms with their descriptions and
// fixed map, the starter items, optional scoring, the rule that ends the story
// when the player's goal is reached, HELP and ABOUT commands and a test
// command.
//
// A pure function of its answers; a refusal is a ValueError whose message is
// a sentence for the user. Room names and the goal's target go through the
// same checks and forms as the wizards' (inform_names, the room and
// character generators).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// One room of a template: its name and its description.
struct TemplateRoom {
    std::string name;
    std::string description;

    bool operator==(const TemplateRoom&) const = default;
};

// A story template: its name and its rooms in order. The first room is where
// the story starts; "Blank world" has none, and the story then starts in a
// plain "Starting Room".
struct StoryTemplate {
    std::string name;
    std::vector<TemplateRoom> rooms;

    bool operator==(const StoryTemplate&) const = default;
};

// The eleven story templates in the order the wizard lists them.
extern const std::vector<StoryTemplate> TEMPLATE_ROOMS;

// The starter-story wizard's answers. A field left out takes the default
// below; one given empty stays empty, which for the template is no template
// at all.
struct StoryWizardOptions {
    std::string title{};                              // trimmed; must not be blank
    std::string author{};                             // trimmed; blank writes no by-line
    std::string genre = "Adventure";                  // trimmed; blank counts as "Adventure"
    std::string template_name = "One room";           // a TEMPLATE_ROOMS name, matched exactly
    std::map<std::string, std::string> room_names{};  // template room name to the name wanted for it
    std::vector<std::string> starter_items{};         // "Lamp", "Wearable coat", "Notebook", "Locked door and key"
    std::string goal = "None";                        // "Escape", "Find something" or "Talk to someone", any case
    std::string goal_target{};                        // the room, thing or person of the goal; blank writes no goal
    std::string winning_message = "You have completed your goal!";  // empty counts as this default
    bool include_score = false;
    bool include_help = true;
    bool include_about = true;
};

// The complete story source, its blocks separated by one empty line and
// ended by a line feed. Throws ValueError "Enter a story title." for a blank
// title (checked first), "Choose a valid story template." for a template
// not in TEMPLATE_ROOMS, then the refusals of the shared name rules for a
// room's name (labelled "name for" and the template room) and the goal's
// target, and of the character generator for someone to talk to. Unknown
// items and goals, a goal without a target, a door in a story of fewer than
// two rooms and new names for rooms the template lacks are passed over in
// silence. With scoring, reaching the goal awards the point.
std::string generate_story(const StoryWizardOptions& options);

namespace story_templates {

// The name wanted for the template room: its entry in room_names trimmed, or
// the template's own name when that is blank, before any check.
std::string _room_name(const StoryWizardOptions& options, std::string_view template_room);

}  // namespace story_templates
}  // namespace quill::creator_ui
