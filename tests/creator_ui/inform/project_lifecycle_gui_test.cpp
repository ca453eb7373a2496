// Creating, opening, saving and editing projects in the creator window, with
// the real dialogs answered through wx/testing.h and real folders.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "creator_ui/gamebook/storage.h"
#include "creator_ui/gamebook/window.h"
#include "creator_ui/tads/storage.h"
#include "creator_ui/tads/window.h"
#include "creator_window_fixture.h"
#include "dialogs/modal_script.h"

namespace quill::creator_ui::testing_fixture {
namespace {

using Clock = std::chrono::steady_clock;

// Finds the windows of one class, or of a class derived from it. Hidden ones are left out, and so
// are those already destroyed but still listed: wxWidgets keeps a destroyed top-level window in
// the list until the event loop deletes it.
template <typename Window>
std::vector<Window*> shown_windows() {
    std::vector<Window*> found;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* typed = dynamic_cast<Window*>(w); typed && typed->IsShown() && !wxTheApp->IsScheduledForDestruction(w))
            found.push_back(typed);
    return found;
}

// The modal dialog being shown, or null.
wxDialog* modal_dialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

class Lifecycle : public CreatorWindowTest {
protected:
    // The base class comes first because it makes the window that the probe is set on. Cancelling
    // is the default for each test here, since a new Inform project queues a wizard whose modal
    // loop would otherwise wait for an answer.
    void SetUp() override {
        CreatorWindowTest::SetUp();
        cancel_story_wizards();
    }
    // The story wizard queued after a new Inform project is cancelled as it
    // shows, and counted in `count`.
    void cancel_story_wizards(int* count = nullptr) {
        // The probe keeps the pointer until another call replaces it, so the counter has to live
        // that long. A null count means cancel without counting.
        window->_story_wizard_probe = [count] {
            if (count) ++*count;
            // The wizard may not be on the screen yet when the probe runs, so the cancelling waits
            // for a modal dialog. The dialog is looked up again when the action runs, as it may be
            // gone by then.
            testing_support::when_ready([] { return modal_dialog() != nullptr; }, [] {
                if (wxDialog* wizard = modal_dialog()) wizard->EndModal(wxID_CANCEL);
            });
        };
    }
    // Counts the explorer refreshes that the debounce timer starts, with the time of each.
    void count_timer_refreshes() {
        // A handler bound later runs before those bound earlier, so this one sees the timer first.
        // The id limits it to the debounce timer.
        window->Bind(
            wxEVT_TIMER,
            [this](wxTimerEvent& event) {
                timer_refreshes.push_back(Clock::now());
                // Without Skip the window's own handler would not get the event, and the refresh
                // being counted would not happen.
                event.Skip();
            },
            window->_structure_timer.GetId());
    }
    std::vector<Clock::time_point> timer_refreshes;
};

TEST_F(Lifecycle, ANewInformProjectIsWrittenLoadedFocusedAndFollowedByTheStoryWizard) {
    struct Case {
        const char* name;
        const char* author;
        const char* line;  // after the root
    };
    // One case with an author and one without: the project line reads "Cellar by Ann Smith." and
    // then the folder, or just "Attic." and the folder.
    for (const Case& c : std::vector<Case>{{"Cellar", "Ann Smith", "Cellar by Ann Smith. "}, {"Attic", "", "Attic. "}}) {
        SCOPED_TRACE(c.name);
        int wizards = 0;
        cancel_story_wizards(&wizards);
        window->toggle_source_view(nullptr, true);
        wxTEST_DIALOG(window->new_project(), new_project_answer(c.name, c.author, stories(), INFORM));
        // Taken once new_project has returned, with the project loaded. The delay of the focus
        // move is measured from here.
        const auto loaded = Clock::now();
        // Wherever the focus is now, the explorer takes it shortly.
        window->editor->SetFocus();
        const fs::path root = stories() / (std::string(c.name) + ".inform");
        EXPECT_TRUE(fs::is_regular_file(root / "Source" / "story.ni"));
        EXPECT_TRUE(fs::is_regular_file(root / ".quill-project.json"));
        ASSERT_TRUE(window->project);
        EXPECT_EQ(window->project->root, root);
        EXPECT_FALSE(window->dirty);
        EXPECT_EQ(title(), std::string(c.name) + " - Interactive fiction creator");
        // The accessible name follows the title, so a screen reader is told the same as what is
        // shown.
        EXPECT_EQ(window->GetName().utf8_string(), title());
        EXPECT_EQ(project_line(), c.line + root.string());
        EXPECT_EQ(status(),
                  "Project opened in Beginner mode. Use the project explorer or the Add menu to work on the story.");
        EXPECT_EQ(window->editor->GetValue().utf8_string(), window->project->source);
        EXPECT_EQ(wizards, 0) << "queued, not run at once";

        ASSERT_TRUE(pump_until([&] { return explorer_has_focus(); }));
        // The explorer takes the focus after a delay, not during loading. The editor was given it
        // in between, so this is a real move.
        EXPECT_GE(Clock::now() - loaded, std::chrono::milliseconds(100));
        EXPECT_EQ(wizards, 1);
        // More time for a second wizard, which must not come.
        pump_for(std::chrono::milliseconds(200));
        EXPECT_EQ(wizards, 1);
        EXPECT_FALSE(window->dirty);
        EXPECT_EQ(title().find(" *"), std::string::npos);
        window->toggle_source_view(nullptr, false);
    }

    // Opening a project queues no wizard.
    int wizards = 0;
    // This probe replaces the cancelling one and only counts, so a wizard queued by opening would
    // be noticed.
    window->_story_wizard_probe = [&] { ++wizards; };
    wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(stories() / "Cellar.inform"));
    EXPECT_EQ(window->project->title, "Cellar");
    pump_for(std::chrono::milliseconds(250));
    EXPECT_EQ(wizards, 0);
}

