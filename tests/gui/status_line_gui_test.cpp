#include "gui/status_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "gui/announcer.h"
#include "platform/screen_reader.h"
#include "support/atk_names.h"
#include "support/event_loop.h"

namespace quill::gui {
namespace {

using testing_support::atk_name;
using testing_support::pump_once;
using testing_support::pump_until;

// Where no screen reader runs, the program's own speech tells what the line
// shows; the notification objects stay hidden, so nothing is heard twice.
TEST(StatusLine, ShowsEachResultAsItIsAndSpeaksItWhereNoScreenReaderRuns) {
    if (platform::screen_reader_running()) GTEST_SKIP() << "a screen reader runs on this desktop";
    std::vector<std::string> spoken;
    SpokenAnnouncements speech([&](const std::string& text) { spoken.push_back(text); });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Status");
    auto* panel = new wxPanel(frame);
    auto* status = new StatusLine(panel, "Ready & waiting.");
    frame->Show();
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(static_cast<GtkWidget*>(status->GetHandle())); }));
    EXPECT_EQ(status->GetLabelText(), "Ready & waiting.");
    EXPECT_TRUE(spoken.empty()) << "the first text is no result";

    status->SetLabel("Added room: Salt & Pepper.");
    status->SetLabel("Added room: Salt & Pepper.");
    EXPECT_EQ(status->GetLabelText(), "Added room: Salt & Pepper.");
    EXPECT_EQ(atk_name(static_cast<GtkWidget*>(status->GetHandle())), "Added room: Salt & Pepper.");
    EXPECT_EQ(spoken, (std::vector<std::string>{"Added room: Salt & Pepper.", "Added room: Salt & Pepper."}));

    {
        std::vector<std::string> inner;
        SpokenAnnouncements other([&](const std::string& text) { inner.push_back(text); });
        status->SetLabel("Project saved.");
        EXPECT_EQ(inner, std::vector<std::string>{"Project saved."});
    }
    status->SetLabel("");
    status->SetLabel("Project explorer focused.");
    EXPECT_EQ(spoken.back(), "Project explorer focused.") << "the speech installed before comes back";
    EXPECT_EQ(spoken.size(), 3u) << "the empty text says nothing";
    // Spoken by the program's own speech, which queues what follows after
    // it: what waits for a result to be told runs at once.
    bool ran = false;
    status->once_told([&] { ran = true; });
    EXPECT_TRUE(ran);

    for (wxWindow* child : panel->GetChildren()) {
        AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(child->GetHandle()));
        if (atk_object_get_role(accessible) != ATK_ROLE_NOTIFICATION) continue;
        AtkStateSet* states = atk_object_ref_state_set(accessible);
        EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_SHOWING));
        g_object_unref(states);
    }
    frame->Destroy();
    pump_once();
}

}  // namespace
}  // namespace quill::gui
