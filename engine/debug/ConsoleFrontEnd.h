#pragma once
#include <any>
#include <memory>
#include <string>

#include "engine/core/base/FeBasicClass.h"

namespace feather {

// Commands for the debugger's console. No console exists in this build: the settings are kept and
// every registration is accepted and changes nothing.
class ConsoleFrontEnd {
public:
    virtual ~ConsoleFrontEnd() = default;

    bool autoPause = true;
    bool stepAfterCommand = true;

    // A function of any signature, as a console would call it by name.
    virtual void registerFunction(const std::string& alias, const std::any& function) {}
    virtual void registerObject(const std::string& alias, const std::shared_ptr<void>& object) {}
    virtual void registerClass(const FeBasicClass& cls) {}
};

} // namespace feather
