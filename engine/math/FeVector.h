#pragma once
#include <cstdint>

#include "engine/math/FePoint.h"

namespace feather {

// A point with vector algebra and a pool of its own. Vectors have no weak form. Operations that
// produce a vector take it from the vector pool when no result is given; the caller puts it back.
class FeVector : public FePoint {
public:
    static constexpr double EPSILON = 0.0000001;
    static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

    explicit FeVector(double x = 0, double y = 0);

    static FePool<FeVector>& _pool();
    static FeVector* get(double x = 0, double y = 0);

    void put() override;

    virtual FeVector* scaleNew(double k);
    virtual FeVector* addNew(FeVector* v);
    virtual FeVector* subtractNew(FeVector* v);
    virtual double dotProduct(FeVector* v);
    virtual double dotProdWithNormalizing(FeVector* v);
    virtual bool isPerpendicular(FeVector* v);
    virtual double crossProductLength(FeVector* v);
    virtual bool isParallel(FeVector* v);
    virtual bool isZero();
    virtual FeVector* zero();
    virtual FeVector* normalize();
    virtual bool isNormalized();
    virtual FeVector* rotateByRadians(double rads);
    virtual FeVector* rotateByDegrees(double degs);
    // Sine first, unlike FeMatrix::rotateWithTrig.
    virtual FeVector* rotateWithTrig(double sin, double cos);
    virtual FeVector* rightNormal(FeVector* result = nullptr);
    virtual FeVector* leftNormal(FeVector* result = nullptr);
    virtual FeVector* negate();
    virtual FeVector* negateNew();
    virtual FeVector* projectTo(FeVector* v, FeVector* result = nullptr);
    virtual FeVector* projectToNormalized(FeVector* v, FeVector* result = nullptr);
    virtual double perpProduct(FeVector* v);
    // The multiple of this vector at which the line from a along it meets the line from b along v;
    // NaN when parallel or degenerate.
    virtual double ratio(FeVector* a, FeVector* b, FeVector* v);
    virtual FeVector* findIntersection(FeVector* a, FeVector* b, FeVector* v, FeVector* result = nullptr);
    // Segment form: a meeting at a segment's start does not count, one at its end does.
    virtual FeVector* findIntersectionInBounds(FeVector* a, FeVector* b, FeVector* v,
                                               FeVector* result = nullptr);
    virtual FeVector* truncate(double max);
    virtual double radiansBetween(FeVector* v);
    virtual double degreesBetween(FeVector* v);
    virtual int32_t sign(FeVector* a, FeVector* b);
    virtual double dist(FeVector* v);
    virtual double distSquared(FeVector* v);
    virtual FeVector* bounce(FeVector* normal, double restitution = 1);
    virtual FeVector* bounceWithFriction(FeVector* normal, double restitution = 1, double friction = 0);
    virtual bool isValid();
    virtual FeVector* clone(FeVector* result = nullptr);

    virtual double get_dx();
    virtual double get_dy();
    virtual double get_length();
    virtual double set_length(double l);
    virtual double get_lengthSquared();
    virtual double get_degrees();
    virtual double set_degrees(double degs);
    virtual double get_radians();
    virtual double set_radians(double rads);
    virtual double get_rx();
    virtual double get_ry();
    virtual double get_lx();
    virtual double get_ly();

    // Scratch vectors for intermediate results; overwritten by the operations that use them.
    static FeVector& _vector1();
    static FeVector& _vector2();
    static FeVector& _vector3();
};

} // namespace feather
