/*
 * Checks how a path steers the object it is attached to. Updating the object also runs its path,
 * which sets a velocity towards the current point, moves on when the object's centre gets there,
 * and ends or turns back according to its mode. A path needs points before start, and an object
 * attached with set_path when it is to move something; the order of visits is tested without an
 * object. The editing tests also cover who owns a point once it enters or leaves the list.
 */
#include "engine/objects/FePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"

using namespace feather;

namespace {

// A path over the given points, each its own pool point; destroy returns them.
std::shared_ptr<FePath> pathOver(std::vector<std::pair<double, double>> points) {
    auto path = std::make_shared<FePath>();
    for (auto [x, y] : points)
        path->add(x, y);
    return path;
}

// Tracked paths are destroyed after each test, which gives their points back to the shared pool
// even when an expectation has failed.
class FePathTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& p : paths)
            p->destroy();
    }
    std::shared_ptr<FePath> track(std::shared_ptr<FePath> p) {
        paths.push_back(p);
        return p;
    }
    std::vector<std::shared_ptr<FePath>> paths;
};

TEST_F(FePathTest, ForwardRunEndsOnTheLastPointAndRestoresImmovable) {
    auto object = std::make_shared<FeObject>(0, 0, 10, 10);
    auto path = track(pathOver({{5, 5}, {105, 5}}));
    int completed = 0;
    // The callback refers to locals that are gone when TearDown destroys the path, so destroy must
    // not call onComplete.
    path->onComplete = [&](FePath* p) {
        EXPECT_EQ(p, path.get());
        ++completed;
    };
    object->set_path(path);
    // A null list keeps the points already added.
    path->start(nullptr, 100);

    object->update(0.1);
    EXPECT_TRUE(object->immovable);
    EXPECT_DOUBLE_EQ(object->velocity->x, 100);
    // Path headings start at zero for up and grow clockwise, so moving right is 90.
    EXPECT_DOUBLE_EQ(path->angle, 90);
    // 100 px at 100 px/s needs about ten steps of 0.1 s. The bound of 30 keeps a path that never
    // finishes from hanging the test.
    for (int i = 0; i < 30 && !path->finished; ++i)
        object->update(0.1);
    EXPECT_TRUE(path->finished);
    EXPECT_FALSE(path->active);
    EXPECT_EQ(completed, 1);
    // The path guides the centre, so the object ends at 105 - 5 = 100, exactly on the point
    // without overshoot.
    EXPECT_DOUBLE_EQ(object->x, 100);
    EXPECT_DOUBLE_EQ(object->y, 0);
    EXPECT_DOUBLE_EQ(object->velocity->x, 0);
    EXPECT_DOUBLE_EQ(object->velocity->y, 0);
    EXPECT_FALSE(object->immovable);
}

TEST_F(FePathTest, SpeedIsStoredAsAnAbsoluteValue) {
    auto path = track(std::make_shared<FePath>());
    path->setProperties(-50);
    EXPECT_DOUBLE_EQ(path->speed, 50);
}

struct EndCase {
    const char* name;
    int32_t mode;
    int32_t startIndex;
    std::vector<int32_t> indices;    // nodeIndex after each advance
    std::vector<bool> completedHere; // whether onComplete ran in that advance
    bool finishedAtEnd;
};

class FePathEnds : public FePathTest, public ::testing::WithParamInterface<EndCase> {};

// The path is advanced by hand, so only the choice of the next index is tested, not distance or
// time.
TEST_P(FePathEnds, VisitThePointsInTheModesOrder) {
    const EndCase& c = GetParam();
    auto path = track(pathOver({{0, 0}, {10, 0}, {20, 0}}));
    int completed = 0;
    path->onComplete = [&](FePath*) { ++completed; };
    path->start(nullptr, 100, c.mode);
    EXPECT_EQ(path->nodeIndex, c.startIndex);
    for (size_t i = 0; i < c.indices.size(); ++i) {
        const int before = completed;
        path->advancePath(false);
        EXPECT_EQ(path->nodeIndex, c.indices[i]) << "advance " << i;
        EXPECT_EQ(completed > before, c.completedHere[i]) << "advance " << i;
    }
    EXPECT_EQ(path->finished, c.finishedAtEnd);
}

