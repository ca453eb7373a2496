// A notebook's pages going while a screen reader asks about each one.
#include "platform/notebooks.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "support/event_loop.h"

namespace quill::platform {
namespace {

// As a screen reader does when told a page has gone: its name and states.
void ask_about(AtkObject*, guint, gpointer child, gpointer) {
    if (!ATK_IS_OBJECT(child)) return;
    AtkObject* page = ATK_OBJECT(child);
    atk_object_get_name(page);
    if (AtkStateSet* states = atk_object_ref_state_set(page)) g_object_unref(states);
}

void count_critical(const gchar*, GLogLevelFlags, const gchar*, gpointer data) { ++*static_cast<int*>(data); }

// The toolkit's criticals while a frame with a three-page notebook is
// destroyed, the notebook made ready first or not.
int criticals_as_pages_go(bool made_ready) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pages");
    auto* book = new wxNotebook(frame, wxID_ANY);
    for (const char* name : {"Build history", "Test scripts", "Snapshots"}) book->AddPage(new wxPanel(book), name);
    frame->Show();
    testing_support::pump_until([&] { return frame->IsShownOnScreen(); });
    AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(book->GetHandle()));
    for (int i = 0; i < atk_object_get_n_accessible_children(accessible); ++i)
        if (AtkObject* page = atk_object_ref_accessible_child(accessible, i)) g_object_unref(page);
    g_signal_connect(accessible, "children-changed::remove", G_CALLBACK(ask_about), nullptr);
    int criticals = 0;
    const guint handler = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, count_critical, &criticals);
    frame->Hide();
    if (made_ready) before_notebook_goes(book);
    delete frame;
    g_log_remove_handler("Gtk", handler);
    return criticals;
}

TEST(Notebooks, PagesGoWithoutCriticalsForTheScreenReadersQuestionsOnceMadeReady) {
    EXPECT_GT(criticals_as_pages_go(false), 0) << "the toolkit's own behaviour, which this guards against";
    EXPECT_EQ(criticals_as_pages_go(true), 0);
}

}  // namespace
}  // namespace quill::platform
