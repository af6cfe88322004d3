#include "platform/files/HttpReader.h"

// Calls go through the pointers below, never the names, so the header's checking macros are not wanted.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// libcurl and what it links (TLS, Kerberos, LDAP) take about 20 ms to load and set up, paid by every
// start of the game when linked; only a sound streamed from an address needs it, so it is loaded then.
struct Curl {
    bool loaded = false;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_pause) easy_pause = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

template <typename F> bool find(void* library, const char* name, F& into) {
    into = reinterpret_cast<F>(dlsym(library, name));
    return into != nullptr;
}

// Loaded once, by whichever reader comes first; its global set-up is not safe on two threads at once.
const Curl& curl() {
    static Curl c;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
        if (library == nullptr) return;
        // Kept loaded for the rest of the program: transfers may still be ending as it exits.
        c.loaded = find(library, "curl_global_init", c.global_init) &&
                   find(library, "curl_easy_init", c.easy_init) &&
                   find(library, "curl_easy_setopt", c.easy_setopt) &&
                   find(library, "curl_easy_getinfo", c.easy_getinfo) &&
                   find(library, "curl_easy_cleanup", c.easy_cleanup) &&
                   find(library, "curl_easy_strerror", c.easy_strerror) &&
                   find(library, "curl_easy_pause", c.easy_pause) &&
                   find(library, "curl_multi_init", c.multi_init) &&
                   find(library, "curl_multi_add_handle", c.multi_add_handle) &&
                   find(library, "curl_multi_remove_handle", c.multi_remove_handle) &&
                   find(library, "curl_multi_perform", c.multi_perform) &&
                   find(library, "curl_multi_info_read", c.multi_info_read) &&
                   find(library, "curl_multi_poll", c.multi_poll) &&
                   find(library, "curl_multi_wakeup", c.multi_wakeup) &&
                   find(library, "curl_multi_cleanup", c.multi_cleanup) &&
                   c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return c;
}

std::atomic<int> stallOverrideMs{0};

std::mutex releaseHookLock;
std::function<void()>& releaseHook() {
    // Never destroyed: a reader may still be let go on its own thread while the program exits.
    static auto* hook = new std::function<void()>();
    return *hook;
}

// How long one wait for the network lasts before the reader looks at the clock again.
constexpr int kPollMs = 100;

using Clock = std::chrono::steady_clock;

std::string why(CURLcode result, long status, bool headersCut, const char* detail) {
    // libcurl bounds a response's headers: a line too long for it shows as running out of memory, too
    // many of them as a failed read whose message names them.
    if (headersCut && (result == CURLE_OUT_OF_MEMORY ||
                       (result == CURLE_RECV_ERROR && std::strstr(detail, "header") != nullptr)))
        return "the server's headers are too long";
    switch (result) {
    case CURLE_OK:
        return {};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return "no connection could be made";
    case CURLE_HTTP_RETURNED_ERROR:
        return "the server answered " + std::to_string(status);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return "the connection closed before the end";
    case CURLE_OPERATION_TIMEDOUT:
        return "the server stopped answering";
    default:
        return curl().easy_strerror(result);
    }
}

} // namespace

struct HttpReader::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    Clock::time_point lastHeard = Clock::now();
    // Whether the last response's headers began and have not ended: a failure then happened among them.
    bool inHeaders = false;
    char detail[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (multi && easy) curl().multi_remove_handle(multi, easy);
        if (easy) curl().easy_cleanup(easy);
        if (multi) curl().multi_cleanup(multi);
    }
};

