#include "adapters/glulx.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "adapters/registry.h"
#include "adapters/story_check.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/json_file.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

constexpr const char* NOT_RUNNING = "The Glulx interpreter is not running.";
constexpr const char* DEBUG_PREFIX = "[Quillmere DEBUG][RemGlk]";

// ---------------------------------------------------------------- debug trace

bool debug_on() {
    const char* value = std::getenv("QUILLMERE_DEBUG");
    return value && std::string_view(value) == "1";
}

void debug(std::initializer_list<std::string_view> parts) {
    if (!debug_on()) return;
    std::string line = DEBUG_PREFIX;
    for (std::string_view part : parts) {
        line += ' ';
        line += part;
    }
    line += '\n';
    static std::mutex output_mutex;
    std::lock_guard lock(output_mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// ---------------------------------------------------------------- wire form
// The interpreter expects one object per line with ", " between items and
// ": " after keys, members in the order they were added, non-ASCII as UTF-8
// and control characters escaped.

void append_wire(std::string& out, const json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ", ";
            first = false;
            out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
            out += ": ";
            append_wire(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const json& member : value) {
            if (!first) out += ", ";
            first = false;
            append_wire(out, member);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

std::string wire_form(const json& value) {
    std::string out;
    append_wire(out, value);
    return out;
}

// ---------------------------------------------------------------- reading values

// A value as it may appear in a message, kept short.
std::string shown(const json& value) {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text::length(text) > 40) text = text::take(text, 40) + "…";
    return text;
}

// A whole number from a number (truncated toward zero), a flag or a text of
// digits with optional sign and surrounding blanks; nothing otherwise.
std::optional<long long> try_whole_number(const json& value) {
    if (value.is_number_unsigned()) {
        auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(n);
    }
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        std::string digits = text::strip(value.get<std::string>());
        std::size_t start = (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) ? 1 : 0;
        if (digits.size() == start || digits.size() - start > 18) return std::nullopt;
        if (!std::all_of(digits.begin() + static_cast<std::ptrdiff_t>(start), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        return std::stoll(digits);
    }
    return std::nullopt;
}

long long whole_number(const json& value, std::string_view what) {
    if (auto n = try_whole_number(value)) return *n;
    throw ValueError("The " + std::string(what) + " " + shown(value) + " is not a whole number.");
}

int small_number(const json& value, std::string_view what) {
    long long n = whole_number(value, what);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        throw ValueError("The " + std::string(what) + " " + shown(value) + " is out of range.");
    }
    return static_cast<int>(n);
}

// What a truth test of the value would give: null, false, zero and empty are false.
bool is_set(const json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string() || value.is_array() || value.is_object()) return !value.empty();
    return true;
}

const json* member(const json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// A list member; absent or null counts as empty.
const json& list_member(const json& record, const char* key) {
    static const json EMPTY = json::array();
    const json* value = member(record, key);
    if (!value || value->is_null()) return EMPTY;
    if (!value->is_array()) {
        throw ValueError("The interpreter sent a \"" + std::string(key) + "\" member that is not a list.");
    }
    return *value;
}

bool carries_link(const json* link) {
    if (!link || link->is_null()) return false;
    if (link->is_boolean()) return link->get<bool>();
    if (link->is_number()) return link->get<double>() != 0.0;
    if (link->is_string()) return link->get<std::string>() != "0";
    return true;
}

std::string collapse_whitespace(std::string_view label) { return text::join(text::split_whitespace(label), " "); }

json parse_update(const std::string& stanza) {
    try {
        return json::parse(stanza);
    } catch (const json::exception& error) {  // a syntax error, or a number too large for a double
        std::string detail = error.what();
        if (std::size_t bracket = detail.find("] "); detail.rfind('[', 0) == 0 && bracket != std::string::npos) {
            detail.erase(0, bracket + 2);
        }
        throw ValueError("The interpreter sent an update that is not valid JSON (" + detail + ").");
    }
}

// How long a timer tick may wait at most: an absurd interval must not
// overflow the clock.
constexpr long long LONGEST_TIMER_WAIT_MS = 30LL * 24 * 60 * 60 * 1000;

// How often the reader, while it waits for a file prompt's answer, looks
// whether the interpreter is still there.
constexpr auto PROMPT_WATCH_INTERVAL = std::chrono::milliseconds(50);

std::string message_of(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "An unexpected error occurred.";
    }
}

// One file prompt's answer, handed from the prompt thread to the reader.
struct PromptSlot {
    std::mutex mutex;
    std::condition_variable changed;
    bool answered = false;
    bool abandoned = false;
    std::optional<std::string> answer;
    std::exception_ptr error;

    void abandon() {
        {
            std::lock_guard lock(mutex);
            abandoned = true;
        }
        changed.notify_all();
    }
};

// A path the session handed over with its save or restore command: it
// answers the file prompt the command brings, in the mode the command needs.
struct HeldFile {
    std::string path;
    std::string mode;  // "write" for a save, "read" for a restore
};

// The session's save and restore requests: the word, one line break and the
// path. The game saves through its own command and file prompt.
std::optional<std::pair<std::string, HeldFile>> save_restore_request(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos) return std::nullopt;
    std::vector<std::string> lines = input_lines(text);
    if (lines.size() != 2 || lines[1].empty()) return std::nullopt;
    std::string word = text::casefold(text::strip(lines[0]));
    if (word != "save" && word != "restore") return std::nullopt;
    return std::pair{text::strip(lines[0]), HeldFile{lines[1], word == "save" ? "write" : "read"}};
}

// The interpreter reports a story it cannot run as game text in its last
// update ("Glulxe fatal error: ...", after any warnings), then ends as if all
// went well.
bool is_fatal_error_text(const std::string& text) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::size_t mark = text.find("fatal error:", start);
        if (mark != std::string::npos && mark < end && mark - start < 40) return true;
        start = end + 1;
    }
    return false;
}

