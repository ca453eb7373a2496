/*
 * Checks the catalogue commands: how a format is picked, how rows are worded, and how choosing,
 * searching and updating behave when files are good, damaged or absent. A fixture writes catalogue
 * files into temporary folders and builds a store over them, while a scripted prompter answers the
 * questions and records the messages and lists that a command shows. A test therefore puts its
 * files and answers in place, calls a command, and then reads the prompter's records and the
 * returned game. The update tests add a local web server whose reply they change between calls.
 * The prompter and the store live for a whole test, so loops over cases clear the old records
 * before each call.
 */
#include "main/catalog_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "main/session_fakes.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using ::testing::ElementsAre;
using testing_support::LocalServer;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;

// Leaves out the format and package type on purpose. The search test expects an entry made here to
// be labelled by the catalogue it was shipped in and shown as a direct file, so a TADS entry reads
// TADS although its address ends in .z5.
ordered_json game_entry(const std::string& id, const std::string& title, const std::string& author,
                        const std::string& description) {
    return {{"id", id},
            {"title", title},
            {"author", author},
            {"description", description},
            {"download_url", "https://games.example/" + id + ".z5"}};
}

// Wraps the entries in the object with a "games" list that the store expects. Order is kept, which
// matters where a message counts entries by position.
std::string catalogue_text(const std::vector<ordered_json>& entries) {
    return ordered_json{{"games", entries}}.dump(2);
}

// Makes a game in memory without going through a store, so the row tests control the format,
// members and package type exactly, including empty ones.
CatalogGame record(std::string format, std::vector<CatalogMember> playable = {}, std::string package_type = "direct") {
    CatalogGame game;
    game.id = "night";
    game.title = "Night Walk";
    game.author = "A. Writer";
    game.description = "A short walk in the dark.";
    game.format = std::move(format);
    game.package_type = std::move(package_type);
    game.playable_files = std::move(playable);
    return game;
}

// A program folder with shipped catalogues and a save folder for the
// user's updated copies, as the main window gives them to its store.
class CatalogCommands : public ::testing::Test {
protected:
    // The format key becomes part of the file name, so "glulx" is written to
    // catalogues/glulx_games.json. Shipping the same format again replaces the text.
    void ship(const std::string& game_format, const std::string& text) {
        write_file(program / "catalogues" / (game_format + "_games.json"), text);
    }
    // The store is built on the first call, so files written before that are already there when
    // its constructor runs. Later calls return the same store, which lets a test change files
    // underneath it.
    CatalogStore& store() {
        if (!_store) _store = std::make_unique<CatalogStore>(program.path(), save / "catalogues");
        return *_store;
    }

    // One warning under "Catalogue error" came first, then a list of the one
    // game `row`, which was chosen.
    void expect_warned_then_listed(const std::optional<CatalogGame>& chosen, const std::string& warning,
                                   const std::string& row, const std::string& id) {
        // A failed ASSERT leaves this helper but not the test that called it. The size check has
        // to come before messages[0] is read.
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, warning);
        EXPECT_EQ(prompter.messages[0].caption, "Catalogue error");
        EXPECT_EQ(prompter.messages[0].kind, MessageKind::WARNING);
        ASSERT_EQ(prompter.choices.size(), 1u);
        EXPECT_THAT(prompter.choices[0].items, ElementsAre(row));
        // Guards the dereference on the next line, since an empty optional means that nothing was
        // chosen.
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->id, id);
    }

    // The folders are declared before the store, so they are destroyed after it and its paths stay
    // valid for its whole life.
    TempDir program;
    TempDir save;
    ScriptedPrompter prompter;

private:
    std::unique_ptr<CatalogStore> _store;
};

// ---------------------------------------------------------------- format and labels

TEST(CatalogCommandFormat, TheGivenFormatThenTheScreensThenZcode) {
    // An absent value and an empty string are separate inputs here, and the cases require both to
    // be passed over in favour of the next source.
    struct Case {
        std::optional<std::string> given;
        std::optional<std::string> selected;
        const char* expected;
    };
    // With "tads" given and "glulx" selected the given one wins. With "" given and "tads" selected
    // the result is "tads", and two empty strings end at "zcode" just as two absent values do.
    const Case cases[] = {
        {"glulx", std::nullopt, "glulx"}, {"tads", "glulx", "tads"},     {std::nullopt, "glulx", "glulx"},
        {"", "tads", "tads"},             {std::nullopt, std::nullopt, "zcode"}, {"", "", "zcode"},
    };
    for (const Case& c : cases) {
        // Prints absent values as (none), so a failing case with no value can be told from one
        // with an empty string.
        SCOPED_TRACE(c.given.value_or("(none)") + " / " + c.selected.value_or("(none)"));
        EXPECT_EQ(catalog_command_format(c.given, c.selected), c.expected);
    }
}

