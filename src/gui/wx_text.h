#pragma once
// Text crosses between our UTF-8 strings and the toolkit's strings here only.
#include <string>
#include <string_view>

#include <wx/string.h>

namespace quill {

inline wxString wx_text(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

inline std::string utf8_text(const wxString& text) { return text.utf8_string(); }

}  // namespace quill
