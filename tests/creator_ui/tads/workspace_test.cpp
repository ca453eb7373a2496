// The TADS workspace's explorer, selection, project search and
// cross-references, driven through a recording view, scripted dialogs and a
// scripted prompter.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <variant>

#include "creator_ui/tads/kitchen_sink.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/workspace.h"
#include "main/session_fakes.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::ScriptedPrompter;

// A tree that remembers what it was told, the way the toolkit's would: a
// rebuild clears the selection.
struct RecordingView : TadsWorkspaceView {
    std::vector<TadsNode> tree;
    // Counts the calls of show_explorer, so a test can tell a command that redrew the tree from
    // one that left it alone. A cancelled dialog must leave this number as it was.
    int rebuilds = 0;
    std::string source;
    std::optional<std::size_t> insertion_point;
    std::string status;
    // Written from two sides: the workspace sets it through select_node, and tests assign it
    // directly to play a user moving through the tree. The workspace reads it back through
    // selected_node, so a path put here need not exist in the tree.
    std::optional<TadsNodePath> selected;
    // Grows by one path for each select_node call and is not cleared by a rebuild. A list of
    // exactly one path after one refresh therefore proves that the refresh selected once, without
    // a detour over another node.
    std::vector<TadsNodePath> made_visible;
    // Counts the requests to move the keyboard focus into the tree. Tests compare it before and
    // after a command, because a plain refresh must not move the focus while adding, duplicating
    // or choosing a search hit must.
    int focused = 0;

    void show_explorer(const std::vector<TadsNode>& nodes) override {
        tree = nodes;
        ++rebuilds;
        // After this the workspace has to select again by path, even when the new tree equals the
        // old one. If it forgets, selected_data() answers nothing and the tests that check the
        // selection after a command fail.
        selected.reset();
    }
    void show_source(const std::string& text, std::size_t position) override {
        source = text;
        insertion_point = position;
    }
    void show_status(const std::string& text) override { status = text; }
    void select_node(const TadsNodePath& path) override {
        selected = path;
        made_visible.push_back(path);
    }
    std::optional<TadsNodePath> selected_node() override { return selected; }
    void focus_explorer() override { ++focused; }
};

// One dialog's script: each call is recorded with its presets and takes the
// next answer (Cancel when none is left); an answer may be a refusal that
// values() would raise.
template <class Values, class Presets>
struct DialogScript {
    // A type of its own, so that the variant can hold a refusal beside a filled answer and a
    // cancelled one. Its message becomes the text of the EntryError that answer() throws.
    struct Refusal {
        std::string message;
    };
    // One entry per opening, oldest first, so opened.back() is the latest dialog and opened.size()
    // the number of dialogs shown. Tests use the size to prove that a refused command never got as
    // far as its dialog.
    std::vector<Presets> opened;
    // Taken from the front, one per opening. An explicit nullopt in the queue is a Cancel in the
    // middle of a script, and running out of entries has the same effect.
    std::deque<std::variant<std::optional<Values>, Refusal>> answers;

    std::optional<Values> answer(Presets presets) {
        // Recorded before the answer is looked up, so that a dialog which is cancelled or refuses
        // its entries still counts as opened.
        opened.push_back(std::move(presets));
        if (answers.empty()) return std::nullopt;
        // A copy, not a reference: pop_front destroys the front element, and the lines below still
        // read from it.
        auto next = answers.front();
        // Removed before the refusal is thrown, so a refusal uses up its place in the script and
        // the next opening gets the answer after it.
        answers.pop_front();
        if (auto* refusal = std::get_if<Refusal>(&next)) throw EntryError(refusal->message);
        return std::get<std::optional<Values>>(next);
    }
};

// The arguments of one connection dialog in comparable form. The defaulted comparison covers all
// the fields, so one EXPECT_EQ checks the offered rooms, both ends, the direction and the two-way
// box together.
struct ConnectionPresets {
    std::vector<std::string> rooms;  // identifiers offered
    std::string from_id;
    std::string direction;
    std::string to_id;
    bool two_way;
    bool operator==(const ConnectionPresets&) const = default;
};

// Stands in for the dialogs the workspace opens. Each override records what it was opened with and
// plays the script of its kind, so adding and editing run without a toolkit. With no script set, a
// dialog behaves as if the user pressed Cancel, which lets a test look at the presets alone.
struct ScriptedDialogs : TadsDialogs {
    std::vector<std::vector<TadsSearchResult>> offered;
    // The picks for choose_search_result, used from the front. A nullopt entry closes the chooser
    // without a pick, and so does an empty queue.
    std::deque<std::optional<TadsItemData>> chosen;
    // The presets are the pair of name and description, in that order. The room dialog is given no
    // exits, so an edit has to carry those over from the stored room.
    DialogScript<TadsRoom, std::pair<std::string, std::string>> rooms;
    DialogScript<TadsConnectionValues, ConnectionPresets> connections;
    DialogScript<TadsObject, TadsObject> objects;
    DialogScript<TadsActor, TadsActor> actors;
    DialogScript<TadsTopic, TadsTopic> topics;
    // The presets are optional here and for endings, because a new record is opened with nullopt
    // and an edit with the stored record. The object, character and topic dialogs get a blank
    // record instead.
    DialogScript<TadsDoor, std::optional<TadsDoor>> doors;
    DialogScript<TadsEnding, std::optional<TadsEnding>> endings;

    // What the name check the workspace gave the room dialog says of each
    // of these names while the dialog is open ("" for a name it lets pass).
    std::vector<std::string> names_to_check;
    // Runs parallel to names_to_check: entry i is the verdict on name i. It is appended to on each
    // opening of the room dialog, so a second opening with names still set would add a second
    // round.
    std::vector<std::string> name_checks;
    std::optional<TadsRoom> room(const std::string& name, const std::string& description) override {
        // The names are tried before the script is asked, so the verdicts are there even when the
        // dialog ends in Cancel, and while the workspace still has its check installed.
        for (const std::string& typed : names_to_check) {
            try {
                // The check may be unset, and calling an empty function would throw something
                // other than EntryError. Without a check the name counts as passed.
                if (name_check) name_check(typed);
                // Reached only when the check returned without throwing, so an empty string is the
                // mark of a name that passes. The handler adds the message in the other case,
                // which keeps one verdict per name.
                name_checks.emplace_back();
            } catch (const EntryError& refused) {
                name_checks.emplace_back(refused.what());
            }
        }
        return rooms.answer({name, description});
    }
    std::optional<TadsConnectionValues> connection(const std::vector<TadsRoom>& offered_rooms,
                                                   const std::string& from_id, const std::string& direction,
                                                   const std::string& to_id, bool two_way) override {
        // Keeps just the identifiers of the offered rooms. That is enough to check which rooms
        // were offered and in which order, and it spares the tests from comparing whole room
        // records.
        std::vector<std::string> ids;
        for (const TadsRoom& room : offered_rooms) ids.push_back(room.identifier);
        return connections.answer({ids, from_id, direction, to_id, two_way});
    }
    std::vector<std::string> variables_opened;  // the name each variable dialog was opened on
    std::optional<TadsVariable> variable(const std::string& name, bool) override {
        // The name is noted and the dialog then always cancels, so this fake can show that the
        // variable editor was reached but cannot drive an edit through it.
        variables_opened.push_back(name);
        return std::nullopt;
    }
    std::optional<TadsObject> object(const std::vector<TadsRoom>&, const TadsObject& presets) override {
        return objects.answer(presets);
    }
    std::optional<TadsActor> actor(const std::vector<TadsRoom>&, const TadsActor& presets) override {
        return actors.answer(presets);
    }
    std::optional<TadsTopic> topic(const std::vector<TadsActor>&, const TadsTopic& presets) override {
        return topics.answer(presets);
    }
    std::optional<TadsDoor> door(const std::vector<TadsRoom>&, const std::vector<TadsObject>&,
                                 const std::optional<TadsDoor>& presets) override {
        return doors.answer(presets);
    }
    std::optional<TadsEnding> ending(const TadsProject&, const std::optional<TadsEnding>& presets) override {
        return endings.answer(presets);
    }
    std::optional<TadsItemData> choose_search_result(const std::vector<TadsSearchResult>& results) override {
        // The whole list is stored before the pick, so a test can compare what was offered with
        // the result of _project_search_results for the same words. An empty list here after a
        // search means the chooser was not opened.
        offered.push_back(results);
        if (chosen.empty()) return std::nullopt;
        std::optional<TadsItemData> answer = chosen.front();
        chosen.pop_front();
        return answer;
    }
};

// A workspace together with its scripted surroundings. The order of the members matters: the
// prompter, dialogs and view are handed to the workspace's constructor, so they must be declared,
// and thus built, before it. Being destroyed in reverse order, they also outlive it.
struct Workspace {
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    RecordingView view;
    TadsWorkspace workspace;

    // The project is moved in, so a test reaches it afterwards through workspace.project. The
    // constructor does not refresh, and the view stays empty until the test calls refresh().
    explicit Workspace(TadsProject project) : workspace(std::move(project), prompter, dialogs, view) {}
};

TadsProject empty_project() {
    // A fixed root that is not a temporary folder. The projects built on it are used for display,
    // selection, search and references; the tests that save start from item_world, which takes a
    // folder of its own.
    TadsProject project("/p", "Empty");
    return project;
}

// The tree as indented labels, two blanks a level.
std::vector<std::string> outline(const std::vector<TadsNode>& nodes, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (const TadsNode& node : nodes) {
        lines.push_back(indent + node.label);
        // Recurses with two more blanks, so an exit at depth two comes out as "    down ->
        // Cellar". Moving the lines is fine because the range-for keeps the temporary vector alive
        // until the loop ends.
        for (std::string& line : outline(node.children, indent + "  ")) lines.push_back(std::move(line));
    }
    return lines;
}

// Every record with its references half-broken, for the labels.
TadsProject label_project() {
    TadsProject p = empty_project();
    // Two rooms below carry the identifier "hall", so both get the start mark: it follows from
    // comparing identifiers, not from finding the first match.
    p.start_room = "hall";
    p.rooms = {
        {.identifier = "hall", .name = "Hall", .exits = {{"west", "cellar"}, {"north", "nowhere"}, {"down", "cellar"}}},
        {.identifier = "cellar", .name = "Cellar", .exits = {{"up", "hall"}}},
        {.identifier = "hall", .name = "Second hall"},
    };
    // Covers the forms of an object's label: "lamp in Hall" when the location names a room, and
    // the bare name both for no location and for "attic", which no room has. "gate" is also the
    // identifier of a door further down.
    p.objects = {
        {.identifier = "lamp", .name = "lamp", .location = "hall"},
        {.identifier = "cup", .name = "cup"},
        {.identifier = "coin", .name = "coin", .location = "attic"},
        {.identifier = "gate", .name = "gate object"},
    };
    // The ghost stands in a room that does not exist, and its label leaves the place out, as for
    // objects. The guard gives the tree a character with topics below it.
    p.actors = {
        {.identifier = "guard", .name = "guard", .location = "cellar"},
        {.identifier = "ghost", .name = "ghost", .location = "nowhere"},
    };
    // The topic "askLost" belongs to a character that is not there. It has no place in the tree,
    // though it stays in the project, and the selection tests use it as data that matches no node.
    p.topics = {
        {.identifier = "askPass", .actor_id = "guard", .keywords = "password", .response = "No."},
        {.identifier = "askLost", .actor_id = "nobody", .keywords = "lost", .response = "Who?"},
        {.identifier = "tellKing", .actor_id = "guard", .keywords = "the king", .response = "Hm.",
         .topic_kind = "tell"},
    };
    // "garden" is no room, so the door's label shows the raw identifier on that side: "iron gate:
    // Hall <-> garden".
    p.doors = {
        {.identifier = "gate", .name = "iron gate", .room_a = "hall", .direction_a = "east", .room_b = "garden",
         .direction_b = "west"},
    };
    p.events = {{.identifier = "bell", .name = "Bell", .turns = 3}};
    p.variables = {{.identifier = "lit", .name = "Lit", .initial_value = true},
                   {.identifier = "open", .name = "Open"}};
    // The target is shown when it can be resolved by its kind: "rub -> lamp" and "wave to ->
    // guard". "polish" aims at an object that is gone and "sing" gives a target without setting a
    // kind, so both labels stop after the command.
    p.verbs = {
        {.identifier = "rub", .name = "Rub", .command = "rub", .target_kind = "object", .target_id = "lamp"},
        {.identifier = "polish", .name = "Polish", .command = "polish", .target_kind = "object",
         .target_id = "deleted"},
        {.identifier = "wave", .name = "Wave", .command = "wave to", .target_kind = "actor", .target_id = "guard"},
        {.identifier = "sing", .name = "Sing", .command = "sing", .target_id = "lamp"},
    };
    // Unlike verbs, interactions show unresolved identifiers as they are: "nowhereDoor -> gone".
    // The action's underscores turn into blanks, an empty object leaves a label ending in a colon
    // and a blank, and "gate" comes out under the object's name, not the door's.
    p.interactions = {
        {.identifier = "a", .name = "Open gate", .action_type = "switch_on", .object_id = "gate"},
        {.identifier = "b", .name = "Nothing", .action_type = "take", .object_id = ""},
        {.identifier = "c", .name = "Show", .action_type = "show_to", .object_id = "lamp", .target_id = "guard"},
        {.identifier = "d", .name = "Unlock", .action_type = "unlock_with", .object_id = "nowhereDoor",
         .target_id = "gone"},
    };
    p.give_rules = {{.identifier = "g", .name = "Give", .object_id = "lamp", .actor_id = "nobody"}};
    p.endings = {{.identifier = "won", .name = "Won", .ending_type = "win", .message = "Yes."}};
    return p;
}

