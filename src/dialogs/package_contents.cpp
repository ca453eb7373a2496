/*
 * Builds the texts of the package window as plain strings, with no window involved; each member
 * becomes one row, and the rows are stacked into a single text.
 */
#include "dialogs/package_contents.h"

namespace quill {

namespace {
const char* const DASH = " \u2014 ";
}

std::string member_size_text(std::uint64_t size) {
    if (size == 0) return "size unknown";
    std::string digits = std::to_string(size);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three, except at the very start.
        // For 1234567 that is at i = 1 with six left and at i = 4 with three left, giving
        // 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped + " bytes";
}

std::string member_row(const PackageMember& member) {
    return member.name + DASH + describe_member(member) + DASH + member_size_text(member.size);
}

std::string package_contents_text(const std::vector<PackageMember>& members) {
    if (members.empty()) return "The archive contains no additional files.";
    std::string text;
    for (const PackageMember& member : members) {
        // A row is never empty, since it contains the dashes, so an empty text here means the
        // first row.
        if (!text.empty()) text += '\n';
        text += member_row(member);
    }
    return text;
}

std::string package_explanation(const std::string& selected_game) {
    return "This catalogue game is supplied inside a ZIP archive. Quillmere will open " + selected_game +
           ". Choose what Quillmere should keep from the package.";
}

}  // namespace quill
