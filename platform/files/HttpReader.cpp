#include "platform/files/HttpReader.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::atomic<int> stallOverrideMs{0};

// How long one wait for the network lasts before the reader looks at the clock again.
constexpr int kPollMs = 100;

using Clock = std::chrono::steady_clock;

std::string why(CURLcode result, long status) {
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
        return curl_easy_strerror(result);
    }
}

} // namespace

struct HttpReader::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    Clock::time_point lastHeard = Clock::now();

    ~Transfer() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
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
    // libcurl's global set-up is not safe to run on two threads at once; every reader after the first
    // finds it done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _transfer->multi = curl_multi_init();
    _transfer->easy = curl_easy_init();
    CURL* easy = _transfer->easy;
    if (!_transfer->multi || !easy) {
        _failure = "no connection could be made";
        _done = true;
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, _address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    // Signals would reach whichever thread the program runs, not this one.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The program reads no configuration from its environment, proxies included.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(stallTimeoutMs()));
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION,
        +[](char* bytes, std::size_t size, std::size_t count, void* self) -> std::size_t {
            auto* reader = static_cast<HttpReader*>(self);
            // Anything but the whole length makes libcurl end the transfer.
            if (reader->_cancelled.load(std::memory_order_relaxed)) return 0;
            reader->_pending.insert(reader->_pending.end(), bytes, bytes + size * count);
            reader->_transfer->lastHeard = Clock::now();
            return size * count;
        });
    curl_multi_add_handle(_transfer->multi, easy);
}

HttpReader::~HttpReader() = default;

void HttpReader::cancel() {
    _cancelled.store(true);
    if (_transfer && _transfer->multi) curl_multi_wakeup(_transfer->multi);
}

std::size_t HttpReader::read(void* into, std::size_t bytes) {
    while (_taken == _pending.size()) {
        _pending.clear();
        _taken = 0;
        if (_done || _cancelled.load(std::memory_order_relaxed)) return 0;
        pump();
    }
    const std::size_t count = std::min(bytes, _pending.size() - _taken);
    std::memcpy(into, _pending.data() + _taken, count);
    _taken += count;
    return count;
}

void HttpReader::pump() {
    int running = 0;
    curl_multi_perform(_transfer->multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_transfer->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        long status = 0;
        curl_easy_getinfo(_transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        _failure = why(message->data.result, status);
        _done = true;
    }
    if (!_pending.empty() || _done) return;
    // A connection is bounded by libcurl's own timeout; an open one that sends nothing, here.
    if (Clock::now() - _transfer->lastHeard > std::chrono::milliseconds(stallTimeoutMs())) {
        _failure = "the server stopped answering";
        _done = true;
        return;
    }
    curl_multi_poll(_transfer->multi, nullptr, 0, kPollMs, nullptr);
}

} // namespace platform
