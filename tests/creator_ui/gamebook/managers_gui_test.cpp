// The variable and item dialogs and the two managers over them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <atk/atk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "creator_ui/gamebook/inventory_dialogs.h"
#include "creator_ui/gamebook/variable_dialog.h"
#include "creator_ui/gamebook/variable_manager.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/message_boxes.h"
#include "support/owner_frame.h"
#include "support/refusal.h"

namespace quill::creator_ui::gamebook {
namespace {

using testing_support::ExpectDialog;
using testing_support::pump_until;
using testing_support::when_ready;

// The span of a wait whose predicate never holds, so the loop turns for the whole of it. A focus
// move still pending would happen in that time, which is what lets a test say that none was due.
constexpr auto WAIT_LONGER_THAN_THE_DELAY = std::chrono::milliseconds(250);
// For what a loaded machine may take its time over: a window manager's first
// activation, the first popup menu or message box of a process.
constexpr auto LONG_WAIT = std::chrono::seconds(15);

// The string belongs to the accessible object, so it is copied out. A widget without an
// accessible, or one without a name, gives "" rather than a null, and so fails against an expected
// name instead of crashing.
std::string atk_name(GtkWidget* widget) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

// The accessible names of every widget in widget that takes the focus.
void focusable_names(GtkWidget* widget, std::vector<std::string>& out) {
    // The widget itself is tested before the container check, so a focusable widget without
    // children still yields one name. An unnamed one adds "", which expect_panel then reports as a
    // mismatch.
    if (gtk_widget_get_can_focus(widget)) out.push_back(atk_name(widget));
    if (!GTK_IS_CONTAINER(widget)) return;
    // forall also visits the internal children that foreach leaves out, such as the parts a combo
    // box builds for itself; those can take the focus too. The callback is a plain C function
    // pointer, so the lambda captures nothing and out travels through the data argument.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { focusable_names(child, *static_cast<std::vector<std::string>*>(data)); },
        &out);
}

// Gives the word that Row::kind uses, by trying one cast after another; the first that fits wins.
// A window of none of these classes gives "other", which no expected row holds, so an unforeseen
// control fails the comparison.
const char* kind_of(wxWindow* w) {
    if (dynamic_cast<wxStaticText*>(w)) return "label";
    if (dynamic_cast<wxChoice*>(w)) return "choice";
    if (dynamic_cast<wxTextCtrl*>(w)) return "text";
    if (dynamic_cast<wxCheckBox*>(w)) return "check";
    if (dynamic_cast<wxListBox*>(w)) return "list";
    if (dynamic_cast<wxButton*>(w)) return "button";
    return "other";
}

// One expected child of a panel. kind is one of the words kind_of returns. name is the wx window
// name and, for a control, the ATK name as well; a label's ATK name is compared with its text
// instead.
struct Row {
    const char* kind;
    const char* name;
};

// The window's one panel, named panel_name, holds rows in order, each named
// so over ATK: a label itself, a control on every widget of it that takes
// the focus.
void expect_panel(wxWindow* window, const std::string& panel_name, const std::vector<Row>& rows) {
    // A fatal failure here returns from expect_panel only: the test that called it goes on with
    // its own checks.
    ASSERT_EQ(window->GetChildren().size(), 1u);
    auto* panel = dynamic_cast<wxPanel*>(window->GetChildren().front());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName().utf8_string(), panel_name);
    const wxWindowList& children = panel->GetChildren();
    // Fatal, because the loop below walks the children and indexes rows alongside: with more
    // children than rows it would read past the end.
    ASSERT_EQ(children.size(), rows.size());
    std::size_t i = 0;
    for (wxWindow* child : children) {
        // wx keeps children in the order they were made, which is also the default tab order, so
        // the rows pin the order in which the keyboard reaches the controls.
        const Row& row = rows[i++];
        SCOPED_TRACE(row.name);
        // Both sides are C strings; a plain equality check would compare the pointers and not the
        // words.
        EXPECT_STREQ(kind_of(child), row.kind);
        EXPECT_EQ(child->GetName().utf8_string(), row.name);
        if (std::string(row.kind) == "label") {
            // A label is heard as the text it shows.
            EXPECT_EQ(atk_name(static_cast<GtkWidget*>(child->GetHandle())), child->GetLabel().utf8_string());
            continue;
        }
        // The native handle may be a container around the widget that takes the focus, as with a
        // list inside a scrolled window, so names are gathered from the whole widget tree below
        // it.
        std::vector<std::string> names;
        focusable_names(static_cast<GtkWidget*>(child->GetHandle()), names);
        // Without this a control that offers no focusable widget would pass, since the loop below
        // would have nothing to compare.
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) EXPECT_EQ(name, row.name);
    }
}

// The rows in list order, as UTF-8. An empty list gives an empty vector, which is what the
// managers over an empty project are compared with.
std::vector<std::string> rows_of(wxListBox* list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i).utf8_string());
    return rows;
}

// Pairs each id with the label stripped of mnemonic and accelerator, so the expected text is what
// the user reads and not the markup in the menu definition.
std::vector<std::pair<int, std::string>> entries_of(const wxMenu& menu) {
    std::vector<std::pair<int, std::string>> entries;
    for (const wxMenuItem* item : menu.GetMenuItems())
        entries.emplace_back(item->GetId(), item->GetItemLabelText().utf8_string());
    return entries;
}

// The accessible names of the entries of the popup menu on screen, or
// nothing while none is.
std::optional<std::vector<std::string>> shown_menu() {
    // The optional keeps "no menu is up" apart from "a menu is up but has no entries"; callers
    // wait on has_value() and compare the entries afterwards.
    std::optional<std::vector<std::string>> found;
    // The list is a new one that the caller must free, while the windows in it stay owned by GTK.
    // That is why only the list cells are freed at the end.
    GList* tops = gtk_window_list_toplevels();
    for (GList* top = tops; top; top = top->next) {
        auto* window = GTK_WIDGET(top->data);
        // GTK shows a popup menu inside a top-level window of its own, with the menu as its one
        // child. Asking for a mapped window leaves out menus that exist but are popped down.
        if (!gtk_widget_get_mapped(window) || !GTK_IS_BIN(window)) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (!child || !GTK_IS_MENU(child)) continue;
        std::vector<std::string> labels;
        GList* items = gtk_container_get_children(GTK_CONTAINER(child));
        for (GList* item = items; item; item = item->next) {
            if (!GTK_IS_MENU_ITEM(item->data)) continue;
            // As a screen reader hears it: a stock entry keeps its stock id
            // as its label property, but shows and is named by our text.
            labels.push_back(atk_name(GTK_WIDGET(item->data)));
        }
        // Frees the list cells only; the menu items still belong to the menu.
        g_list_free(items);
        found = labels;
    }
    g_list_free(tops);
    return found;
}

// The native message box that has the keyboard, or null.
GtkWidget* active_message_box() {
    // Being open is not enough: a box that the window manager left behind another window would not
    // get a simulated key, so only the active one counts.
    GtkWidget* found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* top = tops; top; top = top->next)
        if (GTK_IS_MESSAGE_DIALOG(top->data) && gtk_window_is_active(GTK_WINDOW(top->data)))
            found = GTK_WIDGET(top->data);
    g_list_free(tops);
    return found;
}

