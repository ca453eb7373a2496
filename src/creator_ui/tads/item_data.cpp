/*
 * Builds item keys in two forms: two arguments leave the direction unset, while three set it, even
 * to an empty string.
 */
#include "creator_ui/tads/item_data.h"

#include <utility>

namespace quill::creator_ui::tads {

TadsItemData::TadsItemData(std::string kind, std::string identifier)
    : _kind(std::move(kind)), _identifier(std::move(identifier)) {}

TadsItemData::TadsItemData(std::string kind, std::string identifier, std::string direction)
    : _kind(std::move(kind)), _identifier(std::move(identifier)), _direction(std::move(direction)) {}

}  // namespace quill::creator_ui::tads
