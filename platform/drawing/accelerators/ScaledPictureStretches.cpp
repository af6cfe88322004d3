#include "platform/drawing/accelerators/ScaledPictureStretches.h"
#include "platform/drawing/accelerators/Divide255.h"
#include <algorithm>

namespace platform {

namespace {

// A pixel's bytes in memory, as the rows are read a byte at a time.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr int kStretchBlue = 0, kStretchGreen = 1, kStretchRed = 2, kStretchAlpha = 3;
#else
constexpr int kStretchBlue = 3, kStretchGreen = 2, kStretchRed = 1, kStretchAlpha = 0;
#endif

// The room of each row kept, in pixels, at the least: a small picture whose stretch grows as it is drawn
// (a ray of a star burst drawn longer, a bar filling) finds room for its largest from its first stretch on.
constexpr size_t kSmallRow = 64;

// x / 255 for x up to 255 * 255 + 127, without a division.
constexpr uint32_t byThe255th(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// (v * 255 + a / 2) / a for 0 < a < 255 and v <= a, without a division: the reciprocal rounded up to 24
// bits is exact over that whole range (numerators below 2^16 move by less than 1/a).
struct StraightenTable {
    uint32_t reciprocal[256];
    constexpr StraightenTable() : reciprocal() {
        for (uint32_t a = 1; a < 256; ++a)
            reciprocal[a] = ((1u << 24) + a - 1) / a;
    }
};
constexpr StraightenTable kStraighten{};

// A premultiplied pixel, its bytes in memory order as the rows hold them, back to unpremultiplied, for
// blitters that multiply by alpha as they blend.
inline uint32_t straightened(uint32_t premultiplied) {
    const uint32_t alpha = (premultiplied >> (8 * kStretchAlpha)) & 0xFF;
    if (alpha == 0) return 0;
    auto channel = [premultiplied](int k) { return (premultiplied >> (8 * k)) & 0xFF; };
    if (alpha == 255)
        return 0xFF000000u | (channel(kStretchRed) << 16) | (channel(kStretchGreen) << 8) |
               channel(kStretchBlue);
    const uint64_t reciprocal = kStraighten.reciprocal[alpha];
    auto straight = [alpha, reciprocal](uint32_t value) {
        return static_cast<uint32_t>(((value * 255 + alpha / 2) * reciprocal) >> 24);
    };
    return (alpha << 24) | (straight(channel(kStretchRed)) << 16) | (straight(channel(kStretchGreen)) << 8) |
           straight(channel(kStretchBlue));
}

// `room` holding `size` elements, `least` at the least once it holds any.
template <class T> void sizeWithRoom(std::vector<T>& room, size_t size, size_t least) {
    if (room.capacity() < size) room.reserve(std::max(size, least));
    room.resize(size);
}

} // namespace

ScaledPictureStretches::Row ScaledPictureStretches::premultipliedRow(const uint32_t* pixels, int stride,
                                                                     const SDL_Rect& from, int row, int left,
                                                                     int right) {
    for (int s = 0; s < 2; ++s)
        if (_slotRow[s] == row)
            return {reinterpret_cast<const uint8_t*>(_slots[s].data()), _slotSeen[s].data()};
    const int s = _nextSlot;
    _nextSlot ^= 1;
    _slotRow[s] = row;
    std::vector<uint32_t>& slot = _slots[s];
    const int count = right - left + 1;
    const int runs = (count + kRun - 1) / kRun;
    uint8_t* seen = _slotSeen[s].data();
    const uint32_t* source = pixels + static_cast<size_t>(from.y + row) * stride + from.x + left;
    for (int run = 0; run < runs; ++run) {
        const int begin = run * kRun, end = std::min(begin + kRun, count);
        int x = begin;
        uint32_t alphas = 0;
#if defined(__SSE2__)
        const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        __m128i any = _mm_setzero_si128();
        for (; x + 4 <= end; x += 4)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)));
        alphas =
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, alphaBytes), _mm_setzero_si128())) != 0xFFFF
                ? 0xFF000000u
                : 0;
#endif
        for (; x < end; ++x)
            alphas |= source[x] & 0xFF000000u;
        // A run the slot's last row left at 0 is 0 already.
        if (alphas == 0) {
            if (seen[run]) std::fill(slot.data() + begin, slot.data() + end, 0u);
            seen[run] = 0;
            continue;
        }
        seen[run] = 1;
        x = begin;
