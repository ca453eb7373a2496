#pragma once
// Story health of a gamebook: the problems an author should see before a
// release, and one line per passage saying how it links up. Both only read
// the project. The findings come in the fixed order the checks run in,
// following the passages' order, and identical findings are kept apart.
#include <string>
#include <vector>

#include "creator_ui/gamebook/model.h"

namespace quill::creator_ui::gamebook {

struct GamebookIssue {
    std::string severity;  // "Error", "Warning", or "Pathways" for a pathway line
    std::string message;   // a whole sentence for the user
    std::string passage_id{};  // the passage the finding belongs to; empty for the whole book

    friend bool operator==(const GamebookIssue&, const GamebookIssue&) = default;
};

// Every problem found, errors and warnings mixed, in check order; empty when
// the book is sound. An "Error" blocks the web export, a "Warning" never does.
std::vector<GamebookIssue> analyse_gamebook(const GamebookProject& project);

// The fields that must hold a number and do not (a text holding a number
// counts as one), each an "Error" naming the field: a number variable's
// starting value and limits, what a condition on a number variable compares
// with, a dice condition's target, and the value a number variable's effect
// sets, adds or takes away. In book order; part of analyse_gamebook.
std::vector<GamebookIssue> number_field_problems(const GamebookProject& project);

// One "Pathways" line per passage in book order: its incoming and outgoing
// link counts and, when it has any, its number of random destinations.
std::vector<GamebookIssue> pathway_report(const GamebookProject& project);

// A total of random-outcome weights in decimal. Weights come from files as
// any 64-bit number, and many of them may pass that range when added, so the
// total is kept exact.
std::string decimal(__int128 value);

}  // namespace quill::creator_ui::gamebook
