// The random destination editor, the choice details dialog and the random
// choice dialog under the toolkit.
#include "creator_ui/gamebook/choice_dialog.h"
#include "creator_ui/gamebook/random_choice_dialog.h"
#include "creator_ui/gamebook/random_destination_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "creator_ui/gamebook/advanced_dialogs.h"
#include "creator_ui/gamebook/passage_dialog.h"
#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "support/event_loop.h"
#include "support/message_boxes.h"
#include "support/owner_frame.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::ExpectDialog;
using testing_support::when_ready;
using Clock = std::chrono::steady_clock;

std::string atk_name(GtkWidget* widget) {
    // Either the accessible object or its name may be null, and a std::string must not be built
    // from a null pointer, so both cases give an empty name.
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

// The accessible names of every widget in widget that takes the focus.
void focusable_names(GtkWidget* widget, std::vector<std::string>& out) {
    // The widget comes before its children. One without an accessible name adds an empty string,
    // so a nameless focusable part fails the comparison instead of going unnoticed.
    if (gtk_widget_get_can_focus(widget)) out.push_back(atk_name(widget));
    if (!GTK_IS_CONTAINER(widget)) return;
    // gtk_container_forall also visits internal children, such as the button inside a combo box,
    // which gtk_container_foreach leaves out. The lambda captures nothing so that it can serve as
    // a C callback, and the output vector travels through the data pointer.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { focusable_names(child, *static_cast<std::vector<std::string>*>(data)); },
        &out);
}

// Whether control's widget, or one inside it, holds its window's focus:
// asked of GTK, as the focus of a choice sits on the button inside it.
bool has_focus(wxWindow* control) {
    GtkWidget* top = gtk_widget_get_toplevel(control->GetHandle());
    // A GTK window remembers its focus widget while another window is active, so without this test
    // a dialog behind the editor would still seem to have the focus.
    if (!GTK_IS_WINDOW(top) || !gtk_window_is_active(GTK_WINDOW(top))) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    // gtk_widget_is_ancestor is false for a widget and itself, hence the separate comparison.
    return focus && (focus == control->GetHandle() || gtk_widget_is_ancestor(focus, control->GetHandle()));
}

// The words are those of the expected rows below. A class not listed gives "other", which no row
// uses, so it appears as a mismatch.
const char* kind_of(wxWindow* w) {
    if (dynamic_cast<wxStaticText*>(w)) return "label";
    if (dynamic_cast<wxChoice*>(w)) return "choice";
    if (dynamic_cast<wxSpinCtrl*>(w)) return "spin";
    if (dynamic_cast<wxTextCtrl*>(w)) return "text";
    if (dynamic_cast<wxListBox*>(w)) return "list";
    if (dynamic_cast<wxCheckBox*>(w)) return "check box";
    if (dynamic_cast<wxButton*>(w)) return "button";
    return "other";
}

// Runs the handlers before it returns. If the button opens a modal dialog, click comes back only
// after that dialog has closed, so anything to be done inside it must be armed first.
void click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The rows are taken as UTF-8 so that the dash between title and percentage compares byte for byte
// with the expected text.
std::vector<std::string> rows_of(const wxListBox* list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i).utf8_string());
    return rows;
}

// The tests pick passages by position: 0 is Shore, 1 Cave, 2 River and 3 the tower with blanks in
// its title.
GamebookProject sample_project() {
    GamebookProject p{.root = "/tmp/book", .title = "Sample"};
    p.variables = {{.name = "gold"}};
    p.items = {{.name = "lamp"}, {.name = "key"}};
    // A title with blanks around it, as a hand-edited file may hold.
    p.passages = {{.id = "p-shore", .title = "Shore"},
                  {.id = "p-cave", .title = "Cave"},
                  {.id = "p-river", .title = "River"},
                  {.id = "p-tower", .title = " Tower "}};
    return p;
}

// Adds up to the 100 that the editor's OK demands, so it serves wherever a valid set of
// destinations is needed.
const std::vector<RandomOutcome> SIXTY_FORTY = {{"p-cave", 60}, {"p-river", 40}};

using testing_support::BoxCatcher;

// Steps run one after another inside the modal loops, each once its
// condition holds; a step that does not come true in time fails the test
// and ends the dialog.
class Script {
public:
    // Keeps a plain pointer: the dialog must outlive the script, and the script must outlive
    // ShowModal, since the armed callbacks refer back to it.
    explicit Script(wxDialog* dialog) : _dialog(dialog) {}
    // Only queues the step. Without an action the step is a pure wait, which holds back those
    // after it until its condition is true.
    void then(std::string what, std::function<bool()> ready, std::function<void()> act = [] {}) {
        _steps.push_back({std::move(what), std::move(ready), std::move(act)});
    }
    // Called once the steps are queued and before ShowModal; with an empty queue it arms nothing.
    void start() { _next(); }

private:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Arms the front step alone. Its callback arms the one after it, so the steps run in the order
    // they were queued even across nested modal loops.
    void _next() {
        if (_steps.empty()) return;
        // This deadline lies below the 11 seconds handed to when_ready, so a stuck step reaches
        // the branch that reports it by name.
        const auto timeout = Clock::now() + std::chrono::seconds(10);
        when_ready([this, timeout] { return _steps.front().ready() || Clock::now() > timeout; },
                   [this] {
                       // Taken out of the queue before anything else runs, because the next step's
                       // condition looks at the front of the queue.
                       Step step = std::move(_steps.front());
                       _steps.pop_front();
                       // The wait also ends at the deadline, so the condition is asked once more
                       // to tell the two apart. A condition must therefore bear being called again
                       // after it has been true.
                       if (!step.ready()) {
                           ADD_FAILURE() << "gave up waiting: " << step.what;
                           _steps.clear();
                           // An open editor has a modal loop inside the dialog's own, so it is
                           // ended first; otherwise the outer loop could not return.
                           if (auto* editor = testing_support::shown_window<RandomOutcomeDialog>())
                               editor->EndModal(wxID_ABORT);
                           if (_dialog->IsModal()) _dialog->EndModal(wxID_ABORT);
                           return;
                       }
                       // The next step is armed first: this one may open a
                       // modal loop of its own, inside which the next runs.
                       _next();
                       // The next step's ten seconds are already running, so the time this action
                       // takes counts against them.
                       step.act();
                   },
                   std::chrono::seconds(11));
    }
    wxDialog* _dialog;
    std::deque<Step> _steps;
};

