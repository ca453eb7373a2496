/*
 * Fetches web addresses and posts JSON through a libcurl that is loaded at run time. Each request
 * builds one Transfer: its constructor checks the address and sets the options, perform() runs it,
 * and libcurl calls back into the object with header lines, body pieces and progress. The
 * callbacks run inside C code, so they throw nothing of the caller's: they note an exception, a
 * cancellation, a time-out or an error status in the object and tell libcurl to stop, and
 * perform() turns the note into an exception afterwards. The caller sees the head once, before any
 * of the body. get() and post_json() gather the body in memory, while get_stream() hands it on
 * piece by piece.
 */
#include "platform/http.h"

#include <exception>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "platform/shared_library.h"

namespace quill::http {

namespace {

// libcurl, loaded at the first transfer: it and the libraries it brings
// (for every protocol and way of signing in it knows) would otherwise be
// loaded at every start. Every call into it goes through here.
// The members drop the "curl_" of the functions' names: the library's
// header makes some of those names macros.
#define QUILL_CURL_FUNCTION(member, name) decltype(&::name) member = library.function<decltype(::name)>(#name)
// `library` must stay the first member: members are initialised in the order they are declared,
// and each function pointer after it is looked up in the library it loaded.
struct Curl {
    platform::SharedLibrary library{"libcurl.so.4", "fetching from the network"};
    QUILL_CURL_FUNCTION(global_init, curl_global_init);
    QUILL_CURL_FUNCTION(easy_init, curl_easy_init);
    QUILL_CURL_FUNCTION(easy_setopt, curl_easy_setopt);
    QUILL_CURL_FUNCTION(easy_perform, curl_easy_perform);
    QUILL_CURL_FUNCTION(easy_getinfo, curl_easy_getinfo);
    QUILL_CURL_FUNCTION(easy_cleanup, curl_easy_cleanup);
    QUILL_CURL_FUNCTION(easy_strerror, curl_easy_strerror);
    QUILL_CURL_FUNCTION(slist_append, curl_slist_append);
    QUILL_CURL_FUNCTION(slist_free_all, curl_slist_free_all);
    QUILL_CURL_FUNCTION(url, curl_url);
    QUILL_CURL_FUNCTION(url_set, curl_url_set);
    QUILL_CURL_FUNCTION(url_get, curl_url_get);
    QUILL_CURL_FUNCTION(url_cleanup, curl_url_cleanup);
    QUILL_CURL_FUNCTION(free, curl_free);
};
#undef QUILL_CURL_FUNCTION

// Loaded by the first call, once; a failed load is tried again by the next.
const Curl& curl() {
    // A static whose initialiser throws stays uninitialised, which is why the next call tries
    // again. The loader's IoError is passed on as a NetworkError, the type the other failures here
    // have, so callers need no separate case for a missing library.
    try {
        static const Curl loaded;
        return loaded;
    } catch (const IoError& error) {
        throw NetworkError(error.what());
    }
}

// libcurl wants its global set-up done before its other functions are used. When the function
// inside throws, call_once leaves the flag unset, so a later transfer tries again.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw NetworkError("The network library could not be started.");
    });
}

