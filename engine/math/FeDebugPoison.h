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

// Pooled classes that want poisoning offer _debugPoison(bool); others are left alone.
template <class T> inline void feDebugPoison(T* obj) {
#ifdef FE_DEBUG_POISON
    if constexpr (requires { obj->_debugPoison(true); }) obj->_debugPoison(true);
#else
    (void)obj;
#endif
}

template <class T> inline void feDebugUnpoison(T* obj) {
#ifdef FE_DEBUG_POISON
    if constexpr (requires { obj->_debugPoison(false); }) obj->_debugPoison(false);
#else
    (void)obj;
#endif
}

} // namespace feather
