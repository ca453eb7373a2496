// The creator's build, story health and test-run commands in the command
// core, over a project on disk, fake Inform programs run as argument vectors,
// and program-files folders pointed at temporary trees.
#include "creator_ui/inform/creator_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

#include "creator_ui/inform/inform_backend.h"
#include "creator_ui/inform/project_storage.h"
#include "creator_ui/common/toolchain_preferences.h"
#include "creator_ui/inform/no_place_dialogs.h"
#include "main/session_fakes.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScopedEnvironment;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

// The program the manifests written here name in place of the compiler. Its arguments script it:
// --out and --err carry the texts it prints, --exit its return code, and --write a path with the
// content to put there.
const fs::path FAKE = fs::path(QUILL_TOOLS_DIR) / "fake_inform";

// The creator window as these commands see it: a real project folder, the
// program and data folders, the player's two operations, and the posted
// completions kept until the test runs them.
struct BuildShell : CreatorShell {
    // Empty means that no project is open: has_project() and project() both answer from it, so a
    // test closes the project by resetting it. Harness::root() dereferences it, so a path needed
    // afterwards has to be copied before the reset.
    std::optional<CreatorProject> record;
    // The editor's text, held apart from record->source. The two may differ until save() copies
    // this one over, which is how a test sets up unsaved text.
    std::string text;
    bool changed = false;
    // Makes save() count the attempt and return false before it touches the record, the file or
    // the changed flag.
    bool save_fails = false;
    int saves = 0;
    std::vector<std::string> statuses;
    std::vector<std::string> announced;  // set just before the GUI thread blocks
    fs::path app, data;
    // Left empty unless a test assigns it, and the commands take an empty callback to mean that
    // there is no player. The same holds for run_test below, whose absence brings up the
    // "Automated testing unavailable" box.
    PlayGameCallback play;
    RunTestCallback run_test;
    std::optional<std::size_t> caret;
    struct Posted {
        fs::path root;
        std::string name;
    };
    std::vector<Posted> completions;

    bool has_project() const override { return record.has_value(); }
    std::string source_text() const override { return text; }
    void _insert_generated(const std::string& full_source) override { text = full_source; }
    void set_status(const std::string& status) override { statuses.push_back(status); }
    void _restore_explorer_focus() override {}
    std::optional<ExplorerItemData> selected_record() const override { return std::nullopt; }
    void set_caret(std::size_t offset) override { caret = offset; }
    void focus_editor() override {}
    void show_source() override {}

    // Points into the optional, so what a command changes, such as the output format, lands in the
    // record the test reads afterwards. The pointer is good only until the record is reset or
    // replaced.
    CreatorProject* project() override { return record ? &*record : nullptr; }
    bool dirty() const override { return changed; }
    bool save() override {
        // Counted before the failure check, so saves is the number of attempts, failed ones
        // included.
        ++saves;
        if (save_fails) return false;
        record->source = text;
        save_project(*record);
        // Cleared only once save_project has returned: if that throws, the text still counts as
        // unsaved.
        changed = false;
        statuses.push_back("Project saved.");
        return true;
    }
    fs::path application_directory() const override { return app; }
    fs::path data_directory() const override { return data; }
    PlayGameCallback play_game() const override { return play; }
    RunTestCallback run_test_game() const override { return run_test; }
    void announce_before_blocking(const std::string& status) override {
        // Kept in two lists: announced shows that the text came by this route and not through
        // set_status, and statuses keeps its place among the other messages.
        announced.push_back(status);
        statuses.push_back(status);
    }
    TestRunCompleteCallback test_run_completion(const fs::path& root, const std::string& name) override {
        completions.push_back({root, name});
        // The returned callback does nothing. The tests deliver an outcome themselves by calling
        // _test_run_completed, with the root and name noted here where that matters, so nothing
        // completes behind their back.
        return [](const TestRunOutcome&) {};
    }
};

// Each override notes what it was given and answers from a field the test has filled in. A field
// left alone means that the author cancels, or activates no row.
struct ScriptedDialogs : NoPlaceDialogs {
    // The Inform folders the author chooses, one per offer; nothing: Cancel.
    std::deque<std::optional<fs::path>> inform_folders;
    int inform_folder_offers = 0;
    std::vector<fs::path> inform_folder_starts;
    std::optional<fs::path> inform_folder(const fs::path& start) override {
        ++inform_folder_offers;
        inform_folder_starts.push_back(start);
        // A drained queue answers as Cancel. This ends the loop in which a refused folder is
        // followed by another offer: one scripted wrong folder gives two offers and then stops.
        if (inform_folders.empty()) return std::nullopt;
        std::optional<fs::path> chosen = inform_folders.front();
        inform_folders.pop_front();
        return chosen;
    }

    // An index into the offered choices, where 0 is Glulx and 1 is Z-machine Version 8. Nothing
    // means Cancel.
    std::optional<int> format_answer;
    std::vector<std::pair<std::vector<std::string>, int>> formats_offered;
    std::optional<int> output_format(const std::vector<std::string>& choices, int preselected) override {
        formats_offered.emplace_back(choices, preselected);
        return format_answer;
    }
    struct Results {
        std::vector<BuildProblem> problems;
        std::string raw;
    };
    std::vector<Results> results;
    // A row activated while the results dialog is open.
    std::optional<int> activate_line;
    void build_results(const std::vector<BuildProblem>& problems, const std::string& raw,
                       const LineJumpCallback& on_jump) override {
        // Noted before the jump, so the entry is there whatever the jump callback does.
        results.push_back({problems, raw});
        // Called before this method returns, as from a dialog that is still open. The "Moved to
        // line" status therefore comes before whatever status the command sets once the dialog has
        // closed.
        if (activate_line) on_jump(*activate_line);
    }
    std::vector<std::vector<HealthIssue>> health;
    void story_health(const std::vector<HealthIssue>& issues, const LineJumpCallback& on_jump) override {
        health.push_back(issues);
        if (activate_line) on_jump(*activate_line);
    }
    std::vector<std::pair<fs::path, fs::path>> compared;
    void compare_transcripts(const fs::path& previous, const fs::path& current) override {
        compared.emplace_back(previous, current);
    }
};

