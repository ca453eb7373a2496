#pragma once
// The life of a running game, kept free of the GUI toolkit so that every
// decision can be tested headlessly: launching and replacing a game, the
// hand-over of interpreter events to the GUI thread with stale events
// dropped, what each passage, prompt, status line and input mode does to the
// screen and to speech (with the pause that keeps a new game's first words
// from being cut off), the command line with its history and queue, the
// automatic transcript, the end of a game, quitting, automated test runs for
// the creator and the runtime problems list.
//
// The operations are defined one concern to a file: game_session.cpp
// (launch, the window's needs), game_session_command_line, _output,
// _input_modes, _keys, _file_prompts, _end, _test_runs, _save_restore,
// _history and _automatic_transcript.
//
// The session owns the state of the running game; the main window owns the
// session, gives it the small interfaces below and forwards to it the
// operations that its menus, screens and the creator call on the window.
//
// Threads. Everything here runs on the GUI thread, except the adapter
// callbacks that launch_game makes: those run on the adapter's threads and do
// nothing but post their handler, tagged with the generation of their launch,
// through GuiThread::post.
//
// Panels. The session replaces the window's content (show_game_screen,
// show_home_screen) from inside its operations. A caller that runs inside an
// event handler of the panel being replaced (a button of a screen, a key
// handler of the game screen) must post its call instead of making it
// directly, so that the panel is not destroyed under its own handler.
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/base.h"
#include "creator_ui/hub/creator_entry.h"
#include "main/file_prompts.h"
#include "main/typing_pause.h"
#include "platform/files.h"
#include "services/gui_thread.h"
#include "services/history.h"
#include "services/prompter.h"
#include "services/session_window.h"
#include "services/test_run.h"
#include "services/timers.h"
#include "util/time.h"

namespace quill {

class AdapterRegistry;
class RecentGamesStore;
class SpeechService;
struct AppSettings;

// The test run a launch serves: its plan and whom to tell the outcome.
struct TestRunRecord {
    TestRunPlan plan;
    creator_ui::TestRunCompleteCallback callback;  // may be empty
};

// Everything the session uses and does not own. All must outlive it; the
// settings are read when they are used.
struct SessionServices {
    const std::filesystem::path& save_directory;
    const AppSettings& settings;
    const AdapterRegistry& registry;
    const RecentGamesStore& recent_store;
    SpeechService& speech;
    std::shared_ptr<GuiThread> gui;
    Timers& timers;
    Prompter& prompter;
    SessionWindow& window;
    // Whether a screen reader runs, which reads a dialog as it opens.
    std::function<bool()> screen_reader_running = [] { return false; };
    // The clock of the runtime problems' time stamps and of the transcripts.
    std::function<time::Clock::time_point()> now = [] { return time::Clock::now(); };
    // Seconds that only ever grow, whatever the wall clock does: how far
    // apart two prompts of a test run came.
    std::function<double()> monotonic = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
};

// What the player hears when a line would go to a game that waits for one key.
inline constexpr const char* KEY_WANTED_FIRST = "The game is waiting for a single key; press a key first.";
// And when the player's own save or restore would answer the game's question
// for a file name.
inline constexpr const char* FILE_NAME_WANTED_FIRST =
    "The game is asking for a file name; type one, or press Enter on an empty line to cancel.";

// How long an input request reported as an input mode waits for the text
// before it, and for a prompt in that text, before it is taken as the prompt;
// while nothing at all has come since the last input, it waits again, up to
// MODE_PROMPT_LONGEST_WAIT_MS in all (a game answers a command with words
// before it asks again, but they may come late on their own stream).
inline constexpr int MODE_PROMPT_WAIT_MS = 250;

inline constexpr int MODE_PROMPT_LONGEST_WAIT_MS = 2000;

// After Quit the keys typed on (a fast "quit", "y", Enter and more) are
// dropped until the home screen has been on show this long, time for a
// screen reader to say where the focus is, so that none of them presses a
// button of the home screen unheard.
inline constexpr int KEYS_HELD_AFTER_QUIT_MS = 1000;

// How long Quit waits for a save the game is still writing before it quits
// all the same (and tells whether the save was written).
inline constexpr int SAVE_WAIT_LONGEST_MS = 60000;

// The name a story goes by in its transcripts: its file name without the
// suffix, as UTF-8. The creator builds every project's story as "output" in the
// project's "Build" folder; such a story goes by its project's name.
std::string story_name(const std::filesystem::path& path);
// The same with the story's suffix, as a transcript's heading names it.
std::string story_heading(const std::filesystem::path& path);

// A hyperlink choice as the choices list shows it and its turn is headed:
// its label, or "Choice " and its value when it has none.
std::string hyperlink_row(const HyperlinkChoice& link);

// "zcode", "glulx", "tads" or "unknown", for the recent-games list: by the
// story file's suffix in any letter case, a Blorb file by its contents.
std::string format_for_path(const std::filesystem::path& path);

class GameSession {
public:
    explicit GameSession(SessionServices services);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // ---- Operations the window forwards

