// The TADS workspace's event, variable and rule commands, deletion and the
// entries of the explorer's context menu, through a recording view,
// scripted dialogs and a scripted prompter over projects in a temporary
// folder.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <variant>

#include "creator_ui/tads/preflight.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/workspace.h"
#include "main/session_fakes.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::ScriptedPrompter;
using Lines = std::vector<std::string>;

// A tree that remembers what it was told; a rebuild clears the selection.
struct RecordingView : TadsWorkspaceView {
    // Counted so that a test can show that a refused or cancelled command left the tree alone.
    int rebuilds = 0;
    std::string status;
    // The workspace reads its selection back from here through selected_node(), so this is also
    // the input of the commands that act on the selected row.
    std::optional<TadsNodePath> selected;
    // How often a command gave the keyboard back to the tree.
    int focused = 0;

    // The nodes themselves are not kept. Dropping the selection means that the workspace must
    // select a row again after a rebuild; a selection left over from before would hide that it
    // forgot to.
    void show_explorer(const std::vector<TadsNode>&) override {
        ++rebuilds;
        selected.reset();
    }
    void show_source(const std::string&, std::size_t) override {}
    void show_status(const std::string& text) override { status = text; }
    void select_node(const TadsNodePath& path) override { selected = path; }
    std::optional<TadsNodePath> selected_node() override { return selected; }
    void focus_explorer() override { ++focused; }
};

// One dialog's script: each opening records the record it was opened on
// and takes the next answer, Cancel when none is left; a text answer is a
// refusal that values() would raise.
template <class Record>
struct Script {
    // An empty entry is an opening to add a record, a filled one an opening to edit it.
    std::vector<std::optional<Record>> opened;
    // Taken from the front, one for each opening. A string stands for entries that the dialog
    // refuses.
    std::deque<std::variant<Record, std::string>> answers;

    // With the answers {A, "no"}, the first opening returns A, the second throws EntryError("no")
    // and the third returns empty, which is Cancel.
    std::optional<Record> answer(const std::optional<Record>& record) {
        // Recorded before the answer is looked at, so cancelled and refused openings are counted
        // too.
        opened.push_back(record);
        if (answers.empty()) return std::nullopt;
        // Copied out first, because pop_front destroys the element.
        auto next = answers.front();
        answers.pop_front();
        if (auto* refusal = std::get_if<std::string>(&next)) throw EntryError(*refusal);
        return std::get<Record>(next);
    }
};

// The kinds under test here take their answers from a script; the other dialogs return empty, as
// if cancelled.
struct ScriptedDialogs : TadsDialogs {
    Script<TadsEvent> events;
    Script<TadsVariable> variables;
    Script<TadsVerb> verbs;
    Script<TadsInteraction> interactions;
    Script<TadsGiveRule> give_rules;
    Script<TadsEnding> endings;
    // One entry for each opening, at the same index as in events.opened.
    std::vector<std::vector<TadsVariable>> event_variables;  // what each event dialog offered

    std::optional<TadsRoom> room(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<TadsConnectionValues> connection(const std::vector<TadsRoom>&, const std::string&,
                                                   const std::string&, const std::string&, bool) override {
        return std::nullopt;
    }
    std::optional<TadsVariable> variable(const std::string& name, bool initial_value) override {
        // Opened empty to add, on the variable's name and value to edit.
        std::optional<TadsVariable> presets;
        // The interface passes a name and a value instead of a record, so an empty name is what
        // marks an add. Editing the variable Open with the value false is recorded as a variable
        // named "Open" with an empty identifier.
        if (!name.empty()) presets = TadsVariable{.identifier = "", .name = name, .initial_value = initial_value};
        return variables.answer(presets);
    }
    // The braces make an empty optional, which is Cancel, and not an object with default values.
    std::optional<TadsObject> object(const std::vector<TadsRoom>&, const TadsObject&) override { return {}; }
    std::optional<TadsActor> actor(const std::vector<TadsRoom>&, const TadsActor&) override { return {}; }
    std::optional<TadsTopic> topic(const std::vector<TadsActor>&, const TadsTopic&) override { return {}; }
    std::optional<TadsDoor> door(const std::vector<TadsRoom>&, const std::vector<TadsObject>&,
                                 const std::optional<TadsDoor>&) override {
        return std::nullopt;
    }
    std::optional<TadsEnding> ending(const TadsProject&, const std::optional<TadsEnding>& ending) override {
        return endings.answer(ending);
    }
    std::optional<TadsItemData> choose_search_result(const std::vector<TadsSearchResult>&) override { return {}; }
    std::optional<TadsEvent> event(const std::vector<TadsVariable>& offered,
                                   const std::optional<TadsEvent>& event) override {
        // Noted before the script is asked, since a scripted refusal leaves by an exception.
        event_variables.push_back(offered);
        return events.answer(event);
    }
    std::optional<TadsVerb> verb(const TadsProject&, const std::optional<TadsVerb>& verb) override {
        return verbs.answer(verb);
    }
    std::optional<TadsInteraction> interaction(const TadsProject&,
                                               const std::optional<TadsInteraction>& interaction) override {
        return interactions.answer(interaction);
    }
    std::optional<TadsGiveRule> give_rule(const TadsProject&, const std::optional<TadsGiveRule>& rule) override {
        return give_rules.answer(rule);
    }
};

// The workspace is declared last because it is constructed from the three members above it: they
// must exist before it and outlive it.
struct Workspace {
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    RecordingView view;
    TadsWorkspace workspace;

