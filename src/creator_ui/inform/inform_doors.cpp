/*
 * Builds the Inform sentences for a door from the wizard's answers, one sentence or rule after
 * another in a single text. Names are normalised and checked first, then the direction, state and
 * opposite are settled, and only then are lines added. Their order matters: the placement sentence
 * says "It", so it has to follow the door's declaration directly, ahead of the naming,
 * description, state and key sentences.
 */
#include "creator_ui/inform/inform_doors.h"

#include <vector>

#include "creator_ui/inform/inform_names.h"
#include "creator_ui/inform/inform_source.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {

using inform_names::clean;
using inform_names::definite;
using inform_names::definite_subject;
using inform_source::_direction_joiner;

std::string door_source(const DoorAnswers& answers) {
    // The sentences give the door its article; a typed one would be a second.
    const std::string name = inform_names::common_name(inform_names::clean_name(answers.name, "door name"));
    // These checks need the name as typed, less its article; source_name below may replace it with
    // a made identifier that would no longer match the reserved words.
    inform_names::refuse_reserved(name, "door name");
    inform_names::refuse_pronoun(name, "door name");
    inform_names::refuse_untypable(name, "door name");
    // A plain name comes back unchanged, another becomes an identifier. The declaration below
    // takes the original name and derives the same identifier, so all sentences refer to one door.
    const std::string called = inform_names::source_name(name);
    const std::string first_room = inform_names::reference(answers.first_room, "first room name");
    const std::string second_room = inform_names::reference(answers.second_room, "second room name");
    const std::string direction = text::casefold(clean(answers.direction, "direction"));
    if (text::casefold(first_room) == text::casefold(second_room))
        throw ValueError("A door must connect two different rooms.");

    std::string state = text::casefold(text::strip(answers.initial_state));
    if (state.empty()) state = "closed";
    if (state != "closed" && state != "open" && state != "locked")
        throw ValueError("Choose a valid initial door state.");

    // A supplied opposite wins; the lookup by direction is used only when the answer is blank.
    std::string opposite = text::casefold(text::strip(answers.opposite_direction));
    if (opposite.empty()) opposite = direction_opposite(direction);

    const std::string subject = definite_subject(called);
    // The placement follows the declaration at once: "It" is the door there.
    const std::string declared = inform_names::placed_thing_declaration(name, "door");
    // A name such as "smith & sons gate" is declared in several lines: the smith-sons-gate
    // identifier with its mark, then its printed name and the words that player may type. Only the
    // first line may precede the placement. A plain name has one line, so find returns npos and
    // substr takes it whole.
    const std::size_t first_end = declared.find('\n');
    std::vector<std::string> lines{
        declared.substr(0, first_end),
        "It is " + direction + " " + std::string(_direction_joiner(direction)) + " " + first_room + " and " + opposite +
            " " + std::string(_direction_joiner(opposite)) + " " + second_room + ".",
    };
    if (first_end != std::string::npos) lines.push_back(declared.substr(first_end + 1));
    if (!text::strip(answers.description).empty())
        lines.push_back("The description of " + definite(called) + " is \"" +
                        inform_names::description_text(answers.description, "door description") + "\".");
    if (state == "locked")
        lines.push_back(subject + " is lockable and locked.");
    else
        lines.push_back(subject + " is " + state + ".");

    // No sentence here declares the key; it is only referred to, by the name the same normalising
    // steps give. "the brass key" becomes "The brass key unlocks the oak door."
    if (!text::strip(answers.key_name).empty()) {
        const std::string key =
            inform_names::source_name(inform_names::common_name(inform_names::clean_name(answers.key_name, "key name")));
        // A door that is not lockable cannot be unlocked, whatever unlocks it.
        if (state != "locked") lines.push_back(subject + " is lockable.");
        lines.push_back(definite_subject(key) + " unlocks " + definite(called) + ".");
    }
    return text::join(lines, "\n") + "\n";
}

}  // namespace quill::creator_ui
