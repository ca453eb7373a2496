/*
 * Checks the path of a catalogue from JSON text to records, lists, search results and updated
 * files. The first tests cover single values, file names and one entry at a time. Store tests
 * write catalogues into temporary program and save folders and show which file is chosen, how its
 * games are sorted and what happens to unusable files or entries. Search tests combine the
 * formats, and update tests point the store's address file at a local HTTP server. The order of
 * steps matters, because later calls see the files as changed.
 */
#include "services/catalogues.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/http_server.h"
#include "support/temp_dir.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::LocalServer;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// ---------------------------------------------------------------- records

TEST(CatalogPresence, FollowsTheCatalogueRuleNotTruthinessOfText) {
    // Null, false, zero, and empty text, lists and objects count as absent, so fallbacks apply to
    // them. Blank text and the text "0" are present, as are a list and an object that hold only a
    // zero.
    struct Case {
        const char* json_text;  // nullptr: the member is missing
        bool present;
    } cases[] = {
        {nullptr, false}, {"null", false},   {"false", false}, {"0", false},       {"0.0", false},
        {"-0.0", false},  {"\"\"", false},   {"[]", false},    {"{}", false},      {"true", true},
        {"1", true},      {"-3", true},      {"0.5", true},    {"\"   \"", true}, {"\"0\"", true},
        {"[0]", true},    {"{\"a\": 0}", true},
    };
    for (const Case& c : cases) {
        if (!c.json_text) {
            EXPECT_FALSE(is_present(nullptr));
            continue;
        }
        json value = json::parse(c.json_text);
        EXPECT_EQ(is_present(&value), c.present) << c.json_text;
    }
}