// What the story file's first bytes say, when they do not make it a Glulx
// game; nothing for a Glulx game or a Blorb that holds one.
std::optional<std::string> not_glulx_reason(const fs::path& game_path) {
    std::ifstream in(game_path, std::ios::binary);
    if (!in) return "it could not be read";
    char start[4] = {};
    in.read(start, sizeof start);
    std::streamsize count = in.gcount();
    if (count == 0) return "it is empty";
    if (count == 4 && std::string_view(start, 4) == "Glul") return std::nullopt;
    if (count == 4 && std::string_view(start, 4) == "FORM") {
        std::optional<std::string> held = detect_blorb_format(game_path);
        if (held == "glulx") return std::nullopt;
        if (held == "zcode") return "it is a Blorb file that holds a Z-machine game";
        return "it is a Blorb file that holds no Glulx game";
    }
    auto first = static_cast<unsigned char>(start[0]);
    if (first >= 1 && first <= 8) return "it looks like a Z-machine game, which the Z-machine interpreter plays";
    return "it does not start with a Glulx game's mark";
}

}  // namespace

// ---------------------------------------------------------------- shared state

// Everything the adapter's threads touch. They share ownership of it, so it
// outlives the adapter object for as long as one of them still runs.
struct RemGlkAdapter::Core : std::enable_shared_from_this<RemGlkAdapter::Core> {
    OutputCallback on_output;
    ExitCallback on_exit;
    StatusCallback on_status;
    InputModeCallback on_input_mode;
    FilePromptCallback on_file_prompt;
    HyperlinksCallback on_hyperlinks;
    SoundManagerFactory sound_manager_factory;
    std::string story_name;
    fs::path story_path;
    bool our_front = false;  // set once by start: the interpreter is one of our engine fronts

    // Set once by start, before any other thread exists.
    std::unique_ptr<platform::Process> process;
    std::atomic<bool> input_closed{false};
    std::atomic<bool> sound_error_announced{false};

    // Guards the fields below it.
    std::mutex mutex;
    long long generation = 0;
    std::optional<int> input_window;
    InputMode input_type = INPUT_MODE_UNAVAILABLE;
    bool stopped = false;
    std::optional<long long> timer_interval_ms;
    // Raised by every change of the timer; a tick of an older chain neither
    // writes nor arms the next one, so only one chain ever runs.
    std::uint64_t timer_chain = 0;
    std::condition_variable timer_changed;
    std::shared_ptr<SoundManager> sound_manager;
    std::shared_ptr<PromptSlot> pending_prompt;
    // The file a save or restore request named, for the file prompt that
    // its command brings.
    std::optional<HeldFile> held_file;
    // The interpreter's own fatal error, told as the reason of its end.
    std::string fatal_error;

    // Held while one event's line is written.
    std::mutex write_lock;
    InterpreterInput input;

    // Touched by the reader thread only.
    std::map<int, std::map<long long, std::string>> status_windows;
    // The links found in the content being read, in order.
    std::vector<HyperlinkChoice> hyperlinks;
    // The links each window shows, kept until its text changes.
    std::map<int, std::vector<HyperlinkChoice>> offered_links;

    // ------------------------------------------------------------ writing

    void write_json(const json& value) {
        if (!process || process->poll()) throw StateError(NOT_RUNNING);
        std::string line = wire_form(value);
        std::lock_guard lock(write_lock);
        // Checked under the lock: once end_child has closed the input, no
        // writer can slip a line in, and the trace shows only what went out.
        if (input_closed) throw StateError(NOT_RUNNING);
        debug({"RAW ->", line});
        line += '\n';
        input.write(*process, line);
    }

