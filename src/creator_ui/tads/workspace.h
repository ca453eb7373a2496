#pragma once
// The TADS workspace without the toolkit: the open project, what its explorer
// shows, the project search and the cross-references, and the decisions of
// the commands that use them (what to ask, what to show, what to select and
// where the focus goes). The workspace window draws what this decides and
// hands it the user's answers through three small interfaces; tests hand it
// scripted ones. GUI thread only, like the window that drives it.
//
// Nothing here is kept between calls but the project and the nodes of the
// latest refresh: the window's tree items die at every rebuild, so a node is
// named by its path, never by a toolkit handle.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "creator_ui/tads/build_diagnostics.h"
#include "creator_ui/tads/dialog_tables.h"
#include "creator_ui/tads/item_data.h"
#include "creator_ui/tads/model.h"
#include "creator_ui/tads/project_saver.h"
#include "services/prompter.h"

namespace quill::creator_ui::tads {

// ---------------------------------------------------------------- directions

// Each exit direction code with its opposite, the way back of a two-way
// connection. Its own inverse.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 12> REVERSE_DIRECTIONS{{
    {"north", "south"},
    {"south", "north"},
    {"northeast", "southwest"},
    {"southwest", "northeast"},
    {"east", "west"},
    {"west", "east"},
    {"southeast", "northwest"},
    {"northwest", "southeast"},
    {"up", "down"},
    {"down", "up"},
    {"in", "out"},
    {"out", "in"},
}};

// The opposite of a direction code, nothing for a code the table lacks.
std::optional<std::string_view> reverse_direction(std::string_view direction);

// ---------------------------------------------------------------- explorer

// One explorer node: what it says, what it shows, and the nodes beneath it.
struct TadsNode {
    std::string label;
    TadsItemData data;
    bool expanded = false;  // shown open after a rebuild
    std::vector<TadsNode> children{};

    bool operator==(const TadsNode&) const = default;
};

// The indices from the hidden root down to a node: {0} is the "Rooms"
// category, {0, 2} its third room, {0, 2, 0} that room's first exit. The
// empty path is the hidden root itself.
using TadsNodePath = std::vector<std::size_t>;

// The label of the hidden root above the category nodes.
inline constexpr std::string_view EXPLORER_ROOT_LABEL = "Project";

// The ten category nodes, expanded, each holding one node per record of its
// list in list order; exits under their room sorted by direction code,
// topics under the character of their actor_id (a topic of no character has
// no node). Record and character nodes stay collapsed.
std::vector<TadsNode> explorer_nodes(const TadsProject& project);

// The status line after a refresh: the count of every kind of record and
// "Generated TADS source is read only.".
std::string project_summary(const TadsProject& project);

// ---- Records as the status line and the questions name them

// What a user calls records of a data kind: "room", "character", "give
// interaction"; an unknown kind as it is.
std::string kind_word(std::string_view kind);
// The name of the record data names (a topic's words; an exit as "Hall
// north to Attic"), nothing when there is none.
std::optional<std::string> record_name(const TadsProject& project, const TadsItemData& data);
// The record with its kind: "room 'Hall'", "the north exit of 'Hall' to
// 'Attic'"; nothing when there is none.
std::optional<std::string> record_phrase(const TadsProject& project, const TadsItemData& data);

// What a deletion took besides its record, each line a record_phrase
// ("character 'Maud'", "the east exit of 'Hall' to 'Terrace'"), and what
// it changed ("give interaction 'Give lamp': loses its effect"), in the
// explorer's kind order.
struct TadsDeletion {
    std::vector<std::string> removed;
    std::vector<std::string> changed;

    bool operator==(const TadsDeletion&) const = default;
};
// ---- One record per name within each kind

// The refusal of name for a record of the data kind ("room", "actor", ...):
// the sentence naming the other record of that kind, apart from the one of
// identifier self, whose name is the same once trimmed and case-folded;
// for a thing, character or door also the other of any of those three that
// the player types by the same words; for a character, a name the player's
// commands take for the player or for someone mentioned ("me", "him").
// Nothing when the name is free, and for kinds without names.
std::optional<std::string> name_refusal(const TadsProject& project, std::string_view kind, std::string_view name,
                                        std::string_view self = {});

