/*
 * Implements the look-ups, additions and link listings of a gamebook held in plain records.
 * Passages refer to each other by id, and an id is resolved by scanning the list at each call, so
 * there is no index to keep in step when a caller edits a record. Both link listings rest on the
 * choice's own list of destinations, which decides what counts as reachable. The two operations
 * that add a passage finish their checks before they change anything.
 */
#include "creator_ui/gamebook/model.h"

#include <algorithm>
#include <utility>

#include "util/errors.h"
#include "util/text.h"
#include "services/uuid.h"

namespace quill::creator_ui::gamebook {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// One body serves the const and the mutable look-up. The front() in the return type is never
// evaluated, so an empty list is fine and gives null.
template <class Passages>
auto find_by_id(Passages& passages, std::string_view passage_id) -> decltype(&passages.front()) {
    for (auto& p : passages)
        if (p.id == passage_id) return &p;
    return nullptr;
}

template <class Passages>
auto find_by_title(Passages& passages, std::string_view title) -> decltype(&passages.front()) {
    const std::string key = text::casefold(text::strip(title));
    for (auto& p : passages)
        if (text::casefold(p.title) == key) return &p;
    return nullptr;
}

}  // namespace

std::string GamebookPassage::shown_title() const {
    return text::strip(title).empty() ? std::string("Untitled passage") : title;
}

// The UUID text has 36 characters; erasing its four hyphens leaves the 32 digits.
std::string new_gamebook_id() {
    std::string id = uuid4();
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return id;
}

// The order is kept and repeats are dropped. With target A, outcomes B, B and C and replacement A,
// the result is B, C, A: the outcomes switch the plain target off, and A comes in only as the
// replacement.
std::vector<std::string> GamebookChoice::destination_ids() const {
    std::vector<std::string> ids;
    if (!target.empty() && random_outcomes.empty() && !return_previous) ids.push_back(target);
    for (const RandomOutcome& outcome : random_outcomes)
        if (!outcome.target.empty() && !contains(ids, outcome.target)) ids.push_back(outcome.target);
    if (!replacement_target.empty() && !contains(ids, replacement_target)) ids.push_back(replacement_target);
    return ids;
}

bool GamebookChoice::has_destination() const { return return_previous || !destination_ids().empty(); }

// The operations below do not call this, so a caller that adds or edits something calls it itself.
void GamebookProject::touch() { modified = quill::time::utc_now_iso(); }

GamebookPassage* GamebookProject::passage(std::string_view passage_id) { return find_by_id(passages, passage_id); }

const GamebookPassage* GamebookProject::passage(std::string_view passage_id) const {
    return find_by_id(passages, passage_id);
}

GamebookPassage* GamebookProject::passage_by_title(std::string_view title) { return find_by_title(passages, title); }

const GamebookPassage* GamebookProject::passage_by_title(std::string_view title) const {
    return find_by_title(passages, title);
}

GamebookPassage& GamebookProject::new_passage(std::string_view title, std::string_view text) {
    std::string clean = text::strip(title);
    if (clean.empty()) throw ValueError("Enter a passage title.");
    if (passage_by_title(clean)) throw ValueError("A passage named " + clean + " already exists.");
    // The text is copied into the new record before the append, so a view into a stored passage's
    // text is still valid when it is read.
    GamebookPassage created_passage{.id = new_gamebook_id(), .title = std::move(clean), .text = std::string(text)};
    passages.push_back(std::move(created_passage));
    GamebookPassage& added = passages.back();
    if (start_passage.empty()) start_passage = added.id;
    return added;
}

GamebookPassage& GamebookProject::duplicate_passage(std::string_view passage_id) {
    const GamebookPassage* source = passage(passage_id);
    if (!source) throw ValueError("Passage not found.");
    const std::string base = source->title + " copy";
    std::string candidate = base;
    // With "Cave" and "Cave copy" stored, copying "Cave" tries "Cave copy", finds it taken and
    // settles on "Cave copy 2". The look-up ignores case, so "CAVE COPY" blocks the name too.
    for (long long n = 2; passage_by_title(candidate); ++n) candidate = base + " " + std::to_string(n);

    // Built whole before it is added: appending may move the source.
    GamebookPassage copy = *source;
    copy.id = new_gamebook_id();
    copy.title = std::move(candidate);
    // Only the ids are renewed. Targets are copied as they stand, so a choice that led back to the
    // source still leads to the source, not to the copy.
    for (GamebookChoice& choice : copy.choices) choice.id = new_gamebook_id();
    passages.push_back(std::move(copy));
    return passages.back();
}

std::vector<IncomingLink> GamebookProject::incoming_links(std::string_view passage_id) const {
    std::vector<IncomingLink> links;
    for (const GamebookPassage& p : passages) {
        for (const GamebookChoice& choice : p.choices) {
            if (!contains(choice.destination_ids(), std::string(passage_id))) continue;
            links.push_back({p.title, choice.random_outcomes.empty() ? choice.text : choice.text + " (random choice)"});
        }
        // The automatic target counts whatever the passage's type is, and a passage can add this
        // link besides those of its choices.
        if (p.automatic_target == passage_id) links.push_back({p.title, "automatic passage"});
    }
    return links;
}

std::vector<OutgoingLink> GamebookProject::outgoing_links(std::string_view passage_id) const {
    const GamebookPassage* p = passage(passage_id);
    return p ? outgoing_links(*p) : std::vector<OutgoingLink>{};
}

std::vector<OutgoingLink> GamebookProject::outgoing_links(const GamebookPassage& p) {
    std::vector<OutgoingLink> links;
    if (!p.automatic_target.empty()) links.push_back({p.automatic_target, "automatic passage"});
    for (const GamebookChoice& choice : p.choices) {
        const std::vector<std::string> destinations = choice.destination_ids();
        // A returning choice that also has a replacement target lists only that target, under the
        // plain label.
        if (choice.return_previous && destinations.empty()) links.push_back({"", choice.text + " (return to previous)"});
        const std::string label = choice.random_outcomes.empty() ? choice.text : choice.text + " (random)";
        for (const std::string& d : destinations) links.push_back({d, label});
    }
    return links;
}

}  // namespace quill::creator_ui::gamebook
