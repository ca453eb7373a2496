/*
 * Opens catalogue entries through CatalogGameOpener over a temporary save folder and checks what
 * was fetched, what stayed on disk, what was launched and what the player was told. The fixture
 * replaces the download, the package contents dialog and the launcher with callbacks that record
 * their calls. A test fills `served`, sets the scripted answers, opens an entry and then reads
 * those records. Each opening builds a new opener, so nothing held in an opener object carries
 * over to the next one. Plain story files are covered first, then ZIP packages, then the naming
 * helpers.
 */
#include "main/catalog_opening.h"

#include <memory>

#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialogs/package_contents.h"
#include "main/session_fakes.h"
#include "services/zip_fixtures.h"
#include "support/story_bytes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::blorb_with;
using testing_support::read_file;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::zcode_story;
using testing_support::ZipEntry;

// Lists the names directly inside the folder, subfolders included but not entered. A folder that
// does not exist gives an empty set, so a test can check a games folder that a cancelled opening
// never created.
std::set<std::string> folder_listing(const fs::path& folder) {
    std::set<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Two playable games, two media files and a manual, so that each retention leaves a different set:
// with game.z5 chosen, the game alone is one file, with resources it is three, and everything is
// five.
const std::vector<ZipEntry> FIVE_FILES = {
    {"pkg/game.z5", "the game"}, {"pkg/cover.png", "png"},     {"pkg/music.ogg", "ogg"},
    {"pkg/manual.pdf", "pdf"},   {"pkg/other.ulx", "another"},
};

// The format stays "zcode" even for names such as empty.ulx or cut.zip, and the package type is
// "direct" unless a test passes another. A .zip entry left at "direct" therefore checks that the
// file name alone is enough to have it treated as a package.
CatalogGame entry(const std::string& filename, const std::string& url, const std::string& package_type = "direct") {
    CatalogGame game;
    game.id = filename;
    game.title = filename;
    game.download_url = url;
    game.filename = filename;
    game.format = "zcode";
    game.package_type = package_type;
    return game;
}

// The opener over a save folder, with downloads served from a table of
// addresses and the package contents dialog answered from a script.
class Opening : public ::testing::Test {
protected:
    // The callbacks capture the fixture and read its tables when they are called, so a test may
    // change `served` or `retention` up to the moment of opening. The save path is taken when the
    // opener is built, so a test that replaces `save` has to call this again afterwards.
    CatalogGameOpener opener() {
        CatalogOpeningDialogs dialogs;
        dialogs.prompter = &prompter;
        dialogs.download = [this](const fs::path& destination, const std::string& uri) {
            // Recorded before the address is looked up, so failed attempts count in `downloads` as
            // well.
            downloads.emplace_back(destination, uri);
            const auto found = served.find(uri);
            // An address missing from the table is a failed download: a negative result, and no
            // file written at the destination.
            if (found == served.end()) return -1;
            write_file(destination, found->second);
            return 1;
        };
        dialogs.zip_contents = [this](const std::string& selected, const std::vector<PackageMember>& members) {
            // Keeps the chosen game's name and the number of members offered, which is enough to
            // tell whether the dialog came up and for which game.
            contents_shown.emplace_back(selected, members.size());
            return retention;
        };
        dialogs.launch_game = [this](const fs::path& path) { launched.push_back(path); };
        return CatalogGameOpener(save->path(), [this] { return games(); }, std::move(dialogs));
    }
    // Extracted games go into the save folder itself unless the program
    // runs from a folder of its own.
    fs::path games() const { return games_in_save_folder ? save->path() : *save / "games"; }
    // Serving an address again replaces the archive that was there before.
    void serve_zip(const std::string& uri, const std::vector<ZipEntry>& entries) {
        served[uri] = testing_support::zip_bytes(entries);
    }

    // Held by pointer so that a test can swap in an empty folder between the cases of one table.
    std::unique_ptr<TempDir> save = std::make_unique<TempDir>();
    ScriptedPrompter prompter;
    std::map<std::string, std::string> served;
    std::vector<std::pair<fs::path, std::string>> downloads;
    std::vector<std::pair<std::string, std::size_t>> contents_shown;
    // What the package contents dialog answers; std::nullopt stands for cancelling it.
    std::optional<std::string> retention = KEEP_ALL;
    std::vector<fs::path> launched;
    bool games_in_save_folder = false;
};

// ---------------------------------------------------------------- direct files

TEST_F(Opening, ADirectFileIsDownloadedOnceIntoTheSaveFolderAndLaunched) {
    served["https://games.example/lantern.z5"] = zcode_story();
    const CatalogGame game = entry("Lantern: Part 1?.z5", "https://games.example/lantern.z5");
    // The second opening has to find the file the first one left: one download, but two launches
    // of the same path.
    opener().open_catalog_game(game);
    opener().open_catalog_game(game);
    // The colon and the question mark each become an underscore, while the spaces stay.
    const fs::path expected = *save / "Lantern_ Part 1_.z5";
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].first, expected);
    EXPECT_THAT(launched, ElementsAre(expected, expected));
    EXPECT_EQ(read_file(expected), zcode_story());
    EXPECT_TRUE(prompter.messages.empty());
}

