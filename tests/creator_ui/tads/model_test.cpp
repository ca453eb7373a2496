// The TADS project records: their stored form, defaults, equality, derived
// paths, time stamps and look-ups.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "creator_ui/tads/model.h"
#include "support/refusal.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::refusal;

// The ordered JSON type keeps members as they were written; the plain one would sort them by key
// and hide mistakes in field order.
ordered_json parse(const char* text) { return ordered_json::parse(text); }

// Wraps the reading in a callable instead of doing it at once, so that the refusal arises inside
// refusal() and not while the table of cases is being built. Only the pointer is captured, so the
// text must outlive the callable; string literals do.
template <class Record>
std::function<void()> build(const char* json) {
    return [json] { record_from_json<Record>(parse(json)); };
}

// Types are strict: "yes" and 1 are no booleans, and "3" and true are no numbers. Numbers must
// also fit: 3000000000 is above 2147483647, the largest 32-bit int, and -1e300 has to be refused
// before it is converted, because casting a double that far out of range is undefined in C++. The
// messages are compared whole, so a change of wording must be made here too.
TEST(TadsRecords, StoredFormRefusalsNameTheKindAndTheField) {
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {build<TadsTopic>(R"({"identifier":"t","name":"n","actor_id":"a","keywords":"k","response":"r"})"),
         "A TadsTopic has no field \"name\"."},
        {build<TadsRoom>(R"({"identifier":"hall"})"), "A TadsRoom needs the field \"name\"."},
        {build<TadsRoom>(R"({"name":"Hall"})"), "A TadsRoom needs the field \"identifier\"."},
        {build<TadsObject>(R"({"identifier":"o","name":"O","portable":"yes"})"),
         "The TadsObject field \"portable\" must be true or false, but it holds a text."},
        {build<TadsObject>(R"({"identifier":"o","name":"O","portable":1})"),
         "The TadsObject field \"portable\" must be true or false, but it holds a number."},
        {build<TadsVariable>(R"({"identifier":"v","name":null})"),
         "The TadsVariable field \"name\" must be a text, but it holds null."},
        {build<TadsEvent>(R"({"identifier":"e","name":"E","turns":"3"})"),
         "The TadsEvent field \"turns\" must be a whole number, but it holds a text."},
        {build<TadsEvent>(R"({"identifier":"e","name":"E","turns":true})"),
         "The TadsEvent field \"turns\" must be a whole number, but it holds true or false."},
        {build<TadsEvent>(R"({"identifier":"e","name":"E","turns":3000000000})"),
         "The TadsEvent field \"turns\" holds a number too far from zero for a whole number."},
        {build<TadsEvent>(R"({"identifier":"e","name":"E","turns":-1e300})"),
         "The TadsEvent field \"turns\" holds a number too far from zero for a whole number."},
        {build<TadsRoom>(R"({"identifier":"h","name":"H","exits":["north"]})"),
         "The TadsRoom field \"exits\" must be an object of texts, but it holds a list."},
        {build<TadsRoom>(R"({"identifier":"h","name":"H","exits":{"north":"x","south":7}})"),
         "The TadsRoom field \"exits\" must hold only texts, but \"south\" holds a number."},
        {build<TadsDoor>(R"(["d"])"), "A TadsDoor must be stored as a JSON object, not as a list."},
        // An unknown member is named even when a required field is missing too.
        {build<TadsEnding>(R"({"identifier":"e","colour":"red"})"), "A TadsEnding has no field \"colour\"."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.call), c.message);
}

// A fraction is accepted and loses its decimals, and the sign shows the direction: -2.9 gives -2,
// where rounding down would give -3, and -0.5 gives 0.
TEST(TadsRecords, WholeNumbersAreCutTowardZero) {
    // The list type is spelled out because a range-for can't deduce one from nested braces.
    for (auto [json, turns] : std::initializer_list<std::pair<const char*, int>>{
             {R"({"identifier":"e","name":"E","turns":2.9})", 2},
             {R"({"identifier":"e","name":"E","turns":-2.9})", -2},
             {R"({"identifier":"e","name":"E","turns":-0.5})", 0},
             {R"({"identifier":"e","name":"E","turns":7})", 7},
         }) {
        EXPECT_EQ(record_from_json<TadsEvent>(parse(json)).turns, turns) << json;
    }
}

