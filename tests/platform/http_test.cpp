/*
 * Runs the HTTP client against a server on the same machine and checks what a caller gets: the
 * reply, the order of callbacks, or the exact sentence of an error. Most tests register handlers
 * on a LocalServer, start it, and only then ask it for an address to fetch. The handlers run on
 * the server's own threads, and error_of turns a network error into text, so that a message can be
 * compared with its address in place.
 */
#include "platform/http.h"

#include <atomic>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/http_server.h"

namespace quill {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing_support::LocalServer;

// Cuts the idle limit to 1 second so that a stalled transfer fails soon. The expected message
// names this limit, so the two have to change together.
http::Options quick_idle() {
    http::Options options;
    options.idle_timeout = std::chrono::seconds(1);
    return options;
}

// A call that succeeds gives a fixed text that matches no expected message, so a missing error
// fails the comparison. Exceptions of other types pass through and fail the test.
std::string error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const http::NetworkError& e) {
        return e.what();
    }
    return "(no network error)";
}

TEST(Http, FollowsRedirectsAndKeepsOnlyTheFinalReplysHeaders) {
    LocalServer local;
    local.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Hop", "first");
        res.set_redirect("/new");
    });
    local.server().Get("/new", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "yes");
        res.set_content("{\"games\": []}", "application/json");
    });
    local.start();

    http::Response r = http::get(local.url("/old"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, "OK");
    EXPECT_EQ(r.body, "{\"games\": []}");
    EXPECT_EQ(r.url, local.url("/new"));
    // Asked for in lower case although the server sent X-Final, since header names do not depend
    // on case. The two lookups below find nothing because both headers came with the redirect.
    EXPECT_EQ(r.header("x-final"), "yes");
    EXPECT_EQ(r.header("X-Hop"), std::nullopt);
    EXPECT_EQ(r.header("Location"), std::nullopt);
}

