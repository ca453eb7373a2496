// The real main window over the three engines of the program folder, with a
// save folder on a small disk of its own: a save that cannot be written
// (the disk full, the disk read-only, a folder where the file would go)
// leaves the old save as it was, the game says its save failed, the player
// is told why, and the game answers the next command. Also the game's own
// question for a file, and commands typed in a burst into a Glulx game.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <wx/textctrl.h>

#include "adapters/registry.h"
#include "main/real_engines_window.h"
#include "platform/process.h"
#include "support/two_rooms.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::count_of;
using testing_support::pump_until;
using testing_support::read_file;
using testing_support::TempDir;

const fs::path PROGRAM_FOLDER = QUILL_BINARY_DIR;

struct Kind {
    const char* name;
    const char* engine;
    const char* saved;   // the game's words for a save that worked
    const char* failed;  // and for one it was given no file for
    const char* look;    // part of its answer to "look"
};

const Kind KINDS[] = {
    {"Z-machine", FROTZ_ENGINE, "Ok.", "Save failed.", "You stand in a draughty entrance hall."},
    {"Glulx", GLULX_ENGINE, "Ok.", "Save failed.", "A bare hall."},
    // TADS 3 says that the save was cancelled.
    {"TADS 3", TADS3_ENGINE, "Saved.", "Canceled.", "A plain hall."},
};

bool run_quietly(const std::vector<std::string>& argv) {
    try {
        return platform::run(argv, {}, std::chrono::seconds(20)).exit_code == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// A save folder on a small memory disk mounted for the test, removed with it.
class SmallDisk : public testing_support::RealEnginesWindow {
protected:
    void SetUp() override {
        if (const std::optional<std::string> missing = testing_support::three_kinds_missing()) GTEST_SKIP() << *missing;
        disk = disk_folder.path() / "disk";
        fs::create_directories(disk);
        if (!run_quietly({"/bin/mount", "-t", "tmpfs", "-o", "size=1m,mode=0755", "tmpfs", disk.string()}))
            GTEST_SKIP() << "a memory disk cannot be mounted here (the tests need to run as root where mounting is "
                            "allowed)";
        mounted = true;
        stories[0] = testing_support::compile_two_rooms(games.path());
        stories[1] = fs::path(QUILL_FIXTURES_DIR) / "glulx" / "glk_checks.ulx";
        stories[2] = fs::path(QUILL_FIXTURES_DIR) / "tads3" / "two_rooms.t3";

        MainWindowOptions options;
        options.application_directory = QUILL_BINARY_DIR;
        options.speech = &speech;
        options.prompter = prompter;
        options.shut_down_updates = [] {};
        window = new MainWindow(nullptr, "Quillmere, by Tolvane.", disk, options);
        ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));
    }
    void TearDown() override {
        RealEnginesWindow::TearDown();
        // The engines ran in the folder: they may take a moment to go.
        if (mounted && !run_quietly({"/bin/umount", disk.string()})) run_quietly({"/bin/umount", "-l", disk.string()});
    }

    void fill_the_disk() {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    void make_it_read_only() { ASSERT_TRUE(run_quietly({"/bin/mount", "-o", "remount,ro", disk.string()})); }
    void make_it_writable() { run_quietly({"/bin/mount", "-o", "remount,rw", disk.string()}); }

    bool heard(const std::string& text) {
        return pump_until([&] {
            for (const auto& [said, interrupt] : spoken->calls)
                if (said.find(text) != std::string::npos) return true;
            return false;
        });
    }
    // The names in the save folder, transcripts and the filler left out.
    std::vector<std::string> names_on_disk() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(disk)) {
            const std::string name = entry.path().filename().string();
            if (name != "transcripts" && name != "filler" && name != "settings.json" && name != "recent_games.json")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir disk_folder;
    TempDir games;
    fs::path disk;
    bool mounted = false;
    fs::path stories[3];
};

TEST_F(SmallDisk, ASaveThatCannotBeWrittenKeepsTheOldSaveAndTheGamePlaying) {
    struct Fault {
        const char* name;
        const char* save_name;  // what the player saves as the second time; null: 300 letters
        const char* reason;
    };
    const Fault faults[] = {
        {"the disk is full", "slot", "The save could not be written: the disk is full."},
        {"the disk can only be read", "slot",
         "The save could not be written: its folder is on a disk that can only be read."},
        {"a folder has the save's name", "taken", "The save could not be written: its name is taken by a folder."},
        {"a name too long for the disk", nullptr, "The save could not be written: its name is too long."},
    };
    for (std::size_t k = 0; k < std::size(KINDS); ++k) {
        const Kind& kind = KINDS[k];
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(kind.name) + ", " + fault.name);
            make_it_writable();
            for (const auto& entry : fs::directory_iterator(disk)) fs::remove_all(entry.path());
            prompter->answers = {true};  // the next launch replaces the game before
            window->launch_game(stories[k]);
            ASSERT_TRUE(shows(kind.look) && at_prompt()) << output();

            prompter->typed = {"slot"};
            ASSERT_TRUE(play("save", kind.saved)) << output();
            const fs::path old_save = disk / "slot.sav";
            ASSERT_TRUE(fs::exists(old_save)) << output();
            const std::string old_bytes = read_file(old_save);

            const bool taken = fault.save_name && std::string(fault.save_name) == "taken";
            if (taken) fs::create_directory(disk / "taken.sav");
            const std::vector<std::string> before = names_on_disk();
            if (std::string(fault.name) == "the disk is full") fill_the_disk();
            if (std::string(fault.name) == "the disk can only be read") make_it_read_only();

            const std::string long_name(300, 'a');
            prompter->typed = {fault.save_name ? fault.save_name : long_name};
            prompter->answers = {true};  // yes, write over it
            spoken->calls.clear();
            ASSERT_TRUE(play("save", kind.failed)) << output();
            EXPECT_NE(output().find(std::string("[") + fault.reason + "]"), std::string::npos) << output();
            EXPECT_TRUE(heard(fault.reason));
            EXPECT_EQ(read_file(old_save), old_bytes) << "the old save is kept, byte for byte";
            EXPECT_EQ(names_on_disk(), before) << "nothing new is left behind, not even an empty file";
            EXPECT_TRUE(fs::is_directory(disk / "taken.sav") || !taken);

            ASSERT_TRUE(play("look", kind.look)) << output();
            EXPECT_TRUE(window->game_session->game_screen_active());
            EXPECT_TRUE(prompter->messages.empty()) << prompter->messages[0].text;
        }
    }
}

