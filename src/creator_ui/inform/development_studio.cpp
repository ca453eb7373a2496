/*
 * Keeps a project's development data in a folder beneath its root, and compares two transcripts.
 * Constructing a DevelopmentStore creates the folders; its methods then write snapshots, build
 * output, tests and transcripts there and read the files afresh when asked. record_build adds to
 * the JSON history that list_builds parses, and build_output follows the paths in such a record
 * back to the saved text. compare_transcripts needs no store: LineMatcher pairs equal lines, its
 * opcodes describe the edits between them, and hunks cuts these down for the unified text.
 */
#include "creator_ui/inform/development_studio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "creator_ui/common/json_records.h"
#include "platform/paths.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"
#include "util/time.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

namespace {

const char* const STORE_FOLDER = ".quill-development";
const char* const HISTORY_FILE = "build-history.json";

// ---------------------------------------------------------------- files

fs::path make_folder(const fs::path& folder) {
    // A folder that already exists is no error, so callers can ask for it each time they are about
    // to write into it.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw IoError("The folder " + folder.string() + " could not be created: " + ec.message() + ".");
    return folder;
}

// The store's files are written through a ".part" sibling, so a failed write
// leaves the previous file whole.
void write_json_file(const fs::path& path, const ordered_json& value) {
    make_folder(path.parent_path());
    write_json(path, value, true, ".part");
}

ordered_json read_json_object(const fs::path& path) {
    // No value and a value that is not an object both become an empty object, so callers can look
    // up members without checking first.
    auto value = read_json(path);
    if (!value || !value->is_object()) return ordered_json::object();
    return std::move(*value);
}

// A byte copy that also carries over the modification time, which orders snapshots.
// Through a temporary sibling: a copy that fails half-way (a full disk) must
// not leave the author's story cut short where it replaces one.
void copy_with_time(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // The suffix is added to the whole name, so "a.ni" is built as "a.ni.tmp" in the same folder.
    // The rename then stays within one folder, and a leftover does not end in ".ni", so it is not
    // listed as a snapshot.
    fs::path partial = to;
    partial += ".tmp";
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        auto when = fs::last_write_time(from, ec);
        // The time is set before the rename, so the final name never shows up with the time of
        // copying. A failure to read or set it counts as a failed copy and leaves the target as it
        // was.
        if (!ec) fs::last_write_time(partial, when, ec);
    }
    if (!ec) fs::rename(partial, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw IoError("The file " + from.string() + " could not be copied to " + to.string() + ": " + ec.message() + ".");
    }
}

// Absolute, symbolic links followed as far as the path exists.
std::optional<fs::path> resolved(const fs::path& p) {
    std::error_code ec;
    fs::path out = platform::resolved_path(p, ec);
    if (ec) return std::nullopt;
    return out;
}

// True when `folder` is a proper ancestor of `p`; both already normalised.
bool is_below(const fs::path& folder, const fs::path& p) {
    // Whole path components are compared, not characters: "/p/store" is above "/p/store/tests" but
    // not above "/p/store2". A path equal to the folder has no component left over and gives
    // false.
    auto f = folder.begin();
    auto q = p.begin();
    for (; f != folder.end(); ++f, ++q) {
        if (f->empty()) continue;  // a trailing separator
        if (q == p.end() || *f != *q) return false;
    }
    for (; q != p.end(); ++q)
        if (!q->empty()) return true;
    return false;
}

// The regular files directly in `folder` whose name ends in `suffix`, by
// name; hidden files are not listed, as a "*" pattern would not match them.
std::vector<fs::path> files_with_suffix(const fs::path& folder, std::string_view suffix) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error part-way ends the listing
    // with the files found so far.
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() < suffix.size() || name[0] == '.') continue;
        if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        out.push_back(it->path());
    }
    // Folder iteration has no fixed order. Sorting makes callers that take the first match, such
    // as test_file, choose the same file each time.
    std::sort(out.begin(), out.end());
    return out;
}

// Newest modification time first; equal times give the later name (the later
// stamp) first, so that the order does not depend on how the folder lists them.
std::vector<fs::path> newest_first(std::vector<fs::path> files) {
    // Times are read once, before sorting, so the comparison works on fixed values even if a file
    // changes meanwhile. A file whose time cannot be read gets the smallest time and sorts last.
    std::vector<std::pair<fs::file_time_type, fs::path>> timed;
    timed.reserve(files.size());
    for (auto& f : files) {
        std::error_code ec;
        auto when = fs::last_write_time(f, ec);
        timed.emplace_back(ec ? fs::file_time_type::min() : when, std::move(f));
    }
    std::sort(timed.begin(), timed.end(), [](const auto& x, const auto& y) {
        if (x.first != y.first) return x.first > y.first;
        return x.second.filename() > y.second.filename();
    });
    std::vector<fs::path> out;
    out.reserve(timed.size());
    for (auto& t : timed) out.push_back(std::move(t.second));
    return out;
}

