/*
 * Carries out the commands of the gamebook editor and composes the texts it displays, leaving
 * dialogs to the EditorPrompts it is handed. Commands such as add_passage and edit_choice first
 * commit the typed title and text to the current passage, then ask for details, change the project
 * and return a CommandOutcome saying what to redraw, announce and focus. They share the project,
 * the current passage's id and the dirty flag, which a successful save clears. Typed text has to
 * be committed before current_id changes, because commit writes to whichever passage is current.
 * Preview and release both go through build, which saves before it writes the page.
 */
#include "creator_ui/gamebook/editor_core.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <utility>

#include "creator_ui/gamebook/export_html.h"
#include "creator_ui/gamebook/health.h"
#include "creator_ui/gamebook/storage.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui::gamebook {
namespace {

// An ending outside the three known words is returned as stored, so a label still shows it. An
// empty ending comes back empty, which is why passage_label tests for it before adding a comma.
std::string ending_word(const std::string& ending) {
    if (ending == "end") return "ending";
    if (ending == "win") return "winning ending";
    if (ending == "lose") return "losing ending";
    return ending;
}

// The order of the tests is the order of precedence: a return hides random destinations and a
// single target, and random destinations hide the single target. Two outcomes read "random: Cave
// 60%; River 40%", with the weights as stored and no check that they total 100.
std::string destination(const GamebookProject& project, const GamebookChoice& choice) {
    if (choice.return_previous) return "previous passage";
    if (choice.random_outcomes.empty()) return title_or_missing(project, choice.target);
    std::string text = "random: ";
    for (std::size_t i = 0; i < choice.random_outcomes.size(); ++i) {
        const RandomOutcome& outcome = choice.random_outcomes[i];
        if (i > 0) text += "; ";
        text += title_or_missing(project, outcome.target) + " " + std::to_string(outcome.weight) + "%";
    }
    return text;
}

using Show = CommandOutcome::Show;
using Focus = CommandOutcome::Focus;

// The outcome of a command that was cancelled, refused or only showed something: apart from the
// focus, the fields keep their defaults.
CommandOutcome focus_only(Focus focus) { return CommandOutcome{.focus = focus}; }

// What a save that went through leaves.
CommandOutcome saved_outcome() { return {.status = std::string(SAVED_STATUS), .saved = true}; }

// Shows what failed under caption; the command then ends with only the focus returned.
CommandOutcome failed(EditorPrompts& prompts, const std::string& caption, const std::exception& error, Focus focus) {
    // The exception's own message is the text of the box, so the messages thrown by the checks in
    // this code are worded for the author of the story.
    prompts.box(EditorBox{.text = error.what(), .caption = caption, .icon = BoxIcon::FAILURE});
    return focus_only(focus);
}

// Throws when the title belongs to another passage. With editing_id null a passage found under the
// title is a clash; otherwise finding the edited passage itself is allowed, so that it can keep
// its own title.
void check_title_free(const GamebookProject& project, const std::string& title, const std::string* editing_id) {
    const GamebookPassage* taken = project.passage_by_title(title);
    if (taken && (!editing_id || taken->id != *editing_id))
        throw ValueError("A passage named " + text::strip(title) + " already exists.");
}

// Moves over what the dialog returned except the title and text, which the callers set themselves
// beforehand. The values are used up afterwards, so callers must read what they need from them
// first.
void apply(GamebookPassage& passage, PassageValues values) {
    passage.ending = std::move(values.ending);
    passage.passage_type = std::move(values.passage_type);
    passage.conditions = std::move(values.conditions);
    passage.effects = std::move(values.effects);
    passage.automatic_target = std::move(values.automatic_target);
}

// The row when it stands for one of the passage's choices.
std::optional<std::size_t> choice_index(const GamebookPassage& passage, std::optional<int> row) {
    // No row, a negative row and a row past the end all give nothing. Row 0 of a passage without
    // choices is past the end too, since 0 is not below a size of 0.
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= passage.choices.size()) return std::nullopt;
    return static_cast<std::size_t>(*row);
}

