// The authoring-mode, next-step guidance, Release Centre, studio and
// snapshot-restore commands, headless over a window double holding a real
// project on disk.
#include "creator_ui/inform/creator_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/inform/authoring_guidance.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/no_place_dialogs.h"
#include "main/session_fakes.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/json_file.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

// The creator window as these commands see it: the editor's text, the
// changed mark, the editor's accessible name, and a log of what was done.
struct WindowDouble : CreatorShell {
    // Empty stands for no open project. has_project() and project_record() both read this one
    // member, so they cannot disagree, and the commands edit the same record that the tests
    // inspect.
    std::optional<CreatorProject> project;
    std::string text;
    bool dirty = false;
    // Makes save() return false before it writes anything or clears the changed mark; the attempt
    // is still counted in saves.
    bool save_fails = false;
    std::string editor_name = "Inform source editor";
    std::vector<std::string> statuses;
    std::vector<CreatorCommand> ran;
    // Counts title updates. Tests expect one after a mode change or a restore, and none after the
    // Release Centre or a cancelled mode dialog.
    int titles = 0;
    int saves = 0;
    int noisy_writes = 0;  // text set with the editor's change notification

    bool has_project() const override { return project.has_value(); }
    std::string source_text() const override { return text; }
    // The counterpart of set_source_quietly: both replace the text, but only this one raises
    // noisy_writes, so a test can tell by the count which way a command went.
    void _insert_generated(const std::string& full_source) override {
        text = full_source;
        ++noisy_writes;
    }
    void set_status(const std::string& status) override { statuses.push_back(status); }
    void _restore_explorer_focus() override {}
    std::optional<ExplorerItemData> selected_record() const override { return std::nullopt; }
    void set_caret(std::size_t) override {}
    void focus_editor() override {}
    void show_source() override {}

    // A pointer into the optional, or null when it is empty. It stays valid only while the project
    // is neither replaced nor reset.
    CreatorProject* project_record() override { return project ? &*project : nullptr; }
    bool is_dirty() const override { return dirty; }
    void set_dirty(bool changed) override { dirty = changed; }
    bool save() override {
        ++saves;
        if (save_fails) return false;
        // save_project writes the record and not the editor, so the editor's text has to be copied
        // into the record first. A project must be open, as the optional is dereferenced
        // unchecked.
        project->source = text;
        save_project(*project);
        dirty = false;
        return true;
    }
    void _update_title() override { ++titles; }
    void refresh_structure() override {
        // Works from the editor's text at the moment of the call, so a command that refreshes
        // before replacing the text would log the old item count. The status is dereferenced and
        // must therefore be present for the true argument.
        statuses.push_back(*explorer_nodes(extract_project_structure(text), true).status);
    }
    void set_source_quietly(const std::string& source) override { text = source; }
    void set_editor_name(const std::string& name) override { editor_name = name; }
    // Only logs the command. A test sees which one was chosen without its dialogs or edits taking
    // place.
    void run_command(CreatorCommand command) override { ran.push_back(command); }
};

// The dialogs, each scripted by a function standing for what the user does
// in it; nothing scripted is Cancel.
struct DialogsDouble : NoPlaceDialogs {
    std::optional<std::string> mode;
    std::vector<std::string> modes_offered;
    // One per pass of the Release Centre; true ends it with "Refresh checklist".
    std::vector<std::function<bool(CreatorProject&, const ReleaseBuilder&)>> release_passes;
    // Holds a copy of the checks for each pass, so an earlier pass can still be compared after the
    // project has changed. Its size also tells how often the dialog opened.
    std::vector<std::vector<ReleaseCheck>> checks_shown;
    std::function<void(DevelopmentStore&, const SnapshotRestorer&)> studio;
    int studios = 0;
    std::vector<std::string> studio_boxes;  // what the studio showed under "Could not restore snapshot"


