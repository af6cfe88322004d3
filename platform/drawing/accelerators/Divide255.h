#pragma once
// Internal to the accelerators.
#if defined(__SSE2__)
#include <emmintrin.h>

namespace platform {

// x / 255 in each sixteen-bit lane, exact for every x up to 255 * 255 + 127 (a product of two bytes and
// its rounding): (x + 1 + (x >> 8)) >> 8, as the scalar code divides.
inline __m128i divide255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

} // namespace platform
#endif
