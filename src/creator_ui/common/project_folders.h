#pragma once
// The rules every creator's project folder keeps: which names may make a
// project folder, that a project is never made in a folder holding anything,
// and how a project's files are written so that a failed write never loses
// the new text. Every message is a sentence for the user that names the file
// or folder concerned. The caller's thread.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/regex.h"

namespace quill::creator_ui {

// One of the nine characters that Windows refuses in a folder name:
// < > : " / \ | ? *  (control characters are not among them).
extern const Regex INVALID_FILENAME;

// The name without surrounding white space. Throws ValueError "Enter a project
// name." when nothing is left, a sentence saying that "." and ".." are
// every folder's own, and for a name holding INVALID_FILENAME characters
// one that names each of them ("The project name cannot hold "/" in a
// folder name; choose another name.").
std::string validate_project_name(std::string_view name);

// The texts quoted and joined as choices: "a"; "a" or "b"; "a", "b" or "c".
std::string quoted_alternatives(const std::vector<std::string>& items);

// Throws AlreadyExistsError "A non-empty folder already exists at FOLDER"
// when the folder holds any entry, hidden ones included; a missing or empty
// folder passes. IoError when an existing one cannot be listed.
void refuse_non_empty_folder(const std::filesystem::path& folder);

// Writes bytes whole to path, replacing what is there in place; IoError
// naming the file.
void write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Writes bytes to the ".part" sibling of target, which then replaces the
// target in one rename. After a failure the ".part" file stays where it is,
// and the IoError says so: it may hold the only copy of the new text.
void write_through_part(const std::filesystem::path& target, std::string_view bytes);

}  // namespace quill::creator_ui
