#pragma once
// Text and paths cross between our strings and the toolkit's strings here
// only. Text is UTF-8; a path is whatever bytes the file system holds, so it
// crosses through the toolkit's file-name conversion, which keeps bytes that
// are not UTF-8 as they are.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "util/text.h"

namespace quill {

// Bytes that are not UTF-8 (a file name in a message, say) become U+FFFD:
// the toolkit would otherwise take the whole text for empty.
inline wxString wx_text(std::string_view text) {
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    if (converted.empty() && !text.empty()) converted = wxString::FromUTF8(text::sanitize_utf8(text));
    return converted;
}

inline std::string utf8_text(const wxString& text) { return text.utf8_string(); }

// The entries of a list or choice, in order.
inline wxArrayString wx_texts(const std::vector<std::string>& texts) {
    wxArrayString converted;
    converted.reserve(texts.size());
    for (const std::string& text : texts) converted.Add(wx_text(text));
    return converted;
}

// A path for the toolkit's file dialogs, and back; an empty path for a
// toolkit string the file-name conversion cannot express.
inline wxString wx_path(const std::filesystem::path& path) { return wxString(path.c_str(), *wxConvFileName); }

inline std::filesystem::path path_from_wx(const wxString& path) {
    const wxScopedCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::filesystem::path(std::string(bytes.data(), bytes.length())) : std::filesystem::path();
}

}  // namespace quill
