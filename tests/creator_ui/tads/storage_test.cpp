// The TADS project folder: create, save and open in temporary folders, the
// project file's exact bytes, the name and folder rules, what opening makes
// of odd project files, and failed saves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

#include "creator_ui/tads/build_diagnostics.h"
#include "creator_ui/tads/kitchen_sink.h"
#include "creator_ui/tads/source.h"
#include "creator_ui/tads/storage.h"
#include "platform/process.h"
#include "support/home_override.h"
#include "support/shared_tools.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui::tads {
namespace {
namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Compared as a whole text, so a change of wording in the code under test must be made here too.
// It is the default refusal in the name cases below.
const std::string DOT_NAMES = "The project name cannot be \".\" or \"..\", which every folder already has; choose "
                              "another name.";

// The message of what f throws; nothing when it returns.
std::optional<std::string> failure_of(const std::function<void()>& f) {
    try {
        // A type that does not derive from std::exception passes through here and fails the
        // running test instead of becoming a message.
        f();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// Folders are listed as well as files, with paths relative to the given folder, such as
// "Build/obj". The set hides the iterator's order, which the standard leaves open.
std::set<std::string> entries_below(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// The file's bytes with the two time stamps put as fixed words.
std::string with_fixed_times(std::string bytes, const TadsProject& p) {
    // The order of the pairs matters when both stamps are equal: the first pass then rewrites the
    // first match in the file and the second pass the one that is left.
    for (auto [value, word] : {std::pair{p.created, "CREATED"}, std::pair{p.modified, "MODIFIED"}}) {
        // The search text takes in the end of the key and the opening quote, so a stamp is matched
        // as a whole member value and not as a piece of some longer text.
        const std::string from = "\": \"" + value + "\"";
        auto at = bytes.find(from);
        if (at != std::string::npos) bytes.replace(at, from.size(), std::string("\": \"") + word + "\"");
    }
    return bytes;
}

// Everything a program writes on its standard output; its exit code in code.
std::string output_of(const std::vector<std::string>& argv, int& code, const fs::path& folder = {}) {
    // Standard error is merged in so that a failed program's complaint appears in the text the
    // tests print. Null input gives a child that reads its input an end of file instead of a wait.
    platform::ProcessOptions options;
    options.working_folder = folder;
    options.merge_stderr = true;
    options.stdin_from_null = true;
    platform::Process child(argv, options);
    std::string out;
    while (auto chunk = child.read_stdout()) out += *chunk;
    // Waiting comes after the output is read to its end. A child that fills the pipe while nobody
    // reads would block and never exit.
    code = child.wait();
    return out;
}

TEST(TadsStorage, NewProjectFileIsExactAndOpensEqual) {
    TempDir dir;
    // The name has a letter outside ASCII and the author has outer blanks and a line break, so the
    // fixture also fixes how those are written to the file.
    TadsProject made = create_tads_project(dir.path(), "Zoë", "  Ann\nLee  ");
    // The temporary folder may be reached through a symbolic link, so the expected root is built
    // from the resolved path.
    EXPECT_EQ(made.root, fs::canonical(dir.path()) / "Zoë.tads3");
    const std::string bytes = read_file(made.metadata_path());
    EXPECT_EQ(with_fixed_times(bytes, made),
              read_file(std::string(QUILL_FIXTURES_DIR) + "/tads/new_project.json"));
    // The comparison is exact in both directions: a missing Build folder fails it, and so does a
    // leftover such as a ".part" file.
    EXPECT_EQ(entries_below(made.root),
              (std::set<std::string>{"quill-tads-project.json", "story.t", "makefile.t3m", "Build", "Build/obj",
                                     "Build/sym"}));
    // The texts are generated again from the returned project, so that object must hold the same
    // values as the ones written to disk.
    EXPECT_EQ(read_file(made.source_path()), generate_source(made));
    EXPECT_EQ(read_file(made.makefile_path()), generate_makefile(made));
    EXPECT_EQ(open_tads_project(made.root), made);

    // The layout is the common one of JSON writers, not a private one.
    int code = -1;
    // Python loads the file and writes it again with an indent of two, members in the order read
    // and letters such as "ë" unescaped. Equal bytes therefore check spacing, nesting, escapes and
    // the final line feed together.
    const std::string python = output_of(
        {"python3", "-c",
         "import json, sys\n"
         "data = json.load(open(sys.argv[1], encoding='utf-8'))\n"
         "sys.stdout.write(json.dumps(data, indent=2, ensure_ascii=False) + '\\n')\n",
         made.metadata_path().string()},
        code);
    ASSERT_EQ(code, 0) << python;
    EXPECT_EQ(python, bytes);
}

TEST(TadsStorage, SavedProjectOpensEqualFieldByField) {
    TempDir dir;
    TadsProject p = kitchen_sink();
    // This folder does not exist yet; the save has to make it.
    p.root = fs::canonical(dir.path()) / "Kitchen.tads3";
    // Exits in an order no sorting gives.
    p.rooms[0].exits = TextMap{{"west", "hall"}, {"east", "study"}, {"down", "cellar"}};
    save_tads_project(p);
    const TadsProject read = open_tads_project(p.root);
    EXPECT_EQ(read, p);
    // An assertion that stops the test, because the loop below reads rooms[0].
    ASSERT_FALSE(read.rooms.empty());
    std::vector<std::string> order;
    for (const auto& [direction, room] : read.rooms[0].exits) order.push_back(direction);
    // The directions are compared as a list, which checks their order whatever the equality of
    // TextMap makes of it. A map sorted by key would give down, east, west.
    EXPECT_EQ(order, (std::vector<std::string>{"west", "east", "down"}));

    // Carriage returns before the line feeds open the same.
    std::string crlf;
    // Line feeds inside JSON texts are escaped, so this changes the line ends of the layout and no
    // value.
    for (char c : read_file(p.metadata_path())) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    write_file(p.metadata_path(), crlf);
    EXPECT_EQ(open_tads_project(p.root), p);
}

TEST(TadsStorage, NamesAreTrimmedOrRefusedAlikeByValidateAndCreate) {
    // One name and what must become of it: a title means it is accepted and trimmed to that, no
    // title means it is refused with the given message.
    struct Case {
        std::string name;
        std::optional<std::string> title;  // nothing: refused
        std::string refusal = DOT_NAMES;
    };
    // The dots are refused as exact names after trimming: " .. " fails like "..", while "..." and
    // ".hidden" pass. The no-break space and the control characters 1C and 1F are trimmed like
    // ordinary blanks, and blanks inside a name stay.
    std::vector<Case> cases = {
        {"  Cave  ", "Cave"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"Inner  blanks", "Inner  blanks"},
        {"\u00A0\x1C" "Nbsp\x1F ", "Nbsp"},
        {".", std::nullopt},
        {"..", std::nullopt},
        {" .. ", std::nullopt},
    };
    // Nine characters in three places each give 27 refused names, so a check of just the start or
    // the end of a name would be caught.
    for (char c : std::string("<>:\"/\\|?*")) {
        const std::string ch(1, c);
        for (const std::string& name : {ch + "ab", "a" + ch + "b", "ab" + ch})
            cases.push_back({name, std::nullopt,
                             "The project name cannot hold \"" + ch + "\" in a folder name; choose another name."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("name [" + c.name + "]");
        if (c.title) {
            EXPECT_EQ(validate_name(c.name), *c.title);
            TempDir dir;
            const TadsProject p = create_tads_project(dir.path(), c.name);
            EXPECT_EQ(p.title, *c.title);
            // The folder name is the trimmed title plus the ending, so the title "..." gives
            // "....tads3".
            EXPECT_EQ(p.root.filename(), *c.title + ".tads3");
            EXPECT_TRUE(is_tads_project(p.root));
        } else {
            EXPECT_EQ(failure_of([&] { validate_name(c.name); }), c.refusal);
            TempDir dir;
            EXPECT_EQ(failure_of([&] { create_tads_project(dir.path(), c.name); }), c.refusal);
            // A refused name must be noticed before anything is made on disk.
            EXPECT_TRUE(fs::is_empty(dir.path()));
        }
    }
    // Names that trim to nothing get a message of their own, not the one about dots.
    for (const std::string blank : {"", "   ", "\t\n", "\u00A0"}) {
        EXPECT_EQ(failure_of([&] { validate_name(blank); }), "Enter a project name.");
        TempDir dir;
        EXPECT_EQ(failure_of([&] { create_tads_project(dir.path(), blank); }), "Enter a project name.");
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(TadsStorage, CreateTakesEmptyOrMissingFoldersOnly) {
    TempDir dir;
    const fs::path base = fs::canonical(dir.path());

    fs::create_directories(base / "Empty.tads3");
    EXPECT_TRUE(is_tads_project(create_tads_project(base, "Empty").root));

    // A single hidden file is enough to make the folder count as non-empty.
    write_file(base / "Hidden.tads3" / ".keep", "x");
    EXPECT_EQ(failure_of([&] { create_tads_project(base, "Hidden"); }),
              "A non-empty folder already exists at " + (base / "Hidden.tads3").string());
    // The refusal must leave the existing folder as it was, with no project files added beside
    // ".keep".
    EXPECT_EQ(entries_below(base / "Hidden.tads3"), std::set<std::string>{".keep"});

    // Neither "no" nor "such" exists here, so creating a project also makes the missing parents.
    const TadsProject deep = create_tads_project(base / "no" / "such", "Deep");
    EXPECT_EQ(deep.root, base / "no" / "such" / "Deep.tads3");
    EXPECT_TRUE(is_tads_project(deep.root));

    // While this object lives, "~" stands for base/home. Create and open must both expand it the
    // same way.
    testing_support::HomeOverride home(base / "home");
    const TadsProject homed = create_tads_project("~/stories", "Home", "Ann");
    EXPECT_EQ(homed.root, base / "home" / "stories" / "Home.tads3");
    EXPECT_EQ(open_tads_project("~/stories/Home.tads3").author, "Ann");
}

// A folder whose path is n bytes long, made of folders of at most 200 bytes.
fs::path folder_of_length(const fs::path& base, std::size_t n) {
    fs::path p = base;
    while (p.string().size() < n) {
        const std::size_t remaining = n - p.string().size();
        // Never leave a single byte, which would be a bare separator.
        const std::size_t take = remaining <= 201 ? remaining - 1 : (remaining - 201 >= 2 ? 200 : 100);
        p /= std::string(take, 'd');
    }
    return p;
}

TEST(TadsStorage, AFailedCreateLeavesNothingBehind) {
    // The path is so long that "story.t" and "makefile.t3m" fit below the
    // system's limit and the project file's ".part" sibling does not.
    TempDir dir;
    const fs::path base = fs::canonical(dir.path());
    const std::size_t limit = 4095;
    // The 24 is a separator plus the 23 bytes of "quill-tads-project.json", the 1 is the separator
    // before "Long.tads3", and 4 bytes stay spare. The parent gets 4095 - 24 - 1 - 10 - 4 = 4056
    // bytes and the root 4067. The makefile path then has 4080, the project file 4091 and its
    // ".part" sibling 4096, one too many.
    const fs::path parent = folder_of_length(base, limit - 24 - 1 - std::string("Long.tads3").size() - 4);
    const fs::path root = parent / "Long.tads3";
    // These two assertions guard the arithmetic: if a file is renamed, the test stops here instead
    // of failing for some other reason.
    ASSERT_LE((root / "makefile.t3m").string().size(), limit);
    ASSERT_GT((root / "quill-tads-project.json.part").string().size(), limit);

    const auto failure = failure_of([&] { create_tads_project(parent, "Long"); });
    ASSERT_TRUE(failure);
    // The message names the project file itself, although it is the longer ".part" path that
    // cannot be made.
    EXPECT_TRUE(failure->starts_with("The file " + (root / "quill-tads-project.json").string())) << *failure;
    EXPECT_FALSE(fs::exists(root));

    // A folder that was there, empty, stays, empty.
    fs::create_directory(root);
    EXPECT_TRUE(failure_of([&] { create_tads_project(parent, "Long"); }));
    // The clean-up has to tell a folder it made from one it found: the files written into it go,
    // the folder itself stays.
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(TadsStorage, OpenReadsWhatTheProjectFileHolds) {
    const std::string room = R"({"identifier": "hall", "name": "Hall"})";
    // A case with an error needs no check. A case without one must have it, because the loop calls
    // check unasked and an empty std::function throws.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> error;  // a part of the message
        std::function<void(const TadsProject&)> check = {};
    };
    const std::vector<Case> cases = {
        {"byte-order mark", "\xEF\xBB\xBF{}", "it begins with a byte-order mark."},
        {"not UTF-8", "{\"title\": \"\xFF\"}", "it is not UTF-8 text."},
        {"broken JSON", "{\"title\": ", "it is not valid JSON."},
        {"array at the top", "[]", "it does not hold a JSON object."},
        {"unknown record key", R"({"rooms": [{"identifier": "a", "name": "A", "colour": "red"}]})",
         "TadsRoom", nullptr},
        {"missing required field", R"({"doors": [{"identifier": "d", "name": "D"}]})", "TadsDoor", nullptr},
        {"field of another type", R"({"objects": [{"identifier": "o", "name": "O", "portable": "yes"}]})",
         "portable", nullptr},
        {"rooms as a text", R"({"rooms": "hall"})", "its member \"rooms\" is not a list.", nullptr},
        {"verbs as null", R"({"verbs": null})", "its member \"verbs\" is not a list.", nullptr},
        {"format_version null", R"({"format_version": null})", "format_version", nullptr},
        {"format_version x", R"({"format_version": "x"})", "format_version", nullptr},
        {"only a title", R"({"title": "Rain"})", std::nullopt,
         [](const TadsProject& p) {
             EXPECT_EQ(p.title, "Rain");
             EXPECT_EQ(p.author, "");
             // With no rooms the start room falls back to this name; the cases below that hold the
             // room "hall" and name no start get "hall".
             EXPECT_EQ(p.start_room, "startingRoom");
             // An absent version opens as 9. Present values are converted, true to 1, "7" to 7 and
             // 2.9 cut to 2, while null and "x" are refused.
             EXPECT_EQ(p.format_version, 9);
             EXPECT_EQ(p.created, "");
             EXPECT_EQ(p.modified, "");
             EXPECT_TRUE(p.rooms.empty() && p.objects.empty() && p.endings.empty());
         }},
        {"non-objects skipped", "{\"rooms\": [1, \"x\", null, " + room + ", []]}", std::nullopt,
         [](const TadsProject& p) {
             // Of the five list entries only the object becomes a room. An entry that is not an
             // object is dropped, whereas an object with an unknown key is an error.
             ASSERT_EQ(p.rooms.size(), 1u);
             EXPECT_EQ(p.rooms[0].description, "An undescribed room.");
             EXPECT_EQ(p.start_room, "hall");
         }},
        {"format_version true", R"({"format_version": true})", std::nullopt,
         [](const TadsProject& p) { EXPECT_EQ(p.format_version, 1); }},
        {"format_version text", R"({"format_version": "7"})", std::nullopt,
         [](const TadsProject& p) { EXPECT_EQ(p.format_version, 7); }},
        {"format_version fraction", R"({"format_version": 2.9})", std::nullopt,
         [](const TadsProject& p) { EXPECT_EQ(p.format_version, 2); }},
        {"absent title", "{}", std::nullopt, [](const TadsProject& p) { EXPECT_EQ(p.title, "My Story"); }},
        {"empty title and start room", "{\"title\": \"\", \"start_room\": \"\", \"rooms\": [" + room + "]}",
         std::nullopt,
         [](const TadsProject& p) {
             // An empty title is treated like an absent one.
             EXPECT_EQ(p.title, "My Story");
             EXPECT_EQ(p.start_room, "hall");
         }},
        {"gamebook type and non-text values",
         R"({"project_type": "gamebook", "title": 5, "author": true, "start_room": 7, "created": [1]})",
         std::nullopt,
         [](const TadsProject& p) {
             // Values that are not texts are taken over in their JSON spelling, so the list [1]
             // becomes "[1]". The portable field above is stricter and refuses a text.
             EXPECT_EQ(p.title, "5");
             EXPECT_EQ(p.author, "true");
             EXPECT_EQ(p.start_room, "7");
             EXPECT_EQ(p.created, "[1]");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path folder = fs::canonical(dir.path()) / "My Story.tads3";
        const fs::path file = folder / "quill-tads-project.json";
        write_file(file, c.bytes);
        std::optional<TadsProject> opened;
        // The result is stored from inside the lambda, so it stays empty when opening throws and
        // is read only in the branch without an error.
        const auto failure = failure_of([&] { opened = open_tads_project(folder); });
        if (c.error) {
            ASSERT_TRUE(failure);
            EXPECT_NE(failure->find(*c.error), std::string::npos) << *failure;
            EXPECT_TRUE(failure->starts_with("The project file " + file.string())) << *failure;
        } else {
            ASSERT_FALSE(failure) << *failure;
            EXPECT_EQ(opened->root, folder);
            c.check(*opened);
        }
        // Checked for both outcomes: opening must not rewrite, repair or upgrade the file.
        EXPECT_EQ(read_file(file), c.bytes);
    }
}

TEST(TadsStorage, FilesOpenTheirFolderWhileOnlyTheFolderIsAProject) {
    TempDir dir;
    const TadsProject p = create_tads_project(dir.path(), "Rain");
    EXPECT_EQ(open_tads_project(p.source_path()).root, p.root);
    EXPECT_EQ(open_tads_project(p.metadata_path()).root, p.root);
    EXPECT_TRUE(is_tads_project(p.root));
    EXPECT_FALSE(is_tads_project(p.source_path()));
    EXPECT_FALSE(is_tads_project(p.metadata_path()));
    // The folder that contains a project folder is not itself a project; there is no search
    // downwards.
    EXPECT_FALSE(is_tads_project(dir.path()));

    // The folder still holds "Rain.tads3"; it is empty only in the sense that no project file lies
    // directly in it.
    const fs::path empty = fs::canonical(dir.path());
    EXPECT_EQ(failure_of([&] { open_tads_project(empty); }), "No quill-tads-project.json was found in " + empty.string());
    // A folder in place of the project file is no project.
    fs::create_directories(empty / "Odd" / "quill-tads-project.json");
    EXPECT_FALSE(is_tads_project(empty / "Odd"));
    EXPECT_TRUE(failure_of([&] { open_tads_project(empty / "Odd"); }));
}

TEST(TadsStorage, MakefileHasEightLinesAndTheSafeOutputName) {
    // Only text is generated, so "/p" need not exist. The "!" of the title becomes "_" in the
    // output name while the blank stays.
    const std::string makefile = generate_makefile(TadsProject("/p", "My Story!"));
    EXPECT_EQ(makefile,
              "-DLANGUAGE=en_us\n"
              "-DMESSAGESTYLE=neu\n"
              "-Fo \"Build/obj\"\n"
              "-Fy \"Build/sym\"\n"
              "-o \"Build/My Story_.t3\"\n"
              "-lib system\n"
              "-lib adv3/adv3\n"
              "-source \"story\"\n");
}

TEST(TadsStorage, AFailedSaveIsASentenceAndKeepsTheProjectFile) {
    // The two cases stop the save at different points: at the source text, and at the sibling
    // through which the project file is written.
    struct Case {
        const char* blocked;  // made a folder before the save
        const char* named;    // the file the message names
    };
    for (const Case& c : {Case{"story.t", "story.t"}, Case{"quill-tads-project.json.part", "quill-tads-project.json"}}) {
        SCOPED_TRACE(c.blocked);
        TempDir dir;
        TadsProject p = create_tads_project(dir.path(), "Rain");
        const std::string before = read_file(p.metadata_path());
        // No ".part" file is there after a successful create, and fs::remove then just returns
        // false.
        fs::remove(p.root / c.blocked);
        // A folder with something in it can neither be opened for writing nor be replaced by a
        // renamed file, so the write is sure to fail.
        fs::create_directories(p.root / c.blocked / "inner");
        // With a new title, a project file written in spite of the failure would differ from the
        // bytes kept above.
        p.title = "Changed";
        const auto failure = failure_of([&] { save_tads_project(p); });
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->starts_with("The file " + (p.root / c.named).string() + " could not be written: "))
            << *failure;
        EXPECT_TRUE(failure->ends_with(".")) << *failure;
        EXPECT_EQ(read_file(p.metadata_path()), before);
    }
}

// A time stamp with its fraction written out, so that texts sort as times.
std::string sortable(std::string stamp) {
    // The offset starts at the last "+", so "12:00:05+00:00" becomes "12:00:05.000000+00:00".
    // Stamps with a fraction or without a "+" come back unchanged. Comparing the texts as times
    // needs the same offset on both sides.
    const auto offset = stamp.rfind('+');
    if (offset != std::string::npos && stamp.find('.') == std::string::npos) stamp.insert(offset, ".000000");
    return stamp;
}

TEST(TadsStorage, SavesRenewModifiedAndOpeningRenewsNothing) {
    TempDir dir;
    TadsProject p = create_tads_project(dir.path(), "Rain");
    // Equal stamps are allowed for a new project, but the save below must move the modified stamp
    // strictly forward.
    EXPECT_GE(sortable(p.modified), sortable(p.created));
    const std::string first = p.modified;
    // The save writes the new stamp back into p, which is why p is not const and can be compared
    // with the opened project.
    save_tads_project(p);
    EXPECT_GT(sortable(p.modified), sortable(first));
    const std::string bytes = read_file(p.metadata_path());
    const TadsProject opened = open_tads_project(p.root);
    EXPECT_EQ(opened.modified, p.modified);
    EXPECT_EQ(opened.created, p.created);
    EXPECT_EQ(read_file(p.metadata_path()), bytes);
}

// With the real TADS 3 compiler of the shared tools.
TEST(TadsStorage, KitchenSinkFolderCompilesCleanly) {
    const auto tads3 = testing_support::shared_tool("tads3");
    // Without the compiler the test is skipped, not failed.
    if (!tads3) GTEST_SKIP() << testing_support::shared_tool_missing("tads3");
    const std::string compiler = (*tads3 / "bin" / "t3make").string();
    TempDir dir;
    TadsProject p = kitchen_sink();
    // The blank in the folder name takes a path with blanks through the save and the compiler run.
    p.root = fs::canonical(dir.path()) / "Kitchen Sink.tads3";
    save_tads_project(p);
    int code = -1;
    // The makefile names its files and folders relative to the project, so the compiler has to run
    // in the project's root. The -a option makes it build everything anew.
    const std::string out = output_of({compiler, "-a", "-f", "makefile.t3m"}, code, p.root);
    EXPECT_EQ(code, 0) << out;
    // An exit code of 0 is not enough: the parser must also find no diagnostics in the output,
    // which holds standard error as well.
    EXPECT_TRUE(parse_t3make_output(out).empty()) << out;
    EXPECT_TRUE(fs::is_regular_file(p.output_path())) << out;
}

}  // namespace
}  // namespace quill::creator_ui::tads
