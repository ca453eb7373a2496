#include "platform/speech_output.h"

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include <libspeechd.h>

#include "platform/shared_library.h"
#include "util/errors.h"

namespace quill::platform {
namespace {

// The client library, loaded when the speech connection is made, which the
// player does once its first window shows.
#define QUILL_SPEECHD_FUNCTION(member, name) decltype(&::name) member = library.function<decltype(::name)>(#name)
struct Speechd {
    SharedLibrary library{"libspeechd.so.2", "speaking through the desktop's speech service"};
    QUILL_SPEECHD_FUNCTION(open2, spd_open2);
    QUILL_SPEECHD_FUNCTION(say, spd_say);
    QUILL_SPEECHD_FUNCTION(cancel, spd_cancel);
    QUILL_SPEECHD_FUNCTION(close, spd_close);
};
#undef QUILL_SPEECHD_FUNCTION

// Null where the library cannot be loaded: the program then runs mute, as it
// does when the server cannot be reached. A later connection tries again.
const Speechd* speechd() {
    try {
        static const Speechd loaded;
        return &loaded;
    } catch (const IoError&) {
        return nullptr;
    }
}

// The calls into the client library wait for the server's replies, and a
// server that cannot open its sound device may stop answering. So they are
// made on a thread of their own: speaking only hands the text over.
struct Channel {
    struct Request {
        std::string text;
        bool interrupt;
    };

    Channel(const Speechd& library, SPDConnection* connection) : library(library), connection(connection) {}

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return closing || !pending.empty(); });
            if (pending.empty()) break;
            Request request = std::move(pending.front());
            pending.pop_front();
            lock.unlock();
            if (request.interrupt) library.cancel(connection);
            // Priority "message" queues every text after the one before it;
            // "text" would cancel a text of its own kind that waits or is
            // being spoken, so that only the last of a reply is heard.
            if (!request.text.empty()) library.say(connection, SPD_MESSAGE, request.text.c_str());
            lock.lock();
        }
        lock.unlock();
        library.close(connection);
        lock.lock();
        closed = true;
        done.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Request> pending;
    bool closing = false;
    bool closed = false;
    const Speechd& library;
    SPDConnection* connection;
};

class SpeechDispatcherOutput final : public SpeechOutput {
public:
    SpeechDispatcherOutput(const Speechd& library, SPDConnection* connection)
        : _channel(std::make_shared<Channel>(library, connection)) {
        std::thread([channel = _channel] { channel->run(); }).detach();
    }

    ~SpeechDispatcherOutput() override {
        std::unique_lock lock(_channel->mutex);
        _channel->closing = true;
        _channel->wake.notify_all();
        // Texts still waiting are spoken before the connection closes, but a
        // server that does not answer must not hold up the program's end.
        _channel->done.wait_for(lock, std::chrono::seconds(1), [this] { return _channel->closed; });
    }

    void speak(const std::string& text, bool interrupt) override {
        std::lock_guard lock(_channel->mutex);
        auto& pending = _channel->pending;
        // Cutting off speech in progress also cuts off speech not yet sent.
        // Nothing else is ever dropped: a long reply is heard whole, however
        // far the server falls behind; only the user cuts it short.
        if (interrupt) pending.clear();
        pending.push_back({text, interrupt});
        _channel->wake.notify_one();
    }

private:
    std::shared_ptr<Channel> _channel;
};

// The client library writes to the server's socket without guarding against
// SIGPIPE: a server that goes away must leave the program mute, not end it.
void ignore_sigpipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr);
    });
}

}  // namespace

std::shared_ptr<SpeechOutput> open_speech_output(const std::optional<std::string>& address) {
    const Speechd* library = speechd();
    if (!library) return nullptr;
    ignore_sigpipe();
    char* error = nullptr;
    SPDConnection* connection = nullptr;
    if (address) {
        const std::string prefix = "unix_socket:";
        if (address->rfind(prefix, 0) != 0) return nullptr;
        std::string socket = address->substr(prefix.size());
        SPDConnectionAddress explicit_address{};
        explicit_address.method = SPD_METHOD_UNIX_SOCKET;
        explicit_address.unix_socket_name = socket.data();
        connection = library->open2("quillmere", "main", nullptr, SPD_MODE_SINGLE, &explicit_address, 0, &error);
    } else {
        connection = library->open2("quillmere", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    }
    std::free(error);
    if (!connection) return nullptr;
    return std::make_shared<SpeechDispatcherOutput>(*library, connection);
}

}  // namespace quill::platform