    // The refresh already counts as a rebuild, so tests compare with a count they noted earlier
    // instead of with zero.
    explicit Workspace(TadsProject project) : workspace(std::move(project), prompter, dialogs, view) {
        workspace.refresh();
    }
    // One "caption: text" line for each message, so that a whole run of messages can be compared
    // at once and a failure prints both parts.
    Lines messages() const {
        Lines lines;
        for (const auto& m : prompter.messages) lines.push_back(m.caption + ": " + m.text);
        return lines;
    }
    // linked_world() builds its project in memory and writes nothing, so this file appears only
    // once a command has saved.
    bool saved() const { return std::filesystem::exists(workspace.project.metadata_path()); }
    // A file where the build folder goes: every save fails, also as root.
    void make_saves_fail() const {
        // A build folder that is already there has to go first, as a file cannot take the name of
        // a directory.
        std::filesystem::remove_all(workspace.project.root / "Build");
        testing_support::write_file(workspace.project.root / "Build", "in the way");
    }
};

// Everything refers to everything: three rooms (the hall the starting room),
// things and people in them and nowhere, and rules over them all.
TadsProject linked_world(const std::filesystem::path& root) {
    // Tests address several records by position, such as verbs[0] for rub and doors[1] for the
    // gate, so the order of these lists matters as much as their contents. A new record is best
    // added at the end, and the expected texts and selections checked afterwards.
    TadsProject p(root, "Linked");
    p.start_room = "hall";
    // The cellar has two exits to the hall, up and in, so deleting the hall must remove more than
    // one exit from the same room.
    p.rooms = {
        {.identifier = "hall", .name = "Hall", .exits = {{"north", "attic"}, {"down", "cellar"}}},
        {.identifier = "cellar", .name = "Cellar", .exits = {{"up", "hall"}, {"east", "attic"}, {"in", "hall"}}},
        {.identifier = "attic", .name = "Attic", .exits = {{"south", "hall"}, {"west", "cellar"}}},
    };
    // The coin lies nowhere, as the ghost below stands nowhere: deleting a room must leave them
    // both.
    p.objects = {
        {.identifier = "lamp", .name = "lamp", .location = "hall"},
        {.identifier = "key", .name = "key", .location = "cellar"},
        {.identifier = "coin", .name = "coin"},
    };
    p.actors = {
        {.identifier = "guard", .name = "guard", .location = "cellar"},
        {.identifier = "cook", .name = "cook", .location = "hall"},
        {.identifier = "ghost", .name = "ghost"},
    };
    // Topics have no name here; the deletion texts call them by their keywords, as in "topic
    // 'soup'".
    p.topics = {{.identifier = "askGuard", .actor_id = "guard", .keywords = "pass", .response = "No."},
                {.identifier = "askCook", .actor_id = "cook", .keywords = "soup", .response = "Hot."}};
    // Each door is locked by an object that lies in one particular room, the key in the cellar and
    // the lamp in the hall. That separates losing a key object directly from losing it together
    // with its room.
    p.doors = {
        {.identifier = "hatch", .name = "hatch", .room_a = "hall", .direction_a = "down", .room_b = "cellar",
         .direction_b = "up", .locked = true, .key_object = "key"},
        {.identifier = "gate", .name = "gate", .room_a = "cellar", .direction_a = "east", .room_b = "attic",
         .direction_b = "west", .locked = true, .key_object = "lamp"},
    };
    // The bell depends on a variable and the chime on nothing, so the event list has a record that
    // changes when "lit" goes and one that does not.
    p.events = {{.identifier = "bell", .name = "Bell", .turns = 3, .message = "Ding.", .effect_variable = "lit",
                 .effect_operation = "set_true"},
                {.identifier = "chime", .name = "Chime", .turns = 5}};
    // "lit" is used by an event, two verbs, an interaction, a give rule and an ending; "open" only
    // by the condition of sing.
    p.variables = {{.identifier = "lit", .name = "Lit"}, {.identifier = "open", .name = "Open"}};
    // Rub uses "lit" for both its condition and its effect, so it can lose two things at once.
    // Sing has its condition on one variable and its effect on the other, so it must lose just one
    // of them.
    p.verbs = {
        {.identifier = "rub", .name = "Rub", .command = "rub", .target_kind = "object", .target_id = "lamp",
         .condition_variable = "lit", .condition_value = false, .effect_variable = "lit",
         .effect_operation = "toggle", .ending_id = "won"},
        {.identifier = "wave", .name = "Wave", .command = "wave", .target_kind = "actor", .target_id = "guard"},
        {.identifier = "sing", .name = "Sing", .command = "sing", .condition_variable = "open",
         .effect_variable = "lit", .effect_operation = "set_false"},
    };
    // An interaction's object_id may name a door, as the hatch here, and its target_id a character
    // or an object. Whoever looks for dependent interactions has to check both fields.
    p.interactions = {
        {.identifier = "showLamp", .name = "Show lamp", .action_type = "show_to", .object_id = "lamp",
         .target_id = "guard", .ending_id = "won"},
        {.identifier = "unlockHatch", .name = "Unlock hatch", .action_type = "unlock_with", .object_id = "hatch",
         .target_id = "key", .condition_variable = "lit", .condition_value = false},
    };
    // One rule has a condition and an effect, the other an ending, so clearing a variable and
    // clearing an ending touch different rules.
    p.give_rules = {
        {.identifier = "giveLamp", .name = "Give lamp", .object_id = "lamp", .actor_id = "cook",
         .condition_variable = "lit", .condition_value = false, .effect_variable = "lit",
         .effect_operation = "set_true"},
        {.identifier = "giveKey", .name = "Give key", .object_id = "key", .actor_id = "guard", .ending_id = "won"},
    };
    // The endings cover four kinds of trigger. The first two give no trigger_kind and name a room
    // as their target.
    p.endings = {
        {.identifier = "won", .name = "Won", .ending_type = "win", .message = "Yes.", .trigger_target = "attic"},
        {.identifier = "home", .name = "Home", .ending_type = "win", .message = "Home.", .trigger_target = "hall"},
        {.identifier = "rich", .name = "Rich", .ending_type = "win", .message = "Rich.", .trigger_kind = "object",
         .trigger_target = "lamp"},
        {.identifier = "haunted", .name = "Haunted", .ending_type = "loss", .message = "Boo.",
         .trigger_kind = "actor", .trigger_target = "guard"},
        {.identifier = "bright", .name = "Bright", .ending_type = "win", .message = "Light.",
         .trigger_kind = "variable", .trigger_target = "lit"},
    };
    return p;
}

// Removes whatever carries one of the identifiers, namesakes included. An identifier that is not
// in the list is passed over in silence, so a misspelt one shows up only in the later comparison.
template <class Record>
void drop(std::vector<Record>& records, std::initializer_list<std::string_view> identifiers) {
    std::erase_if(records, [&](const Record& record) {
        return std::find(identifiers.begin(), identifiers.end(), record.identifier) != identifiers.end();
    });
}

// The records of two projects compared list by list, so that a failure
// names the list.
void expect_same_records(const TadsProject& got, const TadsProject& wanted, const std::string& what) {
    // The starting room is a plain identifier outside the lists and moves when its room is
    // deleted, so it is compared as well.
    EXPECT_EQ(got.start_room, wanted.start_room) << what;
    EXPECT_EQ(got.rooms, wanted.rooms) << what;
    EXPECT_EQ(got.objects, wanted.objects) << what;
    EXPECT_EQ(got.actors, wanted.actors) << what;
    EXPECT_EQ(got.topics, wanted.topics) << what;
    EXPECT_EQ(got.doors, wanted.doors) << what;
    EXPECT_EQ(got.events, wanted.events) << what;
    EXPECT_EQ(got.variables, wanted.variables) << what;
    EXPECT_EQ(got.verbs, wanted.verbs) << what;
    EXPECT_EQ(got.interactions, wanted.interactions) << what;
    EXPECT_EQ(got.give_rules, wanted.give_rules) << what;
    EXPECT_EQ(got.endings, wanted.endings) << what;
}

// ---------------------------------------------------------------- deletion

TEST(TadsDeletion, EachKindTakesWhatDependsOnItAndClearsTheRest) {
    struct Case {
        // Also the name of the case's project folder, so it must differ from the other cases and
        // contain no slash.
        std::string what;
        TadsItemData selection;
        // Applied to a copy of the project as it was before the deletion, so a case states what
        // changes and leaves all else to be found equal.
        std::function<void(TadsProject&)> expected;  // from the linked world
        Lines unused = {};
        // Runs before the expected copy is taken, so that what it adds is part of both.
        std::function<void(TadsProject&)> setup = {};  // before the deletion
    };
    const std::vector<Case> cases{
        {"the starting room: its things and people with all that stands on them, its doors, endings and the "
         "exits into it go; the start moves",
         TadsItemData("room", "hall"),
         [](TadsProject& p) {
             // From here on the cellar is rooms[0] and the attic rooms[1]; the exits below count
             // on that shift.
             drop(p.rooms, {"hall"});
             // The lamp lies in the hall and the cook stands there. The lines that follow remove
             // what hangs on those two: the cook's topic, the verb and the interaction on the
             // lamp, and the rule that gives the lamp to the cook.
             drop(p.objects, {"lamp"});
             drop(p.actors, {"cook"});
             drop(p.topics, {"askCook"});
             drop(p.doors, {"hatch"});
             drop(p.verbs, {"rub"});
             drop(p.interactions, {"showLamp"});
             drop(p.give_rules, {"giveLamp"});
             // "home" is triggered by the hall itself and "rich" by the lamp that went with it, so
             // the removal reaches endings at second hand too.
             drop(p.endings, {"home", "rich"});
             // Both ways into the hall, up and in, are gone, and the exit to the attic stays.
             p.rooms[0].exits = {{"east", "attic"}};
             p.rooms[1].exits = {{"west", "cellar"}};
             // The cellar is now the first room in the list.
             p.start_room = "cellar";
             // The gate stays locked by the lamp that is gone, for the
             // health report to name.
         }},
        {"a room that is not the start, with a namesake", TadsItemData("room", "attic"),
         [](TadsProject& p) {
             // Takes both rooms called attic, the original and the Loft that the setup adds: a
             // room is deleted by its identifier.
             drop(p.rooms, {"attic"});
             drop(p.doors, {"gate"});
             // "won" is triggered by reaching the attic. The rules that name it keep their
             // ending_id in this case; clearing that field is expected when the ending itself is
             // what gets deleted.
             drop(p.endings, {"won"});
             p.rooms[0].exits = {{"down", "cellar"}};
             p.rooms[1].exits = {{"up", "hall"}, {"in", "hall"}};
         },
         {},
         [](TadsProject& p) { p.rooms.push_back({.identifier = "attic", .name = "Loft"}); }},
        {"an exit alone: the way back stays", TadsItemData("connection", "cellar", "east"),
         [](TadsProject& p) { p.rooms[1].exits.erase("east"); }},
        {"an object: its rules and endings go, the door it locks is unlocked", TadsItemData("object", "lamp"),
         [](TadsProject& p) {
             drop(p.objects, {"lamp"});
             // These three rules use the lamp as the object shown, the object given and the target
             // of the verb.
             drop(p.interactions, {"showLamp"});
             drop(p.give_rules, {"giveLamp"});
             drop(p.verbs, {"rub"});
             drop(p.endings, {"rich"});
             // The gate is locked by the lamp. Its key and its lock are cleared together, which
             // differs from the hall case, where the lamp goes along with its room and the gate is
             // left as it was.
             p.doors[1].key_object = "";
             p.doors[1].locked = false;
         }},
        {"a key named as a secondary target", TadsItemData("object", "key"),
         [](TadsProject& p) {
             drop(p.objects, {"key"});
             // Here the key is the interaction's target_id and not its object_id, so a search of
             // object_id alone would miss it.
             drop(p.interactions, {"unlockHatch"});
             drop(p.give_rules, {"giveKey"});
             p.doors[0].key_object = "";
             p.doors[0].locked = false;
         }},
        {"a character: its topics, rules, verbs and endings", TadsItemData("actor", "guard"),
         [](TadsProject& p) {
             drop(p.actors, {"guard"});
             // Each record below names the guard in a field of its own: actor_id in the topic and
             // the give rule, target_id in the interaction and the verb, trigger_target in the
             // ending.
             drop(p.topics, {"askGuard"});
             drop(p.interactions, {"showLamp"});
             drop(p.give_rules, {"giveKey"});
             drop(p.verbs, {"wave"});
             drop(p.endings, {"haunted"});
         }},
        {"a door and the interactions on it; the exits stay", TadsItemData("door", "hatch"),
         [](TadsProject& p) {
             drop(p.doors, {"hatch"});
             // The interaction's object_id names the hatch, a door. The down and up exits between
             // the hall and the cellar are not touched, so the rooms stay connected.
             drop(p.interactions, {"unlockHatch"});
         }},
        {"a variable: effects and conditions cleared, condition values kept", TadsItemData("variable", "lit"),
         [](TadsProject& p) {
             drop(p.variables, {"lit"});
             // An ending triggered by the variable is removed, while the records that merely use
             // the variable lose that use and stay.
             drop(p.endings, {"bright"});
             // The variable and the operation of an effect are cleared as a pair: the operation
             // goes back to "none" when its variable goes.
             p.events[0].effect_variable = "";
             p.events[0].effect_operation = "none";
             // The condition's value stays false: only the variable's name is cleared.
             p.verbs[0].condition_variable = "";
             p.verbs[0].effect_variable = "";
             p.verbs[0].effect_operation = "none";
             // Sing loses its effect but keeps its condition, which is on "open".
             p.verbs[2].effect_variable = "";
             p.verbs[2].effect_operation = "none";
             p.interactions[1].condition_variable = "";
             p.give_rules[0].condition_variable = "";
             p.give_rules[0].effect_variable = "";
             p.give_rules[0].effect_operation = "none";
         }},
        {"an ending: the rules that end with it lose it", TadsItemData("ending", "won"),
         [](TadsProject& p) {
             drop(p.endings, {"won"});
             // Rub, the showing of the lamp and the giving of the key all end with "won". They
             // stay and just stop ending the game.
             p.verbs[0].ending_id = "";
             p.interactions[0].ending_id = "";
             p.give_rules[1].ending_id = "";
         }},
        {"a topic", TadsItemData("topic", "askCook"), [](TadsProject& p) { drop(p.topics, {"askCook"}); }},
        {"a timed event", TadsItemData("event", "bell"), [](TadsProject& p) { drop(p.events, {"bell"}); }},
        {"a custom verb", TadsItemData("verb", "rub"), [](TadsProject& p) { drop(p.verbs, {"rub"}); }},
        {"an interaction", TadsItemData("interaction", "showLamp"),
         [](TadsProject& p) { drop(p.interactions, {"showLamp"}); }},
        {"a give rule", TadsItemData("give_rule", "giveKey"), [](TadsProject& p) { drop(p.give_rules, {"giveKey"}); }},
        {"namesakes of one kind go together", TadsItemData("event", "chime"),
         [](TadsProject& p) { drop(p.events, {"chime"}); }, {},
         [](TadsProject& p) { p.events.push_back({.identifier = "chime", .name = "Second chime"}); }},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TadsProject start = linked_world(dir / c.what);
        // Before the copy below, so that an added namesake is in the starting state and the
        // expected edits can remove it.
        if (c.setup) c.setup(start);
        TadsProject expected = start;
        c.expected(expected);
        // The workspace gets a copy. The unchanged start is needed again below, to name the record
        // and to work out what the question must list.
        Workspace w(start);
        w.prompter.answers = {true};
        w.workspace.refresh(c.selection);
        // Stops the case if the row was not selected, since the deletion would then act on
        // something else or on nothing.
        ASSERT_EQ(w.workspace.selected_data(), c.selection);
        w.workspace.delete_selected();

        // Every kind asks, No the default, naming the record.
        const std::string phrase = *record_phrase(start, c.selection);
        ASSERT_EQ(w.prompter.asked.size(), 1u);
        const auto& question = w.prompter.asked[0];
        EXPECT_EQ(question.caption, "Delete " + kind_word(c.selection.kind()));
        EXPECT_EQ(question.icon, MessageKind::QUESTION);
        EXPECT_TRUE(question.no_is_default);
        // The expected text comes from the difference between the two projects. That difference
        // contains the deleted record too, which the question already names in its first line, so
        // its phrase is erased. For the topic 'soup' nothing remains and the question has no list.
        EXPECT_EQ(question.text, deletion_question(phrase, [&] {
                      TadsDeletion d = deletion_of(start, expected);
                      std::erase(d.removed, phrase);
                      return d;
                  }()));
        EXPECT_TRUE(w.prompter.messages.empty());
        expect_same_records(w.workspace.project, expected, "in memory");
        expect_same_records(open_tads_project(w.workspace.project.root), expected, "saved");
        // Any selection will do here; which row it should be is checked in a test of its own.
        EXPECT_TRUE(w.workspace.selected_data().has_value());
        // Just the beginning is compared, as the status goes on with what else was removed or
        // changed.
        EXPECT_TRUE(w.view.status.starts_with("Deleted " + phrase + ".")) << w.view.status;
        EXPECT_EQ(w.view.focused, 1);
    }
}

// These texts are written out in full. The test above builds its expected question with
// deletion_question() itself, so an error in the wording would be on both sides there and go
// unnoticed.
TEST(TadsDeletion, TheQuestionAndTheStatusNameWhatGoesAndWhatChanges) {
    struct Case {
        TadsItemData selection;
        std::string question;
        std::string status;
    };
    // The lists follow a fixed order by kind: exits, objects, characters, topics, doors, verbs,
    // interactions, give rules, endings. The question puts one item on a line; the status joins
    // removals with commas and changes with semicolons. Exits leading out of a deleted room are
    // not listed: for the hall the question names the two from the cellar and the one from the
    // attic, not the hall's own north and down.
    const std::vector<Case> cases{
        {TadsItemData("variable", "lit"),
         "Delete variable 'Lit'?\n\nThis also removes:\n- ending 'Bright'\n\nThis also changes:\n"
         "- timed event 'Bell': loses its effect\n- custom verb 'Rub': loses its condition and its effect\n"
         "- custom verb 'Sing': loses its effect\n- interaction 'Unlock hatch': loses its condition\n"
         "- give interaction 'Give lamp': loses its condition and its effect\n\nA deletion cannot be undone.",
         "Deleted variable 'Lit'. Also removed: ending 'Bright'. Changed: timed event 'Bell': loses its effect; "
         "custom verb 'Rub': loses its condition and its effect; custom verb 'Sing': loses its effect; "
         "interaction 'Unlock hatch': loses its condition; give interaction 'Give lamp': loses its condition "
         "and its effect."},
        {TadsItemData("room", "hall"),
         "Delete room 'Hall'?\n\nThis also removes:\n- the up exit of 'Cellar' to 'Hall'\n"
         "- the in exit of 'Cellar' to 'Hall'\n- the south exit of 'Attic' to 'Hall'\n- object 'lamp'\n"
         "- character 'cook'\n- topic 'soup'\n- door 'hatch'\n- custom verb 'Rub'\n- interaction 'Show lamp'\n"
         "- give interaction 'Give lamp'\n- ending 'Home'\n- ending 'Rich'\n\nThis also changes:\n"
         "- the starting room becomes 'Cellar'\n\nA deletion cannot be undone.",
         "Deleted room 'Hall'. Also removed: the up exit of 'Cellar' to 'Hall', the in exit of 'Cellar' to 'Hall', "
         "the south exit of 'Attic' to 'Hall', object 'lamp', character 'cook', topic 'soup', door 'hatch', "
         "custom verb 'Rub', interaction 'Show lamp', give interaction 'Give lamp', ending 'Home', ending 'Rich'. "
         "Changed: the starting room becomes 'Cellar'."},
        {TadsItemData("object", "key"),
         "Delete object 'key'?\n\nThis also removes:\n- interaction 'Unlock hatch'\n"
         "- give interaction 'Give key'\n\nThis also changes:\n- door 'hatch': loses its key and is no longer "
         "locked\n\nA deletion cannot be undone.",
         "Deleted object 'key'. Also removed: interaction 'Unlock hatch', give interaction 'Give key'. Changed: "
         "door 'hatch': loses its key and is no longer locked."},
        {TadsItemData("connection", "cellar", "east"),
         "Delete the east exit of 'Cellar' to 'Attic'?\n\nA deletion cannot be undone.",
         "Deleted the east exit of 'Cellar' to 'Attic'."},
        {TadsItemData("topic", "askCook"), "Delete topic 'soup'?\n\nA deletion cannot be undone.",
         "Deleted topic 'soup'."},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection.kind());
        // No two cases share a kind, so the kind can serve as the folder name.
        Workspace w(linked_world(dir / c.selection.kind()));
        w.workspace.refresh(c.selection);
        w.prompter.answers = {true};
        w.workspace.delete_selected();
        // Stops the case when no question came, as the next line reads the first one.
        ASSERT_EQ(w.prompter.asked.size(), 1u);
        EXPECT_EQ(w.prompter.asked[0].text, c.question);
        EXPECT_EQ(w.view.status, c.status);
    }
}