TEST_F(SmallDisk, ASaveTooLargeForWhatIsLeftOfTheDiskLeavesNoFileAndIsTold) {
    // The TADS 3 game's save is larger than the room the disk has left,
    // though a file can still be made there: the write fails only once the
    // game has had its file and said that it saved.
    window->settings.automatic_transcripts = false;
    window->launch_game(stories[2]);
    ASSERT_TRUE(shows(KINDS[2].look) && at_prompt()) << output();
    {
        std::ofstream spare(disk / "spare", std::ios::binary);
        spare << std::string(12 * 1024, 's');
    }
    fill_the_disk();
    fs::remove(disk / "spare");
    const std::vector<std::string> before = names_on_disk();
    prompter->typed = {"big"};
    spoken->calls.clear();
    window->queue_command("save");
    // Shown and heard a sentence to a line.
    ASSERT_TRUE(shows("[The save could not be written: the disk is full.\nIt was not written, whatever the game says.]") &&
                at_prompt())
        << output();
    EXPECT_TRUE(heard("The save could not be written: the disk is full."));
    EXPECT_TRUE(heard("It was not written, whatever the game says."));
    EXPECT_FALSE(fs::exists(disk / "big.sav")) << "no empty or cut file is left";
    EXPECT_EQ(names_on_disk(), before);
    ASSERT_TRUE(play("look", KINDS[2].look)) << output();
    EXPECT_TRUE(prompter->messages.empty()) << prompter->messages[0].text;
}

TEST_F(SmallDisk, TheGamesOwnFileOnAFullDiskIsAnsweredAsNoneAndTold) {
    // The game's own question, a transcript: Glulx asks in a file dialog,
    // the others as text that the next line answers.
    const char* refused[] = {"Attempt to begin transcript failed.", "Attempt to begin transcript failed.", "Canceled."};
    window->settings.automatic_transcripts = false;
    for (std::size_t k = 0; k < std::size(KINDS); ++k) {
        const Kind& kind = KINDS[k];
        SCOPED_TRACE(kind.name);
        for (const auto& entry : fs::directory_iterator(disk)) fs::remove_all(entry.path());
        prompter->answers = {true};
        window->launch_game(stories[k]);
        ASSERT_TRUE(shows(kind.look) && at_prompt()) << output();
        fill_the_disk();
        prompter->game_file_paths = {disk / "notes.txt"};
        window->queue_command("script");
        if (k != 1) {
            ASSERT_TRUE(shows("Please enter a filename [the transcript to write; an empty line cancels]:")) << output();
            window->t1->ChangeValue("notes");
            window->game_session->process_enter();
        }
        ASSERT_TRUE(shows(refused[k]) && at_prompt()) << output();
        EXPECT_NE(output().find("[The transcript could not be written: the disk is full.]"), std::string::npos)
            << output();
        EXPECT_TRUE(heard("The transcript could not be written: the disk is full."));
        EXPECT_FALSE(fs::exists(disk / "notes.txt"));
        ASSERT_TRUE(play("look", kind.look)) << output();
    }
}

