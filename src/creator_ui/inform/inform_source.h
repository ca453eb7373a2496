#pragma once
// Inform 7 source generation for the story text: generated sections, and the
// name and quoting rules that every sentence generator of this module applies
// to what the author typed. The generators themselves live in one unit per
// family and are reached through this header. Each generator takes the
// answers of its wizard as one record whose field names are its parameters;
// every field has an initialiser, so a caller names only what it has.
//
// Everything here is a pure function of its arguments. A refusal is a
// ValueError whose message is a sentence for the user; nothing is half done,
// since the functions only return new text.
//
// The helpers in namespace inform_source belong to this module: the
// story-logic, puzzle and starter-story modules have helpers of the same names
// that refuse other characters and quote differently. Only the check of
// Inform's own words is shared with the story-logic and managed-quest writers.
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
// line "Section - {heading}", one empty line and the generated text trimmed,
// ended by one line feed. Checks nothing: the heading must be one non-empty
// line, or deletion will not find the section again.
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

namespace inform_source {

// The name trimmed, with every run of white space made one space. Throws
// ValueError "Enter a {label}." when nothing is left, and refuses double
// quotation marks (they would end an Inform text), square brackets (an
// opening one turns the rest of the story into a comment) and full stops
// (one ends the sentence halfway through the name).
std::string _clean_name(std::string_view value, std::string_view label);

// Free text made safe inside an Inform quoted text: each double quotation
// mark becomes "[quotation mark]" and each apostrophe "[']" (Inform prints a
// bare one as a double quotation mark unless it stands between letters),
// then the whole is trimmed. Brackets and line breaks are left, so text
// substitutions the author wrote still work.
std::string _quote(std::string_view value);

// The name without one leading "the", "a" or "an" and the space after it, for
// sentences that put their own article before the name. Expects a cleaned
// name, whose spaces are single.
std::string _without_article(const std::string& name);

// Refuses, as the name of something the story declares (a room, a person, an
// object, a variable, a quest), a cleaned name that no Inform wording can
// declare: "Kind", and the names of the twelve standard directions, in any
// letter case. The story-logic and managed-quest writers share it.
void _refuse_inform_word(const std::string& name, std::string_view label);

}  // namespace inform_source
}  // namespace quill::creator_ui
