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

// The two sides, each with one darker shade for outlines and one lighter tint for highlights. The
// yellow shade leans to amber and the pink one to plum, so even the outlines never read as the other side.
constexpr std::uint32_t kYellowDark = 0xA88A12;
constexpr std::uint32_t kPink = 0xFB00FA;
constexpr std::uint32_t kPinkDark = 0x8A0A8C;
constexpr std::uint32_t kPinkLight = 0xFFA8F7;

constexpr std::uint32_t kBlue = 0x00FFFF;
constexpr std::uint32_t kRed = 0xFB0000;
constexpr std::uint32_t kOrangeDark = 0xB0620A;
constexpr std::uint32_t kOrangeLight = 0xFFE3A6;
constexpr std::uint32_t kInk = 0x1C1D1B; // the darkest outline, for things that belong to no side

} // namespace assetgen::palette
