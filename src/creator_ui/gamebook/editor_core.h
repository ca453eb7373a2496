#pragma once
// What the gamebook editor window decides without the toolkit: the open
// project, which passage the editor shows, whether there are unsaved
// changes, the rows of the passage and choice lists, the status summary of a
// passage and how a typed title and text go back into it. The window copies
// these into its controls and hands back what was typed. Not thread-safe: the
// window's thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/gamebook/dialog_logic.h"
#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

// The status line after every successful save.
inline constexpr std::string_view SAVED_STATUS = "Gamebook saved.";

// The status line before any passage is loaded, and while none is current.
inline constexpr std::string_view READY_STATUS = "Ready. Select a passage to edit it.";

// The id of the passage a newly opened editor shows: the start passage when
// it names one, else the first passage (a stored file may name none, or one
// that is gone), else empty. Leaves the project as it is.
std::string opening_passage_id(const GamebookProject& project);

// A passage row: its title as stored, then ", beginning", the checkpoint or
// automatic type and the ending word, each when it applies, in that order.
std::string passage_label(const GamebookProject& project, const GamebookPassage& passage);

// A choice row: its text, "; goes to " and where it leads (the previous
// passage, the random destinations with their percentages, or the target's
// title; "Missing passage" for an id no passage has), then the counts of its
// conditions and effects and "once-only" when it is.
std::string choice_label(const GamebookProject& project, const GamebookChoice& choice);

// "Selected passage: TITLE. N choices." ("1 choice." for one).
std::string passage_summary(const GamebookPassage& passage);

// A box the editor shows: its text, caption, buttons, default and icon.
enum class BoxIcon { INFORMATION, WARNING, FAILURE, QUESTION };
struct EditorBox {
    std::string text{};
    std::string caption{};
    BoxIcon icon = BoxIcon::INFORMATION;
    bool yes_no = false;      // Yes and No, else OK alone
    bool no_default = false;  // with yes_no: No is the default button
    std::string name{};       // the accessible name, when not the caption

    friend bool operator==(const EditorBox&, const EditorBox&) = default;
};

struct CommandOutcome;

// The dialogs and boxes the editor's commands open, each modal over the
// editor window and gone when the call returns. A dialog answers its values
// after OK, nothing after Cancel, or throws ValueError when what it holds
// fails. A check, when given, is the editor's own further test: a real
// dialog runs it on OK while it is still open and stays open when it throws
// ValueError; the editor tests again whatever comes back. Tests give a
// scripted one.
class EditorPrompts {
public:
    virtual ~EditorPrompts() = default;
    // Empty when passage is not given.
    virtual std::optional<PassageValues> passage_details(const std::optional<GamebookPassage>& passage,
                                                         const std::function<void(const PassageValues&)>& check) = 0;
    // Empty when choice is not given.
    virtual std::optional<GamebookChoice> choice_details(const std::optional<GamebookChoice>& choice) = 0;
    virtual std::optional<GamebookChoice> random_choice() = 0;
    virtual std::optional<GamebookVariable> variable_details(
        const std::function<void(const GamebookVariable&)>& check) = 0;
    // True after OK, the dialog's fields then written into the reader settings.
    virtual bool story_settings() = 0;
    // True only for Yes.
    virtual bool box(const EditorBox& box) = 0;
    // A question with Yes, No and Cancel, Yes the default: true for Yes,
    // false for No, nullopt for Cancel (Escape and the close box too).
    virtual std::optional<bool> ask_or_cancel(const EditorBox& box) = 0;
    // What a command has done so far, shown before it goes on: a build's
    // save, told before the export's alert or refusal rather than after it.
    virtual void show_so_far(const CommandOutcome& outcome) { (void)outcome; }
};

// What a story file held in another kind than its field's (a number as a
// title), as the editor tells it on opening: one line per field, the box
// warning that a save writes them as text; then every field that must hold
// a number and does not, which the release refuses. Nullopt when there is
// none.
std::optional<EditorBox> stored_kind_notice(const GamebookProject& project);

// The health report's rows: each finding as "SEVERITY: MESSAGE", the errors
// first and otherwise in the checks' order, or "Pass: No problems found."
// when there is none, then one pathway row per passage written the same way.
std::vector<std::string> health_rows(const GamebookProject& project);

// The file: address of a local file: "file://" and the absolute path, every
// byte but the unreserved ones and "/" percent-encoded.
std::string file_address(const std::filesystem::path& path);

// Opens an address in the user's web browser; throws when no browser could
// be started.
using PageOpener = std::function<void(const std::string& address)>;

// Where a command leaves the editor: what the window shows again, what the
// status line says and which list gets the focus back.
struct CommandOutcome {
    enum class Show { NOTHING, CURRENT, ALL };
    enum class Focus { NONE, PASSAGES, CHOICES };
    // CURRENT: the passage in the editor and its choices; ALL: the passage list too.
    Show show = Show::NOTHING;
    // With CURRENT or ALL: the choice row to select; nullopt for the window's own.
    std::optional<int> choice_row{};
    // Set after the showing, which puts its own summary there; nullopt: as it is.
    std::optional<std::string> status{};
    Focus focus = Focus::NONE;
    // Saved: the window title loses its change marker.
    bool saved = false;

    friend bool operator==(const CommandOutcome&, const CommandOutcome&) = default;
};

// What the editor fields hold: each command that gets past its first check
// puts it into the current passage first (delete_passage excepted).
struct TypedPassage {
    std::string title{};
    std::string text{};
};

class GamebookEditor {
public:
    // Shows opening_passage_id; a null project is taken for an empty one.
    explicit GamebookEditor(std::shared_ptr<GamebookProject> project);

