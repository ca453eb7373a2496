// The toolkit's side of the build, story health and test-run commands: their
// dialogs, the window's build state as the core sees it, and the completion
// of a test run brought back to a later turn of the event loop.
#include <exception>
#include <utility>

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "creator_ui/inform/creator_services.h"
#include "creator_ui/inform/dialogs/build_results_dialog.h"
#include "creator_ui/inform/dialogs/development_studio_dialog.h"
#include "creator_ui/inform/dialogs/story_health_dialog.h"
#include "creator_ui/inform/main_window.h"
#include "gui/message_box.h"
#include "gui/status_line.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

std::optional<int> WxCreatorDialogs::output_format(const std::vector<std::string>& choices, int preselected) {
    wxArrayString rows;
    for (const std::string& choice : choices) rows.Add(wx_text(choice));
    wxSingleChoiceDialog dialog(_parent, "Choose the format produced when this parser project is built.",
                                "Output format", rows);
    platform::set_accessible_name(&dialog, "Choose parser output format");
    for (wxWindow* child : dialog.GetChildren()) {
        auto* list = dynamic_cast<wxListBox*>(child);
        if (!list) continue;
        platform::set_accessible_name(list, "Output format");
        // Both rows in view from the first allocation: a list laid out
        // shorter than its scroll bar makes GTK complain.
        list->SetMinSize(wxSize(list->GetBestSize().GetWidth(), list->GetCharHeight() * 5));
    }
    dialog.Fit();
    dialog.SetSelection(preselected);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetSelection();
}

void WxCreatorDialogs::build_results(const std::vector<BuildProblem>& problems, const std::string& raw_output,
                                     const LineJumpCallback& on_jump) {
    dialogs::BuildResultsDialog dialog(_parent, problems, raw_output, on_jump);
    dialog.ShowModal();
}

void WxCreatorDialogs::story_health(const std::vector<HealthIssue>& issues, const LineJumpCallback& on_jump) {
    dialogs::StoryHealthDialog dialog(_parent, issues, on_jump);
    dialog.ShowModal();
}

void WxCreatorDialogs::compare_transcripts(const fs::path& previous, const fs::path& current) {
    dialogs::TranscriptCompareDialog dialog(_parent, previous, current);
    dialog.ShowModal();
}

std::optional<fs::path> WxCreatorDialogs::inform_folder(const fs::path& start) {
    // Always in a folder: with none given, the chooser opens on its recent
    // files, where no folder can be chosen.
    constexpr const char* PROMPT = "Choose the Inform folder";
    std::error_code ec;
    const wxString from = !start.empty() && fs::is_directory(start, ec) ? wx_path(start) : wxGetHomeDir();
    wxDirDialog chooser(_parent, PROMPT, from, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    platform::set_accessible_name(&chooser, PROMPT);
    if (chooser.ShowModal() != wxID_OK) return std::nullopt;
    const fs::path chosen = path_from_wx(chooser.GetPath());
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

CreatorProject* WindowCreatorShell::project() { return _window.project ? &*_window.project : nullptr; }

bool WindowCreatorShell::dirty() const { return _window.dirty; }

bool WindowCreatorShell::save() { return _window.save(); }

fs::path WindowCreatorShell::application_directory() const { return _window.application_directory; }

fs::path WindowCreatorShell::data_directory() const { return _window.data_directory; }

PlayGameCallback WindowCreatorShell::play_game() const { return _window.play_game; }

RunTestCallback WindowCreatorShell::run_test_game() const { return _window.run_test_game; }

void WindowCreatorShell::announce_before_blocking(const std::string& text) {
    set_status(text);
    // The build that follows answers the screen reader only now and then. A
    // text given as a chooser closes waits for the focus to come back, and
    // the screen reader, with the chooser's last events still to read, would
    // reach it only once the build had ended: it is told and heard first.
    auto* studio = dynamic_cast<dialogs::DevelopmentStudioDialog*>(_window.studio);
    wxStaticText* told = _window.studio_status && studio ? studio->run_status : _window.creator_status;
    if (auto* line = dynamic_cast<gui::StatusLine*>(told)) line->tell_before_blocking();
}

TestRunCompleteCallback WindowCreatorShell::test_run_completion(const fs::path& project_root,
                                                                const std::string& test_name) {
    // The player may hold this after the creator window has gone.
    wxWeakRef<CreatorWindow> weak(&_window);
    // A closed window waiting for idle time to be deleted is as good as gone.
    const auto live = [](const wxWeakRef<CreatorWindow>& ref) -> CreatorWindow* {
        CreatorWindow* window = ref.get();
        if (!window || window->IsBeingDeleted() || wxTheApp->IsScheduledForDestruction(window)) return nullptr;
        return window;
    };
    return [weak, live, project_root, test_name](const TestRunOutcome& outcome) {
        CreatorWindow* window = live(weak);
        if (!window) return;
        // A call queued on the window goes with it when it is destroyed.
        window->CallAfter([weak, live, project_root, test_name, outcome] {
            if (CreatorWindow* alive = live(weak)) alive->_test_run_completed(project_root, test_name, outcome);
        });
    };
}

void run_creator_call(CreatorWindow& window, const std::string& caption,
                      const std::function<void(CreatorCommands&)>& call) {
    try {
        WindowCommandCore core(window);
        call(core.commands());
    } catch (const std::exception& error) {
        message_box(&window, error.what(), caption, wxOK | wxICON_ERROR);
    }
}

}  // namespace quill::creator_ui