// The open modal dialog of type T, or null.
template <class T>
T* open_modal() {
    // IsModal() matters beside the type, because a dialog shown with Show() is also in this list
    // but has no modal loop to end.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(top); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

using testing_support::ShownBox;
using Boxes = testing_support::BoxCatcher;

// Builds an expectation that records the box into shown and replies with answer in place of the
// user. shown is held by reference, so it must outlive the expectation; answer is copied.
ExpectDialog<wxMessageDialog> answer_box(ShownBox& shown, int answer) {
    return ExpectDialog<wxMessageDialog>([&shown, answer](wxMessageDialog& box) {
        shown = {box.GetTitle().utf8_string(), box.GetMessage().utf8_string(), box.GetMessageDialogStyle(),
                 box.GetParent()};
        return answer;
    });
}

// gold is named by one passage's entry effect and by two of its choices;
// GOLD by another passage only; brave and title by nothing.
std::shared_ptr<GamebookProject> variable_project() {
    // Each call builds a project of its own, so a command that changes one leaves the next case,
    // and the fresh copy used for comparison, as written here.
    auto p = std::make_shared<GamebookProject>(GamebookProject{.root = "/tmp/book"});
    // Gold gives no kind and is listed as a number, so number is the default. The order matters:
    // the command tables select brave as row 1 and title as row 2.
    p->variables = {{.name = "Gold", .initial = 10, .visible = true, .minimum = 0},
                    {.name = "brave", .kind = "boolean", .initial = true},
                    {.name = "title", .kind = "text", .initial = ""}};
    GamebookPassage vault{.id = "p-vault", .title = "Vault", .text = "Gold everywhere."};
    // With the two choices below, the vault names Gold four times: this effect, Buy's condition,
    // and Pay's condition and effect. The refusal to delete expects 3, so its number is not a
    // count of mentions.
    vault.effects = {{.operation = "increase", .variable = "Gold", .value = 1}};
    vault.choices = {
        {.text = "Buy", .conditions = {{.variable = "Gold", .operator_ = "greater than", .value = 2}}, .id = "c-buy"},
        {.text = "Pay",
         .conditions = {{.variable = "Gold"}},
         .effects = {{.operation = "decrease", .variable = "Gold", .value = 1}},
         .id = "c-pay"}};
    // Differs from the variable's name in case alone. The rename case relies on it to show that a
    // reference spelled otherwise is left as it was.
    GamebookPassage hall{.id = "p-hall", .title = "Hall", .conditions = {{.variable = "GOLD"}}};
    p->passages = {vault, hall};
    return p;
}

// How the manager lists variable_project(). A boolean's start reads True here, whereas the dialog
// shows the same value as yes. The command tables index into this for the rows a command must
// leave alone.
const std::vector<std::string> VARIABLE_ROWS = {"Gold, number, starts 10", "brave, boolean, starts True",
                                                "title, text, starts "};

// Key is named in a choice's condition; KEY by an effect; lamp and rope by
// nothing.
std::shared_ptr<GamebookProject> item_project() {
    auto p = std::make_shared<GamebookProject>(GamebookProject{.root = "/tmp/book"});
    // The order is used by index below: lamp is edited as row 1, and rope, which no logic names,
    // is deleted as row 2.
    p->items = {{.name = "Key", .description = "Small."}, {.name = "lamp", .start_with = true}, {.name = "rope"}};
    GamebookPassage door{.id = "p-door", .title = "Door", .text = "A Key hole."};
    door.choices = {{.text = "Unlock", .conditions = {{.kind = "has_item", .item = "Key"}}, .id = "c-unlock"}};
    // Spelled unlike the item on purpose of the rename case: Key becoming key rewrites the
    // condition above, while this effect must still read KEY.
    door.effects = {{.operation = "give_item", .kind = "give_item", .item = "KEY"}};
    p->passages = {door};
    return p;
}

// Only starting in the inventory adds to a row. Key has a description, yet its row shows the name
// alone.
const std::vector<std::string> ITEM_ROWS = {"Key", "lamp, starts in inventory", "rope"};

// The records, not the clock readings of two fixtures made one after another.
bool same_records(const GamebookProject& a, const GamebookProject& b) {
    return a.passages == b.passages && a.variables == b.variables && a.items == b.items;
}

using GamebookManagers = testing_support::OwnerFrameTest;

// Makes the same checks on a dialog for a new variable and on one for an existing variable, a null
// pointer standing for the first. Neither is run modally, so the test can set the controls and
// call value() directly, as often as it needs.
TEST_F(GamebookManagers, TheVariableDialogIsTitledSizedNamedAndPrefilled) {
    const GamebookVariable brave{.name = "brave", .kind = "boolean", .initial = true, .visible = true};
    for (const GamebookVariable* variable : std::vector<const GamebookVariable*>{nullptr, &brave}) {
        SCOPED_TRACE(variable ? "editing" : "adding");
        // The two constructors are the two modes. The pointer destroys the dialog at the end of
        // each pass, so the second pass does not find the first one's window still holding the
        // focus.
        std::unique_ptr<VariableDialog> dialog(variable ? new VariableDialog(owner, *variable)
                                                        : new VariableDialog(owner));
        EXPECT_EQ(dialog->GetTitle().utf8_string(), "Variable and statistic details");
        EXPECT_EQ(dialog->GetName().utf8_string(), "Variable and statistic details");
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog->GetHandle())), "Variable and statistic details");
        expect_panel(dialog.get(), "Variable details",
                     {{"label", "Variable name"},
                      {"text", "Variable name"},
                      {"label", "Variable type"},
                      {"choice", "Variable type"},
                      {"label", "Starting value"},
                      {"text", "Starting value"},
                      {"check", "Show variable in stats panel"},
                      {"label", "Minimum value, optional"},
                      {"text", "Minimum value, optional"},
                      {"label", "Maximum value, optional"},
                      {"text", "Maximum value, optional"},
                      {"button", "Cancel"},
                      {"button", "OK"}});
        EXPECT_EQ(dialog->visible->GetLabel(), "Show this variable in the reader's stats panel");
        EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(wxID_OK));
        EXPECT_EQ(dialog->name->GetValue(), variable ? "brave" : "");
        EXPECT_EQ(dialog->kind->GetStringSelection(), variable ? "Yes or no" : "Number");
        // The stored true is shown as a word, just as the kind "boolean" is shown as "Yes or no":
        // the controls hold text for the reader, and value() turns it back into the record.
        EXPECT_EQ(dialog->initial->GetValue(), variable ? "yes" : "0");
        EXPECT_EQ(dialog->visible->GetValue(), variable != nullptr);
        EXPECT_EQ(dialog->minimum->GetValue(), "");
        EXPECT_EQ(dialog->maximum->GetValue(), "");

        // As made: the first window of a process may report passing sizes
        // while the window manager places it.
        EXPECT_EQ(dialog->GetSize().GetWidth(), 580);
        EXPECT_EQ(dialog->GetMinSize(), wxSize(580, dialog->GetSize().GetHeight())) << "the fitted height";
        EXPECT_GT(dialog->GetMinSize().GetHeight(), 0);
        dialog->Show();
        // Fatal, since the focus check that follows means nothing until the dialog is on screen.
        ASSERT_TRUE(pump_until([&] { return dialog->IsShownOnScreen(); }));
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == dialog->name; })) << "the name first";

        // The kind changes nothing else; the controls are read afresh.
        dialog->name->SetValue("brave");
        // Entry 0 is Number. In the editing pass this turns a yes-or-no variable into a number, so
        // the checks below hold for both passes from here on.
        dialog->kind->SetSelection(0);
        for (wxWindow* w : dialog->GetChildren().front()->GetChildren()) EXPECT_TRUE(w->IsEnabled());
        dialog->initial->SetValue("abc");
        EXPECT_EQ(testing_support::refusal([&] { dialog->value(); }),
                  "Enter a number for the starting value, such as 10 or 2.5.");
        // Spaces around the number are dropped: " 2.5 " gives 2.5. The minimum stays blank and so
        // stays unset in the record, while "9" becomes the maximum. visible keeps what the dialog
        // was filled with.
        dialog->initial->SetValue(" 2.5 ");
        dialog->maximum->SetValue("9");
        EXPECT_EQ(dialog->value(),
                  (GamebookVariable{.name = "brave", .initial = 2.5, .visible = variable != nullptr, .maximum = 9}));
        if (!variable) {
            // A name of nothing but spaces counts as no name.
            dialog->name->SetValue("   ");
            EXPECT_EQ(testing_support::refusal([&] { dialog->value(); }), "Enter a variable name.");
        }
    }
}

