#include "main/game_session.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iomanip>
#include <sstream>
#include <system_error>
#include <utility>

#include "adapters/registry.h"
#include "main/catalog_opening.h"
#include "main/startup.h"
#include "platform/paths.h"
#include "services/commands.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/speech.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill {
namespace fs = std::filesystem;

namespace {

constexpr const char* ALL_GAMES_WILDCARD =
    "All supported games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.zblorb;*.blorb;*.blb;*.ulx;*.gblorb;*.glb;*.t3;*.gam"
    "|Z-machine games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.zblorb;*.blorb;*.blb"
    "|Glulx games|*.ulx;*.gblorb;*.glb;*.blorb;*.blb"
    "|TADS games|*.t3;*.gam"
    "|All files|*.*";
constexpr const char* GLULX_WILDCARD = "Glulx games|*.ulx;*.gblorb;*.glb;*.blorb;*.blb|All files|*.*";
constexpr const char* TADS_WILDCARD = "TADS games|*.t3;*.gam|All files|*.*";
constexpr const char* ZCODE_WILDCARD =
    "Z-code games|*.z1;*.z2;*.z3;*.z4;*.z5;*.z6;*.z7;*.z8;*.blb;*.blorb;*.zblorb|All files|*.*";

std::string open_file_wildcard(const std::optional<std::string>& game_format) {
    if (!game_format) return ALL_GAMES_WILDCARD;
    if (*game_format == "glulx") return GLULX_WILDCARD;
    if (*game_format == "tads") return TADS_WILDCARD;
    return ZCODE_WILDCARD;
}

// "~" and "~/..." from the user's home folder; absolute and resolved as far
// as the file system allows (the file need not exist).
fs::path normalise_game_path(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = platform::resolved_path(platform::expand_home(path), ec);
    return ec ? resolved.lexically_normal() : resolved;
}

constexpr const char* PROMPT_ANNOUNCEMENT = "Prompt";
constexpr const char* NOTHING_STORED = "There is no output stored for that position.";
constexpr int OPENING_SPEECH_PAUSE_MS = 500;
constexpr std::size_t LONGEST_STATUS_LINE = 240;

// Only the status lines a terminal interpreter prints are taken, by their
// shape: fields such as "Score: 3" (a known name, a number) and nothing else,
// or such fields set apart by runs of blanks from short names without a
// sentence's marks ("Hall    Score: 0    Moves: 1"). Anything else is the
// game's text, however much it speaks of a score or the time.
const std::string STATUS_FIELD = R"((?:score|moves?|turns?|time)\s*[:=]\s*[-+]?\d[\w/:,+-]*(?:\s?[ap]\.?m\.?)?)";
const Regex STATUS_FIELDS(R"(\s*)" + STATUS_FIELD + R"((?:\s*\|?\s*)" + STATUS_FIELD + R"()*\s*)", Regex::IGNORECASE);
const Regex STATUS_NAME(R"([^.!?:;]{1,40})");
const Regex STATUS_GAP(R"( {2,}|\t+)");

// "2025-03-07 21-05-09" in local time: the automatic transcript's name.
std::string transcript_stamp(time::Clock::time_point when) {
    std::time_t seconds = time::Clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// ".sav" in any capitals; the bytes of other characters never match.
bool ends_with_save_suffix(const std::string& name) {
    constexpr std::string_view SUFFIX = ".sav";
    if (name.size() < SUFFIX.size()) return false;
    for (std::size_t i = 0; i < SUFFIX.size(); ++i) {
        const char c = name[name.size() - SUFFIX.size() + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != SUFFIX[i]) return false;
    }
    return true;
}

bool contains(const auto& table, const std::string& value) {
    for (const char* entry : table)
        if (value == entry) return true;
    return false;
}

}  // namespace

InputPresentation input_presentation(const std::string& mode) {
    if (mode == INPUT_MODE_CHAR)
        return {.clear = true,
                .editable = false,
                .name = "Single key input. Press the requested key.",
                .hint = "Press one key",
                .focus = true};
    if (mode == INPUT_MODE_LINE)
        return {.clear = false,
                .editable = true,
                .name = "Game command input.",
                .hint = "Type a command and press Enter",
                .focus = true};
    // The user may be reading elsewhere on the screen: a busy game does not
    // take the focus away.
    return {.clear = false,
            .editable = false,
            .name = "Game input unavailable while the game is busy.",
            .hint = "Please wait",
            .focus = false};
}

GameSession::GameSession(SessionServices services) : _services(std::move(services)) {}

// The adapter's threads may still be reporting: they only reach the GUI
// thread's queue, which drops their work once the window has gone. A file
// prompt still waiting is released before the adapter, whose destruction
// waits for its reader.
GameSession::~GameSession() {
    _file_prompts->release_all(true);
    adapter.reset();
}

void GameSession::launch_game(const fs::path& path, std::optional<TestRunRecord> test_run) {
    if (adapter && _game_screen_active) {
        if (!_services.prompter.ask_yes_no("Close the current game and open another one?", "Open another game"))
            return;
        _flush_automatic_transcript();
        std::unique_ptr<GameAdapter> previous = std::move(adapter);
        _game_screen_active = false;
        command_queue.clear();
        if (previous) {
            try {
                previous->stop();
            } catch (const std::exception& e) {
                _record_error(std::string("The previous interpreter did not close cleanly: ") + e.what());
            }
        }
        _file_prompts->release_all();
    }

    const fs::path resolved = normalise_game_path(path);
    _test_run = std::move(test_run);
    _test_send_scheduled = false;
    // A command still waiting from an earlier run must never reach this game.
    _test_send_timer.reset();
    _suppress_next_exit = false;
    _cancel_test_timeout();
    session = SessionHistory();
    command_history.clear();
    command_queue.clear();
    history_position = 0;
    _startup_output.clear();
    _at_prompt = false;
    _status_text.clear();
    _hyperlink_items.clear();
    _reset_opening_speech_delay();
    game_path = resolved;
    try {
        _prepare_automatic_transcript(resolved);
    } catch (const IoError& e) {
        _record_error(std::string("Automatic transcript folder could not be prepared: ") + e.what());
        _automatic_transcript_path.reset();
    }
    ++_game_generation;
    // Fixed here: the callbacks below never read the counter again.
    const std::int64_t generation = _game_generation;
    mainscreen();

    bool started = false;
    try {
        std::shared_ptr<GuiThread> gui = _services.gui;
        GameSession* self = this;
        adapter = _services.registry.create_for(
            resolved,
            [gui, self, generation](const std::string& passage) {
                gui->post([self, generation, passage] { self->receive_output(passage, generation); });
            },
            [gui, self, generation](int return_code, const std::string& error_text) {
                gui->post([self, generation, return_code, error_text] {
                    self->game_exited(return_code, error_text, generation);
                });
            },
            [gui, self, generation](const std::string& status) {
                gui->post([self, generation, status] { self->receive_status(status, generation); });
            },
            [gui, self, generation](const InputMode& mode) {
                gui->post([self, generation, mode] { self->set_input_mode(mode, generation); });
            },
            // Runs on a thread of the adapter and waits there for the dialog.
            [gui, self, generation, waits = _file_prompts](const FilePromptRequest& request) {
                return wait_for_file_prompt(*gui, *waits, [self, generation, request] {
                    return self->show_file_prompt(request, generation);
                });
            },
            [gui, self, generation](const std::vector<HyperlinkChoice>& links) {
                gui->post([self, generation, links] { self->receive_hyperlinks(links, generation); });
            });
        adapter->start(resolved, _services.save_directory);
        started = true;
        if (_test_run) _arm_test_timeout("The game did not request its first command in time.");
        // The game runs: a recent-games list that cannot be written is no
        // reason to take it away from the player.
        try {
            _services.recent_store.add(resolved, _format_for_path(resolved));
        } catch (const std::exception& e) {
            _record_error("The game could not be added to the recent games: " + std::string(e.what()));
        }
        _flush_automatic_transcript();
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        _record_error("Could not launch " + resolved.string() + ": " + reason);
        std::unique_ptr<GameAdapter> failed = std::move(adapter);
        // An interpreter that did start must not go on running unseen behind
        // the home screen.
        if (failed && started) {
            _suppress_next_exit = true;
            try {
                failed->stop();
            } catch (const std::exception&) {
            }
        }
        _file_prompts->release_all();
        _services.prompter.message("The game could not be started.\n\n" + reason, "Launch error", MessageKind::FAILURE);
        // The creator waits for this run's outcome: it must not wait for ever.
        if (_test_run) {
            _finish_test_run(false, "The game could not be started: " + reason);
            return;
        }
        _services.window.show_home_screen();
        return;
    }

    std::vector<std::string> held = std::move(_startup_output);
    _startup_output.clear();
    for (const std::string& passage : held) receive_output(passage);
}

void GameSession::openfile(const std::optional<std::string>& game_format) {
    std::optional<std::string> format = game_format;
    if (!format || format->empty()) format = selected_format;
    if (format && format->empty()) format.reset();
    std::optional<fs::path> chosen =
        _services.prompter.choose_file_to_open("Please choose the game to open.", open_file_wildcard(format));
    if (!chosen) return;
    launch_game(*chosen);
}

void GameSession::mainscreen() {
    _game_screen_active = true;
    _services.window.show_game_screen(_status_text.empty() ? NO_STATUS_TEXT : _status_text);
}

// ------------------------------------------------------------------ command line and queue

void GameSession::process_enter() {
    const std::string typed = take_input_line();
    process_enter(typed, _game_generation);
}

std::string GameSession::take_input_line() {
    GameScreenView* view = _view();
    if (!view) return "";
    std::string typed = view->input_text();
    view->set_input_text("");
    return typed;
}

void GameSession::process_enter(const std::string& typed, std::int64_t generation) {
    if (generation != _game_generation || !_view()) return;
    const std::string line = text::strip(typed);
    if (line.empty()) return;
    if (adapter && adapter->input_mode() == INPUT_MODE_CHAR) {
        try {
            adapter->send_key(text::take(line, 1));
        } catch (const std::exception& e) {
            if (_ended_by_broken_link(e)) return;
            _services.prompter.message(e.what(), "Game input", MessageKind::FAILURE);
        }
        return;
    }
    command_history.push_back(line);
    history_position = static_cast<int>(command_history.size());
    queue_command(line);
}

void GameSession::queue_command(const std::string& text) {
    const AppSettings& settings = _services.settings;
    CommandPlan plan = expand_command(text, settings.custom_aliases, settings.maximum_repeat);
    if (plan.commands.empty()) return;
    if (plan.repeated && settings.announce_repeated_commands)
        _services.speech.speak("Executing " + std::to_string(plan.commands.size()) + " commands.", true);
    command_queue.insert(command_queue.end(), plan.commands.begin(), plan.commands.end());
    _send_next_queued();
}

void GameSession::_send_next_queued() {
    if (command_queue.empty() || !adapter) return;
    const std::string command = command_queue.front();
    command_queue.pop_front();
    session.begin_turn(command);
    if (GameScreenView* view = _view()) view->append_output("> " + command + "\n");
    _flush_automatic_transcript();

    // The player's own quit, save and restore: never written to the interpreter.
    const std::string word = text::casefold(command);
    if (word == "quit" || word == "save" || word == "restore") {
        command_queue.clear();
        if (word == "quit") {
            quit_game();
            return;
        }
        _typed_save_restore_turn = true;
        try {
            if (word == "save")
                savedialog();
            else
                restoredialog();
        } catch (...) {
            _typed_save_restore_turn = false;
            throw;
        }
        _typed_save_restore_turn = false;
        return;
    }

    _at_prompt = false;
    try {
        adapter->send(command);
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        command_queue.clear();
        _record_error(std::string("Game input failed: ") + e.what());
        _services.prompter.message(e.what(), "Game error", MessageKind::FAILURE);
    }
}

void GameSession::move_history(int movement) {
    if (command_history.empty()) return;
    const int length = static_cast<int>(command_history.size());
    history_position = std::clamp(history_position + movement, 0, length);
    const std::string line =
        history_position == length ? std::string() : command_history[static_cast<std::size_t>(history_position)];
    if (GameScreenView* view = _view()) view->set_input_text(line);
}

void GameSession::command_palette() {
    std::vector<std::string> categories;
    for (const auto& [category, commands] : COMMAND_PALETTE) categories.push_back(category);
    std::optional<int> category = _services.prompter.choose("Command category", categories, categories.front());
    if (!category || *category < 0 || *category >= static_cast<int>(COMMAND_PALETTE.size())) return;
    const auto& [title, commands] = COMMAND_PALETTE[static_cast<std::size_t>(*category)];
    std::optional<int> chosen = _services.prompter.choose(title, commands, commands.front());
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(commands.size())) return;
    GameScreenView* view = _view();
    if (!view) return;
    view->set_input_text(commands[static_cast<std::size_t>(*chosen)]);
    view->focus_input();
}