// Makes the three parts the lookup checks for. The programs are empty files, enough to be found
// but not to compile anything, so tests that need a game written use a manifest with the fake
// program instead.
void make_distribution(const fs::path& folder) {
    write_file(folder / INFORM7_PROGRAM, "");
    write_file(folder / INFORM6_PROGRAM, "");
    fs::create_directories(folder / INFORM_INTERNAL_FOLDER);
}

// A manifest of one fake step with these arguments.
void write_manifest(const fs::path& file, const std::vector<std::string>& arguments,
                    const std::string& output = "Build/output.ulx") {
    // An explicit array, because a default ordered_json is null: with no arguments the manifest
    // must still say [] and not null. The row for a silent compiler that writes no game passes
    // such an empty list.
    ordered_json args = ordered_json::array();
    for (const std::string& argument : arguments) args.push_back(argument);
    // The extra pair of braces makes "steps" an array holding one object. The step's name matters
    // to the tests: it comes back as the "[Compile]" heading over the outputs and in "Compile
    // failed with exit code 2." The relative output path is taken from the project's root.
    const ordered_json manifest = {
        {"output", output},
        {"steps", {{{"name", "Compile"}, {"executable", FAKE.string()}, {"args", args}}}},
    };
    write_file(file, dump_json(manifest));
}

// A project on disk, the program and data folders, and program-files
// variables, PATH and HOME at empty temporary folders, so that nothing of
// this machine is found.
struct Harness {
    // The order of the members counts. The folder comes first because program_files is built from
    // it and because it must be destroyed last, and commands comes after the shell, prompter and
    // dialogs it is constructed with.
    TempDir dir;
    fs::path program_files = dir / "Program Files";
    ScopedEnvironment env;
    BuildShell shell;
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    CreatorCommands commands{shell, prompter, dialogs};

    Harness() {
        fs::create_directories(program_files);
        fs::create_directories(dir / "bin");
        // Of the three program-files variables only this one leads anywhere, so a test installs
        // Inform by making a distribution under program_files, and otherwise none is detected.
        env.set("ProgramFiles", program_files.string())
            .set("ProgramFiles(x86)", std::nullopt)
            .set("ProgramW6432", std::nullopt)
            .set("HOME", (dir / "home").string())
            .set("PATH", (dir / "bin").string());
        shell.app = dir / "app";
        shell.data = dir / "data";
        fs::create_directories(shell.app);
        fs::create_directories(shell.data);
        // The project is saved with its source before the shell receives it, so the file, the
        // record and the editor's text agree and changed can truthfully start as false.
        CreatorProject made = create_project(dir / "projects", "Cave", "");
        made.source = "The Cave is a room.\n";
        save_project(made);
        shell.text = made.source;
        // Moved only after the editor's text has been copied from it, since made.source may not be
        // read once made has been moved from.
        shell.record = std::move(made);
        // A marker in the first place. A test that still finds it alone knows that the command set
        // no status, and the first status a command sets is at index 1.
        shell.statuses = {"Before."};
    }
    fs::path root() const { return shell.record->root; }
    // Built anew from the root of the open project on each call, so it follows a change of the
    // record. Reading through it after a command shows what that command left on disk.
    DevelopmentStore store() const { return DevelopmentStore(root()); }
    // Reads the preference store afresh, and gives an empty string when no folder is remembered,
    // so tests can compare with "" instead of handling a missing value.
    std::string remembered() const {
        return ToolchainPreferences(shell.data).get_path(INFORM_ROOT_KEY).value_or(fs::path()).string();
    }
    void remember(const fs::path& folder) { ToolchainPreferences(shell.data).set_path(INFORM_ROOT_KEY, folder); }
    // The manifest whose one step writes the game and prints these texts.
    void buildable(const std::string& out = "compiled\n", const std::string& err = "",
                   const std::string& manifest = TOOLCHAIN_MANIFEST) {
        // "{output}" is left for the build to replace with the full path of the game. The output
        // name stays output.ulx even when the Z8 manifest is written, which does no harm in the
        // lookup table, as it checks only which manifest was found.
        write_manifest(shell.data / manifest, {"--out", out, "--err", err, "--write", "{output}", "game"});
    }
};

// ---------------------------------------------------------------- the toolchain lookup

TEST(CreatorToolchainLookup, RememberedDetectedThenTheFormatsManifest) {
    struct Row {
        const char* what;
        const char* format;
        // remember_good and remember_broken write the same preference, so a row sets at most one
        // of them. The other flags can be combined freely.
        bool remember_good, remember_broken, installed, glulx_manifest, z8_manifest;
        const char* found;       // "remembered", "installed", the manifest's name, or "" for nothing
        const char* stored;      // the remembered folder afterwards: "remembered", "broken", "installed" or ""
    };
    const Row rows[] = {
        {"a working remembered folder is used without detection", "glulx", true, false, true, true, false,
         "remembered", "remembered"},
        {"a broken remembered folder is passed over for a detected one, which replaces it", "glulx", false, true,
         true, true, false, "installed", "installed"},
        {"a broken remembered folder is kept when nothing is detected", "glulx", false, true, false, true, false,
         TOOLCHAIN_MANIFEST, "broken"},
        {"a detected distribution is stored when it gives a toolchain", "z8", false, false, true, false, false,
         "installed", "installed"},
        {"nothing is stored without a distribution", "glulx", false, false, false, true, true, TOOLCHAIN_MANIFEST,
         ""},
        {"exactly z8 takes the z8 manifest", "z8", false, false, false, true, true, TOOLCHAIN_MANIFEST_Z8, ""},
        {"Z8 is not z8", "Z8", false, false, false, true, true, TOOLCHAIN_MANIFEST, ""},
        {"an empty format builds Glulx", "", false, false, false, true, true, TOOLCHAIN_MANIFEST, ""},
        {"the z8 manifest alone does not serve Glulx", "glulx", false, false, false, false, true, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new harness for each row, because the lookup itself may store a folder, which would
        // otherwise be found again by the next row.
        Harness h;
        h.shell.record->output_format = row.format;
        const fs::path good = h.dir / "kept" / "Inform";
        const fs::path broken = h.dir / "broken" / "Inform";
        const fs::path installed = h.program_files / "Inform 7";
        if (row.remember_good) {
            make_distribution(good);
            h.remember(good);
        }
        if (row.remember_broken) {
            // The folder is remembered while whole and loses its Internal folder afterwards. It
            // still exists and holds both programs, so the rows with it show that a remembered
            // folder must be complete to be used, not merely present.
            make_distribution(broken);
            h.remember(broken);
            fs::remove_all(broken / INFORM_INTERNAL_FOLDER);
        }
        if (row.installed) make_distribution(installed);
        if (row.glulx_manifest) h.buildable("", "", TOOLCHAIN_MANIFEST);
        if (row.z8_manifest) h.buildable("", "", TOOLCHAIN_MANIFEST_Z8);

        // Called directly rather than through a build, since both things under test come from it:
        // the toolchain it returns and the folder it leaves remembered.
        const std::optional<InformToolchain> found = h.commands._toolchain_for_project();
        const std::map<std::string, fs::path> folders = {
            {"remembered", good}, {"broken", broken}, {"installed", installed}};
        // The expected value is read in three ways: empty for no toolchain, a key of folders for a
        // distribution, and anything else as the name of a manifest in the data folder.
        const std::string wanted = row.found;
        if (wanted.empty()) {
            EXPECT_FALSE(found);
        } else if (folders.contains(wanted)) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->compiler, folders.at(wanted) / INFORM7_PROGRAM);
            // Relevant to distributions only, where the project's format decides the name of the
            // game file. The row with z8 and an installed distribution expects output.z8, the
            // glulx rows output.ulx.
            const bool z8 = std::string(row.format) == "z8";
            EXPECT_EQ(found->output_file, h.root() / "Build" / (z8 ? "output.z8" : "output.ulx"));
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->manifest_path, h.shell.data / wanted);
        }
        const std::string stored = row.stored;
        // Checked in every row, also where a manifest was used: the third row finds the manifest
        // and must still have the broken folder remembered, so a folder that is only briefly
        // unavailable is not forgotten.
        EXPECT_EQ(h.remembered(), stored.empty() ? std::string() : folders.at(stored).string());
    }
    Harness none;
    none.shell.record.reset();
    // A manifest is present, so the missing project is the only reason left for finding nothing.
    none.buildable();
    EXPECT_FALSE(none.commands._toolchain_for_project()) << "no project, no toolchain";
}

