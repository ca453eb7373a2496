#pragma once
// A count with its noun in the right number, for every message of the Inform
// creator that counts: "1 error", "2 problems", "0 warnings". Pure; any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace quill::creator_ui {

// "{count} {singular}" for a count of one, else "{count} {plural}"; the
// plural is the singular with "s" added unless given.
std::string counted(std::size_t count, std::string_view singular, std::string_view plural = {});

}  // namespace quill::creator_ui
