#pragma once
// The player's modal questions and boxes on the toolkit, parented to one
// window. Kept apart from the main window's services so that the creator's
// windows can ask through it as well.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/prompter.h"

class wxWindow;

namespace quill {

// The player's message boxes, file choosers and dialogs, parented to one window.
class WxPrompter final : public Prompter {
public:
    explicit WxPrompter(wxWindow* parent) : _parent(parent) {}

    bool ask_yes_no(const std::string& text, const std::string& caption) override;
    bool ask(const std::string& text, const std::string& caption, MessageKind icon, bool no_is_default) override;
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
