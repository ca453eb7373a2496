#pragma once
// The download dialog: one file fetched from a web address while the user
// hears and sees a progress gauge, with a Cancel button (Escape) that stops it. The transfer runs on a worker thread; the
// dialog polls the state it shares with it.
#include <filesystem>
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include "dialogs/download_transfer.h"

namespace quill {

// How often the dialog looks at the transfer.
inline constexpr int DOWNLOAD_POLL_MILLISECONDS = 200;

class DownloadDialog : public wxDialog {
public:
    // Builds the dialog and starts the worker and the poll; does not show it.
    DownloadDialog(wxWindow* parent, const std::filesystem::path& destination, const std::string& uri);
    // A transfer still running is stopped: nobody waits for it any more.
    ~DownloadDialog() override;

    const std::filesystem::path destination;
    const std::string uri;
    // 0 at start and after a close by the user, 1 after completion, -1 after a failure.
    int returncode = 0;

    wxGauge* progress = nullptr;
    // Stops the transfer and closes the dialog, as a close request does.
    wxButton* cancel_button = nullptr;
    wxTimer timer;

    const std::shared_ptr<DownloadTransfer>& transfer() const { return _transfer; }

    void check_download(wxTimerEvent& event);
    void on_close(wxCloseEvent& event);

private:
    void _check();
    void _cancel();
    void _end(int id);

    std::shared_ptr<DownloadTransfer> _transfer;
};

// Fetches uri into destination in a modal dialog. Returns 1 when the file
// stands at destination, -1 when the download failed (the user has been
// told why), 0 when the user closed the dialog (the transfer is stopped and
// leaves nothing behind).
int download(wxWindow* parent, const std::filesystem::path& destination, const std::string& uri);

}  // namespace quill
