/*
 * Checks how names and bytes of zip members become a package listing and then files in one folder.
 * The naming tests run tables through the helpers that choose a format, a description and the path
 * parts. Inspection tests build an archive and compare the complete member list, order and sizes
 * included. Extraction tests pass chosen names to `extract_members` and compare its map from
 * requested name to written path, the file contents and the listing of the destination, so a stray
 * file shows up too. Unreadable archives must raise IoError.
 */
#include "services/catalog_package.h"

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/zip_fixtures.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::write_zip;
using testing_support::ZipEntry;
using testing_support::blorb_with;

// Lists one level only: a subfolder counts by its name and its contents are not visited. Returning
// a set removes the unspecified order of directory iteration, so whole listings can be compared.
std::set<std::string> folder_listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// ---------------------------------------------------------------- naming

TEST(PackageNames, FormatDescriptionAndResourceFollowTheExtension) {
    // The two format columns differ for "archive.z5/": the name alone gives zcode, but the member
    // is built without a format and is described as a plain file. A leading dot starts no
    // extension, so ".z5" has no format, and extensions match in either case.
    struct Case {
        const char* name;
        const char* format;  // as the member carries it
        const char* format_from_name;
        const char* description;
        bool resource;
    } cases[] = {
        {"pls/dinner time.z5", "zcode", "zcode", "Z-machine game", false},
        {"Game.ZBLORB", "zcode", "zcode", "Z-machine game", true},
        {"world.ulx", "glulx", "glulx", "Glulx game", false},
        {"art.gblorb", "glulx", "glulx", "Glulx game", true},
        {"tale.GAM", "tads", "tads", "TADS game", false},
        {"tale.t3", "tads", "tads", "TADS game", false},
        {"story.blorb", "", "", "game resource or Blorb package", true},
        {"cover.PNG", "", "", "image", true},
        {"music.ogg", "", "", "audio or music", true},
        {"theme.MID", "", "", "audio or music", true},
        {"readme.txt", "", "", "text document", false},
        {"guide.htm", "", "", "HTML document", false},
        {"manual.pdf", "", "", "PDF document", false},
        {"notes.", "", "", "file", false},
        {".z5", "", "", "file", false},
        {"archive.z5/", "", "zcode", "file", false},
        {"", "", "", "file", false},
    };
    for (const Case& c : cases) {
        // The kind is "game" and the size 0 in each row, images included, so the expected
        // differences can come from the name and format alone.
        PackageMember member{c.name, c.format, "game", 0};
        EXPECT_EQ(format_for_name(c.name), c.format_from_name) << c.name;
        EXPECT_EQ(describe_member(member), c.description) << c.name;
        EXPECT_EQ(likely_resource(member), c.resource) << c.name;
    }
}

TEST(PackageNames, GenericBlorbTellsItsFormatFromItsBytesAlone) {
    // The data is a std::string because it holds zero bytes; the explicit lengths 12 and 11 keep
    // what follows them. The literal is split before "AIFF" because A is a hex digit and would be
    // read as part of \x40. Another form type, a header one byte short or no header at all gives
    // no format, and GLUL outranks ZCOD where both occur.
    struct Case {
        std::string data;
        const char* format;
    } cases[] = {
        {blorb_with("GLUL"), "glulx"},
        {blorb_with("ZCOD...GLUL"), "glulx"},
        {blorb_with("ZCOD"), "zcode"},
        {blorb_with("Pict"), ""},
        {std::string("FORM\0\0\0\x40" "AIFF", 12) + "GLUL", ""},
        {std::string("FORM\0\0\0\x40" "IFR", 11), ""},
        {"GLULZCOD", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_blorb_format(c.data), c.format) << c.data;
        EXPECT_EQ(format_for_name("story.blorb", c.data), c.format) << c.data;
        EXPECT_EQ(format_for_name("Story.BLB", c.data), c.format) << c.data;
    }
    EXPECT_EQ(format_for_name("story.blorb"), "");
    // Only generic Blorb names look at the bytes.
    EXPECT_EQ(format_for_name("cover.png", blorb_with("GLUL")), "");
}

