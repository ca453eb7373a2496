// The creator window's menu bar item by item, its help box, what the menus do
// without a project, and its keys pressed for real under the window manager:
// each command of the key hook and the menu accelerators runs once, wherever
// the focus is in the window, and never for a key pressed in another frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include "creator_ui/inform/creator_keys.h"
#include "creator_window_fixture.h"
#include "gui/focus_utils.h"

namespace quill::creator_ui {
namespace {

using namespace testing_fixture;
using C = CreatorCommand;

// One menu entry as built: a separator is "-".
struct Entry {
    std::string label;
    int id = wxID_ANY;  // a stock id, or wxID_ANY for a fresh one
    bool check = false;
    // Takes in label, id and check flag, so whole menus can be compared as vectors: a missing,
    // extra or moved entry fails too.
    bool operator==(const Entry&) const = default;
    // GoogleTest finds this by argument lookup and prints the entries of a failed comparison with
    // it, where it would otherwise show raw bytes.
    friend void PrintTo(const Entry& entry, std::ostream* out) {
        *out << "{\"" << entry.label << "\", " << entry.id << (entry.check ? ", check}" : "}");
    }
};

const Entry SEP{"-"};

struct Menu {
    // Keeps its & mnemonic marker, as GetMenuLabel returns it.
    std::string title;
    std::vector<Entry> entries;
};

// Menus and entries stand in display order. A label holds its accelerator after a tab, as
// GetItemLabel returns it, so changing a key here means changing the strings given to item() as
// well. An entry with only a label takes wxID_ANY and no check mark from the defaults.
const std::vector<Menu> EXPECTED_MENUS = {
    {"&File",
     {{"New project\tCtrl+N", wxID_NEW},
      {"Open project\tCtrl+O", wxID_OPEN},
      {"Save project\tCtrl+S", wxID_SAVE},
      SEP,
      {"Close creator\tAlt+F4", wxID_CLOSE}}},
    {"&Edit", {{"Search project...\tCtrl+Shift+F", wxID_FIND}, {"Rename selected item...\tCtrl+Shift+N"}}},
    {"&View", {{"View Inform source", wxID_ANY, true}, {"Focus project explorer\tCtrl+Shift+E"}}},
    {"&Add",
     {{"Room...\tCtrl+Shift+R"},
      {"Direction pair..."},
      {"Object...\tCtrl+Shift+O"},
      {"Room connection...\tCtrl+Shift+C"},
      {"Door...\tCtrl+Shift+D"},
      {"Region...\tCtrl+Shift+G"},
      SEP,
      {"Character...\tCtrl+Shift+P"},
      {"Conversation topic...\tCtrl+Shift+T"},
      {"Puzzle...\tCtrl+Shift+U"},
      {"Verb / action...\tCtrl+Shift+A"},
      SEP,
      {"Variable...\tCtrl+Shift+V"},
      {"Story logic...\tCtrl+Shift+L"},
      {"Manage story events...\tCtrl+E"},
      {"Quest...\tCtrl+Shift+Q"},
      SEP,
      {"Story wizard...\tCtrl+Shift+W"}}},
    {"&Build",
     {{"Build game\tF8"},
      {"Preview or play\tF9"},
      {"Check Story Health\tCtrl+F8"},
      SEP,
      {"Development Studio...\tCtrl+F10"},
      {"Release Centre...\tCtrl+F11"},
      {"Output format..."},
      {"Choose the Inform folder..."}}},
    {"&Project",
     {{"Refresh project explorer\tF5", wxID_REFRESH},
      {"Explore world map...\tCtrl+M"},
      {"Authoring mode..."},
      {"Teach me what to add next..."}}},
    {"&Help", {{"Creator help\tF1", wxID_HELP}}},
};

// Ids fixed by wxWidgets, which are compared exactly. Other ids have no expected value, so the
// menu bar test records them as wxID_ANY and checks only that none occurs twice.
const int STOCK_IDS[] = {wxID_NEW, wxID_OPEN, wxID_SAVE, wxID_CLOSE, wxID_FIND, wxID_REFRESH, wxID_HELP};

// An item expected under a stock id must have that id listed in STOCK_IDS, or it would be recorded
// as wxID_ANY and fail to match.
bool is_stock(int id) {
    for (int stock : STOCK_IDS)
        if (id == stock) return true;
    return false;
}

// Compared character for character with the box's message. Adjacent literals are joined with
// nothing between them, so the pieces need their trailing spaces.
const std::string HELP_TEXT =
    "Create a project, edit its Inform source, and use the world-building wizards to add common source safely. "
    "Ctrl+S saves. Ctrl+Shift+R adds a room. Ctrl+Shift+O adds an object, including containers, wearables, food, "
    "devices, keys, and backdrops. Ctrl+Shift+C connects rooms. Ctrl+Shift+D adds a door. Ctrl+Shift+G adds a "
    "region. Ctrl+Shift+P adds a character. Ctrl+Shift+T adds a conversation topic. Ctrl+Shift+U adds a puzzle. "
    "Ctrl+Shift+V adds a variable, Ctrl+Shift+L adds a managed story event, Ctrl+E opens the Story Events browser, "
    "and Ctrl+Shift+Q adds a quest. Ctrl+Shift+W runs the Story Wizard. Ctrl+F10 opens the Development Studio for "
    "build history, snapshots, and saved test scripts. Ctrl+F11 opens the Release Centre. Ctrl+M explores the "
    "source-derived world map, Ctrl+Shift+F searches the whole project, and Ctrl+Shift+N renames a project item "
    "conservatively. F8 builds, Ctrl+F8 checks Story Health, and F9 builds and plays when an Inform toolchain "
    "manifest is installed. Authoring modes change which tools are emphasised, but ordinary Inform source always "
    "remains available. Activate an item in the project explorer to jump to its source.";

// Adds a record of the commands run to the window fixture, and a way to choose an item by its
// label. Menu choices and key presses alike end up in ran, in the order they ran.
class CreatorMenus : public CreatorWindowTest {
protected:
    void SetUp() override {
        // Has to come first, because the next line needs the window.
        CreatorWindowTest::SetUp();
        // Each command is appended, not just flagged, so a command that runs twice for one press
        // shows as two entries.
        window->_command_probe = [this](CreatorCommand command) { ran.push_back(command); };
    }

