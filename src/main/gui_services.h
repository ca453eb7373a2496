#pragma once
// The toolkit's side of what the game session and the main window ask of the
// GUI: the thread hand-over, one-shot timers and the modal questions.
#include <memory>
#include <mutex>

#include "services/gui_thread.h"
#include "services/prompter.h"
#include "services/timers.h"

class wxEvtHandler;
class wxWindow;

namespace quill {

// Posts to one event handler (the main window) for as long as it lives;
// the window detaches it while it is being destroyed, and work posted after
// that is dropped. Work still queued on the window dies with it unrun.
class WxGuiThread final : public GuiThread {
public:
    explicit WxGuiThread(wxEvtHandler* target);
    void post(std::function<void()> work) override;
    void detach();

private:
    std::mutex _lock;
    wxEvtHandler* _target;
};

class WxTimers final : public Timers {
public:
    std::unique_ptr<OneShotTimer> start_once(int milliseconds, std::function<void()> fire) override;
};

// The player's message boxes, file choosers and dialogs, parented to one window.
class WxPrompter final : public Prompter {
public:
    explicit WxPrompter(wxWindow* parent) : _parent(parent) {}

    bool ask_yes_no(const std::string& text, const std::string& caption) override;
    void message(const std::string& text, const std::string& caption, MessageKind kind) override;
    std::optional<std::filesystem::path> choose_file_to_open(const std::string& message,
                                                             const std::string& wildcard) override;
    std::optional<int> choose(const std::string& title, const std::vector<std::string>& items,
                              const std::optional<std::string>& value) override;
    std::optional<std::string> text_entry(const std::string& message, const std::string& title,
                                          const std::string& value, bool multiline) override;
    void show_text(const std::string& title, const std::string& text) override;

    std::optional<std::filesystem::path> choose_file_to_save(const std::string& message,
                                                             const std::filesystem::path& folder,
                                                             const std::string& name,
                                                             const std::string& wildcard) override;
    std::optional<SearchOptions> search_options() override;
    std::optional<std::filesystem::path> choose_game_file(const std::string& message,
                                                          const std::filesystem::path& folder,
                                                          const std::string& wildcard, bool existing) override;

private:
    wxWindow* _parent;
};

}  // namespace quill
