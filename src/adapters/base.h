#pragma once
// The one interface through which the game session runs a story file in an
// external console interpreter, and the vocabulary the adapters share with
// the session: callbacks, input modes, key names and the prompt passage.
//
// Threads. An adapter calls its callbacks on threads it owns, never on one of
// the session's choosing:
//   - Z-machine: on_output and on_exit on its reader thread; on_status and
//     on_input_mode on its protocol thread (the interpreter's error stream).
//   - TADS: on_output and on_exit on its reader thread; on_input_mode on its
//     error-stream thread.
//   - Glulx: on its reader thread, except on_file_prompt, which runs on a
//     thread of its own while the reader waits for it (so that stop can
//     release the wait); in addition on_input_mode
//     ("unavailable") on the caller's thread inside send, send_key and
//     activate_hyperlink, on_hyperlinks (an empty list) on the caller's thread
//     inside activate_hyperlink, and on_output once (sound is unavailable) on
//     the caller's thread inside start or on a thread of its sound manager.
// on_file_prompt blocks the calling thread until it returns; the others are
// expected to hand their work to the GUI thread and return at once. Each
// callback may therefore run concurrently with the GUI thread and with the
// adapter's other callbacks: whatever it captures must be safe for that.
// start, send, send_key, activate_hyperlink and stop are called from the GUI
// thread while the adapter's threads run.
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/errors.h"
#include "util/story_terms.h"

namespace quill {

namespace platform {
class Process;
}

// A passage that is exactly this tells the session that a typed line is awaited.
inline constexpr const char* PROMPT_PASSAGE = ">";

// Whether text ends in the prompt mark: a ">" alone, or after white space, a
// sentence's end ("Please answer yes or no.>") or another ">". A question
// that runs into its ">" ("Enter the door code>") keeps it as its own.
bool ends_in_prompt(std::string_view text);

// The markers of a protocol line on an interpreter's error stream (the
// Z-machine interpreter's and the TADS runner's), tried in this order,
// matched exactly at the start of the stripped line. The older one is read
// the same way.
inline constexpr std::string_view PROTOCOL_PREFIX = "@@QUILLMERE@@";
inline constexpr std::string_view LEGACY_PROTOCOL_PREFIX = "@@QUILLFROTZ@@";

// The start of the error text for a protocol line that could not be read.
inline constexpr const char* INVALID_PROTOCOL_MESSAGE = "Invalid Quillmere engine message: ";

// A protocol event: one JSON object.
using ProtocolEvent = nlohmann::ordered_json;

// The message of a failure, without the JSON library's bracketed tag.
std::string failure_text(const std::exception& error);

// One line of an interpreter's error stream, as read by the adapters that
// take protocol lines there: the line is decoded (bad bytes replaced) and
// stripped; one with a marker carries one event, which goes to `on_event`;
// every other line that is not blank is error text for `on_error`. A payload
// that is not a JSON object, or a failure of `on_event`, is error text too:
// INVALID_PROTOCOL_MESSAGE and the failure's message.
void read_protocol_line(std::string_view bytes, const std::function<void(const ProtocolEvent&)>& on_event,
                        const std::function<void(const std::string&)>& on_error);

// Reads an interpreter's error stream to its end and hands it on one line at
// a time, each with its line feed (the last one may have none).
void read_error_lines(platform::Process& process, const std::function<void(std::string_view)>& on_line);

// The type of a protocol event, case-folded; empty when it has none.
std::string protocol_event_type(const ProtocolEvent& event);

// The input mode a "prompt" event announces: "char" only when its "mode" is
// exactly "char", else "line".
InputMode announced_input_mode(const ProtocolEvent& event);

// The key names the session passes to send_key (besides one printable
// character), always in lower case. Which of them a kind accepts is that
// kind's own table.
inline constexpr const char* NAMED_KEYS[] = {
    "return", "escape", "backspace", "delete", "left", "right", "up", "down", "pageup", "pagedown", "home",
    "end",    "f1",     "f2",        "f3",     "f4",   "f5",    "f6", "f7",   "f8",     "f9",       "f10",
    "f11",    "f12",
};
// Names the adapters understand although the session never sends them:
// "enter" is "return" under another name; "tab" only some kinds accept.
inline constexpr const char* EXTRA_KEY_NAMES[] = {"enter", "tab"};

// A hyperlink the player may choose. In lists handed to on_hyperlinks the
// label has its white space collapsed to single blanks and trimmed.
struct HyperlinkChoice {
    int window = 0;
    int value = 0;
    std::string label;

