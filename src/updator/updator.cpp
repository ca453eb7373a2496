#include "updator/updator.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "platform/accessibility.h"
#include "platform/shell.h"
#include "platform/threads.h"

namespace quill::updator {

namespace {

constexpr int POLL_MILLISECONDS = 300;
constexpr const char* SOFTWARE_PAGE = "tolvanesoftware.php";
constexpr const char* NEWSLETTER_PAGE = "subscribe.php";

// The one check of this process, cleared by shutdown and by the frame's end.
wxWeakRef<Updator> active;

wxString wx(const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

// A field of up to 900 by 800 pixels, smaller where the work area is: the
// rest of the dialog and its frame must fit beside it.
void fit_to_screen(wxSizer* sizer, wxWindow* field) {
    constexpr int FRAME_ALLOWANCE = 80;
    const wxRect area = wxGetClientDisplayRect();
    const wxSize rest = sizer->CalcMin() - field->GetMinSize();
    const wxSize wanted(900, 800);
    wxSize size(std::min(wanted.x, area.width - rest.x - FRAME_ALLOWANCE),
                std::min(wanted.y, area.height - rest.y - FRAME_ALLOWANCE));
    size.IncTo(wxSize(200, 100));
    field->SetMinSize(size);
    field->SetSize(size);
}

bool is_going(wxWindow* window) {
    return window->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(window));
}

}  // namespace

std::optional<std::string> built_in_service() { return usable_service_address(QUILL_UPDATE_SERVICE); }

// ---------------------------------------------------------------- offer dialog

void ATextCtrl::SetLabel(const wxString& label) { platform::set_accessible_name(this, label.utf8_string()); }

std::string offer_title(const std::string& version, const std::string& newversion) {
    return "A New version is available. You are running version " + version + " but version " + newversion +
           " is now available for download.";
}

update_dlg::update_dlg(const std::string& version, const std::string& newversion, const std::string& changes,
                       std::function<void()> open_newsletter)
    : wxDialog(nullptr, wxID_ANY, wx(offer_title(version, newversion))) {
    platform::set_accessible_name(this, offer_title(version, newversion));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(this, wxID_ANY, "Changes.");
    t1 = new ATextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(900, 800),
                       wxTE_MULTILINE | wxTE_READONLY);
    t1->SetLabel("Changes.");
    t1->AppendText(wx(changes));
    t1->SetInsertionPoint(0);
    auto* update = new wxButton(this, wxID_ANY, "Update now");
    auto* skip = new wxButton(this, wxID_ANY, "Skip");
    auto* newsletter = new wxButton(this, wxID_ANY, "Subscribe to the updates and new releases newsletter");
    for (wxButton* button : {update, skip, newsletter})
        platform::set_accessible_name(button, button->GetLabel().utf8_string());
    // The field takes what room there is; the label and the buttons keep
    // their own height, so that all of them stay on the screen.
    for (wxWindow* control : std::initializer_list<wxWindow*>{label, t1, update, skip, newsletter})
        sizer->Add(control, control == t1 ? 1 : 0, wxEXPAND | wxALL, 5);
    fit_to_screen(sizer, t1);
    SetSizerAndFit(sizer);

    update->Bind(wxEVT_BUTTON, &update_dlg::positive, this);
    skip->Bind(wxEVT_BUTTON, &update_dlg::negative, this);
    newsletter->Bind(wxEVT_BUTTON, [this, open_newsletter = std::move(open_newsletter)](wxCommandEvent& event) {
        if (open_newsletter) open_newsletter();
        subscribe(event);
    });
    // Escape leaves the offer as the close box does; there is no Cancel.
    SetEscapeId(skip->GetId());

    t1->SetFocus();
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) CallAfter([this] { t1->SetFocus(); });
    });
}

void update_dlg::subscribe(wxCommandEvent&) { t1->SetFocus(); }

void update_dlg::positive(wxCommandEvent&) {
    value = 2;
    endit();
}

void update_dlg::negative(wxCommandEvent&) {
    value = 0;
    endit();
}

void update_dlg::endit() {
    if (IsModal()) EndModal(1);
}

namespace {

std::optional<int> show_offer(const std::string& version, const std::string& newversion, const std::string& changes,
                              std::function<void()> open_newsletter, update_dlg** open_offer) {
    update_dlg dialog(version, newversion, changes, std::move(open_newsletter));
    if (open_offer) *open_offer = &dialog;
    struct Forget {
        update_dlg** open_offer;
        ~Forget() {
            if (open_offer) *open_offer = nullptr;
        }
    } forget{open_offer};
    dialog.ShowModal();
    return dialog.GetValue();
}

}  // namespace