    std::optional<std::string> authoring_mode(const std::string& current) override {
        modes_offered.push_back(current);
        return mode;
    }
    bool release_centre(CreatorProject& project, const std::vector<ReleaseCheck>& checks,
                        const ReleaseBuilder& build_release) override {
        checks_shown.push_back(checks);
        // The checks were pushed just before, so the size less one is the index of this pass: on
        // the first call 1 - 1 = 0 picks release_passes[0].
        const std::size_t pass = checks_shown.size() - 1;
        // A pass beyond the script answers false, which closes the dialog; otherwise a command
        // that reopens on true might never end. The size test comes first because it guards the
        // index.
        return pass < release_passes.size() && release_passes[pass](project, build_release);
    }
    void development_studio(DevelopmentStore& store, const SnapshotRestorer& on_restore,
                            const std::function<void(const TestScript&)>&) override {
        // Counted before the early return, so a studio opened without a script still shows up.
        ++studios;
        if (!studio) return;
        // As the studio does: what the restore throws is shown, and the studio stays open.
        const SnapshotRestorer shown = [this, on_restore](const fs::path& snapshot) {
            try {
                on_restore(snapshot);
            } catch (const std::exception& error) {
                // Catching here lets the scripted studio go on after a refusal, and keeps the
                // exception from leaving the command and ending the test.
                studio_boxes.push_back(error.what());
            }
        };
        // The script gets the wrapped restorer and not the command's own, so a refused restore
        // ends up in studio_boxes.
        studio(store, shown);
    }
};

// Passes every release check once a build is recorded.
const char* const READY_SOURCE =
    "\"Ready\" by Tester\n\n"
    "The Hall is a room.\n"
    "Test me with \"look\".\n"
    "Every turn when the turn count is 5: end the story finally.\n"
    "Understand \"help\" as helping. Helping is an action applying to nothing.\n"
    "Instead of abouting: say \"By Tester.\"\n";

// One complete set-up for a test: a temporary folder, the doubles and the commands working on
// them. Members are built in the order declared, so commands comes last because it is handed the
// other three, and the folder outlives everything that uses it.
struct Creator {
    TempDir dir;
    WindowDouble window;
    ScriptedPrompter prompter;
    DialogsDouble dialogs;
    CreatorCommands commands{window, prompter, dialogs};

    // A saved project whose editor holds the same text.
    explicit Creator(const std::string& source = READY_SOURCE, bool open = true) {
        // Leaves the project empty for the tests of having none open. The helpers below that go
        // through project() must not be called on such a creator.
        if (!open) return;
        window.project = create_project(dir.path(), "Lost Key", "Tester");
        // Set after create_project so that the given text replaces whatever creation put there.
        // Saving then brings the file, the record and the editor to the same text, which is what
        // dirty being false claims.
        window.project->source = source;
        save_project(*window.project);
        window.text = source;
    }
    CreatorProject& project() { return *window.project; }
    fs::path root() { return project().root; }
    // Reads the file anew on each call, so it shows what a command really wrote and not what the
    // record in memory holds.
    std::string on_disk() { return read_file(project().source_path()); }
    ordered_json metadata() { return read_project_file(project().metadata_path()); }
    // A new store over the same root each time. What one store records must reach the next through
    // the disk, as build() and the snapshot tests rely on when their temporary store is gone.
    DevelopmentStore store() { return DevelopmentStore(root()); }
    // A successful build whose game file exists, so that packaging can go on.
    void build() {
        const fs::path game = root() / "Build" / "story.ulx";
        write_file(game, "game");
        store().record_build(true, 0, "", "", "Built.", game, 0, std::nullopt);
    }
};

// ---------------------------------------------------------------- guidance

const std::string ROOM = "Kitchen is a room.\n";
// Each fragment is whole lines ending in a newline, so they can be joined freely. The lamp and Ann
// are placed in the Kitchen, so OBJECT and PERSON are used only in texts that also contain ROOM.
const std::string SECOND_ROOM = "Hall is a room.\n";
const std::string OBJECT = "The lamp is a thing in the Kitchen.\n";
const std::string DOOR = "The oak door is a door.\n";
const std::string PERSON = "Ann is a woman in the Kitchen.\n";
const std::string TOPIC = "Instead of asking Ann about \"weather\":\n\tsay \"Rain.\"\n";
const std::string PUZZLE = "After taking the lamp:\n\tsay \"Light!\"\n";

