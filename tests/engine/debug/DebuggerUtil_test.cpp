/*
 * Checks the helper that makes the debugger's text fields and how debugger windows take numbers
 * and remember their visibility. The helper and debugger tests need no engine. The window test
 * runs on the overlay fixture, because a window reads and writes its visibility in the saved
 * record, in the entry given by its number. Numbers follow the order of construction, so that
 * order matters in the test.
 */
#include "engine/debug/DebuggerUtil.h"

#include <gtest/gtest.h>

#include "engine/debug/FeDebugger.h"
#include "engine/debug/Tracker.h"
#include "engine/debug/Watch.h"
#include "platform/drawing/BitmapData.h"
#include "platform/text/TextField.h"
#include "tests/engine/debug/DebugOverlayFixture.h"
#include "tests/engine/debug/WindowParts.h"

using feather::DebuggerUtil;

namespace {

TEST(DebuggerUtil, ATextFieldWithNoArgumentsIsAWhiteSingleLineDebuggerText) {
    auto field = DebuggerUtil::createTextField();
    EXPECT_DOUBLE_EQ(field->x, 0);
    EXPECT_DOUBLE_EQ(field->y, 0);
    EXPECT_FALSE(field->multiline);
    EXPECT_FALSE(field->get_wordWrap());
    EXPECT_TRUE(field->embedFonts);
    EXPECT_FALSE(field->selectable);
    const platform::TextFormat format = field->get_defaultTextFormat();
    EXPECT_EQ(format.font, std::optional<std::string>("Monsterrat"));
    EXPECT_EQ(format.size, std::optional<double>(12));
    EXPECT_EQ(format.color, std::optional<uint32_t>(0xFFFFFF));
    EXPECT_DOUBLE_EQ(field->alpha, 1);
    EXPECT_EQ(field->get_autoSize(), platform::TextFieldAutoSize::LEFT);
}

TEST(DebuggerUtil, TheColoursAlphaByteBecomesTheFieldsOpacity) {
    // An alpha byte of zero gives an invisible field even though the colour part is full red.
    EXPECT_DOUBLE_EQ(DebuggerUtil::createTextField(3, 4, 0x00FF0000)->alpha, 0);
    auto half = DebuggerUtil::createTextField(3, 4, 0x80123456, 9);
    // 0x80 is 128, and 128 / 255 is about 0.50196, which is why the comparison allows 0.002. The
    // lower 24 bits, 0x123456, become the text colour.
    EXPECT_NEAR(half->alpha, 0.5, 0.002);
    EXPECT_EQ(half->get_defaultTextFormat().color, std::optional<uint32_t>(0x123456));
    EXPECT_EQ(half->get_defaultTextFormat().size, std::optional<double>(9));
    EXPECT_DOUBLE_EQ(half->y, 4);
}

TEST(DebuggerUtil, FixSizeGivesBackTheVeryPictureItWasGiven) {
    auto picture = std::make_shared<platform::BitmapData>(3, 3);
    // Compares pointers, so a copy with equal pixels would fail; null comes back as null.
    EXPECT_EQ(DebuggerUtil::fixSize(picture), picture);
    EXPECT_EQ(DebuggerUtil::fixSize(nullptr), nullptr);
}

TEST(FeDebugger, IsAnEmptySprite) {
    feather::FeDebugger debugger;
    EXPECT_EQ(debugger.numChildren(), 0);
}

class WatchWindowTest : public qvtest::DebugOverlayFixture {};

TEST_F(WatchWindowTest, ATrackerIsNumberedAndRemembersItsVisibilityAsAnyWindow) {
    auto watch = std::make_shared<feather::Watch>("Watch");
    // Written before the tracker is built, because it takes its visibility from this entry during
    // construction. The watch came first and holds entry 0, so the tracker gets entry 1.
    record()["windowSettings"][1] = false;
    auto tracker = std::make_shared<feather::Tracker>("Tracker", nullptr, 120, 80);
    EXPECT_FALSE(tracker->visible);
    EXPECT_EQ(qvtest::windowWidth(*tracker), 120);
    // Each keeps its own entry: the watch the first, the tracker the second.
    watch->setVisible(false);
    EXPECT_FALSE(record()["windowSettings"][0].get<bool>());
    tracker->setVisible(true);
    EXPECT_TRUE(record()["windowSettings"][1].get<bool>());
    auto closable =
        std::make_shared<feather::Tracker>("Closable", nullptr, 120, 80, true, std::nullopt, true);
    // Three windows exist but two are counted: the closable one takes no number and so has no
    // entry in the saved record.
    EXPECT_EQ(feather::Window::WINDOW_AMOUNT, 2);
}

} // namespace