    bool operator==(const HyperlinkChoice&) const = default;
};

// A Glulx file prompt exactly as the interpreter sent it; the session reads
// its "filetype" and "filemode".
using FilePromptRequest = nlohmann::ordered_json;

using OutputCallback = std::function<void(const std::string& text)>;
// Called once per run when the interpreter's output has ended (also after
// stop): its return code (-1 when the Glulx exchange failed) and a readable
// error text, empty when there is nothing to report.
using ExitCallback = std::function<void(int return_code, const std::string& error_text)>;
using StatusCallback = std::function<void(const std::string& text)>;
using InputModeCallback = std::function<void(const InputMode& mode)>;
// The chosen path; nothing, or an empty text, when the user chose none.
using FilePromptCallback = std::function<std::optional<std::string>(const FilePromptRequest& request)>;
// The choices now on offer; an empty list withdraws them all.
using HyperlinksCallback = std::function<void(const std::vector<HyperlinkChoice>& choices)>;

// The kinds whose interpreter offers hyperlink choices can send one back; the
// session asks an adapter for this face and does nothing without it.
class HyperlinkSender {
public:
    virtual ~HyperlinkSender() = default;
    // Sends the chosen link of `window`; a readable error when it cannot.
    virtual void activate_hyperlink(int window, int value) = 0;
};

// The exit code with which our engine fronts end when their engine cannot
// be loaded at all: its files are missing or damaged.
inline constexpr int ENGINE_LOAD_FAILED_EXIT = 3;

// The player's sentence for an interpreter that could not start (one of our
// fronts that ended with ENGINE_LOAD_FAILED_EXIT, or a launcher whose program
// the shell could not find or run: 126, 127) or whose engine ran out of
// memory. `engine` names the kind as the sentence does ("Z-machine",
// "Glulx", "TADS"). Nothing for any other end. The interpreter's own words
// go to the debug output alone.
std::optional<std::string> engine_failure_sentence(std::string_view engine, int return_code, bool our_front,
                                                const std::string& raw_text);

// The sentence for an engine launcher that is not there.
std::string missing_launcher(std::string_view engine, const std::filesystem::path& launcher);

// A line of the debug output (QUILLMERE_DEBUG=1, which --debug sets):
// prefix, a blank and the text, on standard output. Never throws.
void debug_output_line(std::string_view prefix, std::string_view text);

// The argument that names a path to one of our engine fronts: the path as
// it stands when it is UTF-8, else "hex:" and the hexadecimal digits of its
// bytes, which the front turns back into those bytes (it reads its
// arguments as UTF-8, which would change the name).
std::string front_path_argument(const std::filesystem::path& path);

// Common interface for command-line interactive-fiction engines.
//
// An adapter serves one run of one story file: constructed (nothing started),
// started once, then ended by stop or by the end of the interpreter's output,
// after which on_exit has been called once. It is never started again.
//
// Each kind also offers a class-level `static bool supports(const
// std::filesystem::path& game_path)`, judged by the story file's suffix in any
// letter case; the Glulx kind adds activate_hyperlink(window, value).
class GameAdapter {
public:
    GameAdapter(OutputCallback on_output, ExitCallback on_exit);
    virtual ~GameAdapter() = default;
    GameAdapter(const GameAdapter&) = delete;
    GameAdapter& operator=(const GameAdapter&) = delete;

    // Starts the interpreter on the story with the given working folder and
    // returns once it and its threads run. A missing interpreter or story is
    // a NotFoundError.
    virtual void start(const std::filesystem::path& game_path, const std::filesystem::path& working_directory) = 0;

