// Games made through the workspace's commands, with the names authors type,
// built by the real t3make of the shared tools and played in the player's
// TADS engine: each builds without an error or a warning and answers a short
// walk-through as its author meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "../../../bench/creator_stories.h"
#include "creator_ui/tads/build_diagnostics.h"
#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/item_entries.h"
#include "creator_ui/tads/preflight.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/workspace.h"
#include "main/session_fakes.h"
#include "platform/process.h"
#include "support/shared_tools.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::tads {
namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;

// Stands in for the window. The selection is the one thing the workspace reads back from its view,
// so it is kept here; what would only be drawn is dropped.
struct QuietView : TadsWorkspaceView {
    std::optional<TadsNodePath> selected;
    std::string status;
    // A newly shown tree starts with nothing selected, so an old path cannot outlive the tree it
    // belonged to. A command that works on the selection needs select_node to have been called
    // since.
    void show_explorer(const std::vector<TadsNode>&) override { selected.reset(); }
    void show_source(const std::string&, std::size_t) override {}
    void show_status(const std::string& text) override { status = text; }
    void select_node(const TadsNodePath& path) override { selected = path; }
    std::optional<TadsNodePath> selected_node() override { return selected; }
    void focus_explorer() override {}
};

// Each dialog answers with what the next scripted entry makes of the
// project as it is when the dialog opens: the dialogs' own reading of what
// was typed and chosen.
struct TypedDialogs : TadsDialogs {
    TadsProject* project = nullptr;
    // Unlike the other queues, the entry may itself give no room, as its optional result allows.
    // That is why room() below does not go through next, which would wrap the optional in a second
    // one.
    std::deque<std::function<std::optional<TadsRoom>()>> rooms;
    std::deque<std::function<TadsConnectionValues()>> connections;
    std::deque<std::function<TadsVariable()>> variables;
    std::deque<std::function<TadsObject()>> objects;
    std::deque<std::function<TadsActor()>> actors;
    std::deque<std::function<TadsTopic()>> topics;
    std::deque<std::function<TadsDoor()>> doors;
    std::deque<std::function<TadsEvent()>> events;
    // These four queues hold finished records, so the story writers fill in every field
    // themselves, identifiers included. The queues above hold functions instead, because their
    // values depend on positions in lists that change as the story grows.
    std::deque<TadsVerb> verbs;
    std::deque<TadsInteraction> interactions;
    std::deque<TadsGiveRule> give_rules;
    std::deque<TadsEnding> endings;

    // Takes the queues of functions. Both overloads fit such a queue; this one is chosen because
    // its parameter is the more specialised, and so the entry is called here. The other overload
    // would hand back the function itself.
    template <class T>
    static std::optional<T> next(std::deque<std::function<T()>>& queue) {
        // An empty queue answers with no value, so a command that opens a dialog nobody scripted
        // gets no record to add.
        if (queue.empty()) return std::nullopt;
        // The entry leaves the queue before it runs, so whatever it does meets the queue as the
        // next dialog will.
        auto make = std::move(queue.front());
        queue.pop_front();
        return make();
    }
    // Takes the queues of finished records and hands them out in the order they were listed.
    template <class T>
    static std::optional<T> next(std::deque<T>& queue) {
        if (queue.empty()) return std::nullopt;
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }

    std::optional<TadsRoom> room(const std::string&, const std::string&) override {
        // The same steps as next, with the entry's own optional returned as it is.
        if (rooms.empty()) return std::nullopt;
        auto make = std::move(rooms.front());
        rooms.pop_front();
        return make();
    }
    std::optional<TadsConnectionValues> connection(const std::vector<TadsRoom>&, const std::string&,
                                                   const std::string&, const std::string&, bool) override {
        return next(connections);
    }
    std::optional<TadsVariable> variable(const std::string&, bool) override { return next(variables); }
    std::optional<TadsObject> object(const std::vector<TadsRoom>&, const TadsObject&) override { return next(objects); }
    std::optional<TadsActor> actor(const std::vector<TadsRoom>&, const TadsActor&) override { return next(actors); }
    std::optional<TadsTopic> topic(const std::vector<TadsActor>&, const TadsTopic&) override { return next(topics); }
    std::optional<TadsDoor> door(const std::vector<TadsRoom>&, const std::vector<TadsObject>&,
                                 const std::optional<TadsDoor>&) override {
        return next(doors);
    }
    std::optional<TadsEnding> ending(const TadsProject&, const std::optional<TadsEnding>&) override {
        return next(endings);
    }
    std::optional<TadsItemData> choose_search_result(const std::vector<TadsSearchResult>&) override { return {}; }
    std::optional<TadsEvent> event(const std::vector<TadsVariable>&, const std::optional<TadsEvent>&) override {
        return next(events);
    }
    std::optional<TadsVerb> verb(const TadsProject&, const std::optional<TadsVerb>&) override { return next(verbs); }
    std::optional<TadsInteraction> interaction(const TadsProject&, const std::optional<TadsInteraction>&) override {
        return next(interactions);
    }
    std::optional<TadsGiveRule> give_rule(const TadsProject&, const std::optional<TadsGiveRule>&) override {
        return next(give_rules);
    }
};

// A project made by commands alone, in a folder of its own.
struct Author {
    // The order of these members matters. The workspace is built with references to the prompter,
    // the dialogs and the view, so they come before it and are destroyed after it, and project
    // refers into the workspace. An Author must therefore stay at one address; the tests keep each
    // in a unique_ptr, so that a growing vector moves only the pointers.
    ScriptedPrompter prompter;
    TypedDialogs dialogs;
    QuietView view;
    TadsWorkspace workspace;
    TadsProject& project = workspace.project;

    Author(const fs::path& parent, const std::string& title, const std::string& author)
        : workspace(create_tads_project(parent, title, author), prompter, dialogs, view) {
        dialogs.project = &workspace.project;
        workspace.refresh();
    }

