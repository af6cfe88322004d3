#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/FeSaveStatus.h"
#include "engine/core/IFeDestroyable.h"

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
    virtual bool flush(int MinFileSize = 0, std::function<void(bool)> OnComplete = {});
    virtual bool erase();
    virtual bool onDone(FeSaveStatus Result);
    virtual bool checkBinding();
};

} // namespace feather
