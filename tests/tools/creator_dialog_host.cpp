// Shows one of the creator's dialogs, named on the command line, over fixture
// data, so that the accessibility check can walk dialogs whose commands are
// not reachable from the window yet. Exits with the dialog's answer: 0 for
// OK or Yes, 1 for any other button or Escape, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "creator_ui/dialogs/_buttons.h"
#include "creator_ui/dialogs/connection_wizard.h"
#include "creator_ui/dialogs/development_studio_dialog.h"
#include "creator_ui/dialogs/direction_wizard.h"
#include "creator_ui/dialogs/door_wizard.h"
#include "creator_ui/dialogs/mode_dialog.h"
#include "creator_ui/dialogs/new_project.h"
#include "creator_ui/dialogs/region_wizard.h"
#include "creator_ui/dialogs/rename_item_dialog.h"
#include "creator_ui/dialogs/room_wizard.h"
#include "creator_ui/development_studio.h"
#include "gui/focus_utils.h"
#include "platform/accessibility.h"
#include "util/json_file.h"

namespace {

using namespace quill::creator_ui::dialogs;

// The button row and every field builder, in one dialog.
wxDialog* buttons_dialog() {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Creator dialog parts", wxDefaultPosition, wxSize(560, 640),
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    quill::platform::set_accessible_name(dialog, "Creator dialog parts");
    auto* panel = new wxPanel(dialog);
    quill::platform::set_accessible_name(panel, "Creator dialog parts panel");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(layout);
    wxTextCtrl* first = field_text(panel, layout, "Room name");
    field_text(panel, layout, "Description", true, 100);
    field_combo(panel, layout, "Other room", {"Kitchen", "Cellar", "Garden"});
    // As a page of the story wizard lays out its fields.
    auto* page = new wxPanel(panel);
    quill::platform::set_accessible_name(page, "Story page");
    page_text(page, "Story title", "The Cellar");
    page_choice(page, "Genre", {"Mystery", "Fantasy", "Comedy"});
    layout->Add(page, 0, wxEXPAND | wxALL, 8);
    layout->Add(standard_dialog_buttons(dialog, panel, wxOK | wxCANCEL | wxCLOSE | wxYES | wxNO | wxAPPLY | wxHELP),
                0, wxEXPAND | wxALL, 8);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    dialog->SetSizer(outer);
    quill::gui::safe_focus(first);
    return dialog;
}

// The place wizards' fixture: three rooms and the standard directions
// followed by one custom pair, as the creator window passes them.
const std::vector<std::string> PLACE_ROOMS = {"Kitchen", "Hall", "Cellar"};
const std::vector<std::string> PLACE_DIRECTIONS = {"north", "northeast", "northwest", "south", "southeast",
                                                   "southwest", "east", "west", "up", "down",
                                                   "inside", "outside", "widdershins", "deasil"};

// The development studio's fixture: a project folder made for this run and
// removed when the host ends, with two builds, two tests, two snapshots and
// two transcripts of one test.
struct StudioFixture {
    std::filesystem::path folder;
    std::unique_ptr<quill::creator_ui::DevelopmentStore> store;
    std::filesystem::path previous, current;

    StudioFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quill-studio-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder = pattern;
        using namespace quill::creator_ui;
        store = std::make_unique<DevelopmentStore>(folder / "Lantern");
        const std::filesystem::path source = folder / "Lantern" / "Source" / "story.ni";
        quill::write_file_atomic(source, "\"Lantern\" by Ann.\n\nThe Hall is a room.\n");
        store->record_build(false, 1, "", "Problem. You wrote 'The Hall is a rom': I cannot make sense of it.\n",
                            "Build failed.", std::nullopt, 1, store->create_snapshot(source));
        store->record_build(true, 0, "Inform 7 has finished.\nCompiled 1 room.\n", "", "Build completed.",
                            folder / "Lantern" / "Build" / "output.z8", 0, store->create_snapshot(source));
        store->create_snapshot(source, "Before test Walk through");
        TestScript walk("Walk through", {"# into the storeroom", "north", "take lamp", "", "south"},
                        "The first walk.");
        store->save_test(walk);
        TestScript smoke("Smoke", {"look"});
        store->save_test(smoke);
        previous = store->save_transcript("Walk through", "> north\nA storeroom.\n> take lamp\nTaken.\n");
        current = store->save_transcript("Walk through", "> north\nA storeroom.\n> take lamp\nIt is fixed.\n");
    }
    ~StudioFixture() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

std::optional<StudioFixture> STUDIO;

// Each dialog the host shows, by the name given on the command line.
wxDialog* make_dialog(const std::string& which) {
    if (which == "buttons") return buttons_dialog();
    if (which == "new_project") return new NewProjectDialog(nullptr, "/home/author/Interactive fiction");
    if (which == "mode") return new AuthoringModeDialog(nullptr, "Intermediate");
    if (which == "rename_item")
        return new RenameItemDialog(nullptr, {"brass lamp", "Cellar", "Kitchen"}, "Kitchen");
    if (which == "room_wizard")
        return new RoomWizardDialog(nullptr, {}, false, PLACE_ROOMS, PLACE_DIRECTIONS);
    if (which == "room_edit")
        return new RoomWizardDialog(nullptr, {"Hall", "A long hall.\nPortraits line the walls.", "north", "Kitchen"},
                                    true, PLACE_ROOMS, PLACE_DIRECTIONS);
    if (which == "direction_wizard") return new DirectionWizardDialog(nullptr);
    if (which == "connection_wizard") return new ConnectionWizardDialog(nullptr, PLACE_ROOMS, PLACE_DIRECTIONS);
    if (which == "door_wizard")
        return new DoorWizardDialog(nullptr, PLACE_ROOMS, {"brass key", "lamp"}, PLACE_DIRECTIONS);
    if (which == "region_wizard") return new RegionWizardDialog(nullptr, PLACE_ROOMS);
    if (which == "development_studio" || which == "transcript_comparison") {
        STUDIO.emplace();
        if (!STUDIO->store) return nullptr;
        if (which == "transcript_comparison")
            return new TranscriptCompareDialog(nullptr, STUDIO->previous, STUDIO->current);
        return new DevelopmentStudioDialog(nullptr, *STUDIO->store, [](const std::filesystem::path&) {},
                                           [](const quill::creator_ui::TestScript&) {});
    }
    if (which == "test_script")
        return new TestScriptDialog(nullptr, quill::creator_ui::TestScript("Walk through",
                                                                           {"# into the storeroom", "north",
                                                                            "take lamp", "", "south"},
                                                                           "The first walk."));
    return nullptr;
}

class Host : public wxApp {
public:
    bool OnInit() override {
        if (argc != 2) {
            std::fprintf(stderr, "Give the name of one dialog to show, such as \"buttons\".\n");
            _code = 2;
            return false;
        }
        // As the program does: controls keep their help texts.
        wxHelpProvider::Set(new wxSimpleHelpProvider);
        const std::string which = argv[1].utf8_string();
        wxDialog* dialog = make_dialog(which);
        if (!dialog) {
            std::fprintf(stderr, "There is no creator dialog called \"%s\"; the ones known are \"buttons\", "
                         "\"new_project\", \"mode\", \"rename_item\", \"room_wizard\", \"room_edit\", "
                         "\"direction_wizard\", \"connection_wizard\", \"door_wizard\", \"region_wizard\", "
                         "\"development_studio\", \"test_script\" and \"transcript_comparison\".\n",
                         which.c_str());
            _code = 2;
            return false;
        }
        const int answer = dialog->ShowModal();
        _code = answer == wxID_OK || answer == wxID_YES ? 0 : 1;
        dialog->Destroy();
        STUDIO.reset();
        return false;
    }
    int OnRun() override { return _code; }
    int OnExit() override { return _code; }

private:
    int _code = 0;
};

}  // namespace

// The toolkit keeps allocations until the process ends, so under the
// address sanitizer the leak report (GTK's and fontconfig's own) would turn
// every answer into a failing exit code.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    Host* host = new Host();
    wxApp::SetInstance(host);
    int code = 2;
    if (wxEntryStart(argc, argv)) {
        host->CallOnInit();
        code = host->OnRun();
        wxEntryCleanup();
    }
    return code;
}
