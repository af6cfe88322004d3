/*
 * Frames the brush's square with four corner sprites kept in one group. changeSize only alters the
 * radius; the corners move at the next setPosition, which the cursor calls as part of its update.
 * After destroy the corner handles are null, and the methods that touch them skip them.
 */
#include "game/match/EditorBrush.h"

#include "engine/math/FePoint.h"
#include "game/core/Reg.h"

#include <algorithm>

namespace game {

namespace {

std::shared_ptr<feather::FeSprite> corner(double x, double y, const std::string& picture) {
    auto sprite = std::make_shared<feather::FeSprite>(x, y);
    sprite->loadGraphic(picture);
    sprite->scale->set(Reg::assetScale, Reg::assetScale);
    return sprite;
}

} // namespace

EditorBrush::EditorBrush(double X, double Y, int32_t BlockSize, const std::string& colourName)
    : x(X), y(Y), blockSize(BlockSize) {
    tl = corner(X, Y, "assets/images/brushTL" + colourName + ".png");
    tr = corner(X, Y, "assets/images/brushTR" + colourName + ".png");
    bl = corner(X, Y, "assets/images/brushBL" + colourName + ".png");
    br = corner(X, Y, "assets/images/brushBR" + colourName + ".png");
    add(tl);
    add(tr);
    add(bl);
    add(br);
}

void EditorBrush::changeSize(int32_t n) {
    // Stepping past either end has no effect: 8 + 1 stays 8, and 0 - 1 stays 0.
    radius = std::clamp(radius + n, 0, MAX_RADIUS);
}

void EditorBrush::setPosition(double X, double Y) {
    x = X;
    y = Y;
    // Distance from the centre to the outer cells: with cells of 15 and a radius of 2, d is 30, so
    // tl lands at X - 27, Y - 27 and br at X + 33, Y + 33.
    const double d = static_cast<double>(blockSize) * radius;
    if (tl) tl->setPosition(X - d + 3, Y - d + 3);
    if (tr) tr->setPosition(X + d + 3, Y - d + 3);
    if (bl) bl->setPosition(X - d + 3, Y + d + 3);
    if (br) br->setPosition(X + d + 3, Y + d + 3);
}

void EditorBrush::hide() {
    for (auto* c : {&tl, &tr, &bl, &br})
        if (*c) (*c)->set_visible(false);
}

void EditorBrush::show() {
    for (auto* c : {&tl, &tr, &bl, &br})
        if (*c) (*c)->set_visible(true);
}

void EditorBrush::destroy() {
    FeTypedGroup::destroy();
    tl = tr = bl = br = nullptr;
}

} // namespace game
