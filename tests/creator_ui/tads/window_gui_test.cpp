// The TADS workspace window under the window manager, on projects in a
// temporary folder: its frame, menus and names, the explorer drawn from the
// workspace's nodes, real key presses reaching each command once, saving,
// and the three ways of closing it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "creator_ui/tads/dialogs.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/window.h"
#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "dialogs/text_dialogs.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::tads {
namespace {

namespace fs = std::filesystem;
using testing_support::pump_until;

// Opens projects over a plain parent frame, never shown, that records the
// keys the window's hook passed on, as the creator window's hook would see
// them.
class TadsWindowTest : public ::testing::Test {
protected:
    // Makes only the parent. Each test opens its own window through open(), so it can prepare the
    // project first.
    void SetUp() override {
        parent = new wxFrame(nullptr, wxID_ANY, "Creator");
        parent->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            const int key = event.GetKeyCode();
            // Pressing a modifier sends a key event of its own; without this filter Ctrl+S would
            // leave Ctrl in the list even when the window handled the S.
            if (key != WXK_CONTROL && key != WXK_SHIFT && key != WXK_ALT && key != WXK_RAW_CONTROL)
                passed_on.push_back(key);
            event.Skip();
        });
    }
    void TearDown() override {
        // Null when the test has already closed the window, since the weak reference follows its
        // destruction.
        if (window) window->Destroy();
        parent->Destroy();
        // Gives the event loop 50 ms for the deferred destruction of both frames; the condition
        // never holds.
        pump_until([] { return false; }, std::chrono::milliseconds(50));
    }

    // A project made on disk, with a second room and an exit.
    TadsProject made_project(const std::string& name = "Harbour") {
        // The files are written here, before the pier and the exits exist. Those stay in memory
        // until something saves.
        TadsProject project = create_tads_project(temp.path(), name);
        project.rooms.push_back({.identifier = "pier", .name = "Pier", .exits = {{"west", "nowhere"}}});
        project.rooms.front().exits = {{"north", "pier"}};
        return project;
    }

    // Takes the project over, so tests read and change window->project afterwards. The probe is
    // set after the constructor and notes each command's name in reached, in the order the
    // commands run.
    TadsCreatorWindow* open(TadsProject project) {
        window = new TadsCreatorWindow(parent, std::move(project), temp.path(), temp.path());
        window->_command_probe = [this](std::string_view name) { reached.emplace_back(name); };
        return window;
    }

    bool tree_has_focus() const {
        wxWindow* focus = wxWindow::FindFocus();
        // The focus may sit on a native child inside the tree control, so a direct child of the
        // tree counts too.
        return focus && (focus == window->tree || focus->GetParent() == window->tree);
    }
    // Keys from the simulator go to whatever has the focus, so tests wait for this before pressing
    // any.
    bool ready() const { return window->IsActive() && tree_has_focus(); }
    // Why ready() does not hold, for a failure message.
    std::string state() const {
        wxWindow* focus = wxWindow::FindFocus();
        // Starting from a std::string makes the whole chain a string concatenation.
        return std::string("active ") + (window->IsActive() ? "yes" : "no") + ", focus on " +
               (focus ? focus->GetName().utf8_string() : std::string("nothing"));
    }

    testing_support::TempDir temp;
    wxFrame* parent = nullptr;
    wxWeakRef<TadsCreatorWindow> window;
    // Names of the commands that ran, from the probe. A command that saves on its way adds "save"
    // after its own name.
    std::vector<std::string> reached;
    // Key codes that reached the parent because the window's hook skipped them; modifiers are left
    // out.
    std::vector<int> passed_on;
};

std::string name_of(wxWindow* w) { return w->GetName().utf8_string(); }

// The rows below item, in the order shown, read through the model the tree
// view has.
std::vector<wxDataViewItem> rows_below(wxDataViewCtrl* tree, const wxDataViewItem& item) {
    // An invalid item, written {} by callers, stands for the invisible root, so it gives the
    // top-level rows.
    wxDataViewItemArray rows;
    tree->GetModel()->GetChildren(item, rows);
    return {rows.begin(), rows.end()};
}

std::string row_text(wxDataViewCtrl* tree, const wxDataViewItem& item) {
    wxVariant value;
    // Column 0 holds an icon and a text packed in one variant; the shift operator below unpacks
    // them.
    tree->GetModel()->GetValue(value, item, 0);
    wxDataViewIconText text;
    text << value;
    return text.GetText().utf8_string();
}

std::vector<std::string> row_texts(wxDataViewCtrl* tree, const wxDataViewItem& item) {
    std::vector<std::string> texts;
    for (const wxDataViewItem& row : rows_below(tree, item)) texts.push_back(row_text(tree, row));
    return texts;
}

