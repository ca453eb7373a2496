#pragma once
// The desktop's folders and default handlers.
#include <filesystem>
#include <string>

namespace quill::platform {

// The running program file, absolute, links resolved.
std::filesystem::path program_file();

// The user's home folder (from the account when HOME is not set).
std::filesystem::path home_folder();
// The user's documents and downloads folders as the desktop names them
// (XDG user directories), else "Documents" and "Downloads" in the home folder.
std::filesystem::path documents_folder();
std::filesystem::path downloads_folder();

// The operating system in one line: its name, release, version and machine,
// as the kernel reports them ("Linux 6.1.0-18-amd64 #1 SMP … x86_64").
std::string system_identification();
// The processor architecture as the kernel names it ("x86_64", "aarch64").
std::string machine_name();

// Opens a file, folder or web address with its default handler, without
// waiting for it. Throws quill::Error when no handler can be started.
void open_with_default_handler(const std::string& target);

}  // namespace quill::platform