    // The position of the room of that name, as the dialogs list them.
    int room(const std::string& name) const {
        // Gives the first room of that name as a position, since the dialogs' reading functions
        // take positions in the lists they show and not identifiers. The position holds only until
        // rooms are added or deleted before it.
        for (std::size_t i = 0; i < project.rooms.size(); ++i)
            if (project.rooms[i].name == name) return static_cast<int>(i);
        ADD_FAILURE() << "no room " << name;
        return -1;
    }
    std::string room_id(const std::string& name) const { return project.rooms[room(name)].identifier; }
    std::string object_id(const std::string& name) const {
        // Looks for the name as the project keeps it, which lacks the article the author typed:
        // "the old lamp" is found as "old lamp" and "The Brass Key" as "Brass Key".
        for (const TadsObject& object : project.objects)
            if (object.name == name) return object.identifier;
        ADD_FAILURE() << "no object " << name;
        return {};
    }
    std::string actor_id(const std::string& name) const {
        for (const TadsActor& actor : project.actors)
            if (actor.name == name) return actor.identifier;
        ADD_FAILURE() << "no character " << name;
        return {};
    }
    std::string variable_id(const std::string& name) const {
        for (const TadsVariable& variable : project.variables)
            if (variable.name == name) return variable.identifier;
        ADD_FAILURE() << "no variable " << name;
        return {};
    }
    static int direction(std::string_view code) {
        // Turns a code such as "north" into its position in DIRECTIONS, which is the form the
        // connection and door dialogs report a choice in.
        for (std::size_t i = 0; i < DIRECTIONS.size(); ++i)
            if (DIRECTIONS[i].first == code) return static_cast<int>(i);
        ADD_FAILURE() << "no direction " << code;
        return -1;
    }

    void add_room(const std::string& name, const std::string& description) {
        // The answer is queued before the command, because the command opens the dialog and the
        // queue must not be empty by then. The lambda copies its texts. The other helpers and the
        // story writers below keep the same order.
        dialogs.rooms.push_back([=] { return room_values(name, description); });
        workspace.add_room();
    }
    void connect(const std::string& from, const std::string& way, const std::string& to) {
        // The positions are looked up when the dialog opens, so they fit the rooms as they are
        // then. The last argument also makes the way back: the café is connected "north" to its
        // kitchen, and the walk returns by "south" though no second connection is made.
        dialogs.connections.push_back(
            [=, this] { return connection_values(project.rooms, room(from), direction(way), room(to), true); });
        workspace.add_connection();
    }
    // Makes the room the starting room and deletes the one the project was made with.
    void start_in(const std::string& name) {
        // The room the project was made with is taken to be the first in the list, so this must
        // run while it still is. Its identifier is kept because the selection changes before the
        // deletion.
        const std::string first = project.rooms.front().identifier;
        workspace.refresh(TadsItemData("room", room_id(name)));
        workspace.set_start_room();
        workspace.refresh(TadsItemData("room", first));
        // The deletion asks a question, and the answer has to be in place before delete_selected
        // runs. The new starting room is set before this, so the story has another one when the
        // old room goes.
        prompter.answers = {true};
        workspace.delete_selected();
    }
    void add_object(const std::string& name, const std::string& description, const std::string& place,
                    int kind = 0, bool portable = true, bool openable = false, bool open = false) {
        // The kind and portable arguments change places between this method and object_values. An
        // int and a bool convert into each other silently, so a mix-up here would compile and make
        // the wrong sort of object. The uses below show the kinds: scenery passes 1 and containers
        // passes 2.
        dialogs.objects.push_back([=, this] {
            return object_values(project.rooms, name, description, room(place), portable, kind, openable, open);
        });
        workspace.add_object();
    }
};

// What the game says to the commands, one a line, until it ends.
std::string play(const fs::path& game, const std::vector<std::string>& commands) {
    // The engine runs in the game's own folder, so files it opens by a relative name are looked
    // for beside the game.
    platform::ProcessOptions options;
    options.working_folder = game.parent_path();
    platform::Process engine({(fs::path(QUILL_BINARY_DIR) / "engines" / "t3run").string(), game.string()},
                             options);
    // The whole walk is sent at once and not in step with the answers, so an answer can be matched
    // to its command only by its place in the output.
    std::string typed;
    for (const std::string& command : commands) typed += command + "\n";
    engine.write_stdin(typed);
    // Ends the input, which a story without an ending needs: the engine would otherwise wait for a
    // further command and the loop below would never see the end of its output.
    engine.close_stdin();
    std::string out;
    while (auto chunk = engine.read_stdout()) out += *chunk;
    // Waits only after the output has been read to its end. A child whose pipe is full blocks
    // while writing, and waiting for it first could then last forever.
    engine.wait();
    return out;
}

// What the compiler left behind. The code stays at -1 until the child has ended, so a result that
// was never filled in does not pass for a success.
struct Built {
    int code = -1;
    std::string output;
};

Built build(const fs::path& compiler, const TadsProject& project) {
    platform::ProcessOptions options;
    options.working_folder = project.root;
    // Errors and warnings may come on either stream; merged, they reach parse_t3make_output and
    // the failure messages as one text. With no input to read, the compiler cannot stop and wait
    // for a key.
    options.merge_stderr = true;
    options.stdin_from_null = true;
    // The -a option has everything compiled again, library included, so a warning cannot go unseen
    // because an object file was still up to date. The -f option names the project's makefile,
    // which must already be on disk.
    platform::Process child({compiler.string(), "-a", "-f", project.makefile_path().string()}, options);
    Built built;
    while (auto chunk = child.read_stdout()) built.output += *chunk;
    built.code = child.wait();
    return built;
}

// Builds the project, then plays the commands in the game it made, if any;
// in a thread of its own, so that projects build side by side.
std::future<std::pair<Built, std::string>> build_and_play(const fs::path& compiler, const TadsProject& project,
                                                          std::vector<std::string> commands) {
    // The policy std::launch::async starts the thread now; a deferred task would run only at
    // get(), one game after another. The compiler path and the project are captured by reference,
    // so both must outlive the future and stay unchanged meanwhile. The commands are moved in and
    // belong to the task.
    return std::async(std::launch::async, [&compiler, &project, commands = std::move(commands)] {
        Built built = build(compiler, project);
        std::string said =
            fs::is_regular_file(project.output_path()) ? play(project.output_path(), commands) : std::string();
        return std::make_pair(std::move(built), std::move(said));
    });
}

