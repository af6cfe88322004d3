#include "tests/support/StdHashTexts.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace qvtest {

namespace {

// libstdc++'s hash of bytes on a 64-bit machine: h = seed ^ (length * mul); for each word w of eight
// bytes h = (h ^ mix(w)) * mul with mix(w) = shiftMix(w * mul) * mul; then shiftMix(shiftMix(h) * mul).
constexpr std::uint64_t kMul = (std::uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
constexpr std::uint64_t kSeed = 0xc70f6907;

std::uint64_t shiftMix(std::uint64_t v) {
    return v ^ (v >> 47); // its own inverse, the shift being more than half the word
}

std::uint64_t inverseOf(std::uint64_t odd) {
    std::uint64_t x = odd; // Newton's steps, each doubling the bits that are right
    for (int i = 0; i < 6; ++i)
        x *= 2 - odd * x;
    return x;
}

std::uint64_t word(const std::string& text, std::size_t at) {
    std::uint64_t w = 0;
    std::memcpy(&w, text.data() + at, 8);
    return w;
}

// Eight letters that count `n`: plain bytes, written as they are.
std::string counted(std::size_t n) {
    std::string text(16, '\0');
    for (int i = 7; i >= 0; --i, n /= 26)
        text[static_cast<std::size_t>(i)] = static_cast<char>('a' + n % 26);
    return text;
}

} // namespace

std::vector<std::string> textsOfOneStdHash(std::size_t count) {
    const std::uint64_t inverse = inverseOf(kMul);
    // Any value will do: the hash of every text before its last two mixing steps.
    const std::uint64_t target = 0x5eed5eed5eed5eedULL;
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        std::string text = counted(n);
        std::uint64_t h = kSeed ^ (16 * kMul);
        h = (h ^ shiftMix(word(text, 0) * kMul) * kMul) * kMul;
        // (h ^ mix(last)) * mul == target, undone step by step.
        const std::uint64_t mixed = (target * inverse) ^ h;
        const std::uint64_t last = shiftMix(mixed * inverse) * inverse;
        std::memcpy(text.data() + 8, &last, 8);
        texts.push_back(std::move(text));
    }
    for (const std::string& text : texts)
        if (std::hash<std::string_view>()(text) != std::hash<std::string_view>()(texts.front()))
            throw std::logic_error("std::hash is not the hash these texts were worked back through");
    return texts;
}

std::vector<std::string> textsOfTheirOwnStdHash(std::size_t count) {
    std::vector<std::string> texts;
    texts.reserve(count);
    std::uint64_t state = 0x5eed5eed5eed5eedULL;
    for (std::size_t n = 0; n < count; ++n) {
        std::string text = counted(n);
        // splitmix64
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        std::memcpy(text.data() + 8, &z, 8);
        texts.push_back(std::move(text));
    }
    return texts;
}

} // namespace qvtest
