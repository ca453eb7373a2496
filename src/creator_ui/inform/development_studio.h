#pragma once
// The per-project development store (build history, snapshots of the story
// source, test scripts and their transcripts, all under ".quill-development"
// in the project folder) and the line-by-line comparison of two transcripts.
//
// The store keeps nothing in memory but its paths: every call reads or writes
// the files, so several stores on one folder, made one after the other, agree.
// Reading never fails on a missing or broken file (it reads as empty);
// creating folders, copying and writing raise IoError.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quill::creator_ui {

// Written as "version" into the build history and every test file; never checked on reading.
inline constexpr int DEVELOPMENT_FORMAT_VERSION = 1;

// The build history keeps this many records, newest first; older build folders stay on disk.
inline constexpr std::size_t MAX_BUILD_HISTORY = 200;

// Now in UTC, "YYYY-MM-DDTHH:MM:SS.ffffff+00:00" (no fraction when it is zero).
std::string utc_now();

// A file-name part of ASCII letters, digits, ".", "_" and "-" made from a
// user-given name: trimmed, every run of other characters made one "-", and
// "-", "." and "_" removed from both ends; `fallback` when nothing is left.
// No result but the fallback holds a path separator or is dots only.
std::string safe_filename(const std::string& value, const std::string& fallback = "item");

// One build attempt as the history stores it.
struct BuildRecord {
    std::string id;       // "build-{file stamp}", also the name of the build's folder
    std::string created;  // UTC time stamp of the recording
    bool success = false;
    int return_code = 0;
    std::string output_file;  // the built game as the caller gave it; empty when none
    std::string message;
    int problem_count = 0;
    std::string stdout_file;    // relative to the store folder
    std::string stderr_file;    // relative to the store folder
    std::string snapshot_file;  // relative to the store folder; empty when none
};

// One saved test: the player commands a test run sends, as the author wrote them.
struct TestScript {
    explicit TestScript(std::string name, std::vector<std::string> commands = {}, std::string description = {},
                        std::optional<std::string> modified = std::nullopt);

    std::string name;
    std::vector<std::string> commands;  // one per line as entered, blank and comment lines included
    std::string description;
    std::string modified;  // UTC time stamp of the last save (of the record's creation until then)

    // The commands trimmed, without blank lines and lines starting with "#".
    std::vector<std::string> normalised_commands() const;
};

class DevelopmentStore {
public:
    // Creates ".quill-development" and its "builds", "snapshots", "tests" and
    // "transcripts" folders (and the project folder) when missing.
    explicit DevelopmentStore(const std::filesystem::path& project_root);

    const std::filesystem::path project_root;
    const std::filesystem::path root;
    const std::filesystem::path builds_directory;
    const std::filesystem::path snapshots_directory;
    const std::filesystem::path tests_directory;
    const std::filesystem::path transcripts_directory;

    // "build-history.json" in the store folder.
    std::filesystem::path history_path() const;

    // Copies the source, modification time included, to
    // "snapshots/{file stamp}-{safe label}.ni" and returns that path.
    std::filesystem::path create_snapshot(const std::filesystem::path& source_path,
                                          const std::string& label = "Before build");
    // Writes text (a source not yet saved, such as the editor's) as a
    // snapshot named as create_snapshot names one, and returns its path.
    std::filesystem::path create_snapshot_of_text(const std::string& text, const std::string& label);
    // The snapshots, the latest modification time first (a snapshot keeps the
    // time of the source it copied); equal times put the later name first.
    std::vector<std::filesystem::path> list_snapshots() const;
    // Copies a snapshot, modification time included, over the source. Refuses
    // (ValueError) a file that is missing or, symbolic links followed, not
    // inside the snapshots folder, and then leaves the source as it was.
    void restore_snapshot(const std::filesystem::path& snapshot, const std::filesystem::path& source_path);
    // The snapshot file restore_snapshot would copy, symbolic links followed;
    // the same ValueError for what it refuses. Reads and writes nothing.
    std::filesystem::path checked_snapshot(const std::filesystem::path& snapshot) const;

    // Writes the build's "stdout.txt" and "stderr.txt" and puts its record at
    // the head of the history. The snapshot, when given, must lie inside the
    // store folder (ValueError otherwise, before anything is written).
    BuildRecord record_build(bool success, int return_code, const std::string& stdout_text,
                             const std::string& stderr_text, const std::string& message,
                             const std::optional<std::filesystem::path>& output_file, int problem_count,
                             const std::optional<std::filesystem::path>& snapshot_file);
    // The history, newest first; entries that are not well-formed records are skipped.
    std::vector<BuildRecord> list_builds() const;
    // The trimmed standard error, a blank line and the trimmed standard output
    // (only the non-blank ones), or the record's message when both are blank.
    // Output files outside the store folder read as empty.
    std::string build_output(const BuildRecord& record) const;

    // Trims the name (ValueError "Enter a test name." when nothing is left),
    // stamps `modified`, both in the caller's record, and writes
    // "tests/{safe name}.json". Refuses (ValueError) a name whose file already
    // holds a test of another name, compared case-folded, unless that file is
    // `replacing`: the file of the test being edited, which the edited test
    // may take over ("a b" becoming "a-b" keeps its one file).
    std::filesystem::path save_test(TestScript& script,
                                    const std::optional<std::filesystem::path>& replacing = std::nullopt);
    // Every test file, ordered by case-folded name. A broken file lists as a
    // test named after the file, without commands.
    std::vector<TestScript> list_tests() const;
    // The first test file whose stored name matches case-folded, or that is
    // named by the name's safe form: the one delete_test would delete;
    // nothing when there is none.
    std::optional<std::filesystem::path> test_file(const std::string& name) const;
    // Deletes the file test_file(name) names; false when there is none.
    bool delete_test(const std::string& name);

    // Writes the text to "transcripts/{safe test name}/{file stamp}.txt".
    std::filesystem::path save_transcript(const std::string& test_name, const std::string& text);
    // The test's transcripts, newest first (equal times: the later name
    // first); empty, and no folder made, for a test that never ran.
    std::vector<std::filesystem::path> list_transcripts(const std::string& test_name) const;

private:
    std::filesystem::path _test_file(const std::string& safe_name) const;
    std::filesystem::path _transcript_folder(const std::string& test_name) const;
};

// The result of comparing two transcripts line by line.
struct TranscriptDiff {
    bool equal = true;  // no line added, removed or changed
    int added = 0;      // lines only in the current text, beyond the changed ones
    int removed = 0;    // lines only in the previous text, beyond the changed ones
    int changed = 0;    // previous lines replaced one for one by current lines
    std::string unified_text;  // unified diff with three lines of context; empty when equal
};

// Compares the earlier transcript with the later one. Lines are matched
// longest common block first (a line that fills more than 1% of a current
// text of 200 lines or more only joins a block next to one); line-end style
// and a final line break do not count. Never fails.
TranscriptDiff compare_transcripts(const std::string& previous, const std::string& current);

}  // namespace quill::creator_ui