    // Closes the child's input and terminates it. A writer blocked on a full
    // pipe (a child that no longer reads) must not keep us waiting: then the
    // input is closed only once the child is gone.
    void end_child() {
        {
            std::unique_lock lock(write_lock, std::try_to_lock);
            input_closed = true;
            if (lock.owns_lock()) process->close_stdin();
        }
        if (!process->poll()) process->terminate();
        process->close_stdin();
    }

    json event(const char* type, long long gen) {
        json value = json::object();
        value["type"] = type;
        value["gen"] = gen;
        return value;
    }

    // ------------------------------------------------------------ timer

    void cancel_timer_locked() {
        ++timer_chain;
        timer_changed.notify_all();
    }

    void set_timer(const json& value) {
        std::lock_guard lock(mutex);
        cancel_timer_locked();
        bool off = value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
                   (value.is_number() && value.get<double>() == 0.0) || (value.is_string() && value == "0");
        std::optional<long long> interval = off ? std::nullopt : try_whole_number(value);
        if (!interval) {
            timer_interval_ms.reset();
            return;
        }
        timer_interval_ms = std::max<long long>(1, *interval);
        schedule_timer_locked(timer_chain);
    }

    void schedule_timer_locked(std::uint64_t chain) {
        if (stopped || !timer_interval_ms) return;
        long long interval = *timer_interval_ms;
        try {
            platform::start_thread("Glk timer " + story_name,
                                   [self = shared_from_this(), chain, interval] { self->timer_tick(chain, interval); })
                .detach();
        } catch (const std::system_error&) {
            // Without a thread the chain ends, as a tick that cannot write does.
        }
    }

    void timer_tick(std::uint64_t chain, long long interval) {
        std::unique_lock lock(mutex);
        auto wait = std::chrono::milliseconds(std::min(interval, LONGEST_TIMER_WAIT_MS));
        bool superseded = timer_changed.wait_for(lock, wait, [&] { return stopped || timer_chain != chain; });
        if (superseded || !timer_interval_ms) return;
        json tick = event("timer", generation);
        lock.unlock();
        try {
            write_json(tick);
        } catch (const std::exception&) {
            // The interpreter has gone (its end reaches on_exit through
            // the reader); or it has read nothing for so long that this
            // tick is dropped, and the chain goes on.
            if (!process || process->poll()) return;
        }
        lock.lock();
        if (stopped || timer_chain != chain) return;
        schedule_timer_locked(chain);
    }

    // ------------------------------------------------------------ sound

    void sound_error(const std::string& message) {
        if (message.empty()) return;
        if (sound_error_announced.exchange(true)) return;
        on_output("[Sound unavailable: " + message + "]");
    }

    std::shared_ptr<SoundManager> current_sound_manager() {
        std::lock_guard lock(mutex);
        return sound_manager;
    }

    // The reader has ended (or the game is being stopped): nothing may play
    // or tick on behind the session's back.
    void silence() {
        std::shared_ptr<SoundManager> manager;
        {
            std::lock_guard lock(mutex);
            cancel_timer_locked();
            timer_interval_ms.reset();
            manager = std::move(sound_manager);
        }
        if (manager) manager->close();
    }

    // ------------------------------------------------------------ reader

    void read_until_end() {
        BoundedErrorText errors;
        std::exception_ptr errors_failure;
        std::thread drain;
        std::optional<int> exit_code;
        std::exception_ptr failure;
        try {
            drain = std::thread([this, &errors, &errors_failure] {
                try {
                    while (auto piece = process->read_stderr()) errors.append(*piece);
                } catch (...) {
                    errors_failure = std::current_exception();
                }
            });
            read_stanzas();
            int code = process->wait();
            drain.join();
            if (errors_failure) std::rethrow_exception(errors_failure);
            exit_code = code;
        } catch (...) {
            failure = std::current_exception();
        }

        if (exit_code) {
            silence();
            std::string error_text = text::strip(text::sanitize_utf8(errors.text()));
            std::string fatal;
            {
                std::lock_guard lock(mutex);
                fatal = fatal_error;
            }
            if (!fatal.empty()) {
                // What the file's first bytes tell says more than the
                // interpreter's words about the file as a whole.
                if (std::optional<std::string> reason = not_glulx_reason(story_path)) {
                    fatal += "\nThe file " + story_path.string() + " is not a Glulx game: " + *reason + ".";
                }
                error_text = error_text.empty() ? fatal : fatal + "\n" + error_text;
            }
            if (std::optional<std::string> broken = engine_failure_sentence("Glulx", *exit_code, our_front, error_text))
                error_text = *broken;
            on_exit(*exit_code, error_text);
            return;
        }
        silence();
        end_child();
        if (drain.joinable()) drain.join();
        on_exit(-1, "Glulx communication failed: " + message_of(failure));
    }

