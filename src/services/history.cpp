/*
 * Keeps a game as a list of turns and renders it for search, recall and a transcript. begin_turn()
 * opens a turn, add_passage() appends to the last one, and the readers join the passages afresh on
 * each call. TranscriptFile::write() instead keeps its own rendered copy between calls. The layout
 * of a turn stands in transcript(), rendered() and write(), and the three must agree to the byte,
 * or the file drifts from transcript().
 */
#include "services/history.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <ostream>
#include <system_error>

#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill {
namespace {

constexpr const char* SEPARATOR = "-----------------------------------";

// English month names whatever the user's locale: the transcript's heading
// is part of its format.
constexpr const char* MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

// Day, hour and minute are padded to two digits, so for four-digit years the length varies only
// with the month's name. TranscriptFile::write() can overwrite a heading in place while that
// length holds.
std::string created_line(time::Clock::time_point when) {
    std::time_t seconds = time::Clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "Transcript created %02d %s %04d at %02d:%02d", tm.tm_mday, MONTHS[tm.tm_mon],
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
    return buf;
}

// One turn as transcript() lays it out: each line followed by a line feed.
std::string rendered(const Turn& turn) {
    std::string block;
    if (turn.has_command()) block += turn.command_line() + "\n\n";
    const std::string response = turn.response();
    if (!response.empty()) block += response + "\n\n" + SEPARATOR + "\n\n";
    return block;
}

// Every run of white space one blank, none at the ends.
std::string flatten(const std::string& text) { return text::join(text::split_whitespace(text), " "); }

}  // namespace

std::string Turn::response() const {
    std::vector<std::string> kept;
    for (const std::string& passage : passages)
        if (!passage.empty()) kept.push_back(passage);
    return text::strip(text::join(kept, "\n"));
}

// The one blank turn is what lets current(), begin_turn() and add_passage() call turns.back()
// without a check.
SessionHistory::SessionHistory() : turns{Turn{}} {}

void SessionHistory::begin_turn(const std::string& command) {
    Turn& last = turns.back();
    // Only a turn without input is taken over. After Enter alone empty_command is set, so
    // has_command() holds and a second Enter opens a turn of its own.
    if (!last.has_command() && last.passages.empty()) {
        last.command = command;
        last.empty_command = command.empty();
        return;
    }
    turns.push_back(Turn{command, {}, command.empty()});
}

void SessionHistory::add_passage(const std::string& passage) {
    std::string trimmed = text::strip(passage);
    if (trimmed.empty()) return;
    turns.back().passages.push_back(std::move(trimmed));
}

std::string SessionHistory::previous_response(int distance) const {
    std::vector<std::string> responses;
    for (const Turn& turn : turns) {
        std::string response = turn.response();
        if (!response.empty()) responses.push_back(std::move(response));
    }
    // With three responses, distance 1 picks index 2 and distance 3 index 0, while 4 finds
    // nothing. Zero must be turned away, as it would index one past the end.
    if (distance <= 0 || static_cast<std::size_t>(distance) > responses.size()) return "";
    return responses[responses.size() - static_cast<std::size_t>(distance)];
}

std::string SessionHistory::transcript(const std::string& game_name, time::Clock::time_point when) const {
    std::vector<std::string> lines = {game_name, created_line(when), ""};
    for (const Turn& turn : turns) {
        if (turn.has_command()) {
            lines.push_back(turn.command_line());
            lines.push_back("");
        }
        std::string response = turn.response();
        if (!response.empty()) {
            lines.push_back(std::move(response));
            lines.push_back("");
            lines.push_back(SEPARATOR);
            lines.push_back("");
        }
    }
    return text::rstrip(text::join(lines, "\n")) + "\n";
}