// The item counterpart of the test above: the same two modes, prefilled controls, then the record
// read back from what was typed.
TEST_F(GamebookManagers, TheItemDialogIsTitledSizedNamedAndPrefilled) {
    const GamebookItem lamp{.name = "lamp", .description = "Brass.\nOld.", .start_with = true};
    for (const GamebookItem* item : std::vector<const GamebookItem*>{nullptr, &lamp}) {
        SCOPED_TRACE(item ? "editing" : "adding");
        std::unique_ptr<ItemDialog> dialog(item ? new ItemDialog(owner, *item) : new ItemDialog(owner));
        EXPECT_EQ(dialog->GetTitle().utf8_string(), "Inventory item");
        EXPECT_EQ(atk_name(static_cast<GtkWidget*>(dialog->GetHandle())), "Inventory item");
        expect_panel(dialog.get(), "Inventory item",
                     {{"label", "Item name"},
                      {"text", "Item name"},
                      {"label", "Item description"},
                      {"text", "Item description"},
                      {"check", "Player starts with this item"},
                      {"button", "Cancel"},
                      {"button", "OK"}});
        EXPECT_TRUE(dialog->description->IsMultiLine());
        EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(wxID_OK));
        EXPECT_EQ(dialog->name->GetValue(), item ? "lamp" : "");
        EXPECT_EQ(dialog->description->GetValue(), item ? "Brass.\nOld." : "");
        EXPECT_EQ(dialog->start_with->GetValue(), item != nullptr);

        EXPECT_GE(dialog->GetSize().GetWidth(), 600);
        EXPECT_GE(dialog->GetSize().GetHeight(), 420);
        // The smallest size is exact, while the size itself may only be as large or larger, so the
        // dialog may open bigger to fit its contents.
        EXPECT_EQ(dialog->GetMinSize(), wxSize(600, 420));
        dialog->Show();
        ASSERT_TRUE(pump_until([&] { return dialog->IsShownOnScreen(); }));
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == dialog->name; })) << "the name first";

        dialog->name->SetValue("  Rope  ");
        // The two fields are treated differently. "  Rope  " is read back as "Rope", but the
        // description keeps its leading spaces and its final line break exactly as typed.
        dialog->description->SetValue("  Long.\n");
        EXPECT_EQ(dialog->value_result(),
                  (GamebookItem{.name = "Rope", .description = "  Long.\n", .start_with = item != nullptr}));
        dialog->name->SetValue(" ");
        EXPECT_EQ(testing_support::refusal([&] { dialog->value_result(); }), "Enter an item name.");
    }
}

// Builds both managers over filled projects and over empty ones, and checks them before and after
// they are shown. The panels must hold the same controls either way; only the rows and the
// selection differ.
TEST_F(GamebookManagers, AreTitledSizedAndNameEveryControlOverAtk) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty project" : "a project with entries");
        auto variables = empty ? std::make_shared<GamebookProject>() : variable_project();
        auto items = empty ? std::make_shared<GamebookProject>() : item_project();
        // The weak references do not own the frames: they turn null when wx deletes the windows,
        // which happens through Destroy() at the end of the pass.
        wxWeakRef<VariablesDialog> variable_manager(new VariablesDialog(owner, variables));
        wxWeakRef<ItemsDialog> item_manager(new ItemsDialog(owner, items));
        EXPECT_FALSE(variable_manager->IsShown()) << "the caller shows it";
        EXPECT_EQ(variable_manager->project, variables) << "shared, not copied";
        EXPECT_EQ(item_manager->project, items);
        EXPECT_EQ(variable_manager->GetTitle().utf8_string(), "Gamebook variables");
        EXPECT_EQ(variable_manager->GetName().utf8_string(), "Gamebook variables");
        EXPECT_EQ(item_manager->GetTitle().utf8_string(), "Inventory items");
        EXPECT_EQ(item_manager->GetName().utf8_string(), "Inventory items");
        expect_panel(variable_manager.get(), "Gamebook variables",
                     {{"label", "Variables"},
                      {"list", "Variable list"},
                      {"label", "Variable list instructions"},
                      {"button", "Close variable manager"}});
        expect_panel(item_manager.get(), "Inventory items",
                     {{"list", "Inventory item list"},
                      {"label", "Inventory item instructions"},
                      {"button", "Close inventory manager"}});
        EXPECT_EQ(rows_of(variable_manager->variables), empty ? std::vector<std::string>{} : VARIABLE_ROWS);
        EXPECT_EQ(rows_of(item_manager->list), empty ? std::vector<std::string>{} : ITEM_ROWS);
        // The first row starts selected, so a command has a record to act on at once. An empty
        // list has no selection, and the commands must cope with that.
        EXPECT_EQ(variable_manager->variables->GetSelection(), empty ? wxNOT_FOUND : 0);
        EXPECT_EQ(item_manager->list->GetSelection(), empty ? wxNOT_FOUND : 0);
        for (wxFrame* frame : std::vector<wxFrame*>{variable_manager.get(), item_manager.get()}) {
            EXPECT_EQ(frame->GetSize(), wxSize(650, 430)) << frame->GetTitle();
            frame->Show();
            ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen(); }));
            // Read only once the frame is on screen, as the title a screen reader would announce
            // for the window.
            EXPECT_EQ(atk_name(static_cast<GtkWidget*>(frame->GetHandle())), frame->GetTitle().utf8_string());
            EXPECT_FALSE(frame->GetChildren().front()->GetChildren().front()->HasFocus()) << "no focus of its own";
        }
        variable_manager->Destroy();
        item_manager->Destroy();
        // Destroy() on a top-level window only marks it for deletion; a turn of the loop lets wx
        // delete it before the next pass makes its own frames.
        testing_support::pump_once();
    }
}

