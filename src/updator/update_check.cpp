#include "updator/update_check.h"

#include <exception>

#include "platform/http.h"
#include "util/text.h"

namespace quill::updator {

namespace {

// A version file is a line and a list of changes; a server that sends more
// than this is not sending one, and is not kept in memory for it.
constexpr std::size_t MAXIMUM_REPLY_BYTES = 1 << 20;

class ReplyTooLong : public std::exception {};

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Every byte but the unreserved ones as %XX: a blank is %20, never "+".
std::string percent_encode(std::string_view part) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : part) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0f];
        }
    }
    return out;
}

bool ascii_starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The characters a file name cannot hold on the systems the program is
// offered for, and control characters (C0, DEL and C1).
bool allowed_in_version(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return false;
    switch (c) {
        case U'\\':
        case U':':
        case U'*':
        case U'?':
        case U'"':
        case U'<':
        case U'>':
        case U'|': return false;
        default: return true;
    }
}

std::optional<UpdatePair> fetch(const CheckSettings& settings, const std::string& title, CheckState& state) {
    std::string body;
    long status = 0;
    http::StreamCallbacks callbacks;
    callbacks.on_head = [&](const http::ResponseHead& head) { status = head.status; };
    callbacks.on_data = [&](std::string_view piece) {
        if (body.size() + piece.size() > MAXIMUM_REPLY_BYTES) throw ReplyTooLong();
        body.append(piece);
    };
    callbacks.on_progress = [&](const http::Progress&) { return !state.abandoned(); };
    http::Options options;
    options.connect_timeout = settings.connect_timeout;
    options.idle_timeout = settings.idle_timeout;
    const http::ResponseHead head =
        http::get_stream(service_page(settings.service, version_file_path(title)), callbacks, options);
    if (head.status != 0) status = head.status;
    // util/http fails only from 400: a redirect that was not followed, or any
    // other answer outside 2xx, is no version file either.
    if (status < 200 || status > 299) return std::nullopt;
    return UpdateCheckReply(body);
}

}  // namespace

std::optional<std::string> usable_service_address(std::string_view configured) {
    if (!ascii_starts_with_nocase(configured, "https://")) return std::nullopt;
    std::string_view rest = configured.substr(8);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return std::nullopt;
    for (unsigned char c : configured)
        if (c <= 0x20 || c >= 0x7f) return std::nullopt;
    return std::string(configured);
}

std::string service_page(const std::string& service, const std::string& path) {
    if (!service.empty() && service.back() == '/') return service + path;
    return service + "/" + path;
}

std::string version_file_path(const std::string& title) {
    return percent_encode("files") + "/" + percent_encode("update files") + "/" + percent_encode(title + " Version.txt");
}

std::optional<UpdatePair> UpdateCheckReply(std::string_view body) {
    if (!text::is_valid_utf8(body)) return std::nullopt;
    const std::size_t slash = body.find('/');
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    std::string_view version = body.substr(0, slash);
    for (char32_t c : text::decode(version))
        if (!allowed_in_version(c)) return std::nullopt;
    return UpdatePair(std::string(version), std::string(body.substr(slash + 1)));
}

void CheckState::publish(std::optional<UpdatePair> result) {
    std::lock_guard lock(_mutex);
    if (_finished) return;
    _finished = true;
    _there_is_an_update = std::move(result);
}

CheckResult CheckState::there_is_an_update() const {
    std::lock_guard lock(_mutex);
    CheckResult result;
    if (!_finished) return result;
    if (!_there_is_an_update) {
        result.status = CheckResult::Status::failed;
        return result;
    }
    result.status = CheckResult::Status::found;
    result.offer = *_there_is_an_update;
    return result;
}

void check_thread(const CheckSettings& settings, const std::string& title, const std::shared_ptr<CheckState>& state) {
    std::optional<UpdatePair> result;
    try {
        result = fetch(settings, title, *state);
    } catch (...) {
        // No connection, a time limit, a refused certificate, a stopped
        // transfer: the user is told nothing of a check that did not work.
        result.reset();
    }
    state->publish(std::move(result));
}

}  // namespace quill::updator
