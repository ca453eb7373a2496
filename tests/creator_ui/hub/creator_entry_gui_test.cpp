/*
 * Opens real CreatorWindows through open_creator and checks what they are handed, when a second
 * call returns the window already there and when it builds another. The fixture supplies a shown
 * parent frame, a button to take the focus and a temporary data folder. creator_windows takes its
 * count from wx's own list, and changes that wait on events, such as focus and delayed deletion,
 * are pumped through the event loop before they are checked.
 */
#include "creator_ui/hub/creator_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "creator_ui/inform/main_window.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill::creator_ui {
namespace {

using testing_support::pump_once;
using testing_support::pump_until;

std::vector<CreatorWindow*> creator_windows() {
    std::vector<CreatorWindow*> found;
    // wx keeps a window in this list until it is really deleted, so one that is still waiting for
    // deletion is filtered out. Without that test a closed window would count as open.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* creator = dynamic_cast<CreatorWindow*>(w); creator && !wxTheApp->IsScheduledForDestruction(creator))
            found.push_back(creator);
    return found;
}

class OpenCreator : public ::testing::Test {
protected:
    void SetUp() override {
        player = new wxFrame(nullptr, wxID_ANY, "Player");
        elsewhere = new wxButton(player, wxID_ANY, "Elsewhere");
        player->Show();
        ASSERT_TRUE(pump_until([&] { return player->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // creator_windows returns its own vector, so Destroy can change wx's list without
        // upsetting this loop. The creators go before the frame that may be their parent.
        for (CreatorWindow* w : creator_windows()) w->Destroy();
        player->Destroy();
        pump_once();
    }

    testing_support::TempDir home;
    // Built from home, which must stay declared above it because members are initialised in
    // declaration order.
    const std::filesystem::path data = home / "data";
    wxFrame* player = nullptr;
    wxButton* elsewhere = nullptr;
};

TEST_F(OpenCreator, HandsOnItsValuesUnchanged) {
    std::vector<std::filesystem::path> played;
    std::vector<std::string> tests_run;
    // Both callbacks hold references to the locals above, while the window lives on until
    // TearDown, so they may be run only inside this test body.
    CreatorWindow* window = open_creator(
        player, "relative/program", data / "not" / "there", [&](const std::filesystem::path& story) { played.push_back(story); },
        [&](const std::filesystem::path& story, const std::string& name, const std::vector<std::string>& commands,
            TestRunCompleteCallback on_complete) {
            tests_run.push_back(story.string() + " " + name + " " + std::to_string(commands.size()));
            on_complete(TestRunOutcome{true, "Done.", "> look", 1, 1});
        });
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetParent(), player);
    EXPECT_EQ(window->GetTitle().utf8_string(), "Create interactive fiction");
    EXPECT_EQ(window->GetName().utf8_string(), "Create interactive fiction");
    // Handed on as given; the projects folder is made with its parents.
    EXPECT_EQ(window->application_directory, std::filesystem::path("relative/program"));
    EXPECT_EQ(window->data_directory, data / "not" / "there");
    EXPECT_EQ(window->projects_directory, data / "not" / "there" / "projects");
    EXPECT_TRUE(std::filesystem::is_directory(data / "not" / "there" / "projects"));

    ASSERT_TRUE(window->play_game);
    window->play_game("Build/story.ulx");
    EXPECT_EQ(played, std::vector<std::filesystem::path>{"Build/story.ulx"});
    ASSERT_TRUE(window->run_test_game);
    std::optional<TestRunOutcome> outcome;
    // outcome stays empty unless this callback reaches the function given to open_creator, which
    // calls it before returning.
    window->run_test_game("Build/story.ulx", "smoke", {"look"}, [&](const TestRunOutcome& o) { outcome = o; });
    EXPECT_EQ(tests_run, std::vector<std::string>{"Build/story.ulx smoke 1"});
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(outcome->transcript, "> look");
}

TEST_F(OpenCreator, ASecondCallBringsBackTheSameWindow) {
    CreatorWindow* first = open_creator(player, "program", data);
    EXPECT_FALSE(first->play_game);
    EXPECT_FALSE(first->run_test_game);
    ASSERT_TRUE(pump_until([&] { return first->IsShownOnScreen(); }));

    // The focus has to leave the creator first, or the last check could pass without open_creator
    // doing anything.
    elsewhere->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == elsewhere; }));
    // Parent, program, folder and play callback all differ from the first call, and none may
    // replace what the window holds: data_directory stays and play_game stays empty.
    CreatorWindow* second = open_creator(nullptr, "other", home / "other", [](const std::filesystem::path&) {});
    EXPECT_EQ(second, first);
    EXPECT_EQ(creator_windows().size(), 1u);
    EXPECT_EQ(first->data_directory, data);
    EXPECT_FALSE(first->play_game);
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == first; }));
}

TEST_F(OpenCreator, BuildsANewWindowWhenTheOldOneIsClosedOrHidden) {
    wxWeakRef<CreatorWindow> closed = open_creator(player, "program", data);
    {
        // A closed window waits for idle time to be deleted while an event loop runs.
        wxEventLoop loop;
        wxEventLoopActivator running(&loop);
        closed->Close(true);
        ASSERT_TRUE(closed && wxTheApp->IsScheduledForDestruction(closed.get()));
        closed->Show();  // as it stays when it is the last window on screen
        // The old window is still alive and shown here, so being visible is not enough for reuse:
        // one scheduled for destruction must be passed over.
        CreatorWindow* replacement = open_creator(player, "program", data);
        EXPECT_NE(replacement, closed.get());
    }
    pump_once();
    EXPECT_FALSE(closed);
    ASSERT_EQ(creator_windows().size(), 1u);

    wxWeakRef<CreatorWindow> hidden = creator_windows().front();
    hidden->Hide();
    CreatorWindow* fresh = open_creator(player, "program", data);
    EXPECT_NE(fresh, hidden.get());
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->IsShown());  // left alone
    EXPECT_EQ(open_creator(player, "program", data), fresh);
    // These are the hidden window and fresh; the third call found fresh and added nothing.
    EXPECT_EQ(creator_windows().size(), 2u);
}

}  // namespace
}  // namespace quill::creator_ui
