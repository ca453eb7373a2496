/*
 * Runs the HTML export into temporary folders and inspects what lands on disk: the page, the story
 * data, the read-me, an optional stylesheet copy and the zip beside the release folder. The title
 * and version, passed through safe_name, decide the folder name, so the tests can predict paths
 * such as Cave-1.0. Python is run as an independent check of the embedded JSON, so python3 must be
 * available. The refusal tests put an earlier release in place first and then check that the
 * failed export left it alone.
 */
#include "creator_ui/gamebook/export_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "creator_ui/gamebook/storage.h"
#include "platform/process.h"
#include "support/temp_dir.h"
#include "support/zip_tools.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path FIXTURE = fs::path(QUILL_FIXTURES_DIR) / "gamebook";

// A small sound book: one passage that ends the story.
GamebookProject small_book(const fs::path& root, std::string title = "Cave") {
    // No version is given, yet the exports land in Cave-1.0, so the tests built on this book rely
    // on the default version being 1.0.
    GamebookProject book{.root = root.string(), .title = std::move(title), .start_passage = "a"};
    book.passages = {{.id = "a", .title = "Only", .text = "Here.", .ending = "end"}};
    return book;
}

// Returns the line below the one where the marker first appears. A missing marker yields a
// readable text instead of an exception, so the comparison fails with the reason in its message.
std::string line_after(const std::string& page, const std::string& marker) {
    const std::size_t at = page.find(marker);
    if (at == std::string::npos) return "(no " + marker + ")";
    const std::size_t start = page.find('\n', at) + 1;
    return page.substr(start, page.find('\n', start) - start);
}

TEST(GamebookExport, SafeNames) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"My Story!", "My-Story"},   {" Le Château ", "Le-Ch-teau"}, {"a__b..c", "a__b..c"}, {"--x--", "x"},
        {"?!*", "gamebook"},         {"Über", "ber"},                 {"東京", "gamebook"},   {"", "gamebook"},
        {"  \t ", "gamebook"},       {"1.0", "1.0"},                  {"a / b \\ c", "a-b-c"}, {"../up", "..-up"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(safe_name(value), expected) << "'" << value << "'";
}

TEST(GamebookExport, WritesThePageTheDataTheReadMeAndTheArchive) {
    TempDir dir;
    const GamebookProject project = open_gamebook(FIXTURE / "cave");
    const GamebookProject before = project;
    const fs::path out = dir / "Release";

    const fs::path index = build_html(project, out);

    const fs::path folder = out / "Cave-1.0";
    EXPECT_EQ(index, folder / "index.html");
    EXPECT_EQ(project, before) << "the project is only read";
    // Names in the spelling of their declarations; nothing of the project folder.
    EXPECT_EQ(read_file(folder / "story.json"), read_file(FIXTURE / "cave-release-story.json"));

    // The page's data line is what Python's json module writes on one line,
    // with the two replacements that keep the script element closed.
    const std::string page = read_file(index);
    const platform::RunResult python = platform::run(
        {"python3", "-c",
         "import json,sys\n"
         "data = json.load(open(sys.argv[1], encoding='utf-8'))\n"
         "line = json.dumps(data, ensure_ascii=False).replace('</', '<\\\\/').replace('<!--', '<\\\\u0021--')\n"
         "sys.stdout.buffer.write(line.encode('utf-8'))\n",
         (folder / "story.json").string()},
        {}, std::chrono::seconds(60));
    // Without a successful run there is no output worth comparing, so the test stops here.
    ASSERT_EQ(python.exit_code, 0) << python.std_err;
    EXPECT_EQ(line_after(page, "<script id=\"story-data\" type=\"application/json\">"), python.std_out);
    // Proves that the fixture really contains both sequences; otherwise the comparison above could
    // pass without either replacement being used.
    EXPECT_NE(python.std_out.find("<\\/script> and <\\u0021--<script>"), std::string::npos) << python.std_out;

    EXPECT_NE(page.find("<title>Cave</title>"), std::string::npos);
    EXPECT_NE(page.find("<p>Ann O&#x27;Hare &amp; &quot;Co&quot;</p>"), std::string::npos);
    // Escaping has to come before line breaks are turned into tags: the author's <b> must show as
    // text while the added <br> stays markup.
    EXPECT_NE(page.find("<p>A short cave.<br>With &lt;b&gt;three&lt;/b&gt; lines.<br>The end.</p>"),
              std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos) << "no stylesheet set, no link";

    EXPECT_EQ(testing_support::unzip_listing(folder.string() + ".zip"),
              (std::vector<std::string>{"Cave-1.0/", "Cave-1.0/README.txt", "Cave-1.0/index.html",
                                        "Cave-1.0/story.json"}));
    EXPECT_TRUE(testing_support::unzip_tests_clean(folder.string() + ".zip"));
    std::vector<std::string> kinds;
    for (const auto& row : testing_support::zipinfo_rows(folder.string() + ".zip"))
        kinds.push_back(row.mode.substr(0, 1) + " " + row.method + " " + row.name);
    // The first letter tells a folder from a file. In zipinfo's terms "stor" is uncompressed and
    // "defX" is deflate at maximum compression.
    EXPECT_EQ(kinds, (std::vector<std::string>{"d stor Cave-1.0/", "- defX Cave-1.0/README.txt",
                                               "- defX Cave-1.0/index.html", "- defX Cave-1.0/story.json"}));

    // A second export replaces the first whole.
    write_file(folder / "left-over.txt", "old");
    build_html(project, out);
    EXPECT_FALSE(fs::exists(folder / "left-over.txt"));
}

