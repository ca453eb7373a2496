#pragma once
// The decisions of the creator's small dialogs, kept apart from their layout
// so that they can be checked without a display. Nothing here touches wx.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quill::creator_ui {

// The kind of project made for the story type at index of the new-project
// dialog's radio box: "parser", "tads3" or "gamebook"; "parser" for any index
// outside 0 to 2, none chosen included.
std::string project_type_for(int index);

// The folder typed into the new-project dialog as a path, not validated. An
// empty or blank field gives an empty path rather than ".", so that the
// project is never made in whatever folder the program was started from; a
// relative folder stays relative.
std::filesystem::path project_folder_from(std::string_view text);

// The index of the first of names equal to current under full Unicode case
// folding, with no trimming; 0 when none is.
std::size_t preselected_mode(std::string_view current, const std::vector<std::string>& names);

// The two names of a rename, in this order.
struct RenameItemValues {
    std::string old_name;
    std::string new_name;
    bool operator==(const RenameItemValues&) const = default;
};

// The two names as typed, with white space removed at both ends only.
RenameItemValues rename_values(std::string_view old_name, std::string_view new_name);

}  // namespace quill::creator_ui