// Looks at the menus as they are built, without a manager or a popup. That they also open from the
// keyboard with these entries is shown by the Shift+F10 test below.
TEST_F(GamebookManagers, TheContextMenusOfferTheThreeCommands) {
    EXPECT_EQ(
        entries_of(*VariablesDialog::_context_menu()),
        (std::vector<std::pair<int, std::string>>{
            {wxID_ADD, "Add variable..."}, {wxID_EDIT, "Edit variable..."}, {wxID_DELETE, "Delete variable..."}}));
    EXPECT_EQ(entries_of(*ItemsDialog::_context_menu()),
              (std::vector<std::pair<int, std::string>>{
                  {wxID_ADD, "Add item..."}, {wxID_EDIT, "Edit item..."}, {wxID_DELETE, "Delete item..."}}));
}

// One command on a shown manager whose focus sat on its Close button.
struct Command {
    // More than a label for failures: the check functions compare this text to decide which change
    // to expect. Rewording a case here without its branch there sends it to the wrong expectation.
    const char* what;
    // Runs the command through the test's own manager pointer, captured by reference, because the
    // manager does not exist yet when the table is built.
    std::function<void()> act;
    std::vector<std::string> rows;  // afterwards
    // The selected row after the command, or wxNOT_FOUND for none.
    int selected;
    bool focus;  // on the list once the delay has passed
    // Empty means that no box is expected, and then parent and style are not looked at. The
    // defaults let such cases end at focus.
    std::string box_title{};
    std::string box_message{};
    long box_style = 0;
};

// Runs each command on a new manager over a new project, so that no case depends on the one
// before. manager and box are the caller's variables, which the act functions also refer to: they
// have to be set here, before act runs, and cannot be local copies.
template <class Manager>
void run_commands(wxWindow* owner, Manager*& manager, std::function<std::shared_ptr<GamebookProject>()> make,
                  wxListBox* Manager::*list, ShownBox& box, const std::vector<Command>& commands,
                  std::function<void(const Command&, const GamebookProject&)> check) {
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        // Clears what the previous command recorded, so that a case without a box is compared with
        // empty text and not with an old message.
        box = {};
        auto project = make();
        manager = new Manager(owner, project);
        manager->Show();
        ASSERT_TRUE(pump_until([&] { return manager->IsShownOnScreen(); }));
        // The Close button is the last child of the one panel, as expect_panel checks for both
        // managers.
        wxWindow* close = manager->GetChildren().front()->GetChildren().back();
        // Starts the focus away from the list; otherwise a command that moves it there could not
        // be told from one that leaves it alone.
        close->SetFocus();
        ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == close; }));

        // The dialogs are answered by hooks instead of a user, so when this returns the command
        // has finished and its effects can be read at once.
        c.act();

        EXPECT_EQ(rows_of(manager->*list), c.rows);
        EXPECT_EQ((manager->*list)->GetSelection(), c.selected);
        EXPECT_EQ(box.title, c.box_title);
        EXPECT_EQ(box.message, c.box_message);
        if (!c.box_title.empty()) {
            EXPECT_EQ(box.parent, manager) << "shown over the manager";
            EXPECT_EQ(box.style, c.box_style);
        }
        check(c, *project);
        // Checked before the loop is turned again here, so a move that was only scheduled cannot
        // have happened yet.
        EXPECT_EQ(wxWindow::FindFocus(), close) << "the focus moves only after a delay";
        // A move that is expected ends the wait as soon as it comes. One that must not come has to
        // be given the full time before the focus is read again.
        if (c.focus) {
            EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == manager->*list; }));
        } else {
            pump_until([] { return false; }, WAIT_LONGER_THAN_THE_DELAY);
            EXPECT_EQ(wxWindow::FindFocus(), close);
        }
        manager->Destroy();
        testing_support::pump_once();
    }
}

// Compared with the recorded style as a whole, so an extra or a missing flag fails the case.
constexpr long ERROR_BOX = wxOK | wxICON_ERROR;
constexpr long INFO_BOX = wxOK | wxICON_INFORMATION;
// wxNO_DEFAULT makes No the button that Enter presses, which
// EnterOnTheDeleteQuestionKeepsTheRecord depends on.
constexpr long QUESTION = wxYES_NO | wxNO_DEFAULT | wxICON_WARNING;

