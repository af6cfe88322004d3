/*
 * Checks gamepads and their manager without an engine by handing joystick events straight to the
 * manager. An event stores axis or hat values or presses a button on the pad, and m.update() then
 * moves the button states on by one step. Several tests depend on that split: raw values can be
 * read right after the event, while just-pressed and pressed differ by one update. A pad unknown
 * to the manager is created by its first event.
 */
#include "engine/input/gamepad/FeGamepad.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/input/gamepad/id/XInputID.h"
#include "engine/input/gamepad/mappings/PS4Mapping.h"
#include "platform/input/JoystickEvent.h"

namespace feather {
namespace {

using namespace FeInputStatus;
using ID = FeGamepadInputID;
using platform::JoystickEvent;

// Sends a whole set of axes at once, by position: on the default XInput layout 0 and 1 are the
// left stick, 2 is the left trigger and 5 the right trigger. A resting trigger must be given as
// -1, since 0 means half pulled.
void axes(FeGamepadManager& m, int device, std::vector<double> values) {
    JoystickEvent e(JoystickEvent::AXIS_MOVE, device);
    e.axis = std::move(values);
    m.handleAxisMove(e);
}

// For y, -1 is up and 1 is down.
void hat(FeGamepadManager& m, int device, double x, double y) {
    JoystickEvent e(JoystickEvent::HAT_MOVE, device, 0, x, y);
    m.handleHatMove(e);
}

TEST(FeGamepad, ANewPadIsAtRest) {
    FeGamepadManager m;
    auto pad = m.createByID(0);
    EXPECT_FALSE(pad->anyInput());
    EXPECT_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0);
    // Buttons are created on first use, so a new pad has none.
    EXPECT_TRUE(pad->buttons.empty());
    EXPECT_EQ(pad->get_deadZone(), 0.15);
    EXPECT_EQ(pad->model, FeGamepadModel::XINPUT);
    EXPECT_EQ(pad->detectedModel, FeGamepadModel::XINPUT);
    EXPECT_EQ(pad->attachment, FeGamepadAttachment::NONE);
    m.globalDeadZone = 0.3;
    // While the manager's global dead zone is set it overrides the pad's own 0.15; clearing it
    // brings the pad's value back, so the pad's value is never overwritten.
    EXPECT_EQ(pad->get_deadZone(), 0.3);
    m.globalDeadZone.reset();
    EXPECT_EQ(pad->get_deadZone(), 0.15);
}

TEST(FeGamepad, TriggersReadZeroAtRestAndOneFullyPulledWithoutPressingFaceButtons) {
    FeGamepadManager m;
    // Triggers arrive as -1 at rest, as the platform sends them.
    axes(m, 0, {0, 0, -1, 0, 0, -1});
    m.update();
    auto pad = m.getByID(0);
    // The raw range -1 to 1 is mapped to 0 to 1 as (raw + 1) / 2, so -1 reads 0 and 1 reads 1.
    EXPECT_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0);
    EXPECT_EQ(pad->getAxis(ID::LEFT_TRIGGER), 0);
    EXPECT_FALSE(pad->anyPressed({ID::A, ID::B, ID::X, ID::Y, ID::RIGHT_SHOULDER}));
    axes(m, 0, {0, 0, 1, 0, 0, 1});
    m.update();
    EXPECT_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 1);
    EXPECT_EQ(pad->getAxis(ID::LEFT_TRIGGER), 1);
    EXPECT_FALSE(pad->anyPressed({ID::A, ID::B, ID::X, ID::Y, ID::RIGHT_SHOULDER}));
    EXPECT_TRUE(pad->anyJustPressed({ID::RIGHT_TRIGGER_FAKE}));
    EXPECT_TRUE(pad->justPressed.get_RIGHT_TRIGGER());
}

// The pad's anyPressed already counts a button in its just-pressed step, while checkStatus with
// PRESSED, the pressed list and the manager's anyPressed want the exact state PRESSED. The first
// update after the event leaves the button just pressed; the second makes it PRESSED.
TEST(FeGamepad, ManagerCountsPressedOnlyFromTheStepAfterTheDown) {
    FeGamepadManager m;
    JoystickEvent down(JoystickEvent::BUTTON_DOWN, 0, 0);
    m.handleButtonDownEvent(down);
    m.update();
    auto pad = m.getByID(0);
    EXPECT_TRUE(pad->anyPressed({ID::A}));
    EXPECT_TRUE(pad->anyJustPressed({ID::A}));
    EXPECT_FALSE(pad->checkStatus(ID::A, PRESSED));
    EXPECT_FALSE(m.anyPressed(ID::A));
    EXPECT_TRUE(m.anyJustPressed(ID::A));
    EXPECT_TRUE(pad->justPressed.get_A());
    EXPECT_FALSE(pad->pressed.get_A());
    m.update();
    EXPECT_TRUE(m.anyPressed(ID::A));
    EXPECT_TRUE(pad->checkStatus(ID::A, PRESSED));
    EXPECT_FALSE(pad->anyJustPressed({ID::A}));
    EXPECT_TRUE(pad->pressed.get_A());
    EXPECT_FALSE(pad->justPressed.get_ANY());
}

