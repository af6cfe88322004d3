#pragma once
#include "tools/assetgen/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The court codes: whole ARGB values, one pixel per 15-pixel tile.
namespace court {
constexpr std::uint32_t kEmpty = 0xFF000000;
constexpr std::uint32_t kGoalYellow = 0xFF6A683C;
constexpr std::uint32_t kGoalPink = 0xFF681D67;
constexpr std::uint32_t kBreakable = 0xFFFB0000;
constexpr std::uint32_t kYellowWall = 0xFFFFF769;
constexpr std::uint32_t kPinkWall = 0xFFFB00FA;
constexpr std::uint32_t kSolid = 0xFFFF0000;
constexpr std::uint32_t kPaddle = 0xFF0300FB;
constexpr std::uint32_t kRisingBlock = 0xFFFFC90E;
constexpr std::uint32_t kSinkingBlock = 0xFFFFAEC9;
constexpr std::uint32_t kWall = 0xFF00FFFF; // the editor's wall colour; any other value is a wall too
constexpr int kTileSize = 15;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
} // namespace court

// A court image being drawn. Everything is drawn left to right symmetric: `mirrored` draws a feature and
// its mirror image on the other half with the sides' colours swapped, so neither side has an advantage.
class CourtImage {
public:
    CourtImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t at(int x, int y) const { return cells_[static_cast<std::size_t>(y) * width_ + x]; }

    void rect(int x, int y, int w, int h, std::uint32_t code);
    void mirrored(int x, int y, int w, int h, std::uint32_t code);

    Canvas toCanvas() const;

private:
    int width_, height_;
    std::vector<std::uint32_t> cells_;
};

struct CourtDesign {
    std::string name; // a short title for the report and tests
    CourtImage image;
};

// The built-in courts, in the order of their file numbers (level1.png first); the fourth is the
// default court of a match made without one.
std::vector<CourtDesign> builtinCourts();
// The career's courts, one per opponent, in career order.
std::vector<CourtDesign> careerCourts();
// The editor's starting court: empty apart from one goal of each side.
CourtImage blankCourt();

} // namespace assetgen