// "Maud's Café": the café game of an author's first evening, every kind of
// record, and the names authors type.
void write_cafe(Author& a) {
    // The texts are chosen to upset a generated TADS string. "<<" opens an embedded expression
    // there, the cellar's text ends in a single backslash that could escape the closing quote, and
    // the kitchen's holds double quotes. The walk expects the first two to appear exactly as
    // typed.
    a.add_room("Café Terrace", "Sun on the tables; a sign says <<open>>.");
    a.add_room("Wine Cellar", "Cool and dark\\");
    a.add_room("Kitchen", "Pots and \"pans\".");
    a.add_room("Class", "A room named like a keyword.");
    // Comes before the connections, doors and characters are made, because deleting the first room
    // shifts the position of every later one.
    a.start_in("Café Terrace");
    a.connect("Café Terrace", "north", "Kitchen");
    a.connect("Kitchen", "east", "Class");

    a.add_object("the old lamp", "Brass, and still warm.", "Wine Cellar");
    a.add_object("The Brass Key", "Small.", "Kitchen");
    // "self" and "nil" are keywords of the language, so as object names they must be given other
    // identifiers, or the story would not compile.
    a.add_object("self", "A mirror that calls itself so.", "Café Terrace", 1, false);
    a.add_object("nil", "An empty box.", "Class", 2, true, true, true);
    a.add_object("Zoë's tray\\", "Round.", "Kitchen", 3, false);

    // The key is chosen by its position plus one, because 0 stands for no key, as doors_and_rooms
    // passes it. Were the Brass Key second in the list, find_if would stop at 1 and the dialog
    // would get 2. The door starts locked, so the walk has to fetch the key, unlock the door and
    // open it before going down.
    a.dialogs.doors.push_back([&a] {
        return door_values(a.project.rooms, a.project.objects, "the cellar door", a.room("Café Terrace"),
                           Author::direction("down"), a.room("Wine Cellar"), Author::direction("up"), true,
                           1 + static_cast<int>(std::find_if(a.project.objects.begin(), a.project.objects.end(),
                                                             [](const TadsObject& o) { return o.name == "Brass Key"; }) -
                                                a.project.objects.begin()),
                           false);
    });
    a.workspace.add_door();

    a.dialogs.actors.push_back([&a] {
        return actor_values(a.project.rooms, "Maud", "Maud wipes a cup.", a.room("Café Terrace"), "\"Bonjour, dear!\"",
                            "Maud shrugs.");
    });
    a.workspace.add_actor();
    // The first number picks the character, Maud, and the second the way of asking: 0 answers
    // "ask" and 1, in the next topic, answers "tell". The walk asks about "coffee", so the word in
    // brackets has to work as a keyword by itself.
    a.dialogs.topics.push_back([&a] { return topic_values(a.project.actors, 0, 0, "crème (coffee)", "The crème is fresh."); });
    a.workspace.add_topic();
    a.dialogs.topics.push_back([&a] { return topic_values(a.project.actors, 0, 1, "the weather", "\"Rain, always.\""); });
    a.workspace.add_topic();

    a.dialogs.variables.push_back([] { return variable_values("lamp returned", false); });
    a.workspace.add_variable();
    // The workspace makes the identifier from the name, so it is read back here for the records
    // below that refer to the variable.
    const std::string returned = a.variable_id("lamp returned");

    a.dialogs.events.push_back([&a] { return event_values(a.project.variables, "Church bell", 2, "A church bell rings.", 0, 0); });
    a.workspace.add_event();

    const std::string lamp = a.object_id("old lamp");
    const std::string maud = a.actor_id("Maud");
    // One verb for each sort of target: none, an object and a character. The three are queued
    // together, and each add_verb below takes the next one.
    a.dialogs.verbs = {
        TadsVerb{.identifier = "sniffAir", .name = "Sniff the air", .command = "sniff café air",
                 .success_text = "Coffee and rain."},
        TadsVerb{.identifier = "polish", .name = "Polish", .command = "polish", .target_kind = "object",
                 .target_id = lamp, .success_text = "It gleams."},
        TadsVerb{.identifier = "hug", .name = "Hug", .command = "hug", .target_kind = "actor", .target_id = maud,
                 .success_text = "Maud laughs."},
    };
    for (int i = 0; i < 3; ++i) a.workspace.add_verb();
    a.dialogs.interactions = {
        TadsInteraction{.identifier = "smellKey", .name = "Smell the key", .action_type = "smell",
                        .object_id = a.object_id("Brass Key"), .success_text = "Brass and oil."},
        TadsInteraction{.identifier = "showLamp", .name = "Show the lamp", .action_type = "show_to",
                        .object_id = lamp, .target_id = maud, .success_text = "Maud nods at the lamp."},
    };
    a.workspace.add_interaction();
    a.workspace.add_interaction();
    // This rule is what ends the walk: giving the lamp sets the variable, and the ending "won"
    // waits for that variable. The variable therefore has to exist before the rule, and the rule
    // names it by identifier.
    a.dialogs.give_rules = {TadsGiveRule{.identifier = "giveLamp", .name = "Give the lamp", .object_id = lamp,
                                         .actor_id = maud, .success_text = "Maud takes the lamp. \"Merci!\"",
                                         .effect_variable = returned, .effect_operation = "set_true"}};
    a.workspace.add_give_rule();
    // Two endings with different triggers share one story. The second fires on entering the Class
    // room, which the walk avoids, so the expected win also shows that it does not fire by itself.
    a.dialogs.endings = {
        TadsEnding{.identifier = "won", .name = "Lamp home", .ending_type = "win", .message = "Maud beams.",
                   .trigger_kind = "variable", .trigger_target = returned},
        TadsEnding{.identifier = "lost", .name = "Lost in class", .ending_type = "loss",
                   .message = "You never leave.", .trigger_kind = "room", .trigger_target = a.room_id("Class")},
    };
    a.workspace.add_ending();
    a.workspace.add_ending();
}

