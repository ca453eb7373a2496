#pragma once
// The adapter for TADS 3 (".t3") and TADS 2 (".gam") stories, run in a plain
// console runner with its three standard streams piped.
//
// The reader thread ("Reading " and the story's name) turns standard output
// into passages with a TerminalOutputParser. The error stream is read on a
// thread of its own ("TADS errors " and the story's name) while the game
// runs, so that a runner with much to say there never stalls on a full pipe:
// a line behind a protocol marker (as the Z-machine adapter reads them) that
// is a "prompt" event says whether the game waits for one key or for a line,
// and is reported through on_input_mode; other events are ignored; every
// other line goes into the exit report. No status line, no sound.
//
// Lifetime as for the Z-machine adapter: the threads share the state, no
// callback runs after stop() has returned except the one on_exit of the run,
// and the destructor stops the game and waits for both threads.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "adapters/base.h"
#include "adapters/registry.h"

namespace quill {

class TadsAdapter : public GameAdapter {
public:
    // The suffixes this kind takes, compared case-folded.
    static constexpr const auto& EXTENSIONS = TADS_EXTENSIONS;

    // `executable` is made absolute. An empty on_input_mode does nothing.
    TadsAdapter(const std::filesystem::path& executable, OutputCallback on_output, ExitCallback on_exit,
                InputModeCallback on_input_mode = {});
    ~TadsAdapter() override;

    static bool supports(const std::filesystem::path& game_path);

    // Runs `executable -plain -cs UTF-8 STORY` in the working folder given.
    // NotFoundError "The TADS engine was not found at …" or "The game was not
    // found at …" before anything runs; a failure to start the runner passes
    // out unchanged.
    void start(const std::filesystem::path& game_path, const std::filesystem::path& working_directory) override;

    // One line, or several when the text holds line breaks, each ending in LF.
    // StateError "The TADS interpreter is not running." when no runner runs; a
    // refused save or restore path is a ValueError.
    void send(const std::string& text) override;

    // "return"/"enter" (LF), "backspace" (0x08), "delete" (0x7F), "escape"
    // (0x1B), "tab" (0x09), each a single byte; one character as UTF-8 and
    // LF. Any other key is a ValueError "Unsupported TADS key: …".
    void send_key(const std::string& key) override;

    // "char" while the runner's last prompt event asked for one key, else "line".
    InputMode input_mode() const override;

    std::optional<int> poll() override;

    // Ends the runner if it still runs, without waiting for the threads; the
    // reader thread still reports on_exit once. Harmless when called again.
    void stop() override;

    // The runner program, absolute.
    const std::filesystem::path executable;
    // Everything written to the runner, and its output and error text.
    const std::string encoding = "utf-8";

    struct State;

private:
    void _write(const std::string& payload);

    std::shared_ptr<State> _state;
    std::thread _reader;
    std::thread _error_reader;
};

}  // namespace quill
