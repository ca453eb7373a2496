#pragma once
// The starter story generator: the starter-story wizard's answers turned into
// the whole Inform 7 source of a small story that builds as it stands: the
// title line, a genre comment, a template's rooms with their descriptions and
// fixed map, the starter items, optional scoring, the rule that ends the story
// when the player's goal is reached, HELP and ABOUT commands and a test
// command.
//
// A pure function of its answers; a refusal is a ValueError whose message is
// a sentence for the user. The helpers in namespace story_templates belong to
// this module alone: other generators have helpers of the same names that
// quote differently.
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
// title (checked first), and "Choose a valid story template." for a template
// not in TEMPLATE_ROOMS. Unknown items and goals, a goal without a target, a
// door in a story of fewer than two rooms and new names for rooms the
// template lacks are passed over in silence.
std::string generate_story(const StoryWizardOptions& options);

namespace story_templates {

// The name wanted for the template room: its entry in room_names trimmed, or
// the template's own name when that is blank. Written as given, unchecked.
std::string _room_name(const StoryWizardOptions& options, std::string_view template_room);

// Text for inside an Inform quoted text: each double quotation mark becomes
// "[quotation mark]" (Inform has no escape character, so a bare one would end
// the text) and each apostrophe "[']" (a bare one prints as a double
// quotation mark unless it stands between letters), then the whole is
// trimmed. Backslashes are ordinary characters.
std::string _q(std::string_view value);

}  // namespace story_templates
}  // namespace quill::creator_ui