// "Nil's Lab": keyword names, the interactions with a second participant, a
// variable that conditions a verb and a verb that ends the game.
void write_lab(Author& a) {
    a.add_room("Lab", "Benches.");
    a.add_room("Store", "Shelves of \\ notes.");
    a.start_in("Lab");
    a.connect("Lab", "east", "Store");
    // The jar is made open, so "put apple in jar" works without an "open" before it.
    a.add_object("a glass jar", "Clear.", "Lab", 2, false, true, true);
    a.add_object("the shelf", "Oak.", "Lab", 3, false);
    a.add_object("an apple", "Green.", "Lab");
    a.add_object("A book", "Thick.", "Store");
    a.add_object("the Class Notes", "Smudged.", "Store");
    a.dialogs.actors.push_back(
        [&a] { return actor_values(a.project.rooms, "Professor Nil", "He squints.", a.room("Lab"), "Hm?", "Hm."); });
    a.workspace.add_actor();
    a.dialogs.variables.push_back([] { return variable_values("jar filled", false); });
    a.workspace.add_variable();
    a.dialogs.variables.push_back([] { return variable_values("self", false); });
    a.workspace.add_variable();
    const std::string filled = a.variable_id("jar filled");
    // This ending is triggered by the variable named "self", which no record of this story sets.
    // It is reached through the verb below, which names the ending directly.
    a.dialogs.endings = {TadsEnding{.identifier = "rang", .name = "Rang", .ending_type = "win", .message = "Class dismissed.",
                                    .trigger_kind = "variable", .trigger_target = a.variable_id("self")}};
    a.workspace.add_ending();
    const std::string apple = a.object_id("apple");
    // The first interaction sets the variable that the verb "ring bell" is waiting for. The last
    // has a character in object_id, where the others have an object.
    a.dialogs.interactions = {
        TadsInteraction{.identifier = "fill", .name = "Fill the jar", .action_type = "put_in", .object_id = apple,
                        .target_id = a.object_id("glass jar"), .success_text = "The apple drops in.",
                        .effect_variable = filled, .effect_operation = "set_true"},
        TadsInteraction{.identifier = "shelve", .name = "Shelve", .action_type = "put_on",
                        .object_id = a.object_id("book"), .target_id = a.object_id("shelf"),
                        .success_text = "Shelved."},
        TadsInteraction{.identifier = "readNotes", .name = "Read the notes", .action_type = "read",
                        .object_id = a.object_id("Class Notes"), .success_text = "E = mc squared."},
        TadsInteraction{.identifier = "kissNil", .name = "Kiss", .action_type = "kiss",
                        .object_id = a.actor_id("Professor Nil"), .success_text = "He blushes."},
    };
    for (int i = 0; i < 4; ++i) a.workspace.add_interaction();
    // The walk types this command twice. The first time the variable is still false and the
    // failure text "Not yet." comes; after the apple is in the jar the same command says "Ding!"
    // and ends the game.
    a.dialogs.verbs = {TadsVerb{.identifier = "ring", .name = "Ring", .command = "ring bell",
                                .success_text = "Ding!", .failure_text = "Not yet.", .condition_variable = filled,
                                .ending_id = "rang"}};
    a.workspace.add_verb();
}

// "The Library Café": names whose identifiers the TADS library already has
// (an object, a macro, a property), a room named twice and a variable named
// by marks alone: the refused ones are told, the others numbered on.
void write_library(Author& a) {
    // The second room differs from the first only by case and a trailing blank, which still counts
    // as the same name, so it is refused and not numbered on. The third is kept: its name is free,
    // and only the identifier made from it, "north", is taken.
    a.add_room("Café Terrace", "Tables in the sun.");
    a.add_room("café terrace ", "The same terrace again.");
    a.add_room("North", "A room named like a library property.");
    a.start_in("Café Terrace");
    a.connect("Café Terrace", "north", "North");
    a.add_object("lib global", "A globe that spins.", "Café Terrace");
    a.add_object("location", "A map of somewhere.", "North");
    a.dialogs.actors.push_back([&a] {
        return actor_values(a.project.rooms, "g actor", "An actor of note.", a.room("North"), "\"Hello there.\"",
                            "The actor yawns.");
    });
    a.workspace.add_actor();
    // The name has no letter or digit to make an identifier of, so the command tells the author
    // and adds nothing; the variable after it is the only one the story ends up with.
    a.dialogs.variables.push_back([] { return variable_values("@#!", false); });
    a.workspace.add_variable();
    a.dialogs.variables.push_back([] { return variable_values("globe given", false); });
    a.workspace.add_variable();
    const std::string given = a.variable_id("globe given");
    const std::string actor = a.actor_id("g actor");
    a.dialogs.verbs = {TadsVerb{.identifier = "hug", .name = "Hug", .command = "hug", .target_kind = "actor",
                                .target_id = actor, .success_text = "The actor hugs you back."}};
    a.workspace.add_verb();
    // Uses the object and the character whose identifiers were numbered on, so the rule works in
    // the game only if it is bound to the new identifiers. The ending below needs it to have run.
    a.dialogs.give_rules = {TadsGiveRule{.identifier = "giveGlobe", .name = "Globe for the actor",
                                         .object_id = a.object_id("lib global"), .actor_id = actor,
                                         .success_text = "The actor spins the globe.", .effect_variable = given,
                                         .effect_operation = "set_true"}};
    a.workspace.add_give_rule();
    a.dialogs.endings = {TadsEnding{.identifier = "won", .name = "Globe home", .ending_type = "win",
                                    .message = "The café applauds.", .trigger_kind = "variable",
                                    .trigger_target = given}};
    a.workspace.add_ending();
}