// Only A to Z are folded, byte by byte: "Foo" equals "FOO", but "É" and "é" differ. That is enough
// for names from safe_filename, whose own output is ASCII.
bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// ---------------------------------------------------------------- JSON values

// A member's value as text: strings as they are, other values as JSON.
std::string as_text(const ordered_json& v) { return v.is_string() ? v.get<std::string>() : dump_json(v, -1); }


// The name a test file lists under: its "name", or else the file's own name.
std::string stored_test_name(const ordered_json& obj, const fs::path& file) {
    // A name that is not a string still counts, as its JSON text: the number 12 lists as "12".
    // Only a missing or null name falls back to the file's.
    auto it = obj.find("name");
    if (it == obj.end() || it->is_null()) return file.stem().string();
    return as_text(*it);
}

// parse_record refuses an entry with a key it does not know. A member added here therefore needs a
// branch there too, or list_builds will skip the new entries.
ordered_json record_json(const BuildRecord& r) {
    ordered_json o = ordered_json::object();
    o["id"] = r.id;
    o["created"] = r.created;
    o["success"] = r.success;
    o["return_code"] = r.return_code;
    o["output_file"] = r.output_file;
    o["message"] = r.message;
    o["problem_count"] = r.problem_count;
    o["stdout_file"] = r.stdout_file;
    o["stderr_file"] = r.stderr_file;
    o["snapshot_file"] = r.snapshot_file;
    return o;
}

bool read_int(const ordered_json& v, int& out) {
    // The unsigned case comes first because is_number_integer is also true for unsigned values,
    // and one above the signed 64-bit range would change when read as signed. Out-of-range numbers
    // such as 3000000000 are refused, not wrapped, and so are fractions.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto s = v.get<std::int64_t>();
        if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(s);
        return true;
    }
    return false;
}

// A history entry as a record; nothing for an entry that lacks a required
// field, has a member the record does not know, or a value of the wrong kind.
std::optional<BuildRecord> parse_record(const ordered_json& entry) {
    if (!entry.is_object()) return std::nullopt;
    BuildRecord r;
    bool has_id = false, has_created = false, has_success = false, has_return_code = false;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const ordered_json& v = it.value();
        // Text members only choose their target here and share the string check at the end of the
        // loop. The other kinds check and store their value themselves, then continue past it.
        std::string* text_field = nullptr;
        if (key == "id") {
            text_field = &r.id;
            has_id = true;
        } else if (key == "created") {
            text_field = &r.created;
            has_created = true;
        } else if (key == "output_file") {
            text_field = &r.output_file;
        } else if (key == "message") {
            text_field = &r.message;
        } else if (key == "stdout_file") {
            text_field = &r.stdout_file;
        } else if (key == "stderr_file") {
            text_field = &r.stderr_file;
        } else if (key == "snapshot_file") {
            text_field = &r.snapshot_file;
        } else if (key == "success") {
            if (!v.is_boolean()) return std::nullopt;
            r.success = v.get<bool>();
            has_success = true;
            continue;
        } else if (key == "return_code") {
            if (!read_int(v, r.return_code)) return std::nullopt;
            has_return_code = true;
            continue;
        } else if (key == "problem_count") {
            if (!read_int(v, r.problem_count)) return std::nullopt;
            continue;
        } else {
            return std::nullopt;
        }
        if (!v.is_string()) return std::nullopt;
        *text_field = v.get<std::string>();
    }
    // problem_count, message and the file members may be absent; they then keep what a new
    // BuildRecord holds.
    if (!has_id || !has_created || !has_success || !has_return_code) return std::nullopt;
    return r;
}

