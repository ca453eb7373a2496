#pragma once
// What the development studio's pages show and do, without the toolkit: the
// rows of its lists, the saving of a new or edited test script through the
// development store, the bytes of an exported command file, and the reading
// and comparing of two transcripts. Failures are errors whose message is a
// sentence the studio shows in its box.
#include <filesystem>
#include <string>
#include <vector>

#include "creator_ui/inform/development_studio.h"

namespace quill::creator_ui {

// A stored time ("2026-12-27T17:09:52.272297+00:00") as a person reads it,
// in local time: "27 December 2026, 17:09:52". A text of another form comes
// back as it is.
std::string readable_stamp(const std::string& iso);

// "{created, readable}, Succeeded, 3 problem(s), Build completed." ("Failed"
// for a failed build). The stored stamp itself is left as it is.
std::string build_row(const BuildRecord& record);

// "{name}, 2 command(s)", counting the commands a run would send.
std::string test_row(const TestScript& script);

// The snapshot's time and label from its file name, "27 December 2026,
// 17:21:52, Before build"; a name of another form, without its extension.
std::string snapshot_row(const std::filesystem::path& snapshot);

// The editor's commands field: the commands in order, joined by line feeds.
std::string commands_text(const std::vector<std::string>& commands);

// The commands field read back: one command per line, line breaks of any
// style dropped, a break at the very end adding no empty last command. Blank
// and comment lines stay.
std::vector<std::string> commands_from_text(const std::string& text);

// Saves a script made in the editor's empty form. ValueError "Enter a test
// name." for a blank name; the store's errors otherwise.
std::filesystem::path save_new_test(DevelopmentStore& store, TestScript script);

// Saves the editor's answer for the test called old_name. The old file is
// found first and removed only after the replacement has been written, and
// only when the replacement did not go into that same file (a change of
// letter case, or "a b" becoming "a-b"): a save that fails leaves the old
// test as it was. A blank name is refused before anything is touched.
std::filesystem::path save_edited_test(DevelopmentStore& store, const std::string& old_name, TestScript replacement);

// An exported command file: each command a run would send on a line of its
// own, every line ended by a line feed; a lone line feed without commands.
std::string exported_commands(const TestScript& script);

// The name the export's file chooser suggests: the test's name and ".txt",
// with "/" (a folder separator here) written as "-".
std::string export_file_name(const TestScript& script);

// Writes exported_commands(script) to path, replacing a file there. IoError
// naming the file when it cannot be written.
void export_test_commands(const TestScript& script, const std::filesystem::path& path);

// What the comparison window shows.
struct TranscriptComparison {
    TranscriptDiff diff;
    std::string summary;      // "No differences." or "2 added, 0 removed, 1 changed line."
    std::string differences;  // the unified diff, or "The transcripts are identical."
};

// The summary line of a comparison.
std::string comparison_summary(const TranscriptDiff& diff);

// Reads both transcripts whole (bytes that are not UTF-8 read as U+FFFD) and
// compares the previous with the current one. IoError naming the file that
// cannot be read.
TranscriptComparison read_transcript_comparison(const std::filesystem::path& previous,
                                                const std::filesystem::path& current);

}  // namespace quill::creator_ui
