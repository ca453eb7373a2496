#include "gui/status_line.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <atk/atk.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "gui/announcer.h"
#include "gui/focus_utils.h"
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

// The desktop's word that a screen reader runs (the accessibility bus's
// ScreenReaderEnabled) on this test's display, as a desktop that starts one
// gives it; taken back afterwards.
class ScreenReaderFlag {
public:
    ScreenReaderFlag() : _bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        if (GVariant* reply = call("Get", g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"))) {
            GVariant* value = nullptr;
            g_variant_get(reply, "(v)", &value);
            _before = g_variant_get_boolean(value);
            g_variant_unref(value);
            g_variant_unref(reply);
        }
        set(true);
    }
    ~ScreenReaderFlag() {
        set(_before);
        if (_bus) g_object_unref(_bus);
    }
    ScreenReaderFlag(const ScreenReaderFlag&) = delete;
    ScreenReaderFlag& operator=(const ScreenReaderFlag&) = delete;

private:
    GVariant* call(const char* method, GVariant* arguments) {
        if (!_bus) return nullptr;
        return g_dbus_connection_call_sync(_bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                           method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    }
    void set(bool on) {
        GVariant* reply = call("Set", g_variant_new("(ssv)", "org.a11y.Status", "ScreenReaderEnabled",
                                                    g_variant_new_boolean(on)));
        if (reply) g_variant_unref(reply);
    }

    GDBusConnection* _bus;
    bool _before = false;
};

// The text of the notification object among parent's children that shows,
// as the screen reader finds it; empty when none shows.
std::string shown_notice(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
        auto* widget = static_cast<GtkWidget*>(child->GetHandle());
        AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
        if (!accessible || atk_object_get_role(accessible) != ATK_ROLE_NOTIFICATION) continue;
        AtkStateSet* states = atk_object_ref_state_set(accessible);
        const bool showing = atk_state_set_contains_state(states, ATK_STATE_SHOWING);
        g_object_unref(states);
        if (showing) return atk_name(widget);
    }
    return {};
}

// A result given as a chooser over the window closes waits for the window to
// be active again, on timers that work holding the GUI thread (a build, which
// lets only the toolkit's own events through) never runs: it would be heard
// only once the work had ended. Before such work it goes out, once the focus
// is back in the window, and the program's own speech stays silent.
TEST(StatusLine, AResultGivenAsAChooserClosesIsToldBeforeWorkThatHoldsTheWindow) {
    ScreenReaderFlag flag;
    ASSERT_TRUE(platform::screen_reader_running());
    std::vector<std::string> spoken;
    SpokenAnnouncements speech([&](const std::string& text) { spoken.push_back(text); });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Status");
    auto* panel = new wxPanel(frame);
    auto* status = new StatusLine(panel, "Ready.");
    frame->Show();
    ASSERT_TRUE(pump_until([&] { return frame->IsActive(); }, std::chrono::seconds(10)));
    pump_once();
    {
        wxDialog chooser(frame, wxID_ANY, "Choose a folder");
        new wxButton(&chooser, wxID_OK, "OK");
        // Chosen once it has the focus, as by a user; given up on should the
        // window manager never activate it.
        chooser.Bind(wxEVT_ACTIVATE, [&chooser](wxActivateEvent& event) {
            event.Skip();
            if (event.GetActive()) chooser.CallAfter([&chooser] { chooser.EndModal(wxID_OK); });
        });
        call_later(&chooser, 10000, [&chooser] { chooser.EndModal(wxID_CANCEL); });
        ASSERT_EQ(chooser.ShowModal(), wxID_OK);
    }
    ASSERT_FALSE(frame->IsActive()) << "the focus comes back only as the event loop turns";
    status->SetLabel("Building game...");
    EXPECT_EQ(shown_notice(panel), "") << "the result waits for its window";

    {
        // As in a command run from the window's own event loop.
        wxEventLoop loop;
        wxEventLoopActivator running(&loop);
        status->tell_before_blocking();
    }
    EXPECT_TRUE(frame->IsActive());
    EXPECT_EQ(shown_notice(panel), "Building game...");
    EXPECT_TRUE(spoken.empty()) << "the screen reader alone tells it";
    frame->Destroy();
    pump_once();
}

}  // namespace
}  // namespace quill::gui