    // Opens the story file in the game screen and starts its interpreter.
    // While a game runs on the game screen, asks first and does nothing
    // unless the user answers Yes. A failure to start is recorded, shown in
    // the "Launch error" box and followed by the home screen; nothing is
    // thrown for it. The creator's play-game callback, whose after_end is
    // called once the game has ended and the home screen is back (by the
    // interpreter's end, quitting or a broken link; never after a test run):
    // where the game was started from gets the focus back. A game that is
    // not launched, or that another launch replaces, drops it uncalled.
    void launch_game(const std::filesystem::path& path, std::optional<TestRunRecord> test_run = std::nullopt,
                     std::function<void()> after_end = {});

    // The Open game command: a file chooser for the format (else the format
    // screen shown last), then launch_game with the chosen file.
    void openfile(const std::optional<std::string>& game_format = std::nullopt);

    // Builds the game screen and marks it active.
    void mainscreen();

    // Enter in the input line: a single key while the game waits for one;
    // otherwise the line goes to the command history and the queue. Enter on
    // an empty line answers a game that waits (an empty command, or the
    // Return key).
    void process_enter();
    // The two halves of Enter, for a caller that must post the second: the
    // input line's text as it stands at the key press, the line emptied;
    // then that text handled as process_enter does, unless the game of
    // `generation` has gone meanwhile. Keys typed ahead while the window was
    // busy thus make lines of their own.
    std::string take_input_line();
    void process_enter(const std::string& typed, std::int64_t generation);
    // Expands one line into the queue and releases its first command at once.
    // Several commands are announced (when the settings say so).
    void queue_command(const std::string& text);
    // Up (-1) and Down (1) through the command history in the input line;
    // past the newest entry the line is empty.
    void move_history(int movement);
    // Two lists, category then command; the chosen command goes into the
    // input line for the player to complete. Nothing is sent.
    void command_palette();

    // The end of the interpreter, on the GUI thread. A report of an older
    // generation than the current one is dropped.
    void game_exited(std::optional<int> return_code, const std::string& error_text,
                     std::optional<std::int64_t> generation = std::nullopt);

    // The Quit game command. Nothing without a game on the game screen.
    // While the game writes a save, the question says so and the game is
    // quit once the save is written (at once when Quit comes again, and at
    // the latest after SAVE_WAIT_LONGEST_MS); the user then hears whether
    // it was written.
    void quit_game(bool confirm = true);

    // The creator's run-test callback: launches the game for the test run
    // and returns; on_complete is called later, on the GUI thread.
    void run_test_script(const std::filesystem::path& game_path, const std::string& test_name,
                         const std::vector<std::string>& commands, creator_ui::TestRunCompleteCallback on_complete);

    // The player's own save and restore, which the commands "save" and
    // "restore" open instead of reaching the interpreter.
    void savedialog();
    void restoredialog();
    // The Save transcript command.
    void save_transcript();
    // The View command history command.
    void view_command_history();
    // The Search transcript command.
    void search_transcript();
    // Speaks an earlier response, cutting off speech: "0" and "1" the most
    // recent, "2" the one before it, and so on; anything but one digit is
    // ignored.
    void repeat_output(const std::string& character);

    // ---- The keyboard, the choices and the interpreter's file prompts

