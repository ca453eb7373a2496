#pragma once
// Asking for one text, and showing a long text read-only. Every window they
// create carries an accessible name, and the focus starts in the text field.
#include <optional>
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

namespace quill {

class NamedTextEntryDialog : public wxDialog {
public:
    // `message` is the prompt above the field and the field's name; in the
    // single-line form Enter accepts, in the multi-line form it stays in the field.
    NamedTextEntryDialog(wxWindow* parent, const std::string& message, const std::string& title,
                         const std::string& value = "", bool multiline = false);

    wxTextCtrl* text = nullptr;
};

// The field's whole text, unchanged and possibly empty, when the dialog ends
// with OK; nothing otherwise. The dialog is destroyed in every case.
std::optional<std::string> text_entry(wxWindow* parent, const std::string& message, const std::string& title,
                                      const std::string& value = "", bool multiline = false);

// How a viewer is drawn: its first size, and whether long lines wrap or
// stay whole behind a horizontal scroll bar (for source text, whose lines
// mean something as they stand).
struct TextViewerOptions {
    int width = 800;
    int height = 600;
    bool wrap = true;
};

class TextViewerDialog : public wxDialog {
public:
    // The text read-only with the caret at its start. The caller shows it
    // modally and destroys it.
    TextViewerDialog(wxWindow* parent, const std::string& title, const std::string& text,
                     const TextViewerOptions& options = {});

    wxTextCtrl* viewer = nullptr;
};

}  // namespace quill
