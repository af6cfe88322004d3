/*
 * Checks that a group acts as one sprite by passing its changes on to its members: position as a
 * shift, alpha as a ratio, other values and points as plain copies. Sprites are built at
 * coordinates of their own, added, and read again after a setter ran on the group. Further cases
 * pin down what a group that does not exist still forwards, how its size follows from its members,
 * and what refusing, removing and cloning do to a sprite's place.
 */
#include "engine/objects/FeSpriteGroup.h"

#include "tests/engine/objects/FeSpriteFixture.h"

namespace {

using namespace feather;
using qvtest::SpriteTest;

class FeSpriteGroupTest : public SpriteTest {
protected:
    // The graphic gives the sprite a size to measure and something to draw. Its cameras are left
    // alone, so a change in them can only come from the group.
    std::shared_ptr<FeSprite> member(double x, double y, int32_t w = 10, int32_t h = 10) {
        auto s = std::make_shared<FeSprite>(x, y);
        s->makeGraphic(w, h);
        return s;
    }
};

TEST_F(FeSpriteGroupTest, MembersFollowTheGroupsPositionAndReturnOnRemove) {
    auto g = std::make_shared<FeSpriteGroup>(100, 50);
    g->set_cameras(cameras);
    auto s = member(10, 10);
    g->add(s);
    // Adding shifts the sprite by the group's position: 10 + 100 and 10 + 50.
    EXPECT_DOUBLE_EQ(s->x, 110);
    EXPECT_DOUBLE_EQ(s->y, 60);
    EXPECT_EQ(s->get_cameras(), cameras);
    // Only the difference is passed on: 200 - 100 moves the member from 110 to 210 and leaves y as
    // it was.
    g->set_x(200);
    EXPECT_DOUBLE_EQ(s->x, 210);
    EXPECT_DOUBLE_EQ(s->y, 60);
    // Removing takes off the group's present position, not the one it had at the add: 210 - 200
    // and 60 - 50 give back 10 and 10.
    g->remove(s);
    EXPECT_DOUBLE_EQ(s->x, 10);
    EXPECT_DOUBLE_EQ(s->y, 10);
    EXPECT_EQ(s->get_cameras(), FeCamera::defaultCameras);
}

TEST_F(FeSpriteGroupTest, SetPositionMovesMembersOnce) {
    auto g = std::make_shared<FeSpriteGroup>(200, 50);
    auto s = member(10, 10);
    g->add(s);
    // The member stands at (210, 60) and moves by (-200, -50). Were the shift applied twice, it
    // would end at (-190, -40).
    g->setPosition(0, 0);
    EXPECT_DOUBLE_EQ(s->x, 10);
    EXPECT_DOUBLE_EQ(s->y, 10);
    EXPECT_DOUBLE_EQ(g->x, 0);
    EXPECT_DOUBLE_EQ(g->y, 0);
}

TEST_F(FeSpriteGroupTest, AlphaIsForwardedAsARatioAndBounded) {
    auto g = std::make_shared<FeSpriteGroup>();
    auto a = member(0, 0), b = member(0, 0);
    b->set_alpha(0.8);
    g->add(a);
    g->add(b);
    // The group goes from 1 to 0.5, a ratio of 0.5, so the member at 0.8 falls to 0.4 and keeps
    // its relation to the other.
    g->set_alpha(0.5);
    EXPECT_DOUBLE_EQ(a->alpha, 0.5);
    EXPECT_DOUBLE_EQ(b->alpha, 0.4);
    // The value is cut to 1 before the ratio is formed: 1 / 0.5 = 2 doubles 0.4 back to 0.8. With
    // 1.5 the ratio would be 3.
    EXPECT_DOUBLE_EQ(g->set_alpha(1.5), 1);
    EXPECT_DOUBLE_EQ(a->alpha, 1);
    EXPECT_DOUBLE_EQ(b->alpha, 0.8);
    // From 1 to a bounded 1 the ratio is 1, so repeating the call changes nothing.
    g->set_alpha(1.5);
    EXPECT_DOUBLE_EQ(a->alpha, 1);
}

// A group faded out completely shows its members again when it is faded back in.
TEST_F(FeSpriteGroupTest, AlphaBackFromZeroRestoresMembers) {
    auto g = std::make_shared<FeSpriteGroup>();
    auto a = member(0, 0);
    g->add(a);
    g->set_alpha(0);
    EXPECT_DOUBLE_EQ(a->alpha, 0);
    // No ratio leads back from zero, since a member at 0 stays 0 under any factor, so this step
    // cannot be a plain multiplication.
    g->set_alpha(1);
    EXPECT_DOUBLE_EQ(a->alpha, 1);
}

TEST_F(FeSpriteGroupTest, ValuesArePassedOnAsTheyAre) {
    auto g = std::make_shared<FeSpriteGroup>();
    auto s = member(0, 0);
    g->add(s);
    g->set_angle(30);
    g->set_color(0x336699);
    g->set_blend(platform::BlendMode::ADD);
    g->set_flipX(true);
    g->set_flipY(true);
    g->set_facing(FeObject::LEFT);
    g->set_moves(false);
    g->set_immovable(true);
    g->set_solid(false);
    g->set_visible(false);
    g->set_active(false);
    g->set_pixelPerfectRender(true);
    EXPECT_DOUBLE_EQ(s->angle, 30);
    EXPECT_EQ(s->color, 0x336699u);
    EXPECT_EQ(s->blend, platform::BlendMode::ADD);
    EXPECT_TRUE(s->flipX);
    EXPECT_TRUE(s->flipY);
    EXPECT_EQ(s->facing, FeObject::LEFT);
    EXPECT_FALSE(s->moves);
    EXPECT_TRUE(s->immovable);
    EXPECT_FALSE(s->get_solid());
    EXPECT_FALSE(s->visible);
    EXPECT_FALSE(s->active);
    EXPECT_EQ(s->pixelPerfectRender, true);
    // The second angle replaces the first; adding it to the 30 already there would give 70.
    g->set_angle(40);
    EXPECT_DOUBLE_EQ(s->angle, 40);
}

TEST_F(FeSpriteGroupTest, NonExistingGroupForwardsOnlyLifeCamerasAndPoints) {
    auto g = std::make_shared<FeSpriteGroup>();
    auto s = member(0, 0);
    g->add(s);
    // Writing the field goes round set_exists, so the member is not told and still exists itself.
    g->exists = false;
    g->set_x(5);
    g->set_visible(false);
    g->set_color(0x112233);
    EXPECT_DOUBLE_EQ(s->x, 0);
    EXPECT_TRUE(s->visible);
    EXPECT_EQ(s->color, 0xFFFFFFu);
    g->set_alive(false);
    EXPECT_FALSE(s->alive);
    // The group's flag is already false, so it is raised first to make the following false a real
    // change.
    g->set_exists(true);
    g->set_exists(false);
    EXPECT_FALSE(s->exists);
    g->set_cameras(cameras);
    EXPECT_EQ(s->get_cameras(), cameras);
    g->scale->set_x(2);
    EXPECT_DOUBLE_EQ(s->scale->x, 2);
}

TEST_F(FeSpriteGroupTest, PointChangesCopyTheWholePoint) {
    auto g = std::make_shared<FeSpriteGroup>();
    auto s = member(0, 0);
    s->scale->set(3, 4);
    g->add(s);
    // The group's scale is (1, 1) until now. Changing x alone sends the pair (2, 1), so the
    // member's own y of 4 is lost as well.
    g->scale->set_x(2);
    EXPECT_DOUBLE_EQ(s->scale->x, 2);
    EXPECT_DOUBLE_EQ(s->scale->y, 1);
    g->offset->set(7, 8);
    g->origin->set(1, 2);
    g->scrollFactor->set(0.5, 0.25);
    EXPECT_DOUBLE_EQ(s->offset->x, 7);
    EXPECT_DOUBLE_EQ(s->offset->y, 8);
    EXPECT_DOUBLE_EQ(s->origin->y, 2);
    EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0.25);
}

