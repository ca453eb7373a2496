/*
 * Builds the menu for one explorer node by testing its category against two fixed word lists;
 * entries are appended in display order, so the order of the pushes is the order on screen.
 */
#include "creator_ui/inform/structure_menu.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quill::creator_ui {
namespace {

constexpr std::array<std::string_view, 3> EDITABLE = {"Rooms", "People", "Directions"};
// Holds each word of EDITABLE too, so an item that can be edited can also be deleted.
constexpr std::array<std::string_view, 11> DELETABLE = {"Rooms",         "Directions", "Doors",   "Objects",
                                                        "People",        "Conversations", "Puzzles", "Verbs",
                                                        "Regions",       "Variables",  "Quests"};

template <std::size_t N>
bool holds(const std::array<std::string_view, N>& set, const std::string& category) {
    return std::find(set.begin(), set.end(), category) != set.end();
}

}  // namespace

std::vector<StructureMenuEntry> structure_menu_entries(const ExplorerItemData& record) {
    // Leaving first keeps Rename and View source, which do not depend on the category, off
    // category nodes. For items, "Doors" gives Rename, Delete and View source, while a category in
    // neither list gives just Rename and View source.
    if (record.container) return {};
    std::vector<StructureMenuEntry> entries;
    if (holds(EDITABLE, record.category)) entries.push_back({"Edit details...", StructureMenuCommand::EDIT_DETAILS});
    entries.push_back({"Rename...", StructureMenuCommand::RENAME});
    if (holds(DELETABLE, record.category)) entries.push_back({"Delete...", StructureMenuCommand::DELETE});
    entries.push_back({"View source", StructureMenuCommand::VIEW_SOURCE});
    return entries;
}

}  // namespace quill::creator_ui