#if defined(__SSE2__)
        // Four pixels at a time with no branch: a clear pixel's channels come to 0 and an opaque one's to
        // themselves by the same sum (byThe255th(v * 255 + 127) is v), and each alpha is kept as it was.
        // Each product and its rounding stays below 2^16, so sixteen-bit lanes hold the scalar sums exactly.
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(127);
        auto premultiplied = [&](__m128i channels, __m128i alpha) {
            return divide255(_mm_add_epi16(_mm_mullo_epi16(channels, alpha), half));
        };
        for (; x + 4 <= end; x += 4) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
            const __m128i alpha = _mm_srli_epi32(c, 24);
            const __m128i spread = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
            const __m128i low = premultiplied(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi32(spread, spread));
            const __m128i high =
                premultiplied(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi32(spread, spread));
            const __m128i made = _mm_or_si128(_mm_andnot_si128(alphaBytes, _mm_packus_epi16(low, high)),
                                              _mm_and_si128(alphaBytes, c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(slot.data() + x), made);
        }
#endif
        for (; x < end; ++x) {
            const uint32_t c = source[x];
            const uint32_t a = c >> 24;
            if (a == 255) {
                slot[x] = c;
            } else if (a == 0) {
                slot[x] = 0;
            } else {
                auto channel = [&](int shift) {
                    return byThe255th(((c >> shift) & 0xFF) * a + 127) << shift;
                };
                slot[x] = (a << 24) | channel(16) | channel(8) | channel(0);
            }
        }
    }
    return {reinterpret_cast<const uint8_t*>(slot.data()), seen};
}

bool ScaledPictureStretches::stretchSmooth(const SmoothStretch::Job& job) {
    const uint32_t* pixels = job.pixels;
    const int stride = job.stride, toW = job.toW, toH = job.toH, intoStride = job.intoStride;
    const SDL_Rect &from = job.from, &window = job.window;
    const bool mirrorX = job.mirrorX, mirrorY = job.mirrorY;
    uint32_t* into = job.into;
    static_assert(SmoothStretch::kSeenBlock % kGroup == 0, "a group marks one block seen");
    if (window.w <= 0 || window.h <= 0 || from.w <= 0 || from.h <= 0 || toW <= 0 || toH <= 0) return true;
    ++_made;
    sizeWithRoom(_columns, static_cast<size_t>(window.w), kSmallRow);
    int left = from.w, right = 0;
    for (int x = 0; x < window.w; ++x) {
        const int at = window.x + x;
        const Sample c = SmoothStretch::sample(from.w, toW, mirrorX ? toW - 1 - at : at);
        _columns[static_cast<size_t>(x)] =
            Column{static_cast<uint32_t>(c.first), static_cast<uint32_t>(c.second),
                   static_cast<uint32_t>(128 - c.weight) | (static_cast<uint32_t>(c.weight) << 16)};
        left = std::min(left, c.first);
        right = std::max(right, c.second);
    }
    // From columns of the picture to channels of the row blended down, which starts at `left`.
    for (Column& c : _columns) {
        c.first = (c.first - static_cast<uint32_t>(left)) * 4;
        c.second = (c.second - static_cast<uint32_t>(left)) * 4;
    }
    // The rows kept premultiplied belong to this stretch only: until a row is made in them, any run of the
    // slots and of the row blended down may hold what another stretch left.
    _slotRow[0] = _slotRow[1] = -1;
    const int span = right - left + 1;
    const int runs = (span + kRun - 1) / kRun;
    for (int s = 0; s < 2; ++s) {
        sizeWithRoom(_slots[s], static_cast<size_t>(span), kSmallRow);
        sizeWithRoom(_slotSeen[s], static_cast<size_t>(runs), kSmallRow / kRun);
        std::fill(_slotSeen[s].begin(), _slotSeen[s].end(), uint8_t{1});
    }
    sizeWithRoom(_vertical, static_cast<size_t>(span) * 4, kSmallRow * 4);
    sizeWithRoom(_verticalZero, static_cast<size_t>(runs), kSmallRow / kRun);
    std::fill(_verticalZero.begin(), _verticalZero.end(), uint8_t{0});
    sizeWithRoom(_seenBefore, static_cast<size_t>(runs) + 1, kSmallRow / kRun + 1);
    const int groups = (window.w + kGroup - 1) / kGroup;
    sizeWithRoom(_groups, static_cast<size_t>(groups), kSmallRow / kGroup);
    for (int g = 0; g < groups; ++g) {
        uint32_t first = UINT32_MAX, last = 0;
        for (int x = g * kGroup; x < std::min((g + 1) * kGroup, window.w); ++x) {
            const Column& c = _columns[static_cast<size_t>(x)];
            first = std::min({first, c.first / 4 / kRun, c.second / 4 / kRun});
            last = std::max({last, c.first / 4 / kRun, c.second / 4 / kRun});
        }
        _groups[static_cast<size_t>(g)] = Group{first, last};
    }
    Sample last{-1, -1, -1};
    for (int y = 0; y < window.h; ++y) {
        const int at = window.y + y;
        const Sample rows = SmoothStretch::sample(from.h, toH, mirrorY ? toH - 1 - at : at);
        if (rows.first != last.first || rows.second != last.second || rows.weight != last.weight) {
            // Down the column first, each channel kept with its fourteen bits of weight; a run clear in both
            // rows is 0.
            const Row top = premultipliedRow(pixels, stride, from, rows.first, left, right);
            const Row bottom = premultipliedRow(pixels, stride, from, rows.second, left, right);
            const uint16_t wTop = static_cast<uint16_t>(128 - rows.weight),
                           wBottom = static_cast<uint16_t>(rows.weight);
            uint16_t* v = _vertical.data();
            _seenBefore[0] = 0;
            for (int run = 0; run < runs; ++run) {
                const bool seen = top.seen[run] | bottom.seen[run];
                _seenBefore[static_cast<size_t>(run) + 1] = _seenBefore[static_cast<size_t>(run)] + seen;
                int i = run * kRun * 4;
                const int end = std::min(run * kRun + kRun, span) * 4;
                if (!seen) {
                    if (!_verticalZero[static_cast<size_t>(run)]) std::fill(v + i, v + end, uint16_t{0});
                    _verticalZero[static_cast<size_t>(run)] = 1;
                    continue;
                }
                _verticalZero[static_cast<size_t>(run)] = 0;
#if defined(__SSE2__)
                // Sixteen channels at a time, the same sums.
                const __m128i zero = _mm_setzero_si128();
                const __m128i wt = _mm_set1_epi16(static_cast<short>(wTop)),
                              wb = _mm_set1_epi16(static_cast<short>(wBottom));
                for (; i + 16 <= end; i += 16) {
                    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top.pixels + i));
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom.pixels + i));
                    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt),
                                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
                    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt),
                                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), lo);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i + 8), hi);
                }
