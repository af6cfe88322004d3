#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace qvtest {

// A FIFO at `path` while the object lives. A thread keeps knocking as a writer would: a reader that
// opens the FIFO waits for a writer, for ever if none came, so the knock lets it through to an empty
// read and readerCame() tells. Code that must never open the FIFO is then seen failing, not hanging.
class FifoAt {
public:
    explicit FifoAt(std::string path);
    ~FifoAt();
    FifoAt(const FifoAt&) = delete;
    FifoAt& operator=(const FifoAt&) = delete;

    bool made() const { return _made; }
    bool readerCame() const { return _readerCame.load(); }

private:
    std::string _path;
    bool _made = false;
    std::atomic<bool> _readerCame{false};
    std::atomic<bool> _stop{false};
    std::thread _knocker;
};

} // namespace qvtest