struct Row {
    const char* kind;
    const char* name;
};

// Every child of panel wholly inside it and at least as tall as it asks.
void expect_nothing_cut(wxWindow* panel) {
    // A child's rectangle is relative to its parent, so the panel's client area is taken as a
    // rectangle starting at 0, 0.
    const wxRect inside(panel->GetClientSize());
    for (wxWindow* child : panel->GetChildren()) {
        SCOPED_TRACE(child->GetName().utf8_string());
        EXPECT_TRUE(inside.Contains(child->GetRect())) << "within the panel";
        // Only the height is compared with the best size; a child narrower than it would like
        // still passes.
        EXPECT_GE(child->GetSize().GetHeight(), child->GetBestSize().GetHeight());
    }
}

// Title, name, the size (taller only where the contents need it, which
// the random choice may at the system's font), one panel and the panel's
// children in order, each named over ATK, every focusable part of a control
// by its name; nothing cut, shown or not.
void expect_layout(wxDialog& dialog, const char* title, const char* panel_name, wxSize size,
                   const std::vector<Row>& rows, bool may_grow = false) {
    EXPECT_EQ(dialog.GetTitle().utf8_string(), title);
    EXPECT_EQ(dialog.GetName().utf8_string(), title);
    EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog.GetHandle())), title);
    // The width must match exactly even where may_grow lets the height exceed the given size.
    EXPECT_EQ(dialog.GetSize().GetWidth(), size.GetWidth());
    if (may_grow)
        EXPECT_GE(dialog.GetSize().GetHeight(), size.GetHeight());
    else
        EXPECT_EQ(dialog.GetSize().GetHeight(), size.GetHeight());
    // Kept from before the dialog is shown, to notice if showing it changes the size.
    const wxSize made = dialog.GetSize();
    EXPECT_EQ(dialog.GetMinSize(), wxDefaultSize) << "not fitted";
    // A failed ASSERT leaves only this helper; the calling test goes on with its next dialog.
    ASSERT_EQ(dialog.GetChildren().size(), 1u);
    auto* panel = dynamic_cast<wxPanel*>(dialog.GetChildren().front());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName().utf8_string(), panel_name);
    const wxWindowList& children = panel->GetChildren();
    // Guards the indexing of rows in the loop below.
    ASSERT_EQ(children.size(), rows.size());
    std::size_t i = 0;
    for (wxWindow* child : children) {
        const Row& row = rows[i++];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(kind_of(child), row.kind);
        EXPECT_EQ(child->GetName().utf8_string(), row.name);
        if (std::string(row.kind) == "label") {
            // A label is heard as the text it shows.
            EXPECT_EQ(atk_name(static_cast<GtkWidget*>(child->GetHandle())), child->GetLabel().utf8_string());
            continue;
        }
        // Inner parts count too, such as the button inside a choice, and an empty list would let
        // the loop pass with nothing checked.
        std::vector<std::string> names;
        focusable_names(static_cast<GtkWidget*>(child->GetHandle()), names);
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) EXPECT_EQ(name, row.name);
    }
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    expect_nothing_cut(panel);
    dialog.Show();
    // The window appears on screen only once events are handled, and the positions are checked a
    // second time after that.
    ASSERT_TRUE(testing_support::pump_until([&] { return dialog.IsShownOnScreen(); }));
    EXPECT_EQ(dialog.GetSize(), made) << "shown";
    expect_nothing_cut(panel);
    // Takes the dialog off the screen again, so that it does not stand beside the next one under
    // test.
    dialog.Hide();
}

using GamebookChoiceDialogs = testing_support::OwnerFrameTest;

// Puts the three dialogs through expect_layout, the choice dialog twice: once for a new choice and
// once for a stored one.
TEST_F(GamebookChoiceDialogs, AreTitledSizedUnfittedAndNameEveryControlOverAtk) {
    const GamebookProject project = sample_project();
    {
        SCOPED_TRACE("random destinations");
        RandomOutcomeDialog dialog(owner, project, SIXTY_FORTY);
        // Before it is shown: GTK selects the first row of a list that
        // takes the focus, which loads that row.
        EXPECT_EQ(dialog.weight->GetMin(), 1);
        EXPECT_EQ(dialog.weight->GetMax(), 100);
        // The starting percentage of a new row, as long as no existing row has been loaded into
        // the controls.
        EXPECT_EQ(dialog.weight->GetValue(), 50);
        expect_layout(dialog, "Random destinations", "Random destination editor", wxSize(700, 540),
                      {{"label", "Random destination instructions"},
                       {"label", "Random destinations"},
                       {"list", "Random destination list"},
                       {"label", "Destination passage"},
                       {"choice", "Destination passage for random outcome"},
                       {"label", "Percentage"},
                       {"spin", "Random destination percentage"},
                       {"button", "Add random destination"},
                       {"button", "Update selected random destination"},
                       {"button", "Delete selected random destination"},
                       {"label", "Total random destination percentage"},
                       // The button row puts Cancel first, as GTK places it.
                       {"button", "Cancel"},
                       {"button", "OK"}});
    }
    // Serves both adding and editing, so the two must have the same children in the same order.
    // The condition and effect lists have no label before them and depend on their own names.
    const std::vector<Row> choice_rows = {{"label", "Choice text"},
                                          {"text", "Choice text"},
                                          {"label", "Choice destination type"},
                                          {"choice", "Choice destination type"},
                                          {"label", "Single destination passage"},
                                          {"choice", "Single destination passage"},
                                          {"list", "Choice conditions"},
                                          {"button", "Add condition"},
                                          {"button", "Edit condition"},
                                          {"button", "Delete condition"},
                                          {"list", "Choice effects"},
                                          {"button", "Add effect"},
                                          {"button", "Edit effect"},
                                          {"button", "Delete effect"},
                                          {"button", "Edit random destinations"},
                                          {"check box", "Choice can be used only once"},
                                          {"label", "Replacement choice text after use, optional"},
                                          {"text", "Replacement choice text after use, optional"},
                                          {"label", "Replacement destination"},
                                          {"choice", "Replacement destination"},
                                          {"label", "Choice logic help"},
                                          {"button", "Cancel"},
                                          {"button", "OK"}};
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "choice details, editing" : "choice details, adding");
        // The edited choice has a text of 300 characters, so a dialog that widened with its
        // contents would miss the exact width.
        std::unique_ptr<ChoiceDialog> dialog(
            editing ? new ChoiceDialog(owner, project,
                                       GamebookChoice{.text = std::string(300, 'x'), .random_outcomes = SIXTY_FORTY})
                    : new ChoiceDialog(owner, project));
        expect_layout(*dialog, "Choice details", "Choice details", wxSize(780, 790), choice_rows);
    }
    {
        SCOPED_TRACE("random choice");
        // The one dialog that may be taller than its given size, as the last argument allows.
        RandomChoiceDialog dialog(owner, project);
        expect_layout(dialog, "Add random choice", "Random choice details", wxSize(620, 260),
                      {{"label", "Choice text"},
                       {"text", "Random choice text"},
                       {"label", "Random choice instructions"},
                       {"button", "Edit random destinations"},
                       {"label", "Random destination summary"},
                       {"button", "Cancel"},
                       {"button", "OK"}},
                      true);
        // What the summary says while there are no destinations, so the label is not left blank.
        EXPECT_EQ(dialog.summary->GetLabel(), "No random destinations added yet.");
    }
}

