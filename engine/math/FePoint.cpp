#include "engine/math/FePoint.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "engine/math/FeAngle.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeRect.h"
#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"

namespace feather {

FePoint::FePoint(double x, double y) {
    // A subclass's set is not yet in place while its base is built, so a callback point fires nothing here.
    set(x, y);
}

FePool<FePoint>& FePoint::_pool() {
    return FePool<FePoint>::instance();
}

IFePool<FePoint>& FePoint::get_pool() {
    return _pool();
}

FePoint* FePoint::get(double x, double y) {
    FePoint* point = _pool().get();
    point->set(x, y);
    point->_inPool = false;
    return point;
}

FePoint* FePoint::weak(double x, double y) {
    FePoint* point = get(x, y);
    point->_weak = true;
    return point;
}

namespace {

// Pool points that stand in for the points kept inside their owners. Making an owner's point takes one
// out of the pool and keeps it here; putting that point hands one back (a new one when none is kept), so
// the pool's length moves as if the owner's points were the pool's own, while what update and draw read
// stays inside the owner.
std::vector<FePoint*>& standIns() {
    // Never destroyed, like the pool: static destructors may still put points.
    static auto* kept = new std::vector<FePoint*>();
    return *kept;
}

} // namespace

FePoint* FePoint::embedded(FePoint& storage, double x, double y) {
    // A point already in use keeps the stand-in it took, as a field given its own point again keeps it.
    if (!storage._embedded || storage._inPool) {
        FePool<FePoint>& pool = _pool();
        if (pool.get_length() > 0) standIns().push_back(pool.get());
    }
    storage._debugPoison(false);
    storage._embedded = true;
    storage._weak = false;
    storage._inPool = false;
    storage.set(x, y);
    return &storage;
}

void FePoint::put() {
    if (_inPool) return;
    _weak = false;
    _inPool = true;
    if (_embedded) {
        // As the pool would: destroyed, then unreadable until taken again.
        destroy();
        feDebugPoison(this);
        std::vector<FePoint*>& kept = standIns();
        FePoint* standIn = nullptr;
        if (kept.empty()) {
            standIn = new FePoint();
            standIn->_inPool = true;
        } else {
            standIn = kept.back();
            kept.pop_back();
        }
        _pool().putUnsafe(standIn);
        return;
    }
    _pool().putUnsafe(this);
}

void FePoint::putWeak() {
    if (_weak) put();
}

FePoint* FePoint::set(double x, double y) {
    set_x(x);
    set_y(y);
    return this;
}

FePoint* FePoint::add(double x, double y) {
    set_x(this->x + x);
    set_y(this->y + y);
    return this;
}

FePoint* FePoint::addPoint(FePoint* point) {
    set_x(x + point->x);
    set_y(y + point->y);
    point->putWeak();
    return this;
}

FePoint* FePoint::subtract(double x, double y) {
    set_x(this->x - x);
    set_y(this->y - y);
    return this;
}

FePoint* FePoint::subtractPoint(FePoint* point) {
    set_x(x - point->x);
    set_y(y - point->y);
    point->putWeak();
    return this;
}

FePoint* FePoint::scale(double factor) {
    set_x(x * factor);
    set_y(y * factor);
    return this;
}

FePoint* FePoint::copyFrom(FePoint* point) {
    set_x(point->x);
    set_y(point->y);
    point->putWeak();
    return this;
}

FePoint* FePoint::copyTo(FePoint* point) {
    if (point == nullptr) point = get(0, 0);
    point->set_x(x);
    point->set_y(y);
    return point;
}

FePoint* FePoint::copyFromFlash(const platform::Point& p) {
    set_x(p.x);
    set_y(p.y);
    return this;
}

platform::Point FePoint::copyToFlash() const {
    return platform::Point(x, y);
}

platform::Point& FePoint::copyToFlash(platform::Point& p) const {
    p.x = x;
    p.y = y;
    return p;
}

platform::Point& FePoint::addToFlash(platform::Point& p) const {
    p.x += x;
    p.y += y;
    return p;
}

platform::Point& FePoint::subtractFromFlash(platform::Point& p) const {
    p.x -= x;
    p.y -= y;
    return p;
}

bool FePoint::inCoords(double x, double y, double width, double height) const {
    return FeMath::pointInCoordinates(this->x, this->y, x, y, width, height);
}

bool FePoint::inRect(FeRect* rect) const {
    return FeMath::pointInFeRect(x, y, rect);
}

double FePoint::distanceTo(FePoint* point) {
    double dx = x - point->x;
    double dy = y - point->y;
    point->putWeak();
    return FeMath::vectorLength(dx, dy);
}

FePoint* FePoint::floor() {
    set_x(FeMath::toInt(std::floor(x)));
    set_y(FeMath::toInt(std::floor(y)));
    return this;
}

FePoint* FePoint::ceil() {
    set_x(FeMath::toInt(std::ceil(x)));
    set_y(FeMath::toInt(std::ceil(y)));
    return this;
}

FePoint* FePoint::round() {
    set_x(FeMath::toInt(std::floor(x + 0.5)));
    set_y(FeMath::toInt(std::floor(y + 0.5)));
    return this;
}

FePoint* FePoint::rotate(FePoint* pivot, double degrees) {
    double radians = FeAngle::get_TO_RAD() * degrees;
    double sin = FeMath::fastSin(radians);
    double cos = FeMath::fastCos(radians);
    double dx = x - pivot->x;
    double dy = y - pivot->y;
    set_x(cos * dx - sin * dy + pivot->x);
    set_y(dy * cos + dx * sin + pivot->y);
    pivot->putWeak();
    return this;
}

double FePoint::angleBetween(FePoint* point) {
    double dx = point->x - x;
    double dy = point->y - y;
    double angle = 0;
    if (dx != 0 || dy != 0) {
        double c1 = std::numbers::pi * 0.25;
        double c2 = 3 * c1;
        double ay = std::fabs(dy);
        if (dx >= 0) {
            angle = c1 - c1 * ((dx - ay) / (dx + ay));
        } else {
            angle = c2 - c1 * ((dx + ay) / (ay - dx));
        }
        if (dy < 0) angle = -angle;
        angle = angle * FeAngle::get_TO_DEG();
        if (angle > 90) {
            angle = angle - 270;
        } else {
            angle = angle + 90;
        }
    }
    point->putWeak();
    return angle;
}

bool FePoint::equals(FePoint* point) {
    bool result = FeMath::equal(x, point->x) && FeMath::equal(y, point->y);
    point->putWeak();
    return result;
}

void FePoint::destroy() {}

FePoint* FePoint::transform(const platform::Matrix& matrix) {
    double nx = x * matrix.a + y * matrix.c + matrix.tx;
    double ny = x * matrix.b + y * matrix.d + matrix.ty;
    set(nx, ny);
    return this;
}

double FePoint::set_x(double value) {
    return x = value;
}

double FePoint::set_y(double value) {
    return y = value;
}

std::string FePoint::toString() {
    return FeStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

void FePoint::_debugPoison(bool poison) {
    // x and y are adjacent doubles; the flags after them stay readable for a second put.
    feDebugPoisonRange(&x, reinterpret_cast<const char*>(&y + 1) - reinterpret_cast<const char*>(&x), poison);
}

} // namespace feather