    // The item labelled `label` (accelerator included).
    wxMenuItem* item(const std::string& label) {
        wxMenuBar* bar = window->GetMenuBar();
        // Looks at the items directly in each menu and returns the first match. Submenus are not
        // entered; the menu bar test requires that there are none.
        for (std::size_t m = 0; m < bar->GetMenuCount(); ++m)
            for (wxMenuItem* each : bar->GetMenu(m)->GetMenuItems())
                if (each->GetItemLabel().utf8_string() == label) return each;
        // A non-fatal failure, since GoogleTest's fatal ones cannot be used in a function that
        // returns a value.
        ADD_FAILURE() << "no item " << label;
        return nullptr;
    }

    // The item chosen, as the menu bar delivers it.
    void choose(wxMenuItem* chosen) {
        // The event is built by hand and handled before ProcessWindowEvent returns, so a test can
        // check the outcome on its next line. A modal dialog runs inside this call, which is why
        // such choices are wrapped in wxTEST_DIALOG.
        wxCommandEvent event(wxEVT_MENU, chosen->GetId());
        event.SetEventObject(window);
        // The item is not flipped here: the event only carries the state a click would give it, 1
        // for an unchecked item. Bringing the mark in line is left to the window.
        if (chosen->IsCheckable()) event.SetInt(!chosen->IsChecked());
        window->ProcessWindowEvent(event);
    }

