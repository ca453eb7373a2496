/*
 * Shows the error report dialog with wxWidgets, behind the toolkit interfaces of the crash
 * reporter. WxCrashToolkit makes the dialog, queues calls on a running application, or makes a
 * temporary application when there is none to own the windows. _create_crash_dialog builds the
 * window and WxCrashDialog owns it, giving back the answer and the two texts as UTF-8. At the end
 * stands the handler for exceptions that escape the main loop, which passes them to the process
 * failure hook.
 */
#include "crash_reporter/crash_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/platinfo.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "crash_reporter/crash_reporter.h"
#include "platform/accessibility.h"
#include "platform/failure_hooks.h"
#include "util/errors.h"

namespace quill {

namespace {

// wxWidgets gives an empty string for bytes that are not valid UTF-8.
wxString from_utf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

constexpr int BORDER = 12;
constexpr int WRAP = 520;

// On GTK a label does not name the field after it: the field is named with
// the label's text.
wxTextCtrl* labelled_field(wxDialog* dialog, wxBoxSizer* layout, const wxString& label, long style) {
    // Only the label is added to the layout here; the caller adds the field, with a proportion of
    // its own. The label is created just before the field because Windows screen readers take a
    // field's name from the static text preceding it.
    layout->Add(new wxStaticText(dialog, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, BORDER);
    auto* field = new wxTextCtrl(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
    platform::set_accessible_name(field, label.utf8_string());
    return field;
}

class WxCrashDialog : public CrashDialog {
public:
    explicit WxCrashDialog(CrashReportDialog* dialog) : _dialog(dialog) {}
    // The modal loop has ended: the window can go at once, also when the
    // temporary application that it belongs to ends right after.
    ~WxCrashDialog() override { delete _dialog; }

    // "Send report" keeps the id wxID_OK, so declining, pressing Escape or closing the window all
    // give false.
    bool show_modal() override { return _dialog->ShowModal() == wxID_OK; }
    std::string email() const override { return _dialog->email->GetValue().utf8_string(); }
    std::string description() const override { return _dialog->description->GetValue().utf8_string(); }

private:
    // Owned. The texts are read from its fields, so they must be fetched before this object goes.
    CrashReportDialog* _dialog;
};

// Starts wxWidgets without entering a main loop; a modal dialog runs a loop of its own. It must
// outlive every window made under it.
class WxTemporaryApplication : public TemporaryApplication {
public:
    WxTemporaryApplication() {
        // Set before wxEntryStart, which would otherwise create an application object itself.
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        // argv takes pointers to writable characters, which a string literal is not.
        static char name[] = "quillmere";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv)) throw Error("The error report cannot be offered: no display is available.");
        wxTheApp->CallOnInit();
    }
    ~WxTemporaryApplication() override {
        // OnExit must come first, because wxEntryCleanup deletes the application object.
        if (wxTheApp) wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

class WxCrashToolkit : public CrashToolkit {
public:
    std::string version() override {
        return wxGetLibraryVersionInfo().GetVersionString().utf8_string() + " (" +
               wxPlatformInfo::Get().GetPortIdName().utf8_string() + ")";
    }

    bool application_exists() override { return wxApp::GetInstance() != nullptr; }

    // The call is only queued: it runs on the main thread when the event loop reaches it, and may
    // be queued from another thread.
    void call_after(std::function<void()> call) override {
        wxAppConsole* app = wxApp::GetInstance();
        if (!app) throw StateError("There is no GUI application to queue the error report on.");
        app->CallAfter([call = std::move(call)] { call(); });
    }

    std::unique_ptr<TemporaryApplication> make_temporary_application() override {
        return std::make_unique<WxTemporaryApplication>();
    }

    std::unique_ptr<CrashDialog> create_dialog(wxWindow* parent, const std::string& app_name) override {
        return std::make_unique<WxCrashDialog>(_create_crash_dialog(parent, app_name));
    }

    void show_not_sent(wxWindow* parent) override {
        const wxString caption = "Report not sent";
        wxMessageDialog box(parent,
                            "The error report could not be sent. Please check your internet connection and try "
                            "again later.",
                            caption, wxOK | wxICON_WARNING);
        // The native box exists only once its modal loop runs.
        wxWeakRef<wxMessageDialog> weak(&box);
        if (wxTheApp) {
            wxTheApp->CallAfter([weak, caption] {
                if (weak) platform::set_accessible_name(weak.get(), caption.utf8_string());
            });
        }
        box.ShowModal();
    }
};

}  // namespace

// Makes the bare window; _create_crash_dialog fills it and sets `email` and `description`, which
// are not to be used before that.
CrashReportDialog::CrashReportDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {}

// The caller takes ownership of the window returned; create_dialog hands it to WxCrashDialog,
// which deletes it. The parent may be null.
CrashReportDialog* _create_crash_dialog(wxWindow* parent, const std::string& app_name) {
    const wxString name = from_utf8(app_name);
    auto* dialog = new CrashReportDialog(parent, wxString::Format("%s encountered an error", name));
    platform::set_accessible_name(dialog, dialog->GetTitle().utf8_string());
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* explanation = new wxStaticText(
        dialog, wxID_ANY,
        wxString::Format("%s encountered an unexpected error. You can send an error report to help the developer "
                         "investigate the problem.\n\nThe report contains technical information about the error, the "
                         "application version, and your system environment. Your email address and description "
                         "are included only when you enter them.",
                         name));
    explanation->Wrap(WRAP);
    layout->Add(explanation, 0, wxALL | wxEXPAND, BORDER);

    dialog->email = labelled_field(dialog, layout, "Email address (optional):", 0);
    layout->Add(dialog->email, 0, wxALL | wxEXPAND, BORDER);

    dialog->description =
        labelled_field(dialog, layout, "What were you doing when the error occurred? (optional):", wxTE_MULTILINE);
    dialog->description->SetMinSize(wxSize(540, 120));
    // The only item with proportion 1, so this field takes all the extra height when the window is
    // enlarged.
    layout->Add(dialog->description, 1, wxALL | wxEXPAND, BORDER);

    auto* caution = new wxStaticText(dialog, wxID_ANY, "Please do not include passwords or other sensitive information.");
    caution->Wrap(WRAP);
    layout->Add(caution, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, BORDER);

    // The sizer is null on platforms that do not put such buttons in the dialog, which is also why
    // each button is looked up by its id and tested before use.
    if (wxSizer* buttons = dialog->CreateSeparatedButtonSizer(wxOK | wxCANCEL))
        layout->Add(buttons, 0, wxALL | wxEXPAND, BORDER);
    if (auto* send = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK))) {
        send->SetLabel("Send report");
        send->SetDefault();
    }
    if (auto* decline = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL))) decline->SetLabel("Don't send");

    dialog->SetSizerAndFit(layout);
    // Comes after SetSizerAndFit, which sets a minimum size of its own and would replace this one.
    // Centring follows once the size is settled.
    dialog->SetMinSize(wxSize(600, 400));
    if (parent) dialog->CentreOnParent();
    else dialog->CentreOnScreen();
    return dialog;
}

std::shared_ptr<CrashToolkit> wx_crash_toolkit() { return std::make_shared<WxCrashToolkit>(); }

// Meant to be called while the exception is being handled. It is noexcept, so an exception leaving
// it would end the program; a failure of the hook therefore becomes one line on standard error.
void report_exception_in_main_loop() noexcept {
    try {
        platform::call_process_failure_hook(platform::current_failure());
    } catch (...) {
        platform::write_to_standard_error("An error escaped an event handler and could not be reported.\n");
    }
}

}  // namespace quill