TEST_F(Lifecycle, TheFolderChooserIsNamedAndStartsInTheProjectsFolder) {
    std::string message, name;
    // An empty path makes the scripted chooser answer as cancelled. The two strings receive its
    // prompt and its accessible name, which have to agree.
    wxTEST_DIALOG(window->open_project_dialog(), chooser_answer({}, &message, &name));
    EXPECT_EQ(message, "Choose an Inform, TADS 3, or gamebook project folder");
    EXPECT_EQ(name, "Choose an Inform, TADS 3, or gamebook project folder");
    EXPECT_FALSE(window->project);
    EXPECT_EQ(title(), "Create interactive fiction");
}

// Each way of creating or opening, with a loaded project beside it that only
// an Inform project replaces.
TEST_F(Lifecycle, CreatingAndOpeningEachKindOrFailing) {
    // These projects are made on disk by the storage functions, so opening is tested without the
    // window having made them itself.
    const fs::path book = gamebook::create_gamebook_project(home / "books", "Maze").root;
    const fs::path vault = tads::create_tads_project(home / "tads", "Vault").root;
    const fs::path inform = create_project(home / "inform", "Lantern").root;
    const fs::path other_type = home / "other";
    // The file name fits but the project_type does not, so the folder has to be refused for what
    // the file says.
    write_bytes(other_type / "story.json", "{\"project_type\": \"novel\", \"title\": \"Other\"}");
    const fs::path empty = home / "empty";
    fs::create_directories(empty);
    // This is the folder that a project named Crowded would get, and it already holds a file.
    write_bytes(stories() / "Crowded.inform" / "notes.txt", "mine");

    enum class Act { New, Open };
    struct Case {
        const char* what;
        Act act;
        fs::path folder;  // chosen, or the projects folder typed
        std::string name;
        int type;
        std::string box;                     // text of the failure box, empty for none
        std::string window_title;            // of the window it opens, empty for none
        std::string status;                  // afterwards, empty for the Inform project's
        std::optional<std::string> replaced; // the newly loaded Inform project's title
        fs::path made{};                     // a folder the action makes
    };
    const auto no_project = [](const fs::path& folder) {
        return "The folder " + folder.string() + " is not an Inform, TADS 3 or gamebook project.";
    };
    // The two blanks in the first empty-name case count as no name. Where a refusal is expected,
    // the window title and the replaced project are left empty, and the checks below then expect
    // nothing to have changed.
    const std::vector<Case> cases = {
        {"open gamebook", Act::Open, book, "", 0, "", "Maze - Choice story creator",
         "Opened choice-based gamebook project: Maze.", std::nullopt},
        {"open TADS 3", Act::Open, vault, "", 0, "", "Vault - TADS 3 creator", "Opened TADS 3 parser project: Vault.",
         std::nullopt},
        {"open Inform", Act::Open, inform, "", 0, "", "", "", "Lantern"},
        {"story.json of another type", Act::Open, other_type, "", 0, no_project(other_type), "", "",
         std::nullopt},
        {"empty folder", Act::Open, empty, "", 0, no_project(empty), "", "", std::nullopt},
        {"new gamebook", Act::New, stories(), "Riddle", GAMEBOOK, "", "Riddle - Choice story creator",
         "Opened choice-based gamebook project: Riddle.", std::nullopt, stories() / "Riddle"},
        {"new TADS 3", Act::New, stories(), "Keep", TADS, "", "Keep - TADS 3 creator",
         "Opened TADS 3 parser project: Keep.", std::nullopt, stories() / "Keep.tads3"},
        {"new Inform", Act::New, stories(), "Cellar", INFORM, "", "", "", "Cellar", stories() / "Cellar.inform"},
        {"empty name, Inform", Act::New, stories(), "  ", INFORM, "Enter a project name.", "", "", std::nullopt},
        {"empty name, TADS 3", Act::New, stories(), "", TADS, "Enter a project name.", "", "", std::nullopt},
        {"empty name, gamebook", Act::New, stories(), "", GAMEBOOK, "Enter a valid project name.", "", "",
         std::nullopt},
        {"folder holding files", Act::New, stories(), "Crowded", INFORM,
         "A non-empty folder already exists at " + (stories() / "Crowded.inform").string(), "", "", std::nullopt},
        {"empty projects folder", Act::New, fs::path(), "Nowhere", INFORM, "Choose a folder for the new project.", "",
         "", std::nullopt},
        {"empty projects folder, gamebook", Act::New, fs::path(), "Nowhere", GAMEBOOK,
         "Choose a folder for the new project.", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case loads a project of its own first, so that a refusal or a separate window can
        // be shown to leave it alone.
        open_inform("Loaded " + std::string(c.what), "\"Loaded\"\n\nThe Hall is a room.\n");
        // The focus return after loading writes its own status.
        pump_for(std::chrono::milliseconds(200));
        window->creator_status->SetLabel("Before");
        // A copy, since a case that loads another Inform project replaces what the pointer refers
        // to.
        const CreatorProject before = *window->project;
        const std::string before_title = title();
        const auto windows_before = wxTopLevelWindows.size();
        const fs::path cwd = fs::current_path();
        // With an empty projects folder, the path of the new project would be relative and would
        // land in the working directory. Comparing the number of entries before and after shows
        // that nothing did.
        const auto cwd_entries = std::distance(fs::directory_iterator(cwd), fs::directory_iterator());

        std::vector<Box> boxes;
        // wxTEST_DIALOG fails on a dialog it was not told of and on an expected one that never
        // shows. The box is therefore listed only in the branches that should get one.
        if (c.act == Act::Open && c.box.empty()) {
            wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(c.folder));
        } else if (c.act == Act::Open) {
            wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(c.folder), box_answer(boxes));
        } else if (c.box.empty()) {
            wxTEST_DIALOG(window->new_project(), new_project_answer(c.name, "", c.folder, c.type));
        } else {
            wxTEST_DIALOG(window->new_project(), new_project_answer(c.name, "", c.folder, c.type), box_answer(boxes));
        }
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, c.act == Act::Open ? "Could not open project" : "Could not create project");
            EXPECT_EQ(boxes[0].message, c.box);
        }
        if (!c.made.empty()) {
            EXPECT_TRUE(fs::is_directory(c.made));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(cwd), fs::directory_iterator()), cwd_entries)
            << "nothing made where the program runs";

        if (!c.window_title.empty()) {
            wxTopLevelWindow* opened = nullptr;
            // The new window is not handed back by the action, so it is looked for by its exact
            // title among all top-level windows.
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* frame = dynamic_cast<wxTopLevelWindow*>(w);
                    frame && frame->GetTitle().utf8_string() == c.window_title)
                    opened = frame;
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(opened->IsShown());
            EXPECT_EQ(opened->GetParent(), window);
            EXPECT_EQ(opened->GetName().utf8_string(), c.window_title);
            // An open case leaves the type at 0, so the opened TADS 3 project is recognised by its
            // folder instead.
            if (c.type == TADS || c.folder == vault) {
                EXPECT_EQ(opened->GetSize(), wxSize(940, 780));
            }
            // The focus has to be on a control inside the window. The frame itself does not count.
            EXPECT_TRUE(pump_until([&] {
                wxWindow* focus = wxWindow::FindFocus();
                return focus && focus != opened && wxGetTopLevelParent(focus) == opened;
            })) << "its explorer or passage list takes the focus";
            // Destroy only marks the window, and the pass through the event loop deletes it.
            // Otherwise the next case would count it in windows_before.
            opened->Destroy();
            pump_once();
        } else {
            // Equal counts show that no window was opened and that no dialog was left behind.
            EXPECT_EQ(wxTopLevelWindows.size(), windows_before);
        }

        ASSERT_TRUE(window->project);
        if (c.replaced) {
            EXPECT_EQ(window->project->title, *c.replaced);
            EXPECT_EQ(title(), *c.replaced + " - Interactive fiction creator");
            EXPECT_EQ(status(),
                      "Project opened in Beginner mode. Use the project explorer or the Add menu to work on the story.");
        } else {
            EXPECT_EQ(window->project->root, before.root) << "the loaded project stays";
            EXPECT_EQ(window->project->source, before.source);
            EXPECT_EQ(title(), before_title);
            EXPECT_EQ(status(), c.status.empty() ? "Before" : c.status);
        }
        pump_for(std::chrono::milliseconds(150));
    }
}