    // Grows until it is cleared; press() does so before each key.
    std::vector<CreatorCommand> ran;
};

TEST_F(CreatorMenus, TheMenuBarHoldsTheSevenMenusItemByItem) {
    wxMenuBar* bar = window->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(bar->GetMenuCount(), EXPECTED_MENUS.size());
    std::vector<int> fresh_ids;
    int checks = 0;
    for (std::size_t m = 0; m < EXPECTED_MENUS.size(); ++m) {
        SCOPED_TRACE(EXPECTED_MENUS[m].title);
        EXPECT_EQ(bar->GetMenuLabel(m).utf8_string(), EXPECTED_MENUS[m].title);
        std::vector<Entry> built;
        for (wxMenuItem* each : bar->GetMenu(m)->GetMenuItems()) {
            // Separators share one id, so letting them through to fresh_ids would look like
            // duplicates.
            if (each->IsSeparator()) {
                built.push_back(SEP);
                continue;
            }
            const int id = each->GetId();
            // A fresh id becomes wxID_ANY to match the default in Entry; its real value goes to
            // fresh_ids for the uniqueness check.
            built.push_back({each->GetItemLabel().utf8_string(), is_stock(id) ? id : wxID_ANY, each->IsCheck()});
            if (!is_stock(id)) fresh_ids.push_back(id);
            // A bool added to an int: 1 for a check item, otherwise 0.
            checks += each->IsCheck();
            EXPECT_TRUE(each->GetHelp().empty()) << each->GetItemLabel();
            EXPECT_TRUE(each->IsEnabled()) << each->GetItemLabel();
            EXPECT_EQ(each->GetSubMenu(), nullptr);
        }
        EXPECT_EQ(built, EXPECTED_MENUS[m].entries);
    }
    EXPECT_EQ(checks, 1);
    ASSERT_NE(window->source_menu_item, nullptr);
    EXPECT_EQ(window->source_menu_item->GetItemLabel(), "View Inform source");
    EXPECT_FALSE(window->source_menu_item->IsChecked());
    // Sorting puts equal ids side by side, which is what adjacent_find looks for: 5, 9, 5 becomes
    // 5, 5, 9 and the pair is found. Two items with one id could not be told apart by their menu
    // events.
    std::sort(fresh_ids.begin(), fresh_ids.end());
    EXPECT_EQ(std::adjacent_find(fresh_ids.begin(), fresh_ids.end()), fresh_ids.end()) << "each fresh id once";
}

TEST_F(CreatorMenus, HelpSaysTheKeysWithAndWithoutAProjectAndOkClosesIt) {
    // The round without a project has to be first, as the second leaves its project open.
    for (const bool with_project : {false, true}) {
        SCOPED_TRACE(with_project ? "with a project" : "without a project");
        if (with_project) open_inform("Cellar", "\"Cellar\"\n\nThe Hall is a room.\n");
        // Taken after the project is opened, so that a difference can only come from the help box.
        const std::string before = status();
        std::vector<Box> boxes;
        long style = 0;
        wxTEST_DIALOG(choose(item("Creator help\tF1")), ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                          boxes.push_back({box.GetTitle().utf8_string(), box.GetMessage().utf8_string()});
                          style = box.GetMessageDialogStyle();
                          return static_cast<int>(wxID_OK);
                      }));
        // Fatal, because the lines below read the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Creator help");
        EXPECT_EQ(boxes[0].message, HELP_TEXT);
        // Masks out unrelated style bits and then demands equality, so an added Cancel or Yes/No
        // button fails, and so does another icon.
        EXPECT_EQ(style & (wxOK | wxCANCEL | wxYES_NO | wxICON_MASK), wxOK | wxICON_INFORMATION);
        EXPECT_EQ(status(), before);
    }
}