// One story with what it must show: how it is written, the commands of its walk and the texts that
// have to appear.
struct Game {
    std::string what;
    std::function<void(Author&)> write;
    std::string title;
    std::string author;
    std::vector<std::string> walk;
    std::vector<std::string> said;  // each somewhere in what the game says
    // Left out, it means that the author must have been told nothing at all, which is checked for
    // the café and the lab.
    std::vector<std::string> refused = {};  // what the author was told, in order
};

TEST(TadsRealGame, MadeByCommandsBuildsCleanlyAndPlaysToItsEnd) {
    const auto tads3 = testing_support::shared_tool("tads3");
    // Without the shared compiler there is nothing to build with, so the test is skipped and not
    // failed.
    if (!tads3) GTEST_SKIP() << testing_support::shared_tool_missing("tads3");
    const fs::path compiler = *tads3 / "bin" / "t3make";
    const std::vector<Game> games{
        {"the café", write_cafe, "Maud's Café", "Zoë Hart",
         {"look", "ask maud about coffee", "tell maud about weather", "sniff café air", "hug maud", "north",
          "take key", "smell key", "south", "unlock door with key", "open door", "down", "look", "take lamp",
          "polish lamp", "up", "show lamp to maud", "give lamp to maud"},
         {"Café Terrace", "a sign says <<open>>.", "Bonjour, dear!", "The crème is fresh.", "Rain, always.",
          "A church bell rings.", "Coffee and rain.", "Maud laughs.", "Brass and oil.", "Cool and dark\\",
          "You see an old lamp here.", "It gleams.", "Maud nods at the lamp.", "Merci!", "Maud beams.",
          "YOU HAVE WON"}},
        {"the lab", write_lab, "Nil's Lab", "Ann O'Brien",
         {"ring bell", "take apple", "put apple in jar", "east", "take book", "read notes", "west",
          "put book on shelf", "kiss professor", "ring bell"},
         {"Not yet.", "The apple drops in.", "Shelves of \\ notes.", "E = mc squared.", "Shelved.", "He blushes.",
          "Ding!", "Class dismissed.", "YOU HAVE WON"}},
        {"the library's names", write_library, "The Library Café", "Lib Global",
         {"look", "take global", "x global", "north", "x location", "hug actor", "give global to actor"},
         {"Tables in the sun.", "A globe that spins.", "A map of somewhere.", "The actor hugs you back.",
          "The actor spins the globe.", "The café applauds.", "YOU HAVE WON"},
         {"There is already a room named 'Café Terrace'. Give this one another name.",
          "A variable name cannot hold \"@\", \"#\" or \"!\": use letters, digits and blanks."}},
    };
    testing_support::TempDir dir;
    std::vector<std::unique_ptr<Author>> authors;
    for (const Game& game : games) {
        authors.push_back(std::make_unique<Author>(dir.path(), game.title, game.author));
        game.write(*authors.back());
        std::vector<std::string> told;
        // Compares the messages in order. The question that start_in answers before its deletion
        // does not show up among them, or no story could expect an empty list.
        for (const auto& message : authors.back()->prompter.messages) told.push_back(message.text);
        EXPECT_EQ(told, game.refused) << game.what;
    }
    // The library's names were numbered on, the names kept for the player.
    const TadsProject& library = authors[2]->project;
    // Four rooms have come up by now: the one the project was made with, the terrace, its refused
    // double and North. The first is deleted and the double never added, which leaves two.
    EXPECT_EQ(library.rooms.size(), 2u);
    EXPECT_EQ(authors[2]->room_id("North"), "north2");
    EXPECT_EQ(authors[2]->object_id("lib global"), "libGlobal2");
    EXPECT_EQ(authors[2]->object_id("location"), "location2");
    EXPECT_EQ(authors[2]->actor_id("g actor"), "gActor2");
    EXPECT_EQ(library.variables.size(), 1u);
    // Built and played side by side.
    std::vector<std::future<std::pair<Built, std::string>>> runs;
    // Starts every game before the first result is asked for. A get() inside this loop would make
    // each build wait for the one before it.
    for (std::size_t i = 0; i < games.size(); ++i) {
        runs.push_back(build_and_play(compiler, authors[i]->project, games[i].walk));
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(games[i].what);
        const auto [built, said] = runs[i].get();
        EXPECT_EQ(built.code, 0) << built.output;
        // An exit code of 0 does not rule out warnings, so the output must also hold no message
        // that the parser recognises.
        EXPECT_TRUE(parse_t3make_output(built.output).empty()) << built.output;
        // Looks for each text anywhere in the output, so the order and the command that brought it
        // are not checked here. The test of names in roles further down cuts the answers apart for
        // that.
        for (const std::string& expected : games[i].said)
            EXPECT_NE(said.find(expected), std::string::npos) << expected << "\n" << said;
        // "a the " would show that a typed article stayed in the name and got a second one before
        // it. "&lt;" would show that the escape for a "<" reached the player as text.
        for (const char* unwanted : {"a the ", "&lt;", "You can't do that."})
            EXPECT_EQ(said.find(unwanted), std::string::npos) << unwanted << "\n" << said;
    }
}

}  // namespace
}  // namespace quill::creator_ui::tads