// The difference between a project and the same project after a deletion.
TadsDeletion deletion_of(const TadsProject& before, const TadsProject& after);
// The question before deleting subject (a record_phrase): what else goes
// and what changes, and that there is no undo.
std::string deletion_question(const std::string& subject, const TadsDeletion& deletion);
// The status line after the deletion.
std::string deletion_status(const std::string& subject, const TadsDeletion& deletion);

// The refusal of a topic when its character already has one of its kind
// on the same words (in any order and case), apart from the topic of
// identifier self; nothing when there is none.
std::optional<std::string> topic_refusal(const TadsProject& project, const TadsTopic& topic,
                                         std::string_view self = {});

// ---- Projects of the last version

// Gives every record whose identifier the TADS library also uses (a
// project of the last version has such, "libGlobal", "gActor") the
// identifier a new record proposing it takes, and makes every reference to
// it, and the starting room, follow. The old and new identifiers, in the
// explorer's kind order; nothing changes when none clashes.
std::vector<std::pair<std::string, std::string>> renumber_library_identifiers(TadsProject& project);
// The one sentence that tells the author of those changes; nothing for none.
std::optional<std::string> renumbering_notice(const std::vector<std::pair<std::string, std::string>>& renamed);

// ---- The explorer's context menu

// One entry of the explorer's context menu: its label and the name of the
// window command it runs; a separator has neither.
struct TadsMenuEntry {
    std::string label;
    std::string command;

    bool operator==(const TadsMenuEntry&) const = default;
};

// The context menu for the project as it is and the selected node's data:
// the add entries whose command would not refuse for want of rooms,
// characters or objects, then, for an item node, a separator and the
// entries that act on it.
std::vector<TadsMenuEntry> context_menu_entries(const TadsProject& project,
                                                const std::optional<TadsItemData>& selected);

// ---------------------------------------------------------------- what the workspace is given

// The TADS dialogs, each shown modally over the window and destroyed on every
// path. A call answers the dialog's values() after OK and nothing after
// Cancel; an EntryError that values() raised passes to the caller. The
// presets are the dialog's own.
class TadsDialogs {
public:
    virtual ~TadsDialogs() = default;
    // Set by the workspace while it shows a dialog whose record has a name:
    // raises EntryError for a name another record of the kind has. A dialog
    // runs it at OK, so that a refused name keeps the dialog open with
    // everything typed; empty otherwise.
    std::function<void(const std::string& name)> name_check;
    // The same for the topic dialog: raises EntryError for a topic its
    // character already has.
    std::function<void(const TadsTopic& topic)> topic_check;
    // The room dialog.
    virtual std::optional<TadsRoom> room(const std::string& name, const std::string& description) = 0;
    // The connection dialog over the given rooms.
    virtual std::optional<TadsConnectionValues> connection(const std::vector<TadsRoom>& rooms,
                                                           const std::string& from_id, const std::string& direction,
                                                           const std::string& to_id, bool two_way) = 0;
    // The boolean variable dialog.
    virtual std::optional<TadsVariable> variable(const std::string& name, bool initial_value) = 0;
    // The object dialog over the given rooms; the record gives the presets
    // (its identifier is not used).
    virtual std::optional<TadsObject> object(const std::vector<TadsRoom>& rooms, const TadsObject& presets) = 0;
    // The character dialog over the given rooms; the record gives the
    // presets (its identifier is not used).
    virtual std::optional<TadsActor> actor(const std::vector<TadsRoom>& rooms, const TadsActor& presets) = 0;
    // The topic dialog over the given characters; the record gives the
    // presets (its identifier is not used).
    virtual std::optional<TadsTopic> topic(const std::vector<TadsActor>& actors, const TadsTopic& presets) = 0;
    // The door dialog over the given rooms and objects, opened on door when
    // one is given, else on the dialog's own defaults.
    virtual std::optional<TadsDoor> door(const std::vector<TadsRoom>& rooms, const std::vector<TadsObject>& objects,
                                         const std::optional<TadsDoor>& door) = 0;
    // The win or loss condition dialog over the project's lists, opened on
    // ending when one is given, else empty.
    virtual std::optional<TadsEnding> ending(const TadsProject& project, const std::optional<TadsEnding>& ending) = 0;
    // The search results chooser over results, in their order: the data of
    // the hit selected at OK, nothing after Cancel or with none selected.
    virtual std::optional<TadsItemData> choose_search_result(const std::vector<TadsSearchResult>& results) = 0;

