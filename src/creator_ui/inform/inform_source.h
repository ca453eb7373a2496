#pragma once
// Inform 7 source generation for the story text: generated sections. The
// generators themselves live in one unit per family and are reached through
// this header; the rules by which every one of them cleans, refuses and
// writes what the author typed are in inform_names. Each generator takes the
// answers of its wizard as one record whose field names are its parameters;
// every field has an initialiser, so a caller names only what it has.
//
// Everything here is a pure function of its arguments. A refusal is a
// ValueError whose message is a sentence for the user; nothing is half done,
// since the functions only return new text.
#include <string>
#include <string_view>

#include "creator_ui/inform/inform_characters.h"
#include "creator_ui/inform/inform_directions.h"
#include "creator_ui/inform/inform_doors.h"
#include "creator_ui/inform/inform_objects.h"
#include "creator_ui/inform/inform_rooms.h"
#include "creator_ui/inform/inform_verbs.h"

namespace quill::creator_ui {

// The source without its trailing white space, one empty line, the heading
// line "Section - {heading}" (the heading as inform_names::heading_text
// writes it), one empty line and the generated text trimmed,
// ended by one line feed. A lock or key sentence of the generated text ("...
// unlocks ...", "... is lockable ...") that the source already states on a
// line of its own, the same once trimmed, is left out: the door, key and
// puzzle wizards each write them of the same door. Checks nothing else: the
// heading must be one non-empty line, or deletion will not find the section
// again.
std::string append_section(std::string_view source, std::string_view heading, std::string_view generated);

// What delete_generated_section leaves: the new text and the name of the
// section it took out.
struct RemovedSection {
    std::string source;
    std::string section_name;

    bool operator==(const RemovedSection&) const = default;
};

// Removes the section holding the 1-based line (clamped to the text's lines):
// from the nearest "Section - " heading at or above it to just before the next
// one, or before the next line Inform reads as a heading of any level (one
// beginning with Volume, Book, Part, Chapter or Section and white space,
// standing alone between blank lines or the text's ends), or to the end. Runs of four or more line feeds anywhere in the result
// become three. Throws ValueError for an empty source and for a line that no
// section heading stands above.
RemovedSection delete_generated_section(std::string_view source, int line_number);

}  // namespace quill::creator_ui
