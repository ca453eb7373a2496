// Opening catalogue games through the real main window: real downloads from
// a local server, the real download and package contents dialogs, a
// scripted chooser and fake interpreters that show what was launched.
#include "main/main_window.h"

#include <atomic>
#include <set>

#include <gtest/gtest.h>

#include <wx/app.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/modal_script.h"
#include "dialogs/package_dialog.h"
#include "main/session_fakes.h"
#include "services/zip_fixtures.h"
#include "support/event_loop.h"
#include "platform/screen_reader.h"
#include "services/speech.h"
#include "support/http_server.h"
#include "support/message_boxes.h"
#include "support/story_bytes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeEngines;
using testing_support::LocalServer;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::ScriptedPrompter;
using testing_support::shown_window;
using testing_support::TempDir;
using testing_support::when_ready;

// Lists the names directly inside the folder without going into subfolders. A set makes
// comparisons independent of the order in which the system returns them.
std::set<std::string> folder_listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The file name doubles as id and title. It also decides the name on disk, apart from the address:
// "Lantern.z5" is saved under that spelling although the server path is in small letters.
CatalogGame entry(const std::string& filename, const std::string& url, const std::string& package_type) {
    CatalogGame game;
    game.id = filename;
    game.title = filename;
    game.download_url = url;
    game.filename = filename;
    game.format = "zcode";
    game.package_type = package_type;
    return game;
}

class CatalogWindow : public ::testing::Test {
protected:
    // Registers the routes before the server starts, then opens the window on the temporary
    // folders. If the last check fails the test body is skipped, but TearDown still runs.
    void SetUp() override {
        server.server().Get("/lantern.z5", [this](const httplib::Request&, httplib::Response& res) {
            ++story_requests;
            res.set_content(testing_support::zcode_story(), "application/octet-stream");
        });
        // A story cut short by a server that sends no length, and a page
        // sent where the story should be.
        server.server().Get("/cut.z5", [this](const httplib::Request&, httplib::Response& res) {
            ++story_requests;
            // A chunked reply announces no total length, so the client cannot notice the shortage
            // from the transfer. The story's header claims 2,048 bytes and 1,000 are sent;
            // comparing the two is what reveals the cut.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                const std::string half = testing_support::zcode_story(2048).substr(0, 1000);
                sink.write(half.data(), half.size());
                sink.done();
                return true;
            });
        });
        // Arrives as a successful reply, so only the content shows that it is no story. Its first
        // character "<" is byte 60, the number quoted in the expected message.
        server.server().Get("/page.z5", [this](const httplib::Request&, httplib::Response& res) {
            ++story_requests;
            res.set_content("<!DOCTYPE html><html><body>Moved</body></html>", "text/html");
        });
        package = testing_support::zip_bytes({{"pkg/game.z5", "the game"},
                                              {"pkg/cover.png", "png"},
                                              {"pkg/music.ogg", "ogg"},
                                              {"pkg/manual.pdf", "pdf"},
                                              {"pkg/other.ulx", "another game"}});
        // Counting the requests lets a test tell a package opened from disk from one that was
        // fetched again.
        server.server().Get("/five.zip", [this](const httplib::Request&, httplib::Response& res) {
            ++package_requests;
            res.set_content(package, "application/zip");
        });
        server.start();
        MainWindowOptions options;
        options.application_directory = program.path();
        options.adapter_factories = engines.factories();
        options.prompter = prompter;
        options.speech = &speech;
        options.shut_down_updates = [] {};
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
        ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
    }
    // Destroy may put off the actual deletion of a top-level window until the event loop runs.
    // Pumping once here lets that happen while the speech service and other members it was given
    // still exist.
    void TearDown() override {
        if (window) window->Destroy();
        pump_once();
    }

    // Clicks the keep button of the package contents dialog once it shows.
    void keep_when_asked(wxButton* ZipContentsDialog::*button) {
        // Has to be set up before the game is opened, because the modal dialog holds up that call
        // until a button is pressed. The action waits until the dialog is visible and then runs
        // from the event loop.
        when_ready([] { return shown_window<ZipContentsDialog>() != nullptr; },
                   [this, button] {
                       auto* dialog = shown_window<ZipContentsDialog>();
                       ASSERT_NE(dialog, nullptr) << "no package contents dialog";
                       // Counted so that a test can prove that the dialog really came up, and how
                       // often.
                       ++contents_dialogs;
                       wxButton* keep = dialog->*button;
                       // Sends the button's own command event straight to it, so the click does
                       // not depend on focus or on the mouse. The member pointer says which of the
                       // dialog's buttons is meant.
                       wxCommandEvent click(wxEVT_BUTTON, keep->GetId());
                       click.SetEventObject(keep);
                       keep->ProcessWindowEvent(click);
                   });
    }

    // Returns an empty path when no interpreter was made, so a comparison fails cleanly instead of
    // reaching for a last engine that is not there.
    fs::path launched() { return engines.made.empty() ? fs::path() : engines.last().story; }

    TempDir program;
    TempDir save;
    // What the server's handlers use outlives the server and its threads.
    std::string package;
    // Atomic because the handlers add to the counters on the server's threads while the test reads
    // them on its own.
    std::atomic<int> story_requests{0};
    std::atomic<int> package_requests{0};
    LocalServer server;
    FakeEngines engines;
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    std::shared_ptr<testing_support::RecordingSpeech> spoken = std::make_shared<testing_support::RecordingSpeech>();
    // The factory keeps its own shared pointer to the recorder and returns that same one, so the
    // test can read what was said. The recorder must be declared first, since this initializer
    // copies it.
    SpeechService speech{[o = spoken] { return o; }};
    // A weak reference becomes null when the window is destroyed, which is what the check in
    // TearDown relies on.
    wxWeakRef<MainWindow> window;
    int contents_dialogs = 0;
};

