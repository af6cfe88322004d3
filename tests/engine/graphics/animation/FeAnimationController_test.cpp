/*
 * Checks how an animation controller turns elapsed time and play calls into the frame a sprite
 * shows. Each test adds animations to the controller of a fresh five-frame sprite, plays one and
 * feeds update() with chosen times, then compares positions, picture frames and the callbacks
 * recorded in steps and finishes. Times are picked just above or below a whole number of frame
 * delays, since a step needs the timer to exceed the delay.
 */
#include "engine/graphics/animation/FeAnimationController.h"

#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeImageFrame.h"
#include "engine/math/FeRandom.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

// A sprite of five 8 x 8 frames and a journal of the controller's callbacks.
class AnimationTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // 40 pixels of width cut into tiles of 8 give frames 0 to 4; the tests below count on 5
        // being the first index out of range.
        library->pictures["five.png"] = std::make_shared<platform::BitmapData>(40, 8, true, 0xFFFFFFFFu);
        s = sprite();
        s->loadGraphic(std::string("five.png"), true, 8, 8);
        anim = s->animation.get();
        // The callbacks capture this fixture and write into its vectors, so they are valid only
        // while the test object lives.
        anim->callback = [this](const std::string& name, int32_t number, int32_t index) {
            steps.push_back({name, number, index});
        };
        anim->finishCallback = [this](const std::string& name) { finishes.push_back(name); };
    }
    struct Step {
        std::string name;
        // The number is the position within the animation and the index is the frame of the
        // sprite's picture. For the list {4, 3, 2, 1}, position 3 is index 1.
        int32_t number, index;
    };
    // The frame indices the named animation shows, position by position.
    std::vector<int32_t> framesOf(const std::string& name) {
        auto animation = anim->getByName(name);
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < animation->get_numFrames(); ++i) {
            animation->set_curFrame(i);
            shown.push_back(animation->curIndex);
        }
        return shown;
    }
    std::shared_ptr<FeSprite> s;
    // Owned by the sprite in s, so it must not be used after s is gone.
    FeAnimationController* anim = nullptr;
    std::vector<Step> steps;
    std::vector<std::string> finishes;
};

TEST_F(AnimationTest, AddDropsFramesOutOfRangeOnACopy) {
    auto caller = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 1, 7, 2});
    anim->add("a", caller);
    // 7 lies outside 0 to 4 and is dropped, while the caller's list keeps its four values.
    EXPECT_EQ(framesOf("a"), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(caller->size(), 4u);
    auto valid = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 1, 2});
    anim->add("b", valid);
    // A list without a frame out of range is taken as it is: what is appended to it shows.
    valid->push_back(4);
    EXPECT_EQ(framesOf("b"), (std::vector<int32_t>{0, 1, 2, 4}));
    // Both frames are out of range, so nothing is left to add and the earlier "b" stays in place.
    anim->add("b", std::vector<int32_t>{9, 10});
    EXPECT_EQ(framesOf("b"), *valid);
}

TEST_F(AnimationTest, StepsOnlyWhenTheTimerExceedsTheDelay) {
    anim->add("run", std::vector<int32_t>{0, 1, 2, 3}, 30);
    anim->play("run");
    // Drops what play() itself reported, so that only steps made by update() are counted.
    steps.clear();
    anim->update(1.0 / 60);
    anim->update(1.0 / 60);
    // Two updates add up to exactly 1/30 s, the delay at 30 frames a second, and equal is not
    // enough.
    EXPECT_TRUE(steps.empty());
    anim->update(1.0 / 60);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].index, 1);
    // The remainder of the third update, plus this 1/60, is again about 1/30 s. Rounding in the
    // doubles puts it a hair above the delay, so it steps at once this time.
    anim->update(1.0 / 60);
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(AnimationTest, OneUpdateMaySeveralFramesEachReported) {
    anim->add("run", std::vector<int32_t>{4, 3, 2, 1}, 10);
    anim->play("run");
    steps.clear();
    // At 10 frames a second the delay is 0.1 s, so 0.31 holds three steps with about 0.01 left
    // over. A plain 0.3 would hang on rounding.
    anim->update(0.31);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].name, "run");
    EXPECT_EQ(steps[2].number, 3);
    EXPECT_EQ(steps[2].index, 1);
    EXPECT_EQ(s->frame, s->frames->frames[1]);
}

