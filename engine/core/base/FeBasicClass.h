#pragma once
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/base/FeBasic.h"

namespace feather {

// A class given as a value, as groups take it for recycling and filtering: it can test whether an
// object is an instance (subclasses count), whether its class is exactly this one, and make a new
// instance with no constructor arguments (when the class has such a constructor).
// A default-constructed FeBasicClass stands for "no class".
class FeBasicClass {
public:
    FeBasicClass() = default;

    template <class C> static FeBasicClass of() {
        static_assert(std::is_base_of_v<FeBasic, C>, "a class of basic objects");
        FeBasicClass c;
        c._type = &typeid(C);
        c._isInstance = [](const FeBasic& o) {
            // Every object is a basic one; a cast to the same class would only compare a reference's
            // address with null.
            if constexpr (std::is_same_v<C, FeBasic>) {
                (void)o;
                return true;
            } else {
                return dynamic_cast<const C*>(&o) != nullptr;
            }
        };
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            c._create = []() -> std::shared_ptr<FeBasic> { return std::make_shared<C>(); };
        return c;
    }

    explicit operator bool() const { return _type != nullptr; }
    bool isInstance(const FeBasic& object) const { return _type != nullptr && _isInstance(object); }
    bool isExactly(const FeBasic& object) const { return _type != nullptr && typeid(object) == *_type; }
    // Null when there is no class or it cannot be made without arguments.
    std::shared_ptr<FeBasic> create() const { return _create ? _create() : nullptr; }
    const std::type_info* type() const { return _type; }

private:
    const std::type_info* _type = nullptr;
    bool (*_isInstance)(const FeBasic&) = nullptr;
    std::shared_ptr<FeBasic> (*_create)() = nullptr;
};

} // namespace feather
