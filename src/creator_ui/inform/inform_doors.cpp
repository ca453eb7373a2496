#include "creator_ui/inform/inform_doors.h"

#include <vector>

#include "creator_ui/inform/inform_source.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_source::_clean_name;
using inform_source::_direction_joiner;
using inform_source::_quote;

std::string door_source(const DoorAnswers& answers) {
    // The sentences give the door its article; a typed one would be a second.
    const std::string name = inform_source::_without_article(_clean_name(answers.name, "door name"));
    inform_source::_refuse_inform_word(name, "door name");
    const std::string first_room = _clean_name(answers.first_room, "first room name");
    const std::string second_room = _clean_name(answers.second_room, "second room name");
    const std::string direction = text::casefold(_clean_name(answers.direction, "direction"));
    if (text::casefold(first_room) == text::casefold(second_room))
        throw ValueError("A door must connect two different rooms.");

    std::string state = text::casefold(text::strip(answers.initial_state));
    if (state.empty()) state = "closed";
    if (state != "closed" && state != "open" && state != "locked")
        throw ValueError("Choose a valid initial door state.");

    std::string opposite = text::casefold(text::strip(answers.opposite_direction));
    if (opposite.empty()) opposite = direction_opposite(direction);

    std::vector<std::string> lines{
        "The " + name + " is a door.",
        "It is " + direction + " " + std::string(_direction_joiner(direction)) + " " + first_room + " and " + opposite +
            " " + std::string(_direction_joiner(opposite)) + " " + second_room + ".",
    };
    if (!text::strip(answers.description).empty())
        lines.push_back("The description of the " + name + " is \"" + _quote(answers.description) + "\".");
    if (state == "locked")
        lines.push_back("The " + name + " is lockable and locked.");
    else
        lines.push_back("The " + name + " is " + state + ".");

    if (!text::strip(answers.key_name).empty()) {
        const std::string key = inform_source::_without_article(_clean_name(answers.key_name, "key name"));
        // A door that is not lockable cannot be unlocked, whatever unlocks it.
        if (state != "locked") lines.push_back("The " + name + " is lockable.");
        lines.push_back("The " + key + " unlocks the " + name + ".");
    }
    return text::join(lines, "\n") + "\n";
}

}  // namespace quill::creator_ui