// The rule is the next row of the same list, else the one before it, else the parent: the
// character for a topic, the category for a door.
TEST(TadsDeletion, TheSelectionGoesToANeighbourThatRemains) {
    struct Case {
        TadsItemData deleted;
        std::optional<TadsItemData> selected;
    };
    // The rooms stand in the order hall, cellar, attic, and the events as bell, chime. Deleting
    // the cellar therefore moves to the attic, while deleting the attic, the last, moves back to
    // the cellar.
    const std::vector<Case> cases{
        {TadsItemData("room", "cellar"), TadsItemData("room", "attic")},  // the next row
        {TadsItemData("room", "attic"), TadsItemData("room", "cellar")},  // the last: the one before
        {TadsItemData("event", "chime"), TadsItemData("event", "bell")},
        // The cook's only topic: the cook.
        {TadsItemData("topic", "askCook"), TadsItemData("actor", "cook")},
        // The last exit of the attic's two: the one before it.
        {TadsItemData("connection", "attic", "west"), TadsItemData("connection", "attic", "south")},
        {TadsItemData("door", "hatch"), TadsItemData("door", "gate")},
        {TadsItemData("door", "gate"), TadsItemData("door", "hatch")},
    };
    testing_support::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted.kind() + " " + c.deleted.identifier());
        // Rooms and doors appear twice among the cases, so the folders are numbered instead of
        // named by kind.
        Workspace w(linked_world(dir / std::to_string(++n)));
        w.workspace.refresh(c.deleted);
        w.prompter.answers = {true};
        w.workspace.delete_selected();
        EXPECT_EQ(w.workspace.selected_data(), c.selected);
    }
    // A category left empty is selected itself.
    Workspace w(linked_world(dir / "last"));
    // Leaves the hatch as the only door. This is done before the refresh, so that the tree is
    // built from the shortened list.
    w.workspace.project.doors.resize(1);
    w.workspace.refresh(TadsItemData("door", "hatch"));
    w.prompter.answers = {true};
    w.workspace.delete_selected();
    // With no door left there is no neighbour, and the selection goes up to the heading of the
    // list.
    EXPECT_EQ(w.workspace.selected_data(), TadsItemData("category", "doors"));
}