TEST_F(AnimationTest, UnloopedAnimationsFinishOnce) {
    anim->add("once", std::vector<int32_t>{0, 1, 2, 3}, 10, false);
    anim->play("once");
    // Three updates reach the last position; the others are there to show that the finish is not
    // reported again.
    for (int i = 0; i < 10; ++i)
        anim->update(0.11);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 3);
    EXPECT_TRUE(anim->get_finished());
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(AnimationTest, ReversedPlayRunsBackAndLoopsWrap) {
    anim->add("back", std::vector<int32_t>{0, 1, 2, 3}, 10, false);
    anim->play("back", false, true);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 3);
    std::vector<int32_t> seen;
    for (int i = 0; i < 5; ++i) {
        anim->update(0.11);
        seen.push_back(anim->get_curAnim()->curFrame);
    }
    // Starting at 3, it steps down to 0 and stays there, the mirror of an unlooped forward run.
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 1, 0, 0, 0}));
    EXPECT_EQ(finishes.size(), 1u);
    anim->add("loop", std::vector<int32_t>{0, 1}, 10, true);
    anim->play("loop", false, true);
    // The reversed loop starts at position 1, goes to 0, and the next step wraps back to 1.
    anim->update(0.11);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 0);
    anim->update(0.11);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 1);
    EXPECT_FALSE(anim->get_finished());
}

TEST_F(AnimationTest, UnforcedReplayOnlyUnpauses) {
    anim->add("run", std::vector<int32_t>{0, 1, 2, 3}, 10);
    anim->play("run");
    // One step uses 0.1 s and leaves 0.05 s on the timer, which pause() and the unforced play()
    // must keep.
    anim->update(0.15);
    anim->pause();
    anim->play("run");
    EXPECT_FALSE(anim->get_paused());
    EXPECT_EQ(anim->get_curAnim()->curFrame, 1);
    // Half a frame's time had passed and still counts.
    anim->update(0.049);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 1);
    // 0.05 + 0.049 + 0.002 makes 0.101 s, just past the delay.
    anim->update(0.002);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 2);
    anim->play("run", true);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 0);
    // Forced, it starts its time afresh: the thousandth of a second left over no longer counts.
    anim->update(0.0995);
    EXPECT_EQ(anim->get_curAnim()->curFrame, 0);
}

TEST_F(AnimationTest, ZeroFrameRateFinishesAtOnceAndReportsTwice) {
    anim->add("still", std::vector<int32_t>{2, 3}, 0);
    anim->play("still");
    EXPECT_TRUE(anim->get_finished());
    // A single play() gives both reports. The first listed frame is still shown, here index 2.
    EXPECT_EQ(finishes.size(), 2u);
    EXPECT_EQ(s->frame, s->frames->frames[2]);
}

TEST_F(AnimationTest, FrameIndexWrapsAndMinusOneShowsTheFirstFrame) {
    anim->frameIndex = 0;
    // 7 modulo the five frames is 2.
    EXPECT_EQ(anim->set_frameIndex(7), 2);
    EXPECT_EQ(s->frame, s->frames->frames[2]);
    EXPECT_EQ(anim->set_frameIndex(-1), -1);
    // The sprite's own frame setter falls back to its first frame when handed none.
    EXPECT_EQ(s->frame, s->frames->frames[0]);
}

