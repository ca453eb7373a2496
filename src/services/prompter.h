#pragma once
// The player's modal questions and boxes behind a plain interface, so that
// every unit that asks or tells the user can be tested with a scripted one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/history.h"

namespace quill {

enum class MessageKind { INFORMATION, WARNING, FAILURE, QUESTION };

// The modal questions and boxes of the player, each returning a plain value;
// every one has the main window as parent and is gone when the call returns.
// Tests give a scripted one, so that no real box waits for an answer.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Yes and No buttons with the question icon; true only for Yes.
    virtual bool ask_yes_no(const std::string& text, const std::string& caption) = 0;
    // Yes and No buttons with the kind's icon, Yes or No as the default
    // button; true only for Yes.
    virtual bool ask(const std::string& text, const std::string& caption, MessageKind icon, bool no_is_default) = 0;
    // An OK box with the kind's icon.
    virtual void message(const std::string& text, const std::string& caption, MessageKind kind) = 0;
    // A file-open dialog for an existing file; `message` is also its name.
    // Nothing when the user cancels.
    virtual std::optional<std::filesystem::path> choose_file_to_open(const std::string& message,
                                                                     const std::string& wildcard) = 0;
    // The list chooser: the 0-based index of the chosen item, or nothing.
    // `value` is the item to start on (the first when it matches none).
    virtual std::optional<int> choose(const std::string& title, const std::vector<std::string>& items,
                                      const std::optional<std::string>& value) = 0;
    // The named text entry: the text as typed (possibly empty) after OK,
    // nothing after Cancel.
    virtual std::optional<std::string> text_entry(const std::string& message, const std::string& title,
                                                  const std::string& value = "", bool multiline = false) = 0;
    // The read-only text viewer, shown modally.
    virtual void show_text(const std::string& title, const std::string& text) = 0;

    // ---- Saving a file and searching the transcript

    // A file-save dialog named `message`, starting in `folder` with the file
    // name `name`, that asks before an existing file is replaced. Nothing
    // when the user cancels.
    virtual std::optional<std::filesystem::path> choose_file_to_save(const std::string& message,
                                                                     const std::filesystem::path& folder,
                                                                     const std::string& name,
                                                                     const std::string& wildcard) = 0;
    // The transcript search dialog: what it was asked after OK, nothing
    // after Cancel.
    virtual std::optional<SearchOptions> search_options() = 0;

    // ---- A file an interpreter asks for

    // A file dialog named `message`, starting in `folder` with no file name:
    // an open dialog for an existing file when `existing`, else a save
    // dialog that asks before an existing file is replaced. Nothing when
    // the user cancels.
    virtual std::optional<std::filesystem::path> choose_game_file(const std::string& message,
                                                                  const std::filesystem::path& folder,
                                                                  const std::string& wildcard, bool existing) = 0;
};

}  // namespace quill