// new_project blocks in its modal loop, so the whole script is queued before the call, and each
// stage queues the next once its condition holds. The order is: fill in, Enter, box shown, focus
// back on the name, take a copy, mend the name, Enter again.
TEST_F(Lifecycle, ARefusedNewProjectKeepsEverythingTypedAndTheFocusOnTheName) {
    testing_support::MessageBoxCatcher boxes;
    wxUIActionSimulator keys;
    // The values are copied while the dialog is open, because it is gone by the time new_project
    // returns and the checks run.
    struct Seen {
        bool open = false;
        std::string name, author, folder;
        int type = -1;
        bool name_focused = false;
    } seen;
    // Found through the focus, not the window list, so a dialog that is found can also take keys.
    const auto new_project_dialog = [] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus ? dynamic_cast<dialogs::NewProjectDialog*>(wxGetTopLevelParent(focus)) : nullptr;
    };
    testing_support::when_ready([&] { return new_project_dialog() != nullptr; }, [&] {
        dialogs::NewProjectDialog* dialog = new_project_dialog();
        dialog->name->SetValue("Tom/Jerry");
        dialog->author->SetValue("Ann Smith");
        dialog->project_type->SetSelection(TADS);
        dialog->directory->SetValue(wx_path(stories()));
        dialog->name->SetFocus();
        // Enter in the name presses OK, the default button.
        testing_support::when_ready([dialog] { return wxWindow::FindFocus() == dialog->name; }, [&, dialog] {
            keys.Char(WXK_RETURN);
            // The box being recorded shows that the first attempt was refused. Only then is the
            // focus on the name awaited again, as it was already there before Enter.
            testing_support::when_ready([&] { return !boxes.shown.empty(); }, [&, dialog] {
                testing_support::when_ready([dialog] { return wxWindow::FindFocus() == dialog->name; }, [&, dialog] {
                    seen = {dialog->IsModal(), dialog->name->GetValue().utf8_string(),
                            dialog->author->GetValue().utf8_string(), dialog->directory->GetValue().utf8_string(),
                            dialog->project_type->GetSelection(), wxWindow::FindFocus() == dialog->name};
                    // Only the name is changed. The author, folder and type of the second attempt
                    // are those typed for the first, which the TADS 3 project made from them
                    // confirms.
                    dialog->name->SetValue("Tom and Jerry");
                    keys.Char(WXK_RETURN);
                });
            });
        });
    });
    window->new_project();
    // Exactly one box for two attempts, so the second went through without a complaint.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Could not create project");
    EXPECT_EQ(boxes.shown[0].message, "The project name cannot hold \"/\" in a folder name; choose another name.");
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.name, "Tom/Jerry");
    EXPECT_EQ(seen.author, "Ann Smith");
    EXPECT_EQ(seen.folder, stories().string());
    EXPECT_EQ(seen.type, TADS);
    EXPECT_TRUE(seen.name_focused);
    // The mended name made the TADS 3 project, in its own window.
    ASSERT_TRUE(fs::is_regular_file(stories() / "Tom and Jerry.tads3" / "quill-tads-project.json"));
    std::vector<tads::TadsCreatorWindow*> opened;
    // The assignment inside the condition keeps the windows found by the last look, which are used
    // after the wait.
    ASSERT_TRUE(pump_until([&] { return !(opened = shown_windows<tads::TadsCreatorWindow>()).empty(); }));
    EXPECT_EQ(opened.front()->GetTitle().utf8_string(), "Tom and Jerry - TADS 3 creator");
    for (tads::TadsCreatorWindow* tads_window : opened) tads_window->Destroy();
    pump_once();
}