TEST(CatalogFileName, IsTheLastPathComponentBeforeTheQuery) {
    // The query is cut off first: in "story.z8?x=/y.z5" the slash after "?" would otherwise yield
    // y.z5. Trailing slashes and "." parts are passed over, ".." is not, and backslashes separate
    // too. A fragment stays and "%20" is not decoded. Without a path the host is the last part.
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://h.example/games/story.z8?x=/y.z5", "story.z8"},
        {"https://h.example/games/zcode/", "zcode"},
        {"https://h.example/a/./", "a"},
        {"https://h.example/a/..", ".."},
        {"C:\\games\\windows\\curses.z5", "curses.z5"},
        {"https://h.example/My%20Game.z5#start", "My%20Game.z5#start"},
        {"https://h.example", "h.example"},
        {"?only=query", ""},
        {"", ""},
        {"///", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(filename_from_url(c.url), c.name) << c.url;
}

// Builds the record expected when an entry gives little: the default author and description,
// format zcode, and the remaining fields as CatalogGame initialises them. Cases then change just
// the fields their entry sets.
CatalogGame game(std::string id, std::string title, std::string url, std::string filename) {
    CatalogGame g;
    g.id = std::move(id);
    g.title = std::move(title);
    g.author = "Unknown author";
    g.description = "No description is available.";
    g.download_url = std::move(url);
    g.filename = std::move(filename);
    g.format = "zcode";
    return g;
}

// The defaults match a member given as a bare name: no format, and the kind "file".
CatalogMember member_of(std::string name, std::string format = "", std::string kind = "file") {
    return CatalogMember{std::move(name), std::move(format), std::move(kind)};
}

// `expected` is a function, so a record is built when its case runs and not while the global table
// is initialised. An empty one marks an entry that must fail with exactly the text in `error`.
struct MappingCase {
    const char* name;
    const char* entry;
    std::function<CatalogGame()> expected;  // empty: the entry fails with `error`
    const char* error = "";
};

// Shared by the entry, report and update tests, which compare the whole message, so it must match
// the thrown text to the letter.
const char* const MISSING = "A catalogue game is missing its download address or filename.";

// Fallback looks at presence before trimming: a title of three spaces is present, so it beats the
// id and only then shrinks to nothing, while an id of 0 is absent and gives way to the title. The
// case names serve as test names, so they must be unique and use only letters, digits and
// underscores.
const MappingCase MAPPING_CASES[] = {
    {"title_and_url_only", R"({"title": "Photopia", "url": "https://h.example/if/story.z8?from=list"})",
     [] { return game("Photopia", "Photopia", "https://h.example/if/story.z8?from=list", "story.z8"); }},
    {"empty_title_falls_back_to_id", R"({"title": "", "id": "x", "url": "https://h.example/x.z5"})",
     [] { return game("x", "x", "https://h.example/x.z5", "x.z5"); }},
    {"neither_title_nor_id", R"({"url": "https://h.example/x.z5"})",
     [] { return game("Untitled game", "Untitled game", "https://h.example/x.z5", "x.z5"); }},
    // Blank text is present, so it wins the fallback and is trimmed to nothing afterwards.
    {"blank_title_is_present", R"({"title": "   ", "id": " x ", "url": "https://h.example/x.z5"})",
     [] { return game("x", "", "https://h.example/x.z5", "x.z5"); }},
    {"numeric_id", R"({"id": 42, "url": "https://h.example/x.z5"})",
     [] { return game("42", "42", "https://h.example/x.z5", "x.z5"); }},
    {"zero_id_is_absent", R"({"id": 0, "title": "T", "url": "https://h.example/x.z5"})",
     [] { return game("T", "T", "https://h.example/x.z5", "x.z5"); }},
    {"empty_download_url_gives_way_to_url", R"({"title": "T", "download_url": "", "url": " https://h.example/x.z5 "})",
     [] { return game("T", "T", "https://h.example/x.z5", "x.z5"); }},
    {"explicit_filename_wins", R"({"title": "T", "url": "https://h.example/x.z5", "filename": " mine.z5 "})",
     [] { return game("T", "T", "https://h.example/x.z5", "mine.z5"); }},
    {"address_ending_in_a_slash", R"({"title": "T", "url": "https://h.example/games/anchor/"})",
     [] { return game("T", "T", "https://h.example/games/anchor/", "anchor"); }},
    {"unicode_white_space_is_trimmed",
     "{\"title\": \"\\u2003Anchorhead\\u00a0\", \"author\": \"\\u3000M. Gentry \", \"description\": \"\\n Dark. \\t\", "
     "\"url\": \"https://h.example/anchor.z8\"}",
     [] {
         // Trimming covers more than ASCII: an em space, a no-break space and an ideographic space
         // are removed from the ends along with the line break and tab.
         CatalogGame g = game("Anchorhead", "Anchorhead", "https://h.example/anchor.z8", "anchor.z8");
         g.author = "M. Gentry";
         g.description = "Dark.";
         return g;
     }},
    {"absent_values_take_the_defaults",
     R"({"title": "T", "url": "https://h.example/x.z5", "author": false, "description": 0.0, "format": "",
         "compatibility": null, "package_type": [], "flag": {}})",
     [] { return game("T", "T", "https://h.example/x.z5", "x.z5"); }},
    {"keys_are_case_folded_not_lowered",
     R"({"title": "T", "url": "https://h.example/x.gblorb", "format": "GLULX", "compatibility": "Hidden",
         "package_type": "Regular", "playable_files": [{"name": "a.ulx", "kind": "Straße"}]})",
     [] {
         // Full case folding turns "Straße" into "strasse", which lowercasing would not. The
         // package type "Regular" sets nothing here, since it must come out as the record's
         // default.
         CatalogGame g = game("T", "T", "https://h.example/x.gblorb", "x.gblorb");
         g.format = "glulx";
         g.compatibility = "hidden";
         g.playable_files = {member_of("a.ulx", "", "strasse")};
         return g;
     }},
    {"flag_when_no_package_type", R"({"title": "T", "url": "https://h.example/p.zip", "flag": "ZIP"})",
     [] {
         CatalogGame g = game("T", "T", "https://h.example/p.zip", "p.zip");
         g.package_type = "zip";
         return g;
     }},
    {"an_unknown_format_travels_unchanged_but_folded",
     R"({"title": "T", "url": "https://h.example/x.hex", "format": "Hugo"})",
     [] {
         CatalogGame g = game("T", "T", "https://h.example/x.hex", "x.hex");
         g.format = "hugo";
         return g;
     }},
    {"empty_playable_files_gives_way_to_game_files",
     R"({"title": "T", "url": "https://h.example/p.zip", "playable_files": [], "game_files": ["a.z5", "b.z8"]})",
     [] {
         // An empty list is absent by the presence rule, so "game_files" is read instead.
         CatalogGame g = game("T", "T", "https://h.example/p.zip", "p.zip");
         g.playable_files = {member_of("a.z5"), member_of("b.z8")};
         return g;
     }},
    {"member_items",
     R"({"title": "T", "url": "https://h.example/p.zip",
         "playable_files": ["  spaced.z5  ", "", {"path": "  sub/b.z8 ", "format": "ZCODE", "kind": "Game"},
                            {"kind": "game"}, {"name": "", "path": "c.z5"}, {"name": "   "}],
         "package_files": [{"name": "cover.png", "format": 0, "kind": "Image"}]})",
     [] {
         // Three of the six items survive. A bare string is kept with its spaces, while a name or
         // path in an object is trimmed. The empty string, the object without a name and the blank
         // name are dropped, and an empty "name" gives way to "path", which yields c.z5.
         CatalogGame g = game("T", "T", "https://h.example/p.zip", "p.zip");
         g.playable_files = {member_of("  spaced.z5  "), member_of("sub/b.z8", "zcode", "game"),
                             member_of("c.z5")};
         g.package_files = {member_of("cover.png", "", "image")};
         return g;
     }},
    {"a_lone_member_where_a_list_belongs",
     R"({"title": "T", "url": "https://h.example/p.zip", "playable_files": "a.z5",
         "package_files": {"name": "notes.txt"}})",
     [] {
         // A single string or object is taken as a list of one; a number or true in that place is
         // an error, as the last cases show.
         CatalogGame g = game("T", "T", "https://h.example/p.zip", "p.zip");
         g.playable_files = {member_of("a.z5")};
         g.package_files = {member_of("notes.txt")};
         return g;
     }},
    {"no_address", R"({"title": "T", "download_url": "", "url": null})", nullptr, MISSING},
    {"address_is_only_a_query", R"({"title": "T", "url": "?id=4"})", nullptr, MISSING},
    {"blank_filename_after_trimming", R"({"title": "T", "url": "https://h.example/x.z5", "filename": "  "})", nullptr,
     MISSING},
    {"missing_address_is_reported_before_bad_members", R"({"title": "T", "playable_files": [7]})", nullptr, MISSING},
    {"member_that_is_a_number", R"({"title": "T", "url": "https://h.example/p.zip", "playable_files": ["a.z5", 3]})",
     nullptr, "A catalogue package member is invalid."},
    {"member_list_that_is_a_number", R"({"title": "T", "url": "https://h.example/p.zip", "package_files": 5})",
     nullptr, "A catalogue game has a package member list that is not a list."},
    {"member_list_that_is_true", R"({"title": "T", "url": "https://h.example/p.zip", "game_files": true})", nullptr,
     "A catalogue game has a package member list that is not a list."},
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the bytes
// of the struct.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class CatalogGameFromMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(CatalogGameFromMapping, BuildsTheRecordOrFails) {
    const MappingCase& c = GetParam();
    json entry = json::parse(c.entry);
    if (c.expected) {
        // The fallback format is passed as "ZCode" and expected as zcode, so it is folded like one
        // from the entry.
        EXPECT_EQ(CatalogGame::from_mapping(entry, "ZCode"), c.expected());
    } else {
        try {
            CatalogGame::from_mapping(entry, "zcode");
            FAIL() << "expected: " << c.error;
        } catch (const CatalogFormatError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, CatalogGameFromMapping, ::testing::ValuesIn(MAPPING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogMemberFromMapping, RefusesWhatIsNeitherAStringNorAnObject) {
    // A member is a string or an object. An array is refused even though it holds a valid name.
    for (const char* text : {"3", "true", "null", "[\"a.z5\"]"}) {
        EXPECT_THROW(CatalogMember::from_mapping(json::parse(text)), CatalogFormatError) << text;
    }
}

// ---------------------------------------------------------------- store

// A program folder and a save directory's catalogue folder, both temporary.
struct Folders {
    // Declared first because the two paths below are initialised from it, in declaration order.
    TempDir root;
    fs::path app = root / "program";
    fs::path data = root / "save" / "catalogues";

    // Only the program folder is made here; the save folder is left for the store's constructor to
    // create.
    Folders() { fs::create_directories(app); }
    // Builds a new store on each call over the same folders, so tests can compare stores made
    // before and after a file change.
    CatalogStore store(http::Options network = {}) const { return CatalogStore(app, data, network); }
};

// The title goes into the JSON text and the address unescaped, so it must hold no quotes or
// backslashes. `extra` is raw JSON, one or more members without the braces; if it names no author,
// the loaded game shows the default one.
std::string entry(const std::string& title, const std::string& extra = "") {
    return "{\"title\": \"" + title + "\", \"url\": \"https://h.example/" + title + ".z5\"" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Entries are joined as raw text, so cases can mix in values that are no objects, such as 7 or
// null.
std::string catalogue(const std::vector<std::string>& entries) {
    std::string out = "{\"games\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
    return out + "]}";
}

// Shows title, author and format in one string, because sorting and defaults depend on these
// three.
std::vector<std::string> titles(const std::vector<CatalogGame>& games) {
    std::vector<std::string> out;
    for (const CatalogGame& g : games) out.push_back(g.title + "/" + g.author + "/" + g.format);
    return out;
}

// E appears in no parameter, so callers must name it. An exception of another type passes through
// and fails the test by itself; if nothing is thrown, the returned text equals no expected
// message.
template <typename E>
std::string error_text(const std::function<void()>& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return "(no error of the expected kind)";
}

TEST(CatalogStore, CreatesItsFolderAndFailsWithAFileErrorWhenItCannot) {
    Folders f;
    // Constructing the store is enough to create the folder and its missing parent.
    f.store();
    EXPECT_TRUE(fs::is_directory(f.data));

    // A regular file stands where a parent folder would have to be, so the folder cannot be
    // created.
    write_file(f.root / "blocked", "a file where a folder must go");
    EXPECT_THROW(CatalogStore(f.app, f.root / "blocked" / "catalogues"), IoError);
}

TEST(CatalogStore, TheUserCopyHidesTheShippedCopies) {
    Folders f;
    const CatalogStore store = f.store();
    // With no file at all, the path still names the "catalogues" folder of the program, the same
    // path that the error for a missing catalogue quotes.
    EXPECT_EQ(store.path_for("glulx"), f.app / "catalogues" / "glulx_games.json") << "nothing exists yet";

    write_file(f.app / "catalogues" / "glulx_games.json", catalogue({entry("InFolder")}));
    EXPECT_EQ(store.path_for("glulx"), f.app / "catalogues" / "glulx_games.json");
    // The files are added from the lowest rank to the highest: "catalogues" inside the program
    // folder, then the program folder itself, then the user's folder. Each new one must win over
    // those before it.
    write_file(f.app / "glulx_games.json", catalogue({entry("Beside")}));
    EXPECT_EQ(store.path_for("glulx"), f.app / "glulx_games.json");
    EXPECT_THAT(titles(store.load("glulx")), ElementsAre("Beside/Unknown author/glulx"));

    write_file(f.data / "glulx_games.json", catalogue({entry("Updated")}));
    EXPECT_EQ(store.path_for("glulx"), f.data / "glulx_games.json");
    EXPECT_THAT(titles(store.load("glulx")), ElementsAre("Updated/Unknown author/glulx"));

    // A broken user copy is not quietly replaced by a shipped one.
    write_file(f.data / "glulx_games.json", "{\"games\": [");
    EXPECT_EQ(error_text<CatalogFormatError>([&] { store.load("glulx"); }),
              "The catalogue file " + (f.data / "glulx_games.json").string() + " is not valid UTF-8 JSON text.");
}

TEST(CatalogStore, LoadSortsByFoldedTitleThenAuthorInCodePointOrderAndKeepsTies) {
    Folders f;
    // The three alphas share a folded title, so the author decides: amy, then the two Zeds, which
    // are equal when folded and keep file order. "Straße" folds to "strasse", so authors a and b
    // order that pair. "Éclair" follows "zebra" because its first letter has a higher code point.
    // The number, the bare text and the hidden and unsupported games are left out.
    write_file(f.app / "catalogues" / "tads_games.json",
               catalogue({
                   entry("beta"),
                   entry("Éclair"),
                   entry("alpha", "\"author\": \"Zed\", \"id\": \"first-alpha-zed\""),
                   entry("Alpha", "\"author\": \"amy\""),
                   entry("zebra"),
                   "7",
                   "\"not an entry\"",
                   entry("ALPHA", "\"author\": \"ZED\", \"id\": \"second-alpha-zed\""),
                   entry("Secret", "\"compatibility\": \"HIDDEN\""),
                   entry("Broken", "\"compatibility\": \"unsupported\""),
                   entry("Straße", "\"author\": \"b\""),
                   entry("STRASSE", "\"author\": \"a\""),
               }));
    std::vector<CatalogGame> games = f.store().load("tads");
    EXPECT_THAT(titles(games), ElementsAre("Alpha/amy/tads", "alpha/Zed/tads", "ALPHA/ZED/tads", "beta/Unknown author/tads",
                                           "STRASSE/a/tads", "Straße/b/tads", "zebra/Unknown author/tads",
                                           "Éclair/Unknown author/tads"));
    EXPECT_EQ(games[1].id, "first-alpha-zed");
    EXPECT_EQ(games[2].id, "second-alpha-zed");
}

TEST(CatalogStore, ReadsEitherLayoutAndRefusesOtherShapes) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> titles;  // when it loads
        std::string error;                // else the format error
    };
    const std::string no_list = "The catalogue does not contain a games list.";
    // A missing "games" member gives an empty list, but one of another type is an error. Of
    // repeated members the last counts, even when it is a number after a usable list. An array
    // inside the list is skipped, not searched, so the nested A never appears.
    const Case cases[] = {
        {"bare_array", "[" + entry("B") + ", " + entry("A") + "]", {"A", "B"}, ""},
        {"wrapper_with_other_members", "{\"version\": 3, \"games\": [" + entry("A") + "], \"x\": [{}]}", {"A"}, ""},
        {"no_games_member", "{\"version\": 3}", {}, ""},
        {"last_games_member_wins", "{\"games\": [" + entry("Old") + "], \"games\": [" + entry("New") + "]}", {"New"}, ""},
        {"games_is_an_object", "{\"games\": {\"a\": " + entry("A") + "}}", {}, no_list},
        {"games_is_null", "{\"games\": null}", {}, no_list},
        {"games_turns_into_a_number", "{\"games\": [" + entry("A") + "], \"games\": 1}", {}, no_list},
        {"top_level_number", "5", {}, no_list},
        {"top_level_text", "\"games\"", {}, no_list},
        {"an_invalid_entry_is_left_out_alone", catalogue({entry("A"), "{\"title\": \"No address\"}"}), {"A"}, ""},
        {"nested_entries_are_not_entries", "[[" + entry("A") + "], " + entry("B") + "]", {"B"}, ""},
    };
    for (const Case& c : cases) {
        Folders f;
        write_file(f.app / "catalogues" / "zcode_games.json", c.content);
        const CatalogStore store = f.store();
        if (c.error.empty()) {
            std::vector<std::string> got;
            for (const CatalogGame& g : store.load("zcode")) got.push_back(g.title);
            EXPECT_EQ(got, c.titles) << c.name;
        } else {
            EXPECT_EQ(error_text<CatalogFormatError>([&] { store.load("zcode"); }), c.error) << c.name;
        }
    }
}

TEST(CatalogStore, TextThatIsNotUtf8JsonIsAFormatError) {
    // The four texts are a byte order mark before valid JSON, a lone Latin-1 byte that is no
    // UTF-8, text after the end of the object, and an empty file. Updating accepts the byte order
    // mark; loading a file does not.
    for (std::string content : {std::string("\xEF\xBB\xBF") + catalogue({entry("A")}),
                                catalogue({entry("Caf\xE9")}), std::string("{\"games\": [] } trailing"),
                                std::string("")}) {
        Folders f;
        write_file(f.app / "catalogues" / "glulx_games.json", content);
        EXPECT_THROW(f.store().load("glulx"), CatalogFormatError) << content;
    }
}

TEST(CatalogStore, AMissingCatalogueIsAFileError) {
    Folders f;
    const CatalogStore store = f.store();
    EXPECT_EQ(error_text<IoError>([&] { store.load("glulx"); }),
              "The catalogue file " + (f.app / "catalogues" / "glulx_games.json").string() + " does not exist.");
    // A folder of that name exists but cannot be read as a file, so the message differs from the
    // one for a missing file.
    fs::create_directories(f.app / "catalogues" / "tads_games.json");
    EXPECT_THAT(error_text<IoError>([&] { store.load("tads"); }), HasSubstr("could not be read"));
}

TEST(CatalogStore, FallsBackToTheOlderZMachineCatalogueOnlyWhenNoZcodeFileExists) {
    Folders f;
    // The values are arrays of description, author and address; further elements are ignored. Two
    // elements are too few and a plain string is no array, which leaves four of six. The number
    // 1998 becomes text.
    write_file(f.app / "games.json", R"({
        " Zork-like ": ["A cave.", "Someone", "https://h.example/games/zl.z5", "ignored"],
        "Curses": ["Attic.", "Graham Nelson", ""],
        "Short": ["only", "two"],
        "NotAList": "https://h.example/n.z5",
        "Anchorhead": [1998, null, "https://h.example/anchor.z8?dl=1"],
        "curses": ["Second of the name.", "Another", "https://h.example/c2.z5"]
    })");
    const CatalogStore store = f.store();
    std::vector<CatalogGame> games = store.load("zcode");
    ASSERT_EQ(games.size(), 4u);
    // By folded title alone: equal titles keep their file order whatever the author.
    EXPECT_EQ(games[0].title, " Zork-like ");
    // The title is kept untrimmed, and its leading space sorts before the letters.
    EXPECT_EQ(games[0].id, " Zork-like ");
    EXPECT_EQ(games[0].filename, "zl.z5");
    EXPECT_EQ(games[1].title, "Anchorhead");
    EXPECT_EQ(games[1].description, "1998");
    EXPECT_EQ(games[1].filename, "anchor.z8");
    EXPECT_EQ(games[2].title, "Curses");
    EXPECT_EQ(games[2].download_url, "");
    // Without an address the file name is made from the title.
    EXPECT_EQ(games[2].filename, "Curses.z5");
    EXPECT_EQ(games[2].author, "Graham Nelson");
    EXPECT_EQ(games[3].title, "curses");
    for (const CatalogGame& g : games) {
        EXPECT_EQ(g.format, "zcode");
        EXPECT_EQ(g.compatibility, "playable");
        EXPECT_EQ(g.package_type, "direct");
    }

    // The older file is the Z-machine's only, and only while no zcode_games.json exists.
    EXPECT_THROW(store.load("glulx"), IoError);
    // The format name is compared with its case, so "ZCODE" does not reach the older file.
    EXPECT_THROW(store.load("ZCODE"), IoError);
    write_file(f.app / "catalogues" / "zcode_games.json", catalogue({entry("New")}));
    EXPECT_THAT(titles(store.load("zcode")), ElementsAre("New/Unknown author/zcode"));

    fs::remove(f.app / "catalogues" / "zcode_games.json");
    // With only the older file left, its wrong shape is reported; once that file is gone too, the
    // error is about a missing file.
    write_file(f.app / "games.json", "[\"not an object\"]");
    EXPECT_THROW(store.load("zcode"), CatalogFormatError);
    fs::remove(f.app / "games.json");
    EXPECT_THROW(store.load("zcode"), IoError);
}

