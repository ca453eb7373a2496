/*
 * Exercises a project folder on disk through its whole life: checking the name, creating, saving,
 * finding the root from a chosen path, and opening. The storage tests work in temporary folders,
 * prepare files by hand or through create_project, and then compare both the returned
 * CreatorProject and the bytes on disk. save_project updates the record it is given, so expected
 * metadata is built from the record after the save, never before. Expected roots are built on the
 * canonical temporary path, because the returned root has its symbolic links resolved.
 */
#include "creator_ui/inform/project_storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/home_override.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/regex.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::HomeOverride;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const char* const ENTER_NAME = "Enter a project name.";
const char* const DOT_NAMES = "The project name cannot be \".\" or \"..\", which every folder already has; choose "
                              "another name.";
// The refusal of a name holding these characters, each named.
std::string bad_characters(const std::string& named) {
    // The caller passes the characters already quoted and joined, so the joining with commas and
    // "or" is spelled out in each case and not worked out here.
    return "The project name cannot hold " + named + " in a folder name; choose another name.";
}
const char* const CHOOSE_PROJECT = "Choose an Inform project folder, story.ni, or .quill-project.json.";

// UTC only, with either no fraction of a second or exactly six digits.
const Regex TIME_FORM(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{6})?\+00:00)");
// The fixed 4 and the [89ab] are the version and variant digits of a random UUID.
const Regex UUID_FORM("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// Lists the .part files anywhere under the root. A save writes its text to such a file and then
// renames it over the target, so one that remains means the save did not finish.
std::vector<fs::path> part_files(const fs::path& root) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().extension() == ".part") found.push_back(entry.path());
    return found;
}

// Spells out the exact bytes of the metadata file: key order, two-space indent and final line end.
// Values go in without escaping, so this suits only records whose texts hold no quotation marks,
// backslashes or control characters.
std::string expected_metadata(const CreatorProject& p) {
    return "{\n"
           "  \"format_version\": " + std::to_string(p.format_version) + ",\n"
           "  \"title\": \"" + p.title + "\",\n"
           "  \"author\": \"" + p.author + "\",\n"
           "  \"created\": \"" + p.created + "\",\n"
           "  \"modified\": \"" + p.modified + "\",\n"
           "  \"authoring_mode\": \"" + p.authoring_mode + "\",\n"
           "  \"release_version\": \"" + p.release_version + "\",\n"
           "  \"release_description\": \"" + p.release_description + "\",\n"
           "  \"project_type\": \"" + p.project_type + "\",\n"
           "  \"output_format\": \"" + p.output_format + "\"\n"
           "}\n";
}

// Compares field by field so that a failure shows which field differs. A field added to the record
// needs a line here, or the round trips will not cover it.
void expect_same_record(const CreatorProject& a, const CreatorProject& b) {
    EXPECT_EQ(a.root, b.root);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.author, b.author);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.format_version, b.format_version);
    EXPECT_EQ(a.created, b.created);
    EXPECT_EQ(a.modified, b.modified);
    EXPECT_EQ(a.authoring_mode, b.authoring_mode);
    EXPECT_EQ(a.release_version, b.release_version);
    EXPECT_EQ(a.release_description, b.release_description);
    EXPECT_EQ(a.project_type, b.project_type);
    EXPECT_EQ(a.output_format, b.output_format);
}

