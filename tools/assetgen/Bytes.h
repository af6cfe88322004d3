#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

// Fixed-size unsigned fields of the binary formats we write: sfnt and WOFF store them most significant
// byte first, EOT least significant first.
enum class ByteOrder { Big, Little };

template <ByteOrder order, std::size_t size> void storeUint(Bytes& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t shift = 8 * (order == ByteOrder::Big ? size - 1 - i : i);
        out[at + i] = static_cast<std::uint8_t>(value >> shift);
    }
}

template <ByteOrder order, std::size_t size> void appendUint(Bytes& out, std::uint32_t value) {
    out.resize(out.size() + size);
    storeUint<order, size>(out, out.size() - size, value);
}

} // namespace assetgen