TEST_F(FeSpriteGroupTest, KillReviveAndReset) {
    auto g = std::make_shared<FeSpriteGroup>();
    auto a = member(1, 2), b = member(30, 40);
    g->add(a);
    g->add(b);
    g->kill();
    EXPECT_FALSE(a->alive);
    EXPECT_FALSE(b->exists);
    g->revive();
    EXPECT_TRUE(a->alive);
    EXPECT_TRUE(b->exists);
    // Members are put on the given point itself, so their separate places (1, 2) and (30, 40) are
    // not kept.
    g->reset(5, 5);
    for (const auto& s : {a, b}) {
        EXPECT_DOUBLE_EQ(s->x, 5);
        EXPECT_DOUBLE_EQ(s->y, 5);
    }
}

TEST_F(FeSpriteGroupTest, SizeIsMeasuredFromMembers) {
    auto g = std::make_shared<FeSpriteGroup>();
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
    EXPECT_DOUBLE_EQ(g->get_height(), 0);
    auto a = member(0, 0, 10, 10), b = member(30, 5, 20, 20);
    g->add(a);
    g->add(b);
    // The members span x from 0 to 10 and from 30 to 50, and the lower one ends at y 5 + 20 = 25.
    // The gap between them counts towards the width.
    EXPECT_DOUBLE_EQ(g->get_width(), 50);
    EXPECT_DOUBLE_EQ(g->get_height(), 25);
    // Width is measured, not stored, so setting it has no effect on what is read back.
    g->set_width(99);
    EXPECT_DOUBLE_EQ(g->get_width(), 50);
    // Removed without splicing, the positions stay counted but empty.
    g->remove(a);
    g->remove(b);
    EXPECT_EQ(g->get_length(), 2);
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
    EXPECT_DOUBLE_EQ(g->get_height(), 0);
}