// ---------------------------------------------------------------- building

TEST(CreatorBuild, NoToolchainRecordsOneFailedAttemptAndSaysWhy) {
    Harness h;
    h.commands.build_game();
    const std::vector<BuildRecord> builds = h.store().list_builds();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_FALSE(builds[0].success);
    // No compiler ran, so there is no exit code to record, and -1 stands in its place. A compiler
    // that ran and wrote no game is recorded with its own code, 0 in the outcome table below.
    EXPECT_EQ(builds[0].return_code, -1);
    EXPECT_EQ(builds[0].message, "Inform compiler not configured.");
    EXPECT_EQ(builds[0].output_file, "");
    EXPECT_EQ(builds[0].problem_count, 0);
    // The source is snapshotted even though nothing could be built from it.
    EXPECT_FALSE(builds[0].snapshot_file.empty());
    // With nothing captured from a compiler, build_output falls back to the record's message, so
    // the author never opens an empty report.
    EXPECT_EQ(h.store().build_output(builds[0]), "Inform compiler not configured.") << "both outputs empty";
    // The author is offered to choose the folder, and here declines.
    ASSERT_EQ(h.prompter.asked.size(), 1u);
    EXPECT_TRUE(h.prompter.asked[0].text.starts_with("Inform is not ready to build this project.\n\n" +
                                                     describe_toolchain_problem({h.shell.app, h.shell.data})))
        << h.prompter.asked[0].text;
    EXPECT_TRUE(h.prompter.asked[0].text.ends_with("Would you like to choose the Inform folder now? It is the folder "
                                                   "that holds the inform7 and inform6 programs and the Internal "
                                                   "folder."))
        << h.prompter.asked[0].text;
    EXPECT_EQ(h.prompter.asked[0].caption, "Inform compiler not configured");
    // The prompter has no scripted answer here, which counts as No, and No must not lead on to the
    // folder chooser.
    EXPECT_EQ(h.dialogs.inform_folder_offers, 0);
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."}) << "the status line is kept";
    EXPECT_TRUE(h.dialogs.results.empty());
}

TEST(CreatorBuild, WithoutAToolchainTheChosenInformFolderIsCheckedAndRemembered) {
    struct Row {
        const char* what;
        // A function and not a path, because the folder lies inside a harness that does not exist
        // until the row runs.
        std::function<fs::path(Harness&)> make;  // the folder the author chooses
        std::string refusal;                     // "" when it builds; "{folder}" stands for the chosen folder
    };
    const std::vector<Row> rows = {
        {"an empty folder lacks all three parts",
         [](Harness& h) {
             fs::create_directories(h.dir / "empty");
             return h.dir / "empty";
         },
         "The folder {folder} is not an Inform 7 distribution: it lacks the inform7 program, the inform6 program "
         "and the Internal folder. Choose the folder of an Inform 7 distribution, or one holding toolchain.json."},
        {"a folder with inform7 alone lacks the other two",
         [](Harness& h) {
             write_file(h.dir / "half" / INFORM7_PROGRAM, "");
             return h.dir / "half";
         },
         "The folder {folder} is not an Inform 7 distribution: it lacks the inform6 program and the Internal "
         "folder. Choose the folder of an Inform 7 distribution, or one holding toolchain.json."},
        {"a distribution builds, and is remembered",
         [](Harness& h) {
             make_distribution(h.dir / "Inform");
             return h.dir / "Inform";
         },
         ""},
        {"a folder with the format's manifest builds, and is remembered",
         [](Harness& h) {
             write_manifest(h.dir / "tools" / TOOLCHAIN_MANIFEST,
                            {"--out", "compiled\n", "--write", "{output}", "game"});
             return h.dir / "tools";
         },
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        const fs::path chosen = row.make(h);
        // Yes to the one question that leads to the chooser. After a refused folder the chooser
        // comes back without a second question, so one answer is enough for every row.
        h.prompter.answers = {true};
        h.dialogs.inform_folders = {chosen};
        h.commands.build_game();
        if (!row.refusal.empty()) {
            // Offered again where the wrong folder was; Cancel there ends it.
            EXPECT_EQ(h.dialogs.inform_folder_offers, 2);
            ASSERT_EQ(h.dialogs.inform_folder_starts.size(), 2u);
            EXPECT_EQ(h.dialogs.inform_folder_starts[1], chosen);
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, text::replace_all(row.refusal, "{folder}", chosen.string()));
            EXPECT_EQ(h.prompter.messages[0].caption, "Inform compiler not configured");
            // The refused folder must leave no trace in the preferences, or the next lookup would
            // start from it.
            EXPECT_EQ(h.remembered(), "");
            // Choosing twice is still one build attempt: the failed one recorded for want of a
            // toolchain.
            EXPECT_EQ(h.store().list_builds().size(), 1u);
            continue;
        }
        EXPECT_EQ(h.dialogs.inform_folder_offers, 1);
        // The stored path is the resolved one, so the expected path goes through canonical too.
        // The two could differ in text if the temporary folder is reached through a link. Only the
        // folder is checked here, not whether the compiler then succeeds.
        EXPECT_EQ(h.remembered(), fs::canonical(chosen).string());
        // The next build finds it without asking.
        ASSERT_TRUE(h.commands._toolchain_for_project());
        // Still the one question from build_game: neither the build that followed the choice nor
        // the lookup above has asked again.
        EXPECT_EQ(h.prompter.asked.size(), 1u);
    }
}