    // Lines end at "\r\n", a lone "\r" or a lone "\n" (none of which can be
    // part of a multi-byte character, so bytes are split before decoding); a
    // stanza is a run of lines that are not blank.
    void read_stanzas() {
        read_stanzas_from([this] { return process->read_stdout(); });
    }

    template <typename NextPiece>
    void read_stanzas_from(NextPiece next_piece) {
        std::string line;
        std::string stanza;
        bool after_cr = false;
        auto end_line = [&](bool with_line_end) {
            std::string text = text::sanitize_utf8(line);
            line.clear();
            if (with_line_end) text += '\n';
            if (text::strip(text).empty()) {
                if (!stanza.empty()) {
                    handle_update(stanza);
                    stanza.clear();
                }
                return;
            }
            stanza += text;
        };
        while (auto piece = next_piece()) {
            std::string_view bytes = *piece;
            std::size_t pos = 0;
            if (after_cr && !bytes.empty() && bytes[0] == '\n') pos = 1;
            after_cr = false;
            while (pos < bytes.size()) {
                std::size_t end = bytes.find_first_of("\r\n", pos);
                if (end == std::string_view::npos) {
                    line.append(bytes.substr(pos));
                    break;
                }
                line.append(bytes.substr(pos, end - pos));
                end_line(true);
                pos = end + 1;
                if (bytes[end] == '\r') {
                    if (pos == bytes.size()) {
                        after_cr = true;
                    } else if (bytes[pos] == '\n') {
                        ++pos;
                    }
                }
            }
        }
        if (!line.empty()) end_line(false);
        if (!stanza.empty()) finish_last_update(stanza);
    }

    // The output ended inside an update. A whole one is handled; one cut off
    // by the interpreter's death (a crash, a kill) is dropped, so that the
    // end is reported as what it was and not as a malformed update.
    void finish_last_update(const std::string& stanza) {
        if (!json::accept(stanza) && process && process->wait() != 0) return;
        handle_update(stanza);
    }

    // ------------------------------------------------------------ updates

