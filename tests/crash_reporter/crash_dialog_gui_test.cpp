/*
 * Runs the crash reporter with its real wxWidgets dialogs and an HTTP endpoint that keeps what it
 * is sent. A failure is handed in directly, thrown from an event handler or raised on a worker
 * thread; the reporter asks for consent, and the tests then look at what arrived. wxTEST_DIALOG
 * answers the modal dialogs in the order given and fails on one that was not expected, while
 * pump_until keeps events flowing for what arrives later. The failure hooks belong to the whole
 * process, so the fixture saves them before each test and puts them back afterwards.
 */
#include "crash_reporter/crash_dialog.h"

#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "crash_reporter/crash_reporter.h"
#include "crash_reporter/report_endpoint.h"
#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "platform/failure_hooks.h"
#include "platform/threads.h"
#include "support/event_loop.h"
#include "util/errors.h"

// Named, so that the trace can show it.
namespace quill::crash_dialog_test {
// Kept out of line, since a function merged into its caller has no frame of its own, and a test
// below looks for this name in the trace.
[[noreturn, gnu::noinline]] void failing_handler() { throw IoError("The story file could not be read."); }
}  // namespace quill::crash_dialog_test

namespace quill {
namespace {

using crash_dialog_test::failing_handler;
using testing_support::Endpoint;
using testing_support::ExpectDialog;
using testing_support::pump_until;

const std::string NOT_SENT =
    "The error report could not be sent. Please check your internet connection and try again later.";

class CrashDialogTest : public ::testing::Test {
protected:
    // Taken before any reporter exists, so these are the hooks from outside the test.
    void SetUp() override {
        _process = platform::process_failure_hook();
        _thread = platform::thread_failure_hook();
    }
    void TearDown() override {
        // The reporter goes first and the saved hooks are set last. No hook is then left in force
        // that leads to a reporter which is already gone.
        reporter.reset();
        platform::set_process_failure_hook(_process);
        platform::set_thread_failure_hook(_thread);
    }

    std::unique_ptr<CrashReporter> make_reporter(const std::string& url) {
        auto made = std::make_unique<CrashReporter>(url, "Quillmere", "2.1", 2);
        made->use_toolkit(wx_crash_toolkit());
        // With false, a failure handled by the dialog is not passed on to the process hook that
        // was in force before.
        made->install_exception_hooks(false);
        return made;
    }

    // Answers the consent dialog with the send button after typing into it.
    static ExpectDialog<CrashReportDialog> send(std::string email = "", std::string description = "") {
        // The strings are captured by value: the callback runs only when the dialog comes up,
        // after this function has returned and its parameters are gone.
        return ExpectDialog<CrashReportDialog>([=](CrashReportDialog& dialog) {
            dialog.email->SetValue(wxString::FromUTF8(email));
            dialog.description->SetValue(wxString::FromUTF8(description));
            // The send button carries wxID_OK, so this result is the consent. Any text typed
            // before it counts only because of this.
            return wxID_OK;
        });
    }

    Endpoint endpoint;
    std::unique_ptr<CrashReporter> reporter;

private:
    platform::ProcessFailureHook _process;
    platform::ThreadFailureHook _thread;
};

TEST_F(CrashDialogTest, TheDialogNamesEveryFieldByItsLabelAndSendsOnlyOnItsButton) {
    // The dialog is inspected without being shown, so no answer has to be scripted and the
    // unique_ptr can delete it.
    std::unique_ptr<CrashReportDialog> dialog(_create_crash_dialog(nullptr, "Quillmere"));
    EXPECT_EQ(dialog->GetTitle(), "Quillmere encountered an error");
    EXPECT_EQ(dialog->email->GetName(), "Email address (optional):");
    EXPECT_EQ(dialog->description->GetName(), "What were you doing when the error occurred? (optional):");
    EXPECT_TRUE(dialog->description->IsMultiLine());
    EXPECT_FALSE(dialog->email->IsMultiLine());
    auto* send_button = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    // wxWidgets maps the Escape key to the button with wxID_CANCEL, so this id is what makes
    // Escape mean "Don't send".
    auto* decline = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    ASSERT_NE(send_button, nullptr);
    ASSERT_NE(decline, nullptr);
    EXPECT_EQ(send_button->GetLabel(), "Send report");
    // The default button is the one that Enter presses from a single-line field such as the email
    // address.
    EXPECT_EQ(dialog->GetDefaultItem(), send_button);
    EXPECT_EQ(decline->GetLabel(), "Don't send");
    EXPECT_GE(dialog->GetMinSize().GetWidth(), 600);
    EXPECT_GE(dialog->GetMinSize().GetHeight(), 400);
}

TEST_F(CrashDialogTest, ConsentSendsTheTrimmedFieldsAndDontSendSendsAndShowsNothing) {
    reporter = make_reporter(endpoint.url());
    // Starts as the opposite of what is expected, so the check after the dialog cannot pass on the
    // initial value.
    bool sent = false;
    // The call blocks in the modal dialog until the scripted answer closes it. The spaces and
    // newlines around both texts must be gone from what the endpoint receives.
    wxTEST_DIALOG(sent = reporter->ask_and_post(ExcInfo{}, "context"), send("  a@b.c  ", "\n I opened a story. \n"));
    EXPECT_TRUE(sent);
    ASSERT_EQ(endpoint.requests, 1);
    EXPECT_EQ(endpoint.last()["email"], "a@b.c");
    EXPECT_EQ(endpoint.last()["user_description"], "I opened a story.");
    // rfind with a start of 0 can match only at the very beginning, which makes this a test for
    // the prefix. The rest of the version is left open.
    EXPECT_EQ(endpoint.last()["wx_version"].get<std::string>().rfind("wxWidgets 3.", 0), 0u);

    // Only the consent dialog may come up: a message box would fail the test.
    wxTEST_DIALOG(sent = reporter->ask_and_post(ExcInfo{}, "context"),
                  ExpectDialog<CrashReportDialog>([](CrashReportDialog&) { return wxID_CANCEL; }));
    EXPECT_FALSE(sent);
    // Still the one request from before: declining must not reach the network.
    EXPECT_EQ(endpoint.requests, 1);
}

TEST_F(CrashDialogTest, AFailingEndpointSaysReportNotSent) {
    Endpoint failing(500);
    reporter = make_reporter(failing.url());
    bool sent = true;
    // Two dialogs in this order: first the consent, then the message box that follows the failed
    // post. If either did not come up, the test would fail.
    wxTEST_DIALOG(sent = reporter->ask_and_post(ExcInfo{}, "context"), send(),
                  ExpectDialog<wxMessageDialog>([](wxMessageDialog& box) {
                      EXPECT_EQ(box.GetTitle(), "Report not sent");
                      EXPECT_EQ(box.GetMessage().utf8_string(), NOT_SENT);
                      EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_WARNING);
                      return wxID_OK;
                  }));
    EXPECT_FALSE(sent);
    EXPECT_EQ(failing.requests, 1);
}

TEST_F(CrashDialogTest, AnErrorEscapingAnEventHandlerIsOfferedAndTheLoopGoesOn) {
    reporter = make_reporter(endpoint.url());
    wxTimer timer;
    // The error is thrown inside an event handler, with nothing in the test to catch it. It has to
    // travel through the event loop to the reporter's hook.
    timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { failing_handler(); });
    timer.StartOnce(10);
    bool later = false;
    // The timer fires only while events are pumped, so the pumping itself runs under
    // wxTEST_DIALOG. The dialog opens in the middle of it, and the loop ends once the report has
    // arrived.
    wxTEST_DIALOG(EXPECT_TRUE(pump_until([&] { return endpoint.requests > 0; })), send());
    EXPECT_EQ(endpoint.last()["context"], "Uncaught main-thread exception");
    EXPECT_EQ(endpoint.last()["exception_type"], "IoError");
    EXPECT_NE(endpoint.last()["traceback"].get<std::string>().find("failing_handler"), std::string::npos)
        << endpoint.last()["traceback"];
    // Queued for the next round of events. If the exception had stopped the loop for good, this
    // would not run and the wait would fail.
    wxTheApp->CallAfter([&] { later = true; });
    EXPECT_TRUE(pump_until([&] { return later; })) << "the event loop runs on";
}