// Calls the editor's handlers directly, one after another on the same dialog, so each step builds
// on the rows and the selection left by the one before.
TEST_F(GamebookChoiceDialogs, TheEditorChangesOnlyItsOwnRowsAndLoadsWhatTheUserSelects) {
    const GamebookProject project = sample_project();
    // Holds two rows the controls cannot show as they are: a passage the project lacks and a
    // weight below the spin control's range.
    const std::vector<RandomOutcome> given = {{"p-cave", 60}, {"p-gone", 30}, {"p-river", -5}};
    RandomOutcomeDialog dialog(owner, project, given);
    BoxCatcher boxes;
    EXPECT_EQ(rows_of(dialog.list), (std::vector<std::string>{"Cave \u2014 60 percent", "Missing passage \u2014 30 percent",
                                                              "River \u2014 -5 percent"}));
    // 60 and 30 make 90: the row of -5 adds nothing to the total, though the list still shows its
    // stored figure.
    EXPECT_EQ(dialog.total->GetLabel(), "Total percentage: 90 percent");
    EXPECT_EQ(dialog.list->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dialog.target->GetCount(), 4u);
    EXPECT_EQ(dialog.target->GetSelection(), 0);

    // Selecting from code sends no event, so the handler that loads the row into the controls is
    // called separately.
    dialog.list->SetSelection(1);
    dialog._selected();
    EXPECT_EQ(dialog.target->GetSelection(), wxNOT_FOUND) << "a missing passage shows none, not the one before";
    EXPECT_EQ(dialog.target->GetName(), "Destination passage for random outcome, The destination passage is "
                                        "missing. Choose a passage; until then it stays missing.");
    EXPECT_EQ(dialog.weight->GetValue(), 30);
    // With no passage picked, the update keeps the row's old target and writes only the weight,
    // here the same 30.
    dialog._update();
    EXPECT_EQ(dialog.outcomes[1], (RandomOutcome{"p-gone", 30})) << "it stays missing until a passage is picked";
    dialog.list->SetSelection(2);
    dialog._selected();
    EXPECT_EQ(dialog.target->GetStringSelection(), "River");
    EXPECT_EQ(dialog.target->GetName(), "Destination passage for random outcome");
    EXPECT_EQ(dialog.weight->GetValue(), 1) << "the spin control holds 1 to 100";
    EXPECT_EQ(dialog.outcomes[2].weight, -5) << "the row keeps its stored weight";

    // The title with blanks around it is still a destination.
    dialog.target->SetSelection(3);
    // Position 3 and 25 percent replace the third row, so the stored -5 disappears only now,
    // through an explicit update.
    dialog.weight->SetValue(25);
    dialog._update();
    EXPECT_EQ(dialog.list->GetSelection(), 2);
    // Each addition appends a row with what the controls show and selects it, so the selection
    // goes from 2 to 3 to 4. The same passage may appear more than once.
    dialog._add();
    dialog._add();
    EXPECT_EQ(dialog.list->GetSelection(), 4);
    EXPECT_EQ(dialog.outcomes, (std::vector<RandomOutcome>{
                                   {"p-cave", 60}, {"p-gone", 30}, {"p-tower", 25}, {"p-tower", 25}, {"p-tower", 25}}));
    EXPECT_EQ(dialog.list->GetString(4).utf8_string(), " Tower  \u2014 25 percent");
    // 60 + 30 + 3 × 25 = 165. Going beyond 100 is allowed while editing and is judged only at OK.
    EXPECT_EQ(dialog.total->GetLabel(), "Total percentage: 165 percent");
    EXPECT_TRUE(boxes.shown.empty());

    // A double click is "Update selected" with what the controls show.
    dialog.list->SetSelection(1);
    // The controls are set to differ from row 1, which holds the missing passage at 30 percent.
    // Had the double click loaded the row first, the result would not be Shore at 77.
    dialog.target->SetSelection(0);
    dialog.weight->SetValue(77);
    wxCommandEvent double_click(wxEVT_LISTBOX_DCLICK, dialog.list->GetId());
    double_click.SetEventObject(dialog.list);
    double_click.SetInt(1);
    dialog.list->GetEventHandler()->ProcessEvent(double_click);
    EXPECT_EQ(dialog.list->GetString(1).utf8_string(), "Shore \u2014 77 percent");
    EXPECT_EQ(dialog.list->GetSelection(), 1);

    // Rebuilding the list without naming a row leaves nothing selected, which is the state the
    // next two calls need.
    dialog._refresh();
    dialog._update();
    dialog._remove();
    // One box for two calls: the update asks for a selection, while the removal returns in
    // silence.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "Select a random destination to update.");
    EXPECT_EQ(boxes.shown[0].title, "Random destination");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_INFORMATION);
    EXPECT_EQ(dialog.outcomes.size(), 5u) << "deleting with nothing selected does nothing";
    // The caller's rows are unchanged after all of this, so the dialog has been working on its own
    // copy.
    EXPECT_EQ(given, (std::vector<RandomOutcome>{{"p-cave", 60}, {"p-gone", 30}, {"p-river", -5}}));
}