TEST_F(CatalogWindow, ADirectDownloadIsLaunched) {
    window->open_catalog_game(entry("Lantern.z5", server.url("/lantern.z5"), "direct"));
    ASSERT_EQ(engines.made.size(), 1u);
    // The canonical form resolves symbolic links in the temporary folder's path, which would
    // otherwise make equal files compare as different. It also requires the file to exist.
    EXPECT_EQ(launched(), fs::canonical(save / "Lantern.z5"));
    EXPECT_EQ(engines.last().starts, 1);
    EXPECT_EQ(read_file(save / "Lantern.z5"), testing_support::zcode_story());
    EXPECT_EQ(story_requests, 1);
    EXPECT_TRUE(prompter->messages.empty());
}

TEST_F(CatalogWindow, ADownloadCutShortOrNoStoryIsToldRemovedAndFetchedAgain) {
    struct Case {
        const char* path;
        const char* why;
    } cases[] = {
        {"/cut.z5", "This story file is cut short: its header gives its length as 2,048 bytes, but it holds 1,000."},
        {"/page.z5", "This story file is not a Z-machine story: its first byte, 60, names no Z-machine version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        prompter->messages.clear();
        story_requests = 0;
        const std::string name = fs::path(c.path).filename().string();
        // Opens the same game twice. A rejected file that stayed on disk could satisfy the second
        // round without a request, so two requests show that it was not reused.
        for (int round = 0; round < 2; ++round)
            window->open_catalog_game(entry(name, server.url(c.path), "direct"));
        EXPECT_EQ(story_requests, 2);
        EXPECT_TRUE(engines.made.empty());
        ASSERT_EQ(prompter->messages.size(), 2u);
        EXPECT_EQ(prompter->messages[0].caption, "Download failed");
        EXPECT_NE(prompter->messages[0].text.find(c.why), std::string::npos) << prompter->messages[0].text;
        EXPECT_TRUE(folder_listing(save.path()).count(name) == 0);
        // The record kept beside the download has to go as well: for cut.z5 that is
        // cut.z5.source.json.
        EXPECT_TRUE(folder_listing(save.path()).count(name + ".source.json") == 0);
    }
}

TEST_F(CatalogWindow, ADownloadFailureOutsidePlayIsSpokenWhereNoScreenReaderRuns) {
    ASSERT_FALSE(platform::screen_reader_running()) << "the test display runs no screen reader";
    testing_support::BoxCatcher boxes;
    // No route is registered for this address, so the server answers that the page was not found.
    window->open_catalog_game(entry("gone.z5", server.url("/gone.z5"), "direct"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Download failed");
    // The speech may come after the call has returned, so the event loop is run until something
    // has been recorded.
    ASSERT_TRUE(pump_until([&] { return !spoken->calls.empty(); }));
    // Said once: the text's first sentence says what the caption says.
    EXPECT_EQ(spoken->calls.back().first.rfind("The download failed. ", 0), 0u) << spoken->calls.back().first;
    // Finding the caption anywhere in the spoken text would mean that the failure was announced
    // twice in nearly the same words.
    EXPECT_EQ(spoken->calls.back().first.find("Download failed"), std::string::npos) << spoken->calls.back().first;
    EXPECT_FALSE(spoken->calls.back().second) << "not interrupting";
}

TEST_F(CatalogWindow, APackageExtractsWhatIsKeptAndOpeningItAgainNeedsNoDownload) {
    // Taken after the window has opened, so files it makes at start-up are not counted as
    // extracted ones.
    const std::set<std::string> before = folder_listing(save.path());
    const CatalogGame game = entry("five.zip", server.url("/five.zip"), "zip");

    // The package holds two games, so the chooser is asked as well. Index 0 is pkg/game.z5.
    prompter->picks = {0};
    keep_when_asked(&ZipContentsDialog::keep_resources_button);
    window->open_catalog_game(game);

    EXPECT_EQ(contents_dialogs, 1);
    ASSERT_EQ(prompter->choices.size(), 1u);
    EXPECT_EQ(prompter->choices[0].items,
              (std::vector<std::string>{"pkg/game.z5 \u2014 Z-machine game", "pkg/other.ulx \u2014 Glulx game"}));
    ASSERT_EQ(engines.made.size(), 1u);
    EXPECT_EQ(launched(), fs::canonical(save / "game.z5"));
    std::set<std::string> added;
    // The launch itself adds the recent-games list and the automatic transcript's folder.
    for (const std::string& name : folder_listing(save.path()))
        if (!before.count(name) && name != "recent_games.json" && name != "transcripts") added.insert(name);
    // The pkg/ folder is dropped from the names. The picture and the music come along with the
    // chosen game, while the manual and the game that was not chosen stay behind.
    EXPECT_EQ(added, (std::set<std::string>{"packages", "game.z5", "cover.png", "music.ogg"}));
    EXPECT_EQ(read_file(save / "game.z5"), "the game");

    // Again, with the first game still on the game screen.
    prompter->picks = {0};
    // Agrees to close the running game, a question that the first opening did not raise because
    // nothing was being played.
    prompter->answers = {true};
    keep_when_asked(&ZipContentsDialog::keep_game_button);
    window->open_catalog_game(game);

    // Still one request after two openings, so the second was served from the package already on
    // disk.
    EXPECT_EQ(package_requests, 1);
    EXPECT_EQ(contents_dialogs, 2);
    ASSERT_EQ(prompter->questions.size(), 1u);
    EXPECT_EQ(prompter->questions[0].first, "Close the current game and open another one?");
    ASSERT_EQ(engines.made.size(), 2u);
    // The game extracted the first time is started as it is.
    EXPECT_EQ(launched(), fs::canonical(save / "game.z5"));
    // A second extraction beside the first would have to take a numbered name, so the absence of
    // these two shows that the existing files were left as the only copies.
    EXPECT_FALSE(fs::exists(save / "game (2).z5"));
    EXPECT_FALSE(fs::exists(save / "cover (2).png"));
    EXPECT_TRUE(prompter->messages.empty());
}

}  // namespace
}  // namespace quill