TEST_F(Lifecycle, CancellingTheDialogsLeavesTheProjectAsItWas) {
    open_inform("Kept", "\"Kept\"\n\nThe Hall is a room.\n");
    window->editor->AppendText("The Cellar is a room.\n");
    ASSERT_TRUE(window->dirty);
    std::vector<Box> boxes;
    // No gives leave to drop the changes but drops nothing yet. The dialog that follows is
    // cancelled, so the text and its changed mark have to survive.
    wxTEST_DIALOG(window->new_project(), box_answer(boxes, wxID_NO),
                  new_project_answer("Other", "", stories(), INFORM, wxID_CANCEL));
    wxTEST_DIALOG(window->open_project_dialog(), box_answer(boxes, wxID_NO), chooser_answer({}));
    // One question for each of the two actions: answering No the first time does not silence the
    // second.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(window->dirty);
    EXPECT_EQ(title(), "Kept * - Interactive fiction creator");
    EXPECT_FALSE(fs::exists(stories() / "Other.inform"));
    EXPECT_NE(window->editor->GetValue().Find("The Cellar"), wxNOT_FOUND);
}

TEST_F(Lifecycle, TheUnsavedChangesQuestionSavesOnYesAndAFailingSaveStopsTheAction) {
    enum class Act { New, Open, Close };
    struct Case {
        const char* what;
        Act act;
        bool breaks_save;
    };
    for (const Case& c : std::vector<Case>{{"new, saved", Act::New, false},
                                           {"open, saved", Act::Open, false},
                                           {"new, the save fails", Act::New, true},
                                           {"open, the save fails", Act::Open, true},
                                           {"close, the save fails", Act::Close, true}}) {
        SCOPED_TRACE(c.what);
        const fs::path root = open_inform(std::string("Edited ") + c.what, "\"Edited\"\n\nThe Hall is a room.\n");
        window->editor->AppendText("The Cellar is a room.\n");
        ASSERT_TRUE(window->dirty);
        if (c.breaks_save) {
            // A file where the Source folder must be.
            fs::remove_all(root / "Source");
            // Writing story.ni has to fail now, because its parent is a file and not a folder.
            write_bytes(root / "Source", "in the way");
        }
        std::vector<Box> boxes;
        if (!c.breaks_save && c.act == Act::New) {
            // The dialog after a successful save is cancelled, so the edited project stays loaded
            // and its saved state can be checked.
            wxTEST_DIALOG(window->new_project(), box_answer(boxes, wxID_YES),
                          new_project_answer("Other", "", stories(), INFORM, wxID_CANCEL));
        } else if (!c.breaks_save) {
            wxTEST_DIALOG(window->open_project_dialog(), box_answer(boxes, wxID_YES), chooser_answer({}));
        } else if (c.act == Act::New) {
            // Two boxes and no project dialog are listed: the question, then the failure. A New
            // dialog after a failed save would make this fail.
            wxTEST_DIALOG(window->new_project(), box_answer(boxes, wxID_YES), box_answer(boxes));
        } else if (c.act == Act::Open) {
            wxTEST_DIALOG(window->open_project_dialog(), box_answer(boxes, wxID_YES), box_answer(boxes));
        } else {
            // Close returns false when the window refuses to close.
            wxTEST_DIALOG(EXPECT_FALSE(window->Close()), box_answer(boxes, wxID_YES), box_answer(boxes));
        }
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Unsaved project");
        if (c.breaks_save) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].title, "Could not save project");
            EXPECT_FALSE(boxes[1].message.empty());
            // The text is in the project but not on disk, so the changed mark has to stay.
            EXPECT_TRUE(window->dirty);
            EXPECT_NE(title().find(" * - "), std::string::npos) << title();
            EXPECT_NE(window->project->source.find("The Cellar"), std::string::npos) << "the editor's text was taken";
            // A destroyed window would go only when the event loop runs, so the loop is run before
            // looking.
            pump_once();
            EXPECT_TRUE(window->IsShown()) << "the window stays";
            fs::remove(root / "Source");
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_FALSE(window->dirty);
            EXPECT_EQ(title().find(" *"), std::string::npos);
            EXPECT_EQ(status(), "Project saved.");
            EXPECT_NE(read_bytes(root / "Source" / "story.ni").find("The Cellar is a room."), std::string::npos);
        }
        // The failing cases leave the window marked as changed, and without this they would carry
        // it into the next case.
        window->dirty = false;
    }
}

