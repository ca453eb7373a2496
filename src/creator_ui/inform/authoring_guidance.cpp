/*
 * Turns a stored mode into an editor name, and a list of discovered items into at most one
 * suggestion. The suggestion comes from an ordered table of minimum counts, where the first row
 * that falls short wins.
 */
#include "creator_ui/inform/authoring_guidance.h"

#include <algorithm>
#include <cstddef>

#include "util/text.h"

namespace quill::creator_ui {

std::string editor_name_for_mode(std::string_view mode) {
    // Folding first lets "BEGINNER" and "Beginner" reach the same branch; surrounding spaces are
    // not removed, so a padded value gets the plain name.
    const std::string folded = text::casefold(mode);
    if (folded == "beginner") return "Inform source editor, optional advanced editing";
    if (folded == "advanced") return "Inform source editor, advanced mode";
    return "Inform source editor";
}

std::optional<NextStep> next_step(const std::vector<ProjectStructureItem>& items) {
    // Categories are compared exactly, letter case included, so the table's names must match those
    // the items carry.
    const auto count = [&items](std::string_view category) {
        return static_cast<std::size_t>(std::count_if(
            items.begin(), items.end(), [category](const ProjectStructureItem& item) { return item.category == category; }));
    };
    using C = CreatorCommand;
    struct Row {
        std::string_view category;
        std::size_t needed;
        const char* question;
        CreatorCommand command;
    };
    // Row order is part of the meaning, since later questions assume that earlier rows passed.
    // With two rooms, one object and no doors, the first two rows pass and the door question can
    // truthfully say that rooms and objects exist.
    static const Row ROWS[] = {
        {"Rooms", 2, "Your story has fewer than two rooms. Add another room or run the Story Wizard?",
         C::RUN_STORY_WIZARD},
        {"Objects", 1, "Your world has no discovered objects yet. Add an object?", C::ADD_OBJECT},
        {"Doors", 1, "You have rooms and objects, but no doors. Add a door?", C::ADD_DOOR},
        {"People", 1, "Your world has no characters. Add someone to meet?", C::ADD_CHARACTER},
        {"Conversations", 1, "Your characters have no discovered conversation topics. Add one?",
         C::ADD_CONVERSATION},
        {"Puzzles", 1, "Your project has a world and characters but no discovered puzzles. Add a puzzle?",
         C::ADD_PUZZLE},
    };
    // An empty list stops at the first row, 0 being less than 2. One room and no objects also
    // stops there, so the missing object is not mentioned until a second room exists.
    for (const Row& row : ROWS)
        if (count(row.category) < row.needed) return NextStep{row.question, row.command};
    return std::nullopt;
}

}  // namespace quill::creator_ui
