/*
 * Exercises DownloadTransfer without any window, against a local HTTP server whose replies are
 * held back or cut short. Some tests hand the transfer to a worker thread through
 * start_download_worker and poll its state; others call run() directly and check the outcome as
 * soon as it returns. Throughout, the destination must keep its old content, or stay absent, until
 * the whole body has arrived, and no partial file may remain. SteppedBody lets the test decide
 * when the server sends the next piece, which makes intermediate progress values observable.
 */
#include "dialogs/download_transfer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/http_server.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing_support::LocalServer;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Lists one level only and by name, so a folder called "story.z5" looks the same as a file of that
// name.
std::set<std::string> folder_listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

template <typename Done>
bool wait_until(Done done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A body sent in steps; each step waits until the test lets it go.
class SteppedBody {
public:
    // The number is a level, not a count: allow(3) opens steps 1, 2 and 3 together. It is stored
    // under the lock so that a waiter cannot miss the change between testing its condition and
    // going to sleep.
    void allow(int step) {
        {
            std::lock_guard lock(_mutex);
            _allowed = step;
        }
        _cv.notify_all();
    }
    bool wait_for(int step) {
        std::unique_lock lock(_mutex);
        // A step allowed before the wait starts passes at once. The 10 second limit gives false
        // instead of leaving a server thread stuck when a test has bailed out early.
        return _cv.wait_for(lock, 10s, [&] { return _allowed >= step; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    // Zero holds back every step, as the tests number theirs from 1.
    int _allowed = 0;
};

TEST(DownloadTransfer, PublishesProgressPerPieceAndFinishesOnlyWithTheFileInPlace) {
    TempDir dir;
    // What the server's handlers use outlives the server and its threads.
    SteppedBody steps;
    // Pieces of 300, 300 and 400 bytes out of 1000 put progress at 30, 60 and 100.
    const std::string body = std::string(300, 'a') + std::string(300, 'b') + std::string(400, 'c');
    LocalServer server;
    server.server().Get("/story.z5", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The offset tells which piece is due: 0 and 300 send 300
                                     // bytes after steps 1 and 2, and 600 sends the last 400 after
                                     // step 3.
                                     const size_t size = offset < 600 ? 300 : 400;
                                     if (!steps.wait_for(offset == 0 ? 1 : offset == 300 ? 2 : 3)) return false;
                                     return sink.write(body.data() + offset, size);
                                 });
    });
    server.start();
    const fs::path destination = dir / "new folder" / "story.z5";
    // Shared ownership lets the test go on reading the transfer while the worker uses it.
    auto transfer = std::make_shared<DownloadTransfer>(destination, server.url("/story.z5"));
    start_download_worker(transfer);

    std::vector<int> seen;
    for (int step = 1; step <= 2; ++step) {
        steps.allow(step);
        const int expected = step * 30;
        // The next piece is still locked, so progress cannot run past the expected value between
        // two polls.
        ASSERT_TRUE(wait_until([&] { return transfer->progress() == expected; })) << transfer->progress();
        seen.push_back(transfer->progress());
        EXPECT_FALSE(transfer->finished());
        // Checked at 30 and again at 60 percent: nothing may appear under the final name while the
        // body is incomplete.
        EXPECT_FALSE(fs::exists(destination));
    }
    steps.allow(3);
    ASSERT_TRUE(wait_until([&] { return transfer->finished(); }));
    seen.push_back(transfer->progress());
    EXPECT_EQ(seen, (std::vector<int>{30, 60, 100}));
    EXPECT_EQ(read_file(destination), body);
    EXPECT_EQ(folder_listing(destination.parent_path()), (std::set<std::string>{"story.z5"}));
    // Waited for separately, so the test does not assume that the worker has ended the moment
    // finished() holds.
    EXPECT_TRUE(wait_until([&] { return transfer->ended(); }));
}

TEST(DownloadTransfer, WithoutADeclaredLengthProgressStaysAtZeroUntilTheEnd) {
    TempDir dir;
    SteppedBody steps;
    LocalServer server;
    server.server().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        // A chunked reply carries no Content-Length, so there is no total to work out a percentage
        // from.
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("first half ", 11);
            if (!steps.wait_for(1)) return false;
            sink.write("second half", 11);
            // Marks the end of the chunked body; with no declared length, the client has no other
            // sign that the reply is complete.
            sink.done();
            return true;
        });
    });
    server.start();
    const fs::path destination = dir / "story.z5";
    // An existing file makes it visible when the replacement happens: it must survive the first
    // half and be gone at the end.
    write_file(destination, "the old file");
    auto transfer = std::make_shared<DownloadTransfer>(destination, server.url("/chunked"));
    start_download_worker(transfer);
    // A fixed pause, because the expected outcome is that nothing changes and there is no
    // condition to wait for. It gives the first half time to arrive.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(transfer->progress(), 0);
    EXPECT_EQ(read_file(destination), "the old file");
    steps.allow(1);
    ASSERT_TRUE(wait_until([&] { return transfer->finished(); }));
    EXPECT_EQ(transfer->progress(), 100);
    EXPECT_EQ(read_file(destination), "first half second half");
}