    // Whether the running game waits for a single key, as its adapter says now.
    bool char_mode() const { return adapter && adapter->input_mode() == INPUT_MODE_CHAR; }
    // Sends one key to a game that waits for it, empties the input line and
    // shows the game busy. A key the game cannot take is spoken; any other
    // failure is told in the "Game input" box; after a failed send the input
    // line and the input mode stay as they were.
    void send_single_key(const std::string& key);
    // The Ctrl shortcut of `character`, as the shortcut table (game_keys.h)
    // says; a character the table lacks does nothing.
    void run_shortcut(const std::string& character);
    // Sends the selected choice to the game, withdraws the choices and puts
    // the focus on the input line. Nothing without choices, a game, a
    // selection or an adapter that offers hyperlinks; a failure is told in
    // the "Hyperlink" box.
    void activate_selected_hyperlink();
    // The file prompt callback: asks the GUI thread for the file and blocks
    // the calling thread until the answer comes. `ask` runs on the GUI
    // thread and hands the answer on when it has one, now or later; an
    // answer dropped uncalled is nothing. Nothing also when the user
    // cancels, the dialog cannot be shown, or the game or the window goes
    // away first. Safe on any thread but the GUI thread, also after the
    // session has gone.
    using FileAnswer = std::function<void(std::optional<std::string>)>;
    static std::optional<std::string> wait_for_file_prompt(GuiThread& gui, FilePromptWaits& waits,
                                                           std::function<void(FileAnswer)> ask);
    // The dialog step, on the GUI thread: the file dialog, once the player
    // has stopped typing (what is typed until then is the game's, and a line
    // entered goes to it after the answer), its message spoken as it opens
    // where no screen reader runs; the path chosen, or nothing, goes to
    // `answer`.
    void show_file_prompt(const FilePromptRequest& request, std::int64_t generation, FileAnswer answer);

    // ---- The handlers of the interpreter's events, on the GUI thread.
    // The adapter's callbacks post them with the generation of their launch,
    // and an event of another generation is dropped; the player's own calls
    // pass no generation.

    // One passage: a prompt, a status line or text for the history, the
    // output, the automatic transcript and speech.
    void receive_output(const std::string& passage, std::optional<std::int64_t> generation = std::nullopt);
    // Shows the status line and speaks it as the status speech mode says.
    void receive_status(const std::string& status, std::optional<std::int64_t> generation = std::nullopt);
    // Records what the game waits for and presents the input line for it.
    void set_input_mode(const std::string& mode, std::optional<std::int64_t> generation = std::nullopt);
    // Shows the hyperlink choices on offer, or hides the list when there are none.
    void receive_hyperlinks(const std::vector<HyperlinkChoice>& links,
                            std::optional<std::int64_t> generation = std::nullopt);

    // ---- What the window's own operations need

    // Called by the window whenever it shows the home screen: no game screen
    // is on show any more, and a pending opening speech is dropped.
    void home_screen_shown();

    // Whether closing the window must ask first: a game runs on the game screen.
    bool game_running_on_screen() const { return adapter != nullptr && _game_screen_active; }

    // The window is closing: writes the automatic transcript and stops the
    // interpreter; errors of the stop are ignored.
    void shut_down();

    // ---- Save and restore

    // The small text question of the save dialog: the text as typed after
    // OK, nothing after Cancel.
    std::optional<std::string> ask(const std::string& message, const std::string& default_value = "");

    // ---- What the window and the tests read of the running game

    // One more for every launch; the tag of the adapter's events.
    std::int64_t game_generation() const { return _game_generation; }
    // The game screen is the panel on show.
    bool game_screen_active() const { return _game_screen_active; }
    // A box now shown is one the session speaks itself: the end of a game.
    bool telling_end() const { return _telling_end; }
    // The window drops the keys typed now: the game was quit a moment ago
    // (KEYS_HELD_AFTER_QUIT_MS).
    bool keys_held() const { return _keys_held; }
    // The game has asked for input since the last command went to it.
    bool at_prompt() const { return _at_prompt; }
    // "line", "char" or what else the game last said it waits for.
    const std::string& input_mode() const { return _input_mode; }
    // The status line as the game last gave it; empty before any.
    const std::string& status_text() const { return _status_text; }
    // The hyperlink choices on offer.
    const std::vector<HyperlinkChoice>& hyperlink_items() const { return _hyperlink_items; }
    // The opening pause of a new game's speech has not ended yet.
    bool opening_speech_pending() const { return _opening_speech_pending; }
    // The automatic transcript file of the running (or last) game, if any.
    const std::optional<std::filesystem::path>& automatic_transcript_path() const {
        return _automatic_transcript_path;
    }
    // The test run the current launch serves, if any.
    const std::optional<TestRunRecord>& test_run() const { return _test_run; }