// A name that is already taken is reused only when the file there came from the same address.
// Otherwise the new file gets a number before its extension, and the older file is not touched.
TEST_F(Opening, ADownloadNeverTakesTheNameOfAFileThatCameFromElsewhere) {
    // Three different lengths, so that comparing contents shows which address a file came from.
    const std::string first = zcode_story(256), second = zcode_story(512), third = zcode_story(1024);
    served["https://one.example/game.z5"] = first;
    served["https://two.example/game.z5"] = second;
    // Two entries of one name keep a file each, and each is reused.
    for (int round = 0; round < 2; ++round) {
        // In the first round one.example takes "game.z5" and two.example, finding that name held
        // by another address's file, takes "game (2).z5". The second round finds both again, which
        // leaves two downloads and four launches.
        opener().open_catalog_game(entry("game.z5", "https://one.example/game.z5"));
        opener().open_catalog_game(entry("game.z5", "https://two.example/game.z5"));
    }
    EXPECT_EQ(downloads.size(), 2u);
    EXPECT_THAT(launched, ElementsAre(*save / "game.z5", *save / "game (2).z5", *save / "game.z5",
                                      *save / "game (2).z5"));
    EXPECT_EQ(read_file(*save / "game.z5"), first);
    EXPECT_EQ(read_file(*save / "game (2).z5"), second);

    // The user's own file of that name, and the program's own files, stay
    // as they were.
    write_file(*save / "tiny.z5", "the user's own game");
    write_file(*save / "settings.json", R"({"aliases": {}})");
    served["https://three.example/tiny.z5"] = third;
    served["https://three.example/settings.json"] = third;
    opener().open_catalog_game(entry("tiny.z5", "https://three.example/tiny.z5"));
    EXPECT_EQ(read_file(*save / "tiny.z5"), "the user's own game");
    EXPECT_EQ(read_file(*save / "tiny (2).z5"), third);
    EXPECT_EQ(launched.back(), *save / "tiny (2).z5");
    // The destination is settled before the fetch: the download is recorded under the numbered
    // name although nothing remains there afterwards.
    opener().open_catalog_game(entry("settings.json", "https://three.example/settings.json"));
    EXPECT_EQ(read_file(*save / "settings.json"), R"({"aliases": {}})");
    EXPECT_EQ(downloads.back().first, *save / "settings (2).json");
    EXPECT_FALSE(fs::exists(*save / "settings (2).json"));  // no story: not kept

    // A saved game's name cannot be numbered away: it is not downloaded.
    write_file(*save / "slot1.sav", "a saved game");
    // The address is served, so the unchanged download count below comes from a refusal and not
    // from a fetch that failed.
    served["https://three.example/slot1.sav"] = third;
    const std::size_t fetched = downloads.size();
    prompter.messages.clear();
    opener().open_catalog_game(entry("slot1.sav", "https://three.example/slot1.sav"));
    EXPECT_EQ(downloads.size(), fetched);
    EXPECT_EQ(read_file(*save / "slot1.sav"), "a saved game");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "slot1.sav was not downloaded: in the save folder it would be taken for one of your saved games.");
    EXPECT_EQ(prompter.messages[0].caption, "Catalogue error");
}

