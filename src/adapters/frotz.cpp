#include "adapters/frotz.h"
#include "util/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "adapters/output_parser.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "adapters/blorb_story.h"
#include "adapters/story_check.h"
#include "platform/threads.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// How long the end of the game waits for the last protocol lines once the
// interpreter has ended.
constexpr auto PROTOCOL_GRACE = std::chrono::milliseconds(1000);

constexpr const char* SOUND_REPLY_FAILED = "Frotz sound completion could not be returned: ";

// The interpreter's options: no start-up messages (its formatting mode and
// the story's path would be told as the game's words), no error checking, no
// "more" prompts (a reply longer than the page would otherwise wait for a
// key that nobody knows to press), a tall and wide page, undo slots, a
// matching transcript width and expanded abbreviations.
const std::vector<std::string> FROTZ_OPTIONS = {"-q", "-Z0", "-m", "-h100", "-u20", "-w100", "-S100", "-x"};

// How long an event that names the text before it waits for the reader to
// have handed that text on; a reader that falls further behind than this
// lets the event go ahead of it.
constexpr auto TEXT_WAIT = std::chrono::seconds(5);

// The interpreter's own question for the file of a save or restore, which
// the session answers with the path it sends after the word.
constexpr std::string_view FILENAME_QUESTION = "Please enter a filename [";
constexpr std::string_view FILENAME_QUESTION_END = "]:";

// The session's save and restore requests: the word, one line break, a path.
bool is_save_restore_request(const std::vector<std::string>& lines) {
    if (lines.size() != 2 || lines[1].empty()) return false;
    std::string word = text::casefold(text::strip(lines[0]));
    return word == "save" || word == "restore";
}

// Bytes before the line feed for each key name the interpreter can take.
struct KeyBytes {
    const char* name;
    const char* bytes;
};
constexpr KeyBytes FROTZ_KEYS[] = {
    {"enter", ""}, {"return", ""}, {"backspace", "\x08"}, {"delete", "\x7f"}, {"escape", "\x1b"},
};

constexpr const char* BLORB_RESOURCE_SUFFIXES[] = {".blb", ".blorb", ".zblorb"};

// ---------------------------------------------------------------- debug lines

std::mutex debug_mutex;

bool debug_enabled() {
    const char* value = std::getenv("QUILLMERE_DEBUG");
    return value != nullptr && std::string_view(value) == "1";
}

std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Read at every line, so that switching it on or off counts at once.
void debug(std::string_view label, const std::string& detail) {
    if (!debug_enabled()) return;
    try {
        std::string line = std::string(FROTZ_DEBUG_PREFIX) + " " + std::string(label) + " " + detail + "\n";
        std::lock_guard lock(debug_mutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } catch (...) {
        // Debug output must never disturb the game.
    }
}

// ---------------------------------------------------------------- protocol values

std::string field_text(const json& event, const char* name) {
    auto found = event.find(name);
    return found == event.end() ? std::string() : json_text(*found);
}

// Whole numbers as the interpreter may write them: integers, numbers with a
// fraction (cut toward zero), decimal text with blanks around it, true and false.
long long protocol_integer(const json& value, const char* name) {
    auto refuse = [&]() -> long long {
        throw ValueError("The field \"" + std::string(name) + "\" holds " + dump(value) +
                         ", which is not a whole number.");
    };
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return refuse();
        return static_cast<long long>(number);
    }
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        double number = std::trunc(value.get<double>());
        if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18) return refuse();
        return static_cast<long long>(number);
    }
    if (value.is_string()) {
        std::string digits = text::strip(value.get<std::string>());
        std::string_view view = digits;
        if (view.starts_with('+')) view.remove_prefix(1);
        long long number = 0;
        auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), number);
        if (view.empty() || error != std::errc() || end != view.data() + view.size()) return refuse();
        return number;
    }
    return refuse();
}

long long integer_field(const json& event, const char* name, long long missing) {
    auto found = event.find(name);
    return found == event.end() ? missing : protocol_integer(*found, name);
}

// The interpreter's volume runs from 1 to 8, with 255 meaning "as it is";
// the sound manager's from 0 to 65536.
long long sound_manager_volume(long long volume) {
    if (volume == 255 || volume >= 8) return 65536;
    if (volume <= 0) return 0;
    return volume * 8192;
}