TEST(FeGamepad, FirstPressedRawIdReportsAPressedButton) {
    FeGamepadManager m;
    auto pad = m.createByID(0);
    EXPECT_EQ(pad->firstPressedRawID(), -1);
    pad->getButton(3)->press();
    // Asking for button 7 creates it unpressed, so a button that merely exists must not be
    // reported.
    pad->getButton(7);
    pad->update();
    EXPECT_EQ(pad->firstPressedRawID(), 3);
    EXPECT_EQ(pad->firstPressedID(), ID::Y);
}

// getButton grows the button list on demand, so an unchecked id could force a huge allocation or a
// negative index. Ids outside the range give null and leave the list as it was, and events with
// such a button or device number are dropped.
TEST(FeGamepad, RawIdsFromOutsideAreBounded) {
    FeGamepadManager m;
    auto pad = m.createByID(0);
    EXPECT_EQ(pad->getButton(-1), nullptr);
    EXPECT_EQ(pad->getButton(-5), nullptr);
    EXPECT_EQ(pad->getButton(1 << 30), nullptr);
    EXPECT_TRUE(pad->buttons.empty());
    JoystickEvent huge(JoystickEvent::BUTTON_DOWN, 0, 1 << 30);
    m.handleButtonDownEvent(huge);
    EXPECT_TRUE(pad->buttons.empty());
    JoystickEvent farDevice(JoystickEvent::BUTTON_DOWN, 1 << 30, 0);
    m.handleButtonDownEvent(farDevice);
    JoystickEvent negativeDevice(JoystickEvent::BUTTON_DOWN, -3, 0);
    m.handleButtonDownEvent(negativeDevice);
    // Neither far-off device number made a pad; the one counted is the pad created above.
    EXPECT_EQ(m.get_numActiveGamepads(), 1);
    // 0.9 lies beyond the stick threshold, so the surplus axes would also press buttons if they
    // were let through. Both lists must stay bounded.
    axes(m, 0, std::vector<double>(10000, 0.9));
    m.update();
    EXPECT_LE(pad->axis.size(), FeGamepad::MAX_AXES);
    // Raw ids run from 0 to MAX_RAW_ID inclusive, hence the extra one.
    EXPECT_LE(pad->buttons.size(), static_cast<std::size_t>(FeGamepad::MAX_RAW_ID) + 1);
}

// The left stick's x axis of an XInput pad against its threshold of 0.5; the direction buttons are
// 23 (left) and 24 (right).
struct StickStep {
    double x;
    // Expected button states after the step's update.
    int right;
    int left;
};

// The steps build on each other, so their order matters. 0.4 is past the dead zone but below the
// threshold and presses nothing. 0.6 crosses it, 0.55 holds it, and exactly 0.5 already counts as
// released. At -0.7 the right button settles to RELEASED while the left one has just been pressed.
TEST(FeGamepad, StickDirectionsFollowTheThresholdCrossings) {
    FeGamepadManager m;
    const std::vector<StickStep> steps = {{0, RELEASED, RELEASED},        {0.4, RELEASED, RELEASED},
                                          {0.6, JUST_PRESSED, RELEASED},  {0.55, PRESSED, RELEASED},
                                          {0.5, JUST_RELEASED, RELEASED}, {-0.7, RELEASED, JUST_PRESSED}};
    for (const auto& s : steps) {
        axes(m, 0, {s.x, 0, -1, 0, 0, -1});
        m.update();
        auto pad = m.getByID(0);
        // A direction button may not exist yet, either beyond the list's end or as an empty entry;
        // both count as RELEASED.
        auto state = [&](int raw) {
            return raw < static_cast<int>(pad->buttons.size()) && pad->buttons[raw]
                       ? pad->buttons[raw]->current
                       : RELEASED;
        };
        EXPECT_EQ(state(24), s.right) << "x " << s.x;
        EXPECT_EQ(state(23), s.left) << "x " << s.x;
    }
}