namespace quill::creator_ui::tads {
namespace {

// ---------------------------------------------------------------- every name in every role

// A name as the author types it, what the player types for it (the plain
// words first, with the marks the parser takes after), and the room heading
// it gives.
struct TypedName {
    std::string name;
    // The order counts: the walks use the first form for taking, opening and asking, and the last
    // one for examining. Only things goes through all of them.
    std::vector<std::string> typed;
    std::string heading;
};

const std::vector<TypedName>& typed_names() {
    // The list is static, so the reference handed out stays good for the lambdas that keep it. The
    // names mix what a parser splits or drops: "AC/DC" is typed with a blank, the curly apostrophe
    // in the tray's name as a straight one, and the dash between two words as a blank. The heading
    // gets a capital first letter, as in "Half-price ticket".
    static const std::vector<TypedName> names{
        {"Who's there?", {"who's there", "there", "who there"}, "Who's there?"},
        {"AC/DC", {"ac dc", "dc"}, "AC/DC"},
        {"Sword\u2014Broken", {"sword broken", "broken"}, "Sword\u2014Broken"},
        {"\u00be cup", {"cup"}, "\u00be cup"},
        {"Mr. Smith", {"mr smith", "mr. smith", "smith"}, "Mr. Smith"},
        {"Fish & Chips", {"fish & chips", "chips"}, "Fish & Chips"},
        {"7th heaven", {"7th heaven", "heaven"}, "7th heaven"},
        {"Room 1", {"room 1"}, "Room 1"},
        {"Zo\u00eb\u2019s tray", {"zo\u00eb's tray", "zo\u00eb tray", "tray"}, "Zo\u00eb\u2019s tray"},
        {"half-price ticket", {"half-price ticket"}, "Half-price ticket"},
        {"cr\u00e8me br\u00fbl\u00e9e", {"cr\u00e8me br\u00fbl\u00e9e"}, "Cr\u00e8me br\u00fbl\u00e9e"},
        {"O'Brien", {"o'brien"}, "O'Brien"},
        {"London, 1888", {"london 1888", "london"}, "London, 1888"},
    };
    return names;
}

// One command and what its answer must hold.
struct Step {
    std::string command;
    std::string expected;
};

// What the game answers to each command, the answers cut apart at the
// game's prompts (">" at the start of a line): the first is the opening text.
std::vector<std::string> answers(const std::string& said) {
    // The line break belongs to the mark, so a ">" inside a line does not cut an answer. The text
    // "Hi", "\n>One", "\n>Two" gives the parts "Hi", "One" and "Two".
    static const std::string PROMPT = "\n>";
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = said.find(PROMPT, start);
        // With no further prompt the rest of the text becomes the last part, so there is one part
        // more than there are prompts, and at least one in any case.
        parts.push_back(said.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + PROMPT.size();
    }
    return parts;
}

// A project of one role: the records made through the commands, the walk
// that names each of them as the player types it.
struct RoleGame {
    std::string role;
    std::function<void(Author&, std::vector<Step>&)> write;
};

// Counts from 1 for an index from 0. The full stop matters for the search: "Thing 1." is not found
// in "Thing 10.", whereas "Thing 1" would be, and the list is long enough for both to occur.
std::string numbered(const std::string& what, std::size_t i) { return what + " " + std::to_string(i + 1) + "."; }

// The names, once the author's story starts in a hall of its own.
const std::vector<TypedName>& in_a_hall(Author& a) {
    a.add_room("Hall", "A long hall.");
    // Leaves the hall as the only room, so that position 0 means the hall where characters places
    // its people.
    a.start_in("Hall");
    return typed_names();
}

void things(Author& a, std::vector<Step>& walk) {
    const auto& names = in_a_hall(a);
    // Everything lies in one room, so each typed form must single out its own thing among all the
    // others, and a parser that hesitates shows up as an unwanted "Which ".
    for (std::size_t i = 0; i < names.size(); ++i) a.add_object(names[i].name, numbered("Thing", i), "Hall");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Examines by every form before taking by the first. The numbered description proves that
        // the right thing was meant, which "Taken." alone would not.
        for (const std::string& typed : names[i].typed) walk.push_back({"x " + typed, numbered("Thing", i)});
        walk.push_back({"take " + names[i].typed.front(), "Taken."});
    }
}

// Scenery that a first-class interaction answers: its own text alone.
void scenery(Author& a, std::vector<Step>& walk) {
    const auto& names = in_a_hall(a);
    for (std::size_t i = 0; i < names.size(); ++i) {
        a.add_object(names[i].name, numbered("Fixed", i), "Hall", 1, false);
        // The object just added is the last in the list, so its identifier is read there and not
        // looked up by name. The action alternates, "take" for even positions and "push" for odd
        // ones, and the walk below repeats the same choice. Both are refused by the library for
        // fixed things, which is why the unwanted texts include "cannot take" and "cannot be
        // moved".
        a.dialogs.interactions.push_back(TadsInteraction{
            .identifier = "push", .name = "Push " + std::to_string(i), .action_type = i % 2 ? "push" : "take",
            .object_id = a.project.objects.back().identifier, .success_text = numbered("Swung round", i)});
        a.workspace.add_interaction();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        walk.push_back({"x " + names[i].typed.back(), numbered("Fixed", i)});
        walk.push_back({std::string(i % 2 ? "push " : "take ") + names[i].typed.front(), numbered("Swung round", i)});
    }
}

void containers(Author& a, std::vector<Step>& walk) {
    const auto& names = in_a_hall(a);
    // Closed at the start and openable, so "open" has something to do and answers "Opened.".
    for (std::size_t i = 0; i < names.size(); ++i)
        a.add_object(names[i].name, numbered("Box", i), "Hall", 2, false, true, false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        walk.push_back({"x " + names[i].typed.back(), numbered("Box", i)});
        walk.push_back({"open " + names[i].typed.front(), "Opened."});
    }
}

// Characters, each with a topic of its own name.
void characters(Author& a, std::vector<Step>& walk) {
    const auto& names = in_a_hall(a);
    for (std::size_t i = 0; i < names.size(); ++i) {
        a.dialogs.actors.push_back([&a, i, &names] {
            return actor_values(a.project.rooms, names[i].name, numbered("Person", i), 0, "Hello.", "Hm.");
        });
        a.workspace.add_actor();
        // The character just added is at position i, because one is made in each round and none is
        // skipped. A refused character would shift the later topics to the wrong person.
        const int position = static_cast<int>(i);
        a.dialogs.topics.push_back([&a, position, &names] {
            return topic_values(a.project.actors, position, 0, names[position].name, numbered("Topic", position));
        });
        a.workspace.add_topic();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        walk.push_back({"x " + names[i].typed.back(), numbered("Person", i)});
        // The same words name the person and the topic, so one command tests the name in both
        // roles, and the topic's number tells which one answered.
        walk.push_back({"ask " + names[i].typed.front() + " about " + names[i].typed.front(), numbered("Topic", i)});
        // Leaves the conversation with this character before the next one is examined and asked.
        walk.push_back({"bye", ""});
    }
}

// A chain of rooms named by the names, each behind a door of the same name.
void doors_and_rooms(Author& a, std::vector<Step>& walk) {
    a.add_room("Start", "The way north.");
    a.start_in("Start");
    const auto& names = typed_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        a.add_room(names[i].name, numbered("Room", i));
        // The room was added just before, so it is the last: in the first round Start is 0 and the
        // new room 1, and the door leads north from 0 to 1. Each later door joins the next pair,
        // which gives a straight chain to walk.
        a.dialogs.doors.push_back([&a, i, &names] {
            const int room = static_cast<int>(a.project.rooms.size()) - 1;
            return door_values(a.project.rooms, a.project.objects, names[i].name, room - 1,
                               Author::direction("north"), room, Author::direction("south"), false, 0, false);
        });
        a.workspace.add_door();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        walk.push_back({"x " + names[i].typed.back(), "It\u2019s closed."});
        walk.push_back({"open " + names[i].typed.front(), "Opened."});
        // Expects the heading directly above the description, so a heading with a wrong capital
        // fails too. For the tenth name this is "Half-price ticket", a line break and "Room 10.".
        // A door that did not open would stop the walk here, and the later steps would fail with
        // it.
        walk.push_back({"north", names[i].heading + "\n" + numbered("Room", i)});
    }
}