    // ---- The build's results
    // The results dialog of one compiler run, shown modally: the problem
    // Enter was pressed on, which closes it; nothing by default.
    virtual std::optional<TadsBuildProblem> build_results(const std::string& /*title*/,
                                                          const std::string& /*summary*/,
                                                          const std::vector<TadsBuildProblem>& /*problems*/,
                                                          const std::string& /*raw_output*/) {
        return std::nullopt;
    }
    // ---- The timed event and rule dialogs, each opened on the record when
    // one is given, else empty; Cancel unless overridden.
    // The timed event dialog over the project's variables.
    virtual std::optional<TadsEvent> event(const std::vector<TadsVariable>& /*variables*/,
                                           const std::optional<TadsEvent>& /*event*/) {
        return std::nullopt;
    }
    virtual std::optional<TadsVerb> verb(const TadsProject& /*project*/, const std::optional<TadsVerb>& /*verb*/) {
        return std::nullopt;
    }
    virtual std::optional<TadsInteraction> interaction(const TadsProject& /*project*/,
                                                       const std::optional<TadsInteraction>& /*interaction*/) {
        return std::nullopt;
    }
    virtual std::optional<TadsGiveRule> give_rule(const TadsProject& /*project*/,
                                                  const std::optional<TadsGiveRule>& /*rule*/) {
        return std::nullopt;
    }
};

// The window's controls, as far as the workspace changes them.
class TadsWorkspaceView {
public:
    virtual ~TadsWorkspaceView() = default;
    // Replaces the whole explorer tree: a hidden root labelled
    // EXPLORER_ROOT_LABEL holding nodes, every node expanded as its flag
    // says. Every earlier tree item is gone, and nothing is selected.
    virtual void show_explorer(const std::vector<TadsNode>& nodes) = 0;
    // Replaces the read-only source view's text and puts its insertion point
    // at the given code point.
    virtual void show_source(const std::string& text, std::size_t insertion_point) = 0;
    // The source view to show the project's generated source from its start;
    // a view may generate it only when it is looked at.
    virtual void show_source_of(const TadsProject& project);
    // The status line's text; the panel is laid out again for its width.
    virtual void show_status(const std::string& text) = 0;
    // The project's counts on the status line, shown without being told:
    // they are read on request, not before every result.
    virtual void show_summary(const std::string& text) { show_status(text); }
    // Selects the node at path of the latest show_explorer and makes it
    // visible: its ancestors expanded, scrolled into view.
    virtual void select_node(const TadsNodePath& path) = 0;
    // The path of the selected node, nothing when none is selected.
    virtual std::optional<TadsNodePath> selected_node() = 0;
    // The keyboard focus to the explorer tree, at once.
    virtual void focus_explorer() = 0;
    // The source view's insertion point at the start of that line (from 1),
    // scrolled there and focused, and the status line saying what is there.
    virtual void show_source_line(std::size_t /*line*/, const std::string& /*status*/) {}
    // Runs then once the status line's latest text has been told (at once
    // where nothing waits to be): what then brings to the front, a game in
    // the player, would cut a result still waiting off or put it after.
    virtual void once_status_told(std::function<void()> then) { then(); }
};

// ---------------------------------------------------------------- the workspace

class TadsWorkspace {
public:
    // The three are kept by reference and must outlive the workspace.
    // Shows nothing until the first refresh.
    TadsWorkspace(TadsProject project, Prompter& prompter, TadsDialogs& dialogs, TadsWorkspaceView& view);

    // The open project; commands change it in place.
    TadsProject project;

    // From now on an edit's save is written on a thread of its own
    // (TadsProjectSaver), a failure told through gui once it is known, as a
    // save at once tells it; until then every save is written at once.
    void save_in_background(std::shared_ptr<GuiThread> gui);
    // Saves the project on this thread after the saves under way, so that
    // what follows (a build, a close) sees the last edit; throws the
    // failure.
    void save_now();
    // Returns once the edits' saves handed over so far are written or told.
    void wait_for_saves();

