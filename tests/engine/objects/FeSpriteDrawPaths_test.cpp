// A plain sprite and a sprite of a derived class draw and move alike, value for value, however the
// compiler takes the plain class's calls; and the matrix of an unturned, unscaled, unflipped frame, built
// without the transform chain, is the chain's, value for value.
#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;

// Nothing overridden: only its class differs, which any way keyed on the class would tell apart.
class DrawPathsGeneralSprite : public FeSprite {
public:
    using FeSprite::FeSprite;
};

// A frame of a class of its own, which sends the matrix through the general chain.
class DrawPathsChainFrame : public FeFrame {
public:
    using FeFrame::FeFrame;
};

// A camera of a class of its own that takes itself out of the list it is drawn from while it draws.
class DrawPathsLeavingCamera : public FeCamera {
public:
    using FeCamera::FeCamera;
    std::shared_ptr<FeCameraList> leaveFrom;
    void drawPixels(FeFrame* frame, const std::shared_ptr<platform::BitmapData>& pixels,
                    const FeMatrix& matrix, const platform::ColorTransform* transform,
                    std::optional<platform::BlendMode> blend, bool smoothing,
                    const std::shared_ptr<void>& shader) override {
        FeCamera::drawPixels(frame, pixels, matrix, transform, blend, smoothing, shader);
        if (leaveFrom == nullptr) return;
        auto self = std::find_if(leaveFrom->begin(), leaveFrom->end(),
                                 [this](const std::shared_ptr<FeCamera>& c) { return c.get() == this; });
        if (self != leaveFrom->end()) leaveFrom->erase(self);
    }
};

struct DrawPathCase {
    const char* name;
    double angle;
    double scaleX, scaleY;
    bool flipX, flipY;
    double offsetX, offsetY;
    double originX, originY;
    bool pixelPerfect;
    bool pixelPerfectPosition;
    double scrollFactorX, scrollFactorY;
    // A second camera with its own scroll; with leaving, one first that leaves the list as it draws.
    bool twoCameras;
    bool leaving;
    // Drawn from a sheet of this many turned copies instead of being turned (0: a plain picture).
    int rotations = 0;
};

void PrintTo(const DrawPathCase& c, std::ostream* os) {
    *os << c.name;
}

