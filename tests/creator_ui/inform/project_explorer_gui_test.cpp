// The project explorer in the creator window: its rows rebuilt from the
// source, what selecting says, what activating does, and what a screen
// reader is told of it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "creator_window_fixture.h"

namespace quill::creator_ui::testing_fixture {
namespace {

// Line 4 holds the Hall.
const std::string HOUSE =
    "\"Cellar\" by Ann\n"
    "\n"
    "Chapter 1 - The House\n"
    "The Hall is a room.\n"
    "The Kitchen is a room.\n"
    "The Attic is a room.\n"
    "The box is a container in the Hall.\n";

// The rows expected of a source that holds nothing: one "none" row for each entry of
// EXPLORER_CATEGORIES, in that order. Tests overwrite single entries by index (0 is Rooms, 3
// Objects, 15 Source headings), so a change to the order of that array moves those indexes.
std::vector<Row> all_empty() {
    std::vector<Row> rows;
    for (std::string_view category : EXPLORER_CATEGORIES) rows.push_back({std::string(category) + ", none"});
    return rows;
}

class Explorer : public CreatorWindowTest {
protected:
    // The tree is given as the event's source, so the event can be sent through the tree or handed
    // straight to a handler of the window.
    wxDataViewEvent event_for(wxEventType type, const wxDataViewItem& node) {
        wxDataViewEvent event(type, window->structure, node);
        return event;
    }
    void activate(const wxDataViewItem& node) {
        wxDataViewEvent event = event_for(wxEVT_DATAVIEW_ITEM_ACTIVATED, node);
        // HandleWindowEvent runs the handlers before it returns, so the caller can check the caret
        // and the status on its next line.
        window->structure->HandleWindowEvent(event);
    }
    // A node of our own under the root, carrying the record.
    wxDataViewItem extra_node(int line, const std::string& name) {
        // The tree control owns the record once it is passed to AppendItem and deletes it with the
        // node, so nothing here frees it.
        auto* record = new ExplorerNodeData();
        record->category = "Rooms";
        record->name = name;
        record->line = line;
        // An invalid parent item stands for the root, and -1 for no icon. The node does not come
        // from the source, so a test can give it a line number that no source would produce.
        return window->structure->AppendItem(wxDataViewItem(), wx_text(name), -1, record);
    }
    // Only waits. Nothing here sets the focus, so it relies on the window handing it to the
    // explorer, as it does shortly after a project is loaded.
    bool focus_on_explorer() {
        return pump_until([&] { return explorer_has_focus(); });
    }
    // Simulated keys go to whichever window is active, so tests that press keys call this first.
    // It returns void because the ASSERT macros need that.
    void make_active() {
        window->Raise();
        ASSERT_TRUE(pump_until([&] { return window->IsActive(); }));
        // Lets events queued by the activation run before the first key is sent.
        pump_for(std::chrono::milliseconds(150));
    }
};

// Goes through three stages: no project, then two sources opened afresh, then refreshes of the
// last one. HOUSE has to stay the last case of the loop, because the code after it goes on with
// the rows of that project.
TEST_F(Explorer, RowsFollowTheSource) {
    // Before any project: a refresh shows only the placeholder and says nothing.
    window->creator_status->SetLabel("Home");
    window->refresh_structure();
    EXPECT_EQ(rows(), std::vector<Row>{{"No project is open"}});
    EXPECT_EQ(status(), "Home");
    EXPECT_EQ(window->structure_root, ExplorerItemData{});

    struct Case {
        const char* what;
        std::string source;
        std::vector<Row> rows;
    };
    std::vector<Row> house = all_empty();
    // Labels carry counts and kinds: HOUSE declares Hall, Kitchen and Attic, which gives "Rooms,
    // 3", while the box is counted under Objects and its label adds "container" after a comma.
    house[0] = {"Rooms, 3", true, {"Hall", "Kitchen", "Attic"}};
    house[3] = {"Objects, 1", true, {"box, container"}};
    house[15] = {"Source headings, 1", true, {"Chapter - 1 - The House"}};
    for (const Case& c : std::vector<Case>{
             {"empty source", "", all_empty()},
             {"three rooms, a container and a heading", HOUSE, house},
         }) {
        SCOPED_TRACE(c.what);
        open_inform(std::string("Rows ") + c.what, c.source);
        // A known text put in after opening, which writes a status of its own, so that anything
        // the refresh wrote would show.
        window->creator_status->SetLabel("Added room: Attic.");
        window->refresh_structure();
        EXPECT_EQ(rows(), c.rows) << ::testing::PrintToString(rows().size());
        EXPECT_EQ(status(), "Added room: Attic.") << "a rebuild covers no result";
        EXPECT_FALSE(window->structure->GetSelection().IsOk());
        // Looked up in both cases but checked only for HOUSE, since an empty source has no Hall.
        auto* hall = dynamic_cast<ExplorerNodeData*>(window->structure->GetItemData(node_labelled("Hall")));
        if (!c.source.empty()) {
            ASSERT_NE(hall, nullptr);
            EXPECT_EQ(hall->line, 4);
            EXPECT_EQ(hall->category, "Rooms");
            EXPECT_FALSE(hall->container);
            EXPECT_EQ(hall->name, "Hall");
            EXPECT_EQ(hall->detail, "");
        }
    }

    // A refresh that finds the items shown changes no row: the selection, the
    // cursor and a collapsed category stay, and nothing is said over what the
    // last command said.
    const wxDataViewItem objects = node_labelled("Objects, 1");
    // These handles are kept to be compared after the refresh. A rebuilt row would be a new item
    // even under the same label.
    const wxDataViewItem kitchen = node_labelled("Kitchen");
    window->structure->Collapse(objects);
    // The current item, where the keyboard cursor is, and the selection are separate in this
    // control, so both are set and both are checked.
    window->structure->SetCurrentItem(kitchen);
    window->structure->Select(kitchen);
    window->creator_status->SetLabel("Before");
    window->refresh_structure();
    EXPECT_EQ(window->structure->GetSelection(), kitchen);
    EXPECT_EQ(window->structure->GetCurrentItem(), kitchen);
    EXPECT_FALSE(window->structure->IsExpanded(objects));
    EXPECT_EQ(node_labelled("Kitchen"), kitchen);
    EXPECT_EQ(status(), "Before");

    // One that finds other items rebuilds the rows: no selection, and no
    // collapsed category.
    window->editor->ChangeValue(wx_text(HOUSE + "The Porch is a room.\n"));
    window->refresh_structure();
    EXPECT_FALSE(window->structure->GetSelection().IsOk());
    house[0] = {"Rooms, 4", true, {"Hall", "Kitchen", "Attic", "Porch"}};
    EXPECT_EQ(rows(), house);
}

// The screen reader reads the selected row; a status on each selection
// would be heard over it at every arrow key.
TEST_F(Explorer, SelectingANodeAnnouncesNothing) {
    open_inform("Selecting", HOUSE);
    for (const std::string label : {"Hall", "box, container", "Rooms, 3"}) {
        SCOPED_TRACE(label);
        window->creator_status->SetLabel("Before");
        wxDataViewEvent event = event_for(wxEVT_DATAVIEW_SELECTION_CHANGED, node_labelled(label));
        // The handler is called directly, so the event's skip flag afterwards is the handler's own
        // doing.
        window->_structure_selection_changed(&event);
        EXPECT_EQ(status(), "Before");
        EXPECT_TRUE(event.GetSkipped()) << "passed on";
    }
    // Nothing for no node or a node without a record.
    window->creator_status->SetLabel("Before");
    wxDataViewEvent nothing = event_for(wxEVT_DATAVIEW_SELECTION_CHANGED, wxDataViewItem());
    window->_structure_selection_changed(&nothing);
    // A node appended without data has a null record, which the handler has to accept, just as it
    // accepts an invalid item and a null event.
    wxDataViewEvent bare = event_for(wxEVT_DATAVIEW_SELECTION_CHANGED,
                                     window->structure->AppendItem(wxDataViewItem(), "bare"));
    window->_structure_selection_changed(&bare);
    window->_structure_selection_changed(nullptr);
    EXPECT_EQ(status(), "Before");
}

TEST_F(Explorer, ByKeysTheSelectionMovesSilentlyAndEnterTurnsACategoryOnceEachTime) {
    open_inform("Keys", HOUSE);
    make_active();
    ASSERT_TRUE(focus_on_explorer());
    const wxDataViewItem rooms = node_labelled("Rooms, 3");
    window->structure->SetCurrentItem(rooms);
    window->structure->Select(rooms);
    pump_for(std::chrono::milliseconds(100));

    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN);
    const std::string before = status();
    // Simulated keys arrive through the event loop, so the new selection is waited for instead of
    // being read at once.
    EXPECT_TRUE(pump_until([&] { return window->structure->GetSelection() == node_labelled("Hall"); },
                           std::chrono::seconds(2)));
    EXPECT_EQ(status(), before) << "the row is read by the screen reader, not announced";
    keys.Char(WXK_UP);
    ASSERT_TRUE(pump_until([&] { return window->structure->GetSelection() == rooms; }, std::chrono::seconds(2)));
    // Rooms starts open, so three presses of Enter leave it closed, open and closed. If one press
    // were handled twice, Rooms would still be open after the first.
    for (bool expanded : {false, true, false}) {
        keys.Char(WXK_RETURN);
        // A fixed wait, not pump_until: waiting for the expected state would stop at the first
        // turn and miss a second one.
        pump_for(std::chrono::milliseconds(250));
        EXPECT_EQ(window->structure->IsExpanded(rooms), expanded);
    }
    // The handler keeps the activation: passed on, the view could turn the node back.
    wxDataViewEvent activation = event_for(wxEVT_DATAVIEW_ITEM_ACTIVATED, rooms);
    // Rooms is closed after the third Enter, so this call opens it, and the later call without an
    // event closes it again through the selection.
    window->jump_to_structure_item(&activation);
    EXPECT_FALSE(activation.GetSkipped());
    EXPECT_TRUE(window->structure->IsExpanded(rooms));
    // Called without an event, the selected node.
    window->jump_to_structure_item();
    EXPECT_FALSE(window->structure->IsExpanded(rooms));
}

TEST_F(Explorer, LeftAndRightCloseAndOpenACategoryAndLeaveTheRestAsItIs) {
    open_inform("Arrows", HOUSE);
    make_active();
    ASSERT_TRUE(focus_on_explorer());
    wxDataViewTreeCtrl* tree = window->structure;
    const wxDataViewItem rooms = node_labelled("Rooms, 3");
    const wxDataViewItem hall = node_labelled("Hall");
    const wxDataViewItem empty = node_labelled("Directions, none");
    ASSERT_TRUE(tree->IsExpanded(rooms));
    tree->SetCurrentItem(rooms);
    tree->Select(rooms);
    pump_for(std::chrono::milliseconds(100));
    // Each step starts from the state the step before it left, so the order counts. Rooms is
    // reopened before Down, which then reaches Hall, the first row under it.
    const struct {
        int key;
        bool expanded;              // Rooms afterwards
        const wxDataViewItem* row;  // the current row afterwards
    } steps[] = {
        {WXK_LEFT, false, &rooms},  // closes the open category
        {WXK_LEFT, false, &rooms},  // a closed one stays closed
        {WXK_RIGHT, true, &rooms},  // opens it
        {WXK_RIGHT, true, &rooms},  // an open one stays open
        {WXK_DOWN, true, &hall},
        {WXK_RIGHT, true, &hall},  // an item has nothing to open
        {WXK_LEFT, true, &hall},   // nor to close
    };
    wxUIActionSimulator keys;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        keys.Char(steps[i].key);
        pump_for(std::chrono::milliseconds(250));
        // Both state and row are checked, because a key that opens or closes nothing could still
        // have moved the cursor.
        EXPECT_EQ(tree->IsExpanded(rooms), steps[i].expanded);
        EXPECT_EQ(tree->GetCurrentItem(), *steps[i].row);
    }
    // A category without items has nothing to open.
    tree->SetCurrentItem(empty);
    tree->Select(empty);
    pump_for(std::chrono::milliseconds(100));
    keys.Char(WXK_RIGHT);
    pump_for(std::chrono::milliseconds(250));
    EXPECT_EQ(tree->GetCurrentItem(), empty);
    EXPECT_TRUE(tree->IsExpanded(rooms));
}