// After a deletion the selection stays at the same position, now taken by the following row, so
// repeated deletions need no new selection.
TEST_F(GamebookChoiceDialogs, DeletingSelectsTheRowInThePlaceOrTheNewLast) {
    const GamebookProject project = sample_project();
    const std::vector<RandomOutcome> three = {{"p-shore", 20}, {"p-cave", 30}, {"p-river", 50}};
    // Of three rows, removing row 1 selects row 1 again, the former row 2. Removing row 2 leaves
    // two rows, so the selection drops to 1, the new last. Removing the only row selects nothing.
    const struct {
        const char* what;
        std::vector<RandomOutcome> rows;
        int removed;
        int selected;
        std::vector<RandomOutcome> left;
    } cases[] = {
        {"the middle", three, 1, 1, {{"p-shore", 20}, {"p-river", 50}}},
        {"the last", three, 2, 1, {{"p-shore", 20}, {"p-cave", 30}}},
        {"the only", {{"p-cave", 100}}, 0, wxNOT_FOUND, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RandomOutcomeDialog dialog(owner, project, c.rows);
        dialog.list->SetSelection(c.removed);
        dialog._remove();
        EXPECT_EQ(dialog.outcomes, c.left);
        EXPECT_EQ(dialog.list->GetSelection(), c.selected);
        // List and stored rows must stay equally long, as a list position is used as an index into
        // the outcomes.
        EXPECT_EQ(dialog.list->GetCount(), c.left.size());
    }
}

// Without passages the destination list is empty, so an addition has no target to take and asks
// for one.
TEST_F(GamebookChoiceDialogs, TheEditorOfABookWithoutPassagesAddsNothing) {
    const GamebookProject project{.root = "/tmp/empty"};
    RandomOutcomeDialog dialog(owner, project, {{"p-cave", 100}});
    BoxCatcher boxes;
    EXPECT_EQ(dialog.target->GetCount(), 0u);
    EXPECT_EQ(dialog.target->GetSelection(), wxNOT_FOUND);
    dialog._add();
    dialog.list->SetSelection(0);
    // The row already has a target, if a missing one, so it is kept and no box appears. The single
    // box counted below comes from the addition.
    dialog._update();
    ASSERT_EQ(boxes.shown.size(), 1u) << "updating without a destination says nothing";
    EXPECT_EQ(boxes.shown[0].message, "Choose a destination passage.");
    EXPECT_EQ(boxes.shown[0].title, "Random destination");
    EXPECT_EQ(dialog.outcomes, (std::vector<RandomOutcome>{{"p-cave", 100}}));
    EXPECT_EQ(dialog.list->GetString(0).utf8_string(), "Missing passage \u2014 100 percent");
}

// Enter on OK once it holds the focus, then `then`.
void enter_on_ok(wxDialog& dialog, std::function<void()> then) {
    auto* ok = dialog.FindWindow(wxID_OK);
    when_ready(
        [&dialog, ok] {
            // Asked again at each poll, because the key goes to whichever window has the focus
            // when it is sent.
            if (wxWindow::FindFocus() != ok) ok->SetFocus();
            return dialog.IsActive() && wxWindow::FindFocus() == ok;
        },
        [then] {
            // The key is only sent here and may not have been handled when then runs, so callers
            // wait for its effect in another when_ready.
            wxUIActionSimulator().Char(WXK_RETURN);
            then();
        });
}

// Ends dialog with wxID_ABORT should it still be open once `then` ran.
void then_closed(wxDialog& dialog) {
    // The weak reference turns null when the dialog is destroyed, so the later polls can ask
    // without touching a dead window. Both lambdas hold copies, since this function returns at
    // once.
    wxWeakRef<wxDialog> open(&dialog);
    when_ready([open] { return !open || !open->IsModal(); },
               [open] {
                   // wxID_ABORT differs from the wxID_OK the tests expect, so a second refusal
                   // ends as a failed comparison instead of a loop that never returns.
                   if (open && open->IsModal()) open->EndModal(wxID_ABORT);
               });
}

// Each case is refused once, mended inside the still open dialog and then accepted, so both
// outcomes of the check are seen on the same dialog.
TEST_F(GamebookChoiceDialogs, EnterOnTheEditorsOkRefusesUntilThereAreRowsTotalling100) {
    const GamebookProject project = sample_project();
    const struct {
        const char* what;
        std::vector<RandomOutcome> given;
        const char* message;
        std::function<void(RandomOutcomeDialog&)> mend;
        std::vector<RandomOutcome> accepted;
    } cases[] = {
        {"no rows", {}, "Add at least one random destination.",
         [](RandomOutcomeDialog& d) {
             // Position 1 is Cave, and one row of 100 percent is already a complete set.
             d.target->SetSelection(1);
             d.weight->SetValue(100);
             d._add();
         },
         {{"p-cave", 100}}},
        {"60 and 50", {{"p-cave", 60}, {"p-river", 50}},
         "Random destination percentages must total 100. They currently total 110.",
         [](RandomOutcomeDialog& d) {
             d.list->SetSelection(1);
             // Loads River into the controls before the weight is changed. Without it the target
             // would still be Shore, the entry preselected at opening, and the update would write
             // that into the row.
             d._selected();
             d.weight->SetValue(40);
             d._update();
         },
         SIXTY_FORTY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RandomOutcomeDialog dialog(owner, project, c.given);
        BoxCatcher boxes;
        bool kept_open = false;
        when_ready([&] { return dialog.IsModal() && dialog.IsActive(); }, [&] {
            enter_on_ok(dialog, [&] {
                when_ready([&] { return !boxes.shown.empty(); }, [&] {
                    kept_open = dialog.IsModal() && dialog.IsShown();
                    c.mend(dialog);
                    enter_on_ok(dialog, [&] { then_closed(dialog); });
                });
            });
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The 110 in the second message is 60 + 50, the total of the rows as given.
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_EQ(boxes.shown[0].title, "Random destinations");
        // These refusals carry the information icon, unlike a refused OK in the choice dialogs,
        // which shows the error icon.
        EXPECT_TRUE(boxes.shown[0].style & wxICON_INFORMATION);
        EXPECT_TRUE(boxes.shown[0].parent_open);
        EXPECT_TRUE(kept_open);
        EXPECT_EQ(dialog.outcomes, c.accepted);
    }
}

// Changing the destination type only enables and disables controls. Everything entered for the
// other types is kept, so switching back loses nothing.
TEST_F(GamebookChoiceDialogs, TheDestinationModeEnablesItsControlsAndClearsNothing) {
    const GamebookProject project = sample_project();
    const struct {
        const char* what;
        std::optional<GamebookChoice> given;
        // Position 0 is a single passage, 1 a return to the previous one and 2 random
        // destinations. The second case holds both a return and random destinations, and the
        // return decides.
        int mode;
    } cases[] = {
        {"a new choice", std::nullopt, 0},
        {"a return carrying random destinations",
         GamebookChoice{.text = "Back", .random_outcomes = SIXTY_FORTY, .return_previous = true}, 1},
        {"random destinations", GamebookChoice{.text = "Dive", .target = "p-river", .random_outcomes = SIXTY_FORTY},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChoiceDialog dialog(owner, project, c.given);
        EXPECT_EQ(dialog.route_mode->GetSelection(), c.mode);
        // Remembered before any change; disabling the list must not move its selection.
        const int target = dialog.target->GetSelection();
        // Begins and ends with the stored type and passes through all three between. The last case
        // runs 2, 0, 1, 2, 2, which also covers choosing the type already shown.
        for (int mode : {c.mode, 0, 1, 2, c.mode}) {
            SCOPED_TRACE(mode);
            dialog.route_mode->SetSelection(mode);
            // As the user's choice arrives.
            wxCommandEvent chosen(wxEVT_CHOICE, dialog.route_mode->GetId());
            chosen.SetEventObject(dialog.route_mode);
            chosen.SetInt(mode);
            dialog.route_mode->GetEventHandler()->ProcessEvent(chosen);
            EXPECT_EQ(dialog.target->IsEnabled(), mode == 0);
            EXPECT_EQ(dialog.random_button->IsEnabled(), mode == 2);
            // These controls apply to every destination type, so no change of type may disable
            // them.
            for (wxWindow* always : std::vector<wxWindow*>{dialog.text, dialog.route_mode, dialog.condition_list,
                                                           dialog.effect_list, dialog.once, dialog.replacement_text,
                                                           dialog.replacement_target})
                EXPECT_TRUE(always->IsEnabled()) << always->GetName();
            EXPECT_EQ(dialog.target->GetSelection(), target);
            EXPECT_EQ(dialog.random_outcomes, c.given ? c.given->random_outcomes : std::vector<RandomOutcome>{});
        }
    }
}

// A choice may point to a passage that no longer exists. Preselecting some other passage would
// redirect it at the next OK without the user noticing, so the old target is kept and the gap is
// stated.
TEST_F(GamebookChoiceDialogs, AMissingDestinationIsSaidAndKeptUntilOneIsPicked) {
    const GamebookProject project = sample_project();
    const GamebookChoice gone{.text = "Onward", .target = "p-gone"};
    {
        ChoiceDialog dialog(owner, project, gone);
        // Without this, the list's first passage would look like the stored destination.
        EXPECT_EQ(dialog.target->GetSelection(), wxNOT_FOUND) << "no passage is offered in its place";
        ASSERT_NE(dialog.missing_note, nullptr);
        EXPECT_EQ(dialog.missing_note->GetLabel().utf8_string(), ChoiceDialog::MISSING_DESTINATION);
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog.target->GetHandle())),
                  "Single destination passage, " + std::string(ChoiceDialog::MISSING_DESTINATION));
        EXPECT_EQ(dialog.value().target, "p-gone") << "OK without a pick keeps it missing";
        dialog.target->SetSelection(1);
        // The dialog learns of the pick from this event, which SetSelection does not send.
        // Afterwards the accessible name must no longer carry the warning.
        wxCommandEvent chosen(wxEVT_CHOICE, dialog.target->GetId());
        chosen.SetEventObject(dialog.target);
        chosen.SetInt(1);
        dialog.target->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_EQ(dialog.value().target, "p-cave");
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog.target->GetHandle())), "Single destination passage");
    }
    ChoiceDialog present(owner, project, GamebookChoice{.text = "On", .target = "p-river"});
    // The note exists only where a destination is missing, so other code has to allow for a null
    // pointer here.
    EXPECT_EQ(present.missing_note, nullptr);
    EXPECT_EQ(present.target->GetSelection(), 2);
}

