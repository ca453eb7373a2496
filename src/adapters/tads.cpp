/*
 * Runs a TADS story in a console runner as a child process and passes its output, input mode and
 * exit on through callbacks. start checks the files, launches the process and starts two threads,
 * one for standard output and one for the error stream; both work on the shared State and not on
 * the adapter. The output thread also reports the exit, after waiting briefly for the error thread
 * to finish its text. Calls to the output and input mode callbacks go through one mutex, which
 * stop also takes to shut them off. send and send_key write to the process from the caller's
 * thread.
 */
#include "adapters/tads.h"
#include "util/files.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "adapters/output_parser.h"
#include "adapters/registry.h"
#include "adapters/story_check.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

// How long the end of the game waits for the rest of the error stream once
// the runner has ended (it only outlasts the runner when something the runner
// started still holds it open).
constexpr auto ERROR_STREAM_GRACE = std::chrono::milliseconds(1000);

// The names must be written in lower case, since send_key compares them with the case-folded key.
struct KeyBytes {
    const char* name;
    const char* bytes;
};
// Named keys are single bytes, without a line feed after them.
constexpr KeyBytes TADS_KEYS[] = {
    {"enter", "\n"}, {"return", "\n"}, {"backspace", "\x08"}, {"delete", "\x7f"}, {"escape", "\x1b"}, {"tab", "\t"},
};

}  // namespace

// Each thread holds this through a shared_ptr of its own, so it lives until the last of the
// adapter and the two threads lets go.
struct TadsAdapter::State {
    OutputCallback on_output;
    ExitCallback on_exit;
    InputModeCallback on_input_mode;
    std::atomic<bool> char_mode{false};
    std::shared_ptr<platform::Process> process;  // set once by start, before any thread runs
    InterpreterInput input;
    LineEnds line_ends = LineEnds::WRAPPED;  // set once by start, before any thread runs
    bool our_front = false;                  // likewise: the runner is one of our engine fronts

    // Held while on_output runs, so that stop can promise that it runs no
    // more once stop has returned. Re-entrant: on_output may call stop.
    std::recursive_mutex delivery_mutex;
    // Guarded by delivery_mutex; once set it is not cleared.
    bool stopped = false;
    std::atomic<bool> exit_reported{false};

    std::mutex errors_mutex;
    std::condition_variable errors_ended;
    BoundedErrorText error_bytes;
    bool errors_done = false;

    void deliver(const std::vector<std::string>& passages) {
        std::lock_guard lock(delivery_mutex);
        for (const std::string& passage : passages) {
            // Looked at again before each passage, because on_output may itself call stop between
            // two of them.
            if (stopped) return;
            on_output(passage);
        }
    }

    void deliver_input_mode(const InputMode& mode) {
        std::lock_guard lock(delivery_mutex);
        if (!stopped && on_input_mode) on_input_mode(mode);
    }

    // The body of the output thread: reads until the stream ends, waits for the process, collects
    // the error text and reports the exit.
    void read_output() {
        std::exception_ptr failure;
        try {
            TerminalOutputParser parser(line_ends);
            text::Utf8Decoder decoder;
            std::u32string characters;
            while (std::optional<std::string> piece = process->read_stdout()) {
                characters.clear();
                decoder.feed(*piece, characters);
                for (char32_t character : characters) {
                    std::vector<std::string> passages = parser.feed(character);
                    if (!passages.empty()) deliver(passages);
                }
            }
            // The order matters: what the decoder still holds of an unfinished character goes
            // through the parser before the parser gives up its last passages.
            for (char32_t character : decoder.flush()) deliver(parser.feed(character));
            deliver(parser.flush());
        } catch (...) {
            // Kept until the end, so that on_exit is still called when reading or a callback
            // throws; it is rethrown after that.
            failure = std::current_exception();
        }
        int return_code = process->wait();
        std::string error_text;
        {
            std::unique_lock lock(errors_mutex);
            // Returns at once when the error thread is already done. After the grace period the
            // text gathered so far is used, and the lock is still needed because that thread may
            // be appending to it.
            errors_ended.wait_for(lock, ERROR_STREAM_GRACE, [this] { return errors_done; });
            error_text = text::strip(text::sanitize_utf8(error_bytes.text()));
        }
        if (std::optional<std::string> broken = engine_failure_sentence("TADS", return_code, our_front, error_text))
            error_text = *broken;
        if (!exit_reported.exchange(true) && on_exit) on_exit(return_code, error_text);
        if (failure) std::rethrow_exception(failure);
    }