std::optional<int> show_update(const std::string& version, const std::string& newversion,
                               const std::string& changes, std::function<void()> open_newsletter) {
    return show_offer(version, newversion, changes, std::move(open_newsletter), nullptr);
}

// ---------------------------------------------------------------- hidden frame

Updator::Updator(wxWindow* parent, const std::string& title_, const std::string& version_, long pid_, int portable_,
                 UpdatorSeam seam, std::shared_ptr<CheckState> state)
    : wxFrame(parent, wxID_ANY, wx(title_), wxDefaultPosition, wxSize(350, 250), wxDEFAULT_FRAME_STYLE),
      title(title_),
      version(version_),
      pid(pid_),
      portable(portable_),
      dtimer(this),
      _seam(std::move(seam)),
      _state(std::move(state)) {
    Bind(wxEVT_TIMER, &Updator::checkstuff, this, dtimer.GetId());
    dtimer.Start(POLL_MILLISECONDS);
}

Updator::~Updator() {
    // Whatever the worker still does is no longer of interest.
    _state->abandon();
}

void Updator::checkstuff(wxTimerEvent&) {
    if (_ended) return;
    const CheckResult result = _state->there_is_an_update();
    if (result.status == CheckResult::Status::running) return;
    dtimer.Stop();
    if (result.status == CheckResult::Status::failed) {
        end();
        return;
    }
    // Exact text: any other version is offered, an older one too.
    if (result.offer.first == version) return;
    std::optional<int> choice;
    try {
        choice = show_offer(
            version, result.offer.first, result.offer.second,
            [this] { open_or_tell(service_page(_seam.check.service, NEWSLETTER_PAGE)); }, &_offer);
    } catch (const std::exception&) {
        // A failure while offering is left like "Skip".
    }
    if (_ended) {
        // Shut down while the offer was open: it is gone now, and so is this.
        Destroy();
        return;
    }
    if (choice != 2) return;
    // Both modes take the portable road: the software page, never a
    // downloaded installer (see docs/ARCHITECTURE.md).
    open_or_tell(service_page(_seam.check.service, SOFTWARE_PAGE));
    end();
}

void Updator::end() {
    if (_ended) return;
    _ended = true;
    _state->abandon();
    if (active.get() == this) active.Release();
    if (dtimer.IsRunning()) dtimer.Stop();
    if (_offer) {
        // checkstuff is inside the offer's modal loop: it destroys the frame
        // once the loop has ended.
        if (_offer->IsModal()) _offer->EndModal(wxID_CANCEL);
        return;
    }
    Destroy();
}

void Updator::open_or_tell(const std::string& page) {
    try {
        if (_seam.open_page) _seam.open_page(page);
    } catch (const std::exception& e) {
        wxMessageBox(wx(e.what()), "Could not open the web page", wxOK | wxICON_INFORMATION);
    }
}

// ---------------------------------------------------------------- module

Updator* run_with(const UpdatorSeam& seam, const std::string& title, const std::string& version, int portable) {
    // One check per process: an earlier frame would keep the loop alive.
    shutdown();
    auto state = std::make_shared<CheckState>();
    // The worker is started first: when that fails, no frame is left behind.
    platform::start_thread("update check", [settings = seam.check, title, state] {
        check_thread(settings, title, state);
    }).detach();
    auto* frame = new Updator(nullptr, title, version, static_cast<long>(wxGetProcessId()), portable, seam, state);
    active = frame;
    return frame;
}

Updator* run(const std::string& title, const std::string& version, int portable) {
    std::optional<std::string> service = built_in_service();
    if (!service) return nullptr;
    UpdatorSeam seam;
    seam.check.service = *service;
    seam.open_page = [](const std::string& address) { platform::open_with_default_handler(address); };
    return run_with(seam, title, version, portable);
}

Updator* _active_updater() {
    Updator* frame = active.get();
    if (!frame || is_going(frame)) return nullptr;
    return frame;
}

void shutdown() {
    Updator* frame = active.get();
    active.Release();
    if (!frame) return;
    try {
        if (is_going(frame)) return;
        frame->end();
    } catch (const std::runtime_error&) {
    }
}

}  // namespace quill::updator