TEST_F(CreatorMenus, WithoutAProjectOnlyTheProjectFreeItemsAct) {
    const std::string title_before = title();
    const std::string status_before = status();
    // Each of these does nothing and shows nothing; a dialog would fail the test.
    const std::vector<std::string> idle = {
        "Save project\tCtrl+S",
        "Search project...\tCtrl+Shift+F",
        "Rename selected item...\tCtrl+Shift+N",
        "Focus project explorer\tCtrl+Shift+E",
        "Room...\tCtrl+Shift+R",
        "Direction pair...",
        "Object...\tCtrl+Shift+O",
        "Room connection...\tCtrl+Shift+C",
        "Door...\tCtrl+Shift+D",
        "Region...\tCtrl+Shift+G",
        "Character...\tCtrl+Shift+P",
        "Conversation topic...\tCtrl+Shift+T",
        "Puzzle...\tCtrl+Shift+U",
        "Verb / action...\tCtrl+Shift+A",
        "Variable...\tCtrl+Shift+V",
        "Story logic...\tCtrl+Shift+L",
        "Manage story events...\tCtrl+E",
        "Quest...\tCtrl+Shift+Q",
        "Story wizard...\tCtrl+Shift+W",
        "Build game\tF8",
        "Preview or play\tF9",
        "Check Story Health\tCtrl+F8",
        "Development Studio...\tCtrl+F10",
        "Release Centre...\tCtrl+F11",
        "Output format...",
        "Choose the Inform folder...",
        "Explore world map...\tCtrl+M",
        "Authoring mode...",
        "Teach me what to add next...",
    };
    for (const std::string& label : idle) {
        SCOPED_TRACE(label);
        {
            // The hook lives for this block alone, so each item gets its own and a stray dialog is
            // reported under that item's label.
            QuillTestingModalHook no_dialog(__FILE__, __LINE__, "no dialog");
            choose(item(label));
            // Gives work the command may have posted a turn while the hook still watches.
            pump_once();
            no_dialog.CheckUnmetExpectations();
        }
        EXPECT_EQ(title(), title_before);
        EXPECT_EQ(status(), status_before);
        EXPECT_FALSE(window->project);
        EXPECT_FALSE(window->dirty);
        EXPECT_FALSE(explorer_has_focus());
    }
    // The probe notes a command even when there is nothing for it to act on, so 29 labels must
    // give 29 entries. The unchanged states above would also be met by an item that was not
    // connected at all.
    EXPECT_EQ(ran.size(), idle.size()) << "each item runs its command once";

    // The project-free ones act.
    wxTEST_DIALOG(choose(item("New project\tCtrl+N")),
                  ExpectDialog<dialogs::NewProjectDialog>([](auto&) { return static_cast<int>(wxID_CANCEL); }));
    wxTEST_DIALOG(choose(item("Open project\tCtrl+O")), chooser_answer({}));
    choose(item("Refresh project explorer\tF5"));
    // Without a project the refreshed explorer holds one placeholder row and is not empty.
    EXPECT_EQ(rows(), (std::vector<Row>{{"No project is open"}}));
    // Shown first, then hidden, which brings the pane back to its starting state. Since choose()
    // leaves the item alone, the mark read here was set by the window.
    for (const bool shown : {true, false}) {
        choose(window->source_menu_item);
        EXPECT_EQ(window->source_visible, shown);
        EXPECT_EQ(window->source_menu_item->IsChecked(), shown);
    }
    // Shown by another way, the check mark follows the pane.
    window->toggle_source_view(nullptr, true);
    EXPECT_TRUE(window->source_menu_item->IsChecked());
    EXPECT_FALSE(window->project);
    EXPECT_EQ(status(), status_before);

    // Has to be the last item chosen, as the window is gone afterwards.
    choose(item("Close creator\tAlt+F4"));
    // wxWidgets destroys a closed frame later, from the event loop, so the object still exists
    // here. The weak reference turns null on destruction, which is what the pumping waits for.
    wxWeakRef<CreatorWindow> closing(window);
    EXPECT_TRUE(pump_until([&] { return !closing; }));
    // The fixture must not keep a pointer to a destroyed window. If the wait ran out, the window
    // still exists and the pointer stays.
    if (!closing) window = nullptr;
}

