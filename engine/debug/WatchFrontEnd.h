#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace feather {

// Values to show in a watch window. No watch window exists in this build, so every call is accepted
// at any time and changes nothing.
class WatchFrontEnd {
public:
    virtual ~WatchFrontEnd() = default;

    virtual void add(const std::shared_ptr<void>& object, const std::string& field,
                     const std::string& displayName) {}
    virtual void remove(const std::shared_ptr<void>& object, const std::string& field) {}
    virtual void addQuick(const std::string& name, const nlohmann::ordered_json& value) {}
    virtual void removeQuick(const std::string& name) {}
    virtual void addExpression(const std::string& expression, const std::string& displayName) {}
    virtual void removeExpression(const std::string& displayName) {}
    virtual void addMouse() {}
    virtual void removeMouse() {}
};

} // namespace feather
