#pragma once
#include <cstdint>
#include <string>

#include "engine/math/FePool.h"
#include "engine/math/IFePooled.h"

namespace platform {
struct Point;
struct Matrix;
} // namespace platform

namespace feather {

class FeRect;

// A pooled two-dimensional point. Points are the engine's most frequent temporaries: take them with
// get (kept) or weak (a throw-away argument that the first operation receiving it puts back), and
// return kept ones with put. A point from get or weak belongs to the pool again once put; never delete it.
//
// x and y are public for reading; write them through set_x / set_y (or the operations) so that a
// callback point notices every change.
class FePoint : public IFePooled {
public:
    // The flags first: they fill the room the pool flag leaves, so a point takes half a cache line.
    bool _weak = false;
    // Kept inside its owner (an object's fields read every frame) rather than taken from the pool: put
    // marks it free and hands the pool a stand-in, so the pool counts it as one of its own.
    bool _embedded = false;
    double x = 0;
    double y = 0;

    explicit FePoint(double x = 0, double y = 0);
    ~FePoint() override = default;
    FePoint(const FePoint&) = delete;
    FePoint& operator=(const FePoint&) = delete;

    static FePool<FePoint>& _pool();
    static IFePool<FePoint>& get_pool();

    // Out of the pool (or new), set to (x, y); the caller keeps it until put.
    static FePoint* get(double x = 0, double y = 0);
    // The same, marked weak: the first operation that reads it puts it back.
    static FePoint* weak(double x = 0, double y = 0);
    // Storage inside an owner taken in place of a pooled point, set to (x, y). The owner holds it in an
    // FeOwned field like any other point; putting it hides it until it is taken again. The pool's length
    // moves as for a pooled point: taking it takes a free point (kept aside as its stand-in), putting it
    // gives one back.
    static FePoint* embedded(FePoint& storage, double x = 0, double y = 0);

    // What a frame does to every object's points is defined here: where a call finds this class's own
    // in the table, the compiler runs it in place instead of calling it.
    void put() override;
    virtual void putWeak() {
        if (_weak) put();
    }
    virtual FePoint* set(double x = 0, double y = 0) {
        set_x(x);
        set_y(y);
        return this;
    }
    virtual FePoint* add(double x = 0, double y = 0);
    virtual FePoint* addPoint(FePoint* point) {
        set_x(x + point->x);
        set_y(y + point->y);
        point->putWeak();
        return this;
    }
    virtual FePoint* subtract(double x = 0, double y = 0) {
        set_x(this->x - x);
        set_y(this->y - y);
        return this;
    }
    virtual FePoint* subtractPoint(FePoint* point) {
        set_x(x - point->x);
        set_y(y - point->y);
        point->putWeak();
        return this;
    }
    virtual FePoint* scale(double factor);
    virtual FePoint* copyFrom(FePoint* point);
    // Without a target one is taken with get; a weak target is not consumed.
    virtual FePoint* copyTo(FePoint* point = nullptr);
    virtual FePoint* copyFromFlash(const platform::Point& p);
    virtual platform::Point copyToFlash() const;
    virtual platform::Point& copyToFlash(platform::Point& p) const;
    virtual platform::Point& addToFlash(platform::Point& p) const;
    virtual platform::Point& subtractFromFlash(platform::Point& p) const;
    virtual bool inCoords(double x, double y, double width, double height) const;
    // The rectangle is only read and is not consumed, even when weak.
    virtual bool inRect(FeRect* rect) const;
    virtual double distanceTo(FePoint* point);
    virtual FePoint* floor();
    virtual FePoint* ceil();
    virtual FePoint* round();
    virtual FePoint* rotate(FePoint* pivot, double degrees);
    // Clockwise from straight up, in degrees, exact at multiples of 45.
    virtual double angleBetween(FePoint* point);
    virtual bool equals(FePoint* point);
    void destroy() override;
    virtual FePoint* transform(const platform::Matrix& matrix);
    virtual double set_x(double value) { return x = value; }
    virtual double set_y(double value) { return y = value; }
    double get_x() const { return x; }
    double get_y() const { return y; }

    virtual std::string toString();

    // Used by the pool in debug builds to make the coordinates unreadable while the point is free.
    void _debugPoison(bool poison);
};

} // namespace feather
