#include "tools/assetgen/CourtDesigns.h"

#include <stdexcept>

namespace assetgen {

using namespace court;

namespace {

std::uint32_t otherSide(std::uint32_t code) {
    switch (code) {
    case kGoalYellow:
        return kGoalPink;
    case kGoalPink:
        return kGoalYellow;
    case kYellowWall:
        return kPinkWall;
    case kPinkWall:
        return kYellowWall;
    default:
        return code;
    }
}

// Every full-size court is 120 x 64 tiles: 1830 x 990 pixels with its border, which leaves room above
// for the scores on a 1920 x 1080 screen. A lift travels the court's height less its own, so a rising
// one stands on the bottom row and a sinking one hangs from the top row: either sweeps the whole court.
constexpr int kW = 120, kH = 64;

// Yellow defends the left, so its goal (the goal yellow birds must guard) is drawn on the left, framed
// in its side's colour so nobody wonders whose goal it is.
void sideGoals(CourtImage& c, int top, int height, int depth, int lip) {
    c.mirrored(0, top, depth, height, kGoalYellow);
    c.mirrored(0, top - 2, depth + lip, 2, kYellowWall);
    c.mirrored(0, top + height, depth + lip, 2, kYellowWall);
}

CourtImage openSkies() {
    CourtImage c(kW, kH);
    sideGoals(c, 26, 12, 5, 5);
    c.mirrored(22, 48, 16, 2, kWall);
    c.mirrored(40, 36, 10, 2, kYellowWall);
    c.mirrored(30, 0, 3, 8, kWall);
    c.rect(54, 52, 12, 12, kWall);
    return c;
}

CourtImage brickWorks() {
    CourtImage c(kW, kH);
    // Goals high in the corners behind a half curtain of bricks that the ball can knock out.
    c.mirrored(0, 4, 6, 12, kGoalYellow);
    c.mirrored(0, 16, 14, 2, kYellowWall);
    c.mirrored(12, 4, 2, 7, kBreakable);
    c.rect(58, 0, 4, 16, kBreakable);
    c.mirrored(18, 50, 8, 14, kBreakable);
    c.mirrored(36, 40, 12, 2, kYellowWall);
    c.mirrored(6, 34, 10, 2, kWall);
    c.rect(50, 58, 20, 6, kWall);
    return c;
}

CourtImage paddleAlley() {
    CourtImage c(kW, kH);
    // A paddle patrols each goal mouth, batting back whatever comes close.
    sideGoals(c, 24, 16, 4, 4);
    c.mirrored(14, 27, 2, 10, kPaddle);
    c.mirrored(28, 46, 12, 2, kSolid);
    c.mirrored(44, 0, 2, 10, kWall);
    c.mirrored(26, 12, 2, 2, kSolid);
    c.rect(52, 56, 16, 8, kSolid);
    return c;
}

CourtImage liftTowers() {
    CourtImage c(kW, kH);
    // The all-rounder: side goals, ledges in both sides' colours, lifts that sweep the height of the
    // court and a brick cap over the middle.
    sideGoals(c, 26, 12, 5, 4);
    c.mirrored(40, 61, 6, 3, kRisingBlock);
    c.mirrored(16, 12, 10, 2, kYellowWall);
    c.mirrored(16, 50, 10, 2, kYellowWall);
    c.mirrored(0, 58, 4, 6, kWall);
    c.rect(57, 8, 6, 4, kBreakable);
    c.rect(52, 54, 16, 10, kWall);
    c.rect(56, 52, 8, 2, kWall);
    return c;
}

CourtImage thePit() {
    // A smaller court: the goals are pits in the floor, walled on both sides, and lifts drop from above.
    CourtImage c(104, 58);
    c.mirrored(12, 52, 12, 6, kGoalYellow);
    c.mirrored(10, 44, 2, 14, kYellowWall);
    c.mirrored(24, 48, 2, 10, kYellowWall);
    c.mirrored(38, 0, 4, 3, kSinkingBlock);
    c.mirrored(30, 30, 10, 2, kYellowWall);
    c.mirrored(0, 20, 6, 2, kWall);
    c.rect(48, 50, 8, 8, kBreakable);
    c.rect(50, 0, 4, 8, kWall);
    return c;
}

CourtImage twinTowers() {
    CourtImage c(kW, kH);
    sideGoals(c, 30, 12, 4, 6);
    c.mirrored(38, 20, 4, 44, kWall); // a tower on each side, open above
    c.mirrored(38, 20, 4, 2, kYellowWall);
    c.mirrored(20, 54, 8, 2, kWall);
    c.mirrored(46, 0, 3, 6, kBreakable);
    c.mirrored(12, 14, 8, 2, kSolid);
    return c;
}

CourtImage gauntlet() {
    CourtImage c(kW, kH);
    sideGoals(c, 40, 12, 5, 3);
    c.mirrored(12, 42, 2, 8, kPaddle);
    c.mirrored(16, 0, 4, 24, kBreakable);
    c.mirrored(30, 61, 6, 3, kRisingBlock);
    c.mirrored(0, 24, 12, 2, kYellowWall);
    c.mirrored(42, 48, 10, 2, kSolid);
    c.rect(56, 56, 8, 8, kWall);
    return c;
}

CourtImage kingsHall() {
    CourtImage c(kW, kH);
    // The final court: a bit of everything, the goals high up behind paddles.
    c.mirrored(0, 18, 5, 12, kGoalYellow);
    c.mirrored(0, 16, 10, 2, kYellowWall);
    c.mirrored(0, 30, 10, 2, kYellowWall);
    c.mirrored(14, 19, 2, 10, kPaddle);
    c.mirrored(0, 44, 20, 2, kWall);
    c.mirrored(26, 50, 6, 14, kBreakable);
    c.mirrored(44, 0, 4, 3, kSinkingBlock);
    c.mirrored(34, 61, 4, 3, kRisingBlock);
    c.rect(56, 0, 8, 6, kSolid);
    c.rect(50, 56, 20, 8, kSolid);
    return c;
}

} // namespace

CourtImage::CourtImage(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width) * height, kEmpty) {}

void CourtImage::rect(int x, int y, int w, int h, std::uint32_t code) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_)
        throw std::logic_error("assetgen: court feature outside the court");
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            cells_[static_cast<std::size_t>(row) * width_ + col] = code;
}

void CourtImage::mirrored(int x, int y, int w, int h, std::uint32_t code) {
    rect(x, y, w, h, code);
    rect(width_ - x - w, y, w, h, otherSide(code));
}

Canvas CourtImage::toCanvas() const {
    Canvas canvas(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            canvas.setPixel(x, y, at(x, y));
    return canvas;
}

std::vector<CourtDesign> builtinCourts() {
    return {{"Open Skies", openSkies()},
            {"Brick Works", brickWorks()},
            {"Paddle Alley", paddleAlley()},
            {"Lift Towers", liftTowers()},
            {"The Pit", thePit()}};
}

std::vector<CourtDesign> careerCourts() {
    return {{"Open Skies", openSkies()},   {"Paddle Alley", paddleAlley()}, {"Brick Works", brickWorks()},
            {"Twin Towers", twinTowers()}, {"The Pit", thePit()},           {"Lift Towers", liftTowers()},
            {"Gauntlet", gauntlet()},      {"King's Hall", kingsHall()}};
}

CourtImage blankCourt() {
    CourtImage c(kW, kH);
    sideGoals(c, 26, 12, 4, 0);
    return c;
}

} // namespace assetgen