void SessionHistory::save_transcript(const std::filesystem::path& path, const std::string& game_name) const {
    const std::string content = transcript(game_name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw IoError("The file " + path.string() + " could not be written: " + std::strerror(errno) + ".");
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Buffered bytes may fail only on their way to a full disk; flushing brings that out before
    // the check below, where the destructor would report nothing.
    out.flush();
    if (!out) throw IoError("The file " + path.string() + " could not be written: " + std::strerror(errno) + ".");
}

std::vector<std::pair<int, std::string>> SessionHistory::search(const std::string& text,
                                                                const SearchFlags& flags) const {
    std::vector<std::pair<int, std::string>> results;
    const std::string query = text::strip(text);
    if (query.empty()) return results;
    // The query is not empty here, so terms.front() below exists. By default "brass lamp" must
    // occur as it stands; with match_all_words the two words may stand apart, in either order.
    std::vector<std::string> terms = flags.match_all_words ? text::split_whitespace(query) : std::vector{query};
    if (!flags.case_sensitive)
        for (std::string& term : terms) term = text::casefold(term);

    for (std::size_t index = 0; index < turns.size(); ++index) {
        const Turn& turn = turns[index];
        std::vector<std::string> sections;
        if (flags.include_commands && turn.has_command()) sections.push_back(turn.command_line());
        if (flags.include_output) {
            std::string response = turn.response();
            if (!response.empty()) sections.push_back(std::move(response));
        }
        const std::string combined = text::strip(text::join(sections, "\n"));
        if (combined.empty()) continue;
        const std::string searched = flags.case_sensitive ? combined : text::casefold(combined);
        const bool all = std::all_of(terms.begin(), terms.end(),
                                     [&](const std::string& term) { return searched.find(term) != std::string::npos; });
        if (all) results.emplace_back(static_cast<int>(index), _preview(combined, terms.front(), flags.case_sensitive));
    }
    return results;
}

std::string SessionHistory::_preview(const std::string& text, const std::string& term, bool case_sensitive,
                                     std::size_t width) {
    const std::string flat = flatten(text);
    const std::string haystack = case_sensitive ? flat : text::casefold(flat);
    const std::string needle = case_sensitive ? term : text::casefold(term);
    const std::size_t found = haystack.find(needle);
    // A phrase can match the turn and yet miss here: two blanks inside the query are found in the
    // original text but not in the flattened one. The preview then shows the start of the text.
    if (found == std::string::npos) return text::take(flat, width);
    // The position is counted in the folded text and used in the unfolded
    // one; the two differ only where folding changes a character's length.
    const std::size_t hit = text::cp_index(haystack, found);
    const std::size_t length = text::length(flat);
    const std::size_t lead = width / 3;
    // With the default width of 180 the lead is 60: a hit at 100 in a text of 300 characters shows
    // 40 to 219 with dots at both ends, and a hit at 20 starts at 0.
    const std::size_t start = hit > lead ? hit - lead : 0;
    const std::size_t end = std::min(length, start + width);
    std::string preview = start > 0 ? "..." : "";
    // Where folding has lengthened the text, start can lie beyond the end of flat, and the
    // unsigned difference would wrap round to a huge count.
    preview += text::substr(flat, start, end > start ? end - start : 0);
    if (end < length) preview += "...";
    return preview;
}

std::string SessionHistory::turn_text(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= turns.size())
        throw ValueError("There is no turn " + std::to_string(index + 1) + " in this game's history.");
    const Turn& turn = turns[static_cast<std::size_t>(index)];
    // strip() removes the two line feeds when the command has no response yet.
    std::string body = turn.has_command() ? turn.command_line() + "\n\n" + turn.response() : turn.response();
    return text::strip(body);
}

SearchFlags SearchOptions::flags() const {
    return SearchFlags{.match_all_words = match_all_words,
                       .case_sensitive = case_sensitive,
                       .include_commands = include_commands,
                       .include_output = include_output};
}

std::ostream& operator<<(std::ostream& out, const SearchOptions& options) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    return out << "SearchOptions(query=\"" << options.query << "\", match_all_words=" << flag(options.match_all_words)
               << ", case_sensitive=" << flag(options.case_sensitive)
               << ", include_commands=" << flag(options.include_commands)
               << ", include_output=" << flag(options.include_output) << ")";
}

TranscriptFile::TranscriptFile(std::filesystem::path path) : _path(std::move(path)) {}