TEST_F(SmallDisk, TheGamesOwnQuestionForAFileIsAnsweredAsItSays) {
    struct Case {
        std::size_t kind;
        const char* cancelled;  // the game's words when no file is given
        const char* started;
        const char* ended;
    };
    const Case cases[] = {
        {0, "Attempt to begin transcript failed.", "Start of a transcript of", "End of transcript."},
        {2, "Canceled.", "The transcript will be saved to the file.", "Scripting ended."},
    };
    const std::string question = "Please enter a filename [the transcript to write; an empty line cancels]:";
    for (const Case& c : cases) {
        const Kind& kind = KINDS[c.kind];
        SCOPED_TRACE(kind.name);
        prompter->answers = {true};
        window->launch_game(stories[c.kind]);
        ASSERT_TRUE(shows(kind.look) && at_prompt()) << output();
        MainWindow& w = *window;
        // Typed into the input line, then Enter.
        auto enter = [&](const std::string& line) {
            w.t1->ChangeValue(wxString::FromUTF8(line));
            w.game_session->process_enter();
        };

        // An empty line cancels, and the game says so in its own words.
        const std::size_t asked = count_of(output(), question);
        enter("script");
        ASSERT_TRUE(shows(question, asked + 1) && heard(question)) << output();
        const std::size_t cancelled = count_of(output(), c.cancelled);
        enter("");
        ASSERT_TRUE(shows(c.cancelled, cancelled + 1) && at_prompt()) << output();

        // A name as typed, in the save folder: the shorthand makes no
        // "north" of "n".
        enter("script");
        ASSERT_TRUE(shows(question, asked + 2)) << output();
        const std::size_t started = count_of(output(), c.started);
        enter("n");
        ASSERT_TRUE(shows(c.started, started + 1) && at_prompt()) << output();
        ASSERT_TRUE(play("look", kind.look)) << output();
        ASSERT_TRUE(play("script off", c.ended)) << output();
        EXPECT_TRUE(fs::exists(disk / "n.txt")) << output();
        EXPECT_FALSE(fs::exists(disk / "north.txt"));

        // Written over only when the player says so: No keeps the question.
        // (The game asks for its transcript's file once per run.)
        prompter->answers = {true};
        window->launch_game(stories[c.kind]);
        ASSERT_TRUE(shows(kind.look) && at_prompt()) << output();
        enter("script");
        ASSERT_TRUE(shows(question, 1)) << output();
        prompter->questions.clear();
        prompter->answers = {false};
        enter("n");
        ASSERT_EQ(prompter->questions.size(), 1u);
        EXPECT_EQ(prompter->questions[0].first, "n.txt already exists. Overwrite it?");
        const std::size_t cancelled_again = count_of(output(), c.cancelled);
        enter("");
        ASSERT_TRUE(shows(c.cancelled, cancelled_again + 1) && at_prompt()) << output();
        fs::remove(disk / "n.txt");
        EXPECT_TRUE(prompter->messages.empty()) << prompter->messages[0].text;
    }
}

TEST_F(SmallDisk, TwoThousandCommandsTypedInABurstIntoAGlulxGameAreAllAnsweredInOrder) {
    MainWindow& w = *window;
    w.launch_game(stories[1]);
    ASSERT_TRUE(shows("A bare hall.") && at_prompt()) << output();
    constexpr int COMMANDS = 2000;
    // Typed as the player types, faster than the game answers: each line,
    // then its Enter, one event after another.
    for (int i = 0; i < COMMANDS; ++i) {
        w.CallAfter([&w, i] {
            w.t1->ChangeValue(i % 2 == 0 ? "n" : "s");
            wxCommandEvent enter(wxEVT_TEXT_ENTER, w.t1->GetId());
            enter.SetEventObject(w.t1);
            w.t1->ProcessWindowEvent(enter);
        });
    }
    ASSERT_TRUE(pump_until([&] { return count_of(output(), "A green garden.") >= COMMANDS / 2; },
                           std::chrono::seconds(300)))
        << count_of(output(), "A green garden.");
    ASSERT_TRUE(shows("A bare hall.", COMMANDS / 2 + 1)) << output().substr(output().size() - 500);
    EXPECT_EQ(count_of(output(), "can't go that way"), 0u) << "none lost, none out of order";
    // Each answer follows its own command.
    EXPECT_EQ(count_of(output(), "> north\nGarden"), static_cast<std::size_t>(COMMANDS / 2));
    EXPECT_EQ(count_of(output(), "> south\nHall"), static_cast<std::size_t>(COMMANDS / 2));
    EXPECT_TRUE(prompter->messages.empty()) << prompter->messages[0].text;
    EXPECT_TRUE(w.game_session->runtime_errors.empty()) << w.game_session->runtime_errors[0];
    EXPECT_TRUE(w.game_session->command_queue.empty());
}

}  // namespace
}  // namespace quill
