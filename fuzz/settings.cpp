// "settings.json" as the settings store loads it, and the text it would save.
#include "fuzz_support.h"
#include "services/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = quill_fuzz::fresh_folder("settings") / "settings.json";
    quill_fuzz::write_file(path, quill_fuzz::as_text(data, size));
    quill::AppSettings settings = quill::SettingsStore(path).load();
    (void)quill::SettingsStore::serialise(settings);
    return 0;
}