#endif
                for (; i < end; ++i)
                    v[i] = static_cast<uint16_t>(top.pixels[i] * wTop + bottom.pixels[i] * wBottom);
            }
            last = rows;
        }
        uint32_t* out = into + static_cast<size_t>(y) * intoStride;
        uint64_t* seenBits = job.seen ? job.seen + static_cast<size_t>(y) * job.seenWords : nullptr;
        if (seenBits) std::fill(seenBits, seenBits + job.seenWords, uint64_t{0});
        const uint16_t* v = _vertical.data();
        for (int g = 0; g < groups; ++g) {
            const int end = std::min((g + 1) * kGroup, window.w);
            int x = g * kGroup;
            const Group& group = _groups[static_cast<size_t>(g)];
            if (_seenBefore[group.last + 1] == _seenBefore[group.first]) {
                std::fill(out + x, out + end, 0u);
                continue;
            }
            uint32_t alphas = 0;
#if defined(__SSE2__)
            // Two pixels at a time: the four channels' sums of each at once (each below 2^23), as bytes in
            // the pixel's own order.
            for (; x + 2 <= end; x += 2) {
                const Column& c0 = _columns[static_cast<size_t>(x)];
                const Column& c1 = _columns[static_cast<size_t>(x) + 1];
                auto sums = [v](const Column& c) {
                    const __m128i pairs =
                        _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + c.first)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + c.second)));
                    return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(c.weights))),
                                          14);
                };
                const __m128i words = _mm_packs_epi32(sums(c0), sums(c1));
                const __m128i bytes = _mm_packus_epi16(words, words);
                const uint32_t p0 = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
                const uint32_t p1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
                out[x] = straightened(p0);
                out[x + 1] = straightened(p1);
                alphas |= out[x] | out[x + 1];
            }
#endif
            for (; x < end; ++x) {
                const Column& c = _columns[static_cast<size_t>(x)];
                const uint32_t wA = c.weights & 0xFFFF, wB = c.weights >> 16;
                uint32_t premultiplied = 0;
                for (int k = 0; k < 4; ++k)
                    premultiplied |= ((v[c.first + k] * wA + v[c.second + k] * wB) >> 14) << (8 * k);
                out[x] = straightened(premultiplied);
                alphas |= out[x];
            }
            if (seenBits && (alphas >> 24)) {
                const int block = g * kGroup / SmoothStretch::kSeenBlock;
                seenBits[block / 64] |= uint64_t{1} << (block % 64);
            }
        }
    }
    return true;
}

void ScaledPictureStretches::release() {
    _columns = {};
    _groups = {};
    _slots[0] = {};
    _slots[1] = {};
    _slotSeen[0] = {};
    _slotSeen[1] = {};
    _seenBefore = {};
    _verticalZero = {};
    _slotRow[0] = _slotRow[1] = -1;
    _vertical = {};
}

} // namespace platform
