#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace feather {

class FeBasic;

// Named numeric fields of a class, for the few places that reach fields by name (field tweens). Each
// class lists its fields once, with the getter and setter to go through, so nothing parses names at
// the place of use. A class that derives from a listed class says so with `inherit` and answers to
// its base's names as well; for engine objects (FeBasic) the most derived listed class of the object
// is found by itself.
class FeFieldRegistry {
public:
    // Reads the field as a number: none when the object has no such value, NaN when it is not numeric.
    using Getter = std::function<std::optional<double>(void*)>;

    // Writes a field: the one call a field tween makes for each of its fields every frame, so it goes
    // straight to a plain function. A setter that captures nothing is that function itself; one with a
    // little state (a member pointer) keeps it inside, and a larger one (a std::function) once beside it.
    class Setter {
    public:
        // The engine's own position setters, which a caller that writes every frame (a field tween) calls
        // in place: the compiler then sees the setter and skips the object's table when the object keeps
        // the engine's own. Any other setter is called through this one.
        enum class Known : std::uint8_t { NONE, OBJECT_X, OBJECT_Y };

        Setter() = default;
        Setter(std::nullptr_t) {}
        // set is called as set(C&, double); a set that holds no function (nullptr, an empty
        // std::function, a null function pointer) makes an empty setter.
        template <class C, class F> static Setter of(F set);
        void operator()(void* object, double value) const { _call(*this, object, value); }
        explicit operator bool() const { return _call != nullptr; }
        Known known() const { return _known; }
        // Said by the definition of the field whose setter this is, and only of one that calls it.
        void markKnown(Known known) { _known = known; }

    private:
        using Call = void (*)(const Setter&, void*, double);
        static constexpr std::size_t kSmall = 16;
        template <class F>
        static constexpr bool
            fitsInside = sizeof(F) <= kSmall &&
                         alignof(F) <= alignof(std::max_align_t) && std::is_trivially_copyable_v<F>;
        template <class F> const F& state() const {
            if constexpr (fitsInside<F>)
                return *std::launder(reinterpret_cast<const F*>(_small));
            else
                return *static_cast<const F*>(_large.get());
        }
        Call _call = nullptr;
        Known _known = Known::NONE;
        alignas(std::max_align_t) unsigned char _small[kSmall] = {};
        std::shared_ptr<const void> _large;
    };

    // One named field bound to one object.
    class Field {
    public:
        Field(void* object, const Getter* get, const Setter* set) : _object(object), _get(get), _set(set) {}
        std::optional<double> get() const { return (*_get)(_object); }
        void set(double value) const {
            if (*_set) (*_set)(_object, value);
        }
        // What set calls and on what, for a caller that writes the field every frame: no setter when
        // the field is read-only.
        const Setter* setter() const { return *_set ? _set : nullptr; }
        void* target() const { return _object; }

    private:
        void* _object;
        const Getter* _get;
        const Setter* _set;
    };

    // An object whose fields are reached by name. Keeps the object alive while held.
    class Target {
    public:
        Target() = default;
        template <class T> Target(std::shared_ptr<T> object) { bind(std::move(object)); }
        std::optional<Field> field(const std::string& name) const;
        explicit operator bool() const { return _keep != nullptr; }
        const std::shared_ptr<void>& object() const { return _keep; }
        // The object as an engine object; null for any other kind of object.
        const std::shared_ptr<FeBasic>& basic() const { return _basic; }

    private:
        template <class T> void bind(std::shared_ptr<T> object);
        std::shared_ptr<void> _keep;
        std::shared_ptr<FeBasic> _basic;
        void* _object = nullptr;
        std::type_index _type = typeid(void);
    };

