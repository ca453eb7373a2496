#pragma once
// Stand-ins for what the game session and the main window reach outside
// themselves: a scripted prompter, a GUI-thread queue run by hand, timers
// fired by hand, and interpreter adapters that record what is done to them.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "adapters/registry.h"
#include "main/game_session.h"
#include "platform/speech_output.h"
#include "util/errors.h"

namespace quill::testing_support {

// Answers questions from scripts (No, Cancel and nothing when a script runs
// dry) and records everything it is asked to show.
struct ScriptedPrompter : Prompter {
    struct Message {
        std::string text;
        std::string caption;
        MessageKind kind;
    };
    struct Choice {
        std::string title;
        std::vector<std::string> items;
        std::optional<std::string> value;
    };

    std::vector<std::pair<std::string, std::string>> questions;
    std::deque<bool> answers;
    std::vector<Message> messages;
    std::vector<std::string> wildcards;
    std::deque<std::optional<std::filesystem::path>> files;
    std::vector<Choice> choices;
    std::deque<std::optional<int>> picks;
    std::vector<std::pair<std::string, std::string>> entries;  // message, title
    std::vector<std::string> entry_values;                     // each entry's starting text
    std::deque<std::optional<std::string>> typed;
    std::vector<std::pair<std::string, std::string>> texts;  // title, text
    struct Save {
        std::string message;
        std::filesystem::path folder;
        std::string name;
        std::string wildcard;
    };
    std::vector<Save> saves;
    std::deque<std::optional<std::filesystem::path>> save_paths;
    int searches = 0;
    std::deque<std::optional<SearchOptions>> search_answers;
    // Called while a message is shown, as a real box would block.
    std::function<void(const Message&)> on_message;

    // The questions asked with a chosen icon and default button.
    struct Question {
        std::string text;
        std::string caption;
        MessageKind icon;
        bool no_is_default;
    };
    std::vector<Question> asked;
    bool ask(const std::string& text, const std::string& caption, MessageKind icon, bool no_is_default) override {
        asked.push_back({text, caption, icon, no_is_default});
        if (answers.empty()) return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ask_yes_no(const std::string& text, const std::string& caption) override {
        questions.emplace_back(text, caption);
        if (answers.empty()) return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void message(const std::string& text, const std::string& caption, MessageKind kind) override {
        messages.push_back({text, caption, kind});
        if (on_message) on_message(messages.back());
    }
    std::optional<std::filesystem::path> choose_file_to_open(const std::string& message,
                                                             const std::string& wildcard) override {
        wildcards.push_back(message + "|" + wildcard);
        return next(files);
    }
    std::optional<int> choose(const std::string& title, const std::vector<std::string>& items,
                              const std::optional<std::string>& value) override {
        choices.push_back({title, items, value});
        return next(picks);
    }
    std::optional<std::string> text_entry(const std::string& message, const std::string& title,
                                          const std::string& value, bool) override {
        entries.emplace_back(message, title);
        entry_values.push_back(value);
        return next(typed);
    }
    void show_text(const std::string& title, const std::string& text) override { texts.emplace_back(title, text); }
    std::optional<std::filesystem::path> choose_file_to_save(const std::string& message,
                                                             const std::filesystem::path& folder,
                                                             const std::string& name,
                                                             const std::string& wildcard) override {
        saves.push_back({message, folder, name, wildcard});
        return next(save_paths);
    }
    std::optional<SearchOptions> search_options() override {
        ++searches;
        return next(search_answers);
    }
    struct GameFile {
        std::string message;
        std::filesystem::path folder;
        std::string wildcard;
        bool existing;
    };
    std::vector<GameFile> game_files;
    std::deque<std::optional<std::filesystem::path>> game_file_paths;
    // Called while the interpreter's file dialog is shown; may throw, as a
    // dialog that cannot be shown.
    std::function<void()> on_game_file;
    std::optional<std::filesystem::path> choose_game_file(const std::string& message,
                                                          const std::filesystem::path& folder,
                                                          const std::string& wildcard, bool existing) override {
        game_files.push_back({message, folder, wildcard, existing});
        if (on_game_file) on_game_file();
        return next(game_file_paths);
    }

private:
    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>>& script) {
        if (script.empty()) return std::nullopt;
        std::optional<T> value = script.front();
        script.pop_front();
        return value;
    }
};

// The GUI thread's queue, run when the test says so.
struct QueuedGui : GuiThread {
    std::mutex lock;
    std::vector<std::function<void()>> queue;

