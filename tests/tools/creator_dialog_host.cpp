// Shows one of the creator's dialogs, named on the command line, over fixture
// data, so that the accessibility check can walk dialogs whose commands are
// not reachable from the window yet. Exits with the dialog's answer: 0 for
// OK or Yes, 1 for any other button or Escape, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "creator_ui/inform/development_studio.h"
#include "gui/dialog_kit.h"
#include "creator_ui/inform/dialogs/action_dialog.h"
#include "creator_ui/inform/dialogs/build_results_dialog.h"
#include "creator_ui/inform/dialogs/character_wizard.h"
#include "creator_ui/inform/dialogs/condition_dialog.h"
#include "creator_ui/inform/dialogs/connection_wizard.h"
#include "creator_ui/inform/dialogs/conversation_wizard.h"
#include "creator_ui/inform/dialogs/development_studio_dialog.h"
#include "creator_ui/inform/dialogs/direction_wizard.h"
#include "creator_ui/inform/dialogs/door_wizard.h"
#include "creator_ui/inform/dialogs/event_browser_dialog.h"
#include "creator_ui/inform/dialogs/logic_wizard.h"
#include "creator_ui/inform/dialogs/managed_logic_dialog.h"
#include "creator_ui/inform/dialogs/mode_dialog.h"
#include "creator_ui/hub/new_project.h"
#include "creator_ui/inform/dialogs/object_wizard.h"
#include "creator_ui/inform/dialogs/puzzle_wizard.h"
#include "creator_ui/inform/dialogs/quest_wizard.h"
#include "creator_ui/inform/dialogs/region_wizard.h"
#include "creator_ui/inform/dialogs/release_center_dialog.h"
#include "creator_ui/inform/dialogs/rename_item_dialog.h"
#include "creator_ui/inform/dialogs/room_wizard.h"
#include "creator_ui/inform/dialogs/search_everywhere_dialog.h"
#include "creator_ui/inform/dialogs/story_health_dialog.h"
#include "creator_ui/inform/dialogs/story_wizard.h"
#include "creator_ui/inform/dialogs/variable_wizard.h"
#include "creator_ui/inform/dialogs/verb_wizard.h"
#include "creator_ui/inform/dialogs/world_browser_dialog.h"
#include "creator_ui/gamebook/advanced_dialogs.h"
#include "creator_ui/tads/build_results.h"
#include "creator_ui/gamebook/choice_dialog.h"
#include "creator_ui/gamebook/passage_dialog.h"
#include "creator_ui/gamebook/random_choice_dialog.h"
#include "creator_ui/gamebook/random_destination_dialog.h"
#include "creator_ui/gamebook/story_settings_dialog.h"
#include "creator_ui/gamebook/inventory_dialogs.h"
#include "creator_ui/gamebook/variable_dialog.h"
#include "creator_ui/tads/dialogs.h"
#include "gui/focus_utils.h"
#include "platform/accessibility.h"
#include "util/json_file.h"

