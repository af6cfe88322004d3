#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeSaveStatus.h"
#include "engine/core/base/IFeDestroyable.h"

namespace platform {
class SharedObject;
}

namespace feather {

// A named key/value record kept between runs through the platform's shared object. After binding,
// `data` is the very record the store keeps and writes.
class FeSave : public IFeDestroyable {
public:
    FeSave() = default;
    ~FeSave() override = default;

    // Null while unbound, except after a failed bind: callers then get an empty in-memory record.
    std::shared_ptr<nlohmann::ordered_json> data;
    std::optional<std::string> name;
    std::shared_ptr<platform::SharedObject> _sharedObject;
    std::function<void(bool)> _onComplete;
    bool _closeRequested = false;

    void destroy() override;
    virtual bool bind(const std::string& Name);
    virtual bool close(int MinFileSize = 0, std::function<void(bool)> OnComplete = {});
    // A write that fails is logged as one line, and the record keeps what it holds: every flush writes
    // it whole, so the next one that succeeds carries what the failed one could not. A write the store
    // refuses and says why itself (a record kept as it was, or one too large to be read back) adds no
    // line of its own.
    virtual bool flush(int MinFileSize = 0, std::function<void(bool)> OnComplete = {});
    virtual bool erase();
    virtual bool onDone(FeSaveStatus Result);
    virtual bool checkBinding();

    // The last write of the bound record failed and none has succeeded since.
    bool unwritten() const { return _unwritten; }
    // Writes the record again when its last write failed, as the end of the program does, so that a
    // change made while the disk was full is not lost once there is room. True when nothing is left
    // unwritten. The end's write is the last: when it fails, its line says that this run's progress
    // could not be saved rather than that it waits for a later write.
    bool flushUnwritten();

private:
    bool _unwritten = false;
    bool _lastWrite = false;
    void sayUnwritten(const std::string& failure) const;
};

} // namespace feather