TEST(CatalogRows, FormatLabelsAndPackageWords) {
    // The label and package word are kept apart because the label is checked alone first and then
    // again inside the full search row.
    struct Case {
        const char* what;
        CatalogGame game;
        const char* label;
        const char* package;
    };
    // In the first case the members give zcode, glulx and zcode. The repeat is dropped and the
    // sorted keys glulx, zcode become "Glulx, Z-machine". Members with an empty format add
    // nothing, so the game's own format is used. The last case shows that a package type such as
    // "tar" is still worded as a direct file.
    const Case cases[] = {
        {"members sorted by key before naming",
         record("zcode", {{"a.z5", "zcode", "file"}, {"b.ulx", "glulx", "file"}, {"c.z8", "zcode", "file"}}, "zip"),
         "Glulx, Z-machine", "ZIP package"},
        {"no playable files: the game's own format", record("tads"), "TADS", "direct file"},
        {"members naming no format: the game's own", record("glulx", {{"readme.txt", "", "file"}}), "Glulx",
         "direct file"},
        {"a key outside the table shows as itself", record("hugo", {}, "direct"), "hugo", "direct file"},
        {"nothing names a format", record("", {{"x.dat", "", "file"}}, "tar"), "", "direct file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(catalog_format_label(c.game), c.label);
        // Builds the expected row from the same label, so a wrong label fails both checks while
        // wrong punctuation fails this one alone.
        EXPECT_EQ(catalog_search_row(c.game), std::string("Night Walk, by A. Writer \u2014 ") + c.label +
                                                  " \u2014 " + c.package + ": A short walk in the dark.");
    }
    // Spells out the row for an empty label: both dashes stay, with two spaces between them, and
    // no separator is dropped.
    EXPECT_EQ(catalog_search_row(cases[4].game), "Night Walk, by A. Writer \u2014  \u2014 direct file: A short walk in the dark.");
    // The row for a single format's list carries neither the format nor the package wording,
    // unlike the search row.
    EXPECT_EQ(catalog_list_row(record("zcode")), "Night Walk, by A. Writer: A short walk in the dark.");
}

// ---------------------------------------------------------------- listing one format

TEST_F(CatalogCommands, AFormatsGamesAreListedSortedWithTheFirstPreselectedAndTheChosenOneReturned) {
    // The file order is the reverse of the expected order, and the lower-case "alpha" makes the
    // sort ignore case: by plain byte values "Z" (90) would come before "a" (97) and Zeta would be
    // first.
    ship("glulx", catalogue_text({game_entry("zeta", "Zeta", "Z. Author", "Last."),
                                  game_entry("alpha", "alpha", "B. Author", "First.")}));
    // Picks are zero-based positions in the list as shown, after sorting. Index 1 is therefore
    // Zeta, although Zeta is entry 0 in the file.
    prompter.picks.push_back(1);
    const std::optional<CatalogGame> chosen = choose_catalog_game(store(), "glulx", prompter);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, "zeta");
    ASSERT_EQ(prompter.choices.size(), 1u);
    EXPECT_EQ(prompter.choices[0].title, "Please choose a game you wish to play.");
    EXPECT_THAT(prompter.choices[0].items,
                ElementsAre("alpha, by B. Author: First.", "Zeta, by Z. Author: Last."));
    // The preselected value is the text of the first sorted row, not an index.
    EXPECT_EQ(prompter.choices[0].value, "alpha, by B. Author: First.");
    EXPECT_TRUE(prompter.messages.empty());

    // Cancelling opens nothing and says nothing.
    EXPECT_FALSE(choose_catalog_game(store(), "glulx", prompter));
    // The one queued pick was used by the first call, so the second ran with nothing queued, which
    // the scripted chooser treats as a cancel.
    EXPECT_TRUE(prompter.messages.empty());
}