// A table of commands, each with the rows, selection, focus and box it must leave behind, followed
// by a check of the project itself. The list and the project are compared separately, so a change
// that reaches only one of them is noticed.
TEST_F(GamebookManagers, TheVariableCommandsChangeTheSharedProject) {
    VariablesDialog* m = nullptr;
    ShownBox box;
    // Answers the edit dialog with OK after setting the name and, if given, the kind. It expects
    // Gold, so it fits only cases that leave the first row selected, as it is in a new manager.
    auto edit_to = [](const char* name, const char* kind = nullptr) {
        return ExpectDialog<VariableDialog>([name, kind](VariableDialog& d) {
            EXPECT_EQ(d.name->GetValue(), "Gold") << "the selected variable";
            d.name->SetValue(name);
            // Entry 2 is the text kind; the case that uses it expects the stored kind "text".
            if (kind) d.kind->SetSelection(2);
            return wxID_OK;
        });
    };
    const std::vector<Command> commands = {
        {"add",
         [&] {
             // The macro runs the command and checks that the listed dialogs come up, in that
             // order. The name is trimmed, so " luck " is listed as luck, and the new row goes to
             // the end, at index 3.
             wxTEST_DIALOG(m->add_variable(), ExpectDialog<VariableDialog>([](VariableDialog& d) {
                               EXPECT_EQ(d.name->GetValue(), "") << "a new variable";
                               d.name->SetValue(" luck ");
                               d.initial->SetValue("1.5");
                               return wxID_OK;
                           }));
         },
         {VARIABLE_ROWS[0], VARIABLE_ROWS[1], VARIABLE_ROWS[2], "luck, number, starts 1.5"},
         3,  // on the row added, which the returning focus reads
         true},
        {"add a taken name",
         [&] {
             // gold clashes with Gold: names are compared without regard to case. The hook closes
             // the dialog with OK, so the refusal arrives as a second dialog, and the list still
             // gets the focus although nothing was added.
             wxTEST_DIALOG(m->add_variable(), ExpectDialog<VariableDialog>([](VariableDialog& d) {
                               d.name->SetValue("gold");
                               return wxID_OK;
                           }),
                           answer_box(box, wxID_OK));
         },
         VARIABLE_ROWS, 0, true, "Could not add variable", "A variable with that name already exists.", ERROR_BOX},
        {"add with limits the wrong way",
         [&] {
             wxTEST_DIALOG(m->add_variable(), ExpectDialog<VariableDialog>([](VariableDialog& d) {
                               d.name->SetValue("luck");
                               // Each limit is a valid number by itself; it is the pair, 5 above
                               // 3, that is refused.
                               d.minimum->SetValue("5");
                               d.maximum->SetValue("3");
                               return wxID_OK;
                           }),
                           answer_box(box, wxID_OK));
         },
         VARIABLE_ROWS, 0, true, "Could not add variable", "Minimum cannot be greater than maximum.", ERROR_BOX},
        {"cancel an addition",
         [&] {
             wxTEST_DIALOG(m->add_variable(),
                           ExpectDialog<VariableDialog>([](VariableDialog&) { return wxID_CANCEL; }));
         },
         VARIABLE_ROWS, 0, true},
        {"rename in other letters",
         [&] { wxTEST_DIALOG(m->edit_variable(), edit_to("gold")); },
         {"gold, number, starts 10", VARIABLE_ROWS[1], VARIABLE_ROWS[2]},
         0,
         true},
        {"rename to another's name",
         [&] { wxTEST_DIALOG(m->edit_variable(), edit_to(" BRAVE"), answer_box(box, wxID_OK)); }, VARIABLE_ROWS, 0,
         true, "Could not edit variable", "A variable with that name already exists.", ERROR_BOX},
        {"edit the kind alone",
         [&] { wxTEST_DIALOG(m->edit_variable(), edit_to("Gold", "text")); },
         {"Gold, text, starts 10", VARIABLE_ROWS[1], VARIABLE_ROWS[2]},
         0,
         true},
        {"edit the third row",
         [&] {
             // Setting the selection from code sends no event, so this case also shows that the
             // command reads the selected row when it is called.
             m->variables->SetSelection(2);
             wxTEST_DIALOG(m->edit_variable(), ExpectDialog<VariableDialog>([](VariableDialog& d) {
                               // The text is trimmed, so "  Sir " is listed as Sir.
                               d.initial->SetValue("  Sir ");
                               return wxID_OK;
                           }));
         },
         {VARIABLE_ROWS[0], VARIABLE_ROWS[1], "title, text, starts Sir"},
         2,
         true},
        {"delete a variable in use", [&] { wxTEST_DIALOG(m->delete_variable(), answer_box(box, wxID_OK)); },
         VARIABLE_ROWS, 0, false, "Variable is in use",
         "Gold is still used by 3 choice(s). Remove those conditions/effects first.", INFO_BOX},
        {"delete answered No",
         [&] {
             // brave is named by no logic, so the question is asked and not the in-use notice.
             // After No, row 1 stays selected and the focus stays where it was.
             m->variables->SetSelection(1);
             wxTEST_DIALOG(m->delete_variable(), answer_box(box, wxID_NO));
         },
         VARIABLE_ROWS, 1, false, "Delete variable", "Delete variable 'brave'?", QUESTION},
        {"delete answered Yes",
         [&] {
             // Removing row 1 leaves two rows and expects the first to be selected. Unlike a No, a
             // deletion brings the focus to the list.
             m->variables->SetSelection(1);
             wxTEST_DIALOG(m->delete_variable(), answer_box(box, wxID_YES));
         },
         {VARIABLE_ROWS[0], VARIABLE_ROWS[2]},
         0,
         true,
         "Delete variable",
         "Delete variable 'brave'?",
         QUESTION},
        {"edit and delete without a selection",
         [&] {
             // With no row selected both commands must return without a word. No dialog is
             // expected, so a box catcher stands in for the macro and must end up empty.
             m->variables->SetSelection(wxNOT_FOUND);
             Boxes boxes(wxID_OK);
             m->edit_variable();
             m->delete_variable();
             EXPECT_TRUE(boxes.shown.empty());
         },
         VARIABLE_ROWS, wxNOT_FOUND, false},
    };
    // The member pointer tells the shared runner which of the manager's fields is its list, since
    // the two managers name it differently.
    run_commands<VariablesDialog>(
        owner, m, variable_project, &VariablesDialog::variables, box, commands,
        [](const Command& c, const GamebookProject& project) {
            const std::string what = c.what;
            // An untouched project made by the same function, to compare the changed one with.
            const GamebookProject fresh = *variable_project();
            if (what == "rename in other letters") {
                // The vault's four mentions follow the rename, in conditions and effects alike.
                // The hall's GOLD and the passage text are not references to this exact name and
                // keep their spelling.
                EXPECT_EQ(project.passages[0].effects[0].variable, "gold");
                EXPECT_EQ(project.passages[0].choices[0].conditions[0].variable, "gold");
                EXPECT_EQ(project.passages[0].choices[1].conditions[0].variable, "gold");
                EXPECT_EQ(project.passages[0].choices[1].effects[0].variable, "gold");
                EXPECT_EQ(project.passages[1].conditions[0].variable, "GOLD") << "exact matches only";
                EXPECT_EQ(project.passages[0].text, "Gold everywhere.");
                EXPECT_EQ(project.variables[0],
                          (GamebookVariable{.name = "gold", .initial = 10, .visible = true, .minimum = 0}));
            } else if (what == "edit the kind alone") {
                EXPECT_EQ(project.passages, fresh.passages) << "the logic naming it is left alone";
                EXPECT_EQ(project.variables[0].kind, "text");
                // Gold came with a minimum of 0, so this shows that changing the kind drops a
                // limit already stored.
                EXPECT_EQ(project.variables[0].minimum, nullptr) << "a text has no limits";
            } else if (what == "add") {
                EXPECT_EQ(project.variables.back(), (GamebookVariable{.name = "luck", .initial = 1.5}));
            } else if (what == "delete answered Yes") {
                EXPECT_EQ(project.variables.size(), 2u);
            } else if (what != "edit the third row") {
                // Refusals, cancellations and deletions that did not happen all end here. A new
                // case that changes the project needs a branch of its own, or this comparison
                // fails; the third-row edit is left out because its row text covers it.
                EXPECT_TRUE(same_records(project, fresh)) << "unchanged";
            }
        });
}