// The rows pin the order of the questions: rooms, objects, doors, characters, topics, puzzles.
// Each text satisfies the steps before the one expected, so a reordered check changes the answer
// of some row.
TEST(TeachMe, AsksForTheFirstMissingElementAndRunsItsCommandOnlyOnYes) {
    using C = CreatorCommand;
    struct Row {
        const char* what;
        std::string source;
        std::optional<NextStep> step;  // none: the closing box
    };
    // Lacks only the second room. With one room, fewer than the two needed, the question must
    // still be about rooms although every later step is satisfied, which shows that rooms are
    // checked first.
    const std::string all_but_rooms = ROOM + OBJECT + DOOR + PERSON + TOPIC + PUZZLE;
    const std::vector<Row> rows = {
        {"an empty story", "",
         NextStep{"Your story has fewer than two rooms. Add another room or run the Story Wizard?",
                  C::RUN_STORY_WIZARD}},
        {"one room with everything else", all_but_rooms,
         NextStep{"Your story has fewer than two rooms. Add another room or run the Story Wizard?",
                  C::RUN_STORY_WIZARD}},
        {"two rooms and nothing in them", ROOM + SECOND_ROOM,
         NextStep{"Your world has no discovered objects yet. Add an object?", C::ADD_OBJECT}},
        {"rooms and objects, a door not among them", ROOM + SECOND_ROOM + OBJECT,
         NextStep{"You have rooms and objects, but no doors. Add a door?", C::ADD_DOOR}},
        {"a door alone is no object", ROOM + SECOND_ROOM + DOOR,
         NextStep{"Your world has no discovered objects yet. Add an object?", C::ADD_OBJECT}},
        {"nobody to meet", ROOM + SECOND_ROOM + OBJECT + DOOR,
         NextStep{"Your world has no characters. Add someone to meet?", C::ADD_CHARACTER}},
        {"nothing to talk about", ROOM + SECOND_ROOM + OBJECT + DOOR + PERSON,
         NextStep{"Your characters have no discovered conversation topics. Add one?", C::ADD_CONVERSATION}},
        {"no puzzle", ROOM + SECOND_ROOM + OBJECT + DOOR + PERSON + TOPIC,
         NextStep{"Your project has a world and characters but no discovered puzzles. Add a puzzle?",
                  C::ADD_PUZZLE}},
        {"everything present", SECOND_ROOM + all_but_rooms, std::nullopt},
    };
    for (const Row& row : rows) {
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (yes ? ", Yes" : ", No"));
            // A new creator for each answer, so the logs of questions and commands start empty and
            // the exact counts below hold.
            Creator c(row.source);
            c.prompter.answers = {yes};
            c.commands.teach_me();
            EXPECT_EQ(c.window.text, row.source);
            EXPECT_FALSE(c.window.dirty);
            EXPECT_TRUE(c.window.statuses.empty());
            // With nothing missing, the advice is a plain message and not a question, so no
            // command may run even in the pass where Yes is scripted.
            if (!row.step) {
                EXPECT_TRUE(c.prompter.asked.empty());
                ASSERT_EQ(c.prompter.messages.size(), 1u);
                EXPECT_EQ(c.prompter.messages[0].text,
                          "Your project already contains rooms, things, characters, conversation, and puzzles. A "
                          "good next step is Preview or Play with F9, then revise what you experience.");
                EXPECT_EQ(c.prompter.messages[0].caption, "What to try next");
                EXPECT_EQ(c.prompter.messages[0].kind, MessageKind::INFORMATION);
                EXPECT_TRUE(c.window.ran.empty());
                // Skips the question checks, which would dereference a step this row does not
                // have.
                continue;
            }
            EXPECT_TRUE(c.prompter.messages.empty());
            ASSERT_EQ(c.prompter.asked.size(), 1u);
            EXPECT_EQ(c.prompter.asked[0].text, row.step->question);
            EXPECT_EQ(c.prompter.asked[0].caption, "What to try next");
            EXPECT_EQ(c.prompter.asked[0].icon, MessageKind::INFORMATION);
            EXPECT_FALSE(c.prompter.asked[0].no_is_default);
            // Compares the whole log, so a command run twice, or an additional one, fails as well
            // as a wrong one.
            EXPECT_EQ(c.window.ran, yes ? std::vector<CreatorCommand>{row.step->command}
                                        : std::vector<CreatorCommand>{});
        }
    }
}

