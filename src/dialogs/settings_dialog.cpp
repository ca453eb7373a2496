/*
 * Shows five fields of an AppSettings record and writes them back on request. The constructor
 * fills the controls from the record and keeps a reference to it; from then on the user's changes
 * live in the controls, so Cancel has nothing to undo. apply() reads those controls and has to run
 * before the dialog is destroyed. The status speech mode travels as a list position:
 * status_position turns the stored word into one, and apply() turns it back through the same
 * STATUS_SPEECH_MODES table.
 */
#include "dialogs/settings_dialog.h"

#include <algorithm>
#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "gui/focus_utils.h"
#include "gui/labelled_controls.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"
#include "services/settings.h"

namespace quill {
namespace {

constexpr int REPEAT_MINIMUM = 1;
constexpr int REPEAT_MAXIMUM = 500;

// "changes" stands in for anything unknown, in both directions.
int status_position(const std::string& mode) {
    // The bound 3 is the length of STATUS_SPEECH_CHOICES too; a new mode needs both tables, this
    // bound and the one in apply() changed together.
    for (int i = 0; i < 3; ++i)
        if (mode == STATUS_SPEECH_MODES[i]) return i;
    return 1;
}

}  // namespace

SettingsDialog::SettingsDialog(wxWindow* parent, AppSettings& settings_)
    : wxDialog(parent, wxID_ANY, "Settings"), settings(settings_) {
    platform::set_accessible_name(this, "Settings");
    auto* panel = new wxPanel(this);
    // Its role is said after its name: "Settings panel", once.
    platform::set_accessible_name(panel, "Settings");
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    application_speech = gui::named_check_box(panel, "Use application speech", settings.application_speech);
    sizer->Add(application_speech, 0, wxALL, 5);
    speak_prompts = gui::named_check_box(panel, "Speak prompts", settings.speak_prompts);
    sizer->Add(speak_prompts, 0, wxALL, 5);

    status_speech = gui::labelled_choice(panel, sizer, "Status speech",
                                         {std::begin(STATUS_SPEECH_CHOICES), std::end(STATUS_SPEECH_CHOICES)},
                                         status_position(settings.status_speech_mode));

    automatic_transcripts = gui::named_check_box(panel, "Automatically save transcripts while playing",
                                            settings.automatic_transcripts);
    sizer->Add(automatic_transcripts, 0, wxALL, 5);

    // A hand-edited value outside the range shows as the nearest bound.
    maximum_repeat = gui::add_labelled(panel, sizer, "Maximum command multiplier", {}, [&] {
        // Clamping shows a stored 0 as 1 and a stored 900 as 500; apply() then writes the shown
        // number, so applying an untouched dialog still changes such a record.
        return new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                              REPEAT_MINIMUM, REPEAT_MAXIMUM,
                              std::clamp(settings.maximum_repeat, REPEAT_MINIMUM, REPEAT_MAXIMUM));
    });
    panel->SetSizer(sizer);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND | wxALL, 5);
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL)) outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(outer);

    application_speech->SetFocus();
    gui::safe_focus(application_speech);
}

void SettingsDialog::apply() {
    settings.application_speech = application_speech->GetValue();
    settings.speak_prompts = speak_prompts->GetValue();
    const int position = status_speech->GetSelection();
    // GetSelection gives wxNOT_FOUND, which is -1, when nothing is selected; the range check keeps
    // that from indexing the table. Position 2, "Do not speak status", is stored as "never".
    settings.status_speech_mode = position >= 0 && position < 3 ? STATUS_SPEECH_MODES[position] : "changes";
    settings.automatic_transcripts = automatic_transcripts->GetValue();
    settings.maximum_repeat = maximum_repeat->GetValue();
}

}  // namespace quill