// A sprite the group refuses keeps its place and alpha.
TEST_F(FeSpriteGroupTest, RefusedSpriteIsNotMoved) {
    // The last argument limits the group to one member.
    auto g = std::make_shared<FeSpriteGroup>(100, 100, 1);
    g->set_alpha(0.5);
    auto a = member(1, 1), b = member(2, 2);
    g->add(a);
    // A second add of the same sprite must not apply the group again, which would give x 201 and
    // alpha 0.25.
    g->add(a);
    EXPECT_DOUBLE_EQ(a->x, 101);
    EXPECT_DOUBLE_EQ(a->alpha, 0.5);
    // The group is full: the sprite is still returned, so the return value does not tell whether
    // it was added.
    EXPECT_EQ(g->add(b), b);
    EXPECT_DOUBLE_EQ(b->x, 2);
    EXPECT_DOUBLE_EQ(b->alpha, 1);
    EXPECT_EQ(g->get_length(), 1);
}

TEST_F(FeSpriteGroupTest, DrawsMembersIntoTheCameraAndNothingOfItsOwn) {
    auto g = std::make_shared<FeSpriteGroup>(10, 10);
    g->set_cameras(cameras);
    g->add(member(0, 0));
    g->add(member(20, 0));
    g->draw();
    auto list = batches();
    ASSERT_EQ(list.size(), 1u);
    // Both members use the same solid graphic and so share one batch, with one tile each and none
    // for the group.
    EXPECT_EQ(list[0]->get_numTiles(), 2);
    EXPECT_TRUE(g->isOnScreen(camera));
    // The members cover x from 10 to 20 and from 30 to 40. A point hits the group only where it
    // hits a member, so 25 falls in the gap.
    EXPECT_TRUE(g->overlapsPoint(FePoint::weak(12, 12)));
    EXPECT_FALSE(g->overlapsPoint(FePoint::weak(25, 12)));
}

TEST_F(FeSpriteGroupTest, UpdateMovesTheGroupAndItsMembers) {
    auto g = std::make_shared<FeSpriteGroup>();
    auto s = member(0, 0);
    g->add(s);
    g->velocity->set(10, 0);
    // Half a second at 10 per second moves the group by 5, and the member is carried along by the
    // same shift.
    g->update(0.5);
    EXPECT_DOUBLE_EQ(g->x, 5);
    EXPECT_DOUBLE_EQ(s->x, 5);
    EXPECT_EQ(FeTypedGroupBase::resolveGroup(g), g->group);
}

TEST_F(FeSpriteGroupTest, CloneCopiesMembersToTheNewGroupsPosition) {
    auto g = std::make_shared<FeSpriteGroup>(40, 30, 3);
    g->add(member(5, 5));
    auto copy = std::dynamic_pointer_cast<FeSpriteGroup>(g->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_maxSize(), 3);
    ASSERT_EQ(copy->get_length(), 1);
    // The source member stands at 40 + 5 = 45, while the copied one is at the group's 40, without
    // its own offset.
    EXPECT_DOUBLE_EQ((*copy->get_members())[0]->x, 40);
    copy->destroy();
    copy->destroy();
    g->destroy();
}

} // namespace