// The three deleters call libcurl through curl() because its functions exist here only as
// looked-up pointers. A unique_ptr runs its deleter only for a pointer that is not null, and such
// a pointer came from the library, so it is already loaded by then.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl().easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl().url_cleanup(url); }
};

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the same characters and lives no longer than they do. It also takes
// the line ending off the header lines libcurl hands over.
std::string_view trim_ascii(std::string_view s) {
    while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only A to Z, whatever the locale; every other byte must match exactly. That suits header
// names and schemes, which are ASCII.
bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool is_error_status(long status) { return status >= 400 && status <= 599; }

std::string status_message(const ResponseHead& head, const std::string& url) {
    std::string text = "The server answered " + std::to_string(head.status);
    if (!head.reason.empty()) text += " " + head.reason;
    return text + " for " + url + ".";
}

// Whole seconds are told as seconds: 30000 gives "30 seconds", 1000 gives "1 second", and 1500
// stays "1500 milliseconds".
std::string duration_text(std::chrono::milliseconds ms) {
    auto count = ms.count();
    if (count % 1000 == 0) {
        auto seconds = count / 1000;
        return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    }
    return std::to_string(count) + " milliseconds";
}

// A clause in brackets with libcurl's own account, which names ports and
// system errors that our sentence leaves out.
std::string detail(CURLcode code, const char* errbuf) {
    // The transfer empties the buffer before it starts, so a first byte of zero means libcurl
    // wrote no account of its own and the general text for the code is used. Full stops at the end
    // are cut because the sentence around the clause ends with one.
    std::string_view text = errbuf[0] ? std::string_view(errbuf) : std::string_view(curl().easy_strerror(code));
    text = trim_ascii(text);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return text.empty() ? std::string() : " (" + std::string(text) + ")";
}

// Blank entries are dropped: "http, ,https" gives "http" and "https". Without a comma the whole
// rest is the last entry, and an empty list gives no schemes.
std::vector<std::string> scheme_list(std::string_view list) {
    std::vector<std::string> schemes;
    while (!list.empty()) {
        auto comma = list.find(',');
        std::string_view item = trim_ascii(list.substr(0, comma));
        if (!item.empty()) schemes.emplace_back(item);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return schemes;
}

// "http and https", "https": the schemes in a sentence.
std::string scheme_phrase(const std::vector<std::string>& schemes) {
    std::string text;
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        // Three schemes are joined as "a, b and c": only the last one gets the "and".
        if (i > 0) text += i + 1 == schemes.size() ? " and " : ", ";
        text += schemes[i];
    }
    return text.empty() ? std::string("no") : text;
}

// How the address fails the list: "neither" of two, "not one" of one, "none of them" of more.
std::string refusal_word(std::size_t count) { return count == 2 ? "neither" : count == 1 ? "not one" : "none of them"; }

// "neither http nor https", "not https": what a redirect led to.
std::string none_of(const std::vector<std::string>& schemes) {
    if (schemes.size() == 2) return "neither " + schemes[0] + " nor " + schemes[1];
    std::string text;
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        if (i > 0) text += i + 1 == schemes.size() ? " or " : ", ";
        text += schemes[i];
    }
    return text.empty() ? std::string("allowed") : "not " + text;
}

// Refuses, before any connection, what libcurl would also refuse but explain
// less clearly.
void check_address(const std::string& url, const Options& options) {
    if (trim_ascii(url).empty()) throw NetworkError("No web address was given.");
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl().url());
    if (!parsed) throw std::bad_alloc();
    // The flag lets the parser accept schemes libcurl does not know, so that such an address
    // reaches the clearer message about schemes below. An address without any scheme fails here,
    // since no flag allows one to be assumed.
    if (curl().url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        throw NetworkError("The address " + url + " is not a valid web address.");
    char* scheme = nullptr;
    if (curl().url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        throw NetworkError("The address " + url + " is not a valid web address.");
    // Copied so that the original can go back at once; libcurl allocated it, so libcurl's own
    // function must free it.
    std::string s(scheme);
    curl().free(scheme);
    const std::vector<std::string> allowed = scheme_list(options.protocols);
    // A scheme must be in the caller's list and also be http or https. The list can therefore
    // narrow the choice but not widen it: "ftp,https" still admits only https.
    bool known = false;
    for (const std::string& scheme : allowed)
        if (equals_ascii_nocase(s, scheme) && (equals_ascii_nocase(s, "http") || equals_ascii_nocase(s, "https")))
            known = true;
    if (!known)
        throw NetworkError("Only " + scheme_phrase(allowed) + " addresses can be fetched, and " + url + " is " +
                           refusal_word(allowed.size()) + ".");
}

using Clock = std::chrono::steady_clock;

// One request, good for a single perform(): the flags are never reset and the head is moved out at
// the end. libcurl is given the addresses of the object and of its error buffer, so it must stay
// where it was built until the transfer is over.
class Transfer {
public:
    Transfer(const std::string& url, const StreamCallbacks& callbacks, const Options& options)
        : _url(url), _callbacks(callbacks), _options(options) {
        // Global set-up comes first because check_address() already uses libcurl's address parser.
        // Both come before the handle is made, so a refused address costs no connection.
        global_init();
        check_address(url, options);
        _easy.reset(curl().easy_init());
        if (!_easy) throw NetworkError("The network library could not be started.");
        _errbuf[0] = '\0';
        CURL* e = _easy.get();
        curl().easy_setopt(e, CURLOPT_URL, url.c_str());
        curl().easy_setopt(e, CURLOPT_ERRORBUFFER, _errbuf);
        // Addresses come from downloaded catalogues: neither they nor a
        // redirect may lead to a local file or any other scheme libcurl
        // happens to know. Callers may narrow the schemes further.
        curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, options.protocols.c_str());
        curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, options.redirect_protocols.c_str());
        curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(e, CURLOPT_MAXREDIRS, MAXIMUM_REDIRECTS);
        curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 is the value that makes libcurl compare the names in the certificate with the host;
        // checking the certificate's chain alone would accept a valid certificate of some other
        // host.
        curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Worker threads call this: time-outs must not rely on signals.
        curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
        // Every encoding libcurl can decode; bodies reach the caller decoded.
        curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::header_callback);
        curl().easy_setopt(e, CURLOPT_HEADERDATA, this);
        curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write_callback);
        curl().easy_setopt(e, CURLOPT_WRITEDATA, this);
        // libcurl calls the progress function only when this is switched to 0. The idle time-out
        // lives in that function, so it is needed even when the caller gave no on_progress.
        curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::progress_callback);
        curl().easy_setopt(e, CURLOPT_XFERINFODATA, this);
    }

    // For options that only some requests need, set between construction and perform(), as
    // post_json() does.
    CURL* easy() { return _easy.get(); }

    ResponseHead perform() {
        CURLcode code = curl().easy_perform(_easy.get());
        // The notes left by the callbacks are read before libcurl's code. A callback that stopped
        // the transfer shows up there only as a write error or an abort, and describe() would turn
        // that into a general sentence that hides the real cause.
        if (_failure) std::rethrow_exception(_failure);
        if (_cancelled) throw TransferCancelled();
        if (_idle_timed_out)
            throw NetworkError("The server of " + _url + " sent nothing for " + duration_text(_options.idle_timeout) +
                               ", so the transfer was stopped.");
        if (_status_failed) throw NetworkError(status_message(_head, _url));
        if (code != CURLE_OK) throw NetworkError(describe(code));
        // A reply without body never reached the write callback.
        long status = 0;
        curl().easy_getinfo(_easy.get(), CURLINFO_RESPONSE_CODE, &status);
        _head.status = status;
        if (is_error_status(status)) throw NetworkError(status_message(_head, _url));
        // A successful reply with an empty body: the caller still gets its head, here instead of
        // in the write callback. deliver_head() notes an exception from on_head instead of
        // throwing it, so it has to be looked for afterwards.
        if (!_head_delivered) {
            deliver_head();
            if (_failure) std::rethrow_exception(_failure);
        }
        return std::move(_head);
    }