// The tree's rows below item, compared with the workspace's nodes label by
// label, child by child, the expansion included: open where the node is
// shown open, closed elsewhere.
void expect_same_tree(wxDataViewCtrl* tree, const wxDataViewItem& item, const std::vector<TadsNode>& nodes,
                      const std::string& where) {
    const std::vector<wxDataViewItem> rows = rows_below(tree, item);
    // Stops this level when the counts differ, which keeps rows[i] in range below. It returns only
    // from this call, so the levels above go on comparing.
    ASSERT_EQ(rows.size(), nodes.size()) << where;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const wxDataViewItem child = rows[i];
        const std::string label = row_text(tree, child);
        EXPECT_EQ(label, nodes[i].label) << where;
        // The toolkit cannot open a row without children.
        EXPECT_EQ(tree->IsExpanded(child), nodes[i].expanded && !nodes[i].children.empty()) << label;
        // The recursion ends at nodes without children. The path in where grows by one label a
        // level, so a failure names the branch it is in.
        expect_same_tree(tree, child, nodes[i].children, where + " > " + label);
    }
}

TEST_F(TadsWindowTest, FrameMenusNamesAndTheExplorerAsTheWorkspaceBuildsIt) {
    open(made_project());
    // Before the window manager adds its frame.
    EXPECT_EQ(window->GetSize(), wxSize(940, 780));
    // The state text is built only when the wait fails.
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    EXPECT_EQ(window->GetTitle().utf8_string(), "Harbour - TADS 3 creator");
    EXPECT_EQ(name_of(window), "Harbour - TADS 3 creator");
    EXPECT_EQ(name_of(window->panel), "TADS 3 creator");
    EXPECT_EQ(name_of(window->tree), "TADS project explorer");
    EXPECT_EQ(name_of(window->source), "Generated TADS source");
    EXPECT_EQ(name_of(window->status), "TADS creator status");
    EXPECT_TRUE(window->source->IsMultiLine());
    EXPECT_FALSE(window->source->IsEditable());
    EXPECT_EQ(window->splitter->GetSashPosition(), 320);
    bool heading = false;
    // The heading has no member in the window, so it is looked for among the panel's children: a
    // static text, other than the status line, whose label and name both match.
    for (wxWindow* child : window->panel->GetChildren())
        if (dynamic_cast<wxStaticText*>(child) && child != window->status)
            heading = heading || (child->GetLabel() == "TADS 3 project" && name_of(child) == "TADS 3 project");
    EXPECT_TRUE(heading);

    const std::vector<std::pair<std::string, std::vector<std::string>>> menus{
        {"&File", {"Save project\tCtrl+S", "Close TADS creator\tAlt+F4"}},
        {"&Add",
         {"Room...", "Connection...", "Object...", "Character...", "Conversation topic...", "Door...",
          "Timed event...", "Boolean variable...", "Custom verb...", "First-class interaction...",
          "Give item to character...", "Win/loss condition..."}},
        {"&Edit", {"Edit selected\tCtrl+E", "Delete selected", "Say the source line\tCtrl+G"}},
        {"&Build",
         {"Check project health\tCtrl+F8", "Build TADS game\tF8", "Build and play\tF9", "Choose TADS 3 compiler...", "View generated source",
          "View generated makefile", "Create release package"}},
    };
    wxMenuBar* bar = window->GetMenuBar();
    // Asserted, since the loop below indexes the expected menus by the bar's positions.
    ASSERT_EQ(bar->GetMenuCount(), menus.size());
    for (std::size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(bar->GetMenuLabel(m).utf8_string(), menus[m].first);
        std::vector<std::string> items;
        // The item label keeps the accelerator after a tab, so a lost or changed shortcut fails
        // here as well.
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) items.push_back(item->GetItemLabel().utf8_string());
        EXPECT_EQ(items, menus[m].second);
    }

    expect_same_tree(window->tree, wxDataViewItem(), window->workspace.nodes(), "root");
    // Nothing was asked to be selected, so the window itself chose the first room on opening.
    EXPECT_EQ(window->selected_data(), TadsItemData("room", window->project.rooms.front().identifier));
    // The source waits for the focus, or a command that reads it.
    EXPECT_EQ(window->source->GetValue().utf8_string(),
              "The generated source is shown here when this view has the focus.");
    // Laid out once the screen reader has had the focus, a moment later.
    window->source->SetFocus();
    // Two waits, because the focus comes first and the text is laid out only later; reading the
    // view straight after the focus could still find the placeholder.
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->source; }));
    ASSERT_TRUE(pump_until([&] { return window->source->GetValue().utf8_string() == generate_source(window->project); }))
        << window->source->GetValue().utf8_string();
    EXPECT_EQ(window->source->GetInsertionPoint(), 0);
    window->tree->SetFocus();
    EXPECT_EQ(window->status->GetLabel().utf8_string(), project_summary(window->project));

    // An exit is selected with its room opened above it; a rebuild keeps no item.
    window->refresh(TadsItemData("connection", "pier", "west"));
    EXPECT_EQ(window->selected_data(), TadsItemData("connection", "pier", "west"));
    // The inner [0] is the top-level row that holds the rooms and [1] is the pier, second among
    // them. Selecting the exit must have opened it.
    EXPECT_TRUE(window->tree->IsExpanded(rows_below(window->tree, rows_below(window->tree, {})[0])[1]));
    // No room has this identifier, so the selection is cleared and does not stay on the exit
    // selected before.
    window->refresh(TadsItemData("room", "gone"));
    EXPECT_EQ(window->selected_data(), std::nullopt);
    expect_same_tree(window->tree, wxDataViewItem(), window->workspace.nodes(), "after refresh");
}

