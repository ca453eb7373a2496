#include "creator_ui/inform/studio_pages.h"

#include <optional>
#include <system_error>

#include "util/errors.h"
#include "util/files.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui {

namespace fs = std::filesystem;

std::string build_row(const BuildRecord& record) {
    return record.created + ", " + (record.success ? "Succeeded" : "Failed") + ", " +
           std::to_string(record.problem_count) + " problem(s), " + record.message;
}

std::string test_row(const TestScript& script) {
    return script.name + ", " + std::to_string(script.normalised_commands().size()) + " command(s)";
}

std::string snapshot_row(const fs::path& snapshot) { return snapshot.stem().string(); }

std::string commands_text(const std::vector<std::string>& commands) { return text::join(commands, "\n"); }

std::vector<std::string> commands_from_text(const std::string& text) { return text::split_lines(text); }

namespace {

void refuse_blank_name(const TestScript& script) {
    if (text::strip(script.name).empty()) throw ValueError("Enter a test name.");
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return a == b || fs::equivalent(a, b, ec);
}

}  // namespace

fs::path save_new_test(DevelopmentStore& store, TestScript script) {
    refuse_blank_name(script);
    return store.save_test(script);
}

fs::path save_edited_test(DevelopmentStore& store, const std::string& old_name, TestScript replacement) {
    refuse_blank_name(replacement);
    std::optional<fs::path> old_file = store.test_file(old_name);
    fs::path written = store.save_test(replacement, old_file);
    if (old_file && !same_file(*old_file, written)) {
        std::error_code ec;
        fs::remove(*old_file, ec);
        if (ec)
            throw IoError("The test was saved as " + replacement.name + ", but its old file " + old_file->string() +
                          " could not be deleted: " + ec.message() + ".");
    }
    return written;
}

std::string exported_commands(const TestScript& script) {
    std::vector<std::string> commands = script.normalised_commands();
    if (commands.empty()) return "\n";
    std::string out;
    for (const std::string& command : commands) out += command + "\n";
    return out;
}

std::string export_file_name(const TestScript& script) { return text::replace_all(script.name, "/", "-") + ".txt"; }

void export_test_commands(const TestScript& script, const fs::path& path) {
    write_file_atomic(path, exported_commands(script));
}

std::string comparison_summary(const TranscriptDiff& diff) {
    if (diff.equal) return "No differences.";
    return std::to_string(diff.added) + " added, " + std::to_string(diff.removed) + " removed, " +
           std::to_string(diff.changed) + " changed line(s).";
}

namespace {

std::string read_transcript(const fs::path& path) {
    std::error_code error;
    std::optional<std::string> bytes = read_file_bytes(path, error);
    if (!bytes) {
        std::string reason = error ? error.message() : "it is not a readable file";
        throw IoError("The transcript " + path.string() + " could not be read: " + reason + ".");
    }
    return text::sanitize_utf8(*bytes);
}

}  // namespace

TranscriptComparison read_transcript_comparison(const fs::path& previous, const fs::path& current) {
    std::string previous_text = read_transcript(previous);
    std::string current_text = read_transcript(current);
    TranscriptComparison out;
    out.diff = compare_transcripts(previous_text, current_text);
    out.summary = comparison_summary(out.diff);
    out.differences = out.diff.unified_text.empty() ? "The transcripts are identical." : out.diff.unified_text;
    return out;
}

}  // namespace quill::creator_ui
