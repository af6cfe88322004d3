/*
 * Does the arithmetic of a pooled rectangle stored as position plus size, so right and bottom
 * edges are computed when needed. A rectangle leaves the pool through get or weak and goes back
 * through put, with two flags recording whether it is in the pool and whether the next operation
 * may release it. Operations finish reading an argument before releasing it, because a released
 * object can be handed out again with new values. Most mutators funnel into set and return this
 * rectangle for chaining.
 */
#include "engine/math/FeRect.h"

#include <cmath>

#include "engine/math/FeMath.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"
#include "platform/display/Rectangle.h"

namespace feather {

namespace {
// A NaN first operand wins, so a broken rectangle stays visibly broken instead of silently healing.
double minOf(double a, double b) {
    // A NaN in b gets through as well: the comparison is then false, a is not NaN, and b is
    // returned.
    return (a < b || std::isnan(a)) ? a : b;
}
double maxOf(double a, double b) {
    return (a > b || std::isnan(a)) ? a : b;
}
} // namespace

FeRect::FeRect(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

FePool<FeRect>& FeRect::_pool() {
    return FePool<FeRect>::instance();
}

IFePool<FeRect>& FeRect::get_pool() {
    return _pool();
}

// Hands out a rectangle that stays with the caller until put. The in-pool flag must be cleared
// here, since put returns early while it is set and the rectangle could never go back.
FeRect* FeRect::get(double x, double y, double width, double height) {
    FeRect* rect = _pool().get();
    rect->set(x, y, width, height);
    rect->_inPool = false;
    return rect;
}

FeRect* FeRect::weak(double x, double y, double width, double height) {
    FeRect* rect = get(x, y, width, height);
    rect->_weak = true;
    return rect;
}

// Needs a non-null rectangle. Calling it on one that is not weak does nothing, so operations call
// it without checking first.
void FeRect::consume(FeRect* rect) {
    rect->putWeak();
}

// The in-pool check makes a second put harmless; without it the same object would enter the pool
// twice and could be given to two callers. Clearing the weak mark means the next get starts with
// an ordinary rectangle.
void FeRect::put() {
    if (_inPool) return;
    _weak = false;
    _inPool = true;
    _pool().putUnsafe(this);
}

void FeRect::putWeak() {
    if (_weak && !_inPool) put();
}

FeRect* FeRect::setSize(double width, double height) {
    this->width = width;
    this->height = height;
    return this;
}

FeRect* FeRect::setPosition(double x, double y) {
    this->x = x;
    this->y = y;
    return this;
}

FeRect* FeRect::set(double x, double y, double width, double height) {
    this->x = x;
    this->y = y;
    this->width = width;
    this->height = height;
    return this;
}

FeRect* FeRect::copyFrom(FeRect* rect) {
    x = rect->x;
    y = rect->y;
    width = rect->width;
    height = rect->height;
    consume(rect);
    return this;
}

FeRect* FeRect::copyTo(FeRect* rect) {
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    consume(rect);
    return rect;
}

FeRect* FeRect::copyFromFlash(const platform::Rectangle& flashRect) {
    x = flashRect.x;
    y = flashRect.y;
    width = flashRect.width;
    height = flashRect.height;
    return this;
}

platform::Rectangle FeRect::copyToFlash() const {
    return platform::Rectangle(x, y, width, height);
}

platform::Rectangle& FeRect::copyToFlash(platform::Rectangle& flashRect) const {
    flashRect.x = x;
    flashRect.y = y;
    flashRect.width = width;
    flashRect.height = height;
    return flashRect;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: with x 0 and
// width 10 against x 10, the test 10 < 10 fails.
bool FeRect::overlaps(FeRect* rect) {
    bool result = rect->x + rect->width > x && rect->x < x + width && rect->y + rect->height > y &&
                  rect->y < y + height;
    consume(rect);
    return result;
}

bool FeRect::containsPoint(FePoint* point) {
    bool result = FeMath::pointInFeRect(point->x, point->y, this);
    point->putWeak();
    return result;
}

// The smallest rectangle around both: (0, 0, 10, 10) with (5, 5, 10, 10) gives (0, 0, 15, 15). An
// empty rectangle is not skipped; its position still stretches the result.
FeRect* FeRect::union_(FeRect* rect) {
    double minX = minOf(x, rect->x);
    double minY = minOf(y, rect->y);
    double maxX = maxOf(x + width, rect->x + rect->width);
    double maxY = maxOf(y + height, rect->y + rect->height);
    consume(rect);
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Position and size are floored separately, so the right edge is not simply the old one floored: x
// 0.6 with width 1.6 ends at 2.2 before and at 0 + 1 = 1 after.
FeRect* FeRect::floor() {
    return set(FeMath::toInt(std::floor(x)), FeMath::toInt(std::floor(y)), FeMath::toInt(std::floor(width)),
               FeMath::toInt(std::floor(height)));
}

FeRect* FeRect::ceil() {
    return set(FeMath::toInt(std::ceil(x)), FeMath::toInt(std::ceil(y)), FeMath::toInt(std::ceil(width)),
               FeMath::toInt(std::ceil(height)));
}

// Halves go up, towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2, where std::round
// would give -3.
FeRect* FeRect::round() {
    return set(FeMath::toInt(std::floor(x + 0.5)), FeMath::toInt(std::floor(y + 0.5)),
               FeMath::toInt(std::floor(width + 0.5)), FeMath::toInt(std::floor(height + 0.5)));
}

// Replaces the current values, and the points may come in either order: (5, 1) and (2, 7) give x
// 2, y 1, width 3, height 6.
FeRect* FeRect::fromTwoPoints(FePoint* point1, FePoint* point2) {
    double minX = minOf(point1->x, point2->x);
    double minY = minOf(point1->y, point2->y);
    double maxX = maxOf(point1->x, point2->x);
    double maxY = maxOf(point1->y, point2->y);
    point1->putWeak();
    point2->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

FeRect* FeRect::unionWithPoint(FePoint* point) {
    double minX = minOf(x, point->x);
    double minY = minOf(y, point->y);
    double maxX = maxOf(x + width, point->x);
    double maxY = maxOf(y + height, point->y);
    point->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

FeRect* FeRect::offset(double dx, double dy) {
    x += dx;
    y += dy;
    return this;
}

void FeRect::destroy() {}

bool FeRect::equals(FeRect* rect) {
    bool result = FeMath::equal(x, rect->x) && FeMath::equal(y, rect->y) &&
                  FeMath::equal(width, rect->width) && FeMath::equal(height, rect->height);
    consume(rect);
    return result;
}

// A rectangle taken from the pool here is not weak, so the caller has to put it back; it stays at
// all zeros when there is no overlap. The edges are worked out in locals before any write, so this
// rectangle may itself be the result. For example (0, 0, 10, 10) and (6, 4, 10, 10) give (6, 4, 4,
// 6).
FeRect* FeRect::intersection(FeRect* rect, FeRect* result) {
    if (result == nullptr) result = get(0, 0, 0, 0);
    double x0 = rect->x > x ? rect->x : x;
    double x1 = x + width > rect->x + rect->width ? rect->x + rect->width : x + width;
    double y0 = rect->y > y ? rect->y : y;
    double y1 = y + height > rect->y + rect->height ? rect->y + rect->height : y + height;
    consume(rect);
    if (x0 < x1 && y0 < y1) result->set(x0, y0, x1 - x0, y1 - y0);
    return result;
}

double FeRect::get_left() const {
    return x;
}

// Keeps the right edge where it is, so the width has to be adjusted while x still holds the old
// value. With x 10 and width 20, a left of 15 leaves width 15 and the right edge at 30; a left of
// 35 gives width -5.
double FeRect::set_left(double value) {
    width -= value - x;
    x = value;
    return value;
}

double FeRect::get_right() const {
    return x + width;
}

// Moves only the right edge; a value left of x makes the width negative.
double FeRect::set_right(double value) {
    width = value - x;
    return value;
}

double FeRect::get_top() const {
    return y;
}

double FeRect::set_top(double value) {
    height -= value - y;
    y = value;
    return value;
}

double FeRect::get_bottom() const {
    return y + height;
}

double FeRect::set_bottom(double value) {
    height = value - y;
    return value;
}

// Only an exact zero counts as empty; a negative size does not.
bool FeRect::get_isEmpty() const {
    return width == 0 || height == 0;
}

std::string FeRect::toString() {
    return FeStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                         LabelValuePair::weak("w", width),
                                         LabelValuePair::weak("h", height)});
}

// The range runs from the start of x to the end of height, so it relies on x, y, width and height
// being declared next to each other in that order. The weak flag lies after height and stays out
// of the range. A field added between them would be covered too.
void FeRect::_debugPoison(bool poison) {
    feDebugPoisonRange(&x, reinterpret_cast<const char*>(&height + 1) - reinterpret_cast<const char*>(&x),
                       poison);
}

} // namespace feather