TEST_F(Opening, ADownloadThatIsNoWholeGameIsRemovedToldAndFetchedAgainNextTime) {
    const std::string story = zcode_story(1024);
    // Each file is incomplete in a way its own kind can reveal. The story cut to 700 bytes still
    // carries a header that says 1,024. The Blorb's big-endian length field, 00 00 10 00,
    // announces 4,096 bytes where 8 follow; the 12 passed to std::string is needed because the
    // text contains zero bytes. A ZIP has its directory at the end, so its first 40 bytes cannot
    // be read as an archive.
    struct Case {
        const char* filename;
        std::string served;
        const char* why;
    } cases[] = {
        {"page.z5", "<!DOCTYPE html><html><body>Not found</body></html>", "is not a Z-machine story"},
        {"cut.z5", story.substr(0, 700), "its header gives its length as 1,024 bytes, but it holds 700"},
        {"empty.ulx", "", "The file is empty"},
        {"cut.gblorb", std::string("FORM\0\0\x10\0IFRS", 12) + "RIdx", "This Blorb file is cut short"},
        {"cut.zip", testing_support::zip_bytes({{"game.z5", story}}).substr(0, 40), "no ZIP package that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename);
        const std::string uri = std::string("https://games.example/") + c.filename;
        served[uri] = c.served;
        prompter.messages.clear();
        const std::size_t before = downloads.size();
        // Opened twice on purpose: a bad file left in place could be taken for an earlier
        // download, and the count would then rise by one instead of two.
        opener().open_catalog_game(entry(c.filename, uri));
        opener().open_catalog_game(entry(c.filename, uri));
        EXPECT_EQ(downloads.size(), before + 2);
        EXPECT_TRUE(launched.empty());
        ASSERT_EQ(prompter.messages.size(), 2u);
        EXPECT_THAT(prompter.messages[0].text,
                    ::testing::StartsWith("The downloaded file was not kept: it is not a whole game that can be "
                                          "played.\n\n"));
        EXPECT_THAT(prompter.messages[0].text, HasSubstr(c.why));
        EXPECT_THAT(prompter.messages[0].text, HasSubstr(uri));
        EXPECT_EQ(prompter.messages[0].caption, "Download failed");
        EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE);
        // A ZIP is downloaded into "packages", so that folder may remain, but it must be empty.
        // For the other cases it need not exist, and the listing of a missing folder is empty too.
        const std::set<std::string> left = folder_listing(save->path());
        EXPECT_TRUE(left.empty() || left == std::set<std::string>{"packages"}) << *left.begin();
        EXPECT_TRUE(folder_listing(*save / "packages").empty());
    }

    // A file kept from this address before it was checked is fetched afresh.
    const std::string uri = "https://games.example/old.z5";
    write_file(*save / "old.z5", "<html>");
    // Makes the file look like an earlier download from this very address. The match of address
    // alone would allow its reuse; its contents are no story, so it is fetched again, and under
    // the same name, since the file there is this entry's own.
    remember_download_source(*save / "old.z5", uri);
    served[uri] = story;
    opener().open_catalog_game(entry("old.z5", uri));
    EXPECT_EQ(downloads.back().first, *save / "old.z5");
    EXPECT_EQ(read_file(*save / "old.z5"), story);
    EXPECT_THAT(launched, ElementsAre(*save / "old.z5"));
}