// The fields of the wrong kind, one line each, the longest lists cut short.
std::string stored_kind_lines(const GamebookProject& project) {
    // Twelve problems give ten lines and then "And 2 more."; exactly ten give ten lines and no
    // closing line. Each line ends in a line break, which the callers count on when they add their
    // own text.
    constexpr std::size_t MOST = 10;
    const std::vector<std::string>& problems = project.stored_kind_problems;
    std::string lines;
    for (std::size_t i = 0; i < problems.size() && i < MOST; ++i) lines += problems[i] + "\n";
    if (problems.size() > MOST) lines += "And " + std::to_string(problems.size() - MOST) + " more.\n";
    return lines;
}

}  // namespace

// Joins two separate findings in one warning: the stored values of the wrong kind, and the fields
// that must hold a number. Either part may be absent, and with neither there is no box at all.
std::optional<EditorBox> stored_kind_notice(const GamebookProject& project) {
    constexpr std::size_t MOST = 10;
    const std::vector<GamebookIssue> numbers = number_field_problems(project);
    if (project.stored_kind_problems.empty() && numbers.empty()) return std::nullopt;
    std::string text;
    if (!project.stored_kind_problems.empty())
        text = "The story file holds values of the wrong kind:\n" + stored_kind_lines(project) +
               "\nThey are shown as text. Saving would write them as text; you will be asked first.";
    if (!numbers.empty()) {
        // The blank line belongs between the two parts, so it is left out when the number fields
        // are the only finding.
        if (!text.empty()) text += "\n\n";
        text += "These fields must hold a number:\n";
        // Cut short as in stored_kind_lines, but counted separately, so a box with both parts can
        // list up to twenty problems.
        for (std::size_t i = 0; i < numbers.size() && i < MOST; ++i) text += numbers[i].message + "\n";
        if (numbers.size() > MOST) text += "And " + std::to_string(numbers.size() - MOST) + " more.\n";
        text += "\nThe release is refused until each holds a number; Story Health lists them.";
    }
    return EditorBox{.text = text, .caption = "Values of the wrong kind", .icon = BoxIcon::WARNING};
}

// Goes through the issues twice, taking the errors first and then everything else, so that the
// order within each group stays as the analysis gave it. The "Pass" row stands in only when the
// analysis found nothing.
std::vector<std::string> health_rows(const GamebookProject& project) {
    std::vector<std::string> rows;
    const std::vector<GamebookIssue> issues = analyse_gamebook(project);
    if (issues.empty()) rows.emplace_back("Pass: No problems found.");
    // What blocks the release is heard before what only warns.
    for (const bool errors : {true, false})
        for (const GamebookIssue& issue : issues)
            if ((issue.severity == "Error") == errors) rows.push_back(issue.severity + ": " + issue.message);
    // The pathway lines follow in either case, so even a story without problems can have more rows
    // than the "Pass" one.
    for (const GamebookIssue& line : pathway_report(project)) rows.push_back(line.severity + ": " + line.message);
    return rows;
}

// Builds a file address from the absolute path by percent-encoding each byte other than ASCII
// letters, digits, "-", ".", "_", "~" and "/". The slash stays as it is because it separates the
// folders; a percent sign in a name becomes "%25" and so is not read as the start of an escape.
std::string file_address(const std::filesystem::path& path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const std::string absolute = std::filesystem::absolute(path).string();
    std::string address = "file://";
    for (const char c : absolute) {
        // A plain char may be signed, and a negative value shifted right would give a negative
        // index into HEX. As an unsigned byte both halves lie between 0 and 15.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || byte == '/';
        if (plain) {
            address += c;
        } else {
            address += '%';
            // The high half comes first: a space, byte 0x20, becomes "%20", and byte 0xC3 becomes
            // "%C3".
            address += HEX[byte >> 4];
            address += HEX[byte & 0x0F];
        }
    }
    return address;
}

// Falls back to the first passage when the stored beginning names no passage, and to an empty id
// when there are no passages. The stored beginning itself is left unchanged.
std::string opening_passage_id(const GamebookProject& project) {
    if (project.passage(project.start_passage)) return project.start_passage;
    return project.passages.empty() ? std::string() : project.passages.front().id;
}

