/*
 * Shows the dialogs a creator command needs and lets that command act on the creator window.
 * run_creator_command builds a WindowCommandCore on the stack for one command, which then asks the
 * user through WxCreatorDialogs and reads or changes the window through WindowCreatorShell. A
 * wizard here blocks in its modal loop, so its answer is simply the return value, and an empty
 * optional means it ended some other way than OK. The shell keeps nothing but a reference to the
 * window: what it reports is the window's state at that moment, and the window must outlive the
 * core.
 */
#include "creator_ui/inform/creator_services.h"

#include <exception>

#include <wx/dialog.h>

#include "creator_ui/inform/dialogs/character_wizard.h"
#include "creator_ui/inform/dialogs/connection_wizard.h"
#include "creator_ui/inform/dialogs/direction_wizard.h"
#include "creator_ui/inform/dialogs/door_wizard.h"
#include "creator_ui/inform/dialogs/object_wizard.h"
#include "creator_ui/inform/dialogs/region_wizard.h"
#include "creator_ui/inform/dialogs/rename_item_dialog.h"
#include "creator_ui/inform/dialogs/room_wizard.h"
#include "creator_ui/inform/dialogs/search_everywhere_dialog.h"
#include "creator_ui/inform/dialogs/world_browser_dialog.h"
#include "creator_ui/inform/main_window.h"
#include "gui/command_menus.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/status_line.h"
#include "gui/wx_text.h"

