// The exported reader page played in headless Chromium (through
// reader_page/play.js and Playwright), by keyboard alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/editor_core.h"
#include "creator_ui/gamebook/export_html.h"
#include "creator_ui/gamebook/storage.h"
#include "platform/process.h"
#include "support/temp_dir.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace {

namespace fs = std::filesystem;

// Anchored in the source tree rather than the build folder, because play.js and its node_modules
// are looked for under it.
const fs::path READER_PAGE = fs::path(QUILL_SOURCE_DIR) / "tests" / "creator_ui" / "gamebook" / "reader_page";

// Tries the PATH folders in order, so the earliest match wins, as in a shell. An unset PATH is
// read as empty text and finds nothing.
std::optional<fs::path> on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    for (const std::string& dir : text::split(path ? path : "", ":")) {
        // An empty entry would make the candidate a bare relative name, looked up in the working
        // folder.
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// The node program, or nothing (the reason then given by skip_reason).
std::optional<fs::path> player(std::string& skip_reason) {
    // The checks form one chain, so the first missing piece gives the reason; skip_reason stays
    // untouched when node is returned.
    const std::optional<fs::path> node = on_path("node");
    if (!node) skip_reason = "node is not installed (scripts/setup installs it)";
    else if (!on_path("chromium") && ::access("/usr/bin/chromium", X_OK) != 0)
        skip_reason = "chromium is not installed (scripts/setup installs it)";
    else if (!fs::is_directory(READER_PAGE / "node_modules" / "playwright-core"))
        skip_reason = "playwright-core is not installed in " + READER_PAGE.string() + " (scripts/setup installs it)";
    else
        return node;
    return std::nullopt;
}

// Plays the page with play.js in the given mode; its output when it fails.
void play(const fs::path& node, const std::string& mode, const fs::path& index) {
    // Screenshots go beside the page unless a folder is named to keep them.
    std::vector<std::string> argv{node.string(), (READER_PAGE / "play.js").string(), mode, index.string()};
    // Appended only when the variable is set, so an ordinary run hands play.js just the mode and
    // the page.
    if (const char* shots = std::getenv("QUILL_READER_SHOTS")) argv.emplace_back(shots);
    platform::ProcessOptions options;
    options.working_folder = READER_PAGE;
    // With no input to read, the child cannot sit waiting on the terminal of whoever runs the
    // tests.
    options.stdin_from_null = true;
    // Error output joins std_out, which is the text both expectations below print when the play
    // fails.
    options.merge_stderr = true;
    const platform::RunResult run = platform::run(argv, options, std::chrono::minutes(4));
    EXPECT_FALSE(run.timed_out) << "the play took longer than four minutes:\n" << run.std_out;
    EXPECT_EQ(run.exit_code, 0) << run.std_out;
}

TEST(GamebookReaderPage, PlaysByKeyboardInHeadlessChromium) {
    std::string skip;
    const std::optional<fs::path> node = player(skip);
    if (!node) GTEST_SKIP() << skip;

    testing_support::TempDir dir;
    const GamebookProject project = open_gamebook(fs::path(QUILL_FIXTURES_DIR) / "gamebook" / "cave");
    const fs::path index = build_html(project, dir / "Release");
    play(*node, "--cave", index);
    // The picture is looked for beside the page only when QUILL_READER_SHOTS is unset; otherwise
    // the screenshots were sent to another folder and this check passes by its second half.
    EXPECT_TRUE(fs::exists(index.parent_path() / "reader-plain.png") || std::getenv("QUILL_READER_SHOTS"));
}

// The editor's dialogs answered as an author fills them in: each answer is
// the record the dialog's own form rules build, and the editor's check runs
// on it as a real OK runs it.
struct Author : EditorPrompts {
    // A queued answer is handed over once: std::exchange leaves nothing behind, so a later dialog
    // without a fresh answer gets nullopt instead of the old record.
    std::optional<PassageValues> passage{};
    std::optional<GamebookChoice> choice{};
    // Must be set before story_settings runs, since calling an empty std::function throws.
    std::function<void()> settings{};
    std::vector<std::string> said{};  // every box, which an author here never expects

    std::optional<PassageValues> passage_details(const std::optional<GamebookPassage>&,
                                                 const std::function<void(const PassageValues&)>& check) override {
        // The check has to run before the exchange below, which empties the answer it reads.
        if (passage && check) check(*passage);
        return std::exchange(passage, std::nullopt);
    }
    std::optional<GamebookChoice> choice_details(const std::optional<GamebookChoice>&) override {
        return std::exchange(choice, std::nullopt);
    }
    std::optional<GamebookChoice> random_choice() override { return std::nullopt; }
    std::optional<GamebookVariable> variable_details(const std::function<void(const GamebookVariable&)>&) override {
        return std::nullopt;
    }
    bool story_settings() override {
        settings();
        return true;
    }
    // Records the box and answers false. Nothing fails here; the entry makes the next expect_done
    // fail.
    bool box(const EditorBox& box) override {
        said.push_back(box.caption + ": " + box.text);
        return false;
    }
    std::optional<bool> ask_or_cancel(const EditorBox& box) override {
        said.push_back(box.caption + ": " + box.text);
        return false;
    }
};

// A small book written through the editor's commands: a once-only choice
// with effects and one with a replacement, a repeatable choice that raises a
// number, a dice condition, a passage with an entry condition, an automatic
// passage and a local stylesheet.
class Authoring {
public:
    explicit Authoring(const fs::path& parent)
        : editor(std::make_shared<GamebookProject>(create_gamebook_project(parent, "Lantern"))) {}

    GamebookProject& book() { return *editor.project; }
    // Stands for the text fields left as they are: the shown passage's own title and text, so a
    // command finds no unsaved typing. With no passage shown both are empty.
    TypedPassage typed() const {
        const GamebookPassage* shown = editor.current();
        return shown ? TypedPassage{shown->title, shown->text} : TypedPassage{};
    }
    // The forms refer to passages by their place in the list, while the tests name them by title;
    // this turns one into the other. An unknown title is recorded as a failure and gives -1.
    int position(const std::string& title) {
        for (std::size_t i = 0; i < book().passages.size(); ++i)
            if (book().passages[i].title == title) return static_cast<int>(i);
        ADD_FAILURE() << "no passage " << title;
        return -1;
    }
    // The title must belong to a passage already in the book, as the position is used as an index
    // at once.
    std::string id_of(const std::string& title) { return book().passages[static_cast<std::size_t>(position(title))].id; }

    // Fills in the form, queues the resulting record as the author's answer, then runs the command
    // that asks for it. A destination must name a passage added earlier.
    void add_passage(const std::string& title, const std::string& text, int type = 0, const std::string& to = "",
                     std::vector<GamebookCondition> conditions = {}) {
        PassageForm form = passage_form(book());
        form.title = title;
        form.text = text;
        form.passage_type = type;
        if (!to.empty()) form.destination = position(to);
        author.passage = passage_values(book(), form, conditions, {});
        expect_done(editor.add_passage(author, typed()), "Added passage: " + title + ".");
    }

    // Passages are given by title here; add_choice turns them into positions. An empty
    // replacement_to leaves the form's own replacement value in place.
    struct ChoiceText {
        std::string text;
        std::string to;
        bool once = false;
        std::string replacement_text{};
        std::string replacement_to{};
        std::vector<GamebookCondition> conditions{};
        std::vector<GamebookEffect> effects{};
    };
    void add_choice(const std::string& from, const ChoiceText& c) {
        // The command adds to the passage being shown, so the source passage is made current
        // first.
        editor.current_id = id_of(from);
        ChoiceForm form = choice_form(book());
        form.text = c.text;
        form.target = position(c.to);
        form.once = c.once;
        form.replacement_text = c.replacement_text;
        // Unlike target, the replacement is counted from one: a passage at position 2 is entered
        // as 3.
        if (!c.replacement_to.empty()) form.replacement = position(c.replacement_to) + 1;
        author.choice = choice_result(book(), form, c.conditions, c.effects, {});
        expect_done(editor.add_choice(author, typed()), "Added choice: " + c.text + ", in " + from + ".");
    }

    // A missing status is compared as "(none)", which reads plainly in a failure. The list of
    // boxes is not cleared between commands, so one unexpected box fails the later calls too.
    void expect_done(const CommandOutcome& outcome, const std::string& status) {
        EXPECT_EQ(outcome.status.value_or("(none)"), status);
        EXPECT_EQ(author.said, std::vector<std::string>{});
    }

    GamebookEditor editor;
    Author author;
};

TEST(GamebookReaderPage, ABookWrittenThroughTheEditorPlaysInHeadlessChromium) {
    std::string skip;
    const std::optional<fs::path> node = player(skip);
    if (!node) GTEST_SKIP() << skip;

    testing_support::TempDir dir;
    Authoring a(dir.path());
    GamebookProject& book = a.book();
    // Item and variable go in first, because the condition and effect forms below refer to them by
    // position 0.
    book.items.push_back(item_result("lantern", "A brass lantern.", false));
    book.variables.push_back(
        variable_result({.name = "courage", .kind = 0, .initial = "1", .visible = true, .maximum = "10"}));
    // The form holds positions into the name lists passed beside it, so variable 0 is "courage".
    // The amount is text, as typed into a field.
    const auto more_courage = [](const char* by) {
        return effect_result({.kind = 0, .variable = 0, .operation = 1, .value = by}, {"courage"}, {"lantern"});
    };
    // Passages come before choices, since add_choice looks up both ends by title. Hall also has to
    // precede Slide, which names it as destination.
    a.add_passage("Hall", "A quiet hall.");
    a.add_passage("Belfry", "Bells above.");
    a.add_passage("Crypt", "Bones.", 0, "",
                  {condition_result(book, {.kind = 1, .item = 0})});  // requires the lantern
    a.add_passage("Slide", "Down you go.", 2, "Hall");

    const std::string beginning = "Beginning";
    // Gives the lantern that the Crypt's entry condition asks for, and leads back to its own
    // passage.
    a.add_choice(beginning, {.text = "Take the lantern", .to = beginning, .once = true,
                             .effects = {effect_result({.kind = 1, .item = 0}, {}, {"lantern"}), more_courage("1")}});
    a.add_choice(beginning, {.text = "Ring the bell", .to = "Hall", .once = true,
                             .replacement_text = "Ring the bell again", .replacement_to = "Belfry"});
    a.add_choice(beginning, {.text = "Roll to climb", .to = "Hall",
                             .conditions = {condition_result(book, {.kind = 4, .operator_ = 5, .dice = "1d6",
                                                                    .dice_target = "4"})}});
    a.add_choice(beginning, {.text = "Enter the crypt", .to = "Crypt"});
    a.add_choice(beginning, {.text = "Slide down", .to = "Slide"});
    // Not marked once, so its effect can be applied on repeated visits, with courage starting at 1
    // and its maximum set to 10.
    a.add_choice(beginning, {.text = "Pray", .to = "Hall", .effects = {more_courage("2")}});
    // Gives these passages a way back to the other choices; Slide needs none, as it has a
    // destination of its own.
    for (const char* from : {"Hall", "Belfry", "Crypt"}) a.add_choice(from, {.text = "Back to the start", .to = beginning});

    write_file_atomic(dir / "Lantern" / "look.css", "#passage-title{letter-spacing:4px}\n");
    // Runs later, when story_settings calls it on the author, and works on book and dir by
    // reference.
    a.author.settings = [&] {
        book.reader_settings.external_stylesheet = stylesheet_path(book.root, (dir / "Lantern" / "look.css").string());
    };
    a.expect_done(a.editor.story_settings(a.author), "Updated story and reader settings.");
    EXPECT_EQ(book.reader_settings.external_stylesheet, "look.css");

    bool saved = false;
    // An assertion, because the path is dereferenced below; the boxes the editor showed are
    // printed as the likely reason.
    const std::optional<fs::path> index = a.editor.build(a.author, a.typed(), saved);
    ASSERT_TRUE(index) << testing::PrintToString(a.author.said);
    EXPECT_TRUE(saved);
    // The setting holds a bare file name, so the stylesheet has to lie beside the exported page to
    // be found.
    EXPECT_TRUE(fs::is_regular_file(index->parent_path() / "look.css"));
    play(*node, "--authored", *index);
}

}  // namespace
}  // namespace quill::creator_ui::gamebook