// The same plan for items, with its own table. The one difference in outcome to keep in mind is
// deletion: here it must leave the focus on the Close button, while deleting a variable moves it
// to the list.
TEST_F(GamebookManagers, TheItemCommandsChangeTheSharedProject) {
    ItemsDialog* m = nullptr;
    ShownBox box;
    // Renames the selected item and confirms. It expects Key, so it fits only cases that keep the
    // first row selected.
    auto edit_to = [](const char* name) {
        return ExpectDialog<ItemDialog>([name](ItemDialog& d) {
            EXPECT_EQ(d.name->GetValue(), "Key") << "the selected item";
            d.name->SetValue(name);
            return wxID_OK;
        });
    };
    const std::vector<Command> commands = {
        {"add",
         [&] {
             wxTEST_DIALOG(m->add_item(), ExpectDialog<ItemDialog>([](ItemDialog& d) {
                               EXPECT_EQ(d.name->GetValue(), "") << "a new item";
                               d.name->SetValue("  map ");
                               d.start_with->SetValue(true);
                               return wxID_OK;
                           }));
         },
         {ITEM_ROWS[0], ITEM_ROWS[1], ITEM_ROWS[2], "map, starts in inventory"},
         3,  // on the row added, which the returning focus reads
         true},
        {"add a taken name",
         [&] {
             wxTEST_DIALOG(m->add_item(), ExpectDialog<ItemDialog>([](ItemDialog& d) {
                               // Clashes with lamp, since item names too are compared without
                               // regard to case.
                               d.name->SetValue("LAMP");
                               return wxID_OK;
                           }),
                           answer_box(box, wxID_OK));
         },
         ITEM_ROWS, 0, true, "Could not add item", "An item with that name already exists.", ERROR_BOX},
        {"cancel an addition",
         [&] { wxTEST_DIALOG(m->add_item(), ExpectDialog<ItemDialog>([](ItemDialog&) { return wxID_CANCEL; })); },
         ITEM_ROWS, 0, true},
        {"rename in other letters",
         [&] { wxTEST_DIALOG(m->edit_item(), edit_to("key")); },
         {"key", ITEM_ROWS[1], ITEM_ROWS[2]},
         0,
         true},
        {"rename to another's name", [&] { wxTEST_DIALOG(m->edit_item(), edit_to("Rope"), answer_box(box, wxID_OK)); },
         ITEM_ROWS, 0, true, "Could not edit item", "An item with that name already exists.", ERROR_BOX},
        {"edit the second row",
         [&] {
             m->list->SetSelection(1);
             wxTEST_DIALOG(m->edit_item(), ExpectDialog<ItemDialog>([](ItemDialog& d) {
                               EXPECT_TRUE(d.start_with->GetValue());
                               // Unticking the box must take the ", starts in inventory" ending
                               // off the row, leaving "lamp".
                               d.start_with->SetValue(false);
                               return wxID_OK;
                           }));
         },
         {ITEM_ROWS[0], "lamp", ITEM_ROWS[2]},
         1,
         true},
        {"delete an item in use", [&] { wxTEST_DIALOG(m->delete_item(), answer_box(box, wxID_OK)); }, ITEM_ROWS, 0,
         false, "Item is in use", "Key is still used in story logic. Remove those references first.", INFO_BOX},
        {"delete answered No",
         [&] {
             m->list->SetSelection(2);
             wxTEST_DIALOG(m->delete_item(), answer_box(box, wxID_NO));
         },
         ITEM_ROWS, 2, false, "Delete item", "Delete item 'rope'?", QUESTION},
        {"delete answered Yes, which moves no focus",
         [&] {
             // Row 2 is the last one. After the deletion the selection is expected on row 0, not
             // on the nearest remaining row.
             m->list->SetSelection(2);
             wxTEST_DIALOG(m->delete_item(), answer_box(box, wxID_YES));
         },
         {ITEM_ROWS[0], ITEM_ROWS[1]},
         0,
         false,
         "Delete item",
         "Delete item 'rope'?",
         QUESTION},
        {"edit and delete without a selection",
         [&] {
             // As for variables: nothing selected, so neither command may show a box.
             m->list->SetSelection(wxNOT_FOUND);
             Boxes boxes(wxID_OK);
             m->edit_item();
             m->delete_item();
             EXPECT_TRUE(boxes.shown.empty());
         },
         ITEM_ROWS, wxNOT_FOUND, false},
    };
    run_commands<ItemsDialog>(
        owner, m, item_project, &ItemsDialog::list, box, commands,
        [](const Command& c, const GamebookProject& project) {
            const std::string what = c.what;
            const GamebookProject fresh = *item_project();
            if (what == "rename in other letters") {
                // Only the condition that spelled the item Key is rewritten. The effect's KEY
                // differs in case and stays, and so does the word in the passage text.
                EXPECT_EQ(project.passages[0].choices[0].conditions[0].item, "key");
                EXPECT_EQ(project.passages[0].effects[0].item, "KEY") << "exact matches only";
                EXPECT_EQ(project.passages[0].text, "A Key hole.");
                EXPECT_EQ(project.items[0], (GamebookItem{.name = "key", .description = "Small."}));
            } else if (what == "add") {
                EXPECT_EQ(project.items.back(), (GamebookItem{.name = "map", .start_with = true}));
            } else if (what == "delete answered Yes, which moves no focus") {
                EXPECT_EQ(project.items.size(), 2u);
            } else if (what != "edit the second row") {
                // The catch-all for cases that must not alter the project; one that does needs its
                // own branch above.
                EXPECT_TRUE(same_records(project, fresh)) << "unchanged";
            }
        });
}

// ---------------------------------------------------------------- real keys and clicks

// Gives window the keyboard as a click on it would: a window manager that
// keeps new windows from taking the focus may leave it behind the active one.
void activate(wxTopLevelWindow* window) {
    GtkWidget* widget = window->GetHandle();
    // Null until the widget is realized, in which case the plain Raise() below is used, as it is
    // on a display that is not X11.
    GdkWindow* native = gtk_widget_get_window(widget);
    // The server's current time is what makes the request count as a fresh user action. A window
    // manager that guards the focus may ignore a request with an old time or none.
    if (native && GDK_IS_X11_WINDOW(native))
        gtk_window_present_with_time(GTK_WINDOW(widget), gdk_x11_get_server_time(native));
    else
        window->Raise();
}

// A shown manager whose list has the keyboard.
template <class Manager>
Manager* shown_manager(wxWindow* owner, std::shared_ptr<GamebookProject> project, wxListBox* Manager::*list) {
    // The caller must Destroy() the returned frame, or see it closed; nothing here keeps hold of
    // it.
    auto* manager = new Manager(owner, std::move(project));
    manager->Show();
    int turns = 0;
    EXPECT_TRUE(pump_until(
        [&] {
            if (!manager->IsShownOnScreen()) return false;
            // Asks again only on every hundredth turn spent inactive (0, 100, 200 and so on),
            // which gives the window manager time to act on one request before the next. The
            // counter moves only while the frame is shown but not active.
            if (!manager->IsActive() && turns++ % 100 == 0) activate(manager);
            return manager->IsActive();
        },
        LONG_WAIT));
    (manager->*list)->SetFocus();
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == manager->*list; }, LONG_WAIT));
    // Input sent the moment the window manager has handed over the keyboard
    // may still reach the window that had it.
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    return manager;
}