    // Sends one line of input. The session's save and restore commands are the
    // word, a line break and an absolute path, in one call.
    virtual void send(const std::string& text) = 0;

    // Current input style: line, char, or unavailable. "line" unless a kind
    // tracks what its interpreter waits for.
    virtual InputMode input_mode() const;

    // Whether every request for input is reported through on_input_mode as
    // well, after the text and the status line that came with it: the
    // session then takes a prompt in the text as that request's only when its
    // input mode comes. False unless a kind knows that its interpreter does.
    virtual bool reports_input_modes() const { return false; }

    // Send a named or literal key when an engine supports character input.
    // Here only a single character is understood, sent as a whole line; any
    // other key is a ValueError "Unsupported key: " followed by the key.
    virtual void send_key(const std::string& key);

    // The interpreter's exit code once it has ended; nothing while it runs.
    virtual std::optional<int> poll() = 0;

    // Ends the interpreter.
    virtual void stop() = 0;

    // Receives each passage of game output.
    const OutputCallback on_output;
    // Receives the end of the game.
    const ExitCallback on_exit;
};

// The lines of one text for a console interpreter: CR LF and a lone CR each
// count as LF, and a text that ends with a line end has an empty last line.
// The session's save and restore requests are the word, one line break and a
// path; a path that itself holds a line break would reach the game as further
// commands, so such a request is refused with a ValueError.
std::vector<std::string> input_lines(std::string_view text);

// How long a write to an interpreter waits while its input pipe is full and
// it takes nothing. A pipe holds far more than anyone types between two
// reads, so this only ends the wait on a game that has stopped reading: the
// caller (the GUI thread, most often) gets the error instead of hanging.
inline constexpr std::chrono::milliseconds INPUT_WRITE_PATIENCE{10000};

// Raised by a write to an interpreter whose input may end in the middle of a
// line: an earlier write failed part-way while the interpreter still ran (it
// took nothing for INPUT_WRITE_PATIENCE, or closed its input). The first such
// write raises it with the reason it failed; every later one with
// BROKEN_LINK_TEXT, having sent nothing, since anything more would be glued
// to the half-written line. The game cannot be played on.
class BrokenLinkError : public IoError {
public:
    using IoError::IoError;
};

inline constexpr const char* BROKEN_LINK_TEXT =
    "An earlier command reached the game only in part, so nothing more can be sent to it.";

// The writes to one interpreter's input, each waiting at most `patience`
// while the input is full. A write to an interpreter that has ended fails as
// the process says; one that fails while it still runs breaks the link (see
// BrokenLinkError). Safe on any thread; the caller orders whole writes.
class InterpreterInput {
public:
    void write(platform::Process& process, std::string_view payload,
               std::chrono::milliseconds patience = INPUT_WRITE_PATIENCE);
    bool broken() const;

private:
    mutable std::mutex _mutex;
    bool _broken = false;
};

// The most error output an exit report carries. An interpreter may write to
// its error stream without end (a game stuck in a loop of warnings); past
// this the middle is left out, so that memory and the report stay bounded.
inline constexpr std::size_t ERROR_TEXT_LIMIT = std::size_t(1) << 20;

// An interpreter's error output, gathered for its exit report: the first
// half of ERROR_TEXT_LIMIT and the latest half are kept, and the bytes left
// out between them are counted. Not thread-safe: the caller locks.
class BoundedErrorText {
public:
    void append(std::string_view bytes);
    void clear();
    // The kept bytes, unchanged while nothing was left out; otherwise both
    // parts as valid UTF-8 with a line "[N bytes of error output left out]"
    // between them.
    std::string text() const;

private:
    std::string _head;
    std::string _tail;
    std::size_t _left_out = 0;
};

// Ends an adapter's threads at its destruction: joins them, or, when the
// adapter is being destroyed on one of them (from its own exit report), lets
// them go, since waiting for oneself would wait for ever; such threads own
// the state they still need.
void join_or_release(std::initializer_list<std::thread*> threads);

}  // namespace quill