    void handle_update(const std::string& stanza) {
        if (debug_on()) debug({"RAW <-", text::rstrip(stanza)});
        json update = parse_update(stanza);
        if (!update.is_object()) throw ValueError("The interpreter sent an update that is not a JSON object.");

        long long gen;
        {
            const json* given = member(update, "gen");
            std::optional<long long> taken;
            if (given) taken = whole_number(*given, "generation");
            std::lock_guard lock(mutex);
            if (taken) generation = *taken;
            gen = generation;
        }
        if (debug_on()) debug({"generation:", std::to_string(gen)});

        if (const json* timer = member(update, "timer")) set_timer(*timer);

        if (const json* sound = member(update, "sound"); sound && sound->is_array()) {
            if (auto manager = current_sound_manager()) manager->handle_operations(*sound, gen);
        }

        std::map<int, std::string> window_types;
        for (const json& window : list_member(update, "windows")) {
            const json* id = member(window, "id");
            if (!id) continue;
            const json* type = member(window, "type");
            window_types[small_number(*id, "window number")] = type ? json_text(*type) : "buffer";
        }

        const json* disable = member(update, "disable");
        const bool ending = disable && is_set(*disable);
        bool visible_prompt = false;
        std::set<int> changed_windows;
        for (const json& item : list_member(update, "content")) {
            if (!item.is_object()) throw ValueError("The interpreter sent window content that is not a record.");
            const json* id = member(item, "id");
            int window = id ? small_number(*id, "window number") : -1;
            auto type = window_types.find(window);
            // The window's text changes: the links it showed are gone, and
            // those of the new text take their place.
            hyperlinks.clear();
            auto keep_links = [&] {
                std::vector<HyperlinkChoice>& kept = offered_links[window];
                if (changed_windows.insert(window).second) kept.clear();
                kept.insert(kept.end(), hyperlinks.begin(), hyperlinks.end());
            };
            if (member(item, "lines") || (type != window_types.end() && type->second == "grid")) {
                update_status(item);
                keep_links();
                continue;
            }
            std::string text = buffer_text(item);
            keep_links();
            if (text.empty()) continue;
            if (ending && is_fatal_error_text(text)) {
                std::lock_guard lock(mutex);
                fatal_error = text::strip(text);
                continue;
            }
            // A question's own ">" ("Enter the door code>") is no prompt.
            visible_prompt = ends_in_prompt(text::rstrip(text));
            on_output(text);
        }

        if (const json* special = member(update, "specialinput");
            special && special->is_object() && member(*special, "type") && *member(*special, "type") == "fileref_prompt") {
            answer_file_prompt(*special);
            return;
        }

        const json& requests = list_member(update, "input");
        if (debug_on()) debug({"input requests:", wire_form(requests)});

        std::set<int> hyperlink_windows;
        for (const json& request : requests) {
            const json* link = member(request, "hyperlink");
            const json* id = member(request, "id");
            if (link && is_set(*link) && id && !id->is_null()) {
                hyperlink_windows.insert(small_number(*id, "window number"));
            }
        }
        // A window that no longer takes links offers none, also later.
        std::erase_if(offered_links, [&](const auto& entry) { return !hyperlink_windows.count(entry.first); });
        std::vector<HyperlinkChoice> exposed;
        for (const auto& [window, choices] : offered_links) {
            for (const HyperlinkChoice& choice : choices) {
                exposed.push_back({choice.window, choice.value, collapse_whitespace(choice.label)});
            }
        }
        if (debug_on()) {
            json listed = json::array();
            for (const HyperlinkChoice& c : exposed) {
                listed.push_back(json{{"window", c.window}, {"value", c.value}, {"label", c.label}});
            }
            debug({"hyperlinks exposed:", wire_form(listed)});
        }
        on_hyperlinks(exposed);

        const json* keyboard = nullptr;
        for (const json& request : requests) {
            const json* type = member(request, "type");
            if (type && (*type == INPUT_MODE_LINE || *type == INPUT_MODE_CHAR)) {
                keyboard = &request;
                break;
            }
        }
        InputMode mode = INPUT_MODE_UNAVAILABLE;
        if (keyboard) {
            const json* id = member(*keyboard, "id");
            if (!id) throw ValueError("The interpreter asked for keyboard input without naming its window.");
            int window = small_number(*id, "window number");
            mode = member(*keyboard, "type")->get<std::string>();
            {
                std::lock_guard lock(mutex);
                input_window = window;
                input_type = mode;
                // The game asks for input again without a file prompt: the
                // held file was not wanted.
                held_file.reset();
            }
            if (debug_on()) debug({"keyboard input request selected:", wire_form(*keyboard)});
            if (mode == INPUT_MODE_LINE && !visible_prompt) on_output(PROMPT_PASSAGE);
        } else {
            std::lock_guard lock(mutex);
            input_window.reset();
            input_type = INPUT_MODE_UNAVAILABLE;
        }
        on_input_mode(mode);
    }

    std::string buffer_text(const json& item) {
        const json* id = member(item, "id");
        int window = id ? small_number(*id, "window number") : -1;
        std::vector<std::string> paragraphs;
        for (const json& paragraph : list_member(item, "text")) {
            if (!paragraph.is_object()) continue;
            paragraphs.push_back(text_from_fragments(list_member(paragraph, "content"), window, true));
        }
        std::string text = text::join(paragraphs, "\n");
        std::size_t first = text.find_first_not_of('\n');
        if (first == std::string::npos) return "";
        std::size_t last = text.find_last_not_of('\n');
        return text.substr(first, last - first + 1);
    }

    // Without the runs of style "input" when `without_echo`: the interpreter
    // writes the player's line into the buffer window as such a run, and the
    // player has shown it already.
    std::string text_from_fragments(const json& fragments, int window, bool without_echo = false) {
        std::string result;
        for (const json& fragment : fragments) {
            if (!fragment.is_object()) continue;
            if (const json* style = member(fragment, "style"); without_echo && style && *style == "input") continue;
            if (const json* run = member(fragment, "text")) {
                std::string text = json_text(*run);
                result += text;
                const json* link = member(fragment, "hyperlink");
                if (carries_link(link) && !text::strip(text).empty()) {
                    int value = small_number(*link, "link value");
                    if (!hyperlinks.empty() && hyperlinks.back().window == window && hyperlinks.back().value == value) {
                        hyperlinks.back().label += text;
                    } else {
                        hyperlinks.push_back({window, value, text});
                    }
                }
            } else if (const json* special = member(fragment, "special"); special && *special == "image") {
                const json* alt = member(fragment, "alttext");
                std::string alttext = alt && !alt->is_null() ? json_text(*alt) : "";
                result += alttext.empty() ? "[Image]" : alttext;
            }
        }
        return result;
    }