// ------------------------------------------------------------------ output, prompts and speech

void GameSession::receive_output(const std::string& passage, std::optional<std::int64_t> generation) {
    if (generation && (*generation != _game_generation || !_game_screen_active)) return;
    if (passage.empty()) return;
    if (!_view()) {
        // Only the player's own calls get here; the launch hands these back
        // once its game has started.
        _startup_output.push_back(passage);
        return;
    }
    const AppSettings& settings = _services.settings;
    const std::string cleaned = text::strip(passage);
    if (cleaned == PROMPT_PASSAGE) {
        if (!_at_prompt && settings.speak_prompts) _speak_game_text(PROMPT_ANNOUNCEMENT);
        _at_prompt = true;
        if (_test_run)
            _test_prompt_ready(INPUT_MODE_LINE, "text");
        else
            _send_next_queued();
        return;
    }
    if (cleaned.empty()) return;

    const bool carries_prompt = cleaned.ends_with('>');
    std::string spoken = carries_prompt ? text::rstrip(std::string_view(cleaned).substr(0, cleaned.size() - 1)) : cleaned;
    _at_prompt = carries_prompt;
    if (!spoken.empty() && _looks_like_frotz_status(spoken)) {
        receive_status(spoken);
        spoken.clear();
    }
    if (!spoken.empty()) {
        session.add_passage(spoken);
        if (GameScreenView* view = _view()) view->append_output(spoken + "\n");
        _flush_automatic_transcript();
        if (_should_speak(spoken)) _speak_game_text(spoken);
    }
    if (carries_prompt) {
        if (settings.speak_prompts && !_test_run) _speak_game_text(PROMPT_ANNOUNCEMENT);
        if (_test_run)
            _test_prompt_ready(INPUT_MODE_LINE, "text");
        else
            _send_next_queued();
    }
}