// Runs each of the two keys on each of the two managers. The first Escape must close just the
// menu; a second one, sent when no menu is up, must close the frame.
TEST_F(GamebookManagers, ShiftF10AndTheMenuKeyOpenTheMenuAndEscapeClosesTheFrame) {
    struct Key {
        const char* what;
        int code;
        int modifiers;
    };
    for (const Key key : {Key{"Shift+F10", WXK_F10, wxMOD_SHIFT}, Key{"the Menu key", WXK_MENU, wxMOD_NONE}}) {
        for (bool items : {false, true}) {
            SCOPED_TRACE(std::string(key.what) + (items ? " on the inventory" : " on the variables"));
            wxFrame* frame = nullptr;
            wxListBox* list = nullptr;
            if (items) {
                auto* m = shown_manager(owner, item_project(), &ItemsDialog::list);
                frame = m;
                list = m->list;
            } else {
                auto* m = shown_manager(owner, variable_project(), &VariablesDialog::variables);
                frame = m;
                list = m->variables;
            }
            // Turns null when the frame is deleted, which is how the test sees that Escape did or
            // did not close it without touching a dead window.
            wxWeakRef<wxFrame> open(frame);
            std::optional<std::vector<std::string>> seen;
            // Armed before the key is sent, because an open popup menu runs a loop of its own and
            // holds up the code that opened it. The action has to look again at what it finds, as
            // it may run with no menu there.
            when_ready([] { return shown_menu().has_value(); },
                       [&] {
                           seen = shown_menu();
                           if (seen) {
                               wxUIActionSimulator().Char(WXK_ESCAPE);
                               return;
                           }
                           // A menu that comes too late would hold the test.
                           when_ready([] { return shown_menu().has_value(); },
                                      [] { wxUIActionSimulator().Char(WXK_ESCAPE); }, LONG_WAIT);
                       },
                       LONG_WAIT);
            int raised = 0;
            list->Bind(wxEVT_CONTEXT_MENU, [&raised](wxContextMenuEvent& e) {
                ++raised;
                // Handlers bound later run first, so without Skip() this counter would swallow the
                // event and the manager would never open its menu.
                e.Skip();
            });
            // On a loaded machine the window manager may hand the keyboard
            // over late, or take it back: the key goes only to an active
            // frame whose list holds the focus.
            int turns = 0;
            ASSERT_TRUE(pump_until(
                [&] {
                    if (!frame->IsShownOnScreen()) return false;
                    if (!frame->IsActive()) {
                        // Repeated at intervals and not on each turn, as in shown_manager.
                        if (turns++ % 100 == 0) activate(frame);
                        return false;
                    }
                    if (wxWindow::FindFocus() != list) list->SetFocus();
                    return wxWindow::FindFocus() == list;
                },
                LONG_WAIT))
                << "the manager never took the keyboard";
            // The key goes to whichever window has the keyboard, not to a window named here, hence
            // the wait just above.
            wxUIActionSimulator().Char(key.code, key.modifiers);
            // The first key of a process sometimes never reaches this X
            // server's windows: one more press, then the menu must come.
            if (!pump_until([&] { return raised > 0; }, std::chrono::seconds(3)))
                wxUIActionSimulator().Char(key.code, key.modifiers);
            // Waits for the menu to have been seen and to be gone again. The time is doubled
            // because the two waits armed above may run one after the other, 15 seconds each.
            EXPECT_TRUE(pump_until([&] { return seen.has_value() && !shown_menu(); }, LONG_WAIT + LONG_WAIT));
            EXPECT_EQ(raised, 1) << "the list's context-menu event, once";
            ASSERT_TRUE(seen.has_value()) << "no menu opened";
            const std::vector<std::string> entries =
                items ? std::vector<std::string>{"Add item...", "Edit item...", "Delete item..."}
                      : std::vector<std::string>{"Add variable...", "Edit variable...", "Delete variable..."};
            EXPECT_EQ(*seen, entries);
            pump_until([] { return false; }, WAIT_LONGER_THAN_THE_DELAY);
            ASSERT_TRUE(open) << "Escape in the menu closes only the menu";
            EXPECT_EQ(wxWindow::FindFocus(), list);

            // Escape on the Close button, then on the list, closes the frame.
            bool closing = false;
            frame->Bind(wxEVT_CLOSE_WINDOW, [&closing](wxCloseEvent& e) {
                closing = true;
                // Lets the frame's normal close handling go on; without it the frame would stay
                // open and the wait below would run out.
                e.Skip();
            });
            wxWindow* close = frame->GetChildren().front()->GetChildren().back();
            // Splits the two cases over the two keys: the Menu key pass presses Escape on the
            // Close button, the Shift+F10 pass on the list.
            if (key.code == WXK_MENU) close->SetFocus();
            ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == (key.code == WXK_MENU ? close : list); }));
            wxUIActionSimulator().Char(WXK_ESCAPE);
            EXPECT_TRUE(pump_until([&] { return !open; }));
            EXPECT_TRUE(closing) << "through the close event";
            // Only reached with a live frame when Escape failed to close it; it is then removed so
            // that it does not disturb the next pass.
            if (open) open->Destroy();
            testing_support::pump_once();
        }
    }
}

// Lets the real question come up and presses a real Enter on it, so that the default button of the
// native box is tested and not only the style flag asked for.
TEST_F(GamebookManagers, EnterOnTheDeleteQuestionKeepsTheRecord) {
    for (bool items : {false, true}) {
        SCOPED_TRACE(items ? "an item" : "a variable");
        auto project = items ? item_project() : variable_project();
        // A copy of the project and not of the pointer: the manager works on the shared object, so
        // a second pointer would show the same changes.
        const GamebookProject before = *project;
        // A wx modal hook that returns wxID_NONE lets the dialog open as usual, so this box is
        // recorded and still has to be answered by the key.
        Boxes boxes(wxID_NONE);
        GtkWidget* answered = nullptr;
        // Armed once the manager is up, for the question the command asks.
        auto enter_on_the_box = [&answered] {
            // The delete command does not return while its box is open, so the answer must be
            // arranged before the command is called and is carried out from within the box's own
            // loop.
            when_ready([] { return active_message_box() != nullptr; },
                       [&answered] {
                           answered = active_message_box();
                           if (answered) {
                               wxUIActionSimulator().Char(WXK_RETURN);
                               return;
                           }
                           // No box took the keyboard in time: end the open
                           // one with No, so that the test fails, not waits.
                           GList* tops = gtk_window_list_toplevels();
                           // Goes by visible and not by active, because on this path no box was
                           // found to be active.
                           for (GList* top = tops; top; top = top->next)
                               if (GTK_IS_MESSAGE_DIALOG(top->data) && gtk_widget_get_visible(GTK_WIDGET(top->data)))
                                   gtk_dialog_response(GTK_DIALOG(top->data), GTK_RESPONSE_NO);
                           g_list_free(tops);
                       },
                       LONG_WAIT);
        };
        if (items) {
            auto* m = shown_manager(owner, project, &ItemsDialog::list);
            // rope is in no condition or effect, so the command asks its question; an item in use
            // would bring up the notice instead. brave plays the same part for variables below.
            m->list->SetSelection(2);
            enter_on_the_box();
            m->delete_item();
            m->Destroy();
        } else {
            auto* m = shown_manager(owner, project, &VariablesDialog::variables);
            m->variables->SetSelection(1);
            enter_on_the_box();
            m->delete_variable();
            m->Destroy();
        }
        // The pointer is only compared with null: the box it named is closed by now.
        EXPECT_NE(answered, nullptr) << "no box had the keyboard";
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, items ? "Delete item" : "Delete variable");
        EXPECT_EQ(*project, before) << "Enter answers No";
        testing_support::pump_once();
    }
}

