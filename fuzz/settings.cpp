// "settings.json" as the settings store loads it, and the text it would save.
// The JSON reader builds its documents itself; each must be the one the
// library's own reader gives, or the input is reported.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "services/settings.h"
#include "util/json_file.h"
#include "util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = quill_fuzz::as_text(data, size);
    const std::filesystem::path path = quill_fuzz::fresh_folder("settings") / "settings.json";
    quill_fuzz::write_file(path, input);
    quill::AppSettings settings = quill::SettingsStore(path).load();
    (void)quill::SettingsStore::serialise(settings);

    if (quill::text::is_valid_utf8(input) && !input.starts_with("\xEF\xBB\xBF")) {
        std::optional<quill::ordered_json> ours = quill::parse_json(input);
        quill::ordered_json library = quill::ordered_json::parse(input, nullptr, false);
        if (ours.has_value() == library.is_discarded()) std::abort();
        if (ours && (*ours != library || quill::dump_json(*ours) != quill::dump_json(library))) std::abort();
    }
    return 0;
}