// The notes follow the title in a fixed order: beginning, type, ending. A starting checkpoint that
// wins reads "Cave, beginning, checkpoint, winning ending"; a normal or unknown type adds nothing.
std::string passage_label(const GamebookProject& project, const GamebookPassage& passage) {
    std::string label = passage.shown_title();
    if (passage.id == project.start_passage) label += ", beginning";
    if (passage.passage_type == "checkpoint") label += ", checkpoint";
    else if (passage.passage_type == "automatic") label += ", automatic";
    if (!passage.ending.empty()) label += ", " + ending_word(passage.ending);
    return label;
}

// A choice with two conditions that can be taken once reads "Go in; goes to Cave; 2 condition(s),
// once-only".
std::string choice_label(const GamebookProject& project, const GamebookChoice& choice) {
    std::vector<std::string> notes;
    if (!choice.conditions.empty()) notes.push_back(std::to_string(choice.conditions.size()) + " condition(s)");
    if (!choice.effects.empty()) notes.push_back(std::to_string(choice.effects.size()) + " effect(s)");
    if (choice.once_only) notes.push_back("once-only");
    std::string label = choice.text + "; goes to " + destination(project, choice);
    // The first note is set off from the destination by a semicolon and the later ones by commas,
    // so that the notes are heard as one group.
    for (std::size_t i = 0; i < notes.size(); ++i) label += (i == 0 ? "; " : ", ") + notes[i];
    return label;
}

// Uses the stored title, while passage_label uses shown_title. Only a count of exactly one is
// singular: "0 choices", "1 choice", "2 choices".
std::string passage_summary(const GamebookPassage& passage) {
    const std::size_t count = passage.choices.size();
    return "Selected passage: " + passage.title + ". " + std::to_string(count) + " choice" + (count == 1 ? "" : "s") +
           ".";
}

// A null project is replaced by a new default one, so the other methods can follow the pointer
// without a test. current_id is worked out from *project, and members are initialised in the order
// the class declares them, so project has to be declared before current_id.
GamebookEditor::GamebookEditor(std::shared_ptr<GamebookProject> project_)
    : project(project_ ? std::move(project_) : std::make_shared<GamebookProject>()),
      current_id(opening_passage_id(*project)) {}

// Looks the passage up by id on each call instead of keeping a pointer, which adding or deleting
// passages could leave dangling. Gives null when current_id names no passage, so callers test the
// result.
GamebookPassage* GamebookEditor::current() const { return project->passage(current_id); }

// A blank title keeps the old one, since a passage needs a title, but the text is always replaced,
// even by empty text. The dirty flag is not touched here; the commands set it themselves.
void GamebookEditor::commit(std::string_view typed_title, std::string_view typed_text) const {
    GamebookPassage* passage = current();
    if (!passage) return;
    std::string title = text::strip(typed_title);
    if (!title.empty()) passage->title = std::move(title);
    passage->text = std::string(typed_text);
}

// Works on a copy of the current passage with the typed title put in, so that labels can follow
// the typing while the project stays as it is. A blank title leaves the stored one, just as commit
// does.
std::optional<GamebookPassage> GamebookEditor::typed_passage(std::string_view typed_title) const {
    const GamebookPassage* passage = current();
    if (!passage) return std::nullopt;
    GamebookPassage shown = *passage;
    if (std::string title = text::strip(typed_title); !title.empty()) shown.title = std::move(title);
    return shown;
}

// Gives a note only when the typed title is blank after trimming, the case in which commit would
// keep the stored title.
std::optional<std::string> GamebookEditor::kept_title_note(std::string_view typed_title) const {
    const GamebookPassage* passage = current();
    if (!passage || !text::strip(typed_title).empty()) return std::nullopt;
    return "A passage needs a title; it keeps the title " + passage->title + ".";
}

