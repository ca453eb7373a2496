// The TADS object, character, topic, door and timed event dialogs and the
// build results, built over a shown owner: their presets, what values()
// reads back through the controls, their names, and OK refusing bad
// entries over the open dialog.
#include "creator_ui/tads/build_results.h"
#include "creator_ui/tads/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "creator_ui/tads/item_entries.h"
#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"
#include "support/refusal.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::refusal;

// Adds nothing to its base beyond the suite name. The tests take `owner` from the base and pass it
// as the parent of the dialogs they build, so a dialog test here has to use this fixture with
// TEST_F, not plain TEST.
class TadsItemDialogs : public testing_support::OwnerFrameTest {};

// Values are compared as UTF-8 bytes, so an expected literal with characters outside ASCII, such
// as the "…" response in the topic table, matches without any conversion in the tests.
std::string text_of(wxTextCtrl* field) { return field->GetValue().utf8_string(); }
std::string name_of(wxWindow* window) { return window->GetName().utf8_string(); }

// Takes the read-only item interface that wxWidgets list controls share, so one helper serves the
// room, character, kind, direction, key and variable lists. A control without entries gives an
// empty vector, which is what the rows without rooms or characters expect.
std::vector<std::string> entries_of(wxItemContainerImmutable* control) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < control->GetCount(); ++i) entries.push_back(control->GetString(i).utf8_string());
    return entries;
}

// The dialog's labels, in their order: their texts, and those named by their own text.
std::vector<wxStaticText*> static_labels(wxWindow& dialog) {
    // Looks exactly two levels down: the dialog's children, then their children. A label placed
    // directly on the dialog, or nested one panel deeper, would not be found and the label checks
    // would fail. The cast drops fields, check boxes and buttons.
    std::vector<wxStaticText*> labels;
    for (wxWindow* panel : dialog.GetChildren())
        for (wxWindow* child : panel->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child)) labels.push_back(label);
    return labels;
}
// Reads the label as it was set, so a mnemonic ampersand added to a dialog's label would show up
// in the text and need the expected lists changed too.
std::vector<std::string> label_texts(wxWindow& dialog) {
    std::vector<std::string> texts;
    for (wxStaticText* label : static_labels(dialog)) texts.push_back(label->GetLabel().utf8_string());
    return texts;
}
// A wxStaticText that is given no name does not take its text as its name, so an empty result
// means no label was named by its own text. The character dialog is the one tested here that
// expects a filled list; the object, topic, door and event dialogs expect none.
std::vector<std::string> self_named_labels(wxWindow& dialog) {
    std::vector<std::string> named;
    for (wxStaticText* label : static_labels(dialog))
        if (name_of(label) == label->GetLabel().utf8_string()) named.push_back(name_of(label));
    return named;
}

// Lets the last column of a table hold either kind of result: a record written out in braces, or a
// bare string literal, which becomes the const char* alternative.
template <class Record>
using Outcome = std::variant<Record, const char*>;  // the record, or the refusal

// Chooses the check by what the row holds. For a record it calls values() twice, so a values()
// that altered a control or the dialog's state while reading would show as a difference. For a
// text it expects values() to refuse with that message. The dialog is taken as const, so values()
// has to stay a const method.
template <class Dialog, class Record>
void expect_outcome(const Dialog& dialog, const Outcome<Record>& expected) {
    if (const auto* record = std::get_if<Record>(&expected)) {
        EXPECT_EQ(dialog.values(), *record);
        EXPECT_EQ(dialog.values(), *record) << "reading again gives the same";
    } else {
        EXPECT_EQ(refusal([&] { dialog.values(); }), std::get<const char*>(expected));
    }
}

// Rows below refer to these rooms by position: 0 is hall, 1 is kitchen, 2 is cellar. Reordering
// them breaks the expected selections in the object, character and door tables. The first string
// is the identifier that goes into records, the second the name shown in the lists.
const std::vector<TadsRoom> ROOMS{{"hall", "Hall"}, {"kitchen", "Kitchen"}, {"cellar", "Cellar"}};
// Entries 0 and 2 carry the same identifier under different names. A preset of "hall" therefore
// has two matches, and the rows expect the first one, position 0, to be selected.
const std::vector<TadsRoom> SHARED{{"hall", "Hall"}, {"yard", "Yard"}, {"hall", "Great hall"}};