bool GameSession::_looks_like_frotz_status(const std::string& text) {
    const std::string safe = text::strip(text::sanitize_utf8(text));
    const std::string compact = text::join(text::split_whitespace(safe), " ");
    if (compact.empty() || text::length(compact) > LONGEST_STATUS_LINE) return false;
    if (STATUS_FIELDS.fullmatch(compact)) return true;
    if (safe.find('\n') != std::string::npos) return false;
    const std::vector<std::string> parts = STATUS_GAP.split(safe);
    if (parts.size() < 2) return false;
    bool has_fields = false;
    for (const std::string& part : parts) {
        if (STATUS_FIELDS.fullmatch(part)) {
            has_fields = true;
        } else if (!STATUS_NAME.fullmatch(part)) {
            return false;
        }
    }
    return has_fields;
}

bool GameSession::_should_speak(const std::string&) const {
    if (_test_run) return false;
    return _services.settings.application_speech;
}

void GameSession::_speak_game_text(const std::string& text) {
    if (text.empty()) return;
    if (!_opening_speech_pending) {
        _services.speech.speak(text);
        return;
    }
    _opening_speech_parts.push_back(text);
    // Never restarted: the pause ends a fixed time after the first text.
    if (!_opening_speech_timer)
        _opening_speech_timer =
            _services.timers.start_once(OPENING_SPEECH_PAUSE_MS, [this] { _flush_opening_speech(); });
}