    // ---- The state of the running game that the window reads and changes

    std::vector<std::string> runtime_errors;
    std::optional<std::string> selected_format;
    std::unique_ptr<GameAdapter> adapter;
    std::optional<std::filesystem::path> game_path;
    SessionHistory session;
    std::vector<std::string> command_history;
    int history_position = 0;
    std::deque<std::string> command_queue;

private:
    // First, as the members after it use it.
    SessionServices _services;

    // ---- Helpers the session's own operations share

    // Appends "<local time>: <message>" to runtime_errors, unless the last
    // entry is that very text.
    void _record_error(const std::string& message);
    // Chooses the automatic transcript file of a new game (none while the
    // setting is off) and makes its folder; throws IoError when it cannot.
    void _prepare_automatic_transcript(const std::filesystem::path& game_path);
    // Rewrites the automatic transcript of the running game, if it has one.
    // A failure is recorded and never thrown; the first of a run of failures
    // is told in a box, and the next write that works writes the file whole.
    void _flush_automatic_transcript();
    // Releases the oldest queued command: opens its turn, echoes it and
    // sends it, or hands quit, save and restore to the player's own. While
    // the game cannot take a line, or asks a file name, it stays queued.
    void _send_next_queued();
    // Enter on an empty input line: while the game waits for a line, an empty
    // command; while it waits for one key, the Return key; nothing while it
    // works or commands are still queued.
    void _enter_alone();
    // Whether a line typed now is an answer to the game's wait for one key:
    // the wait has been taken as the prompt (for a game that tells its
    // requests; any other is taken at its adapter's word).
    bool _key_wait_taken() const;
    // While the game waits for a single key, says that a key comes first
    // and answers true: nothing that sends a line may go to it then.
    bool _refused_while_key_wanted();
    // The line typed for the game's own question for a file: nothing
    // (an empty line) cancels; a name is taken as typed, in the save folder
    // unless it is absolute (a saved game without a suffix gets ".sav", as
    // the player's own saves have), and a file to be written over is asked
    // about first, as the player's own save does.
    void _answer_file_question(const std::string& name);
    // While the game asks for a file name, says so and answers true.
    bool _refused_for_file_question();
    // Commands sent while the game was still busy with an earlier one, with
    // their launch's generation: each opens its turn and is echoed when the
    // game's next prompt takes it, so that it stands above its own reply.
    std::deque<std::pair<std::int64_t, std::string>> _echoes_owed;
    // Opens the command's turn and echoes it in the output.
    void _echo_command(const std::string& command);
    // At a prompt: the oldest owed command is the game's answer to it; true
    // when there was one (the prompt is answered, the game busy again).
    bool _take_owed_echo();
    // What the game said last, or "" before it has said anything.
    std::string _last_passage() const;
    // Speaks game text without interrupting; during the opening pause the
    // texts are gathered and spoken together, each a text of its own, when
    // it ends.
    void _speak_game_text(const std::string& text);
    // The end of the opening pause.
    void _flush_opening_speech();
    // Whether a passage is to be spoken: never during a test run.
    bool _should_speak(const std::string& text) const;

    // ---- Input requests. The game asks for input once per request, yet an
    // adapter may report one request twice, as a prompt in its text and as
    // an input mode, from two threads and so in either order. Each request
    // is taken as a prompt once: the status line that changed with it is
    // said, then "Prompt" once, and one queued command goes out.
    //
    // A game that reports its requests as input modes reports each after
    // the request's text and status line (the Z-machine adapter holds the
    // request until its reader has handed on the text before it). So once a
    // game is known to, a prompt in its text waits for the input mode, and
    // the status line of the turn is said in its place, before "Prompt".

