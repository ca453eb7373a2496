#pragma once
// One download with progress: the worker that fetches a file and the state
// it shares with the dialog that watches it. The worker writes the state,
// the dialog only reads it (and may ask the worker to stop); the state lives
// until both are done with it, so a worker that ends after its dialog is gone
// writes only here.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/http.h"

namespace quill {

class DownloadTransfer {
public:
    // The progress of a transfer that failed.
    static constexpr int FAILED = -1;

    DownloadTransfer(std::filesystem::path destination, std::string uri, http::Options network = {});

    // Where the finished file is put.
    const std::filesystem::path destination;
    // The address to fetch.
    const std::string uri;

    // The worker's body: fetches uri into a partial file of its own beside
    // destination, which then replaces destination. Every failure becomes the
    // failed state, with the partial file removed and destination untouched.
    // Never throws.
    void run();

    // The percentage received (0 while the reply declares no length; it may
    // reach or pass 100 before the transfer ends), 100 once finished, or FAILED.
    int progress() const { return _progress.load(std::memory_order_acquire); }
    // The file stands complete at destination.
    bool finished() const { return _finished.load(std::memory_order_acquire); }
    // The failure's message. Complete once progress() has given FAILED, and
    // only to be read after that.
    const std::string& error() const { return _error; }

    // Asks the worker to stop: it ends the transfer, removes its partial
    // file and leaves destination as it was. Nothing is reported.
    void cancel() { _cancelled.store(true, std::memory_order_release); }
    bool cancelled() const { return _cancelled.load(std::memory_order_acquire); }
    // The worker has ended, in any of its ways.
    bool ended() const { return _ended.load(std::memory_order_acquire); }

private:
    void _transfer(const std::filesystem::path& partial);
    void _fail(const std::string& message);

    http::Options _network;
    std::atomic<int> _progress{0};
    std::atomic<bool> _finished{false};
    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _ended{false};
    // Written once, before FAILED is published.
    std::string _error;
};

// Runs the transfer on a background thread of its own, which shares the
// state and does not keep the program alive at exit.
void start_download_worker(std::shared_ptr<DownloadTransfer> transfer);

}  // namespace quill