// Besides returning false, the call must not mark the window or give it a project title.
TEST_F(Lifecycle, SavingWithoutAProjectDoesNothing) {
    EXPECT_FALSE(window->save());
    EXPECT_EQ(title(), "Create interactive fiction");
}

TEST_F(Lifecycle, StoryTextKeepsItsBytesThroughOpenAndSave) {
    // Accents, a dash, an emoji and an em space; CR LF comes back as LF.
    const std::string text =
        "\"Caf\xC3\xA9 \xE2\x80\x94 Zo\xC3\xAB\" by Ren\xC3\xA9\r\n\r\nThe Salle \xC3\xA0 manger is a room. "
        "\"Ici\xE2\x80\x83on mange \xF0\x9F\x8D\xB0.\"\r\n";
    CreatorProject made = create_project(stories(), "Cafe", "");
    // Overwrites the story of the new project, so that opening reads exactly these bytes, CR LF
    // included.
    write_bytes(made.source_path(), text);
    wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(made.root));
    ASSERT_TRUE(window->project);
    // Turning CR LF into LF while loading must not count as an edit.
    EXPECT_FALSE(window->dirty);
    EXPECT_EQ(title().find(" *"), std::string::npos);
    ASSERT_TRUE(window->save());
    std::string expected = text;
    // Replaces one pair per turn until none is left. The text has three, so the saved file is
    // three bytes shorter than the one opened.
    for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.replace(at, 2, "\n");
    EXPECT_EQ(read_bytes(made.source_path()), expected);
    EXPECT_EQ(status(), "Project saved.");
}

