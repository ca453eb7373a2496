#include "creator_ui/wizard_rules.h"

#include "util/text.h"

namespace quill::creator_ui {

std::string project_type_for(int index) {
    switch (index) {
        case 1:
            return "tads3";
        case 2:
            return "gamebook";
        default:
            return "parser";
    }
}

std::filesystem::path project_folder_from(std::string_view text) {
    if (text::strip(text).empty()) return {};
    return std::filesystem::path(std::string(text));
}

std::size_t preselected_mode(std::string_view current, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text::equals_casefold(current, names[i])) return i;
    return 0;
}

RenameItemValues rename_values(std::string_view old_name, std::string_view new_name) {
    return {text::strip(old_name), text::strip(new_name)};
}

}  // namespace quill::creator_ui