// Runs the typed copy through passage_label, so that the row shown while typing has the same form
// as the one passage_labels gives after a commit.
std::optional<std::string> GamebookEditor::typed_label(std::string_view typed_title) const {
    const std::optional<GamebookPassage> shown = typed_passage(typed_title);
    if (!shown) return std::nullopt;
    return passage_label(*project, *shown);
}

std::optional<std::string> GamebookEditor::typed_summary(std::string_view typed_title) const {
    const std::optional<GamebookPassage> shown = typed_passage(typed_title);
    if (!shown) return std::nullopt;
    return passage_summary(*shown);
}

// One label for each passage in project order, so that a row number is also a position in the
// passages; current_row relies on this.
std::vector<std::string> GamebookEditor::passage_labels() const {
    std::vector<std::string> labels;
    labels.reserve(project->passages.size());
    for (const GamebookPassage& passage : project->passages) labels.push_back(passage_label(*project, passage));
    return labels;
}

// An id that no passage has selects row 0, while an empty project has no row to select.
std::optional<int> GamebookEditor::current_row() const {
    if (project->passages.empty()) return std::nullopt;
    for (std::size_t row = 0; row < project->passages.size(); ++row)
        if (project->passages[row].id == current_id) return static_cast<int>(row);
    return 0;
}

// In the order of the passage's choices, because choice_index takes a selected row straight as a
// position among them.
std::vector<std::string> GamebookEditor::choice_labels() const {
    std::vector<std::string> labels;
    if (const GamebookPassage* passage = current())
        for (const GamebookChoice& choice : passage->choices) labels.push_back(choice_label(*project, choice));
    return labels;
}

std::optional<std::string> GamebookEditor::summary() const {
    if (const GamebookPassage* passage = current()) return passage_summary(*passage);
    return std::nullopt;
}

std::string GamebookEditor::window_title(bool marked) const {
    return project->title + " - Choice story creator" + (marked ? " *" : "");
}

// ---------------------------------------------------------------- passages

CommandOutcome GamebookEditor::add_passage(EditorPrompts& prompts, const TypedPassage& typed) {
    const std::string caption = "Could not add passage";
    try {
        // Committed before the dialog opens, so the typed text is kept in the passage being left,
        // even if the dialog is then cancelled or the title refused.
        commit(typed);
        // Handed to the dialog so that it can test a title while it is still open. The null id
        // means that there is no passage to exempt from the comparison.
        const auto check = [this](const PassageValues& values) { check_title_free(*project, values.title, nullptr); };
        std::optional<PassageValues> values = prompts.passage_details(std::nullopt, check);
        if (!values) return focus_only(Focus::PASSAGES);
        // Run again on the values handed back, so that a duplicate title is refused here whatever
        // the dialog did with the check.
        check(*values);
        // The title and text are read from the values here, before the next steps move the rest
        // out of them.
        GamebookPassage& added = project->new_passage(values->title, values->text);
        const std::string title = added.title;
        apply(added, std::move(*values));
        // The new passage becomes current only now, after the typed text has gone to the previous
        // one.
        current_id = added.id;
        dirty = true;
        return {.show = Show::ALL, .status = "Added passage: " + title + ".", .focus = Focus::PASSAGES};
    } catch (const std::exception& error) {
        return failed(prompts, caption, error, Focus::PASSAGES);
    }
}

CommandOutcome GamebookEditor::edit_passage(EditorPrompts& prompts, const TypedPassage& typed) {
    if (!current()) return {};
    const std::string caption = "Could not edit passage";
    try {
        commit(typed);
        // Keeps the id of the passage being edited, so that the result goes to that passage even
        // if current_id changes while the dialog is open. The check refers to this same copy,
        // which outlives the dialog call.
        const std::string id = current_id;
        const auto check = [this, &id](const PassageValues& values) { check_title_free(*project, values.title, &id); };
        std::optional<PassageValues> values = prompts.passage_details(*current(), check);
        if (!values) return focus_only(Focus::PASSAGES);
        check(*values);
        // Looked up afresh after the dialog, since the passage may have been removed or moved in
        // the meantime. A missing one is reported through the same box as other failures.
        GamebookPassage* passage = project->passage(id);
        if (!passage) throw ValueError("Passage not found.");
        passage->title = values->title;
        passage->text = values->text;
        const std::string title = passage->title;
        apply(*passage, std::move(*values));
        dirty = true;
        return {.show = Show::ALL, .status = "Updated passage: " + title + ".", .focus = Focus::PASSAGES};
    } catch (const std::exception& error) {
        return failed(prompts, caption, error, Focus::PASSAGES);
    }
}

