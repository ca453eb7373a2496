#pragma once
// The per-format game catalogues, as far as the main window builds them when
// it opens: the store knows its folders and creates the folder for updated
// catalogues. Reading, searching and updating catalogues come with the
// catalogue store itself, which takes this unit's place.
#include <filesystem>

namespace quill {

class CatalogStore {
public:
    // Creates data_directory with any missing parents; throws IoError when
    // it cannot. Reads no catalogue.
    CatalogStore(std::filesystem::path app_directory, std::filesystem::path data_directory);

    // Shipped catalogues and the update-address file.
    const std::filesystem::path app_directory;
    // Updated catalogue files.
    const std::filesystem::path data_directory;
    // "catalog_sources.json" in the program folder when it exists there,
    // else in the program folder's "catalogues" folder.
    const std::filesystem::path sources_path;
};

}  // namespace quill
