/*
 * Settles where the store's files live and creates the data folder, so a store that was
 * constructed has its folder.
 */
#include "main/catalog_store_stand_in.h"

#include <system_error>
#include <utility>

#include "util/errors.h"

namespace quill {
namespace fs = std::filesystem;
namespace {

fs::path choose_sources_path(const fs::path& app_directory) {
    std::error_code ec;
    fs::path beside = app_directory / "catalog_sources.json";
    if (fs::exists(beside, ec)) return beside;
    return app_directory / "catalogues" / "catalog_sources.json";
}

fs::path created(fs::path folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw IoError("The folder " + folder.string() + " could not be created: " + ec.message() + ".");
    return folder;
}

}  // namespace

// The path choice reads the member app_directory, since the parameter has already been moved from;
// app_directory must therefore stay declared before sources_path.
CatalogStore::CatalogStore(fs::path app_directory_, fs::path data_directory_)
    : app_directory(std::move(app_directory_)),
      data_directory(created(std::move(data_directory_))),
      sources_path(choose_sources_path(app_directory)) {}

}  // namespace quill
