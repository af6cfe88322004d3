/*
 * Checks how containers keep their child lists and parent links in step, when stage events reach a
 * subtree, and how display objects hand out properties and convert points. The tests label sprites
 * by name and compare the list of names, bottom child first, after a series of adds and removals,
 * so each expectation depends on the calls before it. The later tests leave the child list aside
 * and look at value copies and coordinate conversion.
 */
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include <gtest/gtest.h>

using namespace platform;

namespace {

std::shared_ptr<Sprite> named(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}

std::vector<std::string> names(const DisplayObjectContainer& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.numChildren(); ++i)
        out.push_back(c.getChildAt(i)->name);
    return out;
}

} // namespace

TEST(DisplayObjectContainer, KeepsChildrenInOrderOfAdditionAndIndex) {
    auto parent = named("p");
    parent->addChild(named("a"));
    auto b = parent->addChild(named("b"));
    // An insertion at index 0 pushes the present children up: a, b becomes c, a, b.
    parent->addChildAt(named("c"), 0);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"c", "a", "b"}));
    parent->addChild(b); // re-adding moves it to the top
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"c", "a", "b"}));
    // The child leaves its old slot before it takes the new one, so c, a, b becomes b, c, a and b
    // is not listed twice.
    parent->addChildAt(b, 0);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(parent->removeChildAt(1)->name, "c");
    // An index past the end, or below a sprite that was never a child, gives null and leaves the
    // list as it was.
    EXPECT_EQ(parent->removeChildAt(7), nullptr);
    EXPECT_EQ(parent->removeChild(named("x")), nullptr);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "a"}));
}

TEST(DisplayObjectContainer, ReparentingLeavesTheOldParent) {
    auto p1 = named("p1"), p2 = named("p2"), child = named("c");
    p1->addChild(child);
    p2->addChild(child);
    EXPECT_EQ(p1->numChildren(), 0);
    EXPECT_EQ(child->get_parent(), p2.get());
    EXPECT_TRUE(p2->contains(child));
    // A container counts as containing itself, though it is not in its own child list.
    EXPECT_TRUE(p2->contains(p2));
    EXPECT_FALSE(p1->contains(child));
}

// The argument may be a reference into the very list the child leaves, which moves under it.
TEST(DisplayObjectContainer, MovesAChildNamedByAReferenceIntoAChildList) {
    auto same = named("same");
    same->addChild(named("a"));
    same->addChild(named("b"));
    // Once a is taken out, slot 0 holds b, so a reference read after the removal would name the
    // wrong child.
    same->addChild(same->children()[0]);
    EXPECT_EQ(names(*same), (std::vector<std::string>{"b", "a"}));

    auto from = named("from"), to = named("to");
    from->addChild(named("x"));
    from->addChild(named("y"));
    to->addChild(from->children()[0]);
    EXPECT_EQ(names(*from), (std::vector<std::string>{"y"}));
    EXPECT_EQ(names(*to), (std::vector<std::string>{"x"}));
    EXPECT_EQ(to->getChildAt(0)->get_parent(), to.get());
}

TEST(DisplayObjectContainer, RefusesToMakeAContainerItsOwnDescendant) {
    auto outer = named("outer"), inner = named("inner");
    outer->addChild(inner);
    // Accepting this would close a parent cycle. The call is refused quietly: nothing is thrown
    // and both links stay as they were.
    inner->addChild(outer);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_EQ(outer->get_parent(), nullptr);
}

TEST(DisplayObjectContainer, AddedToStageArrivesDuringAddChildForTheWholeSubtree) {
    auto stage = std::make_shared<Stage>(100, 100, 60, 0);
    auto branch = named("branch"), leaf = named("leaf");
    branch->addChild(leaf);
    std::vector<std::string> arrivals;
    for (auto& o : {branch, leaf}) {
        // The listener is kept by the object itself, so capturing a shared pointer here would make
        // the object own itself.
        DisplayObject* raw = o.get();
        o->addEventListener(Event::ADDED_TO_STAGE, [&arrivals, raw](Event&) {
            arrivals.push_back(raw->name + (raw->get_stage() ? "+stage" : "-stage"));
        });
    }
    auto offStage = named("off");
    offStage->addChild(branch);
    EXPECT_TRUE(arrivals.empty()) << "a parent off the stage delivers nothing";

    stage->addChild(offStage);
    // The parent hears before its child, and the stage is already set when each listener runs.
    EXPECT_EQ(arrivals, (std::vector<std::string>{"branch+stage", "leaf+stage"}));

    int removed = 0;
    leaf->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { ++removed; });
    stage->removeChild(offStage);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(leaf->get_stage(), nullptr);
}

TEST(DisplayObject, ScrollRectAndColorTransformAreCopies) {
    Sprite s;
    EXPECT_FALSE(s.get_scrollRect().has_value());
    s.set_scrollRect(Rectangle(1, 2, 3, 4));
    auto r = s.get_scrollRect();
    // This changes the copy inside the returned optional; the sprite changes through the setter.
    r->x = 50;
    EXPECT_EQ(s.get_scrollRect()->x, 1);

    ColorTransform ct = s.transform.get_colorTransform();
    ct.redMultiplier = 0.5;
    EXPECT_EQ(s.transform.get_colorTransform().redMultiplier, 1.0);
    s.transform.set_colorTransform(ct);
    EXPECT_EQ(s.transform.get_colorTransform().redMultiplier, 0.5);
}

TEST(DisplayObject, LocalAndGlobalPointsFollowTheParentChain) {
    auto parent = named("p"), child = named("c");
    parent->x = 10;
    parent->scaleX = 2;
    parent->addChild(child);
    child->x = 5;
    child->rotation = 90;
    // Rotation takes (1, 0) to (0, 1), the child's x makes it (5, 1), the parent's scaleX (10, 1)
    // and the parent's x (20, 1).
    Point g = child->localToGlobal(Point(1, 0));
    EXPECT_NEAR(g.x, 20.0, 1e-9);
    EXPECT_NEAR(g.y, 1.0, 1e-9);
    Point back = child->globalToLocal(g);
    EXPECT_NEAR(back.x, 1.0, 1e-9);
    EXPECT_NEAR(back.y, 0.0, 1e-9);
}