TEST_F(GamebookChoiceDialogs, TheRandomEditorsOkAloneReplacesTheOutcomesAndItsButtonGetsTheFocusBack) {
    const GamebookProject project = sample_project();
    // The same edits are made in the editor both times, so the difference in the result comes from
    // the closing button alone.
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(answer == wxID_OK ? "OK" : "Cancel");
        ChoiceDialog dialog(owner, project, GamebookChoice{.text = "Dive", .random_outcomes = SIXTY_FORTY});
        Clock::time_point closed{};
        Script script(&dialog);
        // Waits for the dialog's own first focus, so that it does not arrive late and take the
        // focus from the button.
        script.then("the first focus on the choice text",
                    [&] { return dialog.IsModal() && dialog.IsActive() && has_focus(dialog.text); },
                    [&] { dialog.random_button->SetFocus(); });
        // Away from the text first, so that only the dialog's own request
        // can bring the focus back there.
        script.then("the focus on the button",
                    [&] {
                        // Asked again: the dialog's own first focus may still be queued.
                        if (!has_focus(dialog.random_button)) dialog.random_button->SetFocus();
                        // Only true once GTK reports the focus, so the click is made from the
                        // place the focus must later return to.
                        return has_focus(dialog.random_button);
                    },
                    [&] { click(dialog.random_button); });
        // Armed before the click that opens the editor is carried out, since that click does not
        // return until the editor closes; this step runs in the editor's own loop.
        script.then("the editor open", [] {
            auto* editor = testing_support::shown_window<RandomOutcomeDialog>();
            return editor && editor->IsModal() && editor->IsShownOnScreen();
        }, [&] {
            auto* editor = testing_support::shown_window<RandomOutcomeDialog>();
            EXPECT_EQ(editor->outcomes, SIXTY_FORTY);
            editor->list->SetSelection(1);
            // Loads River at 40 percent, so that changing the target alone gives Shore at 40 and
            // the total stays at the 100 that OK requires.
            editor->_selected();
            editor->target->SetSelection(0);
            editor->_update();
            closed = Clock::now();
            click(editor->FindWindow(answer));
        });
        // Back where the user opened the editor from.
        script.then("the focus back on the button",
                    [&] { return dialog.IsActive() && has_focus(dialog.random_button); }, [&] {
                        EXPECT_EQ(testing_support::shown_window<RandomOutcomeDialog>(), nullptr)
                            << "returned after the editor has gone";
                        // The dialog is always left by Cancel. The outcomes compared below are
                        // those it holds itself, not those of an accepted choice.
                        dialog.EndModal(wxID_CANCEL);
                    });
        script.start();
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(dialog.random_outcomes,
                  answer == wxID_OK ? (std::vector<RandomOutcome>{{"p-cave", 60}, {"p-shore", 40}}) : SIXTY_FORTY);
        EXPECT_EQ(testing_support::shown_window<RandomOutcomeDialog>(), nullptr);
    }
}