// Real key presses in the window made active.
class CreatorKeys : public CreatorMenus {
protected:
    void open_and_activate() {
        // The project is opened and the source pane shown before the window is activated, so that
        // both the explorer and the editor can take the focus.
        open_inform("Cellar", "\"Cellar\"\n\nThe Hall is a room.\n");
        window->toggle_source_view(nullptr, true);
        activate();
    }
    void activate() {
        // The window manager activates a raised window in its own time, hence the wait.
        // ASSERT_TRUE leaves the function it stands in, which is why this helper returns void.
        window->Raise();
        ASSERT_TRUE(pump_until([&] { return window->IsActive(); })) << "keys reach the active window only";
        // No modifier is left down by an earlier press.
        for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
        // Lets the releases be handled, so they do not mix with a test's first key.
        pump_for(std::chrono::milliseconds(200));
    }
    // A click on a control, to make a window the window manager left behind the active one.
    void click_on(wxWindow* label) {
        // The simulator works in screen coordinates. The point lies 4 pixels in from the left edge
        // and halfway down: a control at 100, 50 with a height of 30 is clicked at 104, 65.
        const wxRect place = label->GetScreenRect();
        keys.MouseMove(place.GetLeft() + 4, place.GetTop() + place.GetHeight() / 2);
        pump_for(std::chrono::milliseconds(100));
        keys.MouseClick();
    }
    bool focus(wxWindow* control) {
        // The focus may move only once events have run, so the result is polled. False means the
        // wait ran out; callers assert on it, as keys sent to another control would prove nothing.
        control->SetFocus();
        return pump_until([&] {
            wxWindow* now = wxWindow::FindFocus();
            // A composite control can hand the focus to an inner window, so a direct child counts
            // as the control itself. At times nothing has the focus, hence the null check.
            return now && (now == control || now->GetParent() == control);
        });
    }
    // The commands one press ran, once the toolkit has had time to run an
    // accelerator as well.
    std::vector<CreatorCommand> press(int key, int modifiers) {
        ran.clear();
        // The Add commands open their wizards: each is cancelled at once,
        // for only which command a key runs is tested here.
        struct CancelEveryDialog : wxModalDialogHook {
            // A result other than wxID_NONE keeps the dialog from being shown and becomes what
            // ShowModal returns, so the command goes on as if the user had cancelled.
            int Enter(wxDialog*) override { return wxID_CANCEL; }
            // Pure virtual in the base class, so it has to be defined though it has nothing to do.
            void Exit(wxDialog*) override {}
        } cancel;
        cancel.Register();
        // The key's release comes through after its press has been handled:
        // on a machine loaded to every core that may take longer than any
        // fixed wait, and a command seen late would be counted to the next
        // key. A key that opens one of the toolkit's menus releases into the
        // menu, unseen here; for it the wait ends after a while.
        struct ReleaseSeen : wxEventFilter {
            int key = 0;
            bool seen = false;
            // A filter sees the application's events before their handlers do, so the release is
            // noticed whichever control or frame has the focus.
            int FilterEvent(wxEvent& event) override {
                // The type is tested first, which is what makes the cast to wxKeyEvent valid.
                if (event.GetEventType() == wxEVT_KEY_UP && static_cast<wxKeyEvent&>(event).GetKeyCode() == key)
                    seen = true;
                // This only watches: Event_Skip lets the event go on to its normal handling.
                return Event_Skip;
            }
        } release;
        // Set before the filter is added, so that no release is compared with the initial 0.
        release.key = key;
        wxEvtHandler::AddFilter(&release);
        keys.Char(key, modifiers);
        // Ends at the release or at the first command, whichever comes first, and after 3 seconds
        // at the latest.
        pump_until([&] { return release.seen || !ran.empty(); }, std::chrono::seconds(3));
        // If a command ended the first wait, the release may still be on its way, and waiting for
        // it keeps it out of the next press. If a menu has swallowed it, this gives up after 1.5
        // seconds.
        pump_until([&] { return release.seen; }, std::chrono::milliseconds(1500));
        // Room for a second run: a key taken by both the hook and its accelerator would put the
        // command in ran twice and fail the caller's comparison.
        pump_for(std::chrono::milliseconds(150));
        // Has to happen before release goes out of scope, as the toolkit holds a pointer to it.
        wxEvtHandler::RemoveFilter(&release);
        cancel.Unregister();
        return ran;
    }

    // Presses keys as the desktop sees them, unlike choose(), so the hook, the accelerators and
    // the focus all take part.
    wxUIActionSimulator keys;
};

struct KeyCase {
    const char* keys;
    int key;
    int modifiers;
    // The exact sequence one press gives. Empty means that no creator command may run.
    std::vector<CreatorCommand> expected;
};

// A row belongs here only if it gives the same answer from the editor, the explorer and a home
// button. Shift+F10 and Ctrl+Shift+F10 depend on the focus, so they are pressed separately. The
// child frame test borrows the keys and ignores the expected commands.
const std::vector<KeyCase> KEYS_ANYWHERE = {
    {"Ctrl+Shift+R", 'R', wxMOD_CONTROL | wxMOD_SHIFT, {C::ADD_ROOM}},
    {"Ctrl+Alt+Shift+R", 'R', wxMOD_CONTROL | wxMOD_SHIFT | wxMOD_ALT, {C::ADD_ROOM}},
    {"Ctrl+Shift+O", 'O', wxMOD_CONTROL | wxMOD_SHIFT, {C::ADD_OBJECT}},
    {"Ctrl+Shift+W", 'W', wxMOD_CONTROL | wxMOD_SHIFT, {C::RUN_STORY_WIZARD}},
    {"Ctrl+Shift+N", 'N', wxMOD_CONTROL | wxMOD_SHIFT, {C::RENAME_PROJECT_ITEM}},
    {"Ctrl+M", 'M', wxMOD_CONTROL, {C::SHOW_WORLD_MAP}},
    {"Ctrl+E", 'E', wxMOD_CONTROL, {C::MANAGE_STORY_EVENTS}},
    {"Ctrl+Shift+Q", 'Q', wxMOD_CONTROL | wxMOD_SHIFT, {C::ADD_QUEST}},
    {"F8", WXK_F8, wxMOD_NONE, {C::BUILD_GAME}},
    {"Shift+F8", WXK_F8, wxMOD_SHIFT, {C::BUILD_GAME}},
    {"Ctrl+F8", WXK_F8, wxMOD_CONTROL, {C::CHECK_STORY_HEALTH}},
    {"Ctrl+Shift+F8", WXK_F8, wxMOD_CONTROL | wxMOD_SHIFT, {C::CHECK_STORY_HEALTH}},
    {"F9", WXK_F9, wxMOD_NONE, {C::PREVIEW_PLAY}},
    {"Ctrl+F9", WXK_F9, wxMOD_CONTROL, {C::PREVIEW_PLAY}},
    {"Ctrl+F10", WXK_F10, wxMOD_CONTROL, {C::SHOW_DEVELOPMENT_STUDIO}},
    {"Ctrl+F11", WXK_F11, wxMOD_CONTROL, {C::SHOW_RELEASE_CENTER}},
    {"Ctrl+Shift+M", 'M', wxMOD_CONTROL | wxMOD_SHIFT, {}},
};