std::string read_text_normalised(const fs::path& path) {
    auto bytes = read_file_bytes(path);
    // An unreadable file reads as empty text, which build_output leaves out just like an empty
    // one.
    if (!bytes) return {};
    std::string s = text::sanitize_utf8(*bytes);
    // The pairs must go first. Replacing lone "\r" before them would turn each "\r\n" into two
    // line breaks.
    return text::replace_all(text::replace_all(s, "\r\n", "\n"), "\r", "\n");
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string utc_now() { return time::utc_now_iso(); }

// Each run of characters outside the allowed set becomes one dash, then the edges are trimmed: "
// Foo: bar!" gives "Foo-bar" and "../x" gives "x". Bytes are judged singly, so the two bytes of
// "é" in "Café 2" fall into the same run as the space and give "Caf-2". Different values can
// therefore share a result, which save_test has to handle.
std::string safe_filename(const std::string& value, const std::string& fallback) {
    std::string stripped = text::strip(value);
    std::string out;
    out.reserve(stripped.size());
    bool in_run = false;
    for (char ch : stripped) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
        if (allowed) {
            out += ch;
            in_run = false;
        } else if (!in_run) {
            out += '-';
            in_run = true;
        }
    }
    auto edge = [](char c) { return c == '-' || c == '.' || c == '_'; };
    std::size_t b = 0, e = out.size();
    while (b < e && edge(out[b])) ++b;
    while (e > b && edge(out[e - 1])) --e;
    if (b == e) return fallback;
    return out.substr(b, e - b);
}

// ---------------------------------------------------------------- TestScript

TestScript::TestScript(std::string name_, std::vector<std::string> commands_, std::string description_,
                       std::optional<std::string> modified_)
    : name(std::move(name_)),
      commands(std::move(commands_)),
      description(std::move(description_)),
      modified(modified_ ? std::move(*modified_) : utc_now()) {}

// Works on copies, so the stored commands keep their blank lines and notes. Stripping comes before
// the tests, so an indented "# note" is dropped too, and "  look " gives "look".
std::vector<std::string> TestScript::normalised_commands() const {
    std::vector<std::string> out;
    for (const auto& line : commands) {
        std::string t = text::strip(line);
        if (t.empty() || t[0] == '#') continue;
        out.push_back(std::move(t));
    }
    return out;
}

// ---------------------------------------------------------------- DevelopmentStore

DevelopmentStore::DevelopmentStore(const fs::path& project_root_)
    : project_root(project_root_),
      root(project_root_ / STORE_FOLDER),
      builds_directory(root / "builds"),
      snapshots_directory(root / "snapshots"),
      tests_directory(root / "tests"),
      transcripts_directory(root / "transcripts") {
    // Later methods rely on this: the snapshot methods write into their folder without creating
    // it. Construction throws IoError when a folder cannot be made.
    for (const auto* folder : {&root, &builds_directory, &snapshots_directory, &tests_directory, &transcripts_directory})
        make_folder(*folder);
}

fs::path DevelopmentStore::history_path() const { return root / HISTORY_FILE; }

fs::path DevelopmentStore::create_snapshot(const fs::path& source_path, const std::string& label) {
    std::string stamp = time::local_now_file_stamp();
    fs::path snapshot = snapshots_directory / (stamp + "-" + safe_filename(label, "snapshot") + ".ni");
    // The copy keeps the source's modification time, so list_snapshots places it by when the story
    // was last changed, not by when the snapshot was taken.
    copy_with_time(source_path, snapshot);
    return snapshot;
}

fs::path DevelopmentStore::create_snapshot_of_text(const std::string& text, const std::string& label) {
    fs::path snapshot =
        snapshots_directory / (time::local_now_file_stamp() + "-" + safe_filename(label, "snapshot") + ".ni");
    // There is no source file whose time could be carried over, so this snapshot is ordered by the
    // moment it is written.
    write_file_atomic(snapshot, text);
    return snapshot;
}

std::vector<fs::path> DevelopmentStore::list_snapshots() const {
    return newest_first(files_with_suffix(snapshots_directory, ".ni"));
}

fs::path DevelopmentStore::checked_snapshot(const fs::path& snapshot) const {
    // Both paths are resolved before they are compared, so ".." or a symbolic link that leads out
    // of the snapshots folder is refused. The folder itself is refused as well, since is_below
    // wants a proper ancestor.
    auto snap = resolved(snapshot);
    auto folder = resolved(snapshots_directory);
    std::error_code ec;
    if (!snap || !folder || !is_below(*folder, *snap) || !fs::is_regular_file(*snap, ec))
        throw ValueError("The selected file is not a project snapshot.");
    return *snap;
}

void DevelopmentStore::restore_snapshot(const fs::path& snapshot, const fs::path& source_path) {
    // The check runs first, so a refused snapshot leaves the source untouched. The source also
    // takes over the snapshot's modification time.
    copy_with_time(checked_snapshot(snapshot), source_path);
}

