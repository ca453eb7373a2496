// An Inform project opened from its folder: the input up to the first byte
// 0x00 is "quill-project.json", the rest "Source/story.ni".
#include "creator_ui/inform/project_storage.h"
#include "fuzz_support.h"
#include "util/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = quill_fuzz::as_text(data, size);
    std::size_t cut = input.find('\0');
    std::string_view metadata = input.substr(0, cut);
    std::string_view story = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    const std::filesystem::path root = quill_fuzz::fresh_folder("project") / "Tale.inform";
    std::filesystem::create_directories(root / "Source");
    quill_fuzz::write_file(root / "quill-project.json", metadata);
    quill_fuzz::write_file(root / "Source" / "story.ni", story);
    try {
        (void)quill::creator_ui::open_project(root);
    } catch (const quill::ValueError&) {
    } catch (const quill::IoError&) {
    }
    return 0;
}
