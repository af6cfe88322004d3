// Tweens and timers end with the object they act on: destroying it ends them without calling any of
// their functions, whatever the frames' lengths.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TweenFixture.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/AngleTween.h"
#include "engine/tweens/LinearMotion.h"
#include "engine/tweens/NumTween.h"
#include "engine/tweens/VarTween.h"
#include "tests/engine/tweens/ManagerLists.h"

using namespace feather;

namespace {

using BoundObjectTest = TweenFixture;

TEST_F(BoundObjectTest, FieldTweenOfADestroyedSpriteEndsWithoutWritingOrCompleting) {
    auto sprite = std::make_shared<FeSprite>(0, 0);
    bool completed = false;
    FeTweenOptions options;
    options.onComplete = [&](const std::shared_ptr<FeTween>&) { completed = true; };
    auto tween = FeTween::tween(sprite, {{"x", 100}}, 0.5, options);
    tweens->update(0.25);
    EXPECT_DOUBLE_EQ(sprite->x, 50);
    sprite->destroy();
    tweens->update(0.5);
    EXPECT_DOUBLE_EQ(sprite->x, 50);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
    EXPECT_FALSE(tween->active);
}

// A number tween knows nothing of what its function writes to; its maker binds it to that object.
TEST_F(BoundObjectTest, BoundNumberTweenStopsCallingItsFunctionOnceItsObjectIsDestroyed) {
    auto sprite = std::make_shared<FeSprite>(0, 0);
    std::vector<double> values;
    std::weak_ptr<FeSprite> weak = sprite;
    FeTween::num(1, 0, 0.5, std::nullopt, [&values, weak](double v) {
        auto s = weak.lock();
        values.push_back(v);
        s->scale->y = v; // a destroyed sprite has no scale any more
    })->bindTo(sprite);
    tweens->update(0.25);
    sprite->destroy();
    for (int i = 0; i < 60; ++i)
        tweens->update(0); // frames of no length: the tween's time never runs out
    EXPECT_EQ(values, (std::vector<double>{0.5}));
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

TEST_F(BoundObjectTest, TweenOfAFreedObjectEnds) {
    auto object = std::make_shared<FeBasic>();
    int calls = 0;
    FeTween::num(0, 1, 1, std::nullopt, [&calls](double) { ++calls; })->bindTo(object);
    object.reset();
    tweens->update(0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

TEST_F(BoundObjectTest, MotionAndAngleTweensBindTheirObjects) {
    auto sprite = std::make_shared<FeSprite>(0, 0);
    auto motion = tweens->linearMotion(sprite, 0, 0, 100, 0, 1);
    auto turn = FeTween::angle(sprite, 0, 90, 1);
    auto unbound = FeTween::num(0, 1, 1);
    sprite->destroy();
    tweens->update(0.5);
    EXPECT_FALSE(motion->active);
    EXPECT_FALSE(turn->active);
    ASSERT_EQ(qvtest::listed(*tweens).size(), 1u);
    EXPECT_EQ(qvtest::listed(*tweens)[0], unbound);
}

// An object destroyed by a function earlier in the same frame: the later tween that acts on it ends
// before it writes or completes.
TEST_F(BoundObjectTest, ObjectDestroyedByAnEarlierFinishEndsTheLaterTween) {
    auto sprite = std::make_shared<FeSprite>(0, 0);
    bool laterCompleted = false;
    FeTweenOptions destroyer;
    destroyer.onComplete = [&](const std::shared_ptr<FeTween>&) { sprite->destroy(); };
    FeTweenOptions later;
    later.onComplete = [&](const std::shared_ptr<FeTween>&) { laterCompleted = true; };
    FeTween::num(0, 1, 0.5, destroyer);
    FeTween::tween(sprite, {{"alpha", 0}}, 0.5, later);
    tweens->update(0.5);
    EXPECT_FALSE(laterCompleted);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

// A field tween keeps its object alive, so only the object's destroyed flag can end it; once it no
// longer keeps the object (bound to another, or destroyed), a freed object must end it as well.
TEST_F(BoundObjectTest, FieldTweenBoundToAnotherObjectEndsWhenThatObjectIsFreed) {
    auto sprite = std::make_shared<FeSprite>(0, 0);
    auto tween = FeTween::tween(sprite, {{"x", 100}}, 1);
    {
        auto other = std::make_shared<FeBasic>();
        tween->bindTo(other);
    }
    tweens->update(0.25);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
    EXPECT_FALSE(tween->active);
    EXPECT_DOUBLE_EQ(sprite->x, 0);
}

// The same once the tween has run: the manager no longer takes its object for one the tween keeps.
TEST_F(BoundObjectTest, FieldTweenThatRanAndIsBoundToAnotherObjectEndsWhenThatObjectIsFreed) {
    auto sprite = std::make_shared<FeSprite>(0, 0);
    auto tween = FeTween::tween(sprite, {{"x", 100}}, 1);
    tweens->update(0.25);
    ASSERT_DOUBLE_EQ(sprite->x, 25);
    {
        auto other = std::make_shared<FeBasic>();
        tween->bindTo(other);
    }
    tweens->update(0.25);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
    EXPECT_FALSE(tween->active);
    EXPECT_DOUBLE_EQ(sprite->x, 25);
}

TEST_F(BoundObjectTest, FieldTweenRemovedByAnEarlierFinishIsNotCompletedOnceItsObjectIsFreed) {
    bool laterCompleted = false;
    FeTweenOptions remover;
    std::shared_ptr<VarTween> later;
    remover.onComplete = [&](const std::shared_ptr<FeTween>&) { tweens->remove(later); };
    FeTween::num(0, 1, 0.5, remover);
    FeTweenOptions completes;
    completes.onComplete = [&](const std::shared_ptr<FeTween>&) { laterCompleted = true; };
    // Held by the tween alone: removing the tween frees it.
    later = FeTween::tween(std::make_shared<FeSprite>(0, 0), {{"x", 10}}, 0.5, completes);
    tweens->update(0.5);
    EXPECT_FALSE(laterCompleted);
    EXPECT_FALSE(later->active);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

TEST_F(BoundObjectTest, TweenEndedWithItsObjectLetsTheMovedTweenRunThisFrame) {
    auto doomed = std::make_shared<FeSprite>(0, 0);
    auto other = std::make_shared<FeSprite>(0, 0);
    FeTween::tween(doomed, {{"x", 10}}, 1);
    FeTween::tween(other, {{"x", 10}}, 1);
    doomed->destroy();
    tweens->update(0.5);
    EXPECT_DOUBLE_EQ(other->x, 5);
}

TEST_F(BoundObjectTest, BoundTimerIsCancelledWithoutItsFunction) {
    auto object = std::make_shared<FeBasic>();
    int calls = 0;
    auto timer =
        std::make_shared<FeTimer>()->start(0.5, [&calls](const std::shared_ptr<FeTimer>&) { ++calls; });
    timer->bindTo(object);
    auto unbound =
        std::make_shared<FeTimer>()->start(0.5, [&calls](const std::shared_ptr<FeTimer>&) { calls += 10; });
    object->destroy();
    timers->update(0.5);
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(timer->finished);
    EXPECT_TRUE(qvtest::listed(*timers).empty());
}

TEST_F(BoundObjectTest, TimerWhoseObjectAnEarlierFunctionDestroysInTheSameFrameIsNotCalled) {
    auto object = std::make_shared<FeBasic>();
    bool called = false;
    std::make_shared<FeTimer>()->start(0.5, [&](const std::shared_ptr<FeTimer>&) { object->destroy(); });
    std::make_shared<FeTimer>()
        ->start(0.5, [&called](const std::shared_ptr<FeTimer>&) { called = true; })
        ->bindTo(object);
    timers->update(0.5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(qvtest::listed(*timers).empty());
}

} // namespace
