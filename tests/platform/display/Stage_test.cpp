/*
 * Drives a headless stage with pointer input and checks which object is hit, how the event rises
 * from it to the stage, and how visibility and the mouse flags change the choice. Tests put
 * objects under the host's root, attach recorders, then send presses and moves through the host.
 * The recorders write to one shared list, so its order is the order of delivery across objects.
 * Some tests ask the stage for the hit target directly and send no event.
 */
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Tilesheet.h"
#include "platform/input/MouseEvent.h"
#include "platform/text/TextField.h"
#include "tests/support/HeadlessPlatform.h"

namespace {

// Pointer events on the headless stage: which object they go to and how they rise to the stage.
class StagePointer : public ::testing::Test {
protected:
    // The rectangle is drawn at the sprite's own origin and placed by x and y, so the hit area in
    // stage coordinates runs from (x, y) to (x + w, y + h).
    static std::shared_ptr<platform::Sprite> box(double x, double y, double w, double h) {
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->x = x;
        sprite->y = y;
        sprite->graphics->beginFill(0xFF0000);
        sprite->graphics->drawRect(0, 0, w, h);
        sprite->graphics->endFill();
        return sprite;
    }
    // Records every event of the type reaching the object, with the target it carried.
    void record(const std::shared_ptr<platform::DisplayObject>& object, const std::string& type,
                const std::string& label) {
        // A label with "<" marks an event that rose to this object from a descendant; a bare label
        // means the object was itself the target.
        object->addEventListener(type, [this, label](platform::Event& e) {
            seen.push_back(label + (e.target == e.currentTarget ? "" : "<"));
        });
    }

    qvtest::HeadlessPlatform host{320, 240};
    std::vector<std::string> seen;
};

TEST_F(StagePointer, APressGoesToTheTopObjectUnderThePointerThenRisesToTheStage) {
    auto lower = box(10, 10, 100, 100);
    auto upper = box(50, 50, 100, 100);
    host.root()->addChild(lower);
    host.root()->addChild(upper);
    record(lower, platform::MouseEvent::MOUSE_DOWN, "lower");
    record(upper, platform::MouseEvent::MOUSE_DOWN, "upper");
    record(host.root(), platform::MouseEvent::MOUSE_DOWN, "root");
    record(host.stage(), platform::MouseEvent::MOUSE_DOWN, "stage");
    // The point (60, 60) lies in both boxes, 10 to 110 and 50 to 150. The later child is on top
    // and takes the press; its sibling below hears nothing, since events rise through parents.
    host.mouseButton(true, 0, 60, 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"upper", "root<", "stage<"}));
    seen.clear();
    host.mouseButton(true, 0, 20, 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"lower", "root<", "stage<"}));
    seen.clear();
    // Nothing is drawn here, so the stage itself is the target, and the root, having no hit, is
    // not on the path.
    host.mouseButton(true, 0, 300, 200);
    EXPECT_EQ(seen, (std::vector<std::string>{"stage"}));
}

TEST_F(StagePointer, APictureHandsItsEventsToItsSpriteAndStoppingPropagationKeepsThemThere) {
    auto holder = std::make_shared<platform::Sprite>();
    holder->x = 100;
    auto picture = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(20, 10));
    picture->scaleX = 2;
    holder->addChild(picture);
    host.root()->addChild(holder);
    // The picture is 20 wide at scale 2 inside a holder at 100, so it covers x from 100 to 140.
    // The hit is reported as the holder, not the bitmap.
    EXPECT_EQ(host.stage()->hitTarget(139, 5), holder);
    EXPECT_EQ(host.stage()->hitTarget(141, 5), host.stage());
    // The stage is an ancestor of the holder, so stopping the event here keeps it from the stage's
    // recorder.
    holder->addEventListener(platform::MouseEvent::MOUSE_UP, [](platform::Event& e) { e.stopPropagation(); });
    record(host.stage(), platform::MouseEvent::MOUSE_UP, "stage");
    host.mouseButton(false, 0, 110, 5);
    EXPECT_TRUE(seen.empty());
}

