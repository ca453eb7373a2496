#pragma once
// Sentences for one object of eight kinds (thing, container, supporter,
// wearable, edible, device, key, backdrop): where it starts, its description,
// whether it is fixed in place, and the settings that belong to its kind.
#include <string>

namespace quill::creator_ui {

// The object wizard's answers; the field names are object_source's
// parameters. container and supporter are older flags that choose the kind
// only when kind is empty; the wizard leaves them false.
struct ObjectAnswers {
    std::string name{};
    std::string location{};  // a room; for a backdrop, rooms separated by commas or semicolons
    std::string description{};
    bool portable = true;
    bool container = false;
    bool supporter = false;
    bool openable = false;                 // containers that are not locked
    std::string kind{};                    // one of the eight, or "ordinary thing", "wearable item"...
    std::string initial_state = "closed";  // containers: "closed", "open" or "locked"
    bool switched_on = false;              // devices
    std::string unlocks{};                 // keys: the door or container they open
    bool backdrop_everywhere = false;      // backdrops
    // What the story declares the location as: "supporter", a kind of
    // person ("person", "woman", ...) or anything else; the command that
    // runs the wizard reads it from the story, the wizard has no field for it.
    std::string location_kind{};
};

// The object's lines; settings that do not concern its kind are ignored
// without a check. A leading article is taken off the object's name and off
// the name of what a key unlocks, since the sentences write their own,
// unless it belongs to a proper name ("The Baker"). Names are cleaned and
// declared by the shared rules (inform_names); a name Inform keeps for
// itself is refused. A thing starts on a supporter, carried by a person or
// by the player (the location "player", "the player" or "yourself"), worn
// when it is wearable, and otherwise in its location.
std::string object_source(const ObjectAnswers& answers);

}  // namespace quill::creator_ui
