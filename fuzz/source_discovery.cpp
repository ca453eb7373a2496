// What the creator reads back from a story's text: the explorer's items, the
// headings, the world map, the story variables and the managed event and
// quest blocks; and a search for, and renaming of, the text's first line
// within the rest.
#include "creator_ui/inform/logic_blocks.h"
#include "creator_ui/inform/source_discovery.h"
#include "creator_ui/inform/story_logic.h"
#include "fuzz_support.h"
#include "util/errors.h"

namespace creator = quill::creator_ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view source = quill_fuzz::as_text(data, size);
    (void)creator::extract_project_structure(source);
    (void)creator::extract_headings(source);
    (void)creator::world_summary(source);
    (void)creator::extract_variables(source);
    (void)creator::unknown_variable_references(source);
    (void)creator::extract_logic_blocks(source);
    (void)creator::extract_quest_blocks(source);

    std::size_t line_end = source.find('\n');
    if (line_end == std::string_view::npos) return 0;
    std::string_view name = source.substr(0, line_end);
    std::string_view rest = source.substr(line_end + 1);
    try {
        (void)creator::search_project(rest, name);
    } catch (const quill::ValueError&) {
    }
    try {
        (void)creator::rename_identifier(rest, name, "Renamed Thing");
    } catch (const quill::ValueError&) {
    }
    return 0;
}