TEST(TeachMe, ReadsTheEditorsTextNotTheSavedOneAndDoesNothingWithoutAProject) {
    Creator c(ROOM + SECOND_ROOM);
    // The saved text has two rooms and would lead to the question about objects. The editor now
    // has one, so being asked about rooms proves that the editor was read.
    c.window.text = ROOM;  // typed, unsaved
    c.commands.teach_me();
    ASSERT_EQ(c.prompter.asked.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(c.prompter.asked[0].text.rfind("Your story has fewer than two rooms.", 0), 0u);

    Creator none("", false);
    none.commands.teach_me();
    EXPECT_TRUE(none.prompter.asked.empty());
    EXPECT_TRUE(none.prompter.messages.empty());
}

// ---------------------------------------------------------------- authoring modes

TEST(AuthoringMode, TheEditorIsNamedForTheStoredModeInAnyLetterCase) {
    // Two modes are recognised whatever their letter case. Any other value, the empty one
    // included, falls back to the plain name.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Beginner", "Inform source editor, optional advanced editing"},
        {"beginner", "Inform source editor, optional advanced editing"},
        {"ADVANCED", "Inform source editor, advanced mode"},
        {"Advanced", "Inform source editor, advanced mode"},
        {"Intermediate", "Inform source editor"},
        {"Expert", "Inform source editor"},
        {"", "Inform source editor"},
    };
    for (const auto& [mode, name] : rows) {
        SCOPED_TRACE(mode);
        Creator c;
        c.project().authoring_mode = mode;
        c.commands._apply_mode();
        EXPECT_EQ(c.window.editor_name, name);
        // Applying is no change of the project.
        EXPECT_FALSE(c.window.dirty);
        // The stored spelling stays as it was: "ADVANCED" is matched but not rewritten to
        // "Advanced".
        EXPECT_EQ(c.project().authoring_mode, mode);
    }
}

TEST(AuthoringMode, AConfirmedChoiceIsStoredAppliedAndMarkedEvenWhenUnchanged) {
    // The first choice equals the mode already stored, the second differs; both must go through
    // the same steps.
    for (const std::string& chosen : {std::string("Beginner"), std::string("Advanced")}) {
        SCOPED_TRACE(chosen);
        Creator c;
        // Without this the Beginner pass would no longer cover choosing the mode already in force,
        // so the test stops here if new projects start differently.
        ASSERT_EQ(c.project().authoring_mode, "Beginner");
        c.dialogs.mode = chosen;
        c.commands.choose_mode();
        // Also shows that the dialog opened just once, with the stored mode as its current one.
        EXPECT_EQ(c.dialogs.modes_offered, std::vector<std::string>{"Beginner"});
        EXPECT_EQ(c.project().authoring_mode, chosen);
        EXPECT_TRUE(c.window.dirty);
        EXPECT_EQ(c.window.titles, 1);
        EXPECT_EQ(c.window.editor_name, editor_name_for_mode(chosen));
        EXPECT_EQ(c.window.statuses, std::vector<std::string>{"Authoring mode changed to " + chosen + "."});
        // Reaches the disk only with the next save.
        EXPECT_EQ(c.metadata()["authoring_mode"], "Beginner");
    }
}

TEST(AuthoringMode, CancelChangesNothingAndNoProjectShowsNothing) {
    Creator c;
    // A mode the program does not know is offered to the dialog as it stands, and Cancel leaves it
    // so; it is not quietly corrected to a known one.
    c.project().authoring_mode = "Strange";
    c.commands.choose_mode();
    EXPECT_EQ(c.dialogs.modes_offered, std::vector<std::string>{"Strange"});
    EXPECT_EQ(c.project().authoring_mode, "Strange");
    EXPECT_FALSE(c.window.dirty);
    EXPECT_EQ(c.window.titles, 0);
    EXPECT_EQ(c.window.editor_name, "Inform source editor");
    EXPECT_TRUE(c.window.statuses.empty());

    Creator none("", false);
    // A choice is ready to be taken, so the empty lists below show that the command stopped before
    // the dialog and not that the user cancelled.
    none.dialogs.mode = "Advanced";
    none.commands.choose_mode();
    // project_record() gives null here, so applying the mode has to check for a project itself.
    none.commands._apply_mode();
    EXPECT_TRUE(none.dialogs.modes_offered.empty());
    EXPECT_TRUE(none.window.statuses.empty());
}