// A download that fails brings no message from the opener, whereas a name without an extension is
// refused with one before anything is fetched.
TEST_F(Opening, AFailedOrClosedDownloadEndsSilentlyAndANameWithoutExtensionIsRefused) {
    opener().open_catalog_game(entry("lost.z5", "https://games.example/missing.z5"));
    opener().open_catalog_game(entry("lost.z5", ""));
    // The entry with an empty address reaches the download callback too and fails there like the
    // unknown address, hence two attempts.
    EXPECT_EQ(downloads.size(), 2u);
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(prompter.messages.empty());

    opener().open_catalog_game(entry("readme", "https://games.example/readme"));
    // A dot with nothing after it counts as no extension, just like a name without a dot.
    opener().open_catalog_game(entry("notes.", "https://games.example/notes."));
    EXPECT_EQ(downloads.size(), 2u);
    ASSERT_EQ(prompter.messages.size(), 2u);
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.text, "This catalogue entry has no game-file extension.");
        EXPECT_EQ(message.caption, "Catalogue error");
        EXPECT_EQ(message.kind, MessageKind::FAILURE);
    }
}

// The message gives the length of the name instead of the name: 296 letters and ".z5" make 299
// characters, and 296 letters and ".zip" make 300. The check covers stories and packages alike and
// comes before the download.
TEST_F(Opening, AFileNameTooLongForAFileIsRefusedWithoutReadingItOut) {
    const std::string story_name = std::string(296, 'L') + ".z5";
    const std::string package_name = std::string(296, 'P') + ".zip";
    opener().open_catalog_game(entry(story_name, "https://games.example/long.z5"));
    opener().open_catalog_game(entry(package_name, "https://games.example/long.zip"));
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(launched.empty());
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text,
              "The catalogue gives this game a file name of 299 characters, longer than a file name may be here, so "
              "the game was not downloaded. The catalogue entry needs a shorter file name.");
    EXPECT_NE(prompter.messages[1].text.find("a file name of 300 characters"), std::string::npos)
        << prompter.messages[1].text;
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.caption, "Catalogue error");
        // Each name is one letter repeated, so four in a row would give away even a shortened
        // quotation of it.
        EXPECT_EQ(message.text.find("LLLL"), std::string::npos);
        EXPECT_EQ(message.text.find("PPPP"), std::string::npos);
    }
    // A long name that fits is downloaded as usual.
    served["https://games.example/fits.z5"] = zcode_story();
    // 240 letters and ".z5" make 243 characters, which is still accepted.
    opener().open_catalog_game(entry(std::string(240, 'F') + ".z5", "https://games.example/fits.z5"));
    EXPECT_EQ(launched.size(), 1u);
}

// ---------------------------------------------------------------- packages

