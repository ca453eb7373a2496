// The catalogue commands through the real main window, its buttons and its
// own dialogs: the shipped catalogues, the list chooser, the text entry,
// message boxes caught as they open, updates and downloads from a local
// server, and fake interpreters that show what was launched.
#include "main/main_window.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/list_chooser.h"
#include "dialogs/modal_script.h"
#include "dialogs/text_dialogs.h"
#include "main/session_fakes.h"
#include "support/event_loop.h"
#include "support/http_server.h"
#include "support/story_bytes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing_support::FakeEngines;
using testing_support::LocalServer;
using testing_support::MessageBoxCatcher;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::shown_window;
using testing_support::TempDir;
using testing_support::when_ready;
using testing_support::write_file;

// What the chooser showed when it opened.
struct ShownList {
    std::string title;
    std::vector<std::string> rows;
    // -1 is also what the list control reports when no row is selected.
    int selected = -1;
};

// Drives a real main window over two temporary directories, one for the program's files and one
// for the player's. A test writes the files it needs, opens the window, arranges the answers to
// the coming dialogs and then clicks. What the dialogs showed is kept in `lists` and
// `entry_titles`, since the dialogs themselves are gone when the click returns.
class CatalogScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogues as the program ships them.
        fs::copy(fs::path(QUILL_SOURCE_DIR) / "data" / "catalogues", program / "catalogues",
                 fs::copy_options::recursive);
        // The reply is read when a request arrives, not when the route is set, so a test can fill
        // it in after SetUp but must do so before it asks for the update.
        server.server().Get("/glulx.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(glulx_reply, "application/json");
        });
        server.server().Get("/moss.ulx", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(testing_support::glulx_story(), "application/octet-stream");
        });
        server.start();
    }
    void TearDown() override {
        // The weak reference is null when a test never opened the window or the window is already
        // gone.
        if (window) window->Destroy();
        pump_once();
    }

    void open() {
        MainWindowOptions options;
        options.application_directory = program.path();
        options.adapter_factories = engines.factories();
        options.shut_down_updates = [] {};
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
        // A failed ASSERT leaves only the method it stands in, so the calling test would carry on
        // from here.
        ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
    }

    // Presses a button of the screen on show and runs what it posted.
    void click(const std::string& label) {
        // Looked up afresh on each click, because the buttons depend on the screen on show. Should
        // two carry the same label, the last one is taken.
        wxButton* button = nullptr;
        for (wxWindow* child : window->panel->GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel().utf8_string() == label) button = b;
        ASSERT_NE(button, nullptr) << label;
        // The event goes straight to the button, without pointer or keyboard. A modal dialog
        // opened by the handler, or by the work it posted, holds this method until the dialog is
        // ended, so its answer must be arranged before the click.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        pump_once();
    }

    // Once the chooser shows, keeps what it lists and ends it with `answer`
    // on the row that `row` gives (the selected one when it gives none).
    void answer_chooser(int answer, std::function<int(const ShownList&)> row = nullptr) {
        when_ready([] { return shown_window<ListDialog>() != nullptr; },
                   [this, answer, row] {
                       // This runs after answer_chooser has returned, which is why `answer` and
                       // `row` are captured by value.
                       auto* chooser = shown_window<ListDialog>();
                       ASSERT_NE(chooser, nullptr) << "no list chooser";
                       // Read before any row is picked, so `selected` is the row the chooser
                       // itself started on and not the test's choice.
                       ShownList list{chooser->GetTitle().utf8_string(), {}, chooser->idlist->GetSelectedRow()};
                       for (int i = 0; i < chooser->idlist->GetItemCount(); ++i)
                           list.rows.push_back(chooser->idlist->GetTextValue(i, 0).utf8_string());
                       lists.push_back(list);
                       if (row) chooser->idlist->SelectRow(row(list));
                       chooser->EndModal(answer);
                   });
    }

    void type_when_asked(const std::string& text) {
        when_ready([] { return shown_window<NamedTextEntryDialog>() != nullptr; },
                   [this, text] {
                       auto* entry = shown_window<NamedTextEntryDialog>();
                       ASSERT_NE(entry, nullptr) << "no text entry";
                       entry_titles.push_back(entry->GetTitle().utf8_string());
                       // ChangeValue sets the text without sending a text event, unlike SetValue.
                       entry->text->ChangeValue(wxString::FromUTF8(text));
                       entry->EndModal(wxID_OK);
                   });
    }

    // Replaces the sources file in the temporary copy and gives only the glulx catalogue an
    // address, taken from the running server, so an update stays on this machine.
    void point_glulx_at_server() {
        write_file(program / "catalogues" / "catalog_sources.json",
                   ordered_json{{"zcode", ""}, {"glulx", server.url("/glulx.json")}, {"tads", ""}}.dump(2));
    }

    // The author is the same for every game made here, which is why the expected rows all say "A.
    // Writer".
    static ordered_json game(const std::string& id, const std::string& title, const std::string& format,
                             const std::string& description, const std::string& url) {
        return {{"id", id},       {"title", title},           {"author", "A. Writer"},
                {"format", format}, {"description", description}, {"download_url", url}};
    }

    TempDir program;
    TempDir save;
    // What the server's handlers use outlives the server and its threads.
    std::string glulx_reply;
    // Keep this below the reply: members are destroyed from last to first, so the server goes
    // before the string its handler reads.
    LocalServer server;
    FakeEngines engines;
    wxWeakRef<MainWindow> window;
    std::vector<ShownList> lists;
    std::vector<std::string> entry_titles;
};

