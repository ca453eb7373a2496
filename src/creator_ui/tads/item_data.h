#pragma once
// The key by which the TADS workspace finds an item in its explorer, and one
// hit of a project search. Plain values with no GUI type, so that the
// window, the search chooser and headless tests share them.
#include <optional>
#include <string>

namespace quill::creator_ui::tads {

// Two parts (kind, identifier), or three for an exit of a room ("connection",
// the room's identifier, the direction code). Compared as a whole and
// exactly: a two-part value never equals a three-part one, even with an
// empty direction.
class TadsItemData {
public:
    TadsItemData(std::string kind, std::string identifier);
    TadsItemData(std::string kind, std::string identifier, std::string direction);

    const std::string& kind() const { return _kind; }
    const std::string& identifier() const { return _identifier; }
    // Only in three-part values.
    const std::optional<std::string>& direction() const { return _direction; }

    bool operator==(const TadsItemData&) const = default;

private:
    std::string _kind;
    std::string _identifier;
    std::optional<std::string> _direction;
};

// The line shown for a hit and the item it names.
struct TadsSearchResult {
    std::string label;
    TadsItemData data;

    bool operator==(const TadsSearchResult&) const = default;
};

}  // namespace quill::creator_ui::tads
