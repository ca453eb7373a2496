/*
 * Runs the modal download() against a local HTTP server and checks its answer: 1 for a complete
 * file, 0 when the user ends it, -1 for a failure. Because the call returns only when the dialog
 * is done, whatever a test wants to do to the open dialog is queued with when_ready beforehand and
 * runs from a timer inside the modal loop. Observations are stored in locals and checked after the
 * call. HalfwayServer holds the transfer at 50 percent so that there is a steady state to look at.
 */
#include "dialogs/download_dialog.h"

#include <atomic>
#include <functional>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/window.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "support/event_loop.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing_support::LocalServer;
using testing_support::MessageBoxCatcher;
using testing_support::read_file;
using testing_support::shown_window;
using testing_support::TempDir;
using testing_support::when_ready;

// Gives bare names, not paths, and does not descend into subfolders. The folder must exist, or the
// iterator throws.
std::set<std::string> folder_listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// What a screen reader is told about the widget.
struct Accessible {
    std::string name;
    bool focusable = false;
};

Accessible accessible(wxWindow* window) {
    AtkObject* object = gtk_widget_get_accessible(static_cast<GtkWidget*>(window->GetHandle()));
    Accessible out;
    // ATK may have no name for the object; the null is skipped and the name stays empty.
    if (const char* name = atk_object_get_name(object)) out.name = name;
    // This call hands over a reference of its own, which is why it is released below once the
    // state has been read.
    AtkStateSet* states = atk_object_ref_state_set(object);
    out.focusable = atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE);
    g_object_unref(states);
    return out;
}

// A download that sends half its body and then waits for the test.
class HalfwayServer {
public:
    HalfwayServer() {
        // The length is declared as 1000, so the first call's 500 bytes make 50 percent. The next
        // call comes with offset 500 and blocks the server's thread until the test releases it.
        server.server().Get("/story.z5", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) return sink.write(std::string(500, 'z').data(), 500);
                                         server.wait_for_release();
                                         return sink.write(std::string(500, 'z').data(), 500);
                                     });
        });
        server.start();
    }
    LocalServer server;
};

TEST(DownloadDialog, NamesItselfAndItsGaugeAndPutsTheFocusOnTheGauge) {
    TempDir dir;
    HalfwayServer halfway;
    // Filled in by the callback and read after download() returns, when the dialog can no longer
    // be asked.
    struct Seen {
        std::string title, name, gauge_name;
        Accessible dialog, gauge;
        bool gauge_focused = false, keyboard = false;
    } seen;
    when_ready(
        [] {
            auto* dialog = shown_window<DownloadDialog>();
            return dialog && wxWindow::FindFocus() == dialog->progress;
        },
        [&] {
            auto* dialog = shown_window<DownloadDialog>();
            // when_ready also runs its action when the time limit passes, so the dialog can be
            // missing here. The assertion leaves only this lambda, not the test.
            ASSERT_NE(dialog, nullptr);
            seen.title = dialog->GetTitle().utf8_string();
            seen.name = dialog->GetName().utf8_string();
            seen.gauge_name = dialog->progress->GetName().utf8_string();
            seen.dialog = accessible(dialog);
            seen.gauge = accessible(dialog->progress);
            seen.gauge_focused = wxWindow::FindFocus() == dialog->progress;
            seen.keyboard = dialog->progress->AcceptsFocusFromKeyboard();
            // Ends the modal loop; without it download() would not return, as the server is still
            // holding back the second half.
            dialog->Close();
        });
    EXPECT_EQ(download(nullptr, dir / "story.z5", halfway.server.url("/story.z5")), 0);
    EXPECT_EQ(seen.title, "Downloading game");
    EXPECT_EQ(seen.name, "Downloading game");
    EXPECT_EQ(seen.dialog.name, "Downloading game");
    EXPECT_EQ(seen.gauge_name, "Download Progress.");
    EXPECT_EQ(seen.gauge.name, "Download Progress.");
    EXPECT_TRUE(seen.gauge.focusable);
    EXPECT_TRUE(seen.keyboard);
    EXPECT_TRUE(seen.gauge_focused);
}