BuildRecord DevelopmentStore::record_build(bool success, int return_code, const std::string& stdout_text,
                                           const std::string& stderr_text, const std::string& message,
                                           const std::optional<fs::path>& output_file, int problem_count,
                                           const std::optional<fs::path>& snapshot_file) {
    // The snapshot path is checked before anything is written, so a path outside the store throws
    // without leaving a build folder behind.
    std::string snapshot_relative;
    if (snapshot_file) {
        // The path is worked out from its text alone, without following links. A file
        // "snapshots/a.ni" under root gives just that, while one beside root starts with ".." and
        // is refused, as is root itself.
        fs::path rel = fs::absolute(*snapshot_file).lexically_normal().lexically_relative(
            fs::absolute(root).lexically_normal());
        if (rel.empty() || rel == "." || *rel.begin() == "..")
            throw ValueError("The snapshot " + snapshot_file->string() + " is not in the project's development folder.");
        snapshot_relative = rel.string();
    }

    std::string id = "build-" + time::local_now_file_stamp();
    fs::path folder = make_folder(builds_directory / id);
    // The output is written before the history, so a failure here throws before any history entry
    // can name these files.
    write_file_atomic(folder / "stdout.txt", stdout_text);
    write_file_atomic(folder / "stderr.txt", stderr_text);

    BuildRecord record;
    record.id = id;
    record.created = utc_now();
    record.success = success;
    record.return_code = return_code;
    record.output_file = output_file ? output_file->string() : std::string();
    record.message = message;
    record.problem_count = problem_count;
    // These paths are relative to root, because build_output joins them to root when it reads the
    // files.
    record.stdout_file = (fs::path("builds") / id / "stdout.txt").string();
    record.stderr_file = (fs::path("builds") / id / "stderr.txt").string();
    record.snapshot_file = snapshot_relative;

    // The new record goes in front and older ones follow until the list holds MAX_BUILD_HISTORY
    // entries, so the oldest drop out. The file is rebuilt from parsed records, so an entry that
    // parse_record refuses is not carried over.
    std::vector<BuildRecord> history = list_builds();
    ordered_json builds = ordered_json::array();
    builds.push_back(record_json(record));
    for (std::size_t i = 0; i < history.size() && builds.size() < MAX_BUILD_HISTORY; ++i)
        builds.push_back(record_json(history[i]));
    ordered_json doc = ordered_json::object();
    doc["version"] = DEVELOPMENT_FORMAT_VERSION;
    doc["builds"] = std::move(builds);
    write_json_file(history_path(), doc);
    return record;
}

// Entries come back in file order, which is newest first because record_build puts each new one in
// front. A missing history gives an empty list, and one bad entry is skipped without losing the
// rest.
std::vector<BuildRecord> DevelopmentStore::list_builds() const {
    ordered_json doc = read_json_object(history_path());
    auto it = doc.find("builds");
    if (it == doc.end() || !it->is_array()) return {};
    std::vector<BuildRecord> out;
    for (const auto& entry : *it)
        if (auto record = parse_record(entry)) out.push_back(std::move(*record));
    return out;
}

std::string DevelopmentStore::build_output(const BuildRecord& record) const {
    auto store = resolved(root);
    std::vector<std::string> kept;
    // stderr comes first, so its text stands above that of stdout in the joined result.
    for (const std::string* rel : {&record.stderr_file, &record.stdout_file}) {
        if (rel->empty()) continue;
        // The history is a project file that may come from anyone: it names
        // files of this store only.
        auto file = resolved(root / *rel);
        if (!store || !file || !is_below(*store, *file)) continue;
        std::string t = text::strip(read_text_normalised(*file));
        if (!t.empty()) kept.push_back(std::move(t));
    }
    // The message stands in when neither file gives any text: both names empty, files gone,
    // refused or blank.
    if (kept.empty()) return record.message;
    return text::join(kept, "\n\n");
}

fs::path DevelopmentStore::_test_file(const std::string& safe_name) const {
    // Test files are found without regard to ASCII letter case, as on a
    // case-insensitive file system: names that differ only in case are one
    // test, so "FOO" saves over the file of "Foo" instead of beside it.
    std::string wanted = safe_name + ".json";
    std::optional<fs::path> other_case;
    // An exact name wins even if a differently cased one was met earlier; otherwise the first such
    // file in name order is taken. When nothing matches, the result is the path for a new file,
    // which does not exist yet.
    for (const auto& f : files_with_suffix(tests_directory, ".json")) {
        std::string name = f.filename().string();
        if (name == wanted) return f;
        if (!other_case && equals_ascii_ignoring_case(name, wanted)) other_case = f;
    }
    return other_case ? *other_case : tests_directory / wanted;
}

