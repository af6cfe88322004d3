/*
 * Checks that gamepad mappings translate correctly between a pad's raw numbers and the engine's
 * own input ids. Most checks are rows of one table: a single parameterised test builds the row's
 * mapping, puts one question to it and compares the answer as an int. The plain tests after it
 * cover what a row cannot express, such as round trips over whole id ranges, pointers to analog
 * sticks, a change of attachment on a live mapping, and the lookup of input names.
 */
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/MayflashWiiRemoteID.h"
#include "engine/input/gamepad/id/WiiRemoteID.h"
#include "engine/input/gamepad/id/XInputID.h"
#include "engine/input/gamepad/mappings/LogitechMapping.h"
#include "engine/input/gamepad/mappings/MFiMapping.h"
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/OUYAMapping.h"
#include "engine/input/gamepad/mappings/PS4Mapping.h"
#include "engine/input/gamepad/mappings/PSVitaMapping.h"
#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"
#include "engine/input/gamepad/mappings/XInputMapping.h"

namespace feather {
namespace {

using ID = FeGamepadInputID;
using Att = FeGamepadAttachment;

// Selects the mapping method a row calls. Raw goes from engine id to raw number, Id goes the other
// way, and AxisRaw starts from an axis index. Motion and Flipped are yes/no questions, which the
// test turns into 1 or 0 so that one int field can hold the expected answer of every kind of row.
enum class Ask { Raw, Id, AxisRaw, Fake, Motion, Flipped };

// One row of the table: which mapping to build, what to ask it and what must come back.
struct MappingCase {
    // Doubles as the test's name suffix through the lambda at the end of the table, so googletest
    // requires it to be unique there and made of letters, digits or underscores only.
    std::string name;
    // A factory instead of a finished mapping, because googletest builds the rows before any test
    // body runs. The mapping is made only when its own test calls this.
    std::function<std::shared_ptr<FeGamepadMapping>()> make;
    Ask ask;
    // What this number means depends on ask: an engine id for Raw and Fake, a raw number for Id,
    // and an axis index for AxisRaw, Motion and Flipped.
    int argument;
    // Where the answer is a raw number or an id, -1 stands for "no counterpart".
    int expected;
};

// Cases print as their names, so test names and messages stay short and stable.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

// Wraps the construction of a T in a callable for MappingCase::make. The attachment is captured by
// value because the lambda lives on in the table long after this call has returned. Rows that name
// no attachment get Att::NONE.
template <class T> std::function<std::shared_ptr<FeGamepadMapping>()> model(Att attachment = Att::NONE) {
    return [attachment] { return FeGamepadMapping::make<T>(attachment); };
}

class FeGamepadMappingTable : public ::testing::TestWithParam<MappingCase> {};

// Runs once per row. For XInputStickRight it asks getRawID for LEFT_STICK_DIGITAL_RIGHT and must
// get 24; for VitaFlipsLeftY it asks isAxisFlipped(1) and compares true, as 1, with the expected
// 1.
TEST_P(FeGamepadMappingTable, AnswersAsTheModelsTableSays) {
    const auto& c = GetParam();
    auto m = c.make();
    // A new Ask value needs its own case below, otherwise the answer stays 0 and a row that
    // expects 0 would pass without asking anything.
    int answer = 0;
    switch (c.ask) {
    case Ask::Raw:
        answer = m->getRawID(c.argument);
        break;
    case Ask::Id:
        answer = m->getID(c.argument);
        break;
    case Ask::AxisRaw:
        answer = m->axisIndexToRawID(c.argument);
        break;
    case Ask::Fake:
        answer = m->checkForFakeAxis(c.argument);
        break;
    case Ask::Motion:
        answer = m->isAxisForMotion(c.argument) ? 1 : 0;
        break;
    case Ask::Flipped:
        answer = m->isAxisFlipped(c.argument) ? 1 : 0;
        break;
    }
    EXPECT_EQ(answer, c.expected);
}

// Raw numbers of buttons and axes overlap, so Raw and Id are not always inverses. On PS4 both Y
// and LEFT_TRIGGER have raw number 3, yet 3 leads back to Y alone; on the bare Wii remote A and
// TILT_PITCH share 2, and 2 leads back to A. The attachment changes answers too: axis 4 gives -1
// on a bare remote or with a nunchuk, but 4 with the classic controller. When adding a row, check
// each direction separately.
INSTANTIATE_TEST_SUITE_P(
    Models, FeGamepadMappingTable,
    ::testing::Values(
        // XInput: the trigger's axis index is the X button's number; trigger buttons have no raw id.
        MappingCase{"XInputLeftTriggerIsAxisTwo", model<XInputMapping>(), Ask::Raw, ID::LEFT_TRIGGER, 2},
        MappingCase{"XInputRightTrigger", model<XInputMapping>(), Ask::Raw, ID::RIGHT_TRIGGER, 5},
        MappingCase{"XInputTriggerButtonNone", model<XInputMapping>(), Ask::Raw, ID::LEFT_TRIGGER_BUTTON, -1},
        MappingCase{"XInputRightTriggerButtonNone", model<XInputMapping>(), Ask::Raw,
                    ID::RIGHT_TRIGGER_BUTTON, -1},
        MappingCase{"XInputFakeRoundTrip", model<XInputMapping>(), Ask::Id, 19, ID::LEFT_TRIGGER},
        MappingCase{"XInputStickRight", model<XInputMapping>(), Ask::Raw, ID::LEFT_STICK_DIGITAL_RIGHT, 24},
        MappingCase{"XInputStickDownBack", model<XInputMapping>(), Ask::Id, 22, ID::LEFT_STICK_DIGITAL_DOWN},
        MappingCase{"XInputRightStickLeft", model<XInputMapping>(), Ask::Raw, ID::RIGHT_STICK_DIGITAL_LEFT,
                    27},
        MappingCase{"XInputPseudoHasNoId", model<XInputMapping>(), Ask::Id, 15, -1},
        MappingCase{"XInputAbove28", model<XInputMapping>(), Ask::Id, 29, -1},
        MappingCase{"XInputNegative", model<XInputMapping>(), Ask::Id, -1, -1},
        MappingCase{"XInputAxisSixIsItself", model<XInputMapping>(), Ask::AxisRaw, 6, 6},
        MappingCase{"XInputAxisMinusOne", model<XInputMapping>(), Ask::AxisRaw, -1, -1},
        MappingCase{"XInputTriggerPseudo", model<XInputMapping>(), Ask::AxisRaw, 5, 20},
        MappingCase{"XInputRightStickY", model<XInputMapping>(), Ask::AxisRaw, 4, 18},
        // PS4
        MappingCase{"PS4Y", model<PS4Mapping>(), Ask::Raw, ID::Y, 3},
        MappingCase{"PS4LeftTrigger", model<PS4Mapping>(), Ask::Raw, ID::LEFT_TRIGGER, 3},
        MappingCase{"PS4IdOfThree", model<PS4Mapping>(), Ask::Id, 3, ID::Y},
        MappingCase{"PS4AxisFive", model<PS4Mapping>(), Ask::AxisRaw, 5, 24},
        MappingCase{"PS4AxisThree", model<PS4Mapping>(), Ask::AxisRaw, 3, 25},
        MappingCase{"PS4AxisSix", model<PS4Mapping>(), Ask::AxisRaw, 6, 6},
        MappingCase{"PS4TriggerPseudoNoId", model<PS4Mapping>(), Ask::Id, 25, -1},
        MappingCase{"PS4TouchpadNoId", model<PS4Mapping>(), Ask::Id, 13, -1},
        // OUYA
        MappingCase{"OUYABack", model<OUYAMapping>(), Ask::Raw, ID::BACK, -1},
        MappingCase{"OUYAStart", model<OUYAMapping>(), Ask::Raw, ID::START, -1},
        MappingCase{"OUYAAxisEleven", model<OUYAMapping>(), Ask::AxisRaw, 11, 21},
        MappingCase{"OUYAAxisFourteen", model<OUYAMapping>(), Ask::AxisRaw, 14, 22},
        // Logitech: the one raw id below -1.
        MappingCase{"LogitechGuide", model<LogitechMapping>(), Ask::Raw, ID::GUIDE, -5},
        MappingCase{"LogitechGuideBack", model<LogitechMapping>(), Ask::Id, -5, ID::GUIDE},
        MappingCase{"LogitechTriggerIsButton", model<LogitechMapping>(), Ask::Id, 6, ID::LEFT_TRIGGER},
        // PSVita
        MappingCase{"VitaRightStickUp", model<PSVitaMapping>(), Ask::Raw, ID::RIGHT_STICK_DIGITAL_UP, 25},
        MappingCase{"VitaIdOf25", model<PSVitaMapping>(), Ask::Id, 25, ID::RIGHT_STICK_DIGITAL_UP},
        MappingCase{"VitaIdOf22", model<PSVitaMapping>(), Ask::Id, 22, ID::LEFT_STICK_DIGITAL_DOWN},
        MappingCase{"VitaNoPseudoButtons", model<PSVitaMapping>(), Ask::AxisRaw, 0, -1},
        MappingCase{"VitaFlipsLeftY", model<PSVitaMapping>(), Ask::Flipped, 1, 1},
        MappingCase{"VitaFlipsRightY", model<PSVitaMapping>(), Ask::Flipped, 3, 1},
        MappingCase{"VitaKeepsX", model<PSVitaMapping>(), Ask::Flipped, 0, 0},
        // MFi
        MappingCase{"MFiAxisIsItself", model<MFiMapping>(), Ask::AxisRaw, 3, 3},
        MappingCase{"MFiAxisMinusOne", model<MFiMapping>(), Ask::AxisRaw, -1, -1},
        MappingCase{"MFiTriggerPseudoNoId", model<MFiMapping>(), Ask::Id, 4, -1},
        // Wii remote
        MappingCase{"WiiA", model<WiiRemoteMapping>(), Ask::Raw, ID::A, 2},
        MappingCase{"WiiIdOfTwo", model<WiiRemoteMapping>(), Ask::Id, 2, ID::A},
        MappingCase{"WiiDpadUp", model<WiiRemoteMapping>(), Ask::Id, 14, ID::DPAD_UP},
        MappingCase{"WiiTiltPitchOneWay", model<WiiRemoteMapping>(), Ask::Raw, ID::TILT_PITCH, 2},
        MappingCase{"WiiRemoteMotion", model<WiiRemoteMapping>(), Ask::Motion, 2, 1},
        MappingCase{"WiiNullAxisNone", model<WiiRemoteMapping>(), Ask::AxisRaw, 4, -1},
        MappingCase{"WiiDpadPseudo", model<WiiRemoteMapping>(), Ask::AxisRaw, 0, 18},
        MappingCase{"NunchukTrigger", model<WiiRemoteMapping>(Att::WII_NUNCHUCK), Ask::Id, 3,
                    ID::LEFT_TRIGGER},
        MappingCase{"NunchukStickUp", model<WiiRemoteMapping>(Att::WII_NUNCHUCK), Ask::Raw,
                    ID::LEFT_STICK_DIGITAL_UP, 32},
        MappingCase{"NunchukStickOneWay", model<WiiRemoteMapping>(Att::WII_NUNCHUCK), Ask::Id, 32, -1},
        MappingCase{"NunchukFakeTrigger", model<WiiRemoteMapping>(Att::WII_NUNCHUCK), Ask::Fake,
                    ID::LEFT_TRIGGER, 3},
        MappingCase{"NunchukNullAxis", model<WiiRemoteMapping>(Att::WII_NUNCHUCK), Ask::AxisRaw, 4, -1},
        MappingCase{"NunchukMotion", model<WiiRemoteMapping>(Att::WII_NUNCHUCK), Ask::Motion, 3, 1},
        MappingCase{"ClassicSwapsAB", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER), Ask::Id, 0,
                    ID::B},
        MappingCase{"ClassicA", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER), Ask::Id, 1, ID::A},
        MappingCase{"ClassicExtra", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER), Ask::Id, 11,
                    ID::EXTRA_0},
        MappingCase{"ClassicAxisTwo", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER), Ask::AxisRaw, 2,
                    22},
        MappingCase{"ClassicAxisFour", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER), Ask::AxisRaw, 4,
                    4},
        MappingCase{"ClassicNoMotion", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER), Ask::Motion, 2,
                    0},
        MappingCase{"ClassicFlipsNullAxis", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER),
                    Ask::Flipped, 4, 1},
        MappingCase{"WiiAnyIsNothing", model<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER), Ask::Id, -1, -1},
        // Mayflash
        MappingCase{"MayflashGuide", model<MayflashWiiRemoteMapping>(), Ask::Raw, ID::GUIDE, 11},
        MappingCase{"MayflashDpadX", model<MayflashWiiRemoteMapping>(), Ask::AxisRaw, 0, 16},
        MappingCase{"MayflashDpadY", model<MayflashWiiRemoteMapping>(), Ask::AxisRaw, 1, 17},
        MappingCase{"MayflashAxisTwo", model<MayflashWiiRemoteMapping>(), Ask::AxisRaw, 2, 2},
        MappingCase{"MayflashClassicExtra", model<MayflashWiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER),
                    Ask::Raw, ID::EXTRA_0, -1},
        MappingCase{"MayflashClassicMinusOne", model<MayflashWiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER),
                    Ask::Id, -1, -1},
        MappingCase{"MayflashClassicFake", model<MayflashWiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER),
                    Ask::Fake, ID::RIGHT_TRIGGER, 5},
        MappingCase{"MayflashClassicAxisThree", model<MayflashWiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER),
                    Ask::AxisRaw, 3, 21},
        MappingCase{"MayflashNunchukPointer", model<MayflashWiiRemoteMapping>(Att::WII_NUNCHUCK), Ask::Raw,
                    ID::POINTER_X, 2},
        MappingCase{"MayflashNunchukAxisOne", model<MayflashWiiRemoteMapping>(Att::WII_NUNCHUCK),
                    Ask::AxisRaw, 1, 19}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