    // Get is called as get(C&) -> std::optional<double>, Set as set(C&, double); a Set that tests false
    // (nullptr, an empty std::function) makes the field read-only.
    template <class C, class Get, class Set>
    static void define(const std::string& name, Get get, Set set, Setter::Known known = Setter::Known::NONE) {
        Getter g = [get = std::move(get)](void* p) -> std::optional<double> {
            return get(*static_cast<C*>(p));
        };
        Setter s;
        if constexpr (!std::is_same_v<Set, std::nullptr_t>) s = Setter::of<C>(std::move(set));
        if (s) s.markKnown(known);
        defineErased(typeid(C), probeFor<C>(), name, std::move(g), std::move(s));
    }
    // A plain numeric member read and written directly.
    template <class C, class M> static void define(const std::string& name, M C::*member) {
        define<C>(
            name, [member](C& o) -> std::optional<double> { return static_cast<double>(o.*member); },
            [member](C& o, double v) { o.*member = static_cast<M>(v); });
    }
    // Derived answers to Base's names after its own.
    template <class Derived, class Base> static void inherit() {
        static_assert(std::is_base_of_v<Base, Derived>);
        inheritErased(typeid(Derived), probeFor<Derived>(), typeid(Base),
                      [](void* p) -> void* { return static_cast<Base*>(static_cast<Derived*>(p)); });
    }
    static bool knows(std::type_index type);

private:
    // Whether a setter given to define holds a function: only an empty std::function or a null
    // function pointer holds none.
    template <class F> static bool present(const F&) { return true; }
    template <class R, class... A> static bool present(const std::function<R(A...)>& f) {
        return static_cast<bool>(f);
    }
    template <class R, class... A> static bool present(R (*f)(A...)) { return f != nullptr; }

    using Probe = void* (*)(FeBasic*);
    template <class C> static Probe probeFor() {
        if constexpr (std::is_base_of_v<FeBasic, C>)
            return [](FeBasic* b) -> void* { return dynamic_cast<C*>(b); };
        else
            return nullptr;
    }
    static void defineErased(std::type_index type, Probe probe, const std::string& name, Getter get,
                             Setter set);
    static void inheritErased(std::type_index type, Probe probe, std::type_index base, void* (*cast)(void*));
    // The most derived listed class that a FeBasic is, with the object's address as that class.
    static std::optional<std::pair<std::type_index, void*>> classOf(FeBasic* object);
    static std::optional<Field> find(std::type_index type, void* object, const std::string& name);
};

template <class C, class F> FeFieldRegistry::Setter FeFieldRegistry::Setter::of(F set) {
    Setter made;
    if (!present(set)) return made;
    if constexpr (std::is_empty_v<F> && std::is_trivially_default_constructible_v<F>) {
        // Nothing to keep: a function that captures nothing is made again at each call, for free.
        made._call = [](const Setter&, void* object, double value) { F{}(*static_cast<C*>(object), value); };
    } else {
        if constexpr (fitsInside<F>)
            new (made._small) F(std::move(set));
        else
            made._large = std::make_shared<const F>(std::move(set));
        made._call = [](const Setter& self, void* object, double value) {
            self.state<F>()(*static_cast<C*>(object), value);
        };
    }
    return made;
}

template <class T> void FeFieldRegistry::Target::bind(std::shared_ptr<T> object) {
    if (object == nullptr) return;
    _keep = object;
    _object = const_cast<std::remove_const_t<T>*>(object.get());
    _type = typeid(T);
    if constexpr (std::is_base_of_v<FeBasic, T>)
        _basic = std::const_pointer_cast<std::remove_const_t<T>>(object);
    if constexpr (std::is_polymorphic_v<T>) {
        std::type_index dynamicType = typeid(*object);
        if (knows(dynamicType)) {
            _type = dynamicType;
            _object = const_cast<void*>(dynamic_cast<const void*>(object.get()));
            return;
        }
        if constexpr (std::is_base_of_v<FeBasic, T>) {
            if (auto found = classOf(const_cast<std::remove_const_t<T>*>(object.get()))) {
                _type = found->first;
                _object = found->second;
            }
        }
    }
}

} // namespace feather
