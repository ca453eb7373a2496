/*
 * Fetches one address into a file on a worker thread and publishes the outcome through atomics
 * that another thread can poll. The thread enters at run, which picks a partial file and hands it
 * to _transfer; that streams the body into it through callbacks, checks the length and renames it
 * to the destination. Failure and cancellation both leave _transfer as exceptions, and run is the
 * one place that turns them into state.
 */
#include "dialogs/download_transfer.h"

#include <charconv>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/threads.h"
#include "util/errors.h"
#include "util/text.h"
#include "services/uuid.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

// The declared length of the body: 0 when the reply names none.
std::uint64_t declared_length(const http::ResponseHead& head, const std::string& uri) {
    // A missing header and a declared 0 both give 0, which the callers' code treats as an unknown
    // length.
    const std::optional<std::string> value = head.header("content-length");
    if (!value) return 0;
    const std::string text = text::strip(*value);
    std::uint64_t length = 0;
    // from_chars stops at the first character that is no digit, so success alone is not enough:
    // "12ab" yields 12 with `end` at the "a". Requiring `end` to be the end of the text rejects
    // it, and a number too large for 64 bits comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw http::NetworkError("The server of " + uri + " declared a length of \"" + *value +
                                 "\", which is not a whole number of bytes.");
    return length;
}

void remove_quietly(const fs::path& path) {
    // The error_code form does not throw, which matters because this is called from the catch
    // blocks of run. A file that does not exist is not an error either.
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

DownloadTransfer::DownloadTransfer(fs::path destination_, std::string uri_, http::Options network)
    : destination(std::move(destination_)), uri(std::move(uri_)), _network(network) {}

void DownloadTransfer::run() {
    // Every transfer writes a partial file of its own, so that two transfers
    // of the same file can never write into one another.
    fs::path partial;
    try {
        partial = destination;
        partial += "." + uuid4().substr(0, 8) + ".part";
        _transfer(partial);
    } catch (const http::TransferCancelled&) {
        remove_quietly(partial);
    } catch (const std::exception& e) {
        remove_quietly(partial);
        // A failure that arrives after a cancel is taken as part of the stopping and is not
        // reported.
        if (!cancelled()) _fail(e.what());
    } catch (...) {
        remove_quietly(partial);
        // Something other than a std::exception carries no text; the dialog then shows its general
        // sentence alone.
        if (!cancelled()) _fail("");
    }
    // Stored last, after any removal of the partial file, so ended() means the worker is done with
    // the disk as well.
    _ended.store(true, std::memory_order_release);
}

void DownloadTransfer::_transfer(const fs::path& partial) {
    const fs::path folder = destination.parent_path();
    // A bare file name has no parent path, and so no folder to create.
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) throw IoError("The folder " + folder.string() + " could not be created (" + ec.message() + ").");
    }

    std::unique_ptr<platform::NewFile> file;
    // The callbacks below capture these locals by reference, so they may be used only while this
    // function runs.
    std::uint64_t declared = 0;
    std::uint64_t received = 0;
    bool encoded = false;
    http::StreamCallbacks callbacks;
    callbacks.on_head = [&](const http::ResponseHead& head) {
        // The length is judged before the file is opened, so a malformed header fails without
        // creating a partial file.
        declared = declared_length(head, uri);
        const std::optional<std::string> encoding = head.header("content-encoding");
        encoded = encoding && text::casefold(text::strip(*encoding)) != "identity";
        file = std::make_unique<platform::NewFile>(partial);
    };
    callbacks.on_data = [&](std::string_view piece) {
        if (cancelled()) throw http::TransferCancelled();
        if (piece.empty()) return;
        file->write(piece);
        received += piece.size();
        // With 1,500 of 6,000 bytes received this stores 25; fractions are dropped, so 999 of
        // 1,000 gives 99. The test also prevents a division by zero, and long double keeps the
        // multiplication by 100 from overflowing.
        if (declared != 0)
            _progress.store(static_cast<int>(static_cast<long double>(received) * 100 / declared),
                            std::memory_order_release);
    };
    callbacks.on_progress = [&](const http::Progress&) { return !cancelled(); };
    http::get_stream(uri, callbacks, _network);
    // Asked before the length check, so that a stopped transfer is not reported as one that was
    // cut short.
    if (cancelled()) throw http::TransferCancelled();
    // A body delivered decoded may differ from the length of its encoded
    // form; a plain one shorter than it was said to be is cut short.
    if (declared != 0 && received < declared && !encoded)
        throw http::NetworkError("The download from " + uri + " was cut short: " + std::to_string(received) +
                                 " of its " + std::to_string(declared) + " bytes arrived.");
    // When on_head was not called there is no file yet; an empty one is made so that the close and
    // the rename have something to work on.
    if (!file) file = std::make_unique<platform::NewFile>(partial);
    // Closed before the rename, since Windows can refuse to rename a file that is still open.
    file->close();
    if (cancelled()) throw http::TransferCancelled();

    std::error_code ec;
    fs::rename(partial, destination, ec);
    if (ec)
        throw IoError("The downloaded file could not be put in place as " + destination.string() + " (" +
                      ec.message() + ").");
    // Stored before _finished, so whoever sees finished() also reads 100 from progress().
    _progress.store(100, std::memory_order_release);
    _finished.store(true, std::memory_order_release);
}

void DownloadTransfer::_fail(const std::string& message) {
    _error = message;
    // Published after the text, so whoever sees FAILED also sees the message.
    _progress.store(FAILED, std::memory_order_release);
}

void start_download_worker(std::shared_ptr<DownloadTransfer> transfer) {
    // The lambda holds its own shared_ptr, so the state outlives the dialog when the worker ends
    // later. Detached because no one joins the thread.
    platform::start_thread("download", [transfer = std::move(transfer)] { transfer->run(); }).detach();
}

}  // namespace quill