// Build > "Choose the Inform folder..." offers the chooser at any time: it
// starts at the remembered folder, else at a folder named for Inform where
// distributions are installed; a usable folder is remembered and told.
TEST(CreatorBuild, TheInformFolderCanBeChosenAgainFromWhereItMakesSense) {
    {
        Harness h;
        // An empty folder, not a distribution. Its name alone makes it a sensible place for the
        // chooser to start.
        fs::create_directories(h.program_files / "Inform 7 unpacked");
        h.dialogs.inform_folders = {std::nullopt};
        h.commands.choose_inform_folder();
        EXPECT_EQ(h.dialogs.inform_folder_starts, std::vector<fs::path>{h.program_files / "Inform 7 unpacked"});
        EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."}) << "Cancel says nothing";
        EXPECT_TRUE(h.prompter.asked.empty()) << "asked for, so no question first";
    }
    Harness h;
    // Also empty, so it could not be used for building. The chooser still starts there, because a
    // remembered folder serves as a starting point whether or not it is usable.
    fs::create_directories(h.dir / "old");
    h.remember(h.dir / "old");
    make_distribution(h.dir / "Inform");
    h.dialogs.inform_folders = {h.dir / "Inform"};
    h.commands.choose_inform_folder();
    EXPECT_EQ(h.dialogs.inform_folder_starts, std::vector<fs::path>{fs::canonical(h.dir / "old")});
    EXPECT_EQ(h.remembered(), fs::canonical(h.dir / "Inform").string());
    EXPECT_EQ(h.shell.statuses.back(), "Inform folder set to " + fs::canonical(h.dir / "Inform").string() + ".");
    // The new folder is reported in the status line only; no box interrupts the author.
    EXPECT_TRUE(h.prompter.messages.empty());
}

TEST(CreatorBuild, EachOutcomeIsRecordedReportedAndShown) {
    struct Row {
        const char* what;
        std::vector<std::string> step;  // the fake step's arguments
        bool play_after = false;
        bool with_player = false;
        // Expected: the record, the results dialog (its raw output), the last status, the box.
        bool success = false;
        int return_code = 0;
        std::string message;
        int problems = 0;
        // Compared with what the dialog received after {path} is filled in. Nothing is different
        // from an empty string: it means that the dialog must not open at all.
        std::optional<std::string> raw;  // nothing: no results dialog
        std::string status;
        std::string box;  // "{path}" is the built game's full path; empty: no box
        bool played = false;
    };
    // Ends in a newline because the first row expects it inside the raw text, between the two
    // outputs. Only the very end of that text is trimmed: from "  told\n" the newline goes and the
    // two leading spaces stay.
    const std::string problem = "story.ni:7: Problem here\n";
    const std::vector<Row> rows = {
        {"a failing compile lists its problems and its output, error output first",
         {"--out", "  told\n", "--err", problem, "--exit", "2"}, false, false,
         false, 2, "Compile failed with exit code 2.", 1,
         "[Compile]\n" + problem + "[Compile]\n  told", "Build failed with 1 recognised compiler problem.", ""},
        {"exit 0 without a game file is a failure; a silent compiler shows the result's message",
         {}, false, false, false, 0, "The Inform tools ran successfully but did not create {path}.", 0,
         "The Inform tools ran successfully but did not create {path}.",
         "Build failed with 0 recognised compiler problems.", ""},
        {"a clean build shows no results and says where the game is",
         {"--out", "fine\n", "--write", "{output}", "game"}, false, false, true, 0, "Build completed.", 0,
         std::nullopt, "Build completed: output.ulx.", "Build completed successfully.\n\n{path}"},
        {"a build with a warning shows the results before the box",
         {"--err", "Warning: the lamp is dim\n", "--write", "{output}", "game"}, false, false, true, 0,
         "Build completed.", 1, "[Compile]\nWarning: the lamp is dim", "Build completed: output.ulx.",
         "Build completed successfully.\n\n{path}"},
        {"preview hands the game to the player and keeps the status after it",
         {"--write", "{output}", "game"}, true, true, true, 0, "Build completed.", 0, std::nullopt,
         "Game opened in the player. Close it to continue editing.", "", true},
        {"preview without a player shows only the path",
         {"--write", "{output}", "game"}, true, false, true, 0, "Build completed.", 0, std::nullopt,
         "Build completed: output.ulx.", "{path}"},
        {"a failed preview opens nothing", {"--exit", "1"}, true, true, false, 1,
         "Compile failed with exit code 1.", 0, "Compile failed with exit code 1.",
         "Build failed with 0 recognised compiler problems.", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        write_manifest(h.shell.data / TOOLCHAIN_MANIFEST, row.step);
        std::vector<fs::path> played;
        // Assigned only for rows with a player. Otherwise the callback stays empty, and
        // preview_play has to show the path in a box instead.
        if (row.with_player) h.shell.play = [&](const fs::path& story) { played.push_back(story); };
        if (row.play_after)
            h.commands.preview_play();
        else
            h.commands.build_game();

        const fs::path game = h.root() / "Build" / "output.ulx";
        const auto with_path = [&](std::string text) {
            // Replaces the first "{path}" only, which is enough as no expected text holds two; 6
            // is the length of that marker. Text without it comes back unchanged.
            if (const std::size_t at = text.find("{path}"); at != std::string::npos) text.replace(at, 6, game.string());
            return text;
        };
        const std::vector<BuildRecord> builds = h.store().list_builds();
        ASSERT_EQ(builds.size(), 1u);
        EXPECT_EQ(builds[0].success, row.success);
        EXPECT_EQ(builds[0].return_code, row.return_code);
        EXPECT_EQ(builds[0].message, with_path(row.message));
        EXPECT_EQ(builds[0].problem_count, row.problems);
        // The path is recorded only for a success. A failed build leaves it empty, even where the
        // message names the file that was expected.
        EXPECT_EQ(builds[0].output_file, row.success ? game.string() : std::string());
        EXPECT_FALSE(builds[0].snapshot_file.empty());
        // The outputs as the compiler gave them, untrimmed.
        const BuildResult again = build_project(*find_toolchain({h.shell.data}, h.root()), h.root());
        // The same step is run a second time, straight through build_project, and prints the same
        // texts, so its outputs can stand as the expected ones. This bypasses the commands, so the
        // statuses, boxes and dialogs checked below are untouched by it.
        EXPECT_EQ(read_file(h.store().root / builds[0].stdout_file), again.stdout_text);
        EXPECT_EQ(read_file(h.store().root / builds[0].stderr_file), again.stderr_text);

        EXPECT_EQ(h.shell.announced, std::vector<std::string>{"Building game..."});
        // The marker, the announcement and at least one outcome. The check also guards the index 1
        // used next.
        ASSERT_GE(h.shell.statuses.size(), 3u);
        EXPECT_EQ(h.shell.statuses[1], "Building game...");
        // The status counts the problems in words: "1 recognised compiler problem" but "0
        // recognised compiler problems". After a preview with a player the last status must be the
        // player's, not "Build completed".
        EXPECT_EQ(h.shell.statuses.back(), row.status);
        if (row.raw) {
            ASSERT_EQ(h.dialogs.results.size(), 1u);
            EXPECT_EQ(h.dialogs.results[0].raw, with_path(*row.raw));
            EXPECT_EQ(static_cast<int>(h.dialogs.results[0].problems.size()), row.problems);
        } else {
            EXPECT_TRUE(h.dialogs.results.empty());
        }
        if (row.box.empty()) {
            EXPECT_TRUE(h.prompter.messages.empty());
        } else {
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0].text, with_path(row.box));
            EXPECT_EQ(h.prompter.messages[0].caption, "Build completed");
            EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::INFORMATION);
        }
        // Exactly one call with the full path of the game, or none. The failed preview has a
        // player as well, so its empty list shows that the failure held the call back.
        EXPECT_EQ(played, row.played ? std::vector<fs::path>{game} : std::vector<fs::path>{});
    }
}