void GameSession::_flush_opening_speech() {
    std::unique_ptr<OneShotTimer> fired = std::move(_opening_speech_timer);
    if (!_opening_speech_pending) return;
    _opening_speech_pending = false;
    std::vector<std::string> parts;
    for (const std::string& part : _opening_speech_parts) {
        std::string trimmed = text::strip(part);
        if (!trimmed.empty()) parts.push_back(std::move(trimmed));
    }
    _opening_speech_parts.clear();
    const std::string joined = text::join(parts, " ");
    if (!joined.empty()) _services.speech.speak(joined);
}

void GameSession::_reset_opening_speech_delay() {
    if (_opening_speech_timer) {
        try {
            _opening_speech_timer->stop();
        } catch (const std::exception&) {
        }
    }
    _opening_speech_timer.reset();
    _opening_speech_parts.clear();
    _opening_speech_pending = true;
}

void GameSession::repeat_output(const std::string& character) {
    if (character.size() != 1 || character[0] < '0' || character[0] > '9') return;
    // "0" and "1" both name the latest response.
    const int distance = character[0] == '0' ? 1 : character[0] - '0';
    const std::string response = session.previous_response(distance);
    _services.speech.speak(response.empty() ? NOTHING_STORED : response, true);
}

// ------------------------------------------------------------------ status line and input modes

void GameSession::receive_status(const std::string& status, std::optional<std::int64_t> generation) {
    if (generation && (*generation != _game_generation || !_game_screen_active)) return;
    std::ostringstream quoted;
    quoted << std::quoted(status);
    debug_print("UI status received:", quoted.str());
    const std::string cleaned = text::strip(status);
    const bool changed = cleaned != _status_text;
    if (changed) {
        _status_text = cleaned;
        if (GameScreenView* view = _view()) view->set_status(cleaned.empty() ? NO_STATUS_TEXT : cleaned);
    }
    const AppSettings& settings = _services.settings;
    const std::string& mode = settings.status_speech_mode;
    const bool wanted = mode == "always" || (mode == "changes" && changed);
    if (!cleaned.empty() && settings.application_speech && wanted) _speak_game_text(cleaned);
}

void GameSession::set_input_mode(const std::string& mode, std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation)) return;
    if (!_game_screen_active) return;
    _input_mode = mode;
    if (_test_run && (mode == INPUT_MODE_LINE || mode == INPUT_MODE_CHAR)) _test_prompt_ready(mode, "mode");
    GameScreenView* view = _view();
    if (!view || !view->input_shown()) return;
    view->present_input(input_presentation(mode));
}

void GameSession::receive_hyperlinks(const std::vector<HyperlinkChoice>& links,
                                     std::optional<std::int64_t> generation) {
    if (DEBUG_MODE.load()) {
        std::string listing;
        for (const HyperlinkChoice& link : links)
            listing += "(" + std::to_string(link.window) + ", " + std::to_string(link.value) + ", '" + link.label + "')";
        debug_print("UI hyperlinks received:", "[" + listing + "]");
    }
    if (!_game_screen_active) return;
    if (stale(generation, _game_generation)) return;
    // The same choices again (a timer tick, a status change) leave the list,
    // and the player's place in it, alone.
    if (links == _hyperlink_items) return;
    _hyperlink_items = links;
    GameScreenView* view = _view();
    if (!view) return;
    std::vector<std::string> rows;
    for (const HyperlinkChoice& link : links)
        rows.push_back(text::strip(link.label.empty() ? "Choice " + std::to_string(link.value) : link.label));
    view->show_choices(rows);
}

// ------------------------------------------------------------------ keys, choices and file prompts

void GameSession::send_single_key(const std::string& key) {
    if (!adapter) return;
    // One unit: a key the game did not take leaves the line and the mode alone.
    try {
        adapter->send_key(key);
        if (GameScreenView* view = _view()) view->set_input_text("");
        set_input_mode("busy");
    } catch (const ValueError& e) {
        _services.speech.speak(e.what(), true);
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        _services.prompter.message(e.what(), "Game input", MessageKind::FAILURE);
    }
}