TEST(CatalogStore, ARepeatedKeyKeepsItsFirstPlaceAndTakesItsLastValueInSmallAndLargeObjects) {
    // Large objects find their keys through an index: the rule must not change with the size.
    for (int fillers : {0, 20}) {
        // Adds the filler count to a failure message, since both sizes share the checks below.
        SCOPED_TRACE(fillers);
        Folders f;
        std::string text = R"({"Curses": ["First.", "A", "https://h.example/c1.z5"], "curses": ["Other.", "B", ""])";
        // Titles starting with G sort after both spellings of "curses", so the checks can use
        // indexes 0 and 1 at either size.
        for (int i = 0; i < fillers; ++i) text += ", \"G" + std::to_string(i) + "\": [\"\", \"\", \"\"]";
        text += R"(, "Curses": ["Last.", "C", "https://h.example/c2.z5"]})";
        write_file(f.app / "games.json", text);
        std::vector<CatalogGame> games = f.store().load("zcode");
        ASSERT_EQ(games.size(), static_cast<std::size_t>(2 + fillers));
        // By folded title, equal ones in file order.
        EXPECT_EQ(games[0].title, "Curses") << "in its first place, before the equal folded title";
        EXPECT_EQ(games[0].description, "Last.");
        EXPECT_EQ(games[0].filename, "c2.z5");
        EXPECT_EQ(games[1].title, "curses");
    }
}

