#include "creator_ui/gamebook/passage_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "creator_ui/gamebook/advanced_dialogs.h"
#include "dialogs/expect_dialog.h"
#include "gui/dialog_kit.h"
#include "support/atk_names.h"
#include "support/event_loop.h"
#include "support/message_boxes.h"
#include "support/owner_frame.h"
#include "support/refusal.h"
#include "util/errors.h"

namespace quill::creator_ui::gamebook {
namespace {
using testing_support::atk_name;
using testing_support::focusable_names;

using testing_support::ExpectDialog;
using testing_support::when_ready;

// The control of order whose widget holds its window's focus, or null:
// asked of GTK, as the focus of a choice sits on the button inside it.
bool active_message_box() {
    bool found = false;
    GList* tops = gtk_window_list_toplevels();
    for (GList* top = tops; top; top = top->next)
        if (GTK_IS_MESSAGE_DIALOG(top->data) && gtk_window_is_active(GTK_WINDOW(top->data))) found = true;
    g_list_free(tops);
    return found;
}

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

const char* kind_of(wxWindow* w) {
    if (dynamic_cast<wxStaticText*>(w)) return "label";
    if (dynamic_cast<wxChoice*>(w)) return "choice";
    if (dynamic_cast<wxTextCtrl*>(w)) return "text";
    if (dynamic_cast<wxListBox*>(w)) return "list";
    if (dynamic_cast<wxButton*>(w)) return "button";
    return "other";
}

void click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

GamebookProject sample_project() {
    GamebookProject p{.root = "/tmp/book", .title = "Sample"};
    p.variables = {{.name = "gold"}};
    p.items = {{.name = "lamp"}, {.name = "key"}};
    p.passages = {{.id = "p-hall", .title = "Hall"},
                  {.id = "p-cave",
                   .title = "Cave",
                   .text = "  Dark.\nDamp.",
                   .ending = "lose",
                   .passage_type = "automatic",
                   .conditions = {{.kind = "has_item", .item = "lamp"}, {.variable = "gold", .value = 2}},
                   .effects = {{.operation = "give_item", .kind = "give_item", .item = "key"}},
                   .automatic_target = "p-tower"},
                  {.id = "p-tower", .title = "Tower"}};
    return p;
}

using testing_support::BoxCatcher;

using GamebookPassageDialog = testing_support::OwnerFrameTest;

TEST_F(GamebookPassageDialog, IsTitledSizedUnfittedAndNamesEveryControlOverAtk) {
    const GamebookProject project = sample_project();
    const struct {
        const char* kind;
        const char* name;
    } rows[] = {{"label", "Passage title"},
                {"text", "Passage title"},
                {"label", "Passage text"},
                {"text", "Passage text"},
                {"label", "Passage type"},
                {"choice", "Passage type"},
                {"label", "Ending type"},
                {"choice", "Ending type"},
                {"label", "Automatic destination"},
                {"choice", "Automatic destination"},
                {"list", "Passage conditions"},
                {"button", "Add condition"},
                {"button", "Edit condition"},
                {"button", "Delete condition"},
                {"list", "Passage entry effects"},
                {"button", "Add effect"},
                {"button", "Edit effect"},
                {"button", "Delete effect"},
                // The button row puts Cancel first, as GTK places it.
                {"button", "Cancel"},
                {"button", "OK"}};
    // A long text fits no better: the size is the dialog's own.
    GamebookPassage crowded = project.passages[1];
    crowded.text = std::string(400, 'x') + "\n" + std::string(60, '\n');
    for (const GamebookPassage* passage : std::vector<const GamebookPassage*>{nullptr, &crowded}) {
        SCOPED_TRACE(passage ? "editing" : "adding");
        std::unique_ptr<PassageDialog> dialog(
            passage ? new PassageDialog(owner, project, *passage) : new PassageDialog(owner, project));
        EXPECT_EQ(dialog->GetTitle().utf8_string(), "Passage details");
        EXPECT_EQ(dialog->GetName().utf8_string(), "Passage details");
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog->GetHandle())), "Passage details");
        EXPECT_EQ(dialog->GetSize(), wxSize(760, 760));
        EXPECT_EQ(dialog->GetMinSize(), wxDefaultSize) << "not fitted";
        ASSERT_EQ(dialog->GetChildren().size(), 1u);
        auto* panel = dynamic_cast<wxPanel*>(dialog->GetChildren().front());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetName().utf8_string(), "Passage details");
        const wxWindowList& children = panel->GetChildren();
        ASSERT_EQ(children.size(), std::size(rows));
        std::size_t i = 0;
        for (wxWindow* child : children) {
            const auto& row = rows[i++];
            SCOPED_TRACE(row.name);
            EXPECT_STREQ(kind_of(child), row.kind);
            EXPECT_EQ(child->GetName().utf8_string(), row.name);
            if (std::string(row.kind) == "label") {
                // A label is heard as the text it shows.
            EXPECT_EQ(atk_name(static_cast<GtkWidget*>(child->GetHandle())), child->GetLabel().utf8_string());
                continue;
            }
            std::vector<std::string> names;
            focusable_names(static_cast<GtkWidget*>(child->GetHandle()), names);
            ASSERT_FALSE(names.empty());
            for (const std::string& name : names) EXPECT_EQ(name, row.name);
        }
        EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(wxID_OK));
        dialog->Show();
        ASSERT_TRUE(testing_support::pump_until([&] { return dialog->IsShownOnScreen(); }));
        EXPECT_EQ(dialog->GetSize(), wxSize(760, 760)) << "shown";
    }
}

