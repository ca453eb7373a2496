// The real file choosers, shown and driven through the toolkit: what they
// list under each filter, and which path they give back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include "dialogs/expect_dialog.h"
#include "gui/wx_text.h"
#include "main/file_filters.h"
#include "main/game_session.h"
#include "main/gui_services.h"
#include "main/main_window.h"
#include "main/session_fakes.h"
#include "services/speech.h"
#include "support/event_loop.h"
#include "support/owner_frame.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing_support::pump_once;
using testing_support::pump_until;
using testing_support::TempDir;
using testing_support::write_file;

// The native widget behind the wx dialog is itself the GTK file chooser, so calls made through
// this pointer act on the very dialog that is on screen.
GtkFileChooser* chooser_of(wxFileDialog& dialog) { return GTK_FILE_CHOOSER(dialog.GetHandle()); }

// The chooser's list of files: the tree view the toolkit builds as
// "browse_files_tree_view", else the first tree view with a model.
GtkTreeView* file_list(GtkWidget* widget) {
    GtkTreeView* found = nullptr;
    // The walk calls itself, which a plain lambda cannot do by name, so it is kept in a
    // std::function. Its address travels through the C callback as user data; that holds because
    // gtk_container_forall returns before visit goes out of scope.
    std::function<void(GtkWidget*)> visit = [&](GtkWidget* w) {
        // Setting found does not break off a forall in progress; the remaining siblings are still
        // visited and return here at once.
        if (found) return;
        if (GTK_IS_TREE_VIEW(w) && gtk_tree_view_get_model(GTK_TREE_VIEW(w))) {
            // A widget may have no buildable name, so id is tested for null before a std::string
            // is made from it.
            const char* id = GTK_IS_BUILDABLE(w) ? gtk_buildable_get_name(GTK_BUILDABLE(w)) : nullptr;
            if (id && std::string(id) == "browse_files_tree_view") {
                found = GTK_TREE_VIEW(w);
                return;
            }
        }
        // forall also reaches a container's internal children, which foreach would pass over.
        if (GTK_IS_CONTAINER(w))
            gtk_container_forall(
                GTK_CONTAINER(w), [](GtkWidget* child, gpointer data) { (*static_cast<decltype(visit)*>(data))(child); },
                &visit);
    };
    visit(widget);
    return found;
}

// The names the list shows now, as its name column draws them.
std::set<std::string> listed(wxFileDialog& dialog) {
    // A set makes the comparison independent of the order in which the list is sorted.
    std::set<std::string> names;
    GtkTreeView* view = file_list(GTK_WIDGET(dialog.GetHandle()));
    // A list that is not there yet reads as empty, so a step waiting for certain names just goes
    // on waiting.
    if (!view) return names;
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
    if (!model || !column) return names;
    // The name column may hold other renderers beside the text, such as an icon; the first one
    // that draws text is taken.
    GtkCellRenderer* text_cell = nullptr;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
    for (GList* cell = cells; cell; cell = cell->next)
        if (GTK_IS_CELL_RENDERER_TEXT(cell->data) && !text_cell) text_cell = GTK_CELL_RENDERER(cell->data);
    // This frees the list nodes alone; the renderers belong to the column, so text_cell stays
    // valid.
    g_list_free(cells);
    if (!text_cell) return names;
    GtkTreeIter iter;
    // On an empty model get_iter_first returns FALSE and leaves iter unset, so the loop body does
    // not run.
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        // Loads this row's values into the column's renderers, as happens before drawing. Without
        // it the text property below would still hold whatever row was loaded last.
        gtk_tree_view_column_cell_set_cell_data(column, model, &iter, FALSE, FALSE);
        gchar* text = nullptr;
        // g_object_get hands over a copy of the string, which has to be freed; a row without text
        // leaves it null, which g_free accepts.
        g_object_get(text_cell, "text", &text, nullptr);
        if (text) names.insert(text);
        g_free(text);
    }
    return names;
}