TEST_F(CatalogScreens, TheShippedZcodeCatalogueIsListedInTheChooser) {
    open();
    click("Z-machine games");
    // Arranged before the click, which does not return while the chooser is open.
    answer_chooser(wxID_CANCEL);
    click("Choose a game from the catalogue");

    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, "Please choose a game you wish to play.");
    // The expected rows come from a second store reading the same directories, so the test follows
    // the shipped data. The fixed count of 8 and the spelled-out first row guard against both
    // sides being empty or wrong in the same way.
    std::vector<std::string> expected;
    for (const CatalogGame& g : CatalogStore(program.path(), save / "catalogues").load("zcode"))
        expected.push_back(g.title + ", by " + g.author + ": " + g.description);
    ASSERT_EQ(expected.size(), 8u) << "the shipped catalogue's games";
    EXPECT_THAT(lists[0].rows, ElementsAreArray(expected));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the row begins with this text.
    EXPECT_EQ(lists[0].rows[0].rfind("9:05, by Adam Cadre: An ordinary morning", 0), 0u) << lists[0].rows[0];
    EXPECT_EQ(lists[0].selected, 0);
    EXPECT_TRUE(engines.made.empty()) << "a cancelled list opens nothing";
}

TEST_F(CatalogScreens, ASearchListsTheHitsOfEveryFormat) {
    write_file(save / "catalogues" / "glulx_games.json",
               ordered_json{{"games",
                             {game("moss", "Moss Garden", "glulx", "Gentle, for newcomers.", server.url("/moss.ulx"))}}}
                   .dump(2));
    // This catalogue is a bare array, while the one above is an object with a "games" key. Both
    // games must turn up in the results, so both shapes have to load.
    write_file(save / "catalogues" / "tads_games.json",
               ordered_json::array({game("ward", "Ward", "tads", "A newcomer's tale.", "https://t.example/ward.t3")})
                   .dump(2));
    open();
    // The spaces are deliberate: the chooser's title below shows the word without them. Two
    // dialogs follow one click, first the text entry and then the chooser, so both answers are
    // arranged in advance.
    type_when_asked("  newcomer ");
    // Finds the row by its title; in the order expected below that is row 2. Falling back to row 0
    // would pick Anchorhead, and the checks on the downloaded story would fail.
    answer_chooser(wxID_OK, [](const ShownList& list) {
        for (std::size_t i = 0; i < list.rows.size(); ++i)
            if (list.rows[i].rfind("Moss Garden", 0) == 0) return static_cast<int>(i);
        return 0;
    });
    click("Search all game catalogues");

    EXPECT_THAT(entry_titles, ElementsAre("Search all game catalogues"));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, "Catalogue search results for newcomer");
    EXPECT_EQ(lists[0].selected, 0);
    const std::string dash = " \u2014 ";
    // The hits of three catalogues stand in one order by title, with "The Dreamhold" under T,
    // between Moss Garden and Ward. Shipped games are compared by their beginnings only, the two
    // written by this test in full.
    EXPECT_THAT(lists[0].rows,
                ElementsAre(::testing::StartsWith("Anchorhead, by Michael Gentry" + dash + "Z-machine" + dash +
                                                  "direct file: "),
                            ::testing::StartsWith("Lost Pig, by Admiral Jota" + dash + "Z-machine"),
                            "Moss Garden, by A. Writer" + dash + "Glulx" + dash + "direct file: Gentle, for newcomers.",
                            ::testing::StartsWith("The Dreamhold, by Andrew Plotkin" + dash + "Z-machine"),
                            "Ward, by A. Writer" + dash + "TADS" + dash + "direct file: A newcomer's tale."));
    // The chosen result is downloaded and started.
    ASSERT_TRUE(pump_until([&] { return !engines.made.empty(); }));
    // The canonical path has links resolved, and asking for it throws when the file does not
    // exist, so the download must have been saved under this name.
    EXPECT_EQ(engines.last().story, fs::canonical(save / "moss.ulx"));
    EXPECT_EQ(read_file(save / "moss.ulx"), testing_support::glulx_story());
}

