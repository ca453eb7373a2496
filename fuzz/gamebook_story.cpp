// A gamebook's "story.json" as the creator opens it: the bytes checked, then
// the tolerant reading rules; a story read once and written back must read
// back as the same story.
#include "creator_ui/gamebook/storage.h"
#include "fuzz_support.h"
#include "util/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quill::creator_ui::gamebook;
    std::string_view input = quill_fuzz::as_text(data, size);
    const std::filesystem::path root = quill_fuzz::fresh_folder("gamebook") / "Tale";
    std::filesystem::create_directories(root);
    quill_fuzz::write_file(root / "story.json", input);
    try {
        (void)is_gamebook_project(root);
    } catch (const quill::ValueError&) {
    }
    try {
        const GamebookProject project = open_gamebook(root);
        if (!(to_dict(from_dict(to_dict(project))) == to_dict(project))) std::abort();
    } catch (const quill::ValueError&) {
    } catch (const quill::IoError&) {
    } catch (const quill::NotFoundError&) {
    }
    return 0;
}