private:
    static std::size_t header_callback(char* data, std::size_t size, std::size_t count, void* self_ptr) {
        auto* self = static_cast<Transfer*>(self_ptr);
        self->_last_activity = Clock::now();
        std::string_view line = trim_ascii(std::string_view(data, size * count));
        // Every reply of a redirect chain (and any interim 100 reply) starts
        // with its status line: only the last one's headers are kept.
        if (line.substr(0, 5) == "HTTP/") {
            // "HTTP/1.1 404 Not Found" leaves "404 Not Found" after the first space and "Not
            // Found" after the second. "HTTP/2 200" has no second space, so its reason stays empty
            // and status_message() gives the number alone.
            self->_head.headers.clear();
            self->_head.reason.clear();
            auto first_space = line.find(' ');
            if (first_space != std::string_view::npos) {
                auto rest = line.substr(first_space + 1);
                auto second_space = rest.find(' ');
                if (second_space != std::string_view::npos)
                    self->_head.reason = std::string(trim_ascii(rest.substr(second_space + 1)));
            }
        } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            self->_head.headers.push_back(
                {std::string(trim_ascii(line.substr(0, colon))), std::string(trim_ascii(line.substr(colon + 1)))});
        }
        // The full size must be returned even for lines that were skipped; libcurl takes any other
        // number for a failure and ends the transfer.
        return size * count;
    }

    static std::size_t write_callback(char* data, std::size_t size, std::size_t count, void* self_ptr) {
        // Any result other than the number of bytes offered makes libcurl stop, so returning 0 is
        // how this function breaks off after noting why. The first piece triggers the check of the
        // status and the delivery of the head, which is what puts on_head before on_data.
        auto* self = static_cast<Transfer*>(self_ptr);
        std::size_t total = size * count;
        self->_last_activity = Clock::now();
        if (!self->_head_delivered) {
            long status = 0;
            curl().easy_getinfo(self->_easy.get(), CURLINFO_RESPONSE_CODE, &status);
            self->_head.status = status;
            // The body of an error reply is not the caller's data.
            if (is_error_status(status)) {
                self->_status_failed = true;
                return 0;
            }
            self->deliver_head();
            if (self->_failure) return 0;
        }
        // Without an on_data the body is still read to its end and dropped. The view passed on
        // below points into libcurl's buffer and holds only during the call.
        if (total == 0 || !self->_callbacks.on_data) return total;
        try {
            self->_callbacks.on_data(std::string_view(data, total));
        } catch (...) {
            self->_failure = std::current_exception();
            return 0;
        }
        return total;
    }

    static int progress_callback(void* self_ptr, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* self = static_cast<Transfer*>(self_ptr);
        // Asked before the caller's function, so that the time-out also works without one. libcurl
        // calls here about once a second even while nothing moves, which is what lets a silence be
        // noticed at all. A result other than 0 stops the transfer.
        if (self->idle_too_long(ulnow)) {
            self->_idle_timed_out = true;
            return 1;
        }
        if (!self->_callbacks.on_progress) return 0;
        try {
            Progress p;
            p.received = dlnow > 0 ? static_cast<std::uint64_t>(dlnow) : 0;
            // libcurl gives 0 while it does not know the size, so an `expected` of 0 means unknown
            // and must not be divided by.
            p.expected = dltotal > 0 ? static_cast<std::uint64_t>(dltotal) : 0;
            if (!self->_callbacks.on_progress(p)) {
                self->_cancelled = true;
                return 1;
            }
        } catch (...) {
            self->_failure = std::current_exception();
            return 1;
        }
        return 0;
    }

    // libcurl's own low-speed limit averages over several seconds, so a
    // server that sent a little and then fell silent would be given more
    // than the limit; here the clock restarts at every byte that arrives.
    bool idle_too_long(curl_off_t uploaded) {
        // A limit of zero or less switches the idle check off.
        if (_options.idle_timeout.count() <= 0) return false;
        curl_off_t pretransfer = 0;
        curl().easy_getinfo(_easy.get(), CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        // Until the connection stands, the connect time-out is in charge.
        if (pretransfer == 0) return false;
        const auto now = Clock::now();
        // The first call after the connection stands starts the clock, and each change in the
        // bytes sent restarts it, so a long upload does not count as silence. With a limit of 30
        // seconds, an upload that last moved at second 10 and a header that came at second 12, a
        // call at second 41 lets the transfer go on and one at second 42 stops it.
        if (!_connected || uploaded != _uploaded) {
            _connected = true;
            _uploaded = uploaded;
            if (_last_activity < now) _last_activity = now;
            return false;
        }
        return now - _last_activity >= _options.idle_timeout;
    }

    void deliver_head() {
        // Set before the caller's function runs, so the head is handed over at most once even when
        // on_head throws. `_head.status` must be filled in before this is called.
        _head_delivered = true;
        char* effective = nullptr;
        curl().easy_getinfo(_easy.get(), CURLINFO_EFFECTIVE_URL, &effective);
        // The address that answered in the end, after any redirects; the one asked for when
        // libcurl names none.
        _head.url = effective ? effective : _url;
        if (!_callbacks.on_head) return;
        try {
            _callbacks.on_head(_head);
        } catch (...) {
            _failure = std::current_exception();
        }
    }

    std::string describe(CURLcode code) const {
        // Either empty or a clause with its own leading space and brackets, so the sentences below
        // can append it directly.
        const std::string more = detail(code, _errbuf);
        long redirects = 0;
        curl().easy_getinfo(_easy.get(), CURLINFO_REDIRECT_COUNT, &redirects);
        switch (code) {
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
                return "The server of " + _url + " could not be found" + more + ".";
            case CURLE_COULDNT_CONNECT:
                return "The server of " + _url + " could not be reached" + more + ".";
            case CURLE_OPERATION_TIMEDOUT: {
                // libcurl has one code for both time-outs. A time of 0 here means the transfer
                // never got as far as its request, so the connect time-out ran out; otherwise the
                // server went silent.
                curl_off_t pretransfer = 0;
                curl().easy_getinfo(_easy.get(), CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
                if (pretransfer == 0)
                    return "No connection to the server of " + _url + " could be made within " +
                           duration_text(_options.connect_timeout) + ".";
                return "The server of " + _url + " sent nothing for " + duration_text(_options.idle_timeout) +
                       ", so the transfer was stopped.";
            }
            case CURLE_PARTIAL_FILE:
                return "The connection to " + _url + " ended before the whole reply had arrived" + more + ".";
            case CURLE_GOT_NOTHING:
                return "The server of " + _url + " closed the connection without an answer.";
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
                return "The connection to " + _url + " broke off" + more + ".";
            case CURLE_TOO_MANY_REDIRECTS:
                return "The address " + _url + " redirects too often (more than " +
                       std::to_string(MAXIMUM_REDIRECTS) + " times).";
            case CURLE_UNSUPPORTED_PROTOCOL:
                // The same code covers the address itself and the target of a redirect. A redirect
                // already followed, or a recorded status in the 300s (302 / 100 is 3), points to
                // the target, which is held against the separate list for redirects.
                if (redirects > 0 || _head.status / 100 == 3)
                    return "The address " + _url + " redirects to an address that is " +
                           none_of(scheme_list(_options.redirect_protocols)) + ", which is not followed.";
                return "Only " + scheme_phrase(scheme_list(_options.protocols)) + " addresses can be fetched, and " +
                       _url + " is " + refusal_word(scheme_list(_options.protocols).size()) + ".";
            case CURLE_PEER_FAILED_VERIFICATION:
                return "The certificate of the server of " + _url + " could not be verified, so nothing was fetched" +
                       more + ".";
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CIPHER:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_ISSUER_ERROR:
                return "No secure connection to the server of " + _url + " could be made" + more + ".";
            case CURLE_BAD_CONTENT_ENCODING:
                return "The reply from " + _url + " could not be decompressed" + more + ".";
            case CURLE_OUT_OF_MEMORY:
                // Thrown as what it is, so that a lack of memory is not reported as trouble with
                // the network.
                throw std::bad_alloc();
            default:
                return "The address " + _url + " could not be fetched" + more + ".";
        }
    }

    std::string _url;
    // Only a reference: the callbacks must outlive the transfer. In the functions below they are
    // the caller's argument or a local declared before it.
    const StreamCallbacks& _callbacks;
    Options _options;
    std::unique_ptr<CURL, EasyDeleter> _easy;
    char _errbuf[CURL_ERROR_SIZE];
    ResponseHead _head;
    bool _head_delivered = false;
    bool _status_failed = false;
    bool _cancelled = false;
    bool _idle_timed_out = false;
    // Whether idle_too_long() has started its clock; `_uploaded` is the count of sent bytes it saw
    // last.
    bool _connected = false;
    curl_off_t _uploaded = 0;
    Clock::time_point _last_activity{};
    // What one of the caller's functions threw, held while libcurl returns through its own C
    // frames, and thrown again by perform().
    std::exception_ptr _failure;
};

}  // namespace