// The base class is the fallback that the models build on: without a model's table, each lookup
// must answer -1 or false.
TEST(FeGamepadMapping, BaseKnowsNoInput) {
    auto m = FeGamepadMapping::make<FeGamepadMapping>();
    // The samples include the two special ids, -2 for any and -1 for none, as well as 41, the
    // highest id that has a name.
    for (int v : {-2, -1, 0, 5, 41}) {
        EXPECT_EQ(m->getID(v), -1);
        EXPECT_EQ(m->getRawID(v), -1);
        EXPECT_EQ(m->axisIndexToRawID(v), -1);
        EXPECT_EQ(m->checkForFakeAxis(v), -1);
        EXPECT_FALSE(m->isAxisForMotion(v));
        EXPECT_FALSE(m->isAxisFlipped(v));
    }
    // A stick the mapping does not have is reported as a null pointer, so callers have to test the
    // result before using it.
    EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK), nullptr);
    EXPECT_EQ(m->attachment, Att::NONE);
    // The setter returns the attachment now in force, even on a mapping whose answers do not
    // depend on it.
    EXPECT_EQ(m->set_attachment(Att::WII_NUNCHUCK), Att::WII_NUNCHUCK);
}

// Going from id to raw number and back must be lossless for these two ranges, which catches a
// typing slip in either direction of the XInput table.
TEST(FeGamepadMapping, XInputRoundTripsEveryButtonAndDirection) {
    auto m = FeGamepadMapping::make<XInputMapping>();
    // Walks the ids as plain ints, so it depends on the buttons being numbered without gaps from 0
    // (A) to 14.
    for (int id = 0; id <= 14; ++id)
        EXPECT_EQ(m->getID(m->getRawID(id)), id);
    // Depends on the stick directions forming one unbroken block of ids that ends with
    // RIGHT_STICK_DIGITAL_LEFT, which is 41.
    for (int id = ID::LEFT_STICK_DIGITAL_UP; id <= ID::RIGHT_STICK_DIGITAL_LEFT; ++id)
        EXPECT_EQ(m->getID(m->getRawID(id)), id);
    // The fake trigger id does not come back as itself but as the real trigger, so it cannot be
    // part of the loops above.
    EXPECT_EQ(m->getID(m->getRawID(ID::LEFT_TRIGGER_FAKE)), ID::LEFT_TRIGGER);
    // Compares addresses, not contents: the mapping must hand out the shared stick constant
    // itself.
    EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK), &XInputID::LEFT_ANALOG_STICK);
    EXPECT_EQ(m->getAnalogStick(ID::DPAD), nullptr);
}