// A raw stick position, and the values expected once the dead zone of 0.15 has been applied in the
// given mode.
struct DeadZoneCase {
    std::string name;
    FeGamepadDeadZoneMode mode;
    double x;
    double y;
    double expectedX;
    double expectedY;
};

// Cases print as their names, so test names and messages stay short and stable.
void PrintTo(const DeadZoneCase& c, std::ostream* os) {
    *os << c.name;
}

class FeGamepadDeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(FeGamepadDeadZone, CutsStickValues) {
    const auto& c = GetParam();
    FeGamepadManager m;
    axes(m, 0, {c.x, c.y, -1, 0, 0, -1});
    auto pad = m.getByID(0);
    // The mode is set after the axis event and still takes effect, because the dead zone is
    // applied when the value is read. No update is needed for the same reason.
    pad->deadZoneMode = c.mode;
    const auto* stick = pad->mapping->getAnalogStick(ID::LEFT_ANALOG_STICK);
    EXPECT_DOUBLE_EQ(pad->getAnalogXAxisValue(stick), c.expectedX);
    EXPECT_DOUBLE_EQ(pad->getAnalogYAxisValue(stick), c.expectedY);
    // A null stick reads as 0.
    EXPECT_EQ(pad->getAnalogXAxisValue(nullptr), 0);
}

using DZ = FeGamepadDeadZoneMode;
// A value equal to the dead zone is cut, and one beyond it passes unchanged, without rescaling:
// 0.151 stays 0.151. The modes part on the small pair (0.1, 0.12). Independent axes are each under
// 0.15 and give 0, while the circular mode takes the length, sqrt(0.01 + 0.0144), about 0.156, and
// keeps both.
INSTANTIATE_TEST_SUITE_P(
    Values, FeGamepadDeadZone,
    ::testing::Values(DeadZoneCase{"IndependentAtTheEdge", DZ::INDEPENDENT_AXES, 0.15, 0, 0, 0},
                      DeadZoneCase{"IndependentJustBeyond", DZ::INDEPENDENT_AXES, 0.151, 0, 0.151, 0},
                      DeadZoneCase{"IndependentNegative", DZ::INDEPENDENT_AXES, -0.2, 0, -0.2, 0},
                      DeadZoneCase{"IndependentSmallPair", DZ::INDEPENDENT_AXES, 0.1, 0.12, 0, 0},
                      DeadZoneCase{"CircularAtTheEdgeX", DZ::CIRCULAR, 0.15, 0, 0, 0},
                      DeadZoneCase{"CircularAtTheEdgeY", DZ::CIRCULAR, 0, -0.15, 0, 0},
                      DeadZoneCase{"CircularSmallPair", DZ::CIRCULAR, 0.1, 0.12, 0.1, 0.12},
                      DeadZoneCase{"CircularOneAxis", DZ::CIRCULAR, 0.2, 0, 0.2, 0}),
    [](const ::testing::TestParamInfo<DeadZoneCase>& info) { return info.param.name; });

TEST(FeGamepad, HatMovesPressAndReleaseTheDpad) {
    FeGamepadManager m;
    hat(m, 0, 1, -1);
    m.update();
    auto pad = m.getByID(0);
    EXPECT_TRUE(pad->anyJustPressed({ID::DPAD_RIGHT}));
    EXPECT_TRUE(pad->anyJustPressed({ID::DPAD_UP}));
    // One hat event carries the whole position, so moving from right and up to down releases two
    // directions and presses the third.
    hat(m, 0, 0, 1);
    m.update();
    EXPECT_TRUE(pad->anyJustReleased({ID::DPAD_RIGHT}));
    EXPECT_TRUE(pad->anyJustReleased({ID::DPAD_UP}));
    EXPECT_TRUE(pad->anyJustPressed({ID::DPAD_DOWN}));
    hat(m, 0, 0.5, 1);
    EXPECT_EQ(pad->hat->x, 0.5);
    // 0.1 is under the default dead zone of 0.15, so the stored hat position becomes 0, whereas
    // 0.5 was kept. Both are readable without an update.
    hat(m, 0, 0.1, 1);
    EXPECT_EQ(pad->hat->x, 0);
}

TEST(FeGamepad, AxisEventsRescaleTriggersAndKeepSticks) {
    FeGamepadManager m;
    axes(m, 0, {0.2, -0.4, 0.5, 0.3, 0.1, -1});
    auto pad = m.getByID(0);
    // Only the triggers at 2 and 5 are rescaled: (0.5 + 1) / 2 = 0.75 and (-1 + 1) / 2 = 0. The
    // stick value 0.1 is stored as it came although it lies within the dead zone.
    EXPECT_EQ(pad->axis, (std::vector<double>{0.2, -0.4, 0.75, 0.3, 0.1, 0}));
    EXPECT_TRUE(pad->anyInput());
}

