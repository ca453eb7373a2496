#include "creator_ui/inform/project_storage.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"
#include "services/uuid.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view SOURCE_FOLDER = "Source";
constexpr std::string_view STORY_FILE = "story.ni";
constexpr std::string_view METADATA_FILE = ".quill-project.json";
constexpr std::string_view LEGACY_METADATA_FILE = "quill-project.json";

enum class Kind { Folder, File };

bool is_kind(const fs::path& path, Kind kind) {
    std::error_code ec;
    return kind == Kind::Folder ? fs::is_directory(path, ec) : fs::is_regular_file(path, ec);
}

// Entries of folder named name in any letter case: the exact spelling first,
// then the others in sorted order, so the choice never depends on the order
// in which the system lists a folder.
std::vector<fs::path> entries_named(const fs::path& folder, std::string_view name, Kind kind) {
    std::vector<fs::path> found;
    const fs::path exact = folder / name;
    if (is_kind(exact, kind)) found.push_back(exact);
    std::vector<fs::path> others;
    std::error_code ec;
    const std::string folded = text::casefold(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        std::string entry_name = entry.filename().string();
        if (entry_name == name || text::casefold(entry_name) != folded) continue;
        if (is_kind(entry, kind)) others.push_back(entry);
    }
    std::sort(others.begin(), others.end());
    found.insert(found.end(), others.begin(), others.end());
    return found;
}

std::optional<fs::path> find_story(const fs::path& root) {
    for (const fs::path& source : entries_named(root, SOURCE_FOLDER, Kind::Folder)) {
        auto stories = entries_named(source, STORY_FILE, Kind::File);
        if (!stories.empty()) return stories.front();
    }
    return std::nullopt;
}

std::optional<fs::path> find_metadata(const fs::path& root) {
    for (std::string_view name : {METADATA_FILE, LEGACY_METADATA_FILE}) {
        auto files = entries_named(root, name, Kind::File);
        if (!files.empty()) return files.front();
    }
    return std::nullopt;
}

std::string read_story(const fs::path& file) {
    auto bytes = read_file_bytes(file);
    if (!bytes) throw IoError("The story file " + file.string() + " could not be read.");
    if (!text::is_valid_utf8(*bytes))
        throw ValueError("The story file " + file.string() + " could not be read: it is not UTF-8 text.");
    return line_feeds_only(*bytes);
}

// A double quotation mark would end the quoted text early and a bracket would
// open a text substitution, either of which breaks the very first build.
std::string title_line_text(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c == '"') c = '\'';
        else if (c == '[') c = '(';
        else if (c == ']') c = ')';
    }
    return out;
}

}  // namespace

std::string initial_source(std::string_view title, std::string_view author) {
    std::string out = "\"" + title_line_text(title) + "\"";
    if (!text::strip(author).empty()) out += " by \"" + title_line_text(author) + "\"";
    out += "\n\nThe Starting Room is a room.\n";
    out += "The description of Starting Room is \"This is where the story begins.\".\n";
    return out;
}

CreatorProject create_project(const fs::path& parent_directory, std::string_view name, std::string_view author) {
    const std::string project_name = validate_project_name(name);
    const fs::path root = platform::resolve_user_folder(parent_directory) / (project_name + ".inform");

    refuse_non_empty_folder(root);
    platform::create_folder(root);

    const fs::path uuid_file = root / "uuid.txt";
    std::error_code ec;
    if (!fs::exists(uuid_file, ec)) write_whole_file(uuid_file, uuid4());

    CreatorProject project(root, project_name);
    project.author = text::strip(author);
    project.source = initial_source(project_name, author);
    save_project(project);
    return project;
}

void save_project(CreatorProject& project) {
    platform::create_folder(project.root);
    platform::create_folder(project.source_directory());
    platform::create_folder(project.build_directory());
    project.touch();

    // A text that could not be read back would lock the author out of the story.
    if (!text::is_valid_utf8(project.source))
        throw ValueError("The story could not be saved: its text is not valid UTF-8.");
    write_through_part(project.source_path(), project.source);

    ordered_json meta = ordered_json::object();
    meta["format_version"] = project.format_version;
    meta["title"] = project.title;
    meta["author"] = project.author;
    meta["created"] = project.created;
    meta["modified"] = project.modified;
    meta["authoring_mode"] = project.authoring_mode;
    meta["release_version"] = project.release_version;
    meta["release_description"] = project.release_description;
    meta["project_type"] = project.project_type;
    meta["output_format"] = project.output_format;
    write_through_part(project.metadata_path(), dump_json(meta) + "\n");

    // Removed only after the new file is in place, so the metadata is never
    // lost. The save has succeeded by now: an old file that cannot be removed
    // is tried again on the next save, and opening prefers the new name.
    for (const fs::path& old : entries_named(project.root, LEGACY_METADATA_FILE, Kind::File)) {
        std::error_code ec;
        fs::remove(old, ec);
    }
}

fs::path locate_project(const fs::path& path) {
    const fs::path candidate = platform::resolve_user_folder(path);
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) return candidate;
    const std::string name = candidate.filename().string();
    const fs::path folder = candidate.parent_path();
    if (text::equals_casefold(name, STORY_FILE) && text::equals_casefold(folder.filename().string(), SOURCE_FOLDER))
        return folder.parent_path();
    if (text::equals_casefold(name, METADATA_FILE) || text::equals_casefold(name, LEGACY_METADATA_FILE))
        return folder;
    throw ValueError("Choose an Inform project folder, story.ni, or .quill-project.json.");
}

// Reading in text mode: a carriage return, alone or before a line feed, ends
// a line as a line feed does, so the record only ever holds line feeds.
std::string line_feeds_only(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

CreatorProject open_project(const fs::path& path) {
    const fs::path root = locate_project(path);
    const auto story = find_story(root);
    if (!story) throw NotFoundError("No Source/story.ni was found in " + root.string());

    ordered_json meta = ordered_json::object();
    const auto metadata_file = find_metadata(root);
    if (metadata_file) meta = read_project_file(*metadata_file);
    const fs::path shown_file = metadata_file.value_or(root / METADATA_FILE);

    CreatorProject project(root, given_text(meta, "title", root.filename().string()));
    project.author = given_text(meta, "author");
    project.source = read_story(*story);
    project.format_version = read_format_version(meta, shown_file, PROJECT_FORMAT_VERSION);
    project.created = member_text(meta, "created", "");
    project.modified = member_text(meta, "modified", "");
    project.authoring_mode = member_text(meta, "authoring_mode", "Beginner");
    project.release_version = member_text(meta, "release_version", "1.0");
    project.release_description = member_text(meta, "release_description", "");
    project.project_type = member_text(meta, "project_type", "parser");
    project.output_format = member_text(meta, "output_format", "glulx");
    return project;
}

}  // namespace quill::creator_ui