    // A prompt in the game's text, outside a test run.
    void _text_prompt();
    // A request for a line or a key reported as an input mode, outside a
    // test run. The text printed before it may still be on its way on the
    // other stream, so it is taken only after a moment unless a prompt in
    // that text takes it first.
    void _mode_prompt(const std::string& mode);
    // The current request becomes the prompt: said, and for a line the next
    // queued command released.
    void _take_prompt(bool line);
    // Input went to the game: the request it answered is over.
    void _input_sent();
    // A request of its own begins without input before it (a line asked for
    // after a key wait ran out): the one taken before is over.
    void _begin_request();
    // Whether the game reports every request as an input mode, after its
    // text and status line: its adapter says so, or it has done so.
    bool _reports_input_modes() const;
    // Says the status line held for the current request, if any.
    void _speak_held_status();
    // A notice about the running game that is no answer to the player (the
    // automatic transcript failing): shown in the output and spoken, and
    // never a box, which would take the keys typed for the game.
    void _notice(const std::string& text);
    // Tells why the game on the game screen ended: spoken, after what the
    // game said last, and shown in the output; then, once the player has
    // stopped typing, in a box, and the home screen follows.
    void _tell_end(const std::string& text, const std::string& caption, MessageKind kind);
    void _show_pending_end();
    struct PendingEnd {
        std::string text;
        std::string caption;
        MessageKind kind = MessageKind::INFORMATION;
        std::int64_t generation = 0;
    };
    std::optional<PendingEnd> _pending_end;
    // What the player has typed so far, for the waits below: the input line
    // and how many lines have been entered.
    std::string _typing() const;
    std::uint64_t _lines_entered = 0;
    TypingPause _end_box_pause{_services.timers, [this] { return _typing(); }};
    // While _tell_end shows its box: the session has spoken it already.
    bool _telling_end = false;
    // The status line as it is said: a run of blanks between its parts one
    // pause ("Hall, Moves: 3").
    static std::string _status_as_spoken(const std::string& status);
    // A terminal status line ("Score: 3  Moves: 7"), never a guessed room name.
    static bool _looks_like_frotz_status(const std::string& text);

    // ---- Save and restore, and the test runs' commands

    // The send timer's work: opens the command's turn, echoes it, writes it
    // to the interpreter and waits for the next prompt; a failure ends the run.
    void _send_test_command(const std::string& command);

    // ---- The state of the running game

    std::optional<std::filesystem::path> _automatic_transcript_path;
    bool _game_screen_active = false;
    std::int64_t _game_generation = 0;
    std::vector<std::string> _startup_output;
    bool _at_prompt = false;
    std::string _input_mode = INPUT_MODE_LINE;
    // The input mode the game screen's input line shows; none on a new screen.
    std::optional<std::string> _presented_mode;
    std::string _status_text;
    std::vector<HyperlinkChoice> _hyperlink_items;
    // How much input has gone to the game: one more for every command, key
    // or choice sent, and for a request begun without input. Names the input
    // request that is current.
    std::uint64_t _inputs_sent = 0;
    // The current request has been taken as a prompt, for a line or a key.
    bool _prompt_taken = false;
    bool _prompt_line = true;
    // The game has reported a request as an input mode.
    bool _modes_reported = false;
    // A prompt in the text of the current request waits for its input mode,
    // at most MODE_PROMPT_LONGEST_WAIT_MS.
    bool _text_prompt_waiting = false;
    std::unique_ptr<OneShotTimer> _text_prompt_timer;
    // The status line to say when the current request is taken as the prompt.
    std::optional<std::string> _held_status;
    // An input mode came for the current request.
    bool _mode_seen = false;
    // A request that a prompt in the text took before an input mode came
    // for it: an input mode that comes next is that request's, no new one.
    std::optional<std::uint64_t> _mode_owed;
    // The moment an input mode waits before it is taken as the prompt.
    std::unique_ptr<OneShotTimer> _mode_prompt_timer;
    // The passages of the game's text since the last input went to it.
    std::size_t _passages_since_input = 0;
    // Tells the user once that the game is still busy (and how to stop it)
    // when no prompt has taken the current request a while after it began.
    void _watch_for_busy_game();
    std::unique_ptr<OneShotTimer> _busy_notice_timer;
    // Arms the wait of an input mode, `waited` milliseconds into it; a test
    // run's requests wait as the player's do.
    void _wait_for_mode_prompt(const std::string& mode, int waited);
    // The wait is over and no prompt in the text took the request.
    void _mode_prompt_waited(const std::string& mode);
    bool _opening_speech_pending = false;
    std::vector<std::string> _opening_speech_parts;
    std::unique_ptr<OneShotTimer> _opening_speech_timer;
    std::optional<TestRunRecord> _test_run;
    // Called once the game launched with it has ended (launch_game).
    std::function<void()> _after_end;
    // Shows the home screen, then calls and drops _after_end.
    void _home_after_game();
    bool _test_send_scheduled = false;
    std::unique_ptr<OneShotTimer> _test_timeout_timer;
    bool _suppress_next_exit = false;
    double _test_last_mode_prompt = 0.0;
    // When the last prompt announced by a bare prompt in the output was
    // accepted, on the same clock: a mode change just after it is the same
    // input request seen twice.
    double _test_last_text_prompt = 0.0;
    // The command waiting for its 75 ms before it is written.
    std::unique_ptr<OneShotTimer> _test_send_timer;
    // Keeps the automatic transcript file in step with the game.
    std::optional<TranscriptFile> _automatic_transcript_file;
    // The last write of the automatic transcript failed (and the user has
    // been told); cleared by the next write that works.
    bool _automatic_transcript_failing = false;
    // The game asked for a file name as text; the next line answers it.
    std::optional<FileQuestion> _file_question;
    // A prompt came while the game could not take a line yet (its request
    // was still on its way): the next line request releases a command.
    bool _release_owed = false;
    // The adapter tells when the game cannot take input (a Glulx game
    // working): a command then waits for the game's next prompt.
    bool _game_reports_busy = false;
    // The file prompts waiting for an answer; released whenever a game is
    // stopped and closed when the window goes.
    std::shared_ptr<FilePromptWaits> _file_prompts = std::make_shared<FilePromptWaits>();
    // The game's file prompt whose dialog waits for the player to stop typing.
    struct PendingFilePrompt {
        FilePromptRequest request;
        std::int64_t generation = 0;
        FileAnswer answer;
    };
    std::optional<PendingFilePrompt> _pending_file_prompt;
    TypingPause _file_prompt_pause{_services.timers, [this] { return _typing(); }};
    void _show_pending_file_prompt();
    // Ends every file prompt still waiting with nothing (`close`: for good).
    void _release_file_prompts(bool close = false);

