#pragma once
// The authoring modes as the creator window applies them, and the next-step
// guidance: which element a story still lacks, the question that offers to
// add it and the command that adds it. Pure; any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/inform/creator_keys.h"
#include "creator_ui/inform/source_discovery.h"

namespace quill::creator_ui {

// The caption of every box the guidance shows.
inline constexpr const char* GUIDANCE_CAPTION = "What to try next";

// What the guidance says when nothing is missing.
inline constexpr const char* GUIDANCE_COMPLETE =
    "Your project already contains rooms, things, characters, conversation, and puzzles. A good next step is "
    "Preview or Play with F9, then revise what you experience.";

// The source editor's accessible name for a mode, matched without letter
// case: its own name for "Beginner" and "Advanced", the plain name for
// "Intermediate" and for anything else stored.
std::string editor_name_for_mode(std::string_view mode);

// The question to ask and the command to start on Yes.
struct NextStep {
    std::string question;
    CreatorCommand command;
    bool operator==(const NextStep&) const = default;
};

// The first element the discovered items lack, in the order rooms (fewer
// than two), objects, doors, people, conversations, puzzles; nothing when
// the story has them all.
std::optional<NextStep> next_step(const std::vector<ProjectStructureItem>& items);

}  // namespace quill::creator_ui