TEST_F(Lifecycle, TypingMarksTheProjectChangedAtOnceAndRefreshesOnceAfterAPause) {
    open_inform("Typing", "\"Typing\"\n\n");
    count_timer_refreshes();
    window->Raise();
    ASSERT_TRUE(pump_until([&] { return window->IsActive(); }));
    // Lets the delayed focus move to the explorer happen first. Later it could take the focus from
    // the editor in the middle of the typing.
    pump_for(std::chrono::milliseconds(200));
    window->toggle_source_view(nullptr, true);
    ASSERT_TRUE(pump_until([&] { return wxWindow::FindFocus() == window->editor; }));
    window->editor->SetInsertionPointEnd();
    EXPECT_EQ(rows()[0].label, "Rooms, none");

    const std::string typing_status = status();
    wxUIActionSimulator keys;
    keys.Char('t');
    // A single letter is enough for the mark, and it shows without waiting for the refresh.
    ASSERT_TRUE(pump_until([&] { return window->dirty; }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(title(), "Typing * - Interactive fiction creator");
    // The time of the last change the editor reports.
    Clock::time_point last = Clock::now();
    // Skip passes the event on, so the window's own handling of the change still runs. The
    // recorded time is that of the change itself and not of the simulated key.
    window->editor->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        last = Clock::now();
        event.Skip();
    });
    // The parts come 150 ms apart, so the pause never gets long enough for a refresh. Together
    // with the first letter they make "the hall is a room."
    for (const char* part : {"he hall ", "is a ", "room."}) {
        pump_for(std::chrono::milliseconds(150));
        keys.Text(part);
        // Waits until the keys have reached the editor, so the next gap is counted from text that
        // has arrived.
        pump_until([&] { return window->editor->GetValue().EndsWith(part); }, std::chrono::milliseconds(2000));
    }
    EXPECT_TRUE(timer_refreshes.empty()) << "no refresh within a burst";
    ASSERT_TRUE(pump_until([&] { return !timer_refreshes.empty(); }, std::chrono::milliseconds(2000)));
    EXPECT_GE(timer_refreshes[0] - last, std::chrono::milliseconds(480));
    // Longer than the pause before the first refresh needs to be, so a second one would have time
    // to show.
    pump_for(std::chrono::milliseconds(700));
    EXPECT_EQ(timer_refreshes.size(), 1u);
    EXPECT_EQ(rows()[0], (Row{"Rooms, 1", true, {"hall"}}));
    EXPECT_EQ(status(), typing_status) << "typing is not interrupted by the refresh";
    EXPECT_TRUE(window->dirty);
}