// Clicks with the real pointer, so it shows that the list's double-click leads to the edit dialog
// for the row under it. The dialog is answered with Cancel by a hook, which notes the name it was
// filled with.
TEST_F(GamebookManagers, ADoubleClickEditsTheRow) {
    for (bool items : {false, true}) {
        SCOPED_TRACE(items ? "an item" : "a variable");
        wxFrame* frame = nullptr;
        wxListBox* list = nullptr;
        if (items) {
            auto* m = shown_manager(owner, item_project(), &ItemsDialog::list);
            frame = m;
            list = m->list;
        } else {
            auto* m = shown_manager(owner, variable_project(), &VariablesDialog::variables);
            frame = m;
            list = m->variables;
        }
        std::string shown;
        wxUIActionSimulator mouse;
        // The window manager may still be placing the frame: the pointer must
        // rest on the first row where the list now is before it clicks.
        frame->Raise();
        ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen() && frame->IsActive(); }));
        wxPoint target;
        ASSERT_TRUE(pump_until([&] {
            // Worked out again on each turn, since the frame may still move. The wait ends only
            // when the pointer has arrived at the point and the point lies within the list.
            target = list->ClientToScreen(wxPoint(30, 8));
            if (wxGetMousePosition() != target) mouse.MouseMove(target);
            return wxGetMousePosition() == target && list->GetScreenRect().Contains(target);
        }));
        // Lets the pointer's motion be handled before the clicks follow.
        pump_until([] { return false; }, std::chrono::milliseconds(50));
        if (items) {
            // The simulated clicks only queue events. The loop has to turn inside this block,
            // because the macro checks for the dialog as soon as the block ends.
            wxTEST_DIALOG(
                {
                    mouse.MouseDblClick();
                    pump_until([&] { return !shown.empty(); });
                },
                ExpectDialog<ItemDialog>([&](ItemDialog& d) {
                    shown = d.name->GetValue().utf8_string();
                    return wxID_CANCEL;
                }));
        } else {
            wxTEST_DIALOG(
                {
                    mouse.MouseDblClick();
                    pump_until([&] { return !shown.empty(); });
                },
                ExpectDialog<VariableDialog>([&](VariableDialog& d) {
                    shown = d.name->GetValue().utf8_string();
                    return wxID_CANCEL;
                }));
        }
        // The first row of each project, the one under the pointer.
        EXPECT_EQ(shown, items ? "Key" : "Gold");
        frame->Destroy();
        testing_support::pump_once();
    }
}

// Goes through one refused and one accepted OK in a single dialog. The add command blocks until
// its dialog closes, so each step is armed by the one before it: fill in a taken name, press
// Enter, wait for the box, look at the dialog, put in a free name and press Enter again.
TEST_F(GamebookManagers, ARealOkWithATakenNameKeepsTheDialogOpen) {
    for (bool items : {false, true}) {
        SCOPED_TRACE(items ? "an item" : "a variable");
        auto project = items ? item_project() : variable_project();
        // Answers the error box with OK by itself, so the only real modal window is the dialog
        // under test.
        Boxes boxes(wxID_OK);
        bool kept_open = false;
        std::string name_after, other_after;
        // Enter on the dialog's OK, once it has the keyboard.
        auto enter_on_ok = [](wxDialog* dialog, std::function<void()> then) {
            auto* ok = dialog->FindWindow(wxID_OK);
            when_ready(
                [dialog, ok] {
                    // Sets the focus again on each turn until it holds, as activating the dialog
                    // may put it on another control.
                    if (wxWindow::FindFocus() != ok) ok->SetFocus();
                    return dialog->IsActive() && wxWindow::FindFocus() == ok;
                },
                [then] {
                    // The key is only queued here, so the next step can be armed straight after
                    // it, before the dialog handles the key.
                    wxUIActionSimulator().Char(WXK_RETURN);
                    then();
                },
                LONG_WAIT);
        };
        // Both arms must come to one pointer type, hence the cast on the first. The result is null
        // until the command has opened its dialog.
        std::function<wxDialog*()> open_dialog = [items]() -> wxDialog* {
            return items ? static_cast<wxDialog*>(open_modal<ItemDialog>()) : open_modal<VariableDialog>();
        };
        int turns = 0;
        auto ready = [&] {
            if (wxDialog* dialog = open_dialog()) {
                // Asks for activation on every tenth inactive turn only, so that one request can
                // take effect before the next.
                if (!dialog->IsActive() && turns++ % 10 == 0) activate(dialog);
                return dialog->IsActive();
            }
            return false;
        };
        // Armed once the manager is up, for the dialog the command opens.
        auto arm = [&] {
            when_ready(
                ready,
                [&] {
                    wxDialog* dialog = open_dialog();
                    if (!dialog) {
                        ADD_FAILURE() << "the dialog never had the keyboard";
                        // Ends the modal loops so that the blocked add command returns and the
                        // failure is reported, instead of the test waiting for good.
                        for (wxWindow* top : wxTopLevelWindows)
                            if (auto* modal = dynamic_cast<wxDialog*>(top); modal && modal->IsModal())
                                modal->EndModal(wxID_CANCEL);
                        return;
                    }
                    // One of the two casts fits, since open_dialog returns only these two types;
                    // that is why item may be used whenever variable is null.
                    auto* variable = dynamic_cast<VariableDialog*>(dialog);
                    auto* item = dynamic_cast<ItemDialog*>(dialog);
                    wxTextCtrl* name = variable ? variable->name : item->name;
                    wxTextCtrl* other = variable ? variable->initial : item->description;
                    // ROPE and gold clash with rope and Gold in all but case. The second field
                    // gets a valid value, so the name alone is refused.
                    name->SetValue(items ? "ROPE" : "gold");
                    other->SetValue(items ? "Coiled." : "7");
                    // dialog, name and other are locals of this step and must be copied. The rest
                    // is held by reference and stays alive, as the test itself is waiting inside
                    // the add command.
                    enter_on_ok(dialog, [&, dialog, name, other] {
                        when_ready([&] { return !boxes.shown.empty(); },
                                   [&, dialog, name, other] {
                                       // Read after the box was answered: the dialog must still be
                                       // modal and shown, with its text intact, so that the user
                                       // can correct the name.
                                       kept_open = dialog->IsModal() && dialog->IsShown();
                                       name_after = name->GetValue().utf8_string();
                                       other_after = other->GetValue().utf8_string();
                                       name->SetValue(items ? "net" : "silver");
                                       enter_on_ok(dialog, [dialog] {
                                           // The dialog may be deleted once its command returns,
                                           // so the last wait must not hold a plain pointer.
                                           wxWeakRef<wxDialog> open(dialog);
                                           when_ready([open] { return !open || !open->IsModal(); },
                                                      [open] {
                                                          // If the second Enter did not close the dialog,
                                                          // ending it here frees the command; the record
                                                          // compared at the end is then missing and the test
                                                          // fails.
                                                          if (open && open->IsModal()) open->EndModal(wxID_ABORT);
                                                      });
                                       });
                                   });
                    });
                },
                LONG_WAIT);
        };
        if (items) {
            auto* m = shown_manager(owner, project, &ItemsDialog::list);
            // Before the add command, which does not return until the dialog has closed.
            arm();
            m->add_item();
            m->Destroy();
        } else {
            auto* m = shown_manager(owner, project, &VariablesDialog::variables);
            arm();
            m->add_variable();
            m->Destroy();
        }
        // One box for two presses of OK: the second, with a free name, was accepted. Fatal,
        // because the first entry is read next.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, items ? "Could not add item" : "Could not add variable");
        EXPECT_EQ(boxes.shown[0].message,
                  items ? "An item with that name already exists." : "A variable with that name already exists.");
        // Only the error flag is asked for here; the exact style is compared in the command
        // tables.
        EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
        EXPECT_TRUE(boxes.shown[0].parent_open) << "over the open dialog";
        EXPECT_TRUE(kept_open);
        EXPECT_EQ(name_after, items ? "ROPE" : "gold");
        EXPECT_EQ(other_after, items ? "Coiled." : "7");
        if (items)
            EXPECT_EQ(project->items.back(), (GamebookItem{.name = "net", .description = "Coiled."}));
        else
            EXPECT_EQ(project->variables.back(), (GamebookVariable{.name = "silver", .initial = 7}));
        testing_support::pump_once();
    }
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