TEST_F(CrashDialogTest, AWorkersFailureIsOfferedOnTheGuiThreadWithTheThreadsName) {
    reporter = make_reporter(endpoint.url());
    std::thread named = platform::start_thread("story reader", [] { throw std::runtime_error("reader failed"); });
    // The join comes before any event is pumped. It can return only because the worker queues its
    // failure and does not wait for the dialog, which would be a deadlock here.
    named.join();
    wxTEST_DIALOG(EXPECT_TRUE(pump_until([&] { return endpoint.requests == 1; })), send());
    EXPECT_EQ(endpoint.last()["context"], "Uncaught worker-thread exception: story reader");

    // A plain std::thread has no guard around its body, and an exception leaving it would end the
    // process. It is therefore caught here and reported by hand, with an empty name that must turn
    // into "unknown".
    std::thread unnamed([] {
        try {
            throw std::runtime_error("no name");
        } catch (...) {
            report_thread_exception("", std::current_exception());
        }
    });
    unnamed.join();
    wxTEST_DIALOG(EXPECT_TRUE(pump_until([&] { return endpoint.requests == 2; })), send());
    EXPECT_EQ(endpoint.last()["context"], "Uncaught worker-thread exception: unknown");
}

TEST_F(CrashDialogTest, ASecondFailureWhileTheDialogIsUpIsDropped) {
    reporter = make_reporter(endpoint.url());
    int dialogs = 0;
    wxTEST_DIALOG(report_main_thread_exception(std::make_exception_ptr(std::runtime_error("first"))),
                  ExpectDialog<CrashReportDialog>([&](CrashReportDialog&) {
                      ++dialogs;
                      // Another failure arrives while this one is asked about.
                      report_main_thread_exception(std::make_exception_ptr(std::runtime_error("second")));
                      return wxID_OK;
                  }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(endpoint.requests, 1);
    // The report that was sent is the first failure's: the second one neither replaces it nor is
    // kept for later.
    EXPECT_EQ(endpoint.last()["exception_message"], "first");
}

TEST_F(CrashDialogTest, ARealEscapeSendsNothing) {
    reporter = make_reporter(endpoint.url());
    wxUIActionSimulator keys;
    // Set up before the blocking call below, which returns only when the dialog closes. The key
    // goes to whatever window has the focus, so the wait is for a dialog that is on screen, active
    // and holding the focus; pressed sooner, it would land elsewhere.
    testing_support::when_ready(
        [] {
            auto* dialog = testing_support::shown_window<CrashReportDialog>();
            return dialog && dialog->IsShownOnScreen() && dialog->IsActive() && wxWindow::FindFocus();
        },
        [&] { keys.Char(WXK_ESCAPE); }, std::chrono::seconds(10));
    // No wxTEST_DIALOG here: the dialog is really shown, and the simulated key is what closes it.
    EXPECT_FALSE(reporter->ask_and_post(ExcInfo{}, "context"));
    EXPECT_EQ(endpoint.requests, 0);
    EXPECT_FALSE(reporter->report_dialog_open());
}

}  // namespace
}  // namespace quill
