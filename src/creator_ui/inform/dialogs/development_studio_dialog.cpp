/*
 * Shows a project's recorded builds, test scripts and snapshots on three notebook pages, with two
 * smaller dialogs for editing a script and for reading a transcript comparison. Each page keeps a
 * vector of records beside its list box, and the selected row is used as the index into that
 * vector, so the two must be filled together and in the same order. Storage goes through the
 * DevelopmentStore held by reference, while running a test and restoring a snapshot are left to
 * callbacks. Handlers run what may fail inside attempt(), which reports the failure and tells them
 * whether to go on.
 */
#include "creator_ui/inform/dialogs/development_studio_dialog.h"

#include <exception>
#include <utility>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "gui/dialog_kit.h"
#include "gui/focus_utils.h"
#include "gui/message_box.h"
#include "gui/status_line.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "platform/file_dialogs.h"
#include "platform/notebooks.h"
#include "util/errors.h"

namespace quill::creator_ui::dialogs {

namespace fs = std::filesystem;

namespace {

// A list's first size, before the sizer gives it the page's height: the
// toolkit's default is below what the list's scroll bars need, which GTK
// complains of as the studio is shown.
const wxSize LIST_SIZE(200, 120);

// The accessible name is separate from the visible text, so a long sentence such as the replay
// note can carry a short name like "Replay status".
wxStaticText* named_label(wxWindow* parent, const std::string& text, const std::string& name) {
    auto* label = new wxStaticText(parent, wxID_ANY, wx_text(text));
    platform::set_accessible_name(label, name);
    return label;
}

// Runs action; what it throws is shown in a box titled after the failed
// action (a refusal of the input as information, anything else as an error)
// instead of leaving the event handler, which would end the program.
bool attempt(wxWindow* parent, const std::string& title, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const ValueError& e) {
        // The first handler that matches wins, so ValueError has to stand before the general one;
        // the other way round a refused input would be shown with the error icon.
        message_box(parent, e.what(), title, wxOK | wxICON_INFORMATION);
    } catch (const std::exception& e) {
        message_box(parent, e.what(), title, wxOK | wxICON_ERROR);
    }
    return false;
}

void no_test_selected(wxWindow* parent) {
    message_box(parent, "Choose a test first.", "No test selected", wxOK | wxICON_INFORMATION);
}

// The file the chooser was left with. The native chooser keeps a name whose
// bytes are not UTF-8; one answered without being on screen knows only its
// folder and name.
fs::path chosen_path(wxFileDialog& chooser) {
    if (std::optional<fs::path> chosen = platform::chosen_file(&chooser)) return *chosen;
    wxString path = chooser.GetPath();
    // Joins folder and name when the full path is missing: "/tmp" and "walk.txt" give
    // "/tmp/walk.txt". With no name either, the result is an empty path, which _export_test checks
    // for.
    if (path.empty() && !chooser.GetFilename().empty())
        path = wxFileName(chooser.GetDirectory(), chooser.GetFilename()).GetFullPath();
    return path_from_wx(path);
}

}  // namespace

// ---------------------------------------------------------------- the studio

DevelopmentStudioDialog::DevelopmentStudioDialog(wxWindow* parent, DevelopmentStore& store_,
                                                 RestoreCallback on_restore_, RunTestCallback on_run_test_)
    : wxDialog(parent, wxID_ANY, "Development Studio", wxDefaultPosition, wxSize(900, 720)),
      store(store_),
      on_restore(std::move(on_restore_)),
      on_run_test(std::move(on_run_test_)) {
    platform::set_accessible_name(this, "Development Studio");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Development Studio");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    tabs = new wxNotebook(panel, wxID_ANY);
    platform::set_accessible_name(tabs, "Development sections");
    // The page builders need tabs to exist, as they create their panels as its children, and they
    // read store and on_run_test, which the initialisers have set by now. The order of the calls
    // is the order of the tabs.
    _build_builds_tab();
    _build_tests_tab();
    _build_snapshots_tab();
    tabs->SetSelection(0);
    layout->Add(tabs, 1, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxCLOSE), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    // Closing ends the modal loop with wxID_CLOSE, whereas a successful restore ends it with
    // wxID_OK, so the caller can tell the two apart.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);
    // The char hook sees a key before the focused control does. Without it the lists and the
    // multi-line output field could use up Ctrl+Page Down before the studio could change the page.
    Bind(wxEVT_CHAR_HOOK, &DevelopmentStudioDialog::_on_key, this);
    CentreOnParent();
    // With no recorded builds the list has no row to read out, so the focus starts on the tabs
    // instead.
    gui::safe_focus(builds->GetCount() > 0 ? static_cast<wxWindow*>(builds) : static_cast<wxWindow*>(tabs));
}