TEST(CreatorBuild, UnsavedTextIsSavedFirstAndAFailedSaveBuildsNothing) {
    Harness h;
    h.buildable();
    // Differs from the file on disk, so the later comparison with the snapshot shows that the new
    // text was saved before the snapshot was taken.
    h.shell.text = "The Cave is a room.\nThe Hall is a room.\n";
    h.shell.changed = true;
    h.shell.save_fails = true;
    h.commands.build_game();
    EXPECT_EQ(h.shell.saves, 1);
    // The attempt stops at the save. It must not leave a failed build behind, unlike an attempt
    // that stops for want of a toolchain.
    EXPECT_TRUE(h.store().list_builds().empty());
    EXPECT_TRUE(h.store().list_snapshots().empty());
    EXPECT_TRUE(h.prompter.messages.empty()) << "the save has told of its own failure";

    h.shell.save_fails = false;
    h.commands.build_game();
    EXPECT_EQ(h.shell.saves, 2);
    ASSERT_EQ(h.store().list_snapshots().size(), 1u);
    EXPECT_EQ(read_file(h.store().list_snapshots()[0]), h.shell.text) << "the snapshot holds what was built";

    // Clean: built from the file on disk, not saved again.
    h.commands.build_game();
    EXPECT_EQ(h.shell.saves, 2);
    // The second and third attempts. The one refused by the save is not among them.
    EXPECT_EQ(h.store().list_builds().size(), 2u);
}

TEST(CreatorBuild, AProblemActivatedInTheResultsMovesTheCaretAndTheFailureStatusComesAfter) {
    Harness h;
    // The flag changed stays false, so the build does not save this text; it is there for the
    // jump, which needs a second line to go to.
    h.shell.text = "The Cave is a room.\nThe Hall is a room.\nThe lamp is here.\n";
    write_manifest(h.shell.data / TOOLCHAIN_MANIFEST, {"--out", "story.ni:2: Problem here", "--exit", "1"});
    h.dialogs.activate_line = 2;
    h.commands.build_game();
    EXPECT_EQ(h.shell.caret, 20u);
    // Guards the subtraction below: size() is unsigned, and with fewer than two statuses the index
    // would wrap round.
    ASSERT_GE(h.shell.statuses.size(), 2u);
    EXPECT_EQ(h.shell.statuses[h.shell.statuses.size() - 2], "Moved to line 2.");
    EXPECT_EQ(h.shell.statuses.back(), "Build failed with 1 recognised compiler problem.");
}

TEST(CreatorBuild, StoreAndPreferenceErrorsAreShownUnderTheBuildsCaption) {
    {
        Harness h;
        h.buildable();
        // The store's folder cannot be made where a file is.
        write_file(h.root() / ".quill-development", "not a folder");
        h.commands.build_game();
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0].caption, "Could not build game");
        EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
        // The manifest would have written this file, so its absence shows that the store failed
        // before the compiler was started.
        EXPECT_FALSE(fs::exists(h.root() / "Build" / "output.ulx"));
    }
    {
        Harness h;
        // A distribution and not a manifest, because only a detected distribution makes the lookup
        // write to the preferences, and that write is what has to fail here.
        make_distribution(h.program_files / "Inform");
        // The tool-location store cannot be written where a folder is.
        fs::create_directories(h.shell.data / TOOLCHAIN_PREFERENCES_FILE);
        // The name with .part is taken by a folder as well, so neither of the two names can be
        // opened as a file.
        fs::create_directories(h.shell.data / (std::string(TOOLCHAIN_PREFERENCES_FILE) + ".part"));
        h.commands.build_game();
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0].caption, "Could not build game");
    }
}

