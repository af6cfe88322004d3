#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace feather {

// A listener of a signal, comparable so that add, addOnce, remove and has can find it again.
//
// Identity:
// - FeSignalListener(object, &Class::method): the same operation bound to the same object. Binding
//   again yields an equal listener, so an owner removes its listener by naming the bound operation anew:
//       signal->add({this, &Owner::onResize});  ...  signal->remove({this, &Owner::onResize});
//   The object is not owned: its owner detaches the listener in its destroy() and its destructor.
// - FeSignalListener(&freeFunction): the same function.
// - FeSignalListener::of(callable): a handle; copies of the handle are the same listener, an equal
//   callable wrapped again is not. Keep the handle to remove it later.
// - A default-constructed listener is the null listener, which signals ignore.
//
// Bound operations and functions are stored without allocation, and copying any listener costs at
// most a reference count, so a dispatch stays allocation-free.
template <class... Args> class FeSignalListener {
public:
    FeSignalListener() = default;
    FeSignalListener(std::nullptr_t) {}

    template <class C, class M,
              std::enable_if_t<std::is_member_function_pointer_v<M> && std::is_class_v<C>, int> = 0>
    FeSignalListener(C* object, M method) {
        static_assert(sizeof(M) <= sizeof(_code), "member function pointer too large");
        if (object == nullptr || method == nullptr) return;
        _object = object;
        _type = &typeid(M);
        std::memcpy(_code, &method, sizeof(M));
        _call = [](const FeSignalListener& self, Args... args) {
            M m;
            std::memcpy(&m, self._code, sizeof(M));
            (static_cast<C*>(self._object)->*m)(args...);
        };
    }

    template <class C, class M,
              std::enable_if_t<std::is_member_function_pointer_v<M> && std::is_class_v<C>, int> = 0>
    FeSignalListener(const std::shared_ptr<C>& object, M method) : FeSignalListener(object.get(), method) {}

    FeSignalListener(void (*function)(Args...)) {
        if (function == nullptr) return;
        using F = void (*)(Args...);
        _type = &typeid(F);
        std::memcpy(_code, &function, sizeof(F));
        _call = [](const FeSignalListener& self, Args... args) {
            F f;
            std::memcpy(&f, self._code, sizeof(F));
            f(args...);
        };
    }

    template <class F> static FeSignalListener of(F&& callable) {
        FeSignalListener l;
        l._function = std::make_shared<std::function<void(Args...)>>(std::forward<F>(callable));
        if (!*l._function) {
            l._function.reset();
            return l;
        }
        l._call = [](const FeSignalListener& self, Args... args) {
            // Shared for the call: a listener may drop its own registration, and with it `self`'s
            // share, while it runs.
            const std::shared_ptr<std::function<void(Args...)>> function = self._function;
            (*function)(args...);
        };
        return l;
    }

    explicit operator bool() const { return _call != nullptr; }

    void operator()(Args... args) const {
        if (_call != nullptr) _call(*this, args...);
    }

    friend bool operator==(const FeSignalListener& a, const FeSignalListener& b) {
        if (a._function || b._function) return a._function == b._function;
        if (a._call == nullptr || b._call == nullptr) return a._call == b._call;
        return a._object == b._object && a._type == b._type &&
               std::memcmp(a._code, b._code, sizeof(_code)) == 0;
    }

private:
    using Call = void (*)(const FeSignalListener&, Args...);
    Call _call = nullptr;
    void* _object = nullptr;
    const std::type_info* _type = nullptr;
    alignas(std::max_align_t) unsigned char _code[2 * sizeof(void*)] = {};
    std::shared_ptr<std::function<void(Args...)>> _function;
};

} // namespace feather
