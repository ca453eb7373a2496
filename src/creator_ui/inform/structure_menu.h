#pragma once
// The explorer's item menu: which entries a node offers, decided from its
// record alone, so that the choice can be shown without a window.
#include <string>
#include <vector>

#include "creator_ui/inform/creator_shell.h"

namespace quill::creator_ui {

// The command an entry runs.
enum class StructureMenuCommand { EDIT_DETAILS, RENAME, DELETE, VIEW_SOURCE };

struct StructureMenuEntry {
    std::string label;
    StructureMenuCommand command = StructureMenuCommand::VIEW_SOURCE;

    bool operator==(const StructureMenuEntry&) const = default;
};

// "Edit details..." for rooms, people and direction pairs, "Rename...",
// "Delete..." for the eleven categories whose items are generated sections,
// and "View source", in that order; nothing at all for a category node.
// Categories are compared as exact words.
std::vector<StructureMenuEntry> structure_menu_entries(const ExplorerItemData& record);

}  // namespace quill::creator_ui