bool HttpReader::isAddress(const std::string& text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

int HttpReader::stallTimeoutMs() {
    const int ms = stallOverrideMs.load(std::memory_order_relaxed);
    return ms > 0 ? ms : DEFAULT_STALL_TIMEOUT_MS;
}

void HttpReader::setStallTimeoutMs(int ms) {
    stallOverrideMs.store(ms > 0 ? ms : 0, std::memory_order_relaxed);
}

HttpReader::HttpReader(std::string address) : _address(std::move(address)), _transfer(new Transfer) {
    const Curl& c = curl();
    if (!c.loaded) {
        _failure = "the library that reads web addresses (libcurl) cannot be loaded";
        _done = true;
        return;
    }
    _transfer->multi = c.multi_init();
    _transfer->easy = c.easy_init();
    CURL* easy = _transfer->easy;
    if (!_transfer->multi || !easy) {
        _failure = "no connection could be made";
        _done = true;
        return;
    }
    c.easy_setopt(easy, CURLOPT_URL, _address.c_str());
    c.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    c.easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    // Signals would reach whichever thread the program runs, not this one.
    c.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The program reads no configuration from its environment, proxies included.
    c.easy_setopt(easy, CURLOPT_PROXY, "");
    c.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(stallTimeoutMs()));
    c.easy_setopt(easy, CURLOPT_ERRORBUFFER, _transfer->detail);
    c.easy_setopt(easy, CURLOPT_HEADERDATA, _transfer.get());
    c.easy_setopt(
        easy, CURLOPT_HEADERFUNCTION,
        +[](char* line, std::size_t size, std::size_t count, void* self) -> std::size_t {
            auto* transfer = static_cast<Transfer*>(self);
            const std::size_t length = size * count;
            // Each response, a redirection's included, begins with its status line and ends
            // with an empty one.
            if (length >= 5 && std::memcmp(line, "HTTP/", 5) == 0) transfer->inHeaders = true;
            if (length <= 2 && (length == 0 || line[0] == '\r' || line[0] == '\n'))
                transfer->inHeaders = false;
            transfer->lastHeard = Clock::now();
            return length;
        });
    c.easy_setopt(easy, CURLOPT_WRITEDATA, this);
    c.easy_setopt(
        easy, CURLOPT_WRITEFUNCTION,
        +[](char* bytes, std::size_t size, std::size_t count, void* self) -> std::size_t {
            auto* reader = static_cast<HttpReader*>(self);
            // Anything but the whole length makes libcurl end the transfer.
            if (reader->_cancelled.load(std::memory_order_relaxed)) return 0;
            // libcurl keeps what it offered and offers it again once the transfer goes on.
            if (reader->_pending.size() - reader->_taken >= MOST_HELD) {
                reader->_paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
            reader->_pending.insert(reader->_pending.end(), bytes, bytes + size * count);
            reader->_transfer->lastHeard = Clock::now();
            return size * count;
        });
    c.multi_add_handle(_transfer->multi, easy);
}

HttpReader::~HttpReader() {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> guard(releaseHookLock);
        hook = releaseHook();
    }
    if (hook) hook();
}

void HttpReader::setReleaseHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> guard(releaseHookLock);
    releaseHook() = std::move(hook);
}

void HttpReader::cancel() {
    _cancelled.store(true);
    if (_transfer && _transfer->multi) curl().multi_wakeup(_transfer->multi);
}

std::size_t HttpReader::read(void* into, std::size_t bytes) {
    // What is held already is not handed out either: a reader told to stop must not go on working
    // through it.
    if (_cancelled.load(std::memory_order_relaxed)) return 0;
    // Silence is counted while the reader waits, not while it was away (a decoder waiting for room).
    if (_taken == _pending.size() && _transfer) _transfer->lastHeard = Clock::now();
    while (_taken == _pending.size()) {
        _pending.clear();
        _taken = 0;
        if (_done || _cancelled.load(std::memory_order_relaxed)) return 0;
        if (_paused) {
            _paused = false;
            // May hand over what it held back at once, through the write callback.
            curl().easy_pause(_transfer->easy, CURLPAUSE_CONT);
            if (!_pending.empty()) break;
        }
        pump();
    }
    const std::size_t count = std::min(bytes, _pending.size() - _taken);
    std::memcpy(into, _pending.data() + _taken, count);
    _taken += count;
    return count;
}

void HttpReader::pump() {
    const Curl& c = curl();
    int running = 0;
    c.multi_perform(_transfer->multi, &running);
    int left = 0;
    while (CURLMsg* message = c.multi_info_read(_transfer->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        long status = 0;
        c.easy_getinfo(_transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        _failure = why(message->data.result, status, _transfer->inHeaders, _transfer->detail);
        _done = true;
    }
    if (!_pending.empty() || _done || _paused) return;
    // A connection is bounded by libcurl's own timeout; an open one that sends nothing, here.
    if (Clock::now() - _transfer->lastHeard > std::chrono::milliseconds(stallTimeoutMs())) {
        _failure = "the server stopped answering";
        _done = true;
        return;
    }
    c.multi_poll(_transfer->multi, nullptr, 0, kPollMs, nullptr);
}

} // namespace platform
