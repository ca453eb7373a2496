// Catalogue files as the store reads them (the per-format file, or the older
// single Z-machine file when the input begins with "L"), a word search over
// them, and the entry rules on the input parsed as one JSON value.
#include <optional>

#include "fuzz_support.h"
#include "services/catalogues.h"
#include "util/json_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = quill_fuzz::as_text(data, size);
    const std::filesystem::path app = quill_fuzz::fresh_folder("catalogues/app");
    const std::filesystem::path user = quill_fuzz::fresh_folder("catalogues/user");
    const bool legacy = input.starts_with('L');
    if (legacy) {
        input.remove_prefix(1);
        quill_fuzz::write_file(app / quill::LEGACY_CATALOG_FILE, input);
    } else {
        std::filesystem::create_directories(app / quill::CATALOG_FOLDER);
        quill_fuzz::write_file(app / quill::CATALOG_FOLDER / quill::catalog_file_name("zcode"), input);
    }
    quill::CatalogStore store(app, user);
    try {
        (void)store.load("zcode");
        (void)store.search("the cave", {"zcode"});
    } catch (const quill::ValueError&) {
    } catch (const quill::IoError&) {
    }

    std::optional<quill::ordered_json> parsed = quill::parse_json(input);
    if (!parsed) return 0;
    const quill::ordered_json& value = *parsed;
    try {
        (void)quill::CatalogGame::from_mapping(value, "zcode");
    } catch (const quill::CatalogFormatError&) {
    }
    if (value.is_array()) {
        for (const auto& item : value) {
            try {
                (void)quill::CatalogMember::from_mapping(item);
            } catch (const quill::CatalogFormatError&) {
            }
        }
    }
    return 0;
}