TEST(Http, DeliversACompressedReplyDecoded) {
    // One repeated letter shrinks well under compression. The body is declared before the server,
    // so it outlives the handler that refers to it.
    const std::string body(100'000, 'a');
    LocalServer local;
    local.server().Get("/big.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    local.start();

    http::Response r = http::get(local.url("/big.json"));
    // Without this check the test would also pass on a reply that was sent uncompressed, and prove
    // nothing about decoding.
    EXPECT_TRUE(r.header("Content-Encoding").has_value()) << "the test server was expected to compress";
    EXPECT_EQ(r.body, body);
}

struct StatusCase {
    int status;
    // Only the start of the sentence, with its closing space; the test adds the address and a full
    // stop.
    const char* message;
};

class HttpErrorStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(HttpErrorStatus, IsANetworkErrorAndItsBodyIsNotData) {
    const StatusCase& c = GetParam();
    LocalServer local;
    local.server().Get("/x", [&](const httplib::Request&, httplib::Response& res) {
        res.status = c.status;
        res.set_content("error page", "text/plain");
    });
    local.start();
    const std::string url = local.url("/x");

    EXPECT_EQ(error_of([&] { http::get(url); }), std::string(c.message) + url + ".");

    bool saw_head = false;
    std::string data;
    http::StreamCallbacks callbacks;
    // Neither callback may run for an error status, or a caller that saves what it receives would
    // store the error page as if it were the file.
    callbacks.on_head = [&](const http::ResponseHead&) { saw_head = true; };
    callbacks.on_data = [&](std::string_view piece) { data += piece; };
    EXPECT_EQ(error_of([&] { http::get_stream(url, callbacks); }), std::string(c.message) + url + ".");
    EXPECT_FALSE(saw_head);
    EXPECT_EQ(data, "");
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpErrorStatus,
                         ::testing::Values(StatusCase{404, "The server answered 404 Not Found for "},
                                           StatusCase{410, "The server answered 410 Gone for "},
                                           StatusCase{500, "The server answered 500 Internal Server Error for "},
                                           StatusCase{503, "The server answered 503 Service Unavailable for "}));

TEST(Http, ARedirectBeyondHttpIsRefused) {
    LocalServer local;
    for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "smb://127.0.0.1/share"}) {
        local.server().Get("/to/" + std::string(target).substr(0, 3),
                           [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
    }
    local.start();
    for (const char* prefix : {"fil", "ftp", "smb"}) {
        const std::string url = local.url(std::string("/to/") + prefix);
        EXPECT_EQ(error_of([&] { http::get(url); }),
                  "The address " + url + " redirects to an address that is neither http nor https, which is not followed.")
            << prefix;
    }
}

TEST(Http, NarrowedSchemesRefuseTheRestBeforeConnectingAndOnRedirect) {
    LocalServer local;
    // Counts requests that arrive at /plain. It is atomic because the handler adds to it on a
    // server thread while the test reads it.
    std::atomic<int> reached{0};
    local.server().Get("/plain", [&](const httplib::Request&, httplib::Response&) { ++reached; });
    local.server().Get("/hop", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(local.url("/plain")); });
    local.start();
    http::Options https_only;
    https_only.protocols = "https";
    https_only.redirect_protocols = "https";
    const std::string plain = local.url("/plain");
    EXPECT_EQ(error_of([&] { http::get(plain, https_only); }),
              "Only https addresses can be fetched, and " + plain + " is not one.");
    EXPECT_EQ(reached, 0);

    // The first request may now use http, but a redirect still may not. The hop is therefore
    // fetched and its target refused, and the count stays at 0.
    http::Options http_here = https_only;
    http_here.protocols = "http";
    const std::string hop = local.url("/hop");
    EXPECT_EQ(error_of([&] { http::get(hop, http_here); }),
              "The address " + hop + " redirects to an address that is not https, which is not followed.");
    EXPECT_EQ(reached, 0);
}

TEST(Http, RefusesAddressesThatAreNotHttpBeforeConnecting) {
    // The scheme is judged without regard to case, but the message repeats the address as it was
    // given. Blanks alone count as no address, and a path without a scheme is an invalid address,
    // not a refused scheme.
    struct Case {
        std::string url;
        std::string message;
    } cases[] = {
        {"file:///etc/passwd", "Only http and https addresses can be fetched, and file:///etc/passwd is neither."},
        {"FTP://example.org/game.z5", "Only http and https addresses can be fetched, and FTP://example.org/game.z5 is neither."},
        {"", "No web address was given."},
        {"   ", "No web address was given."},
        {"games/curses.z5", "The address games/curses.z5 is not a valid web address."},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of([&] { http::get(c.url); }), c.message) << c.url;
}

TEST(Http, ANameThatCannotBeReachedIsANetworkError) {
    int port = 0;
    {
        // The server is started only to obtain a port and is gone at the end of the block, so
        // nothing of this test listens there when the request is made.
        LocalServer gone;
        gone.start();
        port = gone.port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    EXPECT_THAT(error_of([&] { http::get(url); }), StartsWith("The server of " + url + " could not be reached ("));
}

TEST(Http, AServerThatStallsHitsTheIdleTimeOut) {
    LocalServer local;
    // Silent before the reply, and silent in the middle of the body.
    local.server().Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
        local.wait_for_release();
        res.set_content("late", "text/plain");
    });
    local.server().Get("/half", [&](const httplib::Request&, httplib::Response& res) {
        // The reply declares 1000 bytes. The provider is called first with offset 0 and sends 300,
        // then with offset 300, where it waits and leaves the connection open but silent.
        res.set_content_provider(1000, "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) return sink.write(std::string(300, 'x').data(), 300);
                                     local.wait_for_release();
                                     return false;
                                 });
    });
    local.start();

    for (const char* path : {"/silent", "/half"}) {
        const std::string url = local.url(path);
        std::string received;
        http::StreamCallbacks callbacks;
        callbacks.on_data = [&](std::string_view piece) { received += piece; };
        EXPECT_EQ(error_of([&] { http::get_stream(url, callbacks, quick_idle()); }),
                  "The server of " + url + " sent nothing for 1 second, so the transfer was stopped.");
        // The 300 bytes that came before the stall have already been handed over; the error does
        // not take them back.
        EXPECT_EQ(received.size(), std::string(path) == "/half" ? 300u : 0u) << path;
    }
}

TEST(Http, AReplyShorterThanItsDeclaredLengthIsAFailure) {
    LocalServer local;
    local.server().Get("/short", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     // 300 of the 1000 declared bytes are sent before the
                                     // connection ends, so the client can tell the loss from the
                                     // length alone.
                                     if (offset == 0) return sink.write(std::string(300, 'x').data(), 300);
                                     return false;  // the connection closes here
                                 });
    });
    local.start();
    const std::string url = local.url("/short");

    EXPECT_THAT(error_of([&] { http::get(url); }),
                StartsWith("The connection to " + url + " ended before the whole reply had arrived"));
}