TEST(DownloadTransfer, AFailureLeavesTheDestinationAsItWasAndNoPartialFile) {
    LocalServer server;
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    server.server().Get("/short", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(std::string(300, 'x').data(), 300);
            return false;
        });
    });
    server.server().Get("/length", [](const httplib::Request&, httplib::Response& res) {
        // A length that is not a number must be reported as such, hence the header's name in the
        // expected message.
        res.set_header("Content-Length", "lots");
        res.set_content("abc", "application/octet-stream");
    });
    server.start();
    // The rows cover an error status, a body cut off at 300 of 1000 bytes, a malformed length, a
    // server that cannot be reached and an empty address. The unreachable one relies on nothing
    // listening there.
    struct Case {
        std::string uri;
        const char* message;
    } cases[] = {
        {server.url("/missing"), "404"},
        {server.url("/short"), "ended before the whole reply"},
        {server.url("/length"), "Content-Length"},
        {"http://127.0.0.1:1/nothing", "could not be reached"},
        {"", "No web address"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path destination = dir / "story.z5";
        write_file(destination, "the old file");
        DownloadTransfer transfer(destination, c.uri);
        // Runs on the test's own thread, so the result can be checked straight away without
        // waiting.
        transfer.run();
        EXPECT_EQ(transfer.progress(), DownloadTransfer::FAILED) << c.uri;
        EXPECT_FALSE(transfer.finished()) << c.uri;
        EXPECT_THAT(transfer.error(), HasSubstr(c.message)) << c.uri;
        EXPECT_EQ(read_file(destination), "the old file") << c.uri;
        EXPECT_EQ(folder_listing(dir.path()), (std::set<std::string>{"story.z5"})) << c.uri;
    }
}

TEST(DownloadTransfer, ADestinationThatCannotBeReplacedIsAFailure) {
    TempDir dir;
    LocalServer server;
    server.server().Get("/story.z5", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("zcode", "application/octet-stream");
    });
    server.start();
    // A folder with something in it stands where the file should go. A file cannot be renamed over
    // it, so the download itself succeeds and the last step fails.
    fs::create_directories(dir / "story.z5" / "inside");
    DownloadTransfer transfer(dir / "story.z5", server.url("/story.z5"));
    transfer.run();
    EXPECT_EQ(transfer.progress(), DownloadTransfer::FAILED);
    EXPECT_THAT(transfer.error(), HasSubstr("could not be put in place"));
    // The one entry is the blocking folder itself; a leftover partial file would show up as a
    // second name.
    EXPECT_EQ(folder_listing(dir.path()), (std::set<std::string>{"story.z5"}));
}

TEST(DownloadTransfer, CancellingStopsTheTransferAndRemovesItsPartialFile) {
    TempDir dir;
    SteppedBody steps;
    // Atomic because the handlers that count requests run on the server's threads.
    std::atomic<int> requests{0};
    LocalServer server;
    server.server().Get("/story.z5", [&](const httplib::Request&, httplib::Response& res) {
        const int request = ++requests;
        // The request number is captured by value: it is local to the handler, and the provider is
        // called after the handler has returned.
        res.set_content_provider(1000, "application/octet-stream",
                                 [&, request](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The letter tells whose bytes ended up in the file: A for
                                     // the cancelled transfer, B for the second.
                                     const char fill = request == 1 ? 'A' : 'B';
                                     if (offset == 0) return sink.write(std::string(500, fill).data(), 500);
                                     // The first transfer stalls until the test ends it.
                                     if (request == 1 && !steps.wait_for(1)) return false;
                                     return sink.write(std::string(500, fill).data(), 500);
                                 });
    });
    server.start();
    const fs::path destination = dir / "story.z5";
    auto first = std::make_shared<DownloadTransfer>(destination, server.url("/story.z5"));
    start_download_worker(first);
    ASSERT_TRUE(wait_until([&] { return first->progress() == 50; }));
    first->cancel();

    // The same file asked for again while the first worker may still be about.
    auto second = std::make_shared<DownloadTransfer>(destination, server.url("/story.z5"));
    // Runs to completion while the first transfer may still be cleaning up, so a partial file
    // shared between the two would spoil this result.
    second->run();
    EXPECT_TRUE(second->finished());

    // Waited for before the step is allowed, so that the cancel, and not the arrival of the
    // remaining bytes, is what ends the first transfer.
    ASSERT_TRUE(wait_until([&] { return first->ended(); }));
    steps.allow(1);
    EXPECT_FALSE(first->finished());
    // Cancelling is not a failure: progress stays at the last value published, 50, and does not
    // turn into FAILED.
    EXPECT_EQ(first->progress(), 50);
    // A thousand B's show that the first transfer neither wrote into the finished file nor removed
    // it on its way out.
    EXPECT_EQ(read_file(destination), std::string(1000, 'B'));
    EXPECT_EQ(folder_listing(dir.path()), (std::set<std::string>{"story.z5"}));
}

}  // namespace
}  // namespace quill
