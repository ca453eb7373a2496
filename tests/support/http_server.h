#pragma once
// A cpp-httplib server on 127.0.0.1, at a port the system picks, running on
// its own thread while a test lasts. Routes are added before start().
//
// Handlers that must stall (to show time-outs and cancelling) call
// wait_for_release(); the destructor releases them first, so that the
// server's threads can be joined at once.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace quill::testing_support {

class LocalServer {
public:
    LocalServer() : _server(std::make_unique<httplib::Server>()) {}
    explicit LocalServer(std::unique_ptr<httplib::Server> server) : _server(std::move(server)) {}
    ~LocalServer() {
        release();
        if (_thread.joinable()) {
            _server->stop();
            _thread.join();
        }
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& server() { return *_server; }

    void start() {
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0) throw std::runtime_error("no port for the test server");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        for (int i = 0; i < 500 && !_server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    int port() const { return _port; }
    std::string url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Blocks a handler until the test releases it (or at most `limit`).
    void wait_for_release(std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(_mutex);
        _released_cv.wait_for(lock, limit, [this] { return _released; });
    }
    void release() {
        {
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _released_cv.notify_all();
    }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _released_cv;
    bool _released = false;
};

// An HTTPS server whose certificate is self-signed, made afresh for the test:
// no client that verifies certificates may accept it.
inline std::unique_ptr<httplib::Server> self_signed_https_server() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("no test certificate");
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    auto server = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return server;
}

}  // namespace quill::testing_support