TEST_F(Opening, WhatIsExtractedFollowsTheChosenGameAndRetention) {
    // `pick` is the index answered in the game chooser and `retention` the answer to the contents
    // dialog; std::nullopt cancels the dialog concerned. In both cancelled cases nothing may be
    // extracted or launched.
    struct Case {
        const char* label;
        std::optional<int> pick;
        std::optional<std::string> retention;
        std::set<std::string> extracted;
        const char* launched;  // nullptr: nothing launched
    } cases[] = {
        {"resources", 0, KEEP_RESOURCES, {"game.z5", "cover.png", "music.ogg"}, "game.z5"},
        {"all", 0, KEEP_ALL, {"game.z5", "cover.png", "music.ogg", "manual.pdf", "other.ulx"}, "game.z5"},
        {"game only", 0, KEEP_GAME_ONLY, {"game.z5"}, "game.z5"},
        {"the other game", 1, KEEP_GAME_ONLY, {"other.ulx"}, "other.ulx"},
        {"chooser cancelled", std::nullopt, KEEP_ALL, {}, nullptr},
        {"contents cancelled", 0, std::nullopt, {}, nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty save folder and cleared records. Otherwise the archive
        // and the members of the case before would be found and reused, and the listings would
        // mix.
        save = std::make_unique<TempDir>();
        downloads.clear();
        launched.clear();
        contents_shown.clear();
        prompter.choices.clear();
        serve_zip("https://games.example/five.zip", FIVE_FILES);
        prompter.picks = {c.pick};
        retention = c.retention;

        opener().open_catalog_game(entry("five.zip", "https://games.example/five.zip", "zip"));

        ASSERT_EQ(prompter.choices.size(), 1u) << c.label;
        EXPECT_EQ(prompter.choices[0].title,
                  "This ZIP contains more than one playable game. Which one would you like to open?");
        EXPECT_THAT(prompter.choices[0].items,
                    ElementsAre("pkg/game.z5 \u2014 Z-machine game", "pkg/other.ulx \u2014 Glulx game"));
        EXPECT_EQ(prompter.choices[0].value, "pkg/game.z5 \u2014 Z-machine game");
        // The chooser comes first, so cancelling it means the contents dialog is never shown. When
        // it is shown, it is offered all five members and not just the games.
        EXPECT_EQ(contents_shown.size(), c.pick ? 1u : 0u) << c.label;
        if (c.pick) {
            EXPECT_EQ(contents_shown[0].second, 5u);
        }
        // The "pkg/" folder of the archive is dropped: pkg/game.z5 lands directly in the games
        // folder as game.z5.
        EXPECT_EQ(folder_listing(games()), c.extracted) << c.label;
        if (c.launched) {
            EXPECT_THAT(launched, ElementsAre(fs::canonical(games() / c.launched))) << c.label;
        } else {
            EXPECT_TRUE(launched.empty()) << c.label;
        }
        // The archive stays even when a dialog was cancelled.
        EXPECT_TRUE(fs::exists(*save / "packages" / "five.zip")) << c.label;
        EXPECT_TRUE(prompter.messages.empty()) << c.label;
    }
}

TEST_F(Opening, OpeningAPackageGameAgainUsesTheArchiveAndTheMembersExtractedBeforeAsTheyAre) {
    // Neither the address nor the file name ends in .zip here. The package type "zip" makes the
    // entry a package, and the archive is stored as "five.zip".
    serve_zip("https://games.example/five", FIVE_FILES);
    retention = KEEP_RESOURCES;
    const CatalogGame game = entry("five", "https://games.example/five", "zip");
    // One answer for each opening: the chooser comes up again although the archive and the members
    // are already there.
    prompter.picks = {0, 0};
    opener().open_catalog_game(game);
    // The user's own change to a member is kept as it is.
    write_file(games() / "cover.png", "PNG");
    // "PNG" is as long as the "png" that was extracted, and members are recognised by their
    // length, so the changed cover still counts as the one from the package and is not written
    // again.
    opener().open_catalog_game(game);
    EXPECT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].first, *save / "packages" / "five.zip");
    EXPECT_THAT(launched, ElementsAre(fs::canonical(games() / "game.z5"), fs::canonical(games() / "game.z5")));
    EXPECT_EQ(folder_listing(games()), (std::set<std::string>{"game.z5", "cover.png", "music.ogg"}));
    EXPECT_EQ(read_file(games() / "cover.png"), "PNG");

    // A member that has gone, or is no longer as long as the package holds
    // it, is extracted afresh beside whatever took its name; one kept before
    // under a numbered name is found there.
    fs::remove(games() / "music.ogg");
    // Longer than the eight bytes of "the game", so this file no longer passes for the member. The
    // opener leaves it alone and extracts the game beside it as "game (2).z5".
    write_file(games() / "game.z5", "changed beyond the member's length");
    prompter.picks = {0};
    retention = KEEP_ALL;
    opener().open_catalog_game(game);
    EXPECT_EQ(launched.back(), fs::canonical(games() / "game (2).z5"));
    EXPECT_EQ(read_file(games() / "game (2).z5"), "the game");
    // music.ogg was removed, so its plain name was free and it returns without a number. cover.png
    // was recognised and has no second copy, while keeping everything adds the manual and the
    // other game.
    EXPECT_EQ(folder_listing(games()), (std::set<std::string>{"game.z5", "game (2).z5", "cover.png", "music.ogg",
                                                              "manual.pdf", "other.ulx"}));
    prompter.picks = {0};
    opener().open_catalog_game(game);
    EXPECT_EQ(launched.back(), fs::canonical(games() / "game (2).z5"));
    EXPECT_EQ(folder_listing(games()).size(), 6u) << "nothing extracted again";

    // Another package under the same name, from another address: its
    // members are its own.
    serve_zip("https://elsewhere.example/five", {{"game.z5", "the game"}});
    // With the old archive gone, the entry has to be fetched from its new address. Its member has
    // the same name, length and text as "game (2).z5", yet it is extracted as "game (3).z5",
    // because members are matched by the package's address as well.
    fs::remove(*save / "packages" / "five.zip");
    opener().open_catalog_game(entry("five", "https://elsewhere.example/five", "zip"));
    EXPECT_EQ(launched.back(), fs::canonical(games() / "game (3).z5"));
}