TEST_F(TadsWindowTest, RoomsThatOpenStandFirstAndSelectionsFollowTheWorkspacesNodes) {
    TadsProject project = made_project();
    // A room without exits between two with exits: rows that open stand first.
    project.rooms.insert(project.rooms.begin() + 1, TadsRoom{.identifier = "shed", .name = "Shed"});
    // Read before the project is moved into the window on the next line.
    const std::string start = project.rooms.front().name + " [start]";
    open(std::move(project));
    // The project stores the start room, Shed, Pier. Shed has no exits, so it is shown after Pier
    // although it is stored before it.
    EXPECT_EQ(row_texts(window->tree, rows_below(window->tree, {})[0]),
              (std::vector<std::string>{start, "Pier", "Shed"}));

    // Shed's position in the project differs from its row, so a selection made by stored position
    // would land on the wrong item. The pier comes last because the lines after the loop look at
    // its row.
    for (const TadsItemData& data : {TadsItemData("room", "shed"), TadsItemData("connection", "pier", "west"),
                                     TadsItemData("room", "pier")}) {
        SCOPED_TRACE(data.identifier());
        window->refresh(data);
        EXPECT_EQ(window->selected_data(), data);
    }
    EXPECT_EQ(row_text(window->tree, window->tree->GetSelection()), "Pier");
    // The view keeps its current item apart from its selection, so both have to be moved together.
    EXPECT_EQ(window->tree->GetCurrentItem(), window->tree->GetSelection());
}

// The row under the tree view's keyboard cursor, where Enter, the arrow keys
// and a screen reader start.
wxDataViewItem cursor_row(wxDataViewCtrl* tree) {
    // Asks the native view directly, so the answer does not depend on what the wx control reports
    // as its current item.
    GtkTreeView* view = GTK_TREE_VIEW(tree->GtkGetTreeView());
    GtkTreePath* path = nullptr;
    // Hands back a newly allocated path, or null when there is no cursor. The path is freed below,
    // once the iterator has been taken from it.
    gtk_tree_view_get_cursor(view, &path, nullptr);
    if (!path) return {};
    GtkTreeIter iter;
    const bool found = gtk_tree_model_get_iter(gtk_tree_view_get_model(view), &iter, path);
    gtk_tree_path_free(path);
    // The wx model on GTK keeps the item's ID in user_data, so the result can be compared with
    // items from the control.
    return found ? wxDataViewItem(iter.user_data) : wxDataViewItem();
}

TEST_F(TadsWindowTest, AnEditKeepsTheRowsWithTheSelectionAndTheCursorOnTheEditedItem) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    const wxDataViewItem rooms = rows_below(window->tree, {})[0];
    // Items compare by ID. Finding the same ones after each edit shows that the rows were kept and
    // not made anew.
    const std::vector<wxDataViewItem> before = rows_below(window->tree, rooms);
    // Opened by selecting the exit below it, the first room is closed again
    // by the next refresh, as a rebuild would leave it.
    window->refresh(TadsItemData("connection", window->project.rooms.front().identifier, "north"));
    // The cursor has to follow a selection made by the program, or the next arrow key would start
    // from another row.
    EXPECT_EQ(cursor_row(window->tree), window->tree->GetSelection());

    // One edit made straight on the project, and the item that refresh is then asked to select.
    struct Step {
        const char* what;
        std::function<void(TadsProject&)> edit;
        TadsItemData selected;
    };
    // The steps build on one another: the pier keeps its new name, and the shed added last is used
    // after the loop.
    const std::vector<Step> steps{
        {"a description", [](TadsProject& p) { p.rooms[1].description = "Wet boards."; }, TadsItemData("room", "pier")},
        {"a name", [](TadsProject& p) { p.rooms[1].name = "Long pier"; }, TadsItemData("room", "pier")},
        {"a room added", [](TadsProject& p) { p.rooms.push_back({.identifier = "shed", .name = "Shed"}); },
         TadsItemData("room", "shed")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(window->project);
        window->refresh(step.selected);
        // Compares the expansion too, so the first room, opened before the loop, must be closed
        // again by the first step's refresh.
        expect_same_tree(window->tree, wxDataViewItem(), window->workspace.nodes(), step.what);
        const std::vector<wxDataViewItem> now = rows_below(window->tree, rows_below(window->tree, {})[0]);
        // Guards the slice on the next line. The last step adds a room, so there may be more rows
        // than before: three against two.
        ASSERT_GE(now.size(), before.size());
        // The old rows must lead the new list in the same order; an added room comes after them.
        EXPECT_EQ(std::vector<wxDataViewItem>(now.begin(), now.begin() + before.size()), before);
        EXPECT_EQ(window->selected_data(), step.selected);
        EXPECT_EQ(cursor_row(window->tree), window->tree->GetSelection());
    }
    // Shed has no exit yet, so it stands last whether by stored order or by the rule that rooms
    // which open come first.
    EXPECT_EQ(row_texts(window->tree, rows_below(window->tree, {})[0]),
              (std::vector<std::string>{window->project.rooms.front().name + " [start]", "Long pier", "Shed"}));

    // A room's first exit: the room now opens, shown so and read so.
    window->project.rooms[2].exits = {{"south", "pier"}};
    window->refresh(TadsItemData("room", "shed"));
    expect_same_tree(window->tree, wxDataViewItem(), window->workspace.nodes(), "an exit added");
    const wxDataViewItem shed = window->tree->GetSelection();
    EXPECT_EQ(row_text(window->tree, shed), "Shed");
    EXPECT_EQ(cursor_row(window->tree), shed);
    // The accessible object is what a screen reader reads. Checking it shows that the native view
    // too was told the row can now open.
    AtkObject* table = gtk_widget_get_accessible(window->tree->GtkGetTreeView());
    // The fourth row shown: the category, the two rooms above (closed), Shed.
    AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), 3, 0);
    // The call above returned a reference that this test owns. It is released below, as is the
    // state set's.
    ASSERT_NE(cell, nullptr);
    AtkStateSet* states = atk_object_ref_state_set(cell);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_EXPANDABLE));
    g_object_unref(states);
    g_object_unref(cell);
    // A row that the native view still took for childless could not be opened.
    window->tree->Expand(shed);
    EXPECT_TRUE(window->tree->IsExpanded(shed));
    // The exit stores the identifier "pier", but its label shows that room's present name.
    EXPECT_EQ(row_texts(window->tree, shed), (std::vector<std::string>{"south -> Long pier"}));
}