// transcript() joins its lines with line feeds and then drops the white
// space at the end; the same text is the heading and every turn with a line
// feed after each line, the trailing white space dropped, and one line feed.
std::size_t TranscriptFile::write(const SessionHistory& history, const std::string& game_name,
                                  time::Clock::time_point when) {
    namespace fs = std::filesystem;
    const std::vector<Turn>& turns = history.turns;
    // The frozen turns and the current one must all be present: with 5 frozen, a history of 5
    // turns or fewer cannot be the one rendered so far.
    if (turns.size() < _frozen_turns + 1) {
        // Another history: nothing rendered so far belongs to it.
        _frozen_turns = 0;
        _body.clear();
        _body_content_end = 0;
        _on_disk = false;
        _current_passages = 0;
        _current_joined.clear();
    }
    for (; _frozen_turns + 1 < turns.size(); ++_frozen_turns) {
        const std::string block = rendered(turns[_frozen_turns]);
        const std::string content = text::rstrip(block);
        // A first block of "> look" and two line feeds puts the content's end at 6 while _body is
        // 8 long. A blank block leaves it where the earlier text ended.
        if (!content.empty()) _body_content_end = _body.size() + content.size();
        _body += block;
    }

    // The current turn as rendered() lays it out, from its passages joined
    // so far and those added since.
    const Turn& last = turns.back();
    // The joined text is kept only for the same turn with the same command. The command can change
    // under an unchanged index when begin_turn() takes over the blank opening turn.
    if (_current_turn != _frozen_turns || last.passages.size() < _current_passages ||
        last.has_command() != _current_has_command || last.command != _current_command) {
        _current_turn = _frozen_turns;
        _current_passages = 0;
        _current_has_command = last.has_command();
        _current_command = last.command;
        _current_joined.clear();
    }
    for (; _current_passages < last.passages.size(); ++_current_passages) {
        const std::string& passage = last.passages[_current_passages];
        // Skipped as in Turn::response(), but still counted, since _current_passages is an index
        // into the turn's list.
        if (passage.empty()) continue;
        if (!_current_joined.empty()) _current_joined += '\n';
        _current_joined += passage;
    }
    std::string block;
    if (last.has_command()) block += last.command_line() + "\n\n";
    const std::string response = text::strip(_current_joined);
    if (!response.empty()) block += response + "\n\n" + SEPARATOR + "\n\n";

    std::string head = game_name + "\n" + created_line(when) + "\n\n";
    const std::string current = text::rstrip(block);
    std::size_t body_end = _body.size();
    std::string tail = current + "\n";
    if (current.empty()) {
        tail = "\n";
        body_end = _body_content_end;
        if (body_end == 0) {
            // The heading is now two line feeds shorter than it will be once a turn has text, so
            // the write that brings the first text finds another length and replaces the whole
            // file.
            head = text::rstrip(head);
            // The heading then ends the text with its own line feed.
            tail = "\n";
        }
    }
    const std::uintmax_t size = head.size() + body_end + tail.size();

    // A file made read-only is not written, in place or by replacing it.
    {
        std::error_code ec;
        // Replacing a file takes write permission on its folder, not on the file, so without this
        // test a read-only file could still be replaced. A missing file or a link passes.
        const fs::file_status status = fs::symlink_status(_path, ec);
        constexpr fs::perms WRITABLE = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if (!ec && fs::is_regular_file(status) && (status.permissions() & WRITABLE) == fs::perms::none) {
            _on_disk = false;
            throw IoError("The file " + _path.string() + " is read-only.");
        }
    }

    std::size_t written = 0;
    // Overwriting in place works only while the body starts at the same offset, hence the
    // comparison of lengths. The disk is asked last, when the cheaper tests have passed.
    if (!_on_disk || head.size() != _head.size() || !_unchanged_on_disk()) {
        _on_disk = false;
        write_file_atomic(_path, head + _body.substr(0, body_end) + tail, ".tmp");
        written = static_cast<std::size_t>(size);
    } else {
        // With a heading of 50 bytes, 100 body bytes on disk and a body now 160 long, writing
        // starts at offset 150 and covers the old current turn, which followed the body there.
        const std::size_t keep = std::min(_disk_body, body_end);
        _on_disk = false;  // until this write is known to have reached the file
        // Opening for reading as well keeps the contents; std::ios::out alone would truncate the
        // file.
        std::fstream out(_path, std::ios::in | std::ios::out | std::ios::binary);
        if (!out) throw IoError("The file " + _path.string() + " could not be written: " + std::strerror(errno) + ".");
        if (head != _head) {
            out.write(head.data(), static_cast<std::streamsize>(head.size()));
            written += head.size();
        }
        out.seekp(static_cast<std::streamoff>(head.size() + keep));
        out.write(_body.data() + keep, static_cast<std::streamsize>(body_end - keep));
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        written += body_end - keep + tail.size();
        out.flush();
        if (!out) throw IoError("The file " + _path.string() + " could not be written: " + std::strerror(errno) + ".");
        out.close();
        // Writing in place never shortens a file, so the rest of a longer former text is cut off.
        // The stream is closed first, so no buffered byte can land after the cut.
        if (_disk_size > size) {
            std::error_code ec;
            fs::resize_file(_path, size, ec);
            if (ec) throw IoError("The file " + _path.string() + " could not be written: " + ec.message() + ".");
        }
    }
    std::error_code ec;
    // Read after the last change to the file, or this write would look like someone else's. If the
    // time cannot be read, the next write replaces the whole file.
    _disk_time = fs::last_write_time(_path, ec);
    _on_disk = !ec;
    _head = std::move(head);
    _disk_body = body_end;
    _disk_size = size;
    return written;
}

// Compares kind, size and modification time, not contents. An error or a missing file answers
// false, which leads to a full rewrite.
bool TranscriptFile::_unchanged_on_disk() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A link put in its place is replaced, never written through.
    if (!fs::is_regular_file(fs::symlink_status(_path, ec))) return false;
    const std::uintmax_t size = fs::file_size(_path, ec);
    if (ec || size != _disk_size) return false;
    const fs::file_time_type modified = fs::last_write_time(_path, ec);
    return !ec && modified == _disk_time;
}

}  // namespace quill