namespace quill::creator_ui {

std::optional<RoomAnswers> WxCreatorDialogs::room(const std::vector<std::string>& rooms,
                                                  const std::vector<std::string>& direction_names,
                                                  const AnswerCheck<RoomAnswers>& check) {
    // The same dialog serves new and existing rooms. Here it gets empty answers and false;
    // edit_room passes the current answers and true.
    dialogs::RoomWizardDialog dialog(_parent, {}, false, rooms, direction_names);
    // answer_of calls values() on OK for the check, if `check` holds a test, and again once the
    // modal loop has ended. The second read works because the dialog is a local, destroyed only
    // when this method returns.
    return answer_of(dialog, check);
}

std::optional<DirectionAnswers> WxCreatorDialogs::direction(const AnswerCheck<DirectionAnswers>& check) {
    dialogs::DirectionWizardDialog dialog(_parent);
    return answer_of(dialog, check);
}

std::optional<ObjectAnswers> WxCreatorDialogs::object(const std::vector<std::string>& locations,
                                                      const std::vector<std::string>& lock_targets,
                                                      const AnswerCheck<ObjectAnswers>& check) {
    dialogs::ObjectWizardDialog dialog(_parent, locations, lock_targets);
    return answer_of(dialog, check);
}

std::optional<ConnectionAnswers> WxCreatorDialogs::connection(const std::vector<std::string>& room_names,
                                                              const std::vector<std::string>& direction_names,
                                                              const AnswerCheck<ConnectionAnswers>& check) {
    dialogs::ConnectionWizardDialog dialog(_parent, room_names, direction_names);
    return answer_of(dialog, check);
}

std::optional<DoorAnswers> WxCreatorDialogs::door(const std::vector<std::string>& room_names,
                                                  const std::vector<std::string>& object_names,
                                                  const std::vector<std::string>& direction_names,
                                                  const AnswerCheck<DoorAnswers>& check) {
    // Three lists of one type: a swapped pair would still compile, so keep the order rooms,
    // objects, directions.
    dialogs::DoorWizardDialog dialog(_parent, room_names, object_names, direction_names);
    return answer_of(dialog, check);
}

std::optional<RegionAnswers> WxCreatorDialogs::region(const std::vector<std::string>& room_names,
                                                      const AnswerCheck<RegionAnswers>& check) {
    dialogs::RegionWizardDialog dialog(_parent, room_names);
    return answer_of(dialog, check);
}

std::optional<RoomAnswers> WxCreatorDialogs::edit_room(const RoomAnswers& initial,
                                                       const std::vector<std::string>& rooms,
                                                       const std::vector<std::string>& direction_names,
                                                       const AnswerCheck<RoomAnswers>& check) {
    dialogs::RoomWizardDialog dialog(_parent, initial, true, rooms, direction_names);
    return answer_of(dialog, check);
}

std::optional<DirectionAnswers> WxCreatorDialogs::edit_direction(const DirectionAnswers& initial,
                                                                 const AnswerCheck<DirectionAnswers>& check) {
    dialogs::DirectionWizardDialog dialog(_parent, initial, true);
    return answer_of(dialog, check);
}

std::optional<CharacterAnswers> WxCreatorDialogs::edit_character(const std::vector<std::string>& room_names,
                                                                 const CharacterAnswers& initial,
                                                                 const AnswerCheck<CharacterAnswers>& check) {
    // The room names come before the initial answers here, while RoomWizardDialog takes its
    // answers first.
    dialogs::CharacterWizardDialog dialog(_parent, room_names, initial, true);
    return answer_of(dialog, check);
}

void WxCreatorDialogs::world_map(const WorldSummary& summary, const LineJumpCallback& jump_to_line) {
    // There is no answer to return: a line the user picks is reported through jump_to_line, and
    // the way the dialog ended is ignored.
    dialogs::WorldBrowserDialog dialog(_parent, summary.rooms, summary.connections, summary.isolated, jump_to_line);
    dialog.ShowModal();
}

void WxCreatorDialogs::search(const std::string& source, const LineJumpCallback& jump_to_line) {
    dialogs::SearchEverywhereDialog dialog(_parent, source, jump_to_line);
    dialog.ShowModal();
}

std::optional<RenameItemValues> WxCreatorDialogs::rename(const std::vector<std::string>& names,
                                                         const std::string& selected,
                                                         const AnswerCheck<RenameItemValues>& check) {
    dialogs::RenameItemDialog dialog(_parent, names, selected);
    return answer_of(dialog, check);
}

std::optional<StructureMenuCommand> WindowCreatorShell::popup_structure_menu(
    const std::vector<StructureMenuEntry>& entries) {
    wxDataViewTreeCtrl* tree = _window.structure;
    // With no tree to hang the menu on, or nothing to put in it, the caller gets the same empty
    // result as when the user dismisses the menu.
    if (!tree || entries.empty()) return std::nullopt;
    std::vector<gui::PopupEntry> shown;
    // One shown entry for each given entry, in the same order. The menu's result is used as an
    // index into `entries` below, so skipping or sorting entries here would run the wrong command.
    for (const StructureMenuEntry& entry : entries)
        // Delete keeps the toolkit's stock id, for the screen reader's and
        // the theme's sake; the others need none of their own.
        shown.push_back({entry.label, entry.command == StructureMenuCommand::DELETE ? wxID_DELETE : wxID_ANY});
    wxPoint where = wxDefaultPosition;
    const wxDataViewItem selected = tree->GetSelection();
    if (selected.IsOk()) {
        // The menu opens just under the selected row, a little in from its left edge. A row at x
        // 20, y 40 with height 20 has its bottom at 59, so the menu goes to (36, 59). A row
        // scrolled out of view has an empty rectangle and leaves `where` at its default.
        const wxRect rect = tree->GetItemRect(selected);
        if (!rect.IsEmpty()) where = wxPoint(rect.GetLeft() + 16, rect.GetBottom());
    }
    // The default position doubles as the mark for "no usable row": nothing selected, or the row
    // not on screen. The menu then opens near the tree's top left corner.
    if (where == wxDefaultPosition) where = wxPoint(16, 16);
    const std::optional<std::size_t> chosen = gui::popup_menu(tree, shown, where);
    if (!chosen) return std::nullopt;
    return entries[*chosen].command;
}

bool WindowCreatorShell::has_project() const { return _window.project.has_value(); }

// Taken from the editor control, so edits not yet saved are included.
std::string WindowCreatorShell::source_text() const { return utf8_text(_window.editor->GetValue()); }

void WindowCreatorShell::_insert_generated(const std::string& full_source) { _window._insert_generated(full_source); }

void WindowCreatorShell::set_status(const std::string& text) {
    auto* line = dynamic_cast<gui::StatusLine*>(_window.creator_status);
    // While the studio is open, its own status gets the text as well, and the creator's line
    // behind it is updated quietly so that the same message is not given twice. Both conditions
    // must hold; otherwise the text goes to the creator's label alone.
    if (_window.studio_status && line) {
        line->show_quietly(wx_text(text));
        _window.studio_status(text);
        return;
    }
    _window.creator_status->SetLabel(wx_text(text));
}

void WindowCreatorShell::show_status_quietly(const std::string& text) {
    if (auto* line = dynamic_cast<gui::StatusLine*>(_window.creator_status)) {
        line->show_quietly(wx_text(text));
        return;
    }
    // Reached only when the label is not a StatusLine. The same cast then fails in set_status too,
    // so the text ends up in a plain SetLabel.
    set_status(text);
}

void WindowCreatorShell::_restore_explorer_focus() { _window._restore_explorer_focus(); }

void WindowCreatorShell::select_explorer_place(const ExplorerPlace& place) { _window.select_explorer_place(place); }

std::optional<ExplorerItemData> WindowCreatorShell::selected_record() const {
    const ExplorerItemData* record = _window._selected_structure_data();
    if (!record) return std::nullopt;
    // A copy, so the caller's record stays valid even if the command goes on to rebuild the tree.
    return ExplorerItemData(*record);
}

void WindowCreatorShell::set_caret(std::size_t offset) {
    // The offset is a position in the control, not a byte count in the UTF-8 from source_text. In
    // "é1" the digit is at byte 2 but at position 1. Moving the caret need not scroll, hence the
    // ShowPosition call after it.
    _window.editor->SetInsertionPoint(static_cast<long>(offset));
    _window.editor->ShowPosition(static_cast<long>(offset));
}

void WindowCreatorShell::focus_editor() { _window._focus_editor_after_dialogs(); }

void WindowCreatorShell::show_source() { _window.toggle_source_view(nullptr, true); }

void WindowCreatorShell::new_project() { _window.new_project(); }

void WindowCreatorShell::open_project() { _window.open_project_dialog(); }

void WindowCreatorShell::close_window() { _window.Close(); }

void WindowCreatorShell::toggle_source_view() { _window.toggle_source_view(); }

// Refused while the tree is disabled, that is without a project.
void WindowCreatorShell::focus_explorer() { gui::focus_now(_window.structure); }

// While the studio is open it is the parent of prompts and wizards, so that they open over that
// modal dialog and not over the window behind it. Members are built in the order the class
// declares them, so _commands must stay last: it is given the other three.
WindowCommandCore::WindowCommandCore(CreatorWindow& window)
    : _shell(window),
      _prompter(window.studio ? window.studio : &window),
      _dialogs(window.studio ? window.studio : &window),
      _commands(_shell, _prompter, _dialogs) {}

void run_creator_command(CreatorWindow& window, const std::string& caption, void (CreatorCommands::*command)()) {
    try {
        // Built inside the try, so an error while setting up the core is shown like one from the
        // command. The core is already destroyed when the message box opens.
        WindowCommandCore core(window);
        (core.commands().*command)();
    } catch (const std::exception& error) {
        message_box(&window, error.what(), caption, wxOK | wxICON_ERROR);
    }
}

}  // namespace quill::creator_ui
