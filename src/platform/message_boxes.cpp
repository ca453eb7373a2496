/*
 * Gives a native message box its accessible name while GTK realises it, through an emission hook
 * on the "realize" signal of all widgets. The constructor fills a Hook and installs it, on_realize
 * compares each realised widget with the box's handle, and the destructor takes the hook out
 * before the Hook it points to is freed.
 */
#include "platform/message_boxes.h"

#include <utility>

#include <wx/msgdlg.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace quill::platform {

struct MessageBoxNaming::Hook {
    wxMessageDialog* box = nullptr;
    std::string name;
    guint signal = 0;
    gulong id = 0;
};

namespace {

// Runs for every widget realised while the hook is in place; names the box's
// own window as it is realised, which comes before it is mapped.
gboolean on_realize(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    auto* hook = static_cast<MessageBoxNaming::Hook*>(data);
    if (count == 0 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    // The handle is asked for on each call, since the native window need not exist yet when the
    // hook is installed.
    if (!GTK_IS_MESSAGE_DIALOG(object) || static_cast<void*>(object) != hook->box->GetHandle()) return TRUE;
    if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(object)))
        atk_object_set_name(accessible, hook->name.c_str());
    // TRUE keeps the hook installed; FALSE would make GLib drop it.
    return TRUE;
}

}  // namespace

MessageBoxNaming::MessageBoxNaming(wxMessageDialog& box, std::string name) : _hook(std::make_unique<Hook>()) {
    _hook->box = &box;
    _hook->name = std::move(name);
    _hook->signal = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    if (_hook->signal != 0) _hook->id = g_signal_add_emission_hook(_hook->signal, 0, on_realize, _hook.get(), nullptr);
}

MessageBoxNaming::~MessageBoxNaming() {
    if (_hook->id != 0) g_signal_remove_emission_hook(_hook->signal, _hook->id);
}

std::string message_box_accessible_name(wxMessageDialog& box) {
    auto* widget = static_cast<GtkWidget*>(box.GetHandle());
    if (!widget) return {};
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

}  // namespace quill::platform
