/*
 * Drives gamepads through the harness's platform events and reads them back through FeG::gamepads.
 * Each batch of events is followed by a step before its outcome is read. Lookups in the manager go
 * by slot, while a pad's id is the device number, and the two part ways once a slot is reused.
 */
#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "tests/support/EngineHarness.h"

namespace feather {
namespace {

using ID = FeGamepadInputID;

class PadProbeState : public FeState {};

TEST(FeGamepadHotPlug, AThirdPadTakesTheFreedSlotAndTheOtherKeepsControl) {
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<PadProbeState>(); });
    auto& p = harness->platform();
    harness->step();
    p.gamepadAdded(0);
    p.gamepadAdded(1);
    harness->step();
    ASSERT_EQ(FeG::gamepads->get_numActiveGamepads(), 2);
    p.gamepadButton(true, 1, 0);
    harness->step();
    // The removal and the new device fall within the same step. Device 0 frees slot 0 and device 2
    // takes it, while device 1 stays in slot 1.
    p.gamepadRemoved(0);
    p.gamepadAdded(2);
    harness->step();
    ASSERT_EQ(FeG::gamepads->get_numActiveGamepads(), 2);
    EXPECT_EQ(FeG::gamepads->getByID(0)->id, 2);
    EXPECT_EQ(FeG::gamepads->getByID(1)->id, 1);
    // Slot 1's player still holds A.
    EXPECT_TRUE(FeG::gamepads->getByID(1)->anyPressed({ID::A}));
    EXPECT_FALSE(FeG::gamepads->getByID(0)->anyPressed({ID::A}));
    p.gamepadRemoved(1);
    p.gamepadRemoved(2);
    harness->step();
    EXPECT_EQ(FeG::gamepads->get_numActiveGamepads(), 0);
    EXPECT_EQ(FeG::gamepads->getByID(0), nullptr);
}

TEST(FeGamepadHotPlug, AFullTriggerFromThePlatformFlapsAndRestReadsZero) {
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<PadProbeState>(); });
    auto& p = harness->platform();
    harness->step();
    p.gamepadAdded(0);
    // The sixth value is the right trigger, which the platform reports from -1 at rest to 1 fully
    // pulled.
    p.gamepadAxes(0, {0, 0, -1, 0, 0, -1});
    harness->step();
    auto pad = FeG::gamepads->getByID(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0);
    EXPECT_FALSE(pad->anyPressed({ID::A, ID::B, ID::X, ID::Y}));
    p.gamepadAxes(0, {0, 0, -1, 0, 0, 1});
    harness->step();
    EXPECT_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 1);
    // A trigger axis must not also press a face button that shares its raw number.
    EXPECT_FALSE(pad->anyPressed({ID::A, ID::B, ID::X, ID::Y}));
}

} // namespace
} // namespace feather
