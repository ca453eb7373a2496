/*
 * Tests speech output against three servers on unix sockets: one that runs in a thread of the
 * test, a Python script that records what it hears, and the installed speech-dispatcher. All tests
 * but the last open an output on a server's socket and hand it texts; where they check what
 * arrived, they wait on the server's record, because speak does not wait for a text to get there.
 * The server in the thread can fall silent or be destroyed in mid-session, to show that the caller
 * is not held up. Servers are declared before the output, so the output goes first unless a test
 * ends one of them earlier.
 */
#include "platform/speech_output.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/process.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace quill::platform {
namespace {

// A speech server on a unix socket that answers what the client library asks
// until it has taken `answered_texts` texts, and from then on reads but never
// answers, as a server does whose sound device will not open.
class FakeServer {
public:
    // Binding and listening are done before the thread starts, so a client may connect as soon as
    // the constructor returns; it waits in the queue until serve accepts it. The thread starts
    // last, when the members it uses are ready.
    explicit FakeServer(std::size_t answered_texts) : _answered_texts(answered_texts) {
        path = (_folder.path() / "speechd.sock").string();
        _listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(_listener, 4) != 0)
            throw std::runtime_error("the test's speech server could not listen");
        _thread = std::thread([this] { serve(); });
    }

    // Shutting down a socket wakes the call blocked on it: the listener frees accept, the client
    // frees read. Without that, join could wait for ever.
    ~FakeServer() {
        ::shutdown(_listener, SHUT_RDWR);
        ::close(_listener);
        {
            // serve closes the client and sets it to -1 under this lock, so a descriptor already
            // closed, and perhaps reused, is not shut down here.
            std::lock_guard lock(_mutex);
            if (_client >= 0) ::shutdown(_client, SHUT_RDWR);
        }
        _thread.join();
    }

    // Waits until `count` entries are heard: "speak TEXT" or "cancel".
    std::vector<std::string> heard(std::size_t count) {
        // There is no time limit, so a text that never arrives hangs the test. The result is a
        // copy of the whole record and can hold more than count entries.
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _heard.size() >= count; });
        return _heard;
    }

    std::string path;

private:
    // Takes one client and handles its lines until the connection ends. While the server still
    // answers, a line outside a text gets a reply at once; lines inside a text are gathered
    // without one until a lone dot ends it.
    void serve() {
        int client = ::accept(_listener, nullptr, nullptr);
        if (client < 0) return;
        {
            std::lock_guard lock(_mutex);
            _client = client;
        }
        std::string buffer;
        bool in_text = false;
        std::string text;
        char chunk[512];
        for (;;) {
            ssize_t n = ::read(client, chunk, sizeof(chunk));
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t end;
            // A read can end in the middle of a line or bring several. Complete lines are taken
            // off the front, and a tail such as "SPE" stays in the buffer for the next read to
            // finish.
            while ((end = buffer.find("\r\n")) != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                std::string reply = "200 OK\r\n";
                if (in_text) {
                    if (line != ".") {
                        text += line;
                        continue;
                    }
                    in_text = false;
                    record("speak " + text);
                    text.clear();
                    // A hyphen after the code marks a line with more to follow and a space marks
                    // the last, so the client reads both lines as one reply.
                    reply = "225-1\r\n225 OK MESSAGE QUEUED\r\n";
                    // The count before this text is compared, so with _answered_texts at 1 the
                    // first text (0) is answered, and the second (1) is recorded but gets no
                    // reply, nor does anything after it.
                    if (_texts++ == _answered_texts) _silent = true;
                } else if (line.rfind("SPEAK", 0) == 0 || line.rfind("speak", 0) == 0) {
                    in_text = true;
                    reply = "230 OK RECEIVING DATA\r\n";
                } else if (line.rfind("CANCEL", 0) == 0) {
                    record("cancel");
                    reply = "210 OK CANCELED\r\n";
                }
                if (!_silent) (void)!::write(client, reply.data(), reply.size());
            }
        }
        std::lock_guard lock(_mutex);
        _client = -1;
        ::close(client);
    }

    void record(std::string entry) {
        std::lock_guard lock(_mutex);
        _heard.push_back(std::move(entry));
        _changed.notify_all();
    }

    std::size_t _answered_texts;
    // The count and _silent are used by the serving thread alone and need no lock; _heard and
    // _client are shared and do.
    std::size_t _texts = 0;
    bool _silent = false;
    testing_support::TempDir _folder;
    int _listener = -1;
    int _client = -1;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _heard;
};

