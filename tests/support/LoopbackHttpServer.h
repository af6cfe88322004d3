#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// A web server on the loopback address, on a thread of its own, for what the program reads from an
// address: each path answers in the one way the test set for it. Nothing outside the machine is asked.
class LoopbackHttpServer {
public:
    enum class Answer {
        WHOLE,          // the body at once
        IN_PIECES,      // the body a kilobyte at a time, with a pause after each
        NOT_FOUND,      // 404
        CLOSED_HALFWAY, // declares the whole body, sends half of it and closes
        HELD,           // reads the request and answers nothing until release(), then the body at once
        LONG_HEADER,    // a header line longer than any reader keeps, then the body
        MANY_HEADERS,   // more header lines than any reader keeps, then the body
    };
    // The `n`th piece of a body without end (from 0), sent after the body given; an empty piece ends it.
    using Piece = std::function<std::vector<std::uint8_t>(std::size_t n)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void serve(const std::string& path, std::vector<std::uint8_t> body, Answer answer);
    // The body, then piece after piece until the client goes away, a piece comes empty or the server
    // ends; no length is declared.
    void serveEndless(const std::string& path, std::vector<std::uint8_t> body, Piece piece);
    // "http://127.0.0.1:<port><path>"
    std::string address(const std::string& path) const;
    // Held answers go on.
    void release();
    // The requests that reached the server so far.
    int requests() const { return _requests.load(); }
    // The bytes of bodies sent so far.
    std::size_t bytesSent() const { return _bytesSent.load(); }

    // An address on the loopback where nothing listens, so a connection is refused.
    static std::string refusedAddress();

private:
    struct Route {
        std::vector<std::uint8_t> body;
        Answer answer = Answer::WHOLE;
        Piece piece;
    };
    void acceptLoop();
    void answer(int client);
    // Sends everything unless the client went away or the server ends; false then.
    bool sendAll(int client, const void* bytes, std::size_t length);
    // Waits up to `ms` for release() or the end of the server; true when released.
    bool waitForRelease(int ms);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _requests{0};
    std::atomic<std::size_t> _bytesSent{0};
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _released = false;
    std::map<std::string, Route> _routes;
    std::thread _acceptor;
    std::vector<std::thread> _connections;
};

} // namespace qvtest
