// The TADS item dialogs and the search chooser, built over a shown owner:
// their presets, what values() reads back, and OK refusing bad entries
// without closing.
#include "creator_ui/tads/dialogs.h"
#include "creator_ui/tads/dialogs_frame.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <wx/button.h>
#include <wx/stattext.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"
#include "support/refusal.h"

namespace quill::creator_ui::tads {
namespace {

using testing_support::refusal;

// The fixture adds nothing of its own. The tests take `owner`, the parent window they give their
// dialogs, from its base class.
class TadsDialogs : public testing_support::OwnerFrameTest {};

// Texts come back as UTF-8, so they compare directly with the literals in the case tables, which
// go in through wxString::FromUTF8.
std::string text_of(wxTextCtrl* field) { return field->GetValue().utf8_string(); }
// This is the window's name, which is set apart from the label on screen. The connection dialog's
// box is named "Also create reverse connection" but labelled "Also create the reverse connection",
// so the tests check the two separately.
std::string name_of(wxWindow* window) { return window->GetName().utf8_string(); }

// wxChoice and wxListBox both derive from wxItemContainerImmutable, so one helper reads the room
// lists, the direction list and the search hits.
std::vector<std::string> entries_of(wxItemContainerImmutable* control) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < control->GetCount(); ++i) entries.push_back(control->GetString(i).utf8_string());
    return entries;
}

// The texts of the dialog's labels, in their order.
std::vector<std::string> label_texts(wxDialog& dialog) {
    std::vector<std::string> texts;
    // The search goes exactly two levels down, because the labels sit on a panel inside the
    // dialog. A label placed straight on the dialog, or nested in a further panel, would be
    // missed. The order is that of the panel's children, which is the order they were created in.
    for (wxWindow* panel : dialog.GetChildren())
        for (wxWindow* child : panel->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child)) texts.push_back(label->GetLabel().utf8_string());
    return texts;
}

// A click on the dialog's button, as the user's would arrive.
void click(wxDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    // A fatal assertion in a helper returns from the helper alone. The calling test records the
    // failure and runs on from the line after click().
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    // ProcessWindowEvent runs the handlers before it returns, so a caller can look at the dialog's
    // state on the very next line. A command event that the button leaves unhandled travels up to
    // its parents, which is how the dialog gets to see it.
    button->ProcessWindowEvent(event);
}