TEST(TadsRecords, MissingOptionalFieldsTakeTheirDefaults) {
    // Comparing whole records also catches a default that changes in a field nobody thought to
    // check singly.
    EXPECT_EQ(record_from_json<TadsObject>(parse(R"({"identifier":"lamp","name":"Lamp"})")),
              (TadsObject{.identifier = "lamp",
                          .name = "Lamp",
                          .description = "You see nothing special about it.",
                          .location = "",
                          .portable = true,
                          .object_kind = "thing",
                          .openable = false,
                          .initially_open = false}));
    // Projects stored without these fields are read with these values, so changing a default
    // changes what such a file means.
    const auto verb = record_from_json<TadsVerb>(parse(R"({"identifier":"v","name":"V","command":"xyzzy"})"));
    EXPECT_EQ(verb.target_kind, "none");
    EXPECT_EQ(verb.success_text, "Done.");
    EXPECT_EQ(verb.failure_text, "You can't do that.");
    EXPECT_TRUE(verb.condition_value);
    EXPECT_EQ(verb.effect_operation, "none");
    const auto ending =
        record_from_json<TadsEnding>(parse(R"({"identifier":"e","name":"E","ending_type":"win","message":"M"})"));
    EXPECT_EQ(ending.trigger_kind, "room");
    EXPECT_TRUE(ending.trigger_value);
}

// Two orders matter in the stored text: the fields follow the record's own order, and exits follow
// the order in which they were first set.
TEST(TadsRecords, StoredFormKeepsFieldOrderAndRoundTrips) {
    TadsRoom room{.identifier = "hall", .name = "Hall", .description = "Big."};
    room.exits.set("south", "porch");
    room.exits.set("north", "kitchen");
    room.exits.set("east", "study");
    room.exits.set("north", "larder");  // a replaced value keeps its place

    // An indent of -1 gives the compact form on one line, which lets the whole text be compared at
    // once.
    const std::string stored = dump_json(record_to_json(room), -1);
    EXPECT_EQ(stored,
              R"({"identifier":"hall","name":"Hall","description":"Big.",)"
              R"("exits":{"south":"porch","north":"larder","east":"study"}})");
    const TadsRoom back = record_from_json<TadsRoom>(ordered_json::parse(stored));
    EXPECT_EQ(back, room);
    // Equality of exits ignores their order, so the check above would pass even if reading had
    // shuffled them. The directions are collected here to test the order itself.
    std::vector<std::string> order;
    for (const auto& [direction, destination] : back.exits) order.push_back(direction);
    EXPECT_EQ(order, (std::vector<std::string>{"south", "north", "east"}));

    TadsInteraction item{.identifier = "i", .name = "I", .action_type = "put_in", .object_id = "coin"};
    // The default is true, so a reader or writer that dropped this field would return an unequal
    // record.
    item.condition_value = false;
    item.ending_id = "end";
    EXPECT_EQ(record_from_json<TadsInteraction>(record_to_json(item)), item);
    EXPECT_EQ(record_to_json(item).begin().key(), "identifier");
    // A negative number of turns comes back unchanged: the stored form doesn't limit the value to
    // what makes sense in a game.
    TadsEvent event{.identifier = "e", .name = "E", .turns = -4, .once_only = false};
    EXPECT_EQ(record_from_json<TadsEvent>(record_to_json(event)), event);
}

// A door that differs in a single flag is already unequal. Exits compare as a map from direction
// to destination, whatever order they were added in.
TEST(TadsRecords, EqualityComparesEveryFieldAndExitsByKey) {
    TadsDoor door{.identifier = "d", .name = "D", .room_a = "a", .direction_a = "north", .room_b = "b",
                  .direction_b = "south"};
    TadsDoor other = door;
    EXPECT_EQ(door, other);
    other.locked = true;
    EXPECT_NE(door, other);

    TadsRoom a{.identifier = "r", .name = "R"};
    TadsRoom b = a;
    a.exits = {{"north", "x"}, {"up", "y"}};
    b.exits = {{"up", "y"}, {"north", "x"}};
    EXPECT_EQ(a, b) << "the same exits in another order";
    // The same directions with one other destination must differ; the next step restores it, so
    // that the extra "down" exit is then the only difference.
    b.exits.set("up", "z");
    EXPECT_NE(a, b);
    b.exits.set("up", "y");
    b.exits.set("down", "y");
    EXPECT_NE(a, b);
    // Erasing says whether the direction was there, so the second call answers false and changes
    // nothing. Afterwards the two rooms are equal again.
    EXPECT_TRUE(b.exits.erase("down"));
    EXPECT_FALSE(b.exits.erase("down"));
    EXPECT_EQ(a, b);
}