TEST(TadsDeletion, RefusalsAndNoAnswersLeaveEverythingAsItWas) {
    struct Case {
        std::string what;
        // Empty for a deletion with no row selected.
        std::optional<TadsItemData> selection;
        std::function<void(TadsProject&)> setup;
        Lines told;  // "caption: text"
        // How many questions are expected. A refusal for the last room comes without one, so those
        // cases keep the zero.
        int questions = 0;
    };
    const auto keep = [](TadsProject&) {};
    // Two ways to end without a deletion: the user answers No, or the command stops before asking.
    // Nothing selected and a category stop it silently; the last room stops it with a message.
    const std::vector<Case> cases{
        {"nothing selected", std::nullopt, keep, {}},
        {"a category", TadsItemData("category", "rooms"), keep, {}},
        {"No to the room question", TadsItemData("room", "cellar"), keep, {}, 1},
        {"No to the object question", TadsItemData("object", "coin"), keep, {}, 1},
        {"the only room", TadsItemData("room", "hall"), [](TadsProject& p) { p.rooms.resize(1); },
         {"Cannot delete room: A TADS project must keep at least one room."}},
        {"every room sharing the identifier", TadsItemData("room", "hall"),
         [](TadsProject& p) {
             // Two rooms remain, but they share an identifier and would be deleted together,
             // leaving none. Counting the rooms is therefore not enough; what counts is how many
             // would be left.
             p.rooms.resize(1);
             p.rooms.push_back({.identifier = "hall", .name = "Second hall"});
         },
         {"Cannot delete room: A TADS project must keep at least one room."}},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TadsProject start = linked_world(dir / c.what);
        c.setup(start);
        Workspace w(start);
        // No row has the kind "none", so the refresh ends with nothing selected.
        w.workspace.refresh(c.selection ? *c.selection : TadsItemData("none", "none"));
        // Set after the refresh, together with the rebuild count below, so that any later change
        // comes from the deletion command.
        w.view.status = "kept";
        const int rebuilds = w.view.rebuilds;
        // This is No. The cases that ask no question leave it untaken.
        w.prompter.answers = {false};
        w.workspace.delete_selected();
        EXPECT_EQ(w.messages(), c.told);
        for (const auto& m : w.prompter.messages) EXPECT_EQ(m.kind, MessageKind::INFORMATION);
        EXPECT_EQ(static_cast<int>(w.prompter.asked.size()), c.questions);
        // Compares the whole project, which also covers fields that expect_same_records() does not
        // look at.
        EXPECT_EQ(w.workspace.project, start);
        // A save would have created the file, even one that wrote an unchanged project.
        EXPECT_FALSE(w.saved());
        EXPECT_EQ(w.view.rebuilds, rebuilds);
        EXPECT_EQ(w.view.status, "kept");
        EXPECT_EQ(w.workspace.selected_data(), c.selection);
        // The keyboard is left where it was, as nothing has closed or been rebuilt.
        EXPECT_EQ(w.view.focused, 0);
    }
}

