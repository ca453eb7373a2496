// The authoring-mode and next-step guidance commands of CreatorCommands.
#include <optional>
#include <string>

#include "creator_ui/inform/authoring_guidance.h"
#include "creator_ui/inform/creator_commands.h"
#include "creator_ui/inform/source_discovery.h"

namespace quill::creator_ui {

// A cancelled dialog returns before any change. The new mode is set in the project record in
// memory and marked unsaved, and the editor name and window title are then brought into line with
// it.
void CreatorCommands::choose_mode() {
    CreatorProject* project = _shell.project_record();
    if (!project) return;
    const std::optional<std::string> chosen = _dialogs.authoring_mode(project->authoring_mode);
    if (!chosen) return;
    project->authoring_mode = *chosen;
    // Changed even when the same mode was chosen again: the author confirmed a choice.
    _shell.set_dirty(true);
    _apply_mode();
    _shell._update_title();
    _shell.set_status("Authoring mode changed to " + *chosen + ".");
}

void CreatorCommands::_apply_mode() {
    const CreatorProject* project = _shell.project_record();
    if (!project) return;
    _shell.set_editor_name(editor_name_for_mode(project->authoring_mode));
}

// The structure is extracted from the current source on each call, so the step offered follows the
// latest edits. One call offers one step at most, and a yes runs that step's command through the
// shell by its name.
void CreatorCommands::teach_me() {
    if (!_shell.project_record()) return;
    const std::optional<NextStep> step = next_step(extract_project_structure(_shell.source_text()));
    if (!step) {
        _prompter.message(GUIDANCE_COMPLETE, GUIDANCE_CAPTION, MessageKind::INFORMATION);
        return;
    }
    if (_prompter.ask(step->question, GUIDANCE_CAPTION, MessageKind::INFORMATION, false))
        _shell.run_command(step->command);
}

}  // namespace quill::creator_ui