TEST(TadsRealGame, EveryNameInEveryRolePlaysByTheWordsThePlayerTypes) {
    const auto tads3 = testing_support::shared_tool("tads3");
    if (!tads3) GTEST_SKIP() << testing_support::shared_tool_missing("tads3");
    const fs::path compiler = *tads3 / "bin" / "t3make";
    const std::vector<RoleGame> games{
        {"thing", things}, {"scenery", scenery}, {"container", containers},
        {"character and topic", characters}, {"door and room", doors_and_rooms},
    };
    testing_support::TempDir dir;
    std::vector<std::unique_ptr<Author>> authors;
    // Sized beforehand so that walks, games and authors share one index.
    std::vector<std::vector<Step>> walks(games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        authors.push_back(std::make_unique<Author>(dir.path(), "Names as " + games[i].role, "Ann"));
        games[i].write(*authors.back(), walks[i]);
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(authors.back()->prompter.messages.empty())
            << games[i].role << ": " << authors.back()->prompter.messages.front().text;
    }
    // "Room 1" is numbered on as no other room could be read.
    EXPECT_EQ(authors[4]->room_id("Room 1"), "room1_2");

    std::vector<std::future<std::pair<Built, std::string>>> runs;
    for (std::size_t i = 0; i < games.size(); ++i) {
        std::vector<std::string> commands;
        for (const Step& step : walks[i]) commands.push_back(step.command);
        runs.push_back(build_and_play(compiler, authors[i]->project, std::move(commands)));
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(games[i].role);
        const auto [built, said] = runs[i].get();
        // Stops the test, since without a game there are no answers to compare. The other games
        // may still be running then: runs is declared after authors and compiler and so is
        // destroyed first, and the futures of std::async wait there for their threads, which use
        // both by reference.
        ASSERT_EQ(built.code, 0) << built.output;
        EXPECT_TRUE(parse_t3make_output(built.output).empty()) << built.output;
        const std::vector<std::string> parts = answers(said);
        // The opening text takes one part and each command one more, so a walk of three commands
        // needs at least four. This is what makes the index k + 1 below valid, and it catches a
        // game that stopped early.
        ASSERT_GT(parts.size(), walks[i].size()) << said;
        for (std::size_t k = 0; k < walks[i].size(); ++k) {
            const Step& step = walks[i][k];
            const std::string& answer = parts[k + 1];
            EXPECT_NE(answer.find(step.expected), std::string::npos)
                << "> " << step.command << "\n" << answer;
            // Looked for even where the expected text was found, since an answer can hold both.
            // Most are the parser's or library's refusals; "7Th" would show that capitals were put
            // after a digit.
            for (const char* unwanted : {"You see no", "doesn\u2019t know how", "Which ", "doesn\u2019t understand",
                                         "cannot be moved", "cannot take", "aren\u2019t allowed", "7Th"})
                EXPECT_EQ(answer.find(unwanted), std::string::npos) << "> " << step.command << "\n" << answer;
        }
    }
}

}  // namespace
}  // namespace quill::creator_ui::tads