TEST_F(Explorer, ActivatingAnItemMovesTheCaretToItsLine) {
    open_inform("Jumps", HOUSE);
    window->toggle_source_view(nullptr, true);
    // HOUSE is plain ASCII, so the byte offset is also the caret position: 16 for the title line,
    // 1 for the blank line and 22 for the heading make 39.
    const long hall_start = static_cast<long>(HOUSE.find("The Hall"));
    struct Case {
        const char* what;
        int line;
        long caret;  // -1: unmoved
        const char* status;
    };
    for (const Case& c : std::vector<Case>{
             {"line 4", 4, hall_start, "Moved to Spot, line 4."},
             {"line 1", 1, 0, "Moved to Spot, line 1."},
             {"line 0 is line 1", 0, 0, "Moved to Spot, line 1."},
             {"past the end", 99, -1, nullptr},
         }) {
        SCOPED_TRACE(c.what);
        // Position 5 is no expected target (those are 0 and 39), so every move shows, and so does
        // a caret that stayed.
        window->editor->SetInsertionPoint(5);
        window->creator_status->SetLabel("Before");
        // The focus starts on the tree, so finding it in the editor afterwards proves that the
        // jump moved it.
        window->structure->SetFocus();
        activate(extra_node(c.line, "Spot"));
        EXPECT_EQ(window->editor->GetInsertionPoint(), c.caret < 0 ? 5 : c.caret);
        EXPECT_EQ(status(), c.status ? c.status : "Before");
        if (c.status) {
            EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->editor; }));
        }
    }

    // With the source hidden, the hidden caret moves and the focus stays.
    window->toggle_source_view(nullptr, false);
    ASSERT_TRUE(focus_on_explorer());
    window->editor->SetInsertionPoint(0);
    activate(node_labelled("Hall"));
    EXPECT_EQ(window->editor->GetInsertionPoint(), hall_start);
    EXPECT_EQ(status(), "Moved to Hall, line 4.");
    pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(explorer_has_focus());
    window->toggle_source_view(nullptr, true);
    EXPECT_EQ(window->editor->GetInsertionPoint(), hall_start);
}