CommandOutcome GamebookEditor::make_start(const TypedPassage& typed) {
    if (!current()) return {};
    // Committed before the title is read, so that the status line names the passage by the title
    // just typed.
    commit(typed);
    const GamebookPassage& passage = *current();
    project->start_passage = passage.id;
    dirty = true;
    return {.show = Show::ALL, .status = passage.title + " is now the beginning passage.", .focus = Focus::PASSAGES};
}

// Refuses to delete the last passage or one that choices still lead to, and asks before deleting.
// The id and title are copied at the start because they are needed after the passage is gone.
CommandOutcome GamebookEditor::delete_passage(EditorPrompts& prompts) {
    const GamebookPassage* passage = current();
    if (!passage) return {};
    const std::string id = passage->id;
    const std::string title = passage->title;
    if (project->passages.size() == 1) {
        prompts.box({.text = "A gamebook must contain at least one passage.", .caption = "Cannot delete passage"});
        return focus_only(Focus::PASSAGES);
    }
    std::size_t uses = 0;
    for (const GamebookPassage& each : project->passages)
        for (const GamebookChoice& choice : each.choices) {
            // A choice counts once even if several of its random outcomes lead to the passage, so
            // the number in the message is the number of choices to change. Choices of the passage
            // itself that lead back to it count as well.
            const std::vector<std::string> ids = choice.destination_ids();
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) ++uses;
        }
    if (uses > 0) {
        prompts.box({.text = title + " is still the destination of " + std::to_string(uses) +
                             " choice(s). Change or delete those choices first.",
                     .caption = "Passage is in use"});
        return focus_only(Focus::PASSAGES);
    }
    if (!prompts.box({.text = "Delete passage '" + title + "'?",
                      .caption = "Delete passage",
                      .icon = BoxIcon::WARNING,
                      .yes_no = true,
                      .no_default = true}))
        return focus_only(Focus::PASSAGES);
    // Looked up again: the box runs an event loop of its own.
    const auto gone = std::find_if(project->passages.begin(), project->passages.end(),
                                   [&id](const GamebookPassage& each) { return each.id == id; });
    if (gone == project->passages.end()) return focus_only(Focus::PASSAGES);
    project->passages.erase(gone);
    // The first remaining passage becomes current before the beginning is tested, because a
    // deleted beginning is replaced by this new current_id. The other order would store the
    // deleted id again.
    current_id = project->passages.empty() ? std::string() : project->passages.front().id;
    if (project->start_passage == id) project->start_passage = current_id;
    dirty = true;
    return {.show = Show::ALL, .status = "Deleted passage: " + title + ".", .focus = Focus::PASSAGES};
}

CommandOutcome GamebookEditor::duplicate_passage(EditorPrompts& prompts, const TypedPassage& typed) {
    if (!current()) return {};
    try {
        // Committed first so that the copy is made from the passage as typed, not as last stored.
        commit(typed);
        const GamebookPassage& copy = project->duplicate_passage(current_id);
        current_id = copy.id;
        dirty = true;
        return {.show = Show::ALL, .status = "Duplicated passage as " + copy.title + ".", .focus = Focus::PASSAGES};
    } catch (const std::exception& error) {
        return failed(prompts, "Could not duplicate passage", error, Focus::PASSAGES);
    }
}

// One line for each link, the source's title and then the link's label, with line breaks only
// between them.
std::string GamebookEditor::incoming_links_text(const GamebookPassage& passage) const {
    const std::vector<IncomingLink> links = project->incoming_links(passage.id);
    if (links.empty()) return "No passages currently link here.";
    std::string message;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (i > 0) message += "\n";
        message += links[i].source_title + ": " + links[i].label;
    }
    return message;
}