// The first match in order of arrival wins; of a header sent several times, the others are found
// only in `headers`.
std::optional<std::string> ResponseHead::header(std::string_view name) const {
    for (const Header& h : headers)
        if (equals_ascii_nocase(h.name, name)) return h.value;
    return std::nullopt;
}

ResponseHead get_stream(const std::string& url, const StreamCallbacks& callbacks, const Options& options) {
    // The callbacks run on the calling thread, and the call returns only when the transfer has
    // ended.
    Transfer transfer(url, callbacks, options);
    return transfer.perform();
}

Response get(const std::string& url, const Options& options) {
    Response response;
    StreamCallbacks callbacks;
    callbacks.on_data = [&](std::string_view piece) { response.body.append(piece); };
    Transfer transfer(url, callbacks, options);
    // Assigns only the head's part of the response, so the body that on_data gathered during
    // perform() stays. When perform() throws, a partly received body is discarded with the
    // response.
    static_cast<ResponseHead&>(response) = transfer.perform();
    return response;
}

Response post_json(const std::string& url, const nlohmann::ordered_json& body, const Options& options) {
    Response response;
    StreamCallbacks callbacks;
    callbacks.on_data = [&](std::string_view piece) { response.body.append(piece); };
    Transfer transfer(url, callbacks, options);
    // ASCII escapes keep the document readable to any server, whatever it
    // assumes about the character set.
    const std::string text = body.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto append = [&](const char* line) {
        // Appending returns the start of the list, which from the second line on is the pointer
        // `headers` already holds. It is released before the reset, since resetting to the same
        // pointer would free the list in use. On failure the old list is untouched and still
        // owned.
        curl_slist* grown = curl().slist_append(headers.get(), line);
        if (!grown) throw std::bad_alloc();
        headers.release();
        headers.reset(grown);
    };
    // Takes the place of the form type that libcurl would otherwise declare for a posted body.
    append("Content-Type: application/json");
    // No waiting for a "100 Continue" that some servers never send.
    append("Expect:");
    CURL* e = transfer.easy();
    // libcurl copies neither the header list nor the text, so both must live until perform()
    // returns.
    curl().easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text.size()));
    // Setting this also turns the request into a POST.
    curl().easy_setopt(e, CURLOPT_POSTFIELDS, text.c_str());
    static_cast<ResponseHead&>(response) = transfer.perform();
    return response;
}

}  // namespace quill::http