TEST_F(TadsWindowTest, AnUntitledProjectWithoutRoomsOpensWithNothingSelectedAndTheExplorerFocused) {
    // Only an object in memory: no files are made for it and it has no rooms.
    TadsProject project(temp.path() / "bare.tads3", "");
    open(std::move(project));
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    // The empty name is put in front of the fixed text as it stands, which leaves the leading
    // space.
    EXPECT_EQ(window->GetTitle().utf8_string(), " - TADS 3 creator");
    EXPECT_EQ(name_of(window), " - TADS 3 creator");
    // Also once the tree has settled with the focus.
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    // Checked a second time, since late events could still move the focus after the window was
    // ready.
    EXPECT_TRUE(tree_has_focus());
    EXPECT_EQ(window->selected_data(), std::nullopt);
    // The ten top-level rows are there even though the project holds nothing to put below them.
    EXPECT_EQ(rows_below(window->tree, {}).size(), 10u);
}

TEST_F(TadsWindowTest, RealKeysReachTheirCommandOnceWhereverTheFocusIs) {
    // One key press: where the focus is, what is pressed, which commands must run in what order,
    // and which dialog answers.
    struct Case {
        const char* what;
        bool in_source;  // else in the explorer
        int key;
        int modifiers;
        // Exact and in order. For F8 it is "build" and then "save", so a key handled twice or a
        // missing save both fail.
        std::vector<std::string> reached;
        // The dialog the command opens, cancelled at once; BOX is the
        // health report, the question that no compiler was found or the room's
        // deletion question, answered No.
        enum { NONE, ROOM, NAME, BOX } dialog = NONE;
    };
    // All cases run in one window, one after another, so the copy made by Ctrl+D stays in the
    // project for the later ones. The dialogs are cancelled or answered No, which keeps the pier
    // there to be selected again.
    const std::vector<Case> cases{
        {"Ctrl+S", false, 's', wxMOD_CONTROL, {"save"}},
        {"Ctrl+Shift+S", false, 's', wxMOD_CONTROL | wxMOD_SHIFT, {"save"}},
        {"Ctrl+Alt+S", true, 's', wxMOD_CONTROL | wxMOD_ALT, {"save"}},
        {"S alone", false, 's', wxMOD_NONE, {}},
        {"Ctrl+E in the source", true, 'e', wxMOD_CONTROL, {"edit_selected"}, Case::ROOM},
        {"Ctrl+D", false, 'd', wxMOD_CONTROL, {"duplicate_selected"}},
        {"Ctrl+R", true, 'r', wxMOD_CONTROL, {"rename_selected"}, Case::NAME},
        {"Delete in the tree", false, WXK_DELETE, wxMOD_NONE, {"delete_selected"}, Case::BOX},
        {"Ctrl+Delete in the tree", false, WXK_DELETE, wxMOD_CONTROL, {"delete_selected"}, Case::BOX},
        // The source view's Delete is its own: nothing is deleted from there.
        {"Delete in the source", true, WXK_DELETE, wxMOD_NONE, {}},
        {"Ctrl+Delete in the source", true, WXK_DELETE, wxMOD_CONTROL, {}},
        {"Ctrl+F8", false, WXK_F8, wxMOD_CONTROL, {"check_health"}, Case::BOX},
        {"F8", true, WXK_F8, wxMOD_NONE, {"build", "save"}, Case::BOX},
        {"Shift+F8", false, WXK_F8, wxMOD_SHIFT, {"build", "save"}, Case::BOX},
        {"Ctrl+F9", false, WXK_F9, wxMOD_CONTROL, {"build_debug", "save"}, Case::BOX},
        {"F9", true, WXK_F9, wxMOD_NONE, {"build_and_play", "save"}, Case::BOX},
        {"Enter on a node", false, WXK_RETURN, wxMOD_NONE, {"edit_selected"}, Case::ROOM},
    };
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The room whose editor and rename prompt the keys open, whatever
        // the keys before did to the selection.
        window->refresh(TadsItemData("room", "pier"));
        // The two views have different types, and the cast gives the conditional a common one.
        wxWindow* target = c.in_source ? static_cast<wxWindow*>(window->source) : window->tree;
        target->SetFocus();
        // The press goes to whatever has the focus, so it has to wait until the focus has arrived.
        ASSERT_TRUE(pump_until([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == target || focus->GetParent() == target);
        }));
        // Cleared only now, so that nothing from the refresh or the change of focus is counted as
        // the key's doing.
        reached.clear();
        passed_on.clear();
        auto press = [&] {
            // The key comes back through the window system as an event. The loop therefore runs
            // for 300 ms inside press(), so that any dialog opens while its expectation is in
            // force.
            wxUIActionSimulator().Char(c.key, c.modifiers);
            pump_until([] { return false; }, std::chrono::milliseconds(300));
        };
        // Generic, so the same answer serves the room editor and the rename prompt.
        const auto cancel = [](auto&) { return wxID_CANCEL; };
        // Expectations are typed by dialog, so each kind needs its own branch. With NONE the key
        // is pressed with no expectation at all.
        if (c.dialog == Case::ROOM) {
            wxTEST_DIALOG(press(), testing_support::ExpectDialog<TadsRoomDialog>(cancel));
        } else if (c.dialog == Case::NAME) {
            wxTEST_DIALOG(press(), testing_support::ExpectDialog<NamedTextEntryDialog>(cancel));
        } else if (c.dialog == Case::BOX) {
            wxTEST_DIALOG(press(), testing_support::ExpectDialog<wxMessageDialog>([](auto&) { return wxID_NO; }));
        } else {
            press();
        }
        EXPECT_EQ(reached, c.reached);
        // What the hook handles goes no further; the rest does.
        if (c.reached.empty() || c.key == WXK_RETURN) {
            // Enter is the exception: it reaches edit_selected although the hook passes it on, so
            // it is seen in both lists.
            EXPECT_FALSE(passed_on.empty());
        } else {
            // A handled key that was still passed on would also reach the parent's own shortcuts.
            EXPECT_TRUE(passed_on.empty());
        }
        // Ctrl+D changes the project: the view shows its source and no typed key.
        window->lay_out_source();
        // Read after laying the source out, since a refresh leaves only the placeholder in the
        // view.
        EXPECT_EQ(window->source->GetValue().utf8_string(), generate_source(window->project))
            << "the source view took the key";
        // The tree's find-as-you-type box, if S opened one.
        if (c.reached.empty()) {
            // An open search box would take the keys of the next case. Escape is pressed after
            // every case without a command, whether or not a box opened.
            wxUIActionSimulator().Char(WXK_ESCAPE);
            pump_until([] { return false; }, std::chrono::milliseconds(200));
        }
    }
}

