/*
 * Drives the updater's frame and its offer dialog through a running event loop, with a
 * VersionService giving the answers. A test starts the service first, creates the frame with
 * run_with, then turns the loop until the frame has gone or its poll timer has stopped. Dialogs
 * are answered by modal hooks or by steps queued before the offer appears, and pages go to a
 * function in the seam instead of a browser. The frame can destroy itself, so the tests follow it
 * through a weak reference.
 */
#include "updator/updator.h"

#include <atomic>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/weakref.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "support/event_loop.h"
#include "updator/version_service.h"
#include "util/errors.h"

namespace quill::updator {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing_support::ExpectDialog;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::VERSION_PATH;
using testing_support::VersionService;

// Any dialog that would be shown is kept and ended at once.
class DialogRecorder : public wxModalDialogHook {
public:
    // The hook works only while the object lives, so a recorder has to be created before the loop
    // can show a dialog.
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }
    std::vector<std::string> titles;

protected:
    int Enter(wxDialog* dialog) override {
        titles.push_back(dialog->GetTitle().utf8_string());
        // Any value other than wxID_NONE makes ShowModal return it at once without showing the
        // dialog, so a test cannot hang on an unexpected one.
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// The page function given to the frame captures this fixture and writes to `opened`, so the frame
// must not outlive the fixture. TearDown sees to that.
class UpdatorTest : public ::testing::Test {
protected:
    void TearDown() override {
        shutdown();
        // shutdown() does not delete the frame on the spot. One turn of the loop lets the pending
        // destruction happen before the next test.
        pump_once();
    }

    // Call it after the service has been started, because the settings are taken here. The
    // returned pointer is good only until the frame is destroyed; later checks should go through
    // `ref`, which then turns null.
    Updator* start(const std::string& version = "2.1") {
        UpdatorSeam seam;
        seam.check = service.settings();
        seam.open_page = [this](const std::string& address) { opened.push_back(address); };
        Updator* frame = run_with(seam, "Quillmere", version, 1);
        ref = frame;
        return frame;
    }

    // Also true before start() has set `ref`, so it means something only after a start.
    bool gone() { return ref.get() == nullptr; }

    // Turns the loop until the check has been answered and the frame has
    // acted on the answer (its poll stopped).
    bool settled() {
        // gone() is asked first, because `ref` must not be followed once the frame has been
        // destroyed.
        return pump_until([this] { return gone() || !ref->dtimer.IsRunning(); }, std::chrono::seconds(10));
    }

    VersionService service;
    std::vector<std::string> opened;
    wxWeakRef<Updator> ref;
};

// The versions are part of the text, so it fits only a test that runs 2.1 and is offered 2.2.
const std::string OFFER_TITLE =
    "A New version is available. You are running version 2.1 but version 2.2 is now available for download.";

TEST_F(UpdatorTest, AFailedCheckDestroysTheFrameSilently) {
    service.start([](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("2.2/Not found.", "text/plain");
    });
    DialogRecorder dialogs;
    Updator* frame = start();
    ASSERT_NE(frame, nullptr);
    // These checks come before the loop is turned: the frame is registered as the active one as
    // soon as run_with returns, and it stays hidden.
    EXPECT_EQ(_active_updater(), frame);
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Quillmere");
    EXPECT_TRUE(pump_until([this] { return gone(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(dialogs.titles.empty());
    EXPECT_EQ(_active_updater(), nullptr);
    // A shutdown after the frame ended itself does nothing.
    shutdown();
    shutdown();
}

TEST_F(UpdatorTest, TheRunningVersionLeavesTheFrameIdleUntilShutdown) {
    service.start_with("2.1/Nothing new.");
    DialogRecorder dialogs;
    start();
    ASSERT_TRUE(settled());
    ASSERT_FALSE(gone());
    EXPECT_FALSE(ref->dtimer.IsRunning());
    EXPECT_TRUE(dialogs.titles.empty());
    // The condition is never true, so the loop simply turns for 400 ms, which gives a frame that
    // would wrongly end itself the time to do so.
    pump_until([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_FALSE(gone()) << "idle: nothing ends it but shutdown";
    shutdown();
    pump_once();
    EXPECT_TRUE(gone());
    shutdown();
}

TEST_F(UpdatorTest, UpdateNowOpensTheSoftwarePageAndEndsTheFrame) {
    // The changes hold a line end and a second slash, to show that both reach the text field
    // intact.
    service.start_with("2.2/Fixed a crash.\nSaves/loads faster.");
    // The block runs with a hook that answers the dialogs listed after it, and the test fails if a
    // listed one does not appear. The offer's checks therefore run inside the first callback,
    // while the block is still turning the loop.
    wxTEST_DIALOG(
        {
            start();
            EXPECT_TRUE(pump_until([this] { return gone(); }, std::chrono::seconds(10)));
        },
        ExpectDialog<update_dlg>([](update_dlg& dialog) {
            EXPECT_EQ(dialog.GetTitle().utf8_string(), OFFER_TITLE);
            EXPECT_EQ(dialog.GetName().utf8_string(), OFFER_TITLE);
            EXPECT_EQ(dialog.t1->GetValue().utf8_string(), "Fixed a crash.\nSaves/loads faster.");
            EXPECT_EQ(dialog.t1->GetName(), "Changes.") << "SetLabel names the field";
            // With the insertion point at 0, reading starts at the top of the changes and not at
            // their end.
            EXPECT_EQ(dialog.t1->GetInsertionPoint(), 0);
            EXPECT_TRUE(dialog.t1->AcceptsFocusFromKeyboard());
            std::vector<std::string> buttons;
            for (wxWindow* child : dialog.GetChildren())
                if (auto* button = dynamic_cast<wxButton*>(child)) {
                    buttons.push_back(button->GetLabel().utf8_string());
                    EXPECT_EQ(button->GetName(), button->GetLabel());
                }
            // ElementsAre compares the order too. Children are listed in the order of their
            // creation, which is also the default Tab order.
            EXPECT_THAT(buttons, ElementsAre("Update now", "Skip",
                                             "Subscribe to the updates and new releases newsletter"));
            wxCommandEvent click(wxEVT_BUTTON);
            dialog.positive(click);
            // The value tells how the offer was answered: 2 after positive(), 0 after negative(),
            // and nullopt when neither has been called.
            EXPECT_EQ(dialog.GetValue(), 2);
            return 1;
        }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], service.local.url("/tolvanesoftware.php"));
    EXPECT_THAT(service.seen(), ElementsAre(VERSION_PATH)) << "nothing is downloaded";
}

TEST_F(UpdatorTest, SkipAndTheCloseBoxLeaveTheFrameIdle) {
    // 1.9 is below the running 2.1 and is offered all the same, so an offer depends on the
    // versions being different, not on the new one being higher.
    service.start_with("1.9/An older one is offered too.");
    // Both rounds share one fixture and one service, so the first must end its frame completely
    // before the second calls start().
    for (bool skip : {true, false}) {
        wxTEST_DIALOG(
            {
                start();
                ASSERT_TRUE(settled());
            },
            ExpectDialog<update_dlg>([skip](update_dlg& dialog) {
                if (skip) {
                    wxCommandEvent click(wxEVT_BUTTON);
                    dialog.negative(click);
                    EXPECT_EQ(dialog.GetValue(), 0);
                } else {
                    EXPECT_EQ(dialog.GetValue(), std::nullopt);
                }
                // wxID_CANCEL is what wxWidgets returns from a dialog that is closed by its close
                // box.
                return skip ? 1 : wxID_CANCEL;
            }));
        // Gives a wrongly requested destruction its chance to happen; without this turn, finding
        // the frame alive would prove little.
        pump_once();
        EXPECT_FALSE(gone()) << (skip ? "Skip" : "close box");
        EXPECT_TRUE(opened.empty());
        shutdown();
        pump_once();
        EXPECT_TRUE(gone());
    }
}

TEST_F(UpdatorTest, TheNewsletterButtonOpensItsPageAndKeepsTheOfferOpen) {
    service.start_with("2.2/Fixed a crash.");
    testing_support::MessageBoxCatcher boxes;
    bool still_open = false;
    bool focus_back = false;
    // The steps are queued before start() because the open offer runs its own modal loop inside
    // settled(), which cannot return until something closes the offer.
    testing_support::when_ready(
        [] { return testing_support::shown_window<update_dlg>() != nullptr; },
        [&] {
            auto* dialog = testing_support::shown_window<update_dlg>();
            ASSERT_NE(dialog, nullptr);
            wxButton* newsletter = nullptr;
            wxButton* skip = nullptr;
            for (wxWindow* child : dialog->GetChildren())
                if (auto* button = dynamic_cast<wxButton*>(child)) {
                    if (button->GetLabel() == "Skip") skip = button;
                    if (button->GetLabel().StartsWith("Subscribe")) newsletter = button;
                }
            ASSERT_TRUE(newsletter && skip);
            // Focus is moved away from the changes field first, so that finding it there later
            // shows that the newsletter button brought it back.
            skip->SetFocus();
            wxCommandEvent click(wxEVT_BUTTON, newsletter->GetId());
            click.SetEventObject(newsletter);
            // The event is sent through the button itself, so it travels up to the dialog's
            // handler as a real click would.
            newsletter->ProcessWindowEvent(click);
            still_open = dialog->IsShown() && dialog->IsModal();
            // The focus may come back only after the click has been handled, so a second wait is
            // queued. It captures `dialog` and `skip` by value because these locals of the outer
            // step have ended by the time it runs.
            testing_support::when_ready(
                [dialog] { return wxWindow::FindFocus() == dialog->t1; },
                [&, dialog, skip] {
                    focus_back = wxWindow::FindFocus() == dialog->t1;
                    wxCommandEvent skip_click(wxEVT_BUTTON, skip->GetId());
                    skip_click.SetEventObject(skip);
                    // Skip closes the offer, which ends its modal loop and lets settled() return
                    // in the test body.
                    skip->ProcessWindowEvent(skip_click);
                });
        },
        std::chrono::seconds(10));
    start();
    ASSERT_TRUE(settled());
    EXPECT_THAT(opened, ElementsAre(service.local.url("/subscribe.php")));
    EXPECT_TRUE(still_open);
    EXPECT_TRUE(focus_back);
    EXPECT_TRUE(boxes.shown.empty());
    pump_once();
    EXPECT_FALSE(gone()) << "Skip after the newsletter leaves the frame idle";
}

TEST_F(UpdatorTest, APageThatCannotBeOpenedIsToldAndTheFrameStillEnds) {
    service.start_with("2.2/Fixed a crash.");
    testing_support::MessageBoxCatcher boxes;
    // start() is not used here, since its page function only records the address and cannot fail.
    UpdatorSeam seam;
    seam.check = service.settings();
    seam.open_page = [](const std::string& address) {
        throw Error("No program is available to open " + address + ".");
    };
    // Two dialogs are expected in this order: the offer, then the message about the page, which is
    // answered with OK. The frame must still be gone afterwards.
    wxTEST_DIALOG(
        {
            ref = run_with(seam, "Quillmere", "2.1", 0);
            EXPECT_TRUE(pump_until([this] { return gone(); }, std::chrono::seconds(10)));
        },
        ExpectDialog<update_dlg>([](update_dlg& dialog) {
            wxCommandEvent click(wxEVT_BUTTON);
            dialog.positive(click);
            return 1;
        }),
        wxExpectModal<wxMessageDialog>(wxID_OK));
}

TEST_F(UpdatorTest, ShutdownDuringTheCheckEndsTheFrameAtOnceAndTheLateAnswerIsIgnored) {
    std::atomic<bool> asked{false};
    service.start([&](const httplib::Request&, httplib::Response& res) {
        asked = true;
        service.local.wait_for_release();
        res.set_content("2.2/Too late.", "text/plain");
    });
    DialogRecorder dialogs;
    start();
    // Waiting until the handler has been entered makes sure that the shutdown falls in the middle
    // of the transfer.
    ASSERT_TRUE(pump_until([&] { return asked.load(); }));
    shutdown();
    // The active updater is cleared at once, while the frame itself goes only with the next turn
    // of the loop.
    EXPECT_EQ(_active_updater(), nullptr);
    pump_once();
    EXPECT_TRUE(gone());
    // The answer is let go only after the frame has been destroyed. The 800 ms of loop that follow
    // give it time to cause a dialog if it were still acted on.
    service.local.release();
    pump_until([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_TRUE(dialogs.titles.empty());
    shutdown();
}

TEST_F(UpdatorTest, ShutdownWhileTheOfferIsOpenEndsTheOfferAndTheFrame) {
    service.start_with("2.2/Fixed a crash.");
    // Queued before start() so that shutdown() is called from within the offer's own modal loop,
    // the hardest moment to take down both windows.
    testing_support::when_ready([] { return testing_support::shown_window<update_dlg>() != nullptr; },
                                [] { shutdown(); }, std::chrono::seconds(10));
    start();
    EXPECT_TRUE(pump_until([this] { return gone(); }, std::chrono::seconds(10)));
    EXPECT_EQ(testing_support::shown_window<update_dlg>(), nullptr);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdatorTest, ARunWithoutAServiceStartsNothing) {
    // The tests are built with the service setting empty.
    if (built_in_service()) GTEST_SKIP() << "this build names an update service";
    // run() takes no seam, so it depends on the service named in the build. Without one it returns
    // null and registers no active updater, and a later shutdown() must cope with that.
    EXPECT_EQ(run("Quillmere", "2.1", 0), nullptr);
    EXPECT_EQ(_active_updater(), nullptr);
    shutdown();
}

}  // namespace
}  // namespace quill::updator
