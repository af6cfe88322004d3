#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/FeBasicClass.h"

namespace feather {

// Which fields a tracker shows for objects of one class, and the classes whose profiles add to it.
class TrackerProfile {
public:
    TrackerProfile(FeBasicClass ObjectClass, std::optional<std::vector<std::string>> Variables,
                   std::optional<std::vector<FeBasicClass>> Extensions)
        : objectClass(ObjectClass), variables(std::move(Variables)), extensions(std::move(Extensions)) {}
    virtual ~TrackerProfile() = default;

    FeBasicClass objectClass;
    std::optional<std::vector<std::string>> variables;
    std::optional<std::vector<FeBasicClass>> extensions;

    // "(variables: [a,b] | extensions: [feather.FeObject])"; a missing list reads null.
    virtual std::string toString() const;
};

} // namespace feather