// Tab and Shift+Tab from the explorer meet the source itself as the focus
// arrives, after an edit too, which does not lay the source out by itself.
TEST_F(TadsWindowTest, TabToTheSourceMeetsTheSourceAsTheFocusArrives) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    std::vector<std::string> at_focus;
    // The text is read inside the focus event itself, with no wait after it. A source laid out a
    // moment later would be recorded as the placeholder.
    window->source->Bind(wxEVT_SET_FOCUS, [&](wxFocusEvent& event) {
        event.Skip();
        at_focus.push_back(window->source->GetValue().utf8_string());
    });
    // Both directions start in the explorer and must end in the source view.
    for (const int modifiers : {wxMOD_NONE, wxMOD_SHIFT}) {
        SCOPED_TRACE(modifiers == wxMOD_NONE ? "Tab" : "Shift+Tab");
        at_focus.clear();
        wxUIActionSimulator().Char(WXK_TAB, modifiers);
        ASSERT_TRUE(pump_until([&] { return !at_focus.empty(); })) << state();
        // One entry only: the focus arrived once, with the complete source already there.
        EXPECT_EQ(at_focus, std::vector<std::string>{generate_source(window->project)});
        // Back in the explorer, the project changes.
        window->tree->SetFocus();
        ASSERT_TRUE(pump_until([&] { return tree_has_focus(); })) << state();
        // Makes the source differ for the second pass, so text kept from the first one would no
        // longer match.
        window->project.rooms.push_back({.identifier = "shed", .name = "Shed " + std::to_string(modifiers)});
        window->refresh();
        // A refresh puts the placeholder back, and the next arrival of the focus has to lay the
        // source out again.
        EXPECT_EQ(window->source->GetValue().utf8_string(),
                  "The generated source is shown here when this view has the focus.");
    }
}

TEST_F(TadsWindowTest, CtrlGInTheSourceSaysTheCaretsLine) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    window->source->SetFocus();
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->source; }));
    ASSERT_TRUE(pump_until([&] { return window->source->GetNumberOfLines() > 5; }));
    window->source->SetInsertionPoint(window->source->XYToPosition(0, 4));
    wxUIActionSimulator().Char('g', wxMOD_CONTROL);
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(window->status->GetLabel().utf8_string(),
              "Line 5 of " + std::to_string(window->source->GetNumberOfLines()) + " of the generated source.");
}