// Both rows read "Twin, by Same: Alike.", so looking the game up by its row text would find the
// first one. The command has to map the answer back by position.
TEST_F(CatalogCommands, OfTwoGamesWithTheSameRowTheChosenIndexDecides) {
    ship("tads", catalogue_text({game_entry("first", "Twin", "Same", "Alike."),
                                 game_entry("second", "Twin", "Same", "Alike.")}));
    // Index 1 means "second" only if games with equal titles keep their order from the file.
    prompter.picks.push_back(1);
    const std::optional<CatalogGame> chosen = choose_catalog_game(store(), "tads", prompter);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, "second");
    // A chooser that answers outside the list chooses nothing.
    prompter.picks.push_back(7);
    // The list has two rows, so the valid answers are 0 and 1. Index 7 must be turned away before
    // it is used to reach into the games.
    EXPECT_FALSE(choose_catalog_game(store(), "tads", prompter));
}

TEST_F(CatalogCommands, ACatalogueThatCannotBeListedIsToldUnderCatalogueError) {
    // An empty optional in file stands for no catalogue on disk, which differs from a file with
    // unusable text.
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::string reason;
    };
    // Spelled the same way as in ship, because two of the expected reasons quote this full path.
    const fs::path glulx_file = program / "catalogues" / "glulx_games.json";
    // An entry marked hidden is left out of the list, so a catalogue with nothing else gives the
    // same reason as an empty one. A "games" value that is an object rather than an array is a
    // different fault with its own sentence.
    const Case cases[] = {
        {"empty", "{\"games\": []}", "This catalogue contains no games yet. Try updating it first."},
        {"only hidden games",
         catalogue_text({{{"id", "h"}, {"title", "H"}, {"download_url", "https://h.example/h.z5"},
                          {"compatibility", "hidden"}}}),
         "This catalogue contains no games yet. Try updating it first."},
        {"no games list", "{\"games\": {}}", "The catalogue does not contain a games list."},
        {"not JSON", "{games", "The catalogue file " + glulx_file.string() + " is not valid UTF-8 JSON text."},
        {"missing", std::nullopt, "The catalogue file " + glulx_file.string() + " does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case shipped, so that the "missing" case really finds no file.
        // Removing a path that does not exist is not an error, which covers the first pass.
        fs::remove(glulx_file);
        if (c.file) ship("glulx", *c.file);
        // One store serves all the cases, so each reason must come from the file as it stands now.
        // The records are emptied because the checks below expect exactly one message from this
        // call.
        prompter.messages.clear();
        prompter.choices.clear();
        EXPECT_FALSE(choose_catalog_game(store(), "glulx", prompter));
        EXPECT_TRUE(prompter.choices.empty());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "The game catalogue could not be opened.\n\n" + c.reason);
        EXPECT_EQ(prompter.messages[0].caption, "Catalogue error");
        EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
    }
}

// ---------------------------------------------------------------- searching

