/*
 * Checks the 2D affine matrix: the order in which operations combine, inversion, access by row and
 * column, the box builders and copying. Expected values are either worked out by hand or built
 * from the basic rotate, scale and translate steps. Results that pass through trigonometry or
 * division are compared within 1e-9, while plain copies and small whole numbers are compared
 * exactly.
 */
#include "platform/display/Matrix.h"
#include "platform/process/PlatformError.h"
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
    Matrix m(2, 1, -1, 3, 5, 7);
    Matrix inv = m;
    inv.invert();
    // The point (4, -2) goes to (15, 5) and must come back. The determinant is 2 * 3 - 1 * -1 = 7,
    // so an inverse exists.
    Point p = inv.transformPoint(m.transformPoint(Point(4, -2)));
    EXPECT_NEAR(p.x, 4.0, 1e-9);
    EXPECT_NEAR(p.y, -2.0, 1e-9);
    // The determinant is 0 here, so there is no inverse; invert must still leave a finite number
    // in a.
    Matrix singular(0, 0, 0, 0, 1, 1);
    singular.invert(); // no division by zero
    EXPECT_EQ(singular.a, 0.0);
}

namespace {

void expectMatrixNear(const Matrix& m, const Matrix& expected) {
    EXPECT_NEAR(m.a, expected.a, 1e-9);
    EXPECT_NEAR(m.b, expected.b, 1e-9);
    EXPECT_NEAR(m.c, expected.c, 1e-9);
    EXPECT_NEAR(m.d, expected.d, 1e-9);
    EXPECT_NEAR(m.tx, expected.tx, 1e-9);
    EXPECT_NEAR(m.ty, expected.ty, 1e-9);
}

// One line index with what it reads from the 3x3 form, in which a, b, 0 is the first column, c, d,
// 0 the second and tx, ty, 1 the third. Row 0 is therefore a, c, tx, which gives 1, 3, 5.
struct MatrixLineCase {
    int index;
    Vector3D column; // copyColumnTo of Matrix(1, 2, 3, 4, 5, 6)
    Vector3D row;    // copyRowTo of the same
};

class MatrixLines : public ::testing::TestWithParam<MatrixLineCase> {};

} // namespace

TEST_P(MatrixLines, ColumnsAndRowsReadAndWriteTheThreeByThreeForm) {
    const MatrixLineCase& c = GetParam();
    const Matrix m(1, 2, 3, 4, 5, 6);
    // The filler values differ from the expected ones, so a component the call fails to write
    // shows up.
    Vector3D column(9, 9, 9, 7), row(9, 9, 9, 7);
    m.copyColumnTo(c.index, column);
    m.copyRowTo(c.index, row);
    EXPECT_EQ(column, Vector3D(c.column.x, c.column.y, c.column.z, 7)); // w is never touched
    EXPECT_EQ(row, Vector3D(c.row.x, c.row.y, c.row.z, 7));

    // Writing back what was read changes nothing; writing other numbers lands where it was read from.
    Matrix copy = m;
    copy.copyColumnFrom(c.index, column);
    copy.copyRowFrom(c.index, row);
    EXPECT_TRUE(copy.equals(m));
    // The third component has no place in the matrix, whose bottom row is fixed at 0, 0, 1. That
    // is why x and y alone are compared after reading back.
    copy.copyColumnFrom(c.index, Vector3D(-1, -2, -3));
    Vector3D back;
    copy.copyColumnTo(c.index, back);
    EXPECT_EQ(back.x, -1);
    EXPECT_EQ(back.y, -2);
}

INSTANTIATE_TEST_SUITE_P(Matrix, MatrixLines,
                         ::testing::Values(MatrixLineCase{0, {1, 2, 0}, {1, 3, 5}},
                                           MatrixLineCase{1, {3, 4, 0}, {2, 4, 6}},
                                           MatrixLineCase{2, {5, 6, 1}, {0, 0, 1}}));

TEST(Matrix, TheBottomRowCannotBeWrittenAndOtherLinesAreOutOfRange) {
    Matrix m(1, 2, 3, 4, 5, 6);
    // Index 2 is a valid row, so writing it is ignored without an exception; the indices outside 0
    // to 2 below throw.
    m.copyRowFrom(2, Vector3D(7, 8, 9));
    EXPECT_TRUE(m.equals(Matrix(1, 2, 3, 4, 5, 6)));
    Vector3D v;
    EXPECT_THROW(m.copyColumnTo(3, v), PlatformError);
    EXPECT_THROW(m.copyRowFrom(-1, v), PlatformError);
    EXPECT_THROW(m.copyColumnFrom(3, v), PlatformError);
    EXPECT_THROW(m.copyRowTo(3, v), PlatformError);
}

