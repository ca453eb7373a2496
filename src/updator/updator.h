#pragma once
// The start-up update check, on the GUI side: a hidden frame polls the check
// worker (updator/update_check) and, when the maker's service offers a
// version other than the running one, shows the offer. Accepting it opens the
// maker's software page in the web browser; nothing is downloaded or run.
//
// Everything here runs on the GUI thread. The hidden frame keeps the event
// loop alive, so every road ends with it destroyed or in `shutdown`.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "updator/update_check.h"

namespace quill::updator {

// What the service address is at build time (QUILL_UPDATE_SERVICE); empty or
// not https turns the check off.
std::optional<std::string> built_in_service();

// How the check reaches the world: the service, its time limits and the way
// a page of it is opened. `run` uses the built-in service and the desktop's
// default handler; tests give their own.
struct UpdatorSeam {
    CheckSettings check;
    // Opens a web address; throws quill::Error when it cannot.
    std::function<void(const std::string& address)> open_page;
};

class Updator;

// Starts the update check without blocking and returns its hidden frame,
// or nothing when the build names no usable service. `portable` is 1 or 0;
// both modes open the software page for an accepted offer.
Updator* run(const std::string& title, const std::string& version, int portable);
// The same over a given seam.
Updator* run_with(const UpdatorSeam& seam, const std::string& title, const std::string& version, int portable);

// Destroys the hidden frame of the check, whatever it is doing; a check still
// running goes on unheard. Safe at any time, any number of times.
void shutdown();

// The frame `run` made, while it lives and has not been shut down.
Updator* _active_updater();

// A text control whose label is its accessible name.
class ATextCtrl : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;
    void SetLabel(const wxString& label) override;
    // Read-only, yet reachable by Tab: the changes are to be read.
    bool AcceptsFocusFromKeyboard() const override { return true; }
};

// The offer: the changes to read, and what to do about them.
class update_dlg : public wxDialog {
public:
    update_dlg(const std::string& version, const std::string& newversion, const std::string& changes,
               std::function<void()> open_newsletter);

    void subscribe(wxCommandEvent& event);
    void positive(wxCommandEvent& event);
    void negative(wxCommandEvent& event);
    void endit();
    // 2 after "Update now", 0 after "Skip", nothing before either (or after the close box).
    std::optional<int> GetValue() const { return value; }

    ATextCtrl* t1 = nullptr;
    std::optional<int> value;
};

// The dialog's title: "A New version is available. You are running version …".
std::string offer_title(const std::string& version, const std::string& newversion);

// Shows the offer modally and returns the choice (2 or 0), or nothing when
// the dialog was closed without one.
std::optional<int> show_update(const std::string& version, const std::string& newversion,
                               const std::string& changes, std::function<void()> open_newsletter);

// The hidden frame: polls the check and acts on its result.
class Updator : public wxFrame {
public:
    Updator(wxWindow* parent, const std::string& title, const std::string& version, long pid, int portable,
            UpdatorSeam seam, std::shared_ptr<CheckState> state);
    ~Updator() override;

    // The result poll.
    void checkstuff(wxTimerEvent& event);
    // Ends the frame from any state; see shutdown().
    void end();

    std::string title;
    std::string version;
    long pid;
    int portable;
    wxTimer dtimer;

private:
    void open_or_tell(const std::string& page);

    UpdatorSeam _seam;
    std::shared_ptr<CheckState> _state;
    update_dlg* _offer = nullptr;
    bool _ended = false;
};

}  // namespace quill::updator