// 255 repeats means for ever; 0 is taken as one play.
long long sound_manager_repeats(long long repeats) {
    if (repeats == 255) return -1;
    if (repeats == 0) return 1;
    return repeats;
}

// ---------------------------------------------------------------- the story file

bool is_blorb_resource_suffix(const std::string& folded_suffix) {
    for (const char* suffix : BLORB_RESOURCE_SUFFIXES) {
        if (folded_suffix == suffix) return true;
    }
    return false;
}

std::string name_without_suffix(const fs::path& path) {
    std::string name = path.filename().string();
    return name.substr(0, name.size() - story_suffix(path).size());
}

// The Blorb file that holds the story's sounds: the story itself when it is
// one, else a neighbour with the same name and a Blorb suffix (exactly, then
// in any letter case, when only one such neighbour exists).
std::optional<fs::path> find_resource_blorb(const fs::path& game_path) {
    if (is_blorb_resource_suffix(folded_story_suffix(game_path))) return game_path;
    std::string stem = name_without_suffix(game_path);
    for (const char* suffix : BLORB_RESOURCE_SUFFIXES) {
        fs::path candidate = game_path.parent_path() / (stem + suffix);
        if (is_file(candidate)) return candidate;
    }
    std::string folded_stem = text::casefold(stem);
    std::vector<fs::path> found;
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(game_path.parent_path())) {
            std::error_code error;
            if (!entry.is_regular_file(error)) continue;
            if (!is_blorb_resource_suffix(folded_story_suffix(entry.path()))) continue;
            if (text::casefold(name_without_suffix(entry.path())) == folded_stem) found.push_back(entry.path());
        }
    } catch (const fs::filesystem_error& error) {
        throw IoError("The folder of the story " + game_path.string() +
                      " could not be searched for its sound resources: " + error.code().message() + ".");
    }
    if (found.size() == 1) return found.front();
    return std::nullopt;
}

StoryDiagnostics inspect_story_file(const fs::path& game_path) {
    StoryDiagnostics diagnostics;
    diagnostics["path"] = game_path.string();
    std::error_code error;
    fs::file_status status = fs::status(game_path, error);
    bool is_file = fs::is_regular_file(status);
    diagnostics["exists"] = fs::exists(status);
    diagnostics["is_file"] = is_file;
    if (!is_file) return diagnostics;

    std::uintmax_t size = fs::file_size(game_path, error);
    if (error) {
        diagnostics["stat_error"] = error.message();
    } else {
        diagnostics["size"] = size;
    }

    errno = 0;
    std::FILE* file = std::fopen(game_path.c_str(), "rb");
    if (!file) {
        diagnostics["readable"] = false;
        diagnostics["read_error"] = std::generic_category().message(errno);
        return diagnostics;
    }
    unsigned char header[64];
    std::size_t count = std::fread(header, 1, sizeof header, file);
    bool failed = std::ferror(file) != 0;
    int read_errno = errno;
    std::fclose(file);
    if (failed) {
        diagnostics["readable"] = false;
        diagnostics["read_error"] = std::generic_category().message(read_errno);
        return diagnostics;
    }
    diagnostics["readable"] = true;
    diagnostics["header_bytes"] = count;
    // A Blorb file's first byte is the "F" of its "FORM": the version is the
    // first byte of the story it holds.
    if (std::optional<BlorbStory> story = read_blorb_story(game_path)) {
        diagnostics["blorb"] = true;
        diagnostics["story_chunk"] = blorb_id_text(story->chunk_id);
        const bool zcode = story->chunk_id == "ZCOD" && story->first_byte;
        if (zcode) diagnostics["z_version"] = *story->first_byte;
        diagnostics["valid_z_version"] = zcode && *story->first_byte >= 1 && *story->first_byte <= 8;
    } else if (count >= 4 && std::string_view(reinterpret_cast<const char*>(header), 4) == "FORM") {
        // Begun as a Blorb file, and too short or too damaged to be read as one.
        diagnostics["blorb"] = true;
        diagnostics["blorb_unreadable"] = true;
        diagnostics["story_chunk"] = "";
        diagnostics["valid_z_version"] = false;
    } else if (count > 0) {
        const int version = header[0];
        diagnostics["z_version"] = version;
        diagnostics["valid_z_version"] = version >= 1 && version <= 8;
        // The header gives the story's length in units that grow with the
        // version; 0 is an old story's "not given".
        if (version >= 1 && version <= 8 && count >= 64) {
            const std::uintmax_t unit = version <= 3 ? 2 : version <= 5 ? 4 : 8;
            const std::uintmax_t length = ((std::uintmax_t{header[0x1A]} << 8) | header[0x1B]) * unit;
            if (length > 0) diagnostics["header_length"] = length;
        }
    } else {
        diagnostics["valid_z_version"] = false;
    }
    return diagnostics;
}