CommandOutcome GamebookEditor::show_incoming_links(EditorPrompts& prompts) const {
    const GamebookPassage* passage = current();
    if (!passage) return {};
    prompts.box({.text = incoming_links_text(*passage),
                 .caption = "Passages linking to " + passage->title,
                 .name = "Incoming passage links"});
    return focus_only(Focus::PASSAGES);
}

// ---------------------------------------------------------------- choices

std::optional<std::string> GamebookEditor::choice_edit_label(std::optional<int> selected_row) const {
    const GamebookPassage* passage = current();
    if (!passage) return std::nullopt;
    const std::optional<std::size_t> index = choice_index(*passage, selected_row);
    if (!index) return std::nullopt;
    // Whether a choice counts as random is decided by its stored outcomes alone, so a return that
    // carries some is also offered as a random choice.
    return passage->choices[*index].random_outcomes.empty() ? "Edit choice..." : "Edit random choice...";
}

// Shared by both add commands; random selects the dialog and the wording, and the rest is the same
// for both.
CommandOutcome GamebookEditor::add_choice_from(EditorPrompts& prompts, const TypedPassage& typed, bool random) {
    if (!current()) return {};
    const std::string caption = random ? "Could not add random choice" : "Could not add choice";
    try {
        commit(typed);
        // The choice goes to the passage that was current when the command began, found again by
        // this id once the dialog has closed.
        const std::string id = current_id;
        std::optional<GamebookChoice> choice = random ? prompts.random_choice() : prompts.choice_details(std::nullopt);
        if (!choice) return focus_only(Focus::CHOICES);
        GamebookPassage* passage = project->passage(id);
        if (!passage) throw ValueError("Passage not found.");
        // Composed before the choice is moved into the passage, because its text can no longer be
        // relied on after the move.
        const std::string added = (random ? "Added random choice: " : "Added choice: ") + choice->text + ", in " +
                                  passage->shown_title() + ".";
        passage->choices.push_back(std::move(*choice));
        dirty = true;
        return {.show = Show::CURRENT,
                .choice_row = static_cast<int>(passage->choices.size()) - 1,
                .status = added,
                .focus = Focus::CHOICES};
    } catch (const std::exception& error) {
        return failed(prompts, caption, error, Focus::CHOICES);
    }
}

CommandOutcome GamebookEditor::add_choice(EditorPrompts& prompts, const TypedPassage& typed) {
    return add_choice_from(prompts, typed, false);
}

CommandOutcome GamebookEditor::add_random_choice(EditorPrompts& prompts, const TypedPassage& typed) {
    return add_choice_from(prompts, typed, true);
}

CommandOutcome GamebookEditor::edit_choice(EditorPrompts& prompts, const TypedPassage& typed,
                                           std::optional<int> selected_row) {
    const GamebookPassage* passage = current();
    if (!passage) return {};
    // The row is checked before anything is committed, so a command without a valid selection
    // changes nothing.
    const std::optional<std::size_t> index = choice_index(*passage, selected_row);
    if (!index) return {};
    try {
        commit(typed);
        const std::string id = current_id;
        std::optional<GamebookChoice> replacement = prompts.choice_details(passage->choices[*index]);
        if (!replacement) return focus_only(Focus::CHOICES);
        GamebookPassage* edited = project->passage(id);
        // Both the passage and the position are tested again, since the choices may have changed
        // while the dialog was open and the old index could point past the end.
        if (!edited || *index >= edited->choices.size()) throw ValueError("Choice not found.");
        // The edited choice keeps its identity: a record built by choice_result has a fresh id, so
        // the stored one is put back before the record is replaced.
        replacement->id = edited->choices[*index].id;
        const std::string choice_text = replacement->text;
        edited->choices[*index] = std::move(*replacement);
        dirty = true;
        return {.show = Show::CURRENT,
                .choice_row = static_cast<int>(*index),
                .status = "Updated choice: " + choice_text + ".",
                .focus = Focus::CHOICES};
    } catch (const std::exception& error) {
        return failed(prompts, "Could not edit choice", error, Focus::CHOICES);
    }
}

