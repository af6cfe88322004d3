#pragma once
#include <cstddef>
#include <utility>

namespace feather {

// The owner of one pooled object (a point, a rectangle, …) kept in a field. Replacing or dropping the
// handle puts the old object back into its pool, so a field can never leak its object or return it
// twice. Fields read as before (`velocity->x`); a raw `T*` stays the type of parameters and results,
// which borrow the object for the length of a call.
//
//     FeOwned<FePoint> velocity{FePoint::get()};
//     velocity = FePoint::get(1, 2); // the former point goes back to its pool
//     velocity.reset();              // and so does this one; velocity reads null
template <class T> class FeOwned {
public:
    FeOwned() = default;
    FeOwned(std::nullptr_t) {}
    explicit FeOwned(T* object) : _object(object) {}
    FeOwned(const FeOwned&) = delete;
    FeOwned& operator=(const FeOwned&) = delete;
    FeOwned(FeOwned&& other) noexcept : _object(other.release()) {}
    FeOwned& operator=(FeOwned&& other) noexcept {
        reset(other.release());
        return *this;
    }
    // Takes ownership of a freshly taken object.
    FeOwned& operator=(T* object) {
        reset(object);
        return *this;
    }
    FeOwned& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    ~FeOwned() { reset(); }

    // Puts the held object back (unless it is the one given) and holds the new one.
    void reset(T* object = nullptr) {
        if (object == _object) return;
        T* old = _object;
        _object = object;
        if (old != nullptr) old->put();
    }
    // Gives the object up without putting it back; the caller owns it now.
    [[nodiscard]] T* release() { return std::exchange(_object, nullptr); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    // Borrowing: the handle passes as the raw pointer that operations take.
    operator T*() const { return _object; }
    explicit operator bool() const { return _object != nullptr; }

private:
    T* _object = nullptr;
};

} // namespace feather
