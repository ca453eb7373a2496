#pragma once
// The development studio over one project's development store: its build
// history, its test scripts (kept through the store, exported as command
// files, handed to the creator for a run, their latest transcripts compared)
// and its snapshots (handed to the creator to restore); and the two dialogs
// it opens over itself, the test script editor and the transcript
// comparison. Everything on the GUI thread; every failure of the store, a
// file or a callback is shown in a box over the studio, which stays open.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "creator_ui/inform/development_studio.h"
#include "creator_ui/inform/studio_pages.h"

namespace quill::creator_ui::dialogs {

// Restores the snapshot file it is given; what it throws is shown.
using RestoreCallback = std::function<void(const std::filesystem::path&)>;
// Builds the project and starts an automated run of the script, while the
// studio stays open; the run's progress and result come back through
// show_run_status.
using RunTestCallback = std::function<void(const TestScript&)>;

class DevelopmentStudioDialog : public wxDialog {
public:
    // store must outlive the dialog. Without on_run_test the studio says
    // that automated runs are unavailable.
    DevelopmentStudioDialog(wxWindow* parent, DevelopmentStore& store, RestoreCallback on_restore,
                            RunTestCallback on_run_test = {});
    ~DevelopmentStudioDialog() override;

    // A test run's progress or result, shown on the test page and announced;
    // the build history read again, for the run's build.
    void show_run_status(const std::string& text);

    DevelopmentStore& store;
    RestoreCallback on_restore;
    RunTestCallback on_run_test;

    wxNotebook* tabs = nullptr;
    wxListBox* builds = nullptr;
    wxTextCtrl* build_output = nullptr;
    std::vector<BuildRecord> build_records;  // row i of builds

    wxListBox* tests = nullptr;
    std::vector<TestScript> test_records;  // row i of tests
    wxButton* new_button = nullptr;
    wxButton* edit_button = nullptr;
    wxButton* delete_button = nullptr;
    wxButton* run_button = nullptr;
    wxButton* export_button = nullptr;
    wxButton* compare_button = nullptr;
    wxStaticText* replay_note = nullptr;
    // Announces every text it is given.
    wxStaticText* run_status = nullptr;

    wxListBox* snapshots = nullptr;
    std::vector<std::filesystem::path> snapshot_records;  // row i of snapshots
    wxButton* restore_button = nullptr;

private:
    void _build_builds_tab();
    void _build_tests_tab();
    void _build_snapshots_tab();
    // Ctrl+PageDown and Ctrl+PageUp turn the page wherever the focus is:
    // the lists would take them as moves to their last or first row.
    void _on_key(wxKeyEvent& event);
    void _refresh_builds();
    void _show_build(wxCommandEvent* event);
    // The list read again; the test saved in the file `saved`, when given, selected.
    void _refresh_tests(const std::optional<std::filesystem::path>& saved = std::nullopt);
    std::optional<TestScript> _selected_test();
    void _new_test(wxCommandEvent& event);
    void _edit_test(wxCommandEvent& event);
    void _delete_test(wxCommandEvent& event);
    void _run_test(wxCommandEvent& event);
    void _export_test(wxCommandEvent& event);
    void _compare_transcripts(wxCommandEvent& event);
    void _restore_snapshot(wxCommandEvent& event);
};

// Edits one test script: its name, description and commands, one per line.
class TestScriptDialog : public wxDialog {
public:
    // Without a script the form starts empty.
    explicit TestScriptDialog(wxWindow* parent, const std::optional<TestScript>& script = std::nullopt);

    // A new script from the form: name and description trimmed, the commands
    // one per line as typed (blank and comment lines kept), modified now.
    TestScript value() const;

    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxTextCtrl* commands = nullptr;
};

// Shows how two transcripts of a test's runs differ.
class TranscriptCompareDialog : public wxDialog {
public:
    // A comparison read_transcript_comparison made before the window exists.
    TranscriptCompareDialog(wxWindow* parent, const TranscriptComparison& comparison);
    // Reads and compares both files first; their read error leaves no window behind.
    TranscriptCompareDialog(wxWindow* parent, const std::filesystem::path& previous,
                            const std::filesystem::path& current);

    wxStaticText* summary = nullptr;
    wxTextCtrl* differences = nullptr;
};

}  // namespace quill::creator_ui::dialogs
