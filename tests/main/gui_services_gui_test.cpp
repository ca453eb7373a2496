#include "main/gui_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/thread.h>

#include "support/event_loop.h"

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
    bool on_gui_thread = false;
    std::thread worker([&] { gui->post([&] { on_gui_thread = wxThread::IsMain(); ++ran; }); });
    worker.join();
    EXPECT_TRUE(pump_until([&] { return ran == 1; }));
    EXPECT_TRUE(on_gui_thread);

    gui->detach();
    std::thread late([&] { gui->post([&] { ++ran; }); });
    late.join();
    pump_until([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(ran, 1) << "dropped once the window has gone";
    frame->Destroy();
    testing_support::pump_once();
}

}  // namespace
}  // namespace quill
