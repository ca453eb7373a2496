#pragma once
// The Glulx adapter: runs remglk-glulxe as a child and speaks its JSON window
// protocol over the child's standard streams. Events go to the child as one
// JSON object per line; the child answers with update stanzas (JSON texts
// separated by blank lines), which become passages, the status line,
// hyperlink choices, input requests, file prompts, timer requests and sound
// operations.
//
// Passages leave out the interpreter's echo of the typed line (runs of style
// "input"). The links a window shows stay on offer until an update changes
// that window's text or the game stops asking for links there. A fatal error
// the interpreter writes as the text of its last update is the reason its
// exit report gives, not a passage.
//
// Threads, besides the caller's (start, send, send_key, activate_hyperlink,
// poll, stop):
//   - the reader, "Reading " and the story's file name: reads and handles the
//     stanzas and calls every callback except those named below;
//   - a drain for the child's error stream, so that a chatty interpreter can
//     never block on a full pipe while we wait for its output;
//   - one short-lived thread per armed Glk timer tick;
//   - one thread per file prompt, on which on_file_prompt runs while the
//     reader waits for its answer; stop, destruction and the interpreter's
//     death release that wait, so a prompt nobody answers cannot hold the
//     reader, and the answer that comes later is dropped;
//   - the sound manager's own threads, which write sound and volume notices
//     and report sound problems.
// Writes of events are serialised: lines of different threads never mix.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "adapters/base.h"
#include "adapters/sound_manager.h"

namespace quill {

// A key name send_key translates, and how the character event writes it.
struct GlkSpecialKey {
    const char* name;
    const char* glk_name;
};

// Looked up after case folding. "backspace" is deliberately absent: the
// interpreter has no use for it in a single-key request, so it is refused.
inline constexpr GlkSpecialKey SPECIAL_KEYS[] = {
    {"left", "left"},     {"right", "right"},   {"up", "up"},         {"down", "down"},     {"return", "return"},
    {"enter", "return"},  {"delete", "delete"}, {"escape", "escape"}, {"tab", "tab"},       {"pageup", "pageup"},
    {"pagedown", "pagedown"}, {"home", "home"}, {"end", "end"},       {"f1", "func1"},      {"f2", "func2"},
    {"f3", "func3"},      {"f4", "func4"},      {"f5", "func5"},      {"f6", "func6"},      {"f7", "func7"},
    {"f8", "func8"},      {"f9", "func9"},      {"f10", "func10"},    {"f11", "func11"},    {"f12", "func12"},
};

// The window metrics the init event announces.
inline constexpr int REMGLK_WIDTH = 900;
inline constexpr int REMGLK_HEIGHT = 760;
inline constexpr int REMGLK_CHAR_WIDTH = 9;
inline constexpr int REMGLK_CHAR_HEIGHT = 18;

// The folder inside the working folder where the sound manager extracts sounds.
inline constexpr const char* RESOURCE_CACHE_FOLDER = "resource-cache";

// The callbacks of read_remglk_output; an empty one does nothing.
struct RemGlkOutputCallbacks {
    OutputCallback on_output;
    StatusCallback on_status;
    InputModeCallback on_input_mode;
    HyperlinksCallback on_hyperlinks;
};

// The interpreter's standard output, as next_piece gives it piece by piece
// until nothing, framed into stanzas and handled as the reader handles them,
// without an interpreter: nothing is written back, so a timer is never armed
// and a file prompt never asked. Sound operations go to sound_manager (may
// be empty). Throws where the reader would end the game: a stanza that is
// not an update it can read.
void read_remglk_output(const std::function<std::optional<std::string>()>& next_piece,
                        const RemGlkOutputCallbacks& callbacks, std::shared_ptr<SoundManager> sound_manager);

class RemGlkAdapter : public GameAdapter, public HyperlinkSender {
public:
    // Starts nothing. Absent optional callbacks become ones that do nothing
    // (on_file_prompt: one that chooses no file). The sound manager is made
    // by `sound_manager_factory` when the game starts.
    RemGlkAdapter(std::filesystem::path executable, OutputCallback on_output, ExitCallback on_exit,
                  StatusCallback on_status = {}, InputModeCallback on_input_mode = {},
                  FilePromptCallback on_file_prompt = {}, HyperlinksCallback on_hyperlinks = {},
                  SoundManagerFactory sound_manager_factory = default_sound_manager_factory());
    // Stops the game (as stop does) and waits for the reader to finish,
    // unless it is the reader itself that drops the adapter.
    ~RemGlkAdapter() override;

