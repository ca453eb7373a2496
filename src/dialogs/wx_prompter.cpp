/*
 * Answers the program's questions by running modal dialogs over one parent window and reducing
 * their results to plain values. The file questions share ask_for_file and differ in style flags,
 * starting folder and suggested name; message and yes-or-no boxes go through message_box. The
 * dialogs created here live on the stack, so their answers are read before the method returns. The
 * parent pointer is not owned and has to stay valid as long as questions are asked.
 */
#include "dialogs/wx_prompter.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "dialogs/list_chooser.h"
#include "dialogs/search_dialog.h"
#include "dialogs/text_dialogs.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/file_dialogs.h"

namespace quill {
namespace {

// The switch has no default, so a compiler can warn about a new MessageKind left out; a value
// outside the enum gets the information icon.
long icon_style(MessageKind kind) {
    switch (kind) {
        case MessageKind::INFORMATION:
            return wxICON_INFORMATION;
        case MessageKind::WARNING:
            return wxICON_WARNING;
        case MessageKind::FAILURE:
            return wxICON_ERROR;
        case MessageKind::QUESTION:
            return wxICON_QUESTION;
    }
    return wxICON_INFORMATION;
}

// A file dialog named for screen readers by its message; the path chosen, or
// nothing on Cancel.
std::optional<std::filesystem::path> ask_for_file(wxWindow* parent, const std::string& message,
                                                  const std::filesystem::path& folder, const std::string& name,
                                                  const std::string& wildcard, long style) {
    wxFileDialog dialog(parent, wx_text(message), wx_path(folder), wx_text(name), wx_text(wildcard), style);
    platform::set_accessible_name(&dialog, message);

    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // The native dialog's own answer keeps a name that is not UTF-8.
    if (std::optional<std::filesystem::path> chosen = platform::chosen_file(&dialog)) return chosen;
    // A dialog answered without being shown (by assistive automation) may
    // know its folder and name but not yet the path they make.
    wxString path = dialog.GetPath();
    // Folder /games and name cave.sav give /games/cave.sav; without a name the path stays empty
    // and the call ends as if cancelled.
    if (path.empty() && !dialog.GetFilename().empty())
        path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
    std::filesystem::path chosen = path_from_wx(path);
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace

bool WxPrompter::ask_yes_no(const std::string& text, const std::string& caption) {
    return message_box(_parent, text, caption, wxYES_NO | wxICON_QUESTION) == wxYES;
}

bool WxPrompter::ask(const std::string& text, const std::string& caption, MessageKind icon, bool no_is_default) {
    // wxNO_DEFAULT makes No the preselected button, so a hasty Enter declines; without it the
    // toolkit preselects Yes.
    return message_box(_parent, text, caption, wxYES_NO | (no_is_default ? wxNO_DEFAULT : 0) | icon_style(icon)) ==
           wxYES;
}

void WxPrompter::message(const std::string& text, const std::string& caption, MessageKind kind) {
    message_box(_parent, text, caption, wxOK | icon_style(kind));
}

std::optional<std::filesystem::path> WxPrompter::choose_file_to_open(const std::string& message,
                                                                     const std::string& wildcard) {
    // With an empty folder the toolkit picks the starting one; wxFD_FILE_MUST_EXIST keeps a
    // mistyped name from being accepted.
    return ask_for_file(_parent, message, {}, {}, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

std::optional<int> WxPrompter::choose(const std::string& title, const std::vector<std::string>& items,
                                      const std::optional<std::string>& value) {
    return menu(_parent, title, items, value);
}

std::optional<std::string> WxPrompter::text_entry(const std::string& message, const std::string& title,
                                                  const std::string& value, bool multiline) {
    // The qualifier is needed: a bare text_entry would find this member, which hides the free
    // function and takes no parent window.
    return quill::text_entry(_parent, message, title, value, multiline);
}

void WxPrompter::show_text(const std::string& title, const std::string& text) {
    TextViewerDialog dialog(_parent, title, text);
    dialog.ShowModal();
}

std::optional<std::filesystem::path> WxPrompter::choose_file_to_save(const std::string& message,
                                                                     const std::filesystem::path& folder,
                                                                     const std::string& name,
                                                                     const std::string& wildcard) {
    return ask_for_file(_parent, message, folder, name, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

std::optional<std::filesystem::path> WxPrompter::choose_game_file(const std::string& message,
                                                                  const std::filesystem::path& folder,
                                                                  const std::string& wildcard, bool existing) {
    // An existing game is picked with the open dialog; otherwise the save dialog lets the user
    // name a file that is not there yet and asks before one is overwritten.
    const long style = existing ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    return ask_for_file(_parent, message, folder, {}, wildcard, style);
}

std::optional<SearchOptions> WxPrompter::search_options() {
    SearchDialog dialog(_parent);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // An accepted search with an empty query still returns options; nullopt means the dialog did
    // not end with OK.
    return dialog.get_options();
}

}  // namespace quill
