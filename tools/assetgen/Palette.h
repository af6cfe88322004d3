#pragma once
#include <cstdint>

namespace assetgen::palette {

// The registry's named colours are the spine of every picture, so art and court codes agree.
constexpr std::uint32_t kBackground = 0x292A28;
constexpr std::uint32_t kGrey = 0x4B4C4A;
constexpr std::uint32_t kYellow = 0xFFF769;
constexpr std::uint32_t kYellowLight = 0xFFFBC2;
constexpr std::uint32_t kOrange = 0xFDAD37;
constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace assetgen::palette