// The filter names the chooser shows, in order.
std::vector<std::string> filter_names(wxFileDialog& dialog) {
    std::vector<std::string> names;
    // The caller owns the returned list but not the filters in it, so the nodes alone are freed.
    GSList* filters = gtk_file_chooser_list_filters(chooser_of(dialog));
    for (GSList* f = filters; f; f = f->next) names.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    g_slist_free(filters);
    return names;
}

// Picks the filter by its label, as a user would in the drop-down. An unknown name leaves the
// current filter in place, and the expected listing that follows then fails to match.
void choose_filter(wxFileDialog& dialog, const std::string& name) {
    GSList* filters = gtk_file_chooser_list_filters(chooser_of(dialog));
    for (GSList* f = filters; f; f = f->next)
        if (name == gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)))
            gtk_file_chooser_set_filter(chooser_of(dialog), GTK_FILE_FILTER(f->data));
    g_slist_free(filters);
}

// Emits the response that a press of the matching button would, so the toolkit's own handler ends
// the modal dialog and works out its result.
void respond(wxFileDialog& dialog, GtkResponseType response) {
    gtk_dialog_response(GTK_DIALOG(dialog.GetHandle()), response);
}

// Runs `steps` on the first file dialog shown while it lives, each once its
// condition holds (or after ten seconds); the last should end the dialog.
class FileDialogScript : public wxModalDialogHook {
public:
    // ready may be asked many times while the script waits, so it should change nothing in the
    // dialog; act runs once.
    struct Step {
        std::function<bool(wxFileDialog&)> ready;
        std::function<void(wxFileDialog&)> act;
    };
    // The steps are shared with the pending callbacks, which may outlive this object. Registering
    // here means the script has to be constructed before the call that opens the dialog.
    explicit FileDialogScript(std::vector<Step> steps) : _steps(std::make_shared<std::vector<Step>>(std::move(steps))) {
        Register();
    }
    ~FileDialogScript() override { Unregister(); }
    // Also the latch that limits the script to one dialog: once it is true, Enter lets later file
    // dialogs pass untouched.
    bool shown = false;

protected:
    // wx calls this just before a dialog goes modal. Returning wxID_NONE lets it be shown as
    // usual; another value would be taken as its result and the dialog would not appear. As
    // nothing is on screen yet, the steps are only scheduled here.
    int Enter(wxDialog* dialog) override {
        auto* file_dialog = dynamic_cast<wxFileDialog*>(dialog);
        if (!file_dialog || shown) return wxID_NONE;
        shown = true;
        run(wxWeakRef<wxFileDialog>(file_dialog), _steps, 0);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    // Works through the steps as a chain: each act schedules the step after it. With six steps
    // next goes from 0 to 5, and the call with 6 finds nothing left and returns. It is static and
    // takes its arguments by value, so no callback depends on the script object.
    static void run(wxWeakRef<wxFileDialog> dialog, std::shared_ptr<std::vector<Step>> steps, std::size_t next) {
        if (next >= steps->size()) return;
        testing_support::when_ready(
            [dialog, steps, next] {
                // The order matters: the weak reference is tested before the dialog is touched,
                // and the step's own condition is asked only of a dialog already on screen.
                return dialog && dialog->IsShown() && (*steps)[next].ready(*dialog.get());
            },
            [dialog, steps, next] {
                // The dialog may have been destroyed while the step was waiting; the chain then
                // ends here.
                if (!dialog) return;
                (*steps)[next].act(*dialog.get());
                // Scheduled after the act, so the next condition is judged against what this step
                // has changed.
                run(dialog, steps, next + 1);
            },
            std::chrono::seconds(10));
    }
    std::shared_ptr<std::vector<Step>> _steps;
};

using Step = FileDialogScript::Step;

// Needs no condition of its own, because run already waits until the dialog is shown. The folder
// is captured by value, as the step runs long after this call, and its bytes reach GTK
// unconverted.
Step go_to(const fs::path& folder) {
    return {[](wxFileDialog&) { return true; },
            [folder](wxFileDialog& d) { gtk_file_chooser_set_current_folder(chooser_of(d), folder.c_str()); }};
}

// Waits for the list to show `names`, then records what it shows.
Step expect_listing(std::set<std::string> names, std::set<std::string>& seen) {
    // seen is held by reference and has to outlive the dialog. If the wait times out, the list is
    // recorded all the same, so the test's comparison reports what was really there.
    return {[names](wxFileDialog& d) { return listed(d) == names; }, [&seen](wxFileDialog& d) { seen = listed(d); }};
}

Step filter(const std::string& name) {
    return {[](wxFileDialog&) { return true; }, [name](wxFileDialog& d) { choose_filter(d, name); }};
}

class FileChoosers : public testing_support::OwnerFrameTest {
protected:
    // The window goes before the base class tears down its owner frame. The weak reference is null
    // if a test made no window or it has already been destroyed.
    void TearDown() override {
        if (window) window->Destroy();
        OwnerFrameTest::TearDown();
    }
    wxWeakRef<MainWindow> window;
};

// Drives the whole path from the main window's command to the chooser, then switches filters in
// the same dialog. The games' filter has to hide README and notes.txt, and the last filter has to
// bring them back.
TEST_F(FileChoosers, OpenGameListsStoriesInAnyLetterCaseAndAllFilesListsEveryFile) {
    TempDir program, save, stories;
    for (const char* name : {"STORY.Z5", "Story.ZBlorb", "zork1.z3", "README", "notes.txt"})
        write_file(stories / name, "x");
    std::shared_ptr<testing_support::RecordingSpeech> spoken = std::make_shared<testing_support::RecordingSpeech>();
    // The service takes a function that supplies its output; the captured shared pointer keeps the
    // recorder alive as long as that function exists.
    SpeechService speech{[o = spoken] { return o; }};
    MainWindowOptions options;
    options.application_directory = program.path();
    options.speech = &speech;  // the prompter is the toolkit's own
    window = new MainWindow(nullptr, "Quillmere", save.path(), options);
    ASSERT_TRUE(pump_until([&] { return window->IsShownOnScreen(); }));

    std::vector<std::string> filters;
    std::set<std::string> games, all;
    FileDialogScript script({
        {[](wxFileDialog&) { return true; }, [&](wxFileDialog& d) { filters = filter_names(d); }},
        go_to(stories.path()),
        expect_listing({"STORY.Z5", "Story.ZBlorb", "zork1.z3"}, games),
        filter(ALL_FILES_LABEL),
        expect_listing({"STORY.Z5", "Story.ZBlorb", "zork1.z3", "README", "notes.txt"}, all),
        {[](wxFileDialog&) { return true; }, [](wxFileDialog& d) { respond(d, GTK_RESPONSE_CANCEL); }},
    });
    // Modal: the steps run inside this call's event loop, and the closing cancel lets it return,
    // so the expectations can follow directly.
    window->openfile();

    EXPECT_TRUE(script.shown);
    EXPECT_EQ(filters, (std::vector<std::string>{"All supported games", "Z-machine games", "Glulx games",
                                                 "TADS games", "All files"}));
    EXPECT_EQ(games, (std::set<std::string>{"STORY.Z5", "Story.ZBlorb", "zork1.z3"}));
    EXPECT_EQ(all, (std::set<std::string>{"STORY.Z5", "Story.ZBlorb", "zork1.z3", "README", "notes.txt"}));
}

// There is no step to change folder: the listing can match only if the prompter opens the chooser
// in the folder it is given.
TEST_F(FileChoosers, TheInterpretersPromptListsSavedGamesInAnyLetterCase) {
    TempDir save;
    for (const char* name : {"OLD.SAV", "cellar.sav", "X.GLKSAVE", "story.z5", "journal"}) write_file(save / name, "x");
    // The message, wildcard and must-exist flag come from a request in the interpreter's own JSON
    // form, so parsing and chooser are tested together.
    const FilePromptDialog prompt = file_prompt_dialog(FilePromptRequest::parse(R"({"filetype": "save", "filemode": "read"})"));
    WxPrompter prompter(owner);
    std::vector<std::string> filters;
    std::set<std::string> saves, all;
    FileDialogScript script({
        {[](wxFileDialog&) { return true; }, [&](wxFileDialog& d) { filters = filter_names(d); }},
        expect_listing({"OLD.SAV", "cellar.sav", "X.GLKSAVE"}, saves),
        filter(ALL_FILES_LABEL),
        expect_listing({"OLD.SAV", "cellar.sav", "X.GLKSAVE", "story.z5", "journal"}, all),
        {[](wxFileDialog&) { return true; }, [](wxFileDialog& d) { respond(d, GTK_RESPONSE_CANCEL); }},
    });
    EXPECT_EQ(prompter.choose_game_file(prompt.message, save.path(), prompt.wildcard, prompt.existing), std::nullopt);

    EXPECT_TRUE(script.shown);
    EXPECT_EQ(filters, (std::vector<std::string>{"Saved games", "All files"}));
    EXPECT_EQ(saves, (std::set<std::string>{"OLD.SAV", "cellar.sav", "X.GLKSAVE"}));
    EXPECT_EQ(all, (std::set<std::string>{"OLD.SAV", "cellar.sav", "X.GLKSAVE", "story.z5", "journal"}));
}

TEST_F(FileChoosers, AFileWhoseNameIsNotUtf8IsGivenBackByteForByte) {
    TempDir dir;
    // A hex escape swallows any hex digits that follow it, so the next character must not be one;
    // here it is an l, below a dot and a space.
    const fs::path folder = dir / "Spiele \xE4lter";  // Latin-1, not UTF-8
    const fs::path story = folder / "caf\xE9.z5";
    write_file(story, "x");
    WxPrompter prompter(owner);

    std::string started_in;
    // The toolkit shows such a name only as "caf\uFFFD.z5 (invalid
    // encoding)", which its patterns alone would not match: the games'
    // filter lists it all the same.
    std::size_t games_listed = 0;
    // The wait is for one row and not for a name, because the name on screen is not the one on
    // disk.
    FileDialogScript open_script({
        go_to(folder),
        {[&](wxFileDialog& d) { return listed(d).size() == 1; },
         [&](wxFileDialog& d) {
             games_listed = listed(d).size();
             gtk_file_chooser_select_filename(chooser_of(d), story.c_str());
         }},
        {[&](wxFileDialog& d) {
             // The returned path is a new string, or null while nothing is selected. Selection
             // takes effect some time after the request, so the dialog is accepted only once the
             // chooser reports this very path.
             gchar* selected = gtk_file_chooser_get_filename(chooser_of(d));
             const bool done = selected && fs::path(selected) == story;
             g_free(selected);
             return done;
         },
         [](wxFileDialog& d) { respond(d, GTK_RESPONSE_ACCEPT); }},
    });
    // Paths compare by their native bytes here, so a replaced or re-encoded byte would make the
    // two differ.
    EXPECT_EQ(prompter.choose_file_to_open("Please choose the game to open.", open_game_wildcard(std::nullopt)), story);
    EXPECT_TRUE(open_script.shown);
    EXPECT_EQ(games_listed, 1u) << "under the games' filter";

    // The save chooser starts in such a folder.
    FileDialogScript save_script({
        {[](wxFileDialog& d) { return gtk_file_chooser_get_current_folder(chooser_of(d)) != nullptr; },
         [&](wxFileDialog& d) {
             gchar* current = gtk_file_chooser_get_current_folder(chooser_of(d));
             started_in = current;
             g_free(current);
             respond(d, GTK_RESPONSE_CANCEL);
         }},
    });
    // open_script is still registered, but its latch is already set, so this dialog is driven by
    // save_script alone.
    EXPECT_EQ(prompter.choose_file_to_save("Save transcript", folder, "caf\xE9 transcript.txt", "Text files|*.txt"),
              std::nullopt);
    EXPECT_EQ(fs::path(started_in), folder);

    // And a message that names it still says something.
    EXPECT_EQ(utf8_text(wx_text("Cannot open " + story.string())),
              "Cannot open " + text::sanitize_utf8(story.string()));
}

}  // namespace
}  // namespace quill