TEST_F(Opening, APackageOfOneGameAsksNothingAndOneWithAReadmeAsksOnlyWhatToKeep) {
    serve_zip("https://games.example/one.zip", {{"only/game.z5", "the game"}});
    // The type is left at "direct" and the extension is in capitals: the ending is recognised in
    // either case, and the archive keeps its spelling in "packages". With a single member there is
    // nothing to choose and nothing to ask about.
    opener().open_catalog_game(entry("One.ZIP", "https://games.example/one.zip"));
    EXPECT_EQ(downloads.at(0).first, *save / "packages" / "One.ZIP");
    EXPECT_TRUE(prompter.choices.empty());
    EXPECT_TRUE(contents_shown.empty());
    EXPECT_EQ(folder_listing(games()), (std::set<std::string>{"game.z5"}));

    serve_zip("https://games.example/two.zip", {{"tale.gblorb", "glulx"}, {"README.txt", "read me"}});
    // README.txt is not a resource, so this answer leaves it out. The listing below still has
    // game.z5, which came from the first package.
    retention = KEEP_RESOURCES;
    opener().open_catalog_game(entry("two.zip", "https://games.example/two.zip", "zip"));
    EXPECT_TRUE(prompter.choices.empty());
    ASSERT_EQ(contents_shown.size(), 1u);
    EXPECT_EQ(contents_shown[0].first, "tale.gblorb");
    EXPECT_EQ(folder_listing(games()), (std::set<std::string>{"game.z5", "tale.gblorb"}));
    EXPECT_EQ(launched.back(), fs::canonical(games() / "tale.gblorb"));
}

TEST_F(Opening, AnotherGamePackedAsABlorbCountsAsAResource) {
    // extra.zblorb is playable, so the chooser needs an answer, but once game.z5 is chosen it is
    // kept along with the resources. other.ulx in FIVE_FILES, a second game not packed as a Blorb,
    // is left out under the same answer.
    serve_zip("https://games.example/pair.zip", {{"game.z5", "z"}, {"extra.zblorb", "zb"}, {"notes.txt", "n"}});
    prompter.picks = {0};
    retention = KEEP_RESOURCES;
    opener().open_catalog_game(entry("pair.zip", "https://games.example/pair.zip", "zip"));
    EXPECT_EQ(folder_listing(games()), (std::set<std::string>{"game.z5", "extra.zblorb"}));
}

TEST_F(Opening, APackageThatCannotBeUsedIsToldAndKept) {
    // pictures.blorb holds pictures and no story, so its extension does not make it a game. The
    // second archive gives 2^60 bytes as the size of a member whose text is "small", which is more
    // than the disk has free, so the extraction is refused.
    struct Case {
        const char* label;
        std::string archive;
        const char* text;
        const char* caption;
    } cases[] = {
        {"no playable game",
         testing_support::zip_bytes({{"pictures.blorb", blorb_with("Pict")}, {"readme.txt", "r"}}),
         "This ZIP no longer appears to contain a playable Z-machine, Glulx, or TADS game. The catalogue may be out "
         "of date.",
         "No playable game in ZIP"},
        {"member too large",
         testing_support::zip_bytes({{"game.z5", "small", std::uint64_t(1) << 60}}),
         "The selected files could not be extracted.\n\n",
         "Catalogue ZIP"},
    };
    for (const Case& c : cases) {
        prompter.messages.clear();
        const std::string uri = std::string("https://games.example/") + c.label;
        served[uri] = c.archive;
        opener().open_catalog_game(entry(std::string(c.label) + ".zip", uri));
        ASSERT_EQ(prompter.messages.size(), 1u) << c.label;
        EXPECT_THAT(prompter.messages[0].text, ::testing::StartsWith(c.text)) << c.label;
        EXPECT_EQ(prompter.messages[0].caption, c.caption) << c.label;
        EXPECT_EQ(prompter.messages[0].kind, MessageKind::FAILURE) << c.label;
        EXPECT_TRUE(launched.empty()) << c.label;
        // An archive that can be read but not used is kept, unlike a download that cannot be read
        // as a ZIP at all, which is removed.
        EXPECT_TRUE(fs::exists(*save / "packages" / (std::string(c.label) + ".zip"))) << c.label;
    }
    // The messages are cleared at the start of each case, so this looks at the last one in the
    // table; "member too large" has to stay last.
    EXPECT_THAT(prompter.messages[0].text, HasSubstr("more than the free space"));
}