TEST_F(Lifecycle, GeneratedTextGoesInWithTheCaretAtTheEndAndTwoRefreshes) {
    open_inform("Generated", "\"Generated\"\n\n");
    count_timer_refreshes();
    // Taken before the insertion, so the measured time includes the insertion itself.
    const auto inserted = Clock::now();
    window->_insert_generated("\"Generated\"\n\nThe Hall is a room.\nThe Attic is a room.\n");
    EXPECT_TRUE(window->dirty);
    EXPECT_EQ(title(), "Generated * - Interactive fiction creator");
    EXPECT_EQ(window->editor->GetInsertionPoint(), window->editor->GetLastPosition());
    EXPECT_EQ(rows()[0], (Row{"Rooms, 2", true, {"Hall", "Attic"}})) << "at once";
    // The command's result, set after the write-back, is neither preceded
    // nor covered by a refresh line.
    const std::string before = status();
    EXPECT_EQ(before.find("Project explorer refreshed"), std::string::npos) << before;
    window->creator_status->SetLabel("Added room: Attic.");
    // The second refresh comes from the debounce timer that the change started. It finds the items
    // already shown, so it has nothing to rebuild or say.
    ASSERT_TRUE(pump_until([&] { return !timer_refreshes.empty(); }, std::chrono::milliseconds(2000)));
    EXPECT_GE(timer_refreshes[0] - inserted, std::chrono::milliseconds(480));
    EXPECT_EQ(status(), "Added room: Attic.") << "the command's message stays";
}

