#pragma once
// The network half of the update check, free of the toolkit: the address of
// the version file, reading its reply, and the check worker with the state it
// shares with the window that polls it.
//
// The worker is detached and may outlive everything the GUI side owns, so it
// touches nothing but its own copies and the `CheckState` it co-owns.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quill::updator {

// The offered version and the changes text, as the version file gives them.
using UpdatePair = std::pair<std::string, std::string>;

// The maker's web service and how long the check may wait for it.
struct CheckSettings {
    // The service's address; the version file lies under it.
    std::string service;
    std::chrono::milliseconds connect_timeout{5'000};
    std::chrono::milliseconds idle_timeout{15'000};
};

// The service address a build names, when it is one the check may use: only
// an https address, as the reply decides what the user is offered. Nothing
// for an empty or any other setting, which turns the check off.
std::optional<std::string> usable_service_address(std::string_view configured);

// A page of the service ("subscribe.php"), or the version file's path, under
// its address, with exactly one "/" between them.
std::string service_page(const std::string& service, const std::string& path);

// The version file's path under the service address for a product name, each
// part percent-encoded: "files/update%20files/Quillmere%20Version.txt".
std::string version_file_path(const std::string& title);

// The version file's body: the text before the first "/" is the offered
// version, the rest (further slashes and all) the changes; nothing is trimmed.
// Nothing when the body is not UTF-8, holds no "/", or the version is empty or
// holds a control character or one of \ : * ? " < > |.
std::optional<UpdatePair> UpdateCheckReply(std::string_view body);

// What one check has come to, read in one piece.
struct CheckResult {
    enum class Status { running, failed, found };
    Status status = Status::running;
    UpdatePair offer;
};

// Shared by the check worker (which publishes once) and the GUI thread (which
// polls, and may stop caring at any time).
class CheckState {
public:
    // The worker's one result: a pair, or nothing for a failed check.
    void publish(std::optional<UpdatePair> result);
    CheckResult there_is_an_update() const;

    // Asks the worker's transfer to end; its result will not be read.
    void abandon() { _abandoned = true; }
    bool abandoned() const { return _abandoned; }

private:
    mutable std::mutex _mutex;
    bool _finished = false;
    std::optional<UpdatePair> _there_is_an_update;
    std::atomic<bool> _abandoned{false};
};

// The body of the check worker: fetches the version file for `title` and
// publishes the reply, or a failure for anything from a missing connection
// and a passed time limit to a final status outside 200 to 299. Never throws.
void check_thread(const CheckSettings& settings, const std::string& title, const std::shared_ptr<CheckState>& state);

}  // namespace quill::updator
