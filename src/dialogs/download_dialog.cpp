#include "dialogs/download_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/accessibility.h"

namespace quill {

namespace {

const char* const TITLE = "Downloading game";
const char* const GAUGE_NAME = "Download Progress.";

// A progress bar takes no focus of its own; this one does, so that a
// screen-reader user can move to it and hear how far the download is.
class FocusableGauge : public wxGauge {
public:
    FocusableGauge(wxWindow* parent, int range)
        : wxGauge(parent, wxID_ANY, range, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL, wxDefaultValidator,
                  wx_text(GAUGE_NAME)) {
        SetCanFocus(true);
    }
    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }
};

}  // namespace

DownloadDialog::DownloadDialog(wxWindow* parent, const std::filesystem::path& destination_, const std::string& uri_)
    : wxDialog(parent, wxID_ANY, wx_text(TITLE), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      destination(destination_),
      uri(uri_),
      timer(this),
      _transfer(std::make_shared<DownloadTransfer>(destination_, uri_)) {
    platform::set_accessible_name(this, TITLE);
    progress = new FocusableGauge(this, 100);
    platform::set_accessible_name(progress, GAUGE_NAME);
    // Escape presses it: the dialog's escape answer is its Cancel button.
    cancel_button = new wxButton(this, wxID_CANCEL, wx_text("Cancel"));
    platform::set_accessible_name(cancel_button, "Cancel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(progress, 1, wxEXPAND | wxALL, 5);
    sizer->Add(cancel_button, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CANCEL);

    progress->SetFocus();
    CallAfter([this] { progress->SetFocus(); });

    Bind(wxEVT_TIMER, &DownloadDialog::check_download, this, timer.GetId());
    Bind(wxEVT_CLOSE_WINDOW, &DownloadDialog::on_close, this);
    cancel_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { _cancel(); });

    start_download_worker(_transfer);
    timer.Start(DOWNLOAD_POLL_MILLISECONDS);
}

DownloadDialog::~DownloadDialog() {
    timer.Stop();
    _transfer->cancel();
}

void DownloadDialog::check_download(wxTimerEvent&) {
    try {
        _check();
    } catch (...) {
        // Nothing in a poll is expected to fail; should it, the dialog must
        // still end rather than poll a broken state for ever.
        timer.Stop();
        _transfer->cancel();
        returncode = -1;
        _end(wxID_CANCEL);
    }
}

void DownloadDialog::_end(int id) {
    if (IsModal()) EndModal(id);
    else Hide();
}

void DownloadDialog::_check() {
    const int value = _transfer->progress();
    if (value == DownloadTransfer::FAILED) {
        // Stopped first: a message box runs its own event loop, in which
        // the timer would fire again and open a second box.
        timer.Stop();
        std::string message = "The download failed.";
        if (!_transfer->error().empty()) message += "\n\n" + _transfer->error();
        message_box(this, message, "Download failed", wxOK | wxICON_ERROR);
        returncode = -1;
        _end(wxID_CANCEL);
        return;
    }
    progress->SetValue(std::clamp(value, 0, 100));
    if (_transfer->finished()) {
        timer.Stop();
        progress->SetValue(100);
        returncode = 1;
        _end(wxID_OK);
    }
}

void DownloadDialog::on_close(wxCloseEvent&) { _cancel(); }

void DownloadDialog::_cancel() {
    timer.Stop();
    // Nobody will use what it fetches now; it removes its partial file.
    _transfer->cancel();
    returncode = 0;
    _end(wxID_CANCEL);
}

int download(wxWindow* parent, const std::filesystem::path& destination, const std::string& uri) {
    // Destroyed on every path, also when an error escapes.
    std::unique_ptr<DownloadDialog> dialog(new DownloadDialog(parent, destination, uri));
    dialog->ShowModal();
    return dialog->returncode;
}

}  // namespace quill
