// The native message box as a screen reader first meets it: by its caption.
#include "gui/message_box.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/uiaction.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "dialogs/expect_dialog.h"

namespace quill {
namespace {

// The accessible name of each message box at the moment it is mapped, the
// first moment a screen reader can meet it.
gboolean record_at_map(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    if (count == 0 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_MESSAGE_DIALOG(object)) return TRUE;
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(object));
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    static_cast<std::vector<std::string>*>(data)->push_back(name ? name : "");
    return TRUE;
}

TEST(MessageBox, IsNamedByItsCaptionOrItsNameWhenItIsFirstShown) {
    const struct {
        long style;
        const char* caption;
        const char* name;
        const char* heard;
    } cases[] = {
        {wxOK | wxICON_ERROR, "Could not add room", "", "Could not add room"},
        {wxOK | wxICON_INFORMATION, "Build completed", "", "Build completed"},
        {wxYES_NO | wxICON_QUESTION, "Confirm rename", "Rename question", "Rename question"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        std::vector<std::string> at_map;
        const guint map = g_signal_lookup("map", GTK_TYPE_WIDGET);
        const gulong hook = g_signal_add_emission_hook(map, 0, record_at_map, &at_map, nullptr);
        testing_support::when_ready([&] { return !at_map.empty(); },
                                    [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
        message_box(nullptr, "Something happened.", c.caption, c.style, c.name);
        g_signal_remove_emission_hook(map, hook);
        EXPECT_EQ(at_map, std::vector<std::string>{c.heard});
    }
}

// Where the speaker is set, every box is given to it as it opens, a
// question as well as a refusal or a result, so that none goes unheard.
TEST(MessageBox, EveryBoxIsGivenToTheSpeakerQuestionsToo) {
    std::vector<std::string> heard;
    set_message_box_speaker(
        [&heard](const std::string& caption, const std::string& text) { heard.push_back(caption + ": " + text); });
    for (const long style : {wxOK | wxICON_ERROR, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING}) {
        std::vector<std::string> at_map;
        const guint map = g_signal_lookup("map", GTK_TYPE_WIDGET);
        const gulong hook = g_signal_add_emission_hook(map, 0, record_at_map, &at_map, nullptr);
        testing_support::when_ready([&] { return !at_map.empty(); },
                                    [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
        message_box(nullptr, "Delete room 'Hall'?", "Delete", style);
        g_signal_remove_emission_hook(map, hook);
    }
    set_message_box_speaker({});
    EXPECT_EQ(heard, (std::vector<std::string>{"Delete: Delete room 'Hall'?", "Delete: Delete room 'Hall'?"}));
}

}  // namespace
}  // namespace quill