void GameSession::run_shortcut(const std::string& character) {
    if (character == "q")
        quit_game();
    else if (character == "z")
        queue_command("undo");
    else if (character == "s")
        savedialog();
    else if (character == "r")
        restoredialog();
    else if (character == "h")
        queue_command("help");
    else if (character == "t")
        save_transcript();
    else if (character == "f")
        search_transcript();
    else if (character.size() == 1 && character[0] >= '0' && character[0] <= '9')
        repeat_output(character);
}

void GameSession::activate_selected_hyperlink() {
    if (_hyperlink_items.empty() || !adapter) return;
    GameScreenView* view = _view();
    const std::optional<int> row = view ? view->selected_choice() : std::nullopt;
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= _hyperlink_items.size()) return;
    const HyperlinkChoice choice = _hyperlink_items[static_cast<std::size_t>(*row)];
    debug_print("UI activating hyperlink:", "(" + std::to_string(choice.window) + ", " + std::to_string(choice.value) +
                                                ", '" + choice.label + "')");
    auto* sender = dynamic_cast<HyperlinkSender*>(adapter.get());
    if (!sender) return;
    try {
        sender->activate_hyperlink(choice.window, choice.value);
        receive_hyperlinks({});
        if (GameScreenView* screen = _view()) screen->focus_input();
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        _services.prompter.message(e.what(), "Hyperlink", MessageKind::FAILURE);
    }
}

FilePromptDialog file_prompt_dialog(const FilePromptRequest& request) {
    auto field = [&](const char* name, const char* fallback) -> std::string {
        if (!request.is_object() || !request.contains(name)) return fallback;
        const auto& value = request[name];
        if (value.is_string()) return value.get<std::string>();
        return value.dump();
    };
    const std::string type = field("filetype", "data");
    const std::string mode = field("filemode", "read");
    std::string friendly = "file";
    if (type == "save")
        friendly = "saved game";
    else if (type == "transcript")
        friendly = "transcript";
    else if (type == "command")
        friendly = "command recording";
    else if (type == "data")
        friendly = "data file";
    return {.message = "Choose a " + friendly + ".",
            .wildcard = type == "save" ? "Saved games|*.glksave;*.sav|All files|*.*" : "All files|*.*",
            .existing = mode == "read"};
}

void FilePromptWaits::Wait::finish(std::optional<std::string> answer) {
    {
        std::lock_guard hold(mutex);
        if (done) return;
        done = true;
        path = std::move(answer);
    }
    changed.notify_all();
}

bool FilePromptWaits::Wait::finished() {
    std::lock_guard hold(mutex);
    return done;
}

std::shared_ptr<FilePromptWaits::Wait> FilePromptWaits::open() {
    std::lock_guard hold(_mutex);
    if (_closed) return nullptr;
    std::erase_if(_waits, [](const std::weak_ptr<Wait>& wait) { return wait.expired(); });
    auto wait = std::make_shared<Wait>();
    _waits.push_back(wait);
    return wait;
}

void FilePromptWaits::release_all(bool close) {
    std::vector<std::shared_ptr<Wait>> open_waits;
    {
        std::lock_guard hold(_mutex);
        if (close) _closed = true;
        for (const std::weak_ptr<Wait>& entry : _waits)
            if (std::shared_ptr<Wait> wait = entry.lock()) open_waits.push_back(std::move(wait));
        _waits.clear();
    }
    for (const auto& wait : open_waits) wait->finish(std::nullopt);
}

std::optional<std::string> GameSession::wait_for_file_prompt(GuiThread& gui, FilePromptWaits& waits,
                                                             std::function<std::optional<std::string>()> ask) {
    std::shared_ptr<FilePromptWaits::Wait> wait = waits.open();
    if (!wait) return std::nullopt;
    // The last copy of the posted step ends the wait if nothing else has:
    // work the GUI thread drops unrun (the window closing) releases it too.
    struct Release {
        explicit Release(std::shared_ptr<FilePromptWaits::Wait> w) : wait(std::move(w)) {}
        ~Release() { wait->finish(std::nullopt); }
        std::shared_ptr<FilePromptWaits::Wait> wait;
    };
    auto release = std::make_shared<Release>(wait);
    gui.post([release, ask = std::move(ask)] {
        if (release->wait->finished()) return;
        std::optional<std::string> answer;
        try {
            answer = ask();
        } catch (...) {
        }
        release->wait->finish(std::move(answer));
    });
    release.reset();
    std::unique_lock lock(wait->mutex);
    wait->changed.wait(lock, [&] { return wait->done; });
    return wait->path;
}