TEST(ProjectName, IsTrimmedOrRefused) {
    struct Case {
        std::string name;
        std::string result;  // the valid name, or the message
        bool valid;
    };
    // Outer white space is trimmed by Unicode rules: \xE2\x80\x83 is an em space, and a name made
    // only of such characters counts as empty. The message names each bad character once, in order
    // of first appearance, so "a|b:c|d*" lists "|", ":" and "*" although "|" occurs twice.
    const std::vector<Case> cases = {
        {"  Old Tale \t", "Old Tale", true},
        {"Tale.", "Tale.", true},
        {"Caf\xC3\xA9 \xE2\x80\x94 Night", "Caf\xC3\xA9 \xE2\x80\x94 Night", true},
        {"tab\x01inside", "tab\x01inside", true},  // control characters are not tested
        {"", ENTER_NAME, false},
        {" \t\xE2\x80\x83 ", ENTER_NAME, false},
        {".", DOT_NAMES, false},
        {" .. ", DOT_NAMES, false},
        {"Act 1: Dawn", bad_characters("\":\""), false},
        {"Why?", bad_characters("\"?\""), false},
        {"The \"Quote\"", bad_characters("\"\"\""), false},
        {"Tom/Jerry", bad_characters("\"/\""), false},
        {"a\\b", bad_characters("\"\\\""), false},
        {"<tale>", bad_characters("\"<\" or \">\""), false},
        {"a|b:c|d*", bad_characters("\"|\", \":\" or \"*\""), false},
        {"star*", bad_characters("\"*\""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.valid) {
            EXPECT_EQ(validate_project_name(c.name), c.result);
        } else {
            // The exception is caught by hand so that its text can be compared, not just its type.
            try {
                validate_project_name(c.name);
                ADD_FAILURE() << "accepted";
            } catch (const ValueError& e) {
                EXPECT_EQ(std::string(e.what()), c.result);
            }
        }
    }
}

TEST(InitialSource, WritesAQuotedTitleLineThatInformAccepts) {
    EXPECT_EQ(initial_source("Old Tale", "Ann"),
              "\"Old Tale\" by \"Ann\"\n"
              "\n"
              "The Starting Room is a room.\n"
              "The description of Starting Room is \"This is where the story begins.\".\n");

    struct Case {
        std::string title, author, first_line;
    };
    // In Inform text a double quote would end the title and a square bracket would open a
    // substitution, so they become single quotes and round brackets. An author of white space only
    // drops the "by" part, but any other author is written with its outer spaces kept.
    const std::vector<Case> cases = {
        {"Old Tale", "", "\"Old Tale\""},
        {"Old Tale", " \t ", "\"Old Tale\""},
        {"Old Tale", "J. R. Smith", "\"Old Tale\" by \"J. R. Smith\""},
        {"Old Tale", "Ann \"Nan\" Lee", "\"Old Tale\" by \"Ann 'Nan' Lee\""},
        {"Old Tale", "  Zo\xC3\xAB  ", "\"Old Tale\" by \"  Zo\xC3\xAB  \""},
        {"The [Lost] Key", "", "\"The (Lost) Key\""},
        {"Say \"When\"", "[Anon]", "\"Say 'When'\" by \"(Anon)\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " / " + c.author);
        std::string text = initial_source(c.title, c.author);
        // Only the title line is compared; the rest was checked in full above.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line);
    }
}

TEST(ProjectStorage, CreateSaveOpenRoundTrip) {
    TempDir tmp;
    // The spaces around both texts test where trimming happens: the record holds them trimmed.
    CreatorProject project = create_project(tmp.path(), "  Caf\xC3\xA9 Tale  ", "  Zo\xC3\xAB  ");

    const fs::path root = fs::canonical(tmp.path()) / "Caf\xC3\xA9 Tale.inform";
    EXPECT_EQ(project.root, root);
    EXPECT_EQ(project.title, "Caf\xC3\xA9 Tale");
    EXPECT_EQ(project.author, "Zo\xC3\xAB");
    // The source is made from the author as typed, so its title line keeps the spaces that the
    // record drops.
    EXPECT_EQ(project.source, initial_source("Caf\xC3\xA9 Tale", "  Zo\xC3\xAB  "));
    EXPECT_EQ(project.format_version, 1);
    EXPECT_TRUE(TIME_FORM.fullmatch(project.created)) << project.created;
    EXPECT_TRUE(TIME_FORM.fullmatch(project.modified)) << project.modified;

    const std::string uuid = read_file(root / "uuid.txt");
    EXPECT_TRUE(UUID_FORM.fullmatch(uuid)) << uuid;
    EXPECT_TRUE(fs::is_directory(root / "Build"));
    EXPECT_TRUE(fs::is_empty(root / "Build"));
    EXPECT_EQ(read_file(root / "Source" / "story.ni"), project.source);
    // Accented letters are written as themselves, not escaped.
    EXPECT_EQ(read_file(root / ".quill-project.json"), expected_metadata(project));
    EXPECT_TRUE(part_files(root).empty());

    // Edit, lose both folders, save again.
    project.source = "\"Caf\xC3\xA9 Tale\"\n\nThe Cellar is a room.\n";
    project.authoring_mode = "Advanced";
    project.release_version = "2.0";
    project.release_description = "A short night.";
    project.output_format = "z8";
    // With both folders gone, the save below has to create them again before it can write the
    // story.
    fs::remove_all(root / "Build");
    fs::remove_all(root / "Source");
    // Copied first, because the save works on this same record and could otherwise change both
    // sides of the comparison.
    const std::string created = project.created;
    save_project(project);
    EXPECT_EQ(project.created, created);
    EXPECT_TRUE(fs::is_directory(root / "Build"));
    EXPECT_EQ(read_file(root / "Source" / "story.ni"), project.source);
    EXPECT_EQ(read_file(root / ".quill-project.json"), expected_metadata(project));
    // The project keeps its identity: saving leaves the uuid file as creation wrote it.
    EXPECT_EQ(read_file(root / "uuid.txt"), uuid);
    EXPECT_TRUE(part_files(root).empty());

    // The folder, its story and its metadata file all lead to the same project, and the record
    // read back equals the one saved.
    for (const fs::path& chosen : {root, root / "Source" / "story.ni", root / ".quill-project.json"}) {
        SCOPED_TRACE(chosen.string());
        expect_same_record(open_project(chosen), project);
    }
}

TEST(ProjectStorage, CreateUsesAnEmptyFolderAndRefusesAFullOne) {
    TempDir tmp;
    // A folder that exists but holds nothing is taken over instead of refused.
    fs::create_directories(tmp / "Empty.inform");
    CreatorProject project = create_project(tmp.path(), "Empty");
    EXPECT_EQ(project.root, fs::canonical(tmp.path()) / "Empty.inform");
    EXPECT_TRUE(fs::is_regular_file(project.source_path()));

    write_file(tmp / "Full.inform" / "notes.txt", "mine");
    try {
        create_project(tmp.path(), "Full");
        ADD_FAILURE() << "a non-empty folder was used";
    } catch (const AlreadyExistsError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A non-empty folder already exists at " + (fs::canonical(tmp.path()) / "Full.inform").string());
    }
    // The refusal must come before anything is written, so the author's own file is still the only
    // entry.
    std::vector<fs::path> entries(fs::directory_iterator(tmp / "Full.inform"), fs::directory_iterator());
    EXPECT_EQ(entries, std::vector<fs::path>{tmp / "Full.inform" / "notes.txt"});

    // A refused name touches nothing.
    EXPECT_THROW(create_project(tmp / "never", "  "), ValueError);
    // The name is checked before any folder is made; otherwise the missing parent would now exist.
    EXPECT_FALSE(fs::exists(tmp / "never"));
}

TEST(ProjectStorage, LocateProjectTurnsAChoiceIntoTheRoot) {
    TempDir tmp;
    // Resolved once here, so that the expected roots compare equal even where the temporary folder
    // is itself reached through a link.
    const fs::path base = fs::canonical(tmp.path());
    write_file(base / "Tale.inform" / "Source" / "story.ni", "x");
    write_file(base / "Tale.inform" / "quill-project.json", "{}");
    write_file(base / "Tale.inform" / "notes.txt", "x");
    write_file(base / "New.inform" / ".quill-project.json", "{}");
    write_file(base / "Odd.inform" / "SOURCE" / "Story.NI", "x");
    write_file(base / "Odd.inform" / "QUILL-Project.JSON", "{}");
    write_file(base / "loose" / "story.ni", "x");
    fs::create_directory_symlink(base / "Tale.inform", base / "link");
    // Makes "~" stand for the base folder until the end of the test, which the "~/Tale.inform"
    // case needs.
    HomeOverride home(base);

    struct Case {
        fs::path chosen;
        std::optional<fs::path> root;  // nothing: refused
    };
    // A file is accepted only by its name and, for a story, its parent folder: loose/story.ni does
    // not lie in a Source folder, and notes.txt is neither kind of file. A path that does not
    // exist comes back as it is, since locating a project does not require it to be there. Links
    // and ".." are resolved, so the choice under link gives the root in Tale.inform.
    const std::vector<Case> cases = {
        {base / "Tale.inform", base / "Tale.inform"},
        {base / "Tale.inform/", base / "Tale.inform"},
        {base / "Tale.inform" / "Source" / "story.ni", base / "Tale.inform"},
        {base / "Tale.inform" / "Source" / ".." / "Source" / "story.ni", base / "Tale.inform"},
        {base / "Tale.inform" / "quill-project.json", base / "Tale.inform"},
        {base / "New.inform" / ".quill-project.json", base / "New.inform"},
        {base / "Odd.inform" / "SOURCE" / "Story.NI", base / "Odd.inform"},
        {base / "Odd.inform" / "QUILL-Project.JSON", base / "Odd.inform"},
        {base / "link" / "Source" / "story.ni", base / "Tale.inform"},
        {"~/Tale.inform", base / "Tale.inform"},
        {base / "missing" / "folder", base / "missing" / "folder"},
        {base / "loose" / "story.ni", std::nullopt},
        {base / "Tale.inform" / "notes.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        if (c.root) {
            EXPECT_EQ(locate_project(c.chosen), *c.root);
        } else {
            try {
                locate_project(c.chosen);
                ADD_FAILURE() << "accepted";
            } catch (const ValueError& e) {
                EXPECT_EQ(std::string(e.what()), CHOOSE_PROJECT);
            }
        }
    }
}

TEST(ProjectStorage, OpenFindsSourceStoryAndMetadataInAnyLetterCase) {
    TempDir tmp;
    const fs::path root = fs::canonical(tmp.path()) / "Odd.inform";
    write_file(root / "source" / "STORY.NI", "The Hall is a room.\n");
    write_file(root / "Quill-Project.json", R"({"title": "Odd One", "author": "Kim"})");

    // Each choice must end at the same root and then find all three names again from there,
    // whatever their letter case.
    for (const fs::path& chosen : {root, root / "source" / "STORY.NI", root / "Quill-Project.json"}) {
        SCOPED_TRACE(chosen.string());
        CreatorProject project = open_project(chosen);
        EXPECT_EQ(project.root, root);
        EXPECT_EQ(project.source, "The Hall is a room.\n");
        EXPECT_EQ(project.title, "Odd One");
        EXPECT_EQ(project.author, "Kim");
    }

    // Once the exact names exist (as the first save writes them), they win.
    write_file(root / "Source" / "story.ni", "The Yard is a room.\n");
    write_file(root / ".quill-project.json", R"({"title": "Saved"})");
    // The choice names the old spelling, yet the exact spelling is read: the choice only settles
    // the root, and the files are then looked up from it.
    CreatorProject project = open_project(root / "source" / "STORY.NI");
    EXPECT_EQ(project.source, "The Yard is a room.\n");
    EXPECT_EQ(project.title, "Saved");
}

// Inform warns about any file it does not know in a project folder, and with
// some sources then fails outright, so the record lives in a dot-file; a
// project written under the old name still opens and moves on its next save.
TEST(ProjectStorage, AnOldProjectFileIsReadThenMovedOnSave) {
    TempDir tmp;
    const fs::path root = fs::canonical(tmp.path()) / "Old.inform";
    write_file(root / "Source" / "story.ni", "The Hall is a room.\n");
    write_file(root / "quill-project.json", R"({"title": "Old One", "author": "Kim", "output_format": "z8"})");

    // The old file is chosen directly, so this also covers finding the root from the old name.
    CreatorProject project = open_project(root / "quill-project.json");
    EXPECT_EQ(project.title, "Old One");
    EXPECT_EQ(project.output_format, "z8");
    EXPECT_FALSE(fs::exists(root / ".quill-project.json"));  // opening writes nothing

    save_project(project);
    // The save writes the new file and removes the old one, which leaves a single record in the
    // folder.
    EXPECT_FALSE(fs::exists(root / "quill-project.json"));
    EXPECT_EQ(read_file(root / ".quill-project.json"), expected_metadata(project));
    expect_same_record(open_project(root), project);

    // Where both exist the new file is the record.
    write_file(root / "quill-project.json", R"({"title": "Stale"})");
    EXPECT_EQ(open_project(root).title, "Old One");
}

TEST(ProjectStorage, OpenWithoutMetadataGivesTheDefaults) {
    TempDir tmp;
    const fs::path root = fs::canonical(tmp.path()) / "Old Tale.inform";
    // Has three kinds of line end: \r\n, a lone \r and \n. Each is read as a single \n, so the
    // first does not turn into a blank line.
    write_file(root / "Source" / "story.ni", "One\r\nTwo\rThree\n");

    CreatorProject project = open_project(root);
    // Without a title the folder's whole name serves, with its .inform ending.
    EXPECT_EQ(project.title, "Old Tale.inform");
    EXPECT_EQ(project.author, "");
    EXPECT_EQ(project.source, "One\nTwo\nThree\n");
    EXPECT_EQ(project.format_version, 1);
    EXPECT_EQ(project.created, "");
    EXPECT_EQ(project.modified, "");
    EXPECT_EQ(project.authoring_mode, "Beginner");
    EXPECT_EQ(project.release_version, "1.0");
    EXPECT_EQ(project.release_description, "");
    EXPECT_EQ(project.project_type, "parser");
    EXPECT_EQ(project.output_format, "glulx");
    EXPECT_FALSE(fs::exists(root / ".quill-project.json"));

    save_project(project);
    // Saving does not make up a creation time that was never recorded; only the modified time is
    // filled in.
    EXPECT_EQ(project.created, "");
    EXPECT_TRUE(TIME_FORM.fullmatch(project.modified));
    EXPECT_EQ(read_file(root / ".quill-project.json"), expected_metadata(project));
}

TEST(ProjectStorage, OpenReadsMetadataValues) {
    struct Case {
        std::string metadata;
        std::string title, author, release_version, created;
        int format_version;
    };
    // Empty values of any JSON type (an empty string, null, 0, false, [] or {}) count as missing:
    // the title falls back to the folder name and the author to nothing. Other numbers become
    // text, so 12 gives "12" and 2 gives "2". A numeric format version is cut toward zero, 1.9 to
    // 1 and -2.5 to -2, and a string is accepted if it holds a whole number, spaces aside, as " 7
    // " does. Unknown keys such as "other" are ignored.
    const std::vector<Case> cases = {
        {R"({"title": "", "author": "Kim"})", "Tale.inform", "Kim", "1.0", "", 1},
        {R"({"title": null, "author": null, "format_version": 1.9})", "Tale.inform", "", "1.0", "", 1},
        {R"({"title": 0, "author": false, "format_version": " 7 "})", "Tale.inform", "", "1.0", "", 7},
        {R"({"title": [], "author": {}, "format_version": -2.5})", "Tale.inform", "", "1.0", "", -2},
        {R"({"title": 12, "release_version": 2, "created": null, "format_version": 3})", "12", "", "2", "", 3},
        {R"({"title": "\u00c9t\u00e9", "release_version": 1.0, "created": "then", "other": 5})", "\xC3\x89t\xC3\xA9", "",
         "1.0", "then", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metadata);
        // A new folder for each case, so no metadata carries over from the one before.
        TempDir tmp;
        const fs::path root = tmp / "Tale.inform";
        write_file(root / "Source" / "story.ni", "");
        write_file(root / ".quill-project.json", c.metadata);
        CreatorProject project = open_project(root);
        EXPECT_EQ(project.title, c.title);
        EXPECT_EQ(project.author, c.author);
        EXPECT_EQ(project.release_version, c.release_version);
        EXPECT_EQ(project.created, c.created);
        EXPECT_EQ(project.format_version, c.format_version);
    }
}

TEST(ProjectStorage, OpenRefusesWhatItCannotRead) {
    struct Case {
        std::string story;  // bytes of Source/story.ni
        std::optional<std::string> metadata;
        std::string message_start;
    };
    const std::string meta_refused = "The project file ";
    // A format version is stricter than a title: null is refused instead of taking the default,
    // and the string "1.5" is refused although the number 1.9 is accepted above. 1e300 is a valid
    // JSON number but fits no int. In the last case \xC3 opens a two-byte UTF-8 character that "("
    // cannot complete, so the story is refused, with no metadata present.
    const std::vector<Case> cases = {
        {"x", "\xEF\xBB\xBF{\"title\": \"T\"}", meta_refused},
        {"x", "{\"title\": ", meta_refused},
        {"x", "[\"title\"]", meta_refused},
        {"x", "{\"title\": \"\xFF\"}", meta_refused},
        {"x", R"({"format_version": null})", meta_refused},
        {"x", R"({"format_version": "1.5"})", meta_refused},
        {"x", R"({"format_version": [1]})", meta_refused},
        {"x", R"({"format_version": 1e300})", meta_refused},
        {"ok \xC3(", std::nullopt, "The story file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metadata.value_or(c.story));
        TempDir tmp;
        const fs::path root = tmp / "Tale.inform";
        write_file(root / "Source" / "story.ni", c.story);
        if (c.metadata) write_file(root / ".quill-project.json", *c.metadata);
        try {
            open_project(root);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            // rfind with position 0 can match only at the start, so this tests the beginning of
            // the message; the part after it depends on the path and the cause.
            EXPECT_EQ(std::string(e.what()).rfind(c.message_start, 0), 0u) << e.what();
        }
    }
    TempDir tmp;
    // One message is checked in full, with its path and cause, as the table above looks only at
    // how each one starts.
    const std::string bom_message =
        "The project file " + (tmp / "T.inform" / ".quill-project.json").string() +
        " could not be read: it begins with a byte-order mark.";
    write_file(tmp / "T.inform" / "Source" / "story.ni", "x");
    write_file(tmp / "T.inform" / ".quill-project.json", "\xEF\xBB\xBF{}");
    try {
        open_project(tmp / "T.inform");
        ADD_FAILURE() << "opened";
    } catch (const ValueError& e) {
        EXPECT_EQ(std::string(e.what()), bom_message);
    }

    // No story: a folder without one, or nothing at all at the path.
    const fs::path base = fs::canonical(tmp.path());
    write_file(base / "Bare.inform" / ".quill-project.json", "{}");
    // Writing a file below story.ni makes story.ni itself a folder, which does not count as a
    // story.
    write_file(base / "Dir.inform" / "Source" / "story.ni" / "inner", "x");
    // The missing path is accepted by locate_project, so it is open_project that reports it, in
    // the same words as a folder without a story.
    for (const fs::path& root : {base / "Bare.inform", base / "Dir.inform", base / "missing"}) {
        SCOPED_TRACE(root.string());
        try {
            open_project(root);
            ADD_FAILURE() << "opened";
        } catch (const NotFoundError& e) {
            EXPECT_EQ(std::string(e.what()), "No Source/story.ni was found in " + root.string());
        }
    }
}

TEST(ProjectStorage, AFailedSaveKeepsTheNewTextInItsPartFile) {
    // The two files a save writes, each blocked in turn.
    enum class Blocked { Story, Metadata };
    for (Blocked blocked : {Blocked::Story, Blocked::Metadata}) {
        SCOPED_TRACE(blocked == Blocked::Story ? "story" : "metadata");
        TempDir tmp;
        CreatorProject project = create_project(tmp.path(), "Tale");
        const fs::path root = project.root;
        // Read before the failing save, to show afterwards that the metadata file was left alone.
        const std::string old_metadata = read_file(project.metadata_path());

        // A folder in the target's place cannot be replaced by a rename.
        const fs::path target = blocked == Blocked::Story ? project.source_path() : project.metadata_path();
        fs::remove(target);
        // The folder must hold something, as a rename may replace an empty one.
        write_file(target / "blocker", "x");

        project.source = "The Attic is a room.\n";
        project.title = "Renamed";
        EXPECT_THROW(save_project(project), IoError);
        EXPECT_TRUE(TIME_FORM.fullmatch(project.modified));
        // The story is written before the metadata. If the story fails, the metadata is not begun,
        // so the old record stays in place and has no part file.
        if (blocked == Blocked::Story) {
            EXPECT_EQ(read_file(root / "Source" / "story.ni.part"), project.source);
            EXPECT_FALSE(fs::exists(root / ".quill-project.json.part"));
            EXPECT_EQ(read_file(project.metadata_path()), old_metadata);
        } else {
            // Here the story had already been replaced when the metadata failed. The new metadata
            // waits in its part file and matches the record in memory.
            EXPECT_EQ(read_file(project.source_path()), project.source);
            EXPECT_EQ(read_file(root / ".quill-project.json.part"), expected_metadata(project));
        }

        // Once the obstacle is gone, the same record can be saved again. The retry uses up the
        // leftover part file, and the project opens with the new text and title.
        fs::remove_all(target);
        save_project(project);
        EXPECT_TRUE(part_files(root).empty());
        expect_same_record(open_project(root), project);
    }
}

}  // namespace
}  // namespace quill::creator_ui
