/*
 * Holds what the console interpreter adapters have in common: reading an error stream, wording
 * failures and writing input. Error bytes are cut into lines by read_error_lines, and
 * read_protocol_line turns a line into an event, into error text or, when it is blank, into
 * nothing. BoundedErrorText keeps a limited amount of error output, and engine_failure_sentence
 * picks out the exits that deserve a sentence for the player. In the other direction, input_lines
 * splits and checks a text, and InterpreterInput refuses further writes once one has failed while
 * the process still ran.
 */
#include "adapters/base.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/process.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill {

GameAdapter::GameAdapter(OutputCallback on_output, ExitCallback on_exit)
    : on_output(std::move(on_output)), on_exit(std::move(on_exit)) {}

namespace {
constexpr std::size_t KEPT_HALF = ERROR_TEXT_LIMIT / 2;
}

std::optional<std::string> engine_failure_sentence(std::string_view engine, int return_code, bool our_front,
                                                const std::string& raw_text) {
    // 126 and 127 count for any launcher, but ENGINE_LOAD_FAILED_EXIT only for our own fronts,
    // since another interpreter may end with 3 for reasons of its own.
    const bool broken = (our_front && return_code == ENGINE_LOAD_FAILED_EXIT) || return_code == 126 ||
                        return_code == 127;
    // An engine that asked for more memory than it may have (a game that
    // prints without end gathers its text until then) says so in its own
    // runtime's words.
    const bool exhausted = our_front && return_code != 0 &&
                           (raw_text.find("memory allocation of ") != std::string::npos ||
                            raw_text.find("Cannot enlarge memory") != std::string::npos ||
                            raw_text.find("Out of memory") != std::string::npos);
    // Tested before `broken`, so a front that ends with 3 after printing "Out of memory" gets the
    // memory sentence, not the advice to run setup again.
    if (exhausted) {
        debug_output_line("[Quillmere DEBUG][engine]", std::string(engine) + " engine out of memory (exit " +
                                                           std::to_string(return_code) + "): " + raw_text);
        return "The game was stopped: it used all the memory the " + std::string(engine) +
               " engine may have, most likely by printing without end.";
    }
    if (!broken) return std::nullopt;
    debug_output_line("[Quillmere DEBUG][engine]", std::string(engine) + " engine start failure (exit " +
                                                       std::to_string(return_code) + "): " + raw_text);
    return "The " + std::string(engine) +
           " engine could not start: its files are missing or damaged. Run scripts/setup again.";
}

std::string missing_launcher(std::string_view engine, const std::filesystem::path& launcher) {
    return "The " + std::string(engine) + " engine could not start: its launcher " + launcher.string() +
           " is missing. Run scripts/setup again.";
}

void debug_output_line(std::string_view prefix, std::string_view text) {
    const char* value = std::getenv("QUILLMERE_DEBUG");
    if (!value || std::string_view(value) != "1") return;
    try {
        static std::mutex output_mutex;
        // The line is built before the lock is taken and written in one call, so lines from
        // several threads do not mix. Building it may throw, which is why it stands inside the
        // try.
        const std::string line = std::string(prefix) + " " + std::string(text) + "\n";
        std::lock_guard lock(output_mutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } catch (...) {
        // Debug output never disturbs the game.
    }
}

std::string front_path_argument(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string bytes = ec ? path.native() : absolute.native();
    // The absolute path is judged but the path as given is returned. A relative ASCII name under a
    // folder whose name is not UTF-8 is therefore sent as the hex digits of the whole absolute
    // path. Byte 0xE9 becomes "e9".
    if (text::is_valid_utf8(bytes)) return path.native();
    static const char HEX[] = "0123456789abcdef";
    std::string out = "hex:";
    for (unsigned char c : bytes) {
        out += HEX[c >> 4];
        out += HEX[c & 0x0F];
    }
    return out;
}

void BoundedErrorText::append(std::string_view bytes) {
    // The head never grows past KEPT_HALF, so this subtraction cannot wrap. Once the head is full,
    // to_head is 0 and everything goes to the tail.
    std::size_t to_head = std::min(bytes.size(), KEPT_HALF - _head.size());
    _head.append(bytes.substr(0, to_head));
    bytes.remove_prefix(to_head);
    if (bytes.empty()) return;
    _tail.append(bytes);
    // Trimmed in large steps, so that a stream of small pieces costs
    // constant work per byte.
    if (_tail.size() > 2 * KEPT_HALF) {
        // KEPT_HALF is 524288, so a tail of 1048577 bytes loses its first 524289 and keeps the
        // latest 524288. Between trims the tail may hold up to twice KEPT_HALF.
        std::size_t drop = _tail.size() - KEPT_HALF;
        _tail.erase(0, drop);
        _left_out += drop;
    }
}

void BoundedErrorText::clear() {
    _head.clear();
    _tail.clear();
    _left_out = 0;
}

std::string BoundedErrorText::text() const {
    // The tail may be waiting for its next trim, so the surplus is cut here without changing it:
    // of 600000 bytes, the first 75712 are skipped and added to the reported count.
    std::size_t extra = _tail.size() > KEPT_HALF ? _tail.size() - KEPT_HALF : 0;
    if (_left_out + extra == 0) return _head + _tail;
    // Either cut may fall inside a multi-byte character, so each part is made valid UTF-8
    // separately.
    return text::sanitize_utf8(_head) + "\n[" + std::to_string(_left_out + extra) +
           " bytes of error output left out]\n" + text::sanitize_utf8(std::string_view(_tail).substr(extra));
}

InputMode GameAdapter::input_mode() const { return INPUT_MODE_LINE; }

std::string failure_text(const std::exception& error) {
    std::string_view message = error.what();
    if (message.starts_with("[json.exception.")) {
        // A message such as "[json.exception.parse_error.101] parse error" loses everything up to
        // and including "] ". Without that mark it stays whole.
        std::size_t end = message.find("] ");
        if (end != std::string_view::npos) message.remove_prefix(end + 2);
    }
    return std::string(message);
}

void read_protocol_line(std::string_view bytes, const std::function<void(const ProtocolEvent&)>& on_event,
                        const std::function<void(const std::string&)>& on_error) {
    std::string line = text::strip(text::sanitize_utf8(bytes));
    for (std::string_view prefix : {PROTOCOL_PREFIX, LEGACY_PROTOCOL_PREFIX}) {
        if (!std::string_view(line).starts_with(prefix)) continue;
        try {
            ProtocolEvent event = ProtocolEvent::parse(std::string_view(line).substr(prefix.size()));
            if (!event.is_object()) {
                // Caught just below, so a payload of the wrong kind is reported in the same form
                // as one that does not parse.
                throw ValueError("The message is " + event.dump(-1, ' ', false, ProtocolEvent::error_handler_t::replace) +
                                 ", not a JSON object.");
            }
            on_event(event);
        } catch (const std::exception& error) {
            on_error(INVALID_PROTOCOL_MESSAGE + failure_text(error));
        }
        // A line with a marker is finished here even when it failed, or it would be reported a
        // second time as plain error text.
        return;
    }
    if (!line.empty()) on_error(line);
}

void read_error_lines(platform::Process& process, const std::function<void(std::string_view)>& on_line) {
    // Carries an unfinished line from one read to the next: after "ab\ncd", "ab\n" is handed on
    // and "cd" waits for the rest. The views given to on_line point into this buffer, so they must
    // not be kept after the call.
    std::string pending;
    while (std::optional<std::string> piece = process.read_stderr()) {
        pending += *piece;
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            on_line(std::string_view(pending).substr(start, end + 1 - start));
        }
        pending.erase(0, start);
    }
    if (!pending.empty()) on_line(pending);
}