// Each record and project owns its lists, so filling one must leave another untouched, whether the
// container is a room's exits or a project's record list.
TEST(TadsRecords, DefaultContainersAreNeverShared) {
    TadsRoom first{.identifier = "a", .name = "A"};
    TadsRoom second{.identifier = "b", .name = "B"};
    first.exits.set("north", "b");
    EXPECT_TRUE(second.exits.empty());

    TadsProject one("/p/one", "One");
    TadsProject two("/p/two", "Two");
    one.rooms.push_back(first);
    one.endings.push_back({.identifier = "e", .name = "E", .ending_type = "win", .message = "M"});
    EXPECT_TRUE(two.rooms.empty());
    EXPECT_TRUE(two.endings.empty());
}

// A new project gets its time stamps even when no clock is passed in.
TEST(TadsProjectModel, NewProjectDefaults) {
    TadsProject project("/stories/cave.tads3", "Cave");
    EXPECT_EQ(project.start_room, "startingRoom");
    // The version is pinned both in a new project and in the constant, so raising it means
    // changing both lines on purpose.
    EXPECT_EQ(project.format_version, 9);
    EXPECT_EQ(TADS_PROJECT_FORMAT_VERSION, 9);
    EXPECT_EQ(project.author, "");
    EXPECT_FALSE(project.created.empty());
    EXPECT_FALSE(project.modified.empty());
}

// Characters are replaced one for one, not as a run: "***" becomes three underscores. Blanks at
// the ends are dropped while a tab inside becomes an underscore, and a title with nothing left
// falls back to "game". A byte that isn't valid UTF-8 also turns into one underscore. The no-break
// space case is split into two literals because C and a are hex digits and would be read as part
// of the \xA0 escape.
TEST(TadsProjectModel, SafeTitle) {
    struct Case {
        const char* title;
        const char* safe;
    } cases[] = {
        {"", "game"},
        {"   ", "game"},
        {"***", "___"},
        {"  The Cave  ", "The Cave"},
        {"a/b:c\td!e", "a_b_c_d_e"},
        {"_under_ -dash-", "_under_ -dash-"},
        {"Crème Brûlée", "Crème Brûlée"},
        {"Город 42", "Город 42"},
        {"东京 ٣ Ⅻ ²", "东京 ٣ Ⅻ ²"},  // letters and numbers of every script
        {" ?Why? ", "_Why_"},
        {"\xC2\xA0" "Cave", "_Cave"},  // a no-break space is no blank
        {"bad\xFF byte", "bad_ byte"},
    };
    for (const auto& c : cases) {
        TadsProject project("/p", c.title);
        EXPECT_EQ(project.safe_title(), c.safe) << c.title;
    }
}

// Paths are worked out from root and title at each call and not kept, so editing either field is
// enough to move them. Only the output file's name depends on the title; the other names are fixed
// below the root.
TEST(TadsProjectModel, PathsFollowRootAndTitleAtEveryUse) {
    TadsProject project("/stories/cave.tads3", "The Cave");
    EXPECT_EQ(project.metadata_path(), "/stories/cave.tads3/quill-tads-project.json");
    EXPECT_EQ(project.source_path(), "/stories/cave.tads3/story.t");
    EXPECT_EQ(project.makefile_path(), "/stories/cave.tads3/makefile.t3m");
    EXPECT_EQ(project.build_directory(), "/stories/cave.tads3/Build");
    EXPECT_EQ(project.object_directory(), "/stories/cave.tads3/Build/obj");
    EXPECT_EQ(project.symbol_directory(), "/stories/cave.tads3/Build/sym");
    EXPECT_EQ(project.release_directory(), "/stories/cave.tads3/Release");
    EXPECT_EQ(project.output_path(), "/stories/cave.tads3/Build/The Cave.t3");

    // The colon can't stay in the file name, so the path uses the safe title, "Dark_ Part 2",
    // while the title itself keeps it.
    project.title = "Dark: Part 2";
    EXPECT_EQ(project.output_path(), "/stories/cave.tads3/Build/Dark_ Part 2.t3");
    project.root = "/elsewhere";
    EXPECT_EQ(project.output_path(), "/elsewhere/Build/Dark_ Part 2.t3");
    EXPECT_EQ(project.symbol_directory(), "/elsewhere/Build/sym");
}