TEST(Matrix, CreateBoxRotatesThenScalesThenTranslates) {
    Matrix expected;
    expected.rotate(0.5);
    expected.scale(2, 3);
    expected.translate(10, 20);
    // Starting from nines shows that createBox replaces the whole matrix instead of adding to what
    // it held.
    Matrix box(9, 9, 9, 9, 9, 9);
    box.createBox(2, 3, 0.5, 10, 20);
    expectMatrixNear(box, expected);
    // With rotation and translation left out, both default to zero and the scales remain on the
    // diagonal.
    box.createBox(2, 3);
    EXPECT_TRUE(box.equals(Matrix(2, 0, 0, 3, 0, 0)));
}

TEST(Matrix, AGradientBoxMapsTheGradientSquareOntoTheBox) {
    Matrix box;
    box.createGradientBox(200, 100, 0, 10, 20);
    // The gradient square runs from -819.2 to 819.2, a side of 1638.4. The x scale is 200 /
    // 1638.4, so half the side becomes 100 around a centre at 10 + 100 = 110, giving 10 and 210.
    Point topLeft = box.transformPoint(Point(-819.2, -819.2));
    Point bottomRight = box.transformPoint(Point(819.2, 819.2));
    EXPECT_NEAR(topLeft.x, 10, 1e-9);
    EXPECT_NEAR(topLeft.y, 20, 1e-9);
    EXPECT_NEAR(bottomRight.x, 210, 1e-9);
    EXPECT_NEAR(bottomRight.y, 120, 1e-9);
    // Turned, the square still has its centre in the middle of the box.
    box.createGradientBox(200, 100, std::numbers::pi / 2, 10, 20);
    Point centre = box.transformPoint(Point(0, 0));
    EXPECT_NEAR(centre.x, 110, 1e-9);
    EXPECT_NEAR(centre.y, 70, 1e-9);
}

TEST(Matrix, DeltaTransformPointLeavesTheTranslationOut) {
    Matrix m(2, 1, -1, 3, 50, 60);
    // x is 2 * 4 + -1 * -2 = 10 and y is 1 * 4 + 3 * -2 = -2; the offsets 50 and 60 play no part.
    Point p = m.deltaTransformPoint(Point(4, -2));
    EXPECT_EQ(p, Point(10, -2));
}

TEST(Matrix, MultGivesTheConcatenationAndKeepsThisMatrix) {
    // The order of the two matters: the origin goes to (5, 7) and then (3, 5) with first applied
    // before second, but to (25, 17) the other way round.
    const Matrix first(2, 1, -1, 3, 5, 7), second(0, 1, -1, 0, 10, 0);
    Matrix expected = first;
    expected.concat(second);
    Matrix product = first.mult(second);
    EXPECT_TRUE(product.equals(expected));
    EXPECT_TRUE(first.equals(Matrix(2, 1, -1, 3, 5, 7)));
}

TEST(Matrix, SetRotationTurnsLikeRotateAndKeepsTheTranslation) {
    Matrix turned;
    turned.rotate(0.7);
    turned.scale(2, 2);
    turned.translate(5, 6);
    // The nines must be overwritten, while 5 and 6 must survive as the translation. The reference
    // matrix gets its translation last, so that its rotation and scale do not alter it.
    Matrix m(9, 9, 9, 9, 5, 6);
    m.setRotation(0.7, 2);
    expectMatrixNear(m, turned);
    Point p = m.deltaTransformPoint(Point(1, 0));
    EXPECT_GT(p.y, 0); // clockwise on a screen whose y grows downwards, as rotate
}

TEST(Matrix, CloneAndCopyFromAreIndependentCopies) {
    Matrix m(1, 2, 3, 4, 5, 6);
    Matrix c = m.clone();
    // Moving the clone must not reach the source; copyFrom then has to bring back the translation
    // as well.
    c.translate(1, 1);
    EXPECT_FALSE(c.equals(m));
    c.copyFrom(m);
    EXPECT_TRUE(c.equals(m));
}