// The sticks a Wii mapping offers depend on what is plugged into the remote, and must be replaced
// whenever the attachment is set.
TEST(FeGamepadMapping, WiiSticksFollowTheAttachment) {
    // Built without make(), so the test has to call initValues() itself and no attachment is ever
    // set.
    auto bare = std::make_shared<WiiRemoteMapping>();
    bare->initValues();
    // Still null here, although setting Att::NONE further down yields REMOTE_DPAD. Initial values
    // alone are therefore not enough: the sticks appear once an attachment, even NONE, has been
    // set.
    EXPECT_EQ(bare->getAnalogStick(ID::LEFT_ANALOG_STICK), nullptr);
    EXPECT_TRUE(bare->supportsMotion);
    auto m = FeGamepadMapping::make<WiiRemoteMapping>(Att::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(m->getAnalogStick(ID::RIGHT_ANALOG_STICK), &WiiRemoteID::RIGHT_ANALOG_STICK);
    // Going back to the bare remote must drop the classic controller's right stick and let the
    // d-pad take the place of the left one.
    m->set_attachment(Att::NONE);
    EXPECT_EQ(m->getAnalogStick(ID::RIGHT_ANALOG_STICK), nullptr);
    EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK), &WiiRemoteID::REMOTE_DPAD);
    // The axis answers follow the attachment as well: axis 2 gives 2 now, while the table above
    // expects 22 with the classic controller.
    EXPECT_EQ(m->axisIndexToRawID(2), 2);
    // NONE passed to make() counts as setting the attachment, so this mapping has its d-pad stick
    // from the start, unlike the bare one above.
    auto mayflash = FeGamepadMapping::make<MayflashWiiRemoteMapping>(Att::NONE);
    EXPECT_TRUE(mayflash->supportsPointer);
    EXPECT_EQ(mayflash->getAnalogStick(ID::LEFT_ANALOG_STICK), &MayflashWiiRemoteID::REMOTE_DPAD);
}