TEST(CatalogStore, EveryCallSeesTheFilesAsTheyAreNow) {
    Folders f;
    const fs::path shipped = f.app / "catalogues" / "zcode_games.json";
    write_file(shipped, catalogue({entry("Aaaa")}));
    const CatalogStore store = f.store();
    EXPECT_THAT(titles(store.load("zcode")), ElementsAre("Aaaa/Unknown author/zcode"));
    EXPECT_EQ(store.search("aaaa").size(), 1u);

    // Same length, other content, written within the same clock tick.
    write_file(shipped, catalogue({entry("Bbbb")}));
    EXPECT_THAT(titles(store.load("zcode")), ElementsAre("Bbbb/Unknown author/zcode"));
    EXPECT_EQ(store.search("aaaa").size(), 0u);
    write_file(shipped, catalogue({entry("Bbbb"), entry("Cccc")}));
    EXPECT_EQ(store.search("cccc").size(), 1u);

    write_file(f.data / "zcode_games.json", catalogue({entry("Dddd")}));
    EXPECT_THAT(titles(store.load("zcode")), ElementsAre("Dddd/Unknown author/zcode"));
    // Removing the user copy uncovers the shipped file, which by now holds two games.
    fs::remove(f.data / "zcode_games.json");
    EXPECT_EQ(store.load("zcode").size(), 2u);
    // Loading reports the broken file, while a search passes over it and finds nothing.
    write_file(shipped, "{");
    EXPECT_THROW(store.load("zcode"), CatalogFormatError);
    EXPECT_TRUE(store.search("bbbb").empty());
}

