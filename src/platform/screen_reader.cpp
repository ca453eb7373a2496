#include "platform/screen_reader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <wx/stattext.h>
#include <wx/weakref.h>

#include <atk/atk.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/accessibility.h"

namespace quill::platform {
namespace {

// The accessibility bus launcher answers at once; one that does not must not
// hold up the window that asks.
constexpr int BUS_TIMEOUT_MS = 500;

// Texts that come within the screen reader's delay of each other: a window
// reports a command's result and its own refresh at once.
constexpr std::size_t LABELS = 4;

}  // namespace

namespace {

// The desktop's flag, where it can be read.
std::optional<bool> screen_reader_flag(GDBusConnection* session) {
    GError* error = nullptr;
    // No auto-start: where the accessibility bus is not running, no screen
    // reader is either.
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, BUS_TIMEOUT_MS, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const bool enabled = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
    return enabled;
}

// The screen readers known by their program's name.
constexpr std::array<std::string_view, 1> SCREEN_READERS = {"orca"};

bool is_screen_reader_process(guint32 pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(comm, name)) return false;
    return std::find(SCREEN_READERS.begin(), SCREEN_READERS.end(), name) != SCREEN_READERS.end();
}

// The accessibility bus, connected to once and kept: it is asked again at
// every announcement where the desktop's flag is off.
GDBusConnection* accessibility_bus(GDBusConnection* session) {
    static GDBusConnection* bus = nullptr;
    if (bus && !g_dbus_connection_is_closed(bus)) return bus;
    if (bus) g_clear_object(&bus);
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                    G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, BUS_TIMEOUT_MS, nullptr,
                                    &error);
    if (!reply) {
        g_clear_error(&error);
        return nullptr;
    }
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_variant_unref(reply);
    if (!bus) g_clear_error(&error);
    return bus;
}

// A screen reader started by hand leaves the desktop's flag off, but it is
// on the accessibility bus all the same, as every program that listens to
// the desktop's events is.
bool screen_reader_on_bus(GDBusConnection* session) {
    GDBusConnection* bus = accessibility_bus(session);
    if (!bus) return false;
    GError* error = nullptr;
    GVariant* names = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListNames", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, BUS_TIMEOUT_MS,
                                                  nullptr, &error);
    if (!names) {
        g_clear_error(&error);
        return false;
    }
    const char* own = g_dbus_connection_get_unique_name(bus);
    bool found = false;
    GVariantIter* iter = nullptr;
    g_variant_get(names, "(as)", &iter);
    const gchar* name = nullptr;
    while (!found && g_variant_iter_loop(iter, "&s", &name)) {
        // Each connection once, by its unique name.
        if (name[0] != ':' || (own && std::string_view(name) == own)) continue;
        GVariant* pid = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                                    g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"),
                                                    G_DBUS_CALL_FLAGS_NONE, BUS_TIMEOUT_MS, nullptr, &error);
        if (!pid) {
            g_clear_error(&error);
            continue;
        }
        guint32 process = 0;
        g_variant_get(pid, "(u)", &process);
        g_variant_unref(pid);
        found = is_screen_reader_process(process);
    }
    g_variant_iter_free(iter);
    g_variant_unref(names);
    return found;
}

}  // namespace

bool screen_reader_running() {
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!session) {
        g_clear_error(&error);
        return false;
    }
    const std::optional<bool> flag = screen_reader_flag(session);
    // Where the accessibility bus does not answer, no screen reader is on it.
    const bool running = flag && (*flag || screen_reader_on_bus(session));
    g_object_unref(session);
    return running;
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
        // It names no control: tied to the control made after it, it would be
        // read as that control's label, an old text long after it was told.
        names_no_control(label);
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
