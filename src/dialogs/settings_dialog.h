#pragma once
// The player's settings window: five of the settings, written into the
// record only by apply().
#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;

namespace quill {

struct AppSettings;

// The status speech choice's texts, by the position that maps to
// "always", "changes" and "never".
inline constexpr const char* STATUS_SPEECH_CHOICES[] = {"Speak status", "Speak status when it changes",
                                                        "Do not speak status"};

class SettingsDialog : public wxDialog {
public:
    // Holds `settings` by reference; the record must outlive the dialog.
    SettingsDialog(wxWindow* parent, AppSettings& settings);

    // Copies the five controls into the record; saves nothing.
    void apply();

    AppSettings& settings;
    wxCheckBox* application_speech = nullptr;
    wxCheckBox* speak_prompts = nullptr;
    wxChoice* status_speech = nullptr;
    wxCheckBox* automatic_transcripts = nullptr;
    wxSpinCtrl* maximum_repeat = nullptr;
};

}  // namespace quill
