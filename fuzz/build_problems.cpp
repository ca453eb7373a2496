// The Inform compilers' printed problems: the input up to the first byte
// 0x00 as standard output, the rest as standard error.
#include "creator_ui/inform/build_diagnostics.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = quill_fuzz::as_text(data, size);
    std::size_t cut = input.find('\0');
    std::string_view out = input.substr(0, cut);
    std::string_view err = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    (void)quill::creator_ui::build_problem_summary(quill::creator_ui::parse_build_problems(out, err));
    return 0;
}