// ---------------------------------------------------------------- the Release Centre

TEST(ReleaseCentre, ADirtyProjectWhoseSaveFailsNeverOpensIt) {
    Creator c;
    c.window.dirty = true;
    c.window.save_fails = true;
    c.commands.show_release_center();
    // One attempt and no second try after the refusal.
    EXPECT_EQ(c.window.saves, 1);
    EXPECT_TRUE(c.dialogs.checks_shown.empty());
    EXPECT_TRUE(c.prompter.messages.empty());  // save() has said why itself
}

TEST(ReleaseCentre, ADirtyProjectIsSavedBeforeTheChecksAreMade) {
    Creator c;
    // Makes the editor newer than the file, so the comparison with the disk below can hold only if
    // the command saved.
    c.window.text = std::string(READY_SOURCE) + "The Cellar is a room.\n";
    c.window.dirty = true;
    c.commands.show_release_center();
    EXPECT_EQ(c.window.saves, 1);
    EXPECT_EQ(c.on_disk(), c.window.text);
    // No pass is scripted, so the double answers false and the dialog is shown once.
    EXPECT_EQ(c.dialogs.checks_shown.size(), 1u);
}

TEST(ReleaseCentre, RefreshSavesTheDetailsAndReopensWithChecksShowingThem) {
    Creator c;
    // The first pass edits the record it was given and asks for a refresh by returning true. The
    // second looks at the disk while the dialog is open, then returns false to end the loop.
    c.dialogs.release_passes = {
        [](CreatorProject& project, const ReleaseBuilder&) {
            project.title = "The Found Key";
            project.release_version = "2.5";
            project.release_description = "Second edition.";
            return true;
        },
        [&c](CreatorProject&, const ReleaseBuilder&) {
            // Written before this pass opened.
            EXPECT_EQ(c.metadata()["release_version"], "2.5");
            return false;
        },
    };
    c.commands.show_release_center();
    // Stops the test before checks_shown[1] is read if the dialog did not reopen.
    ASSERT_EQ(c.dialogs.checks_shown.size(), 2u);
    // Finds a check by its key, so the test does not depend on their order. A missing check gives
    // a text that matches none of the expectations and is readable in the failure.
    const auto detail = [](const std::vector<ReleaseCheck>& checks, const std::string& key) {
        for (const ReleaseCheck& check : checks)
            if (check.key == key) return check.detail;
        return std::string("(no such check)");
    };
    // The copy from the first pass keeps the old title although the record has since changed; only
    // the checks made for the second pass show the new one.
    EXPECT_EQ(detail(c.dialogs.checks_shown[0], "title"), "Lost Key");
    EXPECT_EQ(detail(c.dialogs.checks_shown[1], "title"), "The Found Key");
    EXPECT_NE(detail(c.dialogs.checks_shown[1], "version").find("2.5"), std::string::npos)
        << detail(c.dialogs.checks_shown[1], "version");
    const ordered_json meta = c.metadata();
    EXPECT_EQ(meta["title"], "The Found Key");
    EXPECT_EQ(meta["release_description"], "Second edition.");
    // The command sets no status and leaves the window title alone.
    EXPECT_TRUE(c.window.statuses.empty());
    EXPECT_EQ(c.window.titles, 0);
    // The details were written straight from the dialog, so no changed mark may remain.
    EXPECT_FALSE(c.window.dirty);
}

