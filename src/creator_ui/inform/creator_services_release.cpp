// The toolkit's side of the authoring-mode, guidance, Release Centre and
// studio commands: their dialogs, and the window operations they use.
#include "creator_ui/inform/creator_services.h"

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "creator_ui/inform/dialogs/development_studio_dialog.h"
#include "creator_ui/inform/dialogs/mode_dialog.h"
#include "creator_ui/inform/dialogs/release_center_dialog.h"
#include "creator_ui/inform/main_window.h"
#include "gui/focus_utils.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill::creator_ui {

std::optional<std::string> WxCreatorDialogs::authoring_mode(const std::string& current) {
    dialogs::AuthoringModeDialog dialog(_parent, current);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.value();
}

bool WxCreatorDialogs::release_centre(CreatorProject& project, const std::vector<ReleaseCheck>& checks,
                                      const ReleaseBuilder& build_release) {
    dialogs::ReleaseCenterDialog dialog(_parent, project, checks, build_release);
    const int ended = dialog.ShowModal();
    // Whichever way it ended: Close and Escape keep the edited details too.
    dialog.apply_metadata();
    return ended == wxID_APPLY;
}

void WxCreatorDialogs::development_studio(DevelopmentStore& store, const SnapshotRestorer& on_restore,
                                          const std::function<void(const TestScript&)>& on_run_test) {
    const wxWeakRef<wxWindow> focused(wxWindow::FindFocus());
    {
        dialogs::DevelopmentStudioDialog studio(_parent, store, on_restore, on_run_test);
        // A test run's statuses reach the studio while it is open.
        auto* window = dynamic_cast<CreatorWindow*>(_parent);
        struct StatusToStudio {
            CreatorWindow* window;
            ~StatusToStudio() {
                if (!window) return;
                window->studio_status = nullptr;
                window->studio = nullptr;
            }
        } routed{window};
        if (window) {
            window->studio_status = [&studio](const std::string& text) { studio.show_run_status(text); };
            window->studio = &studio;
        }
        studio.ShowModal();
    }
    // A restore ends the studio straight after its question has closed, and
    // the window manager may then activate some other window: the focus
    // would be lost to the user. It goes back where it was.
    wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(_parent));
    if (top && !top->IsActive()) top->Raise();
    if (focused) gui::focus_now(focused.get());
}

CreatorProject* WindowCreatorShell::project_record() { return _window.project ? &*_window.project : nullptr; }

bool WindowCreatorShell::is_dirty() const { return _window.dirty; }

void WindowCreatorShell::set_dirty(bool changed) { _window.dirty = changed; }

void WindowCreatorShell::_update_title() { _window._update_title(); }

void WindowCreatorShell::refresh_structure() { _window.refresh_structure(); }

void WindowCreatorShell::set_source_quietly(const std::string& text) { _window.editor->ChangeValue(wx_text(text)); }

void WindowCreatorShell::set_editor_name(const std::string& name) {
    platform::set_accessible_name(_window.editor, name);
}

void WindowCreatorShell::run_command(CreatorCommand command) { _window._run_command(command); }

std::function<void(const TestScript&)> WindowCreatorShell::saved_test_runner() {
    // The studio calls this while it is open; it holds nothing of the
    // command that opened it, which keeps the studio's own store.
    wxWeakRef<CreatorWindow> window(&_window);
    return [window](const TestScript& script) {
        if (window) window->run_saved_test(script);
    };
}

}  // namespace quill::creator_ui