TEST(TadsExplorer, EveryKindOfNodeWithItsLabel) {
    // Kept in a variable of its own, because the same project is looked at again after its tree
    // has been built.
    const TadsProject project = label_project();
    const std::vector<std::string> expected{
        "Rooms",
        "  Hall [start]",
        "    down -> Cellar",
        "    north -> nowhere",
        "    west -> Cellar",
        "  Cellar",
        "    up -> Hall",
        "  Second hall [start]",
        "Objects",
        "  lamp in Hall",
        "  cup",
        "  coin",
        "  gate object",
        "Characters",
        "  guard in Cellar",
        "    ask: password",
        "    tell: the king",
        "  ghost",
        "Doors",
        "  iron gate: Hall <-> garden",
        "Timed events",
        "  Bell: after 3 turn(s)",
        "Variables",
        "  Lit = true",
        "  Open = false",
        "Custom verbs",
        "  rub -> lamp",
        "  polish",
        "  wave to -> guard",
        "  sing",
        "Interactions",
        "  Open gate [switch on]: gate object",
        "  Nothing [take]: ",
        "  Show [show to]: lamp -> guard",
        "  Unlock [unlock with]: nowhereDoor -> gone",
        "Give interactions",
        "  lamp -> nobody",
        "Win and loss conditions",
        "  Won (win)",
    };
    EXPECT_EQ(outline(explorer_nodes(project)), expected);

    // Only the tree sorts: the room keeps its exits as stored.
    std::vector<std::string> stored;
    // Collects the directions in stored order. Hall's exits are shown as down, north, west but
    // must still be stored as west, north, down, since the order in the project is what gets
    // edited and saved.
    for (const auto& [direction, target] : project.rooms[0].exits) stored.push_back(direction);
    EXPECT_EQ(stored, (std::vector<std::string>{"west", "north", "down"}));
}

TEST(TadsExplorer, NodesCarryTheirDataAndOnlyCategoriesAreExpanded) {
    const std::vector<TadsNode> nodes = explorer_nodes(label_project());
    // The indexes follow the sorted tree: Hall's exits are down, north, west, so child 1 is north.
    // An exit is identified by three parts, its kind, its room and its direction, where the other
    // records need two.
    EXPECT_EQ(nodes[0].children[0].children[1].data, TadsItemData("connection", "hall", "north"));
    // Topics hang below their character, so this path is Characters, guard, second topic. The node
    // still carries the topic's own identifier and not the character's.
    EXPECT_EQ(nodes[2].children[0].children[1].data, TadsItemData("topic", "tellKing"));
    EXPECT_EQ(nodes[8].children[0].data, TadsItemData("give_rule", "g"));
    // Hall has three exits and the guard two topics, yet both start collapsed. Checking nodes that
    // do have children is what makes these two lines tell something.
    EXPECT_FALSE(nodes[0].children[0].expanded);
    EXPECT_FALSE(nodes[2].children[0].expanded);
}

TEST(TadsExplorer, StartMarkWhenNoRoomIsTheStartRoom) {
    TadsProject project = label_project();
    // An identifier no room has. The mark must then vanish from both rooms called "hall" and not
    // fall back to the first room.
    project.start_room = "startingRoom";
    const std::vector<TadsNode> nodes = explorer_nodes(project);
    EXPECT_EQ(nodes[0].children[0].label, "Hall");
    EXPECT_EQ(nodes[0].children[2].label, "Second hall");
}

TEST(TadsExplorer, EmptyProjectShowsTenExpandedEmptyCategories) {
    Workspace w(empty_project());
    w.workspace.refresh();
    // Label and data identifier of each top node, in tree order. They differ in places, as in
    // "Characters" with "actors", so code that selects a category has to use the second and not
    // the caption.
    const std::pair<const char*, const char*> categories[] = {
        {"Rooms", "rooms"},
        {"Objects", "objects"},
        {"Characters", "actors"},
        {"Doors", "doors"},
        {"Timed events", "events"},
        {"Variables", "variables"},
        {"Custom verbs", "verbs"},
        {"Interactions", "interactions"},
        {"Give interactions", "give_rules"},
        {"Win and loss conditions", "endings"},
    };
    // An assertion and not an expectation, because the loop below uses the tree's index to read
    // the array. With more nodes than entries it would read past the end.
    ASSERT_EQ(w.view.tree.size(), std::size(categories));
    for (std::size_t i = 0; i < w.view.tree.size(); ++i) {
        const TadsNode& node = w.view.tree[i];
        EXPECT_EQ(node.label, categories[i].first);
        EXPECT_EQ(node.data, TadsItemData("category", categories[i].second));
        EXPECT_TRUE(node.expanded) << node.label;
        EXPECT_TRUE(node.children.empty()) << node.label;
    }
    // A refresh without data normally lands on the first room. With no rooms there is nothing to
    // land on, and the category node is not taken in its place.
    EXPECT_FALSE(w.view.selected);
    EXPECT_EQ(w.view.status,
              "0 room(s), 0 object(s), 0 character(s), 0 door(s), 0 timed event(s), 0 custom verb(s), "
              "0 interaction(s), 0 give interaction(s), 0 topic(s), 0 variable(s), 0 ending(s). Generated TADS source is read only.");
}

TEST(TadsExplorer, RefreshShowsSourceFromTheTopAndTheSummary) {
    Workspace w(kitchen_sink());
    w.workspace.refresh();
    EXPECT_EQ(w.view.source, generate_source(w.workspace.project));
    // Position 0 puts the caret at the start of the text. The view keeps it as an optional, so
    // this also proves that show_source was called at all.
    EXPECT_EQ(w.view.insertion_point, 0u);
    EXPECT_EQ(w.view.status,
              "7 room(s), 10 object(s), 2 character(s), 3 door(s), 2 timed event(s), 4 custom verb(s), "
              "7 interaction(s), 1 give interaction(s), 4 topic(s), 2 variable(s), 3 ending(s). Generated TADS source is read only.");
    // What the view was shown and what the workspace remembers must be the same tree, because
    // paths coming from the view are looked up in the workspace's nodes.
    EXPECT_EQ(w.view.tree, w.workspace.nodes());
}

// ---------------------------------------------------------------- selection

TEST(TadsSelection, RefreshSelectsTheFirstNodeOfTheData) {
    struct Case {
        const char* what;
        // No data and unknown data are different requests. nullopt means the default, the first
        // room; data that no node carries selects nothing. Later tests rely on this and pass the
        // data "none", "none" to start with an empty selection.
        std::optional<TadsItemData> select;
        std::optional<TadsNodePath> selected;
    } cases[] = {
        {"an exit to a missing room, under its collapsed room", TadsItemData("connection", "hall", "north"),
         TadsNodePath{0, 0, 1}},
        {"a category", TadsItemData("category", "doors"), TadsNodePath{3}},
        {"a topic under its character", TadsItemData("topic", "tellKing"), TadsNodePath{2, 0, 1}},
        {"the later of two records sharing a label", TadsItemData("variable", "open"), TadsNodePath{5, 1}},
        {"two rooms of one identifier: the first", TadsItemData("room", "hall"), TadsNodePath{0, 0}},
        {"a deleted record", TadsItemData("object", "vase"), std::nullopt},
        {"a topic whose character is missing", TadsItemData("topic", "askLost"), std::nullopt},
        {"a two-part value never equals an exit", TadsItemData("connection", "hall"), std::nullopt},
        {"a room's data with the kind of another", TadsItemData("actor", "hall"), std::nullopt},
        {"no data: the first room", std::nullopt, TadsNodePath{0, 0}},
    };
    for (const Case& c : cases) {
        TadsProject project = label_project();
        // Both variables now read "Lit = true" in the tree. Asking for "open" must still give {5,
        // 1}, which a search by label would miss by stopping at {5, 0}.
        project.variables[1] = {.identifier = "open", .name = "Lit", .initial_value = true};  // the first's label
        Workspace w(std::move(project));
        w.workspace.refresh(c.select);
        EXPECT_EQ(w.view.selected, c.selected) << c.what;
        if (c.selected) {
            // Exactly one path: the wanted node is selected directly, without the default being
            // selected first and then replaced.
            EXPECT_EQ(w.view.made_visible, std::vector<TadsNodePath>{*c.selected}) << c.what;
            // Checks the way back as well: the data at the selected path must be what
            // selected_data() reports. For the case without data this is the first room's data, so
            // the comparison is made with the node and not with c.select.
            EXPECT_EQ(w.workspace.selected_data(), w.workspace.node_at(*c.selected)->data) << c.what;
        } else {
            EXPECT_EQ(w.workspace.selected_data(), std::nullopt) << c.what;
        }
        // Refreshing restores the selection but leaves the focus where the user has it.
        EXPECT_EQ(w.view.focused, 0) << c.what;
    }
}

TEST(TadsSelection, SelectedDataFollowsTheTreeAndDiesWithItsNodes) {
    Workspace w(label_project());
    w.workspace.refresh(TadsItemData("category", "doors"));
    EXPECT_EQ(w.workspace.selected_data(), TadsItemData("category", "doors"));

    w.view.selected = TadsNodePath{0, 1, 0};  // the user moves to Cellar's exit
    EXPECT_EQ(w.workspace.selected_data(), TadsItemData("connection", "cellar", "up"));
    // Rooms has three children, so index 9 is out of range. The lookup has to answer nothing for
    // such a path and must not index into the children with it.
    w.view.selected = TadsNodePath{0, 9};  // a path the tree does not have
    EXPECT_EQ(w.workspace.selected_data(), std::nullopt);

    // With the rooms gone the old path leads nowhere and there is no first room for the default.
    // The view's reset during the rebuild is then the last word on the selection.
    w.workspace.project.rooms.clear();
    w.workspace.refresh();
    EXPECT_EQ(w.view.selected, std::nullopt);
    EXPECT_EQ(w.workspace.selected_data(), std::nullopt);
}