// What a Blorb file without a usable Z-code story holds instead; nothing
// when it holds one.
std::optional<std::string> blorb_without_zcode(const StoryDiagnostics& diagnostics) {
    if (diagnostics.value("blorb_unreadable", false))
        return "This Blorb file is cut short or damaged, so no story can be read from it.";
    const std::string chunk = diagnostics.value("story_chunk", std::string());
    if (chunk.empty()) return "This Blorb file holds no story.";
    if (chunk != "ZCOD") return "This Blorb file holds no Z-machine story: its story is a " + chunk + " chunk.";
    if (!diagnostics.contains("z_version")) return "The Z-machine story inside this Blorb file is empty or cut short.";
    return std::nullopt;
}

// A Z-code story that holds less than its header says it does, or less than
// a header; nothing when it is whole as far as can be told.
std::optional<std::string> cut_short(const StoryDiagnostics& diagnostics) {
    if (!diagnostics.value("valid_z_version", false) || diagnostics.value("blorb", false)) return std::nullopt;
    const std::uintmax_t size = diagnostics.value("size", std::uintmax_t{0});
    if (diagnostics.value("header_bytes", std::size_t{0}) < 64)
        return std::string("The story is cut short: it is shorter than a Z-machine story's header of 64 bytes.");
    const std::uintmax_t length = diagnostics.value("header_length", std::uintmax_t{0});
    if (length == 0 || !diagnostics.contains("size") || size >= length) return std::nullopt;
    return "The story is cut short: its header gives its length as " + grouped_thousands(length) +
           " bytes, but the file holds " + grouped_thousands(size) + ".";
}

// The interpreter's start-up errors are terse; what we know of the file
// itself tells the player whether the file or the interpreter is at fault.
std::string enhance_frotz_error(const std::string& error_text, const StoryDiagnostics& diagnostics) {
    std::string text = text::strip(error_text);
    if (diagnostics.empty()) return text;
    std::string folded = text::casefold(text);
    bool has_version = diagnostics.contains("z_version");
    std::string version = has_version ? dump(diagnostics["z_version"]) : "";
    const bool blorb = diagnostics.value("blorb", false);
    const std::optional<std::string> no_zcode = blorb ? blorb_without_zcode(diagnostics) : std::nullopt;
    const std::optional<std::string> short_story = cut_short(diagnostics);

    if (folded.find("cannot open story file") != std::string::npos ||
        folded.find("story file read error") != std::string::npos) {
        std::vector<std::string> lines = {text};
        std::string path = diagnostics.value("path", std::string());
        if (!path.empty()) lines.push_back("Story path: " + path);
        if (diagnostics.value("readable", false) && diagnostics.value("size", std::uintmax_t{1}) == 0) {
            lines.push_back("The story file is empty (0 bytes), so there is no game in it to play.");
        } else if (diagnostics.value("readable", false)) {
            if (diagnostics.contains("size")) {
                const std::uintmax_t size = diagnostics["size"].get<std::uintmax_t>();
                lines.push_back("Quillmere can read this file (" + grouped_thousands(size) +
                                (size == 1 ? " byte)." : " bytes)."));
            } else {
                lines.push_back("Quillmere can read this file.");
            }
            if (no_zcode) {
                lines.push_back(*no_zcode);
            } else if (has_version) {
                const std::string story = blorb ? "The Z-machine story inside this Blorb file" : "The Z-machine header";
                if (diagnostics.value("valid_z_version", false)) {
                    lines.push_back(story + " reports version " + version + ".");
                } else {
                    lines.push_back((blorb ? std::string("The first byte of the story inside this Blorb file is ")
                                           : std::string("The first byte is ")) +
                                    version + ", which is not a valid Z-machine version (expected 1 through 8).");
                }
            }
            if (short_story) lines.push_back(*short_story);
            // A file that holds no Z-machine story, or a story cut short, is
            // at fault, not the interpreter.
            if (!no_zcode && !short_story)
                lines.push_back(
                    "Because Quillmere can open the file but Frotz cannot, this may be an interpreter/path "
                    "compatibility problem rather than a missing file.");
        } else {
            lines.push_back("Quillmere could not read the file either.");
            std::string reason = diagnostics.value("read_error", std::string());
            if (reason.empty()) reason = diagnostics.value("stat_error", std::string());
            if (!reason.empty()) lines.push_back("The system reported: " + reason);
        }
        return text::join(lines, "\n");
    }
    if (folded.find("unknown z-code version") != std::string::npos && no_zcode) return text + "\n" + *no_zcode;
    if (folded.find("unknown z-code version") != std::string::npos && has_version) {
        return text + (blorb ? "\nThe version byte of the story inside this Blorb file is "
                             : "\nThe story header's version byte is ") +
               version + "; Quillmere supports versions 1 through 8.";
    }
    if (folded.find("byte swapped story file") != std::string::npos) {
        return text + "\nThe file appears to have its bytes in the wrong order for a normal Z-machine story file.";
    }
    return text;
}