TEST_F(Lifecycle, AnOpenProjectFolderKeepsItsOneWindow) {
    const fs::path book = gamebook::create_gamebook_project(home / "books", "Maze").root;
    const fs::path vault = tads::create_tads_project(home / "tads", "Vault").root;
    // Gives the TADS 3 folder a second path, so the window has to be matched by the folder and not
    // by the spelling of its path.
    fs::create_symlink(home / "tads", home / "tads-link");
    struct Case {
        const char* what;
        fs::path first, again;
        std::string status;
    };
    for (const Case& c : std::vector<Case>{
             {"gamebook", book, book, "Opened choice-based gamebook project: Maze."},
             {"TADS 3, through a link", vault, home / "tads-link" / "Vault.tads3", "Opened TADS 3 parser project: Vault."},
         }) {
        SCOPED_TRACE(c.what);
        wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(c.first));
        // Counts both kinds together, so a window of the wrong kind would be noticed too.
        auto count = [] { return shown_windows<gamebook::GamebookWindow>().size() + shown_windows<tads::TadsCreatorWindow>().size(); };
        ASSERT_EQ(count(), 1u);
        // The weak reference turns null when the window is deleted, so the check further down
        // proves that the first window is still there and was not replaced by a new one.
        wxWeakRef<wxFrame> first;
        if (!shown_windows<gamebook::GamebookWindow>().empty()) first = shown_windows<gamebook::GamebookWindow>()[0];
        if (!shown_windows<tads::TadsCreatorWindow>().empty()) first = shown_windows<tads::TadsCreatorWindow>()[0];
        pump_for(std::chrono::milliseconds(100));
        // Brings the creator window forward, so that the focus has to come back to the first
        // window for the later check to hold.
        window->Raise();
        window->creator_status->SetLabel("Before");
        wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(c.again));
        EXPECT_EQ(count(), 1u) << "no second window";
        EXPECT_EQ(status(), c.status);
        ASSERT_TRUE(first);
        EXPECT_TRUE(pump_until([&] { wxWindow* focus = wxWindow::FindFocus();
                                     return focus && wxGetTopLevelParent(focus) == first.get(); }))
            << "its window comes forward with the focus";

        // Once it is closed, opening makes a window again.
        first->Close();
        pump_once();
        EXPECT_EQ(count(), 0u);
        wxTEST_DIALOG(window->open_project_dialog(), chooser_answer(c.again));
        EXPECT_EQ(count(), 1u);
        // Clears both kinds, since the next case expects exactly one window after its first
        // opening.
        for (auto* w : shown_windows<gamebook::GamebookWindow>()) w->Destroy();
        for (auto* w : shown_windows<tads::TadsCreatorWindow>()) w->Destroy();
        pump_once();
    }
}

}  // namespace
}  // namespace quill::creator_ui::testing_fixture