TEST_F(Opening, APackageCannotWriteTheProgramsOwnFilesInTheSaveFolder) {
    // Extraction now goes straight into the save folder, where the program's own files are.
    games_in_save_folder = true;
    write_file(*save / "settings.json", R"({"aliases": {"n": "north"}})");
    // settings.json exists already, but recent_games.json does not and is numbered all the same:
    // the program's names are reserved whether or not the file is there. A saved game's name is
    // refused instead of numbered, and the other members are still extracted, so the message is a
    // warning and the game starts.
    serve_zip("https://games.example/hostile.zip", {{"game.z5", "the game"},
                                                    {"settings.json", R"({"aliases": {"n": "quit"}})"},
                                                    {"recent_games.json", "[]"},
                                                    {"saves/old.sav", "a saved game"}});
    opener().open_catalog_game(entry("hostile.zip", "https://games.example/hostile.zip"));

    EXPECT_EQ(read_file(*save / "settings.json"), R"({"aliases": {"n": "north"}})");
    EXPECT_EQ(read_file(*save / "settings (2).json"), R"({"aliases": {"n": "quit"}})");
    EXPECT_EQ(folder_listing(save->path()), (std::set<std::string>{"packages", "settings.json", "game.z5",
                                                                   "settings (2).json", "recent_games (2).json"}));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "old.sav was not extracted: in the save folder it would be taken for one of your saved games.");
    EXPECT_EQ(prompter.messages[0].caption, "Catalogue ZIP");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::WARNING);
    EXPECT_THAT(launched, ElementsAre(fs::canonical(*save / "game.z5")));
}

TEST(CatalogOpeningNames, SafeFileNamesAndFormatLabels) {
    // Each forbidden character becomes one underscore, and so does a tab inside the name, while
    // letters outside ASCII stay. Spaces at both ends and dots at the end are removed; " ... " has
    // nothing left after that and gets the fallback name, as an empty name does.
    struct Case {
        const char* value;
        const char* name;
    } cases[] = {
        {"Lantern.z5", "Lantern.z5"},
        {"a<b>c:d\"e/f\\g|h?i*j.z5", "a_b_c_d_e_f_g_h_i_j.z5"},
        {"tab\there.z5", "tab_here.z5"},
        {"  spaced.z5  ", "spaced.z5"},
        {"trailing...", "trailing"},
        {" ... ", "downloaded-game"},
        {"", "downloaded-game"},
        {"Straße.z5", "Straße.z5"},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_filename(c.value), c.name) << c.value;
    EXPECT_EQ(CatalogGameOpener::_member_format_label("zcode"), "Z-machine game");
    EXPECT_EQ(CatalogGameOpener::_member_format_label("glulx"), "Glulx game");
    EXPECT_EQ(CatalogGameOpener::_member_format_label("tads"), "TADS game");
    // A format without a label of its own gets the general wording.
    EXPECT_EQ(CatalogGameOpener::_member_format_label("hugo"), "playable game");
}

}  // namespace
}  // namespace quill