// Runs while the notebook still exists: the base class destroys the child windows only after this
// body has finished.
DevelopmentStudioDialog::~DevelopmentStudioDialog() { platform::before_notebook_goes(tabs); }

void DevelopmentStudioDialog::_on_key(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // The numeric keypad sends key codes of its own, so both pairs have to be tested.
    const bool page_key = key == WXK_PAGEDOWN || key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEDOWN ||
                          key == WXK_NUMPAD_PAGEUP;
    if (!page_key || !event.ControlDown() || event.AltDown() || event.ShiftDown() || !tabs) {
        // Skip passes the key on to the focused control. Without it this hook would swallow
        // ordinary typing and the arrow keys throughout the dialog.
        event.Skip();
        return;
    }
    // True moves forward, false back, and the selection wraps round: Ctrl+Page Down on Snapshots
    // leads to Build history.
    tabs->AdvanceSelection(key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN);
    // On the tab, which the screen reader reads by the page's name.
    gui::focus_now(tabs);
}

// Puts the text of a test run on the test page. The builds are read again as well, since a run
// builds the project and its result can arrive after _run_test has returned. The page is laid out
// anew because the new text may need a different amount of room.
void DevelopmentStudioDialog::show_run_status(const std::string& text) {
    run_status->SetLabel(wx_text(text));
    _refresh_builds();
    if (wxWindow* page = run_status->GetParent()) page->Layout();
}

void DevelopmentStudioDialog::_refresh_builds() {
    const int row = builds->GetSelection();
    // The store is read before the list is cleared. If reading throws, the old rows and the old
    // records are both still there and still match.
    build_records = store.list_builds();
    builds->Clear();
    for (const BuildRecord& record : build_records) builds->Append(wx_text(build_row(record)));
    // The selection is kept by row number, not by build: row 2 is selected again if at least three
    // rows came back, otherwise nothing is. Clear has dropped the old selection, so it had to be
    // saved first.
    if (row != wxNOT_FOUND && row < static_cast<int>(builds->GetCount())) builds->SetSelection(row);
}