TEST(CreatorBuild, WithoutAProjectNothingHappens) {
    Harness h;
    h.buildable();
    // Copied while the project is still open: root() reads the record that the next line empties.
    const fs::path root = h.root();
    h.shell.record.reset();
    h.commands.build_game();
    h.commands.preview_play();
    h.commands.choose_output_format();
    h.commands.check_story_health();
    // No run_test callback is set, yet not even the "unavailable" box may appear: the check for a
    // project comes before that refusal.
    h.commands.run_saved_test(TestScript("smoke", {"look"}));
    h.commands._test_run_completed(root, "smoke", {});
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_TRUE(h.dialogs.formats_offered.empty());
    EXPECT_TRUE(h.dialogs.health.empty());
    // Looked for under the copied root, since the project's folder is still on disk and a command
    // could have written to it.
    EXPECT_FALSE(fs::exists(root / ".quill-development"));
    EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
}

// ---------------------------------------------------------------- output format

TEST(CreatorOutputFormat, OkWritesTheProjectFileAtOnceAndCancelWritesNothing) {
    struct Row {
        const char* what;
        std::string stored;
        std::optional<int> answer;
        int preselected;
        std::string written;  // empty: the project file is not written
        std::string status;
    };
    const Row rows[] = {
        {"z8 preselected, Glulx chosen", "z8", 0, 1, "glulx", "Build output set to Glulx."},
        {"Glulx preselected, z8 chosen", "glulx", 1, 0, "z8", "Build output set to Z-machine Version 8."},
        {"the same format is written again", "z8", 1, 1, "z8", "Build output set to Z-machine Version 8."},
        {"anything but z8 preselects Glulx", "Z8", 1, 0, "z8", "Build output set to Z-machine Version 8."},
        {"cancel", "z8", std::nullopt, 1, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Harness h;
        h.shell.record->output_format = row.stored;
        const fs::path metadata = h.shell.record->metadata_path();
        // Removed first, so that the file's mere existence afterwards tells whether the command
        // wrote it. Without this, choosing the format already stored could not be told from
        // writing nothing.
        fs::remove(metadata);
        // Taken before the editor's text changes, to show that writing the format does not carry
        // unsaved source to disk with it.
        const std::string on_disk = read_file(h.shell.record->source_path());
        h.shell.text = "The Cave is a room.\nUnsaved text.\n";
        h.shell.changed = true;
        h.dialogs.format_answer = row.answer;
        h.commands.choose_output_format();

        ASSERT_EQ(h.dialogs.formats_offered.size(), 1u);
        EXPECT_EQ(h.dialogs.formats_offered[0].first,
                  (std::vector<std::string>{"Glulx (.ulx)", "Z-machine Version 8 (.z8)"}));
        EXPECT_EQ(h.dialogs.formats_offered[0].second, row.preselected);
        EXPECT_EQ(h.shell.saves, 0);
        EXPECT_TRUE(h.shell.changed) << "the editor's text stays unsaved";
        EXPECT_EQ(read_file(h.shell.record->source_path()), on_disk);
        if (row.written.empty()) {
            EXPECT_FALSE(fs::exists(metadata));
            EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
            continue;
        }
        ASSERT_TRUE(fs::exists(metadata));
        // Read back through open_project, so the value comes from the file and not from the record
        // in memory.
        EXPECT_EQ(open_project(h.root()).output_format, row.written);
        EXPECT_EQ(h.shell.statuses.back(), row.status);
    }
}

TEST(CreatorOutputFormat, AFailedWriteIsShownUnderCouldNotSaveProject) {
    Harness h;
    // The file has to go first, because create_directories cannot make a folder where a file
    // stands. With folders at both names the write must fail.
    fs::remove(h.shell.record->metadata_path());
    fs::create_directories(h.shell.record->metadata_path());
    fs::create_directories(fs::path(h.shell.record->metadata_path().string() + ".part"));
    h.dialogs.format_answer = 1;
    h.commands.choose_output_format();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].caption, "Could not save project");
    EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
    // The confirmation "Build output set to" may follow only a write that succeeded.
    EXPECT_EQ(h.shell.statuses, std::vector<std::string>{"Before."});
}

// ---------------------------------------------------------------- story health

TEST(CreatorStoryHealth, TheDialogComesAlsoWithoutFindingsThenTheCountsOfTheEditorsText) {
    Harness h;
    h.shell.text = "The Hall is a room.\nTest me with \"look\".\n";
    h.commands.check_story_health();
    ASSERT_EQ(h.dialogs.health.size(), 1u);
    EXPECT_TRUE(h.dialogs.health[0].empty());
    EXPECT_EQ(h.shell.statuses.back(), "Story Health completed: 0 errors, 0 warnings, and 0 notices.");

    // Unsaved: only the editor holds it.
    h.shell.text = "The Hall is a room.\nThe Garden is a room.\nBob is a man in the Hall.\nAnn is a woman in the Hall.\n";
    h.shell.changed = true;
    h.dialogs.activate_line = 2;
    h.commands.check_story_health();
    ASSERT_EQ(h.dialogs.health.size(), 2u);
    // The findings are compared with a direct analysis of the same text, so this test leaves the
    // rules to analyse_story. Only the counts in the status below are fixed numbers, and they
    // change if those rules do.
    EXPECT_EQ(h.dialogs.health[1], analyse_story(h.shell.text));
    EXPECT_EQ(h.shell.caret, 20u);
    EXPECT_EQ(h.shell.statuses[h.shell.statuses.size() - 2], "Moved to line 2.");
    EXPECT_EQ(h.shell.statuses.back(), "Story Health completed: 0 errors, 2 warnings, and 3 notices.");

    // The plural words also for one.
    h.shell.text = "";
    h.dialogs.activate_line.reset();
    h.commands.check_story_health();
    EXPECT_EQ(h.shell.statuses.back(), "Story Health completed: 1 error, 0 warnings, and 0 notices.");
    EXPECT_EQ(h.shell.saves, 0);
    EXPECT_FALSE(fs::exists(h.root() / ".quill-development")) << "nothing is stored";
}

// ---------------------------------------------------------------- saved test runs