TEST(TadsDeletion, AFailedSaveIsToldAndTheDeletionKeptAndShown) {
    testing_support::TempDir dir;
    Workspace w(linked_world(dir / "Linked"));
    // Before the deletion, so that the command's own save is the one that fails.
    w.make_saves_fail();
    w.workspace.refresh(TadsItemData("event", "bell"));
    w.prompter.answers = {true};
    w.workspace.delete_selected();
    ASSERT_EQ(w.prompter.messages.size(), 1u);
    EXPECT_EQ(w.prompter.messages[0].caption, "Could not save TADS project");
    EXPECT_EQ(w.prompter.messages[0].kind, MessageKind::FAILURE);
    // What follows the colon is the reason for the failure and depends on the system, so only the
    // beginning is fixed.
    EXPECT_TRUE(w.prompter.messages[0].text.starts_with("Timed event 'Bell' was deleted but not saved: "))
        << w.prompter.messages[0].text;
    // One of the two events is left: a failed save does not bring the bell back into memory.
    EXPECT_EQ(w.workspace.project.events.size(), 1u);
    EXPECT_EQ(w.view.status, "Deleted timed event 'Bell'. Not saved.");
    // The tree moves on just as after a deletion that was saved.
    EXPECT_EQ(w.workspace.selected_data(), TadsItemData("event", "chime"));
    EXPECT_EQ(w.view.focused, 1);
}

// ---------------------------------------------------------------- the context menu