TEST_F(CatalogCommands, ASearchListsTheHitsOfEveryFormatUnderTheTrimmedWords) {
    // "Lantern Hall" matches by its title, with a capital L against the typed small one. "Other"
    // holds the word nowhere and must stay out of the results.
    ship("zcode", catalogue_text({game_entry("zl", "Lantern Hall", "Z. Author", "A Z-machine game."),
                                  game_entry("zo", "Other", "Z. Author", "No match.")}));
    // The word is in the description here, not in the title. The two members have different
    // formats, so one hit shipped under glulx is labelled "Glulx, Z-machine".
    ordered_json package = game_entry("gl", "Dark", "G. Author", "A lantern in a package.");
    package["package_type"] = "zip";
    package["playable_files"] = {{{"name", "dark.gblorb"}, {"format", "glulx"}}, {{"name", "dark.z8"}, {"format", "zcode"}}};
    ship("glulx", catalogue_text({package}));
    ship("tads", catalogue_text({game_entry("tl", "Lamps", "T. Author", "Also a lantern.")}));

    // The spaces and the tab are trimmed before the search, and the title of the results list
    // shows the bare word.
    prompter.typed.push_back("  lantern \t");
    // Index 2 counts across the merged results, so the choice must lead back to a game from the
    // zcode catalogue.
    prompter.picks.push_back(2);
    const std::optional<CatalogGame> chosen = search_catalog_games(store(), prompter);
    ASSERT_THAT(prompter.entries, ElementsAre(std::pair<std::string, std::string>(
                                      "Search title, author, description, filename, or packaged game filename",
                                      "Search all game catalogues")));
    ASSERT_EQ(prompter.choices.size(), 1u);
    EXPECT_EQ(prompter.choices[0].title, "Catalogue search results for lantern");
    // Hits are ordered by title across the formats, not grouped by catalogue: Dark, Lamps, Lantern
    // Hall, where "Lam" sorts before "Lan".
    EXPECT_THAT(prompter.choices[0].items,
                ElementsAre("Dark, by G. Author \u2014 Glulx, Z-machine \u2014 ZIP package: A lantern in a package.",
                            "Lamps, by T. Author \u2014 TADS \u2014 direct file: Also a lantern.",
                            "Lantern Hall, by Z. Author \u2014 Z-machine \u2014 direct file: A Z-machine game."));
    EXPECT_EQ(prompter.choices[0].value, prompter.choices[0].items[0]);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, "zl");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(CatalogCommands, ACancelledBlankOrFruitlessSearchEndsWithoutAList) {
    ship("zcode", catalogue_text({game_entry("a", "Anything", "Someone", "Here.")}));
    // One answer for each pass of the loop: an empty optional is a cancelled prompt, the second is
    // blank once trimmed, and the third is a real search without hits.
    prompter.typed = {std::nullopt, " \t ", "  nowhere  "};
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(search_catalog_games(store(), prompter));
    EXPECT_TRUE(prompter.choices.empty());
    ASSERT_EQ(prompter.messages.size(), 2u) << "a cancelled prompt shows nothing";
    EXPECT_EQ(prompter.messages[0].text, "Enter something to search for.");
    // The final "nowhere" is the typed word after trimming, not part of the fixed sentence.
    EXPECT_EQ(prompter.messages[1].text, "Nothing in the installed catalogues matched nowhere.");
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.caption, "Search catalogues");
        EXPECT_EQ(message.kind, MessageKind::INFORMATION);
    }
}

// ---------------------------------------------------------------- catalogues that cannot be read

TEST_F(CatalogCommands, AUserCopyThatCannotBeReadGivesWayToTheShippedCatalogueWithAWord) {
    // The user's copy has the same file name as the shipped catalogue but lies under the save
    // folder, and it is preferred when it can be read.
    const fs::path user_copy = save / "catalogues" / "glulx_games.json";
    ship("glulx", catalogue_text({game_entry("curses", "Curses", "G. Nelson", "An attic.")}));
    // The damage is a function rather than a text because one of the cases puts a folder where the
    // file belongs.
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string reason;
    };
    // The two cases fail at different stages: the first file opens but its JSON ends too early,
    // while the second cannot be read as a file at all, so its reason carries the system's own
    // error text.
    const Case cases[] = {
        {"cut short", [&] { write_file(user_copy, "{\"games\": ["); },
         "The catalogue file " + user_copy.string() + " is not valid UTF-8 JSON text."},
        {"a folder in its place", [&] { fs::create_directories(user_copy); },
         "The catalogue file " + user_copy.string() + " could not be read: Is a directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes sure that the store exists before the copy is damaged, so the fault has to be met
        // while listing rather than while the store is being built.
        store();
        // The first case leaves a file at this path, and create_directories would fail on it in
        // the second.
        fs::remove_all(user_copy);
        c.damage();
        prompter.messages.clear();
        prompter.choices.clear();
        prompter.picks.push_back(0);
        const std::optional<CatalogGame> chosen = choose_catalog_game(store(), "glulx", prompter);
        expect_warned_then_listed(chosen,
                                  "Your updated copy of the Glulx catalogue could not be read, so the catalogue that "
                                  "came with the program is shown instead.\n\n" + c.reason,
                                  "Curses, by G. Nelson: An attic.", "curses");
    }

    // With nothing shipped to fall back on, the user copy's fault is the answer.
    fs::remove(program / "catalogues" / "glulx_games.json");
    // The last case left a folder here, which has to go before a file can be written under the
    // same name.
    fs::remove_all(user_copy);
    write_file(user_copy, "{\"games\": [");
    prompter.messages.clear();
    prompter.choices.clear();
    EXPECT_FALSE(choose_catalog_game(store(), "glulx", prompter));
    EXPECT_TRUE(prompter.choices.empty());
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The reason names the damaged user copy, not the missing shipped file, although the shipped
    // one was the last resort.
    EXPECT_EQ(prompter.messages[0].text, "The game catalogue could not be opened.\n\nThe catalogue file " +
                                             user_copy.string() + " is not valid UTF-8 JSON text.");
    // A failure rather than a warning, because this time no list could be shown.
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
}

