// From the player to a TADS game built in the creator: the real main window
// opens the creator, the creator a TADS project, F9 builds it with the fake
// compiler (which writes the TADS 3 fixture as its game), and the player's
// game screen plays it with the engine that scripts/setup installs.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include <wx/dirdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "adapters/registry.h"
#include "creator_ui/inform/main_window.h"
#include "creator_ui/tads/build_results.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/window.h"
#include "creator_ui/common/toolchain_preferences.h"
#include "dialogs/expect_dialog.h"
#include "gui/wx_text.h"
#include "main/main_window.h"
#include "main/session_fakes.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::write_file;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;

template <typename Window>
Window* shown_window() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* typed = dynamic_cast<Window*>(w); typed && typed->IsShown()) return typed;
    return nullptr;
}

TEST(TadsBuildAndPlay, F9BuildsWithTheCompilerAndThePlayerPlaysTheGame) {
    std::error_code error;
    if (!fs::exists(PROGRAM_FOLDER / "engines" / TADS3_ENGINE, error))
        GTEST_SKIP() << "the engines of the npm packages are not installed (scripts/setup installs them)";
    testing_support::TempDir save;
    auto spoken = std::make_shared<testing_support::RecordingSpeech>();
    SpeechService speech{[o = spoken] { return o; }};
    auto prompter = std::make_shared<testing_support::ScriptedPrompter>();

    // The compiler as a user has it remembered, and what it is to do.
    const fs::path compiler = save / "kit" / "bin" / "t3make";
    fs::create_directories(compiler.parent_path());
    fs::copy_file(fs::path(QUILL_TOOLS_DIR) / "fake_t3make", compiler);
    creator_ui::ToolchainPreferences(save.path()).set_path(creator_ui::T3MAKE_KEY, compiler);
    const fs::path root = creator_ui::tads::create_tads_project(save / "projects", "Cave").root;
    write_file(root / "fake_t3make.json",
               nlohmann::json{{"game", true},
                              {"game_from", (fs::path(QUILL_FIXTURES_DIR) / "tads3" / "two_rooms.t3").string()}}
                   .dump());

    MainWindowOptions options;
    options.application_directory = PROGRAM_FOLDER;
    options.speech = &speech;
    options.prompter = prompter;
    options.shut_down_updates = [] {};
    wxWeakRef<MainWindow> window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path(), options);
    ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
    window->open_creator();
    auto* creator = shown_window<creator_ui::CreatorWindow>();
    ASSERT_NE(creator, nullptr);
    wxTEST_DIALOG(creator->open_project_dialog(),
                  testing_support::ExpectDialog<wxDirDialog>([&](wxDirDialog& chooser) {
                      chooser.wxDirDialogBase::SetPath(wx_path(root));
                      return static_cast<int>(wxID_OK);
                  }));
    wxWeakRef<creator_ui::tads::TadsCreatorWindow> tads = shown_window<creator_ui::tads::TadsCreatorWindow>();
    ASSERT_TRUE(tads);
    // The creator's status and focus return can follow the window's first
    // focus: the keys go to the TADS window once it has the focus for good.
    auto focused = [&] {
        wxWindow* focus = wxWindow::FindFocus();
        return tads->IsActive() && focus && wxGetTopLevelParent(focus) == tads.get();
    };
    if (!pump_until(focused, std::chrono::seconds(3))) {
        tads->Raise();
        tads->tree->SetFocus();
    }
    ASSERT_TRUE(pump_until(focused, std::chrono::seconds(10)));
    pump_until([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(focused());

    std::string results;
    testing_support::when_ready(
        [] { return shown_window<creator_ui::tads::TadsBuildResultsDialog>() != nullptr; },
        [&] {
            auto* dialog = shown_window<creator_ui::tads::TadsBuildResultsDialog>();
            if (!dialog) return;
            results = dialog->GetTitle().utf8_string();
            dialog->EndModal(wxID_OK);
        },
        std::chrono::seconds(30));
    wxUIActionSimulator().Char(WXK_F9);
    auto output = [&] { return window && window->t2 ? window->t2->GetValue().utf8_string() : std::string(); };
    EXPECT_TRUE(pump_until(
        [&] { return output().find("You are here to find the coin and reach the garden.") != std::string::npos; },
        std::chrono::seconds(30)))
        << output();
    EXPECT_EQ(results, "TADS build succeeded");
    EXPECT_EQ(tads->status->GetLabel().utf8_string(), "Built release game: Cave.t3.");

    if (tads) tads->Destroy();
    if (creator) creator->Destroy();
    if (window) window->Destroy();
    pump_once();
}

}  // namespace
}  // namespace quill
