/*
 * Turns stored builds, tests, snapshots and transcripts into the text the studio shows, and writes
 * test scripts and command files. Both kinds of stored time are parsed into a std::tm, checked for
 * range and worded by one shared function; text that does not parse is handed back instead of
 * raising an error. Saving and reading go the other way and throw, with a whole sentence as the
 * message. An edited test is written before its old file is deleted, and that order must stay.
 */
#include "creator_ui/inform/studio_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>

#include "creator_ui/inform/counted_words.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill::creator_ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

std::string two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// "27 December 2026, 17:09:52", words a listener follows, where digits and
// dashes run together into one number.
std::string spoken_time(const std::tm& t) {
    // Expects a checked std::tm: tm_mon indexes MONTHS directly, so a value outside 0 to 11 would
    // read past the array. Years count from 1900, so 126 is spoken as 2026.
    return std::to_string(t.tm_mday) + " " + MONTHS[t.tm_mon] + " " + std::to_string(t.tm_year + 1900) + ", " +
           two_digits(t.tm_hour) + ":" + two_digits(t.tm_min) + ":" + two_digits(t.tm_sec);
}

bool plausible(const std::tm& t) {
    // Guards the MONTHS lookup and the clock fields. Second 60 is let through for a leap second;
    // the day is checked against 31 whatever the month.
    return t.tm_mon >= 0 && t.tm_mon < 12 && t.tm_mday >= 1 && t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour < 24 &&
           t.tm_min >= 0 && t.tm_min < 60 && t.tm_sec >= 0 && t.tm_sec <= 60;
}

}  // namespace

std::string readable_stamp(const std::string& iso) {
    std::tm t{};
    int consumed = 0;
    // %n stores how many characters were read and does not count towards the result, hence 6 and
    // not 7. For "2026-12-27T17:09:52.272297+00:00" consumed is 19, the place of the full stop.
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec, &consumed) != 6)
        return iso;
    // std::tm counts years from 1900 and months from 0, so this must come before the range check.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    if (!plausible(t)) return iso;
    std::size_t at = static_cast<std::size_t>(consumed);
    // Fractions of a second are skipped, however many digits they have, to reach the zone that
    // follows.
    if (at < iso.size() && iso[at] == '.')
        while (++at < iso.size() && std::isdigit(static_cast<unsigned char>(iso[at]))) {
        }
    long offset = 0;
    if (at < iso.size() && (iso[at] == '+' || iso[at] == '-')) {
        int hours = 0, minutes = 0;
        if (std::sscanf(iso.c_str() + at + 1, "%2d:%2d", &hours, &minutes) != 2) return iso;
        // The offset is how far the stamp's clock is ahead of UTC, so it is subtracted below:
        // 17:09 at +02:00 gives 7200 seconds and becomes 15:09 UTC.
        offset = (iso[at] == '+' ? 1 : -1) * (hours * 3600L + minutes * 60L);
    } else if (at >= iso.size() || iso[at] != 'Z') {
        // A stamp without a zone cannot be placed in time, so it is shown as stored and not
        // assumed to be UTC.
        return iso;
    }
    // Stored in UTC; shown in the author's own time.
    const std::time_t when = timegm(&t) - offset;
    std::tm local{};
    if (!localtime_r(&when, &local)) return iso;
    return spoken_time(local);
}

std::string build_row(const BuildRecord& record) {
    // A negative count is raised to 0 before the cast, since -1 as a std::size_t would read as an
    // enormous number of problems.
    return readable_stamp(record.created) + ", " + (record.success ? "Succeeded" : "Failed") + ", " +
           counted(static_cast<std::size_t>(std::max(record.problem_count, 0)), "problem") + ", " + record.message;
}

std::string test_row(const TestScript& script) {
    return script.name + ", " + counted(script.normalised_commands().size(), "command");
}

std::string snapshot_row(const fs::path& snapshot) {
    const std::string stem = snapshot.stem().string();
    // "20261227-172152-980556-Before-build": a local time, then the label
    // with its spaces written as hyphens.
    std::tm t{};
    int fraction = 0, consumed = 0;
    // The widths cut the unbroken digits into fields. Full-width fields take 8 + 1 + 6 + 1 + 6 =
    // 22 characters, so the check on consumed turns away a name with a shorter field, which sscanf
    // alone would accept.
    if (std::sscanf(stem.c_str(), "%4d%2d%2d-%2d%2d%2d-%6d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec, &fraction, &consumed) != 7 ||
        consumed != 22)
        return stem;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    if (!plausible(t)) return stem;
    // The label starts at 23, after the hyphen at 22; a stem that ends sooner has none and shows
    // the time alone. A hyphen that belonged to the label also becomes a space, as the two cannot
    // be told apart.
    std::string label = stem.size() > 23 && stem[22] == '-' ? stem.substr(23) : std::string();
    for (char& c : label)
        if (c == '-') c = ' ';
    // No zone conversion here, unlike readable_stamp: the name already holds local time.
    return spoken_time(t) + (label.empty() ? "" : ", " + label);
}

std::string commands_text(const std::vector<std::string>& commands) { return text::join(commands, "\n"); }

std::vector<std::string> commands_from_text(const std::string& text) { return text::split_lines(text); }

namespace {

void refuse_blank_name(const TestScript& script) {
    if (text::strip(script.name).empty()) throw ValueError("Enter a test name.");
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Comparing paths alone would miss two spellings of one file, as on a file system that ignores
    // letter case. If equivalent fails, for instance because a file is gone, it returns false and
    // the files count as different.
    return a == b || fs::equivalent(a, b, ec);
}

}  // namespace

fs::path save_new_test(DevelopmentStore& store, TestScript script) {
    refuse_blank_name(script);
    return store.save_test(script);
}

fs::path save_edited_test(DevelopmentStore& store, const std::string& old_name, TestScript replacement) {
    refuse_blank_name(replacement);
    // Must be looked up before the save, while the old name still leads to the old file. When
    // there is none, nothing is removed below.
    std::optional<fs::path> old_file = store.test_file(old_name);
    fs::path written = store.save_test(replacement, old_file);
    // Without this check, a rename that lands in the same file would delete the test just written.
    if (old_file && !same_file(*old_file, written)) {
        std::error_code ec;
        fs::remove(*old_file, ec);
        // The new test is already on disk at this point, so the message says it was saved; both
        // files then remain. A file that had already vanished is no error to remove.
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
           counted(diff.changed, "changed line") + ".";
}

namespace {

std::string read_transcript(const fs::path& path) {
    std::error_code error;
    std::optional<std::string> bytes = read_file_bytes(path, error);
    if (!bytes) {
        // The read can fail without setting an error code, so the message needs a reason of its
        // own for that case.
        std::string reason = error ? error.message() : "it is not a readable file";
        throw IoError("The transcript " + path.string() + " could not be read: " + reason + ".");
    }
    return text::sanitize_utf8(*bytes);
}

}  // namespace

TranscriptComparison read_transcript_comparison(const fs::path& previous, const fs::path& current) {
    // Both files are read before anything is compared, so a failure in either leaves no
    // half-filled result.
    std::string previous_text = read_transcript(previous);
    std::string current_text = read_transcript(current);
    TranscriptComparison out;
    out.diff = compare_transcripts(previous_text, current_text);
    out.summary = comparison_summary(out.diff);
    out.differences = out.diff.unified_text.empty() ? "The transcripts are identical." : out.diff.unified_text;
    return out;
}

}  // namespace quill::creator_ui
