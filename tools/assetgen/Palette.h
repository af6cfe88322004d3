#pragma once
#include <cstdint>

namespace assetgen::palette {

// The registry's named colours are the spine of every picture, so art and court codes agree.
constexpr std::uint32_t kBackground = 0x292A28;
constexpr std::uint32_t kGrey = 0x4B4C4A;
constexpr std::uint32_t kYellow = 0xFFF769;
constexpr std::uint32_t kYellowDark = 0xC9B62A;
constexpr std::uint32_t kYellowLight = 0xFFFBC2;
constexpr std::uint32_t kPink = 0xFB00FA;
constexpr std::uint32_t kPinkDark = 0xA3009F;
constexpr std::uint32_t kPinkLight = 0xFF8CFD;
constexpr std::uint32_t kBlue = 0x00FFFF;
constexpr std::uint32_t kOrange = 0xFDAD37;
constexpr std::uint32_t kRed = 0xFB0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace assetgen::palette