// One bad entry does not discard the user copy. "Curses" from the shipped catalogue must not
// appear, since the readable rest of the copy is still used.
TEST_F(CatalogCommands, AUserCopyWithABadEntryIsListedWithoutItAndTheEntryIsNamed) {
    const fs::path user_copy = save / "catalogues" / "glulx_games.json";
    ship("glulx", catalogue_text({game_entry("curses", "Curses", "G. Nelson", "An attic.")}));
    store();
    // The second entry has no download address. The warning counts entries from one, so it is
    // called entry 2 and is identified by its title as well.
    write_file(user_copy, catalogue_text({game_entry("new", "New", "N", "Fine."), {{"id", "bad"}, {"title", "No address"}}}));
    prompter.picks.push_back(0);
    const std::optional<CatalogGame> chosen = choose_catalog_game(store(), "glulx", prompter);
    expect_warned_then_listed(chosen,
                              "One entry of the catalogue file " + user_copy.string() +
                                  " could not be read and was left out; the other games are there. Entry 2 (\"No "
                                  "address\"): A catalogue game is missing its download address or filename.",
                              "New, by N: Fine.", "new");
}

TEST_F(CatalogCommands, ASearchNamesTheCataloguesItCouldNotRead) {
    const fs::path user_copy = save / "catalogues" / "zcode_games.json";
    // The shipped file holds the game that the search must still find after the user copy beside
    // it turns out to be unreadable.
    ship("zcode", catalogue_text({game_entry("curses", "Curses", "G. Nelson", "An attic.")}));
    write_file(user_copy, "{\"games\": [");
    // The bad entry is in the shipped TADS catalogue itself, so it yields the second kind of
    // notice: the remaining entries are searched and the faulty one is named.
    ship("tads", catalogue_text({game_entry("t", "Ditch Day", "T. Author", "A day."), {{"title", "No address"}}}));
    // No Glulx catalogue is installed at all: that is no fault to report.
    const std::string unread =
        "Your updated copy of the Z-machine catalogue could not be read, so the catalogue that came with the "
        "program was searched instead. The catalogue file " + user_copy.string() +
        " is not valid UTF-8 JSON text.\n\n"
        "Some entries of the TADS catalogue could not be read and were not searched. One entry of the catalogue "
        "file " + (program / "catalogues" / "tads_games.json").string() +
        " could not be read and was left out; the other games are there. Entry 2 (\"No address\"): A catalogue "
        "game is missing its download address or filename.";

    // The first word has a hit and the second has none, to show where the notice goes in either
    // outcome.
    prompter.typed = {"Curses", "nowhere"};
    // One pick is enough for two searches, because a search without hits never opens the chooser.
    prompter.picks.push_back(0);
    const std::optional<CatalogGame> chosen = search_catalog_games(store(), prompter);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, "curses");
    EXPECT_FALSE(search_catalog_games(store(), prompter));
    // Each search shows a single message. With hits it is the notice alone; without hits the
    // notice follows the "Nothing" sentence after a blank line.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, unread) << "told before the results";
    EXPECT_EQ(prompter.messages[1].text, "Nothing in the installed catalogues matched nowhere.\n\n" + unread);
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.caption, "Search catalogues");
        // The unread catalogues raise the fruitless search to a warning, where the same sentence
        // on its own is plain information.
        EXPECT_EQ(message.kind, MessageKind::WARNING);
    }
    ASSERT_EQ(prompter.choices.size(), 1u);
    EXPECT_THAT(prompter.choices[0].items,
                ElementsAre("Curses, by G. Nelson \u2014 Z-machine \u2014 direct file: An attic."));
}

// ---------------------------------------------------------------- updating