// A clock that returns the given instants one after another.
struct ScriptedClock {
    std::vector<time::Clock::time_point> instants;
    std::size_t next = 0;
    // The returned callable points back at this object, so the object must outlive it. Callables
    // from several calls share one position in the list and go on where the last reading stopped.
    TadsClock clock() {
        // Bounds are checked by at(), so a reading beyond the scripted ones throws instead of
        // passing unnoticed.
        return [this] { return instants.at(next++); };
    }
};

// Makes an instant from seconds since the Unix epoch plus microseconds. The cast is needed because
// the clock's own tick differs between platforms and a sum in microseconds need not convert to it
// implicitly.
time::Clock::time_point at(long long seconds, long long micros = 0) {
    return time::Clock::time_point(std::chrono::duration_cast<time::Clock::duration>(
        std::chrono::seconds(seconds) + std::chrono::microseconds(micros)));
}

// The constructor reads the clock twice, so created gets 250 microseconds and modified 251; one
// shared reading or the reverse order would fail. The second 1700000000 is 22:13:20 UTC on that
// day, and 100 seconds later it is 22:15:00.
TEST(TadsProjectModel, StampsReadTheClockCreatedFirst) {
    ScriptedClock clock{{at(1700000000, 250), at(1700000000, 251), at(1700000100)}};
    TadsProject project("/p", "T", clock.clock());
    EXPECT_EQ(project.created, "2023-11-14T22:13:20.000250+00:00");
    EXPECT_EQ(project.modified, "2023-11-14T22:13:20.000251+00:00");

    // This takes the third and last instant, since both callables advance the same script. Only
    // modified may change.
    project.touch(clock.clock());
    EXPECT_EQ(project.modified, "2023-11-14T22:15:00+00:00") << "a whole second has no fraction";
    EXPECT_EQ(project.created, "2023-11-14T22:13:20.000250+00:00");
    EXPECT_EQ(project.title, "T");

    TadsProject real("/p", "T");
    const std::string before = real.modified;
    real.touch();
    // Comparing the stamps as text works because they share one layout from year down to fraction.
    // A whole second has no fraction, but its "+" sorts before the "." of a later stamp in that
    // second. Equal stamps are allowed, as both readings can fall on the same instant.
    EXPECT_GE(real.modified, before);
}

// Each look-up searches one list and returns a pointer to the record held there, or null when
// nothing matches exactly. Duplicate identifiers are not refused at this level; the first record
// wins.
TEST(TadsProjectModel, LookUpsAnswerTheHeldRecordByExactIdentifier) {
    TadsProject project("/p", "T");
    project.rooms = {{.identifier = "hall", .name = "First hall"}, {.identifier = "hall", .name = "Second hall"}};
    project.objects = {{.identifier = "lamp", .name = "Lamp"}, {.identifier = "HALL", .name = "Sign"}};
    project.variables = {{.identifier = "doorOpen", .name = "Door open"}};
    project.endings = {{.identifier = "won", .name = "Won", .ending_type = "win", .message = "Yes"}};

    // Stops the test here if the room isn't found, since the next line reads through the pointer.
    ASSERT_NE(project.room_by_id("hall"), nullptr);
    EXPECT_EQ(project.room_by_id("hall")->name, "First hall") << "the first of two in list order";
    EXPECT_EQ(project.room_by_id("Hall"), nullptr) << "letter case counts";
    EXPECT_EQ(project.room_by_id("hall "), nullptr) << "nothing is trimmed";
    EXPECT_EQ(project.room_by_id("lamp"), nullptr) << "only its own list";
    EXPECT_EQ(project.object_by_id("HALL")->name, "Sign");
    EXPECT_EQ(project.actor_by_id("hall"), nullptr);
    EXPECT_EQ(project.ending_by_id("won")->message, "Yes");

    // Setting an exit doesn't check its destination: "lamp" is an object here, not a room. The
    // pointer leads into the project's vector, so it must not be kept across a change that adds or
    // removes rooms.
    project.room_by_id("hall")->exits.set("north", "lamp");
    project.variable_by_id("doorOpen")->initial_value = true;
    EXPECT_EQ(*project.rooms[0].exits.find("north"), "lamp") << "the look-up edits the project in place";
    EXPECT_TRUE(project.variables[0].initial_value);

    // Through a const project the look-up must give the address of the same stored record, not of
    // a copy. A project without give rules answers null.
    const TadsProject& read_only = project;
    EXPECT_EQ(read_only.room_by_id("hall"), &project.rooms[0]);
    EXPECT_EQ(read_only.give_rule_by_id("hall"), nullptr);
}

}  // namespace
}  // namespace quill::creator_ui::tads
