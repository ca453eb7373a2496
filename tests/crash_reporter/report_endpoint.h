#pragma once
// A crash-report endpoint on the loopback address that keeps the last report
// posted to it and answers with the status it was given.
#include <atomic>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/http_server.h"

namespace quill::testing_support {

struct Endpoint {
    LocalServer local;
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::string content_type;
    std::string body;

    explicit Endpoint(int status = 200) {
        local.server().Post("/logerrors.php", [this, status](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                content_type = req.get_header_value("Content-Type");
                body = req.body;
            }
            ++requests;
            res.status = status;
            res.set_content("thanks", "text/plain");
        });
        local.start();
    }
    std::string url() const { return local.url("/logerrors.php"); }
    nlohmann::ordered_json last() {
        std::lock_guard lock(mutex);
        return nlohmann::ordered_json::parse(body);
    }
};

}  // namespace quill::testing_support
