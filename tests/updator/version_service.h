#pragma once
// A loopback stand-in for the maker's update service: every request is kept
// by its raw target (before any decoding) and answered by the test's handler.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "updator/update_check.h"

namespace quill::testing_support {

// Where the check asks for the version file of "Quillmere".
inline const std::string VERSION_PATH = "/files/update%20files/Quillmere%20Version.txt";

class VersionService {
public:
    explicit VersionService(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : local(std::move(server)) {}

    template <typename Answer>
    void start(Answer answer) {
        local.server().Get(".*", [this, answer](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(_mutex);
                _targets.push_back(req.target);
            }
            answer(req, res);
        });
        local.start();
    }

    // Answers every request with `body` and status 200.
    void start_with(const std::string& body) {
        start([body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
    }

    // The address of the service, with limits short enough for tests.
    updator::CheckSettings settings(const std::string& scheme = "http") const {
        updator::CheckSettings s;
        s.service = local.url("/", scheme);
        s.connect_timeout = std::chrono::milliseconds(2'000);
        s.idle_timeout = std::chrono::milliseconds(1'000);
        return s;
    }

    std::vector<std::string> seen() {
        std::lock_guard lock(_mutex);
        return _targets;
    }

    LocalServer local;

private:
    std::mutex _mutex;
    std::vector<std::string> _targets;
};

}  // namespace quill::testing_support
