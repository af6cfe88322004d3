#include "engine/core/base/KeyedHash.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <exception>
#include <random>

namespace feather {

namespace {

std::uint64_t rotl(std::uint64_t v, int bits) {
    return (v << bits) | (v >> (64 - bits));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }

    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

// Eight bytes in little-endian order, as SipHash reads its words on every machine.
std::uint64_t word(const unsigned char* bytes) {
    std::uint64_t w = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&w, bytes, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            w |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return w;
}

// The last word: the text's length in its top byte, under it the bytes left over.
std::uint64_t lastWord(const unsigned char* bytes, std::size_t left, std::size_t length) {
    std::uint64_t w = static_cast<std::uint64_t>(length) << 56;
    switch (left) {
    case 7:
        w |= static_cast<std::uint64_t>(bytes[6]) << 48;
        [[fallthrough]];
    case 6:
        w |= static_cast<std::uint64_t>(bytes[5]) << 40;
        [[fallthrough]];
    case 5:
        w |= static_cast<std::uint64_t>(bytes[4]) << 32;
        [[fallthrough]];
    case 4:
        w |= static_cast<std::uint64_t>(bytes[3]) << 24;
        [[fallthrough]];
    case 3:
        w |= static_cast<std::uint64_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        w |= static_cast<std::uint64_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        w |= static_cast<std::uint64_t>(bytes[0]);
        break;
    default:
        break;
    }
    return w;
}

KeyedHash::Key drawnKey() {
    try {
        std::random_device source;
        auto draw = [&source] {
            return (static_cast<std::uint64_t>(source()) << 32) | static_cast<std::uint64_t>(source());
        };
        const std::uint64_t k0 = draw();
        return KeyedHash::Key{k0, draw()};
    } catch (const std::exception&) {
        // No random source: a key that still differs from run to run. The tables that use it bound
        // their lookups whatever the key, so a key that can be guessed costs speed, never an answer.
        const auto now =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        int local = 0;
        return KeyedHash::Key{now, reinterpret_cast<std::uintptr_t>(&local) ^ (now << 17)};
    }
}

} // namespace

std::uint64_t KeyedHash::hash(std::string_view text, const Key& key) {
    SipState s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL, key.k0 ^ 0x6c7967656e657261ULL,
               key.k1 ^ 0x7465646279746573ULL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t whole = text.size() & ~std::size_t{7};
    for (std::size_t at = 0; at < whole; at += 8)
        s.absorb(word(bytes + at));
    s.absorb(lastWord(bytes + whole, text.size() - whole, text.size()));
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t KeyedHash::hash(std::string_view text) {
    return hash(text, processKey());
}

const KeyedHash::Key& KeyedHash::processKey() {
    static const Key key = drawnKey();
    return key;
}

} // namespace feather