TEST(DownloadDialog, TheGaugeMovesAndACompleteFileGivesOne) {
    TempDir dir;
    HalfwayServer halfway;
    std::vector<int> values;
    when_ready(
        [&] {
            auto* dialog = shown_window<DownloadDialog>();
            // The condition doubles as a sampler: each timer tick records the gauge until it shows
            // 50. Polling then stops and the server is released, so the last recorded value is 50
            // and not 100.
            if (dialog) values.push_back(dialog->progress->GetValue());
            return !values.empty() && values.back() == 50;
        },
        [&] { halfway.server.release(); });
    // The "games" folder is not created by the test, so the download has to make it.
    const fs::path destination = dir / "games" / "story.z5";
    EXPECT_EQ(download(nullptr, destination, halfway.server.url("/story.z5")), 1);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 50);
    EXPECT_EQ(read_file(destination), std::string(1000, 'z'));
    // The story being the sole entry shows that no partial file was left beside it.
    EXPECT_EQ(folder_listing(destination.parent_path()), (std::set<std::string>{"story.z5"}));
}

TEST(DownloadDialog, AFailureIsToldInAMessageBoxAndGivesMinusOne) {
    LocalServer server;
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("gone", "text/plain");
    });
    server.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
            // Sends 300 of the declared 1000 bytes; returning false on the next call breaks off
            // the reply, leaving the body short.
            if (offset == 0) return sink.write(std::string(300, 'x').data(), 300);
            return false;
        });
    });
    server.start();
    struct Case {
        std::string path;
        const char* detail;
    } cases[] = {{"/missing", "404"}, {"/broken", "ended before the whole reply"}};
    for (const Case& c : cases) {
        // A new folder and a new catcher for each case keep one failure's files and boxes out of
        // the next one's counts.
        TempDir dir;
        MessageBoxCatcher boxes;
        EXPECT_EQ(download(nullptr, dir / "story.z5", server.url(c.path)), -1) << c.path;
        // Asserted rather than expected, since the checks below index the first box.
        ASSERT_EQ(boxes.shown.size(), 1u) << c.path;
        EXPECT_EQ(boxes.shown[0].title, "Download failed");
        EXPECT_THAT(boxes.shown[0].message, StartsWith("The download failed.\n\n")) << c.path;
        EXPECT_THAT(boxes.shown[0].message, HasSubstr(c.detail)) << c.path;
        EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
        EXPECT_TRUE(folder_listing(dir.path()).empty()) << c.path;
    }
}

TEST(DownloadDialog, CancelEscapeOrClosingGivesZeroAndStopsTheTransferWithoutATrace) {
    struct Case {
        const char* label;
        std::function<void(DownloadDialog&)> end;
    } cases[] = {
        {"close box", [](DownloadDialog& d) { d.Close(); }},
        {"Cancel button",
         [](DownloadDialog& d) {
             // The click is made by hand and sent through the button's own handler, from where a
             // command event travels up to the dialog.
             wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
             click.SetEventObject(d.cancel_button);
             d.cancel_button->GetEventHandler()->ProcessEvent(click);
         }},
        // Escape where the focus is, on the gauge.
        {"Escape",
         [](DownloadDialog& d) {
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(d.progress);
             d.progress->GetEventHandler()->ProcessEvent(key);
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        HalfwayServer halfway;
        std::shared_ptr<DownloadTransfer> transfer;
        std::string cancel_name;
        when_ready(
            [] {
                auto* dialog = shown_window<DownloadDialog>();
                // Waiting for 50 means the dialog is ended in mid-transfer, with half the body
                // received and the server stalled.
                return dialog && dialog->progress->GetValue() == 50;
            },
            [&] {
                auto* dialog = shown_window<DownloadDialog>();
                ASSERT_NE(dialog, nullptr);
                // Taken while the dialog is open: this shared pointer keeps the transfer alive so
                // it can be examined after the dialog has gone.
                transfer = dialog->transfer();
                cancel_name = accessible(dialog->cancel_button).name;
                c.end(*dialog);
            });
        EXPECT_EQ(download(nullptr, dir / "story.z5", halfway.server.url("/story.z5")), 0) << c.label;
        EXPECT_EQ(cancel_name, "Cancel") << c.label;
        ASSERT_TRUE(transfer) << c.label;
        // The transfer must end while the server is still stalled, so the release comes after this
        // wait. The other way round, the rest of the body could arrive and hide a cancel that does
        // nothing.
        EXPECT_TRUE(testing_support::pump_until([&] { return transfer->ended(); })) << c.label;
        halfway.server.release();
        EXPECT_FALSE(transfer->finished()) << c.label;
        // Looked at only after the transfer has ended, because a worker still running could have
        // its partial file in the folder.
        EXPECT_TRUE(folder_listing(dir.path()).empty()) << c.label;
    }
}

}  // namespace
}  // namespace quill
