/*
 * Checks the commands behind the player's window by what they return and what they show: the
 * shortcut help, the about text, the recent-games choice, saving settings and the hand-off to the
 * creator. Where a command talks to the user it is given a scripted prompter, which answers
 * choices from a queue of picks and records each message and choice for the test to read back.
 * Files live in temporary folders made for each test, so an interpreter, a game or a settings file
 * is present only if the test has put it there.
 */
#include "main/window_commands.h"

#include <gtest/gtest.h>

#include "main/creator_handoff.h"
#include "main/game_keys.h"
#include "main/session_fakes.h"
#include "services/recent.h"
#include "services/settings.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::read_file;
using testing_support::write_file;

// The whole text is compared first, so a reworded or moved line fails here. The two loops after it
// tie that fixed text to the shortcut table and to the key model, so that neither can gain a key
// the help leaves out.
TEST(KeystrokeHelp, TellsTheScreensKeysAndEveryShortcutOfTheTableInItsOrder) {
    const std::string help = keystroke_help_text();
    EXPECT_EQ(help,
              "Enter: Send command\n"
              "Up and Down: Move through command history\n"
              "F6 and Shift+F6: Move between input, status, choices and output\n"
              "Alt+Enter: Open command palette\n"
              "Escape: Interrupt speech\n"
              "Control+0: Repeat current output\n"
              "Control+1 through Control+9: Repeat earlier output\n"
              "Control+S: Save game\n"
              "Control+R: Restore game\n"
              "Control+Z: Undo\n"
              "Control+H: Ask the game for help\n"
              "Control+T: Save transcript\n"
              "Control+F: Search transcript\n"
              "Control+Q: Quit the current game and return home\n"
              "\n"
              "Command multipliers: type north *5, again *5 or wait *10.\n"
              "Built-in shorthand includes n, s, e, w, ne, nw, se, sw, u, d, i, l, g and z.");

    // Every character the key model takes as a shortcut is announced, on a
    // line of its own and after the one before it in the table.
    std::size_t previous = 0;
    for (const GameShortcut& shortcut : GAME_SHORTCUTS) {
        // The newline on both sides makes this match a whole line, not part of a longer one. It
        // also means a shortcut's line can be neither the first nor the last of the help.
        const std::string line = "\n" + shortcut_help_line(shortcut) + "\n";
        const std::size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    std::string announced;
    // Tries the printable ASCII characters one by one instead of reading the table, so a key that
    // is_shortcut accepts without a table entry is caught as well.
    for (char c = ' '; c <= '~'; ++c) {
        const std::string character(1, c);
        if (!is_shortcut(character)) continue;
        // The key model takes letters in lower case while the help prints them in upper case: 'f'
        // is looked for as "Control+F:". Digits stay as they are.
        const std::string key(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        const bool alone = help.find("\nControl+" + key + ":") != std::string::npos;
        // The digits 1 to 9 share one line, so '5' has no "Control+5:" of its own and is covered
        // by the range; '0' has its own line and must be found alone.
        const bool in_range = c >= '1' && c <= '9' && help.find("\nControl+1 through Control+9:") != std::string::npos;
        EXPECT_TRUE(alone || in_range) << "Control+" << key << " is missing from the help";
        announced += c;
    }
    // The loop runs in ASCII order, so digits come before letters whatever the table's order. An
    // upper-case letter accepted as a shortcut would show up here too.
    EXPECT_EQ(announced, "0123456789fhqrstz");
}

TEST(AboutText, ListsEachInterpreterOfTheSharedTableAsItIsFoundNow) {
    TempDir program;
    TempDir save;
    // Head and tail are the same in both full comparisons below, so a difference between them can
    // come only from the five engine lines.
    const std::string head = "Quillmere 2.1\nAn accessibility-first player for Z-machine, Glulx and TADS games.\n\n"
                             "Engine status\n";
    const std::string tail = "\n\nGames and saves folder\n" + save.path().string();
    EXPECT_EQ(about_text(program.path(), save.path()),
              head +
                  "Z-machine, modern: not installed\nZ-machine, 32-bit fallback: not installed\nGlulx: not installed\n"
                  "TADS 3: not installed\nTADS 2: not installed" +
                  tail)
        << "no engines folder";

    // An empty file is enough to count as available: the about text reports that the interpreter
    // is there, not that it runs.
    write_file(program / "engines" / "t3run", "");
    fs::create_directories(program / "engines" / "dfrotz");  // a folder is no interpreter
    write_file(program / "engines" / "t23run", "");          // the older TADS 2 runner is not listed
    EXPECT_EQ(about_text(program.path(), save.path()),
              head +
                  "Z-machine, modern: not installed\nZ-machine, 32-bit fallback: not installed\nGlulx: not installed\n"
                  "TADS 3: available\nTADS 2: not installed" +
                  tail);

    write_file(program / "engines" / "remglk-glulxe", "");
    EXPECT_NE(about_text(program.path(), save.path()).find("\nGlulx: available\n"), std::string::npos)
        << "looked up anew each time";
}

TEST(RecentGamesCommand, OffersTheGamesStillOnDiskMostRecentFirst) {
    TempDir dir;
    RecentGamesStore store(dir / "recent_games.json");
    ScriptedPrompter prompter;

    // No store file has been written yet, so this is the first-start case: a message is shown, and
    // no empty list is offered.
    EXPECT_FALSE(choose_recent_game(store, prompter));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "There are no recent games available.");
    EXPECT_EQ(prompter.messages[0].caption, "Recent games");
    EXPECT_TRUE(prompter.choices.empty());

    const fs::path lantern = dir / "Lantern.z5";
    const fs::path cellar = dir / "Cellar.ulx";
    write_file(lantern, "z");
    write_file(cellar, "g");
    // The stored order is the order of opening, latest first. The first game has no file on disk,
    // and the second has an empty title, format and time, to bring out what is shown in their
    // place.
    const std::string stored =
        R"({"version": 1, "games": [)"
        R"({"path": ")" + (dir / "Gone.z5").string() + R"(", "title": "Gone", "format": "zcode", "last_opened": ""},)"
        R"({"path": ")" + cellar.string() + R"(", "title": "", "format": "", "last_opened": ""},)"
        R"({"path": ")" + lantern.string() + R"(", "title": "Lantern", "format": "zcode", "last_opened": "2026-03-05T14:07:09+00:00"}]})";
    write_file(store.path, stored);

    // One pick for each of the next two calls: the first cancels, the second takes index 1. That
    // index counts the games offered, not those stored: with the missing game left out, 1 is
    // Lantern, while in the file it would be Cellar.
    prompter.picks = {std::nullopt, 1};
    EXPECT_FALSE(choose_recent_game(store, prompter)) << "cancelled";
    EXPECT_EQ(choose_recent_game(store, prompter), lantern);
    ASSERT_EQ(prompter.choices.size(), 2u);
    const auto& offered = prompter.choices[0];
    EXPECT_EQ(offered.title, "Recent games");
    // An empty title falls back to the file name and an empty format to "unknown"; an empty time
    // leaves the dash with a space after it. A stored time is shown with a space in place of its
    // "T".
    EXPECT_EQ(offered.items, (std::vector<std::string>{"Cellar.ulx (unknown) \u2014 ",
                                                       "Lantern (zcode) \u2014 2026-03-05 14:07:09+00:00"}));
    EXPECT_EQ(offered.value, offered.items[0]) << "the most recent game starts selected";
    EXPECT_EQ(read_file(store.path), stored) << "missing games stay in the store";

    fs::remove(lantern);
    fs::remove(cellar);
    // The message from the first call is still recorded and would spoil the count below. The store
    // still lists three games, yet with none on disk the answer is the same as for an empty store.
    prompter.messages.clear();
    EXPECT_FALSE(choose_recent_game(store, prompter));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "There are no recent games available.");
}