    void read_errors() {
        // A destructor sets the flag, so that the output thread is also released early when
        // reading the errors throws. The flag changes under the mutex, or the notice could fall
        // between the waiter's test and its sleep and be lost.
        struct Done {
            State* state;
            ~Done() {
                {
                    std::lock_guard lock(state->errors_mutex);
                    state->errors_done = true;
                }
                state->errors_ended.notify_all();
            }
        } done{this};
        read_error_lines(*process, [this](std::string_view line) {
            read_protocol_line(
                line,
                [this](const ProtocolEvent& event) {
                    if (protocol_event_type(event) != "prompt") return;
                    InputMode mode = announced_input_mode(event);
                    // Set before the callback runs, so that input_mode() called from within it
                    // already gives the new mode.
                    char_mode = mode == INPUT_MODE_CHAR;
                    deliver_input_mode(mode);
                },
                [this](const std::string& text) {
                    std::lock_guard lock(errors_mutex);
                    error_bytes.append(text + "\n");
                });
        });
    }
};

TadsAdapter::TadsAdapter(const fs::path& executable, OutputCallback on_output, ExitCallback on_exit,
                         InputModeCallback on_input_mode)
    : GameAdapter(std::move(on_output), std::move(on_exit)),
      executable(platform::absolute_path(executable)),
      _state(std::make_shared<State>()) {
    _state->on_output = this->on_output;
    _state->on_exit = this->on_exit;
    _state->on_input_mode = std::move(on_input_mode);
}

// The game is stopped first, since the output thread waits for the process to end; joining before
// that could wait as long as the game runs.
TadsAdapter::~TadsAdapter() {
    try {
        stop();
    } catch (...) {
        // The runner is ended by its process object in any case.
    }
    join_or_release({&_reader, &_error_reader});
}

bool TadsAdapter::supports(const fs::path& game_path) { return adapter_supports(AdapterKind::TADS, game_path); }

// The checks come before anything is stored, so a start refused by them can be tried again. Once a
// process is stored, another start is refused even after the game has ended.
void TadsAdapter::start(const fs::path& game_path, const fs::path& working_directory) {
    State& state = *_state;
    if (state.process) throw StateError("This game has already been started.");
    if (!is_file(executable)) throw NotFoundError(missing_launcher("TADS", executable));
    if (!is_file(game_path)) throw NotFoundError("The game was not found at " + game_path.string());
    if (std::optional<std::string> problem = story_file_problem(game_path)) throw ValueError(*problem);
    state.line_ends = interpreter_line_ends(executable);
    state.our_front = state.line_ends == LineEnds::PARAGRAPHS;
    const fs::path story = platform::absolute_path(game_path);

    platform::ProcessOptions options;
    options.working_folder = platform::absolute_path(working_directory);
    auto process = std::make_shared<platform::Process>(
        std::vector<std::string>{executable.string(), "-plain", "-cs", "UTF-8",
                                 state.our_front ? front_path_argument(story) : story.string()},
        options);
    // Must be stored before the threads start, as they use it without a lock.
    state.process = process;

    std::string story_name = game_path.filename().string();
    std::shared_ptr<State> shared = _state;
    try {
        _reader = platform::start_thread("Reading " + story_name, [shared] { shared->read_output(); });
        _error_reader = platform::start_thread("TADS errors " + story_name, [shared] { shared->read_errors(); });
    } catch (...) {
        // A game that cannot be followed is not left running.
        process->terminate();
        // If only the second thread failed to start, the first is already running; ending the
        // process lets it finish, and the destructor joins it.
        throw;
    }
}

void TadsAdapter::send(const std::string& text) {
    std::string payload;
    for (const std::string& line : input_lines(text)) {
        payload += text::sanitize_utf8(line, "?");
        payload += '\n';
    }
    _write(payload);
}

// Folding lets "Enter" match "enter". Named keys go out as their bare byte, while a single
// character such as "y" is sent as "y" and a line feed. An empty key has length 0 and is refused.
void TadsAdapter::send_key(const std::string& key) {
    std::string folded = text::casefold(key);
    for (const KeyBytes& entry : TADS_KEYS) {
        if (folded == entry.name) {
            _write(entry.bytes);
            return;
        }
    }
    if (text::length(key) != 1) throw ValueError("Unsupported TADS key: " + key);
    _write(text::sanitize_utf8(key, "?") + "\n");
}

InputMode TadsAdapter::input_mode() const { return _state->char_mode ? INPUT_MODE_CHAR : INPUT_MODE_LINE; }

void TadsAdapter::_write(const std::string& payload) {
    const auto& process = _state->process;
    // poll holds a value once the runner has ended, so an exit code of 0 counts as ended too.
    if (!process || process->poll()) throw StateError("The TADS interpreter is not running.");
    _state->input.write(*process, payload);
}

std::optional<int> TadsAdapter::poll() {
    const auto& process = _state->process;
    // Before start the answer is the same as for a running game: no exit code.
    if (!process) return std::nullopt;
    return process->poll();
}

void TadsAdapter::stop() {
    State& state = *_state;
    {
        // Taking the lock waits for a callback under way on another thread, so the caller must not
        // hold a lock that on_output or on_input_mode needs. The process is ended after the lock
        // is released.
        std::lock_guard lock(state.delivery_mutex);
        state.stopped = true;
    }
    if (state.process && !state.process->poll()) state.process->terminate();
}

}  // namespace quill
