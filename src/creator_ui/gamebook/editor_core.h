#pragma once
// What the gamebook editor window decides without the toolkit: the open
// project, which passage the editor shows, whether there are unsaved
// changes, the rows of the passage and choice lists, the status summary of a
// passage and how a typed title and text go back into it. The window copies
// these into its controls and hands back what was typed. Not thread-safe: the
// window's thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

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

    // One row per passage, in list order.
    std::vector<std::string> passage_labels() const;
    // The row of the current passage, else 0; nullopt for a project without passages.
    std::optional<int> current_row() const;
    // One row per choice of the current passage; none without one.
    std::vector<std::string> choice_labels() const;
    // The status summary of the current passage; nullopt without one.
    std::optional<std::string> summary() const;
    // "TITLE - Choice story creator", with " *" when marked.
    std::string window_title(bool marked = false) const;
};

}  // namespace quill::creator_ui::gamebook