TEST_F(TadsWindowTest, SavingStoresShowsTheSourceFromItsStartAndSays) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    window->project.rooms.front().name = "Quay";
    // Puts the caret away from the start, so that finding it at 0 afterwards means something.
    window->source->SetInsertionPointEnd();
    EXPECT_TRUE(window->save());
    EXPECT_EQ(window->status->GetLabel().utf8_string(), "TADS project saved.");
    // The save alone need not fill the view, which waits for the focus, so the layout is asked for
    // here.
    window->lay_out_source();
    EXPECT_EQ(window->source->GetValue().utf8_string(), generate_source(window->project));
    EXPECT_EQ(window->source->GetInsertionPoint(), 0);
    // Read back from disk, so the new name must have been written and not just kept in memory.
    EXPECT_EQ(open_tads_project(window->project.root).rooms.front().name, "Quay");
}

TEST_F(TadsWindowTest, AFailedSaveIsShownAndLeavesTheStatusLine) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    fs::remove(window->project.root / "story.t");
    // A directory under the source file's name makes the save fail when it writes there.
    fs::create_directory(window->project.root / "story.t");
    const wxString status_before = window->status->GetLabel();
    // Starts as true, so only the value returned by save() can make the check below pass.
    bool saved = true;
    std::string caption;
    long style = 0;
    wxTEST_DIALOG(saved = window->save(), testing_support::ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      caption = box.GetCaption().utf8_string();
                      style = box.GetMessageDialogStyle();
                      return wxID_OK;
                  }));
    EXPECT_FALSE(saved);
    EXPECT_EQ(caption, "Could not save TADS project");
    EXPECT_TRUE(style & wxICON_ERROR);
    // Neither the success message nor anything else may replace the line when the save fails.
    EXPECT_EQ(window->status->GetLabel(), status_before);
}

TEST_F(TadsWindowTest, SearchAsksThroughTheNamedEntryAndSelectsTheChosenHit) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    std::string entry_name;
    // Starts away from the explorer, so the focus found there at the end was put there by the
    // search.
    window->source->SetFocus();
    // The dialogs are expected in this order: first the entry with the word to look for, then the
    // list of hits.
    wxTEST_DIALOG(window->search_project(),
                  testing_support::ExpectDialog<NamedTextEntryDialog>([&](NamedTextEntryDialog& d) {
                      entry_name = d.text->GetName().utf8_string();
                      d.text->SetValue("pier");
                      return wxID_OK;
                  }),
                  testing_support::ExpectDialog<TadsSearchDialog>([](TadsSearchDialog& d) {
                      d.results->SetSelection(0);
                      return wxID_OK;
                  }));
    EXPECT_EQ(entry_name, "Search names, descriptions, dialogue, verbs and messages");
    EXPECT_EQ(window->selected_data(), TadsItemData("room", "pier"));
    EXPECT_TRUE(pump_until([&] { return tree_has_focus(); }));
    // Searching is one command and saves nothing; a save would have added its own name.
    EXPECT_EQ(reached, std::vector<std::string>{"search_project"});
}

// A name another room has is refused at OK over the open dialog, which
// A project of the last version, with an identifier the library uses, is
// given a new one as the window opens: told once, over the window, and the
// explorer has the focus after.
TEST_F(TadsWindowTest, AProjectWithTheLibrarysIdentifiersIsGivenNewOnesAsItOpens) {
    TadsProject project = made_project();
    project.objects.push_back({.identifier = "libGlobal", .name = "lib global", .location = "pier"});
    // Stores the old identifier on disk, so that reading the file at the end can show the change.
    save_tads_project(project);
    // Must exist before the window opens, because the box comes up while the test is waiting for
    // the window and not inside a call it could wrap.
    testing_support::MessageBoxCatcher boxes;
    open(std::move(project));
    // Waits for both: the box has been shown and the explorer has the focus again after it.
    ASSERT_TRUE(pump_until([&] { return !boxes.shown.empty() && ready(); })) << state();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "TADS project opened");
    EXPECT_EQ(boxes.shown[0].message,
              "An item of this project had an identifier that the TADS library uses, which the story could not be "
              "built with: libGlobal is now libGlobal2. Everything that named it follows; nothing was removed.");
    EXPECT_EQ(window->project.objects.at(0).identifier, "libGlobal2");
    // The edit's save is written in the background: waited for first.
    window->workspace.wait_for_saves();
    // Reopened from disk; the edit in memory was checked above.
    EXPECT_EQ(open_tads_project(window->project.root).objects.at(0).identifier, "libGlobal2") << "saved";
}