    void update_status(const json& item) {
        const json* id = member(item, "id");
        int window = id ? small_number(*id, "window number") : -1;
        const json* clear = member(item, "clear");
        auto known = status_windows.find(window);
        if ((clear && is_set(*clear)) || known == status_windows.end()) {
            known = status_windows.insert_or_assign(window, std::map<long long, std::string>{}).first;
        }
        std::map<long long, std::string>& rows = known->second;
        for (const json& line : list_member(item, "lines")) {
            if (!line.is_object()) continue;
            const json* number = member(line, "line");
            long long row = number && !number->is_null() ? whole_number(*number, "row number")
                                                         : static_cast<long long>(rows.size());
            rows[row] = text::strip(text_from_fragments(list_member(line, "content"), window));
        }
        std::string status = concise_status(rows);
        if (debug_on()) debug({"concise status:", "\"" + status + "\""});
        on_status(status);
    }

    // ------------------------------------------------------------ file prompt

    void answer_file_prompt(const json& request) {
        std::optional<HeldFile> held;
        {
            std::lock_guard lock(mutex);
            input_type = INPUT_MODE_UNAVAILABLE;
            held = std::move(held_file);
            held_file.reset();
        }
        on_input_mode(INPUT_MODE_UNAVAILABLE);

        const json* mode = member(request, "filemode");
        const std::string wanted = mode ? json_text(*mode) : "";
        if (held && (wanted == held->mode || (held->mode == "write" && wanted == "readwrite"))) {
            if (debug_on()) debug({"file prompt answered with the held file:", held->path});
            answer_with(held->path);
            return;
        }

        auto slot = std::make_shared<PromptSlot>();
        {
            std::lock_guard lock(mutex);
            if (stopped) return;
            pending_prompt = slot;
        }
        struct Unregister {
            Core* core;
            ~Unregister() {
                std::lock_guard lock(core->mutex);
                core->pending_prompt.reset();
            }
        } unregister{this};

        // The answerer may take as long as the player likes, or never answer
        // at all when the game is stopped meanwhile; the prompt thread owns
        // only the callback and the slot, never this state.
        std::thread([ask = on_file_prompt, slot, request] {
            std::optional<std::string> answer;
            std::exception_ptr error;
            try {
                answer = ask(request);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(slot->mutex);
                slot->answer = std::move(answer);
                slot->error = error;
                slot->answered = true;
            }
            slot->changed.notify_all();
        }).detach();

        // An interpreter that dies while the player chooses a file ends the
        // wait as stop does: its end is reported, not left until an answer
        // that can no longer be written.
        std::unique_lock lock(slot->mutex);
        while (!slot->changed.wait_for(lock, PROMPT_WATCH_INTERVAL, [&] { return slot->answered || slot->abandoned; })) {
            if (process->poll()) return;
        }
        if (!slot->answered) return;
        if (slot->error) std::rethrow_exception(slot->error);
        std::optional<std::string> chosen = slot->answer;
        lock.unlock();
        answer_with(chosen);
    }

    // No file (the player cancelled) is the protocol's null, never an empty
    // name, which the game would take as a file to use.
    void answer_with(const std::optional<std::string>& chosen) {
        long long gen;
        {
            std::lock_guard state(mutex);
            gen = generation;
        }
        json response = event("specialresponse", gen);
        response["response"] = "fileref_prompt";
        if (chosen && !chosen->empty())
            response["value"] = *chosen;
        else
            response["value"] = nullptr;
        write_json(response);
    }
};

void read_remglk_output(const std::function<std::optional<std::string>()>& next_piece,
                        const RemGlkOutputCallbacks& callbacks, std::shared_ptr<SoundManager> sound_manager) {
    auto core = std::make_shared<RemGlkAdapter::Core>();
    core->on_output = callbacks.on_output ? callbacks.on_output : [](const std::string&) {};
    core->on_status = callbacks.on_status ? callbacks.on_status : [](const std::string&) {};
    core->on_input_mode = callbacks.on_input_mode ? callbacks.on_input_mode : [](const InputMode&) {};
    core->on_hyperlinks = callbacks.on_hyperlinks ? callbacks.on_hyperlinks : [](const std::vector<HyperlinkChoice>&) {};
    core->sound_manager = std::move(sound_manager);
    // As after stop: nothing can be written back, so no timer is armed and no
    // file prompt asked.
    core->stopped = true;
    core->read_stanzas_from(next_piece);
}

// ---------------------------------------------------------------- the adapter