TEST(Http, StreamsTheBodyInPiecesWithItsHeadFirstAndItsProgress) {
    std::string body;
    // The letters repeat every 26 bytes, a cycle that does not divide the 16,384 byte pieces, so a
    // lost or swapped piece shows in the comparison.
    for (int i = 0; i < 200'000; ++i) body += static_cast<char>('a' + i % 26);
    LocalServer local;
    local.server().Get("/game.z8", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(body.data() + offset, std::min<size_t>(length, 16'384));
                                 });
    });
    local.start();

    std::vector<std::string> events;
    std::string received;
    std::uint64_t last_expected = 0;
    http::StreamCallbacks callbacks;
    callbacks.on_head = [&](const http::ResponseHead& head) {
        events.push_back("head " + head.header("Content-Length").value_or("none"));
    };
    callbacks.on_data = [&](std::string_view piece) {
        // Neighbouring pieces are joined into one entry, because their number is not fixed. A head
        // that came late or twice would still add an entry and break the expected pair.
        if (events.empty() || events.back() != "data") events.push_back("data");
        received += piece;
    };
    callbacks.on_progress = [&](const http::Progress& p) {
        // The expected size can be 0 while it is not known, so only other values are kept.
        if (p.expected) last_expected = p.expected;
        return true;
    };
    http::ResponseHead head = http::get_stream(local.url("/game.z8"), callbacks);

    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(events, (std::vector<std::string>{"head " + std::to_string(body.size()), "data"}));
    EXPECT_EQ(received, body);
    EXPECT_EQ(last_expected, body.size());
}

TEST(Http, ProgressCanCancelATransferThatHasStalled) {
    LocalServer local;
    local.server().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) return sink.write("abc", 3);
                                     local.wait_for_release();
                                     return false;
                                 });
    });
    local.start();

    // As a dialog closed by the user would: the flag is set from elsewhere
    // while no data arrives, and the long idle limit never comes into play.
    std::atomic<bool> closed{false};
    http::StreamCallbacks callbacks;
    // The first piece sets the flag, and the server then falls silent. The test can end in a
    // cancellation only if progress is still reported while nothing arrives.
    callbacks.on_data = [&](std::string_view) { closed = true; };
    callbacks.on_progress = [&](const http::Progress&) { return !closed.load(); };
    EXPECT_THROW(http::get_stream(local.url("/stall"), callbacks), http::TransferCancelled);
}

TEST(Http, AnErrorInACallbackStopsTheTransferAndComesOutUnchanged) {
    LocalServer local;
    local.server().Get("/game.z5", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(50'000, 'z'), "application/octet-stream");
    });
    local.start();

    http::StreamCallbacks callbacks;
    callbacks.on_data = [](std::string_view) { throw IoError("The file game.z5.part could not be written."); };
    // NetworkError is caught first, so that it is told apart even where it would also match
    // IoError. The message is compared whole, which shows that nothing was wrapped around it.
    try {
        http::get_stream(local.url("/game.z5"), callbacks);
        FAIL() << "expected the callback's error";
    } catch (const http::NetworkError&) {
        FAIL() << "the callback's error was turned into a network error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "The file game.z5.part could not be written.");
    }
}

TEST(Http, VerifiesTheServersCertificate) {
    // The certificate is signed by itself and by no authority the client knows, so the fetch has
    // to fail before the body is read.
    LocalServer local(testing_support::self_signed_https_server());
    local.server().Get("/x", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("should not be read", "text/plain");
    });
    local.start();
    const std::string url = local.url("/x", "https");

    EXPECT_THAT(error_of([&] { http::get(url); }),
                StartsWith("The certificate of the server of " + url + " could not be verified, so nothing was fetched"));
}

TEST(Http, PostsJsonAndReturnsTheReply) {
    LocalServer local;
    std::string content_type, received, expect;
    local.server().Post("/report", [&](const httplib::Request& req, httplib::Response& res) {
        content_type = req.get_header_value("Content-Type");
        // A header that was not sent reads as an empty string, so the check below shows that no
        // Expect header went out, even with a body of over 5000 bytes.
        expect = req.get_header_value("Expect");
        received = req.body;
        res.set_content("thanks", "text/plain");
    });
    local.start();

    nlohmann::ordered_json report = {{"version", "2.1"}, {"message", "Straße"}, {"trace", std::string(5000, 't')}};
    http::Response r = http::post_json(local.url("/report"), report);
    EXPECT_EQ(r.body, "thanks");
    EXPECT_EQ(content_type, "application/json");
    EXPECT_EQ(expect, "");
    // The start can be compared as text because ordered_json keeps the keys in the order they were
    // added. The ß travels as an escape, which keeps the body plain ASCII, and parsing it gives
    // the letter back.
    EXPECT_THAT(received, StartsWith("{\"version\":\"2.1\",\"message\":\"Stra\\u00dfe\","));
    EXPECT_EQ(nlohmann::ordered_json::parse(received), report);
}

}  // namespace
}  // namespace quill