TEST(SavingSettings, AFailureIsToldNotThrown) {
    TempDir dir;
    ScriptedPrompter prompter;
    AppSettings settings;
    EXPECT_TRUE(save_settings_or_tell(SettingsStore(dir / "settings.json"), settings, prompter, "Settings"));
    EXPECT_TRUE(prompter.messages.empty());

    // A folder standing where the settings file belongs makes the write fail.
    fs::create_directories(dir / "blocked" / "settings.json");
    EXPECT_FALSE(save_settings_or_tell(SettingsStore(dir / "blocked" / "settings.json"), settings, prompter, "Save settings"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].caption, "Save settings");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
    // rfind from position 0 tests for a prefix: what follows names the path and the cause, which
    // differ from one machine to the next.
    EXPECT_EQ(prompter.messages[0].text.rfind("The settings could not be saved.\n\nThe file ", 0), 0u)
        << prompter.messages[0].text;
}

TEST(CreatorHandOff, EveryFailureIsToldInItsOwnBox) {
    struct Case {
        const char* name;
        CreatorLoader load;
        const char* caption;
        // Null where the wording is not checked; the caption and the kind of message still are.
        const char* text;
    };
    // Only the version 2 case hands out this entry, so a count of zero shows that the version is
    // compared before the entry is called.
    int opened = 0;
    auto opens = [&](creator_ui::PlayGameCallback, creator_ui::RunTestCallback) { ++opened; };
    const Case cases[] = {
        {"cannot be loaded", [] () -> CreatorComponent { throw std::runtime_error("No creator here."); },
         "Creator unavailable",
         "The game creator could not be loaded. The player is still available.\n\nNo creator here."},
        {"lacks its entry", [] { return CreatorComponent{1, {}}; }, "Creator unavailable", nullptr},
        {"declares version 2", [&] { return CreatorComponent{2, opens}; }, "Creator version mismatch",
         "The installed game creator is not compatible with this version of the player.\n\n"
         "Player creator API: 1\nInstalled creator API: 2"},
        {"fails while opening",
         [] {
             return CreatorComponent{1, [](creator_ui::PlayGameCallback, creator_ui::RunTestCallback) {
                                         throw std::runtime_error("The window could not be built.");
                                     }};
         },
         "Creator error",
         "The game creator encountered an error while opening. The player has not been affected.\n\n"
         "The window could not be built."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        // An exception from the loader or the entry must end inside this call; one that escaped
        // would fail the test before the message is looked at. Both callbacks are empty, as no
        // case gets as far as using them.
        hand_off_to_creator(c.load, prompter, {}, {});
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].caption, c.caption);
        EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
        if (c.text) {
            EXPECT_EQ(prompter.messages[0].text, c.text);
        }
    }
    EXPECT_EQ(opened, 0) << "a creator of another version is not opened";
}