    void post(std::function<void()> work) override {
        std::lock_guard<std::mutex> hold(lock);
        queue.push_back(std::move(work));
    }
    void run_pending() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> hold(lock);
            now.swap(queue);
        }
        for (auto& work : now) work();
    }
};

struct ManualTimers : Timers {
    struct Record {
        int milliseconds;
        std::function<void()> fire;
        bool stopped = false;
    };
    struct Handle : OneShotTimer {
        std::shared_ptr<Record> record;
        explicit Handle(std::shared_ptr<Record> r) : record(std::move(r)) {}
        ~Handle() override { stop(); }
        void stop() override { record->stopped = true; }
    };

    std::vector<std::shared_ptr<Record>> started;
    // Set to make every start fail, as a timer the system refuses.
    bool fail = false;

    std::unique_ptr<OneShotTimer> start_once(int milliseconds, std::function<void()> fire) override {
        if (fail) throw StateError("No timer could be started.");
        started.push_back(std::make_shared<Record>(Record{milliseconds, std::move(fire)}));
        return std::make_unique<Handle>(started.back());
    }
    // Fires every timer that is still pending.
    void fire_pending() {
        for (std::size_t i = 0; i < started.size(); ++i) {
            auto record = started[i];
            if (record->stopped) continue;
            record->stopped = true;
            record->fire();
        }
    }
    // Fires the pending timers of that length, not those they start.
    void fire_pending_of(int milliseconds) {
        const std::size_t now = started.size();
        for (std::size_t i = 0; i < now; ++i) {
            auto record = started[i];
            if (record->stopped || record->milliseconds != milliseconds) continue;
            record->stopped = true;
            record->fire();
        }
    }
    std::size_t pending() const {
        std::size_t n = 0;
        for (const auto& record : started) n += !record->stopped;
        return n;
    }
};

struct RecordingSpeech : platform::SpeechOutput {
    std::vector<std::pair<std::string, bool>> calls;
    void speak(const std::string& text, bool interrupt) override { calls.emplace_back(text, interrupt); }
};

// What a test sees of one adapter, which the session owns and may destroy.
struct FakeAdapterState {
    std::filesystem::path story;
    std::filesystem::path working_directory;
    int starts = 0;
    int stops = 0;
    bool fail_start = false;
    bool fail_stop = false;
    bool destroyed = false;
    AdapterCallbacks callbacks;
    // What the game waits for, as the adapter reports it, and whether it
    // reports every request so.
    std::string input_mode = INPUT_MODE_LINE;
    bool reports_input_modes = false;
    // Lines and keys written to the interpreter, in order.
    std::vector<std::string> sent;
    std::vector<std::string> keys;
    // The message of a failing send or send_key; empty: they succeed.
    std::string send_failure;
    std::string key_failure;
    // The message of a send_key that fails for another reason than the key.
    std::string key_broken;
    // Hyperlinks sent (Glulx stories only), window and value; a failing one's message.
    std::vector<std::pair<int, int>> links;
    std::string link_failure;
};

class FakeAdapter : public GameAdapter {
public:
    FakeAdapter(std::shared_ptr<FakeAdapterState> state, const AdapterCallbacks& callbacks)
        : GameAdapter(callbacks.on_output, callbacks.on_exit), _state(std::move(state)) {
        _state->callbacks = callbacks;
    }
    ~FakeAdapter() override { _state->destroyed = true; }