std::optional<std::string> GameSession::show_file_prompt(const FilePromptRequest& request, std::int64_t generation) {
    // A prompt of a game that has gone since is not shown.
    if (stale(generation, _game_generation) || !adapter) return std::nullopt;
    const FilePromptDialog dialog = file_prompt_dialog(request);
    try {
        std::optional<fs::path> chosen = _services.prompter.choose_game_file(dialog.message, _services.save_directory,
                                                                            dialog.wildcard, dialog.existing);
        if (!chosen) return std::nullopt;
        return chosen->string();
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        _record_error("The file dialog could not be shown: " + reason);
        try {
            _services.prompter.message("The file dialog could not be shown, so the game was given no file.\n\n" + reason,
                                       "Game file", MessageKind::FAILURE);
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
}

// ------------------------------------------------------------------ game end and quit

void GameSession::game_exited(std::optional<int> return_code, const std::string& error_text,
                              std::optional<std::int64_t> generation) {
    if (stale(generation, _game_generation)) return;
    if (_suppress_next_exit) {
        _suppress_next_exit = false;
        return;
    }
    const bool failed_code = return_code && *return_code != 0;
    const std::string code_text = return_code ? std::to_string(*return_code) : std::string("None");
    if (_test_run) {
        _finish_test_run(false, !error_text.empty()
                                    ? error_text
                                    : "The interpreter stopped with exit code " + code_text + ".");
        return;
    }
    if (!_game_screen_active) return;
    _flush_automatic_transcript();
    if (!error_text.empty())
        _record_error("Interpreter error: " + error_text);
    else if (failed_code)
        _record_error("Interpreter stopped with exit code " + code_text + ".");
    _game_screen_active = false;
    // Its interpreter has already ended: dropped, not stopped.
    adapter.reset();
    _file_prompts->release_all();
    command_queue.clear();
    if (!error_text.empty())
        _services.prompter.message(error_text, "Interpreter message", MessageKind::INFORMATION);
    else if (failed_code)
        _services.prompter.message("The interpreter stopped with exit code " + code_text + ".",
                                   "Interpreter stopped", MessageKind::INFORMATION);
    _services.window.show_home_screen();
}

void GameSession::quit_game(bool confirm) {
    if (!adapter || !_game_screen_active) return;
    if (_test_run) {
        _finish_test_run(false, "The automated test was stopped because the game was quit.");
        return;
    }
    if (confirm && !_services.prompter.ask_yes_no("Quit the current game and return to the home screen?", "Quit game"))
        return;
    _close_game();
    _services.window.show_home_screen();
}

void GameSession::_close_game() {
    _flush_automatic_transcript();
    command_queue.clear();
    _at_prompt = false;
    _input_mode = INPUT_MODE_LINE;
    _status_text.clear();
    _hyperlink_items.clear();
    _game_screen_active = false;
    // Whatever the stopped game still reports is stale from here on.
    ++_game_generation;
    std::unique_ptr<GameAdapter> stopped = std::move(adapter);
    _suppress_next_exit = true;
    if (stopped) {
        try {
            stopped->stop();
        } catch (const std::exception& e) {
            _record_error(std::string("Could not stop the game cleanly: ") + e.what());
        }
    }
    _file_prompts->release_all();
}

bool GameSession::_ended_by_broken_link(const std::exception& error) {
    if (!dynamic_cast<const BrokenLinkError*>(&error)) return false;
    const std::string sentence =
        "The game stopped taking what it was sent, so the link to it is broken and the game was ended.";
    const std::string reason = error.what();
    _record_error(sentence + " " + reason);
    if (_test_run) {
        _finish_test_run(false, sentence + " " + reason);
        return true;
    }
    if (adapter) _close_game();
    _services.prompter.message(sentence + "\n\n" + reason, "Game ended", MessageKind::FAILURE);
    _services.window.show_home_screen();
    return true;
}

// ------------------------------------------------------------------ test runs

void GameSession::run_test_script(const fs::path& game_path_, const std::string& test_name,
                                  const std::vector<std::string>& commands,
                                  creator_ui::TestRunCompleteCallback on_complete) {
    TestRunRecord record{TestRunPlan::create(test_name, commands), std::move(on_complete)};
    launch_game(game_path_, std::move(record));
}

void GameSession::_test_prompt_ready(const std::string& mode, const std::string& source) {
    if (!_test_run || _test_send_scheduled) return;
    const double now = _services.monotonic();
    // Interpreters report one input request twice, as an input-mode change
    // and as a bare prompt in the output, in either order and on different
    // threads: the second report within the interval is the same request.
    if (source == "text" && now - _test_last_mode_prompt < TEST_DUPLICATE_PROMPT_SECONDS) return;
    if (source == "mode" && now - _test_last_text_prompt < TEST_DUPLICATE_PROMPT_SECONDS) return;
    (source == "mode" ? _test_last_mode_prompt : _test_last_text_prompt) = now;
    _cancel_test_timeout();
    const TestPromptDecision decision = _test_run->plan.prompt_action(mode);
    switch (decision.action) {
        case TestPromptAction::WAIT:
            return;
        case TestPromptAction::FAIL:
            _test_failed(decision.value && !decision.value->empty() ? *decision.value
                                                                     : "The automated test could not continue.");
            return;
        case TestPromptAction::COMPLETE:
            _finish_test_run(true, "Test completed at the next input prompt.");
            return;
        case TestPromptAction::SEND:
            break;
    }
    const std::string command = decision.value.value_or("");
    _test_send_scheduled = true;
    try {
        _test_send_timer =
            _services.timers.start_once(TEST_SEND_DELAY_MS, [this, command] { _send_test_command(command); });
    } catch (const std::exception& e) {
        // Nothing would ever write the command or time the wait.
        _test_failed(std::string("The command could not be sent: ") + e.what());
    }
}

void GameSession::_send_test_command(const std::string& command) {
    _test_send_scheduled = false;
    // The run may have ended while the command waited.
    if (!_test_run || !adapter) return;
    try {
        session.begin_turn(command);
        if (GameScreenView* view = _view()) view->append_output("> " + command + "\n");
        adapter->send(command);
        _arm_test_timeout("The game did not return to an input prompt after: " + command);
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        _test_failed(std::string("The command could not be sent: ") + e.what());
    }
}

void GameSession::_arm_test_timeout(const std::string& message, int milliseconds) {
    _cancel_test_timeout();
    _test_timeout_timer = _services.timers.start_once(milliseconds, [this, message] { _test_failed(message); });
}

void GameSession::_cancel_test_timeout() {
    std::unique_ptr<OneShotTimer> timer = std::move(_test_timeout_timer);
    if (!timer) return;
    try {
        timer->stop();
    } catch (const std::exception&) {
    }
}

void GameSession::_test_failed(const std::string& message) {
    if (_test_run) _finish_test_run(false, message);
}

void GameSession::_finish_test_run(bool success, const std::string& message) {
    std::optional<TestRunRecord> record = std::move(_test_run);
    _test_run.reset();
    if (!record) return;
    _cancel_test_timeout();
    _test_send_scheduled = false;
    _test_send_timer.reset();
    const std::string transcript =
        session.transcript(game_path ? game_path->stem().string() : std::string("Game"), _services.now());
    creator_ui::TestRunCompleteCallback callback = std::move(record->callback);
    std::unique_ptr<GameAdapter> running = std::move(adapter);
    _game_screen_active = false;
    _suppress_next_exit = true;
    if (running) {
        try {
            running->stop();
        } catch (const std::exception&) {
        }
    }
    _services.window.show_home_screen();
    if (callback)
        callback(TestRunOutcome{success, message, transcript, record->plan.next_index,
                                static_cast<int>(record->plan.commands.size())});
}

// ------------------------------------------------------------------ save and restore, transcripts, search

std::string SaveRestoreInput::text() const {
    const std::string where = path.string();
    for (const char c : where)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            throw ValueError(
                "The save file's path holds a control character, such as a line break, that cannot be handed to "
                "the game.");
    return word + "\n" + where;
}

std::optional<std::string> GameSession::ask(const std::string& message, const std::string& default_value) {
    return _services.prompter.text_entry(message, "Text entry", default_value);
}

void GameSession::savedialog() {
    const std::optional<std::string> answer = ask("What would you like to name your game?");
    if (!answer) return;
    std::string name = text::strip(*answer);
    if (name.empty()) return;
    // Once only, and the name is not trimmed again: "a.sav.sav" keeps one.
    if (ends_with_save_suffix(name)) name.erase(name.size() - 4);
    if (name == "." || name == ".." || INVALID_FILENAME.matches(text::sanitize_utf8(name))) {
        _services.prompter.message("That save name contains characters Windows cannot use in a filename.",
                                   "Invalid save name", MessageKind::FAILURE);
        return;
    }
    const fs::path destination = _services.save_directory / (name + ".sav");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(destination, ec)) &&
        !_services.prompter.ask_yes_no(destination.filename().string() + " already exists. Overwrite it?",
                                       "Confirm overwrite"))
        return;
    if (!adapter) return;
    _send_save_restore("save", destination);
}