TEST(SpeechOutput, TextsReachTheServerInOrderAndAnInterruptCancelsFirst) {
    FakeServer server(100);
    auto output = open_speech_output("unix_socket:" + server.path);
    ASSERT_NE(output, nullptr);
    output->speak("You have come to the old house at last.", false);
    output->speak("You stand in a draughty entrance hall.", false);
    EXPECT_EQ(server.heard(2), (std::vector<std::string>{"speak You have come to the old house at last.",
                                                         "speak You stand in a draughty entrance hall."}));
    // Silencing sends the cancel alone; an interrupting text follows its cancel.
    output->speak("", true);
    // Waiting for the first cancel keeps the two interrupts apart, so that the number of cancels
    // does not depend on how queued requests are treated.
    server.heard(3);
    output->speak("Taken.", true);
    auto heard = server.heard(5);
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 2, heard.end()),
              (std::vector<std::string>{"cancel", "cancel", "speak Taken."}));
}

TEST(SpeechOutput, AServerThatStopsAnsweringHoldsUpNeitherSpeakingNorTheEnd) {
    // The first text is answered and the second is not, so once both are heard the client is left
    // with an outstanding reply.
    FakeServer server(1);
    auto output = open_speech_output("unix_socket:" + server.path);
    ASSERT_NE(output, nullptr);
    output->speak("first", false);
    output->speak("second", false);
    server.heard(2);
    // The client library now waits for a reply that never comes; the caller
    // does not.
    for (int i = 0; i < 100; ++i) output->speak("more " + std::to_string(i), i % 10 == 0);
    output.reset();
}

TEST(SpeechOutput, AServerThatGoesAwayLeavesTheProgramMuteAndRunning) {
    auto server = std::make_unique<FakeServer>(100);
    auto output = open_speech_output("unix_socket:" + server->path);
    ASSERT_NE(output, nullptr);
    output->speak("first", false);
    server->heard(1);
    server.reset();
    output->speak("second", false);
    output->speak("third", true);
    output.reset();
}

// The speech check's own stand-in server, and the texts it has heard.
class SpeechCheckServer {
public:
    SpeechCheckServer()
        : socket((_folder.path() / "speechd.sock").string()),
          _record(_folder.path() / "heard.jsonl"),
          _server(std::vector<std::string>{"/usr/bin/python3", std::string(QUILL_SOURCE_DIR) + "/tests/tools/speech_server.py",
                                           socket, _record.string()}) {
        // Waits up to 5 seconds (500 times 10 ms) for the socket to appear. Running out is not an
        // error here; the test asserts that the socket exists.
        for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SpeechCheckServer() { _server.terminate(); }

    // Reads the record afresh at each call. A line counts once its newline is there, so one still
    // being written is left for the next call instead of failing to parse.
    std::vector<std::string> spoken() const {
        std::vector<std::string> texts;
        std::optional<std::string> bytes = read_file_bytes(_record);
        if (!bytes) return texts;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes->find('\n', start)) != std::string::npos; start = end + 1) {
            nlohmann::json entry = nlohmann::json::parse(bytes->substr(start, end - start));
            if (entry["event"] == "speak") texts.push_back(entry["text"]);
        }
        return texts;
    }

private:
    // The members are made in the order declared: the folder first, then the paths in it, then the
    // process that is given them. Moving _server up would use the paths before they are set.
    testing_support::TempDir _folder;

public:
    const std::string socket;

private:
    std::filesystem::path _record;
    Process _server;
};

