#include "platform/speech_output.h"

#include <cstdlib>
#include <mutex>

#include <libspeechd.h>

namespace quill::platform {
namespace {

class SpeechDispatcherOutput final : public SpeechOutput {
public:
    explicit SpeechDispatcherOutput(SPDConnection* connection) : _connection(connection) {}
    ~SpeechDispatcherOutput() override { spd_close(_connection); }

    void speak(const std::string& text, bool interrupt) override {
        std::lock_guard lock(_mutex);
        if (interrupt) spd_cancel(_connection);
        if (!text.empty()) spd_say(_connection, SPD_TEXT, text.c_str());
    }

private:
    std::mutex _mutex;
    SPDConnection* _connection;
};

}  // namespace

std::shared_ptr<SpeechOutput> open_speech_output(const std::optional<std::string>& address) {
    char* error = nullptr;
    SPDConnection* connection = nullptr;
    if (address) {
        const std::string prefix = "unix_socket:";
        if (address->rfind(prefix, 0) != 0) return nullptr;
        std::string socket = address->substr(prefix.size());
        SPDConnectionAddress explicit_address{};
        explicit_address.method = SPD_METHOD_UNIX_SOCKET;
        explicit_address.unix_socket_name = socket.data();
        connection = spd_open2("quillmere", "main", nullptr, SPD_MODE_SINGLE, &explicit_address, 0, &error);
    } else {
        connection = spd_open2("quillmere", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    }
    std::free(error);
    if (!connection) return nullptr;
    return std::make_shared<SpeechDispatcherOutput>(connection);
}

}  // namespace quill::platform