TEST_F(TadsDialogs, RoomProposesItsIdentifierAndTrimsItsTexts) {
    const struct {
        const char* what;
        const char* name;
        const char* description;
        std::variant<TadsRoom, const char*> expected;  // the room, or the refusal
    } cases[] = {
        {"blanks round the name, no description", "  Dark cellar  ", "",
         TadsRoom{"darkCellar", "Dark cellar", "An undescribed room."}},
        {"a name that begins with a digit", "2nd floor", "Creaky boards.",
         TadsRoom{"room2ndFloor", "2nd floor", "Creaky boards."}},
        {"no ASCII letter or digit", "???", " ", TadsRoom{"room", "???", "An undescribed room."}},
        {"a blank name, even with a description", "   ", "A cold room.", "Enter a room name."},
        {"outer blank lines dropped, inner breaks kept", "Hall", "\n\n  First line.\n\nSecond line.  \n\n",
         TadsRoom{"hall", "Hall", "First line.\n\nSecond line."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a new dialog, so the two checks for empty fields hold and no text
        // carries over from the case before.
        TadsRoomDialog dialog(owner);
        EXPECT_TRUE(text_of(dialog.name).empty());
        EXPECT_TRUE(text_of(dialog.description).empty());
        dialog.name->SetValue(wxString::FromUTF8(c.name));
        dialog.description->SetValue(wxString::FromUTF8(c.description));
        // The type held in `expected` picks the check: a TadsRoom is compared with values(), a
        // string with the text of the refusal.
        if (const auto* room = std::get_if<TadsRoom>(&c.expected)) {
            EXPECT_EQ(dialog.values(), *room);
            // values() must be a plain read. If it wrote its trimmed or filled-in texts back into
            // the fields, a second call could start from something other than what was typed.
            EXPECT_EQ(dialog.values(), *room) << "reading again gives the same";
            EXPECT_TRUE(room->exits.empty());
        } else {
            EXPECT_EQ(refusal([&] { dialog.values(); }), std::get<const char*>(c.expected));
        }
        // Trimming shows only in the returned record. For the first case values() gives "Dark
        // cellar" while the field still holds "  Dark cellar  ", so a user who is refused finds
        // the entry as it was left.
        EXPECT_EQ(text_of(dialog.name), c.name) << "the field keeps what was typed";
    }

    // The presets stand for opening an existing room. The line break in the description must come
    // through the constructor, the field and values() unchanged, which needs the multi-line style
    // checked below.
    TadsRoomDialog editing(owner, "Attic", "Dusty.\nLow beams.");
    EXPECT_EQ(editing.GetTitle(), "Room");
    EXPECT_EQ(name_of(&editing), "TADS room");
    EXPECT_EQ(text_of(editing.name), "Attic");
    EXPECT_EQ(text_of(editing.description), "Dusty.\nLow beams.");
    EXPECT_TRUE(editing.description->IsMultiLine());
    EXPECT_EQ(name_of(editing.name), "Room name");
    EXPECT_EQ(name_of(editing.description), "Room description");
    EXPECT_EQ(label_texts(editing), (std::vector<std::string>{"Room name", "Room description"}));
    // The identifier is worked out from the name field even when the dialog opens with presets:
    // "Attic" gives attic without being passed in.
    EXPECT_EQ(editing.values(), (TadsRoom{"attic", "Attic", "Dusty.\nLow beams."}));
    // Enter in a single-line field presses OK, which reads the entries before it closes.
    EXPECT_EQ(editing.GetDefaultItem(), editing.FindWindow(wxID_OK));
}

TEST_F(TadsDialogs, VariableProposesItsIdentifierAndKeepsTheBox) {
    const struct {
        const char* name;
        bool preset;
        // Three states are needed here: no value leaves the box at its preset, while true and
        // false set it. "Lamp lit" opens ticked and is then cleared, and the expected false shows
        // that values() reads the box and not the preset.
        std::optional<bool> ticked;  // nothing: left as opened
        std::variant<TadsVariable, const char*> expected;
    } cases[] = {
        {"door opened", false, std::nullopt, TadsVariable{"doorOpened", "door opened", false}},
        {"  2nd try ", false, true, TadsVariable{"flag2ndTry", "2nd try", true}},
        {"!!!", true, std::nullopt, "A variable name cannot hold \"!\": use letters, digits and blanks."},
        {"Lamp lit", true, false, TadsVariable{"lampLit", "Lamp lit", false}},
        {"  ", true, std::nullopt, "Enter a variable name."},
        {"", false, std::nullopt, "Enter a variable name."},
    };
    // Unlike a room name, a variable name is refused when it holds a sign such as "!", and the
    // message quotes that sign once although "!!!" has three. Letters, digits and blanks pass, and
    // a leading digit gets the prefix flag, so "2nd try" gives flag2ndTry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TadsVariableDialog dialog(owner, "", c.preset);
        EXPECT_EQ(dialog.initial->GetValue(), c.preset);
        dialog.name->SetValue(wxString::FromUTF8(c.name));
        if (c.ticked) dialog.initial->SetValue(*c.ticked);
        if (const auto* variable = std::get_if<TadsVariable>(&c.expected))
            EXPECT_EQ(dialog.values(), *variable);
        else
            EXPECT_EQ(refusal([&] { dialog.values(); }), std::get<const char*>(c.expected));
    }
    TadsVariableDialog editing(owner, "Gate open", true);
    EXPECT_EQ(editing.GetTitle(), "Boolean variable");
    EXPECT_EQ(name_of(&editing), "TADS boolean variable");
    EXPECT_EQ(text_of(editing.name), "Gate open");
    EXPECT_EQ(name_of(editing.name), "Variable name");
    EXPECT_EQ(name_of(editing.initial), "Starts true");
    EXPECT_EQ(editing.initial->GetLabel(), "Starts true");
    // The check box carries its own text and is no wxStaticText, so the name's label is the one
    // text found here.
    EXPECT_EQ(label_texts(editing), std::vector<std::string>{"Variable name"});
}

// Positions 0, 1 and 2 of this list are what the tables below count in. Each identifier is the
// name in lower case, which lets a case pass "Cellar" and show that identifiers are matched by
// exact case. Reordering the list would change most expected positions.
const std::vector<TadsRoom> THREE_ROOMS{{"hall", "Hall"}, {"kitchen", "Kitchen"}, {"cellar", "Cellar"}};

TEST_F(TadsDialogs, ConnectionPresetsAndReadsRoomsByPosition) {
    // A case that writes {} for its presets gets these values. They are passed on in full, so the
    // dialog's own default arguments come into play only where it is built from the room list
    // alone, after the loop.
    struct Presets {
        std::string direction = "north";
        std::string to_id;
        bool two_way = true;
    };
    struct Change {
        // The mark is -2 because -1 is wxNOT_FOUND, which is itself a selection a control can
        // have.
        int from = -2, direction = -2, to = -2;  // -2: left as opened
        std::optional<bool> two_way{};
    };
    const struct {
        const char* what;
        std::vector<TadsRoom> rooms;
        const char* from_id;
        Presets presets;
        // With no rooms both room lists are empty and their selection is wxNOT_FOUND, while the
        // direction list still opens at 0.
        int from, direction, to;  // the positions shown at opening
        bool ticked;
        Change change;
        std::variant<TadsConnectionValues, const char*> expected;
    } cases[] = {
        {"three rooms, no from room given", THREE_ROOMS, "", {}, 0, 0, 1, true, {},
         TadsConnectionValues{"hall", "north", "kitchen", true}},
        {"the third room given", THREE_ROOMS, "cellar", {}, 2, 0, 1, true, {},
         TadsConnectionValues{"cellar", "north", "kitchen", true}},
        {"the second room given", THREE_ROOMS, "kitchen", {}, 1, 0, 1, true, {}, "Choose two different rooms."},
        {"an unknown room given", THREE_ROOMS, "attic", {}, 0, 0, 1, true, {},
         TadsConnectionValues{"hall", "north", "kitchen", true}},
        {"a room differing in case", THREE_ROOMS, "Cellar", {}, 0, 0, 1, true, {},
         TadsConnectionValues{"hall", "north", "kitchen", true}},
        {"an identifier two rooms share", {{"hall", "Hall"}, {"yard", "Yard"}, {"hall", "Great hall"}}, "hall", {},
         0, 0, 1, true, {}, TadsConnectionValues{"hall", "north", "yard", true}},
        {"one room", {{"hall", "Hall"}}, "hall", {}, 0, 0, 0, true, {},
         "Create at least two rooms before adding a connection."},
        {"no rooms", {}, "", {}, wxNOT_FOUND, 0, wxNOT_FOUND, true, {},
         "Create at least two rooms before adding a connection."},
        {"the last direction, box cleared", THREE_ROOMS, "", {}, 0, 0, 1, true, {.direction = 11, .two_way = false},
         TadsConnectionValues{"hall", "out", "kitchen", false}},
        {"two rooms of one name told apart by position", {{"hallA", "Hall"}, {"hallB", "Hall"}}, "", {}, 0, 0, 1,
         true, {.from = 1, .to = 0}, TadsConnectionValues{"hallB", "north", "hallA", true}},
        {"an exit's own values", THREE_ROOMS, "cellar", {"west", "hall", false}, 2, 6, 0, false, {},
         TadsConnectionValues{"cellar", "west", "hall", false}},
        {"unknown direction and to room", THREE_ROOMS, "", {"sideways", "attic", true}, 0, 0, 1, true, {},
         TadsConnectionValues{"hall", "north", "kitchen", true}},
        {"the to room given as the first", THREE_ROOMS, "kitchen", {"in", "hall", true}, 1, 10, 0, true, {},
         TadsConnectionValues{"kitchen", "in", "hall", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy is handed over so that it can be spoilt below, after the dialog is built. The
        // table itself is const.
        std::vector<TadsRoom> rooms = c.rooms;
        TadsConnectionDialog dialog(owner, rooms, c.from_id, c.presets.direction, c.presets.to_id,
                                    c.presets.two_way);
        std::vector<std::string> names;
        // The lists show names, so two rooms called Hall give two equal entries. Only the position
        // can then tell hallA from hallB.
        for (const TadsRoom& room : c.rooms) names.push_back(room.name);
        EXPECT_EQ(entries_of(dialog.from_room), names);
        EXPECT_EQ(entries_of(dialog.to_room), names);
        EXPECT_EQ(entries_of(dialog.direction), labels_of(DIRECTIONS));
        // The from room is the first whose identifier matches exactly, else position 0. "cellar"
        // opens at 2, while "Cellar" and "attic" match nothing and open at 0. Where two rooms
        // share "hall", the one at position 0 is taken.
        EXPECT_EQ(dialog.from_room->GetSelection(), c.from);
        // An unknown code such as "sideways" falls back to position 0, which is north. The known
        // ones open at their place in DIRECTIONS: west at 6, in at 10.
        EXPECT_EQ(dialog.direction->GetSelection(), c.direction);
        // Without a matching preset the to room opens at position 1, or at 0 when there is one
        // room. That default ignores the from room: with "kitchen" given as from, both stand at 1,
        // and values() answers "Choose two different rooms."
        EXPECT_EQ(dialog.to_room->GetSelection(), c.to);
        EXPECT_EQ(dialog.two_way->GetValue(), c.ticked);
        // The dialog reads its own copy of the list.
        for (TadsRoom& room : rooms) room.identifier += "Changed";
        // If the dialog held a reference to this vector, the room count would now be 0 and
        // values() would refuse. If it shared the records, the changed identifiers would show in
        // the result.
        rooms.clear();
        // SetSelection sends no selection event, so the result is right only if values() reads the
        // controls themselves when it is called.
        if (c.change.from != -2) dialog.from_room->SetSelection(c.change.from);
        if (c.change.direction != -2) dialog.direction->SetSelection(c.change.direction);
        if (c.change.to != -2) dialog.to_room->SetSelection(c.change.to);
        if (c.change.two_way) dialog.two_way->SetValue(*c.change.two_way);
        // For the two rooms named Hall the change is from = 1 and to = 0, and the expected pair is
        // hallB to hallA. A lookup by the shown name would find the same room twice.
        if (const auto* values = std::get_if<TadsConnectionValues>(&c.expected))
            EXPECT_EQ(dialog.values(), *values);
        else
            EXPECT_EQ(refusal([&] { dialog.values(); }), std::get<const char*>(c.expected));
    }

    TadsConnectionDialog dialog(owner, THREE_ROOMS);
    EXPECT_EQ(dialog.GetTitle(), "Connect TADS rooms");
    EXPECT_EQ(name_of(&dialog), "Connect TADS rooms");
    EXPECT_EQ(name_of(dialog.from_room), "From room");
    EXPECT_EQ(name_of(dialog.direction), "Direction");
    EXPECT_EQ(name_of(dialog.to_room), "To room");
    EXPECT_EQ(dialog.two_way->GetLabel(), "Also create the reverse connection");
    EXPECT_EQ(name_of(dialog.two_way), "Also create reverse connection");
    EXPECT_EQ(label_texts(dialog), (std::vector<std::string>{"From room", "Direction", "To room"}));
}

TEST_F(TadsDialogs, SearchChooserHandsBackTheChosenHitsData) {
    // The first and third hits have the same label but different data, hall and hall2. Looking a
    // hit up by its label would give hall for both. The last hit has a third part in its data,
    // which must come back too.
    const std::vector<TadsSearchResult> hits{
        {"Room: Hall", TadsItemData("room", "hall")},
        {"Object: Lamp", TadsItemData("object", "lamp")},
        {"Room: Hall", TadsItemData("room", "hall2")},
        {"Exit", TadsItemData("connection", "hall", "north")},
    };
    const struct {
        const char* what;
        int move_to;  // -1: left as opened
        TadsItemData expected;
    } cases[] = {
        {"the first hit, as opened", -1, hits[0].data},
        {"the third one", 2, hits[2].data},
        {"equal labels told apart by position", 0, hits[0].data},
        {"data returned as it was given", 3, hits[3].data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TadsSearchDialog dialog(owner, hits);
        EXPECT_EQ(dialog.results->GetSelection(), 0);
        EXPECT_EQ(entries_of(dialog.results),
                  (std::vector<std::string>{"Room: Hall", "Object: Lamp", "Room: Hall", "Exit"}));
        // Here -1 can serve as "left as opened", since no case clears the selection. A move to 0
        // is a real move, hence the test for >= 0.
        if (c.move_to >= 0) dialog.results->SetSelection(c.move_to);
        EXPECT_EQ(dialog.selected_data(), c.expected);
    }

    // With no hits nothing can be selected, and selected_data() gives an empty optional where the
    // filled list gives a hit's data.
    TadsSearchDialog none(owner, {});
    EXPECT_EQ(none.GetTitle(), "Search TADS project");
    EXPECT_EQ(name_of(&none), "Search TADS project");
    EXPECT_EQ(name_of(none.results), "Search results");
    EXPECT_EQ(none.results->GetCount(), 0u);
    EXPECT_EQ(none.results->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(none.selected_data(), std::nullopt);

    // Enter on a hit opens it: the dialog ends as with OK, on that hit.
    TadsSearchDialog dialog(owner, hits);
    // The action has to be arranged before ShowModal(), which does not return until the dialog
    // ends. Waiting for the focus matters as well: the simulator types into whatever window holds
    // it, so a key sent too early would not reach the list.
    testing_support::when_ready([&] { return dialog.IsModal() && dialog.results->HasFocus(); }, [&] {
        // The second hit is picked because the dialog opens on the first. The check after closing
        // then cannot pass on the opening selection alone.
        dialog.results->SetSelection(1);
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.selected_data(), hits[1].data);
}

TEST_F(TadsDialogs, FrameRowsArePlacedAndNamed) {
    wxDialog dialog(owner, wxID_ANY, "Frame");
    // The frame's rows are built here on a bare wxDialog, without any of the item dialogs. The 5
    // is the border that the layout check below expects round each row it looks at.
    DialogFrame frame(&dialog, "TADS frame", 5);
    wxTextCtrl* text = frame.text_field("Verb name", "jump", "Custom verb name");
    // The empty name makes the control take its label's text, so its name is "Message". The final
    // true asks for the label itself to be named too, which the check on `named` below relies on.
    wxTextCtrl* lines = frame.multiline_field("Message", "Boom.", wxSize(540, 110), {}, true);
    wxChoice* variable = frame.choice_field("Effect variable", {}, 0);
    // The four known codes map to their positions in EFFECT_OPERATIONS. An unknown code and an
    // empty one fall back to 0, the place of "none".
    const struct {
        const char* code;
        int position;
    } operations[] = {{"none", 0}, {"set_true", 1}, {"set_false", 2}, {"toggle", 3}, {"explode", 0}, {"", 0}};
    std::vector<wxChoice*> effects;
    // One choice is made for each code in the same order, so effects[i] belongs to operations[i]
    // in the loop below.
    for (const auto& o : operations) effects.push_back(frame.effect_operation_choice("Variable effect operation", o.code));
    wxSpinCtrl* turns = frame.spin_field("Turns", 3, 1, 999);
    wxCheckBox* box = frame.check_box("Happens only once", false, "Once only");
    wxListBox* list = frame.list_field("Hits", {"a", "b"}, wxSize(620, 320));
    frame.finish(text, {});

    EXPECT_EQ(name_of(&dialog), "TADS frame");
    EXPECT_EQ(name_of(text), "Custom verb name");
    EXPECT_EQ(text_of(text), "jump");
    EXPECT_EQ(name_of(lines), "Message");
    EXPECT_EQ(name_of(variable), "Effect variable");
    EXPECT_EQ(variable->GetSelection(), wxNOT_FOUND) << "an empty list has nothing to select";
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(operations[i].code);
        EXPECT_EQ(name_of(effects[i]), "Variable effect operation");
        EXPECT_EQ(entries_of(effects[i]), labels_of(EFFECT_OPERATIONS));
        EXPECT_EQ(effects[i]->GetSelection(), operations[i].position);
    }
    EXPECT_EQ(turns->GetValue(), 3);
    EXPECT_EQ(name_of(box), "Once only");
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ(name_of(list), "Hits");

    wxSizer* layout = frame.panel()->GetSizer();
    ASSERT_NE(layout, nullptr);
    const struct {
        wxWindow* control;
        // Rows with proportion 1, the multi-line text and the list, share the spare room along the
        // sizer's direction when the dialog grows. Rows with 0 keep their own size.
        int proportion;
        int flags;
    } placed[] = {
        {text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM}, {lines, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM},
        {effects[0], 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM}, {box, 0, wxALL}, {list, 1, wxEXPAND | wxALL},
    };
    for (const auto& p : placed) {
        SCOPED_TRACE(name_of(p.control));
        // GetItem() looks only at the sizer's direct items unless told to search deeper, so a
        // control wrapped in a sizer of its own would give null here.
        wxSizerItem* item = layout->GetItem(p.control);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetProportion(), p.proportion);
        // wxALL is the four side flags together. The mask keeps the sides and wxEXPAND and drops
        // other flags, such as alignment. The text rows are expected without wxTOP, so a border
        // added above them would fail.
        EXPECT_EQ(item->GetFlag() & (wxEXPAND | wxALL), p.flags);
        EXPECT_EQ(item->GetBorder(), 5);
    }
    // Labels are named by their text only where asked; the effect choice has none.
    std::vector<std::string> named;
    // A label counts as named when its window name equals its own text. The others keep some other
    // name, and so stay out of the list.
    for (wxWindow* child : frame.panel()->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && name_of(label) == label->GetLabel().utf8_string())
            named.push_back(name_of(label));
    EXPECT_EQ(named, std::vector<std::string>{"Message"});
    // The check box and the six effect choices add no label, so five texts remain for the rows
    // that have one.
    EXPECT_EQ(label_texts(dialog), (std::vector<std::string>{"Verb name", "Message", "Effect variable", "Turns", "Hits"}));
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
}

// Each dialog shown with entries OK must refuse, then corrected.
struct RefusalCase {
    const char* what;
    // The dialog is made with new and passes to the caller, which must end it with Destroy().
    std::function<wxDialog*(wxWindow*)> make;
    // This does nothing for the variable and connection cases, which are refused as they open: one
    // has a blank name, the other has kitchen at position 1 on both sides.
    std::function<void(wxDialog&)> enter_bad;
    std::function<void(wxDialog&)> correct;
    const char* refusal;
    std::function<void(wxDialog&)> check_kept;  // what was typed is still there
};

TEST_F(TadsDialogs, OkRefusesBadEntriesOverTheOpenDialog) {
    const RefusalCase cases[] = {
        {"room", [](wxWindow* p) { return new TadsRoomDialog(p); },
         [](wxDialog& d) {
             // The cast holds because the functions of a case are handed only the dialog that its
             // own `make` built. Mixing functions between cases would break that.
             auto& room = static_cast<TadsRoomDialog&>(d);
             room.name->SetValue("  ");
             room.description->SetValue("A long description\nover two lines.");
         },
         [](wxDialog& d) { static_cast<TadsRoomDialog&>(d).name->SetValue("Hall"); }, "Enter a room name.",
         [](wxDialog& d) {
             EXPECT_EQ(text_of(static_cast<TadsRoomDialog&>(d).description), "A long description\nover two lines.");
         }},
        {"variable", [](wxWindow* p) { return new TadsVariableDialog(p, "", true); }, [](wxDialog&) {},
         [](wxDialog& d) { static_cast<TadsVariableDialog&>(d).name->SetValue("Lamp lit"); },
         "Enter a variable name.",
         [](wxDialog& d) { EXPECT_TRUE(static_cast<TadsVariableDialog&>(d).initial->GetValue()); }},
        {"connection", [](wxWindow* p) { return new TadsConnectionDialog(p, THREE_ROOMS, "kitchen", "east"); },
         [](wxDialog&) {}, [](wxDialog& d) { static_cast<TadsConnectionDialog&>(d).to_room->SetSelection(2); },
         "Choose two different rooms.",
         [](wxDialog& d) { EXPECT_EQ(static_cast<TadsConnectionDialog&>(d).direction->GetSelection(), 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A wxWidgets top-level window is ended with Destroy(), which puts off the deletion until
        // its pending events are dealt with. A plain delete could pull the window away from under
        // them, hence the custom deleter.
        std::unique_ptr<wxDialog, void (*)(wxDialog*)> dialog(c.make(owner), [](wxDialog* d) { d->Destroy(); });
        // The catcher must stand before the dialog is shown, as the refusal's message box comes up
        // inside ShowModal(). Being new for each case, it counts the boxes of this case alone.
        testing_support::MessageBoxCatcher boxes;
        bool open_after_refusal = false;
        testing_support::when_ready([&] { return dialog->IsModal(); }, [&] {
            c.enter_bad(*dialog);
            click(*dialog, wxID_OK);
            // This is read between the two clicks, because the second is meant to close the
            // dialog. Likewise check_kept() has to run before correct() changes the fields.
            open_after_refusal = dialog->IsModal();
            c.check_kept(*dialog);
            c.correct(*dialog);
            click(*dialog, wxID_OK);
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        EXPECT_TRUE(open_after_refusal);
        // Exactly one box means that the first OK was refused and the corrected one was not. The
        // assertion is fatal because the next lines read boxes.shown[0].
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Check your entries");
        EXPECT_EQ(boxes.shown[0].message, c.refusal);
        EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
    }

    // Cancel asks nothing of the entries.
    TadsRoomDialog dialog(owner);
    testing_support::MessageBoxCatcher boxes;
    // The name is still empty here, which OK would refuse with "Enter a room name." Cancel must
    // close without asking values(), so no box may appear.
    testing_support::when_ready([&] { return dialog.IsModal(); }, [&] { click(dialog, wxID_CANCEL); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace quill::creator_ui::tads