// The condition and effect editors as they open: which one and the kind it
// shows, each answered with Cancel; every other dialog runs for real.
class EditorCatcher : public wxModalDialogHook {
public:
    // wx keeps a global list of modal hooks, so the object is active from construction until its
    // destructor removes it and should live just as long as the dialogs under test.
    EditorCatcher() { Register(); }
    ~EditorCatcher() override { Unregister(); }
    std::vector<std::string> shown;

protected:
    // Called by ShowModal before the dialog appears. A result other than wxID_NONE becomes the
    // answer and the dialog is not run, so the kind is read from what the constructor has set.
    int Enter(wxDialog* dialog) override {
        if (auto* condition = dynamic_cast<ConditionDialog*>(dialog)) {
            shown.push_back("condition: " + condition->kind->GetStringSelection().utf8_string());
            return wxID_CANCEL;
        }
        if (auto* effect = dynamic_cast<EffectDialog*>(dialog)) {
            shown.push_back("effect: " + effect->kind->GetStringSelection().utf8_string());
            return wxID_CANCEL;
        }
        // Lets the dialog run normally, which the hosting choice or passage dialog needs, as it
        // passes through this hook too.
        return wxID_NONE;
    }
    // The base class requires this function; there is nothing here to undo.
    void Exit(wxDialog*) override {}
};

// Enter in a dialog normally presses the default button. In these lists it must open the row's
// editor instead and must not also reach OK.
TEST_F(GamebookChoiceDialogs, EnterOnAConditionOrEffectRowEditsThatRowAndLeavesTheDialogOpen) {
    const GamebookProject project = sample_project();
    // The second row is of another kind than the first, so the kind shown by the editor tells
    // which row was opened.
    const std::vector<GamebookCondition> conditions = {{.variable = "gold"}, {.kind = "has_item", .item = "lamp"}};
    const std::vector<GamebookEffect> effects = {{.operation = "give_item", .kind = "give_item", .item = "key"}};
    // The choice dialog and the passage dialog share the lists.
    const std::vector<std::pair<const char*, std::function<wxDialog*()>>> hosts = {
        {"choice", [&] {
             return new ChoiceDialog(owner, project,
                                     GamebookChoice{.text = "Dive", .target = "p-cave", .conditions = conditions,
                                                    .effects = effects});
         }},
        {"passage", [&] {
             return new PassageDialog(owner, project,
                                      GamebookPassage{.id = "p-new", .title = "Bay", .conditions = conditions,
                                                      .effects = effects});
         }},
    };
    for (const auto& [what, make] : hosts) {
        SCOPED_TRACE(what);
        wxDialog* dialog = make();
        // Reaches the two lists through the base both dialogs share, so the steps below need not
        // know which host they have.
        auto* lists = dynamic_cast<LogicListHost*>(dialog);
        ASSERT_NE(lists, nullptr);
        // Made anew for each host, so its record starts empty and counts only this dialog's
        // editors.
        EditorCatcher editors;
        wxUIActionSimulator keys;
        Script script(dialog);
        bool open_after_conditions = false;
        bool open_after_effects = false;
        // Captures by value, because the returned condition is polled after on_row has returned.
        // Selecting and focusing again at each poll does no harm and outlasts focus changes still
        // queued.
        const auto on_row = [dialog](wxListBox* list, int row) {
            return [dialog, list, row] {
                list->SetSelection(row);
                list->SetFocus();
                return dialog->IsActive() && wxWindow::FindFocus() == list;
            };
        };
        script.then("the dialog shown", [dialog] { return dialog->IsModal() && dialog->IsActive(); });
        script.then("the second condition focused", testing_support::settled(on_row(lists->condition_list, 1)),
                    [&] { keys.Char(WXK_RETURN); });
        // Also ends if the dialog closes, so a wrongly pressed OK shows up at once in
        // open_after_conditions instead of as a timeout.
        script.then("the condition editor opened", [&] { return !editors.shown.empty() || !dialog->IsModal(); },
                    [&] { open_after_conditions = dialog->IsModal(); });
        script.then("the effect focused", testing_support::settled(on_row(lists->effect_list, 0)),
                    [&] { keys.Char(WXK_RETURN); });
        // Long enough for a press of OK that the toolkit would send after the key.
        script.then("the effect editor opened",
                    testing_support::settled([&] { return editors.shown.size() > 1 || !dialog->IsModal(); }),
                    [&] {
                        open_after_effects = dialog->IsModal();
                        // The closing click is made only while the loop still runs; a dialog
                        // already ended by the key keeps its own result for the comparison below.
                        if (dialog->IsModal()) click(dialog->FindWindow(wxID_CANCEL));
                    });
        script.start();
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL) << "Enter on a row does not press OK";
        EXPECT_TRUE(open_after_conditions);
        EXPECT_TRUE(open_after_effects);
        EXPECT_EQ(editors.shown,
                  (std::vector<std::string>{"condition: Require item", "effect: Give inventory item"}));
        // Destroy on a top-level window only marks it for deletion, which happens when events are
        // next processed, so the loop is pumped before the next host is built.
        dialog->Destroy();
        testing_support::pump_once();
    }
}