// keeps what was typed and puts the focus on the name; another name is
// then taken.
TEST_F(TadsWindowTest, ANameInUseIsRefusedOverTheOpenDialog) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    testing_support::MessageBoxCatcher boxes;
    bool open_after = false;
    std::string kept;
    // Set up before add_room(), which stays in the dialog's modal loop until the room is accepted.
    testing_support::when_ready(
        [] {
            auto* dialog = testing_support::shown_window<TadsRoomDialog>();
            return dialog && dialog->IsModal();
        },
        [&] {
            auto* dialog = testing_support::shown_window<TadsRoomDialog>();
            // Differs from "Pier" in case and in the spaces around it, and must still count as the
            // same name.
            dialog->name->SetValue(" PIER ");
            dialog->description->SetValue("Planks.");
            // A click on OK made by hand. Sent to the real button, it runs the dialog's own check,
            // which an expectation that just returns wxID_OK would not show.
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
            // The event is handled before the call returns, so the refusal has already been shown
            // and answered here. A modal dialog at this point means that OK did not close it.
            open_after = dialog->IsModal();
            kept = dialog->description->GetValue().utf8_string();
            dialog->name->SetValue("Boat house");
            // The same click again, now with a free name, ends the dialog and lets add_room() go
            // on.
            dialog->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
    window->workspace.add_room();
    EXPECT_TRUE(open_after);
    EXPECT_EQ(kept, "Planks.");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Check your entries");
    EXPECT_EQ(boxes.shown[0].message, "There is already a room named 'Pier'. Give this one another name.");
    // The two rooms from made_project() and the one accepted on the second try; the refused try
    // added nothing.
    ASSERT_EQ(window->project.rooms.size(), 3u);
    EXPECT_EQ(window->project.rooms.back().name, "Boat house");
    EXPECT_FALSE(window->workspace.project.rooms.empty());
}

TEST_F(TadsWindowTest, ItemCommandsThroughTheRealDialogs) {
    open(made_project());
    ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
    const std::string first = window->project.rooms.front().identifier;

    // Add > Room from the menu: the room, its line on the status and the focus.
    window->source->SetFocus();
    // Menu 1 is Add and its first item is Room, the order the frame test checks. The item's ID is
    // taken from the menu, so the test does not name it.
    wxMenuBar* bar = window->GetMenuBar();
    wxMenuItem* room_item = bar->GetMenu(1)->GetMenuItems()[0];
    // The block is passed as one macro argument, which works because its commas all stand inside
    // parentheses.
    wxTEST_DIALOG(
        {
            wxCommandEvent menu(wxEVT_MENU, room_item->GetId());
            window->ProcessWindowEvent(menu);
        },
        testing_support::ExpectDialog<TadsRoomDialog>([](TadsRoomDialog& d) {
            d.name->SetValue("Boat house");
            d.description->SetValue("Damp.");
            return wxID_OK;
        }));
    ASSERT_EQ(window->project.rooms.size(), 3u);
    // Compares the whole room. The identifier is made from the name: "Boat house" becomes
    // "boatHouse".
    EXPECT_EQ(window->project.rooms.back(),
              (TadsRoom{.identifier = "boatHouse", .name = "Boat house", .description = "Damp."}));
    EXPECT_EQ(window->selected_data(), TadsItemData("room", "boatHouse"));
    EXPECT_EQ(window->status->GetLabel().utf8_string(), "Added room: Boat house.");
    EXPECT_TRUE(pump_until([&] { return tree_has_focus(); }));
    // The edit's save is written in the background: waited for first.
    window->workspace.wait_for_saves();
    EXPECT_EQ(open_tads_project(window->project.root).rooms, window->project.rooms);

    // An exit edited with OK and nothing changed stays as it was.
    window->refresh(TadsItemData("connection", first, "north"));
    // Gathers what the dialog shows into one line, so a single comparison covers both rooms, the
    // direction and the two-way box.
    std::string opened_on;
    wxTEST_DIALOG(window->edit_selected(),
                  testing_support::ExpectDialog<TadsConnectionDialog>([&](TadsConnectionDialog& d) {
                      opened_on = d.from_room->GetStringSelection().utf8_string() + " " +
                                  d.direction->GetStringSelection().utf8_string() + " " +
                                  d.to_room->GetStringSelection().utf8_string() + " " +
                                  (d.two_way->GetValue() ? "both ways" : "one way");
                      return wxID_OK;
                  }));
    EXPECT_EQ(opened_on, window->project.rooms.front().name + " North Pier one way");
    // Neither room gains or loses an exit: no way back is added to the pier, and its dangling west
    // exit is left alone.
    EXPECT_EQ(window->project.rooms[0].exits, (TextMap{{"north", "pier"}}));
    EXPECT_EQ(window->project.rooms[1].exits, (TextMap{{"west", "nowhere"}}));

    // Enter on a room edits it in place.
    window->refresh(TadsItemData("room", "pier"));
    window->tree->SetFocus();
    ASSERT_TRUE(pump_until([&] { return tree_has_focus(); }));
    std::string preset;
    // The key press and the wait belong together in the block, because the editor opens only while
    // the events run.
    wxTEST_DIALOG(
        {
            wxUIActionSimulator().Char(WXK_RETURN);
            pump_until([] { return false; }, std::chrono::milliseconds(300));
        },
        testing_support::ExpectDialog<TadsRoomDialog>([&](TadsRoomDialog& d) {
            preset = d.name->GetValue().utf8_string();
            d.name->SetValue("Long pier");
            return wxID_OK;
        }));
    EXPECT_EQ(preset, "Pier");
    // The identifier stays when the name changes, so the exit that leads to "pier" still finds its
    // room.
    EXPECT_EQ(window->project.rooms[1].identifier, "pier");
    EXPECT_EQ(window->project.rooms[1].name, "Long pier");
    EXPECT_EQ(window->selected_data(), TadsItemData("room", "pier"));

    // A refused entry: told under its title, nothing added.
    std::string caption, text;
    long style = 0;
    // The answer is OK with the name left empty. The refusal comes as a second dialog after the
    // first one is answered, so both are expected, in this order.
    wxTEST_DIALOG(window->add_object(),
                  testing_support::ExpectDialog<TadsObjectDialog>([](TadsObjectDialog&) { return wxID_OK; }),
                  testing_support::ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      caption = box.GetCaption().utf8_string();
                      text = box.GetMessage().utf8_string();
                      style = box.GetMessageDialogStyle();
                      return wxID_OK;
                  }));
    EXPECT_EQ(caption, "Check your entries");
    EXPECT_EQ(text, "Enter an object name.");
    EXPECT_TRUE(style & wxICON_ERROR);
    EXPECT_TRUE(window->project.objects.empty());

    // A win condition is edited through its dialog's edit mode.
    window->project.endings = {
        {.identifier = "won", .name = "Won", .ending_type = "win", .message = "Home.", .trigger_target = "pier"}};
    // The ending was put straight into the project, so the explorer needs a refresh before it can
    // be selected and edited.
    window->refresh(TadsItemData("ending", "won"));
    std::string ending_preset;
    wxTEST_DIALOG(window->edit_selected(), testing_support::ExpectDialog<TadsEndingDialog>([&](TadsEndingDialog& d) {
                      ending_preset = d.name->GetValue().utf8_string();
                      d.name->SetValue("Safe home");
                      return wxID_OK;
                  }));
    EXPECT_EQ(ending_preset, "Won");
    ASSERT_EQ(window->project.endings.size(), 1u);
    // Only the name was changed in the dialog; the identifier and the message must come through
    // the edit as they were.
    EXPECT_EQ(window->project.endings[0].identifier, "won");
    EXPECT_EQ(window->project.endings[0].name, "Safe home");
    EXPECT_EQ(window->project.endings[0].message, "Home.");
    EXPECT_EQ(window->selected_data(), TadsItemData("ending", "won"));
    // Ctrl+R acts on the selection, so it goes back from the ending to the pier.
    window->refresh(TadsItemData("room", "pier"));

    // Ctrl+R renames through the named entry.
    std::string entry_name;
    wxTEST_DIALOG(
        {
            wxUIActionSimulator().Char('r', wxMOD_CONTROL);
            pump_until([] { return false; }, std::chrono::milliseconds(300));
        },
        testing_support::ExpectDialog<NamedTextEntryDialog>([&](NamedTextEntryDialog& d) {
            entry_name = d.text->GetName().utf8_string();
            // The spaces around the name are dropped, so the room ends up as "Jetty".
            d.text->SetValue(" Jetty ");
            return wxID_OK;
        }));
    EXPECT_EQ(entry_name, "New name for Long pier");
    EXPECT_EQ(window->project.rooms[1].name, "Jetty");
}