RemGlkAdapter::RemGlkAdapter(fs::path executable_path, OutputCallback on_output_, ExitCallback on_exit_,
                             StatusCallback on_status_, InputModeCallback on_input_mode_,
                             FilePromptCallback on_file_prompt_, HyperlinksCallback on_hyperlinks_,
                             SoundManagerFactory sound_manager_factory)
    : GameAdapter(std::move(on_output_), std::move(on_exit_)),
      executable(std::move(executable_path)),
      on_status(on_status_ ? std::move(on_status_) : [](const std::string&) {}),
      on_input_mode(on_input_mode_ ? std::move(on_input_mode_) : [](const InputMode&) {}),
      on_file_prompt(on_file_prompt_ ? std::move(on_file_prompt_)
                                     : [](const FilePromptRequest&) { return std::optional<std::string>(); }),
      on_hyperlinks(on_hyperlinks_ ? std::move(on_hyperlinks_) : [](const std::vector<HyperlinkChoice>&) {}),
      _core(std::make_shared<Core>()) {
    _core->on_output = on_output ? on_output : [](const std::string&) {};
    _core->on_exit = on_exit ? on_exit : [](int, const std::string&) {};
    _core->on_status = on_status;
    _core->on_input_mode = on_input_mode;
    _core->on_file_prompt = on_file_prompt;
    _core->on_hyperlinks = on_hyperlinks;
    _core->sound_manager_factory =
        sound_manager_factory ? std::move(sound_manager_factory) : default_sound_manager_factory();
}

RemGlkAdapter::~RemGlkAdapter() {
    stop();
    if (!_reader.joinable()) return;
    if (_reader.get_id() == std::this_thread::get_id()) {
        _reader.detach();
    } else {
        _reader.join();
    }
}

bool RemGlkAdapter::supports(const fs::path& game_path) { return adapter_supports(AdapterKind::REMGLK, game_path); }

void RemGlkAdapter::start(const fs::path& game_path, const fs::path& working_directory) {
    Core& core = *_core;
    std::error_code ec;
    if (!fs::exists(executable, ec)) throw NotFoundError(missing_launcher("Glulx", executable));
    if (!is_file(game_path)) throw NotFoundError("The game was not found at " + game_path.string());
    if (std::optional<std::string> problem = story_file_problem(game_path)) throw ValueError(*problem);
    core.our_front = interpreter_line_ends(executable) == LineEnds::PARAGRAPHS;
    platform::ProcessOptions options;
    options.working_folder = working_directory;
    core.process = std::make_unique<platform::Process>(
        std::vector<std::string>{executable.string(),
                                 core.our_front ? front_path_argument(game_path) : game_path.string()},
        options);
    core.story_name = game_path.filename().string();
    core.story_path = game_path;

    std::weak_ptr<Core> weak = _core;
    SoundManagerOptions sound;
    sound.game_path = game_path;
    sound.cache_directory = working_directory / RESOURCE_CACHE_FOLDER;
    sound.send_event = [weak](const SoundOperation& notice) {
        if (auto alive = weak.lock()) alive->write_json(notice);
    };
    sound.on_error = [weak](const std::string& message) {
        if (auto alive = weak.lock()) alive->sound_error(message);
    };
    std::shared_ptr<SoundManager> manager;
    try {
        manager = core.sound_manager_factory(std::move(sound));
    } catch (const std::exception& error) {
        // Sound is a garnish: the game plays on without it.
        core.sound_error(error.what());
    }
    {
        std::lock_guard lock(core.mutex);
        core.sound_manager = manager;
    }

    _reader = platform::start_thread("Reading " + core.story_name, [core = _core] { core->read_until_end(); });
    {
        std::lock_guard lock(core.mutex);
        core.stopped = false;
    }

    json support = json::array({"hyperlinks", "timer"});
    if (manager && manager->available()) support.push_back("sound");
    json init = core.event("init", 0);
    init["metrics"] = json{{"width", REMGLK_WIDTH},
                           {"height", REMGLK_HEIGHT},
                           {"charwidth", REMGLK_CHAR_WIDTH},
                           {"charheight", REMGLK_CHAR_HEIGHT},
                           // Interpreters that read only the per-window names
                           // take a character as one pixel without them: a
                           // status bar 900 columns wide.
                           {"gridcharwidth", REMGLK_CHAR_WIDTH},
                           {"gridcharheight", REMGLK_CHAR_HEIGHT},
                           {"buffercharwidth", REMGLK_CHAR_WIDTH},
                           {"buffercharheight", REMGLK_CHAR_HEIGHT}};
    init["support"] = support;
    core.write_json(init);
}

InputMode RemGlkAdapter::input_mode() const {
    std::lock_guard lock(_core->mutex);
    return _core->input_type;
}

