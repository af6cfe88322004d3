/*
 * Drives debugger windows through a stage with simulated mouse input and checks their layout, size
 * limits, saved visibility, dragging, resizing and teardown. Sizes are read from the window's
 * child parts through the WindowParts helpers, so these tests depend on the order in which a
 * window adds its children. Windows that are not closable take a number from the static
 * WINDOW_AMOUNT, and that number picks their entry in the saved windowSettings list. Mouse tests
 * place the window, move the pointer over a part and only then press, because hovering decides
 * what a press grabs.
 */
#include "engine/debug/Window.h"

#include <gtest/gtest.h>

#include "engine/debug/icons/GraphicInteractive.h"
#include "engine/text/FeSystemButton.h"
#include "platform/display/Bitmap.h"
#include "platform/input/MouseEvent.h"
#include "platform/text/TextField.h"
#include "tests/engine/debug/DebugOverlayFixture.h"
#include "tests/engine/debug/WindowParts.h"
#include "tests/support/TraceLines.h"

#include <filesystem>

using feather::Window;
using platform::Rectangle;
using qvtest::windowHeight;
using qvtest::windowWidth;

namespace {

// The tests count on WINDOW_AMOUNT being 0 and on no stored windowSettings when each of them
// starts.
class WindowTest : public qvtest::DebugOverlayFixture {};

struct WindowResizeCase {
    double width, height;
    int32_t expectedWidth, expectedHeight;
};

class WindowResize : public WindowTest, public ::testing::WithParamInterface<WindowResizeCase> {};

TEST_P(WindowResize, TakesWholeAbsolutePixelsWithinTheMinimumSize) {
    auto window = std::make_shared<Window>("Sizes", nullptr, 200, 100);
    window->resize(GetParam().width, GetParam().height);
    EXPECT_EQ(windowWidth(*window), GetParam().expectedWidth);
    EXPECT_EQ(windowHeight(*window), GetParam().expectedHeight);
}

// The sign is dropped, the fraction is cut off and then the minimum of 50 by 30 applies. So -120
// by 40.7 gives 120 by 40, -31.2 gives 31 and not 32, and 10 by 10 is raised to 50 by 30.
INSTANTIATE_TEST_SUITE_P(Cases, WindowResize,
                         ::testing::Values(WindowResizeCase{-120, 40.7, 120, 40},
                                           WindowResizeCase{10, 10, 50, 30},
                                           WindowResizeCase{75.9, -31.2, 75, 31},
                                           WindowResizeCase{0, 0, 50, 30}));

TEST_F(WindowTest, LaysOutItsPartsForItsSize) {
    // An icon, a resize handle and a close button are all asked for here, which makes seven
    // children. Index 4 is not checked below. Without the optional parts the later indices would
    // not exist, while shadow, body, title bar and title keep 0 to 3.
    auto window = std::make_shared<Window>("Parts", std::make_shared<feather::GraphicInteractive>(0, 0), 100,
                                           60, true, std::nullopt, true);
    const auto& children = window->children();
    ASSERT_EQ(children.size(), 7u);
    auto shadow = std::dynamic_pointer_cast<platform::Bitmap>(children[0]);
    auto background = std::dynamic_pointer_cast<platform::Bitmap>(children[1]);
    auto header = std::dynamic_pointer_cast<platform::Bitmap>(children[2]);
    auto title = std::dynamic_pointer_cast<platform::TextField>(children[3]);
    auto handle = std::dynamic_pointer_cast<platform::Bitmap>(children[5]);
    auto closeButton = std::dynamic_pointer_cast<feather::FeSystemButton>(children[6]);
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(closeButton, nullptr);
    EXPECT_DOUBLE_EQ(header->scaleX, 100);
    EXPECT_DOUBLE_EQ(background->y, 15);
    // The body starts under the 15 pixel title bar, so its height is 60 - 15 = 45.
    EXPECT_DOUBLE_EQ(background->scaleY, 45);
    EXPECT_DOUBLE_EQ(shadow->y, 60);
    // The title stands after the icon: a margin of 5, the icon's width of 11 and a gap of 2 make
    // 18.
    EXPECT_DOUBLE_EQ(title->x, 5 + 11 + 2);
    EXPECT_DOUBLE_EQ(title->alpha, Window::HEADER_ALPHA);
    EXPECT_EQ(title->get_text(), "Parts");
    // The handle is 10 pixels square and sits in the lower right corner: 100 - 10 = 90 and 60 - 10
    // = 50.
    EXPECT_DOUBLE_EQ(handle->x, 90);
    EXPECT_DOUBLE_EQ(handle->y, 50);
    // The close button is 8 wide and keeps 3 pixels from the right edge, so it starts at 89.
    EXPECT_DOUBLE_EQ(closeButton->x, 100 - 8 - 3);
    EXPECT_DOUBLE_EQ(closeButton->y, 3);
}

TEST_F(WindowTest, RepositioningKeepsTheWindowInsideItsBounds) {
    auto window = std::make_shared<Window>("Bound", nullptr, 100, 50, true, Rectangle(0, 0, 300, 200));
    // The right edge may reach 300 at most, so x stops at 300 - 100 = 200; the negative y is
    // raised to 0.
    window->reposition(250, -20);
    EXPECT_DOUBLE_EQ(window->x, 200);
    EXPECT_DOUBLE_EQ(window->y, 0);
}

TEST_F(WindowTest, NarrowedBoundsMoveTheWindowLeftOfThemUntilTheSizeIsAppliedAgain) {
    auto window = std::make_shared<Window>("Narrow", nullptr, 100, 50, true, Rectangle(0, 0, 300, 200));
    // New bounds do not change the size by themselves. bound() then places the 100 wide window so
    // that its right edge meets 80, which gives x = 80 - 100 = -20. Only updateSize() cuts the
    // width to 80.
    window->updateBounds(Rectangle(0, 0, 80, 200));
    window->bound();
    EXPECT_DOUBLE_EQ(window->x, -20);
    EXPECT_EQ(windowWidth(*window), 100);
    window->updateSize();
    EXPECT_EQ(windowWidth(*window), 80);
}

TEST_F(WindowTest, BoundsSmallerThanTheMinimumGiveTheBoundsSize) {
    // The bounds win over the 50 by 30 minimum when the two conflict.
    auto window = std::make_shared<Window>("Tiny", nullptr, 100, 50, true, Rectangle(0, 0, 30, 20));
    EXPECT_EQ(windowWidth(*window), 30);
    EXPECT_EQ(windowHeight(*window), 20);
}

TEST_F(WindowTest, AWindowMadeWithoutASizeKeepsItsPartsUnscaledUntilItsFirstResize) {
    auto window = std::make_shared<Window>("Unsized");
    EXPECT_DOUBLE_EQ(window->getChildAt(2)->scaleX, 1); // the title bar
    // Even a size of zero is a real resize: it is raised to the minimum, and the title bar is
    // stretched to 50 for the first time.
    window->resize(0, 0);
    EXPECT_EQ(windowWidth(*window), 50);
    EXPECT_DOUBLE_EQ(window->getChildAt(2)->scaleX, 50);
}

TEST_F(WindowTest, TheFirstNumberedWindowStartsTheSavedListOfTenShownWindows) {
    auto window = std::make_shared<Window>("First");
    EXPECT_EQ(Window::WINDOW_AMOUNT, 1);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(record()["windowSettings"], nlohmann::ordered_json(std::vector<bool>(10, true)));
    // The list reached the file at once.
    feather::FeSave again;
    // A second save object bound to the same name reads what is in storage, so this shows the list
    // was written and not merely changed in memory.
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_EQ((*again.data)["windowSettings"].size(), 10u);
    // It is the first entry.
    window->setVisible(false);
    EXPECT_FALSE(record()["windowSettings"][0].get<bool>());
    EXPECT_TRUE(record()["windowSettings"][1].get<bool>());
}

TEST_F(WindowTest, TheEleventhWindowStartsHiddenAndShowingItStoresAnEleventhEntry) {
    std::vector<std::shared_ptr<Window>> windows;
    // The first ten windows use entries 0 to 9 of the new list. The eleventh has index 10, past
    // its end, and a missing entry counts as hidden until setVisible(true) adds it.
    for (int i = 0; i < 11; ++i)
        windows.push_back(std::make_shared<Window>("W" + std::to_string(i)));
    EXPECT_TRUE(windows[9]->visible);
    EXPECT_FALSE(windows[10]->visible);
    windows[10]->setVisible(true);
    ASSERT_EQ(record()["windowSettings"].size(), 11u);
    EXPECT_TRUE(record()["windowSettings"][10].get<bool>());
    windows[10]->setVisible(false); // its own entry, the eleventh
    EXPECT_FALSE(record()["windowSettings"][10].get<bool>());
}

TEST_F(WindowTest, AHiddenWindowStaysHiddenInTheNextRun) {
    auto window = std::make_shared<Window>("Hidden");
    window->toggleVisible();
    EXPECT_FALSE(window->visible);
    // Binding again and setting the count to 0 stand in for a new run: the next window takes entry
    // 0 again, which the toggle above stored as false.
    feather::FeG::save->bind("feather");
    feather::Window::WINDOW_AMOUNT = 0;
    EXPECT_FALSE(std::make_shared<Window>("Hidden again")->visible);
}

// A visibility that cannot be written is said in one line; the next write that succeeds carries it.
TEST_F(WindowTest, AVisibilityThatCannotBeWrittenIsLoggedOnceAndWrittenLater) {
    auto window = std::make_shared<Window>("Logged");
    const auto file = storage.path() / "feather.sol";
    std::filesystem::remove(file);
    // A directory now stands where the file belongs, and the one inside it keeps it from being
    // empty, so the write has to fail.
    std::filesystem::create_directories(file / "in the way");
    {
        qvtest::TraceLines trace;
        window->setVisible(false);
        ASSERT_EQ(trace.lines.size(), 1u);
        // rfind with position 0 tests only the start of the line, which leaves the rest of the
        // message free to change.
        EXPECT_EQ(trace.lines[0].rfind("Could not write the saved record \"feather\"", 0), 0u)
            << trace.lines[0];
    }
    std::filesystem::remove_all(file);
    // Once the path is free, hiding another window writes the whole list, and the first window's
    // unsaved false goes out with it at entry 0.
    auto other = std::make_shared<Window>("Other");
    other->setVisible(false);
    feather::FeSave again;
    ASSERT_TRUE(again.bind("feather"));
    EXPECT_FALSE((*again.data)["windowSettings"][0].get<bool>());
    EXPECT_FALSE((*again.data)["windowSettings"][1].get<bool>());
}

TEST_F(WindowTest, AClosableWindowNeverTouchesTheSavedListNorTakesANumber) {
    // The last argument makes the window closable. Such a window leaves the count at 0 and creates
    // no list, even when its visibility changes.
    auto window = std::make_shared<Window>("Closable", nullptr, 100, 50, true, std::nullopt, true);
    window->setVisible(false);
    EXPECT_EQ(Window::WINDOW_AMOUNT, 0);
    EXPECT_FALSE(record().contains("windowSettings"));
}

TEST_F(WindowTest, SavedSettingsThatAreNotAListOfBooleansCountAsAbsent) {
    for (const auto& stored :
         {nlohmann::ordered_json("shown"), nlohmann::ordered_json({1, 0, 1}),
          nlohmann::ordered_json({true, nullptr, false}), nlohmann::ordered_json::object()}) {
        SCOPED_TRACE(stored.dump());
        record()["windowSettings"] = stored;
        // With the count at 2 the window would read entry 2. In the list with the null that entry
        // is false, so a visible window shows that one wrong element discards the whole list.
        Window::WINDOW_AMOUNT = 2;
        auto window = std::make_shared<Window>("Repaired");
        EXPECT_TRUE(window->visible);
        EXPECT_EQ(record()["windowSettings"], nlohmann::ordered_json(std::vector<bool>(10, true)));
    }
}

TEST_F(WindowTest, SettingVisibilityDimsTheToggleButtonAndPutsAShownWindowOnTop) {
    auto window = shown(std::make_shared<Window>("Top", nullptr, 100, 50));
    auto other = shown(std::make_shared<Window>("Other", nullptr, 100, 50));
    // The button's toggled flag is the reverse of the window's visibility, so hiding the window
    // sets it.
    window->toggleButton = std::make_shared<feather::FeSystemButton>(nullptr, nullptr, true);
    window->setVisible(false);
    EXPECT_TRUE(window->toggleButton->toggled);
    window->setVisible(true);
    EXPECT_FALSE(window->toggleButton->toggled);
    // Index 1 is the top of the two windows; the second one held it until this window was shown
    // again.
    EXPECT_EQ(container->getChildIndex(window), 1);
}

TEST_F(WindowTest, DraggingByTheTitleBarFollowsThePointerWithoutAJump) {
    auto window = shown(std::make_shared<Window>("Drag", nullptr, 200, 100));
    window->reposition(100, 50);
    move(110, 55);
    press(110, 55);
    // Moving to the point of the press must change nothing. The grab keeps the pointer's offset of
    // 10 and 5 from the window's corner, so the pointer at 150, 80 later puts the window at 140,
    // 75.
    move(110, 55);
    EXPECT_DOUBLE_EQ(window->x, 100);
    EXPECT_DOUBLE_EQ(window->y, 50);
    move(150, 80);
    EXPECT_DOUBLE_EQ(window->x, 140);
    EXPECT_DOUBLE_EQ(window->y, 75);
    // The release far outside the window still ends the drag.
    release(600, 300);
    EXPECT_FALSE(window->_dragging);
    move(30, 30);
    EXPECT_DOUBLE_EQ(window->x, 140);
}

TEST_F(WindowTest, ResizingByTheHandleChangesTheSizeByThePointersTravelWithoutAJump) {
    auto window = shown(std::make_shared<Window>("Resize", nullptr, 200, 100));
    window->reposition(100, 50);
    // The window covers 100 to 300 across and 50 to 150 down, so its 10 pixel handle begins at
    // 290, 140 and this point lies on it.
    move(296, 146);
    EXPECT_TRUE(window->_overHandle);
    EXPECT_FALSE(window->_overHeader);
    press(296, 146);
    move(296, 146);
    EXPECT_EQ(windowWidth(*window), 200);
    EXPECT_EQ(windowHeight(*window), 100);
    // The pointer travelled 30 and 20 since the press, which turns 200 by 100 into 230 by 120.
    move(326, 166);
    EXPECT_EQ(windowWidth(*window), 230);
    EXPECT_EQ(windowHeight(*window), 120);
    // Below the minimum the size stops; the position stays.
    move(100, 60);
    EXPECT_EQ(windowWidth(*window), 50);
    EXPECT_EQ(windowHeight(*window), 30);
    EXPECT_DOUBLE_EQ(window->x, 100);
    release(5, 5);
    EXPECT_FALSE(window->_resizing);
    move(400, 300);
    EXPECT_EQ(windowWidth(*window), 50);
}

TEST_F(WindowTest, APressOutsideTheWindowOrWhileItsParentIsHiddenStartsNothing) {
    auto window = shown(std::make_shared<Window>("Idle", nullptr, 200, 100));
    window->reposition(100, 50);
    move(110, 55);
    press(500, 300);
    move(150, 80);
    EXPECT_DOUBLE_EQ(window->x, 100); // no drag
    release(500, 300);
    // A hidden parent keeps the title bar from counting as hovered, so the press that follows has
    // nothing to grab.
    container->visible = false;
    move(110, 55);
    EXPECT_FALSE(window->_overHeader);
    press(110, 55);
    move(150, 80);
    EXPECT_DOUBLE_EQ(window->x, 100); // no drag
}

TEST_F(WindowTest, AWindowOnNoStageWaitsForOneBeforeListeningToTheMouse) {
    auto window = std::make_shared<Window>("Waiting", nullptr, 100, 50);
    // The frame passes without effect because the window is on no stage. The first frame after it
    // is added ends the wait and attaches the mouse listeners.
    host->step();
    EXPECT_TRUE(window->waitingForFirstFrame());
    EXPECT_FALSE(window->listeningToMouse());
    container->addChild(window);
    host->step();
    EXPECT_FALSE(window->waitingForFirstFrame());
    EXPECT_TRUE(window->listeningToMouse());
}

TEST_F(WindowTest, AWindowDestroyedBeforeItsFirstFrameNeverListensToTheMouse) {
    auto window = std::make_shared<Window>("Gone", nullptr, 100, 50);
    container->addChild(window);
    window->destroy();
    // The frame that would have attached the mouse listeners comes after destroy(), so the pending
    // frame listener must be gone as well as the mouse ones.
    host->step();
    EXPECT_FALSE(window->listeningToMouse());
    EXPECT_FALSE(host->platform().stage()->hasEventListener(platform::MouseEvent::MOUSE_MOVE));
    EXPECT_FALSE(host->platform().stage()->hasEventListener(platform::Event::ENTER_FRAME));
    move(110, 55);
    press(110, 55);
    release(110, 55);
}

TEST_F(WindowTest, DestroyOrCloseLeavesAnInertWindowInItsParent) {
    auto window = shown(std::make_shared<Window>("Close", nullptr, 100, 50, true, std::nullopt, true));
    auto header = window->getChildAt(2);
    auto button = window->getChildAt(6);
    // The close button's own press and release close the window.
    window->reposition(0, 0);
    // At position 0, 0 the close button covers 89 to 97 across and 3 to 11 down, which puts 92, 6
    // inside it.
    move(92, 6);
    press(92, 6);
    release(92, 6);
    EXPECT_FALSE(window->contains(header));
    EXPECT_FALSE(window->contains(button));
    // Closing clears minSize but leaves the window in its parent's list. The calls below must
    // therefore do no harm on a window that has lost its parts.
    EXPECT_FALSE(window->minSize.has_value());
    EXPECT_EQ(window->get_parent(), container.get());
    EXPECT_FALSE(host->platform().stage()->hasEventListener(platform::MouseEvent::MOUSE_MOVE));
    window->resize(300, 300);
    window->setVisible(true);
    move(10, 10);
}

TEST_F(WindowTest, AWindowDroppedWithoutDestroyTakesItsListenersOffTheStage) {
    auto window = shown(std::make_shared<Window>("Dropped", nullptr, 100, 50));
    EXPECT_TRUE(host->platform().stage()->hasEventListener(platform::MouseEvent::MOUSE_MOVE));
    container->removeChild(window);
    // The container gave up its share above and this drops the test's own. The stage's listeners
    // must not own the window, or it would live on and the listener check below would fail.
    window.reset();
    EXPECT_FALSE(host->platform().stage()->hasEventListener(platform::MouseEvent::MOUSE_MOVE));
    move(10, 10);
}

} // namespace