// For each row the dialog is built with the presets, its opening state is checked, `enter` plays
// the user's changes, and values() is compared with the expected record or refusal. A dialog built
// with the owner and rooms alone then shows the constructor's defaults, names and labels.
TEST_F(TadsItemDialogs, ObjectReadsItsFieldsBackAsTheRecord) {
    // The initial values let a row name just the presets it is about, through designated
    // initialisers. They agree with what a dialog built without these arguments shows: portable
    // ticked, the first type, and both container boxes clear.
    struct Presets {
        std::string name{}, description{}, location{};
        bool portable = true;
        std::string kind = "thing";
        bool openable = false, initially_open = false;
    };
    // The blank name is refused before the lack of rooms: with neither, the message is about the
    // name. The identifier comes from the trimmed name: "Brass lamp" gives brassLamp, "3 coins"
    // gives thing3Coins because an identifier can't begin with a digit, and "?!" leaves nothing to
    // use and gives thing.
    const struct {
        const char* what;
        std::vector<TadsRoom> rooms;
        Presets presets;
        // Positions expected on opening, before `enter` runs. A location that matches no room
        // identifier exactly falls back to 0: "attic" is unknown and "Kitchen" differs from
        // "kitchen" in case, so both open on Hall and read back as hall. An unknown kind likewise
        // opens as Thing. With no rooms there is nothing to select, hence wxNOT_FOUND.
        int room_shown, kind_shown;
        std::function<void(TadsObjectDialog&)> enter;
        Outcome<TadsObject> expected;
    } cases[] = {
        {"no rooms", {}, {}, wxNOT_FOUND, 0, [](auto& d) { d.name->SetValue("Lamp"); },
         "Create a room before adding an object."},
        {"no rooms and a blank name", {}, {}, wxNOT_FOUND, 0, [](auto& d) { d.name->SetValue("   "); },
         "Enter an object name."},
        {"blanks round the name", ROOMS, {}, 0, 0, [](auto& d) { d.name->SetValue("  Brass lamp  "); },
         TadsObject{"brassLamp", "Brass lamp", "You see nothing special about it.", "hall"}},
        {"punctuation only", ROOMS, {}, 0, 0, [](auto& d) { d.name->SetValue("?!"); },
         TadsObject{"thing", "?!", "You see nothing special about it.", "hall"}},
        {"a name that begins with a digit", ROOMS, {.location = "cellar"}, 2, 0,
         [](auto& d) { d.name->SetValue("3 coins"); },
         TadsObject{"thing3Coins", "3 coins", "You see nothing special about it.", "cellar"}},
        {"an unknown kind and room", ROOMS, {.name = "Cart", .location = "attic", .kind = "vehicle"}, 0, 0,
         [](auto&) {}, TadsObject{"cart", "Cart", "You see nothing special about it.", "hall", true, "thing"}},
        {"a room differing in case", ROOMS, {.name = "Cart", .location = "Kitchen"}, 0, 0, [](auto&) {},
         TadsObject{"cart", "Cart", "You see nothing special about it.", "hall"}},
        {"an identifier two rooms share", SHARED, {.name = "Rug", .location = "hall"}, 0, 0,
         [](auto& d) { d.location->SetSelection(2); },
         TadsObject{"rug", "Rug", "You see nothing special about it.", "hall"}},
        {"container boxes on a thing", ROOMS, {.name = "Jar"}, 0, 0,
         [](auto& d) {
             // The container boxes are read back whatever the type is: the record keeps both flags
             // as true although the kind is "thing". The supporter row shows the same for flags
             // that come in as presets.
             d.openable->SetValue(true);
             d.initially_open->SetValue(true);
             d.portable->SetValue(false);
         },
         TadsObject{"jar", "Jar", "You see nothing special about it.", "hall", false, "thing", true, true}},
        {"container boxes on a supporter", ROOMS, {.name = "Shelf", .kind = "supporter", .openable = true,
                                                   .initially_open = true}, 0, 3, [](auto&) {},
         TadsObject{"shelf", "Shelf", "You see nothing special about it.", "hall", true, "supporter", true, true}},
        {"the type changed, the description trimmed", ROOMS,
         {.name = "Chest", .description = "\n  Oak.\n\nIron bands.  \n", .location = "kitchen"}, 1, 0,
         [](auto& d) { d.object_kind->SetSelection(2); },
         TadsObject{"chest", "Chest", "Oak.\n\nIron bands.", "kitchen", true, "container"}},
        {"a blank description", ROOMS, {.name = "Rock", .description = " \n\t "}, 0, 0,
         [](auto& d) { d.object_kind->SetSelection(1); },
         TadsObject{"rock", "Rock", "You see nothing special about it.", "hall", true, "scenery"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy that can be cleared once the dialog is built, while c.rooms stays whole for the
        // expected names. A dialog that held a reference to the caller's vector would find no room
        // to read back after the clear.
        std::vector<TadsRoom> rooms = c.rooms;
        const Presets& p = c.presets;
        TadsObjectDialog dialog(owner, rooms, p.name, p.description, p.location, p.portable, p.kind, p.openable,
                                p.initially_open);
        std::vector<std::string> names;
        for (const TadsRoom& room : c.rooms) names.push_back(room.name);
        EXPECT_EQ(entries_of(dialog.location), names);
        EXPECT_EQ(dialog.location->GetSelection(), c.room_shown);
        EXPECT_EQ(dialog.object_kind->GetSelection(), c.kind_shown);
        // The preset appears in the field untouched, outer blanks and line breaks included.
        // Trimming happens when values() reads: "\n  Oak.\n\nIron bands.  \n" is shown as it is
        // and comes back as "Oak.\n\nIron bands.", with the inner blank line kept.
        EXPECT_EQ(text_of(dialog.description), p.description);
        rooms.clear();  // the dialog reads its own copy
        c.enter(dialog);
        expect_outcome(dialog, c.expected);
    }

    // Built with the owner and rooms alone, so these checks pin down the default arguments as well
    // as the fixed title, names and entries.
    TadsObjectDialog fresh(owner, ROOMS);
    EXPECT_EQ(fresh.GetTitle(), "Object");
    EXPECT_EQ(name_of(&fresh), "TADS object");
    EXPECT_TRUE(text_of(fresh.name).empty());
    EXPECT_TRUE(fresh.portable->GetValue()) << "a new object starts portable";
    EXPECT_FALSE(fresh.openable->GetValue());
    EXPECT_FALSE(fresh.initially_open->GetValue());
    EXPECT_TRUE(fresh.description->IsMultiLine());
    EXPECT_EQ(entries_of(fresh.object_kind), (std::vector<std::string>{"Thing", "Scenery", "Container", "Supporter"}));
    // Window names are checked apart from the visible labels because the two may differ: the
    // description field is named "Object description" while its label reads "Description".
    const struct {
        wxWindow* control;
        const char* name;
    } named[] = {{fresh.name, "Object name"},
                 {fresh.description, "Object description"},
                 {fresh.location, "Starting room"},
                 {fresh.portable, "Player can take this object"},
                 {fresh.object_kind, "Object type"},
                 {fresh.openable, "Container can be opened and closed"},
                 {fresh.initially_open, "Container starts open"}};
    for (const auto& n : named) EXPECT_EQ(name_of(n.control), n.name);
    EXPECT_EQ(fresh.portable->GetLabel(), "Player can take this object");
    // The three check boxes are missing from this list because they carry their own label rather
    // than a separate static text. The order is that of the controls on the panel, so moving a
    // field changes the expected list.
    EXPECT_EQ(label_texts(fresh), (std::vector<std::string>{"Object name", "Description", "Starting room", "Object type"}));
    EXPECT_TRUE(self_named_labels(fresh).empty());
}

// The description, greeting and general response may be left blank and are filled when values()
// reads them. The name and the room have no such default: without them the dialog refuses.
TEST_F(TadsItemDialogs, CharacterFillsEmptyTextsWithTheDefaults) {
    // The order of these members matters, as the "Maid" row fills them by position: name,
    // description, location, greeting, response. It is also the order in which the dialog's
    // constructor takes them.
    struct Texts {
        std::string name{}, description{}, location{}, greeting{}, response{};
    };
    // As with objects, the name is checked before the rooms, so a blank name with no rooms is
    // refused for the name. A name of mere punctuation is accepted, and "..." gets the identifier
    // actor. Texts are trimmed at their ends only: "\nGood day.\nSir.\n" reads back as "Good
    // day.\nSir.".
    const struct {
        const char* what;
        std::vector<TadsRoom> rooms;
        Texts presets;
        int room_shown;
        std::function<void(TadsActorDialog&)> enter;
        Outcome<TadsActor> expected;
    } cases[] = {
        {"only a name: the three default texts", ROOMS, {}, 0, [](auto& d) { d.name->SetValue("Old Tom"); },
         TadsActor{"oldTom", "Old Tom", "They look fairly ordinary.", "hall", "Hello.",
                   "They have nothing else to say."}},
        {"white space counts as empty", ROOMS, {.name = " Old Tom ", .location = "cellar"}, 2,
         [](auto& d) {
             // Spaces with a line break, a tab, and line breaks alone: each counts as empty after
             // trimming, so each field reads back as its default text rather than as blanks.
             d.description->SetValue("  \n ");
             d.greeting->SetValue("\t");
             d.response->SetValue("\n\n");
         },
         TadsActor{"oldTom", "Old Tom", "They look fairly ordinary.", "cellar", "Hello.",
                   "They have nothing else to say."}},
        {"line breaks inside texts kept", ROOMS,
         {"Maid", "  Neat.\nQuick.  ", "kitchen", "\nGood day.\nSir.\n", "I must get on.\n\nTruly."}, 1,
         [](auto&) {},
         TadsActor{"maid", "Maid", "Neat.\nQuick.", "kitchen", "Good day.\nSir.", "I must get on.\n\nTruly."}},
        {"no rooms", {}, {.name = "Old Tom"}, wxNOT_FOUND, [](auto&) {}, "Create a room first."},
        {"no rooms and a blank name", {}, {.name = " "}, wxNOT_FOUND, [](auto&) {}, "Enter a character name."},
        {"punctuation only, an unknown room", ROOMS, {.name = "...", .location = "attic"}, 0, [](auto&) {},
         TadsActor{"actor", "...", "They look fairly ordinary.", "hall", "Hello.", "They have nothing else to say."}},
        {"an identifier two rooms share", SHARED, {.name = "Guard", .location = "hall"}, 0,
         [](auto& d) { d.location->SetSelection(1); },
         TadsActor{"guard", "Guard", "They look fairly ordinary.", "yard", "Hello.", "They have nothing else to say."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Texts& t = c.presets;
        TadsActorDialog dialog(owner, c.rooms, t.name, t.description, t.location, t.greeting, t.response);
        // The fields show the presets exactly as given, so an empty greeting stays empty on
        // screen. The default texts are never written into the controls; they appear in the record
        // that values() returns.
        EXPECT_EQ(text_of(dialog.name), t.name);
        EXPECT_EQ(text_of(dialog.greeting), t.greeting);
        EXPECT_EQ(text_of(dialog.response), t.response);
        EXPECT_EQ(dialog.location->GetSelection(), c.room_shown);
        c.enter(dialog);
        expect_outcome(dialog, c.expected);
    }

    TadsActorDialog fresh(owner, ROOMS);
    EXPECT_EQ(fresh.GetTitle(), "Character");
    EXPECT_EQ(name_of(&fresh), "TADS character");
    for (wxTextCtrl* field : {fresh.name, fresh.description, fresh.greeting, fresh.response})
        EXPECT_TRUE(text_of(field).empty());
    EXPECT_FALSE(fresh.name->IsMultiLine());
    // One list serves three checks: the names of the fields, the labels and the labels named by
    // their own text. It has to stay in step with `fields` below, whose entries are matched to it
    // by index. Index 0 is the name, the one single-line field, which is why the loop expects i >
    // 0 to be multi-line.
    const std::vector<std::string> texts{"Character name", "Description", "Greeting", "General conversation response"};
    const std::vector<wxTextCtrl*> fields{fresh.name, fresh.description, fresh.greeting, fresh.response};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(name_of(fields[i]), texts[i]);
        EXPECT_EQ(fields[i]->IsMultiLine(), i > 0) << texts[i];
    }
    EXPECT_EQ(name_of(fresh.location), "Starting room");
    std::vector<std::string> all = texts;
    all.push_back("Starting room");
    EXPECT_EQ(label_texts(fresh), all) << "the room last";
    EXPECT_EQ(self_named_labels(fresh), texts) << "the four labels named like their fields, the room label not";
}

// "3 Witches" has the identifier witches, so the rows can tell which of the two a topic's own
// identifier is built from. It is the name: the result is topic3WitchesTellBroom, while the
// record's character field still holds witches.
const std::vector<TadsActor> ACTORS{{"oldBob", "Old Bob"}, {"witches", "3 Witches"}};

// A topic's identifier joins the character's name, the kind and the first topic word in camel
// case: Old Bob, ask and "treasure gold necklace" give oldBobAskTreasure. The later words stay in
// the keywords but do not reach the identifier.
TEST_F(TadsItemDialogs, TopicProposesItsIdentifierFromCharacterKindAndFirstWord) {
    struct Presets {
        std::string actor_id{}, keywords{}, response{}, kind = "ask";
    };
    const struct {
        const char* what;
        std::vector<TadsActor> actors;
        Presets presets;
        // Positions on opening. An actor_id is matched exactly, so "WITCHES" is unknown and falls
        // back to entry 0. The kind defaults to "ask", entry 0, but an empty string given
        // explicitly opens at entry 1, tell.
        int actor_shown, kind_shown;
        std::function<void(TadsTopicDialog&)> enter;
        Outcome<TadsTopic> expected;
    } cases[] = {
        {"Old Bob asked about treasure", ACTORS, {}, 0, 0,
         [](auto& d) {
             d.keywords->SetValue("  treasure gold necklace ");
             d.response->SetValue("It lies under the old mill.");
         },
         TadsTopic{"oldBobAskTreasure", "oldBob", "treasure gold necklace", "It lies under the old mill.", "ask"}},
        {"3 Witches told about a broom", ACTORS, {"witches", "broom", "We know of it.", "tell"}, 1, 1, [](auto&) {},
         TadsTopic{"topic3WitchesTellBroom", "witches", "broom", "We know of it.", "tell"}},
        {"words typed as they are, the response's lines kept", ACTORS, {.actor_id = "witches"}, 1, 0,
         [](auto& d) {
             // Switches the kind after opening, so the identifier has to follow the selection and
             // not the preset. The comma in "Gold," is left out of the identifier, whereas the
             // keywords keep their punctuation and the double blank inside; just the leading tab
             // is trimmed.
             d.kind->SetSelection(1);
             d.keywords->SetValue("\tGold,  Silver!");
             d.response->SetValue("\nFirst.\n\nSecond.\n");
         },
         TadsTopic{"topic3WitchesTellGold", "witches", "Gold,  Silver!", "First.\n\nSecond.", "tell"}},
        {"no characters, texts filled", {}, {"", "broom", "Hm."}, wxNOT_FOUND, 0, [](auto&) {},
         "Create a character first."},
        {"both texts empty", ACTORS, {}, 0, 0, [](auto&) {}, "Enter one or more topic words."},
        {"the response only blank lines", ACTORS, {.keywords = "broom"}, 0, 0,
         [](auto& d) { d.response->SetValue("\n  \n"); }, "Enter a response."},
        {"an actor_id differing only in case", ACTORS, {"WITCHES", "broom", "Hm."}, 0, 0, [](auto&) {},
         TadsTopic{"oldBobAskBroom", "oldBob", "broom", "Hm.", "ask"}},
        {"an empty kind opens as tell", ACTORS, {"oldBob", "mill", "Old.", ""}, 0, 1, [](auto&) {},
         TadsTopic{"oldBobTellMill", "oldBob", "mill", "Old.", "tell"}},
        {"two characters of one name told apart", {{"guardA", "Guard"}, {"guardB", "Guard"}}, {"", "gate", "Shut."},
         0, 0, [](auto& d) { d.actor->SetSelection(1); },
         TadsTopic{"guardAskGate", "guardB", "gate", "Shut.", "ask"}},
        {"no ASCII letters at all", {{"x1", "???"}}, {"", "***", "…"}, 0, 0, [](auto&) {},
         TadsTopic{"ask", "x1", "***", "…", "ask"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Presets& p = c.presets;
        TadsTopicDialog dialog(owner, c.actors, p.actor_id, p.keywords, p.response, p.kind);
        std::vector<std::string> names;
        for (const TadsActor& actor : c.actors) names.push_back(actor.name);
        EXPECT_EQ(entries_of(dialog.actor), names);
        EXPECT_EQ(dialog.actor->GetSelection(), c.actor_shown);
        EXPECT_EQ(dialog.kind->GetSelection(), c.kind_shown);
        c.enter(dialog);
        expect_outcome(dialog, c.expected);
    }

    TadsTopicDialog fresh(owner, ACTORS);
    EXPECT_EQ(fresh.GetTitle(), "Conversation topic");
    EXPECT_EQ(name_of(&fresh), "TADS conversation topic");
    EXPECT_EQ(entries_of(fresh.kind), (std::vector<std::string>{"Ask about", "Tell about"}));
    EXPECT_EQ(name_of(fresh.actor), "Character");
    EXPECT_EQ(name_of(fresh.kind), "Topic type");
    EXPECT_EQ(name_of(fresh.keywords), "Topic words");
    EXPECT_EQ(name_of(fresh.response), "Topic response");
    EXPECT_TRUE(fresh.response->IsMultiLine());
    // Two labels say something other than the name of their field: the topic words' label adds an
    // example, and "Response" belongs to the field named "Topic response". A refusal about the
    // response has to be matched through the label, as the last dialog test checks.
    EXPECT_EQ(label_texts(fresh), (std::vector<std::string>{"Character", "Topic type",
                                                            "Topic words, for example treasure gold necklace",
                                                            "Response"}));
    EXPECT_TRUE(self_named_labels(fresh).empty());
}

// The key list puts "No key" at position 0, which shifts these by one: lamp is entry 1 and
// brassKey, at index 1 here, is entry 2.
const std::vector<TadsObject> OBJECTS{{"lamp", "Lamp"}, {"brassKey", "Brass key"}};

// Builds a door with both flags false and a fixed name. It serves as preset and as expected
// result, which works because values() derives the identifier from the name and "Gate" gives gate
// again. Changing one of the two strings without the other would break the rows that read a door
// back unchanged.
TadsDoor door_of(std::string room_a, std::string direction_a, std::string room_b, std::string direction_b,
                 std::string key = "") {
    return TadsDoor{"gate", "Gate", std::move(room_a), std::move(direction_a), std::move(room_b),
                    std::move(direction_b), false, std::move(key), false};
}

TEST_F(TadsItemDialogs, DoorPresetsItsSidesAndKeyAndReadsThemBack) {
    // The refusals have an order that differs from the other dialogs: the number of rooms comes
    // first, even before a blank name, then the name, then whether the two rooms differ. The "no
    // rooms" row leaves the name empty and still gets the message about rooms; the blank name row
    // picks one room twice and gets the message about the name.
    const struct {
        const char* what;
        std::vector<TadsRoom> rooms;
        std::optional<TadsDoor> door;
        // A new door opens on the first two rooms, north and south, without a key. Direction
        // positions used here are 0 north, 2 east, 4 south, 6 west, 8 up, 9 down and 10 in. A lost
        // first room falls back to position 0 and a lost second room to position 1; with a single
        // room both sides show position 0.
        int room_a, room_b, direction_a, direction_b, key;  // as opened
        std::function<void(TadsDoorDialog&)> enter;
        Outcome<TadsDoor> expected;
    } cases[] = {
        {"a new door", ROOMS, std::nullopt, 0, 1, 0, 4, 0, [](auto& d) { d.name->SetValue(" Oak door "); },
         TadsDoor{"oakDoor", "Oak door", "hall", "north", "kitchen", "south", false, "", false}},
        {"room_b before room_a", ROOMS, door_of("cellar", "west", "hall", "east"), 2, 0, 6, 2, 0, [](auto&) {},
         door_of("cellar", "west", "hall", "east")},
        {"a lost second room falls back to position 1", ROOMS, door_of("cellar", "north", "attic", "south"), 2, 1, 0,
         4, 0, [](auto&) {}, door_of("cellar", "north", "kitchen", "south")},
        {"a lost first room falls back to position 0", ROOMS, door_of("attic", "north", "cellar", "south"), 0, 2, 0,
         4, 0, [](auto&) {}, door_of("hall", "north", "cellar", "south")},
        {"up and down", ROOMS, door_of("hall", "up", "cellar", "down"), 0, 2, 8, 9, 0, [](auto&) {},
         door_of("hall", "up", "cellar", "down")},
        {"an unknown direction opens as north", ROOMS, door_of("hall", "sideways", "cellar", "in"), 0, 2, 0, 10, 0,
         [](auto&) {}, door_of("hall", "north", "cellar", "in")},
        {"the key at object index 1 at entry 2", ROOMS, door_of("hall", "east", "kitchen", "west", "brassKey"), 0,
         1, 2, 6, 2, [](auto&) {}, door_of("hall", "east", "kitchen", "west", "brassKey")},
        {"an unknown key opens as no key and reads empty", ROOMS,
         door_of("hall", "east", "kitchen", "west", "silverKey"), 0, 1, 2, 6, 0, [](auto&) {},
         door_of("hall", "east", "kitchen", "west")},
        {"the first object chosen as key", ROOMS, door_of("hall", "east", "kitchen", "west"), 0, 1, 2, 6, 0,
         [](auto& d) { d.key->SetSelection(1); }, door_of("hall", "east", "kitchen", "west", "lamp")},
        {"locked without a key, open and locked, one direction twice", ROOMS, std::nullopt, 0, 1, 0, 4, 0,
         [](auto& d) {
             // None of these combinations is refused: locked with no key, locked and open
             // together, and north from both rooms. The name begins with a digit, so the
             // identifier gets the prefix door: door2ndGate.
             d.name->SetValue("2nd gate");
             d.locked->SetValue(true);
             d.open->SetValue(true);
             d.direction_b->SetSelection(0);
         },
         TadsDoor{"door2ndGate", "2nd gate", "hall", "north", "kitchen", "north", true, "", true}},
        {"one room, whatever the name", {{"hall", "Hall"}}, std::nullopt, 0, 0, 0, 4, 0,
         [](auto& d) { d.name->SetValue("Gate"); }, "Create at least two rooms first."},
        {"no rooms: nothing selected", {}, std::nullopt, wxNOT_FOUND, wxNOT_FOUND, 0, 4, 0, [](auto&) {},
         "Create at least two rooms first."},
        {"a blank name before one room twice", ROOMS, std::nullopt, 0, 1, 0, 4, 0,
         [](auto& d) {
             d.name->SetValue("  ");
             d.room_b->SetSelection(0);
         },
         "Enter a door name."},
        {"one room on both sides", ROOMS, std::nullopt, 0, 1, 0, 4, 0,
         [](auto& d) {
             d.name->SetValue("Gate");
             d.room_a->SetSelection(2);
             d.room_b->SetSelection(2);
         },
         "Choose two different rooms."},
        {"two entries of one identifier", SHARED, std::nullopt, 0, 1, 0, 4, 0,
         [](auto& d) {
             // Positions 0 and 2 are different entries with different names, Hall and Great hall,
             // but share the identifier hall. The refusal shows that the rooms are compared by
             // identifier and not by position.
             d.name->SetValue("Gate");
             d.room_b->SetSelection(2);
         },
         "Choose two different rooms."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TadsRoom> rooms = c.rooms;
        // Rooms and objects are both copied and then cleared after construction, so the readings
        // below depend on the dialog's own lists. The key rows need the objects at that point to
        // turn entry 2 back into brassKey.
        std::vector<TadsObject> objects = OBJECTS;
        TadsDoorDialog dialog(owner, rooms, objects, c.door);
        rooms.clear();
        objects.clear();
        EXPECT_EQ(text_of(dialog.name), c.door ? c.door->name : "");
        EXPECT_EQ(dialog.room_a->GetSelection(), c.room_a);
        EXPECT_EQ(dialog.room_b->GetSelection(), c.room_b);
        EXPECT_EQ(dialog.direction_a->GetSelection(), c.direction_a);
        EXPECT_EQ(dialog.direction_b->GetSelection(), c.direction_b);
        EXPECT_EQ(dialog.key->GetSelection(), c.key);
        // Holds for all rows because new doors start with both boxes clear and door_of sets both
        // flags to false. A row with a preset locked or open door would need its own expected
        // columns here.
        EXPECT_FALSE(dialog.locked->GetValue());
        EXPECT_FALSE(dialog.open->GetValue());
        c.enter(dialog);
        expect_outcome(dialog, c.expected);
    }

    TadsDoorDialog fresh(owner, ROOMS, OBJECTS);
    EXPECT_EQ(fresh.GetTitle(), "Door");
    EXPECT_EQ(name_of(&fresh), "TADS door");
    EXPECT_EQ(entries_of(fresh.room_a), (std::vector<std::string>{"Hall", "Kitchen", "Cellar"}));
    EXPECT_EQ(entries_of(fresh.room_b), entries_of(fresh.room_a));
    // The expected labels are taken from the DIRECTIONS table, so rewording a direction does not
    // fail here. Its order still matters, as the rows above use fixed positions.
    EXPECT_EQ(entries_of(fresh.direction_a), labels_of(DIRECTIONS));
    EXPECT_EQ(entries_of(fresh.direction_b), labels_of(DIRECTIONS));
    EXPECT_EQ(entries_of(fresh.key), (std::vector<std::string>{"No key", "Lamp", "Brass key"}));
    const struct {
        wxWindow* control;
        const char* name;
    } named[] = {{fresh.name, "Door name"},
                 {fresh.room_a, "First room"},
                 {fresh.room_b, "Second room"},
                 {fresh.direction_a, "Direction from first room"},
                 {fresh.direction_b, "Direction from second room"},
                 {fresh.locked, "Door starts locked"},
                 {fresh.key, "Key object"},
                 {fresh.open, "Door starts open"}};
    for (const auto& n : named) EXPECT_EQ(name_of(n.control), n.name);
    EXPECT_EQ(label_texts(fresh), (std::vector<std::string>{"Door name", "First room", "Second room",
                                                            "Direction from first room", "Direction from second room",
                                                            "Key object, optional"}));
    EXPECT_TRUE(self_named_labels(fresh).empty());
}

// The variable list begins with "No variable effect", so bellRang is entry 1 and lampLit entry 2
// in the rows below.
const std::vector<TadsVariable> VARIABLES{{"bellRang", "Bell rang"}, {"lampLit", "Lamp lit"}};

// Stored events can hold counts, operations or variables that the controls cannot show. These rows
// fix what the dialog opens on instead, and then what reading it back gives, which may differ from
// the stored record.
TEST_F(TadsItemDialogs, EventOpensOnTheStoredEventWithinItsRanges) {
    // The stored identifier "e" is not kept: values() derives a new one from the name, so Thunder
    // gives thunder. The last field always reads back as true, even where the record held false.
    // An operation without a variable is accepted, but a variable without an operation is refused
    // with a message that quotes the variable's name.
    const struct {
        const char* what;
        std::vector<TadsVariable> variables;
        std::optional<TadsEvent> event;
        // Counts of 0 and -4 open as 1, the lowest the spin field takes. Operations are 0 none, 1
        // set_true, 2 set_false and 3 toggle. The unknown "explode" opens as 0, and since lampLit
        // is still selected, reading that event is refused until an operation is chosen.
        int turns, variable, operation;  // as opened
        std::function<void(TadsEventDialog&)> enter;
        Outcome<TadsEvent> expected;
    } cases[] = {
        {"a new event named Bell rings", VARIABLES, std::nullopt, 1, 0, 0,
         [](auto& d) { d.name->SetValue("Bell rings"); },
         TadsEvent{"bellRings", "Bell rings", 1, "", "", "none", true}},
        {"a stored count of 0 opens as 1", VARIABLES, TadsEvent{"e", "Thunder", 0, "Boom.", "", "none", true}, 1, 0,
         0, [](auto&) {}, TadsEvent{"thunder", "Thunder", 1, "Boom.", "", "none", true}},
        {"a count below 0 opens as 1", VARIABLES, TadsEvent{"e", "Thunder", -4, "", "", "none", true}, 1, 0, 0, [](auto&) {},
         TadsEvent{"thunder", "Thunder", 1, "", "", "none", true}},
        {"an unknown operation opens as none", VARIABLES,
         TadsEvent{"e", "Dawn", 5, "Light.", "lampLit", "explode", true}, 5, 2, 0, [](auto&) {},
         "Choose the event variable operation for 'Lamp lit': Set true, Set false or Toggle; or choose No "
         "variable effect."},
        {"a deleted effect variable", VARIABLES, TadsEvent{"e", "Dawn", 5, "", "oldFlag", "toggle", true}, 5, 0, 3,
         [](auto&) {}, TadsEvent{"dawn", "Dawn", 5, "", "", "toggle", true}},
        {"once_only true even when the record held false", VARIABLES,
         TadsEvent{"e", "Dusk", 8, "  Dark.\nCold.  ", "bellRang", "set_false", false}, 8, 1, 2, [](auto&) {},
         TadsEvent{"dusk", "Dusk", 8, "Dark.\nCold.", "bellRang", "set_false", true}},
        {"an identifier two variables share", {{"lit", "Lit"}, {"lit", "Lit too"}},
         TadsEvent{"e", "Spark", 2, "", "lit", "set_true", true}, 2, 1, 1, [](auto&) {},
         TadsEvent{"spark", "Spark", 2, "", "lit", "set_true", true}},
        {"no variable with an operation, a variable doing nothing", VARIABLES, std::nullopt, 1, 0, 0,
         [](auto& d) {
             // The variable stays at "No variable effect" while the operation becomes Set true.
             // The record then holds an empty variable beside set_true, with nothing refused.
             d.name->SetValue("3 bells");
             d.operation->SetSelection(1);
         },
         TadsEvent{"event3Bells", "3 bells", 1, "", "", "set_true", true}},
        {"a variable doing nothing", VARIABLES, std::nullopt, 1, 0, 0,
         [](auto& d) {
             // The odd name and the blank message would both be accepted by themselves, so the
             // refusal expected here comes from the variable alone: entry 2 is Lamp lit and the
             // operation is still Do nothing.
             d.name->SetValue("!!!");
             d.variable->SetSelection(2);
             d.turns->SetValue(40);
             d.message->SetValue("  \n ");
         },
         "Choose the event variable operation for 'Lamp lit': Set true, Set false or Toggle; or choose No "
         "variable effect."},
        {"a blank name", VARIABLES, std::nullopt, 1, 0, 0, [](auto& d) { d.name->SetValue("   "); },
         "Enter an event name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TadsVariable> variables = c.variables;
        TadsEventDialog dialog(owner, variables, c.event);
        variables.clear();
        EXPECT_EQ(text_of(dialog.name), c.event ? c.event->name : "");
        EXPECT_EQ(text_of(dialog.message), c.event ? c.event->message : "");
        EXPECT_EQ(dialog.turns->GetValue(), c.turns);
        EXPECT_EQ(dialog.variable->GetSelection(), c.variable);
        EXPECT_EQ(dialog.operation->GetSelection(), c.operation);
        c.enter(dialog);
        expect_outcome(dialog, c.expected);
    }

    // With no variables the list still has its first entry, so there is always something selected
    // for values() to read.
    TadsEventDialog fresh(owner, {});
    EXPECT_EQ(fresh.GetTitle(), "Timed event");
    EXPECT_EQ(name_of(&fresh), "TADS timed event");
    EXPECT_EQ(entries_of(fresh.variable), std::vector<std::string>{"No variable effect"});
    EXPECT_EQ(entries_of(fresh.operation), (std::vector<std::string>{"Do nothing", "Set true", "Set false", "Toggle"}));
    EXPECT_EQ(fresh.turns->GetMin(), 1);
    EXPECT_EQ(fresh.turns->GetMax(), 100000);
    const struct {
        wxWindow* control;
        const char* name;
    } named[] = {{fresh.name, "Event name"},
                 {fresh.turns, "Turns before event"},
                 {fresh.message, "Event message"},
                 {fresh.variable, "Boolean variable effect"},
                 {fresh.operation, "Event variable operation"}};
    for (const auto& n : named) EXPECT_EQ(name_of(n.control), n.name);
    // Four labels for five named controls: the operation list has no static text of its own, so
    // its window name is the one checked description of it.
    EXPECT_EQ(label_texts(fresh),
              (std::vector<std::string>{"Event name", "Turns before event", "Message", "Boolean variable effect"}));
    EXPECT_TRUE(self_named_labels(fresh).empty());

    // Digits typed into the spin field's entry count before the control
    // has taken them.
    fresh.name->SetValue("Bell");
    // Writes to the native GTK entry behind the wxSpinCtrl, as typing does. GTK takes typed text
    // into the spin button's value later, for instance when the field loses focus, so values() has
    // to deal with text that is still pending: "250" must not read back as the former 1.
    gtk_entry_set_text(GTK_ENTRY(fresh.turns->GetHandle()), "250");
    EXPECT_EQ(fresh.values().turns, 250);
    gtk_entry_set_text(GTK_ENTRY(fresh.turns->GetHandle()), "0");
    EXPECT_EQ(fresh.values().turns, 1) << "kept within the range";
}

// A refusal keeps the dialog open and puts the focus on the field it is
// about, found by the field's label where its name says more ("Response",
// named "Topic response"), or on the first field when it names none.
TEST_F(TadsItemDialogs, OkRefusesBadEntriesOverTheOpenDialog) {
    // Each row's make, correct and about work on one dialog class; the static casts rely on that
    // pairing. Rows leave a single entry wrong, so one correction is enough for the second press
    // of OK to succeed. In the door row both sides open on hall, and selecting entry 1 makes the
    // second one the kitchen.
    const struct {
        const char* what;
        std::function<wxDialog*(wxWindow*)> make;
        std::function<void(wxDialog&)> correct;
        const char* refusal;
        std::function<wxWindow*(wxDialog&)> about;
    } cases[] = {
        {"object", [](wxWindow* p) { return new TadsObjectDialog(p, ROOMS, "", "Shiny."); },
         [](wxDialog& d) { static_cast<TadsObjectDialog&>(d).name->SetValue("Lamp"); }, "Enter an object name.",
         [](wxDialog& d) { return static_cast<TadsObjectDialog&>(d).name; }},
        {"character", [](wxWindow* p) { return new TadsActorDialog(p, ROOMS, " ", "Tall."); },
         [](wxDialog& d) { static_cast<TadsActorDialog&>(d).name->SetValue("Tom"); }, "Enter a character name.",
         [](wxDialog& d) { return static_cast<TadsActorDialog&>(d).name; }},
        {"topic", [](wxWindow* p) { return new TadsTopicDialog(p, ACTORS, "", "broom"); },
         [](wxDialog& d) { static_cast<TadsTopicDialog&>(d).response->SetValue("Hm."); }, "Enter a response.",
         [](wxDialog& d) { return static_cast<TadsTopicDialog&>(d).response; }},
        {"topic without words", [](wxWindow* p) { return new TadsTopicDialog(p, ACTORS, "", "", "Hm."); },
         [](wxDialog& d) { static_cast<TadsTopicDialog&>(d).keywords->SetValue("broom"); },
         "Enter one or more topic words.", [](wxDialog& d) { return static_cast<TadsTopicDialog&>(d).keywords; }},
        {"door", [](wxWindow* p) { return new TadsDoorDialog(p, ROOMS, OBJECTS, door_of("hall", "up", "hall", "down")); },
         [](wxDialog& d) { static_cast<TadsDoorDialog&>(d).room_b->SetSelection(1); }, "Choose two different rooms.",
         [](wxDialog& d) { return static_cast<TadsDoorDialog&>(d).name; }},
        {"event", [](wxWindow* p) { return new TadsEventDialog(p, VARIABLES); },
         [](wxDialog& d) { static_cast<TadsEventDialog&>(d).name->SetValue("Bell"); }, "Enter an event name.",
         [](wxDialog& d) { return static_cast<TadsEventDialog&>(d).name; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A wxWidgets top-level window is released with Destroy(), not delete, so that events
        // still pending for it can finish first. The pointer is declared before the scripts that
        // refer to it and lives past ShowModal.
        std::unique_ptr<wxDialog, void (*)(wxDialog*)> dialog(c.make(owner), [](wxDialog* d) { d->Destroy(); });
        // Has to be in place before ShowModal, because the refusal's message box comes up while
        // the dialog runs. It records the title and text checked at the end of the loop.
        testing_support::MessageBoxCatcher boxes;
        bool open_after_refusal = false;
        wxWindow* focused_after_refusal = nullptr;
        // A made-up button event stands in for a mouse click, and the OK button is set as its
        // source as it would be in a real one. The same event is used for the refused press and
        // the accepted one.
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(dialog->FindWindow(wxID_OK));
        wxWindow* about = c.about(*dialog);
        // Registers the script first, since ShowModal below blocks until the dialog ends. The
        // captured locals stay valid because the script runs within that call. Waiting for an
        // active window matters for the focus checks: an inactive one may not get the keyboard
        // focus.
        testing_support::when_ready([&] { return dialog->IsModal() && dialog->IsActive(); }, [&] {
            // Away from the field first, so that the refusal has to bring the focus there.
            dialog->FindWindow(wxID_OK)->SetFocus();
            // The event is handled before this call returns, so the next line can tell at once
            // whether the refusal left the dialog running.
            dialog->FindWindow(wxID_OK)->ProcessWindowEvent(press);
            open_after_refusal = dialog->IsModal();
            // The focus may arrive some events after it is requested, so the second half waits for
            // it instead of reading it straight away. Correcting the entry and pressing OK again
            // is what ends the dialog.
            testing_support::when_ready([&] { return wxWindow::FindFocus() == about; }, [&] {
                focused_after_refusal = wxWindow::FindFocus();
                c.correct(*dialog);
                dialog->FindWindow(wxID_OK)->ProcessWindowEvent(press);
            });
        });
        // The return value shows that the second press went through the check and closed the
        // dialog with OK.
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        EXPECT_TRUE(open_after_refusal);
        EXPECT_EQ(focused_after_refusal, about);
        // Exactly one box means that the first press was refused once and the corrected one raised
        // nothing. It is an ASSERT because the next lines index the first element.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Check your entries");
        EXPECT_EQ(boxes.shown[0].message, c.refusal);
        EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(wxID_OK)) << "Enter presses OK, which checks first";
    }
}

// Reads column 0, which holds the whole text of a problem: kind, file, line and message in one
// string.
std::vector<std::string> rows_of(gui::ReportList* list) {
    std::vector<std::string> rows;
    for (int row = 0; row < static_cast<int>(list->GetItemCount()); ++row)
        rows.push_back(list->GetTextValue(row, 0).utf8_string());
    return rows;
}

TEST_F(TadsItemDialogs, BuildResultsKeepTheirSizeAndShowEveryProblem) {
    const std::string long_line = "game.t(7): error: " + std::string(3000, 'x');
    std::string tall;
    for (int i = 0; i < 400; ++i) tall += "line " + std::to_string(i) + "\n";
    const TadsBuildProblem twice{"error", "syntax error", "game.t", 3};
    const struct {
        const char* what;
        std::vector<TadsBuildProblem> problems;
        std::string output;
        std::vector<std::string> rows;
        std::string shown;
    } cases[] = {
        {"no problems, no output", {}, "", {"No compiler errors or warnings were parsed."}, "(No compiler output.)"},
        {"a file without a line, line 0, a line without a file, duplicates",
         {{"warning", "unused", "a.t", std::nullopt}, {"warning", "odd", "b.t", 0}, {"error", "no file", "", 9},
          twice, twice},
         "raw",
         {"warning: a.t: unused", "warning: b.t: odd", "error: no file", "error: game.t, line 3: syntax error",
          "error: game.t, line 3: syntax error"},
         "raw"},
        {"a long unwrapped line", parse_t3make_output(long_line), long_line,
         {"error: game.t, line 7: " + std::string(3000, 'x')}, long_line},
        {"tall output", {}, tall, {"No compiler errors or warnings were parsed."}, tall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TadsBuildResultsDialog dialog(owner, "TADS build failed", "Exit code 1.", c.problems, c.output);
        EXPECT_EQ(dialog.GetTitle(), "TADS build failed");
        EXPECT_EQ(name_of(&dialog), "TADS build failed");
        EXPECT_EQ(dialog.GetSize(), wxSize(760, 560)) << "kept, not fitted";
        // A sizer on the dialog itself is what wxWidgets would use to fit the window to its
        // contents. Without one, the 3000-character line and the 400-line output cannot stretch
        // it.
        EXPECT_EQ(dialog.GetSizer(), nullptr);
        EXPECT_EQ(rows_of(dialog.problems), c.rows);
        EXPECT_EQ(dialog.problems->selected_row(), wxNOT_FOUND);
        EXPECT_EQ(dialog.raw_output->GetValue().utf8_string(), c.shown);
        EXPECT_TRUE(dialog.raw_output->HasFlag(wxTE_DONTWRAP));
        EXPECT_FALSE(dialog.raw_output->IsEditable());
        EXPECT_EQ(name_of(dialog.problems), "TADS compiler problems");
        EXPECT_EQ(name_of(dialog.raw_output), "Raw TADS compiler output");
        EXPECT_EQ(label_texts(dialog), (std::vector<std::string>{"Exit code 1.", "Compiler output"}));
        // Names are listed apart from the texts because the first label shows the summary passed
        // in, "Exit code 1.", under the fixed name "Build summary", while the second has the same
        // name and text.
        std::vector<std::string> label_names;
        for (wxStaticText* label : static_labels(dialog)) label_names.push_back(name_of(label));
        EXPECT_EQ(label_names, (std::vector<std::string>{"Build summary", "Compiler output"}));
        EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL), nullptr) << "one button";
    }

    // Shown, it opens at one size whatever it shows, with the focus on the
    // problem list. The first dialog shown is where the toolkit learns the
    // window manager's frame sizes, which may move its size by a few pixels:
    // the sizes compared are those after it.
    std::vector<wxSize> shown_sizes;
    // Three runs: the first is a warm-up whose size is not compared, the second gives the size
    // with no output, and the third gives it with the long and tall output together.
    for (const std::string& output : {std::string(), std::string(), long_line + "\n" + tall}) {
        TadsBuildResultsDialog dialog(owner, "TADS build succeeded", "No warnings.", {}, output);
        wxWindow* focus = nullptr;
        testing_support::when_ready(testing_support::settled([&] {
                                        return dialog.IsModal() && wxWindow::FindFocus() == dialog.problems;
                                    }),
                                    [&] {
                                        // Focus and size are read while the dialog is still
                                        // showing, then EndModal lets ShowModal return. If this
                                        // never ran, `focus` would stay null and the check after
                                        // ShowModal would fail.
                                        focus = wxWindow::FindFocus();
                                        shown_sizes.push_back(dialog.GetSize());
                                        dialog.EndModal(wxID_OK);
                                    });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(focus, dialog.problems);
    }
    // Confirms that the script ran in all three dialogs before the sizes are indexed. The height
    // is compared between the last two runs without a fixed number; the width is also held to the
    // 760 the dialog asks for.
    ASSERT_EQ(shown_sizes.size(), 3u);
    EXPECT_EQ(shown_sizes[1], shown_sizes[2]) << "long and tall output do not grow the dialog";
    EXPECT_EQ(shown_sizes[2].GetWidth(), 760);
}

}  // namespace
}  // namespace quill::creator_ui::tads