TEST(TadsSelection, FindingBelowANodeIncludesTheNodeItself) {
    Workspace w(label_project());
    w.workspace.refresh();
    const TadsItemData exit("connection", "cellar", "up");
    // The search starts at Cellar and goes down to its exit. Started on the exit itself, it
    // returns that same path, since the starting node is compared too.
    EXPECT_EQ(w.workspace._find_data_recursive({0, 1}, exit), (TadsNodePath{0, 1, 0}));
    EXPECT_EQ(w.workspace._find_data_recursive({0, 1, 0}, exit), (TadsNodePath{0, 1, 0}));
    // Hall has exits of its own, but none of them is Cellar's "up". The search stays inside the
    // subtree it was given and does not go on to the neighbouring rooms.
    EXPECT_EQ(w.workspace._find_data_recursive({0, 0}, exit), std::nullopt);
    // The empty path stands for the whole tree, so the categories themselves are candidates.
    EXPECT_EQ(w.workspace._find_data_recursive({}, TadsItemData("category", "rooms")), (TadsNodePath{0}));
    // Below a node: the node itself is not a candidate.
    w.view.selected.reset();
    // Starting on the exit finds nothing here, where _find_data_recursive would have found it:
    // _select_data looks among the descendants only. From {0} the same exit lies two levels down
    // and is selected.
    w.workspace._select_data({0, 1, 0}, exit);
    EXPECT_EQ(w.view.selected, std::nullopt);
    w.workspace._select_data({0}, exit);
    EXPECT_EQ(w.view.selected, (TadsNodePath{0, 1, 0}));
}

// ---------------------------------------------------------------- search

TadsProject searched_project() {
    TadsProject p = empty_project();
    // Each room tests one rule of the search. "hallway" has the word in its identifier alone and
    // must not be found by it, "Hall" joins name and description for the query "hall dark", and
    // "Hauptstraße" needs real case folding, where ß equals ss.
    p.rooms = {
        {.identifier = "greatHall", .name = "Great Hall", .description = "Vast."},
        {.identifier = "hallway", .name = "Corridor", .description = "Narrow."},
        {.identifier = "hall", .name = "Hall", .description = "Dark and cold."},
        {.identifier = "street", .name = "Hauptstraße", .description = "Busy."},
    };
    p.objects = {{.identifier = "lamp", .name = "hall lamp", .description = "A lamp for the hall."}};
    p.actors = {{.identifier = "porter", .name = "porter", .greeting = "Welcome to the hall."}};
    // The second topic has no character and therefore no node in the tree, but the search still
    // finds it. That makes a hit which can be chosen and yet not be selected.
    p.topics = {{.identifier = "askHall", .actor_id = "porter", .keywords = "hall", .response = "Old."},
                {.identifier = "askLost", .actor_id = "nobody", .keywords = "lost hall", .response = "Gone."}};
    // "hall" occurs in the identifier alone. A variable is found by its identifier while a room is
    // not, which the query "hallLit" shows from the other side.
    p.variables = {{.identifier = "hallLit", .name = "Lights on"}};
    // Found by its name, but listed by its command: the result reads "Verb: knock".
    p.verbs = {{.identifier = "knock", .name = "Knock on hall door", .command = "knock"}};
    p.endings = {{.identifier = "won", .name = "Won", .ending_type = "win", .message = "The hall is yours."}};
    p.doors = {{.identifier = "d", .name = "hall door", .room_a = "hall", .direction_a = "east", .room_b = "street",
                .direction_b = "west"}};
    p.events = {{.identifier = "e", .name = "Echo", .message = "The hall echoes."}};
    p.interactions = {{.identifier = "i", .name = "Hall interaction", .action_type = "take", .object_id = "lamp",
                       .success_text = "hall"}};
    p.give_rules = {{.identifier = "g", .name = "Give hall", .object_id = "lamp", .actor_id = "porter",
                     .success_text = "hall"}};
    return p;
}

TEST(TadsSearch, MatchesOnePieceOfFoldedTextInKindOrder) {
    const Workspace w(searched_project());
    struct Case {
        const char* query;
        std::vector<std::string> labels;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"nothing like it", {}},
        {"  HALL  ",
         {"Room: Great Hall", "Room: Hall", "Object: hall lamp", "Character: porter", "Topic: hall",
          "Topic: lost hall", "Variable: Lights on", "Verb: knock", "Ending: Won", "Door: hall door",
          "Timed event: Echo", "Interaction: Hall interaction", "Give interaction: Give hall"}},
        {"great  hall", {}},
        {"great hall", {"Room: Great Hall"}},
        {"STRASSE", {"Room: Hauptstraße"}},
        {"hall dark", {"Room: Hall"}},
        {"hallLit", {"Variable: Lights on"}},
        {"hallway", {}},
        {"knock", {"Verb: knock"}},
        {"give", {"Give interaction: Give hall"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (const TadsSearchResult& r : w.workspace._project_search_results(c.query)) labels.push_back(r.label);
        EXPECT_EQ(labels, c.labels) << '"' << c.query << '"';
    }
    // The text found is the name "Lights on", but the hit carries the kind and identifier. That
    // data is what the tree is searched for once the user has chosen.
    const std::vector<TadsSearchResult> hits = w.workspace._project_search_results("LIGHTS");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].data, TadsItemData("variable", "hallLit"));
}

TEST(TadsSearch, AChosenHitIsSelectedAndTheFocusMovesToTheExplorer) {
    Workspace w(searched_project());
    // Puts the selection on a category away from the hits, so that the later move to a topic is
    // the search's doing. It is also the one rebuild counted at the end of the test.
    w.workspace.refresh(TadsItemData("category", "doors"));
    // One query for each of the three searches below, paired with the picks on the next line: a
    // topic with a node, a topic without one, and a cancelled chooser.
    w.prompter.typed = {"hall", "hall", "hall"};
    w.dialogs.chosen = {TadsItemData("topic", "askHall"), TadsItemData("topic", "askLost"), std::nullopt};

    w.workspace.search_project();
    ASSERT_EQ(w.prompter.entries.size(), 1u);
    // The recorded pair is the prompt's message followed by its caption. Compared as a whole, it
    // also catches the two being swapped.
    EXPECT_EQ(w.prompter.entries[0], std::make_pair(std::string("Search names, descriptions, dialogue, verbs and "
                                                                "messages"),
                                                    std::string("Search TADS project")));
    EXPECT_EQ(w.prompter.entry_values[0], "");
    EXPECT_EQ(w.dialogs.offered[0], w.workspace._project_search_results("hall"));
    // The path is Characters, porter, first topic. The selection gets there although the porter's
    // node is collapsed, because the node is found by its data and not among the rows on screen.
    EXPECT_EQ(w.view.selected, (TadsNodePath{2, 0, 0}));
    EXPECT_EQ(w.view.made_visible.back(), (TadsNodePath{2, 0, 0}));
    EXPECT_EQ(w.view.focused, 1);

    // A topic of no character has no node: nothing is selected anew, the focus still moves.
    w.workspace.search_project();
    EXPECT_EQ(w.view.selected, (TadsNodePath{2, 0, 0}));
    EXPECT_EQ(w.view.focused, 2);

    // Cancelling the chooser changes nothing.
    w.workspace.search_project();
    EXPECT_EQ(w.view.selected, (TadsNodePath{2, 0, 0}));
    EXPECT_EQ(w.view.focused, 2);
    EXPECT_TRUE(w.prompter.messages.empty());
    // Still the one rebuild from the start: searching moves the selection within the existing
    // tree. A redraw would have cleared the selection that the second and third search are
    // expected to keep.
    EXPECT_EQ(w.view.rebuilds, 1);
}

TEST(TadsSearch, NoHitsAndCancelledPrompt) {
    Workspace w(searched_project());
    w.workspace.refresh();
    // Blanks, a word that occurs nowhere, and a cancelled prompt. The first two both end in the
    // "No matches found." box and the third ends silently, hence two messages for three searches.
    w.prompter.typed = {"   ", "zebra", std::nullopt};
    w.workspace.search_project();
    w.workspace.search_project();
    w.workspace.search_project();
    ASSERT_EQ(w.prompter.messages.size(), 2u);
    for (const auto& m : w.prompter.messages) {
        EXPECT_EQ(m.text, "No matches found.");
        EXPECT_EQ(m.caption, "Search TADS project");
        EXPECT_EQ(m.kind, MessageKind::INFORMATION);
    }
    // With no hits the chooser must not open on an empty list. The selection stays on the first
    // room, where the refresh had put it.
    EXPECT_TRUE(w.dialogs.offered.empty());
    EXPECT_EQ(w.view.selected, (TadsNodePath{0, 0}));
    EXPECT_EQ(w.view.focused, 0);
}

// ---------------------------------------------------------------- references

// Each kind's referring records, some of them in two ways at once.
TadsProject reference_project() {
    TadsProject p = empty_project();
    p.start_room = "hall";
    // Hall's exit leads back to Hall, and such a self-reference is listed like any other. Kitchen
    // reaches Hall twice and gets a line for each exit, south before north, as they are stored.
    p.rooms = {
        {.identifier = "hall", .name = "Hall", .exits = {{"west", "hall"}}},
        {.identifier = "kitchen", .name = "Kitchen", .exits = {{"south", "hall"}, {"north", "hall"}}},
        {.identifier = "attic", .name = "Attic"},
    };
    // An object and a character share the identifier "twin". An interaction that names "twin"
    // counts for both, each with its own wording, "primary item" or "primary character".
    p.objects = {{.identifier = "lamp", .name = "lamp", .location = "hall"},
                 {.identifier = "twin", .name = "twin object"}};
    p.actors = {{.identifier = "guard", .name = "guard", .location = "hall"},
                {.identifier = "twin", .name = "twin character"}};
    p.topics = {{.identifier = "t", .actor_id = "guard", .keywords = "password", .response = "No."}};
    // The oak door has Hall on both sides and must still be listed once, since the line names the
    // door and not the side. The gate is found in two ways: through a room and, for the lamp, as
    // the door that the lamp opens.
    p.doors = {
        {.identifier = "oak", .name = "oak door", .room_a = "hall", .direction_a = "north", .room_b = "hall",
         .direction_b = "south"},
        {.identifier = "gate", .name = "gate", .room_a = "kitchen", .direction_a = "east", .room_b = "hall",
         .direction_b = "west", .locked = true, .key_object = "lamp"},
    };
    p.variables = {{.identifier = "alarm", .name = "Alarm"}};
    p.events = {{.identifier = "siren", .name = "Siren", .effect_variable = "alarm", .effect_operation = "set_true"}};
    // "Rub" uses the variable as condition and as effect, which gives two lines. Its condition
    // value is false, so the check must go by the variable's name and not by the value. "Point"
    // names "lamp" as a character and must not appear among the references to the object.
    p.verbs = {
        {.identifier = "rub", .name = "Rub", .command = "rub", .target_kind = "object", .target_id = "lamp",
         .condition_variable = "alarm", .condition_value = false, .effect_variable = "alarm"},
        {.identifier = "wave", .name = "Wave", .command = "wave", .target_kind = "actor", .target_id = "guard",
         .ending_id = "caught"},
        {.identifier = "point", .name = "Point", .command = "point", .target_kind = "actor", .target_id = "lamp"},
    };
    // "Light" has the lamp as object and as target, one line for each. "Kiss" names a character in
    // its first place, so the same field has to be matched for characters as well as for objects.
    p.interactions = {
        {.identifier = "light", .name = "Light", .action_type = "put_in", .object_id = "lamp", .target_id = "lamp"},
        {.identifier = "show", .name = "Show", .action_type = "show_to", .object_id = "lamp", .target_id = "guard"},
        {.identifier = "kiss", .name = "Kiss", .action_type = "kiss", .object_id = "guard",
         .effect_variable = "alarm", .ending_id = "caught"},
        {.identifier = "poke", .name = "Poke", .action_type = "push", .object_id = "twin"},
    };
    p.give_rules = {{.identifier = "give", .name = "Bribe", .object_id = "lamp", .actor_id = "guard",
                     .condition_variable = "alarm", .effect_variable = "alarm", .ending_id = "caught"}};
    // One ending for each kind of trigger, plus "Elsewhere", whose trigger is an object called
    // "hall". It must not show up for the room of that name: the kind has to agree along with the
    // identifier.
    p.endings = {
        {.identifier = "trapped", .name = "Trapped", .ending_type = "loss", .message = "-", .trigger_kind = "room",
         .trigger_target = "hall"},
        {.identifier = "found", .name = "Found", .ending_type = "win", .message = "-", .trigger_kind = "object",
         .trigger_target = "lamp"},
        {.identifier = "caught", .name = "Caught", .ending_type = "loss", .message = "-", .trigger_kind = "actor",
         .trigger_target = "guard"},
        {.identifier = "alarmed", .name = "Alarmed", .ending_type = "loss", .message = "-",
         .trigger_kind = "variable", .trigger_target = "alarm"},
        {.identifier = "elsewhere", .name = "Elsewhere", .ending_type = "loss", .message = "-",
         .trigger_kind = "object", .trigger_target = "hall"},
    };
    return p;
}