// The text view breaks lines only at line feeds; discovery, whose line the
// item carries, also at form feeds, U+0085, U+2028 and a lone CR.
TEST_F(Explorer, TheCaretLandsOnTheItemsLineWhateverBreaksTheLinesBeforeIt) {
    open_inform("Breaks", "");
    const std::string source = "\"Breaks\"\f\xC2\x85\xE2\x80\xA8\r\xC3\xA9t\xC3\xA9\nThe Hall is a room.\n";
    // Inserted text refreshes the rows at once, so the Hall's node can be looked up without
    // waiting for the timer.
    window->_insert_generated(source);
    ASSERT_EQ(window->editor->GetValue().utf8_string(), source) << "the editor keeps every break";
    const wxDataViewItem hall = node_labelled("Hall");
    ASSERT_TRUE(hall.IsOk()) << ::testing::PrintToString(rows().size());
    EXPECT_EQ(dynamic_cast<ExplorerNodeData*>(window->structure->GetItemData(hall))->line, 6);
    activate(hall);
    const long caret = window->editor->GetInsertionPoint();
    // Compares the text at the caret, not a number: the editor counts characters, while each
    // accented letter before the Hall takes two bytes in the source string.
    EXPECT_EQ(window->editor->GetRange(caret, caret + 8), "The Hall");
    EXPECT_EQ(status(), "Moved to Hall, line 6.");
}