    // Rebuilds the explorer, the source view (generated source, insertion
    // point at the start) and the status line from the project, then
    // selects the first node equal to select_data, or without one the first
    // room; a select_data that matches nothing leaves nothing selected.
    // Never moves the focus.
    void refresh(const std::optional<TadsItemData>& select_data = std::nullopt);

    // The nodes of the latest refresh.
    const std::vector<TadsNode>& nodes() const { return _nodes; }
    // The node at path, null for the hidden root and for a path the latest
    // refresh did not build.
    const TadsNode* node_at(const TadsNodePath& path) const;

    // The first node at or below item, in pre-order, whose data equals
    // wanted (the hidden root has no data), or nothing.
    std::optional<TadsNodePath> _find_data_recursive(const TadsNodePath& item, const TadsItemData& wanted) const;
    // Selects the first node below root (not root itself), in tree order,
    // whose data equals wanted, and makes it visible; when none does, the
    // selection stays as it is.
    void _select_data(const TadsNodePath& root, const TadsItemData& wanted);
    // The data of the selected node, nothing when none is selected.
    std::optional<TadsItemData> selected_data();

    // The rooms, objects, characters, topics, variables, custom verbs,
    // endings, doors, timed events, interactions and give interactions
    // (by name and texts) whose searched texts, joined by
    // blanks and case-folded, contain the case-folded, stripped query; in
    // that kind order, each in list order, each record once. Nothing for a
    // blank query.
    std::vector<TadsSearchResult> _project_search_results(const std::string& query) const;
    // The lines naming every record that refers to the room, object,
    // character, variable or ending of data (its first two parts), in rule
    // order; empty for any other kind.
    std::vector<std::string> _references_to(const TadsItemData& data) const;

    // For a project just opened: renumbers the identifiers the library uses
    // (the free function above), saves, and tells what changed once; a
    // failed save is told instead. Nothing when none clashes. Whether
    // anything was renumbered.
    bool renumber_library_identifiers();

    // Asks for a search text, shows the hits in the chooser and selects the
    // chosen one in the explorer, the focus moved there; "No matches found."
    // when there are none. Changes nothing.
    void search_project();
    // Shows what refers to the selected record, or refuses a selection that
    // cannot be cross-referenced. Changes nothing.
    void show_references();

    // ---- Adding and editing records. Each add or edit opens its dialog;
    // Cancel changes nothing. An entry error is told under "Check your
    // entries" and changes nothing. A change is saved and the explorer
    // rebuilt with the record selected; a failed save is told under "Could
    // not save TADS project" and the explorer still shows the change, which
    // the next save writes. A new record's identifier is made unique against
    // every identifier the project already uses. An edit never changes an
    // identifier, and a record that is gone is not edited.

    // Every addition or edit says on the status line what was added or
    // updated; a failed save says that it was added or updated but not saved. After adding a room the focus
    // goes to the explorer.
    void add_room();
    void _edit_room(const std::string& identifier);
    // Refused with fewer than two rooms; starts on the selected room.
    void add_connection();
    // The exit direction of room src to dst, and the way back when two_way.
    // A replaced exit's old destination keeps any exit back. EntryError, with
    // nothing changed, when either room is missing.
    void _set_connection(const std::string& src, const std::string& direction, const std::string& dst,
                         bool two_way);
    // Opens on the exit as it is, two-way only when the destination leads
    // back, so that OK without a change leaves both rooms as they were.
    void _edit_connection(const std::string& src, const std::string& direction);
    // Refused without rooms; starts on the selected room, else the starting room.
    void add_object();
    void _edit_object(const std::string& identifier);
    // Refused without rooms; starts on the starting room.
    void add_actor();
    void _edit_actor(const std::string& identifier);
    // Refused without characters; starts on the selected character, else
    // the first.
    void add_topic();
    void _edit_topic(const std::string& identifier);
    // Refused with fewer than two rooms.
    void add_door();
    void _edit_door(const std::string& identifier);
    void _edit_ending(const std::string& identifier);
    // Makes the selected room the starting room; refused for anything else.
    void set_start_room();
    // Appends a copy of the selected room, object, character, variable or
    // custom verb, its identifier and name followed by "Copy"; refused for
    // other kinds. Says on the status line what was copied as what, and
    // focuses the explorer on the copy's row.
    void duplicate_selected();
    // Asks for a new name of the selected room, object, character,
    // variable, custom verb or ending; the identifier stays. A refused name
    // is told under "Could not rename" and asked for again with what was
    // typed; a rename says on the status line what it renamed to what.
    void rename_selected();
    // Opens the editor of the selected record or exit; nothing for a
    // category or nothing selected.
    void edit_selected();

