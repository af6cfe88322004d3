#pragma once
#include <cstddef>

#if defined(FE_DEBUG_POISON) && defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>) && (defined(__SANITIZE_ADDRESS__) || defined(ADDRESS_SANITIZER))
#include <sanitizer/asan_interface.h>
#define FE_POISON_WITH_ASAN 1
#endif
#endif

namespace feather {

// In debug builds a free object's payload is made unreadable while it lies in its pool, so a use after
// put is reported at the faulty read instead of surfacing later as a wrong value. Only the payload is
// covered: the vtable and the pool flags stay readable, because putting twice must still be harmless.
inline void feDebugPoisonRange(const void* begin, std::size_t size, bool poison) {
#ifdef FE_POISON_WITH_ASAN
    if (poison) {
        ASAN_POISON_MEMORY_REGION(begin, size);
    } else {
        ASAN_UNPOISON_MEMORY_REGION(begin, size);
    }
#else
    (void)begin;
    (void)size;
    (void)poison;
#endif
}

// Every pooled class offers _debugPoison(bool), which hides or shows the fields it names.
template <class T> inline void feDebugPoison(T* obj) {
#ifdef FE_DEBUG_POISON
    obj->_debugPoison(true);
#else
    (void)obj;
#endif
}

template <class T> inline void feDebugUnpoison(T* obj) {
#ifdef FE_DEBUG_POISON
    obj->_debugPoison(false);
#else
    (void)obj;
#endif
}

// The fields from `first` to `last`, both included, declared one after the other.
template <class First, class Last> inline void feDebugPoisonFields(First& first, Last& last, bool poison) {
    const char* begin = reinterpret_cast<const char*>(&first);
    feDebugPoisonRange(begin, static_cast<std::size_t>(reinterpret_cast<const char*>(&last + 1) - begin),
                       poison);
}

} // namespace feather