// A one-way run stays on its final index and completes in the advance after reaching it. Loops
// report completion at each wrap and a yoyo at each turn, both without finishing. When several
// modes are set, BACKWARD wins over YOYO.
INSTANTIATE_TEST_SUITE_P(
    Modes, FePathEnds,
    ::testing::Values(
        EndCase{"Forward", FePath::FORWARD, 0, {1, 2, 2}, {false, false, true}, true},
        EndCase{"Backward", FePath::BACKWARD, 2, {1, 0, 0}, {false, false, true}, true},
        EndCase{"LoopForward",
                FePath::LOOP_FORWARD,
                0,
                {1, 2, 0, 1, 2, 0},
                {false, false, true, false, false, true},
                false},
        EndCase{"LoopBackward",
                FePath::LOOP_BACKWARD,
                2,
                {1, 0, 2, 1, 0, 2},
                {false, false, true, false, false, true},
                false},
        EndCase{"Yoyo",
                FePath::YOYO,
                0,
                {1, 2, 1, 0, 1, 2, 1},
                {false, false, true, false, true, false, true},
                false},
        EndCase{
            "FirstFlagDecides", FePath::BACKWARD | FePath::YOYO, 2, {1, 0, 0}, {false, false, true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct LegCase {
    const char* name;
    double toX, toY;
    double angle, vx, vy;
};

class FePathLegs : public FePathTest, public ::testing::WithParamInterface<LegCase> {};

TEST_P(FePathLegs, HeadingAndVelocityFollowTheLeg) {
    const LegCase& c = GetParam();
    auto object = std::make_shared<FeObject>(0, 0, 10, 10); // centre (5, 5)
    auto path = track(pathOver({{5 + c.toX, 5 + c.toY}}));
    object->set_path(path);
    path->start(nullptr, 100, FePath::FORWARD, true);
    // Holding the object still keeps its centre at (5, 5), so the expected angle and velocity
    // follow from the leg alone.
    object->moves = false;
    object->update(0.01);
    EXPECT_NEAR(path->angle, c.angle, 1e-9);
    EXPECT_DOUBLE_EQ(object->angle, c.angle);
    EXPECT_NEAR(object->velocity->x, c.vx, 0.5);
    EXPECT_NEAR(object->velocity->y, c.vy, 0.5);
}

// The diagonal leg splits the speed of 100 evenly: 100 / sqrt(2) is about 70.71 on each axis.
INSTANTIATE_TEST_SUITE_P(Legs, FePathLegs,
                         ::testing::Values(LegCase{"Right", 50, 0, 90, 100, 0},
                                           LegCase{"Down", 0, 50, 180, 0, 100},
                                           LegCase{"Left", -50, 0, -90, -100, 0},
                                           LegCase{"Up", 0, -50, 0, 0, -100},
                                           LegCase{"DownRight", 50, 50, 135, 70.71, 70.71}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FePathTest, HorizontalOnlyJudgesOnXAndLeavesYAlone) {
    auto object = std::make_shared<FeObject>(0, 0, 10, 10);
    object->velocity->set_y(7);
    auto path = track(pathOver({{5.5, 500}, {100, 900}}));
    object->set_path(path);
    path->start(nullptr, 100, FePath::FORWARD | FePath::HORIZONTAL_ONLY);
    object->moves = false;
    // One step covers 100 * 0.01 = 1 px, more than the 0.5 px left on x. The 495 px still missing
    // on y are ignored, and the path goes on to the second point in the same update.
    object->update(0.01); // 0.5 px from the first point on x: reached, snapped on x only
    EXPECT_DOUBLE_EQ(object->x, 0.5);
    EXPECT_DOUBLE_EQ(object->y, 0);
    EXPECT_EQ(path->nodeIndex, 1);
    EXPECT_DOUBLE_EQ(object->velocity->x, 100);
    EXPECT_DOUBLE_EQ(object->velocity->y, 7);
}

TEST_F(FePathTest, DetachingARunningPathLeavesTheObjectImmovable) {
    auto object = std::make_shared<FeObject>(0, 0, 10, 10);
    auto path = track(pathOver({{100, 100}}));
    object->set_path(path);
    path->start();
    object->update(0.01);
    EXPECT_TRUE(object->immovable);
    // Detaching does not end the path, so the immovable flag it set is not restored. Code that
    // detaches early has to reset the flag itself.
    object->set_path(nullptr);
    EXPECT_TRUE(object->immovable);
    EXPECT_TRUE(path->active);
}

TEST_F(FePathTest, StartWithoutPointsStaysInactive) {
    auto path = track(std::make_shared<FePath>());
    path->start();
    EXPECT_FALSE(path->active);
}

TEST_F(FePathTest, ListEditing) {
    auto path = track(pathOver({{0, 0}, {1, 1}, {2, 2}}));
    // A negative index is ignored, so the count stays at three.
    path->addAt(9, 9, -1);
    EXPECT_EQ(path->get_nodes()->size(), 3u);
    FePoint* last = path->tail();
    // Removal hands the point to the caller, who must put it back; destroy no longer reaches it.
    EXPECT_EQ(path->removeAt(2), last);
    last->put();
    FePoint* second = path->tail();
    EXPECT_EQ(path->removeAt(99), second); // past the end removes the last
    second->put();
    EXPECT_EQ(path->get_nodes()->size(), 1u);
    FePoint* outside = FePoint::get(4, 4);
    EXPECT_EQ(path->remove(outside), nullptr);
    // With the last argument true the list takes this very point. The later addPoint without it
    // stores a copy, so outside remains the caller's to return.
    path->addPointAt(outside, 0, true);
    EXPECT_EQ(path->head(), outside);
    EXPECT_EQ(path->remove(outside), outside);
    path->addPoint(outside);
    EXPECT_NE(path->tail(), outside);
    EXPECT_DOUBLE_EQ(path->tail()->x, 4);
    outside->put();
    auto empty = track(std::make_shared<FePath>());
    EXPECT_EQ(empty->removeAt(0), nullptr);
    EXPECT_EQ(empty->head(), nullptr);
    EXPECT_EQ(empty->tail(), nullptr);
}

TEST_F(FePathTest, DestroyReturnsThePointsAndClearsTheLinks) {
    auto object = std::make_shared<FeObject>();
    auto path = std::make_shared<FePath>();
    path->add(1, 2);
    FePoint* point = path->head();
    object->set_path(path);
    path->destroy();
    // The pool keeps returned points allocated, so the old pointer can still be read here.
    EXPECT_TRUE(point->_inPool);
    EXPECT_EQ(path->get_nodes(), nullptr);
    EXPECT_TRUE(path->object.expired());
    object->update(0.1); // the object still holds the path, which is inert
}

} // namespace