    // ---- Events, variables, rules and deletion, on the same add and edit
    // forms as above.
    void add_event();
    void _edit_event(const std::string& identifier);
    void add_variable();
    void _edit_variable(const std::string& identifier);
    void add_verb();
    void _edit_verb(const std::string& identifier);
    // Refused when the project has neither objects nor characters.
    void add_interaction();
    void _edit_interaction(const std::string& identifier);
    // Refused without objects, then without characters.
    void add_give_rule();
    void _edit_give_rule(const std::string& identifier);
    void add_ending();
    // Removes the selected item with every record that cannot stand without
    // it and clears what other records say of it, after a question that
    // names all of it and whose default is No; no deletion that would leave
    // the project without a room. Then saves (a failure told, the deletion
    // kept and shown), rebuilds with a neighbour selected (the next row,
    // else the one before, else the row above), says on the status line
    // what went and focuses the explorer. Nothing for a category or nothing
    // selected.
    void delete_selected();

    // candidate when existing lacks it, else the first of candidate + "2",
    // candidate + "3", ... that it lacks ("_2", "_3", ... after a candidate
    // that ends in a digit). Exact comparison.
    static std::string _unique_identifier(const std::string& candidate, const std::set<std::string>& existing);

    // Saves the project, then refreshes with data and shows status (when
    // given). A failed save is told, not passed on: lead ("Room 'Pier' was
    // added") and that the change is kept but not saved; the status line
    // then says so too. Whether the save succeeded; with saves in the
    // background, true once the save is handed over, a failure told when
    // the thread meets it.
    bool _save_and_refresh(const std::optional<TadsItemData>& data, const std::string& status = {},
                           const std::string& lead = {});

private:
    // The dialog that open shows, with name_check refusing a name another
    // record of kind (than the one of identifier self) has; the name of what
    // it answers is checked again.
    template <class Open>
    auto _named(std::string_view kind, const std::string& self, Open&& open) -> decltype(open());
    // The topic dialog that open shows, with topic_check refusing a topic
    // its character already has (apart from the topic of identifier self);
    // what it answers is checked again.
    std::optional<TadsTopic> _checked_topic(const std::string& self,
                                            const std::function<std::optional<TadsTopic>()>& open);
    // A failed save told as _save_and_refresh tells it.
    void _tell_failed_save(const std::string& failure, const std::string& status, const std::string& lead);
    // The unique identifier a new record proposing candidate takes.
    std::string _new_identifier(const std::string& candidate) const;
    // Runs change, an EntryError from it told under "Check your entries";
    // when change gives the item it changed, saves and refreshes with it,
    // and for an addition says on the status line what was added. Whether
    // anything changed.
    bool _item_command(const std::function<std::optional<TadsItemData>()>& change, bool adding = false);

    Prompter& _prompter;
    TadsDialogs& _dialogs;
    TadsWorkspaceView& _view;
    std::vector<TadsNode> _nodes;
    std::unique_ptr<TadsProjectSaver> _saver;
};

}  // namespace quill::creator_ui::tads

namespace quill::creator_ui::tads {

template <class Open>
auto TadsWorkspace::_named(std::string_view kind, const std::string& self, Open&& open) -> decltype(open()) {
    struct Cleared {
        TadsDialogs& dialogs;
        ~Cleared() { dialogs.name_check = nullptr; }
    } cleared{_dialogs};
    const TadsProject& checked = project;
    _dialogs.name_check = [&checked, kind = std::string(kind), self](const std::string& name) {
        if (std::optional<std::string> refusal = name_refusal(checked, kind, name, self)) throw EntryError(*refusal);
    };
    auto values = open();
    if (values) _dialogs.name_check(values->name);
    return values;
}

}  // namespace quill::creator_ui::tads
