#include "platform/screen_reader.h"

#include <array>

#include <wx/stattext.h>
#include <wx/weakref.h>

#include <atk/atk.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

namespace quill::platform {
namespace {

// The accessibility bus launcher answers at once; one that does not must not
// hold up the window that asks.
constexpr int BUS_TIMEOUT_MS = 500;

// Texts that come within the screen reader's delay of each other: a window
// reports a command's result and its own refresh at once.
constexpr std::size_t LABELS = 4;

}  // namespace

bool screen_reader_running() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // No auto-start: where the accessibility bus is not running, no screen
    // reader is either.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, BUS_TIMEOUT_MS, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const bool enabled = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
    return enabled;
}

struct ScreenReaderNotice::Labels {
    void make();

    wxWeakRef<wxWindow> parent;
    bool made = false;
    std::array<wxWeakRef<wxStaticText>, LABELS> labels;
    std::size_t next = 0;
};

void ScreenReaderNotice::Labels::make() {
    if (made || !parent || parent->IsBeingDeleted()) return;
    made = true;
    for (wxWeakRef<wxStaticText>& slot : labels) {
        // Outside every sizer, a pixel in size, and transparent: still mapped
        // when shown, and so showing to a screen reader, but never seen over
        // the controls.
        auto* label =
            new wxStaticText(parent, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(1, 1), wxST_NO_AUTORESIZE);
        label->Hide();
        slot = label;
        auto* widget = static_cast<GtkWidget*>(label->GetHandle());
        if (!widget) continue;
        gtk_widget_set_opacity(widget, 0.0);
        if (AtkObject* accessible = gtk_widget_get_accessible(widget))
            atk_object_set_role(accessible, ATK_ROLE_NOTIFICATION);
    }
}

ScreenReaderNotice::ScreenReaderNotice(wxWindow* parent) : _labels(std::make_shared<Labels>()) {
    if (!parent) return;
    _labels->parent = parent;
    // Four more widgets made and named before a window first shows delay it,
    // and nothing is told before the loop runs. A parent that goes first
    // takes the call with it.
    parent->CallAfter([labels = std::weak_ptr<Labels>(_labels)] {
        if (const std::shared_ptr<Labels> alive = labels.lock()) alive->make();
    });
}

ScreenReaderNotice::~ScreenReaderNotice() {
    for (wxWeakRef<wxStaticText>& slot : _labels->labels) {
        wxStaticText* label = slot;
        if (label && !label->IsBeingDeleted()) label->Destroy();
    }
}

void ScreenReaderNotice::show(const std::string& text) {
    _labels->make();
    for (wxWeakRef<wxStaticText>& slot : _labels->labels) {
        wxStaticText* label = slot;
        if (label && !label->IsBeingDeleted()) label->Hide();
    }
    if (text.empty()) return;
    wxStaticText* label = _labels->labels[_labels->next];
    _labels->next = (_labels->next + 1) % LABELS;
    if (!label || label->IsBeingDeleted()) return;
    // The text as it is: an ampersand is no mnemonic here.
    label->SetLabelText(wxString::FromUTF8(text));
    label->Show();
}

}  // namespace quill::platform
