#pragma once
// The adapter for Z-machine stories, run under the Frotz console interpreter
// with its three standard streams piped.
//
// Standard output is the game's text: the reader thread ("Reading " and the
// story's name) decodes it and turns it into passages with a
// TerminalOutputParser. The error stream is the protocol channel: the
// protocol thread ("Frotz protocol " and the story's name) reads it line by
// line; a line that begins with one of the markers below carries one JSON
// event (prompt, status window, sound, error, output), every other line is
// error text kept for the exit report. The two streams are read apart, so an
// event may be read before the text the interpreter wrote ahead of it: an
// "output" event ({"type":"output","bytes":N}, N the bytes of text written
// so far) holds the events after it until the reader has handed on that much
// text, so that a status line and a request for input are reported after the
// text they came with. Sounds the
// game asks for go to the game's sound manager, on channel 1; a finished sound the game wants to hear about is
// answered with SOUND_FINISHED_LINE on standard input.
//
// Lifetime. The threads share ownership of the adapter's state with the
// adapter object, so either may outlive the other. After stop() has returned
// no callback is called any more except the one on_exit of the run; the
// destructor stops the game and waits for both threads (a thread that
// destroys the adapter from inside a callback is let go instead).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "adapters/base.h"
#include "adapters/registry.h"
#include "adapters/sound_manager.h"

namespace quill {

// The markers of a protocol line are PROTOCOL_PREFIX and
// LEGACY_PROTOCOL_PREFIX (adapters/base.h).

// Tells the interpreter that a sound it asked to be told about has ended: a
// backslash, "qmsound" and a carriage return, without a line feed.
inline constexpr std::string_view SOUND_FINISHED_LINE = "\\qmsound\r";

// The prefix of the adapter's debug lines on standard output, printed only
// while QUILLMERE_DEBUG is exactly "1".
inline constexpr std::string_view FROTZ_DEBUG_PREFIX = "[Quillmere DEBUG][Frotz]";

// What start found out about the story file, for the exit report: "path",
// "exists", "is_file", then for a regular file "size" or "stat_error",
// "readable", and "header_bytes", "z_version", "valid_z_version" when it could
// be read, "read_error" when not; "header_length" the story's length as its
// header gives it, when it does. For a Blorb file also "blorb" and
// "story_chunk" (the escaped id of the chunk that holds its story, empty for
// none), and "z_version" is the first byte of a Z-code story inside it; a
// file that begins as a Blorb file but cannot be read as one has
// "blorb_unreadable".
using StoryDiagnostics = nlohmann::ordered_json;

// One line of the interpreter's error stream read as the protocol thread
// reads it, without an interpreter: the events go to the callbacks and the
// sound manager given (either may be empty), and the error text the line
// adds to the exit report is returned.
std::string read_frotz_error_line(std::string_view line, StatusCallback on_status, InputModeCallback on_input_mode,
                                  std::shared_ptr<SoundManager> sound);

class FrotzAdapter : public GameAdapter {
public:
    // The suffixes this kind takes, compared case-folded.
    static constexpr const auto& EXTENSIONS = FROTZ_EXTENSIONS;

    // `executable` is made absolute with its links resolved. An empty
    // on_status or on_input_mode does nothing. `sound_factory` makes the
    // game's sound manager at start.
    FrotzAdapter(const std::filesystem::path& executable, OutputCallback on_output, ExitCallback on_exit,
                 StatusCallback on_status = {}, InputModeCallback on_input_mode = {},
                 SoundManagerFactory sound_factory = default_sound_manager_factory());
    ~FrotzAdapter() override;

    static bool supports(const std::filesystem::path& game_path);

    // Starts the interpreter, the sound manager (with channel 1 created) and
    // both threads. NotFoundError "Frotz was not found at …" or "The game was
    // not found at …" before anything runs; a failure to create the process
    // passes out unchanged.
    void start(const std::filesystem::path& game_path, const std::filesystem::path& working_directory) override;

    // One line, or several when the text holds line breaks, each ending in LF.
    // After the session's save or restore request (the word, a line break, the
    // path) the interpreter's question "Please enter a filename [...]:", which
    // the path answers, is not passed on as a passage. StateError "No game is
    // running." before start, "The game has already stopped." after the end; a
    // refused save or restore path is a ValueError.
    void send(const std::string& text) override;

    // "line" or "char", as the interpreter's last prompt event said.
    InputMode input_mode() const override;
    // True behind the program folder's own launcher, whose engine front
    // tells every request (after an "output" event for the text before it);
    // Debian's dfrotz tells none. Known once the game has started.
    bool reports_input_modes() const override;

    // "return"/"enter" (nothing), "backspace" (0x08), "delete" (0x7F),
    // "escape" (0x1B) or one character as UTF-8, each followed by LF. Any other
    // name is a ValueError "This Frotz build cannot send the … key.".
    void send_key(const std::string& key) override;

    std::optional<int> poll() override;

    // Closes the sound manager and ends the interpreter; returns without
    // waiting for the threads. The reader thread still reports on_exit once.
    // Harmless before start and when called again.
    void stop() override;

    // The interpreter program, absolute, links resolved.
    const std::filesystem::path executable;

    struct State;

private:
    std::shared_ptr<State> _state;
    std::thread _reader;
    std::thread _error_reader;
};

}  // namespace quill
