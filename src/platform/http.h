#pragma once
// Every network call of the program goes through this unit, so that what may
// be fetched is decided in one place: http and https only (also where a
// server redirects), server certificates always verified, a limit on the wait
// for a connection and on the silence of a server that stops sending.
//
// The calls block their thread; each makes its own connection, so several
// threads may use them at once.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/errors.h"

namespace quill::http {

// The address could not be used or reached, the transfer timed out or broke
// off, or the server answered with a status from 400 to 599.
class NetworkError : public IoError {
public:
    using IoError::IoError;
};

// The caller's progress callback asked to stop. Not a failure of the network:
// callers that stop a transfer on purpose usually say nothing about it.
class TransferCancelled : public Error {
public:
    TransferCancelled() : Error("The transfer was cancelled.") {}
};

inline constexpr std::chrono::milliseconds DEFAULT_CONNECT_TIMEOUT{10'000};
inline constexpr std::chrono::seconds DEFAULT_IDLE_TIMEOUT{60};
// Enough for any sane chain of redirects, and an end to a loop.
inline constexpr long MAXIMUM_REDIRECTS = 30;

struct Options {
    // Longest wait for the connection, the secure handshake included.
    std::chrono::milliseconds connect_timeout = DEFAULT_CONNECT_TIMEOUT;
    // Longest stretch, once connected, in which nothing arrives (before the
    // reply and between pieces of it). Checked about once a second, so a
    // stall is noticed up to a second late; zero means no limit.
    std::chrono::milliseconds idle_timeout = DEFAULT_IDLE_TIMEOUT;
    // The schemes the address may have, and those a redirect may lead to
    // (comma-separated, as libcurl takes them). Only http and https are
    // known here; narrowing to "https" keeps the request encrypted all the
    // way.
    std::string protocols = "http,https";
    std::string redirect_protocols = "http,https";
};

struct Header {
    std::string name;
    std::string value;
};

// The head of the final reply, after every redirect has been followed.
struct ResponseHead {
    long status = 0;
    // The reason phrase of the status line; HTTP/2 replies have none.
    std::string reason;
    // The address that gave the reply.
    std::string url;
    // The reply's own header lines in their order (not those of redirects).
    std::vector<Header> headers;

    // The value of the first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

struct Response : ResponseHead {
    std::string body;
};

struct Progress {
    // Body bytes received so far, as they came over the wire (before decompression).
    std::uint64_t received = 0;
    // What the reply declared it would send; 0 while unknown or when it declares nothing.
    std::uint64_t expected = 0;
};

struct StreamCallbacks {
    // Once, when the final reply's head is in and its status is below 400, before any body.
    std::function<void(const ResponseHead&)> on_head;
    // Each piece of the body as it arrives, decompressed when the server compressed it.
    std::function<void(std::string_view)> on_data;
    // Called many times a second while data flows and about once a second while
    // nothing arrives; returning false stops the transfer with TransferCancelled.
    std::function<bool(const Progress&)> on_progress;
};

// GET with the whole body in memory.
// Throws NetworkError; a reply status from 400 to 599 is one too.
Response get(const std::string& url, const Options& options = {});

// GET that hands the body over in pieces and never holds it whole. A reply
// that ends before the length it declared is a NetworkError, as is every
// failure of get. An exception thrown by a callback stops the transfer and
// comes out of this call unchanged. Returns the head of the reply.
ResponseHead get_stream(const std::string& url, const StreamCallbacks& callbacks, const Options& options = {});

// POST of a JSON document (Content-Type: application/json), whole reply in memory.
Response post_json(const std::string& url, const nlohmann::ordered_json& body, const Options& options = {});

}  // namespace quill::http