    // Ends the game on the game screen as quitting does, without asking;
    // the caller shows what follows.
    void _close_game();

    // A save the game was given a file for, from then until the game next
    // says anything: it writes the file before it answers.
    struct SaveUnderWay {
        std::filesystem::path file;
        std::optional<platform::FileStamp> before;
    };
    std::optional<SaveUnderWay> _save_under_way;
    // Quit was answered while a save was being written: the game is quit
    // as soon as the save is over.
    bool _quit_when_saved = false;
    std::unique_ptr<OneShotTimer> _save_wait_timer;
    // The game was given `file` to save into.
    void _save_begun(const std::filesystem::path& file);
    // The game has said something since it was given its save's file.
    void _save_over();
    // Quits the game, whatever it is writing, shows the home screen and
    // tells whether the save under way was written.
    void _quit_telling_save();
    // The home screen after Quit, with the keys typed on held back for a moment.
    void _home_after_quit();
    bool _keys_held = false;
    std::unique_ptr<OneShotTimer> _keys_held_timer;
    // After a write that left part of a line in the interpreter's input:
    // ends the game (or the test run) with a sentence that says so and
    // answers true. False for any other error, which the caller handles.
    bool _ended_by_broken_link(const std::exception& error);
    void _reset_opening_speech_delay();
    // A prompt while a test run is active: the test run's to answer.
    void _test_prompt_ready(const std::string& mode, const std::string& source = "mode");
    void _arm_test_timeout(const std::string& message, int milliseconds = TEST_PROMPT_TIMEOUT_MS);
    void _cancel_test_timeout();
    void _test_failed(const std::string& message);
    void _finish_test_run(bool success, const std::string& message);
    // Opens the turn of `word`, unless the typed command already opened it,
    // and hands the interpreter the save or restore of `file`; refusals and
    // failures are told in a box.
    void _send_save_restore(const std::string& word, const std::filesystem::path& file);
    // Whether the save file holds a game of another story than the one played.
    bool _save_of_another_story(const std::filesystem::path& save) const;
    // Set while the dialog of a typed save or restore runs: its turn is open.
    bool _typed_save_restore_turn = false;
    GameScreenView* _view() { return _game_screen_active ? _services.window.game_screen() : nullptr; }

    static bool stale(std::optional<std::int64_t> generation, std::int64_t current) {
        return generation && *generation != current;
    }

};

}  // namespace quill
