// Pads as SDL reports them, through SDL's virtual joysticks: one that SDL's controller database does not
// know arrives as a plain joystick and is read through its model's mapping; one the database knows keeps
// the database's layout.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/input/gamepad/FeGamepadModel.h"
#include "tests/support/EngineHarness.h"

namespace feather {
namespace {

using ID = FeGamepadInputID;

class VirtualPadState : public FeState {};

// SDL's joystick support runs for the length of one test, as the window backend starts it.
class VirtualPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<VirtualPadState>(); });
        harness->step();
    }
    void TearDown() override {
        if (stick) SDL_JoystickClose(stick);
        if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
        harness->step();
        harness.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Attaches a pad of sixteen buttons, one hat and the given axes and opens it for the test to move.
    void attach(const char* name, Uint16 vendor, Uint16 product, SDL_JoystickType type, Uint16 axes = 6) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = axes;
        desc.nbuttons = 16;
        desc.nhats = 1;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        harness->step();
    }

    std::shared_ptr<FeGamepad> pad() { return FeG::gamepads->getByID(0); }

    void press(int button, bool down = true) {
        SDL_JoystickSetVirtualButton(stick, button, down ? SDL_PRESSED : SDL_RELEASED);
        harness->step();
    }

    std::unique_ptr<qvtest::EngineHarness> harness;
    int deviceIndex = -1;
    SDL_Joystick* stick = nullptr;
};

struct UnknownPadCase {
    const char* label;
    const char* name;
    Uint16 vendor, product;
    FeGamepadModel model;
    int rawA;         // the button of the model's own layout that stands for A
    bool analogStick; // a Wii remote without attachment reads its axes 0 and 1 as a D-pad only
    // The axes the model's own layout has: an axis its mapping does not know drives the button of its
    // own number, as the mappings say.
    Uint16 axes;
};

class VirtualUnknownPad : public VirtualPadTest, public ::testing::WithParamInterface<UnknownPadCase> {};

TEST_P(VirtualUnknownPad, IsReadThroughItsModelsMapping) {
    const UnknownPadCase& c = GetParam();
    attach(c.name, c.vendor, c.product, SDL_JOYSTICK_TYPE_UNKNOWN, c.axes);
    ASSERT_FALSE(SDL_IsGameController(deviceIndex)) << "the database knows this pad";
    ASSERT_NE(pad(), nullptr);
    EXPECT_EQ(pad()->model, c.model);
    EXPECT_FALSE(pad()->anyPressed({ID::A}));
    press(c.rawA);
    EXPECT_TRUE(pad()->anyPressed({ID::A}));
    EXPECT_EQ(pad()->firstPressedID(), ID::A);
    press(c.rawA, false);
    EXPECT_FALSE(pad()->anyPressed({ID::A}));
    // The hat reaches the D-pad through the raw ids the mapping gives the D-pad.
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
    harness->step();
    EXPECT_TRUE(pad()->anyPressed({ID::DPAD_UP}));
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
    harness->step();
    EXPECT_FALSE(pad()->anyPressed({ID::DPAD_UP}));
    // The left stick is axes 0 and 1 on every model here; SDL's full left reads as -1.
    SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MIN);
    harness->step();
    if (c.analogStick) {
        EXPECT_LT(pad()->getXAxis(ID::LEFT_ANALOG_STICK), -0.9);
        EXPECT_TRUE(pad()->anyPressed({ID::LEFT_STICK_DIGITAL_LEFT}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, VirtualUnknownPad,
    ::testing::Values(
        UnknownPadCase{"DualShock4", "Wireless Controller", 0x054C, 0x09CC, FeGamepadModel::PS4, 1, true, 6},
        UnknownPadCase{"Ouya", "OUYA Game Controller", 0x2836, 0x0001, FeGamepadModel::OUYA, 0, true, 2},
        UnknownPadCase{"WiiRemote", "Nintendo RVL-CNT-01", 0x057E, 0x0306, FeGamepadModel::WII_REMOTE, 2,
                       false, 2},
        UnknownPadCase{"Mayflash", "Mayflash Wiimote PC Adapter", 0x0079, 0x1800,
                       FeGamepadModel::MAYFLASH_WII_REMOTE, 2, false, 2},
        UnknownPadCase{"Generic", "Generic USB Joystick", 0x1234, 0x5678, FeGamepadModel::UNKNOWN, 0, true,
                       6}),
    [](const ::testing::TestParamInfo<UnknownPadCase>& info) { return std::string(info.param.label); });

TEST_F(VirtualPadTest, APadTheDatabaseKnowsKeepsTheDatabasesLayout) {
    attach("Virtual Gamepad", 0x1234, 0x0001, SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(SDL_IsGameController(deviceIndex));
    ASSERT_NE(pad(), nullptr);
    EXPECT_EQ(pad()->model, FeGamepadModel::XINPUT);
    // A virtual game controller's buttons come in SDL's controller order: B is its second button.
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(pad()->anyPressed({ID::B}));
    EXPECT_FALSE(pad()->anyPressed({ID::A}));
    press(SDL_CONTROLLER_BUTTON_B, false);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_TRUE(pad()->anyPressed({ID::DPAD_LEFT}));
}

// SDL's virtual pads have no trackball, so the test hands SDL the event a real one would send.
TEST_F(VirtualPadTest, APlainJoysticksTrackballMovesThePadsBall) {
    attach("Generic USB Joystick", 0x1234, 0x5678, SDL_JOYSTICK_TYPE_UNKNOWN);
    ASSERT_NE(pad(), nullptr);
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_JOYBALLMOTION;
    ev.jball.which = SDL_JoystickInstanceID(stick);
    ev.jball.xrel = 3;
    ev.jball.yrel = -2;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    harness->step();
    EXPECT_EQ(pad()->ball->x, 3.0);
    EXPECT_EQ(pad()->ball->y, -2.0);
}

TEST_F(VirtualPadTest, AnUnpluggedPadLeavesTheManager) {
    attach("Generic USB Joystick", 0x1234, 0x5678, SDL_JOYSTICK_TYPE_UNKNOWN);
    ASSERT_EQ(FeG::gamepads->get_numActiveGamepads(), 1);
    EXPECT_EQ(harness->app().gameControllerCount(), 1);
    SDL_JoystickClose(stick);
    stick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(deviceIndex), 0);
    deviceIndex = -1;
    harness->step();
    EXPECT_EQ(FeG::gamepads->get_numActiveGamepads(), 0);
    EXPECT_EQ(harness->app().gameControllerCount(), 0);
}

} // namespace
} // namespace feather