TEST_F(AnimationTest, PlayOfUnknownOrEmptyName) {
    anim->add("run", std::vector<int32_t>{0, 1}, 10);
    anim->play("run");
    // An unknown name leaves "run" playing, whereas the empty name below clears the current
    // animation.
    anim->play("walk");
    EXPECT_EQ(anim->get_name(), "run");
    anim->play("");
    EXPECT_EQ(anim->get_curAnim(), nullptr);
    EXPECT_TRUE(anim->get_finished());
    EXPECT_FALSE(anim->get_paused());
}

TEST_F(AnimationTest, AnAnimationsFlipCombinesWithTheSpritesOwn) {
    anim->add("plain", std::vector<int32_t>{0}, 10);
    anim->add("mirrored", std::vector<int32_t>{1}, 10, true, true);
    anim->play("plain");
    EXPECT_FALSE(s->checkFlipX());
    anim->play("mirrored");
    EXPECT_TRUE(s->dirty);
    EXPECT_TRUE(s->checkFlipX());
    s->set_flipX(true);
    // The two flips cancel out: mirrored by both the animation and the sprite means not mirrored.
    EXPECT_FALSE(s->checkFlipX());
}

TEST_F(AnimationTest, RemovingTheCurrentAnimationClearsIt) {
    anim->add("run", std::vector<int32_t>{0, 1}, 10);
    anim->play("run");
    anim->remove("run");
    EXPECT_EQ(anim->get_curAnim(), nullptr);
    // With no current animation left, an update must pass without reaching for the removed one.
    anim->update(1);
}

TEST_F(AnimationTest, NamedFramesByPrefixAndIndices) {
    // Held for the whole test, because the frame collection is handed only a raw pointer to the
    // graphic.
    auto g = FeGraphic::fromRectangle(40, 8, 0xFFFFFFFFu);
    auto image = FeImageFrame::make(g.get());
    const char* names[] = {"run_2.png", "run_10.png", "idle.png", "run_1.png", "fly03.png"};
    for (int i = 0; i < 5; ++i)
        image->addAtlasFrame(FeRect::get(i * 8, 0, 8, 8), FePoint::get(8, 8), FePoint::get(0, 0), names[i]);
    s->set_frames(image);
    anim->addByPrefix("run", "run_");
    // Ordered by the number after the prefix: 1, 2, 10. Sorting by text would put run_10 before
    // run_2 and give {3, 1, 0}.
    EXPECT_EQ(framesOf("run"), (std::vector<int32_t>{3, 0, 1}));
    anim->addByIndices("fly", "fly", {3, 1}, ".png");
    // Index 3 finds "fly03.png" despite the leading zero; index 1 has no frame and is skipped, as
    // is the unknown name "nope" below.
    EXPECT_EQ(framesOf("fly"), (std::vector<int32_t>{4}));
    anim->addByNames("idle", {"idle.png", "nope"});
    EXPECT_EQ(framesOf("idle"), (std::vector<int32_t>{2}));
    anim->set_frameName("run_1.png");
    EXPECT_EQ(anim->frameIndex, 3);
}

TEST_F(AnimationTest, CloneSharesTheFrameList) {
    anim->add("run", std::vector<int32_t>{0, 1}, 10);
    auto copy = std::static_pointer_cast<FeAnimation>(anim->getByName("run")->clone(anim));
    anim->append("run", {2});
    // The frame appended to the original is counted in the clone too, 2 + 1, so editing one
    // animation's list changes both.
    EXPECT_EQ(copy->get_numFrames(), 3);
    copy->destroy();
}

TEST_F(AnimationTest, RandomFrameOfOneFrameShowsIt) {
    // A fixed seed makes the draw repeatable, though with a single frame 0 is the only possible
    // result.
    FeG::random = std::make_shared<FeRandom>(3);
    auto one = sprite();
    one->makeGraphic(4, 4);
    one->animation->randomFrame();
    EXPECT_EQ(one->animation->frameIndex, 0);
    EXPECT_EQ(one->animation->get_curAnim(), nullptr);
}

} // namespace