std::string protocol_event_type(const ProtocolEvent& event) {
    auto found = event.find("type");
    return found == event.end() ? std::string() : text::casefold(json_text(*found));
}

bool ends_in_prompt(std::string_view text) {
    if (!text.ends_with('>')) return false;
    if (text.size() == 1) return true;
    switch (text[text.size() - 2]) {
        case ' ': case '\t': case '\n': case '\r': case '\v': case '\f':
        case '.': case '!': case '?': case '>':
            return true;
        default:
            return false;
    }
}

InputMode announced_input_mode(const ProtocolEvent& event) {
    auto mode = event.find("mode");
    // The type is checked first because get_ref throws on a value that is not a string.
    bool wants_char = mode != event.end() && mode->is_string() && mode->get_ref<const std::string&>() == "char";
    return wants_char ? INPUT_MODE_CHAR : INPUT_MODE_LINE;
}

void GameAdapter::send_key(const std::string& key) {
    if (text::length(key) == 1) {
        // Goes through the virtual send, so the character takes whatever path the kind gives a
        // typed line.
        send(key);
        return;
    }
    throw ValueError("Unsupported key: " + key);
}

std::vector<std::string> input_lines(std::string_view text) {
    // Starts with one empty line, so an empty text gives one line and "a\r\nb" gives two.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    // "save", a line break and a path make two lines; a third means another break in or after the
    // path. The command word is compared stripped and case-folded, so " SAVE " is caught too.
    if (lines.size() > 2) {
        std::string word = text::casefold(text::strip(lines.front()));
        if (word == "save" || word == "restore") {
            throw ValueError("The " + word + " file path holds a line break, so it cannot be given to the game. "
                             "Choose a file whose name has no line breaks.");
        }
    }
    return lines;
}

// How long a failed write waits to see whether the interpreter is ending:
// a child that has died fails the write a moment before it can be reaped.
namespace {
constexpr std::chrono::milliseconds ENDING_GRACE{200};
}

void InterpreterInput::write(platform::Process& process, std::string_view payload,
                             std::chrono::milliseconds patience) {
    // The lock is held only while the flag is read or set, not during the write, so broken() does
    // not wait for a slow pipe. Two writes at once are not kept apart here.
    if (broken()) throw BrokenLinkError(BROKEN_LINK_TEXT);
    try {
        process.write_stdin(payload, patience);
    } catch (const IoError& error) {
        // An interpreter that has ended reports its end itself.
        if (process.wait_for(ENDING_GRACE)) throw;
        {
            std::lock_guard lock(_mutex);
            _broken = true;
        }
        throw BrokenLinkError(error.what());
    }
}

bool InterpreterInput::broken() const {
    std::lock_guard lock(_mutex);
    return _broken;
}

void join_or_release(std::initializer_list<std::thread*> threads) {
    const std::thread::id self = std::this_thread::get_id();
    bool on_own_thread = false;
    // All threads are checked before the first is joined or detached, because finding the caller
    // among them changes how each one is treated. A thread object that runs nothing has an id that
    // matches no running thread.
    for (std::thread* thread : threads) on_own_thread = on_own_thread || thread->get_id() == self;
    for (std::thread* thread : threads) {
        if (!thread->joinable()) continue;
        if (on_own_thread) {
            thread->detach();
        } else {
            thread->join();
        }
    }
}

}  // namespace quill