void GameSession::restoredialog() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator entry(_services.save_directory, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        if (!name.ends_with(".sav")) continue;
        std::error_code kind;
        if (!entry->is_regular_file(kind)) continue;
        // Such a name could never have been given by the save dialog, and a
        // line break in it would split what the game is told.
        if (INVALID_FILENAME.matches(text::sanitize_utf8(name))) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        _services.prompter.message("There are no save files.", "Uh oh!", MessageKind::INFORMATION);
        return;
    }
    std::vector<std::string> items;
    for (const std::string& name : names) items.push_back(text::sanitize_utf8(name));
    const std::optional<int> chosen = _services.prompter.choose("Please choose a save file.", items, items.front());
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(names.size())) return;
    if (!adapter) return;
    _send_save_restore("restore", _services.save_directory / names[static_cast<std::size_t>(*chosen)]);
}

void GameSession::_send_save_restore(const std::string& word, const fs::path& file) {
    std::error_code ec;
    fs::path resolved = platform::resolved_path(file, ec);
    if (ec) resolved = resolved.lexically_normal();
    std::string input;
    try {
        input = SaveRestoreInput{word, resolved}.text();
    } catch (const ValueError& e) {
        _services.prompter.message(e.what(), word == "save" ? "Save game" : "Restore game", MessageKind::FAILURE);
        return;
    }
    if (!_typed_save_restore_turn) session.begin_turn(word);
    // As a command the queue sends: the interpreter may have gone.
    try {
        adapter->send(input);
    } catch (const std::exception& e) {
        if (_ended_by_broken_link(e)) return;
        command_queue.clear();
        _record_error(std::string("Game input failed: ") + e.what());
        _services.prompter.message(e.what(), "Game error", MessageKind::FAILURE);
    }
}

