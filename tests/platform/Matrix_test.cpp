/*
 * Checks that translate, rotate and scale each act after what the matrix already does, and that
 * invert undoes a transform.
 */
#include "platform/Matrix.h"
#include <gtest/gtest.h>
#include <numbers>

using namespace platform;

TEST(Matrix, OperationsApplyAfterTheCurrentTransform) {
    Matrix m;
    m.translate(10, 0);
    m.rotate(std::numbers::pi / 2);
    m.scale(2, 3);
    Point p = m.transformPoint(Point(1, 0)); // (11,0) -> (0,11) -> (0,33)
    EXPECT_NEAR(p.x, 0.0, 1e-9);
    EXPECT_NEAR(p.y, 33.0, 1e-9);
}

TEST(Matrix, ConcatThenInvertReturnsToTheStart) {
    // The determinant is 2 * 3 - 1 * -1 = 7, not zero, so an inverse exists.
    Matrix m(2, 1, -1, 3, 5, 7);
    Matrix inv = m;
    inv.invert();
    Point p = inv.transformPoint(m.transformPoint(Point(4, -2)));
    EXPECT_NEAR(p.x, 4.0, 1e-9);
    EXPECT_NEAR(p.y, -2.0, 1e-9);
    Matrix singular(0, 0, 0, 0, 1, 1);
    singular.invert(); // no division by zero
    EXPECT_EQ(singular.a, 0.0);
}