TEST_F(StagePointer, ASpriteClosedToThePointerLetsItThroughAndOneClosedToItsChildrenTakesTheirEvents) {
    auto below = box(0, 0, 100, 100);
    auto overlay = box(0, 0, 100, 100);
    auto child = box(10, 10, 20, 20);
    overlay->addChild(child);
    host.root()->addChild(below);
    host.root()->addChild(overlay);
    EXPECT_EQ(host.stage()->hitTarget(15, 15), child);
    // The child still lies under the point, but its hits now count as the overlay's.
    overlay->mouseChildren = false;
    EXPECT_EQ(host.stage()->hitTarget(15, 15), overlay);
    // With both flags off, the overlay and its child let the pointer through to the box below.
    overlay->mouseEnabled = false;
    EXPECT_EQ(host.stage()->hitTarget(15, 15), below);
    // Both flags are restored first, so that the next result depends on visibility alone.
    overlay->mouseEnabled = true;
    overlay->mouseChildren = true;
    overlay->visible = false;
    EXPECT_EQ(host.stage()->hitTarget(15, 15), below);
}

TEST_F(StagePointer, TextFieldsAndDrawnTilesAreHitWhereTheyAre) {
    auto field = std::make_shared<platform::TextField>();
    field->set_width(50);
    field->set_height(20);
    field->x = 200;
    host.root()->addChild(field);
    // The field holds no text, so its set size decides: it covers x from 200 to 250, which puts
    // 249 inside and 251 outside.
    EXPECT_EQ(host.stage()->hitTarget(249, 19), field);
    EXPECT_EQ(host.stage()->hitTarget(251, 19), host.stage());

    auto sheet = std::make_shared<platform::Tilesheet>(std::make_shared<platform::BitmapData>(16, 16));
    // The first rectangle added is tile 0, the index used in the draw list below.
    sheet->addTileRect(platform::Rectangle(0, 0, 16, 16));
    auto tiles = std::make_shared<platform::Sprite>();
    // One tile at (100, 100), scaled twice: it covers 100 .. 132.
    tiles->graphics->drawTiles(sheet, {100, 100, 0, 2}, false, platform::Tilesheet::TILE_SCALE);
    host.root()->addChild(tiles);
    EXPECT_EQ(host.stage()->hitTarget(131, 131), tiles);
    EXPECT_EQ(host.stage()->hitTarget(133, 120), host.stage());
}

TEST_F(StagePointer, MovingOntoAndOffAnObjectSendsOverAndOutThatRiseToItsParents) {
    auto parent = std::make_shared<platform::Sprite>();
    auto first = box(0, 0, 50, 50);
    auto second = box(60, 0, 50, 50);
    parent->addChild(first);
    parent->addChild(second);
    host.root()->addChild(parent);
    record(parent, platform::MouseEvent::MOUSE_OVER, "over");
    record(parent, platform::MouseEvent::MOUSE_OUT, "out");
    // The first move enters the first box, and the second stays inside it and sends nothing. The
    // third passes to the other box, sending out before over, and the last leaves for empty stage.
    host.mouseMove(10, 10);
    host.mouseMove(20, 20);
    host.mouseMove(70, 10);
    host.mouseMove(200, 200);
    // Each entry carries "<" because the boxes are the targets and the parent hears the events as
    // they rise.
    EXPECT_EQ(seen, (std::vector<std::string>{"over<", "out<", "over<", "out<"}));
}

TEST_F(StagePointer, AListenerMayRemoveTheTargetWhileItsEventRises) {
    auto parent = std::make_shared<platform::Sprite>();
    auto target = box(0, 0, 50, 50);
    parent->addChild(target);
    host.root()->addChild(parent);
    // The removal cuts the target's link to its parent in mid-event, yet the parent must still be
    // told, so the way up cannot be looked up from the target afterwards.
    target->addEventListener(platform::MouseEvent::MOUSE_DOWN,
                             [&](platform::Event&) { parent->removeChild(target); });
    record(parent, platform::MouseEvent::MOUSE_DOWN, "parent");
    host.mouseButton(true, 0, 10, 10);
    // The test gives up its own reference as well, so the move below runs after the pressed object
    // has left the tree and must not depend on it still being there.
    target.reset();
    EXPECT_EQ(seen, (std::vector<std::string>{"parent<"}));
    host.mouseMove(30, 30);
}

} // namespace
