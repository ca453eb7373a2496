/*
 * Builds menu bars and pop-up menus from plain lists of entries and reports a choice as the
 * entry's position in its list. Separators, marked by an empty label, count as positions, so a
 * caller can index its own list with the result. build_menu_bar reports through callbacks bound to
 * the frame, while popup_menu blocks and returns the position. Pop-ups go through show_popup,
 * which names the menu after the selected row or, failing that, the window.
 */
#include "gui/command_menus.h"

#include <map>
#include <memory>

#include <wx/dataview.h>
#include <wx/defs.h>
#include <wx/listbox.h>

#include "gui/wx_text.h"
#include "platform/popup_menus.h"

namespace quill::gui {

// key_press_of passes the toolkit's key codes on unconverted, so these constants have to equal
// them to be comparable.
static_assert(KEY_DELETE == WXK_DELETE && KEY_F1 == WXK_F1 && KEY_F4 == WXK_F4 && KEY_F8 == WXK_F8 &&
              KEY_F9 == WXK_F9 && KEY_F10 == WXK_F10 && KEY_F11 == WXK_F11);

namespace {

// An item without a help string: the toolkit gives a stock item one of its
// own when it is given none, and these items carry none.
class PlainMenuItem : public wxMenuItem {
public:
    PlainMenuItem(wxMenu* menu, int id, const wxString& label, wxItemKind kind)
        : wxMenuItem(menu, id, label, wxEmptyString, kind) {
        m_help.clear();
    }
};

}  // namespace

int stock_id(StockItem stock) {
    switch (stock) {
        case StockItem::NONE: return wxID_ANY;
        case StockItem::NEW: return wxID_NEW;
        case StockItem::OPEN: return wxID_OPEN;
        case StockItem::SAVE: return wxID_SAVE;
        case StockItem::CLOSE: return wxID_CLOSE;
        case StockItem::FIND: return wxID_FIND;
        case StockItem::REFRESH: return wxID_REFRESH;
        case StockItem::HELP: return wxID_HELP;
        case StockItem::EDIT: return wxID_EDIT;
        case StockItem::DELETE: return wxID_DELETE;
        case StockItem::ADD: return wxID_ADD;
        case StockItem::DUPLICATE: return wxID_DUPLICATE;
    }
    return wxID_ANY;
}

KeyPress key_press_of(const wxKeyEvent& event) {
    return {event.GetKeyCode(), event.ControlDown(), event.ShiftDown(), event.AltDown()};
}

wxMenuBar* build_menu_bar(wxFrame* frame, const std::vector<MenuItemSpec>& items,
                          const std::function<void(std::size_t)>& chosen, const std::function<bool(int)>& may_run,
                          std::vector<wxMenuItem*>* made) {
    auto* bar = new wxMenuBar();
    std::map<std::string, wxMenu*> menus;
    std::vector<std::pair<wxMenuItem*, int>> conditional;
    // Slots of separators stay null, which keeps (*made)[i] in step with items[i].
    if (made) made->assign(items.size(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemSpec& spec = items[i];
        // A reference into the map: assigning it below records the new menu. Entries for File,
        // Edit and File again give two menus, the third entry joining the first menu.
        wxMenu*& menu = menus[spec.menu];
        if (!menu) {
            menu = new wxMenu();
            bar->Append(menu, wx_text(spec.menu));
        }
        if (spec.label.empty()) {
            menu->AppendSeparator();
            continue;
        }
        wxMenuItem* item = menu->Append(
            new PlainMenuItem(menu, spec.id, wx_text(spec.label), spec.check ? wxITEM_CHECK : wxITEM_NORMAL));
        if (made) (*made)[i] = item;
        if (spec.when != 0) conditional.emplace_back(item, spec.when);
        // The handler holds copies of chosen and i because it outlives this call. The id is read
        // from the item since a spec id of wxID_ANY has been replaced by a generated one.
        frame->Bind(wxEVT_MENU, [chosen, i](wxCommandEvent&) { chosen(i); }, item->GetId());
    }
    if (may_run && !conditional.empty()) {
        frame->Bind(wxEVT_MENU_OPEN, [conditional, may_run](wxMenuEvent& event) {
            event.Skip();
            // Availability is asked anew at each opening, for the conditional items of the whole
            // bar, whichever menu opens. The raw item pointers belong to the bar's menus, so the
            // bar has to live as long as this handler can run.
            for (const auto& [item, when] : conditional) item->Enable(may_run(when));
        });
    }
    return bar;
}

std::string popup_name_for(wxWindow* window) {
    if (!window) return {};
    wxString row;
    if (auto* list = dynamic_cast<wxListBox*>(window)) {
        row = list->GetStringSelection();
    } else if (auto* view = dynamic_cast<wxDataViewCtrl*>(window)) {
        // Trees, tables and views over a model of their own alike: the
        // selected row's first column.
        const wxDataViewItem item = view->GetSelection();
        if (item.IsOk() && view->GetModel()) {
            wxVariant value;
            view->GetModel()->GetValue(value, item, 0);
            // A first column of another type leaves row empty, and the window's own name is used
            // below.
            if (value.GetType() == "wxDataViewIconText") {
                wxDataViewIconText text;
                text << value;
                row = text.GetText();
            } else if (value.GetType() == "string") {
                row = value.GetString();
            }
        }
    }
    if (row.empty()) row = window->GetName();
    return utf8_text(row);
}

int show_popup(wxWindow* window, wxMenu& menu, const wxPoint& where) {
    // Both preparations have to come before the last call, which blocks until the menu closes.
    platform::highlight_first_item_when_shown(menu);
    platform::name_popup(menu, popup_name_for(window));
    return window->GetPopupMenuSelectionFromUser(menu, where);
}

std::optional<std::size_t> popup_menu(wxWindow* window, const std::vector<PopupEntry>& entries, const wxPoint& where) {
    wxMenu menu;
    std::vector<int> ids(entries.size(), wxID_NONE);
    std::vector<int> reserved;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].label.empty()) {
            menu.AppendSeparator();
            continue;
        }
        int id = entries[i].id;
        if (id == wxID_ANY) {
            id = wxWindow::NewControlId();
            // Ids drawn here are noted so that they can be given back after the menu has closed;
            // ids supplied by an entry are left alone.
            reserved.push_back(id);
        }
        ids[i] = id;
        menu.Append(id, wx_text(entries[i].label));
    }
    const int chosen = show_popup(window, menu, where);
    for (int id : reserved) wxWindow::UnreserveControlId(id);
    // A dismissed menu has to leave here: separators hold wxID_NONE in ids, so the loop would
    // report the first of them as chosen.
    if (chosen == wxID_NONE) return std::nullopt;
    // If two entries share an id, the first is reported.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == chosen) return i;
    return std::nullopt;
}

}  // namespace quill::gui