TEST(CreatorTestRun, TheRefusalsComeInOrder) {
    Harness h;
    h.buildable();
    // Makes each save visible in the count, which is how the test places the save between the
    // first and the second refusal.
    h.shell.changed = true;
    h.commands.run_saved_test(TestScript("smoke", {"look"}));
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, "This player build does not expose the automated test-run API.");
    EXPECT_EQ(h.prompter.messages[0].caption, "Automated testing unavailable");
    EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::INFORMATION);
    EXPECT_EQ(h.shell.saves, 0) << "nothing is saved before the first refusal";

    int runs = 0;
    h.shell.run_test = [&](const fs::path&, const std::string&, const std::vector<std::string>&,
                           TestRunCompleteCallback) { ++runs; };
    // A blank line, a comment behind spaces and a line of spaces: each is dropped when the
    // commands are normalised, so three lines leave nothing to run.
    h.commands.run_saved_test(TestScript("smoke", {"", "   # only a comment", "  "}));
    ASSERT_EQ(h.prompter.messages.size(), 2u);
    EXPECT_EQ(h.prompter.messages[1].text, "This test contains no commands.");
    EXPECT_EQ(h.prompter.messages[1].caption, "Empty test");
    EXPECT_EQ(h.shell.saves, 1) << "the empty test is refused after the save";
    EXPECT_TRUE(h.store().list_snapshots().empty());

    // The lookup has only the manifest to find in this harness, so removing it brings on the third
    // refusal. The test now has a command, and run_test is still set, so the earlier two no longer
    // apply.
    fs::remove(h.shell.data / TOOLCHAIN_MANIFEST);
    h.commands.run_saved_test(TestScript("smoke", {"look"}));
    // Offered to choose the Inform folder, declined.
    ASSERT_EQ(h.prompter.asked.size(), 1u);
    EXPECT_EQ(h.prompter.asked[0].caption, "Inform compiler not configured");
    // Still the two boxes from before: declining the question adds no third.
    EXPECT_EQ(h.prompter.messages.size(), 2u);
    const std::vector<fs::path> snapshots = h.store().list_snapshots();
    ASSERT_EQ(snapshots.size(), 1u) << "the snapshot was taken before the toolchain lookup";
    EXPECT_NE(snapshots[0].filename().string().find("Before-test-smoke"), std::string::npos) << snapshots[0];
    // Here a test run differs from build_game, which records a failed attempt when no toolchain is
    // found.
    EXPECT_TRUE(h.store().list_builds().empty()) << "no build is recorded for a test without a toolchain";
    EXPECT_EQ(runs, 0);
}

TEST(CreatorTestRun, AFailedTestBuildIsRecordedAndShownAndStartsNothing) {
    Harness h;
    write_manifest(h.shell.data / TOOLCHAIN_MANIFEST, {"--out", "story.ni:3: Problem here", "--exit", "1"});
    int runs = 0;
    h.shell.run_test = [&](const fs::path&, const std::string&, const std::vector<std::string>&,
                           TestRunCompleteCallback) { ++runs; };
    h.commands.run_saved_test(TestScript("smoke", {"look"}));
    const std::vector<BuildRecord> builds = h.store().list_builds();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_FALSE(builds[0].success);
    // The record's message puts the test's name before the build's own message, which tells test
    // builds from ordinary ones in the list.
    EXPECT_EQ(builds[0].message, "Test build: smoke. Compile failed with exit code 1.");
    EXPECT_EQ(builds[0].problem_count, 1);
    ASSERT_EQ(h.dialogs.results.size(), 1u);
    EXPECT_EQ(h.dialogs.results[0].raw, "[Compile]\nstory.ni:3: Problem here");
    EXPECT_EQ(h.shell.announced, std::vector<std::string>{"Building test: smoke..."});
    EXPECT_EQ(h.shell.statuses.back(), "Test build failed: smoke.");
    EXPECT_EQ(runs, 0);
    // The completion is requested only when a run is about to start, so a failed build must not
    // have asked for one.
    EXPECT_TRUE(h.shell.completions.empty());
}

TEST(CreatorTestRun, ABuildWithWarningsStartsTheRunAtOnceWithTheNormalisedCommands) {
    Harness h;
    h.buildable("", "Warning: the lamp is dim\n");
    struct Call {
        fs::path story;
        std::string name;
        std::vector<std::string> commands;
        // Two callbacks cannot be compared, so only whether a callable one was handed over is
        // kept.
        bool callback;
    };
    std::vector<Call> calls;
    h.shell.run_test = [&](const fs::path& story, const std::string& name, const std::vector<std::string>& commands,
                           TestRunCompleteCallback done) { calls.push_back({story, name, commands, bool(done)}); };
    h.commands.run_saved_test(TestScript("smoke", {"  look ", "# a comment", "", "take lamp"}));
    // build_game shows its results dialog for this same warning. A test run does not, because a
    // dialog would stand between the build and the run.
    EXPECT_TRUE(h.dialogs.results.empty());
    EXPECT_TRUE(h.prompter.messages.empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].story, h.root() / "Build" / "output.ulx");
    EXPECT_EQ(calls[0].name, "smoke");
    // "  look " is trimmed, the comment and the blank line are dropped, and the order is kept:
    // four lines become two commands.
    EXPECT_EQ(calls[0].commands, (std::vector<std::string>{"look", "take lamp"}));
    ASSERT_EQ(h.shell.completions.size(), 1u);
    // The completion is tied to the project's root as it was at the start, so that a late outcome
    // can be filed there even if another project has been opened.
    EXPECT_EQ(h.shell.completions[0].root, h.root());
    EXPECT_EQ(h.shell.completions[0].name, "smoke");
    EXPECT_EQ(h.shell.statuses.back(), "Running test: smoke...");
    const std::vector<BuildRecord> builds = h.store().list_builds();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_TRUE(builds[0].success);
    EXPECT_EQ(builds[0].message, "Test build: smoke. Build completed.");
}

TEST(CreatorTestRun, ADefaultOutcomeStoresAnEmptyTranscriptAndStops) {
    Harness h;
    // Every field has its default: not completed, no reason, no transcript and no commands. The
    // outcome is still filed and reported rather than ignored.
    h.commands._test_run_completed(h.root(), "smoke", TestRunOutcome{});
    const std::vector<fs::path> transcripts = h.store().list_transcripts("smoke");
    ASSERT_EQ(transcripts.size(), 1u);
    EXPECT_EQ(read_file(transcripts[0]), "");
    EXPECT_EQ(h.shell.statuses.back(), "Test smoke stopped: 0 of 0 commands sent.");
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text,
              "Test: smoke\nResult: Did not complete\nCommands sent: 0 of 0\nTranscript: " + transcripts[0].string() +
                  "\n\n");
    EXPECT_EQ(h.prompter.messages[0].caption, "Test result");
    EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::WARNING);
    // There is no earlier transcript to compare with, so the result comes as a plain box and not
    // as a question.
    EXPECT_TRUE(h.prompter.asked.empty());
}