// Once a file has been left alone long enough, an unchanged stamp stands for
// its bytes and the file is not read again; every change of the bytes still
// changes the stamp: written in place, replaced by renaming, or written in
// place with its old modification time put back.
TEST(CatalogStore, AChangeAfterTheFilesHaveSettledIsSeen) {
    Folders f;
    const fs::path in_place = f.app / "catalogues" / "zcode_games.json";
    const fs::path renamed = f.app / "catalogues" / "glulx_games.json";
    const fs::path backdated = f.app / "catalogues" / "tads_games.json";
    for (const fs::path& path : {in_place, renamed, backdated}) write_file(path, catalogue({entry("Aaaa")}));
    const fs::file_time_type written = fs::last_write_time(backdated);
    // The wait outlasts the settling time by 200 ms, so the first loads already take place with
    // files that have been left alone long enough.
    std::this_thread::sleep_for(platform::FileStamp::SETTLE_TIME + std::chrono::milliseconds(200));
    const CatalogStore store = f.store();
    for (const char* format : {"zcode", "glulx", "tads"}) {
        ASSERT_THAT(titles(store.load(format)), ElementsAre(std::string("Aaaa/Unknown author/") + format));
        // Settled and unchanged: the same parsed list again.
        EXPECT_EQ(store.load(format).data(), store.load(format).data()) << format;
    }

    // The replacement titles have the length of "Aaaa", so the file size gives nothing away.
    write_file(in_place, catalogue({entry("Bbbb")}));
    write_file_atomic(renamed, catalogue({entry("Cccc")}));
    write_file(backdated, catalogue({entry("Dddd")}));
    // With size and modification time as before, the change has to show in some other part of the
    // stamp.
    fs::last_write_time(backdated, written);
    EXPECT_THAT(titles(store.load("zcode")), ElementsAre("Bbbb/Unknown author/zcode"));
    EXPECT_THAT(titles(store.load("glulx")), ElementsAre("Cccc/Unknown author/glulx"));
    EXPECT_THAT(titles(store.load("tads")), ElementsAre("Dddd/Unknown author/tads"));
    EXPECT_EQ(store.search("dddd").size(), 1u);
}