TEST_F(TadsWindowTest, EveryWayOfClosingSavesOnceAndCloses) {
    struct Case {
        const char* what;
        std::function<void(TadsCreatorWindow*)> close;
    };
    // Alt+F4 is a real key press, gtk_window_close() asks the window to close as its title bar
    // would, and the last one sends the menu's event with wxID_CLOSE.
    const std::vector<Case> cases{
        {"Alt+F4", [](TadsCreatorWindow*) { wxUIActionSimulator().Char(WXK_F4, wxMOD_ALT); }},
        {"the title bar's close request", [](TadsCreatorWindow* w) { gtk_window_close(GTK_WINDOW(w->GetHandle())); }},
        {"File > Close TADS creator",
         [](TadsCreatorWindow* w) {
             wxCommandEvent menu(wxEVT_MENU, wxID_CLOSE);
             w->ProcessWindowEvent(menu);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case makes its project under the same name, so the folder saved by the case before
        // is removed first. The rooms counted at the end are then this case's own.
        fs::remove_all(temp.path() / "Harbour.tads3");
        open(made_project());
        ASSERT_TRUE(pump_until([&] { return ready(); })) << state();
        // Forgets anything noted while the window opened, so the list holds only what closing
        // does.
        reached.clear();
        c.close(window);
        // The weak reference turns null only when the window is really destroyed, not when it is
        // merely hidden.
        EXPECT_TRUE(pump_until([&] { return !window; }));
        // Leaves time for a second save to show up before the list is checked for exactly one.
        pump_until([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(reached, std::vector<std::string>{"save"});
        // What it saved is the window's project, the second room included.
        EXPECT_EQ(open_tads_project(temp.path() / "Harbour.tads3").rooms.size(), 2u);
        // Reached with a window only if closing did not work. Without this, the next open() would
        // overwrite the reference and the old window would stay open beside the new one.
        if (window) window->Destroy();
    }
}

}  // namespace
}  // namespace quill::creator_ui::tads