    void start(const std::filesystem::path& game_path, const std::filesystem::path& working_directory) override {
        ++_state->starts;
        _state->story = game_path;
        _state->working_directory = working_directory;
        if (_state->fail_start) throw NotFoundError("The interpreter could not be found.");
    }
    void send(const std::string& text) override {
        if (!_state->send_failure.empty()) throw StateError(_state->send_failure);
        _state->sent.push_back(text);
    }
    InputMode input_mode() const override { return _state->input_mode; }
    bool reports_input_modes() const override { return _state->reports_input_modes; }
    void send_key(const std::string& key) override {
        if (!_state->key_failure.empty()) throw ValueError(_state->key_failure);
        if (!_state->key_broken.empty()) throw StateError(_state->key_broken);
        _state->keys.push_back(key);
    }
    std::optional<int> poll() override { return std::nullopt; }
    void stop() override {
        ++_state->stops;
        if (_state->fail_stop) throw StateError("The interpreter would not stop.");
    }

private:
    std::shared_ptr<FakeAdapterState> _state;
};

// A Glulx story's adapter, which can send hyperlinks as well.
class FakeGlulxAdapter : public FakeAdapter, public HyperlinkSender {
public:
    FakeGlulxAdapter(std::shared_ptr<FakeAdapterState> state, const AdapterCallbacks& callbacks)
        : FakeAdapter(state, callbacks), _links(std::move(state)) {}
    void activate_hyperlink(int window, int value) override {
        if (!_links->link_failure.empty()) throw StateError(_links->link_failure);
        _links->links.emplace_back(window, value);
    }

private:
    std::shared_ptr<FakeAdapterState> _links;
};

// The game screen's controls as far as the session can change them.
struct RecordingView : GameScreenView {
    std::string output;
    std::string status;
    std::string input;
    bool shown = true;
    int focused = 0;
    std::vector<InputPresentation> presentations;
    std::vector<std::vector<std::string>> choices;
    std::vector<std::string> statuses;  // every text the status line was given

    void append_output(const std::string& text) override { output += text; }
    void set_status(const std::string& text) override {
        status = text;
        statuses.push_back(text);
    }
    std::string input_text() override { return input; }
    void set_input_text(const std::string& text) override { input = text; }
    bool input_shown() override { return shown; }
    void present_input(const InputPresentation& presentation) override {
        if (presentation.clear) input.clear();
        presentations.push_back(presentation);
        if (presentation.focus) ++focused;
    }
    void focus_input() override { ++focused; }
    void show_choices(const std::vector<std::string>& rows) override {
        choices.push_back(rows);
        selection = rows.empty() ? std::nullopt : std::optional<int>(0);
    }
    std::optional<int> selection;
    std::optional<int> selected_choice() override { return selection; }
};

// The window's content as the session changes it: which screen is on show.
struct RecordingWindow : SessionWindow {
    GameSession* session = nullptr;
    std::vector<std::string> shown;
    std::unique_ptr<RecordingView> view;

    void show_game_screen(const std::string& status_text) override {
        shown.push_back("game");
        view = std::make_unique<RecordingView>();
        view->status = status_text;
    }
    void show_home_screen() override {
        shown.push_back("home");
        view.reset();
        session->home_screen_shown();
    }
    GameScreenView* game_screen() override { return view.get(); }
};

// Factories for every adapter kind that make fake adapters and keep their states.
struct FakeEngines {
    std::vector<std::shared_ptr<FakeAdapterState>> made;
    bool fail_start = false;
    bool fail_stop = false;

    AdapterFactories factories() {
        AdapterFactory make = [this](const std::filesystem::path&, const AdapterCallbacks& callbacks) {
            auto state = std::make_shared<FakeAdapterState>();
            state->fail_start = fail_start;
            state->fail_stop = fail_stop;
            made.push_back(state);
            return std::make_unique<FakeAdapter>(state, callbacks);
        };
        AdapterFactory make_glulx = [this](const std::filesystem::path&, const AdapterCallbacks& callbacks) {
            auto state = std::make_shared<FakeAdapterState>();
            state->fail_start = fail_start;
            state->fail_stop = fail_stop;
            made.push_back(state);
            return std::make_unique<FakeGlulxAdapter>(state, callbacks);
        };
        return AdapterFactories{make, make, make_glulx};
    }
    FakeAdapterState& last() { return *made.back(); }
};

}  // namespace quill::testing_support