TEST(TadsReferences, EveryRecordThatNamesTheSelectedOne) {
    const Workspace w(reference_project());
    struct Case {
        // The item to ask about. The expected lines are compared in order, so a change in the
        // order in which the kinds are scanned shows up here even when the same references are
        // found.
        TadsItemData data;
        std::vector<std::string> lines;
    } cases[] = {
        {TadsItemData("room", "hall"),
         {"Room Hall: west exit", "Room Kitchen: south exit", "Room Kitchen: north exit", "Object lamp: location",
          "Character guard: location", "Door oak door", "Door gate", "Ending Trapped", "Project starting room"}},
        {TadsItemData("object", "lamp"),
         {"Interaction Light: primary item", "Interaction Light: secondary target", "Interaction Show: primary item",
          "Verb Rub: target", "Door gate: key", "Ending Found", "Give interaction Bribe: item given"}},
        {TadsItemData("actor", "guard"),
         {"Interaction Show: secondary character", "Interaction Kiss: primary character",
          "Conversation topic password", "Verb Wave: target", "Give interaction Bribe: receiving character",
          "Ending Caught"}},
        {TadsItemData("variable", "alarm"),
         {"Verb Rub: condition", "Verb Rub: effect", "Interaction Kiss: effect", "Give interaction Bribe: condition",
          "Give interaction Bribe: effect", "Timed event Siren: effect", "Ending Alarmed"}},
        {TadsItemData("ending", "caught"),
         {"Verb Wave: immediate ending", "Interaction Kiss: immediate ending",
          "Give interaction Bribe: immediate ending"}},
        // An identifier two kinds share is matched for each.
        {TadsItemData("object", "twin"), {"Interaction Poke: primary item"}},
        {TadsItemData("actor", "twin"), {"Interaction Poke: primary character"}},
        {TadsItemData("room", "attic"), {}},
        {TadsItemData("door", "gate"), {}},
        {TadsItemData("topic", "t"), {}},
        {TadsItemData("connection", "hall", "west"), {}},
    };
    // The last three rows ask about kinds that have no reference lines. They get an empty list and
    // no error; refusing such a selection is left to show_references, which the next test covers.
    for (const Case& c : cases) EXPECT_EQ(w.workspace._references_to(c.data), c.lines) << c.data.kind() << " "
                                                                                       << c.data.identifier();
}

TEST(TadsReferences, TheCommandShowsTheLinesOrRefuses) {
    Workspace w(reference_project());
    w.workspace.refresh();
    // Plays one use of the command: moves the selection as a user would, drops the older messages
    // so that the new one stands alone, runs the command and returns its box.
    const auto shown = [&](const std::optional<TadsNodePath>& path) {
        w.view.selected = path;
        w.prompter.messages.clear();
        w.workspace.show_references();
        // An expectation, because the fatal ASSERT forms contain a plain return and cannot be used
        // in a lambda that returns a value. The line below therefore copes with an empty list
        // itself.
        EXPECT_EQ(w.prompter.messages.size(), 1u);
        return w.prompter.messages.empty() ? ScriptedPrompter::Message{} : w.prompter.messages[0];
    };
    const std::string refusal = "Select a room, object, character, variable or ending.";
    // In order: no selection, a category, an exit, a topic and a door. The last three are real
    // records, but of kinds the command does not take.
    for (const auto& path : {std::optional<TadsNodePath>(), std::optional(TadsNodePath{0}),
                             std::optional(TadsNodePath{0, 0, 0}), std::optional(TadsNodePath{2, 0, 0}),
                             std::optional(TadsNodePath{3, 0})}) {
        const ScriptedPrompter::Message m = shown(path);
        EXPECT_EQ(m.text, refusal);
        EXPECT_EQ(m.caption, "References");
        EXPECT_EQ(m.kind, MessageKind::INFORMATION);
    }

    // An ending that nothing names is a valid question with an empty answer. It gets its own text
    // and the caption "References to selected item", not the refusal with its shorter caption
    // "References".
    ScriptedPrompter::Message m = shown(TadsNodePath{9, 0});  // the ending Trapped
    EXPECT_EQ(m.text, "Nothing currently refers to this item.");
    EXPECT_EQ(m.caption, "References to selected item");
    EXPECT_EQ(m.kind, MessageKind::INFORMATION);

    m = shown(TadsNodePath{9, 2});  // the ending Caught
    EXPECT_EQ(m.text,
              "- Verb Wave: immediate ending\n- Interaction Kiss: immediate ending\n"
              "- Give interaction Bribe: immediate ending");
    EXPECT_EQ(m.caption, "References to selected item");

    m = shown(TadsNodePath{0, 0});  // the starting room
    // Only the end of the text is compared. The full list for this room is checked in the test
    // before; here it matters that the lines are joined by line breaks and that the starting room
    // comes last.
    EXPECT_TRUE(m.text.ends_with("\n- Ending Trapped\n- Project starting room")) << m.text;
    EXPECT_EQ(w.view.focused, 0);
    // Looking up references is read-only: the single rebuild is the refresh at the top, and the
    // focus has not moved.
    EXPECT_EQ(w.view.rebuilds, 1);
}

// ---------------------------------------------------------------- identifiers and directions