void RemGlkAdapter::send(const std::string& text) {
    Core& core = *_core;
    // Before the request is taken: the game cannot answer it any more.
    if (core.input.broken()) throw BrokenLinkError(BROKEN_LINK_TEXT);
    std::optional<std::pair<std::string, HeldFile>> request = save_restore_request(text);
    json line;
    {
        std::lock_guard lock(core.mutex);
        if (!core.input_window) throw StateError("The game is not currently requesting input.");
        if (core.input_type != INPUT_MODE_CHAR) {
            line = core.event("line", core.generation);
            line["window"] = *core.input_window;
            line["value"] = request ? request->first : text;
            core.input_window.reset();
            core.input_type = INPUT_MODE_UNAVAILABLE;
            if (request) {
                core.held_file = std::move(request->second);
            } else {
                core.held_file.reset();
            }
        }
    }
    if (line.is_null()) {
        send_key(text.empty() ? std::string("return") : text::take(text, 1));
        return;
    }
    core.on_input_mode(INPUT_MODE_UNAVAILABLE);
    core.write_json(line);
}

void RemGlkAdapter::send_key(const std::string& key) {
    Core& core = *_core;
    // Before the request is taken: the game cannot answer it any more.
    if (core.input.broken()) throw BrokenLinkError(BROKEN_LINK_TEXT);
    std::string folded = text::casefold(key);
    const GlkSpecialKey* special = nullptr;
    for (const GlkSpecialKey& entry : SPECIAL_KEYS) {
        if (folded == entry.name) special = &entry;
    }
    json event;
    {
        std::lock_guard lock(core.mutex);
        if (!core.input_window || core.input_type != INPUT_MODE_CHAR) {
            throw StateError("The game is not requesting a single key.");
        }
        std::string value;
        if (special) {
            value = special->glk_name;
        } else if (text::length(key) == 1) {
            value = key;
        } else {
            throw ValueError("Unsupported key: " + key);
        }
        event = core.event("char", core.generation);
        event["window"] = *core.input_window;
        event["value"] = value;
        core.input_window.reset();
        core.input_type = INPUT_MODE_UNAVAILABLE;
    }
    core.on_input_mode(INPUT_MODE_UNAVAILABLE);
    core.write_json(event);
}

void RemGlkAdapter::activate_hyperlink(const json& window, const json& value) {
    Core& core = *_core;
    // Before the request is taken: the game cannot answer it any more.
    if (core.input.broken()) throw BrokenLinkError(BROKEN_LINK_TEXT);
    if (debug_on()) {
        long long gen;
        {
            std::lock_guard lock(core.mutex);
            gen = core.generation;
        }
        debug({"activate_hyperlink called:", wire_form(window), wire_form(value), std::to_string(gen)});
    }
    auto window_number = try_whole_number(window);
    auto link_value = try_whole_number(value);
    if (!window_number || !link_value) throw ValueError("The hyperlink's window and value must be whole numbers.");
    json event;
    {
        std::lock_guard lock(core.mutex);
        event = core.event("hyperlink", core.generation);
        event["window"] = *window_number;
        event["value"] = *link_value;
        core.input_window.reset();
        core.input_type = INPUT_MODE_UNAVAILABLE;
    }
    core.on_input_mode(INPUT_MODE_UNAVAILABLE);
    on_hyperlinks({});
    core.write_json(event);
}

void RemGlkAdapter::activate_hyperlink(int window, int value) { activate_hyperlink(json(window), json(value)); }

std::optional<int> RemGlkAdapter::poll() {
    if (!_core->process) return std::nullopt;
    return _core->process->poll();
}

void RemGlkAdapter::stop() {
    Core& core = *_core;
    std::shared_ptr<PromptSlot> prompt;
    {
        std::lock_guard lock(core.mutex);
        core.stopped = true;
        prompt = core.pending_prompt;
    }
    core.silence();
    if (prompt) prompt->abandon();
    if (core.process) core.end_child();
}

std::string RemGlkAdapter::concise_status(const std::map<long long, std::string>& rows) {
    static const Regex MARKED(R"((?:^|\s)>\s*([^|]+))");
    static const Regex MARKED_AFTER_BAR(R"((?:^|\|)\s*>\s*([^|]+))");
    std::vector<std::string> ordered;
    for (const auto& [number, row] : rows) {
        std::string trimmed = text::strip(row);
        if (!trimmed.empty()) ordered.push_back(std::move(trimmed));
    }
    if (ordered.empty()) return "";
    std::optional<std::string> selected;
    for (const std::string& row : ordered) {
        std::string safe = text::sanitize_utf8(row);
        if (auto match = MARKED.search(safe)) {
            std::string entry = text::strip(match->group(1));
            if (!entry.empty()) selected = entry;
        }
    }
    if (selected) return *selected;
    if (ordered.size() == 1) {
        std::string safe = text::sanitize_utf8(ordered.front());
        if (auto match = MARKED_AFTER_BAR.search(safe)) return text::strip(match->group(1));
        return ordered.front();
    }
    return text::join(ordered, " | ");
}

}  // namespace quill