TEST(PackageNames, SafeMemberRefusesNamesThatLeaveTheFolder) {
    using Parts = std::vector<std::string>;
    // Both kinds of slash separate parts, while empty parts and "." vanish: "./a//b/./c.z5"
    // becomes a, b, c.z5. A "..", a leading separator or a name with no parts left gives nullopt.
    // Trailing spaces are kept here, so "game.z5 " stays as it is.
    struct Case {
        const char* name;
        std::optional<Parts> parts;
    } cases[] = {
        {"pls/dinner time.z5", Parts{"pls", "dinner time.z5"}},
        {"a\\b\\game.z5", Parts{"a", "b", "game.z5"}},
        {"./a//b/./c.z5", Parts{"a", "b", "c.z5"}},
        {"docs/game.z5 ", Parts{"docs", "game.z5 "}},
        {"../x.z5", std::nullopt},
        {"a/../../x.z5", std::nullopt},
        {"..\\x.z5", std::nullopt},
        {"/x.z5", std::nullopt},
        {"\\x.z5", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"./.", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_member(c.name), c.parts) << c.name;
}

// ---------------------------------------------------------------- inspection

TEST(PackageInspection, ListsFilesWithFormatKindAndSizeInDirectoryOrder) {
    TempDir dir;
    const fs::path zip = dir / "package.zip";
    write_zip(zip, {
                       {"pls/", ""},
                       {"pls/dinner time.z5", "zcode!"},
                       {"Game.ZBLORB", "zz"},
                       {"world.ulx", "glulx"},
                       {"tale.gam", "t2"},
                       {"tale.t3", "t3"},
                       {"story.blorb", blorb_with("GLUL")},
                       {"both.blb", blorb_with("ZCOD GLUL")},
                       {"zed.blorb", blorb_with("ZCOD")},
                       {"pictures.blorb", blorb_with("Pict")},
                       {"tiny.blorb", "FORM"},
                       {"cover.png", "png"},
                       {"music.ogg", "ogg"},
                       {"manual.pdf", "pdf"},
                       {"docs\\readme.txt", "read me"},
                       {"../escape.z5", "x"},
                       {"/absolute.z5", "x"},
                       {"\\backslash.z5", "x"},
                       {"a/../b.z5", "x"},
                       {"dup.z5", "first"},
                       {"dup.z5", "second!"},
                   });
    // Of the 21 entries 16 remain: the folder entry and the four names with ".." or a leading
    // separator are left out. Names come back with forward slashes, so the readme stored with a
    // backslash is expected as "docs/readme.txt". Both "dup.z5" entries stay, with their own sizes
    // 5 and 7.
    const std::vector<PackageMember> expected = {
        {"pls/dinner time.z5", "zcode", "game", 6},
        {"Game.ZBLORB", "zcode", "game", 2},
        {"world.ulx", "glulx", "game", 5},
        {"tale.gam", "tads", "game", 2},
        {"tale.t3", "tads", "game", 2},
        {"story.blorb", "glulx", "game", blorb_with("GLUL").size()},
        {"both.blb", "glulx", "game", blorb_with("ZCOD GLUL").size()},
        {"zed.blorb", "zcode", "game", blorb_with("ZCOD").size()},
        {"pictures.blorb", "", "resource", blorb_with("Pict").size()},
        {"tiny.blorb", "", "resource", 4},
        {"cover.png", "", "resource", 3},
        {"music.ogg", "", "resource", 3},
        {"manual.pdf", "", "file", 3},
        {"docs/readme.txt", "", "file", 7},
        {"dup.z5", "zcode", "game", 5},
        {"dup.z5", "zcode", "game", 7},
    };
    EXPECT_EQ(inspect_zip(zip), expected);
}

TEST(PackageInspection, AnArchiveOfFoldersAloneIsEmpty) {
    TempDir dir;
    write_zip(dir / "folders.zip", {{"a/", ""}, {"a/b/", ""}});
    EXPECT_TRUE(inspect_zip(dir / "folders.zip").empty());
}

TEST(PackageInspection, AnEncryptedGameIsListedByNameButAnEncryptedBlorbCannotBeRead) {
    TempDir dir;
    // The last argument names the entries to encrypt. The format of "game.z5" follows from its
    // name, so listing it needs none of its bytes; a generic Blorb is told by its bytes, which
    // makes the second archive fail.
    testing_support::write_zip_with_encryption(dir / "locked.zip", {{"game.z5", "zcode"}, {"cover.png", "png"}},
                                               {"game.z5"});
    const std::vector<PackageMember> expected = {{"game.z5", "zcode", "game", 5}, {"cover.png", "", "resource", 3}};
    EXPECT_EQ(inspect_zip(dir / "locked.zip"), expected);

    testing_support::write_zip_with_encryption(dir / "blorb.zip", {{"story.blorb", blorb_with("GLUL")}},
                                               {"story.blorb"});
    try {
        inspect_zip(dir / "blorb.zip");
        FAIL() << "an encrypted Blorb member was read";
    } catch (const IoError& e) {
        EXPECT_THAT(e.what(), HasSubstr("story.blorb"));
    }
}

TEST(PackageInspection, AMissingOrBrokenArchiveIsAnError) {
    TempDir dir;
    write_file(dir / "not.zip", "this is no archive");
    // A path that does not exist and a file that is no zip must report the same problem. FAIL
    // returns from the test, so a path that raises nothing ends the loop.
    for (const fs::path& path : {dir / "missing.zip", dir / "not.zip"}) {
        try {
            inspect_zip(path);
            FAIL() << path;
        } catch (const IoError& e) {
            EXPECT_THAT(e.what(), HasSubstr("could not be opened")) << path;
        }
    }
}

// ---------------------------------------------------------------- extraction

TEST(PackageExtraction, WritesMembersFlatAndNumbersNamesThatAreTaken) {
    TempDir dir;
    const fs::path zip = dir / "package.zip";
    write_zip(zip, {
                       {"pls/dinner time.z5", "dinner"},
                       {"a/readme.txt", "lower"},
                       {"b/README.TXT", "upper"},
                       {"game.z5", "new game"},
                       {"docs/game.z5 ", "docs game"},
                       {"folder/", ""},
                       {"../x.z5", "escape"},
                       {"dup.z5", "first"},
                       {"dup.z5", "second"},
                       {"notes", "no extension"},
                       {"more/notes", "no extension either"},
                   });
    const fs::path out = dir / "games";
    // Both names are taken beforehand, so the archive's "game.z5" must become "game (3).z5" and
    // "docs/game.z5 " the fourth; the old contents are checked again at the end.
    write_file(out / "game.z5", "old game");
    write_file(out / "game (2).z5", "older game");

    // "game.z5" is asked for twice but written once. The absent member, the folder and the name
    // with ".." are passed over without an error and get no entry in the result.
    const auto result = extract_members(zip, out,
                                        {"pls/dinner time.z5", "a/readme.txt", "b/README.TXT", "game.z5", "game.z5",
                                         "missing.z5", "folder/", "../x.z5", "docs/game.z5 ", "dup.z5", "notes",
                                         "more\\notes"});

    // Keys are the names as requested: the one for "more/notes" keeps the backslash it was asked
    // with. "README.TXT" counts as taken by "readme.txt" because names are compared without regard
    // to case, and the number goes before the extension.
    const std::map<std::string, fs::path> expected = {
        {"pls/dinner time.z5", out / "dinner time.z5"},
        {"a/readme.txt", out / "readme.txt"},
        {"b/README.TXT", out / "README (2).TXT"},
        {"game.z5", out / "game (3).z5"},
        {"docs/game.z5 ", out / "game (4).z5"},
        {"dup.z5", out / "dup.z5"},
        {"notes", out / "notes"},
        {"more\\notes", out / "notes (2)"},
    };
    EXPECT_EQ(result, expected);
    EXPECT_EQ(read_file(out / "dinner time.z5"), "dinner");
    EXPECT_EQ(read_file(out / "README (2).TXT"), "upper");
    EXPECT_EQ(read_file(out / "game (3).z5"), "new game");
    EXPECT_EQ(read_file(out / "game (4).z5"), "docs game");
    // Of two entries with one name the later is extracted, and only under one file name.
    EXPECT_EQ(read_file(out / "dup.z5"), "second");
    EXPECT_EQ(read_file(out / "notes (2)"), "no extension either");
    EXPECT_EQ(read_file(out / "game.z5"), "old game");
    EXPECT_EQ(read_file(out / "game (2).z5"), "older game");
    EXPECT_EQ(folder_listing(out), (std::set<std::string>{"dinner time.z5", "readme.txt", "README (2).TXT", "game.z5",
                                                          "game (2).z5", "game (3).z5", "game (4).z5", "dup.z5",
                                                          "notes", "notes (2)"}));
    // This is where "../x.z5" would land if it were joined to the destination.
    EXPECT_FALSE(fs::exists(dir / "x.z5"));
}

TEST(PackageExtraction, AMemberNeverTakesTheNameOfOneOfTheProgramsOwnFiles) {
    // The names are kept back whether or not such a file exists: only settings.json and packages
    // are there beforehand, yet "recent_games.json" gets a number too. Case is ignored, and the
    // number goes before the last extension, as in "lantern.z5.source (2).json". Members ending in
    // .sav are refused outright. The last two rows merely resemble such names and are written
    // unchanged.
    struct Case {
        const char* member;
        const char* written;  // nullptr: refused
    } cases[] = {
        {"pkg/settings.json", "settings (2).json"},
        {"recent_games.json", "recent_games (2).json"},
        {"tools/Development_Tools.JSON", "Development_Tools (2).JSON"},
        {"lantern.z5.source.json", "lantern.z5.source (2).json"},
        {"transcripts", "transcripts (2)"},
        {"docs/catalogues", "catalogues (2)"},
        {"resource-cache", "resource-cache (2)"},
        {"saves/old.sav", nullptr},
        {"OLD.SAV", nullptr},
        {"settings.json.bak", "settings.json.bak"},
        {"savings.txt", "savings.txt"},
    };
    TempDir dir;
    std::vector<ZipEntry> entries{{"lantern.z5", "the game"}};
    std::vector<std::string> names{"lantern.z5"};
    for (const Case& c : cases) {
        entries.push_back({c.member, std::string("from the package: ") + c.member});
        names.push_back(c.member);
    }
    const fs::path zip = dir / "package.zip";
    write_zip(zip, entries);
    // The save folder as the program leaves it, with its own settings.
    const fs::path out = dir / "save";
    write_file(out / "settings.json", "{\"aliases\": {}}");
    fs::create_directories(out / "packages");

    const auto result = extract_members(zip, out, names);

    // Starts with what the folder holds apart from the table; the loop adds each written name and
    // skips refused ones, so the final comparison finds a file too many as well as one missing.
    std::set<std::string> listing{"lantern.z5", "settings.json", "packages"};
    for (const Case& c : cases) {
        const std::optional<std::string> refusal = refusal_for_member(c.member);
        if (!c.written) {
            EXPECT_FALSE(result.count(c.member)) << c.member;
            // ASSERT rather than EXPECT, because the next statement dereferences the optional.
            ASSERT_TRUE(refusal) << c.member;
            EXPECT_EQ(*refusal, fs::path(c.member).filename().string() +
                                    " was not extracted: in the save folder it would be taken for one of your saved "
                                    "games.");
            continue;
        }
        EXPECT_FALSE(refusal) << c.member;
        ASSERT_TRUE(result.count(c.member)) << c.member;
        EXPECT_EQ(result.at(c.member), out / c.written) << c.member;
        EXPECT_EQ(read_file(out / c.written), std::string("from the package: ") + c.member);
        listing.insert(c.written);
    }
    EXPECT_EQ(read_file(out / "settings.json"), "{\"aliases\": {}}");
    EXPECT_EQ(folder_listing(out), listing);
}

TEST(PackageExtraction, NeverFollowsALinkPlantedInTheDestination) {
    TempDir dir;
    const fs::path zip = dir / "package.zip";
    write_zip(zip, {{"game.z5", "from the package"}, {"cover.png", "picture"}});
    const fs::path out = dir / "games";
    const fs::path outside = dir / "outside";
    fs::create_directories(out);
    write_file(outside / "victim.z5", "precious");
    // One link leads to a real file, the other to nothing. A check that follows links would call
    // "cover.png" free, since its target does not exist, and writing through it would create
    // planted.png outside the folder. Both names must count as taken.
    fs::create_symlink(outside / "victim.z5", out / "game.z5");
    fs::create_symlink(outside / "planted.png", out / "cover.png");  // broken on purpose

    const auto result = extract_members(zip, out, {"game.z5", "cover.png"});

    EXPECT_EQ(result.at("game.z5"), out / "game (2).z5");
    EXPECT_EQ(result.at("cover.png"), out / "cover (2).png");
    EXPECT_EQ(read_file(outside / "victim.z5"), "precious");
    EXPECT_FALSE(fs::exists(outside / "planted.png"));
    EXPECT_EQ(read_file(out / "game (2).z5"), "from the package");
    EXPECT_FALSE(fs::is_symlink(out / "game (2).z5"));
}

TEST(PackageExtraction, ABlankBaseNameIsSkippedAndDotsStayInsideTheFolder) {
    TempDir dir;
    const fs::path zip = dir / "package.zip";
    // Base names are trimmed first. The blank one becomes empty and is skipped; the other two
    // become ".." and ".", which name folders, so they are numbered like taken names and stay
    // inside.
    write_zip(zip, {{"a/ ", "blank"}, {"a/ .. ", "dots"}, {"a/ . ", "dot"}});
    const fs::path out = dir / "deep" / "games";
    const auto result = extract_members(zip, out, {"a/ ", "a/ .. ", "a/ . "});
    const std::map<std::string, fs::path> expected = {{"a/ .. ", out / ".. (2)"}, {"a/ . ", out / ". (2)"}};
    EXPECT_EQ(result, expected);
    EXPECT_EQ(read_file(out / ".. (2)"), "dots");
    EXPECT_EQ(folder_listing(dir / "deep"), (std::set<std::string>{"games"}));
}

TEST(PackageExtraction, NoNamesStillCreatesTheDestination) {
    TempDir dir;
    write_zip(dir / "package.zip", {{"game.z5", "x"}});
    // With nothing to extract the destination is still created, including its missing parent
    // "new".
    EXPECT_TRUE(extract_members(dir / "package.zip", dir / "new" / "games", {}).empty());
    EXPECT_TRUE(fs::is_directory(dir / "new" / "games"));
}

TEST(PackageExtraction, AMemberThatFailsLeavesNothingUnderItsName) {
    // The third value of an entry is the size it declares: 300000 bytes behind a declared 1000 are
    // refused for exceeding it, and 2 to the 60th bytes are refused for want of space, however
    // small the real content. The shift needs a 64-bit operand, as an int cannot be shifted by 60.
    struct Case {
        const char* label;
        std::vector<ZipEntry> entries;
        std::vector<std::string> encrypted;
        const char* failing;
        const char* message;
    } cases[] = {
        {"encrypted", {{"first.z5", "fine"}, {"secret.z5", "hidden"}}, {"secret.z5"}, "secret.z5", "could not be read"},
        {"grows beyond its declared size",
         {{"first.z5", "fine"}, {"bomb.z5", std::string(300'000, 'b'), 1000}},
         {},
         "bomb.z5",
         "more than the 1000 bytes it declares"},
        {"larger than the free space",
         {{"first.z5", "fine"}, {"huge.z5", "small in truth", std::uint64_t(1) << 60}},
         {},
         "huge.z5",
         "more than the free space"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path zip = dir / "package.zip";
        if (c.encrypted.empty()) write_zip(zip, c.entries);
        else testing_support::write_zip_with_encryption(zip, c.entries, c.encrypted);
        const fs::path out = dir / "games";
        try {
            extract_members(zip, out, {"first.z5", c.failing});
            // Not FAIL, which would return and leave the remaining cases unchecked.
            ADD_FAILURE() << c.label << ": no error";
        } catch (const IoError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.label;
            EXPECT_THAT(e.what(), HasSubstr(c.failing)) << c.label;
        }
        // What came before stays; the failed member leaves no file at all.
        EXPECT_EQ(folder_listing(out), (std::set<std::string>{"first.z5"})) << c.label;
    }
}

TEST(PackageExtraction, ABrokenArchiveIsAnError) {
    TempDir dir;
    write_file(dir / "not.zip", "nothing here");
    EXPECT_THROW(extract_members(dir / "not.zip", dir / "games", {"game.z5"}), IoError);
}

}  // namespace
}  // namespace quill
