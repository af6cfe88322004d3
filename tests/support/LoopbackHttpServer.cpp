/*
 * Serves canned HTTP answers on the loopback interface so that a download can be tested against
 * slow, broken or endless replies. One thread accepts connections and gives each a thread of its
 * own, which reads the request, copies the route registered for its path and plays that route's
 * answer. Routes and the release flag are shared under the mutex. Every wait is cut into short
 * polls that look at the stopping flag, and this lets the destructor join all threads even when a
 * client has stalled.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace qvtest {

namespace {

// The longest a single wait lasts before its thread looks at the stopping flag again.
constexpr int kPollMs = 20;

int loopbackSocket(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so servers running side by side do not collide;
    // getsockname then tells which it was.
    at.sin_port = 0;
    socklen_t length = sizeof(at);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(at.sin_port);
    return fd;
}

// `more` goes in between the fixed headers, so it has to be whole lines, each with its own line
// end.
std::string header(int status, const char* reason, std::size_t length, const std::string& more = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: audio/ogg\r\nContent-Length: " + std::to_string(length) + "\r\n" + more +
           "Connection: close\r\n\r\n";
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    _listener = loopbackSocket(&_port);
    // Without a listening socket no thread is started, and the destructor's joinable check allows
    // for that.
    if (_listener >= 0 && ::listen(_listener, 16) == 0) _acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping.store(true);
    _changed.notify_all();
    // The acceptor is joined before the connections, since until it has ended it may still add to
    // their list. The listener is closed last, when nothing polls it any more.
    if (_acceptor.joinable()) _acceptor.join();
    for (auto& connection : _connections)
        connection.join();
    if (_listener >= 0) ::close(_listener);
}

void LoopbackHttpServer::serve(const std::string& path, std::vector<std::uint8_t> body, Answer answer) {
    std::lock_guard<std::mutex> guard(_mutex);
    // Replaces an earlier route of the same path; a connection that has already copied the old one
    // finishes with it. The empty last member marks a body of fixed length.
    _routes[path] = Route{std::move(body), answer, {}};
}

void LoopbackHttpServer::serveEndless(const std::string& path, std::vector<std::uint8_t> body, Piece piece) {
    std::lock_guard<std::mutex> guard(_mutex);
    // The body is sent first and the pieces follow it; the answer kind is not looked at for such a
    // route.
    _routes[path] = Route{std::move(body), Answer::WHOLE, std::move(piece)};
}

std::string LoopbackHttpServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::release() {
    {
        // The flag is set under the lock so that a waiter cannot miss it between testing its
        // condition and going to sleep. It is not cleared here, so held requests that come later
        // are answered at once.
        std::lock_guard<std::mutex> guard(_mutex);
        _released = true;
    }
    _changed.notify_all();
}

std::string LoopbackHttpServer::refusedAddress() {
    // Bound but never listening: the port stays taken while the test runs and refuses every connection.
    static int port = 0;
    // Both are static, so the socket is made on the first call alone and later calls give the same
    // address.
    static const int fd = loopbackSocket(&port);
    (void)fd;
    return "http://127.0.0.1:" + std::to_string(port) + "/refused.ogg";
}

bool LoopbackHttpServer::waitForRelease(int ms) {
    std::unique_lock<std::mutex> lock(_mutex);
    // Also wakes when the server is stopping, and then returns false as a timeout does; the caller
    // tells the two apart by the stopping flag.
    _changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return _released || _stopping.load(); });
    return _released;
}

bool LoopbackHttpServer::sendAll(int client, const void* bytes, std::size_t length) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (length > 0) {
        // A client that reads nothing more must not hold the server's end.
        pollfd wait{client, POLLOUT, 0};
        if (::poll(&wait, 1, kPollMs) <= 0) {
            if (_stopping.load()) return false;
            continue;
        }
        // MSG_NOSIGNAL turns a connection closed by the client into an error return instead of a
        // SIGPIPE that would end the test program. MSG_DONTWAIT keeps a full socket buffer from
        // blocking past the poll.
        const ssize_t sent = ::send(client, at, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (sent <= 0) return false;
        // A send may take only part of the bytes, so the rest goes round again.
        at += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

void LoopbackHttpServer::acceptLoop() {
    while (!_stopping.load()) {
        pollfd wait{_listener, POLLIN, 0};
        // Covers a timeout as well as an interrupted poll; both lead back to the stopping check.
        if (::poll(&wait, 1, kPollMs) <= 0) continue;
        const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // The thread owns the client's descriptor and closes it however the answer ends, so the
        // branches of answer() can simply return.
        _connections.emplace_back([this, client] {
            answer(client);
            ::close(client);
        });
    }
}

void LoopbackHttpServer::answer(int client) {
    std::string request;
    char buffer[1024];
    // A request may arrive in several reads, so they are gathered until the blank line that ends
    // its headers.
    while (request.find("\r\n\r\n") == std::string::npos && !_stopping.load()) {
        pollfd wait{client, POLLIN, 0};
        if (::poll(&wait, 1, kPollMs) <= 0) continue;
        const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    ++_requests;
    // "GET <path> HTTP/1.1"
    const std::size_t from = request.find(' ') + 1;
    // For "GET /a.ogg HTTP/1.1" `from` is 4 and the next space is at 10, which leaves the six
    // characters "/a.ogg".
    const std::string path = request.substr(from, request.find(' ', from) - from);
    // A copy, so that the lock is not held while sending and the test may change the routes
    // meanwhile.
    Route route;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        auto found = _routes.find(path);
        if (found == _routes.end()) {
            route.answer = Answer::NOT_FOUND;
        } else {
            route = found->second;
        }
    }
    const std::vector<std::uint8_t>& body = route.body;
    // What is sent of a body is counted, headers aside.
    auto sendBody = [&](const std::uint8_t* bytes, std::size_t length) {
        // A block is counted once all of it has been handed to the socket; one that fails partway
        // adds nothing.
        if (!sendAll(client, bytes, length)) return false;
        _bytesSent += length;
        return true;
    };
    if (route.piece) {
        // No Content-Length is given, because the length is not known beforehand: the closing of
        // the connection marks the end.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: audio/ogg\r\nConnection: close\r\n\r\n";
        if (!sendAll(client, head.data(), head.size()) || !sendBody(body.data(), body.size())) return;
        for (std::size_t n = 0; !_stopping.load(); ++n) {
            const std::vector<std::uint8_t> piece = route.piece(n);
            // An empty piece ends the body, so a source that never returns one runs until the
            // client leaves or the server stops.
            if (piece.empty() || !sendBody(piece.data(), piece.size())) return;
        }
        return;
    }
    switch (route.answer) {
    case Answer::NOT_FOUND: {
        const std::string text =
            "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot found";
        sendAll(client, text.data(), text.size());
        return;
    }
    case Answer::HELD:
        // Nothing is sent before the release, not even the headers, so the client sees a server
        // that has accepted and stays silent.
        while (!waitForRelease(kPollMs))
            if (_stopping.load()) return;
        [[fallthrough]];
    case Answer::WHOLE: {
        const std::string head = header(200, "OK", body.size());
        if (sendAll(client, head.data(), head.size())) sendBody(body.data(), body.size());
        return;
    }
    case Answer::LONG_HEADER:
    case Answer::MANY_HEADERS: {
        // libcurl keeps a line of up to 100 KB, and up to 300 KB of them.
        std::string more;
        if (route.answer == Answer::LONG_HEADER) {
            // 200 << 10 is 204800 characters, twice what one line may hold.
            more = "X-Long: " + std::string(200 << 10, 'a') + "\r\n";
        } else {
            // Each line stays short, but 4000 of them with 100 characters of filling pass 400000
            // bytes together.
            for (int i = 0; i < 4000; ++i)
                more += "X-Many-" + std::to_string(i) + ": " + std::string(100, 'b') + "\r\n";
        }
        const std::string head = header(200, "OK", body.size(), more);
        if (sendAll(client, head.data(), head.size())) sendBody(body.data(), body.size());
        return;
    }
    case Answer::IN_PIECES: {
        const std::string head = header(200, "OK", body.size());
        if (!sendAll(client, head.data(), head.size())) return;
        // A body of 2500 bytes goes out as 1024, 1024 and 452, with a pause after each so that the
        // client is likely to receive it in several reads.
        for (std::size_t at = 0; at < body.size() && !_stopping.load(); at += 1024) {
            if (!sendBody(body.data() + at, std::min<std::size_t>(1024, body.size() - at))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return;
    }
    case Answer::CLOSED_HALFWAY: {
        const std::string head = header(200, "OK", body.size());
        // The header has promised the full length: of 1001 bytes 500 are sent before the
        // connection closes, and the client can tell that the body is cut short.
        if (sendAll(client, head.data(), head.size())) sendBody(body.data(), body.size() / 2);
        return;
    }
    }
}

} // namespace qvtest
