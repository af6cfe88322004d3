/*
 * Checks which model code a pad gets from its reported name and USB vendor and product numbers.
 * Each table row becomes one test that passes its three inputs to the lookup and compares the
 * code.
 */
#include "platform/input/JoystickModels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::JoystickModels;

// One pad as reported and the code expected for it; rows with vendor and product both 0 must be
// settled by the name alone.
struct ModelCodeCase {
    const char* name;
    std::uint16_t vendor, product;
    int code;
};

class JoystickModelCodes : public ::testing::TestWithParam<ModelCodeCase> {};

TEST_P(JoystickModelCodes, NameAndUsbNumbersGiveTheModelCode) {
    const ModelCodeCase& c = GetParam();
    EXPECT_EQ(JoystickModels::codeFor(c.name, c.vendor, c.product), c.code) << c.name;
}

// The Mayflash adapter row carries the same numbers as the Wii Remote row, 0x057E and 0x0306, so
// its name has to win over them. A pad matching nothing, even one with an empty name, gives
// UNKNOWN.
INSTANTIATE_TEST_SUITE_P(
    Pads, JoystickModelCodes,
    ::testing::Values(ModelCodeCase{"Wireless Controller", 0x054C, 0x05C4, JoystickModels::PS4},
                      ModelCodeCase{"Wireless Controller", 0x054C, 0x09CC, JoystickModels::PS4},
                      ModelCodeCase{"PS4 Controller", 0, 0, JoystickModels::PS4},
                      // Another Sony pad is not taken for a DualShock 4 by its maker alone.
                      ModelCodeCase{"Sony Controller", 0x054C, 0x0268, JoystickModels::UNKNOWN},
                      ModelCodeCase{"OUYA Game Controller", 0x2836, 0x0001, JoystickModels::OUYA},
                      ModelCodeCase{"Nintendo Wii Remote", 0x057E, 0x0306, JoystickModels::WII_REMOTE},
                      ModelCodeCase{"Nintendo RVL-CNT-01-TR", 0, 0, JoystickModels::WII_REMOTE},
                      ModelCodeCase{"Mayflash Wiimote PC Adapter", 0x057E, 0x0306,
                                    JoystickModels::MAYFLASH_WII_REMOTE},
                      ModelCodeCase{"MAYFLASH DolphinBar", 0, 0, JoystickModels::MAYFLASH_WII_REMOTE},
                      ModelCodeCase{"Generic X-Box pad", 0x1234, 0x0001, JoystickModels::XINPUT},
                      ModelCodeCase{"Generic USB Joystick", 0x1234, 0x5678, JoystickModels::UNKNOWN},
                      ModelCodeCase{"", 0, 0, JoystickModels::UNKNOWN}));

} // namespace