void DevelopmentStudioDialog::_build_builds_tab() {
    auto* page = new wxPanel(tabs);
    platform::set_accessible_name(page, "Build history");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(named_label(page, "Recorded builds", "Recorded builds label"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    builds = new wxListBox(page, wxID_ANY, wxDefaultPosition, LIST_SIZE);
    platform::set_accessible_name(builds, "Recorded builds");
    builds->SetHelpText("List of recorded project builds. Select one to read its compiler output below.");
    layout->Add(builds, 1, wxEXPAND | wxALL, 5);
    layout->Add(named_label(page, "Selected build output", "Selected build output label"), 0,
                wxLEFT | wxRIGHT | wxTOP, 5);
    build_output = new wxTextCtrl(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    platform::set_accessible_name(build_output, "Selected build output");
    build_output->SetHelpText("Compiler and build output for the selected recorded build.");
    layout->Add(build_output, 1, wxEXPAND | wxALL, 5);

    _refresh_builds();
    // The lambda passes the event as a pointer because _show_build takes one, which it leaves
    // unused; the row comes from the list itself.
    builds->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { _show_build(&event); });
    page->SetSizer(layout);
    tabs->AddPage(page, "Build history");
}

void DevelopmentStudioDialog::_show_build(wxCommandEvent*) {
    // The list's own selection, not the event's: the toolkit selects the
    // first row when the list takes the focus, and may or may not say so.
    const int row = builds->GetSelection();
    // The row is tested for being negative before the cast, as -1 turned into std::size_t would be
    // a huge number. Leaving here keeps the output shown so far.
    if (row == wxNOT_FOUND || row < 0 || static_cast<std::size_t>(row) >= build_records.size()) return;
    // ChangeValue replaces the text without sending a text event, which SetValue would do.
    build_output->ChangeValue(wx_text(store.build_output(build_records[static_cast<std::size_t>(row)])));
}

void DevelopmentStudioDialog::_build_tests_tab() {
    auto* page = new wxPanel(tabs);
    platform::set_accessible_name(page, "Test scripts");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(named_label(page, "Saved test scripts", "Saved test scripts label"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    tests = new wxListBox(page, wxID_ANY, wxDefaultPosition, LIST_SIZE);
    platform::set_accessible_name(tests, "Saved test scripts");
    tests->SetHelpText("Saved command scripts used to replay tests against the current project.");
    layout->Add(tests, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // New, Edit and Delete are named for what they act on; the others say it
    // in their labels ("Run test").
    auto button = [&](const std::string& label, void (DevelopmentStudioDialog::*handler)(wxCommandEvent&),
                      const std::string& name) {
        auto* b = new wxButton(page, wxID_ANY, wx_text(label));
        platform::set_accessible_name(b, name);
        row->Add(b, 1, wxEXPAND | wxALL, 3);
        // The handlers are members of the dialog and not of the button, so this is given as the
        // object to call them on.
        b->Bind(wxEVT_BUTTON, handler, this);
        return b;
    };
    new_button = button("New", &DevelopmentStudioDialog::_new_test, "New test script");
    edit_button = button("Edit", &DevelopmentStudioDialog::_edit_test, "Edit test script");
    delete_button = button("Delete", &DevelopmentStudioDialog::_delete_test, "Delete test script");
    run_button = button("Run test", &DevelopmentStudioDialog::_run_test, "Run test");
    export_button = button("Export commands", &DevelopmentStudioDialog::_export_test, "Export commands");
    compare_button =
        button("Compare latest transcripts", &DevelopmentStudioDialog::_compare_transcripts, "Compare latest transcripts");
    layout->Add(row, 0, wxEXPAND);

    // An empty on_run_test means that tests cannot be replayed. The note says so at once, and the
    // button stays usable because _run_test gives the same explanation.
    replay_note = named_label(page,
                              on_run_test ? "Run Test builds the project, feeds commands at real input prompts, and "
                                            "captures the transcript."
                                          : "Automated replay is unavailable in this player build.",
                              "Replay status");
    layout->Add(replay_note, 0, wxEXPAND | wxALL, 8);
    // This line has to be a direct child of the page: show_run_status finds the page to lay out
    // through the line's parent.
    run_status = new gui::StatusLine(page, wxEmptyString);
    platform::set_accessible_name(run_status, "Test run result");
    layout->Add(run_status, 0, wxEXPAND | wxALL, 8);
    page->SetSizer(layout);
    tabs->AddPage(page, "Test scripts");
    _refresh_tests();
}

void DevelopmentStudioDialog::_refresh_tests(const std::optional<fs::path>& saved) {
    // Rows and records are replaced together, as _selected_test uses the row as an index into
    // test_records. Without a saved path nothing is selected afterwards, which is what follows a
    // deletion.
    test_records = store.list_tests();
    tests->Clear();
    for (const TestScript& script : test_records) tests->Append(wx_text(test_row(script)));
    if (!saved) return;
    // The test just saved is the one the author goes on with: Run test and
    // the others act on it without a search through the list.
    for (std::size_t i = 0; i < test_records.size(); ++i) {
        // The save functions return a path and not a name, so the match is made on the file the
        // store gives for each name. If none matches, the list is left without a selection.
        if (store.test_file(test_records[i].name) != *saved) continue;
        tests->SetSelection(static_cast<int>(i));
        break;
    }
}

// Returns a copy, not a reference into test_records. A handler can thus go on using the script
// while a dialog is open or after _refresh_tests has replaced the vector.
std::optional<TestScript> DevelopmentStudioDialog::_selected_test() {
    const int row = tests->GetSelection();
    if (row == wxNOT_FOUND || row < 0 || static_cast<std::size_t>(row) >= test_records.size()) return std::nullopt;
    return test_records[static_cast<std::size_t>(row)];
}

void DevelopmentStudioDialog::_new_test(wxCommandEvent&) {
    TestScriptDialog editor(this);
    if (editor.ShowModal() != wxID_OK) return;
    TestScript script = editor.value();
    fs::path written;
    // The path is filled in inside the action and is used only when attempt returns true; after a
    // failure the list stays as it was.
    if (attempt(this, "Could not save test", [&] { written = save_new_test(store, script); }))
        _refresh_tests(written);
}

void DevelopmentStudioDialog::_edit_test(wxCommandEvent&) {
    std::optional<TestScript> selected = _selected_test();
    if (!selected) return no_test_selected(this);
    // The name can be changed in the editor, so the old one is kept apart: save_edited_test gets
    // both, to know which stored test the replacement stands for.
    const std::string old_name = selected->name;
    TestScriptDialog editor(this, selected);
    if (editor.ShowModal() != wxID_OK) return;
    TestScript replacement = editor.value();
    fs::path written;
    if (attempt(this, "Could not save test", [&] { written = save_edited_test(store, old_name, replacement); }))
        _refresh_tests(written);
}

void DevelopmentStudioDialog::_delete_test(wxCommandEvent&) {
    std::optional<TestScript> selected = _selected_test();
    if (!selected) return no_test_selected(this);
    if (message_box(this, "Delete test " + selected->name + "?", "Delete test", wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    // The result of attempt is not needed, because the list is read again either way and so shows
    // what the store really holds, even after a failed deletion.
    attempt(this, "Could not delete test", [&] { store.delete_test(selected->name); });
    _refresh_tests();
}

void DevelopmentStudioDialog::_run_test(wxCommandEvent&) {
    std::optional<TestScript> selected = _selected_test();
    if (!selected) return no_test_selected(this);
    if (!on_run_test) {
        message_box(this, "Automated replay is unavailable in this player build.", "Testing unavailable",
                    wxOK | wxICON_INFORMATION);
        return;
    }
    // The studio stays open: the build and the run's progress and result
    // come back to its test page.
    attempt(this, "Could not run test", [&] { on_run_test(*selected); });
    // Also done after a failure, as a build may have been recorded before the run went wrong.
    _refresh_builds();
}

void DevelopmentStudioDialog::_export_test(wxCommandEvent&) {
    std::optional<TestScript> selected = _selected_test();
    if (!selected) return no_test_selected(this);
    wxFileDialog chooser(this, "Export test commands", "", wx_text(export_file_name(*selected)),
                         "Text files (*.txt)|*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    platform::set_accessible_name(&chooser, "Export test commands");
    if (chooser.ShowModal() != wxID_OK) return;
    const fs::path path = chosen_path(chooser);
    attempt(this, "Could not export test commands", [&] {
        // Thrown inside the action so that a missing path is reported in the same titled box as a
        // failure to write, and export_test_commands is not called with an empty path.
        if (path.empty()) throw IoError("The file chooser gave no file to write the commands to.");
        export_test_commands(*selected, path);
    });
}

void DevelopmentStudioDialog::_compare_transcripts(wxCommandEvent&) {
    std::optional<TestScript> selected = _selected_test();
    if (!selected) return no_test_selected(this);
    std::vector<fs::path> transcripts;
    if (!attempt(this, "Could not compare transcripts",
                 [&] { transcripts = store.list_transcripts(selected->name); }))
        return;
    // Two transcripts are the least that can be compared. More than two is fine: only the first
    // two entries of the store's list are used.
    if (transcripts.size() < 2) {
        message_box(this, "At least two captured transcripts are needed for comparison.", "Not enough transcripts",
                    wxOK | wxICON_INFORMATION);
        return;
    }
    std::optional<TranscriptComparison> comparison;
    // The arguments are previous, then current, so the list is taken as newest first: entry 1 is
    // the older transcript and entry 0 the latest. Reading happens here, before the window is
    // made, so a file that cannot be read gives a message and no empty comparison.
    if (!attempt(this, "Could not compare transcripts",
                 [&] { comparison = read_transcript_comparison(transcripts[1], transcripts[0]); }))
        return;
    TranscriptCompareDialog window(this, *comparison);
    window.ShowModal();
}

void DevelopmentStudioDialog::_build_snapshots_tab() {
    auto* page = new wxPanel(tabs);
    platform::set_accessible_name(page, "Snapshots");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(named_label(page, "Project snapshots", "Project snapshots label"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    snapshots = new wxListBox(page, wxID_ANY, wxDefaultPosition, LIST_SIZE);
    platform::set_accessible_name(snapshots, "Project snapshots");
    snapshots->SetHelpText("Saved project snapshots which can replace the current project source when restored.");
    layout->Add(snapshots, 1, wxEXPAND | wxALL, 5);
    restore_button = new wxButton(page, wxID_ANY, "Restore selected snapshot");
    platform::set_accessible_name(restore_button, "Restore selected snapshot");
    layout->Add(restore_button, 0, wxEXPAND | wxALL, 5);
    restore_button->Bind(wxEVT_BUTTON, &DevelopmentStudioDialog::_restore_snapshot, this);

    // The snapshots are read once, as the page is built. Any code that changes this vector later
    // must change the list box with it, or _restore_snapshot would pick the wrong entry.
    snapshot_records = store.list_snapshots();
    for (const fs::path& snapshot : snapshot_records) snapshots->Append(wx_text(snapshot_row(snapshot)));
    page->SetSizer(layout);
    tabs->AddPage(page, "Snapshots");
}

void DevelopmentStudioDialog::_restore_snapshot(wxCommandEvent&) {
    const int row = snapshots->GetSelection();
    if (row == wxNOT_FOUND || row < 0 || static_cast<std::size_t>(row) >= snapshot_records.size()) {
        message_box(this, "Choose a snapshot first.", "No snapshot selected", wxOK | wxICON_INFORMATION);
        return;
    }
    const fs::path snapshot = snapshot_records[static_cast<std::size_t>(row)];
    if (message_box(this, "Restore " + snapshot_row(snapshot) + "? Current unsaved source will be replaced.",
                    "Restore snapshot", wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    // The studio closes only when the callback returned normally. If it threw, the message is
    // shown and the studio stays open with the snapshot still selected.
    if (attempt(this, "Could not restore snapshot", [&] { on_restore(snapshot); })) EndModal(wxID_OK);
}

// ---------------------------------------------------------------- the editor

TestScriptDialog::TestScriptDialog(wxWindow* parent, const std::optional<TestScript>& script)
    : wxDialog(parent, wxID_ANY, "Test script", wxDefaultPosition, wxSize(650, 600)) {
    platform::set_accessible_name(this, "Test script");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Test script editor");
    auto* layout = new wxBoxSizer(wxVERTICAL);

    layout->Add(named_label(panel, "Test name", "Test name"), 0, wxALL, 5);
    // With no script given, the three fields start empty, which is how _new_test opens this
    // editor; _edit_test passes the selected one.
    name = new wxTextCtrl(panel, wxID_ANY, script ? wx_text(script->name) : wxString());
    platform::set_accessible_name(name, "Test name");
    layout->Add(name, 0, wxEXPAND | wxALL, 5);

    layout->Add(named_label(panel, "Description", "Test description"), 0, wxALL, 5);
    description = new wxTextCtrl(panel, wxID_ANY, script ? wx_text(script->description) : wxString());
    platform::set_accessible_name(description, "Test description");
    layout->Add(description, 0, wxEXPAND | wxALL, 5);

    layout->Add(named_label(panel, "Commands, one per line", "Commands, one per line"), 0, wxALL, 5);
    // Long lines are scrolled rather than wrapped, so that one line on the screen is one command.
    commands = new wxTextCtrl(panel, wxID_ANY, script ? wx_text(commands_text(script->commands)) : wxString(),
                              wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
    platform::set_accessible_name(commands, "Test commands");
    layout->Add(commands, 1, wxEXPAND | wxALL, 5);

    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    CentreOnParent();
    gui::safe_focus(name);
}

TestScript TestScriptDialog::value() const {
    // Name and description lose the blanks around them, so "  Cellar walk " becomes "Cellar walk"
    // and a name of blanks alone becomes empty. The commands are left to commands_from_text. The
    // arguments go name, commands, description, unlike the order on the form.
    return TestScript(text::strip(utf8_text(name->GetValue())), commands_from_text(utf8_text(commands->GetValue())),
                      text::strip(utf8_text(description->GetValue())));
}

// ---------------------------------------------------------------- the comparison

TranscriptCompareDialog::TranscriptCompareDialog(wxWindow* parent, const fs::path& previous, const fs::path& current)
    : TranscriptCompareDialog(parent, read_transcript_comparison(previous, current)) {}

// The constructor taking two paths reads both files while working out the argument for this one,
// so a failure to read throws before a window exists. _compare_transcripts calls this one
// directly, having done the reading inside attempt.
TranscriptCompareDialog::TranscriptCompareDialog(wxWindow* parent, const TranscriptComparison& comparison)
    : wxDialog(parent, wxID_ANY, "Transcript comparison", wxDefaultPosition, wxSize(850, 700)) {
    platform::set_accessible_name(this, "Transcript comparison");
    auto* panel = new wxPanel(this);
    platform::set_accessible_name(panel, "Transcript comparison");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    summary = named_label(panel, comparison.summary, "Comparison summary");
    layout->Add(summary, 0, wxEXPAND | wxALL, 8);
    differences = new wxTextCtrl(panel, wxID_ANY, wx_text(comparison.differences), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    platform::set_accessible_name(differences, "Transcript differences");
    layout->Add(differences, 1, wxEXPAND | wxALL, 8);
    layout->Add(gui::standard_dialog_buttons(this, panel, wxOK), 0, wxEXPAND | wxALL, 8);
    gui::fill_with_panel(this, panel, layout, false);
    CentreOnParent();
    // The focus goes to the text and not to the button, so that the differences can be read with
    // the arrow keys at once.
    gui::safe_focus(differences);
}

}  // namespace quill::creator_ui::dialogs
