/*
 * Turns a TadsProject into its folder on disk and back. Saving runs make_folders and then
 * write_files, which puts down the generated story and makefile and, last, the JSON from
 * project_file_of. Opening reads that JSON alone. for_each_list serves both directions, so a list
 * is saved and loaded under the same key. Creating builds a one-room project in memory, runs the
 * ordinary save on it and undoes that save when it throws.
 */
#include "creator_ui/tads/storage.h"

#include <future>
#include <system_error>
#include <utility>

#include "creator_ui/common/json_records.h"
#include "creator_ui/tads/source.h"
#include "platform/paths.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui::tads {
namespace fs = std::filesystem;

namespace {

// is_tads_project and open_tads_project look for this name while a save writes to metadata_path(),
// so the two must agree.
constexpr std::string_view PROJECT_FILE = "quill-tads-project.json";
// Shared by the atomic write and remove_saved_entries, so that cleaning up finds a leftover
// partial file.
constexpr std::string_view PART_SUFFIX = ".part";

// Calls visit(key, list) for the eleven lists in the project file's order.
template <class Project, class Visit>
void for_each_list(Project& p, Visit&& visit) {
    // Project is const when saving and not when loading. The visitor has to be generic, since the
    // lists hold different record types.
    visit("rooms", p.rooms);
    visit("objects", p.objects);
    visit("actors", p.actors);
    visit("topics", p.topics);
    visit("doors", p.doors);
    visit("events", p.events);
    visit("variables", p.variables);
    visit("verbs", p.verbs);
    visit("interactions", p.interactions);
    visit("give_rules", p.give_rules);
    visit("endings", p.endings);
}

// ordered_json keeps members in the order they are assigned, so the order of these statements is
// the order in the file.
ordered_json project_file_of(const TadsProject& project) {
    ordered_json out = ordered_json::object();
    out["format_version"] = project.format_version;
    out["project_type"] = "tads3";
    out["title"] = project.title;
    out["author"] = project.author;
    out["created"] = project.created;
    out["modified"] = project.modified;
    out["start_room"] = project.start_room;
    for_each_list(project, [&out](const char* key, const auto& list) {
        ordered_json items = ordered_json::array();
        for (const auto& record : list) items.push_back(record_to_json(record));
        out[key] = std::move(items);
    });
    return out;
}

template <class Record>
std::vector<Record> read_list(const ordered_json& top, const char* key, const fs::path& file) {
    std::vector<Record> records;
    auto it = top.find(key);
    // A project file without this member still opens, with the list empty.
    if (it == top.end()) return records;
    // Opened as empty, a list of another type would be saved back empty and lost.
    if (!it->is_array())
        throw ValueError("The project file " + file.string() + " could not be read: its member \"" + key +
                         "\" is not a list.");
    for (const ordered_json& element : *it) {
        // An element that is no object is passed over: two records with a number between them load
        // as two records.
        if (!element.is_object()) continue;
        try {
            records.push_back(record_from_json<Record>(element));
        } catch (const ValueError& e) {
            // The record's own message does not carry the path, so it is added here.
            throw ValueError("The project file " + file.string() + " could not be read. " + e.what());
        }
    }
    return records;
}

// What a save writes into the project folder, the folders last and only
// when they are empty.
void remove_saved_entries(const TadsProject& project) {
    // This runs while another exception is being handled; errors are swallowed so that the first
    // failure is the one reported.
    std::error_code ignored;
    fs::path part = project.metadata_path();
    part += PART_SUFFIX;
    for (const fs::path& file : {project.metadata_path(), part, project.source_path(), project.makefile_path()})
        fs::remove(file, ignored);
    // fs::remove deletes a folder only when it is empty, so the build folder comes after the two
    // inside it.
    for (const fs::path& folder : {project.object_directory(), project.symbol_directory(), project.build_directory()})
        fs::remove(folder, ignored);
}

}  // namespace

std::string validate_name(std::string_view name) { return validate_project_name(name); }

