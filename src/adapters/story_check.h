#pragma once
// What a story file's own bytes say about whether it is whole, told before
// the file reaches an interpreter (which answers a damaged file with its own
// jargon, or with no answer at all) and before a download is kept: the Blorb
// chunks and their resource index, the Z-code and Glulx headers and the
// lengths they give. Reads only the headers and the chunk headers.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quill {

// A number with a comma between every three digits: 87,040.
std::string grouped_thousands(std::uintmax_t number);

enum class StoryCheck {
    // A file whose bytes say nothing of its kind passes: only what a story
    // says of itself, and proves untrue, is refused (the interpreter judges the rest).
    DAMAGE_ONLY,
    // The file must also show itself as a story of the kind its suffix
    // names, as a downloaded game must: a page of HTML, an empty file or a
    // story without its header is refused.
    MUST_BE_STORY,
};

// The sentence for a file whose name's suffix no engine plays: the suffix
// is the reason, and the suffixes that play are named.
std::string unplayable_suffix_sentence(const std::filesystem::path& path);

// A sentence on what is wrong with the story file at `path`, or nothing when
// it looks whole. `kind_name` names the kind to expect when it differs from
// the path (a download's partial file); empty means the path's own suffix.
// A file that cannot be read is left for the interpreter to tell. Never throws.
std::optional<std::string> story_file_problem(const std::filesystem::path& path,
                                              StoryCheck check = StoryCheck::DAMAGE_ONLY,
                                              const std::filesystem::path& kind_name = {});

}  // namespace quill