TEST(CatalogStore, AUserCopyThatCannotBeReadGivesWayToAShippedCopyThatCan) {
    struct Case {
        const char* what;
        std::string user_copy;
        std::optional<std::string> shipped;  // the per-format file
        std::optional<std::string> older;    // games.json
        std::vector<std::string> titles;     // when it loads
        std::string problem;                 // the user copy's, when the shipped one served
        std::string error;                   // else the format error thrown
    };
    Folders f;
    const std::string user_not_json =
        "The catalogue file " + (f.data / "zcode_games.json").string() + " is not valid UTF-8 JSON text.";
    const std::string older_catalogue = R"({"Curses": ["Attic.", "Graham Nelson", "https://h.example/c.z5"]})";
    // If the shipped copy fails too, or there is none, the error thrown is the user copy's. In the
    // fourth row the older catalogue would read, yet it is not tried, because a per-format file
    // exists. One bad entry does not make the user copy unreadable, so no fallback happens there.
    const Case cases[] = {
        {"a user copy that reads", catalogue({entry("Updated")}), catalogue({entry("Shipped")}), {}, {"Updated"}, "", ""},
        {"a user copy cut short", "{", catalogue({entry("Shipped")}), {}, {"Shipped"}, user_not_json, ""},
        {"a user copy with one bad entry", catalogue({entry("A"), "{\"title\": \"No address\"}"}), {},
         older_catalogue, {"A"}, "", ""},
        {"a shipped copy that fails too", "{", "[1", older_catalogue, {}, "", user_not_json},
        {"nothing shipped", "{", {}, {}, {}, "", user_not_json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folders serve all rows, so the files of the row before must go first; fs::remove
        // does nothing for a missing file.
        for (const fs::path& p : {f.data / "zcode_games.json", f.app / "catalogues" / "zcode_games.json", f.app / "games.json"})
            fs::remove(p);
        write_file(f.data / "zcode_games.json", c.user_copy);
        if (c.shipped) write_file(f.app / "catalogues" / "zcode_games.json", *c.shipped);
        if (c.older) write_file(f.app / "games.json", *c.older);
        const CatalogStore store = f.store();
        if (!c.error.empty()) {
            EXPECT_EQ(error_text<CatalogFormatError>([&] { store.load_with_fallback("zcode"); }), c.error);
            continue;
        }
        const CatalogListing listing = store.load_with_fallback("zcode");
        std::vector<std::string> got;
        for (const CatalogGame& g : listing.games) got.push_back(g.title);
        EXPECT_EQ(got, c.titles);
        EXPECT_EQ(listing.user_copy_problem.value_or(""), c.problem);
    }
}

TEST(CatalogStore, AnEntryThatIsNoGameIsLeftOutAndNamedAndTheOthersStay) {
    Folders f;
    write_file(f.app / "catalogues" / "zcode_games.json", catalogue({entry("Shipped")}));
    const fs::path user_copy = f.data / "zcode_games.json";
    write_file(user_copy, catalogue({entry("Anchorhead"), R"({"title": "No Address"})", "42", entry("Bronze")}));
    const CatalogStore store = f.store();
    // Positions count from 1, so the bad ones among the four are 2 and 3. The entry with a title
    // is named by it and the number by its JSON text, each followed by its own reason.
    const std::string named =
        "2 entries of the catalogue file " + user_copy.string() +
        " could not be read and were left out; the other games are there. Entry 2 (\"No Address\"): " + MISSING +
        " Entry 3 (42): A catalogue game is not described by an object.";

    const CatalogListing listing = store.load_with_fallback("zcode");
    std::vector<std::string> listed;
    for (const CatalogGame& g : listing.games) listed.push_back(g.title);
    EXPECT_EQ(listed, (std::vector<std::string>{"Anchorhead", "Bronze"})) << "the user's copy, not the shipped one";
    // The file as a whole could be read, so this is not a user copy problem; the skipped entries
    // are reported separately.
    EXPECT_FALSE(listing.user_copy_problem);
    EXPECT_EQ(listing.entries_left_out.value_or(""), named);

    const CatalogSearchReport report = store.search_with_report("bronze");
    ASSERT_EQ(report.games.size(), 1u);
    EXPECT_EQ(report.games[0].title, "Bronze");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(report.problems[0].entries_left_out);
    EXPECT_FALSE(report.problems[0].shipped_copy_used);
    EXPECT_EQ(report.problems[0].reason, named);

    // Many bad entries: the first ten are named, the rest counted.
    std::vector<std::string> entries = {entry("Kept")};
    // The kept game is entry 1, so the bad ones are 2 to 13. The ten that are named are 2 to 11,
    // which is why 11 is found, 12 is not, and 2 more are counted.
    for (int i = 0; i < 12; ++i) entries.push_back("null");
    write_file(user_copy, catalogue(entries));
    const std::string many = store.load_with_fallback("zcode").entries_left_out.value_or("");
    EXPECT_EQ(many.rfind("12 entries of the catalogue file", 0), 0u) << many;
    EXPECT_NE(many.find("Entry 11 (null)"), std::string::npos) << many;
    EXPECT_EQ(many.find("Entry 12 (null)"), std::string::npos) << many;
    EXPECT_TRUE(many.ends_with(" And 2 more.")) << many;
}

// ---------------------------------------------------------------- search

struct SearchFolders : Folders {
    // The data is arranged around overlaps. "Shared" and "SHARED" have ids and addresses that
    // differ in case alone, so they are listed as one game; the twins agree in title and author
    // but not in id or address, so all three stay. "Ghost Cat" would match "cat" but is hidden.
    SearchFolders() {
        write_file(app / "catalogues" / "zcode_games.json",
                   catalogue({
                       R"({"id": "cata", "title": "Catacombs", "author": "Ann Archer", "description": "Below the city.",
                           "url": "https://h.example/zcode/ccc.z5"})",
                       R"({"id": "harbour", "title": "Harbour Lights", "author": "Bo", "description": "A Straße by the sea.",
                           "url": "https://h.example/secretword/hl.z8", "format": "zcode"})",
                       R"({"id": "pack", "title": "Packed", "author": "Cy", "description": "Two games.",
                           "url": "https://h.example/p.zip", "package_type": "zip",
                           "playable_files": ["inner/lantern.z5"], "package_files": ["manual-onlyhere.pdf"]})",
                       R"({"id": "Shared", "title": "Shared Game", "author": "Di", "description": "In two lists.",
                           "url": "https://H.example/shared.z5"})",
                       R"({"id": "twin", "title": "Twin", "author": "Same", "description": "Same title and author.",
                           "url": "https://h.example/twin.z5"})",
                       R"({"id": "ghost", "title": "Ghost Cat", "description": "cat", "url": "https://h.example/g.z5",
                           "compatibility": "hidden"})",
                   }));
        write_file(app / "catalogues" / "glulx_games.json",
                   catalogue({
                       R"({"id": "SHARED", "title": "Shared Game, Glulx copy", "author": "Di",
                           "description": "In two lists.", "url": "https://h.example/SHARED.z5", "format": "glulx"})",
                       R"({"id": "twin-g", "title": "TWIN", "author": "same", "url": "https://h.example/twin.ulx"})",
                       R"({"id": "cat-g", "title": "Concatenation", "author": "Ed", "url": "https://h.example/cc.ulx"})",
                   }));
        write_file(app / "catalogues" / "tads_games.json",
                   catalogue({R"({"id": "twin-t", "title": "twin", "author": "SAME", "url": "https://h.example/twin.t3"})"}));
    }
};

std::vector<std::string> ids(const std::vector<CatalogGame>& games) {
    std::vector<std::string> out;
    for (const CatalogGame& g : games) out.push_back(g.id);
    return out;
}

TEST(CatalogSearch, MatchesEveryWordInsideTheSearchedFieldsAfterCaseFolding) {
    SearchFolders f;
    const CatalogStore store = f.store();
    // Words may match in different fields and inside longer words: "CAT below" finds cat in the
    // title and below in the description, and "cat" also finds Concatenation. "ccc.z5" matches the
    // file name and "lantern" a playable member. A query without words finds nothing, not
    // everything.
    struct Case {
        const char* query;
        std::vector<std::string> ids;
    } cases[] = {
        {"   \t ", {}},
        {"", {}},
        {"cat", {"cata", "cat-g"}},
        {"CAT below", {"cata"}},
        {"cat nowhere", {}},
        {"STRASSE", {"harbour"}},
        {"archer", {"cata"}},
        {"ccc.z5", {"cata"}},
        {"lantern", {"pack"}},
        // Not searched: the address, the id, the format and package-only members.
        {"secretword", {}},
        {"harbour lights", {"harbour"}},
        {"zcode", {}},
        {"onlyhere", {}},
        {"ghost", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ids(store.search(c.query)), c.ids) << "query: " << c.query;
}

TEST(CatalogSearch, OrdersByTitleAuthorAndFormatAndListsAGameOnceFromTheFirstCatalogue) {
    SearchFolders f;
    const CatalogStore store = f.store();
    std::vector<CatalogGame> twins = store.search("twin");
    // Title and author are equal when folded, so the format decides: glulx, tads, zcode.
    EXPECT_THAT(titles(twins), ElementsAre("TWIN/same/glulx", "twin/SAME/tads", "Twin/Same/zcode"));

    std::vector<CatalogGame> shared = store.search("two lists");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].title, "Shared Game");
    EXPECT_EQ(shared[0].format, "zcode");

    // Which copy of the shared game stays depends on the order of the formats given, here glulx
    // before zcode; the default order kept the zcode one.
    std::vector<CatalogGame> glulx_first = store.search("two lists", {"glulx", "zcode"});
    ASSERT_EQ(glulx_first.size(), 1u);
    EXPECT_EQ(glulx_first[0].format, "glulx");
    EXPECT_EQ(ids(store.search("twin", {"zcode"})), std::vector<std::string>{"twin"});
}

TEST(CatalogSearch, PassesOverCataloguesThatCannotBeRead) {
    SearchFolders f;
    fs::remove(f.app / "catalogues" / "glulx_games.json");
    // The shipped tads file still holds a twin, but a plain search does not turn to it while the
    // user copy is broken.
    write_file(f.data / "tads_games.json", "{\"games\": [{\"title\": \"cut short\"");
    const CatalogStore store = f.store();
    EXPECT_THROW(store.load("glulx"), IoError);
    EXPECT_THROW(store.load("tads"), CatalogFormatError);
    EXPECT_THAT(titles(store.search("twin")), ElementsAre("Twin/Same/zcode"));
    // A format name without a catalogue is passed over like a missing file.
    EXPECT_EQ(ids(store.search("cat", {"glulx", "nonsense", "zcode"})), (std::vector<std::string>{"cata"}));
}

// ---------------------------------------------------------------- update

// A store whose update addresses point at a local server.
struct UpdateFixture {
    Folders folders;
    LocalServer local;
    // Atomic because the server's handlers run on other threads than the test.
    std::atomic<int> requests{0};