// Name lookup ignores case: "a" and "A" both give 0.
TEST(FeGamepadInputID, NamesAndOddities) {
    EXPECT_EQ(FeGamepadInputID::fromString("a"), 0);
    EXPECT_EQ(FeGamepadInputID::fromString("A"), 0);
    EXPECT_EQ(FeGamepadInputID::fromString("dpad_up"), 11);
    EXPECT_EQ(FeGamepadInputID::fromString("any"), -2);
    EXPECT_EQ(FeGamepadInputID::fromString("NONE"), -1);
    EXPECT_EQ(FeGamepadInputID::fromString(""), -1);
    // toString is not the full inverse of fromString: "NONE" parses to -1, but -1 has no name to
    // give back.
    EXPECT_EQ(FeGamepadInputID::toString(-1), std::nullopt);
    EXPECT_EQ(FeGamepadInputID::toString(41), "RIGHT_STICK_DIGITAL_LEFT");
    // One past the last named id, 41, so the upper end of the range is checked on both sides.
    EXPECT_EQ(FeGamepadInputID::toString(42), std::nullopt);
    // Adding or removing a name changes this count, so update it together with the name table.
    EXPECT_EQ(FeGamepadInputID::fromStringMap().size(), 43u);
}

} // namespace
} // namespace feather