    // Shared with the windows that edit the same project, which may outlive
    // this editor or die before it.
    std::shared_ptr<GamebookProject> project;
    bool dirty = false;
    // May name no passage: then nothing is current.
    std::string current_id;

    // The stored passage current_id names, or null. Adding a passage may move
    // it: look it up again after a change to the passage list.
    GamebookPassage* current() const;

    // Puts what was typed into the current passage: the title trimmed, unless
    // nothing but white space is left, and the text exactly as typed. Does
    // nothing without a current passage; never refuses (a title another
    // passage has is kept); leaves dirty alone.
    void commit(std::string_view typed_title, std::string_view typed_text) const;

    // What the author is told when the title field is left holding nothing
    // but white space, which commit does not take: the title the passage
    // keeps. Nullopt for any other title or without a current passage.
    std::optional<std::string> kept_title_note(std::string_view typed_title) const;

    // One row per passage, in list order.
    std::vector<std::string> passage_labels() const;
    // The current passage's row as it will read once the typed title is
    // committed (a title of white space alone keeps the stored one); nullopt
    // without a current passage. Commits nothing.
    std::optional<std::string> typed_label(std::string_view typed_title) const;
    // The status summary of the current passage under the typed title, by
    // the same rule; nullopt without a current passage. Commits nothing.
    std::optional<std::string> typed_summary(std::string_view typed_title) const;
    // The row of the current passage, else 0; nullopt for a project without passages.
    std::optional<int> current_row() const;
    // One row per choice of the current passage; none without one.
    std::vector<std::string> choice_labels() const;
    // The status summary of the current passage; nullopt without one.
    std::optional<std::string> summary() const;
    // "TITLE - Choice story creator", with " *" when marked.
    std::string window_title(bool marked = false) const;

    // The commands. A cancel, a refusal or an error leaves dirty, current_id
    // and the status line as they were; none changes the window title. Every
    // failure is shown through prompts under the command's caption, and none
    // escapes: std::exception of any kind is caught.
    CommandOutcome add_passage(EditorPrompts& prompts, const TypedPassage& typed);
    CommandOutcome edit_passage(EditorPrompts& prompts, const TypedPassage& typed);
    CommandOutcome make_start(const TypedPassage& typed);
    // Commits nothing: the typing belongs to the passage that goes.
    CommandOutcome delete_passage(EditorPrompts& prompts);
    CommandOutcome duplicate_passage(EditorPrompts& prompts, const TypedPassage& typed);
    // The links box; changes nothing.
    CommandOutcome show_incoming_links(EditorPrompts& prompts) const;
    // The incoming links' text: one line per link, or "No passages currently link here.".
    std::string incoming_links_text(const GamebookPassage& passage) const;

    // The choice popup's edit entry for the choice list's selection:
    // "Edit random choice..." or "Edit choice...", nullopt when the row
    // stands for no choice of the current passage (the popup then offers
    // adding alone).
    std::optional<std::string> choice_edit_label(std::optional<int> selected_row) const;

    // selected_row is the choice list's selection (nullopt: none); a row
    // that stands for no choice counts as none.
    CommandOutcome add_choice(EditorPrompts& prompts, const TypedPassage& typed);
    CommandOutcome add_random_choice(EditorPrompts& prompts, const TypedPassage& typed);
    CommandOutcome edit_choice(EditorPrompts& prompts, const TypedPassage& typed, std::optional<int> selected_row);
    CommandOutcome delete_choice(EditorPrompts& prompts, const TypedPassage& typed, std::optional<int> selected_row);

    CommandOutcome add_variable(EditorPrompts& prompts);
    CommandOutcome story_settings(EditorPrompts& prompts);
    // Writes the project, committing the typing first, and clears dirty;
    // shows a failure under "Could not save gamebook" and changes nothing
    // else. While values of the wrong kind from the file are unsaved, it
    // first asks whether to write them as text: No saves nothing (and shows
    // nothing more); once written they are no longer told. The outcome is
    // empty after a failure or a No.
    CommandOutcome save(EditorPrompts& prompts, const TypedPassage& typed);
    // Saves, then exports the web release into "Release" in the project
    // folder: the page's path, or nullopt after a failure (shown). saved
    // tells whether the save went through; a save that did is shown at once
    // (show_so_far), before the export and whatever box it brings.
    std::optional<std::filesystem::path> build(EditorPrompts& prompts, const TypedPassage& typed, bool& saved);
    // Builds and opens the page through open. The status line says the
    // preview opened only when open returned; when it threw (or none is
    // given) it says that no browser could be opened, and where the page is.
    CommandOutcome preview(EditorPrompts& prompts, const TypedPassage& typed, const PageOpener& open);
    // Builds and tells where the release went; the save's status, shown
    // before the alert, is left as it is.
    CommandOutcome release(EditorPrompts& prompts, const TypedPassage& typed);
    // Whether a close of the window may go on: with unsaved changes asks
    // whether to save them first. A close that cannot be refused is asked
    // with Yes and No alone and always goes on, saved on Yes when it can be.
    bool may_close(EditorPrompts& prompts, const TypedPassage& typed, bool can_veto);

    // A variable or inventory manager closed: whatever it did, the project
    // counts as changed, and the editor shows the current passage anew.
    CommandOutcome manager_closed(const TypedPassage& typed);

private:
    // A copy of the current passage with the typed title as typed_label reads it.
    std::optional<GamebookPassage> typed_passage(std::string_view typed_title) const;
    CommandOutcome add_choice_from(EditorPrompts& prompts, const TypedPassage& typed, bool random);
    void commit(const TypedPassage& typed) const { commit(typed.title, typed.text); }
};

}  // namespace quill::creator_ui::gamebook
