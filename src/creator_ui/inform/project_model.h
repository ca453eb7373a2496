#pragma once
// The in-memory record of one open Inform project. The story text is the only
// store of story content; everything else here is the small metadata kept
// beside it in ".quill-project.json". The name starts with a dot because
// Inform warns about, and with some sources fails over, any other file it
// finds in a project folder.
#include <filesystem>
#include <string>

namespace quill::creator_ui {

inline constexpr int PROJECT_FORMAT_VERSION = 1;

// A mutable record: the creator window owns it while the project is open and
// changes its fields in place. It checks none of its values.
struct CreatorProject {
    // created and modified are the current time, each taken on its own.
    CreatorProject(std::filesystem::path root, std::string title);

    std::filesystem::path root;  // the project folder, absolute
    std::string title;
    std::string author;
    std::string source;  // the whole of Source/story.ni, line feeds only
    int format_version = PROJECT_FORMAT_VERSION;
    std::string created;
    std::string modified;
    std::string authoring_mode = "Beginner";
    std::string release_version = "1.0";
    std::string release_description;
    std::string project_type = "parser";
    std::string output_format = "glulx";

    // Derived from root on every call, so a changed root moves them all.
    std::filesystem::path source_directory() const { return root / "Source"; }
    std::filesystem::path source_path() const { return source_directory() / "story.ni"; }
    std::filesystem::path metadata_path() const { return root / ".quill-project.json"; }
    // Where earlier versions kept the metadata; moved on the next save.
    std::filesystem::path legacy_metadata_path() const { return root / "quill-project.json"; }
    std::filesystem::path build_directory() const { return root / "Build"; }

    // Sets modified to the current time.
    void touch();
};

}  // namespace quill::creator_ui