class CatalogUpdateCommand : public CatalogCommands {
protected:
    // The handler reads status and reply when a request arrives, so a test can change the answer
    // between updates without registering the route again. The route is in place before the server
    // starts.
    void SetUp() override {
        local.server().Get("/glulx.json", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(reply, "application/json");
        });
        local.start();
    }
    // Rewrites the address file on each call. The store may already exist by then, so an update
    // has to use the address that is on disk at that moment.
    void sources(const std::string& glulx_address) {
        write_file(program / "catalogues" / "catalog_sources.json",
                   ordered_json{{"zcode", ""}, {"glulx", glulx_address}}.dump());
    }
    // Asks the store directly instead of going through the chooser, so checking the contents adds
    // nothing to the prompter's records.
    std::vector<std::string> titles(const std::string& game_format) {
        std::vector<std::string> out;
        for (const CatalogGame& game : store().load(game_format)) out.push_back(game.title);
        return out;
    }

    LocalServer local;
    int status = 200;
    std::string reply;
};

TEST_F(CatalogUpdateCommand, AnUpdateReportsTheNewCountAndIsListedAtOnce) {
    ship("glulx", catalogue_text({game_entry("old", "Old", "O", "Shipped.")}));
    sources(local.url("/glulx.json"));
    reply = catalogue_text({game_entry("one", "One", "A", "New.")});
    update_catalog(store(), "glulx", prompter);
    // The second reply repeats "One" and adds "Two". The count must then be 2 and not 3, since an
    // update replaces the earlier copy rather than adding to it.
    reply = catalogue_text({game_entry("one", "One", "A", "New."), game_entry("two", "Two", "B", "Newer.")});
    update_catalog(store(), "glulx", prompter);

    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, "The catalogue was updated and contains 1 games.");
    EXPECT_EQ(prompter.messages[1].text, "The catalogue was updated and contains 2 games.");
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.caption, "Catalogue updated");
        EXPECT_EQ(message.kind, MessageKind::INFORMATION);
    }
    // "Old" is gone although its shipped file is untouched, because the downloaded copy takes
    // precedence, and the same store sees it without being rebuilt.
    EXPECT_THAT(titles("glulx"), ElementsAre("One", "Two"));
}

TEST_F(CatalogUpdateCommand, AFailedUpdateIsToldAndLeavesTheCatalogueAsItWas) {
    ship("glulx", catalogue_text({game_entry("old", "Old", "O", "Shipped.")}));
    // The address varies as well as the reply, because one of the failures happens before anything
    // is requested.
    struct Case {
        const char* what;
        std::string address;
        int status;
        std::string reply;
        std::string reason;
    };
    // An address of blanks counts as none. The other two replies arrive with status 200, so the
    // body alone has to give them away: a number where the list belongs, and text that is not
    // JSON.
    const Case cases[] = {
        {"no address", "   ", 200, "", "No update address has been configured for the glulx catalogue."},
        {"not a catalogue", local.url("/glulx.json"), 200, "{\"games\": 3}", "The downloaded catalogue has no games list."},
        {"not JSON", local.url("/glulx.json"), 200, "<html>", "The downloaded catalogue is not valid UTF-8 JSON text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sources(c.address);
        status = c.status;
        reply = c.reply;
        prompter.messages.clear();
        update_catalog(store(), "glulx", prompter);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "The catalogue could not be updated.\n\n" + c.reason);
        EXPECT_EQ(prompter.messages[0].caption, "Catalogue update");
        EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
        // Checked after every case, so a rejected download that had replaced the catalogue would
        // show up beside the reply that caused it.
        EXPECT_THAT(titles("glulx"), ElementsAre("Old"));
    }

    // The network's own failures carry the store's sentence, whatever it says.
    sources(local.url("/glulx.json"));
    // The body is a valid catalogue, so the status alone must stop it from being installed.
    status = 503;
    reply = catalogue_text({game_entry("one", "One", "A", "New.")});
    prompter.messages.clear();
    update_catalog(store(), "glulx", prompter);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_THAT(prompter.messages[0].text, ::testing::StartsWith("The catalogue could not be updated.\n\n"));
    // A length greater than the fixed opening proves that some reason follows it, without tying
    // the test to the wording of a network error.
    EXPECT_GT(prompter.messages[0].text.size(), std::string("The catalogue could not be updated.\n\n").size());
    EXPECT_EQ(prompter.messages[0].caption, "Catalogue update");
    EXPECT_THAT(titles("glulx"), ElementsAre("Old"));
    // Looks at the disk too: none of the failed updates in this test may leave a user copy behind,
    // not even the 503 with its readable body.
    EXPECT_FALSE(fs::exists(save / "catalogues" / "glulx_games.json"));
}

}  // namespace
}  // namespace quill