// Saving and listing both come through here, so they agree on the folder: once "Foo" exists, a
// transcript for "FOO" goes there and is found there.
fs::path DevelopmentStore::_transcript_folder(const std::string& test_name) const {
    std::string wanted = safe_filename(test_name, "test");
    std::vector<fs::path> candidates;
    std::error_code ec;
    fs::directory_iterator it(transcripts_directory, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == wanted) return it->path();
        std::error_code type_ec;
        if (equals_ascii_ignoring_case(name, wanted) && it->is_directory(type_ec)) candidates.push_back(it->path());
    }
    if (candidates.empty()) return transcripts_directory / wanted;
    // The iterator gives entries in no fixed order, so the smallest path is taken to make the
    // choice repeatable.
    return *std::min_element(candidates.begin(), candidates.end());
}

fs::path DevelopmentStore::save_test(TestScript& script, const std::optional<fs::path>& replacing) {
    std::string name = text::strip(script.name);
    if (name.empty()) throw ValueError("Enter a test name.");
    // Different names can lead to one file: "Open door" and "Open, door!" both give
    // "Open-door.json". The checks below keep one test from overwriting another that way.
    fs::path file = _test_file(safe_filename(name, "test"));
    std::error_code ec;
    bool replaces_edited = false;
    // The test being edited may be overwritten whatever name it has stored, since the user is
    // changing that very file. equivalent also recognises it under another spelling of the path;
    // if it fails, the files count as different.
    if (replacing) {
        std::error_code same_ec;
        replaces_edited = *replacing == file || fs::equivalent(*replacing, file, same_ec);
    }
    if (!replaces_edited && fs::exists(file, ec)) {
        std::string existing = stored_test_name(read_json_object(file), file);
        // A stored name that differs only in case counts as the same test, so saving replaces it.
        if (!text::equals_casefold(existing, name))
            throw ValueError("The test name \"" + name + "\" cannot be used, because the test \"" + existing +
                             "\" is already saved in the file " + file.filename().string() +
                             ". Choose a name that differs in more than spaces or punctuation.");
    }
    // The script is changed only after all the checks, so a refused name leaves the caller's
    // object as it was.
    script.name = name;
    script.modified = utc_now();
    ordered_json doc = ordered_json::object();
    doc["version"] = DEVELOPMENT_FORMAT_VERSION;
    doc["name"] = script.name;
    doc["commands"] = script.commands;
    doc["description"] = script.description;
    doc["modified"] = script.modified;
    write_json_file(file, doc);
    // When a new name leads to a different file, the one passed in replacing is left in place;
    // this method deletes nothing.
    return file;
}