TEST_F(CreatorKeys, EachCommandRunsOnceFromTheEditorAndTheExplorer) {
    open_and_activate();
    struct Place {
        const char* name;
        wxWindow* control;
        // Selects the answer expected from the two shifted F10 presses.
        bool explorer;
    };
    for (const Place& place : {Place{"editor", window->editor, false}, Place{"explorer", window->structure, true}}) {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(focus(place.control));
        // Compared again after the last key pressed in this place, so a letter that slipped into
        // the source along the way shows.
        const wxString text = window->editor->GetValue();
        for (const KeyCase& test : KEYS_ANYWHERE)
            EXPECT_EQ(press(test.key, test.modifiers), test.expected) << test.keys;
        const std::vector<CreatorCommand> menu_key = {C::STRUCTURE_CONTEXT_MENU};
        const std::vector<CreatorCommand> studio = {C::SHOW_DEVELOPMENT_STUDIO};
        const std::vector<CreatorCommand> nothing;
        // The commands above may have moved the focus, and the F10 answers depend on it.
        ASSERT_TRUE(focus(place.control));
        EXPECT_EQ(press(WXK_F10, wxMOD_CONTROL | wxMOD_SHIFT), place.explorer ? menu_key : studio)
            << "Ctrl+Shift+F10";
        EXPECT_EQ(press(WXK_F10, wxMOD_SHIFT), place.explorer ? menu_key : nothing) << "Shift+F10";
        // Outside the explorer Shift+F10 is the toolkit's own context-menu key.
        keys.Char(WXK_ESCAPE);
        // A menu closed by Escape needs time to go; the next key could otherwise land in it.
        pump_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(focus(place.control));
        // F10 is the toolkit's menu-bar key: nothing of ours.
        EXPECT_EQ(press(WXK_F10, wxMOD_NONE), nothing) << "F10";
        keys.Char(WXK_ESCAPE);
        pump_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(focus(place.control));
        EXPECT_EQ(press('A', wxMOD_CONTROL | wxMOD_SHIFT), (std::vector<CreatorCommand>{C::ADD_VERB}));
        EXPECT_EQ(window->editor->GetValue(), text) << "the hook's keys never reach the editor's text";
    }
}

// A tree takes some Ctrl letters for its own moves (Ctrl+N steps down), and
// it has the focus after every dialog: the File keys reach their commands
// from it all the same, once each, and the selection stays where it was.
TEST_F(CreatorKeys, TheAcceleratorsOfRowsWithoutAHookKeyRunFromTheExplorer) {
    open_and_activate();
    ASSERT_TRUE(focus(window->structure));
    const wxDataViewItem hall = node_labelled("Hall");
    ASSERT_TRUE(hall.IsOk());
    window->structure->Select(hall);
    const std::vector<KeyCase> file_keys = {
        {"Ctrl+N", 'N', wxMOD_CONTROL, {C::NEW_PROJECT}},
        {"Ctrl+O", 'O', wxMOD_CONTROL, {C::OPEN_PROJECT}},
        {"Ctrl+S", 'S', wxMOD_CONTROL, {C::SAVE}},
        {"F5", WXK_F5, wxMOD_NONE, {C::REFRESH_STRUCTURE}},
        {"Ctrl+E", 'E', wxMOD_CONTROL, {C::MANAGE_STORY_EVENTS}},
    };
    for (const KeyCase& test : file_keys) {
        // Set afresh for each key, as the previous command may have moved the focus.
        ASSERT_TRUE(focus(window->structure));
        EXPECT_EQ(press(test.key, test.modifiers), test.expected) << test.keys;
        // Had the tree taken Ctrl+N as its own step down, the selection would have left Hall.
        EXPECT_EQ(window->structure->GetSelection(), hall) << test.keys;
    }
}

