#pragma once
// The condition and effect lists that the passage and choice dialogs share:
// the host's own copies of the records, a list box of one row per record, and
// the commands that add, edit and delete entries through the condition and
// effect editors opened over the host. A host derives from its wxDialog and
// then from LogicListHost, creates both list boxes, refreshes once and binds
// its buttons to the commands; it supplies the row texts. Records in the lists
// are replaced, never changed in place. GUI thread only.
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/listbox.h>
#include <wx/window.h>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

class LogicListHost {
public:
    // window is the host dialog, which opens the editors and their error
    // boxes; the lists start as copies of the records given.
    LogicListHost(wxWindow* window, const GamebookProject& project, std::vector<GamebookCondition> conditions,
                  std::vector<GamebookEffect> effects);
    virtual ~LogicListHost() = default;
    LogicListHost(const LogicListHost&) = delete;
    LogicListHost& operator=(const LogicListHost&) = delete;

    // The row text of one record, in the host's wording.
    virtual std::string _condition_text(const GamebookCondition& condition) const = 0;
    virtual std::string _effect_text(const GamebookEffect& effect) const = 0;

    // Refills both list boxes from the lists, which leaves neither selected.
    void _refresh_logic();
    // Makes Enter (and a double click) on a row of either list edit that
    // row, the key going no further: the toolkit would press the host's
    // default button after it. Called once both lists and the host's OK exist.
    void _edit_rows_on_enter();

    // Add appends what the editor returns after OK and selects its row; edit
    // replaces the selected entry and selects its row again; both put the
    // focus back on their list 80 ms after the editor has gone. Edit and delete do nothing
    // without a selected row; delete asks nothing. An editor's OK refuses
    // what its kind lacks while the editor stays open; should its result
    // still fail afterwards, the message is shown over the host and nothing
    // changes. The event, when given, is not used.
    void add_condition(wxCommandEvent* event = nullptr);
    void edit_condition(wxCommandEvent* event = nullptr);
    void delete_condition(wxCommandEvent* event = nullptr);
    void add_effect(wxCommandEvent* event = nullptr);
    void edit_effect(wxCommandEvent* event = nullptr);
    void delete_effect(wxCommandEvent* event = nullptr);

    const GamebookProject& project;
    std::vector<GamebookCondition> conditions;
    std::vector<GamebookEffect> effects;
    wxListBox* condition_list = nullptr;
    wxListBox* effect_list = nullptr;

private:
    template <class Editor, class Record>
    void add_entry(std::vector<Record>& list, wxListBox* box, const char* caption);
    template <class Editor, class Record>
    void edit_entry(std::vector<Record>& list, wxListBox* box, const char* caption);
    template <class Record>
    void delete_entry(std::vector<Record>& list, wxListBox* box);

    wxWindow* _window;
};

}  // namespace quill::creator_ui::gamebook
