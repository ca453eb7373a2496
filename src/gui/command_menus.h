#pragma once
// A window's menus, key hook and popups, built from its command table
// (gui/command_table): the menu bar with one item per row (its accelerator
// after a tab, from which the toolkit builds the window's accelerators), the
// key press of a key event for the table's key column, and popup menus shown
// with their first item highlighted, so that Enter runs it and a screen
// reader hears it at once. GUI thread only.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "gui/command_table.h"

namespace quill::gui {

// The toolkit's id of a stock item; wxID_ANY for NONE.
int stock_id(StockItem stock);

// The press a key event stands for.
KeyPress key_press_of(const wxKeyEvent& event);

// One item of a menu bar being built: a separator when label is empty.
struct MenuItemSpec {
    std::string menu;
    std::string label;        // with the accelerator after a tab
    int id = wxID_ANY;        // a stock id, or wxID_ANY for one of its own
    bool check = false;
    int when = 0;
};

// The menu bar of items, menus in the order their titles first appear; an
// item chosen calls chosen(index of its spec). Items carry no help string.
// made, when given, receives each spec's item (null for a separator). Menus
// opened enable each item whose `when` is not 0 only while may_run(when).
wxMenuBar* build_menu_bar(wxFrame* frame, const std::vector<MenuItemSpec>& items,
                          const std::function<void(std::size_t)>& chosen,
                          const std::function<bool(int)>& may_run = {}, std::vector<wxMenuItem*>* made = nullptr);

// The same from a command table: each row with a menu, in table order; an
// item chosen calls run(its id). Sets the frame's menu bar; returns each
// row's item, in table order (null for rows in no menu and separators).
template <class Row, class Run>
std::vector<wxMenuItem*> set_menu_bar(wxFrame* frame, const std::vector<Row>& rows, Run run,
                                      const std::function<bool(int)>& may_run = {}) {
    std::vector<MenuItemSpec> specs;
    std::vector<std::size_t> row_of_spec;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.menu.empty()) continue;
        std::string label(row.label);
        if (!row.label.empty() && !row.accelerator.empty()) label += "\t" + std::string(row.accelerator);
        specs.push_back({std::string(row.menu), label, stock_id(row.stock), row.check, row.when});
        row_of_spec.push_back(i);
    }
    std::vector<decltype(Row::id)> ids;
    for (std::size_t i : row_of_spec) ids.push_back(rows[i].id);
    std::vector<wxMenuItem*> made;
    frame->SetMenuBar(build_menu_bar(
        frame, specs, [ids = std::move(ids), run](std::size_t spec) { run(ids[spec]); }, may_run, &made));
    std::vector<wxMenuItem*> items(rows.size(), nullptr);
    for (std::size_t spec = 0; spec < made.size(); ++spec) items[row_of_spec[spec]] = made[spec];
    return items;
}

// Pops menu up over window at where (in window's coordinates;
// wxDefaultPosition: at the pointer), its first item highlighted, and waits
// until it is dismissed: the chosen item's id, or wxID_NONE. The choice comes
// back as a value, so that no handler outlives the menu. The menu is named
// for what it acts on (popup_name_for).
int show_popup(wxWindow* window, wxMenu& menu, const wxPoint& where = wxDefaultPosition);

// What a popup over window acts on, as its name: the selected row's text of a
// list or tree, else the window's own name.
std::string popup_name_for(wxWindow* window);

// One entry of a popup menu: a separator when label is empty.
struct PopupEntry {
    std::string label;
    int id = wxID_ANY;  // a stock id, or wxID_ANY for one of its own
};

// The entries as a menu shown by show_popup: the chosen entry's index, or nothing.
std::optional<std::size_t> popup_menu(wxWindow* window, const std::vector<PopupEntry>& entries,
                                      const wxPoint& where = wxDefaultPosition);

// The popup of a command table: the rows that popup offers (popup_rows), each
// under its popup label, or under label_of(row) when given and not empty;
// the chosen row's id, or nothing.
template <class Row, class MayRun>
std::optional<decltype(Row::id)> popup_commands(wxWindow* window, const std::vector<Row>& rows, int popup,
                                               MayRun&& may_run, const wxPoint& where = wxDefaultPosition,
                                               const std::function<std::string(const Row&)>& label_of = {}) {
    const std::vector<const Row*> offered = popup_rows(rows, popup, may_run);
    std::vector<PopupEntry> entries;
    for (const Row* row : offered) {
        std::string label(row->popup_label.empty() ? row->label : row->popup_label);
        if (label_of && !row->label.empty())
            if (std::string given = label_of(*row); !given.empty()) label = std::move(given);
        entries.push_back({row->label.empty() ? std::string() : label, stock_id(row->stock)});
    }
    const std::optional<std::size_t> chosen = popup_menu(window, entries, where);
    if (!chosen) return std::nullopt;
    return offered[*chosen]->id;
}

}  // namespace quill::gui
