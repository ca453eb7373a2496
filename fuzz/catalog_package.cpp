// Catalogue packages: the input as a ZIP archive to inspect, and as a member
// name for safe_member and the format rules.
#include "fuzz_support.h"
#include "services/catalog_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = quill_fuzz::as_text(data, size);
    const std::filesystem::path path = quill_fuzz::fresh_folder("package") / "game.zip";
    quill_fuzz::write_file(path, input);
    try {
        for (const quill::PackageMember& member : quill::inspect_zip(path)) {
            (void)quill::describe_member(member);
            (void)quill::likely_resource(member);
            (void)quill::safe_member(member.name);
        }
    } catch (const quill::IoError&) {
    }

    (void)quill::safe_member(input);
    (void)quill::member_extension(input);
    (void)quill::format_for_name(input, std::string(input));
    (void)quill::_blorb_format(input);
    return 0;
}
