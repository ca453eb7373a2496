/*
 * Drives a ScreenReaderNotice in a real frame and checks, through ATK, what a screen reader would
 * find there. The fixture builds a panel with one label and waits until GTK has mapped it; each
 * test then attaches a notice to that panel, gives it texts or lets it go, and turns the event
 * loop. The notice makes its objects after its constructor has returned, so it matters where a
 * test pumps the loop. Told records objects as they become showing, while showing_texts asks the
 * panel's children for their present state.
 */
#include "platform/screen_reader.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "support/atk_names.h"
#include "support/event_loop.h"

namespace quill::platform {
namespace {

using testing_support::atk_name;
using testing_support::pump_once;
using testing_support::pump_until;

AtkObject* accessible_of(wxWindow* window) {
    return gtk_widget_get_accessible(static_cast<GtkWidget*>(window->GetHandle()));
}

// The state set comes with a reference of its own, so the answer is taken before that reference is
// given back.
bool showing(AtkObject* accessible) {
    AtkStateSet* states = atk_object_ref_state_set(accessible);
    const bool shown = atk_state_set_contains_state(states, ATK_STATE_SHOWING);
    g_object_unref(states);
    return shown;
}

// What a screen reader is told: each notification object that becomes
// showing. It reads the object's text some time later.
struct Told {
    std::vector<AtkObject*> objects;

    // The handler keeps a plain pointer to this Told, so the Told must stay at its address while
    // signals can reach it.
    void listen(AtkObject* accessible) {
        g_signal_connect(accessible, "state-change", G_CALLBACK(+[](AtkObject* object, const char* state,
                                                                    gboolean set, gpointer self) {
                             // The signal comes for other states too, and for loss as well as
                             // gain; without the test of set, hiding a text would count as telling
                             // it.
                             if (set && std::string(state) == "showing")
                                 static_cast<Told*>(self)->objects.push_back(object);
                         }),
                         this);
    }

    // Names are fetched here, not when the signal came. If one object were reused before this
    // call, its later text would appear in place of the earlier one, which is what the first test
    // looks for.
    std::vector<std::string> read_now() const {
        std::vector<std::string> texts;
        for (AtkObject* object : objects) texts.push_back(atk_object_get_name(object));
        return texts;
    }
};

class Notice : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Notice");
        panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        status = new wxStaticText(panel, wxID_ANY, "Ready.");
        sizer->Add(status, 0, wxALL, 8);
        panel->SetSizer(sizer);
        frame->Show();
        // Shown to a screen reader only once the toolkit has mapped it.
        ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(static_cast<GtkWidget*>(status->GetHandle())); }));
    }

    void TearDown() override {
        // Destroy queues a top-level window for deletion, and the turn of the loop carries it out.
        // A test that has destroyed the frame itself sets it to null so that this is not done
        // twice.
        if (frame) frame->Destroy();
        pump_once();
    }

    // The notification objects the window holds, each listened to.
    std::vector<AtkObject*> notifications() {
        std::vector<AtkObject*> found;
        for (wxWindow* child : panel->GetChildren())
            if (AtkObject* accessible = accessible_of(child);
                accessible && atk_object_get_role(accessible) == ATK_ROLE_NOTIFICATION)
                found.push_back(accessible);
        return found;
    }

    std::vector<std::string> showing_texts() {
        std::vector<std::string> texts;
        for (AtkObject* accessible : notifications())
            if (showing(accessible)) texts.push_back(atk_object_get_name(accessible));
        return texts;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxStaticText* status = nullptr;
};

TEST_F(Notice, EachTextIsToldOnceWithItsOwnTextAndOnlyTheLatestShows) {
    ScreenReaderNotice notice(panel);
    pump_once();
    const std::vector<AtkObject*> objects = notifications();
    ASSERT_FALSE(objects.empty());
    Told told;
    for (AtkObject* accessible : objects) told.listen(accessible);
    EXPECT_TRUE(showing_texts().empty()) << "nothing is told before a text is given";

    notice.show("Added room: Kitchen.");
    notice.show("Added room: Kitchen.");
    // Soon after, before a screen reader has read the ones before: each keeps
    // its own text.
    notice.show("Project explorer refreshed. 2 source items found.");
    notice.show("Added room: Salt & Pepper.");
    pump_once();
    // Four reports are due, the repeated text included. A single object changed in place would
    // read as the last text each time.
    EXPECT_EQ(told.read_now(), (std::vector<std::string>{"Added room: Kitchen.", "Added room: Kitchen.",
                                                    "Project explorer refreshed. 2 source items found.",
                                                    "Added room: Salt & Pepper."}));
    EXPECT_TRUE(pump_until([&] { return showing_texts() == std::vector<std::string>{"Added room: Salt & Pepper."}; }))
        << "showing: " << testing::PrintToString(showing_texts());

    notice.show("");
    pump_once();
    EXPECT_EQ(told.objects.size(), 4u) << "the empty text tells nothing";
    EXPECT_TRUE(showing_texts().empty());

    // The objects take no place among the window's controls and draw nothing.
    EXPECT_EQ(panel->GetSizer()->GetItemCount(), 1u);
    for (wxWindow* child : panel->GetChildren()) {
        if (child == status) continue;
        EXPECT_EQ(child->GetSize(), wxSize(1, 1));
        EXPECT_EQ(gtk_widget_get_opacity(static_cast<GtkWidget*>(child->GetHandle())), 0.0);
    }
    EXPECT_EQ(atk_name(static_cast<GtkWidget*>(status->GetHandle())), "Ready.");
}

TEST_F(Notice, AWindowThatGoesFirstTakesTheNoticeWithIt) {
    ScreenReaderNotice notice(panel);
    notice.show("Project saved.");
    frame->Destroy();
    frame = nullptr;
    pump_once();
    // The panel is gone by now. This call, and the destructor after it, must not touch the objects
    // that went with it; the test passes by getting to its end.
    notice.show("Project saved.");
}

TEST_F(Notice, ANoticeThatGoesFirstTakesItsObjectsWithIt) {
    const std::size_t before = panel->GetChildren().size();
    {
        ScreenReaderNotice notice(panel);
        EXPECT_EQ(panel->GetChildren().size(), before) << "the objects wait for the next turn of the loop";
        pump_once();
        EXPECT_GT(panel->GetChildren().size(), before);
    }
    EXPECT_EQ(panel->GetChildren().size(), before);
    // One that goes before that turn leaves nothing behind either.
    { ScreenReaderNotice notice(panel); }
    // Work left queued by the destroyed notice would run on this turn.
    pump_once();
    EXPECT_EQ(panel->GetChildren().size(), before);
}

TEST_F(Notice, ATextGivenBeforeTheObjectsAreMadeIsStillTold) {
    ScreenReaderNotice notice(panel);
    notice.show("Project saved.");
    EXPECT_TRUE(pump_until([&] { return showing_texts() == std::vector<std::string>{"Project saved."}; }))
        << "showing: " << testing::PrintToString(showing_texts());
    pump_once();
    // Showing before the first turn and the turn itself could each make a set; eight here would
    // mean that both did.
    EXPECT_EQ(notifications().size(), 4u) << "the turn of the loop makes no second set";
}

}  // namespace
}  // namespace quill::platform