// What the sound manager's callbacks need: the interpreter's input and the
// error list. Kept apart from the rest of the state so that the callbacks,
// which run on the manager's own threads, never own the manager itself.
struct Channel {
    std::shared_ptr<platform::Process> process;  // set once by start, before any thread runs
    std::recursive_mutex write_lock;
    InterpreterInput input;
    std::mutex errors_mutex;
    // One line per error, each ended by a line feed.
    BoundedErrorText errors;

    // The first finished-sound reply that could not be written. A game that
    // dies of a signal fails every reply after its death, which says nothing
    // the signal does not: it is told only for a game that ended by itself.
    std::optional<std::string> sound_reply_failure;

    void add_error(const std::string& text) {
        std::lock_guard lock(errors_mutex);
        errors.append(text + "\n");
    }
    void add_sound_reply_failure(std::string text) {
        std::lock_guard lock(errors_mutex);
        if (!sound_reply_failure) sound_reply_failure = std::move(text);
    }

    void write_bytes(std::string_view payload) {
        if (!process) throw StateError("No game is running.");
        if (process->poll()) throw StateError("The game has already stopped.");
        std::lock_guard lock(write_lock);
        input.write(*process, payload);
    }
};

}  // namespace

struct FrotzAdapter::State {
    OutputCallback on_output;
    ExitCallback on_exit;
    StatusCallback on_status;
    InputModeCallback on_input_mode;
    SoundManagerFactory sound_factory;

    std::shared_ptr<Channel> channel = std::make_shared<Channel>();
    std::shared_ptr<SoundManager> sound;  // set once by start, before any thread runs
    std::atomic<bool> sound_closed{false};
    StoryDiagnostics diagnostics;
    std::atomic<bool> char_mode{false};
    LineEnds line_ends = LineEnds::WRAPPED;  // set once by start, before any thread runs
    bool our_front = false;                  // likewise: the interpreter is one of our engine fronts

    // Held while a callback other than on_exit runs, so that stop can promise
    // that none runs after it returns. Re-entrant: a callback may call stop.
    std::recursive_mutex delivery_mutex;
    bool stopped = false;
    std::atomic<bool> exit_reported{false};

    std::mutex protocol_mutex;
    std::condition_variable protocol_ended;
    bool protocol_done = false;

    // How many bytes of the interpreter's text the reader has handed on as
    // passages, and whether the text has ended: an "output" event on the
    // error stream waits until the reader has got as far as the text it
    // names, so that what follows it (a request for input) is reported after
    // that text, as the interpreter wrote them.
    std::mutex text_mutex;
    std::condition_variable text_advanced;
    std::uint64_t text_bytes = 0;
    bool text_ended = false;

    void text_read(std::size_t bytes, bool ended) {
        {
            std::lock_guard lock(text_mutex);
            text_bytes += bytes;
            text_ended = text_ended || ended;
        }
        text_advanced.notify_all();
    }
    void wait_for_text(std::uint64_t bytes) {
        std::unique_lock lock(text_mutex);
        text_advanced.wait_for(lock, TEXT_WAIT, [&] { return text_bytes >= bytes || text_ended; });
    }