TEST(FeGamepad, ResetBringsEverythingToRest) {
    FeGamepadManager m;
    JoystickEvent down(JoystickEvent::BUTTON_DOWN, 0, 1);
    m.handleButtonDownEvent(down);
    axes(m, 0, {0.9, 0, -1, 0, 0, -1});
    hat(m, 0, 1, 0);
    m.update();
    // Losing focus resets the pad: button, axes and hat are at rest at once. The button goes
    // straight to RELEASED, with no just-released step and no further update.
    m.onFocusLost();
    auto pad = m.getByID(0);
    EXPECT_EQ(pad->buttons[1]->current, RELEASED);
    EXPECT_FALSE(pad->anyInput());
}

TEST(FeGamepad, SetModelReplacesTheMappingOnly) {
    FeGamepadManager m;
    auto pad = m.createByID(0);
    pad->set_model(FeGamepadModel::PS4);
    EXPECT_NE(std::dynamic_pointer_cast<PS4Mapping>(pad->mapping), nullptr);
    // The detected model still tells what the pad was recognised as after a caller chooses
    // another.
    EXPECT_EQ(pad->detectedModel, FeGamepadModel::XINPUT);
}

// The code arrives as a floating-point number and is rounded first: 0.4 becomes 0, 1.6 becomes 2
// and -0.6 becomes -1. Codes without a model of their own, and not-a-number, give UNKNOWN.
TEST(FeGamepadManager, ModelCodesRoundHalvesUp) {
    EXPECT_EQ(FeGamepadManager::getModelFromJoystick(0.4), FeGamepadModel::XINPUT);
    EXPECT_EQ(FeGamepadManager::getModelFromJoystick(1.6), FeGamepadModel::PS4);
    EXPECT_EQ(FeGamepadManager::getModelFromJoystick(1), FeGamepadModel::UNKNOWN);
    EXPECT_EQ(FeGamepadManager::getModelFromJoystick(-0.6), FeGamepadModel::UNKNOWN);
    EXPECT_EQ(FeGamepadManager::getModelFromJoystick(std::nan("")), FeGamepadModel::UNKNOWN);
}

// Creating and removing take a device number, getByID a slot. Here the first three devices land in
// slots of the same number, so the difference shows only once device 5 takes the freed slot 1.
TEST(FeGamepadManager, PadsTakeTheLowestFreeSlot) {
    FeGamepadManager m;
    auto a = m.createByID(0);
    auto b = m.createByID(1);
    auto c = m.createByID(2);
    EXPECT_EQ(m.firstActive, a);
    EXPECT_EQ(m.lastActive, c);
    m.removeByID(1);
    // Removing a pad leaves a hole and does not shift the later ones, so the other players keep
    // their slots. Slot 3 was never filled and reads as null.
    EXPECT_EQ((std::vector{m.getByID(0), m.getByID(1), m.getByID(2), m.getByID(3)}),
              (std::vector<std::shared_ptr<FeGamepad>>{a, nullptr, c, nullptr}));
    EXPECT_EQ(m.get_numActiveGamepads(), 2);
    EXPECT_EQ(m.getByID(1), nullptr);
    EXPECT_FALSE(b->connected);
    auto d = m.createByID(5);
    EXPECT_EQ(m.getByID(1), d);
    m.removeByID(0);
    // Removing the first active pad clears the reference; it does not pass to another pad.
    EXPECT_EQ(m.firstActive, nullptr);
    // An unknown device number changes nothing.
    m.removeByID(42);
    EXPECT_EQ(m.get_numActiveGamepads(), 2);
}

TEST(FeGamepadManager, ActiveGamepadsAppendPadsWithInput) {
    FeGamepadManager m;
    m.createByID(0);
    // The 0.3 on axis 3 is beyond the dead zone, so pad 1 has input, while pad 0 is at rest and is
    // left out.
    axes(m, 1, {0, 0, -1, 0.3, 0, -1});
    std::vector<std::shared_ptr<FeGamepad>> given{nullptr};
    m.getActiveGamepads(given);
    // The caller's list is appended to, not cleared: the null entry stays in front and pad 1
    // follows it.
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[1]->id, 1);
    EXPECT_EQ(m.getActiveGamepads().size(), 1u);
    EXPECT_EQ(m.getFirstActiveGamepadID(), 1);
}

} // namespace
} // namespace feather
