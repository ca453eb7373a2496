/*
 * Exercises the timers, the hand-over of work to the GUI thread and the save chooser against a
 * real wxWidgets event loop. Timer ticks and posted work show up only while that loop is pumped,
 * so the first two tests wait with pump_until, and use a predicate that is never true to prove
 * that nothing more arrives. The frames are made with new and handed back through Destroy and one
 * more pump, since wxWidgets puts off deleting top-level windows until the loop turns.
 */
#include "main/gui_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/thread.h>

#include <wx/filedlg.h>

#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using testing_support::pump_until;

TEST(GuiServices, OneShotTimersFireOnceUnlessStopped) {
    WxTimers timers;
    int fired = 0;
    int stopped_fired = 0;
    int dropped_fired = 0;
    auto once = timers.start_once(10, [&] { ++fired; });
    auto stopped = timers.start_once(10, [&] { ++stopped_fired; });
    stopped->stop();
    stopped->stop();
    timers.start_once(10, [&] { ++dropped_fired; });  // the handle is dropped at once
    EXPECT_TRUE(pump_until([&] { return fired > 0; }));
    // Lets the loop run for the full 100 ms, ten times the interval, so that a repeat or a tick of
    // the two dead timers would be counted.
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(stopped_fired, 0);
    EXPECT_EQ(dropped_fired, 0);
    once->stop();  // after it fired: nothing happens
}

TEST(GuiServices, WorkPostedFromAnotherThreadRunsOnTheGuiThreadUntilDetached) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Target");
    auto gui = std::make_shared<WxGuiThread>(frame);
    std::atomic<int> ran{0};
    // A plain bool is enough: it is written before ran goes up and read after ran has been seen as
    // 1.
    bool on_gui_thread = false;
    std::thread worker([&] { gui->post([&] { on_gui_thread = wxThread::IsMain(); ++ran; }); });
    worker.join();
    EXPECT_TRUE(pump_until([&] { return ran == 1; }));
    EXPECT_TRUE(on_gui_thread);

    // The frame is still alive here, so it is the detach alone that has to drop the late work.
    gui->detach();
    std::thread late([&] { gui->post([&] { ++ran; }); });
    late.join();
    pump_until([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(ran, 1) << "dropped once the window has gone";
    frame->Destroy();
    testing_support::pump_once();
}

TEST(GuiServices, TheSaveChooserStartsWhereItIsToldAndAsksBeforeReplacing) {
    testing_support::TempDir folder;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    WxPrompter prompter(frame);
    struct Seen {
        std::string message, name, accessible, wildcard, directory;
        long style = 0;
    } seen;
    auto answer = [&](int result) {
        return [&seen, result](wxFileDialog& dialog) {
            // Copies the values out while the dialog is open, because the checks run after
            // choose_file_to_save has returned.
            seen = {dialog.GetMessage().utf8_string(), dialog.GetFilename().utf8_string(),
                    dialog.GetName().utf8_string(), dialog.GetWildcard().utf8_string(),
                    dialog.GetDirectory().utf8_string(), dialog.GetWindowStyle()};
            return result;
        };
    };
    std::optional<std::filesystem::path> chosen;
    wxTEST_DIALOG(chosen = prompter.choose_file_to_save("Save transcript", folder.path(), "Lantern transcript.txt",
                                                        "Text files|*.txt"),
                  testing_support::ExpectDialog<wxFileDialog>(answer(wxID_OK)));
    // The toolkit's chooser gives back no path while it is not on screen.
    EXPECT_TRUE(chosen.has_value());
    EXPECT_EQ(seen.message, "Save transcript");
    EXPECT_EQ(seen.accessible, "Save transcript");
    EXPECT_EQ(seen.name, "Lantern transcript.txt");
    EXPECT_EQ(seen.wildcard, "Text files|*.txt");
    EXPECT_EQ(seen.directory, folder.path().string());
    EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);

    // chosen still holds the path from the first call, so nullopt can come only from this
    // cancelled one.
    wxTEST_DIALOG(chosen = prompter.choose_file_to_save("Save transcript", folder.path(), "x.txt", "Text files|*.txt"),
                  testing_support::ExpectDialog<wxFileDialog>(answer(wxID_CANCEL)));
    EXPECT_EQ(chosen, std::nullopt);
    frame->Destroy();
    testing_support::pump_once();
}

}  // namespace
}  // namespace quill