    template <typename Callback, typename... Args>
    void deliver(const Callback& callback, Args&&... args) {
        std::lock_guard lock(delivery_mutex);
        if (!stopped && callback) callback(std::forward<Args>(args)...);
    }

    void deliver_passages(const std::vector<std::string>& passages) {
        for (const std::string& passage : passages) {
            if (!is_filename_question(passage)) deliver(on_output, passage);
        }
    }

    // Set by send for a save or restore request; read by the reader.
    std::atomic<bool> filename_question_expected{false};
    // The reader is inside a question that a sentence end in its default
    // name cut into several passages.
    bool inside_filename_question = false;

    // The interpreter's filename question after a save or restore request is
    // its own, answered already: it is neither shown nor spoken.
    bool is_filename_question(const std::string& passage) {
        if (inside_filename_question) {
            inside_filename_question = !passage.ends_with(FILENAME_QUESTION_END);
            return true;
        }
        if (!filename_question_expected) return false;
        if (passage == PROMPT_PASSAGE) {
            filename_question_expected = false;
            return false;
        }
        if (!passage.starts_with(FILENAME_QUESTION)) return false;
        filename_question_expected = false;
        inside_filename_question = !passage.ends_with(FILENAME_QUESTION_END);
        return true;
    }

    void close_sound() {
        if (sound && !sound_closed.exchange(true)) sound->close();
    }

    void read_output();
    void finish_run();
    void read_protocol();
    void handle_error_line(std::string_view bytes);
    void handle_protocol(const json& event);
};

void FrotzAdapter::State::read_output() {
    std::exception_ptr failure;
    try {
        TerminalOutputParser parser(line_ends);
        text::Utf8Decoder decoder;
        std::u32string characters;
        while (std::optional<std::string> piece = channel->process->read_stdout()) {
            characters.clear();
            decoder.feed(*piece, characters);
            for (char32_t character : characters) {
                std::vector<std::string> passages = parser.feed(character);
                if (!passages.empty()) deliver_passages(passages);
            }
            text_read(piece->size(), false);
        }
        for (char32_t character : decoder.flush()) deliver_passages(parser.feed(character));
        deliver_passages(parser.flush());
    } catch (...) {
        failure = std::current_exception();
    }
    text_read(0, true);
    finish_run();
    if (failure) std::rethrow_exception(failure);
}

void FrotzAdapter::State::finish_run() {
    int return_code = channel->process->wait();
    {
        std::unique_lock lock(protocol_mutex);
        protocol_ended.wait_for(lock, PROTOCOL_GRACE, [this] { return protocol_done; });
    }
    close_sound();
    std::string raw_error;
    {
        std::lock_guard lock(channel->errors_mutex);
        if (channel->sound_reply_failure && return_code >= 0) channel->errors.append(*channel->sound_reply_failure);
        raw_error = text::strip(channel->errors.text());
    }
    std::string error_text = raw_error.empty() ? std::string() : enhance_frotz_error(raw_error, diagnostics);
    if (std::optional<std::string> broken = engine_failure_sentence("Z-machine", return_code, our_front, raw_error))
        error_text = *broken;
    if (debug_enabled()) {
        debug("Frotz exit:",
              dump(json{{"return_code", return_code}, {"raw_error", raw_error}, {"enhanced_error", error_text}}));
    }
    if (!exit_reported.exchange(true) && on_exit) on_exit(return_code, error_text);
}

void FrotzAdapter::State::read_protocol() {
    struct Done {
        State* state;
        ~Done() {
            {
                std::lock_guard lock(state->protocol_mutex);
                state->protocol_done = true;
            }
            state->protocol_ended.notify_all();
        }
    } done{this};
    read_error_lines(*channel->process, [this](std::string_view line) { handle_error_line(line); });
}

void FrotzAdapter::State::handle_error_line(std::string_view bytes) {
    read_protocol_line(
        bytes, [this](const json& event) { handle_protocol(event); },
        [this](const std::string& text) { channel->add_error(text); });
}