TEST(SpeechOutput, ALongReplyReachesTheSpeechChecksServerWholeAndInOrder) {
    SpeechCheckServer server;
    ASSERT_TRUE(std::filesystem::exists(server.socket)) << "the speech check's server did not start";
    auto output = open_speech_output("unix_socket:" + server.socket);
    ASSERT_NE(output, nullptr);
    // Handed over far faster than any server takes them.
    std::vector<std::string> reply;
    for (int line = 1; line <= 150; ++line) reply.push_back("Line " + std::to_string(line) + " of the reply.");
    for (const std::string& text : reply) output->speak(text, false);
    std::vector<std::string> heard;
    for (int i = 0; i < 1000 && heard.size() < reply.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        heard = server.spoken();
    }
    EXPECT_EQ(heard, reply);
    // An interrupt still cuts off what waits.
    output->speak("Taken.", true);
    for (int i = 0; i < 500 && server.spoken().size() < reply.size() + 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.spoken().back(), "Taken.");
}

// Debian's real speech server, whose output module writes each text it has
// really spoken, after a moment's speech, as a line of its record.
class RecordingSpeechServer {
public:
    RecordingSpeechServer()
        : socket((_folder.path() / "speechd.sock").string()),
          _server(std::vector<std::string>{"/usr/bin/python3",
                                           std::string(QUILL_SOURCE_DIR) + "/tests/tools/recording_speech_dispatcher.py",
                                           _folder.path().string()}) {
        for (int i = 0; i < 1000 && !std::filesystem::exists(socket) && !_server.poll(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~RecordingSpeechServer() { _server.terminate(); }

    std::vector<std::string> spoken() const {
        std::vector<std::string> lines;
        std::optional<std::string> bytes = read_file_bytes(_folder.path() / "heard.txt");
        if (!bytes) return lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes->find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(bytes->substr(start, end - start));
        return lines;
    }
    // Waits until `done` holds of what has been spoken, at most 60 seconds.
    template <typename Done>
    std::vector<std::string> spoken_once(Done done) const {
        // On a timeout this returns what there is, with done still false, so callers check the
        // result themselves.
        std::vector<std::string> heard = spoken();
        for (int i = 0; i < 3000 && !done(heard); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            heard = spoken();
        }
        return heard;
    }

private:
    testing_support::TempDir _folder;

public:
    const std::string socket;

private:
    Process _server;
};

TEST(SpeechOutput, TheRealServerSpeaksEveryTextOnceInOrderAndAnInterruptCutsOffWhatWaits) {
    if (!std::filesystem::exists("/usr/bin/speech-dispatcher")) GTEST_SKIP() << "speech-dispatcher is not installed";
    RecordingSpeechServer server;
    ASSERT_TRUE(std::filesystem::exists(server.socket)) << "the speech server did not start";
    auto output = open_speech_output("unix_socket:" + server.socket);
    ASSERT_NE(output, nullptr);
    // Handed over far faster than the server says them: each waits its turn.
    std::vector<std::string> reply;
    for (int line = 1; line <= 40; ++line) reply.push_back("Line " + std::to_string(line) + " of the reply.");
    for (const std::string& text : reply) output->speak(text, false);
    EXPECT_EQ(server.spoken_once([&](const auto& heard) { return heard.size() >= reply.size(); }), reply);

    // An interrupting text while a long reply is being said: what was not
    // said yet is never said, and the interrupting text is.
    for (int line = 1; line <= 150; ++line) output->speak("More " + std::to_string(line) + ".", false);
    // Three of the new lines must be spoken first, making 43 in all, so that the interrupt falls
    // inside the long reply and not before it.
    server.spoken_once([&](const auto& heard) { return heard.size() >= reply.size() + 3; });
    output->speak("Taken.", true);
    std::vector<std::string> heard =
        server.spoken_once([](const auto& heard) { return !heard.empty() && heard.back() == "Taken."; });
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "Taken.");
    // Leaves out the 40 lines of the first reply and the closing "Taken.". With 46 lines spoken,
    // for example, 5 remain, and they must be More 1 to More 5 with no gap.
    const std::vector<std::string> after(heard.begin() + static_cast<std::ptrdiff_t>(reply.size()), heard.end() - 1);
    ASSERT_GE(after.size(), 3u);
    EXPECT_LT(after.size(), 150u) << "the reply was said to its end";
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], "More " + std::to_string(i + 1) + ".");
}

TEST(SpeechOutput, AnAddressThatIsNotAUnixSocketRunsMute) {
    EXPECT_EQ(open_speech_output("inet_socket:127.0.0.1:6560"), nullptr);
}

}  // namespace
}  // namespace quill::platform