// Changes nearly everything in the dialog before pressing Cancel, with the stored choice inside a
// project, so a dialog writing through to the given lists would be found.
TEST_F(GamebookChoiceDialogs, CancelLeavesTheGivenChoiceAndItsListsUntouched) {
    GamebookProject project = sample_project();
    const GamebookChoice given{.text = "Dive",
                               .conditions = {{.kind = "has_item", .item = "lamp"}},
                               .effects = {{.operation = "give_item", .kind = "give_item", .item = "key"}},
                               .random_outcomes = SIXTY_FORTY,
                               .once_only = true,
                               .replacement_target = "p-tower"};
    project.passages[0].choices = {given};
    // A full copy for the comparison at the end, which covers the choice and everything else in
    // the project.
    const GamebookProject before = project;
    ChoiceDialog dialog(owner, project, project.passages[0].choices[0]);
    EXPECT_TRUE(dialog.once->GetValue());
    EXPECT_EQ(dialog.replacement_target->GetStringSelection(), " Tower ");
    EXPECT_EQ(rows_of(dialog.condition_list), std::vector<std::string>{"Requires item: lamp"});
    EXPECT_EQ(rows_of(dialog.effect_list), std::vector<std::string>{"Give: key"});
    when_ready([&] { return dialog.IsModal() && dialog.IsActive(); }, [&] {
        // wxTEST_DIALOG makes the call and hands the dialog it opens to the function, whose result
        // serves as the user's answer. The dice kind is accepted as it stands, with its starting
        // values.
        wxTEST_DIALOG(dialog.add_condition(), ExpectDialog<ConditionDialog>([](ConditionDialog& d) {
                          d.kind->SetSelection(4);
                          return wxID_OK;
                      }));
        dialog.effect_list->SetSelection(0);
        dialog.delete_effect();
        wxTEST_DIALOG(dialog.edit_random(), ExpectDialog<RandomOutcomeDialog>([](RandomOutcomeDialog& d) {
                          d.list->SetSelection(0);
                          // Removes Cave and leaves River at 40, which is then raised to 100
                          // directly, so the set is a valid one.
                          d._remove();
                          d.outcomes[0].weight = 100;
                          return wxID_OK;
                      }));
        dialog.text->SetValue("Swim");
        dialog.once->SetValue(false);
        click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // The dialog's own lists have changed, to two conditions and no effect, so the unchanged
    // project below shows separate copies and not edits that failed to happen.
    EXPECT_EQ(dialog.conditions.size(), 2u);
    EXPECT_TRUE(dialog.effects.empty());
    EXPECT_EQ(dialog.random_outcomes, (std::vector<RandomOutcome>{{"p-river", 100}}));
    EXPECT_EQ(project, before);
    // What the dialog would have given, for the replacement titled with blanks.
    EXPECT_EQ(dialog.value().replacement_target, "p-tower");
}

// Runs the same refusal through a new choice, an edited one and a random one; the caption tells
// the user which action failed.
TEST_F(GamebookChoiceDialogs, ARefusedOkShowsWhyOverTheDialogAndKeepsWhatWasTyped) {
    const GamebookProject project = sample_project();
    const struct {
        const char* what;
        std::function<wxDialog*(wxWindow*)> make;
        // A function from dialog to text control, because the two classes each have their own
        // member for it.
        wxTextCtrl* (*text)(wxDialog&);
        const char* caption;
        const char* message;
        // What else has to be put right before the second OK. Only the random choice needs
        // anything, namely its destinations.
        std::function<void(wxDialog&)> mend;
    } cases[] = {
        {"a new choice", [&](wxWindow* parent) -> wxDialog* { return new ChoiceDialog(parent, project); },
         [](wxDialog& d) { return static_cast<ChoiceDialog&>(d).text; }, "Could not add choice", "Enter choice text.",
         [](wxDialog&) {}},
        {"an edited choice",
         [&](wxWindow* parent) -> wxDialog* {
             return new ChoiceDialog(parent, project, GamebookChoice{.text = "Dive", .random_outcomes = SIXTY_FORTY});
         },
         [](wxDialog& d) { return static_cast<ChoiceDialog&>(d).text; }, "Could not edit choice",
         "Enter choice text.", [](wxDialog&) {}},
        {"a random choice", [&](wxWindow* parent) -> wxDialog* { return new RandomChoiceDialog(parent, project); },
         [](wxDialog& d) { return static_cast<RandomChoiceDialog&>(d).text; }, "Could not add random choice",
         "Enter choice text.", [](wxDialog& d) { static_cast<RandomChoiceDialog&>(d).outcomes = SIXTY_FORTY; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<wxDialog> dialog(c.make(owner));
        wxTextCtrl* text = c.text(*dialog);
        // Blanks alone must be refused like an empty text.
        text->SetValue("   ");
        BoxCatcher boxes;
        bool kept_open = false, focused_first = false;
        std::string text_after;
        when_ready([&] { return dialog->IsModal() && dialog->IsActive() && has_focus(text); }, [&] {
            focused_first = has_focus(text);
            enter_on_ok(*dialog, [&] {
                when_ready([&] { return !boxes.shown.empty(); }, [&] {
                    kept_open = dialog->IsModal() && dialog->IsShown();
                    // Noted before the correction, so that the comparison below sees what the
                    // refusal left behind.
                    text_after = text->GetValue().utf8_string();
                    text->SetValue(" Toss a coin ");
                    c.mend(*dialog);
                    enter_on_ok(*dialog, [&] { then_closed(*dialog); });
                });
            });
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        EXPECT_TRUE(focused_first) << "the text has the focus when the dialog is shown";
        // The second OK brought no further box, so the corrected dialog was accepted on the first
        // try.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, c.caption);
        // At its first OK the random choice lacks destinations as well, yet the one box speaks of
        // the text: that is checked first.
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
        EXPECT_EQ(boxes.shown[0].parent, dialog.get());
        EXPECT_TRUE(boxes.shown[0].parent_open);
        EXPECT_TRUE(kept_open);
        EXPECT_EQ(text_after, "   ");
    }
}

// Opens the editor twice from the same dialog, closing it with OK and then with Cancel, and
// follows the summary, the stored outcomes and the focus through both.
TEST_F(GamebookChoiceDialogs, TheRandomChoiceSummarisesWhatItsEditorsOkGave) {
    const GamebookProject project = sample_project();
    RandomChoiceDialog dialog(owner, project);
    dialog.text->SetValue(" Toss a coin ");
    std::vector<std::chrono::milliseconds> waits;
    Clock::time_point closed{};
    std::string summary_after_ok, summary_after_cancel;
    wxWindow* edit = nullptr;
    // Finds the button by its window name among the panel's children, so renaming it breaks the
    // lookup, which the assertion below reports.
    for (wxWindow* w : dialog.GetChildren().front()->GetChildren())
        if (w->GetName() == "Edit random destinations") edit = w;
    ASSERT_NE(edit, nullptr);
    // Away from the text first, so that only the dialog's own request can
    // bring the focus back there.
    auto away_from_text = [&] { edit->SetFocus(); };
    // Serves both as a request and as a test: it asks for the focus at each poll and is true only
    // once the button has it.
    auto on_edit = [&] {
        // Asked again: the dialog's own first focus may still be queued.
        if (!has_focus(edit)) edit->SetFocus();
        return has_focus(edit);
    };
    auto open_editor = [&] { click(edit); };
    auto editor_open = [] {
        auto* editor = testing_support::shown_window<RandomOutcomeDialog>();
        return editor && editor->IsModal() && editor->IsShownOnScreen();
    };
    // Adds one entry each time the focus has come back, so two entries at the end mean that both
    // returns took place.
    auto focus_back = [&] {
        waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed));
    };
    Script script(&dialog);
    script.then("the first focus on the text", [&] { return dialog.IsActive() && has_focus(dialog.text); },
                away_from_text);
    script.then("the focus on the button", on_edit, open_editor);
    script.then("the editor open", editor_open, [&] {
        auto* editor = testing_support::shown_window<RandomOutcomeDialog>();
        EXPECT_TRUE(editor->outcomes.empty());
        // Position 1 is Cave and 2 is River, so the two additions give the same rows as
        // SIXTY_FORTY and their total lets OK through.
        editor->target->SetSelection(1);
        editor->weight->SetValue(60);
        editor->_add();
        editor->target->SetSelection(2);
        editor->weight->SetValue(40);
        editor->_add();
        closed = Clock::now();
        click(editor->FindWindow(wxID_OK));
    });
    script.then("the focus back on the button after OK", [&] { return dialog.IsActive() && has_focus(edit); }, [&] {
        focus_back();
        summary_after_ok = dialog.summary->GetLabel().utf8_string();
        away_from_text();
    });
    script.then("the focus on the button again", on_edit, open_editor);
    script.then("the editor open again", editor_open, [&] {
        auto* editor = testing_support::shown_window<RandomOutcomeDialog>();
        EXPECT_EQ(editor->outcomes, SIXTY_FORTY) << "the destinations chosen before";
        // Leaves River at 40 alone in the editor, a change that Cancel has to throw away.
        editor->list->SetSelection(0);
        editor->_remove();
        closed = Clock::now();
        click(editor->FindWindow(wxID_CANCEL));
    });
    script.then("the focus back on the button after Cancel", [&] { return dialog.IsActive() && has_focus(edit); },
                [&] {
        focus_back();
        summary_after_cancel = dialog.summary->GetLabel().utf8_string();
        // The 60 and 40 accepted earlier are still in place, so this OK passes and ends the
        // script's last step.
        click(dialog.FindWindow(wxID_OK));
    });
    script.start();
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(summary_after_ok, "Random destinations: Cave 60%; River 40%");
    // Cancel in the editor leaves the summary as it was, in line with the outcomes compared next.
    EXPECT_EQ(summary_after_cancel, summary_after_ok);
    EXPECT_EQ(dialog.outcomes, SIXTY_FORTY);
    ASSERT_EQ(waits.size(), 2u);
    // Kept in a variable because each call of value() makes a new id, as the last comparison
    // shows; a caller should read it once and use that record.
    const GamebookChoice first = dialog.value();
    // The blanks typed around the text are trimmed in the record, not in the control.
    EXPECT_EQ(first.text, "Toss a coin");
    EXPECT_EQ(first.random_outcomes, SIXTY_FORTY);
    EXPECT_NE(dialog.value().id, first.id);
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