void FrotzAdapter::State::handle_protocol(const json& event) {
    std::string type = protocol_event_type(event);
    if (type == "prompt") {
        InputMode mode = announced_input_mode(event);
        char_mode = mode == INPUT_MODE_CHAR;
        deliver(on_input_mode, mode);
    } else if (type == "sound") {
        if (!sound) return;
        std::string op = text::casefold(field_text(event, "op"));
        if (op == "play") {
            long long volume = sound_manager_volume(integer_field(event, "volume", 255));
            long long repeats = sound_manager_repeats(integer_field(event, "repeats", 1));
            json play = {{"op", "play"},
                         {"channel", 1},
                         {"resource", integer_field(event, "resource", 0)},
                         {"volume", volume},
                         {"repeats", repeats},
                         {"notify", integer_field(event, "notify", 0)}};
            sound->set_volume(json{{"channel", 1}, {"volume", volume}}, 0);
            sound->handle_operations(json::array({play}), 0);
        } else if (op == "stop") {
            sound->handle_operations(json::array({json{{"op", "stop"}, {"channel", 1}}}), 0);
        } else if (op == "prepare" || op == "finish") {
            json hint = {{"op", "loadhint"}, {"resource", integer_field(event, "resource", 0)}, {"flag", op == "prepare"}};
            sound->handle_operations(json::array({hint}), 0);
        }
    } else if (type == "window") {
        auto found = event.find("lines");
        json lines = found == event.end() ? json::array() : *found;
        if (!lines.is_array()) return;
        std::vector<std::string> kept;
        for (const json& element : lines) {
            std::vector<std::string> words = text::split_whitespace(json_text(element));
            if (!words.empty()) kept.push_back(text::join(words, " "));
        }
        deliver(on_status, text::join(kept, " | "));
    } else if (type == "error") {
        auto message = event.find("message");
        channel->add_error(message == event.end() ? std::string("Interpreter error") : json_text(*message));
        // The engine's own words, which our front puts in a sentence.
        if (auto detail = event.find("detail"); detail != event.end())
            debug("engine's own words:", json_text(*detail));
    } else if (type == "output") {
        wait_for_text(static_cast<std::uint64_t>(std::max(0LL, integer_field(event, "bytes", 0))));
    }
}

std::string read_frotz_error_line(std::string_view line, StatusCallback on_status, InputModeCallback on_input_mode,
                                  std::shared_ptr<SoundManager> sound) {
    FrotzAdapter::State state;
    // No reader here: no text to wait for.
    state.text_ended = true;
    state.on_status = std::move(on_status);
    state.on_input_mode = std::move(on_input_mode);
    state.sound = std::move(sound);
    state.handle_error_line(line);
    return state.channel->errors.text();
}

// ---------------------------------------------------------------- the adapter

FrotzAdapter::FrotzAdapter(const fs::path& executable, OutputCallback on_output, ExitCallback on_exit,
                           StatusCallback on_status, InputModeCallback on_input_mode,
                           SoundManagerFactory sound_factory)
    : GameAdapter(std::move(on_output), std::move(on_exit)),
      executable(platform::resolved_path(executable)),
      _state(std::make_shared<State>()) {
    _state->on_output = this->on_output;
    _state->on_exit = this->on_exit;
    _state->on_status = std::move(on_status);
    _state->on_input_mode = std::move(on_input_mode);
    _state->sound_factory = sound_factory ? std::move(sound_factory) : default_sound_manager_factory();
}

FrotzAdapter::~FrotzAdapter() {
    try {
        stop();
    } catch (...) {
        // The interpreter is ended by its process object in any case.
    }
    join_or_release({&_reader, &_error_reader});
}

bool FrotzAdapter::supports(const fs::path& game_path) { return adapter_supports(AdapterKind::FROTZ, game_path); }