TEST(TadsContextMenu, EntriesFollowTheProjectAndTheSelectedKind) {
    // The entries that need nothing to exist first.
    const Lines always{"Add room...", "Add timed event...", "Add boolean variable...", "Add custom verb...",
                       "Add first-class interaction...", "Add win/loss condition..."};
    // Objects and characters join once there is a room to put them in.
    const Lines one_room{"Add room...",         "Add object...",        "Add character...",
                         "Add timed event...",  "Add boolean variable...", "Add custom verb...",
                         "Add first-class interaction...", "Add win/loss condition..."};
    // A topic needs a character, a door and a connection need two rooms, and a give interaction
    // needs both an object and a character. linked_world() has them all.
    const Lines everything{"Add room...",
                           "Add object...",
                           "Add character...",
                           "Add conversation topic...",
                           "Add door...",
                           "Add timed event...",
                           "Add boolean variable...",
                           "Add custom verb...",
                           "Add first-class interaction...",
                           "Add give interaction...",
                           "Add win/loss condition...",
                           "Add connection..."};
    // A dash stands for the separator, which comes before the entries of the selected record. The
    // first list is taken by value, so the shared lists above stay unchanged.
    const auto with = [](Lines lines, const Lines& more) {
        lines.push_back("-");
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    // Building a menu touches no files here, so the folder need not exist.
    TadsProject bare("/p", "Bare");
    TadsProject single = bare;
    single.rooms = {{.identifier = "hall", .name = "Hall"}};
    // Two rooms, so that the door and the connection are offered and the missing character alone
    // decides what is left out.
    TadsProject objects_only = single;
    objects_only.rooms.push_back({.identifier = "yard", .name = "Yard"});
    objects_only.objects = {{.identifier = "lamp", .name = "lamp"}};
    // One room and no object: a topic becomes possible, but neither a door, a connection nor a
    // give interaction.
    TadsProject actors_only = single;
    actors_only.actors = {{.identifier = "cook", .name = "cook"}};
    const TadsProject full = linked_world("/p");

    Lines objects_lines = everything;
    std::erase(objects_lines, "Add conversation topic...");
    std::erase(objects_lines, "Add give interaction...");
    Lines actors_lines = one_room;
    // Index 3 is the place right after the entries for a room, an object and a character, where
    // the full list has the topic as well.
    actors_lines.insert(actors_lines.begin() + 3, "Add conversation topic...");

    struct Case {
        std::string what;
        // A reference, so the projects are declared before the cases and have to outlive them.
        const TadsProject& project;
        std::optional<TadsItemData> selected;
        Lines labels;
    };
    // The second case selects a variable that its project does not contain and still gets the
    // variable's entries: they follow from the selected kind, without the record being looked up.
    // A category is a selection too, but adds neither entries nor a separator.
    const std::vector<Case> cases{
        {"no rooms, nothing selected", bare, std::nullopt, always},
        {"no rooms, a variable", bare, TadsItemData("variable", "lit"),
         with(always, {"Edit", "Duplicate", "Show references", "Delete"})},
        {"one room", single, TadsItemData("category", "rooms"), one_room},
        {"objects without characters", objects_only, std::nullopt, objects_lines},
        {"characters without objects", actors_only, std::nullopt, actors_lines},
        {"a room", full, TadsItemData("room", "hall"),
         with(everything, {"Edit", "Duplicate", "Set as starting room", "Show references", "Delete"})},
        {"an object", full, TadsItemData("object", "lamp"),
         with(everything, {"Edit", "Duplicate", "Show references", "Delete"})},
        {"a character", full, TadsItemData("actor", "cook"),
         with(everything, {"Edit", "Duplicate", "Show references", "Delete"})},
        {"a verb", full, TadsItemData("verb", "rub"), with(everything, {"Edit", "Duplicate", "Delete"})},
        {"an ending", full, TadsItemData("ending", "won"), with(everything, {"Edit", "Show references", "Delete"})},
        {"an exit", full, TadsItemData("connection", "hall", "north"), with(everything, {"Edit", "Delete"})},
        {"a topic", full, TadsItemData("topic", "askCook"), with(everything, {"Edit", "Delete"})},
        {"a door", full, TadsItemData("door", "gate"), with(everything, {"Edit", "Delete"})},
        {"an event", full, TadsItemData("event", "bell"), with(everything, {"Edit", "Delete"})},
        {"an interaction", full, TadsItemData("interaction", "showLamp"), with(everything, {"Edit", "Delete"})},
        {"a give rule", full, TadsItemData("give_rule", "giveKey"), with(everything, {"Edit", "Delete"})},
        {"a category", full, TadsItemData("category", "endings"), everything},
    };
    for (const Case& c : cases) {
        Lines labels;
        for (const TadsMenuEntry& entry : context_menu_entries(c.project, c.selected)) {
            labels.push_back(entry.label.empty() ? "-" : entry.label);
            // A separator has neither a label nor a command, and an entry that can be chosen has
            // both.
            EXPECT_EQ(entry.label.empty(), entry.command.empty()) << c.what;
        }
        EXPECT_EQ(labels, c.labels) << c.what;
    }
    // Each entry names the command it runs.
    Lines commands;
    for (const TadsMenuEntry& entry : context_menu_entries(full, TadsItemData("room", "hall")))
        commands.push_back(entry.command);
    // In the same order as the labels, with an empty command where the separator is. A label that
    // ran its neighbour's command would pass the checks above and fail here.
    EXPECT_EQ(commands, (Lines{"add_room", "add_object", "add_actor", "add_topic", "add_door", "add_event",
                               "add_variable", "add_verb", "add_interaction", "add_give_rule", "add_ending",
                               "add_connection", "", "edit_selected", "duplicate_selected", "set_start_room",
                               "show_references", "delete_selected"}));
}

// ---------------------------------------------------------------- adding and editing

struct RuleCommands : testing::Test {
    // Declared before the workspace, so the folder exists when the project is built and is removed
    // after the workspace is gone.
    testing_support::TempDir dir;
    Workspace w{linked_world(dir / "Linked")};
    // A reference to the live project: it shows each command's change at once, so a test that
    // needs the earlier state must take a copy.
    TadsProject& project = w.workspace.project;
    std::optional<TadsItemData> selected() { return w.workspace.selected_data(); }
};

TEST_F(RuleCommands, NewRecordsTakeIdentifiersNothingElseUses) {
    // Three events proposing one identifier, then names another kind has.
    const TadsEvent proposed{.identifier = "storm", .name = "Storm", .turns = 4, .message = "Rain."};
    // The same identifier in all three, with different names so that the records can be told apart
    // afterwards.
    TadsEvent second = proposed, third = proposed;
    second.name = "Second storm";
    third.name = "Third storm";
    // Four answers for the four adds below, used up in order. The last one proposes "lit", which
    // belongs to a variable.
    w.dialogs.events.answers = {proposed, second, third, TadsEvent{.identifier = "lit", .name = "Lit"}};
    for (int i = 0; i < 4; ++i) w.workspace.add_event();
    // "bell" is already an event.
    w.dialogs.variables.answers = {TadsVariable{.identifier = "bell", .name = "Bell rung", .initial_value = true}};
    w.workspace.add_variable();
    // "hall" is already a room.
    w.dialogs.verbs.answers = {TadsVerb{.identifier = "hall", .name = "Hall", .command = "hall"}};
    w.workspace.add_verb();
    // "rub" is already a verb.
    w.dialogs.interactions.answers = {
        TadsInteraction{.identifier = "rub", .name = "Rub", .action_type = "take", .object_id = "lamp"}};
    w.workspace.add_interaction();
    // This time the identifier is taken within the same kind.
    w.dialogs.give_rules.answers = {
        TadsGiveRule{.identifier = "giveLamp", .name = "Give lamp to the guard", .object_id = "lamp",
                     .actor_id = "guard"}};
    w.workspace.add_give_rule();
    // No record is called "me", yet the identifier counts as taken, so the check goes beyond the
    // lists of records.
    w.dialogs.endings.answers = {TadsEnding{.identifier = "me", .name = "Me", .ending_type = "loss", .message = "."}};
    w.workspace.add_ending();

    Lines events;
    for (const TadsEvent& e : project.events) events.push_back(e.identifier);
    // The first free proposal is kept as it is. After that a number is added, starting at 2:
    // storm, storm2, storm3.
    EXPECT_EQ(events, (Lines{"bell", "chime", "storm", "storm2", "storm3", "lit2"}));
    // The identifier is the one value that differs from what the dialog gave.
    EXPECT_EQ(project.events[3],
              (TadsEvent{.identifier = "storm2", .name = "Second storm", .turns = 4, .message = "Rain."}));
    EXPECT_EQ(project.variables.back(),
              (TadsVariable{.identifier = "bell2", .name = "Bell rung", .initial_value = true}));
    EXPECT_EQ(project.verbs.back().identifier, "hall2");
    EXPECT_EQ(project.interactions.back().identifier, "rub2");
    EXPECT_EQ(project.give_rules.back().identifier, "giveLamp2");
    EXPECT_EQ(project.endings.back().identifier, "me2");
    // The adds open empty, and the event dialog offers the variables.
    for (const auto& opened : w.dialogs.events.opened) EXPECT_EQ(opened, std::nullopt);
    EXPECT_EQ(w.dialogs.variables.opened, std::vector<std::optional<TadsVariable>>{std::nullopt});
    EXPECT_EQ(w.dialogs.verbs.opened[0], std::nullopt);
    // When the first event was added there were just the two original variables; "bell2" came
    // later and stands behind them.
    EXPECT_EQ(w.dialogs.event_variables[0], (std::vector<TadsVariable>{project.variables[0], project.variables[1]}));
    // The selection follows the record that was added last.
    EXPECT_EQ(selected(), TadsItemData("ending", "me2"));
    EXPECT_TRUE(w.messages().empty());
    // Saved each time, and a project the check before a build accepts.
    const TadsProject stored = open_tads_project(project.root);
    expect_same_records(stored, project, "saved");
    // Other findings are allowed here: the loop looks solely for messages about duplicate
    // identifiers.
    for (const PreflightIssue& issue :
         check_generated_project(project, generate_source(project), generate_makefile(project)))
        EXPECT_EQ(issue.message.find("Duplicate TADS identifier"), std::string::npos) << issue.message;
}

TEST_F(RuleCommands, EveryAddSaysWhatWasAdded) {
    struct Case {
        std::function<void()> add;
        std::string status;
    };
    auto& d = w.dialogs;
    // The status uses the record's name, not its identifier: "lampReturned" is announced as "lamp
    // returned". The name with an accent must come through unchanged. All cases run on one
    // project, so each add builds on the ones before.
    const std::vector<Case> cases{
        {[&] {
             d.events.answers = {TadsEvent{.identifier = "storm", .name = "Storm", .turns = 4}};
             w.workspace.add_event();
         },
         "Added timed event: Storm."},
        {[&] {
             d.variables.answers = {TadsVariable{.identifier = "lampReturned", .name = "lamp returned"}};
             w.workspace.add_variable();
         },
         "Added variable: lamp returned."},
        {[&] {
             d.verbs.answers = {TadsVerb{.identifier = "sniff", .name = "Sniff air", .command = "sniff café air"}};
             w.workspace.add_verb();
         },
         "Added custom verb: Sniff air."},
        {[&] {
             d.interactions.answers = {
                 TadsInteraction{.identifier = "rub2", .name = "Rub it", .action_type = "take", .object_id = "lamp"}};
             w.workspace.add_interaction();
         },
         "Added interaction: Rub it."},
        {[&] {
             d.give_rules.answers = {
                 TadsGiveRule{.identifier = "g", .name = "Give coin", .object_id = "coin", .actor_id = "cook"}};
             w.workspace.add_give_rule();
         },
         "Added give interaction: Give coin."},
        {[&] {
             d.endings.answers = {TadsEnding{.identifier = "e", .name = "Café won", .ending_type = "win", .message = "."}};
             w.workspace.add_ending();
         },
         "Added ending: Café won."},
    };
    for (const Case& c : cases) {
        // Cleared so that a text from the previous case cannot pass for this one's.
        w.view.status.clear();
        c.add();
        EXPECT_EQ(w.view.status, c.status);
    }
    EXPECT_TRUE(w.messages().empty());
}

TEST_F(RuleCommands, EditsKeepIdentifierAndPlaceAndEveryOtherValue) {
    struct Case {
        std::string what;
        TadsItemData selection;
        // Puts the dialog's answer in place before the edit is started.
        std::function<void()> script;
        // Applied to a copy of the current project, by position in its list, so a record that
        // moved or was added anew would fail the comparison.
        std::function<void(TadsProject&)> expected;
    };
    auto& d = w.dialogs;
    // Each scripted answer brings an identifier of its own, such as "gong" for the bell. The
    // expected records keep the old one, since other records refer to it.
    const std::vector<Case> cases{
        {"an event, once only again", TadsItemData("event", "bell"),
         [&] {
             // The bell had an effect on "lit" and the answer has none. The expected event has
             // none either: the answer replaces the old values and is not merged with them.
             d.events.answers = {TadsEvent{.identifier = "gong", .name = "Gong", .turns = 9, .message = "Bong.",
                                           .effect_operation = "none", .once_only = true}};
         },
         [](TadsProject& p) {
             p.events[0] = {.identifier = "bell", .name = "Gong", .turns = 9, .message = "Bong.",
                            .once_only = true};
         }},
        {"a variable", TadsItemData("variable", "open"),
         [&] { d.variables.answers = {TadsVariable{.identifier = "ajar", .name = "Ajar", .initial_value = true}}; },
         [](TadsProject& p) { p.variables[1] = {.identifier = "open", .name = "Ajar", .initial_value = true}; }},
        {"a verb", TadsItemData("verb", "wave"),
         [&] { d.verbs.answers = {TadsVerb{.identifier = "salute", .name = "Salute", .command = "salute"}}; },
         [](TadsProject& p) { p.verbs[1] = {.identifier = "wave", .name = "Salute", .command = "salute"}; }},
        {"an interaction", TadsItemData("interaction", "unlockHatch"),
         [&] {
             d.interactions.answers = {TadsInteraction{.identifier = "x", .name = "Open hatch",
                                                       .action_type = "open", .object_id = "hatch"}};
         },
         [](TadsProject& p) {
             p.interactions[1] = {.identifier = "unlockHatch", .name = "Open hatch", .action_type = "open",
                                  .object_id = "hatch"};
         }},
        {"a give rule", TadsItemData("give_rule", "giveLamp"),
         [&] {
             d.give_rules.answers = {
                 TadsGiveRule{.identifier = "y", .name = "Hand lamp", .object_id = "coin", .actor_id = "ghost"}};
         },
         [](TadsProject& p) {
             p.give_rules[0] = {.identifier = "giveLamp", .name = "Hand lamp", .object_id = "coin",
                                .actor_id = "ghost"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied anew for each case, so the edits of earlier cases are included.
        TadsProject expected = project;
        c.expected(expected);
        c.script();
        // edit_selected() picks the dialog from the selected row, so the selection has to be made
        // first.
        w.workspace.refresh(c.selection);
        w.workspace.edit_selected();
        expect_same_records(project, expected, "in memory");
        expect_same_records(open_tads_project(project.root), expected, "saved");
        // The tree has been rebuilt in between; since the identifier is unchanged, the same row
        // can be found and selected again.
        EXPECT_EQ(selected(), c.selection);
    }
    // Opened on the records as they were.
    EXPECT_EQ(d.events.opened[0]->name, "Bell");
    // The values here are those from before the edits. Each dialog was opened once, so index 0 is
    // the opening of its own case.
    EXPECT_EQ(d.events.opened[0]->effect_variable, "lit");
    EXPECT_EQ(d.variables.opened[0]->name, "Open");
    EXPECT_EQ(d.verbs.opened[0]->command, "wave");
    EXPECT_EQ(d.interactions.opened[0]->target_id, "key");
    EXPECT_EQ(d.give_rules.opened[0]->actor_id, "cook");
    EXPECT_TRUE(w.messages().empty());
}

TEST_F(RuleCommands, CancelRefusalsAndMissingRecordsChangeNothing) {
    // A copy, because project refers to the live one and would change along with it.
    const TadsProject before = project;
    const int rebuilds = w.view.rebuilds;
    // Cancel in every dialog.
    w.workspace.add_event();
    // Called with an identifier directly, so these edits do not depend on what is selected.
    w.workspace._edit_event("bell");
    w.workspace.add_variable();
    w.workspace._edit_variable("lit");
    w.workspace.add_verb();
    w.workspace._edit_verb("rub");
    w.workspace.add_interaction();
    w.workspace._edit_interaction("showLamp");
    w.workspace.add_give_rule();
    w.workspace._edit_give_rule("giveKey");
    w.workspace.add_ending();
    // Records that are gone open nothing.
    w.workspace._edit_event("gone");
    w.workspace._edit_variable("gone");
    w.workspace._edit_verb("gone");
    w.workspace._edit_interaction("gone");
    w.workspace._edit_give_rule("gone");
    const auto& d = w.dialogs;
    // Six adds and five edits make eleven openings. The five edits of missing records would raise
    // the number to sixteen if they opened a dialog.
    EXPECT_EQ(d.events.opened.size() + d.variables.opened.size() + d.verbs.opened.size() +
                  d.interactions.opened.size() + d.give_rules.opened.size() + d.endings.opened.size(),
              11u);
    EXPECT_TRUE(w.messages().empty());

    // Refused entries: told under one title with the error icon.
    w.dialogs.variables.answers = {std::string("Enter a variable name.")};
    w.workspace.add_variable();
    // One refusal comes from an add and one from an edit, as both ways must catch it and show the
    // same title.
    w.dialogs.verbs.answers = {std::string("The command cannot contain quote characters.")};
    w.workspace._edit_verb("rub");
    EXPECT_EQ(w.messages(), (Lines{"Check your entries: Enter a variable name.",
                                   "Check your entries: The command cannot contain quote characters."}));
    for (const auto& m : w.prompter.messages) EXPECT_EQ(m.kind, MessageKind::FAILURE);
    EXPECT_EQ(project, before);
    EXPECT_FALSE(w.saved());
    // The tree is not rebuilt either, so the user keeps the same row after a cancel or a refusal.
    EXPECT_EQ(w.view.rebuilds, rebuilds);
}

TEST(TadsRuleCommands, InteractionsAndGiveRulesNeedWhatTheyJoin) {
    struct Case {
        std::string what;
        bool objects;
        bool actors;
        Lines told;
        // How many dialogs of each kind should open; a refused command must stop before its
        // dialog.
        std::size_t interaction_dialogs;
        std::size_t give_rule_dialogs;
    };
    // An interaction needs an object or a character, a give interaction needs both. Objects are
    // checked first, so with neither present the give command asks for an object and does not
    // mention the character.
    const std::vector<Case> cases{
        {"neither", false, false,
         {"Interaction: Create an object or character first.", "Give interaction: Create an object first."}, 0, 0},
        {"objects only", true, false, {"Give interaction: Create a character first."}, 1, 0},
        {"characters only", false, true, {"Give interaction: Create an object first."}, 1, 0},
        {"both", true, true, {}, 1, 1},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        TadsProject p = linked_world(dir / c.what);
        // Just the list is emptied; the rules that name its records stay, so the test does depend
        // on the lists and not on the rules.
        if (!c.objects) p.objects.clear();
        if (!c.actors) p.actors.clear();
        Workspace w(p);
        // Nothing is scripted, so a dialog that opens is cancelled. It is still counted, and no
        // record is added before the next command.
        w.workspace.add_interaction();
        w.workspace.add_give_rule();
        EXPECT_EQ(w.messages(), c.told) << c.what;
        for (const auto& m : w.prompter.messages) EXPECT_EQ(m.kind, MessageKind::INFORMATION);
        EXPECT_EQ(w.dialogs.interactions.opened.size(), c.interaction_dialogs) << c.what;
        EXPECT_EQ(w.dialogs.give_rules.opened.size(), c.give_rule_dialogs) << c.what;
    }
}

TEST_F(RuleCommands, AFailedSaveIsToldAndTheChangeStillShown) {
    // From here on every save in this test fails, so both an add and an edit go through the
    // failure.
    w.make_saves_fail();
    w.dialogs.events.answers = {TadsEvent{.identifier = "storm", .name = "Storm"}};
    w.workspace.add_event();
    // The new event is selected in the tree although it is not on disk: the change is kept in
    // memory.
    EXPECT_EQ(selected(), TadsItemData("event", "storm"));
    w.dialogs.verbs.answers = {TadsVerb{.identifier = "rub", .name = "Polish", .command = "polish"}};
    w.workspace._edit_verb("rub");
    EXPECT_EQ(selected(), TadsItemData("verb", "rub"));
    EXPECT_EQ(project.verbs[0].name, "Polish");
    // One message for each failed save; the second is not held back because the first was shown.
    ASSERT_EQ(w.prompter.messages.size(), 2u);
    for (const auto& m : w.prompter.messages) {
        EXPECT_EQ(m.caption, "Could not save TADS project");
        EXPECT_EQ(m.kind, MessageKind::FAILURE);
        // The reason comes from the system and varies, so it is only required to be there.
        EXPECT_FALSE(m.text.empty());
    }
}

}  // namespace
}  // namespace quill::creator_ui::tads