namespace quill::creator_ui::tads {
namespace {

// Whether the check before a build passes the saved project and the real
// compiler builds it without an error or a warning; each failure reported.
bool builds_cleanly(const fs::path& compiler, const TadsProject& project) {
    // Two sources are judged here. The check works on text generated from the project in memory,
    // while the compiler reads the files on disk, so the project must have been saved as it is
    // now.
    bool clean = true;
    for (const PreflightIssue& issue :
         check_generated_project(project, generate_source(project), generate_makefile(project))) {
        // Warnings are passed over: they do not stand in the way of a build. An error is reported,
        // but the compiler still runs, so one failing run shows the findings of both.
        if (issue.severity != "error") continue;
        ADD_FAILURE() << issue.message;
        clean = false;
    }
    const Built built = build(compiler, project);
    EXPECT_EQ(built.code, 0) << built.output;
    EXPECT_TRUE(parse_t3make_output(built.output).empty()) << built.output;
    // The result is returned as well as reported, so a caller can stop before it plays a game that
    // was not built.
    return clean && built.code == 0 && parse_t3make_output(built.output).empty();
}

// A project as the last version saved it, its identifiers made from the
// names with no look at the library's: a room "north", an object
// "libGlobal" and a character "gActor", each named by what refers to it.
TadsProject last_versions_project(const fs::path& parent) {
    TadsProject project = create_tads_project(parent, "Old Names", "Ann");
    TadsRoom terrace{.identifier = "terrace", .name = "Terrace", .description = "Tables in the sun."};
    // The first "north" is the direction and the second the identifier of a room. Renumbering has
    // to change only the second, which the test checks on this exit.
    terrace.exits.set("north", "north");
    TadsRoom north{.identifier = "north", .name = "North", .description = "A cold room."};
    north.exits.set("south", "terrace");
    // Replaces the room the project was made with, so the start room must be named anew on the
    // next line.
    project.rooms = {terrace, north};
    project.start_room = "north";
    project.objects = {TadsObject{.identifier = "libGlobal", .name = "lib global", .description = "A globe that spins.",
                                  .location = "north"}};
    project.actors = {TadsActor{.identifier = "gActor", .name = "g actor", .description = "An actor of note.",
                                .location = "terrace", .greeting = "\"Hello there.\""}};
    project.topics = {TadsTopic{.identifier = "gActorAskGlobe", .actor_id = "gActor", .keywords = "globe",
                                .response = "\"Spin it for me.\""}};
    project.variables = {TadsVariable{.identifier = "globeGiven", .name = "globe given"}};
    project.verbs = {TadsVerb{.identifier = "hug", .name = "Hug", .command = "hug", .target_kind = "actor",
                              .target_id = "gActor", .success_text = "The actor hugs you back."}};
    project.interactions = {TadsInteraction{.identifier = "smellGlobe", .name = "Smell the globe",
                                            .action_type = "smell", .object_id = "libGlobal",
                                            .success_text = "Dust and varnish."}};
    project.give_rules = {TadsGiveRule{.identifier = "giveGlobe", .name = "Globe for the actor",
                                       .object_id = "libGlobal", .actor_id = "gActor",
                                       .success_text = "The actor spins the globe.", .effect_variable = "globeGiven",
                                       .effect_operation = "set_true"}};
    project.endings = {TadsEnding{.identifier = "won", .name = "Globe home", .ending_type = "win",
                                  .message = "The café applauds.", .trigger_kind = "variable",
                                  .trigger_target = "globeGiven"}};
    // Saved directly and not through the workspace's commands, which would have numbered the
    // identifiers on and left nothing to repair.
    save_tads_project(project);
    return project;
}

TEST(TadsRealGame, AProjectOfTheLastVersionWithTheLibrarysNamesOpensBuildsAndPlays) {
    const auto tads3 = testing_support::shared_tool("tads3");
    if (!tads3) GTEST_SKIP() << testing_support::shared_tool_missing("tads3");
    testing_support::TempDir dir;
    // Keeps only the folder: the project is read again from disk below, as when an author opens
    // it.
    const fs::path root = last_versions_project(dir.path()).root;

    ScriptedPrompter prompter;
    TypedDialogs dialogs;
    QuietView view;
    TadsWorkspace workspace(open_tads_project(root), prompter, dialogs, view);
    workspace.refresh();
    // Must run before anything is built. It changes the project, saves it and tells the author
    // once, in a single message for all three items.
    workspace.renumber_library_identifiers();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "Items of this project had identifiers that the TADS library uses, which the story could not be built "
              "with: north is now north2, libGlobal is now libGlobal2, and gActor is now gActor2. Everything that "
              "named them follows; nothing was removed.");

    // Saved so: opened again, nothing more to tell.
    const TadsProject reopened = open_tads_project(root);
    EXPECT_EQ(reopened.start_room, "north2");
    EXPECT_EQ(reopened.rooms.size(), 2u);
    // The exit is still found under the direction "north", while the room it leads to has the new
    // identifier.
    EXPECT_EQ(*reopened.rooms[0].exits.find("north"), "north2");
    EXPECT_EQ(reopened.objects.at(0).location, "north2");
    EXPECT_EQ(reopened.topics.at(0).actor_id, "gActor2");
    EXPECT_EQ(reopened.give_rules.at(0).object_id, "libGlobal2");
    EXPECT_EQ(reopened.endings.size(), 1u);
    // The function changes the project it is given, so it gets a copy and reopened stays as it was
    // read. An empty result means that no identifier was left to renumber, so a second opening
    // tells the author nothing.
    TadsProject again = reopened;
    EXPECT_TRUE(renumber_library_identifiers(again).empty());
    // An assertion, because the play below needs the game file that this build makes.
    ASSERT_TRUE(builds_cleanly(*tads3 / "bin" / "t3make", reopened));
    // The story starts in the renumbered room, so "A cold room." comes before any command. Going
    // south uses an exit, and the last command runs the give rule on a renumbered object and
    // character, which sets the variable and brings the ending.
    const std::string said = play(reopened.output_path(), {"take global", "smell global", "south", "hug actor",
                                                          "ask actor about globe", "give global to actor"});
    for (const char* expected : {"A cold room.", "Dust and varnish.", "The actor hugs you back.", "Spin it for me.",
                                 "The actor spins the globe.", "The café applauds.", "YOU HAVE WON"})
        EXPECT_NE(said.find(expected), std::string::npos) << expected << "\n" << said;
}

}  // namespace
}  // namespace quill::creator_ui::tads

namespace quill::creator_ui::tads {
namespace {

// The project the creator's benchmarks time, at their largest size, is one
// the real t3make builds: what they measure is a story an author could make.
TEST(TadsRealGame, TheBenchmarksProjectBuilds) {
    const auto tads3 = testing_support::shared_tool("tads3");
    if (!tads3) GTEST_SKIP() << testing_support::shared_tool_missing("tads3");
    testing_support::TempDir dir;
    TadsProject project = bench::tads_rooms(4000);
    // The generated project gets a folder of its own inside the temporary one before it is saved,
    // as the save writes under root and the compiler then runs there.
    project.root = dir.path() / "Bench.tads3";
    save_tads_project(project);
    EXPECT_TRUE(builds_cleanly(*tads3 / "bin" / "t3make", project));
}

}  // namespace
}  // namespace quill::creator_ui::tads