TEST_F(CatalogScreens, AnUpdateFromTheServerReportsTheNewCountAndIsListedAtOnce) {
    point_glulx_at_server();
    glulx_reply = ordered_json{{"games",
                                {game("moss", "Moss Garden", "glulx", "Gentle.", server.url("/moss.ulx")),
                                 game("fern", "Fern", "glulx", "Green.", "https://g.example/fern.ulx")}}}
                      .dump();
    open();
    click("Glulx games");
    {
        // The block ends this catcher before the second one is made, so each holds only the boxes
        // of its own update.
        MessageBoxCatcher boxes;
        click("Update the game catalogue");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Catalogue updated");
        EXPECT_EQ(boxes.shown[0].message, "The catalogue was updated and contains 2 games.");
        EXPECT_TRUE(boxes.shown[0].style & wxICON_INFORMATION);
    }
    answer_chooser(wxID_CANCEL);
    click("Choose a game from the catalogue");
    ASSERT_EQ(lists.size(), 1u);
    // The server sent Moss Garden first, but the list puts Fern first: the rows follow the titles
    // and not the reply.
    EXPECT_THAT(lists[0].rows, ElementsAre("Fern, by A. Writer: Green.", "Moss Garden, by A. Writer: Gentle."));

    // Without an address the store's sentence is told, and the catalogue stays.
    write_file(program / "catalogues" / "catalog_sources.json", "{\"glulx\": \"\"}");
    MessageBoxCatcher boxes;
    // The window has been open since before the sources file changed, so this result shows that
    // the addresses are read again for an update.
    click("Update the game catalogue");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Catalogue update");
    EXPECT_EQ(boxes.shown[0].message,
              "The catalogue could not be updated.\n\nNo update address has been configured for the glulx catalogue.");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
    // A failed update must not cost the player the list: the two games of the earlier reply are
    // still there.
    EXPECT_EQ(window->catalogs->load("glulx").size(), 2u);
}

TEST_F(CatalogScreens, AnEmptyShippedCatalogueIsToldAndTheFormatFollowsTheScreen) {
    open();
    // Lives to the end of the test, so the last check also shows that listing from the home screen
    // raised no further box.
    MessageBoxCatcher boxes;
    click("TADS games");
    click("Choose a game from the catalogue");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Catalogue error");
    EXPECT_EQ(boxes.shown[0].message,
              "The game catalogue could not be opened.\n\nThis catalogue contains no games yet. Try updating it first.");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);

    // Back on the home screen, no format is on show: the Z-machine catalogue is listed.
    click("Back");
    answer_chooser(wxID_CANCEL);
    // Calls the command directly. The TADS screen was the last one visited, and a format
    // remembered from it would bring the error box again instead of 8 rows.
    window->database();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].rows.size(), 8u);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace
}  // namespace quill