TEST(ReleaseCentre, CloseAndEscapeStillWriteTheDetails) {
    Creator c;
    c.dialogs.release_passes = {[](CreatorProject& project, const ReleaseBuilder&) {
        project.release_version = "3.0";
        project.author = "Someone Else";
        // False is all the dialog reports for either way of leaving it, so the command cannot tell
        // them apart and must write the details in both cases.
        return false;
    }};
    c.commands.show_release_center();
    EXPECT_EQ(c.dialogs.checks_shown.size(), 1u);
    EXPECT_EQ(c.metadata()["release_version"], "3.0");
    EXPECT_EQ(c.metadata()["author"], "Someone Else");
}

// The builds for testing keep Inform's debugging commands, so a release is
// built again; where Inform is not set up, the refusal says what to do. (The
// release built and played with the real Inform is in the creator's play
// tests.)
TEST(ReleaseCentre, AReleaseWithoutInformToBuildItIsRefusedWithWhatToDo) {
    Creator c;
    // With a build recorded, the build check no longer blocks, so the refusal comes from the later
    // step that needs Inform. Without this line the message would be the one about release
    // blockers.
    c.build();
    const fs::path output = c.dir / "releases";
    // The folder must exist, because fs::is_empty throws for a missing path.
    fs::create_directories(output);
    std::string refusal;
    c.dialogs.release_passes = {[&](CreatorProject& project, const ReleaseBuilder& build_release) {
        project.release_version = "1.2";
        try {
            // The refusal comes out of the builder as a ValueError while the dialog is still open,
            // so the dialog can show it and let the user go on.
            build_release(output);
        } catch (const ValueError& error) {
            refusal = error.what();
        }
        return false;
    }};
    c.commands.show_release_center();
    EXPECT_EQ(refusal,
              "A release is built again by Inform, without its testing commands, and Inform is not ready to build "
              "this project. Build the project once (F8) to choose the Inform folder, then create the release again.");
    EXPECT_TRUE(c.window.statuses.empty());
    // A refused release leaves no half-made files in the chosen folder.
    EXPECT_TRUE(fs::is_empty(output));
    // The version typed in the dialog is kept even though the release was not made.
    EXPECT_EQ(c.metadata()["release_version"], "1.2");
}

TEST(ReleaseCentre, ARefusedPackageLeavesTheStatusAndTheProjectSaved) {
    Creator c;  // no build: the build check blocks
    const fs::path output = c.dir / "releases";
    fs::create_directories(output);
    std::string refusal;
    // Put there beforehand so that both an added status and a cleared one would be noticed.
    c.window.statuses = {"Before."};
    c.dialogs.release_passes = {[&](CreatorProject& project, const ReleaseBuilder& build_release) {
        project.release_description = "Typed before packaging.";
        try {
            build_release(output);
        } catch (const ValueError& error) {
            refusal = error.what();
        }
        // Saved by the package step itself, before the refusal.
        EXPECT_EQ(c.metadata()["release_description"], "Typed before packaging.");
        return false;
    }};
    c.commands.show_release_center();
    // READY_SOURCE meets the other checks, so the missing build is the only blocker named.
    EXPECT_EQ(refusal, "Release blockers remain: Successful build");
    EXPECT_EQ(c.window.statuses, std::vector<std::string>{"Before."});
    EXPECT_TRUE(fs::is_empty(output));
}

TEST(ReleaseCentre, AFailedWriteOfTheDetailsIsShownAndKeepsThemMarkedUnsaved) {
    Creator c;
    c.dialogs.release_passes = {[&](CreatorProject& project, const ReleaseBuilder&) {
        project.release_version = "9.9";
        // A folder where the project file goes: it cannot be replaced.
        fs::remove(project.metadata_path());
        // Creates the path itself as a folder with another inside it. Since it is not empty, a
        // file cannot simply be moved over it, and the write fails.
        fs::create_directories(project.metadata_path() / "in the way");
        // Asks for a refresh, so a single pass below shows that the failed write ended the loop
        // and not the user's closing the dialog.
        return true;
    }};
    c.commands.show_release_center();
    EXPECT_EQ(c.dialogs.checks_shown.size(), 1u);  // no second pass
    ASSERT_EQ(c.prompter.messages.size(), 1u);
    EXPECT_EQ(c.prompter.messages[0].caption, "Could not save project");
    EXPECT_EQ(c.prompter.messages[0].kind, MessageKind::FAILURE);
    // The wording comes from the failed file operation, so only its presence is checked.
    EXPECT_FALSE(c.prompter.messages[0].text.empty());
    EXPECT_TRUE(c.window.dirty);
    // The new version stays in the record and the changed mark stays on, so a later save can still
    // write it.
    EXPECT_EQ(c.project().release_version, "9.9");
}