TEST(GamebookExport, ReadMe) {
    TempDir dir;
    GamebookProject book = small_book(dir.path(), "Café");
    book.author = "Zoë";
    book.version = "";
    book.description = "Not in the read-me.";
    build_html(book, dir / "out");
    // The folder name comes from safe_name: "Café" loses its last letter and the empty version
    // turns into "gamebook". The text keeps the real title, underlined by four signs for four
    // characters although UTF-8 needs five bytes, and the version line stays even when it has no
    // value.
    EXPECT_EQ(read_file(dir / "out" / "Caf-gamebook" / "README.txt"),
              "Café\n====\n\nBy Zoë\nVersion \n\nOpen index.html in a modern web browser.\n"
              "Progress is stored locally in the reader's browser when Save or Bookmark is used.\n");
    const std::string page = read_file(dir / "out" / "Caf-gamebook" / "index.html");
    EXPECT_NE(page.find("<h1>Café</h1>\n<p>Zoë</p>\n<p>Not in the read-me.</p>"), std::string::npos);
}

TEST(GamebookExport, Stylesheets) {
    const std::string advice = "\nClear it in Story settings or choose an existing CSS file.";
    TempDir dir;
    const fs::path root = dir / "project";
    write_file(root / "styles" / "calm.css", "body{color:teal}");
    // An old, fixed time lets the later check tell a preserved time from the moment of copying.
    fs::last_write_time(root / "styles" / "calm.css", testing_support::local_file_time(2020, 2, 3, 4, 5, 6));
    const fs::path loud = dir / "elsewhere" / "LOUD.CSS";
    write_file(loud, "body{color:red}");
    write_file(root / "notes.txt", "private");
    fs::create_directories(root / "folder.css");
    // The link has a CSS name but leads to a text file. Its refusal shows that the type is judged
    // on the file behind the link, while the message names the path as it was entered.
    fs::create_symlink(root / "notes.txt", root / "linked.css");
    const fs::path out = dir / "out";
    const fs::path folder = out / "Cave-1.0";

    struct Case {
        std::string value;
        std::string tag;     // the link line, empty for none
        std::string copied;  // the file copied into the release, empty for none
        std::string error;   // the refusal, empty when it exports
    };
    // Blank values mean no stylesheet. Web addresses are recognised in any letter case, linked
    // with & escaped and not copied. Other values are trimmed and taken as paths, relative ones
    // from the project root, and the file is copied next to the page under its bare name. A folder
    // counts as not found, whatever its extension.
    const std::vector<Case> cases{
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"HTTPS://example.org/a.css?x=1&y=2", "<link rel=\"stylesheet\" href=\"HTTPS://example.org/a.css?x=1&amp;y=2\">",
         "", ""},
        {"http://example.org/b.css", "<link rel=\"stylesheet\" href=\"http://example.org/b.css\">", "", ""},
        {"styles/calm.css", "<link rel=\"stylesheet\" href=\"calm.css\">", "calm.css", ""},
        {" styles/calm.css ", "<link rel=\"stylesheet\" href=\"calm.css\">", "calm.css", ""},
        {loud.string(), "<link rel=\"stylesheet\" href=\"LOUD.CSS\">", "LOUD.CSS", ""},
        {"missing.css", "", "", "The external stylesheet was not found: " + (root / "missing.css").string() + advice},
        {"folder.css", "", "", "The external stylesheet was not found: " + (root / "folder.css").string() + advice},
        {"notes.txt", "", "", "The external stylesheet must be a CSS file: " + (root / "notes.txt").string() + advice},
        {"linked.css", "", "", "The external stylesheet must be a CSS file: " + (root / "linked.css").string() + advice},
    };
    for (const Case& c : cases) {
        GamebookProject book = small_book(root);
        book.reader_settings.external_stylesheet = c.value;
        fs::remove_all(out);
        // This file serves both outcomes: a refused export must leave it in place, and a
        // successful one must remove it, which the exact list of names below confirms.
        write_file(folder / "earlier.txt", "an earlier release");
        if (!c.error.empty()) {
            try {
                build_html(book, out);
                ADD_FAILURE() << "'" << c.value << "' accepted";
            } catch (const ValueError& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
            EXPECT_TRUE(fs::exists(folder / "earlier.txt")) << "'" << c.value << "': refused before anything went";
            continue;
        }
        build_html(book, out);
        const std::string page = read_file(folder / "index.html");
        if (c.tag.empty()) {
            EXPECT_EQ(page.find("<link"), std::string::npos) << c.value;
        } else {
            // The link must come after the built-in style block, because later CSS rules win over
            // earlier ones of equal specificity.
            EXPECT_NE(page.find("</style>\n" + c.tag + "\n</head>"), std::string::npos) << c.value;
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // Directory iteration has no guaranteed order, so both lists are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{"README.txt", "index.html", "story.json"};
        if (!c.copied.empty()) expected.push_back(c.copied);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << "'" << c.value << "'";
    }

    // The copy keeps its time; the archive carries it.
    GamebookProject book = small_book(root);
    book.reader_settings.external_stylesheet = "styles/calm.css";
    build_html(book, out);
    EXPECT_EQ(fs::last_write_time(folder / "calm.css"), fs::last_write_time(root / "styles" / "calm.css"));
    EXPECT_EQ(read_file(folder / "calm.css"), "body{color:teal}");
    EXPECT_EQ(testing_support::unzip_listing(folder.string() + ".zip"),
              (std::vector<std::string>{"Cave-1.0/", "Cave-1.0/README.txt", "Cave-1.0/calm.css",
                                        "Cave-1.0/index.html", "Cave-1.0/story.json"}));
}

TEST(GamebookExport, RefusesABookWithErrorsAndFoldersThatAreLinks) {
    TempDir dir;
    const fs::path out = dir / "out";
    // A good release comes first, and its page and archive are kept in memory to show that the
    // refused export changed neither.
    build_html(small_book(dir.path()), out);
    const std::string page = read_file(out / "Cave-1.0" / "index.html");
    const std::string archive = read_file(out / "Cave-1.0.zip");

    GamebookProject broken = small_book(dir.path());
    // Two separate faults are planted, a missing start and an automatic passage with an unknown
    // target, so the message has to choose which to name.
    broken.start_passage = "gone";
    broken.passages[0].automatic_target = "nowhere";
    broken.passages[0].passage_type = "automatic";
    try {
        build_html(broken, out);
        ADD_FAILURE() << "a book with an error was exported";
    } catch (const ValueError& e) {
        // The refusal names the first of the two errors.
        EXPECT_STREQ(e.what(), "The gamebook has blocking Story Health errors. Fix them before release.\n"
                               "First error: The starting passage is missing.");
    }
    EXPECT_EQ(read_file(out / "Cave-1.0" / "index.html"), page);
    EXPECT_EQ(read_file(out / "Cave-1.0.zip"), archive);

    // Warnings alone never block.
    GamebookProject warned = small_book(dir.path());
    // Nothing leads to this passage, and it has no text, choices or ending, yet the export must go
    // through.
    warned.passages.push_back({.id = "b", .title = "Lost", .text = ""});
    EXPECT_NO_THROW(build_html(warned, out));

    // Nothing is written through a link into a folder elsewhere.
    const fs::path elsewhere = dir / "elsewhere";
    write_file(elsewhere / "Cave-1.0" / "keep.txt", "someone's");
    fs::create_symlink(elsewhere, dir / "linked-out");
    fs::create_directories(dir / "out2");
    // Here the output folder is real but the release folder inside it is the link, so checking
    // only the path that was passed in would not be enough.
    fs::create_symlink(elsewhere / "Cave-1.0", dir / "out2" / "Cave-1.0");
    // The trailing slash matters: on POSIX systems it makes a lookup follow the link, so a plain
    // test for a link would see an ordinary folder.
    for (const fs::path& target : {dir / "linked-out", fs::path((dir / "linked-out").string() + "/"), dir / "out2"}) {
        try {
            build_html(small_book(dir.path()), target);
            ADD_FAILURE() << target << " accepted";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find("link"), std::string::npos) << e.what();
        }
    }
    // An export replaces its release folder whole, so going through the link would have deleted
    // this file as well as adding a page.
    EXPECT_EQ(read_file(elsewhere / "Cave-1.0" / "keep.txt"), "someone's");
    EXPECT_FALSE(fs::exists(elsewhere / "Cave-1.0" / "index.html"));
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
