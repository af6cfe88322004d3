#pragma once
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/base/IFeDestroyable.h"

namespace feather {

template <class T> class FePool;

// A value shown in a debug text. Numbers keep their kind so the debug text can round them; objects are
// turned into their own text when the pair is filled, so a pair never keeps an object alive.
class FeDebugValue {
public:
    using Storage = std::variant<std::monostate, bool, int, double, std::string>;

    FeDebugValue() = default;
    FeDebugValue(std::nullptr_t) {}
    FeDebugValue(bool v) : data(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) FeDebugValue(T v) : data(static_cast<int>(v)) {}
    template <std::floating_point T> FeDebugValue(T v) : data(static_cast<double>(v)) {}
    FeDebugValue(const char* v) {
        if (v) data = std::string(v);
    }
    FeDebugValue(std::string v) : data(std::move(v)) {}
    // Any object with a text form of its own, by pointer or shared pointer; null shows as "null".
    template <class T>
    requires requires(T& t) {
        { t.toString() } -> std::convertible_to<std::string>;
    }
    FeDebugValue(T* object) {
        if (object) data = object->toString();
    }
    template <class T>
    requires requires(T& t) {
        { t.toString() } -> std::convertible_to<std::string>;
    }
    FeDebugValue(const std::shared_ptr<T>& object) {
        if (object) data = object->toString();
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(data); }

    Storage data;
};

// The pooled label and value pair from which every debug text is built.
class LabelValuePair : public IFeDestroyable {
public:
    std::string label;
    FeDebugValue value;

    static FePool<LabelValuePair>& _pool();

    // Takes a pair from the pool; FeStringUtil::getDebugString hands it back.
    static LabelValuePair* weak(const std::string& label, FeDebugValue value);

    virtual LabelValuePair* create(const std::string& label, FeDebugValue value);
    virtual void put();
    void destroy() override;

    // Used by the pool in debug builds: the label and value are unreadable while the pair is free.
    void _debugPoison(bool poison);
};

} // namespace feather