TEST(ReleaseCentre, NothingWithoutAProjectAndPackagingRefusesWithOne) {
    Creator none("", false);
    none.commands.show_release_center();
    EXPECT_TRUE(none.dialogs.checks_shown.empty());
    TempDir other;
    // A creator without a project has no root of its own, so the store and the output folder are
    // taken from a separate temporary folder.
    DevelopmentStore store(other.path());
    try {
        none.commands._build_release_package(store, other.path());
        // Reached only if the call did not throw; otherwise a missing refusal would pass
        // unnoticed.
        ADD_FAILURE() << "packaged without a project";
    } catch (const ValueError& error) {
        EXPECT_STREQ(error.what(), "No project is open.");
    }
}

// ---------------------------------------------------------------- studio and snapshots

// A saved project with a snapshot of its first text, then saved again with
// other text and changed further in the editor.
struct Restorable : Creator {
    fs::path snapshot;
    // The three texts differ, so each place that holds one shows which version it has. This one
    // has two rooms, which is where the "2 source items found" after a restore comes from.
    static constexpr const char* FIRST = "\"Lost Key\"\n\nThe Vault is a room.\nThe Annex is a room.\n";
    static constexpr const char* SAVED = "\"Lost Key\"\n\nThe Hall is a room.\n";
    static constexpr const char* TYPED = "\"Lost Key\"\n\nThe Hall is a room.\nThe Attic is a room.\n";

    Restorable() : Creator(FIRST) {
        // The base constructor has already written FIRST to disk, and the snapshot is taken from
        // that file. It must therefore come before the save of SAVED, or it would hold the wrong
        // text.
        snapshot = store().create_snapshot(project().source_path(), "Before build");
        project().source = SAVED;
        save_project(project());
        // Set by hand, so the record and the file keep SAVED while the editor is ahead of both.
        window.text = TYPED;
        window.dirty = true;
    }
    std::vector<fs::path> snapshots() { return store().list_snapshots(); }
};

TEST(SnapshotRestore, ReplacesUnsavedTextEverywhereAndKeepsTheSavedSourceAsASnapshot) {
    Restorable r;
    r.window.statuses = {"Before."};
    r.commands._restore_snapshot(r.snapshot);

    // Editor, record and file must all agree after a restore; if the record were left behind, the
    // project would still carry the old text.
    EXPECT_EQ(r.window.text, Restorable::FIRST);
    EXPECT_EQ(r.project().source, Restorable::FIRST);
    EXPECT_EQ(r.on_disk(), Restorable::FIRST);
    // The text has to go in through set_source_quietly, since a change notification would count a
    // restore as typing.
    EXPECT_EQ(r.window.noisy_writes, 0);
    EXPECT_FALSE(r.window.dirty);
    EXPECT_EQ(r.window.titles, 1);
    // The order matters: the explorer is refreshed from the restored text first, and the restore
    // message comes last, so it is the one left showing.
    EXPECT_EQ(r.window.statuses,
              (std::vector<std::string>{"Before.", "Project explorer refreshed. 2 source items found.",
                                        "Restored snapshot: " + r.snapshot.stem().string() + "."}));

    // What was saved before the restore can be restored in its turn.
    const std::vector<fs::path> snapshots = r.snapshots();
    // The one made by the fixture and the one the restore itself added.
    ASSERT_EQ(snapshots.size(), 2u);
    // Takes whichever is not the original, so the test does not depend on how the list is sorted.
    const fs::path before = snapshots[0] == r.snapshot ? snapshots[1] : snapshots[0];
    EXPECT_NE(before.filename().string().find("Before-restore"), std::string::npos) << before;
    // The new snapshot holds what was on disk before the restore, without the Attic line that had
    // only been typed.
    EXPECT_EQ(read_file(before), Restorable::SAVED);
    r.commands._restore_snapshot(before);
    EXPECT_EQ(r.window.text, Restorable::SAVED);
    EXPECT_EQ(r.on_disk(), Restorable::SAVED);
}