namespace {

using namespace quill::creator_ui::dialogs;

// The button row and every field builder, in one dialog.
wxDialog* buttons_dialog() {
    // The dialog has no parent, like the others made here, so no window deletes it: Host::OnInit
    // destroys it once it has been answered. The controls below belong to their parent windows and
    // go with them.
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Creator dialog parts", wxDefaultPosition, wxSize(560, 640),
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    quill::platform::set_accessible_name(dialog, "Creator dialog parts");
    auto* panel = new wxPanel(dialog);
    quill::platform::set_accessible_name(panel, "Creator dialog parts");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(layout);
    // Kept so that the focus can be put on it at the end; what the other builders return is not
    // needed.
    wxTextCtrl* first = quill::gui::field_text(panel, layout, "Room name");
    quill::gui::field_text(panel, layout, "Description", true, 100);
    quill::gui::field_combo(panel, layout, "Other room", {"Kitchen", "Cellar", "Garden"});
    // As a page of the story wizard lays out its fields.
    auto* page = new wxPanel(panel);
    quill::platform::set_accessible_name(page, "Story page");
    quill::gui::page_text(page, "Story title", "The Cellar");
    quill::gui::page_choice(page, "Genre", {"Mystery", "Fantasy", "Comedy"});
    layout->Add(page, 0, wxEXPAND | wxALL, 8);
    // The flags are OR-ed into one set, so this row asks for seven buttons at once. Of their
    // answers only OK and Yes make the host exit with 0.
    layout->Add(quill::gui::standard_dialog_buttons(dialog, panel, wxOK | wxCANCEL | wxCLOSE | wxYES | wxNO | wxAPPLY | wxHELP),
                0, wxEXPAND | wxALL, 8);
    // The fields sit on the panel, so the dialog needs a sizer of its own to size that panel;
    // proportion 1 lets it take the extra height when the dialog is resized.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    dialog->SetSizer(outer);
    // Done last, when every control exists, so that the keyboard starts in "Room name".
    quill::gui::safe_focus(first);
    return dialog;
}

// The place wizards' fixture: three rooms and the standard directions
// followed by one custom pair, as the creator window passes them.
const std::vector<std::string> PLACE_ROOMS = {"Kitchen", "Hall", "Cellar"};
// The twelve standard directions come first and the custom pair last. The room, connection and
// door wizards share this list, so a change here shows in each of them.
const std::vector<std::string> PLACE_DIRECTIONS = {"north", "northeast", "northwest", "south", "southeast",
                                                   "southwest", "east", "west", "up", "down",
                                                   "inside", "outside", "widdershins", "deasil"};
// A jump the host has nowhere to make: it says where it would go.
void print_jump(int line) { std::printf("jump to line %d\n", line); }

// The dialogs that lead to source lines, over a small story.
wxDialog* line_jump_dialog(const std::string& which) {
    if (which == "build_results")
        return new BuildResultsDialog(
            nullptr,
            {{"error", "No such constant as \"Celar\"", 17, "auto.inf"}, {"warning", "Unused local variable", 9, "auto.inf"},
             {"error", "Compiled with 1 error (no output)", 0, ""}},
            "auto.inf(17): Error:  No such constant as \"Celar\"\nCompiled with 1 error (no output)", print_jump);
    // The first finding fills six fields. The second stops after its line number, 1, and leaves
    // the rest at their defaults, so the dialog is seen both with and without a subject and a
    // piece of advice.
    if (which == "story_health")
        return new StoryHealthDialog(
            nullptr,
            {{"warning", "World", "The Hall has no exits.", 4, "Hall", "Connect it to another room."},
             {"notice", "Testing", "The story has no test command.", 1}},
            print_jump);
    // Attic is the one room that no connection mentions, and it is passed again in the list after
    // the connections. Of the two connections only the second, from Hall to Garden, names a door.
    if (which == "world_map")
        return new WorldBrowserDialog(nullptr, {"Kitchen", "Hall", "Garden", "Attic"},
                                      {{"Kitchen", "north", "Hall", 2}, {"Hall", "north", "Garden", 7, "oak door"}},
                                      {"Attic"}, print_jump);
    // "Kitchen" stands in both source lines and "pot" just in the second, so a search with several
    // hits and one with a single hit can both be tried.
    if (which == "search")
        return new SearchEverywhereDialog(nullptr,
                                          "The Kitchen is a room. \"A warm kitchen.\"\n"
                                          "The pot is a container in the Kitchen.\n",
                                          print_jump);
    // A name without a branch gives nullptr, which Host::OnInit turns into exit code 2. A new
    // dialog therefore needs a branch here as well as its entry in DIALOGS.
    return nullptr;
}

// The TADS item and rule dialogs and the search chooser, over a small project's records.
wxDialog* make_tads_dialog(const std::string& which) {
    namespace tads = quill::creator_ui::tads;
    // Each room is an identifier followed by a display name. The calls below point to rooms by
    // identifier, such as "kitchen" and "cellar", so an identifier changed here must be changed
    // there too.
    const std::vector<tads::TadsRoom> rooms{{"hall", "Hall"}, {"kitchen", "Kitchen"}, {"cellar", "Cellar"}};
    if (which == "tads_room") return new tads::TadsRoomDialog(nullptr, "Hall", "A wide hall.\nDoors lead off it.");
    if (which == "tads_connection") return new tads::TadsConnectionDialog(nullptr, rooms, "kitchen", "down", "cellar");
    if (which == "tads_variable") return new tads::TadsVariableDialog(nullptr, "Lamp lit", true);
    // Each result pairs its label with an item given by kind and identifier; the three rows are of
    // three different kinds.
    if (which == "tads_search")
        return new tads::TadsSearchDialog(nullptr, {{"Room: Hall", tads::TadsItemData("room", "hall")},
                                                    {"Object: Brass lamp", tads::TadsItemData("object", "lamp")},
                                                    {"Variable: Lamp lit", tads::TadsItemData("variable", "lampLit")}});
    // Used by the door dialog alone, whose record names its key as "brassKey", the identifier of
    // the first object.
    const std::vector<tads::TadsObject> objects{{"brassKey", "brass key"}, {"lamp", "lamp"}};
    if (which == "tads_object")
        return new tads::TadsObjectDialog(nullptr, rooms, "Brass lamp", "A dented lamp.", "kitchen", true, "container");
    if (which == "tads_actor")
        return new tads::TadsActorDialog(nullptr, rooms, "Old Tom", "A weathered sailor.", "cellar", "Ahoy.");
    // The topic belongs to the maid, who is second in the list, so a dialog that fell back to the
    // first actor would be noticed.
    if (which == "tads_topic")
        return new tads::TadsTopicDialog(nullptr, {{"oldTom", "Old Tom"}, {"maid", "Maid"}}, "maid", "treasure gold",
                                         "It is buried.", "tell");
    if (which == "tads_door")
        return new tads::TadsDoorDialog(nullptr, rooms, objects,
                                        tads::TadsDoor{"oakDoor", "Oak door", "hall", "east", "kitchen", "west", true,
                                                       "brassKey", false});
    if (which == "tads_event")
        return new tads::TadsEventDialog(nullptr, {{"bellRang", "Bell rang"}, {"lampLit", "Lamp lit"}},
                                         tads::TadsEvent{"bellRings", "Bell rings", 3, "A bell rings out.",
                                                         "bellRang", "set_true", true});
    if (which == "tads_build_results") {
        const std::string output =
            "t3make -Fy obj -Fo obj -a -I . -o game.t3 game.t\n"
            "game.t(42): error: undefined symbol \"brassLampp\" - this symbol is used in an expression but is "
            "never defined anywhere in the program, so the compiler cannot resolve it\n"
            "game.t(0): warning: the object \"oakDoor\" has no location\n"
            "error: could not write the image file\n"
            "Errors:   2\nWarnings: 1\n";
        // The output goes in twice, parsed into rows by parse_t3make_output and as the raw text,
        // so both views come from the same source.
        return new tads::TadsBuildResultsDialog(nullptr, "TADS build failed",
                                                "The build failed with exit code 1: 2 errors and 1 warning.",
                                                tads::parse_t3make_output(output), output);
    }
    // The rule dialogs read the project for as long as they are open.
    static const tads::TadsProject project = [] {
        // The lambda is called on the spot, which lets the project be filled field by field and
        // still be const afterwards. It runs once, when control first gets here; the dialogs
        // handled above return earlier and never build it.
        tads::TadsProject p("/home/author/TADS/Cave", "Cave");
        p.rooms = {{"hall", "Hall"}, {"yard", "Yard"}};
        // Designated initialisers must follow the order in which the struct declares its members.
        // Those left out take their defaults, as object_kind does for the lamp.
        p.objects = {{.identifier = "lamp", .name = "Brass lamp"},
                     {.identifier = "chest", .name = "Oak chest", .object_kind = "container"},
                     {.identifier = "shelf", .name = "Shelf", .object_kind = "supporter"}};
        p.actors = {{.identifier = "mara", .name = "Mara"}};
        p.variables = {{"lampLit", "Lamp lit"}, {"chestOpen", "Chest open"}};
        p.endings = {{"escape", "Escape", "win", "You are out."}};
        return p;
    }();
    // The ending depends on "lampLit", a variable of the project above, and the verb below acts on
    // its object "lamp". Both are references by identifier and must match.
    if (which == "tads_ending")
        return new tads::TadsEndingDialog(
            nullptr, project, tads::TadsEnding{"lit", "Light at last", "win", "The lamp glows.", "variable", "lampLit"});
    if (which == "tads_verb")
        return new tads::TadsVerbDialog(nullptr, project, tads::TadsVerb{"polish", "Polish", "polish", "object", "lamp"});
    // Gets the project but no record, unlike the ending, the verb and the interaction, so its
    // fields start from the dialog's own defaults.
    if (which == "tads_give_rule") return new tads::TadsGiveRuleDialog(nullptr, project);
    // Everything the record refers to exists in the project: "lamp" and "chest" among the objects,
    // "chestOpen" and "lampLit" among the variables, "escape" among the endings. The chest is the
    // object of kind "container", which suits "put_in"; the shelf is a supporter.
    if (which == "tads_interaction")
        return new tads::TadsInteractionDialog(
            nullptr, project,
            tads::TadsInteraction{"storeLamp", "Store lamp", "put_in", "lamp", "chest", "The lamp goes in.",
                                  "It will not fit.", "chestOpen", true, "lampLit", "set_false", "escape"});
    return nullptr;
}

// The gamebook the gamebook dialogs are shown over; it outlives them.
const quill::creator_ui::gamebook::GamebookProject& gamebook_fixture() {
    using namespace quill::creator_ui::gamebook;
    // Built on the first call and shared from then on. The entries of DIALOGS refer to its
    // contents by key: passages by id, as in "lamp-room", and variables and items by name, as in
    // "courage" and "lantern". A key changed here must be changed there too.
    static const GamebookProject project{
        .root = "/home/author/Gamebooks/Lighthouse",
        .title = "The Lighthouse",
        .passages = {{.id = "shore", .title = "Shore"}, {.id = "lamp-room", .title = "Lamp room"}},
        .variables = {{.name = "courage"}, {.name = "has seen the keeper", .kind = "boolean"}},
        .items = {{.name = "brass key"}, {.name = "lantern"}},
    };
    // The reference is const, so an entry that wants other values has to copy first, as those for
    // the passage, the settings and the variable do.
    return project;
}

// The story names the story logic editor and its nested dialogs offer.
const std::vector<std::string> VARIABLES = {"Player health", "Lamp power"};
const std::vector<std::string> ROOMS = {"Cellar", "Kitchen"};
const std::vector<std::string> OBJECTS = {"brass lamp", "oak door"};
const std::vector<std::string> PEOPLE = {"Mara"};
const std::vector<std::string> SCENES = {"Storm"};

// An event with two conditions and three consequences, as when one is edited.
quill::creator_ui::ManagedLogicRule lamp_event() {
    // The names used here are all in the lists above, "Lamp power" and "Player health" in
    // VARIABLES and "Cellar" in ROOMS, so the editor is given lists that contain them. The "or"
    // joins the second condition to the first: with lamp power 7 and health 3 the first fails, the
    // second holds, and the event runs.
    return {.name = "Lamp runs low",
            .event_type = "Every turn",
            .conditions = {{"Lamp power", "is less than", "5"}, {"Player health", "is at most", "3", "or"}},
            .actions = {{"Say message", "", "The lamp flickers."},
                        {"Decrease variable", "Lamp power", "1"},
                        {"Move player to room", "Cellar", ""}}};
}

// The logic wizards' objects, beside the place wizards' rooms.
const std::vector<std::string> LOGIC_OBJECTS = {"brass key", "lamp"};

// The development studio's fixture: a project folder made for this run and
// removed when the host ends, with two builds, two tests, two snapshots and
// two transcripts of one test.
struct StudioFixture {
    std::filesystem::path folder;
    // A pointer, because the store can be made only once the folder is known; it stays null when
    // there is no folder. Being a unique_ptr it also rules out copies of the fixture, so one
    // object alone removes the folder.
    std::unique_ptr<quill::creator_ui::DevelopmentStore> store;
    // The two saved transcripts, kept for the comparison dialog.
    std::filesystem::path previous, current;

    StudioFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quill-studio-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself. If it fails, the constructor ends with an
        // empty folder and a null store, and the entries that use the fixture test the store for
        // that.
        if (!mkdtemp(pattern.data())) return;
        folder = pattern;
        using namespace quill::creator_ui;
        store = std::make_unique<DevelopmentStore>(folder / "Lantern");
        const std::filesystem::path source = folder / "Lantern" / "Source" / "story.ni";
        // The story has to be written before the first create_snapshot below, which is given this
        // path.
        quill::write_file_atomic(source, "\"Lantern\" by Ann.\n\nThe Hall is a room.\n");
        // The failed build is recorded first and has std::nullopt where the successful one names
        // its output file. In both calls create_snapshot is an argument, so the snapshot is taken
        // before record_build starts and its result is handed over with the build.
        store->record_build(false, 1, "", "Problem. You wrote 'The Hall is a rom': I cannot make sense of it.\n",
                            "Build failed.", std::nullopt, 1, store->create_snapshot(source));
        // The output file is just named; the fixture itself writes no story there.
        store->record_build(true, 0, "Inform 7 has finished.\nCompiled 1 room.\n", "", "Build completed.",
                            folder / "Lantern" / "Build" / "output.z8", 0, store->create_snapshot(source));
        // Takes the same unchanged source again, this time with a label of its own.
        store->create_snapshot(source, "Before test Walk through");
        // Beside its three commands the script has a line that opens with "#" and an empty one, so
        // the dialogs are also tried on entries that are not plain commands.
        TestScript walk("Walk through", {"# into the storeroom", "north", "take lamp", "", "south"},
                        "The first walk.");
        store->save_test(walk);
        TestScript smoke("Smoke", {"look"});
        store->save_test(smoke);
        // The transcripts differ in their last line alone, "Taken." against "It is fixed.", so a
        // comparison has three equal lines and one changed. Both are saved under the name of the
        // first test, the older one first.
        previous = store->save_transcript("Walk through", "> north\nA storeroom.\n> take lamp\nTaken.\n");
        current = store->save_transcript("Walk through", "> north\nA storeroom.\n> take lamp\nIt is fixed.\n");
    }
    ~StudioFixture() {
        // An empty folder means that none was made and there is nothing to remove. The error_code
        // keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

// Empty until the studio or the comparison entry calls emplace, so showing another dialog makes no
// folder. It stands outside those entries because the fixture must live on after the function that
// made the dialog has returned.
std::optional<StudioFixture> STUDIO;

// The Release Centre's project and checklist: one check of each state. The
// host builds no release, so packaging ends in the refusal box.
quill::creator_ui::CreatorProject& release_project() {
    // Static, so that the reference stays good while the dialog is open. The fields below are set
    // to the same values on each call, so calling this again changes nothing.
    static quill::creator_ui::CreatorProject project("/home/author/Lost Key.inform", "The Lost Key");
    project.author = "Ann Smith";
    project.release_description = "A short tale.\nIn two parts.";
    return project;
}
// The second field is the state, and the three rows have three different ones. The last two fields
// are text for the reader.
const std::vector<quill::creator_ui::ReleaseCheck> RELEASE_CHECKS = {
    {"title", "pass", "Story title", "The Lost Key"},
    {"tests", "warning", "Automated testing", "No saved test has a transcript."},
    {"build", "blocker", "Successful build", "Build the story successfully first."},
};

// The story events browser's story: three managed events.
std::vector<quill::creator_ui::LogicBlockLocation> story_events() {
    using namespace quill::creator_ui;
    // The events differ in name, type and subject, and share one message as their action. "Every
    // turn" concerns no particular thing, so its rule is made with an empty subject.
    const auto rule = [](std::string name, std::string type, std::string subject) {
        ManagedLogicRule r{.name = std::move(name), .event_type = std::move(type), .subject = std::move(subject)};
        r.actions = {{"Say message", "", "Something happens."}};
        return r;
    };
    std::string source = "The Hall is a room.\n";
    // Each call returns the source with one more block, so the result must be assigned back;
    // without that the event would be lost.
    source = append_logic_block(source, rule("Door creaks", "Player opens something", "oak door"));
    source = append_logic_block(source, rule("Low health warning", "Every turn", ""));
    source = append_logic_block(source, rule("Kitchen welcome", "Player enters a room", "Kitchen"));
    // The blocks are read back out of the finished text, so their locations fit a real source and
    // need not be kept up by hand.
    return extract_logic_blocks(source);
}

// Each dialog the host shows, by the name given on the command line.
const std::vector<std::pair<std::string, std::function<wxDialog*()>>> DIALOGS = {
    {"buttons", [] { return buttons_dialog(); }},
    {"new_project", [] { return new NewProjectDialog(nullptr, "/home/author/Interactive fiction"); }},
    {"mode", [] { return new AuthoringModeDialog(nullptr, "Intermediate"); }},
    {"rename_item", [] { return new RenameItemDialog(nullptr, {"brass lamp", "Cellar", "Kitchen"}, "Kitchen"); }},
    {"room_wizard", [] { return new RoomWizardDialog(nullptr, {}, false, PLACE_ROOMS, PLACE_DIRECTIONS); }},
    {"room_edit",
     [] {
         // The filled record and the true set this apart from "room_wizard", which passes an empty
         // record and false to the same class. The description has two lines, to show that the
         // break is kept.
         return new RoomWizardDialog(nullptr, {"Hall", "A long hall.\nPortraits line the walls.", "north", "Kitchen"},
                                     true, PLACE_ROOMS, PLACE_DIRECTIONS);
     }},
    {"direction_wizard", [] { return new DirectionWizardDialog(nullptr); }},
    {"connection_wizard", [] { return new ConnectionWizardDialog(nullptr, PLACE_ROOMS, PLACE_DIRECTIONS); }},
    {"door_wizard", [] { return new DoorWizardDialog(nullptr, PLACE_ROOMS, {"brass key", "lamp"}, PLACE_DIRECTIONS); }},
    {"region_wizard", [] { return new RegionWizardDialog(nullptr, PLACE_ROOMS); }},
    {"build_results", [] { return line_jump_dialog("build_results"); }},
    {"story_health", [] { return line_jump_dialog("story_health"); }},
    {"world_map", [] { return line_jump_dialog("world_map"); }},
    {"search", [] { return line_jump_dialog("search"); }},
    {"tads_room", [] { return make_tads_dialog("tads_room"); }},
    {"tads_connection", [] { return make_tads_dialog("tads_connection"); }},
    {"tads_variable", [] { return make_tads_dialog("tads_variable"); }},
    {"tads_search", [] { return make_tads_dialog("tads_search"); }},
    {"tads_ending", [] { return make_tads_dialog("tads_ending"); }},
    {"tads_verb", [] { return make_tads_dialog("tads_verb"); }},
    {"tads_give_rule", [] { return make_tads_dialog("tads_give_rule"); }},
    {"tads_interaction", [] { return make_tads_dialog("tads_interaction"); }},
    {"managed_logic",
     [] {
         // The five lists are all vectors of strings, so the compiler would not notice two of them
         // changed over. The order is variables, rooms, objects, people, scenes; ActionDialog
         // takes the same order without the people.
         auto* editor = new ManagedLogicDialog(nullptr, VARIABLES, ROOMS, OBJECTS, PEOPLE, SCENES, lamp_event());
         // Wholly on the screen, for the picture of it.
         editor->CentreOnScreen();
         return editor;
     }},
    {"condition",
     [] {
         // The list mixes a variable, a room, an object and a person, and the condition being
         // edited is about the first of them.
         return new ConditionDialog(nullptr, {"Player health", "Cellar", "brass lamp", "Mara"},
                                    quill::creator_ui::RuleCondition{"Player health", "is less than", "10", "or"});
     }},
    {"action", [] { return new ActionDialog(nullptr, VARIABLES, ROOMS, OBJECTS, SCENES); }},
    {"object_wizard",
     [] { return new ObjectWizardDialog(nullptr, {"Kitchen", "Cellar", "brass lamp"}, {"oak door", "chest"}); }},
    {"character_wizard", [] { return new CharacterWizardDialog(nullptr, {"Kitchen", "Cellar"}); }},
    {"character_edit",
     [] {
         // The same class as "character_wizard", here with a filled record and true. Ann's room,
         // "Kitchen", is one of the two rooms offered.
         return new CharacterWizardDialog(nullptr, {"Kitchen", "Cellar"},
                                          {"Ann", "woman", "Kitchen", "A tall woman.", "Ann waits here."}, true);
     }},
    {"conversation_wizard", [] { return new ConversationWizardDialog(nullptr, {"Ann", "Bob"}); }},
    {"verb_wizard", [] { return new VerbWizardDialog(nullptr); }},
    {"quest_wizard", [] { return new QuestWizardDialog(nullptr, LOGIC_OBJECTS); }},
    {"puzzle_wizard",
     [] {
         // The two lists differ on purpose in one entry: the second also has "Hall", which is a
         // room and not an object.
         return new PuzzleWizardDialog(nullptr, {"brass key", "oak door"}, {"brass key", "oak door", "Hall"}, {"Mara"});
     }},
    {"variable_wizard", [] { return new VariableWizardDialog(nullptr); }},
    {"logic_wizard",
     [] {
         return new LogicWizardDialog(nullptr, {"Player health", "Has sword"}, PLACE_ROOMS, LOGIC_OBJECTS, {"Mara"});
     }},
    {"development_studio",
     []() -> wxDialog* {
         STUDIO.emplace();
         // The constructor leaves the store null when it gets no folder. This return is also why
         // the lambda states its type: nullptr and a dialog pointer in two returns would give the
         // compiler no single type to deduce.
         if (!STUDIO->store) return nullptr;
         // The store stays owned by STUDIO, which therefore has to last as long as the dialog is
         // in use. The two callbacks do nothing, as the host has no window behind the dialog to
         // act on.
         return new DevelopmentStudioDialog(nullptr, *STUDIO->store, [](const std::filesystem::path&) {},
                                            [](const quill::creator_ui::TestScript&) {});
     }},
    {"transcript_comparison",
     []() -> wxDialog* {
         // Makes the whole fixture, although just the two transcript paths are needed, since
         // saving them takes a store.
         STUDIO.emplace();
         if (!STUDIO->store) return nullptr;
         return new TranscriptCompareDialog(nullptr, STUDIO->previous, STUDIO->current);
     }},
    {"test_script",
     [] {
         // Repeats the first script of StudioFixture but needs no store, so showing this dialog
         // writes nothing to disk.
         return new TestScriptDialog(nullptr, quill::creator_ui::TestScript("Walk through",
                                                                            {"# into the storeroom", "north",
                                                                             "take lamp", "", "south"},
                                                                            "The first walk."));
     }},
    {"gamebook_condition",
     [] {
         // Written with its full namespace because the plain name ConditionDialog already means
         // the story logic dialog used above.
         return new quill::creator_ui::gamebook::ConditionDialog(
             nullptr, gamebook_fixture(),
             quill::creator_ui::gamebook::GamebookCondition{
                 .variable = "courage", .operator_ = "greater than", .value = 2});
     }},
    {"gamebook_effect",
     [] {
         // The item is one of the fixture's, by name. This effect sets both operation and kind,
         // while the "increase" effects below set the operation and leave the kind at its default.
         return new quill::creator_ui::gamebook::EffectDialog(
             nullptr, gamebook_fixture(),
             quill::creator_ui::gamebook::GamebookEffect{.operation = "give_item", .kind = "give_item",
                                                         .item = "lantern"});
     }},
    {"tads_object", [] { return make_tads_dialog("tads_object"); }},
    {"tads_actor", [] { return make_tads_dialog("tads_actor"); }},
    {"tads_topic", [] { return make_tads_dialog("tads_topic"); }},
    {"tads_door", [] { return make_tads_dialog("tads_door"); }},
    {"tads_event", [] { return make_tads_dialog("tads_event"); }},
    {"tads_build_results", [] { return make_tads_dialog("tads_build_results"); }},
    {"gamebook_passage",
     [] {
         using namespace quill::creator_ui::gamebook;
         const GamebookProject& project = gamebook_fixture();
         // A copy, since the fixture is const and shared. Passage 0 is "shore", so reordering the
         // fixture's passages would put these values on another one.
         GamebookPassage shore = project.passages[0];
         shore.text = "Waves break on the rocks.\nThe lighthouse stands dark above you.";
         shore.passage_type = "automatic";
         // The target is the id of the fixture's second passage, not its title "Lamp room".
         shore.automatic_target = "lamp-room";
         shore.conditions = {{.kind = "has_item", .item = "lantern"}};
         shore.effects = {{.operation = "increase", .variable = "courage", .value = 1}};
         return new PassageDialog(nullptr, project, shore);
     }},
    {"gamebook_settings",
     [] {
         using namespace quill::creator_ui::gamebook;
         // The dialog writes only on OK, which ends the host.
         static GamebookProject project = gamebook_fixture();
         // These changes go to the static copy, not to the shared fixture. The copy is static
         // because the dialog still uses it after this lambda has returned.
         project.reader_settings.header = "The Lighthouse";
         project.reader_settings.external_stylesheet = "styles/book.css";
         project.reader_settings.allow_undo = false;
         return new StorySettingsDialog(nullptr, project);
     }},
    {"release_center",
     [] {
         return new ReleaseCenterDialog(nullptr, release_project(), RELEASE_CHECKS,
                                        [](const std::filesystem::path&) -> quill::creator_ui::ReleasePackageResult {
                                            // Thrown when the dialog asks for the package, so that
                                            // the way it reports a failure can be checked without
                                            // building anything.
                                            throw std::runtime_error("The dialog host builds no release.");
                                        });
     }},
    {"story_events",
     [] {
         auto* browser = new EventBrowserDialog(nullptr, story_events());
         // Wholly on the screen, for the picture of it.
         browser->CentreOnScreen();
         return browser;
     }},
    {"story_wizard", [] { return new StoryWizardDialog(nullptr, "The Cellar", "Ann Webb"); }},
    {"gamebook_random_destinations",
     [] {
         using namespace quill::creator_ui::gamebook;
         // The outcomes name passages by id, and their numbers add up to 100, as 30 and 70 do.
         return new RandomOutcomeDialog(nullptr, gamebook_fixture(), {{"shore", 30}, {"lamp-room", 70}});
     }},
    {"gamebook_choice",
     [] {
         using namespace quill::creator_ui::gamebook;
         // Random, so that its editor can be opened from it.
         auto* choice = new ChoiceDialog(
             nullptr, gamebook_fixture(),
             GamebookChoice{.text = "Climb the stairs",
                            .conditions = {{.kind = "has_item", .item = "lantern"}},
                            .effects = {{.operation = "increase", .variable = "courage", .value = 1}},
                            .random_outcomes = {{"shore", 30}, {"lamp-room", 70}},
                            .once_only = true,
                            .replacement_text = "Climb again",
                            .replacement_target = "shore"});
         // Wholly on the screen, for the picture of it.
         choice->CentreOnScreen();
         return choice;
     }},
    {"gamebook_choice_missing_destination",
     [] {
         using namespace quill::creator_ui::gamebook;
         // Its destination deleted since: no passage is chosen in the list.
         return new ChoiceDialog(nullptr, gamebook_fixture(),
                                 GamebookChoice{.text = "Open the trapdoor", .target = "cellar"});
     }},
    {"gamebook_random_choice",
     [] { return new quill::creator_ui::gamebook::RandomChoiceDialog(nullptr, gamebook_fixture()); }},
    {"gamebook_variable",
     [] {
         using namespace quill::creator_ui::gamebook;
         // Copied, because the fixture's own variable must keep its defaults. The values agree
         // with each other: the initial 3 lies between the minimum 0 and the maximum 10.
         GamebookVariable courage = gamebook_fixture().variables[0];
         courage.initial = 3;
         courage.visible = true;
         courage.minimum = 0;
         courage.maximum = 10;
         return new VariableDialog(nullptr, courage);
     }},
    {"gamebook_item",
     [] {
         using namespace quill::creator_ui::gamebook;
         // Made from scratch rather than copied from the fixture's "lantern", which has just a
         // name.
         return new ItemDialog(nullptr, GamebookItem{.name = "lantern",
                                                     .description = "A storm lantern.\nIts glass is cracked.",
                                                     .start_with = true});
     }},
};

// Finds the entry by exact name and calls its maker. The table holds functions rather than dialogs
// because it is filled before main runs, when the toolkit has not been started and no window can
// be made. The caller has to destroy the dialog.
wxDialog* make_dialog(const std::string& which) {
    for (const auto& [name, make] : DIALOGS)
        if (name == which) return make();
    // Also the answer a maker can give itself, so nullptr means that there is nothing to show, not
    // always that the name is unknown.
    return nullptr;
}

// Joins the names for the error message in the order of the table, each in quotes.
std::string known_dialogs() {
    std::string names;
    // The text before a name depends on its place: nothing but the quote for the first, " and "
    // for the last, a comma for those between. Three names a, b and c give "a", "b" and "c".
    for (std::size_t i = 0; i < DIALOGS.size(); ++i)
        names += (i == 0 ? "\"" : i + 1 == DIALOGS.size() ? " and \"" : ", \"") + DIALOGS[i].first + "\"";
    return names;
}

// Does all its work in OnInit, where the dialog runs modally, and keeps the outcome in _code for
// main to fetch through OnRun. The application's main loop is never entered.
class Host : public wxApp {
public:
    // Returns false on every path, even after a good answer; main ignores the result and relies on
    // _code.
    bool OnInit() override {
        // The program's own name counts, so 2 means exactly one dialog name.
        if (argc != 2) {
            std::fprintf(stderr, "Give the name of one dialog to show, such as \"buttons\".\n");
            _code = 2;
            return false;
        }
        // As the program does: controls keep their help texts.
        wxHelpProvider::Set(new wxSimpleHelpProvider);
        const std::string which = argv[1].utf8_string();
        // Comes after the help provider is set, so that help texts given while the dialog is being
        // built are kept.
        wxDialog* dialog = make_dialog(which);
        if (!dialog) {
            std::fprintf(stderr, "There is no creator dialog called \"%s\"; the ones known are %s.\n", which.c_str(),
                         known_dialogs().c_str());
            _code = 2;
            return false;
        }
        // Runs its own event loop and returns when the dialog is closed, with the id of the button
        // that closed it.
        const int answer = dialog->ShowModal();
        // The comparisons bind before the conditional, so OK and Yes give 0 and every other id
        // gives 1. No, Cancel and Close thus all count as 1.
        _code = answer == wxID_OK || answer == wxID_YES ? 0 : 1;
        dialog->Destroy();
        // Destroys the studio fixture and its folder after the answer is in; for the other dialogs
        // the optional is empty and this does nothing.
        STUDIO.reset();
        return false;
    }
    // Replaces the toolkit's version, which would start the main loop and wait for a window to
    // close. Here the dialog is already finished, so the stored code is handed back at once.
    int OnRun() override { return _code; }
    int OnExit() override { return _code; }

private:
    // Each path through OnInit sets this before it returns, so the 0 here never stands for an
    // answer by itself.
    int _code = 0;
};

}  // namespace

// The toolkit keeps allocations until the process ends, so under the
// address sanitizer the leak report (GTK's and fontconfig's own) would turn
// every answer into a failing exit code.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Does the toolkit's start and end by hand instead of using its usual entry macro, so that the
// exit code comes from the dialog even though OnInit returns false.
int main(int argc, char** argv) {
    // Made on the heap and registered before wxEntryStart, which then uses this object as the
    // application. wxEntryCleanup deletes it, so there is no delete here.
    Host* host = new Host();
    wxApp::SetInstance(host);
    // Stays 2 when the toolkit cannot start, for instance without a display.
    int code = 2;
    if (wxEntryStart(argc, argv)) {
        host->CallOnInit();
        // Must be read before wxEntryCleanup, after which host no longer exists.
        code = host->OnRun();
        wxEntryCleanup();
    }
    return code;
}