TEST(CreatorTestRun, LaterRunsOfferTheComparisonWithTheNewestEarlierTranscript) {
    Harness h;
    // The completed flag, the reason shown to the author, the transcript, and the two command
    // counts.
    TestRunOutcome passed{true, "All commands were sent.", "> look\nA cave.\n", 2, 2};
    h.commands._test_run_completed(h.root(), "smoke", passed);
    ASSERT_EQ(h.prompter.messages.size(), 1u) << "the first run: the plain result box";
    EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::INFORMATION);
    EXPECT_EQ(h.shell.statuses.back(), "Test smoke completed: 2 of 2 commands sent.");
    {
        // A harness of its own, so that this run does not add a transcript to the ones counted for
        // h.
        Harness one;
        one.commands._test_run_completed(one.root(), "smoke", {true, "Sent.", "> look\nA cave.\n", 1, 1});
        EXPECT_EQ(one.shell.statuses.back(), "Test smoke completed: 1 of 1 command sent.");
    }

    // The earlier runs a moment apart, so that their order does not rest on the clock's grain.
    auto age = [&](int seconds) {
        // Moves every transcript stored so far further into the past. After age(20), a second run
        // and age(10), the first transcript is 30 seconds old and the second 10, so a third run is
        // clearly the newest.
        for (const fs::path& file : h.store().list_transcripts("smoke"))
            fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(seconds));
    };
    age(20);
    h.prompter.answers = {false};
    h.commands._test_run_completed(h.root(), "smoke", passed);
    ASSERT_EQ(h.prompter.asked.size(), 1u);
    EXPECT_TRUE(h.dialogs.compared.empty()) << "No ends it";
    age(10);

    h.prompter.answers = {true};
    // Listed before the third run. The list is newest first, so before[0] is the second run, the
    // one the comparison should use.
    const std::vector<fs::path> before = h.store().list_transcripts("smoke");
    h.commands._test_run_completed(h.root(), "smoke", passed);
    const std::vector<fs::path> after = h.store().list_transcripts("smoke");
    ASSERT_EQ(after.size(), 3u);
    ASSERT_EQ(h.prompter.asked.size(), 2u);
    EXPECT_EQ(h.prompter.asked[1].text, "Test: smoke\nResult: Passed\nCommands sent: 2 of 2\nTranscript: " +
                                            after[0].string() +
                                            "\n\nAll commands were sent.\n\nCompare this transcript with the "
                                            "previous run?");
    EXPECT_EQ(h.prompter.asked[1].caption, "Test result");
    EXPECT_EQ(h.prompter.asked[1].icon, MessageKind::INFORMATION);
    // Yes is the default button, as a comparison changes nothing.
    EXPECT_FALSE(h.prompter.asked[1].no_is_default);
    ASSERT_EQ(h.dialogs.compared.size(), 1u);
    EXPECT_EQ(h.dialogs.compared[0].first, before[0]);
    EXPECT_EQ(h.dialogs.compared[0].second, after[0]);
    // Still only the box from the first run: when there is something to compare, the question
    // carries the result and takes the place of the box.
    EXPECT_EQ(h.prompter.messages.size(), 1u);
}

TEST(CreatorTestRun, AnOutcomeIsFiledWithTheProjectItWasStartedFrom) {
    Harness h;
    h.buildable();
    // Accepts the run and never completes it, which leaves the test free to switch projects before
    // it delivers the outcome.
    h.shell.run_test = [](const fs::path&, const std::string&, const std::vector<std::string>&,
                          TestRunCompleteCallback) {};
    h.commands.run_saved_test(TestScript("smoke", {"look"}));
    ASSERT_EQ(h.shell.completions.size(), 1u);
    const fs::path started_in = h.shell.completions[0].root;

    // Another project, with runs of a test of the same name, is open when the outcome comes.
    CreatorProject other = create_project(h.dir / "projects", "Other", "");
    // Would be offered for comparison, and would become one of two, if the outcome were filed
    // under whichever project is open.
    DevelopmentStore(other.root).save_transcript("smoke", "the other project's run");
    h.shell.record = other;
    h.commands._test_run_completed(started_in, "smoke", {true, "", "> look\n", 1, 1});
    EXPECT_EQ(DevelopmentStore(other.root).list_transcripts("smoke").size(), 1u);
    const std::vector<fs::path> mine = DevelopmentStore(started_in).list_transcripts("smoke");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(read_file(mine[0]), "> look\n");
    EXPECT_TRUE(h.prompter.asked.empty()) << "compared with its own project's runs, of which there are none";
    // The author still sees the result, although the project it belongs to is no longer the open
    // one.
    ASSERT_EQ(h.prompter.messages.size(), 1u);

    // With no project open it is dropped.
    h.shell.record.reset();
    h.commands._test_run_completed(started_in, "smoke", {true, "", "again", 1, 1});
    // The count stays at one: the second outcome has been dropped and not filed, even though its
    // root is known and its folder still exists.
    EXPECT_EQ(DevelopmentStore(started_in).list_transcripts("smoke").size(), 1u);
    EXPECT_EQ(h.prompter.messages.size(), 1u);
}

TEST(CreatorTestRun, AStoreThatCannotBeWrittenIsShownUnderCouldNotRecordTestRun) {
    Harness h;
    fs::create_directories(h.store().transcripts_directory);
    // Transcripts lie in a folder named after their test. With a plain file of that name in the
    // way the folder cannot be made, so saving the transcript fails.
    write_file(h.store().transcripts_directory / "smoke", "a file where the folder goes");
    h.commands._test_run_completed(h.root(), "smoke", {});
    // The failure box is the only one: no "Test result" box may claim a transcript that was not
    // written.
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].caption, "Could not record test run");
    EXPECT_EQ(h.prompter.messages[0].kind, MessageKind::FAILURE);
}

}  // namespace
}  // namespace quill::creator_ui