    void sources(const std::string& json_text) { write_file(folders.app / "catalogues" / "catalog_sources.json", json_text); }
    void serve(const std::string& path, std::function<void(httplib::Response&)> reply) {
        // The handler keeps its own copy of `reply` but points back to this fixture for the count,
        // so it is of use only while the fixture lives.
        local.server().Get(path, [this, reply](const httplib::Request&, httplib::Response& res) {
            ++requests;
            reply(res);
        });
    }
    // The address is padded with spaces on purpose, so updates through it also need trimming to
    // work. Tests start the server first and then ask for its address.
    void point_zcode_at(const std::string& path) { sources("{\"zcode\": \"  " + local.url(path) + "  \"}"); }
    fs::path user_copy() const { return folders.data / "zcode_games.json"; }
};

TEST(CatalogUpdate, StoresTheWholeDocumentAsReceivedAndCountsEveryEntry) {
    UpdateFixture fx;
    fx.serve("/zcode.json", [](httplib::Response& res) {
        res.set_content(
            "{\"version\":2,\"games\":[{\"id\":\"a\",\"title\":\"Älva\",\"url\":\"https://h.example/a.z5\",\"extra\":{}},"
            "\"note\",{\"title\":\"Hidden\",\"url\":\"https://h.example/h.z5\",\"compatibility\":\"hidden\"},"
            "{\"title\":\"Blank\",\"url\":\"https://h.example/b.z5\",\"tags\":[],\"n\":1.5,\"esc\":\"q\\\"\\n\"}],"
            "\"published\":null}",
            "application/json");
    });
    fx.local.start();
    fx.point_zcode_at("/zcode.json");
    // A longer leftover would show through at the end of the new file if it were overwritten
    // without being cut off first.
    write_file(fx.user_copy().string() + ".part", "left over from a failed write, and longer than the new file will be");
    CatalogStore store = fx.folders.store();

    // Counts the three objects, the hidden one included, but not the string "note".
    EXPECT_EQ(store.update("zcode"), 3u);
    // The document is laid out anew with an indent of two spaces, but members keep their order,
    // unknown ones and the stray string stay, empty lists and objects remain on one line, and "Ä"
    // is not escaped.
    EXPECT_EQ(read_file(fx.user_copy()), R"({
  "version": 2,
  "games": [
    {
      "id": "a",
      "title": "Älva",
      "url": "https://h.example/a.z5",
      "extra": {}
    },
    "note",
    {
      "title": "Hidden",
      "url": "https://h.example/h.z5",
      "compatibility": "hidden"
    },
    {
      "title": "Blank",
      "url": "https://h.example/b.z5",
      "tags": [],
      "n": 1.5,
      "esc": "q\"\n"
    }
  ],
  "published": null
})");
    EXPECT_FALSE(fs::exists(fx.user_copy().string() + ".part"));
    // Loading applies its own rules to the stored file: the hidden game and the string vanish, and
    // "Älva" sorts after "Blank" by code point.
    EXPECT_THAT(titles(store.load("zcode")), ElementsAre("Blank/Unknown author/zcode", "Älva/Unknown author/zcode"));
}

TEST(CatalogUpdate, StoresABareArrayAsABareArray) {
    UpdateFixture fx;
    fx.serve("/list", [](httplib::Response& res) {
        // The byte order mark is accepted here and does not reach the stored file.
        res.set_content("\xEF\xBB\xBF[{\"title\": \"Solo\", \"url\": \"https://h.example/s.z5\"}]", "application/json");
    });
    fx.local.start();
    fx.point_zcode_at("/list");

    EXPECT_EQ(fx.folders.store().update("zcode"), 1u);
    EXPECT_EQ(read_file(fx.user_copy()), "[\n  {\n    \"title\": \"Solo\",\n    \"url\": \"https://h.example/s.z5\"\n  }\n]");
}

// The address of the local server is known only at run time, so the table holds {url} and the real
// one is put in here.
std::string text_message(const std::string& message, const std::string& url) {
    return text::replace_all(message, "{url}", url);
}

struct FailureCase {
    const char* name;
    std::function<void(httplib::Response&)> reply;  // empty: the route stalls or redirects (see the test)
    std::string message;                            // "{url}" stands for the address
    enum Kind { Network, Format } kind;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CatalogUpdateFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CatalogUpdateFailure, LeavesTheUserCopyAsItWas) {
    const FailureCase& c = GetParam();
    UpdateFixture fx;
    const std::string path = "/" + std::string(c.name);
    if (c.reply) {
        fx.serve(path, c.reply);
    } else if (std::string(c.name) == "stalled") {
        // Holds the request open until the fixture releases it, so the client is connected but
        // receives no bytes.
        fx.local.server().Get(path, [&](const httplib::Request&, httplib::Response& res) {
            fx.local.wait_for_release();
            res.set_content("[]", "application/json");
        });
    } else {
        fx.local.server().Get(path, [](const httplib::Request&, httplib::Response& res) {
            // Redirects from http to another scheme, which must be refused rather than followed.
            res.set_redirect("file:///etc/passwd");
        });
    }
    fx.local.start();
    fx.point_zcode_at(path);
    const std::string before = catalogue({entry("Mine")});
    // An existing copy is put in place first: a failed update must leave its bytes alone.
    write_file(fx.user_copy(), before);
    http::Options quick;
    // Keeps the stalled case short and has to agree with "for 1 second" in its message.
    quick.idle_timeout = std::chrono::seconds(1);
    CatalogStore store = fx.folders.store(quick);

    std::string message = text_message(c.message, fx.local.url(path));
    if (c.kind == FailureCase::Network) {
        EXPECT_EQ(error_text<http::NetworkError>([&] { store.update("zcode"); }), message);
    } else {
        EXPECT_EQ(error_text<CatalogFormatError>([&] { store.update("zcode"); }), message);
    }
    EXPECT_EQ(read_file(fx.user_copy()), before);
    EXPECT_FALSE(fs::exists(fx.user_copy().string() + ".part"));
}