TEST_F(Explorer, AScreenReaderReadsTheRowsByTheirLabelsAndHearsTheSelection) {
    open_inform("Reading", HOUSE);
    GtkWidget* view = window->structure->GtkGetTreeView();
    // This accessible object is borrowed from the widget and is not released here, unlike the
    // children fetched further down, which come with a reference of their own.
    AtkObject* tree = gtk_widget_get_accessible(view);
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(atk_object_get_name(tree), "Project explorer");

    // A default Seen, with found false, is the result for a label that no row carries.
    struct Seen {
        bool expandable = false, expanded = false;
        bool found = false;
    };
    // A row's cell reads its text; a cell of an icon and a text holds both as children.
    auto cell_text = [](AtkObject* cell) {
        std::string text;
        auto read = [&text](AtkObject* part) {
            if (!ATK_IS_TEXT(part)) return;
            // An end of -1 reads to the end of the text. The string belongs to the caller, and
            // g_free also accepts the null that may come back.
            gchar* got = atk_text_get_text(ATK_TEXT(part), 0, -1);
            if (got) text += got;
            g_free(got);
        };
        read(cell);
        // Stops at the first child that gives text, so an icon, which gives none, is passed over
        // and the label after it is read.
        for (int i = 0; text.empty() && i < atk_object_get_n_accessible_children(cell); ++i) {
            AtkObject* part = atk_object_ref_accessible_child(cell, i);
            if (part) read(part);
            if (part) g_object_unref(part);
        }
        return text;
    };
    // Cells are direct children of the tree whatever their depth in the explorer, so one flat loop
    // finds both Rooms and Hall. Each child and state set fetched is released again.
    auto seen = [&](const char* label) {
        Seen s;
        for (int i = 0; i < atk_object_get_n_accessible_children(tree); ++i) {
            AtkObject* cell = atk_object_ref_accessible_child(tree, i);
            if (!cell) continue;
            const std::string text = cell_text(cell);
            if (text == label) {
                AtkStateSet* states = atk_object_ref_state_set(cell);
                // The comparisons with 0 turn GLib's integer truth values into bool, which a
                // braced list would otherwise refuse as narrowing.
                s = {atk_state_set_contains_state(states, ATK_STATE_EXPANDABLE) != 0,
                     atk_state_set_contains_state(states, ATK_STATE_EXPANDED) != 0, true};
                g_object_unref(states);
            }
            g_object_unref(cell);
        }
        return s;
    };
    struct Heard {
        // Static because GLib calls back a plain function. The counter arrives as the last
        // argument, the address given on connecting, so the handler is disconnected before heard
        // goes out of scope.
        static void on_insert(AtkObject*, gint, gint, gpointer data) { ++static_cast<Heard*>(data)->inserts; }
        int inserts = 0;
    } heard;
    AtkObject* line = gtk_widget_get_accessible(static_cast<GtkWidget*>(window->creator_status->GetHandle()));
    const gulong handler = g_signal_connect(line, "text-changed::insert", G_CALLBACK(Heard::on_insert), &heard);
    make_active();
    ASSERT_TRUE(focus_on_explorer());
    const wxDataViewItem rooms_row = node_labelled("Rooms, 3");
    window->structure->SetCurrentItem(rooms_row);
    window->structure->Select(rooms_row);
    pump_for(std::chrono::milliseconds(100));
    // Counted only after activation, focus and first selection are done, so that nothing but the
    // arrow key can add to it.
    const int before = heard.inserts;
    wxUIActionSimulator().Char(WXK_DOWN);
    EXPECT_TRUE(pump_until([&] { return window->structure->GetSelection() == node_labelled("Hall"); },
                           std::chrono::seconds(2)));
    // Keeps the loop running after the selection has moved, so a status written late would still
    // be counted.
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(heard.inserts, before) << "an arrow key puts nothing on the status line";
    g_signal_handler_disconnect(line, handler);
    const Seen rooms = seen("Rooms, 3");
    EXPECT_TRUE(rooms.found);
    EXPECT_TRUE(rooms.expandable);
    EXPECT_TRUE(rooms.expanded);
    const Seen doors = seen("Doors, none");
    EXPECT_TRUE(doors.found);
    EXPECT_FALSE(doors.expanded);
    EXPECT_TRUE(seen("Hall").found);
    EXPECT_TRUE(seen("box, container").found);
}

}  // namespace
}  // namespace quill::creator_ui::testing_fixture
