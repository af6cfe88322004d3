#pragma once
#include <string>

#include "engine/math/FePool.h"
#include "engine/math/IFePooled.h"

namespace platform {
struct Rectangle;
} // namespace platform

namespace feather {

class FePoint;

// A pooled axis-aligned rectangle with the same get / weak / put rules as FePoint: a weak rectangle or
// point argument goes back to its pool once the operation that took it has read it. Widths and heights
// may be negative and are used as they are.
class FeRect : public IFePooled {
public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool _weak = false;

    explicit FeRect(double x = 0, double y = 0, double width = 0, double height = 0);
    ~FeRect() override = default;
    FeRect(const FeRect&) = delete;
    FeRect& operator=(const FeRect&) = delete;

    static FePool<FeRect>& _pool();
    static IFePool<FeRect>& get_pool();

    static FeRect* get(double x = 0, double y = 0, double width = 0, double height = 0);
    static FeRect* weak(double x = 0, double y = 0, double width = 0, double height = 0);

    void put() override;
    virtual void putWeak();
    virtual FeRect* setSize(double width, double height);
    virtual FeRect* setPosition(double x, double y);
    virtual FeRect* set(double x = 0, double y = 0, double width = 0, double height = 0);
    virtual FeRect* copyFrom(FeRect* rect);
    // Writes into the target and then consumes it: a weak target is back in the pool on return.
    virtual FeRect* copyTo(FeRect* rect);
    virtual FeRect* copyFromFlash(const platform::Rectangle& flashRect);
    virtual platform::Rectangle copyToFlash() const;
    virtual platform::Rectangle& copyToFlash(platform::Rectangle& flashRect) const;
    virtual bool overlaps(FeRect* rect);
    virtual bool containsPoint(FePoint* point);
    // `union` is a C++ keyword, hence the underscore.
    virtual FeRect* union_(FeRect* rect);
    virtual FeRect* floor();
    virtual FeRect* ceil();
    virtual FeRect* round();
    virtual FeRect* fromTwoPoints(FePoint* point1, FePoint* point2);
    virtual FeRect* unionWithPoint(FePoint* point);
    virtual FeRect* offset(double dx, double dy);
    void destroy() override;
    virtual bool equals(FeRect* rect);
    // Without a result one is taken from the pool; a given result is never consumed and keeps its
    // values when the rectangles do not overlap.
    virtual FeRect* intersection(FeRect* rect, FeRect* result = nullptr);

    virtual double get_left() const;
    virtual double set_left(double value);
    virtual double get_right() const;
    virtual double set_right(double value);
    virtual double get_top() const;
    virtual double set_top(double value);
    virtual double get_bottom() const;
    virtual double set_bottom(double value);
    virtual bool get_isEmpty() const;

    virtual std::string toString();

    void _debugPoison(bool poison);

    // Returns a weak rectangle to the pool; the consumption step of every operation that reads one.
    static void consume(FeRect* rect);
};

} // namespace feather
