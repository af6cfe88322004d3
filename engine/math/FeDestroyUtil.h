#pragma once
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/math/IFePooled.h"

namespace platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace feather {

// Null-safe release operations for destroy(): the owner passes a field and stores the result back,
//     _graphic = FeDestroyUtil::destroy(_graphic);
// so the field reads null afterwards.
class FeDestroyUtil {
public:
    FeDestroyUtil() = delete;

    template <class T> static std::shared_ptr<T> destroy(const std::shared_ptr<T>& object) {
        release<IFeDestroyable>(object.get());
        return nullptr;
    }
    template <class T> static T* destroy(T* object) {
        release<IFeDestroyable>(object);
        return nullptr;
    }

    // Destroys each element in index order, re-reading the length so a release that changes the same
    // array is seen, then empties the array (which itself stays).
    template <class E> static std::nullptr_t destroyArray(std::vector<E>* array) {
        return releaseArray<IFeDestroyable>(array);
    }
    template <class E> static std::nullptr_t destroyArray(const std::shared_ptr<std::vector<E>>& array) {
        return releaseArray<IFeDestroyable>(array.get());
    }

    template <class T> static T* put(T* object) {
        release<IFePooled>(object);
        return nullptr;
    }
    template <class T> static std::shared_ptr<T> put(const std::shared_ptr<T>& object) {
        release<IFePooled>(object.get());
        return nullptr;
    }

    template <class E> static std::nullptr_t putArray(std::vector<E>* array) {
        return releaseArray<IFePooled>(array);
    }
    template <class E> static std::nullptr_t putArray(const std::shared_ptr<std::vector<E>>& array) {
        return releaseArray<IFePooled>(array.get());
    }

    static std::shared_ptr<platform::BitmapData> dispose(const std::shared_ptr<platform::BitmapData>& bitmap);
    // Keeps the bitmap only when its size is exactly the one given (a NaN size never matches).
    static std::shared_ptr<platform::BitmapData>
    disposeIfNotEqual(const std::shared_ptr<platform::BitmapData>& bitmap, double width, double height);
    // Removes the child only when the parent says it holds it.
    static std::nullptr_t removeChild(const std::shared_ptr<platform::DisplayObjectContainer>& parent,
                                      const std::shared_ptr<platform::DisplayObject>& child);

private:
    template <class P> static P* pointerOf(P* p) { return p; }
    template <class P> static P* pointerOf(const std::shared_ptr<P>& p) { return p.get(); }

    template <class I, class T> static void release(T* object) {
        if (object == nullptr) return;
        I* target = nullptr;
        if constexpr (std::is_base_of_v<I, T>)
            target = object;
        else if constexpr (std::is_polymorphic_v<T>)
            target = dynamic_cast<I*>(object);
        if (target == nullptr) return;
        if constexpr (std::is_same_v<I, IFePooled>)
            target->put();
        else
            target->destroy();
    }

    template <class I, class E> static std::nullptr_t releaseArray(std::vector<E>* array) {
        if (array == nullptr) return nullptr;
        for (std::size_t i = 0; i < array->size(); ++i) {
            E element = (*array)[i]; // a copy: the release may reshape the array under us
            release<I>(pointerOf(element));
        }
        array->clear();
        return nullptr;
    }
};

} // namespace feather