CommandOutcome GamebookEditor::delete_choice(EditorPrompts& prompts, const TypedPassage& typed,
                                             std::optional<int> selected_row) {
    const GamebookPassage* passage = current();
    if (!passage) return {};
    const std::optional<std::size_t> index = choice_index(*passage, selected_row);
    if (!index) return {};
    commit(typed);
    // The id and the choice's text are copied before the question, because the passage pointer may
    // no longer be valid once the box has closed.
    const std::string id = current_id;
    const std::string choice_text = passage->choices[*index].text;
    if (!prompts.box({.text = "Delete choice '" + choice_text + "'?",
                      .caption = "Delete choice",
                      .icon = BoxIcon::WARNING,
                      .yes_no = true,
                      .no_default = true}))
        return focus_only(Focus::CHOICES);
    GamebookPassage* edited = project->passage(id);
    if (!edited || *index >= edited->choices.size()) return focus_only(Focus::CHOICES);
    edited->choices.erase(edited->choices.begin() + static_cast<std::ptrdiff_t>(*index));
    dirty = true;
    std::optional<int> row;
    // The selection stays at the same position, or moves to the new last row if that position is
    // gone. Deleting row 2 of three selects row 1, deleting row 0 keeps row 0, and deleting the
    // only choice leaves no row.
    if (!edited->choices.empty()) row = static_cast<int>(std::min(*index, edited->choices.size() - 1));
    return {.show = Show::CURRENT,
            .choice_row = row,
            .status = "Deleted choice: " + choice_text + ".",
            .focus = Focus::CHOICES};
}

// ---------------------------------------------------------------- the whole book

CommandOutcome GamebookEditor::add_variable(EditorPrompts& prompts) {
    try {
        // Called without a position to exempt, so the new name is compared with all stored
        // variables. As in add_passage, the check is given to the dialog and then run again on its
        // result.
        const auto check = [this](const GamebookVariable& variable) { check_variable_name(*project, variable.name); };
        std::optional<GamebookVariable> variable = prompts.variable_details(check);
        if (!variable) return focus_only(Focus::PASSAGES);
        check(*variable);
        const std::string name = variable->name;
        project->variables.push_back(std::move(*variable));
        dirty = true;
        return {.status = "Added variable: " + name + ".", .focus = Focus::PASSAGES};
    } catch (const std::exception& error) {
        return failed(prompts, "Could not add variable", error, Focus::PASSAGES);
    }
}

// Writes no settings itself: a true answer is taken as a change and marks the project dirty, a
// false one as a cancel.
CommandOutcome GamebookEditor::story_settings(EditorPrompts& prompts) {
    try {
        if (!prompts.story_settings()) return focus_only(Focus::PASSAGES);
    } catch (const std::exception& error) {
        return failed(prompts, "Could not update settings", error, Focus::PASSAGES);
    }
    dirty = true;
    return {.status = "Updated story and reader settings.", .focus = Focus::PASSAGES};
}

// ---------------------------------------------------------------- saving and release

CommandOutcome GamebookEditor::save(EditorPrompts& prompts, const TypedPassage& typed) {
    // Commits, asks if values would be turned into text, and then writes. Declining or failing
    // returns before the last steps, so the dirty flag and the list of wrong-kind values stay as
    // they were and the next save asks again.
    try {
        commit(typed);
        if (!project->stored_kind_problems.empty() &&
            !prompts.box({.text = "Saving writes these values of the wrong kind as text:\n" +
                                  stored_kind_lines(*project) + "\nSave them as text?",
                          .caption = "Save values as text",
                          .icon = BoxIcon::QUESTION,
                          .yes_no = true,
                          .no_default = true}))
            return {};
        save_gamebook(*project);
    } catch (const std::exception& error) {
        prompts.box({.text = error.what(), .caption = "Could not save gamebook", .icon = BoxIcon::FAILURE});
        return {};
    }
    // The file now holds every one of them as text.
    project->stored_kind_problems.clear();
    // Cleared only after save_gamebook has returned without throwing.
    dirty = false;
    return saved_outcome();
}

