#pragma once
// The turn-by-turn record of the running game: each turn is one command and
// the output passages that answered it, and the plain-text transcript built
// from them. Plain data: it knows nothing of the interpreter, the screen or
// speech, and no text it is given makes it fail.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "util/time.h"

namespace quill {

struct Turn {
    // The command that opened the turn, unchanged; empty for the opening turn
    // and for an empty line the player entered.
    std::string command;
    // The passages received while this was the current turn, in order.
    std::vector<std::string> passages;
    // The turn was opened by an empty line (Enter alone answered the game).
    bool empty_command = false;

    // Whether input opened the turn: every turn but the opening one.
    bool has_command() const { return empty_command || !command.empty(); }
    // The command as the output and the transcript show it: "> " and the
    // command, or ">" alone for an empty one.
    std::string command_line() const { return echoed_command(command); }
    static std::string echoed_command(const std::string& command) {
        return command.empty() ? std::string(">") : "> " + command;
    }

    // The non-empty passages one per line, trimmed as a whole; computed on
    // every call.
    std::string response() const;

    bool operator==(const Turn&) const = default;
};

// How search looks; the defaults search commands and output for the query
// as one phrase, ignoring capitals.
struct SearchFlags {
    bool match_all_words = false;
    bool case_sensitive = false;
    bool include_commands = true;
    bool include_output = true;
};

// What the transcript search dialog asks for. Every field is to be given.
struct SearchOptions {
    // Trimmed of white space at both ends; may be empty.
    std::string query;
    bool match_all_words;
    bool case_sensitive;
    bool include_commands;
    bool include_output;

    bool operator==(const SearchOptions&) const = default;
    // The same choices as SessionHistory::search takes them.
    SearchFlags flags() const;
};

// SearchOptions(query="lamp", match_all_words=false, ...), for messages and test output.
std::ostream& operator<<(std::ostream& out, const SearchOptions& options);

class SessionHistory {
public:
    // A history that holds only its opening turn, which collects whatever the
    // game prints before the first command.
    SessionHistory();

    // The last turn; all output goes to it. The list is never empty.
    const Turn& current() const { return turns.back(); }

    // Opens the turn of a command that is about to be sent (an empty one for
    // Enter alone). A last turn with no command and no output yet is taken
    // over instead.
    void begin_turn(const std::string& command);
    // Adds one passage, trimmed, to the current turn; blank text is ignored.
    void add_passage(const std::string& passage);
    // The distance-th most recent non-empty response (1 is the latest), or
    // "" when there is none that far back.
    std::string previous_response(int distance = 1) const;

    // The whole transcript: the game name, the creation line in local time,
    // then each turn's "> command" and response blocks; ends with one line
    // feed.
    std::string transcript(const std::string& game_name = "Game",
                           time::Clock::time_point when = time::Clock::now()) const;
    // Writes transcript(game_name) to the file, replacing it, as UTF-8
    // without a byte-order mark. Makes no folders; throws IoError.
    void save_transcript(const std::filesystem::path& path, const std::string& game_name) const;

    // The turns in which every term occurs, with a preview around the first
    // term's first hit, in turn order. A blank query finds nothing.
    std::vector<std::pair<int, std::string>> search(const std::string& text, const SearchFlags& flags = {}) const;
    // The flattened text around the first hit of `term`: `width` characters
    // starting a third of the width before it, with "..." where text is cut.
    static std::string _preview(const std::string& text, const std::string& term, bool case_sensitive,
                                std::size_t width = 180);
    // One turn's "> command", a blank line and its response; the response
    // alone for a turn without a command. Throws ValueError for an index
    // that names no turn.
    std::string turn_text(int index) const;

    std::vector<Turn> turns;
};

// A file kept equal to one history's transcript while the game goes on.
// Every write leaves exactly SessionHistory::transcript's text on disk, yet
// writes only what changed since the last write, in place: the turns before
// the current one never change, so a long game costs no more per write than
// a short one, and the current one only gains passages, which are rendered
// once each, however long it grows. The whole file goes through the sibling
// `path` + ".tmp", which then replaces it, on the first write, when the
// heading changes length, and whenever the file is not as the last write left
// it (removed, replaced or changed by someone else).
class TranscriptFile {
public:
    explicit TranscriptFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return _path; }

    // Makes missing folders. Returns how many bytes went to disk. Throws
    // IoError, also for a file whose write permissions are all off; the next
    // write after a failure rewrites the whole file.
    std::size_t write(const SessionHistory& history, const std::string& game_name, time::Clock::time_point when);

private:
    bool _unchanged_on_disk() const;

    std::filesystem::path _path;
    // The rendered turns before the current one, and its length without the
    // white space at its end.
    std::size_t _frozen_turns = 0;
    std::string _body;
    std::size_t _body_content_end = 0;
    // The current turn's command and its non-empty passages joined so far,
    // and how many of its passages that is: a game that prints on without
    // asking for input grows one turn, and each write adds only its new
    // passages rather than rendering the whole turn again.
    std::size_t _current_turn = 0;
    std::size_t _current_passages = 0;
    bool _current_has_command = false;
    std::string _current_command;
    std::string _current_joined;
    // What the last write left: the heading, then _body up to _disk_body,
    // then the current turn.
    bool _on_disk = false;
    std::string _head;
    std::size_t _disk_body = 0;
    std::uintmax_t _disk_size = 0;
    std::filesystem::file_time_type _disk_time{};
};

}  // namespace quill