void FrotzAdapter::start(const fs::path& game_path_given, const fs::path& working_directory_given) {
    State& state = *_state;
    if (state.channel->process) throw StateError("This game has already been started.");
    fs::path game_path = platform::resolved_path(game_path_given);
    fs::path working_directory = platform::resolved_path(working_directory_given);

    state.diagnostics = inspect_story_file(game_path);
    if (debug_enabled()) debug("story diagnostics:", dump(state.diagnostics));
    if (!is_file(executable)) throw NotFoundError(missing_launcher("Z-machine", executable));
    if (!is_file(game_path)) throw NotFoundError("The game was not found at " + game_path.string());
    if (std::optional<std::string> problem = story_file_problem(game_path)) throw ValueError(*problem);
    state.line_ends = interpreter_line_ends(executable);
    state.our_front = state.line_ends == LineEnds::PARAGRAPHS;

    std::optional<fs::path> resource = find_resource_blorb(game_path);
    std::vector<std::string> argv = {executable.string()};
    argv.insert(argv.end(), FROTZ_OPTIONS.begin(), FROTZ_OPTIONS.end());
    const auto path_argument = [&](const fs::path& path) {
        return state.our_front ? front_path_argument(path) : path.string();
    };
    argv.push_back(path_argument(game_path));
    if (resource && *resource != game_path) argv.push_back(path_argument(*resource));

    {
        std::lock_guard lock(state.channel->errors_mutex);
        state.channel->errors.clear();
        state.channel->sound_reply_failure.reset();
    }
    if (debug_enabled()) {
        debug("launch command:", dump(json(argv)));
        debug("story path:", game_path.string());
        debug("resource path:", resource ? resource->string() : std::string("<none>"));
    }

    auto process = std::make_shared<platform::Process>(argv);
    state.channel->process = process;

    try {
        std::weak_ptr<Channel> weak_channel = state.channel;
        SoundManagerOptions options;
        options.game_path = resource ? *resource : game_path;
        options.cache_directory = working_directory / "resource-cache";
        // The manager's threads call these; holding only the channel, they
        // keep neither the manager nor the adapter alive.
        options.send_event = [weak_channel](const SoundOperation& event) {
            std::shared_ptr<Channel> channel = weak_channel.lock();
            if (!channel || !event.is_object()) return;
            auto type = event.find("type");
            if (type == event.end() || !type->is_string() || type->get_ref<const std::string&>() != "sound") return;
            long long notify = 0;
            try {
                notify = integer_field(event, "notify", 0);
            } catch (const std::exception&) {
                return;
            }
            if (notify == 0) return;
            try {
                channel->write_bytes(SOUND_FINISHED_LINE);
            } catch (const std::exception& error) {
                channel->add_sound_reply_failure(SOUND_REPLY_FAILED + failure_text(error));
            }
        };
        options.on_error = [weak_channel](const std::string& message) {
            if (std::shared_ptr<Channel> channel = weak_channel.lock()) channel->add_error(message);
        };
        state.sound = state.sound_factory(std::move(options));
        if (state.sound) {
            state.sound->handle_operations(json::array({json{{"op", "create"}, {"channel", 1}, {"volume", 65536}}}),
                                           0);
        }

        std::string story_name = game_path.filename().string();
        std::shared_ptr<State> shared = _state;
        _reader = platform::start_thread("Reading " + story_name, [shared] { shared->read_output(); });
        _error_reader = platform::start_thread("Frotz protocol " + story_name, [shared] { shared->read_protocol(); });
    } catch (...) {
        // A game that cannot be followed is not left running.
        state.close_sound();
        process->terminate();
        throw;
    }
}

void FrotzAdapter::send(const std::string& text) {
    if (debug_enabled()) debug("stdin ->", dump(json(text)));
    std::string payload;
    const std::vector<std::string> lines = input_lines(text);
    for (const std::string& line : lines) {
        payload += text::sanitize_utf8(line, "?");
        payload += '\n';
    }
    if (is_save_restore_request(lines)) _state->filename_question_expected = true;
    _state->channel->write_bytes(payload);
}

InputMode FrotzAdapter::input_mode() const { return _state->char_mode ? INPUT_MODE_CHAR : INPUT_MODE_LINE; }

bool FrotzAdapter::reports_input_modes() const { return _state->line_ends == LineEnds::PARAGRAPHS; }

void FrotzAdapter::send_key(const std::string& key) {
    std::string folded = text::casefold(key);
    std::string payload;
    bool known = false;
    for (const KeyBytes& entry : FROTZ_KEYS) {
        if (folded == entry.name) {
            payload = entry.bytes;
            known = true;
            break;
        }
    }
    if (!known) {
        if (text::length(key) != 1) throw ValueError("This Frotz build cannot send the " + key + " key.");
        payload = text::sanitize_utf8(key, "?");
    }
    payload += '\n';
    _state->channel->write_bytes(payload);
}

std::optional<int> FrotzAdapter::poll() {
    const auto& process = _state->channel->process;
    if (!process) return std::nullopt;
    return process->poll();
}

void FrotzAdapter::stop() {
    State& state = *_state;
    {
        std::lock_guard lock(state.delivery_mutex);
        state.stopped = true;
    }
    state.close_sound();
    const auto& process = state.channel->process;
    if (process && !process->poll()) process->terminate();
}

}  // namespace quill
