#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Reads the body of an http or https address as a stream of bytes, pulled by its one reader as it needs
// them (libcurl). Meant for a thread of its own: read() waits for the network, and cancel() from any
// thread ends that wait at once. What the reader has not taken yet stays within MOST_HELD bytes: past
// it, the transfer waits until the reader takes some. Letting the connection go may wait for the
// network (libcurl waits for a host name being looked up), so whatever ends a reader does so on its own
// thread.
class HttpReader {
public:
    // Whether `text` is an address this reader reads rather than a path.
    static bool isAddress(const std::string& text);

    // How long a connection may take, and how long an open one may stay silent, before the read fails.
    static int stallTimeoutMs();
    // A shorter wait lets tests show a server that never answers; 0 or less puts the default back.
    static void setStallTimeoutMs(int ms);
    static constexpr int DEFAULT_STALL_TIMEOUT_MS = 15000;
    static constexpr std::size_t MOST_HELD = std::size_t{16} << 10;
    // Runs on the thread that lets a reader go, just before its connection goes: tests hold it there to
    // show that nothing else waits for it. Null runs nothing.
    static void setReleaseHook(std::function<void()> hook);

    explicit HttpReader(std::string address);
    ~HttpReader();
    HttpReader(const HttpReader&) = delete;
    HttpReader& operator=(const HttpReader&) = delete;

    // Up to `bytes` bytes of the body into `into`; 0 at its end, on a failure and once cancelled, whatever
    // it still holds.
    std::size_t read(void* into, std::size_t bytes);
    // Why the body could not be read whole, as the end of a sentence; empty while nothing failed.
    const std::string& failure() const { return _failure; }
    // Ends any wait in read(); later reads give nothing.
    void cancel();

private:
    struct Transfer;
    // Moves the transfer on, waiting a little for the network when it has nothing new.
    void pump();

    std::string _address;
    std::unique_ptr<Transfer> _transfer;
    std::vector<std::uint8_t> _pending;
    std::size_t _taken = 0;
    std::string _failure;
    bool _done = false;
    // The transfer waits for the reader to take what it holds.
    bool _paused = false;
    std::atomic<bool> _cancelled{false};
};

} // namespace platform
