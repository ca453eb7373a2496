// The keyboard road through the TADS object, character, topic, door and
// timed event dialogs and the build results, shown modally under the window
// manager with real key presses: the first focus once shown, Tab from top to
// bottom to OK and Cancel and round, and a count typed into the spin field
// reaching values() when OK is pressed from the keyboard.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include "creator_ui/tads/build_results.h"
#include "creator_ui/tads/dialogs.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"

namespace quill::creator_ui::tads {
namespace {

const std::vector<TadsRoom> ROOMS{{"hall", "Hall"}, {"kitchen", "Kitchen"}};

// A dialog and its controls in tab order from the first field to OK.
struct Made {
    wxDialog* dialog;
    std::vector<wxWindow*> tab_order;
};

struct DialogCase {
    const char* what;
    std::function<Made()> make;
    friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.what; }
};

Made with_buttons(wxDialog* dialog, std::vector<wxWindow*> fields) {
    // Cancel stands left of OK, and the keyboard goes as the eye does.
    if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL)) fields.push_back(cancel);
    fields.push_back(dialog->FindWindow(wxID_OK));
    return {dialog, fields};
}

Made object() {
    auto* d = new TadsObjectDialog(nullptr, ROOMS, "Lamp", "Brass.");
    return with_buttons(d, {d->name, d->description, d->location, d->portable, d->object_kind, d->openable,
                            d->initially_open});
}
Made actor() {
    auto* d = new TadsActorDialog(nullptr, ROOMS, "Tom");
    return with_buttons(d, {d->name, d->description, d->greeting, d->response, d->location});
}
Made topic() {
    auto* d = new TadsTopicDialog(nullptr, {{"tom", "Tom"}}, "tom", "boat", "Leaks.");
    return with_buttons(d, {d->actor, d->kind, d->keywords, d->response});
}
Made door() {
    auto* d = new TadsDoorDialog(nullptr, ROOMS, {{"key", "Key"}});
    return with_buttons(d, {d->name, d->room_a, d->room_b, d->direction_a, d->direction_b, d->locked, d->key,
                            d->open});
}
Made event() {
    auto* d = new TadsEventDialog(nullptr, {{"lit", "Lit"}});
    return with_buttons(d, {d->name, d->turns, d->message, d->variable, d->operation});
}
Made build_results() {
    auto* d = new TadsBuildResultsDialog(nullptr, "TADS build failed", "Failed.",
                                         {{"error", "syntax error", "game.t", 3}}, "game.t(3): error: syntax error");
    return with_buttons(d, {d->problems, d->raw_output});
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

class TadsItemDialogKeys : public ::testing::TestWithParam<DialogCase> {};

TEST_P(TadsItemDialogKeys, FirstFocusAndTabFromTopToBottom) {
    Made made = GetParam().make();
    wxDialog* dialog = made.dialog;
    const std::vector<wxWindow*>& order = made.tab_order;
    Script script(dialog);
    bool first_focus = false;
    script.then("the first focus",
                [&] { return dialog->IsModal() && dialog->IsActive() && focused_of(order) == order.front(); },
                [&] { first_focus = true; });
    std::vector<wxWindow*> reached{order.front()};
    for (std::size_t i = 1; i <= order.size(); ++i) {
        wxWindow* expected = order[i % order.size()];
        script.then("Tab", [] { return true; }, [] { wxUIActionSimulator().Char(WXK_TAB); });
        script.then("Tab to control " + std::to_string(i % order.size()),
                    [&, expected] { return focused_of(order) == expected; },
                    [&] { reached.push_back(focused_of(order)); });
    }
    script.then("the end", [] { return true; }, [&] { dialog->EndModal(wxID_CANCEL); });
    script.start();
    dialog->ShowModal();
    EXPECT_TRUE(first_focus);
    std::vector<wxWindow*> expected_round = order;
    expected_round.push_back(order.front());
    EXPECT_EQ(reached, expected_round) << "Tab in row order, to OK and Cancel, then round";
    dialog->Destroy();
    testing_support::pump_once();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TadsItemDialogKeys,
                         ::testing::Values(DialogCase{"object", object}, DialogCase{"character", actor},
                                           DialogCase{"topic", topic}, DialogCase{"door", door},
                                           DialogCase{"event", event}, DialogCase{"build_results", build_results}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(TadsEventDialogKeys, ATypedCountReachesValuesThroughOkByTabAndSpace) {
    auto* dialog = new TadsEventDialog(nullptr, {{"lit", "Lit"}});
    const std::vector<wxWindow*> order = with_buttons(dialog, {dialog->name, dialog->turns, dialog->message,
                                                               dialog->variable, dialog->operation})
                                             .tab_order;
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    Script script(dialog);
    script.then("the first focus", [&] { return dialog->IsActive() && focused_of(order) == dialog->name; },
                [] { wxUIActionSimulator().Text("Bell rings"); });
    script.then("the name typed", [&] { return dialog->name->GetValue() == "Bell rings"; },
                [] { wxUIActionSimulator().Char(WXK_TAB); });
    // Tab into the spin field selects what it holds, so typing replaces it.
    script.then("the spin field", [&] { return focused_of(order) == dialog->turns; },
                [] { wxUIActionSimulator().Text("250"); });
    script.then("the count typed", [&] { return dialog->turns->GetTextValue() == "250"; }, [&] {
        // Past Cancel, which stands before OK.
        for (int i = 0; i < 5; ++i) wxUIActionSimulator().Char(WXK_TAB);
    });
    script.then("OK", [&] { return focused_of(order) == ok; }, [] { wxUIActionSimulator().Char(' '); });
    script.start();
    EXPECT_EQ(dialog->ShowModal(), wxID_OK) << "Space on OK";
    const TadsEvent event = dialog->values();
    EXPECT_EQ(event.name, "Bell rings");
    EXPECT_EQ(event.turns, 250);
    dialog->Destroy();
    testing_support::pump_once();
}

}  // namespace
}  // namespace quill::creator_ui::tads