// Gives no page in two cases, which saved tells apart: false when the save was declined or failed,
// true when the save went through but the page could not be built. In the second case the project
// stays saved.
std::optional<std::filesystem::path> GamebookEditor::build(EditorPrompts& prompts, const TypedPassage& typed,
                                                           bool& saved) {
    saved = save(prompts, typed).saved;
    if (!saved) return std::nullopt;
    try {
        return build_html(*project, std::filesystem::path(project->root) / "Release");
    } catch (const std::exception& error) {
        // The save's word before the refusal: told after it, it would be
        // taken for what became of the release.
        prompts.show_so_far(saved_outcome());
        prompts.box({.text = error.what(), .caption = "Could not build HTML gamebook", .icon = BoxIcon::FAILURE});
        return std::nullopt;
    }
}

CommandOutcome GamebookEditor::preview(EditorPrompts& prompts, const TypedPassage& typed, const PageOpener& open) {
    bool saved = false;
    const std::optional<std::filesystem::path> page = build(prompts, typed, saved);
    if (!page) return {};
    bool started = false;
    try {
        // An empty opener is skipped, since calling it would throw. started is set only after the
        // opener returns, so a missing opener and one that throws both lead to the status that
        // gives the page's path.
        if (open) {
            open(file_address(*page));
            started = true;
        }
    } catch (const std::exception&) {
        // The page is written either way: the author can open it by hand.
    }
    // The status names just the file when the browser was started, but the whole path when it was
    // not, because the author then has to find the page.
    return {.status = started ? "Preview opened in browser: " + page->filename().string() + "."
                              : "Could not open a web browser. The preview page is " + page->string() + ".",
            .focus = Focus::PASSAGES,
            .saved = true};
}

CommandOutcome GamebookEditor::release(EditorPrompts& prompts, const TypedPassage& typed) {
    bool saved = false;
    const std::optional<std::filesystem::path> page = build(prompts, typed, saved);
    if (!page) return {};
    // The save's word comes before the alert, which says nothing of it; the
    // status line then stays as the save left it.
    prompts.show_so_far(saved_outcome());
    prompts.box({.text = "HTML gamebook built at:\n" + page->parent_path().string() +
                         "\n\nA ZIP file was created beside that folder.",
                 .caption = "Release built"});
    // Returns no status and no saved mark, because show_so_far has already passed on the outcome
    // of the save.
    return {.focus = Focus::PASSAGES};
}

// Tells whether the window may go. An unchanged project closes without a question; otherwise the
// answer depends on whether the closing can still be stopped.
bool GamebookEditor::may_close(EditorPrompts& prompts, const TypedPassage& typed, bool can_veto) {
    if (!dirty) return true;
    EditorBox question{.text = "Save changes before closing?", .caption = "Unsaved gamebook", .icon = BoxIcon::QUESTION};
    if (!can_veto) {
        // The window goes whatever is answered: only Yes and No are offered.
        question.yes_no = true;
        // The result of the save is ignored here, as a failed one cannot keep the window open;
        // save itself shows the error.
        if (prompts.box(question)) save(prompts, typed);
        return true;
    }
    // Three answers are possible: none keeps the window open, No closes it without saving, and Yes
    // closes it only if the save goes through, so that a failed or declined save does not lose the
    // changes.
    const std::optional<bool> answer = prompts.ask_or_cancel(question);
    if (!answer) return false;
    if (!*answer) return true;
    return save(prompts, typed).saved;
}

CommandOutcome GamebookEditor::manager_closed(const TypedPassage& typed) {
    // Set whether or not the manager changed anything, since nothing passed in here says so. The
    // current passage is then shown again because its labels may name what was changed.
    dirty = true;
    commit(typed);
    return {.show = Show::CURRENT, .focus = Focus::PASSAGES};
}

}  // namespace quill::creator_ui::gamebook
