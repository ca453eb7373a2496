/*
 * Edits a working copy of the alias table through a two-column list and a pair of text prompts.
 * The constructor builds the controls and fills the list once; after that the button handlers
 * change `aliases` first and then call refresh, which rebuilds the rows from it. The table is
 * therefore the one source of truth, and the list is read back only to learn the key of the
 * selected row.
 */
#include "dialogs/alias_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/focus_utils.h"
#include "dialogs/text_dialogs.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "util/text.h"

namespace quill {

AliasDialog::AliasDialog(wxWindow* parent, const AliasMap& aliases_)
    : wxDialog(parent, wxID_ANY, "Command aliases", wxDefaultPosition, wxSize(650, 450)), aliases(aliases_) {
    platform::set_accessible_name(this, "Command aliases");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Command aliases contents");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* hint = new wxStaticText(
        panel, wxID_ANY,
        "Aliases may include * fields. Use %1, %2 and so on in the replacement. Example: p * in * becomes put %1 in %2.");
    // Spoken without the symbols, which a screen reader reads poorly.
    platform::set_accessible_name(
        hint, "Aliases may include star fields. Use percent 1, percent 2 and so on in the replacement.");
    sizer->Add(hint, 0, wxEXPAND | wxALL, 5);
    list = new wxDataViewListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE);
    // Column 0 must hold the key text with nothing added, because on_remove reads it back from
    // this cell to find the entry to erase.
    list->AppendTextColumn("Alias", wxDATAVIEW_CELL_INERT, 150);
    list->AppendTextColumn("Commands", wxDATAVIEW_CELL_INERT, 420);
    platform::set_accessible_name(list, "Command aliases");
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);

    auto* editing = new wxBoxSizer(wxHORIZONTAL);
    auto* add = new wxButton(panel, wxID_ANY, "Add or edit");
    platform::set_accessible_name(add, "Add or edit alias");
    add->Bind(wxEVT_BUTTON, &AliasDialog::on_add, this);
    editing->Add(add, 0, wxALL, 5);
    auto* remove = new wxButton(panel, wxID_ANY, "Remove");
    platform::set_accessible_name(remove, "Remove alias");
    remove->Bind(wxEVT_BUTTON, &AliasDialog::on_remove, this);
    editing->Add(remove, 0, wxALL, 5);
    sizer->Add(editing, 0, wxALIGN_LEFT);
    panel->SetSizer(sizer);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    // wxWidgets may give back a null sizer where the platform shows no such buttons, so it is
    // tested before it is added.
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL)) outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(outer);
    refresh();

    list->SetFocus();
    gui::safe_focus(list);
}

void AliasDialog::refresh() {
    // The rows are rebuilt from nothing on each call; without this, a second call would list the
    // aliases twice.
    list->DeleteAllItems();
    // Byte order of UTF-8 keys is the order of their code points.
    std::vector<const AliasMap::value_type*> entries;
    // Pointers spare copying the entries for the sort. They stay valid because `aliases` is not
    // changed before the function returns.
    for (const auto& entry : aliases) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : entries) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant(wx_text(entry->first)));
        // A row is a single line, so commands stored as "north\nlook" are shown as "north; look".
        // This is for display only: on_add pre-fills its prompt from the table, so the line breaks
        // survive an edit.
        row.push_back(wxVariant(wx_text(text::replace_all(entry->second, "\n", "; "))));
        list->AppendItem(row);
    }
}

void AliasDialog::on_add(wxCommandEvent&) {
    const std::optional<std::string> typed_key =
        text_entry(this, "Enter the alias or pattern. Use * for variable text.", "Alias");
    // No value means the prompt was cancelled, which is distinct from an empty answer; the empty
    // one is caught after trimming, so an answer of spaces alone counts as empty too.
    if (!typed_key) return;
    // Folded, so that the same alias typed in another case edits one entry.
    const std::string key = text::casefold(text::strip(*typed_key));
    if (key.empty()) return;
    const auto existing = aliases.find(key);
    // A new key starts with an empty prompt, a known one with its present commands.
    const std::string current = existing == aliases.end() ? std::string() : existing->second;
    const std::optional<std::string> typed_commands = text_entry(
        this,
        "Enter the replacement command or commands. Use %1, %2 and so on for captured * fields. Put separate "
        "commands on separate lines.",
        "Commands for alias", current, true);
    if (!typed_commands) return;
    // A blanked answer keeps the alias: removing one is the Remove button's work.
    const std::string commands = text::strip(*typed_commands);
    if (commands.empty()) return;
    // Inserts a new key or overwrites the commands of an existing one, so a key never has two
    // entries.
    aliases[key] = commands;
    refresh();
}

void AliasDialog::on_remove(wxCommandEvent&) {
    const int row = list->GetSelectedRow();
    if (row == wxNOT_FOUND) return;
    // The row is known not to be negative here, so the cast is sound. The key is taken from the
    // cell before refresh discards the rows, and erasing a key that is not in the table does
    // nothing.
    aliases.erase(utf8_text(list->GetTextValue(static_cast<unsigned>(row), 0)));
    refresh();
}

}  // namespace quill