TEST_F(GamebookPassageDialog, ShowsThePassageAndReadsTheControls) {
    const GamebookProject project = sample_project();
    {
        PassageDialog dialog(owner, project, project.passages[1]);
        EXPECT_EQ(dialog.title_field->GetValue(), "Cave");
        EXPECT_EQ(dialog.text_field->GetValue(), "  Dark.\nDamp.");
        EXPECT_EQ(dialog.passage_type->GetStringSelection(), "Automatic");
        EXPECT_EQ(dialog.ending->GetStringSelection(), "Player loses");
        EXPECT_EQ(dialog.auto_target->GetCount(), 3u) << "the edited passage among them";
        EXPECT_EQ(dialog.auto_target->GetStringSelection(), "Tower");
        EXPECT_EQ(dialog.condition_list->GetCount(), 2u);
        EXPECT_EQ(dialog.condition_list->GetString(0), "Has item: lamp");
        EXPECT_EQ(dialog.effect_list->GetString(0), "Give item: key");
        dialog.title_field->SetValue(" Cellar ");
        dialog.ending->SetSelection(3);
        dialog.auto_target->SetSelection(1);
        const PassageValues got = dialog.values();
        EXPECT_EQ(got, (PassageValues{.title = "Cellar",
                                      .text = "  Dark.\nDamp.",
                                      .ending = "lose",
                                      .passage_type = "automatic",
                                      .conditions = project.passages[1].conditions,
                                      .effects = project.passages[1].effects,
                                      .automatic_target = "p-cave"}));
        dialog.passage_type->SetSelection(1);
        EXPECT_EQ(dialog.values().automatic_target, "") << "read only for an automatic passage";
    }
    {
        PassageDialog dialog(owner, GamebookProject{.root = "/tmp/empty"});
        EXPECT_EQ(dialog.title_field->GetValue(), "");
        EXPECT_EQ(dialog.passage_type->GetStringSelection(), "Normal");
        EXPECT_EQ(dialog.ending->GetStringSelection(), "Not an ending");
        EXPECT_EQ(dialog.auto_target->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(dialog.condition_list->IsEmpty());
        EXPECT_TRUE(dialog.effect_list->IsEmpty());
        // The type hides and disables nothing.
        dialog.passage_type->SetSelection(2);
        for (wxWindow* w : dialog.GetChildren().front()->GetChildren()) EXPECT_TRUE(w->IsEnabled());
        dialog.title_field->SetValue("Gate");
        EXPECT_EQ(testing_support::refusal([&] { dialog.values(); }),
                  "Choose a destination for the automatic passage.");
    }
}

// Steps run one after another inside the modal loop, each once its
// condition holds; a step that does not come true in time fails the test
// and ends the dialog.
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
        when_ready([this, timeout] { return _steps.front().ready() || std::chrono::steady_clock::now() > timeout; },
                   [this] {
                       Step step = std::move(_steps.front());
                       _steps.pop_front();
                       if (!step.ready()) {
                           ADD_FAILURE() << "gave up waiting: " << step.what;
                           _steps.clear();
                           if (_dialog->IsModal()) _dialog->EndModal(wxID_ABORT);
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

TEST_F(GamebookPassageDialog, OpensOnTheTitleAndTabsInTheOrderOfCreation) {
    const GamebookProject project = sample_project();
    PassageDialog dialog(owner, project, project.passages[1]);
    std::vector<wxWindow*> order;
    for (wxWindow* child : dialog.GetChildren().front()->GetChildren())
        if (!dynamic_cast<wxStaticText*>(child)) order.push_back(child);
    ASSERT_EQ(order.front(), dialog.title_field);

    Script script(&dialog);
    script.then("the first focus on the title",
                [&] { return dialog.IsModal() && dialog.IsActive() && focused_of(order) == dialog.title_field; },
                [] {});
    std::vector<std::string> reached{"Passage title"};
    for (std::size_t i = 1; i <= order.size(); ++i) {
        wxWindow* expected = order[i % order.size()];
        script.then("Tab", [] { return true; }, [] { wxUIActionSimulator().Char(WXK_TAB); });
        script.then("Tab to " + expected->GetName().utf8_string(), [&, expected] { return focused_of(order) == expected; },
                    [&] { reached.push_back(focused_of(order)->GetName().utf8_string()); });
    }
    script.then("done", [] { return true; }, [&] { dialog.EndModal(wxID_CANCEL); });
    script.start();
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    std::vector<std::string> expected;
    for (wxWindow* w : order) expected.push_back(w->GetName().utf8_string());
    expected.push_back("Passage title");
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(dialog.text_field->GetValue(), "  Dark.\nDamp.") << "Tab leaves the text as it was";
}

TEST_F(GamebookPassageDialog, ListChangesReachOnlyTheValuesOfAnOk) {
    const GamebookProject project = sample_project();
    const GamebookPassage& cave = project.passages[1];
    for (int button : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
        PassageDialog dialog(owner, project, cave);
        when_ready([&] { return dialog.IsModal() && dialog.IsActive(); }, [&] {
            wxTEST_DIALOG(dialog.add_condition(), ExpectDialog<ConditionDialog>([](ConditionDialog& d) {
                              d.kind->SetSelection(4);
                              d.dice->SetValue("2d6");
                              return wxID_OK;
                          }));
            dialog.condition_list->SetSelection(0);
            wxTEST_DIALOG(dialog.edit_condition(), ExpectDialog<ConditionDialog>([](ConditionDialog& d) {
                              d.item->SetSelection(1);
                              return wxID_OK;
                          }));
            dialog.condition_list->SetSelection(1);
            dialog.delete_condition();
            dialog.effect_list->SetSelection(0);
            dialog.delete_effect();
            wxTEST_DIALOG(dialog.add_effect(), ExpectDialog<EffectDialog>([](EffectDialog& d) {
                              d.value->SetValue("3");
                              return wxID_OK;
                          }));
            click(dialog.FindWindow(button));
        });
        ASSERT_EQ(dialog.ShowModal(), button);
        EXPECT_EQ(project.passages[1], cave) << "the project's passage is never touched";
        const std::vector<GamebookCondition> conditions = {{.kind = "has_item", .item = "key"},
                                                           {.operator_ = "equals", .kind = "dice", .dice = "2d6", .target = 4}};
        const std::vector<GamebookEffect> effects = {{.operation = "set", .variable = "gold", .value = 3}};
        EXPECT_EQ(dialog.conditions, conditions);
        EXPECT_EQ(dialog.effects, effects);
        if (button == wxID_OK) {
            const PassageValues got = dialog.values();
            EXPECT_EQ(got.conditions, conditions);
            EXPECT_EQ(got.effects, effects);
        }
    }
}

TEST_F(GamebookPassageDialog, ARefusedOkShowsWhyOverTheDialogAndKeepsWhatWasTyped) {
    const GamebookProject project = sample_project();
    const struct {
        const char* what;
        bool editing;
        const char* title;  // typed
        bool taken_check;   // the opener's test of a taken title bound after the dialog's own
        const char* caption;
        const char* message;
    } cases[] = {
        {"a blank new title", false, "   ", false, "Could not add passage", "Enter a passage title."},
        {"a blank edited title", true, "", false, "Could not edit passage", "Enter a passage title."},
        {"a title another passage has", true, " hall ", true, "Could not edit passage",
         "A passage named Hall already exists."},
    };
    const std::string typed_text = "  The sea is grey.\n\nGulls.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PassageDialog> made(c.editing ? new PassageDialog(owner, project, project.passages[1])
                                                      : new PassageDialog(owner, project));
        PassageDialog& dialog = *made;
        if (c.taken_check)
            dialog.check_title("Could not edit passage", [&] {
                const PassageValues v = dialog.values();
                const GamebookPassage* other = project.passage_by_title(v.title);
                if (other && other->id != "p-cave") throw ValueError("A passage named " + other->title + " already exists.");
            });
        dialog.title_field->SetValue(c.title);
        dialog.text_field->SetValue(typed_text);
        dialog.ending->SetSelection(2);
        auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);

        // The boxes are real: the focus they give back on closing is the one to beat.
        BoxCatcher boxes(wxID_NONE);
        bool kept_open = false;
        std::string title_after, text_after;
        int ending_after = -1;
        wxWindow* focus_after = nullptr;
        auto enter_on_ok = [&](std::function<void()> then) {
            when_ready(
                [&] {
                    if (wxWindow::FindFocus() != ok) ok->SetFocus();
                    return dialog.IsActive() && wxWindow::FindFocus() == ok;
                },
                [then] {
                    wxUIActionSimulator().Char(WXK_RETURN);
                    then();
                });
        };
        when_ready([&] { return dialog.IsModal() && dialog.IsActive(); }, [&] {
            enter_on_ok([&] {
                when_ready([&] { return !boxes.shown.empty() && active_message_box(); }, [&] {
                    kept_open = dialog.IsModal() && dialog.IsShown();
                    title_after = dialog.title_field->GetValue().utf8_string();
                    text_after = dialog.text_field->GetValue().utf8_string();
                    ending_after = dialog.ending->GetSelection();
                    wxUIActionSimulator().Char(WXK_RETURN);  // the box's OK
                    when_ready([&] { return dialog.IsActive() && !active_message_box(); }, [&] {
                        testing_support::pump_until([] { return false; }, std::chrono::milliseconds(600));
                        focus_after = wxWindow::FindFocus();
                        dialog.title_field->SetValue("Lighthouse");
                        enter_on_ok([&] {
                            wxWeakRef<wxDialog> open(&dialog);
                            when_ready([open] { return !open || !open->IsModal(); },
                                       [open] {
                                           if (open && open->IsModal()) open->EndModal(wxID_ABORT);
                                       });
                        });
                    });
                });
            });
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, c.caption);
        EXPECT_EQ(boxes.shown[0].message, c.message);
        EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
        EXPECT_EQ(boxes.shown[0].parent, &dialog);
        EXPECT_TRUE(boxes.shown[0].parent_open);
        EXPECT_TRUE(kept_open);
        EXPECT_EQ(focus_after, dialog.title_field) << "the focus is on the field to mend";
        EXPECT_EQ(title_after, c.title);
        EXPECT_EQ(text_after, typed_text);
        EXPECT_EQ(ending_after, 2);
        const PassageValues got = dialog.values();
        EXPECT_EQ(got.title, "Lighthouse");
        EXPECT_EQ(got.text, typed_text);
        EXPECT_EQ(got.ending, "win");
    }
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