// Updating is stricter than loading. A document without a "games" member loads as an empty list,
// but an update refuses it, as it does one without objects. One unusable object refuses the whole
// download, where loading would leave out just that entry.
INSTANTIATE_TEST_SUITE_P(
    Replies, CatalogUpdateFailure,
    ::testing::Values(
        FailureCase{"not_found", [](httplib::Response& res) { res.status = 404; },
                    "The server answered 404 Not Found for {url}.", FailureCase::Network},
        FailureCase{"server_error",
                    [](httplib::Response& res) {
                        // The body is a usable catalogue, so the status alone makes this fail.
                        res.status = 500;
                        res.set_content("[" + entry("A") + "]", "application/json");
                    },
                    "The server answered 500 Internal Server Error for {url}.", FailureCase::Network},
        FailureCase{"stalled", nullptr, "The server of {url} sent nothing for 1 second, so the transfer was stopped.",
                    FailureCase::Network},
        FailureCase{"redirect_to_file", nullptr,
                    "The address {url} redirects to an address that is neither http nor https, which is not followed.",
                    FailureCase::Network},
        FailureCase{"html_page",
                    [](httplib::Response& res) { res.set_content("<html>Moved</html>", "text/html"); },
                    "The downloaded catalogue is not valid UTF-8 JSON text.", FailureCase::Format},
        FailureCase{"not_utf8",
                    [](httplib::Response& res) {
                        res.set_content("[{\"title\": \"Caf\xE9\", \"url\": \"https://h.example/c.z5\"}]",
                                        "application/json");
                    },
                    "The downloaded catalogue is not valid UTF-8 JSON text.", FailureCase::Format},
        FailureCase{"games_not_a_list",
                    [](httplib::Response& res) { res.set_content("{\"games\": {}}", "application/json"); },
                    "The downloaded catalogue has no games list.", FailureCase::Format},
        FailureCase{"no_games_member",
                    [](httplib::Response& res) { res.set_content("{\"version\": 1}", "application/json"); },
                    "The downloaded catalogue contains no usable games.", FailureCase::Format},
        FailureCase{"no_objects",
                    [](httplib::Response& res) { res.set_content("[1, \"two\", []]", "application/json"); },
                    "The downloaded catalogue contains no usable games.", FailureCase::Format},
        FailureCase{"one_bad_entry",
                    [](httplib::Response& res) {
                        // The address "?x" is only a query; it leaves an empty file name, hence
                        // the message about a missing address or filename.
                        res.set_content(catalogue({entry("Good"), "{\"title\": \"Bad\", \"url\": \"?x\"}"}),
                                        "application/json");
                    },
                    MISSING, FailureCase::Format}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogUpdate, NeedsAConfiguredAddressAndAsksNoServerWithoutOne) {
    // A missing member, null, blank or empty text and an address for another format all count as
    // not configured.
    for (const char* sources : {"{}", "{\"zcode\": null}", "{\"zcode\": \"  \\t \"}", "{\"zcode\": \"\"}",
                                "{\"glulx\": \"http://127.0.0.1:9/x\"}"}) {
        UpdateFixture fx;
        fx.serve("/x", [](httplib::Response& res) { res.set_content("[]", "application/json"); });
        fx.local.start();
        fx.sources(sources);
        EXPECT_EQ(error_text<CatalogFormatError>([&] { fx.folders.store().update("zcode"); }),
                  "No update address has been configured for the zcode catalogue.")
            << sources;
        EXPECT_EQ(fx.requests.load(), 0);
    }
    for (const char* sources : {"[\"https://h.example/z.json\"]", "not json"}) {
        UpdateFixture fx;
        fx.sources(sources);
        EXPECT_THROW(fx.folders.store().update("zcode"), CatalogFormatError) << sources;
    }
    // No address file exists at all, which is a file error and not a format error.
    UpdateFixture none;
    EXPECT_THROW(none.folders.store().update("zcode"), IoError);
}

TEST(CatalogUpdate, ChoosesTheAddressFileOnceWhenTheStoreIsBuilt) {
    UpdateFixture fx;
    fx.serve("/beside", [](httplib::Response& res) { res.set_content("[" + entry("Beside") + "]", "application/json"); });
    fx.serve("/folder", [](httplib::Response& res) { res.set_content("[" + entry("Folder") + "]", "application/json"); });
    fx.local.start();
    fx.sources("{\"zcode\": \"" + fx.local.url("/folder") + "\"}");

    // Built while only the file in "catalogues" exists; the later store finds the one directly in
    // the program folder as well and prefers it.
    CatalogStore early = fx.folders.store();
    write_file(fx.folders.app / "catalog_sources.json", "{\"zcode\": \"" + fx.local.url("/beside") + "\"}");
    CatalogStore late = fx.folders.store();
    EXPECT_EQ(early.sources_path, fx.folders.app / "catalogues" / "catalog_sources.json");
    EXPECT_EQ(late.sources_path, fx.folders.app / "catalog_sources.json");

    // `early` still uses the address file it chose when built. Both stores write to one user copy,
    // so each sees the other's update at its next load.
    early.update("zcode");
    EXPECT_EQ(late.load("zcode").at(0).title, "Folder") << "an update shows at once, in any store";
    late.update("zcode");
    EXPECT_EQ(early.load("zcode").at(0).title, "Beside");
}

TEST(CatalogUpdate, AFailedWriteIsAFileError) {
    UpdateFixture fx;
    fx.serve("/ok", [](httplib::Response& res) { res.set_content("[" + entry("A") + "]", "application/json"); });
    fx.local.start();
    fx.point_zcode_at("/ok");
    CatalogStore store = fx.folders.store();
    // A folder with something in it stands at the target path, so a file cannot be renamed over
    // it, and it must still be there afterwards.
    fs::create_directories(fx.user_copy() / "in-the-way");
    EXPECT_THROW(store.update("zcode"), IoError);
    EXPECT_TRUE(fs::is_directory(fx.user_copy() / "in-the-way"));
}

// ---------------------------------------------------------------- shipped

TEST(ShippedCatalogues, LoadAndOfferNoUpdateAddressThatDoesNotExist) {
    TempDir save;
    // Uses the catalogues in the build folder instead of made-up ones, with an empty save folder
    // so that no user copy hides them.
    CatalogStore store(QUILL_BINARY_DIR, save / "catalogues");
    ASSERT_EQ(store.sources_path, fs::path(QUILL_BINARY_DIR) / "catalogues" / "catalog_sources.json");
    for (const std::string& format : CATALOG_FORMATS) {
        ASSERT_EQ(store.path_for(format), fs::path(QUILL_BINARY_DIR) / "catalogues" / (format + "_games.json"));
        std::vector<CatalogGame> games = store.load(format);
        for (const CatalogGame& g : games) {
            EXPECT_EQ(g.format, format) << g.id;
            EXPECT_THAT(g.download_url, ::testing::StartsWith("https://www.ifarchive.org/if-archive/games/")) << g.id;
            EXPECT_NE(g.filename.find('.'), std::string::npos) << g.id;
        }
        // The shipped address file sets no address for these formats, so the update ends with a
        // format error instead of a download.
        EXPECT_EQ(error_text<CatalogFormatError>([&] { store.update(format); }),
                  "No update address has been configured for the " + format + " catalogue.");
    }
    // The loop above also passes for an empty list; this makes sure the zcode one has games.
    EXPECT_FALSE(store.load("zcode").empty());
}

}  // namespace
}  // namespace quill
