// The keyboard road through the TADS dialogs, shown modally under the window
// manager with real key presses: the first focus once shown and not before,
// Tab through the fields to OK and Cancel, Space on a check box, Enter in a
// field leaving the dialog open, and Escape cancelling.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include "creator_ui/tads/dialogs.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"

namespace quill::creator_ui::tads {
namespace {

const std::vector<TadsRoom> ROOMS{{"hall", "Hall"}, {"kitchen", "Kitchen"}};

// A dialog, its controls in tab order from the first field to OK, its
// check box and a single-line field (null when it has none).
struct Made {
    wxDialog* dialog;
    std::vector<wxWindow*> tab_order;
    wxCheckBox* box;
    wxWindow* text_field;
};

struct DialogCase {
    const char* what;
    std::function<Made()> make;
    friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.what; }
};

Made with_buttons(wxDialog* dialog, std::vector<wxWindow*> fields, wxCheckBox* box, wxWindow* text_field) {
    // Cancel stands left of OK, and the keyboard goes as the eye does.
    fields.push_back(dialog->FindWindow(wxID_CANCEL));
    fields.push_back(dialog->FindWindow(wxID_OK));
    return {dialog, fields, box, text_field};
}

Made room() {
    auto* d = new TadsRoomDialog(nullptr, "Hall", "Wide.");
    return with_buttons(d, {d->name, d->description}, nullptr, d->name);
}
Made connection() {
    auto* d = new TadsConnectionDialog(nullptr, ROOMS);
    return with_buttons(d, {d->from_room, d->direction, d->to_room, d->two_way}, d->two_way, nullptr);
}
Made variable() {
    auto* d = new TadsVariableDialog(nullptr, "Lamp lit");
    return with_buttons(d, {d->name, d->initial}, d->initial, d->name);
}
Made search() {
    auto* d = new TadsSearchDialog(nullptr, {{"Room: Hall", TadsItemData("room", "hall")},
                                             {"Room: Kitchen", TadsItemData("room", "kitchen")}});
    return with_buttons(d, {d->results}, nullptr, nullptr);
}

// The control of `order` whose widget holds the focus of its window, or
// null. Asked of GTK: the toolkit does not report a choice focused, as the
// focus sits on the button inside it.
wxWindow* focused_of(const std::vector<wxWindow*>& order) {
    for (wxWindow* control : order) {
        GtkWidget* top = gtk_widget_get_toplevel(control->GetHandle());
        if (!GTK_IS_WINDOW(top) || !gtk_window_is_active(GTK_WINDOW(top))) continue;
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
        if (focus && (focus == control->GetHandle() || gtk_widget_is_ancestor(focus, control->GetHandle())))
            return control;
    }
    return nullptr;
}

// Steps run one after another inside the modal loop, each once its
// condition holds; a step whose condition does not come true in time fails
// the test and cancels the dialog.
class Script {
public:
    explicit Script(wxDialog* dialog) : _dialog(dialog) {}
    void then(std::string what, std::function<bool()> ready, std::function<void()> act) {
        _steps.push_back({std::move(what), std::move(ready), std::move(act)});
    }
    void start() { _next(); }

private:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void _next() {
        if (_steps.empty()) return;
        const auto timeout = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        testing_support::when_ready(
            [this, timeout] { return _steps.front().ready() || std::chrono::steady_clock::now() > timeout; },
            [this] {
                Step step = std::move(_steps.front());
                _steps.pop_front();
                if (!step.ready()) {
                    wxWindow* focus = wxWindow::FindFocus();
                    ADD_FAILURE() << "gave up waiting: " << step.what << "; the focus is on "
                                  << (focus ? focus->GetName().utf8_string() + " (" +
                                                  wxString(focus->GetClassInfo()->GetClassName()).utf8_string() + ")"
                                            : std::string("nothing"));
                    _steps.clear();
                    _dialog->EndModal(wxID_ABORT);
                    return;
                }
                step.act();
                _next();
            },
            std::chrono::seconds(6));
    }
    wxDialog* _dialog;
    std::deque<Step> _steps;
};

class TadsDialogKeys : public ::testing::TestWithParam<DialogCase> {};

TEST_P(TadsDialogKeys, FirstFocusTabSpaceEnterAndEscape) {
    Made made = GetParam().make();
    wxDialog* dialog = made.dialog;
    const std::vector<wxWindow*>& order = made.tab_order;
    wxWindow* first = order.front();

    // Queued focus must wait for the dialog to be shown.
    testing_support::pump_until([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_NE(focused_of(order), first) << "focus before the dialog was shown";

    Script script(dialog);
    bool first_focus = false;
    script.then("the first focus", [&] { return dialog->IsModal() && dialog->IsActive() && focused_of(order) == first; },
                [&] { first_focus = true; });
    std::vector<wxWindow*> reached{first};
    for (std::size_t i = 1; i <= order.size(); ++i) {
        // Round once: the last Tab comes back to the first field.
        wxWindow* expected = order[i % order.size()];
        script.then("Tab", [] { return true; }, [] { wxUIActionSimulator().Char(WXK_TAB); });
        script.then("Tab to the " + std::to_string(i % order.size()) + "th control",
                    [&, expected] { return focused_of(order) == expected; },
                    [&] { reached.push_back(focused_of(order)); });
    }
    bool ticked_before = false;
    if (made.box) {
        script.then("the check box", [&] { return dialog->IsActive(); }, [&] {
            ticked_before = made.box->GetValue();
            made.box->SetFocus();
        });
        script.then("Space", [&] { return focused_of(order) == made.box; }, [] { wxUIActionSimulator().Char(' '); });
        script.then("the box ticks", [&] { return made.box->GetValue() != ticked_before; }, [] {});
    }
    if (made.text_field) {
        // OK is the default button: Enter in a single-line field presses it,
        // and the entries as they stand pass its check.
        script.then("the text field", [] { return true; }, [&] { made.text_field->SetFocus(); });
        script.then("Enter", [&] { return focused_of(order) == made.text_field; },
                    [] { wxUIActionSimulator().Char(WXK_RETURN); });
    } else {
        script.then("Escape", [] { return true; }, [] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    }
    script.start();

    EXPECT_EQ(dialog->ShowModal(), made.text_field ? wxID_OK : wxID_CANCEL)
        << (made.text_field ? "Enter in a field presses OK" : "Escape cancels");
    EXPECT_TRUE(first_focus);
    std::vector<wxWindow*> expected_round = order;
    expected_round.push_back(first);
    EXPECT_EQ(reached, expected_round) << "Tab in table order, to OK and Cancel, then round";
    if (made.box) {
        EXPECT_NE(made.box->GetValue(), ticked_before) << "Space ticks the box";
    }
    dialog->Destroy();
    testing_support::pump_once();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TadsDialogKeys,
                         ::testing::Values(DialogCase{"room", room}, DialogCase{"connection", connection},
                                           DialogCase{"variable", variable}, DialogCase{"search", search}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quill::creator_ui::tads