TEST(TadsIdentifierNumbering, FirstFreeNumberFromTwo) {
    // A free candidate is returned unchanged. Otherwise the first free number from 2 is appended,
    // so a gap is filled: with "hall" and "hall3" taken the result is "hall2". After a digit an
    // underscore comes first, turning "hall2" into "hall2_2" and not "hall22". Upper and lower
    // case count as different.
    struct Case {
        const char* candidate;
        std::set<std::string> existing;
        const char* unique;
    } cases[] = {
        {"hall", {}, "hall"},
        {"hall", {"hall"}, "hall2"},
        {"hall", {"hall", "hall2"}, "hall3"},
        {"hall", {"hall", "hall3"}, "hall2"},
        {"hall2", {"hall2"}, "hall2_2"},
        {"room1", {"room1", "room1_2"}, "room1_3"},
        {"Hall", {"hall"}, "Hall"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TadsWorkspace::_unique_identifier(c.candidate, c.existing), c.unique) << c.candidate;
}

TEST(TadsReverseDirections, EveryExitDirectionAndItsOwnInverse) {
    // Equal sizes together with the loop below mean that each direction has an entry and that the
    // table holds no surplus ones.
    ASSERT_EQ(REVERSE_DIRECTIONS.size(), TadsDirection.size());
    for (std::string_view code : TadsDirection) {
        const std::optional<std::string_view> opposite = reverse_direction(code);
        // An assertion, because the next lines dereference the value. A direction without an
        // opposite would otherwise be undefined behaviour and not a readable failure.
        ASSERT_TRUE(opposite) << code;
        EXPECT_NE(*opposite, code);
        // Going back twice must return to the start. Two directions sharing one opposite would
        // fail here, and a two-way connection built from such a pair could not be recognised from
        // its other end.
        EXPECT_EQ(reverse_direction(*opposite), code);
    }
    EXPECT_EQ(reverse_direction("northeast"), "southwest");
    EXPECT_EQ(reverse_direction("inside"), std::nullopt);
}

// ---------------------------------------------------------------- adding and editing

// A small world in a folder of its own: three rooms, the cellar the
// starting room, a variable "bell", an object and a character.
TadsProject item_world(const std::filesystem::path& root) {
    TadsProject p(root, "World");
    // Deliberately not the first room in the list. A dialog that starts on the starting room can
    // then be told from one that simply takes the first room, which would be Hall.
    p.start_room = "cellar";
    // Hall and Attic lead to each other, north and south, which makes the one two-way connection
    // of this world. Cellar has no exits, so new ones can be added there without replacing
    // anything.
    p.rooms = {
        {.identifier = "hall", .name = "Hall", .exits = {{"north", "attic"}}},
        {.identifier = "cellar", .name = "Cellar"},
        {.identifier = "attic", .name = "Attic", .exits = {{"south", "hall"}}},
    };
    p.objects = {{.identifier = "lamp", .name = "lamp", .location = "hall"}};
    // The guard comes first and the cook second, so a topic dialog that honours a selected cook
    // differs visibly from one that falls back to the first character.
    p.actors = {{.identifier = "guard", .name = "guard", .location = "cellar"},
                {.identifier = "cook", .name = "cook", .location = "hall"}};
    p.topics = {{.identifier = "askCookSoup", .actor_id = "cook", .keywords = "soup", .response = "Hot."}};
    p.doors = {{.identifier = "hatch", .name = "hatch", .room_a = "hall", .direction_a = "down", .room_b = "cellar",
                .direction_b = "up"}};
    // Its identifier "bell" is there to collide with records of other kinds: new identifiers must
    // be free across all kinds, not just their own.
    p.variables = {{.identifier = "bell", .name = "Bell"}};
    return p;
}

// Fresh state for each test: a temporary folder, a workspace on the small world and a short name
// for its project. The three members depend on each other in the order they are declared, the
// folder first because the project's path is made from it.
struct ItemCommands : testing::Test {
    testing_support::TempDir dir;
    Workspace w{item_world(dir / "World.tads3")};
    // A reference into the workspace, so assertions see the project as the latest command left it.
    // Where a test needs the earlier state, it takes a copy.
    TadsProject& project = w.workspace.project;

    // Builds the tree before the test runs and leaves the first room, Hall, selected. Rebuilds
    // therefore start from one here, which is why the tests remember the count and do not compare
    // it with zero.
    void SetUp() override { w.workspace.refresh(); }
    // The fixture never writes the project itself, so the metadata file exists only after some
    // command has saved. This tells whether there was a save, not whether it was the latest
    // change.
    bool saved() const { return std::filesystem::exists(project.metadata_path()); }
    // A file where the build folder goes: every save fails, also as root.
    void make_saves_fail() {
        // An earlier save may already have made this folder, and a file cannot be created where a
        // folder of that name stands.
        std::filesystem::remove_all(project.root / "Build");
        testing_support::write_file(project.root / "Build", "in the way");
    }
    std::optional<TadsItemData> selected() { return w.workspace.selected_data(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> lines;
        // Caption and text in one line, so a whole sequence of boxes can be compared at once,
        // including their number and order.
        for (const auto& m : w.prompter.messages) lines.push_back(m.caption + ": " + m.text);
        return lines;
    }
    // Dereferences at once, so the identifier has to be one that exists.
    const TadsRoom& room(const std::string& id) { return *project.room_by_id(id); }
    // The box and the status line of a room added whose save failed.
    template <class Message>
    void expect_not_saved(const Message& box, const std::string& room) {
        EXPECT_EQ(box.caption, "Could not save TADS project");
        // The middle of the text is left out of the comparison, since it holds the reason of the
        // failure. The beginning and the end frame it and are fixed.
        EXPECT_TRUE(box.text.starts_with("Room '" + room + "' was added but not saved: ")) << box.text;
        EXPECT_TRUE(box.text.ends_with(" Press Ctrl+S to save it again.")) << box.text;
        EXPECT_EQ(w.view.status, "Added room: " + room + ". Not saved.");
    }
};

using Lines = std::vector<std::string>;

TEST_F(ItemCommands, AddRoomTakesAnIdentifierNoKindUsesAndSaysSo) {
    // Both proposed identifiers are taken, the first by a variable and the second by a room. The
    // names are free, since "The Hall" is not "Hall"; a name already in use would be refused and
    // not numbered.
    w.dialogs.rooms.answers = {TadsRoom{.identifier = "bell", .name = "Bell", .description = "Loud."},
                               TadsRoom{.identifier = "hall", .name = "The Hall", .description = ""}};
    w.workspace.add_room();
    w.workspace.add_room();
    // Both times the dialog opens blank. The first room's entries must not be carried over into
    // the second dialog.
    EXPECT_EQ(w.dialogs.rooms.opened, (std::vector<std::pair<std::string, std::string>>{{"", ""}, {"", ""}}));
    ASSERT_EQ(project.rooms.size(), 5u);
    // "bell" is a variable's, "hall" a room's: both are numbered on.
    EXPECT_EQ(project.rooms[3], (TadsRoom{.identifier = "bell2", .name = "Bell", .description = "Loud."}));
    EXPECT_EQ(project.rooms[4].identifier, "hall2");
    EXPECT_EQ(selected(), TadsItemData("room", "hall2"));
    EXPECT_EQ(w.view.status, "Added room: The Hall.");
    // One move of the focus for each room added, so that the user ends up on the new row.
    EXPECT_EQ(w.view.focused, 2);
    EXPECT_TRUE(messages().empty());
    // Reads the project back from disk. Equal rooms show that the second add was saved too and
    // that nothing was lost on the way through the file.
    EXPECT_EQ(open_tads_project(project.root).rooms, project.rooms);
}

TEST_F(ItemCommands, AddRoomShowsEveryFailureUnderItsOwnTitle) {
    w.dialogs.rooms.answers = {DialogScript<TadsRoom, std::pair<std::string, std::string>>::Refusal{
        "Enter a room name."}};
    const int rebuilds = w.view.rebuilds;
    w.workspace.add_room();
    EXPECT_EQ(messages(), (Lines{"Check your entries: Enter a room name."}));
    EXPECT_EQ(w.prompter.messages[0].kind, MessageKind::FAILURE);
    // A refusal comes before the project is touched: no room, no file and no redraw.
    EXPECT_EQ(project.rooms.size(), 3u);
    EXPECT_FALSE(saved());
    EXPECT_EQ(w.view.rebuilds, rebuilds);

    // A failed save (a folder that cannot be written): the room is added,
    // shown and kept for the next save, and both the box and the status
    // line say that it was not saved.
    make_saves_fail();
    w.dialogs.rooms.answers = {TadsRoom{.identifier = "porch", .name = "Porch"}};
    w.workspace.add_room();
    ASSERT_EQ(w.prompter.messages.size(), 2u);
    expect_not_saved(w.prompter.messages[1], "Porch");
    EXPECT_EQ(project.rooms.back().identifier, "porch");
    EXPECT_EQ(selected(), TadsItemData("room", "porch"));
    // One move in all: the refused room left the focus alone, while the room that could not be
    // saved was added and so received it.
    EXPECT_EQ(w.view.focused, 1);
}

TEST_F(ItemCommands, SavesInTheBackgroundKeepTheLastEditAndTellAFailureAsBefore) {
    // Holds back what the saving thread passes to the user interface until run_pending is called.
    // The test can therefore look at the moment between a failed save and its message.
    auto gui = std::make_shared<testing_support::QueuedGui>();
    w.workspace.save_in_background(gui);
    w.dialogs.rooms.answers = {TadsRoom{.identifier = "porch", .name = "Porch"},
                               TadsRoom{.identifier = "attic2", .name = "Attic Two"}};
    w.workspace.add_room();
    w.workspace.add_room();
    // The status line reports the add at once and does not wait for the file, so this is checked
    // before wait_for_saves.
    EXPECT_EQ(w.view.status, "Added room: Attic Two.");
    // Needed before reading the file: the saves run on another thread, and without the wait the
    // project on disk might still be the older one.
    w.workspace.wait_for_saves();
    EXPECT_EQ(open_tads_project(project.root).rooms, project.rooms);
    // The modification stamp on disk must be that of the project in memory. This would fail if the
    // save of the first room were the last one written.
    EXPECT_EQ(open_tads_project(project.root).modified, project.modified);

    // A failed save is told once the thread has met it, in the same words
    // and on the status line too.
    make_saves_fail();
    w.dialogs.rooms.answers = {TadsRoom{.identifier = "shed", .name = "Shed"}};
    w.workspace.add_room();
    w.workspace.wait_for_saves();
    EXPECT_TRUE(messages().empty());
    // The save has failed by now, but its box waits in the queue, as the empty message list above
    // shows. Only this call brings it up, on the test's own thread.
    gui->run_pending();
    ASSERT_EQ(w.prompter.messages.size(), 1u);
    expect_not_saved(w.prompter.messages[0], "Shed");
    // save_now reports to its caller by throwing and shows no box of its own, so a caller can stop
    // before going on with something that needs the saved file.
    EXPECT_THROW(w.workspace.save_now(), IoError);

    // Mended, a save at once (as a build or a close makes it) writes the
    // change the failed one held.
    std::filesystem::remove(project.root / "Build");
    // The shed was added before the failure and has not been edited since. That it reaches the
    // disk now shows that a failed save leaves the project still to be written.
    w.workspace.save_now();
    EXPECT_EQ(open_tads_project(project.root).rooms, project.rooms);
}

TEST_F(ItemCommands, EveryAddSaysWhatWasAdded) {
    w.dialogs.connections.answers = {TadsConnectionValues{"cellar", "east", "attic", true}};
    w.dialogs.objects.answers = {TadsObject{.identifier = "oldLamp", .name = "old lamp", .location = "hall"}};
    w.dialogs.actors.answers = {TadsActor{.identifier = "maud", .name = "Maud", .location = "hall"}};
    // Maud is the character added by an earlier row, so the rows run with the character before the
    // topic. The keywords contain a letter outside ASCII, which must come through to the status
    // line unharmed.
    w.dialogs.topics.answers = {
        TadsTopic{.identifier = "askMaud", .actor_id = "maud", .keywords = "crème coffee", .response = "Hot."}};
    w.dialogs.doors.answers = {TadsDoor{.identifier = "cellarDoor", .name = "cellar door", .room_a = "hall",
                                        .direction_a = "east", .room_b = "cellar", .direction_b = "west"}};
    // Pairs each command with its status line, which lets one loop run them all. The connection's
    // line uses the names of the rooms, "Cellar east to Attic", although the dialog returned
    // identifiers.
    const std::vector<std::pair<void (TadsWorkspace::*)(), std::string>> cases{
        {&TadsWorkspace::add_connection, "Added connection: Cellar east to Attic."},
        {&TadsWorkspace::add_object, "Added object: old lamp."},
        {&TadsWorkspace::add_actor, "Added character: Maud."},
        {&TadsWorkspace::add_topic, "Added topic: crème coffee."},
        {&TadsWorkspace::add_door, "Added door: cellar door."},
    };
    for (const auto& [add, status] : cases) {
        (w.workspace.*add)();
        EXPECT_EQ(w.view.status, status);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ItemCommands, AResultEndsInOneStop) {
    // Keywords typed as a sentence keep their own stop and get no other.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Rough seas.", "Added topic: Rough seas."},
        {"Who goes there?", "Added topic: Who goes there?"},
        {"ahoy!", "Added topic: ahoy!"},
        {"calm seas", "Added topic: calm seas."},
    };
    for (const auto& [keywords, status] : cases) {
        // The length of the status text makes the identifiers differ: the four texts have 24, 28,
        // 18 and 23 characters, so the topics become askGuard24, askGuard28 and so on.
        w.dialogs.topics.answers = {TadsTopic{.identifier = "askGuard" + std::to_string(status.size()),
                                              .actor_id = "guard", .keywords = keywords, .response = "Hm."}};
        w.workspace.add_topic();
        EXPECT_EQ(w.view.status, status) << keywords;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ItemCommands, CancelChangesNothingAndRefreshesNothing) {
    w.workspace.refresh(TadsItemData("connection", "hall", "north"));
    // A marker no command would write. If it is still there at the end, none of the cancelled
    // commands touched the status line.
    w.view.status = "kept";
    const TadsProject before = project;
    const int rebuilds = w.view.rebuilds;
    w.workspace.add_room();
    w.workspace.add_connection();
    w.workspace.add_object();
    w.workspace.add_actor();
    w.workspace._edit_room("hall");
    w.workspace._edit_connection("hall", "north");
    w.workspace._edit_object("lamp");
    w.workspace._edit_actor("guard");
    w.workspace.add_topic();
    w.workspace.add_door();
    w.workspace._edit_topic("askCookSoup");
    w.workspace._edit_door("hatch");
    // Six kinds of dialog, each opened once to add and once to edit, make twelve. Without this
    // count the test would also pass if the commands had given up before asking anything.
    EXPECT_EQ(w.dialogs.rooms.opened.size() + w.dialogs.connections.opened.size() +
                  w.dialogs.objects.opened.size() + w.dialogs.actors.opened.size() +
                  w.dialogs.topics.opened.size() + w.dialogs.doors.opened.size(),
              12u);
    EXPECT_EQ(project, before);
    EXPECT_FALSE(saved());
    EXPECT_EQ(w.view.rebuilds, rebuilds);
    EXPECT_EQ(w.view.status, "kept");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ItemCommands, EditsKeepIdentifierAndPlaceAndRefusalsChangeNothing) {
    // The dialog proposes an identifier made from the new name. An edit has to ignore it: exits,
    // doors and topics refer to records by identifier and would be left pointing at nothing.
    w.dialogs.rooms.answers = {TadsRoom{.identifier = "greatHall", .name = "Great hall", .description = "Vast."}};
    w.workspace._edit_room("hall");
    // The world gives Hall no description, so the dialog opens with the default text of a room.
    EXPECT_EQ(w.dialogs.rooms.opened.back(), std::make_pair(std::string("Hall"), std::string("An undescribed room.")));
    // The exit to Attic is still there although the dialog's answer had none. The edit takes over
    // name and description and leaves the rest of the stored room alone.
    EXPECT_EQ(project.rooms[0], (TadsRoom{.identifier = "hall", .name = "Great hall", .description = "Vast.",
                                          .exits = {{"north", "attic"}}}));
    EXPECT_EQ(selected(), TadsItemData("room", "hall"));
    EXPECT_TRUE(saved());
    EXPECT_EQ(w.view.status, "Updated room: Great hall.");

    // A copy taken before the edit, to compare with the presets afterwards. A reference would show
    // the edited record and make the comparison meaningless.
    TadsObject lamp = project.objects[0];
    EXPECT_EQ(lamp.identifier, "lamp");
    w.dialogs.objects.answers = {TadsObject{.identifier = "oilLamp", .name = "oil lamp", .description = "Old.",
                                            .location = "attic", .portable = false, .object_kind = "container",
                                            .openable = true, .initially_open = true}};
    w.workspace._edit_object("lamp");
    EXPECT_EQ(w.dialogs.objects.opened.back(), lamp);
    EXPECT_EQ(project.objects[0], (TadsObject{.identifier = "lamp", .name = "oil lamp", .description = "Old.",
                                              .location = "attic", .portable = false, .object_kind = "container",
                                              .openable = true, .initially_open = true}));
    EXPECT_EQ(selected(), TadsItemData("object", "lamp"));

    const TadsActor guard = project.actors[0];
    w.dialogs.actors.answers = {TadsActor{.identifier = "warden", .name = "warden", .description = "Tall.",
                                          .location = "hall", .greeting = "Halt.", .response = "Move on."}};
    w.workspace._edit_actor("guard");
    EXPECT_EQ(w.dialogs.actors.opened.back(), guard);
    EXPECT_EQ(project.actors[0].identifier, "guard");
    EXPECT_EQ(project.actors[0].greeting, "Halt.");
    EXPECT_EQ(selected(), TadsItemData("actor", "guard"));

    // Refused entries: told, the record as it was.
    const TadsProject before = project;
    w.dialogs.rooms.answers = {DialogScript<TadsRoom, std::pair<std::string, std::string>>::Refusal{
        "Enter a room name."}};
    w.dialogs.objects.answers = {DialogScript<TadsObject, TadsObject>::Refusal{"Enter an object name."}};
    w.dialogs.actors.answers = {DialogScript<TadsActor, TadsActor>::Refusal{"Enter a character name."}};
    w.workspace._edit_room("hall");
    w.workspace._edit_object("lamp");
    w.workspace._edit_actor("guard");
    EXPECT_EQ(messages(), (Lines{"Check your entries: Enter a room name.", "Check your entries: Enter an object name.",
                                 "Check your entries: Enter a character name."}));
    EXPECT_EQ(project, before);

    // A record that is gone opens nothing.
    w.workspace._edit_room("nowhere");
    w.workspace._edit_object("nothing");
    w.workspace._edit_actor("nobody");
    w.workspace._edit_connection("hall", "west");
    w.workspace._edit_connection("nowhere", "north");
    // Two openings for each of the three kinds, the accepted edit and the refused one. The edits
    // of missing records add none, and they show no box either, as the messages were compared
    // before.
    EXPECT_EQ(w.dialogs.rooms.opened.size() + w.dialogs.objects.opened.size() + w.dialogs.actors.opened.size(), 6u);
    // Hall has an exit north but none west, and "nowhere" is no room. Both the room and the
    // direction have to exist before the exit editor opens.
    EXPECT_TRUE(w.dialogs.connections.opened.empty());
}

TEST_F(ItemCommands, ObjectsAndCharactersStartOnTheirRoomsAndTakeFreeIdentifiers) {
    struct Case {
        std::optional<TadsItemData> selection;
        std::string object_room;
    };
    // Only a selected room decides where a new object goes. A selected exit belongs to Hall and
    // the lamp lies in Hall, yet both rows expect the starting room, Cellar: the selection is not
    // followed to the room behind it.
    const std::vector<Case> cases{
        {TadsItemData("room", "attic"), "attic"},
        {TadsItemData("category", "rooms"), "cellar"},
        {TadsItemData("connection", "hall", "north"), "cellar"},
        {TadsItemData("object", "lamp"), "cellar"},
        {TadsItemData("actor", "guard"), "cellar"},
        {std::nullopt, "cellar"},
    };
    for (const Case& c : cases) {
        // The data "none", "none" matches no node and so leaves the selection empty. A refresh
        // without data would select Hall, and the last row would test a selected room.
        w.workspace.refresh(c.selection ? *c.selection : TadsItemData("none", "none"));
        ASSERT_EQ(selected(), c.selection);
        // No answers are scripted yet, so both dialogs cancel. The loop looks at the presets alone
        // and the project stays the same from row to row.
        w.workspace.add_object();
        w.workspace.add_actor();
        EXPECT_EQ(w.dialogs.objects.opened.back(),
                  (TadsObject{.identifier = "", .name = "", .description = "", .location = c.object_room}));
        // A character always starts on the starting room.
        EXPECT_EQ(w.dialogs.actors.opened.back(), (TadsActor{.identifier = "", .name = "", .description = "",
                                                             .location = "cellar", .greeting = "", .response = ""}));
    }

    // The three proposed identifiers are taken by an object, a character and a variable in turn,
    // and each gets a 2. The names differ from those in use, because a name already taken would be
    // refused before any numbering.
    w.dialogs.objects.answers = {TadsObject{.identifier = "lamp", .name = "attic lamp", .location = "attic"},
                                 TadsObject{.identifier = "guard", .name = "guard post"}};
    w.dialogs.actors.answers = {TadsActor{.identifier = "bell", .name = "Bell"}};
    w.workspace.add_object();
    w.workspace.add_object();
    w.workspace.add_actor();
    ASSERT_EQ(project.objects.size(), 3u);
    EXPECT_EQ(project.objects[1], (TadsObject{.identifier = "lamp2", .name = "attic lamp", .location = "attic"}));
    EXPECT_EQ(project.objects[2].identifier, "guard2");
    EXPECT_EQ(project.actors.back().identifier, "bell2");
    EXPECT_EQ(selected(), TadsItemData("actor", "bell2"));
    EXPECT_EQ(open_tads_project(project.root).actors, project.actors);

    // Without rooms, a box and no dialog.
    project.rooms.clear();
    // Counted after the adds above and compared after the refusals below, so that a dialog opened
    // for a project without rooms would be noticed.
    const std::size_t objects_opened = w.dialogs.objects.opened.size();
    const std::size_t actors_opened = w.dialogs.actors.opened.size();
    w.workspace.add_object();
    w.workspace.add_actor();
    w.workspace.add_connection();
    EXPECT_EQ(messages(), (Lines{"Object: Create a room first.", "Character: Create a room first.",
                                 "Connection: Create at least two rooms first."}));
    EXPECT_EQ(w.prompter.messages[0].kind, MessageKind::INFORMATION);
    EXPECT_EQ(w.dialogs.objects.opened.size(), objects_opened);
    EXPECT_EQ(w.dialogs.actors.opened.size(), actors_opened);
}

TEST_F(ItemCommands, TopicsAndDoors) {
    // A topic starts on the selected character, else on the first one.
    const std::vector<std::pair<std::optional<TadsItemData>, std::string>> cases{
        {TadsItemData("actor", "cook"), "cook"},
        {TadsItemData("topic", "askCookSoup"), "guard"},
        {TadsItemData("room", "hall"), "guard"},
        {std::nullopt, "guard"},
    };
    // The second row selects the cook's own topic and still expects the guard. As with objects,
    // only a selected character counts, not the one a selected topic belongs to.
    for (const auto& [selection, actor] : cases) {
        w.workspace.refresh(selection ? *selection : TadsItemData("none", "none"));
        ASSERT_EQ(selected(), selection);
        w.workspace.add_topic();
        EXPECT_EQ(w.dialogs.topics.opened.back(),
                  (TadsTopic{.identifier = "", .actor_id = actor, .keywords = "", .response = ""}));
    }
    // The first answer serves the add and the second the edit that follows, which moves the topic
    // from the cook to the guard and from asking to telling.
    w.dialogs.topics.answers = {
        TadsTopic{.identifier = "askCookSoup", .actor_id = "cook", .keywords = "soup pot", .response = "Yes."},
        TadsTopic{.identifier = "tellGuardKing", .actor_id = "guard", .keywords = "king", .response = "Hm.",
                  .topic_kind = "tell"}};
    w.workspace.add_topic();
    EXPECT_EQ(project.topics.back().identifier, "askCookSoup2");
    const TadsTopic soup = project.topics[0];
    w.workspace._edit_topic("askCookSoup");
    EXPECT_EQ(w.dialogs.topics.opened.back(), soup);
    // Character, words and kind are all replaced while the identifier stays "askCookSoup". It no
    // longer describes the topic, but it is still what the selection goes by.
    EXPECT_EQ(project.topics[0], (TadsTopic{.identifier = "askCookSoup", .actor_id = "guard", .keywords = "king",
                                            .response = "Hm.", .topic_kind = "tell"}));
    EXPECT_EQ(selected(), TadsItemData("topic", "askCookSoup"));
    EXPECT_EQ(w.view.status, "Updated topic: king.");

    // The same topic once per character and kind, its words in any order and case.
    const TadsProject unchanged = project;
    // Both repeat a topic in other clothes: " KING " is "king" after trimming and folding, and
    // "pot, soup" has the same words as "soup pot" once the comma and the order are ignored. The
    // refusal quotes the words of the topic that is already there.
    w.dialogs.topics.answers = {
        TadsTopic{.identifier = "t", .actor_id = "guard", .keywords = " KING ", .response = "Again.", .topic_kind = "tell"},
        TadsTopic{.identifier = "t", .actor_id = "cook", .keywords = "pot, soup", .response = "Again."}};
    w.workspace.add_topic();
    w.workspace.add_topic();
    EXPECT_EQ(messages(), (Lines{"Check your entries: guard already has the topic tell about 'king'. Give this one "
                                 "other words, or edit that topic.",
                                 "Check your entries: cook already has the topic ask about 'soup pot'. Give this "
                                 "one other words, or edit that topic."}));
    EXPECT_EQ(project, unchanged);
    w.prompter.messages.clear();
    // The third argument names the record to leave out. Without it, a topic would collide with
    // itself whenever it is edited and its words are kept.
    EXPECT_EQ(topic_refusal(project, project.topics[0], project.topics[0].identifier), std::nullopt) << "itself";
    TadsTopic asked = project.topics[0];
    asked.topic_kind = "ask";
    EXPECT_EQ(topic_refusal(project, asked), std::nullopt) << "asking is not telling";

    // A door starts on the dialog's defaults; an edit on the door itself.
    const TadsDoor hatch = project.doors[0];
    // Used in order by the add, the first edit and the second edit. The first proposes the taken
    // identifier "hatch" and becomes "hatch2", while the second is an edit and has to keep
    // "hatch".
    w.dialogs.doors.answers = {
        TadsDoor{.identifier = "hatch", .name = "attic hatch", .room_a = "hall", .direction_a = "up",
                 .room_b = "attic", .direction_b = "down", .locked = true, .key_object = "lamp"},
        TadsDoor{.identifier = "trapdoor", .name = "trapdoor", .room_a = "attic", .direction_a = "in",
                 .room_b = "cellar", .direction_b = "out", .initially_open = true},
        DialogScript<TadsDoor, std::optional<TadsDoor>>::Refusal{"Choose two different rooms."}};
    w.workspace.add_door();
    EXPECT_EQ(w.dialogs.doors.opened.back(), std::nullopt);
    EXPECT_EQ(project.doors.back().identifier, "hatch2");
    EXPECT_EQ(project.doors.back().key_object, "lamp");
    w.workspace._edit_door("hatch");
    EXPECT_EQ(w.dialogs.doors.opened.back(), hatch);
    // The key and the lock are absent here because the second answer has none: an edited door is
    // replaced as a whole, apart from its identifier.
    EXPECT_EQ(project.doors[0], (TadsDoor{.identifier = "hatch", .name = "trapdoor", .room_a = "attic",
                                          .direction_a = "in", .room_b = "cellar", .direction_b = "out",
                                          .initially_open = true}));
    const TadsProject before = project;
    w.workspace._edit_door("hatch");
    EXPECT_EQ(messages(), (Lines{"Check your entries: Choose two different rooms."}));
    EXPECT_EQ(project, before);
    EXPECT_EQ(open_tads_project(project.root).doors, project.doors);

    // Refused before a dialog.
    project.actors.clear();
    // Leaves one room, one too few for a door. Topics are refused for want of a character, which
    // is why the characters are cleared as well.
    project.rooms.resize(1);
    const std::size_t topics_opened = w.dialogs.topics.opened.size();
    const std::size_t doors_opened = w.dialogs.doors.opened.size();
    w.workspace.add_topic();
    w.workspace.add_door();
    EXPECT_EQ(messages(), (Lines{"Check your entries: Choose two different rooms.",
                                 "Conversation topic: Create a character first.",
                                 "Door: Create at least two rooms first."}));
    EXPECT_EQ(w.dialogs.topics.opened.size(), topics_opened);
    EXPECT_EQ(w.dialogs.doors.opened.size(), doors_opened);
}

TEST_F(ItemCommands, AnEndingIsEditedInPlace) {
    const TadsEnding won{.identifier = "won", .name = "Won", .ending_type = "win", .message = "Yes."};
    // Put straight into the project, after the fixture's refresh, so the tree does not know these
    // endings yet. The edit finds the record in the project and its own refresh then makes it
    // selectable. The second ending is there to show that the neighbour is left alone.
    project.endings = {won, {.identifier = "lost", .name = "Lost", .ending_type = "loss", .message = "No."}};
    w.dialogs.endings.answers = {
        TadsEnding{.identifier = "victory", .name = "Victory", .ending_type = "loss", .message = "Done.",
                   .trigger_kind = "room", .trigger_target = "attic"},
        DialogScript<TadsEnding, std::optional<TadsEnding>>::Refusal{"Enter a message."}};
    w.workspace._edit_ending("won");
    EXPECT_EQ(w.dialogs.endings.opened.back(), won);
    EXPECT_EQ(project.endings[0], (TadsEnding{.identifier = "won", .name = "Victory", .ending_type = "loss",
                                              .message = "Done.", .trigger_kind = "room", .trigger_target = "attic"}));
    EXPECT_EQ(project.endings[1].identifier, "lost");
    EXPECT_EQ(selected(), TadsItemData("ending", "won"));
    EXPECT_EQ(open_tads_project(project.root).endings, project.endings);
    const TadsProject before = project;
    // Takes the scripted refusal. The next call names an ending that does not exist and opens
    // nothing, so two openings are counted at the end, the successful edit and this one.
    w.workspace._edit_ending("won");
    w.workspace._edit_ending("gone");
    EXPECT_EQ(messages(), (Lines{"Check your entries: Enter a message."}));
    EXPECT_EQ(project, before);
    EXPECT_EQ(w.dialogs.endings.opened.size(), 2u);
}

TEST_F(ItemCommands, StartRoomDuplicateAndRename) {
    w.workspace.refresh(TadsItemData("room", "attic"));
    w.workspace.set_start_room();
    EXPECT_EQ(project.start_room, "attic");
    EXPECT_EQ(selected(), TadsItemData("room", "attic"));
    EXPECT_EQ(w.view.status, "Starting room updated.");
    EXPECT_EQ(open_tads_project(project.root).start_room, "attic");

    // hall -> hallCopy, again -> hallCopy2, the copy's copy -> hallCopyCopy.
    w.workspace.refresh(TadsItemData("room", "hall"));
    const int focused = w.view.focused;
    w.workspace.duplicate_selected();
    EXPECT_EQ(selected(), TadsItemData("room", "hallCopy"));
    EXPECT_EQ(w.view.status, "Duplicated room Hall as Hall Copy.");
    EXPECT_EQ(w.view.focused, focused + 1) << "on the copy's row";
    // Duplicating leaves the copy selected, so the original has to be selected again. Otherwise
    // the second call would copy the copy, which is what the third one does on purpose.
    w.workspace.refresh(TadsItemData("room", "hall"));
    w.workspace.duplicate_selected();
    EXPECT_EQ(selected(), TadsItemData("room", "hallCopy2"));
    w.workspace.refresh(TadsItemData("room", "hallCopy"));
    w.workspace.duplicate_selected();
    ASSERT_EQ(project.rooms.size(), 6u);
    // The copy takes over the exits. Attic's way back still leads to Hall, so the copy is entered
    // from nowhere until the author connects it.
    EXPECT_EQ(project.rooms[3], (TadsRoom{.identifier = "hallCopy", .name = "Hall Copy",
                                          .exits = {{"north", "attic"}}}));
    EXPECT_EQ(project.rooms[4].name, "Hall Copy 2");
    EXPECT_EQ(project.rooms[5].identifier, "hallCopyCopy");
    EXPECT_EQ(project.rooms[5].name, "Hall Copy Copy");
    // Changes the copy and looks at the original, to show that the two rooms have separate exits
    // and do not share one map.
    project.rooms[3].exits.set("west", "cellar");
    EXPECT_EQ(project.rooms[0].exits, (TextMap{{"north", "attic"}}));
    // Unique against every kind: a variable "lampCopy" is in the way.
    project.variables.push_back({.identifier = "lampCopy", .name = "x"});
    w.workspace.refresh(TadsItemData("object", "lamp"));
    w.workspace.duplicate_selected();
    EXPECT_EQ(project.objects.back().identifier, "lampCopy2");
    EXPECT_EQ(project.objects.back().location, "hall");

    // Rename: blanks trimmed, the identifier kept.
    w.prompter.typed = {std::string("  Great hall \t"), std::string("   "), std::nullopt};
    w.workspace.refresh(TadsItemData("room", "hall"));
    w.workspace.rename_selected();
    EXPECT_EQ(w.prompter.entries.back(), std::make_pair(std::string("New name for Hall"), std::string("Rename")));
    EXPECT_EQ(w.prompter.entry_values.back(), "Hall");
    EXPECT_EQ(project.rooms[0].name, "Great hall");
    EXPECT_EQ(selected(), TadsItemData("room", "hall"));
    EXPECT_EQ(w.view.status, "Renamed Hall to Great hall.");
    const TadsProject before = project;
    w.workspace.rename_selected();
    // The latest prompt began with the refused text and not with the room's name, so the user can
    // correct an entry without typing it anew.
    EXPECT_EQ(w.prompter.entry_values.back(), "   ") << "asked again with what was typed";
    w.workspace.rename_selected();
    EXPECT_EQ(project, before);
    EXPECT_EQ(messages(), (Lines{"Could not rename: Enter a name."}));
    EXPECT_EQ(w.prompter.messages[0].kind, MessageKind::FAILURE);

    // Refusals.
    w.prompter.messages.clear();
    // A door can be selected but is neither a room, nor duplicable, nor renameable. One selection
    // therefore brings out all three refusals, each under the title of its own command.
    w.workspace.refresh(TadsItemData("door", "hatch"));
    w.workspace.set_start_room();
    w.workspace.duplicate_selected();
    w.workspace.rename_selected();
    EXPECT_EQ(messages(), (Lines{"Start room: Select a room first.", "Duplicate: That item cannot be duplicated yet.",
                                 "Rename: Select a renameable item first."}));

    // A failed save: told, the change still shown.
    make_saves_fail();
    w.prompter.messages.clear();
    w.prompter.typed = {std::string("Bell tower")};
    w.workspace.refresh(TadsItemData("variable", "bell"));
    w.workspace.duplicate_selected();
    EXPECT_EQ(selected(), TadsItemData("variable", "bellCopy"));
    // Works on the copy that the failed save left selected. Had the duplicate been taken back, the
    // original variable would be renamed here.
    w.workspace.rename_selected();
    EXPECT_EQ(project.variables.back().name, "Bell tower");
    EXPECT_EQ(selected(), TadsItemData("variable", "bellCopy"));
    w.workspace.refresh(TadsItemData("room", "cellar"));
    w.workspace.set_start_room();
    EXPECT_EQ(project.start_room, "cellar");
    ASSERT_EQ(w.prompter.messages.size(), 3u);
    EXPECT_EQ(w.prompter.messages[0].caption, "Could not save TADS project");
    EXPECT_EQ(w.prompter.messages[1].caption, "Could not save TADS project");
    // rfind with position 0 can match only at the very beginning, which makes this a test for a
    // prefix. The reason of the failure follows in the text and is not compared.
    EXPECT_EQ(w.prompter.messages[1].text.rfind("Variable 'Bell Copy' was renamed Bell tower but not saved: ", 0), 0u)
        << w.prompter.messages[1].text;
    EXPECT_EQ(w.prompter.messages[2].caption, "Could not save TADS project");
}

// One record per name within its kind, the names compared trimmed and
// case-folded: the refusal names the record that has it, in the dialog
// while it is open and again after it, and a rename is refused the same.
TEST_F(ItemCommands, OneRecordPerNameWithinItsKind) {
    const std::string taken = "There is already a room named 'Cellar'. Give this one another name.";
    // While the dialog is open.
    w.dialogs.names_to_check = {" CELLAR ", "Cellar door", "lamp"};
    w.workspace.add_room();
    EXPECT_EQ(w.dialogs.name_checks, (Lines{taken, "", ""}));
    EXPECT_FALSE(w.dialogs.name_check) << "the check lives only while its dialog is open";
    // Otherwise the room dialogs further down would run these names again and add to the verdicts.
    w.dialogs.names_to_check.clear();

    // After it, for every kind with names; another kind's name is free.
    const TadsProject before = project;
    // The proposed identifier "cellar" is taken as well, but the name is checked first: the room
    // is refused and does not become "cellar2".
    w.dialogs.rooms.answers = {TadsRoom{.identifier = "cellar", .name = "cellar "}};
    w.workspace.add_room();
    w.dialogs.objects.answers = {TadsObject{.identifier = "lamp", .name = "LAMP", .location = "hall"}};
    w.workspace.add_object();
    w.dialogs.actors.answers = {TadsActor{.identifier = "guard", .name = "Guard", .location = "hall"}};
    w.workspace.add_actor();
    w.dialogs.doors.answers = {TadsDoor{.identifier = "hatch", .name = "HATCH", .room_a = "hall",
                                        .direction_a = "up", .room_b = "attic", .direction_b = "down"}};
    w.workspace.add_door();
    // Each box spells the name as the existing record has it, 'lamp' and not the 'LAMP' just
    // typed, so that the user can find that record in the tree.
    EXPECT_EQ(messages(), (Lines{"Check your entries: " + taken,
                                 "Check your entries: There is already an object named 'lamp'. Give this one "
                                 "another name.",
                                 "Check your entries: There is already a character named 'guard'. Give this one "
                                 "another name.",
                                 "Check your entries: There is already a door named 'hatch'. Give this one "
                                 "another name."}));
    EXPECT_EQ(project, before);
    w.prompter.messages.clear();
    // "Cellar" is a room's name, and an object may have it too. The same name typed for another
    // room was refused above.
    w.dialogs.objects.answers = {TadsObject{.identifier = "cellar", .name = "Cellar", .location = "hall"}};
    w.workspace.add_object();
    EXPECT_EQ(project.objects.back().name, "Cellar");

    // An edit may keep its own name in another case, not take another's.
    w.dialogs.rooms.answers = {TadsRoom{.identifier = "x", .name = "hall"},
                               TadsRoom{.identifier = "x", .name = "ATTIC"}};
    // The first edit gets "hall", which is Hall's name, and is refused. The second gets "ATTIC",
    // which equals the room's own name when folded and is allowed, because the record being edited
    // is left out of the comparison.
    w.workspace._edit_room("attic");
    w.workspace._edit_room("attic");
    EXPECT_EQ(room("attic").name, "ATTIC");

    // A rename the same.
    w.prompter.typed = {std::string("Hall"), std::string("attic")};
    w.workspace.refresh(TadsItemData("room", "attic"));
    // One call asks twice: "Hall" is refused, the prompt returns with it, and "attic" is then
    // accepted. The last prompt's starting value shows that second round.
    w.workspace.rename_selected();
    EXPECT_EQ(w.prompter.entry_values.back(), "Hall") << "the refused name is offered again";
    w.workspace.rename_selected();
    EXPECT_EQ(room("attic").name, "attic");
    EXPECT_EQ(messages(), (Lines{"Check your entries: There is already a room named 'Hall'. Give this one another "
                                 "name.",
                                 "Could not rename: There is already a room named 'Hall'. Give this one another "
                                 "name."}));

    // Things, characters and doors the player types alike: one name for all three.
    project.objects.push_back({.identifier = "terrace", .name = "Caf\u00e9 Terrace", .location = "hall"});
    // Two inner blanks count as one here, and the accented letter is compared as a letter. In the
    // next check a slash separates words just as a blank does. The refusal says "an object", the
    // kind of the record found, not the kind asked about.
    EXPECT_EQ(name_refusal(project, "actor", " caf\u00e9  TERRACE"),
              "There is already an object named 'Caf\u00e9 Terrace'. Give this one another name.");
    EXPECT_EQ(name_refusal(project, "door", "Caf\u00e9/Terrace"),
              "There is already an object named 'Caf\u00e9 Terrace'. Give this one another name.");
    EXPECT_EQ(name_refusal(project, "object", "Caf\u00e9 Terrace", "terrace"), std::nullopt) << "its own name";
    EXPECT_EQ(name_refusal(project, "room", "Caf\u00e9 Terrace"), std::nullopt) << "a room is not typed";
    // Words the parser takes for the player or someone mentioned.
    EXPECT_EQ(name_refusal(project, "actor", "Me"),
              "A character cannot be called 'Me': the player's commands take \"me\" for the player. Give the "
              "character another name.");
    EXPECT_EQ(name_refusal(project, "actor", " myself! "),
              "A character cannot be called 'myself!': the player's commands take \"myself\" for the player. Give "
              "the character another name.");
    EXPECT_EQ(name_refusal(project, "actor", "Her"),
              "A character cannot be called 'Her': the player's commands take \"her\" for someone already "
              "mentioned. Give the character another name.");
    EXPECT_EQ(name_refusal(project, "actor", "Me Too"), std::nullopt);
    EXPECT_EQ(name_refusal(project, "object", "me"), std::nullopt) << "a thing's name is the author's";

    // A record of no kind with names, or an empty name, is never refused.
    EXPECT_EQ(name_refusal(project, "topic", "soup"), std::nullopt);
    EXPECT_EQ(name_refusal(project, "room", "  "), std::nullopt);
    // Variables have names too, and the comparison ignores case for them as for the others: "BELL"
    // meets the world's variable "Bell".
    EXPECT_EQ(name_refusal(project, "variable", "BELL"),
              "There is already a variable named 'Bell'. Give this one another name.");
}

TEST_F(ItemCommands, AFailedSaveIsToldAndTheChangeStillShown) {
    make_saves_fail();
    // The three answers cover an add with a two-part identity, an add of an exit and an edit. Each
    // must keep its change and its selection although the save behind it fails.
    w.dialogs.objects.answers = {TadsObject{.identifier = "key", .name = "key", .location = "hall"}};
    w.dialogs.connections.answers = {TadsConnectionValues{"cellar", "up", "hall", false}};
    w.dialogs.actors.answers = {TadsActor{.identifier = "guard", .name = "old guard"}};
    w.workspace.add_object();
    EXPECT_EQ(selected(), TadsItemData("object", "key"));
    w.workspace.add_connection();
    EXPECT_EQ(selected(), TadsItemData("connection", "cellar", "up"));
    w.workspace._edit_actor("guard");
    EXPECT_EQ(selected(), TadsItemData("actor", "guard"));
    EXPECT_EQ(project.actors[0].name, "old guard");
    // One box per command. The later commands try to save again and report again, and do not stay
    // quiet because an earlier save has already failed.
    ASSERT_EQ(w.prompter.messages.size(), 3u);
    for (const auto& message : w.prompter.messages) {
        EXPECT_EQ(message.caption, "Could not save TADS project");
        EXPECT_EQ(message.kind, MessageKind::FAILURE);
        EXPECT_FALSE(message.text.empty());
    }
}

// The exits of every room, "room direction>destination" in stored order.
Lines exits_of(const TadsProject& p) {
    // Flattens the exits of the whole project, so one comparison shows both the exit that was
    // asked for and any that were added, moved or removed in other rooms.
    Lines lines;
    for (const TadsRoom& room : p.rooms)
        for (const auto& [direction, to] : room.exits) lines.push_back(room.identifier + " " + direction + ">" + to);
    return lines;
}

TEST_F(ItemCommands, ConnectionsAddedAndEdited) {
    using Values = TadsConnectionValues;
    // One use of the exit dialog: what it returns, the exits that must result in the whole
    // project, the node selected afterwards and the refusal, which is empty when the values are
    // accepted.
    struct Case {
        std::string what;
        // Room and direction of the exit as it was before the edit. The values may name another
        // room or direction, in which case the old exit has to go and the new one takes its place.
        std::optional<std::pair<std::string, std::string>> edited;  // room and direction; adding without
        Values values;
        Lines exits;
        std::optional<TadsItemData> selected;
        std::string refusal = "";
    };
    // The world starts with hall north>attic, attic south>hall.
    const std::vector<Case> cases{
        {"one way", {}, {"cellar", "up", "hall", false},
         {"hall north>attic", "cellar up>hall", "attic south>hall"}, TadsItemData("connection", "cellar", "up")},
        {"two way", {}, {"cellar", "east", "attic", true},
         {"hall north>attic", "cellar east>attic", "attic south>hall", "attic west>cellar"},
         TadsItemData("connection", "cellar", "east")},
        {"an exit replaced: the old destination keeps its way back", {}, {"hall", "north", "cellar", true},
         {"hall north>cellar", "cellar south>hall", "attic south>hall"}, TadsItemData("connection", "hall", "north")},
        {"a room gone", {}, {"hall", "north", "tower", true}, {"hall north>attic", "attic south>hall"},
         std::nullopt, "One of those rooms no longer exists."},
        {"OK without a change", std::make_pair("hall", "north"), {"hall", "north", "attic", true},
         {"hall north>attic", "attic south>hall"}, TadsItemData("connection", "hall", "north")},
        {"two-way north edited into two-way east: the way back south stays", std::make_pair("hall", "north"),
         {"hall", "east", "attic", true}, {"hall east>attic", "attic south>hall", "attic west>hall"},
         TadsItemData("connection", "hall", "east")},
        {"moved to another room", std::make_pair("hall", "north"), {"cellar", "north", "attic", false},
         {"cellar north>attic", "attic south>hall"}, TadsItemData("connection", "cellar", "north")},
        {"edited to a room that is gone: the exit stays", std::make_pair("hall", "north"),
         {"hall", "north", "tower", false}, {"hall north>attic", "attic south>hall"}, std::nullopt,
         "One of those rooms no longer exists."},
    };
    for (const Case& c : cases) {
        // A world and a folder of its own for each row, because the expected exits are written for
        // the starting state of one exit each way between Hall and Attic.
        Workspace fresh(item_world(dir / c.what));
        // Starts with nothing selected. After a refusal the selection must still be empty, which
        // would not show if the first room had been selected by default.
        fresh.workspace.refresh(TadsItemData("none", "none"));
        fresh.dialogs.connections.answers = {c.values};
        if (c.edited) {
            fresh.workspace._edit_connection(c.edited->first, c.edited->second);
        } else {
            fresh.workspace.add_connection();
        }
        // In the two-way rows the way back is the opposite direction in the other room: "cellar
        // east>attic" brings "attic west>cellar". An old way back is not removed, so moving Hall's
        // north exit to the east leaves Attic with south and west both leading to Hall.
        EXPECT_EQ(exits_of(fresh.workspace.project), c.exits) << c.what;
        EXPECT_EQ(fresh.workspace.selected_data(), c.selected) << c.what;
        if (c.refusal.empty()) {
            EXPECT_TRUE(fresh.prompter.messages.empty()) << c.what;
        } else {
            // Fatal, because the lines below read the first message.
            ASSERT_EQ(fresh.prompter.messages.size(), 1u) << c.what;
            EXPECT_EQ(fresh.prompter.messages[0].caption, "Check your entries");
            EXPECT_EQ(fresh.prompter.messages[0].text, c.refusal);
        }
    }
}

TEST_F(ItemCommands, TheExitEditorOpensOnTheExitAsItIs) {
    project.rooms[1].exits.set("west", "attic");                 // cellar west>attic, attic leads back elsewhere
    project.rooms[2].exits.set("east", "hall");
    project.rooms[0].exits.set("down", "nowhere");               // an exit into a room that is gone
    w.workspace._edit_connection("hall", "north");
    w.workspace._edit_connection("cellar", "west");
    w.workspace._edit_connection("hall", "down");
    const std::vector<std::string> ids{"hall", "cellar", "attic"};
    // The two-way box is worked out from the exits as they are. North from Hall is answered by
    // south from Attic, so it is set. West from Cellar would need Attic's east to lead to Cellar,
    // but that leads to Hall. A missing room has no exits at all, and its identifier is still
    // shown to the user.
    EXPECT_EQ(w.dialogs.connections.opened,
              (std::vector<ConnectionPresets>{{ids, "hall", "north", "attic", true},
                                              {ids, "cellar", "west", "attic", false},
                                              {ids, "hall", "down", "nowhere", false}}));
    // Adding starts on the selected room only.
    w.workspace.refresh(TadsItemData("room", "attic"));
    w.workspace.add_connection();
    w.workspace.refresh(TadsItemData("object", "lamp"));
    w.workspace.add_connection();
    // A new connection starts at the selected room with north, no destination and the two-way box
    // set. With the lamp selected the starting room of the exit stays empty, and the room the lamp
    // lies in is not used.
    EXPECT_EQ(w.dialogs.connections.opened[3], (ConnectionPresets{ids, "attic", "north", "", true}));
    EXPECT_EQ(w.dialogs.connections.opened[4].from_id, "");
}

TEST_F(ItemCommands, EditSelectedReachesTheEditorOfTheKind) {
    // Replaces the world's own topic, so that one topic under the guard is left to select. This is
    // done on the fixture's project, and each row below then works on a copy of it.
    project.topics = {{.identifier = "askPass", .actor_id = "guard", .keywords = "pass", .response = "No."}};
    project.endings = {{.identifier = "won", .name = "Won", .ending_type = "win", .message = "Yes."}};
    struct Case {
        std::optional<TadsItemData> selection;
        std::string opened;  // which dialog, and with what
    };
    const std::vector<Case> cases{
        {TadsItemData("room", "attic"), "room Attic"},
        {TadsItemData("object", "lamp"), "object lamp"},
        {TadsItemData("connection", "hall", "north"), "connection hall north attic"},
        {TadsItemData("actor", "guard"), "actor guard"},
        {TadsItemData("topic", "askPass"), "topic pass"},
        {TadsItemData("door", "hatch"), "door hatch"},
        {TadsItemData("ending", "won"), "ending Won"},
        {TadsItemData("variable", "bell"), "variable Bell"},
        {TadsItemData("category", "rooms"), ""},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // A new set of dialogs for each row, so that what was opened can only come from this row's
        // command. The dialogs cancel, and the copies are never changed.
        Workspace fresh(project);
        fresh.workspace.refresh(c.selection ? *c.selection : TadsItemData("none", "none"));
        ASSERT_EQ(fresh.workspace.selected_data(), c.selection);
        fresh.workspace.edit_selected();
        std::string opened;
        const ScriptedDialogs& d = fresh.dialogs;
        if (!d.rooms.opened.empty()) opened = "room " + d.rooms.opened[0].first;
        if (!d.objects.opened.empty()) opened = "object " + d.objects.opened[0].name;
        if (!d.actors.opened.empty()) opened = "actor " + d.actors.opened[0].name;
        if (!d.topics.opened.empty()) opened = "topic " + d.topics.opened[0].keywords;
        // Asks for presets as well as an opening. A door dialog opened blank, as for adding, would
        // leave the text empty and fail the comparison; endings are treated the same.
        if (!d.doors.opened.empty() && d.doors.opened[0]) opened = "door " + d.doors.opened[0]->name;
        if (!d.endings.opened.empty() && d.endings.opened[0]) opened = "ending " + d.endings.opened[0]->name;
        if (!d.variables_opened.empty()) opened = "variable " + d.variables_opened[0];
        if (!d.connections.opened.empty()) {
            const ConnectionPresets& p = d.connections.opened[0];
            opened = "connection " + p.from_id + " " + p.direction + " " + p.to_id;
        }
        // The rows for a category and for no selection expect the empty text: the command then
        // opens no dialog and, as the next line checks, shows no box either.
        EXPECT_EQ(opened, c.opened) << (c.selection ? c.selection->kind() : "nothing");
        EXPECT_TRUE(fresh.prompter.messages.empty());
    }
}

}  // namespace
}  // namespace quill::creator_ui::tads