    // True for the suffixes ".ulx", ".blorb", ".blb", ".gblorb" and ".glb" in any letter case.
    static bool supports(const std::filesystem::path& game_path);

    // Starts the interpreter on the story (its one argument) in the working
    // folder, the sound manager and the reader, then writes the init event.
    // A missing interpreter or story is a NotFoundError ("The game was not
    // found at …") and starts nothing. A story the interpreter cannot run
    // ends the game with a sentence as the exit report's text: what the
    // file is instead when its first bytes show it is no Glulx game (nor a
    // Blorb holding one), else that the engine stopped the game; the
    // engine's own words go to the debug output. A child
    // that has already ended when the init event is due gives StateError
    // "The Glulx interpreter is not running." (its end still reaches on_exit).
    void start(const std::filesystem::path& game_path, const std::filesystem::path& working_directory) override;

    // Answers the pending request: a line event with the text unchanged (line
    // feeds included), or, for a single-key request, its first character
    // ("return" for an empty text). The session's save and restore requests
    // (the word, a line break, the path) go as the line of the word alone; the
    // path answers the file prompt that follows, without on_file_prompt, when
    // that prompt is in write mode for a save or read mode for a restore, and
    // is forgotten when the game asks for input without one. StateError "The
    // game is not currently requesting input." when nothing is pending.
    void send(const std::string& text) override;

    // "line", "char" or "unavailable", as the latest update or send left it.
    InputMode input_mode() const override;
    // Every update ends with its input mode, after its text and status line.
    bool reports_input_modes() const override { return true; }

    // Answers a pending single-key request with a key name of SPECIAL_KEYS
    // (any letter case) or one character, its case kept. StateError "The game
    // is not requesting a single key." without such a request; ValueError
    // "Unsupported key: " and the key for any other name. On a refusal
    // nothing is written and the request stays pending.
    void send_key(const std::string& key) override;

    // Sends the choice of a hyperlink. Window and value may be numbers or
    // texts of digits; anything that is not a whole number is a ValueError
    // before anything changes. Written whether or not a link was asked for;
    // withdraws the pending request and the choices on offer first.
    void activate_hyperlink(const nlohmann::ordered_json& window, const nlohmann::ordered_json& value);
    void activate_hyperlink(int window, int value) override;

    // Nothing before start and while the interpreter runs; then its exit
    // code (minus the signal number when a signal ended it). Never blocks.
    std::optional<int> poll() override;

    // Ends the game: no timer event is written once it has returned, the
    // sound manager is closed, the child's input is closed and the child
    // terminated. The reader still reports the end through on_exit. Harmless
    // before start and when called again.
    void stop() override;

    // The condensed status of a text grid's rows (row number to text): a
    // one-line bar whole, a menu-like grid reduced to its entry marked with
    // ">", several unmarked rows joined with " | ".
    static std::string concise_status(const std::map<long long, std::string>& rows);

    const std::filesystem::path executable;
    const StatusCallback on_status;
    const InputModeCallback on_input_mode;
    const FilePromptCallback on_file_prompt;
    const HyperlinksCallback on_hyperlinks;

    struct Core;

private:
    std::shared_ptr<Core> _core;
    std::thread _reader;
};

}  // namespace quill