TadsProject create_tads_project(const fs::path& parent_directory, std::string_view name, std::string_view author) {
    const std::string title = validate_name(name);
    const fs::path root = platform::resolve_user_folder(parent_directory) / (title + ".tads3");
    refuse_non_empty_folder(root);
    std::error_code ec;
    // Has to be asked before create_folder, after which the folder exists either way.
    const bool existed = fs::exists(root, ec);
    platform::create_folder(root);

    TadsProject project(root, title);
    project.author = text::strip(author);
    project.rooms = {{.identifier = "startingRoom",
                      .name = "Starting Room",
                      .description = "This is where the story begins."}};
    // Must equal the identifier of the room above, or the story would start in a room that is not
    // there.
    project.start_room = "startingRoom";
    // A half-made project would make every later try with this name meet a
    // non-empty folder.
    try {
        save_tads_project(project);
    } catch (...) {
        remove_saved_entries(project);
        // A folder that was there before stays, and one made here goes only if nothing else has
        // been put in it.
        if (!existed) fs::remove(root, ec);
        throw;
    }
    return project;
}

namespace {

// Parents come before the folders inside them.
void make_folders(const TadsProject& project) {
    for (const fs::path& folder :
         {project.root, project.build_directory(), project.object_directory(), project.symbol_directory()})
        platform::create_folder(folder);
}

void write_files(const TadsProject& project) {
    // Every text first: a failed generation leaves all three files as they
    // were. The source and the project file are made side by side, both
    // only reading the project: a big story's take about as long as each other.
    std::future<std::string> source = std::async(std::launch::async, [&project] { return generate_source(project); });
    // Should this throw, the future waits for the source as it goes.
    const std::string stored = dump_json(project_file_of(project)) + "\n";
    // get() throws again whatever generate_source threw, still ahead of the first write.
    const std::string story = source.get();
    write_whole_file(project.source_path(), story);
    write_whole_file(project.makefile_path(), generate_makefile(project));
    // Last, because it is the only store: if an earlier write fails, the previous project file
    // still stands, and the other two can be generated again from it.
    write_file_atomic(project.metadata_path(), stored, PART_SUFFIX);
}

}  // namespace

void save_tads_project(TadsProject& project) {
    make_folders(project);
    // After the folders, so that a failure there leaves modified alone, and before write_files,
    // which stores the new value.
    project.touch();
    write_files(project);
}

void write_tads_project(const TadsProject& project) {
    make_folders(project);
    write_files(project);
}

bool is_tads_project(const fs::path& path) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as false instead of throwing.
    return fs::is_regular_file(path / PROJECT_FILE, ec);
}

TadsProject open_tads_project(const fs::path& path) {
    fs::path folder = platform::resolve_user_folder(path);
    std::error_code ec;
    if (fs::is_regular_file(folder, ec)) folder = folder.parent_path();
    const fs::path file = folder / PROJECT_FILE;
    if (!fs::is_regular_file(file, ec))
        throw NotFoundError("No quill-tads-project.json was found in " + folder.string());

    const ordered_json top = read_project_file(file);
    std::string title = given_text(top, "title");
    // The stem drops the folder's extension: "Cave.tads3" gives the title "Cave".
    if (title.empty()) title = folder.stem().string();
    TadsProject project(folder, title);
    for_each_list(project, [&](const char* key, auto& list) {
        using Record = typename std::decay_t<decltype(list)>::value_type;
        // Record is worked out from the list itself, so read_list builds the right type for each
        // key.
        list = read_list<Record>(top, key, file);
    });
    project.author = given_text(top, "author");
    project.start_room = given_text(top, "start_room");
    // Runs after the lists are read, because the fallback is the first room's identifier.
    if (project.start_room.empty()) project.start_room = project.rooms.empty() ? "startingRoom" : project.rooms.front().identifier;
    project.format_version = read_format_version(top, file, TADS_PROJECT_FORMAT_VERSION);
    project.created = given_text(top, "created");
    project.modified = given_text(top, "modified");
    return project;
}

}  // namespace quill::creator_ui::tads