void GameSession::save_transcript() {
    if (!game_path) {
        _services.prompter.message("There is no active game transcript to save.", "Save transcript",
                                   MessageKind::INFORMATION);
        return;
    }
    const std::optional<fs::path> chosen = _services.prompter.choose_file_to_save(
        "Save transcript", _services.save_directory, game_path->stem().string() + " transcript.txt",
        "Text files|*.txt");
    if (!chosen) return;
    try {
        session.save_transcript(*chosen, game_path->filename().string());
    } catch (const IoError& e) {
        _services.prompter.message(std::string("The transcript could not be saved.\n\n") + e.what(),
                                   "Save transcript", MessageKind::FAILURE);
    }
}

void GameSession::view_command_history() {
    std::string listing;
    for (std::size_t i = 0; i < command_history.size(); ++i) {
        if (i) listing += "\n";
        listing += std::to_string(i + 1) + ". " + command_history[i];
    }
    if (listing.empty()) listing = "No commands have been entered.";
    _services.prompter.show_text("Command history", listing);
}

void GameSession::search_transcript() {
    const std::optional<SearchOptions> options = _services.prompter.search_options();
    if (!options || options->query.empty()) return;
    const std::vector<std::pair<int, std::string>> results = session.search(options->query, options->flags());
    if (results.empty()) {
        _services.prompter.message("Nothing matched that search.", "Search transcript", MessageKind::INFORMATION);
        return;
    }
    std::vector<std::string> rows;
    for (const auto& [index, preview] : results) rows.push_back("Turn " + std::to_string(index + 1) + ": " + preview);
    const std::optional<int> chosen =
        _services.prompter.choose("Search results for " + options->query, rows, rows.front());
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(results.size())) return;
    _services.prompter.show_text("Transcript search result",
                                 session.turn_text(results[static_cast<std::size_t>(*chosen)].first));
}

// ------------------------------------------------------------------ the window's own needs

void GameSession::home_screen_shown() {
    if (_opening_speech_timer) {
        try {
            _opening_speech_timer->stop();
        } catch (const std::exception&) {
        }
    }
    _opening_speech_timer.reset();
    _opening_speech_parts.clear();
    _opening_speech_pending = false;
    _game_screen_active = false;
    selected_format.reset();
}

void GameSession::shut_down() {
    // A file prompt still waiting would hold its interpreter's reader, and
    // with it the end of the program.
    _file_prompts->release_all(true);
    _flush_automatic_transcript();
    _game_screen_active = false;
    std::unique_ptr<GameAdapter> running = std::move(adapter);
    if (!running) return;
    try {
        running->stop();
    } catch (const std::exception&) {
    }
}

void GameSession::_record_error(const std::string& message) {
    std::string entry = time::local_iso_seconds(_services.now()) + ": " + message;
    if (!runtime_errors.empty() && runtime_errors.back() == entry) return;
    runtime_errors.push_back(std::move(entry));
}

// ------------------------------------------------------------------ automatic transcript

void GameSession::_prepare_automatic_transcript(const fs::path& path) {
    _automatic_transcript_path.reset();
    // A new game writes its file whole first, also over one of the same name.
    _automatic_transcript_file.reset();
    _automatic_transcript_failing = false;
    // Read once per launch: a change of the setting waits for the next game.
    if (!_services.settings.automatic_transcripts) return;
    const fs::path folder = _services.save_directory / "transcripts";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw IoError("The folder " + folder.string() + " could not be created: " + ec.message() + ".");
    _automatic_transcript_path =
        folder / (safe_filename(path.stem().string()) + " " + transcript_stamp(_services.now()) + ".txt");
}

void GameSession::_flush_automatic_transcript() {
    if (!_automatic_transcript_path || !game_path) return;
    const fs::path target = *_automatic_transcript_path;
    if (!_automatic_transcript_file || _automatic_transcript_file->path() != target)
        _automatic_transcript_file.emplace(target);
    // A failure keeps the file for the next write, which writes it whole
    // once writing works again. The user hears of it once, not at every
    // passage while the fault lasts.
    std::string reason;
    try {
        _automatic_transcript_file->write(session, game_path->filename().string(), _services.now());
        _automatic_transcript_failing = false;
        return;
    } catch (const IoError& e) {
        reason = e.what();
    } catch (const fs::filesystem_error& e) {
        reason = e.what();
    }
    if (_automatic_transcript_failing) return;
    _automatic_transcript_failing = true;
    _record_error("Automatic transcript could not be written to " + target.string() + ": " + reason);
    _services.prompter.message("The automatic transcript could not be written to " + target.string() + ".\n\n" +
                                   reason +
                                   "\n\nThe game goes on. The whole transcript is written again as soon as the "
                                   "file can be written.",
                               "Automatic transcript", MessageKind::FAILURE);
}

std::string GameSession::_format_for_path(const fs::path& path) {
    const std::string suffix = folded_story_suffix(path);
    if (suffix == ".t3" || suffix == ".gam") return "tads";
    if (contains(GLULX_SUFFIXES, suffix)) return "glulx";
    if (contains(BLORB_SUFFIXES, suffix)) return detect_blorb_format(path).value_or("unknown");
    return "zcode";
}

}  // namespace quill