TEST_F(CreatorKeys, OnAHomeButtonTheKeysRunTheirCommandsWhichDoNothing) {
    // No project is opened here, unlike in open_and_activate().
    activate();
    ASSERT_TRUE(focus(window->new_button));
    const std::string before = status();
    for (const KeyCase& test : KEYS_ANYWHERE) {
        QuillTestingModalHook no_dialog(__FILE__, __LINE__, "no dialog");
        // The answers are the same as with a project: the key is matched and its command recorded,
        // and it is the command that then finds nothing to do.
        EXPECT_EQ(press(test.key, test.modifiers), test.expected) << test.keys;
        no_dialog.CheckUnmetExpectations();
    }
    EXPECT_EQ(press(WXK_F10, wxMOD_SHIFT), std::vector<CreatorCommand>{}) << "no explorer item menu";
    // The command still runs; the next line checks that it could not move the focus.
    EXPECT_EQ(press('E', wxMOD_CONTROL | wxMOD_SHIFT), std::vector<CreatorCommand>{C::FOCUS_EXPLORER});
    EXPECT_FALSE(explorer_has_focus()) << "the tree is disabled";
    EXPECT_EQ(status(), before);
    EXPECT_FALSE(window->project);
}

TEST_F(CreatorKeys, F1ShowsTheHelpBoxOnce) {
    activate();
    ASSERT_TRUE(focus(window->new_button));
    // press() would not do for this test: the hook it registers is asked first and would cancel
    // the box before the expectation could read it. For the same reason ran is cleared by hand
    // below.
    int shown = 0;
    std::string caption;
    ran.clear();
    wxTEST_DIALOG(
        {
            keys.Char(WXK_F1);
            pump_until([&] { return shown > 0; }, std::chrono::milliseconds(1500));
            pump_for(std::chrono::milliseconds(150));
        },
        ExpectDialog<wxMessageDialog>([&](wxMessageDialog& box) {
            ++shown;
            caption = box.GetTitle().utf8_string();
            return static_cast<int>(wxID_OK);
        }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, "Creator help");
    EXPECT_EQ(ran, std::vector<CreatorCommand>{C::SHOW_HELP});
}

TEST_F(CreatorKeys, AKeyPressedInAChildFrameRunsNoCreatorCommand) {
    open_inform("Cellar", "\"Cellar\"\n\nThe Hall is a room.\n");
    // Standing in for a TADS 3 window, whose own hook lets these keys go.
    auto* child = new wxFrame(window, wxID_ANY, "Child workspace", wxDefaultPosition, wxSize(400, 300));
    auto* field = new wxTextCtrl(child, wxID_ANY);
    child->Show();
    child->Raise();
    ASSERT_TRUE(pump_until([&] { return child->IsShownOnScreen(); }));
    gui::focus_now(field);
    // A window manager may leave the new frame behind the active one. After a second without
    // activation the field is clicked, as a user would do.
    if (!pump_until([&] { return child->IsActive(); }, std::chrono::seconds(1))) click_on(field);
    ASSERT_TRUE(pump_until([&] { return child->IsActive(); }));
    // Repeats the key releases of activate(), which cannot be called here because it would raise
    // the creator window over the child.
    for (int modifier : {WXK_SHIFT, WXK_CONTROL, WXK_ALT}) keys.KeyUp(modifier);
    ASSERT_TRUE(focus(field));
    // The probe still sits on the parent window, so a key that travelled up from the child to the
    // parent's hook or menu bar would be recorded.
    for (const KeyCase& test : KEYS_ANYWHERE)
        EXPECT_EQ(press(test.key, test.modifiers), std::vector<CreatorCommand>{}) << test.keys;
    // A frame's destruction is deferred to the event loop, so the pump below lets it take place
    // before the test ends.
    child->Destroy();
    pump_once();
}

}  // namespace
}  // namespace quill::creator_ui