// What one draw left behind: every camera's quads and the sprite's matrix and screen point.
struct DrawPathResult {
    std::vector<std::vector<double>> quads;
    double matrix[6];
    double point[2];
};

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class FeSpriteDrawPathsTest : public qvtest::SpriteTest, public ::testing::WithParamInterface<DrawPathCase> {
protected:
    template <class SpriteClass> DrawPathResult drawWith(bool chainFrame) {
        const DrawPathCase& c = GetParam();
        auto second = FeCamera::create(0, 0, 640, 480, 1);
        second->scroll->set(-7.25, 3.5);
        auto leaving = std::make_shared<DrawPathsLeavingCamera>(0, 0, 640, 480, 1);
        leaving->scroll->set(2.5, -1.75);
        auto list = std::make_shared<FeCameraList>();
        if (c.leaving) {
            leaving->leaveFrom = list;
            list->push_back(leaving);
        }
        list->push_back(camera);
        if (c.twoCameras) list->push_back(second);
        camera->scroll->set(13.5, -4.25);

        auto s = std::make_shared<SpriteClass>(101.375, 57.625);
        s->set_cameras(list);
        if (c.rotations > 0)
            s->loadRotatedGraphic(std::string("tall.png"), c.rotations);
        else
            s->makeGraphic(20, 12, 0xFF336699u);
        s->set_angle(c.angle);
        s->scale->set(c.scaleX, c.scaleY);
        s->set_flipX(c.flipX);
        s->set_flipY(c.flipY);
        s->offset->set(c.offsetX, c.offsetY);
        s->origin->set(c.originX, c.originY);
        s->set_pixelPerfectRender(c.pixelPerfect);
        s->pixelPerfectPosition = c.pixelPerfectPosition;
        s->scrollFactor->set(c.scrollFactorX, c.scrollFactorY);
        if (chainFrame) {
            auto frame = std::make_shared<DrawPathsChainFrame>(s->_frame->parent);
            s->_frame->copyTo(frame);
            s->_frame = frame;
        }
        for (auto* cam : {camera.get(), second.get(), static_cast<FeCamera*>(leaving.get())})
            cam->clearDrawStack();
        s->draw();

        DrawPathResult result{};
        for (auto* cam : {static_cast<FeCamera*>(leaving.get()), camera.get(), second.get()}) {
            std::vector<double> quads;
            for (FeDrawBaseItem* b = cam->_headOfDrawStack; b != nullptr; b = b->next) {
                auto* tiles = static_cast<FeDrawTilesItem*>(b);
                quads.insert(quads.end(), tiles->drawData.begin(), tiles->drawData.begin() + tiles->position);
            }
            result.quads.push_back(quads);
        }
        const FeMatrix& m = s->_matrix;
        const double values[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        std::copy(values, values + 6, result.matrix);
        result.point[0] = s->_point->x;
        result.point[1] = s->_point->y;
        s->destroy();
        second->destroy();
        leaving->leaveFrom = nullptr;
        leaving->destroy();
        return result;
    }
};

TEST_P(FeSpriteDrawPathsTest, APlainSpriteDrawsWhatTheGeneralPathDraws) {
    const DrawPathResult general = drawWith<DrawPathsGeneralSprite>(true);
    const DrawPathResult plain = drawWith<FeSprite>(false);
    ASSERT_EQ(plain.quads.size(), general.quads.size());
    for (size_t cam = 0; cam < general.quads.size(); ++cam) {
        ASSERT_EQ(plain.quads[cam].size(), general.quads[cam].size()) << "camera " << cam;
        for (size_t i = 0; i < general.quads[cam].size(); ++i)
            EXPECT_TRUE(sameBits(plain.quads[cam][i], general.quads[cam][i]))
                << "camera " << cam << " value " << i << ": " << plain.quads[cam][i] << " against "
                << general.quads[cam][i];
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(sameBits(plain.matrix[i], general.matrix[i]))
            << "matrix " << i << ": " << plain.matrix[i] << " against " << general.matrix[i];
    EXPECT_TRUE(sameBits(plain.point[0], general.point[0]) && sameBits(plain.point[1], general.point[1]));
    // The walk goes by index: the camera that moves up into the place of one that left is passed over.
    const DrawPathCase& c = GetParam();
    EXPECT_EQ(!general.quads[0].empty(), c.leaving);
    EXPECT_EQ(!general.quads[1].empty(), !c.leaving);
    EXPECT_EQ(!general.quads[2].empty(), c.twoCameras);
}

// The same sprite drawn again with a frame of a class of its own, which builds its matrix by the chain.
TEST_P(FeSpriteDrawPathsTest, TheMatrixShortcutGivesTheChainsValues) {
    const DrawPathResult chain = drawWith<FeSprite>(true);
    const DrawPathResult shortcut = drawWith<FeSprite>(false);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(sameBits(shortcut.matrix[i], chain.matrix[i]))
            << "matrix " << i << ": " << shortcut.matrix[i] << " against " << chain.matrix[i];
    EXPECT_EQ(shortcut.quads, chain.quads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeSpriteDrawPathsTest,
    ::testing::Values(
        // name, angle, scale, flips, offset, origin, pixel-perfect render and position, scroll factor,
        // cameras
        DrawPathCase{"Upright", 0, 1, 1, false, false, 0, 0, 10, 6, false, false, 1, 1, false, false},
        DrawPathCase{"Turned", 30, 1, 1, false, false, 0, 0, 10, 6, false, false, 1, 1, false, false},
        DrawPathCase{"QuarterTurned", -90, 1, 1, false, false, 0, 0, 10, 6, false, false, 1, 1, false, false},
        DrawPathCase{"Scaled", 0, 2, 0.5, false, false, 0, 0, 10, 6, false, false, 1, 1, false, false},
        DrawPathCase{"MirroredByScale", 0, -1, 1, false, false, 0, 0, 10, 6, false, false, 1, 1, false,
                     false},
        DrawPathCase{"FlippedX", 0, 1, 1, true, false, 0, 0, 10, 6, false, false, 1, 1, false, false},
        DrawPathCase{"FlippedY", 0, 1, 1, false, true, 0, 0, 10, 6, false, false, 1, 1, false, false},
        DrawPathCase{"OffsetAndOrigin", 0, 1, 1, false, false, 3.5, -2.25, 0.125, 11.5, false, false, 1, 1,
                     false, false},
        DrawPathCase{"PixelPerfect", 0, 1, 1, false, false, 0.5, 0.25, 10, 6, true, false, 1, 1, false,
                     false},
        DrawPathCase{"PixelPerfectPosition", 0, 1, 1, false, false, 0.5, 0.25, 10, 6, false, true, 1, 1,
                     false, false},
        DrawPathCase{"ScrollFactors", 0, 1, 1, false, false, 0, 0, 10, 6, false, false, 0.5, 0, false, false},
        DrawPathCase{"TwoCameras", 0, 1, 1, false, false, 1.5, 0, 10, 6, false, false, 0.25, 1, true, false},
        DrawPathCase{"ACameraLeavesWhileDrawing", 0, 1, 1, false, false, 0, 0, 10, 6, false, false, 1, 1,
                     true, true},
        DrawPathCase{"PreRotated", 50, 1, 1, false, false, 0, 0, 10, 6, false, false, 1, 1, false, false, 8},
        DrawPathCase{"PreRotatedAndScaled", 50, 2, 2, false, false, 0, 0, 10, 6, false, false, 1, 1, false,
                     false, 8},
        DrawPathCase{"EverythingAtOnce", 15, 1.5, 1.5, true, true, 2, 1, 4, 3, true, true, 0.5, 2, true,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

struct UpdatePathCase {
    const char* name;
    double velocityX, velocityY;
    double accelerationX, accelerationY;
    double dragX, dragY;
    double maxX, maxY;
    double angle, angularVelocity, angularAcceleration, angularDrag, maxAngular;
    bool moves;
    bool animated;
    // The velocity handed a point from the pool instead of the sprite's own.
    bool pooledVelocity = false;
};

void PrintTo(const UpdatePathCase& c, std::ostream* os) {
    *os << c.name;
}

// Everything an update may change, read after each of a few frames of different lengths.
std::vector<double> updatedValues(FeSprite& s) {
    return {s.x,
            s.y,
            s.last->x,
            s.last->y,
            s.velocity->x,
            s.velocity->y,
            s.angle,
            s.angularVelocity,
            static_cast<double>(s.touching),
            static_cast<double>(s.wasTouching),
            static_cast<double>(s.animation->frameIndex),
            s._angleChanged ? 1.0 : 0.0};
}

class FeSpriteUpdatePathsTest : public qvtest::SpriteTest,
                                public ::testing::WithParamInterface<UpdatePathCase> {
protected:
    template <class SpriteClass> std::vector<double> updateWith() {
        const UpdatePathCase& c = GetParam();
        auto s = std::make_shared<SpriteClass>(10.25, -3.5);
        s->loadGraphic(std::string("strip.png"), true, 16, 16);
        if (c.animated) {
            s->animation->add("run", std::vector<int32_t>{0, 1, 2, 3}, 12);
            s->animation->play("run");
        }
        if (c.pooledVelocity) s->velocity = FePoint::get();
        s->velocity->set(c.velocityX, c.velocityY);
        s->acceleration->set(c.accelerationX, c.accelerationY);
        s->drag->set(c.dragX, c.dragY);
        s->maxVelocity->set(c.maxX, c.maxY);
        s->set_angle(c.angle);
        s->angularVelocity = c.angularVelocity;
        s->angularAcceleration = c.angularAcceleration;
        s->angularDrag = c.angularDrag;
        s->maxAngular = c.maxAngular;
        s->moves = c.moves;
        s->updateTrig();
        std::vector<double> values;
        for (double elapsed : {0.0173, 0.016, 0.25, 0.0, 0.04}) {
            s->touching = FeObject::FLOOR;
            s->update(elapsed);
            const std::vector<double> now = updatedValues(*s);
            values.insert(values.end(), now.begin(), now.end());
        }
        s->destroy();
        return values;
    }
};

TEST_P(FeSpriteUpdatePathsTest, APlainSpriteMovesAsTheGeneralPathMovesIt) {
    const std::vector<double> general = updateWith<DrawPathsGeneralSprite>();
    const std::vector<double> plain = updateWith<FeSprite>();
    ASSERT_EQ(plain.size(), general.size());
    for (size_t i = 0; i < general.size(); ++i)
        EXPECT_TRUE(sameBits(plain[i], general[i]))
            << "frame " << i / 12 << " value " << i % 12 << ": " << plain[i] << " against " << general[i];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeSpriteUpdatePathsTest,
    ::testing::Values(
        // name, velocity, acceleration, drag, max velocity, angle, angular velocity, acceleration, drag
        // and max, moves, animated
        UpdatePathCase{"Still", 0, 0, 0, 0, 0, 0, 10000, 10000, 0, 0, 0, 0, 10000, true, false},
        UpdatePathCase{"Moving", -3, 2.5, 0, 0, 0, 0, 10000, 10000, 0, 0, 0, 0, 10000, true, false},
        UpdatePathCase{"Accelerating", 1, -1, 40, -75.5, 3, 3, 10000, 10000, 0, 0, 0, 0, 10000, true, false},
        UpdatePathCase{"DragStopsIt", 2, -2.5, 0, 0, 60, 90, 10000, 10000, 0, 0, 0, 0, 10000, true, false},
        UpdatePathCase{"ClampedToItsMaximum", 300, -300, 500, -500, 0, 0, 120, 80, 0, 0, 0, 0, 10000, true,
                       false},
        UpdatePathCase{"NoMaximum", 300, -300, 500, -500, 0, 0, 0, 0, 0, 0, 0, 0, 10000, true, false},
        UpdatePathCase{"Turning", 4, 1, 0, 0, 0, 0, 10000, 10000, 10, 90, 0, 0, 10000, true, false},
        UpdatePathCase{"TurningUpToItsMaximum", 0, 0, 0, 0, 0, 0, 10000, 10000, -5, 10, 400, 0, 60, true,
                       false},
        UpdatePathCase{"TurningToAStop", 0, 0, 0, 0, 0, 0, 10000, 10000, 0, -30, 0, 200, 10000, true, false},
        UpdatePathCase{"NegativeZeroAngle", 1, 1, 0, 0, 0, 0, 10000, 10000, -0.0, 0, 0, 0, 10000, true,
                       false},
        UpdatePathCase{"Animated", 5, -5, 0, 0, 0, 0, 10000, 10000, 0, 0, 0, 0, 10000, true, true},
        UpdatePathCase{"AnimatedAndTurning", 5, -5, 0, 0, 0, 0, 10000, 10000, 0, 45, 0, 0, 10000, true, true},
        UpdatePathCase{"NotMoving", 5, -5, 10, 10, 0, 0, 10000, 10000, 0, 45, 0, 0, 10000, false, true},
        UpdatePathCase{"AVelocityFromThePool", -6, 7, 1, 1, 0, 0, 10000, 10000, 0, 0, 0, 0, 10000, true,
                       false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The points an object keeps inside itself behave as pooled ones: the pool counts them as its own, taken
// when the sprite is made and given back when it is destroyed; a point handed in is put back when
// replaced; destroy leaves the fields empty.
TEST(FeSpriteEmbeddedPoints, FieldsTakeOtherPointsAndGiveThemBackAsBefore) {
    FePoint::_pool().preAllocate(16);
    const int32_t free = FePoint::_pool().get_length();
    auto s = std::make_shared<FeSprite>(4, 5);
    EXPECT_EQ(FePoint::_pool().get_length(), free - 11) << "the object's seven points and the sprite's four";
    EXPECT_EQ(s->last->x, 4);
    EXPECT_EQ(s->maxVelocity->y, 10000);
    EXPECT_EQ(s->scale->x, 1);

    FePoint* handedIn = FePoint::get(2, 3);
    s->velocity = handedIn;
    EXPECT_EQ(s->velocity.get(), handedIn);
    s->initMotionVars();
    EXPECT_TRUE(handedIn->_inPool) << "the point handed in went back to the pool";
    EXPECT_EQ(s->velocity->x, 0);
    EXPECT_FALSE(s->velocity->_inPool);

    s->initVars(); // again, over its own points
    EXPECT_EQ(s->scale->x, 1);
    EXPECT_EQ(s->offset->x, 0);

    const int32_t beforeDestroy = FePoint::_pool().get_length();
    s->destroy();
    EXPECT_FALSE(s->velocity || s->scale || s->offset || s->last);
    EXPECT_EQ(FePoint::_pool().get_length(), beforeDestroy + 11);
    EXPECT_EQ(FePoint::_pool().get_length(), free) << "every point taken went back to the pool";
    FePoint* fresh = FePoint::get(7, 8);
    EXPECT_FALSE(fresh->_embedded);
    fresh->put();
}

} // namespace