TEST(CreatorHandOff, HandsOverTheSessionsTwoCallbacks) {
    ScriptedPrompter prompter;
    std::vector<std::string> calls;
    hand_off_to_creator(
        [] {
            // This entry uses both callbacks at once, play before run, so the recorded calls show
            // that each reached its own place with its arguments intact.
            return CreatorComponent{1, [](creator_ui::PlayGameCallback play, creator_ui::RunTestCallback run) {
                                        play("Build/story.ulx");
                                        run("Build/story.ulx", "smoke", {"look"}, {});
                                    }};
        },
        prompter, [&](const fs::path& story) { calls.push_back("play " + story.string()); },
        [&](const fs::path& story, const std::string& name, const std::vector<std::string>& commands,
            creator_ui::TestRunCompleteCallback) {
            calls.push_back("test " + story.string() + " " + name + " " + commands.at(0));
        });
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"play Build/story.ulx", "test Build/story.ulx smoke look"}));
}

// The caption matches regardless of case and of words before it: "Download failed" is found in
// "The download failed.", so it is not said twice. Otherwise it is said first, closed by a full
// stop. A blank line in the text becomes a single space, and an empty caption adds nothing.
TEST(BoxSpeech, TheCaptionIsSaidOnlyWhenTheTextDoesNotSayItAlready) {
    struct Case {
        const char* caption;
        const char* text;
        const char* said;
    } cases[] = {
        {"Download failed", "The download failed.\n\nThe server answered 404.",
         "The download failed. The server answered 404."},
        {"Catalogue error", "This catalogue entry has no game-file extension.",
         "Catalogue error. This catalogue entry has no game-file extension."},
        // Words of the caption later in the text, past its first sentence, do not count.
        {"Save failed", "Nothing happened. The save failed.", "Save failed. Nothing happened. The save failed."},
        {"", "Only text.", "Only text."},
    };
    for (const Case& c : cases) EXPECT_EQ(box_speech(c.caption, c.text), c.said) << c.caption;
}

}  // namespace
}  // namespace quill
