#pragma once

namespace game {

// One asynchronous load. Everything that reads the library's maps happened on the main thread when the
// load was asked for; the worker only reads and decodes the file, and the result reaches its handler on
// the main thread.
class AssetLoad {
public:
    virtual ~AssetLoad() = default;
    // On the worker: reads and decodes, touching nothing but the load itself.
    virtual void decode() = 0;
    // On the main thread: finishes the result and hands it to the handler.
    virtual void deliver() = 0;
};

} // namespace game