TEST(SnapshotRestore, WhatIsNoSnapshotOrNoUtf8ChangesNothingAndSaysWhy) {
    struct Row {
        const char* what;
        // A function and not a path, because each row gets its own Restorable, and with it its own
        // temporary folder, only inside the loop.
        std::function<fs::path(Restorable&)> file;
        std::string message;  // empty: only that there is one
    };
    const std::vector<Row> rows = {
        {"a file outside the snapshots folder",
         [](Restorable& r) {
             const fs::path outside = r.dir / "elsewhere.ni";
             // The text is ordinary Inform source, so it can be refused only for where the file
             // lies.
             write_file(outside, "\"Other\"\n\nThe Moon is a room.\n");
             return outside;
         },
         "The selected file is not a project snapshot."},
        {"the project's own source",
         [](Restorable& r) { return r.project().source_path(); }, "The selected file is not a project snapshot."},
        {"a snapshot that is gone",
         [](Restorable& r) {
             fs::remove(r.snapshot);
             return r.snapshot;
         },
         "The selected file is not a project snapshot."},
        {"a snapshot that is not UTF-8",
         [](Restorable& r) {
             // Lies in the proper folder, so it gets past the check of its place and is refused
             // for its content alone.
             const fs::path broken = r.store().snapshots_directory / "20260101-000000-Broken.ni";
             // The byte E9 announces a three-byte UTF-8 character, but a space follows where a
             // continuation byte is needed, so the text cannot be valid.
             write_file(broken, "The Caf\xE9 is a room.\n");
             return broken;
         },
         "The snapshot 20260101-000000-Broken is not UTF-8 text, so nothing was restored."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Restorable r;
        const fs::path file = row.file(r);
        // Listed after the row has prepared its file, since some rows delete or add a snapshot
        // themselves; only changes made by the command count below.
        const std::vector<fs::path> before = r.snapshots();
        // Goes through the studio, so what the restore throws is turned into a box by the double
        // and the test can go on to check that nothing changed.
        r.dialogs.studio = [&file](DevelopmentStore&, const SnapshotRestorer& restore) { restore(file); };
        r.commands.show_development_studio();

        ASSERT_EQ(r.dialogs.studio_boxes.size(), 1u);
        EXPECT_EQ(r.dialogs.studio_boxes[0], row.message);
        EXPECT_EQ(r.on_disk(), Restorable::SAVED);
        EXPECT_EQ(r.project().source, Restorable::SAVED);
        EXPECT_EQ(r.window.text, Restorable::TYPED);
        EXPECT_TRUE(r.window.dirty);
        EXPECT_TRUE(r.window.statuses.empty());
        // A refused restore must not leave a snapshot of the saved source behind, so the file has
        // to be checked before that snapshot is made.
        EXPECT_EQ(r.snapshots(), before);
    }
}

TEST(DevelopmentStudio, OpeningAndClosingLeavesTheEditorAndTheChangedMarkAlone) {
    Restorable r;
    r.commands.show_development_studio();
    EXPECT_EQ(r.dialogs.studios, 1);
    EXPECT_EQ(r.window.text, Restorable::TYPED);
    EXPECT_TRUE(r.window.dirty);
    // Unlike the Release Centre, the studio opens on a project with unsaved changes without saving
    // it first.
    EXPECT_EQ(r.window.saves, 0);
    EXPECT_EQ(r.on_disk(), Restorable::SAVED);
    EXPECT_TRUE(r.window.statuses.empty());

    Creator none("", false);
    none.commands.show_development_studio();
    // The path is a real snapshot of another project. With none open the restore does nothing and
    // throws nothing, and that other project's file stays as it was.
    none.commands._restore_snapshot(r.snapshot);
    EXPECT_EQ(none.dialogs.studios, 0);
    EXPECT_EQ(r.on_disk(), Restorable::SAVED);
}

}  // namespace
}  // namespace quill::creator_ui