std::vector<TestScript> DevelopmentStore::list_tests() const {
    std::vector<std::pair<std::string, TestScript>> found;
    for (const auto& file : files_with_suffix(tests_directory, ".json")) {
        ordered_json doc = read_json_object(file);
        std::vector<std::string> commands;
        auto it = doc.find("commands");
        // A file without "commands" lists as a test that has none, but one whose "commands" is not
        // an array is left out altogether.
        if (it != doc.end()) {
            if (!it->is_array()) continue;
            for (const auto& c : *it) commands.push_back(as_text(c));
        }
        TestScript script(stored_test_name(doc, file), std::move(commands), present_text(doc, "description"),
                          present_text(doc, "modified"));
        std::string key = text::casefold(script.name);
        found.emplace_back(std::move(key), std::move(script));
    }
    // Keys are folded once per test instead of at each comparison. The sort is stable, so tests
    // with equal folded names keep the order of their file names.
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<TestScript> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

std::optional<fs::path> DevelopmentStore::test_file(const std::string& name) const {
    std::string safe = safe_filename(name, "test");
    std::string folded = text::casefold(name);
    for (const auto& file : files_with_suffix(tests_directory, ".json")) {
        // Either match is enough: "Open door!" finds "Open-door.json" by its stem, and a renamed
        // file is still found by the name stored in it. The file is read only when its stem does
        // not match, and the first match in name order wins.
        if (file.stem().string() == safe || text::casefold(stored_test_name(read_json_object(file), file)) == folded)
            return file;
    }
    return std::nullopt;
}

bool DevelopmentStore::delete_test(const std::string& name) {
    std::optional<fs::path> file = test_file(name);
    if (!file) return false;
    std::error_code ec;
    // remove reports no error for a file that has vanished since the lookup, so that case also
    // returns true.
    fs::remove(*file, ec);
    if (ec) throw IoError("The test file " + file->string() + " could not be deleted: " + ec.message() + ".");
    return true;
}

fs::path DevelopmentStore::save_transcript(const std::string& test_name, const std::string& text) {
    fs::path folder = make_folder(_transcript_folder(test_name));
    fs::path file = folder / (time::local_now_file_stamp() + ".txt");
    write_file_atomic(file, text);
    return file;
}

std::vector<fs::path> DevelopmentStore::list_transcripts(const std::string& test_name) const {
    // A test without transcripts has no folder yet; that lists as empty, and nothing is created by
    // asking.
    return newest_first(files_with_suffix(_transcript_folder(test_name), ".txt"));
}

// ---------------------------------------------------------------- comparison

namespace {

enum class Tag { equal, replace, remove, insert };

// Lines i1 up to but not including i2 of a correspond to lines j1 up to j2 of b. For an insert i1
// equals i2, and for a remove j1 equals j2.
struct Opcode {
    Tag tag;
    int i1, i2, j1, j2;
};

// A run of equal lines: size lines from i in a match those from j in b.
struct Block {
    int i, j, size;
};

// Matches lines of a against lines of b, longest block first, with the
// choices the stored comparisons were made with: among equally long blocks
// the one earliest in a, then earliest in b; and in a b of 200 lines or more,
// a line seen there more than once per hundred lines (plus one) never starts
// a block, it can only widen one.
class LineMatcher {
public:
    LineMatcher(const std::vector<std::string>& a, const std::vector<std::string>& b)
        : _n(static_cast<int>(a.size())), _m(static_cast<int>(b.size())) {
        // Lines become small numbers so that later comparisons are between integers. For b = {x,
        // y, x} the ids are 0, 1, 0 and the positions {0, 2} and {1}. The map's views into b end
        // with the constructor, so the matcher needs neither vector afterwards.
        std::unordered_map<std::string_view, int> ids;
        ids.reserve(a.size() + b.size());
        _b.reserve(b.size());
        for (int j = 0; j < _m; ++j) {
            auto [it, fresh] = ids.try_emplace(b[j], static_cast<int>(_positions.size()));
            if (fresh) _positions.emplace_back();
            _positions[it->second].push_back(j);
            _b.push_back(it->second);
        }
        if (_m >= 200) {
            // With 250 lines the limit is 3, so a line found 4 times loses its positions. Its id
            // stays in _b, which is what lets longest_match still widen a block over it.
            std::size_t limit = static_cast<std::size_t>(_m / 100 + 1);
            for (auto& p : _positions)
                if (p.size() > limit) p.clear();
        }
        int known = static_cast<int>(_positions.size());
        _a.reserve(a.size());
        for (const auto& line : a) {
            auto it = ids.find(line);
            _a.push_back(it == ids.end() ? known : it->second);  // "known" stands for any line b lacks
        }
        // This empty list belongs to the id "known", so longest_match can look up a line that b
        // lacks without a special case.
        _positions.emplace_back();
        for (int k = 0; k < 2; ++k) {
            _run[k].assign(static_cast<std::size_t>(_m), 0);
            _row[k].assign(static_cast<std::size_t>(_m), -1);
        }
    }

    std::vector<Opcode> opcodes() {
        std::vector<Opcode> out;
        int i = 0, j = 0;
        for (const Block& blk : matching_blocks()) {
            if (i < blk.i && j < blk.j)
                out.push_back({Tag::replace, i, blk.i, j, blk.j});
            else if (i < blk.i)
                out.push_back({Tag::remove, i, blk.i, j, blk.j});
            else if (j < blk.j)
                out.push_back({Tag::insert, i, blk.i, j, blk.j});
            i = blk.i + blk.size;
            j = blk.j + blk.size;
            if (blk.size) out.push_back({Tag::equal, blk.i, i, blk.j, j});
        }
        return out;
    }

private:
    Block longest_match(int alo, int ahi, int blo, int bhi) {
        int besti = alo, bestj = blo, bestsize = 0;
        // The length of the run ending at (i, j) lives in _run[r & 1][j] and
        // counts only while _row[r & 1][j] names the row r that wrote it; row
        // numbers never repeat, so nothing needs clearing between calls.
        long long first_row = _next_row;
        // The extra numbers leave the row just before the next call's first row unused, so no run
        // can carry over from an earlier window. Rows start above 0, so the initial -1 never
        // matches either.
        _next_row += (ahi - alo) + 2;
        for (int i = alo; i < ahi; ++i) {
            long long row = first_row + (i - alo) + 1;
            // Odd and even rows have separate arrays, so writing this row does not destroy the
            // previous row's lengths while they are still being read.
            auto& run = _run[row & 1];
            auto& rows = _row[row & 1];
            const auto& prev_run = _run[(row - 1) & 1];
            const auto& prev_rows = _row[(row - 1) & 1];
            const auto& where = _positions[static_cast<std::size_t>(_a[i])];
            for (auto it = std::lower_bound(where.begin(), where.end(), blo); it != where.end() && *it < bhi; ++it) {
                int j = *it;
                // A run grows along the diagonal: if a[i-1] matched b[j-1] with length 2, this
                // pair gives 3. Positions before blo are never written in this call, so a run
                // cannot reach outside the window.
                int k = (j > 0 && prev_rows[j - 1] == row - 1 ? prev_run[j - 1] : 0) + 1;
                run[j] = k;
                rows[j] = row;
                // Rows and positions both ascend, so the strict comparison keeps the earliest of
                // equally long blocks. Using >= would pick the last one and change the resulting
                // diff.
                if (k > bestsize) {
                    besti = i - k + 1;
                    bestj = j - k + 1;
                    bestsize = k;
                }
            }
        }
        // These two loops compare ids directly, so they also take in lines whose positions were
        // cleared. The bounds keep the block inside its window, which stops it from overlapping
        // blocks found elsewhere.
        while (besti > alo && bestj > blo && _a[besti - 1] == _b[bestj - 1]) {
            --besti;
            --bestj;
            ++bestsize;
        }
        while (besti + bestsize < ahi && bestj + bestsize < bhi && _a[besti + bestsize] == _b[bestj + bestsize])
            ++bestsize;
        return {besti, bestj, bestsize};
    }

    std::vector<Block> matching_blocks() {
        std::vector<Block> found;
        // A stack of windows replaces recursion, so many small matches cannot exhaust the call
        // stack. The order in which windows are handled does not matter, because the blocks are
        // sorted afterwards.
        std::vector<std::array<int, 4>> windows{{0, _n, 0, _m}};
        while (!windows.empty()) {
            auto [alo, ahi, blo, bhi] = windows.back();
            windows.pop_back();
            Block b = longest_match(alo, ahi, blo, bhi);
            if (!b.size) continue;
            found.push_back(b);
            // Only the parts before and after the block in both texts are searched further, which
            // keeps matches from crossing. A part that is empty on one side cannot match and is
            // not pushed.
            if (alo < b.i && blo < b.j) windows.push_back({alo, b.i, blo, b.j});
            if (b.i + b.size < ahi && b.j + b.size < bhi) windows.push_back({b.i + b.size, ahi, b.j + b.size, bhi});
        }
        std::sort(found.begin(), found.end(),
                  [](const Block& x, const Block& y) { return std::tie(x.i, x.j, x.size) < std::tie(y.i, y.j, y.size); });
        std::vector<Block> joined;
        Block cur{0, 0, 0};
        for (const Block& b : found) {
            // Blocks that touch in both texts are merged: (0,0,2) and (2,2,1) become (0,0,3).
            // Otherwise opcodes would give two equal runs in a row, and hunks would measure each
            // of them on its own.
            if (cur.i + cur.size == b.i && cur.j + cur.size == b.j) {
                cur.size += b.size;
            } else {
                if (cur.size) joined.push_back(cur);
                cur = b;
            }
        }
        if (cur.size) joined.push_back(cur);
        // The empty block is added even when nothing matches, so opcodes still reports the whole
        // difference.
        joined.push_back({_n, _m, 0});
        return joined;
    }

    int _n, _m;
    std::vector<int> _a, _b;                    // line ids
    std::vector<std::vector<int>> _positions;   // per id, its ascending positions in b
    std::vector<int> _run[2];
    std::vector<long long> _row[2];
    long long _next_row = 0;
};

constexpr int CONTEXT = 3;

// Cuts the runs into hunks with CONTEXT lines around each change.
std::vector<std::vector<Opcode>> hunks(std::vector<Opcode> codes) {
    std::vector<std::vector<Opcode>> out;
    if (codes.empty()) return out;
    // An equal run at the start keeps only its last lines: 0 to 10 becomes 7 to 10. max leaves a
    // run shorter than CONTEXT whole.
    if (codes.front().tag == Tag::equal) {
        Opcode& c = codes.front();
        c.i1 = std::max(c.i1, c.i2 - CONTEXT);
        c.j1 = std::max(c.j1, c.j2 - CONTEXT);
    }
    if (codes.back().tag == Tag::equal) {
        Opcode& c = codes.back();
        c.i2 = std::min(c.i2, c.i1 + CONTEXT);
        c.j2 = std::min(c.j2, c.j1 + CONTEXT);
    }
    std::vector<Opcode> group;
    for (Opcode c : codes) {
        // Up to 6 equal lines between changes stay in one hunk, since the context on both sides
        // would meet. A longer run is split: 20 to 30 closes this hunk with 20 to 23 and opens the
        // next with 27 to 30. The outer runs are already trimmed, so a split only happens after a
        // change.
        if (c.tag == Tag::equal && c.i2 - c.i1 > 2 * CONTEXT) {
            group.push_back({Tag::equal, c.i1, std::min(c.i2, c.i1 + CONTEXT), c.j1, std::min(c.j2, c.j1 + CONTEXT)});
            out.push_back(std::move(group));
            // A moved-from vector has no guaranteed content, so it is cleared before the next hunk
            // uses it.
            group.clear();
            c.i1 = std::max(c.i1, c.i2 - CONTEXT);
            c.j1 = std::max(c.j1, c.j2 - CONTEXT);
        }
        group.push_back(c);
    }
    // A lone equal run (texts without a change) makes no hunk.
    if (!group.empty() && !(group.size() == 1 && group[0].tag == Tag::equal)) out.push_back(std::move(group));
    return out;
}

// "start,count"; a count of 1 is the start alone, and an empty range names the line before it.
std::string unified_range(int start, int stop) {
    // The arguments are zero-based with stop excluded: (4, 7) gives "5,3", (4, 5) gives "5", (4,
    // 4) gives "4,0" and (0, 0) gives "0,0".
    int beginning = start + 1;
    int length = stop - start;
    if (length == 1) return std::to_string(beginning);
    if (length == 0) --beginning;
    return std::to_string(beginning) + "," + std::to_string(length);
}

}  // namespace

TranscriptDiff compare_transcripts(const std::string& previous, const std::string& current) {
    std::vector<std::string> a = text::split_lines(previous);
    std::vector<std::string> b = text::split_lines(current);
    std::vector<Opcode> codes = LineMatcher(a, b).opcodes();

    TranscriptDiff diff;
    for (const Opcode& c : codes) {
        int p = c.i2 - c.i1, q = c.j2 - c.j1;
        switch (c.tag) {
            case Tag::insert: diff.added += q; break;
            case Tag::remove: diff.removed += p; break;
            case Tag::replace:
                // Lines of a replace are paired off as changed and the surplus counts on the
                // longer side: 2 lines replaced by 5 give 2 changed and 3 added.
                diff.changed += std::min(p, q);
                if (q > p) diff.added += q - p;
                if (p > q) diff.removed += p - q;
                break;
            case Tag::equal: break;
        }
    }
    diff.equal = diff.added == 0 && diff.removed == 0 && diff.changed == 0;
    // Equal transcripts return before the headers are written, so unified_text is left untouched.
    if (diff.equal) return diff;

    std::string& out = diff.unified_text;
    out = "--- Previous transcript\n+++ Current transcript";
    for (const auto& group : hunks(std::move(codes))) {
        // The runs in a hunk follow on from each other, so the first start and the last end give
        // its full range in each text.
        out += "\n@@ -" + unified_range(group.front().i1, group.back().i2) + " +" +
               unified_range(group.front().j1, group.back().j2) + " @@";
        for (const Opcode& c : group) {
            if (c.tag == Tag::equal) {
                for (int i = c.i1; i < c.i2; ++i) (out += "\n ") += a[i];
                continue;
            }
            // A replace passes both this test and the next, so its old lines are all printed
            // before its new ones.
            if (c.tag != Tag::insert)
                for (int i = c.i1; i < c.i2; ++i) (out += "\n-") += a[i];
            if (c.tag != Tag::remove)
                for (int j = c.j1; j < c.j2; ++j) (out += "\n+") += b[j];
        }
    }
    return diff;
}

}  // namespace quill::creator_ui
